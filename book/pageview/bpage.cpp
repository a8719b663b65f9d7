// The two open pages: their objects (tab strip, page, header, footer,
// dog-ear, cut-out and client containers) made or resized on every layout
// pass, and the page-open protocol that asks the page's section for a
// header and a footer, lets it adapt to a new size or opens the page, and
// offers the fold commands. The left and right pages are mirror images: one
// table of ids, events and objects per side.
#include <algorithm>
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "book/pageview/pageview_hooks.h"
#include "book/pageview/pageview_private.h"
#include "vyiso32/vyiso32.h"

using namespace pageview;

namespace {

constexpr uint32_t kFlagsTabs = 0x2000000, kFlagsPage = 0x9000000, kFlagsBand = 0x22000000, kFlagsDogEar = 0x0a009800,
                   kFlagsCutouts = 0x1000000, kFlagsClient = 0x22001000;
constexpr LRESULT kNo = -1;

int32_t CALLBACK LeftPage_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA);
int32_t CALLBACK RightPage_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA);
int32_t CALLBACK LeftHeader_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA);
int32_t CALLBACK RightHeader_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA);
int32_t CALLBACK LeftFooter_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA);
int32_t CALLBACK RightFooter_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA);
int32_t CALLBACK LeftContainer_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA);
int32_t CALLBACK RightContainer_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA);

// What differs between the sides.
struct SideInfo {
    Side side;
    uint32_t tabs, page, header, footer, dogEar, cutouts, client;
    uint32_t dogEarBitmap;
    uint32_t fillTabs, headerEvent, footerEvent, sizeEvent, openEvent, closeEvent;
    uint32_t foldCommand;
    int32_t foldState;
    PUMPPAINTPROC pagePaint;
    PUMPOBJEVENTPROC pageKill, headerKill, footerKill, containerKill, dogEarCursor, dogEarClick;
};

const SideInfo kLeft = {Side::Left,
                        BOOK_OBJ_LEFTTABS,
                        BOOK_OBJ_LEFTPAGE,
                        BOOK_OBJ_LEFTHEADER,
                        BOOK_OBJ_LEFTFOOTER,
                        BOOK_OBJ_LEFTDOGEAR,
                        BOOK_OBJ_LEFTCUTOUTS,
                        BOOK_OBJ_LEFTCLIENT,
                        BOOK_STOCK_BITMAP_LEFTDOGEAR,
                        BE_FILLLEFTTABS,
                        BE_LEFTHEADER,
                        BE_LEFTFOOTER,
                        BE_SIZELEFTPAGE,
                        BE_OPENLEFTPAGE,
                        BE_CLOSELEFTPAGE,
                        BOOK_CMD_FOLDLEFT,
                        1,
                        LeftPage_Paint,
                        LeftPage_ObjectKill,
                        LeftHeader_ObjectKill,
                        LeftFooter_ObjectKill,
                        LeftContainer_ObjectKill,
                        LeftPage_DogEar_OnQueryCursor,
                        LeftPage_DogEar_OnClick};
const SideInfo kRight = {Side::Right,
                         BOOK_OBJ_RIGHTTABS,
                         BOOK_OBJ_RIGHTPAGE,
                         BOOK_OBJ_RIGHTHEADER,
                         BOOK_OBJ_RIGHTFOOTER,
                         BOOK_OBJ_RIGHTDOGEAR,
                         BOOK_OBJ_RIGHTCUTOUTS,
                         BOOK_OBJ_RIGHTCLIENT,
                         BOOK_STOCK_BITMAP_RIGHTDOGEAR,
                         BE_FILLRIGHTTABS,
                         BE_RIGHTHEADER,
                         BE_RIGHTFOOTER,
                         BE_SIZERIGHTPAGE,
                         BE_OPENRIGHTPAGE,
                         BE_CLOSERIGHTPAGE,
                         BOOK_CMD_FOLDRIGHT,
                         2,
                         RightPage_Paint,
                         RightPage_ObjectKill,
                         RightHeader_ObjectKill,
                         RightFooter_ObjectKill,
                         RightContainer_ObjectKill,
                         RightPage_DogEar_OnQueryCursor,
                         RightPage_DogEar_OnClick};

// The book words of one side.
struct SideWords {
    void **page, **client;
    POBJECTTREE *header, *footer, *dogEar, *cutouts;
    PSECTIONINST section;
    int32_t pageNumber;
    int32_t *canFold;
};
SideWords Words(PBOOKINST inst, Side side) {
    if (side == Side::Left)
        return {&inst->pLeftPageObject, &inst->pLeftClient, &inst->pLeftHeader, &inst->pLeftFooter, &inst->pLeftDogEar,
                &inst->pLeftCutouts,    inst->pLeftSection, inst->nLeftPage,    &inst->fCanFoldLeft};
    return {&inst->pRightPageObject, &inst->pRightClient, &inst->pRightHeader, &inst->pRightFooter, &inst->pRightDogEar,
            &inst->pRightCutouts,    inst->pRightSection, inst->nRightPage,    &inst->fCanFoldRight};
}

bool CreateCutouts(HWND window, Side side) { return BookCutoutCreate(window, side == Side::Right ? 1 : 0) != 0; }

bool AddPage(HWND window, POBJECTTREE desk, POBJECTTREE binder, int32_t ringsEdge, const SideInfo &s) {
    PBOOKINST inst = BookGetInstance(window);
    POBJECTDATA binderData = PumpObjectAttributes(binder);
    int32_t bw = 0, bh = 0;
    if (!inst || !binderData || !StockBitmap(window, s.dogEarBitmap, &bw, &bh))
        return false;
    SideWords w = Words(inst, s.side);
    const RECT B = binderData->rect;
    int32_t m7 = BookGetSystemMetrics(BOOK_METRIC_PAGEINSET), m8 = BookGetSystemMetrics(BOOK_METRIC_HALFSCROLL);
    int32_t m9 = BookGetSystemMetrics(BOOK_METRIC_TABINSET), m11 = BookGetSystemMetrics(BOOK_METRIC_HEADERGAP);
    int32_t m12 = BookGetSystemMetrics(BOOK_METRIC_RINGGAP), m13 = BookGetSystemMetrics(BOOK_METRIC_CLIENTGAP);
    int32_t tab = Book_GetTabWidth(window);
    bool left = s.side == Side::Left;
    RECT T{0, B.top + m7, 0, B.bottom - m7};
    RECT P{0, T.top, 0, T.bottom};
    if (left) {
        T.left = B.left + m9;
        T.right = T.left + tab;
        P.left = T.right - 1;
        P.right = CentreX(B) - m8;
    } else {
        T.right = B.right - m9;
        T.left = T.right - tab;
        P.left = CentreX(B) + m8;
        P.right = T.left + 1;
    }
    const PageViewHooks &hooks = PageViewHookTable();
    const HandlerRow pageRows[] = {
        {PUMP_LIST_A, PE_OBJECTPURGE, s.pageKill},
        {PUMP_LIST_B, BE_QUERYRIGHTMOUSEMENU, PumpFMObjectReturn},
        {PUMP_LIST_B, BE_CONSTRUCTRIGHTMOUSEMENU, hooks.pageMenu},
        {PUMP_LIST_B, BE_HELP, Page_OnHelp},
        {PUMP_LIST_B, BE_GETBUBBLEHELPTEXT, Page_OnGetBubbleHelpText},
        {PUMP_LIST_B, PE_FINDNEXTFOCUS, Page_OnFindNextFocusObject},
    };
    bool pageExisted = false;
    POBJECTTREE page = Place(window, desk, ObjectData(BOOK_CLASS_BOOK, s.page, kFlagsPage, P), s.pagePaint, nullptr,
                             pageRows, &pageExisted);
    if (!page)
        return false;
    *w.page = page;
    if (!Place(window, desk, ObjectData(BOOK_CLASS_BOOK, s.tabs, kFlagsTabs, T), nullptr, nullptr, nullptr, 0) ||
        Raise(window, s.fillTabs) == PUMP_FAILED)
        return false;

    const HandlerRow headerRows[] = {
        {PUMP_LIST_A, PE_OBJECTPURGE, s.headerKill},
        {PUMP_LIST_A, PE_BUTTONHITTEST, PumpFMObjectReturn},
        {PUMP_LIST_B, PE_CLICK, HeaderFooter_OnClick},
    };
    *w.header =
        Place(window, page,
              ObjectData(BOOK_CLASS_BOOK, s.header, kFlagsBand, RECT{P.left, P.top + m11, P.right, P.top + m11}),
              nullptr, nullptr, headerRows);
    int32_t line = 0;
    if (!*w.header || !FontLineHeight(window, BOOK_STOCK_FONT_FOOTER, &line))
        return false;
    int32_t f = std::max(bh, line);
    RECT footerRect{P.left, P.bottom - f + 1, P.right, P.bottom};
    const HandlerRow footerRows[] = {
        {PUMP_LIST_A, PE_OBJECTPURGE, s.footerKill},
        {PUMP_LIST_A, PE_BUTTONHITTEST, PumpFMObjectReturn},
        {PUMP_LIST_B, PE_CLICK, HeaderFooter_OnClick},
    };
    *w.footer = Place(window, page, ObjectData(BOOK_CLASS_BOOK, s.footer, kFlagsBand, footerRect), nullptr, nullptr,
                      footerRows);
    if (!*w.footer)
        return false;

    RECT dogEarRect = left ? RECT{P.left, footerRect.top, P.left + bw, P.bottom}
                           : RECT{P.right - bw, footerRect.top, P.right, P.bottom};
    const HandlerRow dogEarRows[] = {
        {PUMP_LIST_A, PE_QUERYCURSOR, s.dogEarCursor},
        {PUMP_LIST_A, BE_HELP, Book_OnHelp},
        {PUMP_LIST_A, PE_CLICK, s.dogEarClick},
    };
    OBJECTDATA dogEarData = ObjectData(FM_CLASS_BUTTON, s.dogEar, kFlagsDogEar, dogEarRect);
    FmSetBitmap(&dogEarData, StockBitmap(window, s.dogEarBitmap));
    *w.dogEar = Place(window, *w.footer, dogEarData, Page_DogEarPaint, nullptr, dogEarRows);
    if (!*w.dogEar)
        return false;

    // The cut-out container is made anew on every pass.
    if (POBJECTTREE old = PumpGetChildObjectFromID(window, page, s.cutouts))
        if (!PumpRemoveObjectTree(window, old))
            return false;
    RECT cutRect = left ? RECT{P.left, P.top, P.left, P.bottom} : RECT{P.right, P.top, P.right, P.bottom};
    OBJECTDATA cutData = ObjectData(BOOK_CLASS_CUTOUTS, s.cutouts, kFlagsCutouts, cutRect);
    *w.cutouts = PumpAppendChildObject(window, page, &cutData, Book_CutoutContainerPaint, nullptr);
    if (!*w.cutouts)
        return false;

    int32_t headerBottom = PumpObjectAttributes(*w.header)->rect.bottom;
    RECT clientRect = left ? RECT{P.left + m13, headerBottom, ringsEdge - m12, footerRect.top}
                           : RECT{ringsEdge + m12, headerBottom, P.right - m13, footerRect.top};
    const HandlerRow clientRows[] = {
        {PUMP_LIST_A, PE_OBJECTPURGE, s.containerKill},
        {PUMP_LIST_A, PE_BUTTONHITTEST, PumpFMObjectReturn},
        {PUMP_LIST_B, PE_CLICK, BookClientContainer_OnClick},
        {PUMP_LIST_B, BE_QUERYCONTAINER, BookClientContainer_OnQueryContainer},
        {PUMP_LIST_B, WM_LBUTTONDBLCLK, BookClientContainer_OnClick},
        {PUMP_LIST_A, PE_QUERYDRAGGERDROP, Page_OnQueryDraggerDrop},
        {PUMP_LIST_B, PE_DRAGGERDROP, Page_OnDraggerDrop},
        {PUMP_LIST_A, PE_QUERYDROP, Page_OnQueryDrop},
        {PUMP_LIST_B, PE_DROP, Page_OnDrop},
        {PUMP_LIST_A, PE_OLEDRAGOVER, Page_OnOleDragOver},
        {PUMP_LIST_B, PE_OLEDROP, Page_OnOleObjectDrop},
    };
    *w.client = Place(window, page, ObjectData(BOOK_CLASS_BOOK, s.client, kFlagsClient, clientRect), nullptr, nullptr,
                      clientRows);
    if (!*w.client)
        return false;
    if (!CreateCutouts(window, s.side))
        return false;
    return left ? Book_RequestLeftPageOpen(window, pageExisted) : Book_RequestRightPageOpen(window, pageExisted);
}

// Grows or collapses the header band and moves the client container's top
// with it.
bool SetHeader(HWND window, POBJECTTREE header, POBJECTTREE client, bool wanted, int32_t hh, Side side) {
    POBJECTDATA h = PumpObjectAttributes(header);
    POBJECTDATA c = client ? PumpObjectAttributes(client) : nullptr;
    if (!h)
        return false;
    bool empty = h->rect.left == h->rect.right || h->rect.top == h->rect.bottom;
    if (wanted == !empty)
        return PumpSetObjectPaintProc(window, header, wanted ? Book_DefaultHeaderPaint : nullptr);
    RECT band = h->rect;
    band.bottom = wanted ? band.top + hh : band.top;
    if (!Resize(window, header, band))
        return false;
    if (c) {
        RECT r = c->rect;
        r.top += wanted ? hh : -hh;
        if (!Resize(window, client, r))
            return false;
    }
    return CreateCutouts(window, side) &&
           PumpSetObjectPaintProc(window, header, wanted ? Book_DefaultHeaderPaint : nullptr);
}

BOOL RequestOpen(HWND window, BOOL resize, const SideInfo &s) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    SideWords w = Words(inst, s.side);
    if (!*w.page)
        return TRUE;
    PAGEREQUEST request{};
    request.section = w.section;
    request.page = w.pageNumber;
    request.fold = inst->nFoldState == s.foldState ? 1 : 0;
    request.foldInProgress = inst->fFolding;
    request.client = static_cast<POBJECTTREE>(*w.client);
    request.header = *w.header;
    request.footer = *w.footer;
    auto lp = reinterpret_cast<LPARAM>(&request);
    int32_t hh = 0;
    if (!FontLineHeight(window, BOOK_STOCK_FONT_HEADER, &hh))
        return FALSE;
    hh += 3;
    LRESULT answer = 0;
    if (Ask(window, s.headerEvent, lp, &answer) == PUMP_FAILED ||
        !SetHeader(window, *w.header, request.client, answer != kNo, hh, s.side))
        return FALSE;
    if (Ask(window, s.footerEvent, lp, &answer) == PUMP_FAILED ||
        !PumpSetObjectPaintProc(window, *w.footer, answer != kNo ? Book_DefaultFooterPaint : nullptr))
        return FALSE;
    if (resize) {
        if (Ask(window, s.sizeEvent, lp, &answer) == PUMP_FAILED)
            return FALSE;
        if (answer)
            return TRUE;
        if (Raise(window, s.closeEvent) == PUMP_FAILED)
            return FALSE;
    }
    if (Raise(window, s.openEvent, 0, lp) == PUMP_FAILED)
        return FALSE;
    if (request.canFold) {
        *w.canFold = 1;
        STATICEVENTDATA fold{}, unfold{};
        fold.word4 = static_cast<uintptr_t>(s.foldState);
        unfold.word4 = 0;
        if (!PumpAddEventTransientCommandEvent(window, s.foldCommand, PUMP_POS_END, &fold, Book_OnFoldPage, nullptr,
                                               s.closeEvent) ||
            !PumpAddEventTransientCommandEvent(window, BOOK_CMD_UNFOLD, PUMP_POS_END, &unfold, Book_OnFoldPage, nullptr,
                                               s.closeEvent))
            return FALSE;
    } else {
        *w.canFold = 0;
    }
    int32_t other = s.foldState == 1 ? 2 : 1;
    if (request.fold)
        return Book_FoldPage(window, s.foldState);
    if (inst->nFoldState == other)
        return TRUE;
    return Book_FoldPage(window, 0);
}

// Destroy handlers: clear the book's word of their object.
template <typename F> int32_t Kill(PEVENTPARMBLOCK block, F clear) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PUMP_FAILED;
    clear(inst);
    return PUMP_CONTINUE;
}

int32_t CALLBACK LeftPage_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    int32_t r = Kill(block, [](PBOOKINST i) { i->pLeftPageObject = nullptr; });
    return r && Raise(block->hwnd, BE_CLOSELEFTPAGE) != PUMP_FAILED ? r : PUMP_FAILED;
}
int32_t CALLBACK RightPage_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    int32_t r = Kill(block, [](PBOOKINST i) { i->pRightPageObject = nullptr; });
    return r && Raise(block->hwnd, BE_CLOSERIGHTPAGE) != PUMP_FAILED ? r : PUMP_FAILED;
}
int32_t CALLBACK LeftHeader_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return Kill(block, [](PBOOKINST i) { i->pLeftHeader = nullptr; });
}
int32_t CALLBACK RightHeader_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return Kill(block, [](PBOOKINST i) { i->pRightHeader = nullptr; });
}
int32_t CALLBACK LeftFooter_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return Kill(block, [](PBOOKINST i) { i->pLeftFooter = i->pLeftDogEar = nullptr; });
}
int32_t CALLBACK RightFooter_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return Kill(block, [](PBOOKINST i) { i->pRightFooter = i->pRightDogEar = nullptr; });
}
int32_t CALLBACK LeftContainer_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return Kill(block, [](PBOOKINST i) { i->pLeftClient = nullptr; });
}
int32_t CALLBACK RightContainer_ObjectKill(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    return Kill(block, [](PBOOKINST i) { i->pRightClient = nullptr; });
}

} // namespace

BOOL Book_AddNormalLeftPage(HWND window, POBJECTTREE desk, POBJECTTREE binder, int32_t ringsLeft) {
    return AddPage(window, desk, binder, ringsLeft, kLeft);
}

BOOL Book_AddNormalRightPage(HWND window, POBJECTTREE desk, POBJECTTREE binder, int32_t ringsRight) {
    return AddPage(window, desk, binder, ringsRight, kRight);
}

BOOL Book_RequestLeftPageOpen(HWND window, BOOL resize) { return RequestOpen(window, resize, kLeft); }
BOOL Book_RequestRightPageOpen(HWND window, BOOL resize) { return RequestOpen(window, resize, kRight); }

int32_t CALLBACK Book_OnFoldPage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PUMP_FAILED;
    inst->fFolding = 1;
    if (Book_FoldPage(block->hwnd, static_cast<int32_t>(data->word4)))
        return PUMP_HANDLED;
    inst->fFolding = 0;
    return PUMP_FAILED;
}

int32_t Book_GetTabWidth(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return 0;
    int32_t style = TabStyle(inst);
    if (style < 0)
        return 0;
    int32_t H = 0;
    if (!FontLineHeight(window, style == 2 ? BOOK_STOCK_FONT_WIDETAB : BOOK_STOCK_FONT_TAB, &H))
        return 0;
    return style == 0 ? H + 2 : style == 2 ? (H * 8) / 5 : (H * 4) / 3;
}
