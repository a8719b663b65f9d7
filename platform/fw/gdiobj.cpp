#include "platform/fw/gdiobj.h"

#include <cstring>

#include "platform/fw/wnd.h"

FW_IMPLEMENT_RUNTIME_CLASS(FwGdiObject, FwObject, 0xFFFF, FW_CREATABLE(FwGdiObject))
FW_IMPLEMENT_RUNTIME_CLASS(FwPen, FwGdiObject, 0xFFFF, FW_CREATABLE(FwPen))
FW_IMPLEMENT_RUNTIME_CLASS(FwBrush, FwGdiObject, 0xFFFF, FW_CREATABLE(FwBrush))
FW_IMPLEMENT_RUNTIME_CLASS(FwFont, FwGdiObject, 0xFFFF, FW_CREATABLE(FwFont))
FW_IMPLEMENT_RUNTIME_CLASS(FwBitmap, FwGdiObject, 0xFFFF, FW_CREATABLE(FwBitmap))
FW_IMPLEMENT_RUNTIME_CLASS(FwDC, FwObject, 0xFFFF, FW_CREATABLE(FwDC))
FW_IMPLEMENT_RUNTIME_CLASS(FwClientDC, FwDC, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(FwPaintDC, FwDC, 0xFFFF, FW_NOT_CREATABLE)

// ---------------------------------------------------------------- GDI objects

FwGdiObject::~FwGdiObject() { DeleteObject(); }

BOOL FwGdiObject::Attach(HGDIOBJ object) {
    if (handle_ || !object)
        return FALSE;
    handle_ = object;
    return TRUE;
}

HGDIOBJ FwGdiObject::Detach() {
    HGDIOBJ object = handle_;
    handle_ = HGDIOBJ();
    return object;
}

BOOL FwGdiObject::DeleteObject() {
    if (!handle_)
        return FALSE;
    return ::DeleteObject(Detach());
}

int FwGdiObject::GetObject(int size, void *out) const { return handle_ ? ::GetObjectA(handle_, size, out) : 0; }

BOOL FwPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

BOOL FwBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL FwBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }

BOOL FwFont::CreateFontIndirect(const LOGFONTA *font) { return font ? Attach(::CreateFontIndirectA(font)) : FALSE; }

BOOL FwFont::CreatePointFont(int height, LPCSTR face, HDC dc, bool tenths) {
    HDC screen = dc ? dc : ::GetDC(HWND());
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    if (!dc)
        ::ReleaseDC(HWND(), screen);
    LOGFONTA lf{};
    int points10 = tenths ? height : height * 10;
    lf.lfHeight = -((points10 * dpi + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face)
        std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

BOOL FwFont::GetLogFont(LOGFONTA *font) const { return GetObject(sizeof *font, font) == sizeof *font; }

BOOL FwBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL FwBitmap::CreateCompatibleBitmap(HDC dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc, width, height));
}

SIZE FwBitmap::GetSize() const {
    BITMAP bm{};
    if (GetObject(sizeof bm, &bm) == 0)
        return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// ---------------------------------------------------------------- DCs

FwDC::~FwDC() {
    if (hdc_ && release_ == Release::Delete)
        ::DeleteDC(hdc_);
}

BOOL FwDC::Attach(HDC dc) {
    if (hdc_ || !dc)
        return FALSE;
    hdc_ = dc;
    release_ = Release::Delete;
    return TRUE;
}

HDC FwDC::Detach() {
    HDC dc = hdc_;
    hdc_ = HDC();
    return dc;
}

BOOL FwDC::CreateCompatibleDC(HDC other) { return Attach(::CreateCompatibleDC(other)); }

BOOL FwDC::DeleteDC() {
    if (!hdc_ || release_ != Release::Delete)
        return FALSE;
    return ::DeleteDC(Detach());
}

HGDIOBJ FwDC::SelectObject(HGDIOBJ object) { return ::SelectObject(hdc_, object); }
HGDIOBJ FwDC::SelectStockObject(int index) { return ::SelectObject(hdc_, ::GetStockObject(index)); }
int FwDC::SaveDC() { return ::SaveDC(hdc_); }
BOOL FwDC::RestoreDC(int saved) { return ::RestoreDC(hdc_, saved); }
COLORREF FwDC::SetTextColor(COLORREF color) { return ::SetTextColor(hdc_, color); }
COLORREF FwDC::SetBkColor(COLORREF color) { return ::SetBkColor(hdc_, color); }
int FwDC::SetBkMode(int mode) { return ::SetBkMode(hdc_, mode); }

POINT FwDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    ::MoveToEx(hdc_, x, y, &old);
    return old;
}

BOOL FwDC::LineTo(int x, int y) { return ::LineTo(hdc_, x, y); }
BOOL FwDC::Rectangle(const RECT &r) { return ::Rectangle(hdc_, r.left, r.top, r.right, r.bottom); }
void FwDC::FillRect(const RECT &r, HBRUSH brush) { ::FillRect(hdc_, &r, brush); }

void FwDC::FillSolidRect(const RECT &r, COLORREF color) {
    COLORREF old = ::SetBkColor(hdc_, color);
    ::ExtTextOutA(hdc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(hdc_, old);
}

BOOL FwDC::TextOut(int x, int y, LPCSTR text, int count) {
    if (!text)
        return FALSE;
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    return ::TextOutA(hdc_, x, y, text, count);
}

int FwDC::DrawText(LPCSTR text, int count, RECT *r, UINT format) { return ::DrawTextA(hdc_, text, count, r, format); }

SIZE FwDC::GetTextExtent(LPCSTR text, int count) const {
    SIZE size{0, 0};
    if (!text)
        return size;
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    ::GetTextExtentPoint32A(hdc_, text, count, &size);
    return size;
}

BOOL FwDC::GetTextMetrics(TEXTMETRICA *metrics) const { return ::GetTextMetricsA(hdc_, metrics); }

BOOL FwDC::BitBlt(int x, int y, int width, int height, HDC source, int xs, int ys, DWORD rop) {
    return ::BitBlt(hdc_, x, y, width, height, source, xs, ys, rop);
}

BOOL FwDC::PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(hdc_, x, y, width, height, rop); }

BOOL FwDC::DrawFocusRect(const RECT &r) { return ::DrawFocusRect(hdc_, &r); }

FwClientDC::FwClientDC(FwWnd *window) : window_(window ? window->GetSafeHwnd() : HWND()) {
    hdc_ = ::GetDC(window_);
    release_ = Release::ReleaseDC;
}

FwClientDC::~FwClientDC() {
    if (hdc_)
        ::ReleaseDC(window_, Detach());
}

FwPaintDC::FwPaintDC(FwWnd *window) : window_(window ? window->GetSafeHwnd() : HWND()) {
    hdc_ = ::BeginPaint(window_, &ps);
    release_ = Release::EndPaint;
}

FwPaintDC::~FwPaintDC() {
    if (hdc_) {
        Detach();
        ::EndPaint(window_, &ps);
    }
}
