// The drag image: building, moving, hiding and showing it on the screen.
#include "kestrane/viewwin/drag_image.h"

#include <algorithm>
#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

HDC TakeScreen() { return GetDC(GetDesktopWindow()); }
void GiveScreen(HDC dc) { ReleaseDC(GetDesktopWindow(), dc); }

// The image's place on the screen is the display's overlay, so that it
// shows above every window wherever it lies (null: it is gone).
void CarryImage(const RECT *place) { KstDisplaySetOverlay(place); }

} // namespace

ADragImage::ADragImage(POINT point, const char *text, int32_t frame, int32_t margin)
    : frameWidth(frame), marginX(frame + 2 * margin), marginY(frame) {
    HDC screen = TakeScreen();
    bufferA = CreateCompatibleDC(screen);
    bufferB = CreateCompatibleDC(screen);
    imageDC = CreateCompatibleDC(screen);
    if (imageDC)
        oldFont = SelectObject(imageDC, GetStockObject(SYSTEM_FONT));
    char label[kDragLabelRoom] = {};
    if (!text || !text[0]) {
        LoadResString(IDS_DRAG_DEFAULT_LABEL, label, sizeof label);
        text = label;
    }
    const int length = int(std::strlen(text));
    SIZE extent{};
    if (imageDC)
        GetTextExtentPoint32A(imageDC, text, length, &extent);
    width = extent.cx + marginX;
    height = extent.cy + marginY;
    imageRect = RECT{point.x, point.y, point.x + width, point.y + height};
    if (screen) {
        imageBitmap = CreateCompatibleBitmap(screen, width, height);
        bitmapA = CreateCompatibleBitmap(screen, width, height);
        bitmapB = CreateCompatibleBitmap(screen, width, height);
    }
    if (bufferA && bitmapA)
        oldA = SelectObject(bufferA, bitmapA);
    if (bufferB && bitmapB)
        oldB = SelectObject(bufferB, bitmapB);
    if (imageDC && imageBitmap) {
        oldImage = SelectObject(imageDC, imageBitmap);
        // A light-grey box with a black outline and a dark-grey shadow.
        HGDIOBJ brush = SelectObject(imageDC, GetStockObject(DKGRAY_BRUSH));
        HGDIOBJ pen = SelectObject(imageDC, GetStockObject(NULL_PEN));
        Rectangle(imageDC, -1, -1, width + 2, height + 2);
        SelectObject(imageDC, GetStockObject(LTGRAY_BRUSH));
        SelectObject(imageDC, GetStockObject(BLACK_PEN));
        RECT box{0, 0, width - frameWidth, height - frameWidth};
        Rectangle(imageDC, box.left, box.top, box.right, box.bottom);
        SelectObject(imageDC, brush);
        SelectObject(imageDC, pen);
        SetBkMode(imageDC, TRANSPARENT);
        DrawTextA(imageDC, text, length, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SaveScreen(screen, bufferA, imageRect.left, imageRect.top);
    anchorX = point.x;
    anchorY = point.y;
    currentBuffer = -1;
    GiveScreen(screen);
    Begin(point);
}

ADragImage::~ADragImage() {
    if (!hideCount) {
        HDC screen = TakeScreen();
        if (screen)
            BitBlt(screen, savedX, savedY, width, height, BufferDC(currentBuffer), 0, 0, SRCCOPY);
        GiveScreen(screen);
        CarryImage(nullptr);
    }
    if (imageDC) {
        if (oldImage)
            SelectObject(imageDC, oldImage);
        if (oldFont)
            SelectObject(imageDC, oldFont);
    }
    if (bufferA && oldA)
        SelectObject(bufferA, oldA);
    if (bufferB && oldB)
        SelectObject(bufferB, oldB);
    for (HBITMAP b : {imageBitmap, bitmapA, bitmapB})
        if (b)
            DeleteObject(b);
    for (HDC dc : {bufferA, bufferB, imageDC})
        if (dc)
            DeleteDC(dc);
}

void ADragImage::SaveScreen(HDC screen, HDC into, int32_t x, int32_t y) {
    if (screen && into)
        BitBlt(into, 0, 0, width, height, screen, x, y, SRCCOPY);
    savedX = x;
    savedY = y;
}

void ADragImage::Begin(POINT point) {
    if (hideCount)
        return;
    HDC screen = TakeScreen();
    if (!screen)
        return;
    const int32_t newX = imageRect.left + (point.x - anchorX);
    const int32_t newY = imageRect.top + (point.y - anchorY);
    HDC oldBuffer = BufferDC(currentBuffer);
    HDC newBuffer = BufferDC(-currentBuffer);
    const int32_t oldX = savedX, oldY = savedY;
    // The new background; where the old image lies on it, the old
    // background is what is really there.
    BitBlt(newBuffer, 0, 0, width, height, screen, newX, newY, SRCCOPY);
    const RECT oldPlace{oldX, oldY, oldX + width, oldY + height};
    const RECT newPlace{newX, newY, newX + width, newY + height};
    RECT overlap{};
    if (IntersectRect(&overlap, &oldPlace, &newPlace))
        BitBlt(newBuffer, overlap.left - newX, overlap.top - newY, overlap.right - overlap.left,
               overlap.bottom - overlap.top, oldBuffer, overlap.left - oldX, overlap.top - oldY, SRCCOPY);
    currentBuffer = -currentBuffer;
    // The shadow's open corners show what lies under them.
    BitBlt(imageDC, width - frameWidth, 0, frameWidth, frameWidth, newBuffer, width - frameWidth, 0, SRCCOPY);
    BitBlt(imageDC, 0, height - frameWidth, frameWidth, frameWidth, newBuffer, 0, height - frameWidth, SRCCOPY);
    BitBlt(screen, newX, newY, width, height, imageDC, 0, 0, SRCCOPY);
    // The old place outside the new one gets its background back.
    ExcludeClipRect(screen, newPlace.left, newPlace.top, newPlace.right, newPlace.bottom);
    BitBlt(screen, oldX, oldY, width, height, oldBuffer, 0, 0, SRCCOPY);
    SelectClipRgn(screen, HRGN());
    savedX = newX;
    savedY = newY;
    GiveScreen(screen);
    CarryImage(&newPlace);
}

void ADragImage::Hide() {
    if (hideCount++ == 0) {
        HDC screen = TakeScreen();
        if (screen)
            BitBlt(screen, savedX, savedY, width, height, BufferDC(currentBuffer), 0, 0, SRCCOPY);
        GiveScreen(screen);
        CarryImage(nullptr);
    }
}

void ADragImage::Show(POINT point) {
    if (!hideCount || --hideCount)
        return;
    const POINT at{point.x + hotspotX, point.y + hotspotY};
    OffsetRect(&imageRect, at.x - imageRect.left, at.y - imageRect.top);
    HDC screen = TakeScreen();
    currentBuffer = -1;
    SaveScreen(screen, bufferA, imageRect.left, imageRect.top);
    GiveScreen(screen);
    anchorX = point.x;
    anchorY = point.y;
    Begin(point);
}

void ADragImage::InvertBandInBackground(const RECT &rect, int32_t vertical) {
    HDC buffer = BufferDC(currentBuffer);
    if (!buffer)
        return;
    RECT band = vertical ? RECT{rect.left - 2, rect.top, rect.left + 3, rect.bottom}
                         : RECT{rect.left, rect.top - 2, rect.right, rect.top + 3};
    OffsetRect(&band, -savedX, -savedY);
    PatBlt(buffer, band.left, band.top, band.right - band.left, band.bottom - band.top, DSTINVERT);
}
