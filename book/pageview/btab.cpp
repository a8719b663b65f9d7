// Divider tabs: the two monochrome pictures every tab is drawn from (a
// master, coloured by the copy, and its mask), built once from the tab
// corner bitmaps and the longest divider name; the tabs' paint procedures,
// which draw the divider's name sideways; and the purge that drops the
// pictures so that the next tab paint builds them again.
#include <algorithm>
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_paint.h"

using namespace pageview;

namespace {

constexpr uint32_t kFlagNoTab = 0x10;
constexpr size_t kNameSize = 256;

bool HasTab(PSECTIONINST s) {
    const void *p = s->record ? RsGetField(s->record, BOOK_SECTION_FIELD_HEURISTICS) : nullptr;
    uint32_t flags = 0;
    if (p && RsGetFieldSize(s->record, BOOK_SECTION_FIELD_HEURISTICS) >= static_cast<int32_t>(sizeof flags))
        std::memcpy(&flags, p, sizeof flags);
    return !(flags & kFlagNoTab);
}

// The eight fills of a master (black and white exchanged for the mask).
void Fills(HDC dc, int32_t tw, int32_t H, bool mask) {
    DWORD black = mask ? WHITENESS : BLACKNESS, white = mask ? BLACKNESS : WHITENESS;
    PatBlt(dc, 1, 0, 2 * tw, 4, black);
    PatBlt(dc, 1, 4, 2 * tw, H - 8, white);
    PatBlt(dc, 1, H - 5, 2 * tw, 5, black);
    PatBlt(dc, 0, 0, 1, H, white);
    PatBlt(dc, 2 * tw - 1, 0, 1, H, white);
    PatBlt(dc, tw - 1, 0, 2, H, black);
    PatBlt(dc, 1, 4, 2 * tw - 2, 1, black);
    PatBlt(dc, 1, H - 5, 2 * tw - 2, 1, black);
}

// The six corner pieces copied from a corner bitmap.
void Corners(HDC dc, HDC source, int32_t tw, int32_t H, int32_t w95, int32_t h95) {
    int32_t q = w95 / 4, half = h95 / 2;
    for (int32_t row = 0; row < 2; ++row) {
        int32_t y = row ? H - half : 0, sy = row ? half : 0;
        BitBlt(dc, 1, y, q, half, source, 0, sy, SRCCOPY);
        BitBlt(dc, tw - q, y, w95 / 2, half, source, q, sy, SRCCOPY);
        BitBlt(dc, 2 * tw - q - 1, y, q, half, source, 3 * q, sy, SRCCOPY);
    }
}

// A full-colour copy of a monochrome master: black stays black, white
// becomes the colour (the masked copy reads pixels, so the colouring
// cannot be left to the copy itself).
HBITMAP ColouredCopy(HDC like, HBITMAP master, int32_t w, int32_t h, COLORREF colour) {
    HDC from = CreateCompatibleDC(like), to = CreateCompatibleDC(like);
    HBITMAP copy = CreateBitmap(w, h, 1, 32, nullptr);
    bool ok = from && to && copy;
    if (ok) {
        HGDIOBJ oldFrom = SelectObject(from, master), oldTo = SelectObject(to, copy);
        SetTextColor(to, RGB(0, 0, 0));
        SetBkColor(to, colour);
        ok = BitBlt(to, 0, 0, w, h, from, 0, 0, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    if (!ok) {
        if (copy)
            DeleteObject(copy);
        PlReportError(kErrSystem, "coloured copy");
        return HBITMAP();
    }
    return copy;
}

BOOL PaintTab(HWND window, HDC dc, POBJECTDATA data, Side side) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    if (!inst->hTabMaster && !Tab_CreateMasterBitmaps(window))
        return FALSE;
    if (!inst->hTabMaster)
        return TRUE;
    int32_t W = 0, Hm = 0;
    BitmapSize(inst->hTabMaster, &W, &Hm);
    RECT R = data->rect;
    int32_t dw = W / 2, sx = side == Side::Left ? W / 2 : 0;
    PSECTIONINST section = BookObjectSection(data);
    PSECTIONINST open = side == Side::Left ? inst->pLeftSection : inst->pRightSection;
    if (section != open) {
        if (side == Side::Left) {
            dw -= 1;
            R.right -= 1;
        } else {
            R.left += 1;
            dw -= 1;
            sx = 1;
        }
    }
    if (!RectVisible(dc, &R))
        return TRUE;
    HDC mem = BookGetCompatibleDC(window);
    COLORREF c = 0;
    if (!mem || !SectionColour(section, &c))
        return FALSE;
    COLORREF contrast = GetGValue(c) > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    SetTextColor(dc, RGB(0, 0, 0));
    HBITMAP coloured = ColouredCopy(mem, inst->hTabMaster, W, Hm, c);
    if (!coloured)
        return FALSE;
    HGDIOBJ oldBitmap = SelectObject(mem, coloured);
    int32_t H = Height(R), k2 = inst->nTabCornerHeight / 2;
    BOOL ok = H == Hm ? PlMaskedBlt(dc, R.left, R.top, dw, H, mem, sx, 0, inst->hTabMask, SRCCOPY)
                      : PlMaskedBlt(dc, R.left, R.top, dw, H - k2, mem, sx, 0, inst->hTabMask, SRCCOPY) &&
                            PlMaskedBlt(dc, R.left, R.bottom - k2, dw, k2, mem, sx, Hm - k2, inst->hTabMask, SRCCOPY);
    SelectObject(mem, oldBitmap);
    DeleteObject(coloured);
    if (!ok)
        return FALSE;
    SetTextColor(dc, contrast);
    uint16_t width = 1;
    if (MEMREC *settings = inst->tables.bookSettings) {
        const void *p = RsGetField(settings, BOOK_SETTING_FIELD_TABWIDTH);
        if (!p)
            return PlReportError(kErrResource, "Tab Width") != 0;
        std::memcpy(&width, p, sizeof width);
    }
    HGDIOBJ font = BookGetStockObject(window, width == 2 ? BOOK_STOCK_FONT_WIDETAB : BOOK_STOCK_FONT_TAB);
    if (!font)
        return PlReportError(kErrSystem, "SelectObject") != 0;
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT label = data->rect;
    label.top += k2;
    label.bottom -= k2;
    char name[kNameSize];
    ok = SectionName(section, name, sizeof name) && SideText(dc, name, label, side == Side::Left ? 0 : 1);
    SelectObject(dc, oldFont);
    SetTextColor(dc, RGB(0, 0, 0));
    return ok;
}

} // namespace

BOOL Tab_CreateMasterBitmaps(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    if (inst->hTabMaster)
        return TRUE;
    int32_t style = TabStyle(inst);
    int32_t w95 = 0, h95 = 0;
    HBITMAP corner = StockBitmap(window, BOOK_STOCK_BITMAP_TABCORNER, &w95, &h95);
    HBITMAP cornerMask = StockBitmap(window, BOOK_STOCK_BITMAP_TABCORNERMASK);
    if (style < 0 || !corner || !cornerMask)
        return FALSE;
    inst->nTabCornerHeight = h95;
    HGDIOBJ font = BookGetStockObject(window, style == 2 ? BOOK_STOCK_FONT_WIDETAB : BOOK_STOCK_FONT_TAB);
    HDC dc = GetDC(window);
    if (!dc || !font) {
        if (dc)
            ReleaseDC(window, dc);
        return PlReportError(kErrSystem, "GetDC") != 0;
    }
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE largest{};
    for (PSECTIONINST s = inst->frontCover; s; s = s->next) {
        char name[kNameSize];
        if (!s->fDivider || !HasTab(s) || !ReadSectionName(s, name, sizeof name))
            continue;
        SIZE e{};
        GetTextExtentPoint32A(dc, name, static_cast<int>(std::strlen(name)), &e);
        largest.cx = std::max(largest.cx, e.cx);
        largest.cy = std::max(largest.cy, e.cy);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    if (largest.cx == 0)
        return TRUE;
    int32_t H = largest.cx + h95, tw = Book_GetTabWidth(window);
    if (tw == 0)
        return FALSE;
    HBITMAP master = CreateBitmap(2 * tw, H, 1, 1, nullptr), mask = CreateBitmap(2 * tw, H, 1, 1, nullptr);
    HDC mem = CreateCompatibleDC(BookGetCompatibleDC(window)), source = CreateCompatibleDC(mem);
    bool ok = master && mask && mem && source;
    if (!ok) {
        PlReportError(kErrSystem, "CreateBitmap");
    } else {
        HGDIOBJ oldMem = SelectObject(mem, master), oldSource = SelectObject(source, corner);
        Fills(mem, tw, H, false);
        Corners(mem, source, tw, H, w95, h95);
        SelectObject(mem, mask);
        SelectObject(source, cornerMask);
        Fills(mem, tw, H, true);
        Corners(mem, source, tw, H, w95, h95);
        SelectObject(source, oldSource);
        SelectObject(mem, oldMem);
        inst->hTabMaster = master;
        inst->hTabMask = mask;
        inst->nTabMasterHeight = H;
    }
    if (source)
        DeleteDC(source);
    if (mem)
        DeleteDC(mem);
    if (!ok) {
        if (master)
            DeleteObject(master);
        if (mask)
            DeleteObject(mask);
    }
    return ok;
}

BOOL CALLBACK Tab_PaintLeftTab(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    return PaintTab(window, dc, data, Side::Left);
}

BOOL CALLBACK Tab_PaintRightTab(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    return PaintTab(window, dc, data, Side::Right);
}

int32_t CALLBACK Tab_OnPurgeObject(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    if (PBOOKINST inst = BookGetInstance(block->hwnd))
        ClearTabBitmaps(inst);
    return PUMP_CONTINUE;
}
