// What the paper dialog (paperdlg.cpp) and its preview control
// (paperview.cpp) share.
#pragma once

#include "platform/base/types.h"

// The preview control's class and messages: show a PAPER (lParam), give
// back the PAPER as changed (lParam), answer the last change (kind in the
// low word, which one in the high word).
constexpr char kPreviewClass[] = "AlmPaperPreview";
constexpr UINT kPreviewShow = 1025;
constexpr UINT kPreviewTake = 1026;
constexpr UINT kPreviewChange = 1027;

// Registers the preview's class once; false with a pending error.
bool PaperPreviewClass();
