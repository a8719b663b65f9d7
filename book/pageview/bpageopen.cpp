// The book's own answers to the page events: a page that no section takes
// is hidden until its close event; the dog-ears in the pages' bottom
// corners show the page-turn cursors and turn the page when clicked. Also
// the registration of the page view's window handlers.
#include "alm32b/container.h"
#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

using namespace pageview;

namespace {

constexpr uint32_t kCursorLeftDogEar = 23, kCursorRightDogEar = 24;
constexpr uint32_t kTurnLeftDogEar = 4097, kTurnRightDogEar = 4096;

POBJECTTREE PageObject(HWND window, Side side) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return nullptr;
    return static_cast<POBJECTTREE>(side == Side::Left ? inst->pLeftPageObject : inst->pRightPageObject);
}

int32_t OpenPage(PEVENTPARMBLOCK block, Side side, uint32_t closeEvent, PUMPEVENTPROC onClose) {
    HWND window = block->hwnd;
    auto *request = reinterpret_cast<PPAGEREQUEST>(block->lParam);
    if (request && request->client)
        PumpRemoveObjectChildren(window, request->client);
    POBJECTTREE page = PageObject(window, side);
    POBJECTDATA data = page ? PumpObjectAttributes(page) : nullptr;
    if (!data)
        return PUMP_FAILED;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    data->flags |= OBJ_NOHIT;
    bool ok = PumpHideObject(window, page) &&
              PumpAddTransientEventEvent(window, closeEvent, PUMP_POS_END, nullptr, onClose, nullptr, closeEvent);
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t ClosePage(PEVENTPARMBLOCK block, Side side) {
    POBJECTTREE page = PageObject(block->hwnd, side);
    if (!page)
        return PUMP_CONTINUE;
    POBJECTDATA data = PumpObjectAttributes(page);
    if (!data)
        return PUMP_FAILED;
    data->flags &= ~OBJ_NOHIT;
    PumpShowObject(block->hwnd, page);
    return PUMP_CONTINUE;
}

int32_t DogEarCursor(PEVENTPARMBLOCK block, uint32_t cursor) {
    block->result = static_cast<LRESULT>(AlmeronLoadCursor(g.hResources, cursor).Value());
    return PUMP_HANDLED;
}

int32_t DogEarTurn(PEVENTPARMBLOCK block, uint32_t kind) {
    return Book_TurnTo(block->hwnd, kind, nullptr, 0, 1) ? PUMP_HANDLED : PUMP_FAILED;
}

} // namespace

int32_t CALLBACK Book_OnOpenLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return OpenPage(block, Side::Left, BE_CLOSELEFTPAGE, Book_OnCloseLeftPage);
}
int32_t CALLBACK Book_OnOpenRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return OpenPage(block, Side::Right, BE_CLOSERIGHTPAGE, Book_OnCloseRightPage);
}
int32_t CALLBACK Book_OnCloseLeftPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) { return ClosePage(block, Side::Left); }
int32_t CALLBACK Book_OnCloseRightPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return ClosePage(block, Side::Right);
}

int32_t CALLBACK LeftPage_DogEar_OnQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return DogEarCursor(block, kCursorLeftDogEar);
}
int32_t CALLBACK RightPage_DogEar_OnQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return DogEarCursor(block, kCursorRightDogEar);
}
int32_t CALLBACK LeftPage_DogEar_OnClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return DogEarTurn(block, kTurnLeftDogEar);
}
int32_t CALLBACK RightPage_DogEar_OnClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return DogEarTurn(block, kTurnRightDogEar);
}

namespace {

// The page view's class handlers, in their order: the divider tabs, the
// today object, the bin, the book's own objects, the clock and the fold
// widgets (their hit test and cursor come with the deferred start).
struct ClassRow {
    uint32_t dwClass;
    uint8_t position;
    uint32_t event;
    PUMPOBJEVENTPROC handler;
};
const ClassRow kClassRows[] = {
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_OBJECTPURGE, Tab_OnPurgeObject},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_QUERYCURSOR, PumpFMHandQueryCursor},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_BUTTONHITTEST, PumpFMObjectReturn},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_CLICK, Tab_OnClick},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_QUERYDRAGGERDROP, Tab_OnQueryDraggerDrop},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_DRAGGERDROP, Tab_OnDraggerDrop},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_QUERYDROP, Tab_OnQueryDrop},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_DROP, Tab_OnDrop},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_OLEDRAGOVER, Tab_OnOleDragOver},
    {BOOK_CLASS_TAB, PUMP_POS_END, PE_OLEDROP, Tab_OnOleObjectDrop},
    {BOOK_CLASS_TAB, PUMP_POS_END, BE_HELP, Tab_OnHelp},
    {BOOK_CLASS_TODAY, PUMP_POS_END, WM_LBUTTONDBLCLK, Today_OnDblClk},
    {BOOK_CLASS_TODAY, PUMP_POS_END, BE_HELP, Book_OnHelp},
    {BOOK_CLASS_BIN, PUMP_POS_END, BE_HELP, Book_OnHelp},
    {BOOK_CLASS_BOOK, PUMP_POS_END, BE_HELP, Book_OnHelp},
    {BOOK_CLASS_CONTAINER, PUMP_POS_END, BE_HELP, Book_OnContainerHelp},
    {BOOK_CLASS_CONTAINER, PUMP_POS_END, BE_GETBUBBLEHELPTEXT, Book_OnContainerGetBubbleHelpText},
    {BOOK_CLASS_CUTOUT, PUMP_POS_END, BE_HELP, Cutout_OnHelp},
    {BOOK_CLASS_CLOCK, PUMP_POS_END, BE_HELP, Book_OnHelp},
    {BOOK_CLASS_FOLD, PUMP_POS_END, PE_OBJECTCREATED, FoldWidget_OnCreate},
    {BOOK_CLASS_FOLD, PUMP_POS_FRONT, PE_OBJECTSIZED, FoldWidget_OnSize},
    {BOOK_CLASS_FOLD, PUMP_POS_END, PE_OBJECTPURGE, FoldWidget_OnDestroy},
    {BOOK_CLASS_FOLD, PUMP_POS_END, PE_CLICK, FoldWidget_OnClick},
    {BOOK_CLASS_FOLD, PUMP_POS_END, BE_HELP, FoldWidget_OnHelp},
};

// (The deferred start derives class 23 from class 14 first.)
bool AddClassRows(HWND window) {
    for (const ClassRow &r : kClassRows)
        if (!PumpAddObjectClassEvent(window, r.dwClass, r.position, r.event, r.handler))
            return false;
    return true;
}

} // namespace

BOOL PageView_InstallHandlers(HWND window) {
    return PumpAddEventEvent(window, PE_WINDOWSIZED, PUMP_POS_END, nullptr, _PumpEvent_Book_OnSize, nullptr) &&
           PumpAddEventEvent(window, BE_OPENLEFTPAGE, PUMP_POS_END, nullptr, Book_OnOpenLeftPage, nullptr) &&
           PumpAddEventEvent(window, BE_OPENRIGHTPAGE, PUMP_POS_END, nullptr, Book_OnOpenRightPage, nullptr) &&
           AddClassRows(window) &&
           PumpAddCommandEvent(window, BOOK_CMD_CLEANSCREEN, PUMP_POS_END, nullptr, Book_OnCleanScreen, nullptr) &&
           PumpAddEventEvent(window, BE_RECONSTRUCTWINDOW, PUMP_POS_END, nullptr, Book_OnInternalReconstructWindow,
                             nullptr) &&
           Cutouts_InstallHandlers(window) && Containers_InstallHandlers(window);
}

BOOL Book_ReconstructWindow(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    POBJECTTREE root = PumpGetRootObject(window);
    if (!inst || !root || !PumpRemoveObjectChildren(window, root))
        return FALSE;
    inst->fRebuildPending = 1;
    RECT client{};
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, IsIconic(window) ? SIZE_MINIMIZED : SIZE_RESTORED,
                 MAKELPARAM(client.right, client.bottom));
    return TRUE;
}
