// Picture blocks made from device bitmaps and clipboard data, and the
// metafile picture of a block for the clipboard.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/objects/picture_block.h"
#include "kestrane/shell/resources.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/paint.h"

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

} // namespace

HGLOBAL MakeBitmapBlock(HBITMAP bitmap, uint32_t compression, int bitCount, HPALETTE palette) {
    BITMAP bm{};
    if (!bitmap || GetObjectA(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    int bits = bitCount ? bitCount : bm.bmPlanes * bm.bmBitsPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        bits = 24;
    // The block's header sits at an odd offset: the platform fills an
    // aligned copy, then the bytes move into place.
    std::vector<uint32_t> aligned((kInfoHeader + 256 * 4) / 4);
    auto *info = reinterpret_cast<uint8_t *>(aligned.data());
    kst::StoreLE32(info, kInfoHeader);
    kst::StoreLE32(info + 4, static_cast<uint32_t>(bm.bmWidth));
    kst::StoreLE32(info + 8, static_cast<uint32_t>(bm.bmHeight));
    kst::StoreLE16(info + 12, 1);
    kst::StoreLE16(info + 14, static_cast<uint16_t>(bits));
    kst::StoreLE32(info + 16, compression);
    uint32_t table = DibColorTableSize(info, kInfoHeader);
    HDC screen = GetDC(HWND());
    HPALETTE old = palette ? SelectPalette(screen, palette, FALSE) : HPALETTE();
    if (palette)
        RealizePalette(screen);
    uint64_t image = (uint64_t{static_cast<uint32_t>(bm.bmWidth)} * bits + 31) / 32 * 4 * bm.bmHeight;
    if (compression)
        image = image * 3 / 2;
    HGLOBAL block = nullptr;
    if (image + kPictureHeaderSize + kFileHeader + kInfoHeader + table < kKstMaxBlockSize)
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                            kPictureHeaderSize + kFileHeader + kInfoHeader + table + static_cast<size_t>(image));
    bool ok = false;
    if (block) {
        kst::Locked<uint8_t> p(block);
        uint8_t *file = p.get() + kPictureHeaderSize;
        uint8_t *header = file + kFileHeader;
        std::vector<uint32_t> pixels(static_cast<size_t>(image + 3) / 4);
        ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(),
                       reinterpret_cast<BITMAPINFO *>(info), DIB_RGB_COLORS) == bm.bmHeight;
        std::memcpy(header, info, kInfoHeader + table);
        std::memcpy(header + kInfoHeader + table, pixels.data(), static_cast<size_t>(image));
        PictureBlock h;
        h.totalSize = static_cast<uint32_t>(GlobalSize(block));
        h.tag = kPlainPicture;
        std::memcpy(h.typeName, kBitmapType, 4);
        WritePictureHeader(h, p.get());
        file[0] = 'B';
        file[1] = 'M';
        kst::StoreLE32(file + 2, static_cast<uint32_t>(kFileHeader + kInfoHeader + table + image));
        kst::StoreLE32(file + 10, static_cast<uint32_t>(kFileHeader + kInfoHeader + table));
    }
    if (palette)
        SelectPalette(screen, old, FALSE);
    ReleaseDC(HWND(), screen);
    if (!ok && block) {
        GlobalFree(block);
        block = nullptr;
    }
    return block;
}

HGLOBAL MakePictureBlock(UINT format, HANDLE data, uint32_t *outSize) {
    HGLOBAL block = nullptr;
    if (format == CF_METAFILEPICT) {
        kst::Locked<METAFILEPICT> pict(HGLOBAL::FromValue(data.Value()));
        if (pict && pict->hMF) {
            METAFILEPICT copy = *pict.get();
            copy.hMF = CopyMetaFileA(pict->hMF, nullptr);
            block = PackMetafileBlock(&copy, false);
            if (copy.hMF)
                DeleteMetaFile(copy.hMF);
        }
    } else if (format == 0) {
        METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, HMETAFILE::FromValue(data.Value())};
        block = PackMetafileBlock(&pict, true);
    } else if (format == CF_BITMAP) {
        block = MakeBitmapBlock(HBITMAP::FromValue(data.Value()), 0, 0, HPALETTE());
    }
    if (block && outSize)
        *outSize = static_cast<uint32_t>(GlobalSize(block));
    return block;
}

bool BlockMetafilePicture(HGLOBAL block, METAFILEPICT *out) {
    PictureBlock h;
    {
        kst::Locked<uint8_t> p(block);
        if (!p || !ReadPictureHeader(p.get(), GlobalSize(block), &h) || IsOleBlock(p.get(), GlobalSize(block)) ||
            std::strcmp(h.typeName, kMetafileType) != 0)
            return false;
    }
    METAFILEPICT picture{}, drawing{};
    HMETAFILE first = MetafileFromBlock(block, &picture, h.tag == kDrawingPicture);
    if (!first)
        return false;
    HMETAFILE second = h.tag == kPictureWithDrawing ? MetafileFromBlock(block, &drawing, true) : HMETAFILE();
    if (!second) {
        *out = picture;
        return true;
    }
    // One metafile of both: the larger extents, each played scaled into them.
    int32_t pw = 0, ph = 0, dw = 0, dh = 0;
    GetPictureExtents(&pw, &ph, picture, kDefaultPictureExtent, kDefaultPictureExtent);
    GetPictureExtents(&dw, &dh, drawing, kDefaultPictureExtent, kDefaultPictureExtent);
    int32_t a = std::max(pw, dw), c = std::max(ph, dh);
    HDC recorder = CreateMetaFileA(nullptr);
    SetMapMode(recorder, MM_ANISOTROPIC);
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    SetWindowExtEx(recorder, a, c, nullptr);
    int saved = SaveDC(recorder);
    SetViewportExtEx(recorder, pw, ph, nullptr);
    PlayMetaFile(recorder, first);
    RestoreDC(recorder, saved);
    SetViewportExtEx(recorder, dw, dh, nullptr);
    PlayMetaFile(recorder, second);
    HMETAFILE both = CloseMetaFile(recorder);
    DeleteMetaFile(first);
    DeleteMetaFile(second);
    if (!both)
        return false;
    // Back to 0.01 mm, the unit of a metafile picture's extents.
    auto hundredths = [](int32_t twips) { return static_cast<LONG>((int64_t{twips} * 2540 + 720) / 1440); };
    *out = METAFILEPICT{MM_ANISOTROPIC, hundredths(a), hundredths(c), both};
    return true;
}

int BuildImageTypeList(std::vector<ImageTypeRow> *rows) {
    // Text ids of each type's extension, description and file filter.
    static constexpr int32_t kTypes[][3] = {{218, 219, 220}, {221, 222, 223}, {224, 225, 226}, {227, 227, 228},
                                            {310, 310, 311}, {312, 313, 314}, {229, 230, 231}, {10, 11, 12}};
    rows->clear();
    for (const auto &ids : kTypes) {
        ImageTypeRow row{};
        if (LoadTextQuiet(ids[0], row.extension, sizeof row.extension) > 0 &&
            LoadTextQuiet(ids[1], row.description, sizeof row.description) > 0 &&
            LoadTextQuiet(ids[2], row.filter, sizeof row.filter) > 0 && IsSupportedImageType(row.extension))
            rows->push_back(row);
    }
    return static_cast<int>(rows->size());
}
