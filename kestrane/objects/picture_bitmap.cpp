// Picture blocks as bitmaps: blank bitmaps, growing them, drawing them into
// a rectangle, and the bitmap of a block (an image's bits, or a metafile
// rendered at 100 %). Rectangles are in device pixels of the DC drawn on.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kestrane/objects/geometry.h"
#include "kestrane/objects/imgman_ops.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/paint.h"

namespace {

constexpr int32_t kBitmapZoom100 = 16;

// The DC new bitmaps are made compatible with: the mapping DC, else the
// screen's (released by the caller when screen is set).
HDC BitmapReferenceDC(bool *screen) {
    *screen = !AppState().referenceDC;
    return *screen ? GetDC(HWND()) : AppState().referenceDC;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP b{};
    if (!bitmap || !GetObjectA(HGDIOBJ::FromValue(bitmap.Value()), sizeof b, &b))
        return SIZE{0, 0};
    return SIZE{b.bmWidth, b.bmHeight};
}

} // namespace

HBITMAP CreateBlankBitmap(const RECT &rect, bool compatible) {
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
        return HBITMAP();
    bool screen = false;
    HDC reference = BitmapReferenceDC(&screen);
    HBITMAP bitmap = compatible ? CreateCompatibleBitmap(reference, w, h) : CreateBitmap(w, h, 1, 1, nullptr);
    if (bitmap) {
        HDC dc = CreateCompatibleDC(reference);
        HGDIOBJ old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, w, h, WHITENESS);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (screen)
        ReleaseDC(HWND(), reference);
    return bitmap;
}

bool EnsureBitmapSize(HBITMAP *bitmap, const RECT &rect, bool compatible) {
    const SIZE have = BitmapSize(*bitmap);
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (*bitmap && have.cx >= w && have.cy >= h)
        return true;
    HBITMAP grown = CreateBlankBitmap(rect, compatible);
    if (!grown)
        return false;
    if (*bitmap) {
        HDC from = CreateCompatibleDC(HDC());
        HDC to = CreateCompatibleDC(HDC());
        HGDIOBJ oldFrom = SelectObject(from, *bitmap);
        HGDIOBJ oldTo = SelectObject(to, grown);
        BitBlt(to, 0, 0, have.cx, have.cy, from, 0, 0, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        DeleteObject(*bitmap);
    }
    *bitmap = grown;
    return true;
}

void DrawBitmapToDC(HDC dc, HBITMAP bitmap, const RECT &target, bool exact) {
    const SIZE size = BitmapSize(bitmap);
    if (!dc || !size.cx || !size.cy)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const int32_t w = target.right - target.left, h = target.bottom - target.top;
    if (exact || (size.cx == w && size.cy == h))
        BitBlt(dc, target.left, target.top, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    else
        StretchBlt(dc, target.left, target.top, w, h, memory, 0, 0, size.cx, size.cy, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

HBITMAP RenderBlockToBitmap(HBITMAP bitmap, const DesignObject *object, HGLOBAL block, bool drawing) {
    RECT r = object ? DocRectToDeviceAt100(object->rect) : RECT{};
    r = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    if (!bitmap)
        bitmap = CreateBlankBitmap(r, true);
    if (!bitmap)
        return HBITMAP();
    HDC memory = CreateCompatibleDC(AppState().referenceDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const uint16_t flags = object ? object->flags : 0;
    const uint16_t kind =
        object ? static_cast<uint16_t>(SendObjectMessage(const_cast<DesignObject *>(object), ObjMsgGetKind, 0, 0))
               : uint16_t(ObjPicture);
    DrawPictureBlock(memory, block, r, flags, kind, kBitmapZoom100, drawing);
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}

HBITMAP BitmapFromBlock(HGLOBAL block, const DesignObject *object) {
    PictureBlock h;
    {
        kst::Locked<uint8_t> p(block);
        if (!p || !ReadPictureHeader(p.get(), GlobalSize(block), &h))
            return HBITMAP();
    }
    if (std::strcmp(h.typeName, kMetafileType) != 0) {
        HGLOBAL image = ImgOpenSolo(&block, h.typeName);
        HGLOBAL bits = image ? ImgGetDIB(image, true, nullptr) : HGLOBAL();
        HBITMAP bitmap{};
        if (bits) {
            kst::Locked<uint8_t> dib(bits);
            if (dib && GlobalSize(bits) >= sizeof(BITMAPINFOHEADER)) {
                const auto *info = reinterpret_cast<const BITMAPINFOHEADER *>(dib.get());
                const size_t offset = info->biSize + ImgColourCount(dib.get()) * 4u;
                bool screen = false;
                HDC reference = BitmapReferenceDC(&screen);
                if (offset < GlobalSize(bits))
                    bitmap = CreateDIBitmap(reference, info, CBM_INIT, dib.get() + offset,
                                            reinterpret_cast<const BITMAPINFO *>(dib.get()), DIB_RGB_COLORS);
                if (screen)
                    ReleaseDC(HWND(), reference);
            }
        }
        if (bits)
            GlobalFree(bits);
        if (image)
            ImgClose(image);
        return bitmap;
    }
    const bool allowsDrawing = object && (object->flags & kPictDrawingAllowed);
    if (h.tag == kDrawingPicture && !allowsDrawing)
        return HBITMAP();
    HBITMAP bitmap = RenderBlockToBitmap(HBITMAP(), object, block, h.tag == kDrawingPicture);
    if (bitmap && h.tag == kPictureWithDrawing && allowsDrawing)
        RenderBlockToBitmap(bitmap, object, block, true);
    return bitmap;
}

HBITMAP DibFileToBitmap(const char *path) {
    constexpr size_t kFileHeader = 14, kInfoHeader = 40;
    // A bitmap larger than this is no picture a form holds.
    constexpr size_t kMostBytes = size_t{256} << 20;
    if (!path)
        return HBITMAP();
    std::vector<uint8_t> bytes;
    if (FILE *f = std::fopen(path, "rb")) {
        uint8_t chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() <= kMostBytes)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(f);
    }
    if (bytes.size() < kFileHeader + kInfoHeader || bytes.size() > kMostBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return HBITMAP();
    const uint8_t *info = bytes.data() + kFileHeader;
    const size_t infoRoom = bytes.size() - kFileHeader;
    const uint32_t infoSize = kst::LoadLE32(info);
    const uint32_t bitsAt = kst::LoadLE32(bytes.data() + 10);
    const uint64_t table = uint64_t{infoSize} + DibColorTableSize(info, infoRoom);
    if (infoSize < kInfoHeader || kFileHeader + table > bitsAt || bitsAt >= bytes.size())
        return HBITMAP();
    // The rows the header promises must lie in the file.
    const auto width = static_cast<int32_t>(kst::LoadLE32(info + 4));
    const auto height = static_cast<int32_t>(kst::LoadLE32(info + 8));
    const uint16_t bitCount = kst::LoadLE16(info + 14);
    if (width <= 0 || height == 0 || bitCount == 0 || bitCount > 32)
        return HBITMAP();
    const uint64_t stride = (uint64_t{uint32_t(width)} * bitCount + 31) / 32 * 4;
    const uint64_t rows = height < 0 ? uint64_t(-int64_t{height}) : uint64_t(height);
    if (kst::LoadLE32(info + 16) == BI_RGB && stride * rows > bytes.size() - bitsAt)
        return HBITMAP();
    // The platform wants the information aligned.
    std::vector<uint32_t> header((table + 3) / 4);
    std::memcpy(header.data(), info, table);
    bool screen = false;
    HDC reference = BitmapReferenceDC(&screen);
    HBITMAP bitmap =
        CreateDIBitmap(reference, reinterpret_cast<const BITMAPINFOHEADER *>(header.data()), CBM_INIT,
                       bytes.data() + bitsAt, reinterpret_cast<const BITMAPINFO *>(header.data()), DIB_RGB_COLORS);
    if (screen)
        ReleaseDC(HWND(), reference);
    return bitmap;
}
