// What the book's furniture does under the mouse: the today button and the
// clock, the page-fold widgets, double clicks on entries and on empty page
// space, the cursors of entries and tools dragged, drops on the clipboard
// tool and on the bin, and the clean-screen command.
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/container.h"
#include "alm32b/cutout.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_hooks.h"
#include "book/pageview/pageview_private.h"
#include "platform/kernel/time.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32_paint.h"

using namespace pageview;

namespace {

// Commands and events the clicks raise.
constexpr UINT kCmdGoto = 2015, kCmdCopy = 2003, kCmdCopySpecial = 2006;
constexpr WPARAM kInsertDate = 2, kInsertDateTime = 34, kInsertTime = 32;
constexpr WPARAM kToday = 0, kTodaySingle = 1;
// The book's sound events.
constexpr uint32_t kSoundOntoClipboard = 11, kSoundBin = 13;
// The book's own drag cursors for entries of several types.
constexpr uint32_t kCursorMove = 100, kCursorCopy = 120;
// The fold widgets: state ids and pictures.
constexpr uintptr_t kFoldLeftFolded = BOOK_FOLD_LEFT_FOLDED, kFoldRightFolded = BOOK_FOLD_RIGHT_FOLDED,
                    kFoldLeftOpen = BOOK_FOLD_LEFT_OPEN, kFoldRightOpen = BOOK_FOLD_RIGHT_OPEN;
constexpr UINT kPictureLeftOpen = 1800, kPictureRightOpen = 1801, kPictureLeftFolded = 1802, kPictureRightFolded = 1803;
// The bin's film: picture 53 with mask 3053, twelve cells in a row played
// twice, 55 ms each, over the tool strip's teal, ending on the bin at rest.
constexpr UINT kBinFilm = 53, kBinFilmMask = 3053;
constexpr int32_t kBinCells = 12, kBinRows = 1, kBinPasses = 2, kBinFrames = 12;
constexpr uint32_t kBinFrameMs = 55;
constexpr COLORREF kStripTeal = 0x808000;
// How long the today button waits for a second click when the queue is empty.
constexpr DWORD kWaitStepMs = 10;
constexpr uint32_t kLevelMask = 0xFF;

bool Held(int key) { return GetKeyState(key) < 0; }

int32_t RaiseCommand(HWND window, UINT command) {
    EVENTPARMBLOCK block{};
    return PumpRaiseObjectEvent(window, WM_COMMAND, command, 0, nullptr, &block);
}

// Today's date at midnight, as the turn-to-date request carries it.
TURNTODATE TodayRequest() {
    TURNTODATE request{};
    PlGetNow(&request.date);
    request.date.hour = request.date.minute = request.date.second = 0;
    return request;
}

int32_t RaiseToday(HWND window, WPARAM kind) {
    TURNTODATE request = TodayRequest();
    return PumpRaiseObjectEvent(window, BE_TURNTODATE, kind, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
}

// ---- Today and the clock ---------------------------------------------------------------------

int32_t Today_OnRButtonDown(HWND, int32_t, int32_t, int32_t, WPARAM) { return PUMP_CONTINUE; }

int32_t Today_OnLButtonDown(HWND window, int32_t, int32_t, int32_t, WPARAM) {
    if (Held(VK_SHIFT)) {
        if (PumpRaiseObjectEvent(window, WM_INITMENU, 0, 0, nullptr, nullptr) == PUMP_FAILED)
            return PUMP_FAILED;
        return PumpRaiseObjectEvent(window, BE_INSERTDATETIME, Held(VK_CONTROL) ? kInsertDateTime : kInsertDate, 0,
                                    nullptr, nullptr);
    }
    if (Held(VK_CONTROL))
        return RaiseCommand(window, kCmdGoto);
    // A second press within the double-click time is the double click's:
    // the single click then does nothing.
    const DWORD start = GetTickCount(), wait = GetDoubleClickTime();
    const PageViewHooks &hooks = PageViewHookTable();
    while (GetTickCount() - start < wait) {
        MSG message{};
        if (!PeekMessageA(&message, HWND(), 0, 0, PM_REMOVE)) {
            Sleep(kWaitStepMs);
            continue;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return PUMP_CONTINUE;
        }
        if (hooks.handleMessage)
            hooks.handleMessage(window, &message);
        if (message.message == WM_LBUTTONDBLCLK)
            return PUMP_CONTINUE;
    }
    return RaiseToday(window, kTodaySingle);
}

int32_t Clock_OnLButtonDown(HWND window, int32_t, int32_t, int32_t, WPARAM) {
    if (!Held(VK_SHIFT) || Held(VK_CONTROL))
        return PUMP_CONTINUE;
    if (PumpRaiseObjectEvent(window, WM_INITMENU, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    return PumpRaiseObjectEvent(window, BE_INSERTDATETIME, kInsertTime, 0, nullptr, nullptr);
}

// A window message's object event as the typed handler takes it: the point
// from lParam; the answer 1, or 0 when the handler left an error pending.
typedef int32_t (*MOUSEHANDLER)(HWND window, int32_t, int32_t x, int32_t y, WPARAM keys);
int32_t MouseWrapper(PEVENTPARMBLOCK block, MOUSEHANDLER handler) {
    bool before = PlIsErrorPending() != 0;
    auto x = static_cast<int16_t>(LOWORD(block->lParam)), y = static_cast<int16_t>(HIWORD(block->lParam));
    handler(block->hwnd, 0, x, y, block->wParam);
    block->result = 0;
    return !before && PlIsErrorPending() ? PUMP_FAILED : PUMP_CONTINUE;
}

// ---- Fold widgets --------------------------------------------------------------------------------

bool LoadFoldPicture(HWND window, POBJECTTREE node, POBJECTDATA data) {
    PBOOKINST inst = BookGetInstance(window);
    bool left = false, found = false;
    for (POBJECTTREE p = node; p && !found; p = PumpGetObjectParent(window, p)) {
        POBJECTDATA d = PumpObjectAttributes(p);
        if (d && (d->id == BOOK_OBJ_LEFTPAGE || d->id == BOOK_OBJ_RIGHTPAGE)) {
            left = d->id == BOOK_OBJ_LEFTPAGE;
            found = true;
        }
    }
    if (!inst || !found)
        return PlReportError(PL_ERROR_INTERNAL, "fold widget") != 0;
    bool folded = inst->nFoldState != 0;
    uintptr_t state = left ? (folded ? kFoldLeftFolded : kFoldLeftOpen) : (folded ? kFoldRightFolded : kFoldRightOpen);
    UINT picture =
        left ? (folded ? kPictureLeftFolded : kPictureLeftOpen) : (folded ? kPictureRightFolded : kPictureRightOpen);
    data->owner10 = state;
    HBITMAP bitmap = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(picture));
    data->owner13 = bitmap.Value();
    if (!bitmap)
        return PlReportError(PL_ERROR_INTERNAL, "fold picture") != 0;
    return true;
}

void DeleteFoldPicture(POBJECTDATA data) {
    if (data && data->owner13) {
        DeleteObject(HBITMAP::FromValue(static_cast<uint32_t>(data->owner13)));
        data->owner13 = 0;
    }
}

// ---- The clean screen ---------------------------------------------------------------------------------

int32_t CALLBACK ClearScreen_OnInitMenu(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (HMENU menu = GetSystemMenu(block->hwnd, FALSE)) {
        EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    }
    return PUMP_CONTINUE;
}

// The icon toolbar's own commands hide and show its bars.
void ShowToolbar(HWND window, PBOOKINST inst, bool show) {
    constexpr UINT kHide = 3006, kShow = 3007;
    if (!inst->hwndGlyphManager) {
        inst->fToolbarVisible = show ? 1 : 0;
        return;
    }
    PumpRaiseObjectEvent(window, WM_COMMAND, show ? kShow : kHide, 0, nullptr, nullptr);
}

} // namespace

int32_t CALLBACK _PumpObjEvent_Today_OnRButtonDown(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return MouseWrapper(block, Today_OnRButtonDown);
}
int32_t CALLBACK _PumpObjEvent_Today_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return MouseWrapper(block, Today_OnLButtonDown);
}
int32_t CALLBACK _PumpObjEvent_Clock_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return MouseWrapper(block, Clock_OnLButtonDown);
}

int32_t CALLBACK Today_OnDblClk(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return RaiseToday(block->hwnd, kToday) == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
}

int32_t CALLBACK FoldWidget_OnCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    return block && data && LoadFoldPicture(block->hwnd, node, data) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK FoldWidget_OnSize(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    DeleteFoldPicture(data);
    return FoldWidget_OnCreate(block, node, data);
}

int32_t CALLBACK FoldWidget_OnDestroy(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    DeleteFoldPicture(data);
    return PUMP_CONTINUE;
}

int32_t CALLBACK FoldWidget_OnClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst || !data)
        return PUMP_FAILED;
    inst->fFoldByClick = 1;
    int32_t state = 0;
    switch (data->owner10) {
    case kFoldLeftFolded:
    case kFoldRightFolded:
        state = 0;
        break;
    case kFoldLeftOpen:
        state = 1;
        break;
    case kFoldRightOpen:
        state = 2;
        break;
    default:
        return PlReportError(PL_ERROR_INTERNAL, "fold state");
    }
    return Book_FoldPage(block->hwnd, state) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK FoldWidget_OnHelp(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_HANDLED; }

int32_t CALLBACK BookContainer_OnDoubleClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (block->result)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    auto *record = reinterpret_cast<MEMREC *>(data->record);
    const PageViewHooks &hooks = PageViewHookTable();
    if (!record || !RsAddRecordRef(record))
        return PUMP_FAILED;
    if (!hooks.lockRecord || !hooks.lockRecord(window, record, nullptr)) {
        RsReleaseRecord(record, 0);
        return PUMP_FAILED;
    }
    ENTRYREQUEST request{};
    request.section = BookObjectSection(data);
    request.record = record;
    int32_t shown =
        PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    if (shown == PUMP_CONTINUE) {
        // The dialog that took the entry keeps its lock and reference.
        block->result = reinterpret_cast<LRESULT>(node);
        return PUMP_CONTINUE;
    }
    if (RsIsRecordStored(record))
        RsUnlockRecord(record);
    RsReleaseRecord(record, 0);
    return shown == PUMP_HANDLED ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK BookClientContainer_OnClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (block->event != WM_LBUTTONDBLCLK)
        return PUMP_HANDLED;
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !data)
        return PUMP_FAILED;
    PSECTIONINST section = data->id == BOOK_OBJ_LEFTCLIENT ? inst->pLeftSection : inst->pRightSection;
    if (section && section->fDivider) {
        auto *divider = static_cast<PDIVIDERDATA>(section->typeData);
        section = divider ? divider->divided : nullptr;
    }
    if (!section)
        section = Book_GetCurrentSection(window);
    MEMFILE *file = section && section->mainTable ? RsGetTableFile(section->mainTable) : nullptr;
    if (!file || (RsGetFileLevel(file) & kLevelMask) < BOOK_LEVEL_EDIT)
        return PUMP_HANDLED;
    EVENTPARMBLOCK query{};
    POINT at{block->x, block->y};
    if (PumpRaiseObjectEvent(window, BE_QUERYCONTAINER, 0, 0, &at, &query) == PUMP_FAILED)
        return PUMP_FAILED;
    if (query.result) {
        PSECTIONINST divider = BookGetDividerFromSection(window, section);
        auto *d = divider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
        if (d && RaiseCommand(window, d->createCommand) == PUMP_FAILED)
            return PUMP_FAILED;
    }
    return PUMP_HANDLED;
}

int32_t CALLBACK BookContainer_OnDragStart(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    PSECTIONINST section = data ? BookObjectSection(data) : nullptr;
    if (!section)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    for (POBJECTTREE p = focus ? focus->object : nullptr; p; p = PumpGetObjectParent(window, p))
        if (p == node) {
            int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
            if (cancelled == PUMP_FAILED)
                return PUMP_FAILED;
            if (cancelled == PUMP_HANDLED)
                return PUMP_CONTINUE;
            break;
        }
    const PageViewHooks &hooks = PageViewHookTable();
    int32_t what = hooks.whatIsSelected ? hooks.whatIsSelected(window, nullptr) : -1;
    if (what == -1)
        return PUMP_FAILED;
    if (HCURSOR cursor = Book_SelectionCursor(section->type, what, Held(VK_CONTROL)))
        block->result = static_cast<LRESULT>(cursor.Value());
    return PUMP_CONTINUE;
}

int32_t CALLBACK NewThing_OnDragStart(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    PSECTIONINST section = data ? BookObjectSection(data) : nullptr;
    if (section && section->type)
        if (HCURSOR cursor = AlmeronLoadCursor(section->type->hResources, section->type->dropCursors[0]))
            block->result = static_cast<LRESULT>(cursor.Value());
    return PUMP_CONTINUE;
}

int32_t CALLBACK Clipboard_OnDraggerDragStart(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (data && data->owner17)
        if (HCURSOR cursor = AlmeronLoadCursor(g.hResources, static_cast<uint32_t>(data->owner17)))
            block->result = static_cast<LRESULT>(cursor.Value());
    return PUMP_CONTINUE;
}

int32_t CALLBACK Clipboard_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    HWND window = block->hwnd;
    if (PumpRaiseObjectEvent(window, BE_ENDMENUINIT, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    Bookmgr_PlaySound(window, kSoundOntoClipboard, FALSE);
    return RaiseCommand(window, Held(VK_SHIFT) ? kCmdCopySpecial : kCmdCopy) == PUMP_FAILED ? PUMP_FAILED
                                                                                            : PUMP_CONTINUE;
}

BOOL Book_PlayBinFilm(HWND window, POBJECTTREE bin) {
    POBJECTDATA d = bin ? PumpObjectAttributes(bin) : nullptr;
    if (!d)
        return PlReportError(PL_ERROR_INTERNAL, "bin") != 0;
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(PL_ERROR_PLATFORM, "GetDC") != 0;
    Bookmgr_PlaySound(window, kSoundBin, FALSE);
    BOOL played = PlPlayAnimation(dc, d->rect.left, d->rect.top, g.hResources, kBinFilm, kBinFilmMask, kBinCells,
                                  kBinRows, kBinPasses, kBinFrames, kBinFrameMs, kStripTeal, 0, 0, TRUE);
    ReleaseDC(window, dc);
    return played;
}

int32_t CALLBACK Bin_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    HWND window = block->hwnd;
    PlBeginWait();
    EVENTPARMBLOCK deleted{};
    int32_t r = PumpRaiseObjectEvent(window, BE_DELETESELECTION, 0, 0, nullptr, &deleted);
    bool ok = r != PUMP_FAILED;
    if (ok && deleted.result)
        ok = Book_PlayBinFilm(window, node) != 0;
    PlEndWait();
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Bin_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    HWND window = block->hwnd;
    // The drag context: word 2 the dragged tool's data.
    auto *context = reinterpret_cast<PSTATICEVENTDATA>(block->lParam);
    auto *tool = context ? reinterpret_cast<POBJECTDATA>(context->word2) : nullptr;
    POINT at = tool ? POINT{tool->rect.left, tool->rect.top} : POINT{block->x, block->y};
    if (PumpRaiseObjectEvent(window, BE_CLIPBOARDTOBIN, 0, 0, &at, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    return Book_PlayBinFilm(window, node) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Book_OnCleanScreen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_FAILED;
    RECT client{};
    GetClientRect(window, &client);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    if (PumpRaiseObjectEvent(window, BE_ENDCLEANSCREEN, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    HMENU menu = GetMenu(window);
    if (inst->fCleanScreen) {
        if (menu)
            CheckMenuItem(menu, BOOK_CMD_CLEANSCREEN, MF_BYCOMMAND | MF_UNCHECKED);
        inst->fNormalFrame = 1;
        inst->fMenuBar = 1;
        if (inst->fToolbarWasVisible)
            ShowToolbar(window, inst, true);
        const RECT &r = inst->rcSavedWindow;
        SetWindowPos(window, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
        inst->fCleanScreen = 0;
    } else {
        if (menu)
            CheckMenuItem(menu, BOOK_CMD_CLEANSCREEN, MF_BYCOMMAND | MF_CHECKED);
        if (!PumpAddTransientEventEvent(window, WM_INITMENU, PUMP_POS_FRONT, nullptr, ClearScreen_OnInitMenu, nullptr,
                                        BE_ENDCLEANSCREEN))
            return PUMP_FAILED;
        inst->fNormalFrame = 0;
        inst->fToolbarWasVisible = inst->fToolbarVisible;
        ShowToolbar(window, inst, false);
        inst->fMenuBar = 0;
        RECT w{};
        GetWindowRect(window, &w);
        inst->rcSavedWindow = w;
        // The client area covers the screen, one pixel down.
        int32_t screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        int32_t x = w.left - corner.x, y = w.top - corner.y + 1;
        int32_t width = (w.right - w.left) + screenW - client.right,
                height = (w.bottom - w.top) + screenH - client.bottom;
        SetWindowPos(window, HWND(), x, y, width, height, SWP_NOZORDER);
        inst->fCleanScreen = 1;
    }
    BookReconstructWindow(window);
    return PUMP_CONTINUE;
}

HCURSOR Book_SelectionCursor(PSECTIONTYPE type, int32_t what, BOOL copy) {
    if (what == 3)
        return AlmeronLoadCursor(g.hResources, copy ? kCursorCopy : kCursorMove);
    if ((what != 1 && what != 2) || !type)
        return HCURSOR();
    uint32_t index = (what == 1 ? 0 : 1) + (copy ? 2 : 0);
    return AlmeronLoadCursor(type->hResources, type->dropCursors[index]);
}
