// Pictures the picture tests share.
#pragma once

#include "kestrane/objects/picture_block.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"

namespace picture_test {

// A 1-inch square metafile picture block whose left half is black.
inline HGLOBAL HalfBlackPicture() {
    HDC rec = CreateMetaFileA(nullptr);
    SetWindowOrgEx(rec, 0, 0, nullptr);
    SetWindowExtEx(rec, 100, 100, nullptr);
    SelectObject(rec, GetStockObject(BLACK_BRUSH));
    SelectObject(rec, GetStockObject(NULL_PEN));
    Rectangle(rec, 0, 0, 51, 101);
    METAFILEPICT pict{MM_ANISOTROPIC, 2540, 2540, CloseMetaFile(rec)};
    HGLOBAL block = PackMetafileBlock(&pict, false);
    DeleteMetaFile(pict.hMF);
    return block;
}

} // namespace picture_test
