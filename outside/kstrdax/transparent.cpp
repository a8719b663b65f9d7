// KSTRDAX's transparent bitmaps (see transparent.h).
#include "outside/kstrdax/transparent.h"

namespace {

// A memory DC with a bitmap selected, released at the end of a scope.
class BitmapDC {
  public:
    BitmapDC(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)) {
        if (dc_ && bitmap)
            old_ = SelectObject(dc_, bitmap);
    }
    ~BitmapDC() {
        if (!dc_)
            return;
        if (old_)
            SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    BitmapDC(const BitmapDC &) = delete;
    BitmapDC &operator=(const BitmapDC &) = delete;
    // Null unless the bitmap went in.
    HDC Get() const { return old_ ? dc_ : HDC(); }

  private:
    HDC dc_;
    HGDIOBJ old_ = HGDIOBJ();
};

} // namespace

HBITMAP OS2IL_CreateMask(HBITMAP bitmap, COLORREF transparent, int width, int height) {
    if (!bitmap || width <= 0 || height <= 0)
        return HBITMAP();
    BitmapDC source(HDC(), bitmap);
    if (!source.Get())
        return HBITMAP();
    if (transparent == kTransparentCornerColor)
        transparent = GetPixel(source.Get(), 0, 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    if (!mask)
        return HBITMAP();
    {
        BitmapDC target(HDC(), mask);
        if (!target.Get()) {
            DeleteObject(mask);
            return HBITMAP();
        }
        // Colour to monochrome: the source's background colour becomes
        // white, every other colour black.
        const COLORREF oldBack = SetBkColor(source.Get(), transparent);
        BitBlt(target.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
        SetBkColor(source.Get(), oldBack);
    }
    return mask;
}

BOOL OS2IL_DrawTrans(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, HBITMAP mask) {
    if (!dc || !bitmap || !mask || width <= 0 || height <= 0)
        return FALSE;
    BitmapDC image(dc, bitmap);
    BitmapDC holes(dc, mask);
    if (!image.Get() || !holes.Get())
        return FALSE;
    // dc ^ image, then the opaque pixels cleared (the mask's black), then
    // ^ image again: the image where the mask is black, dc where it is
    // white. Monochrome to colour takes white from the background colour
    // and black from the text colour.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, width, height, image.Get(), 0, 0, SRCINVERT);
    BitBlt(dc, x, y, width, height, holes.Get(), 0, 0, SRCAND);
    BitBlt(dc, x, y, width, height, image.Get(), 0, 0, SRCINVERT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    return TRUE;
}
