// ZVOCO30's bitmap over the platform's device bitmaps; the file readers are
// the platform's (bitmap files, the cursor images of icons).
#include "outside/zvoco30/igbitmap.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/gdi/bmp.h"
#include "platform/gdi/gdi.h"
#include "platform/res/rescursor.h"

namespace {

constexpr uint16_t kBitmapFile = 0x4D42;  // "BM"
constexpr uint16_t kBitmapArray = 0x4142; // "BA"
constexpr size_t kArrayHeader = 14;
constexpr size_t kLargestFile = size_t{1} << 28;
constexpr size_t kIconDirectory = 6, kIconEntry = 16;

std::vector<uint8_t> ReadAll(const char *path, bool *ok) {
    *ok = false;
    std::vector<uint8_t> bytes;
    if (!path)
        return bytes;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff len = in.tellg();
    if (len < 0 || static_cast<uint64_t>(len) > kLargestFile)
        return bytes;
    in.seekg(0);
    bytes.resize(static_cast<size_t>(len));
    in.read(reinterpret_cast<char *>(bytes.data()), len);
    *ok = static_cast<bool>(in);
    return bytes;
}

} // namespace

IGBitmap::IGBitmap(HBITMAP owned) : bitmap_(owned) {
    BITMAP bm{};
    if (GetObjectA(owned, sizeof bm, &bm)) {
        width_ = bm.bmWidth;
        height_ = bm.bmHeight;
    }
}

IGBitmap::~IGBitmap() {
    if (bitmap_)
        DeleteObject(bitmap_);
}

std::unique_ptr<IGBitmap> IGBitmap::fromHandle(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    HBITMAP copy = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 32, nullptr);
    if (!copy)
        return nullptr;
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ old_from = SelectObject(from, bitmap), old_to = SelectObject(to, copy);
    const BOOL done = BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, old_from);
    SelectObject(to, old_to);
    DeleteDC(from);
    DeleteDC(to);
    if (!done) {
        DeleteObject(copy);
        return nullptr;
    }
    return std::unique_ptr<IGBitmap>(new IGBitmap(copy));
}

std::unique_ptr<IGBitmap> IGBitmap::fromFileBytes(const uint8_t *bytes, size_t size, bool *malformed) {
    if (malformed)
        *malformed = false;
    if (!bytes || size < 2)
        return nullptr;
    const uint16_t kind = kst::LoadLE16(bytes);
    HBITMAP made = nullptr;
    if (kind == kBitmapFile) {
        made = KstBitmapFromBmp(bytes, size);
    } else if (kind == kBitmapArray) {
        // The first bitmap's file header follows the array header; its bits
        // offset counts from the start of the array.
        if (size >= kArrayHeader + 14 && kst::LoadLE16(bytes + kArrayHeader) == kBitmapFile) {
            std::vector<uint8_t> file(bytes + kArrayHeader, bytes + size);
            const uint32_t bits = kst::LoadLE32(file.data() + 10);
            if (bits >= kArrayHeader) {
                kst::StoreLE32(file.data() + 10, bits - static_cast<uint32_t>(kArrayHeader));
                made = KstBitmapFromBmp(file.data(), file.size());
            }
        }
    } else {
        return nullptr;
    }
    if (!made) {
        if (malformed)
            *malformed = true;
        return nullptr;
    }
    return std::unique_ptr<IGBitmap>(new IGBitmap(made));
}

std::unique_ptr<IGBitmap> IGBitmap::fromFile(const char *path, bool *malformed) {
    if (malformed)
        *malformed = false;
    bool ok = false;
    const std::vector<uint8_t> bytes = ReadAll(path, &ok);
    return ok ? fromFileBytes(bytes.data(), bytes.size(), malformed) : nullptr;
}

// An icon file: a 6-byte directory header (0, type 1, count), 16-byte
// entries (the image's size in bytes at 8, its offset at 12), then each
// image as a cursor resource holds it behind its hot spot.
std::unique_ptr<IGBitmap> IGBitmap::fromIconBytes(const uint8_t *bytes, size_t size) {
    if (!bytes || size < kIconDirectory + kIconEntry || kst::LoadLE16(bytes) != 0 || kst::LoadLE16(bytes + 2) != 1 ||
        kst::LoadLE16(bytes + 4) == 0)
        return nullptr;
    const uint32_t length = kst::LoadLE32(bytes + kIconDirectory + 8);
    const uint32_t offset = kst::LoadLE32(bytes + kIconDirectory + 12);
    if (offset > size || length > size - offset || length == 0)
        return nullptr;
    std::vector<uint8_t> resource(4, 0);
    resource.insert(resource.end(), bytes + offset, bytes + offset + length);
    kst::res::CursorImage image;
    if (kst::res::DecodeCursor(resource.data(), resource.size(), &image) != 0)
        return nullptr;
    std::vector<uint32_t> pixels(image.argb.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (image.argb[i] >> 24) ? (image.argb[i] & 0xFFFFFFu) : 0u;
    HBITMAP made = CreateBitmap(image.width, image.height, 1, 32, nullptr);
    if (!made)
        return nullptr;
    const DWORD count = static_cast<DWORD>(pixels.size() * sizeof(uint32_t));
    if (SetBitmapBits(made, count, pixels.data()) != static_cast<LONG>(count)) {
        DeleteObject(made);
        return nullptr;
    }
    return std::unique_ptr<IGBitmap>(new IGBitmap(made));
}

std::unique_ptr<IGBitmap> IGBitmap::fromIconFile(const char *path) {
    bool ok = false;
    const std::vector<uint8_t> bytes = ReadAll(path, &ok);
    return ok ? fromIconBytes(bytes.data(), bytes.size()) : nullptr;
}

bool IGBitmap::sizeTo(int32_t width, int32_t height) {
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    HBITMAP made = CreateBitmap(width, height, 1, 32, nullptr);
    if (!made)
        return false;
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(to, made);
    const bool drawn = drawOn(to, 0, 0, width, height, 0, 0, width_, height_);
    SelectObject(to, old);
    DeleteDC(to);
    if (!drawn) {
        DeleteObject(made);
        return false;
    }
    DeleteObject(bitmap_);
    bitmap_ = made;
    width_ = width;
    height_ = height;
    return true;
}

bool IGBitmap::drawOn(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc, int32_t ySrc, int32_t cxSrc,
                      int32_t cySrc) const {
    if (!dc || !bitmap_)
        return false;
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(from, bitmap_);
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    const BOOL done = StretchBlt(dc, x, y, cx, cy, from, xSrc, ySrc, cxSrc, cySrc, SRCCOPY);
    SetStretchBltMode(dc, mode);
    SelectObject(from, old);
    DeleteDC(from);
    return done != 0;
}

bool IGBitmap::saveAs(const char *path) const { return bitmap_ && KstSaveBmpFile(path, bitmap_, 24); }
