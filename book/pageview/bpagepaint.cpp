// Paint procedures of the open pages, their dog-ears, the default header
// (the name of the page's divider) and footer (the page number), and the
// new-entry button's picture of the section it is bound to.
#include <cstring>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/icon.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_paint.h"

using namespace pageview;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
constexpr UINT kFooterOf = 1703, kFooterUncounted = 1705;
constexpr size_t kFooterSize = 80, kNameSize = 256;

BOOL PagePaint(HWND window, HDC dc, POBJECTDATA data, PSECTIONINST section, uint32_t event) {
    COLORREF colour = kWhite;
    HBRUSH own{};
    if (section) {
        if (!SectionColour(section, &colour))
            return FALSE;
        own = CreateSolidBrush(colour);
        if (!own)
            return PlReportError(kErrSystem, "CreateSolidBrush") != 0;
    }
    HGDIOBJ white = BookGetStockObject(window, BOOK_STOCK_WHITEBRUSH),
            black = BookGetStockObject(window, BOOK_STOCK_BLACKBRUSH);
    HBRUSH brush = own ? own : HBRUSH(white);
    BookSetPageColor(data, colour);
    EVENTPARMBLOCK block{};
    PumpRaiseObjectEvent(window, event, 0, static_cast<LPARAM>(colour), nullptr, &block);
    RECT r = data->rect;
    if (black)
        FrameRect(dc, &r, HBRUSH(black));
    InflateRect(&r, -1, -1);
    HBRUSH given = HBRUSH::FromValue(static_cast<uint32_t>(block.wParam));
    FillRect(dc, &r, given ? given : brush);
    BookSetPageColor(data, static_cast<COLORREF>(block.lParam));
    if (given && given != own)
        DeleteObject(given);
    if (own)
        DeleteObject(own);
    return TRUE;
}

bool IsLeft(const OBJECTDATA *data, uint32_t leftId) { return data->id == leftId; }

} // namespace

BOOL CALLBACK LeftPage_Paint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    PBOOKINST inst = BookGetInstance(window);
    return inst && PagePaint(window, dc, data, inst->pLeftSection, BE_LEFTPAGEBACKGROUND);
}

BOOL CALLBACK RightPage_Paint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    PBOOKINST inst = BookGetInstance(window);
    return inst && PagePaint(window, dc, data, inst->pRightSection, BE_RIGHTPAGEBACKGROUND);
}

BOOL CALLBACK Page_DogEarPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    HDC mem = BookGetCompatibleDC(window);
    HBITMAP bitmap = FmBitmap(data);
    int32_t w = 0, h = 0;
    RECT client{};
    if (!mem || !BitmapSize(bitmap, &w, &h) || !GetClientRect(window, &client))
        return FALSE;
    HGDIOBJ mask = BookGetStockObject(window, data->rect.left < client.right / 2 ? BOOK_STOCK_MASK_LEFTDOGEAR
                                                                                 : BOOK_STOCK_MASK_RIGHTDOGEAR);
    if (!mask)
        return FALSE;
    HGDIOBJ old = SelectObject(mem, bitmap);
    BOOL ok = PlMaskedBlt(dc, data->rect.left, data->rect.bottom - h, w, h, mem, 0, 0, HBITMAP(mask), SRCCOPY);
    SelectObject(mem, old);
    return ok;
}

BOOL CALLBACK Book_DefaultHeaderPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    PBOOKINST inst = BookGetInstance(window);
    HGDIOBJ font = BookGetStockObject(window, BOOK_STOCK_FONT_HEADER);
    if (!inst || !font)
        return PlReportError(kErrSystem, "SelectObject") != 0;
    HGDIOBJ old = SelectObject(dc, font);
    PSECTIONINST section = IsLeft(data, BOOK_OBJ_LEFTHEADER) ? inst->pLeftSection : inst->pRightSection;
    PSECTIONINST divider = BookGetDividerFromSection(window, section);
    BOOL ok = TRUE;
    if (divider) {
        char name[kNameSize];
        ok = SectionName(divider, name, sizeof name);
        if (ok) {
            RECT r = data->rect;
            DrawTextA(dc, name, -1, &r, kCentred);
            PatBlt(dc, data->rect.left, data->rect.bottom - 1, Width(data->rect), 1, BLACKNESS);
        }
    }
    SelectObject(dc, old);
    return ok;
}

BOOL CALLBACK Book_DefaultFooterPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    PBOOKINST inst = BookGetInstance(window);
    HGDIOBJ font = BookGetStockObject(window, BOOK_STOCK_FONT_FOOTER);
    if (!inst || !font)
        return PlReportError(kErrSystem, "SelectObject") != 0;
    bool left = IsLeft(data, BOOK_OBJ_LEFTFOOTER);
    PSECTIONINST section = left ? inst->pLeftSection : inst->pRightSection;
    if (!section)
        return TRUE;
    int32_t page = left ? inst->nLeftPage : inst->nRightPage, count = section->pageCount;
    LPSTR format = BookLoadString(g.hResources, count == -1 ? kFooterUncounted : kFooterOf);
    if (!format)
        return FALSE;
    HGDIOBJ old = SelectObject(dc, font);
    char text[kFooterSize];
    BOOL ok = PlFormatText(text, sizeof text, format, page + 1, count) >= 0;
    if (ok) {
        RECT r = data->rect;
        DrawTextA(dc, text, -1, &r, kCentred);
        PatBlt(dc, data->rect.left, data->rect.top, Width(data->rect), 1, BLACKNESS);
    }
    BookFreeString(format);
    SelectObject(dc, old);
    return ok;
}

BOOL CALLBACK NewThingHandlerPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data) {
    if (!PumpFMButtonFastPaint(window, dc, node, data, 0))
        return FALSE;
    PSECTIONINST section = BookObjectSection(data);
    if (!section || !section->type)
        return TRUE;
    PSECTIONTYPE type = section->type;
    HBITMAP image = LoadBitmapA(type->hResources, MAKEINTRESOURCEA(type->newEntryBitmap));
    if (!image)
        return FALSE;
    RECT r = data->rect;
    if (data->flags & FMF_PRESSED)
        OffsetRect(&r, 2, 2);
    COLORREF transparent = 0;
    if (HDC mem = BookGetCompatibleDC(window)) {
        HGDIOBJ old = SelectObject(mem, image);
        transparent = GetPixel(mem, 0, 0);
        SelectObject(mem, old);
    }
    HBITMAP mask = LoadBitmapA(type->hResources, MAKEINTRESOURCEA((type->newEntryBitmap + BOOK_MASK_OFFSET) % 65536));
    BOOL ok = FALSE;
    if (mask) {
        ok = PlDrawTransparentBitmap(dc, &r, image, mask, transparent);
        DeleteObject(mask);
    }
    DeleteObject(image);
    return ok;
}
