// Paint procedures of the tool strip (background, clock, today, bin), the
// binder (cover, corners, edges, spine groove), the spine's clips, the rings
// and the punched holes, and the shapes of rings and holes. Each gives back
// every object it selected on every path.
#include <cstdio>
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/icon.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_paint.h"

using namespace pageview;

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0), kOlive = RGB(128, 128, 0), kRed = RGB(255, 0, 0), kBlack = 0,
                   kWhite = RGB(255, 255, 255), kSilver = RGB(192, 192, 192), kGray = RGB(128, 128, 128),
                   kTeal = RGB(0, 128, 128);
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
constexpr uint32_t kTextureBase = 900, kMiddlePattern = 318;
constexpr uint32_t kEdgeTop = 165, kEdgeLeft = 166, kEdgeBottom = 167, kEdgeRight = 168;
constexpr uint32_t kCompLeft = 197, kCompTop = 198, kCompBottom = 199, kCompRight = 200;
constexpr uint32_t kGrooveTop = 169, kGrooveSide = 170, kGrooveBottom = 171, kGrooveTopMask = 201,
                   kGrooveSideComp = 202, kGrooveBottomMask = 203;
constexpr int32_t kEdge = 4, kGroove = 8;

bool Fill(HDC dc, const RECT &r, HWND window, uint32_t brush) {
    HGDIOBJ b = BookGetStockObject(window, brush);
    return b && FillRect(dc, &r, HBRUSH(b)) != 0;
}

// A stock bitmap drawn through its stock mask into a rectangle.
BOOL MaskedInto(HWND window, HDC dc, const RECT &r, uint32_t bitmap, uint32_t mask, COLORREF colour) {
    HGDIOBJ b = BookGetStockObject(window, bitmap), m = BookGetStockObject(window, mask);
    if (!b || !m)
        return FALSE;
    return PlDrawTransparentBitmap(dc, &r, HBITMAP(b), HBITMAP(m), colour);
}

// A copy of a bitmap with the pixels of one colour replaced; null on failure.
HBITMAP ReplaceColour(HDC like, HBITMAP bitmap, COLORREF from, COLORREF to) {
    int32_t w = 0, h = 0;
    if (!BitmapSize(bitmap, &w, &h) || w <= 0 || h <= 0)
        return HBITMAP();
    HDC src = CreateCompatibleDC(like), dst = CreateCompatibleDC(like);
    HBITMAP copy = CreateBitmap(w, h, 1, 32, nullptr);
    bool ok = src && dst && copy;
    if (ok) {
        HGDIOBJ oldSrc = SelectObject(src, bitmap), oldDst = SelectObject(dst, copy);
        ok = BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
        for (int32_t y = 0; ok && y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if ((GetPixel(dst, x, y) & 0xffffff) == from)
                    SetPixelV(dst, x, y, to);
        SelectObject(src, oldSrc);
        SelectObject(dst, oldDst);
    }
    if (src)
        DeleteDC(src);
    if (dst)
        DeleteDC(dst);
    if (!ok && copy) {
        DeleteObject(copy);
        copy = HBITMAP();
    }
    return copy;
}

COLORREF Darker(COLORREF c) { return RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2); }

// A bitmap tiled over a rectangle through a pattern brush.
bool Tile(HDC dc, HBITMAP bitmap, const RECT &r) {
    HBRUSH brush = CreatePatternBrush(bitmap);
    if (!brush)
        return PlReportError(kErrSystem, "CreatePatternBrush") != 0;
    SetBrushOrgEx(dc, r.left, r.top, nullptr);
    HGDIOBJ old = SelectObject(dc, brush);
    bool ok = PatBlt(dc, r.left, r.top, Width(r), Height(r), PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
    return ok;
}

bool ReadSetting(MEMREC *r, uint32_t field, void *out, size_t size, bool *present) {
    const void *p = RsGetField(r, field);
    *present = p && RsGetFieldSize(r, field) >= static_cast<int32_t>(size);
    if (*present)
        std::memcpy(out, p, size);
    return true;
}

// The clock's time and designator texts; false when formatting fails.
bool ClockTexts(const DATETIME &now, char *time, size_t timeSize, char *designator, size_t designatorSize) {
    if (!PlFormatDate(&now, time, nullptr, PL_FORMAT_TIME_NO_DESIGNATOR, static_cast<uint32_t>(timeSize)) ||
        !PlFormatDate(&now, designator, nullptr, PL_FORMAT_DESIGNATOR, static_cast<uint32_t>(designatorSize)))
        return false;
    PlTrimRight(time);
    PlTrimRight(designator);
    const char *start = PlSkipBlanks(designator);
    std::memmove(designator, start, std::strlen(start) + 1);
    return true;
}

BOOL ClockFace(HWND window, HDC dc, RECT r) {
    HGDIOBJ black = BookGetStockObject(window, BOOK_STOCK_BLACKBRUSH),
            light = BookGetStockObject(window, BOOK_STOCK_LIGHTGRAYBRUSH);
    HGDIOBJ white = BookGetStockObject(window, BOOK_STOCK_WHITEBRUSH),
            gray = BookGetStockObject(window, BOOK_STOCK_GRAYBRUSH);
    if (!black || !light || !white || !gray)
        return FALSE;
    FrameRect(dc, &r, HBRUSH(black));
    InflateRect(&r, -1, -1);
    if (!PlFill3DRect(dc, &r, HBRUSH(light), HBRUSH(white), HBRUSH(gray)))
        return FALSE;
    InflateRect(&r, -3, -3);
    return PlFill3DRect(dc, &r, HBRUSH(black), HBRUSH(gray), HBRUSH(white));
}

bool FillPattern(HWND window, HDC dc, uint32_t pattern, uint32_t companion, int32_t x, int32_t y, int32_t w,
                 int32_t h) {
    RECT r{x, y, x + w, y + h};
    if (!RectVisible(dc, &r))
        return true;
    HGDIOBJ bitmap = BookGetStockObject(window, pattern);
    if (!BookGetStockObject(window, companion) || !bitmap)
        return false;
    HBRUSH brush = CreatePatternBrush(HBITMAP(bitmap));
    if (!brush)
        return PlReportError(kErrSystem, "CreatePatternBrush") != 0;
    UnrealizeObject(brush);
    SetBrushOrgEx(dc, x % 8, (y - 1) % 8, nullptr);
    COLORREF text = SetTextColor(dc, kBlack), back = SetBkColor(dc, kWhite);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, x, y, w, h, PATCOPY);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    SelectObject(dc, old);
    DeleteObject(brush);
    return true;
}

// The cover: the texture (recoloured once and kept) or a plain colour.
bool Cover(HWND window, HDC dc, POBJECTDATA data, const RECT &r, bool haveRecord, uint16_t texture, COLORREF colour,
           HBRUSH colourBrush) {
    if (texture) {
        HGDIOBJ oldBrush = SelectObject(dc, BookGetStockObject(window, BOOK_STOCK_NULLBRUSH));
        if (!BookPaintData(data)) {
            HBITMAP loaded = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(kTextureBase + texture));
            if (!loaded) {
                SelectObject(dc, oldBrush);
                return PlReportError(kErrResource, "texture") != 0;
            }
            HBITMAP cover = loaded;
            if (colour != kSilver) {
                HBITMAP first = ReplaceColour(dc, loaded, kSilver, colour);
                cover = first ? ReplaceColour(dc, first, kGray, Darker(colour)) : HBITMAP();
                if (first)
                    DeleteObject(first);
                DeleteObject(loaded);
                if (!cover) {
                    SelectObject(dc, oldBrush);
                    return false;
                }
            }
            BookSetPaintData(data, cover);
        }
        bool ok = Tile(dc, HBITMAP(BookPaintData(data)), r);
        SelectObject(dc, oldBrush);
        return ok;
    }
    HGDIOBJ brush = haveRecord ? HGDIOBJ(colourBrush) : BookGetStockObject(window, BOOK_STOCK_COVERBRUSH);
    HGDIOBJ old = SelectObject(dc, brush);
    bool ok = PatBlt(dc, r.left, r.top, Width(r), Height(r), PATCOPY);
    SelectObject(dc, old);
    return ok;
}

bool Corners(HWND window, HDC dc, HDC mem, const RECT &r, int32_t *W, int32_t *H) {
    HBITMAP corners = StockBitmap(window, BOOK_STOCK_BITMAP_CORNERS, W, H);
    HGDIOBJ mask = BookGetStockObject(window, BOOK_STOCK_MASK_CORNERS);
    if (!corners || !mask)
        return false;
    int32_t cw = *W / 2, ch = *H / 2;
    HGDIOBJ old = SelectObject(mem, corners);
    struct Piece {
        int32_t x, y, sx, sy;
    };
    const Piece pieces[] = {{r.left, r.top, 0, 0},
                            {r.right - cw, r.top, cw, 0},
                            {r.left, r.bottom - ch, 0, ch},
                            {r.right - cw, r.bottom - ch, cw, ch}};
    bool ok = true;
    for (const Piece &p : pieces) {
        RECT dest{p.x, p.y, p.x + cw, p.y + ch};
        if (RectVisible(dc, &dest))
            ok = PlMaskedBlt(dc, p.x, p.y, cw, ch, mem, p.sx, p.sy, HBITMAP(mask), SRCCOPY) && ok;
    }
    SelectObject(mem, old);
    return ok;
}

bool Groove(HWND window, HDC dc, const RECT &r) {
    int32_t M5 = BookGetSystemMetrics(BOOK_METRIC_SPINE), M2 = BookGetSystemMetrics(BOOK_METRIC_SCROLLWIDTH);
    int32_t gl = r.left + Width(r) / 2 - static_cast<int32_t>(static_cast<uint32_t>(M5) >> 1);
    int32_t gr = gl + M5;
    gl -= M2 + 4;
    gr += M2 + 4;
    if (gl % 2 != 0)
        gl -= 1;
    if (gr % 2 != 0)
        gr += 1;
    const struct {
        int32_t x, y;
        uint32_t bitmap, mask;
    } squares[] = {{gl, r.top, kGrooveTop, kGrooveTopMask},
                   {gr - kGroove, r.top, kGrooveTop, kGrooveTopMask},
                   {gl, r.bottom - kGroove, kGrooveBottom, kGrooveBottomMask},
                   {gr - kGroove, r.bottom - kGroove, kGrooveBottom, kGrooveBottomMask}};
    for (const auto &s : squares)
        if (!MaskedInto(window, dc, RECT{s.x, s.y, s.x + kGroove, s.y + kGroove}, s.bitmap, s.mask, kGray))
            return false;
    PBOOKINST inst = BookGetInstance(window);
    const struct {
        int32_t x;
        void *page;
    } sides[] = {{gl, inst ? inst->pLeftPageObject : nullptr}, {gr - kGroove, inst ? inst->pRightPageObject : nullptr}};
    for (const auto &s : sides) {
        auto *page = static_cast<POBJECTTREE>(s.page);
        POBJECTDATA pd = page ? PumpObjectAttributes(page) : nullptr;
        bool ok;
        if (pd && !(pd->flags & OBJ_HIDDEN))
            ok = FillPattern(window, dc, kGrooveSide, kGrooveSideComp, s.x, r.top + kGroove, kGroove,
                             pd->rect.top - r.top - kGroove) &&
                 FillPattern(window, dc, kGrooveSide, kGrooveSideComp, s.x, pd->rect.bottom, kGroove,
                             r.bottom - pd->rect.bottom - kGroove);
        else
            ok = FillPattern(window, dc, kGrooveSide, kGrooveSideComp, s.x, r.top + kGroove, kGroove,
                             Height(r) - 2 * kGroove);
        if (!ok)
            return false;
    }
    return true;
}

BOOL ClipPaint(HWND window, HDC dc, POBJECTDATA data, bool top) {
    int32_t H = 0;
    HBITMAP clip = StockBitmap(window, BOOK_STOCK_BITMAP_CLIP, nullptr, &H);
    HDC mem = BookGetCompatibleDC(window);
    HGDIOBJ mask = BookGetStockObject(window, BOOK_STOCK_MASK_CLIP);
    if (!clip || !mem || !mask)
        return FALSE;
    HGDIOBJ oldBitmap = SelectObject(mem, clip);
    HGDIOBJ oldBrush = SelectObject(dc, BookGetStockObject(window, BOOK_STOCK_GRAYBRUSH));
    const RECT &r = data->rect;
    BOOL ok = top ? PlMaskedBlt(dc, r.left, r.top, Width(r), H / 2, mem, 0, 0, HBITMAP(mask), SRCCOPY)
                  : PlMaskedBlt(dc, r.left, r.bottom - H / 2, Width(r), H / 2, mem, 0, H / 2, HBITMAP(mask), SRCCOPY);
    SelectObject(dc, oldBrush);
    SelectObject(mem, oldBitmap);
    return ok;
}

} // namespace

BOOL CALLBACK Book_ToolbarPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    Fill(dc, data->rect, window, BOOK_STOCK_STRIPBRUSH);
    return TRUE;
}

BOOL CALLBACK Book_ToolbarClockPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kYellow);
    DATETIME now{};
    HGDIOBJ font = BookGetStockObject(window, BOOK_STOCK_FONT_CLOCK);
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    RECT r = data->rect;
    char time[20] = {}, designator[10] = {};
    BOOL ok = PlGetNow(&now) && font && r.left != r.right && ClockFace(window, dc, r) &&
              ClockTexts(now, time, sizeof time, designator, sizeof designator);
    if (ok) {
        InflateRect(&r, -4, -4);
        if (!designator[0]) {
            DrawTextA(dc, time, -1, &r, kCentred);
        } else {
            SIZE t{}, d{};
            GetTextExtentPoint32A(dc, time, static_cast<int>(std::strlen(time)), &t);
            HGDIOBJ small = BookGetStockObject(window, BOOK_STOCK_FONT_DESIGNATOR);
            if (small)
                SelectObject(dc, small);
            GetTextExtentPoint32A(dc, designator, static_cast<int>(std::strlen(designator)), &d);
            int32_t total = t.cx + d.cx;
            r.left = r.left + (Width(r) - total) / 2;
            r.right = r.left + total;
            SetTextColor(dc, kOlive);
            DrawTextA(dc, designator, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
            SelectObject(dc, font);
            SetTextColor(dc, kYellow);
            DrawTextA(dc, time, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
    }
    if (old)
        SelectObject(dc, old);
    SetTextColor(dc, kBlack);
    SetBkMode(dc, OPAQUE);
    return ok;
}

BOOL CALLBACK Book_ToolbarTodayPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    RECT r = data->rect;
    HDC mem = BookGetCompatibleDC(window);
    int32_t bw = 0, bh = 0;
    HBITMAP icon = StockBitmap(window, BOOK_STOCK_BITMAP_TODAY, &bw, &bh);
    if (r.left == r.right || !mem || !icon)
        return FALSE;
    HGDIOBJ oldBitmap = SelectObject(mem, icon);
    int32_t w2 = static_cast<int32_t>(static_cast<uint32_t>(Width(r)) / 2);
    int32_t h2 = static_cast<int32_t>(static_cast<uint32_t>(Height(r)) / 2);
    BitBlt(dc, r.left, r.top, w2 + 1, h2 + 1, mem, 0, 0, SRCCOPY);
    BitBlt(dc, r.left + w2 + 1, r.top, w2, h2 + 1, mem, bw - w2, 0, SRCCOPY);
    BitBlt(dc, r.left, r.top + h2 + 1, w2 + 1, h2, mem, 0, bh - h2, SRCCOPY);
    BitBlt(dc, r.left + w2 + 1, r.top + h2 + 1, w2, h2, mem, bw - w2, bh - h2, SRCCOPY);
    HGDIOBJ dayFont = BookGetStockObject(window, BOOK_STOCK_FONT_DAY),
            monthFont = BookGetStockObject(window, BOOK_STOCK_FONT_MONTH);
    HGDIOBJ oldFont = dayFont ? SelectObject(dc, dayFont) : HGDIOBJ();
    SetBkMode(dc, TRANSPARENT);
    DATETIME today{};
    BOOL ok = dayFont && monthFont && PlGetNow(&today);
    if (ok) {
        r.right -= 4;
        char day[8];
        std::snprintf(day, sizeof day, "%d", today.day);
        r.top += 4;
        SetTextColor(dc, kRed);
        DrawTextA(dc, day, -1, &r, DT_SINGLELINE | DT_CENTER);
        SelectObject(dc, monthFont);
        r.bottom -= 8;
        char month[20] = {};
        ok = PlGetMonthName(today.month, TRUE, month, sizeof month) > 0;
        if (ok) {
            SetTextColor(dc, kBlack);
            DrawTextA(dc, month, -1, &r, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
        }
    }
    SetBkMode(dc, OPAQUE);
    if (oldFont)
        SelectObject(dc, oldFont);
    SelectObject(mem, oldBitmap);
    return ok;
}

BOOL CALLBACK Book_ToolbarBinPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    HDC mem = BookGetCompatibleDC(window);
    HGDIOBJ bitmap = BookPaintData(data);
    int32_t w = 0, h = 0;
    if (!mem || !BitmapSize(bitmap, &w, &h))
        return FALSE;
    HGDIOBJ mask = BookGetStockObject(window, BOOK_STOCK_MASK_BIN);
    if (!mask)
        return PlReportError(kErrSystem, "bin mask") != 0;
    HGDIOBJ old = SelectObject(mem, bitmap);
    BOOL ok = PlMaskedBlt(dc, data->rect.left, data->rect.top, w, h, mem, 0, 0, HBITMAP(mask), SRCCOPY);
    SelectObject(mem, old);
    return ok;
}

BOOL CALLBACK Binder_Paint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    const RECT r = data->rect;
    HDC mem = BookGetCompatibleDC(window);
    PBOOKINST inst = BookGetInstance(window);
    if (!mem || !inst)
        return FALSE;
    MEMREC *settings = inst->tables.bookSettings;
    uint16_t texture = 0;
    COLORREF colour = kGray;
    HBRUSH colourBrush{};
    if (settings) {
        bool hasTexture = false, hasColour = false;
        ReadSetting(settings, BOOK_SETTING_FIELD_BINDERTEXTURE, &texture, sizeof texture, &hasTexture);
        ReadSetting(settings, BOOK_SETTING_FIELD_BINDERCOLOR, &colour, sizeof colour, &hasColour);
        if (!hasColour)
            return PlReportError(kErrResource, "Binder Color") != 0;
        if (!hasTexture)
            texture = 0;
        colourBrush = CreateSolidBrush(colour);
        if (!colourBrush)
            return PlReportError(kErrSystem, "CreateSolidBrush") != 0;
    }
    int32_t W = 0, H = 0;
    bool ok = Cover(window, dc, data, r, settings != nullptr, texture, colour, colourBrush) &&
              Corners(window, dc, mem, r, &W, &H);
    if (ok) {
        int32_t cw = W / 2, ch = H / 2;
        ok = FillPattern(window, dc, kEdgeTop, kCompTop, r.left + cw, r.top, Width(r) - W, kEdge) &&
             FillPattern(window, dc, kEdgeLeft, kCompLeft, r.left, r.top + ch, kEdge, Height(r) - H) &&
             FillPattern(window, dc, kEdgeRight, kCompRight, r.right - kEdge, r.top + ch, kEdge, Height(r) - H) &&
             FillPattern(window, dc, kEdgeBottom, kCompBottom, r.left + cw, r.bottom - kEdge, Width(r) - W, kEdge) &&
             Groove(window, dc, r);
    }
    if (colourBrush)
        DeleteObject(colourBrush);
    return ok;
}

BOOL CALLBACK BinderClipTop_Paint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    return ClipPaint(window, dc, data, true);
}

BOOL CALLBACK BinderClipBottom_Paint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    return ClipPaint(window, dc, data, false);
}

BOOL CALLBACK BinderClipMiddle_Paint(HWND, HDC dc, POBJECTTREE, POBJECTDATA data) {
    HBITMAP pattern = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(kMiddlePattern));
    if (!pattern)
        return PlReportError(kErrSystem, "LoadBitmapA") != 0;
    HBRUSH brush = CreatePatternBrush(pattern);
    if (!brush) {
        DeleteObject(pattern);
        return PlReportError(kErrSystem, "CreatePatternBrush") != 0;
    }
    HGDIOBJ old = SelectObject(dc, brush);
    const RECT &r = data->rect;
    int32_t h = Height(r);
    PatBlt(dc, r.left, r.top, 1, h, BLACKNESS);
    PatBlt(dc, r.right - 1, r.top, 1, h, BLACKNESS);
    PatBlt(dc, r.left + 1, r.top, 2, h, WHITENESS);
    PatBlt(dc, r.right - 3, r.top, 2, h, WHITENESS);
    SetTextColor(dc, kSilver);
    PatBlt(dc, r.left + 3, r.top, Width(r) - 6, h, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteObject(pattern);
    return TRUE;
}

BOOL CALLBACK Ring_Paint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    return MaskedInto(window, dc, data->rect, BOOK_STOCK_BITMAP_RING, BOOK_STOCK_MASK_RING, kTeal);
}

BOOL CALLBACK Hole_Paint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data) {
    POBJECTTREE parent = PumpGetObjectParent(window, node);
    POBJECTDATA page = parent ? PumpObjectAttributes(parent) : nullptr;
    HGDIOBJ hole = BookGetStockObject(window, BOOK_STOCK_BITMAP_HOLE),
            mask = BookGetStockObject(window, BOOK_STOCK_MASK_HOLE);
    if (!page || !hole || !mask)
        return FALSE;
    COLORREF c = BookPageColor(page);
    HBITMAP copy{};
    if (GetRValue(c) <= 128 && GetGValue(c) <= 128 && GetBValue(c) <= 128)
        copy = ReplaceColour(dc, HBITMAP(hole), kSilver, c);
    BOOL ok = PlDrawTransparentBitmap(dc, &data->rect, copy ? copy : HBITMAP(hole), HBITMAP(mask), kTeal);
    if (copy)
        DeleteObject(copy);
    return ok;
}

uintptr_t CALLBACK Ring_Exclude(HWND window, HDC, POBJECTTREE, POBJECTDATA, uint32_t) {
    HGDIOBJ region = BookGetStockObject(window, BOOK_STOCK_REGION_RING);
    if (!region)
        PlClearError();
    return region.Value();
}

uintptr_t CALLBACK Hole_Exclude(HWND window, HDC, POBJECTTREE, POBJECTDATA, uint32_t) {
    HGDIOBJ region = BookGetStockObject(window, BOOK_STOCK_REGION_HOLE);
    if (!region)
        PlClearError();
    return region.Value();
}
