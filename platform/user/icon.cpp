// Icon drawing (DrawIcon, DrawIconEx); see icon.h.
//
// Icons have no pixels of their own here: each system icon is a small
// picture drawn with GDI shapes on a 32 by 32 grid, scaled to the size
// asked for.
#include "platform/user/icon.h"

#include <vector>

#include "platform/base/error.h"
#include "platform/gdi/gdi.h"
#include "platform/user/cursor_image.h"
#include "platform/user/input.h"
#include "platform/user/sysmetrics.h"

namespace {

enum class Shape { None, Application, Hand, Question, Exclamation, Asterisk };

// LoadIconA gives the same handle for the same name, so a system icon is
// recognised by asking for each one. Other handles LoadIconA hands out
// carry 0x7E in their top byte (they name a shape, not a table entry).
Shape ShapeOf(HICON icon) {
    if (!icon)
        return Shape::None;
    struct Known {
        LPCSTR name;
        Shape shape;
    };
    const Known known[] = {{IDI_HAND, Shape::Hand},
                           {IDI_QUESTION, Shape::Question},
                           {IDI_EXCLAMATION, Shape::Exclamation},
                           {IDI_ASTERISK, Shape::Asterisk},
                           {IDI_APPLICATION, Shape::Application}};
    for (const Known &k : known)
        if (LoadIconA(HINSTANCE(), k.name) == icon)
            return k.shape;
    if ((icon.Value() & 0xFF000000u) == 0x7E000000u)
        return Shape::Application;
    return Shape::None;
}

// Draws on a 32 by 32 grid placed at (x, y) and stretched to cx by cy.
class Painter {
  public:
    Painter(HDC dc, int x, int y, int cx, int cy, bool mask) : dc_(dc), x_(x), y_(y), cx_(cx), cy_(cy), mask_(mask) {
        old_pen_ = SelectObject(dc_, GetStockObject(NULL_PEN));
        old_brush_ = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    }
    ~Painter() {
        SelectObject(dc_, old_pen_);
        SelectObject(dc_, old_brush_);
    }
    int X(int v) const { return x_ + v * cx_ / 32; }
    int Y(int v) const { return y_ + v * cy_ / 32; }

    void Rect(int l, int t, int r, int b, COLORREF c) {
        RECT rc{X(l), Y(t), X(r), Y(b)};
        HBRUSH br = CreateSolidBrush(Colour(c));
        FillRect(dc_, &rc, br);
        DeleteObject(br);
    }
    void Oval(int l, int t, int r, int b, COLORREF c) {
        Fill(c, [&] { Ellipse(dc_, X(l), Y(t), X(r), Y(b)); });
    }
    void Poly(std::vector<POINT> pts, COLORREF c) {
        for (POINT &p : pts)
            p = POINT{X(p.x), Y(p.y)};
        Fill(c, [&] { Polygon(dc_, pts.data(), static_cast<int>(pts.size())); });
    }

  private:
    // The mask alone is the picture's outline in black.
    COLORREF Colour(COLORREF c) const { return mask_ ? RGB(0, 0, 0) : c; }
    template <class F> void Fill(COLORREF c, F draw) {
        HBRUSH br = CreateSolidBrush(Colour(c));
        HGDIOBJ old = SelectObject(dc_, br);
        draw();
        SelectObject(dc_, old);
        DeleteObject(br);
    }

    HDC dc_;
    int x_, y_, cx_, cy_;
    bool mask_;
    HGDIOBJ old_pen_, old_brush_;
};

void Draw(Painter &p, Shape shape) {
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    switch (shape) {
    case Shape::Application: // a window: frame, blue caption, white client
        p.Rect(2, 4, 30, 28, black);
        p.Rect(3, 5, 29, 10, RGB(0, 0, 128));
        p.Rect(3, 10, 29, 27, white);
        break;
    case Shape::Hand: // a red disc with a white cross
        p.Oval(1, 1, 31, 31, RGB(192, 0, 0));
        p.Poly({{9, 11}, {11, 9}, {23, 21}, {21, 23}}, white);
        p.Poly({{21, 9}, {23, 11}, {11, 23}, {9, 21}}, white);
        break;
    case Shape::Question: // a blue disc with a white question mark
        p.Oval(1, 1, 31, 31, RGB(0, 64, 192));
        p.Poly({{10, 8},
                {22, 8},
                {22, 17},
                {18, 17},
                {18, 20},
                {14, 20},
                {14, 14},
                {18, 14},
                {18, 11},
                {14, 11},
                {14, 13},
                {10, 13}},
               white);
        p.Rect(14, 22, 18, 26, white);
        break;
    case Shape::Exclamation: // a yellow triangle with a black bar and dot
        p.Poly({{16, 1}, {31, 30}, {1, 30}}, black);
        p.Poly({{16, 4}, {29, 29}, {3, 29}}, RGB(255, 255, 0));
        p.Rect(15, 11, 18, 22, black);
        p.Rect(15, 24, 18, 27, black);
        break;
    case Shape::Asterisk: // a blue disc with a white "i"
        p.Oval(1, 1, 31, 31, RGB(0, 64, 192));
        p.Rect(14, 7, 18, 11, white);
        p.Rect(14, 13, 18, 25, white);
        break;
    case Shape::None:
        break;
    }
}

// A cursor read from a module's resource: its picture where its mask
// shows it, at its own size.
bool DrawModuleCursor(HDC dc, int x, int y, HICON icon) {
    kst::res::CursorImage image;
    if (!KstUserGetCursorImage(icon, &image))
        return false;
    for (int32_t row = 0; row < image.height; ++row)
        for (int32_t column = 0; column < image.width; ++column) {
            const uint32_t argb = image.argb[size_t(row) * size_t(image.width) + size_t(column)];
            if (argb >> 24)
                SetPixel(dc, x + column, y + row, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
        }
    return true;
}

} // namespace

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
    if (dc && (flags & DI_NORMAL) && DrawModuleCursor(dc, x, y, icon))
        return TRUE;
    Shape shape = ShapeOf(icon);
    if (!dc || shape == Shape::None || !(flags & DI_NORMAL) || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!cx)
        cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : 32;
    if (!cy)
        cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : 32;
    if (flicker) {
        RECT rc{x, y, x + cx, y + cy};
        FillRect(dc, &rc, flicker);
    }
    Painter p(dc, x, y, cx, cy, !(flags & DI_IMAGE));
    Draw(p, shape);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, HBRUSH(), DI_NORMAL | DI_DEFAULTSIZE);
}
