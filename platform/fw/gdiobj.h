// Drawing objects: device contexts (a plain one, a window's client area,
// a paint between BeginPaint and EndPaint) and the GDI objects they draw
// with (pen, brush, font, bitmap).
//
// An object owns the handle it made or was given with Attach: the handle is
// released (DeleteDC, ReleaseDC, EndPaint, DeleteObject) when the object
// goes, unless Detach took it back first.
#pragma once

#include "platform/fw/object.h"
#include "platform/fw/string.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/user.h"

class FwWnd;

class KST_EXPORT FwGdiObject : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(FwGdiObject)
  public:
    FwGdiObject() = default;
    ~FwGdiObject() override;
    FwGdiObject(const FwGdiObject &) = delete;
    FwGdiObject &operator=(const FwGdiObject &) = delete;

    HGDIOBJ GetSafeHandle() const { return handle_; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void *out) const;

  protected:
    HGDIOBJ handle_;
};

class KST_EXPORT FwPen : public FwGdiObject {
    FW_DECLARE_RUNTIME_CLASS(FwPen)
  public:
    FwPen() = default;
    FwPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    operator HPEN() const { return HPEN(handle_); }
};

class KST_EXPORT FwBrush : public FwGdiObject {
    FW_DECLARE_RUNTIME_CLASS(FwBrush)
  public:
    FwBrush() = default;
    explicit FwBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return HBRUSH(handle_); }
};

class KST_EXPORT FwFont : public FwGdiObject {
    FW_DECLARE_RUNTIME_CLASS(FwFont)
  public:
    BOOL CreateFontIndirect(const LOGFONTA *font);
    // A font of the face at the height in points (tenths of a point when
    // tenths is set) for the DC (the screen when null).
    BOOL CreatePointFont(int height, LPCSTR face, HDC dc = HDC(), bool tenths = false);
    BOOL GetLogFont(LOGFONTA *font) const;
    operator HFONT() const { return HFONT(handle_); }
};

class KST_EXPORT FwBitmap : public FwGdiObject {
    FW_DECLARE_RUNTIME_CLASS(FwBitmap)
  public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);
    BOOL CreateCompatibleBitmap(HDC dc, int width, int height);
    // Width and height in pixels ({0, 0} without a bitmap).
    SIZE GetSize() const;
    operator HBITMAP() const { return HBITMAP(handle_); }
};

class KST_EXPORT FwDC : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(FwDC)
  public:
    FwDC() = default;
    ~FwDC() override;
    FwDC(const FwDC &) = delete;
    FwDC &operator=(const FwDC &) = delete;

    HDC GetSafeHdc() const { return hdc_; }
    operator HDC() const { return hdc_; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(HDC other);
    BOOL DeleteDC();

    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectObject(const FwGdiObject &object) { return SelectObject(object.GetSafeHandle()); }
    HGDIOBJ SelectStockObject(int index);
    int SaveDC();
    BOOL RestoreDC(int saved);

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(const RECT &r);
    void FillRect(const RECT &r, HBRUSH brush);
    void FillSolidRect(const RECT &r, COLORREF color);
    BOOL TextOut(int x, int y, LPCSTR text, int count = -1);
    int DrawText(LPCSTR text, int count, RECT *r, UINT format);
    SIZE GetTextExtent(LPCSTR text, int count = -1) const;
    BOOL GetTextMetrics(TEXTMETRICA *metrics) const;
    BOOL BitBlt(int x, int y, int width, int height, HDC source, int xs, int ys, DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL DrawFocusRect(const RECT &r);

  protected:
    // How the DC is given back when the object goes.
    enum class Release { Delete, ReleaseDC, EndPaint };
    HDC hdc_;
    Release release_ = Release::Delete;
};

// The client area of a window (GetDC ... ReleaseDC).
class KST_EXPORT FwClientDC : public FwDC {
    FW_DECLARE_RUNTIME_CLASS(FwClientDC)
  public:
    explicit FwClientDC(FwWnd *window);
    ~FwClientDC() override;

  private:
    HWND window_;
};

// A paint (BeginPaint ... EndPaint), for WM_PAINT.
class KST_EXPORT FwPaintDC : public FwDC {
    FW_DECLARE_RUNTIME_CLASS(FwPaintDC)
  public:
    explicit FwPaintDC(FwWnd *window);
    ~FwPaintDC() override;
    PAINTSTRUCT ps{};

  private:
    HWND window_;
};
