// What the tree control takes from the image lists of its module.
#pragma once

#include "outside/zvcprr10/zvtree.h"

namespace zvtree {
// The image size of a list; false for a list that does not exist.
bool ImageSize(HIMAGELIST list, int *cx, int *cy);
} // namespace zvtree

extern "C" {
KST_EXPORT BOOL ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style);
}
