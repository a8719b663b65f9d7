// The tool strip's contents, from top to bottom: the four tools, the
// clipboard tool and the new-entry button, the launch buttons, the clock,
// today's date, the area the current section may fill, and the bin at the
// bottom. Rebuilt whole whenever the strip is laid out; its width follows
// its widest group.
#include <algorithm>
#include <cstring>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "book/pageview/pageview_hooks.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/clipboard.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

using namespace pageview;

namespace {

constexpr uint32_t kFlagsTool = 0x3400, kFlagsClipboard = 0x1000, kFlagsNewEntry = 0x10003400, kFlagsLaunch = 0x3000,
                   kFlagsMailWaiting = 0x7200, kFlagsTransparent = 0x2000000;
constexpr int32_t kFilmFrames = 15, kButtonStates = 3;
constexpr int32_t kMonths = 12, kMonthSize = 21;
constexpr char kDayDigits[] = "31  ";
constexpr uint32_t kClipboardChanged = 776; // the clipboard's contents-changed message

// Grows rect.right to a group's right and moves the cursor below it.
void EndGroup(RECT *rect, POINT *cursor, const RECT &group) {
    rect->right = std::max(rect->right, group.right);
    cursor->x = rect->left + 3;
    cursor->y = group.bottom + 2;
}

// Every button answers help.
const HandlerRow kHelp[] = {{PUMP_LIST_A, BE_HELP, Book_OnHelp}};

// One button: its object with the bitmap and the source offset.
POBJECTTREE Button(HWND window, POBJECTTREE parent, uint32_t dwClass, uint32_t id, uint32_t flags, const RECT &r,
                   HBITMAP bitmap, int32_t sx, int32_t sy, PUMPPAINTPROC paint, PUMPFASTPAINTPROC fast,
                   const HandlerRow *rows, size_t count) {
    OBJECTDATA data = ObjectData(dwClass, id, flags, r);
    FmSetBitmap(&data, bitmap);
    FmSetCell(&data, sx, sy);
    return Place(window, parent, data, paint, fast, rows, count);
}

POBJECTTREE Group(HWND window, POBJECTTREE strip, uint32_t dwClass, uint32_t id, POINT at) {
    return Place(window, strip, ObjectData(dwClass, id, 0, RECT{at.x, at.y, at.x, at.y}), nullptr, nullptr, nullptr, 0);
}

bool SetGroupRect(HWND window, POBJECTTREE group, const RECT &r) { return Resize(window, group, r); }

// The four tools: a bitmap per tool holding three states and two rows.
bool LayoutTools(HWND window, POBJECTTREE strip, POINT at, RECT *out) {
    POBJECTTREE group = Group(window, strip, BOOK_CLASS_TOOLS, BOOK_OBJ_TOOLS, at);
    if (!group)
        return false;
    const uint32_t ids[] = {BOOK_OBJ_POINTERTOOL, BOOK_OBJ_MAGNETTOOL, BOOK_OBJ_ANCHORTOOL, BOOK_OBJ_AXETOOL};
    RECT prev{};
    RECT group_rect{at.x, at.y, at.x, at.y};
    for (int i = 0; i < 4; ++i) {
        int32_t w = 0, h = 0;
        HBITMAP bitmap = StockBitmap(window, BOOK_STOCK_BITMAP_POINTER + static_cast<uint32_t>(i), &w, &h);
        if (!bitmap)
            return false;
        int32_t cw = w / kButtonStates, ch = h / 2;
        RECT r{};
        switch (i) {
        case 0:
            r = RECT{at.x, at.y, at.x + cw, at.y + ch};
            break;
        case 1:
            r = RECT{prev.right, at.y, prev.right + cw - 1, at.y + ch};
            break;
        case 2:
            r = RECT{at.x, prev.bottom, at.x + cw, prev.bottom + ch - 1};
            break;
        default:
            r = RECT{prev.right, prev.top, prev.right + cw - 1, prev.top + ch - 1};
            break;
        }
        if (!Button(window, group, FM_CLASS_RADIO, ids[i], kFlagsTool, r, bitmap, i % 2, i / 2, nullptr,
                    PumpFMButtonFastPaint, kHelp, std::size(kHelp)))
            return false;
        prev = r;
        group_rect.right = std::max(group_rect.right, r.right);
        group_rect.bottom = std::max(group_rect.bottom, r.bottom);
    }
    *out = group_rect;
    return SetGroupRect(window, group, group_rect);
}

bool LayoutClipboard(HWND window, POBJECTTREE strip, POINT at, RECT *out) {
    POBJECTTREE group = Group(window, strip, BOOK_CLASS_CLIPGROUP, BOOK_OBJ_CLIPGROUP, at);
    int32_t w = 0, h = 0, nw = 0, nh = 0;
    HBITMAP clip = StockBitmap(window, BOOK_STOCK_BITMAP_CLIPBOARD, &w, &h);
    HBITMAP entry = StockBitmap(window, BOOK_STOCK_BITMAP_NEWENTRY, &nw, &nh);
    if (!group || !clip || !entry)
        return false;
    const PageViewHooks &hooks = PageViewHookTable();
    const HandlerRow kTool[] = {
        {PUMP_LIST_A, BE_HELP, Book_OnHelp},
        {PUMP_LIST_A, PE_QUERYDRAGGER, Clipboard_OnDraggerDragStart},
        {PUMP_LIST_A, BE_CLIPBOARDTOBIN, hooks.clipboardToBin},
        {PUMP_LIST_A, PE_QUERYCURSOR, PumpFMHandQueryCursor},
        {PUMP_LIST_A, PE_QUERYDROP, Default_OnQueryDrop},
        {PUMP_LIST_A, PE_DROP, Clipboard_OnDrop},
    };
    RECT tool{at.x, at.y, at.x + w / kButtonStates, at.y + h};
    uint32_t flags = CountClipboardFormats() <= 0 ? kFlagsClipboard | FMF_DISABLED : kFlagsClipboard;
    // The clipboard tool's own painting comes with the clipboard.
    if (!Button(window, group, FM_CLASS_DRAGGER, BOOK_OBJ_CLIPBOARDTOOL, flags, tool, clip, 0, 0, nullptr,
                hooks.clipboardPaint ? hooks.clipboardPaint : PumpFMButtonFastPaint, kTool, std::size(kTool)))
        return false;
    Raise(window, kClipboardChanged);
    static const HandlerRow kNew[] = {
        {PUMP_LIST_A, BE_HELP, Book_OnHelp},
        {PUMP_LIST_A, PE_OBJECTPURGE, NewThingKill},
        {PUMP_LIST_A, PE_QUERYDRAGGER, NewThing_OnDragStart},
        {PUMP_LIST_A, PE_QUERYCURSOR, PumpFMHandQueryCursor},
    };
    RECT r{tool.right, at.y, tool.right + nw / kButtonStates - 1, at.y + nh};
    POBJECTTREE button = Button(window, group, FM_CLASS_DRAGGERBUTTON, BOOK_OBJ_NEWENTRY, kFlagsNewEntry, r, entry, 1,
                                0, NewThingHandlerPaint, nullptr, kNew, std::size(kNew));
    PBOOKINST inst = BookGetInstance(window);
    if (!button || !inst)
        return false;
    inst->pNewThing = button;
    Book_SetNewThingState(window, FALSE);
    *out = RECT{at.x, at.y, r.right, std::max(tool.bottom, r.bottom)};
    return SetGroupRect(window, group, *out);
}

bool LayoutLaunch(HWND window, PBOOKINST inst, POBJECTTREE strip, POINT at, RECT *out) {
    POBJECTTREE group = Group(window, strip, BOOK_CLASS_LAUNCH, BOOK_OBJ_LAUNCH, at);
    int32_t fw = 0, fh = 0, mw = 0, mh = 0, dw = 0, dh = 0, pw = 0, ph = 0;
    HBITMAP file = StockBitmap(window, BOOK_STOCK_BITMAP_FILE, &fw, &fh);
    HBITMAP mail = StockBitmap(window, BOOK_STOCK_BITMAP_MAIL, &mw, &mh);
    HBITMAP dial = StockBitmap(window, BOOK_STOCK_BITMAP_DIAL, &dw, &dh);
    HBITMAP print = StockBitmap(window, BOOK_STOCK_BITMAP_PRINT, &pw, &ph);
    if (!group || !file || !mail || !dial || !print)
        return false;
    RECT a{at.x, at.y, at.x + fw / kFilmFrames, at.y + fh};
    RECT b{a.right, at.y, a.right + mw / kFilmFrames - 1, at.y + mh};
    RECT c{at.x, b.bottom, at.x + dw / kButtonStates, b.bottom + dh - 1};
    RECT d{c.right, c.top, c.right + pw / kFilmFrames - 1, c.top + ph - 1};
    static const HandlerRow kPrint[] = {
        {PUMP_LIST_A, BE_HELP, Book_OnHelp},
        {PUMP_LIST_A, PE_QUERYDROP, Default_OnQueryDrop},
        {PUMP_LIST_A, PE_DROP, Printer_OnDrop},
    };
    static const HandlerRow kMail[] = {
        {PUMP_LIST_A, BE_HELP, Book_OnHelp},
        {PUMP_LIST_A, PE_QUERYDROP, Mail_OnQueryDrop},
        {PUMP_LIST_A, PE_DROP, Mail_OnDrop},
        {PUMP_LIST_A, PE_QUERYDRAGGERDROP, Mail_OnQueryDraggerDrop},
        {PUMP_LIST_A, PE_DRAGGERDROP, Mail_OnDraggerDrop},
    };
    static const HandlerRow kDial[] = {
        {PUMP_LIST_A, BE_HELP, Book_OnHelp},
        {PUMP_LIST_A, PE_QUERYDROP, Phone_OnQueryDrop},
        {PUMP_LIST_A, PE_DROP, Phone_OnDrop},
        {PUMP_LIST_A, PE_QUERYDRAGGERDROP, Phone_OnQueryDraggerDrop},
        {PUMP_LIST_A, PE_DRAGGERDROP, Phone_OnDraggerDrop},
    };
    if (!Button(window, group, FM_CLASS_FILMBUTTON, BOOK_OBJ_FILEBUTTON, kFlagsLaunch, a, file, 0, 0, nullptr,
                PumpFMFilmButtonFastPaint, kHelp, std::size(kHelp)) ||
        !Button(window, group, FM_CLASS_FILMONCE, BOOK_OBJ_MAILBUTTON,
                inst->fMailWaiting ? kFlagsMailWaiting : kFlagsLaunch, b, mail, 1, 0, nullptr,
                PumpFMFilmButtonFastPaint, kMail, std::size(kMail)) ||
        !Button(window, group, FM_CLASS_BUTTON, BOOK_OBJ_DIALBUTTON, kFlagsLaunch, c, dial, 0, 1, nullptr,
                PumpFMButtonFastPaint, kDial, std::size(kDial)) ||
        !Button(window, group, FM_CLASS_FILMBUTTON, BOOK_OBJ_PRINTBUTTON, kFlagsLaunch, d, print, 1, 1, nullptr,
                PumpFMFilmButtonFastPaint, kPrint, std::size(kPrint)))
        return false;
    *out = RECT{at.x, at.y, std::max(b.right, d.right), d.bottom};
    return SetGroupRect(window, group, *out);
}

// Widths of texts in the context's font; false when a month is missing.
bool MeasureToday(HDC dc, HWND window, int32_t *width, int32_t *height) {
    HGDIOBJ monthFont = BookGetStockObject(window, BOOK_STOCK_FONT_MONTH),
            dayFont = BookGetStockObject(window, BOOK_STOCK_FONT_DAY);
    if (!monthFont || !dayFont)
        return false;
    SelectObject(dc, monthFont);
    int32_t wide = 0, monthHeight = 0;
    for (int32_t m = 1; m <= kMonths; ++m) {
        char name[kMonthSize] = {};
        PlGetMonthName(m, TRUE, name, sizeof name);
        SIZE size{};
        GetTextExtentPoint32A(dc, name, static_cast<int>(std::strlen(name)), &size);
        wide = std::max(wide, static_cast<int32_t>(size.cx));
        monthHeight = std::max(monthHeight, static_cast<int32_t>(size.cy));
    }
    SelectObject(dc, dayFont);
    SIZE digits{};
    GetTextExtentPoint32A(dc, kDayDigits, 4, &digits);
    wide = std::max(wide, static_cast<int32_t>(digits.cx));
    *width = wide + 6;
    *height = monthHeight + digits.cy + 6;
    if (*width % 2 == 0)
        ++*width;
    if (*height % 2 == 0)
        ++*height;
    return true;
}

// Clock, date, bin and section area below the launch group.
bool LayoutLower(HWND window, PBOOKINST inst, HDC dc, POBJECTTREE strip, const RECT &launch, RECT *rect) {
    HGDIOBJ clockFont = BookGetStockObject(window, BOOK_STOCK_FONT_CLOCK);
    const TEXTMETRICA *tm = BookGetTextMetrics(window, BOOK_STOCK_FONT_CLOCK);
    if (!clockFont || !tm)
        return false;
    SelectObject(dc, clockFont);
    int32_t W = Width(launch), centre = CentreX(launch);
    bool show = inst->user.clockTodaysDate != 0;
    RECT corner{launch.right, launch.bottom, launch.right, launch.bottom};
    RECT clock = corner;
    if (show) {
        clock.top = launch.bottom + 2;
        clock.bottom = clock.top + 3 * (tm->tmHeight - tm->tmInternalLeading - tm->tmDescent);
        clock.left = centre - W / 2;
        clock.right = clock.left + W;
    }
    static const HandlerRow kClock[] = {{PUMP_LIST_A, WM_LBUTTONDOWN, _PumpObjEvent_Clock_OnLButtonDown}};
    if (!Place(window, strip, ObjectData(BOOK_CLASS_CLOCK, BOOK_OBJ_CLOCK, 0, clock), Book_ToolbarClockPaint, nullptr,
               kClock))
        return false;
    int32_t tw = 0, th = 0;
    if (!MeasureToday(dc, window, &tw, &th))
        return false;
    RECT today = corner;
    if (show) {
        today.top = clock.bottom + 2;
        today.bottom = today.top + th;
        today.left = centre - tw / 2;
        today.right = today.left + tw;
    }
    static const HandlerRow kToday[] = {
        {PUMP_LIST_A, WM_RBUTTONDOWN, _PumpObjEvent_Today_OnRButtonDown},
        {PUMP_LIST_A, WM_LBUTTONDOWN, _PumpObjEvent_Today_OnLButtonDown},
        {PUMP_LIST_A, PE_QUERYCURSOR, PumpFMHandQueryCursor},
    };
    if (!Place(window, strip, ObjectData(BOOK_CLASS_TODAY, BOOK_OBJ_TODAY, 0, today), Book_ToolbarTodayPaint, nullptr,
               kToday))
        return false;
    int32_t bw = 0, bh = 0;
    HBITMAP bin = StockBitmap(window, BOOK_STOCK_BITMAP_BIN, &bw, &bh);
    if (!bin) {
        PlReportError(kErrNoDC, "bin");
        return false;
    }
    RECT binRect{centre - bw / 2, rect->bottom - 2 - bh, 0, rect->bottom - 2};
    binRect.right = binRect.left + bw;
    OBJECTDATA binData = ObjectData(BOOK_CLASS_BIN, BOOK_OBJ_BIN, kFlagsTransparent, binRect);
    BookSetPaintData(&binData, bin);
    static const HandlerRow kBin[] = {
        {PUMP_LIST_A, PE_QUERYDROP, Default_OnQueryDrop},
        {PUMP_LIST_A, PE_DROP, Bin_OnDrop},
        {PUMP_LIST_A, PE_QUERYDRAGGERDROP, PumpFMObjectReturn},
        {PUMP_LIST_A, PE_DRAGGERDROP, Bin_OnDraggerDrop},
    };
    if (!Place(window, strip, binData, Book_ToolbarBinPaint, nullptr, kBin))
        return false;
    RECT area{rect->left + 3, today.bottom + 3, rect->right, binRect.top - 3};
    if (area.bottom > area.top) {
        static const HandlerRow kArea[] = {{PUMP_LIST_A, PE_OBJECTPURGE, SectionStuff_ObjectKill}};
        POBJECTTREE node =
            Place(window, strip, ObjectData(BOOK_CLASS_BOOK, BOOK_OBJ_SECTIONAREA, kFlagsTransparent, area), nullptr,
                  nullptr, kArea);
        if (!node || Raise(window, BE_FILLSECTIONAREA, 0, reinterpret_cast<LPARAM>(node)) == PUMP_FAILED)
            return false;
    }
    return true;
}

} // namespace

BOOL Book_LayoutToolbar(HWND window, POBJECTTREE strip, RECT *rect) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !strip || !rect || !PumpRemoveObjectChildren(window, strip))
        return FALSE;
    POINT at{rect->left + 3, rect->top + 3};
    RECT tools{}, clip{}, launch{};
    if (!LayoutTools(window, strip, at, &tools))
        return FALSE;
    EndGroup(rect, &at, tools);
    if (!LayoutClipboard(window, strip, at, &clip))
        return FALSE;
    EndGroup(rect, &at, clip);
    if (!LayoutLaunch(window, inst, strip, at, &launch))
        return FALSE;
    EndGroup(rect, &at, launch);
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(kErrNoDC, "GetDC") != 0;
    HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
    bool ok = LayoutLower(window, inst, dc, strip, launch, rect);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return ok;
}

BOOL Book_SetNewThingState(HWND window, BOOL disable) {
    PBOOKINST inst = BookGetInstance(window);
    POBJECTDATA d = inst && inst->pNewThing ? PumpObjectAttributes(inst->pNewThing) : nullptr;
    if (!d)
        return TRUE;
    d->flags |= FMF_DISABLED | OBJ_NOHIT;
    d->owner17 = 0;
    if (!disable) {
        auto takes = [](PSECTIONINST s) { return s && s->type && s->type->dropCursors[0] != 0; };
        PSECTIONINST bound = takes(inst->pRightSection)  ? inst->pRightSection
                             : takes(inst->pLeftSection) ? inst->pLeftSection
                                                         : nullptr;
        if (bound) {
            d->owner17 = reinterpret_cast<uintptr_t>(bound);
            d->flags &= ~(FMF_DISABLED | OBJ_NOHIT);
        }
    }
    PumpInvalidateObject(window, inst->pNewThing);
    return TRUE;
}

int32_t CALLBACK NewThingKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PUMP_FAILED;
    inst->pNewThing = nullptr;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Default_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    PSELECTENTRY cursor = nullptr;
    PSELECTDATA first = PumpQueryObjectSelectFirstEx(block->hwnd, nullptr, &cursor);
    if (first == reinterpret_cast<PSELECTDATA>(-1))
        return PUMP_FAILED;
    if (first)
        block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Printer_OnDropCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    block->result = 1;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Printer_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    HWND window = block->hwnd;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    PPUMPHANDLER temporary =
        PumpAddCommandEvent(window, BOOK_OBJ_PRINTBUTTON, PUMP_POS_FRONT, nullptr, Printer_OnDropCommand, nullptr);
    PumpFinishedStateChange(window, temporary != nullptr);
    if (!temporary)
        return PUMP_FAILED;
    EVENTPARMBLOCK local{};
    int32_t r = PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_OBJ_PRINTBUTTON, 0, nullptr, &local);
    PumpRemoveCommandEvent(window, BOOK_OBJ_PRINTBUTTON, temporary);
    return r == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
}

int32_t CALLBACK SectionStuff_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    Raise(block->hwnd, BE_CLEARSECTIONAREA);
    return PUMP_CONTINUE;
}

// The mail and dial buttons take selected entries (and the mail button the
// clipboard tool while the clipboard holds text or a picture) once their
// dialogs are part of the book.
namespace {

int32_t AcceptSelection(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data, bool available) {
    if (!available || !data || (data->flags & FMF_DISABLED))
        return PUMP_CONTINUE;
    return Default_OnQueryDrop(block, node, data);
}

POBJECTDATA DraggedTool(PEVENTPARMBLOCK block) {
    auto *context = reinterpret_cast<PSTATICEVENTDATA>(block->lParam);
    auto tool = context ? reinterpret_cast<POBJECTTREE>(context->word4) : nullptr;
    return tool ? PumpObjectAttributes(tool) : nullptr;
}

} // namespace

int32_t CALLBACK Mail_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    return AcceptSelection(block, node, data, PageViewHookTable().mailDialog != nullptr);
}

int32_t CALLBACK Mail_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    const PageViewHooks &hooks = PageViewHookTable();
    return hooks.mailDialog && hooks.mailDialog(block->hwnd, FALSE) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Mail_OnQueryDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    POBJECTDATA tool = DraggedTool(block);
    if (PageViewHookTable().mailDialog && data && !(data->flags & FMF_DISABLED) && tool &&
        tool->id == BOOK_OBJ_CLIPBOARDTOOL &&
        (IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_BITMAP)))
        block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Mail_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    const PageViewHooks &hooks = PageViewHookTable();
    // The hook plays the clipboard tool's sound before its dialog opens.
    return hooks.mailDialog && hooks.mailDialog(block->hwnd, TRUE) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Phone_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    return AcceptSelection(block, node, data, PageViewHookTable().dialDialog != nullptr);
}

int32_t CALLBACK Phone_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    const PageViewHooks &hooks = PageViewHookTable();
    return hooks.dialDialog && hooks.dialDialog(block->hwnd) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Phone_OnQueryDraggerDrop(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_CONTINUE; }
int32_t CALLBACK Phone_OnDraggerDrop(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_CONTINUE; }
