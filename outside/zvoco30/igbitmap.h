// ZVOCO30's bitmap: one device bitmap the object owns, made from another
// bitmap (copied), from a bitmap file, or from the first image of an icon
// file; sized, drawn and saved as a bitmap file.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/api.h"
#include "platform/base/types.h"

class KST_EXPORT IGBitmap {
  public:
    // A copy of bitmap's pixels; null when the handle is no bitmap.
    static std::unique_ptr<IGBitmap> fromHandle(HBITMAP bitmap);
    // The bitmap of a bitmap file ("BM"), or the first bitmap of a bitmap
    // array ("BA": a 14-byte array header in front of each bitmap file
    // header, whose bits offsets count from the start of the file). Null
    // when the file cannot be read; *malformed is set when it starts as
    // one of the two kinds but its headers do not fit the bytes.
    static std::unique_ptr<IGBitmap> fromFile(const char *path, bool *malformed = nullptr);
    // The colour image of the first icon of an icon file (pixels outside
    // the icon's mask are black); null when the file is no readable icon.
    static std::unique_ptr<IGBitmap> fromIconFile(const char *path);
    // The same from the bytes of a bitmap file or array image.
    static std::unique_ptr<IGBitmap> fromFileBytes(const uint8_t *bytes, size_t size, bool *malformed = nullptr);
    static std::unique_ptr<IGBitmap> fromIconBytes(const uint8_t *bytes, size_t size);

    ~IGBitmap();
    IGBitmap(const IGBitmap &) = delete;
    IGBitmap &operator=(const IGBitmap &) = delete;

    HBITMAP handle() const { return bitmap_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // The picture scaled to width x height pixels (each at least 1); false
    // and unchanged when the new bitmap cannot be made.
    bool sizeTo(int32_t width, int32_t height);
    // Draws the source rectangle (pixels, top-left origin) of the bitmap
    // onto the destination rectangle of dc, scaled.
    bool drawOn(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc, int32_t ySrc, int32_t cxSrc,
                int32_t cySrc) const;
    // Writes a 24-bit bitmap file.
    bool saveAs(const char *path) const;

  private:
    explicit IGBitmap(HBITMAP owned);
    HBITMAP bitmap_ = nullptr;
    int32_t width_ = 0, height_ = 0;
};
