// The layout pass of the book window: desk, tool strip, binder with spine
// and clips, rings and holes, the two pages (bpage.cpp) and the
// clean-screen button, built on the first pass and resized in place on the
// next ones; the tear-down when the window is minimised; the fold states;
// where a page's client area would lie.
#include <algorithm>
#include <cstdio>

#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/icon.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_paint.h"

using namespace pageview;

namespace {

constexpr int32_t kSizeMinimised = 1;
constexpr int32_t kDeskInset = 3;
constexpr uint32_t kFlagsDesk = 0x3000000, kFlagsStrip = 0x1000000, kFlagsStripHidden = OBJ_HIDDEN | OBJ_NOHIT;
constexpr uint32_t kFlagsBinder = 0x9000000, kFlagsTransparent = 0x2000000, kFlagsRing = 0x44000000;
constexpr uint32_t kFlagsCleanScreen = 0x3000;
constexpr uint32_t kCleanScreenBitmap = 2360;
constexpr int32_t kRingSlots = 7, kMiddleSlot = 3, kRingPitches = 6;
constexpr char kSettingsKey[] = "Software\\Zorva\\Almerind\\97.1\\Settings";
constexpr char kLastClearPos[] = "LastClearPos";
constexpr size_t kPositionSize = 256;

// Sounds of the fold states (the book's sound-event table).
constexpr int32_t kSoundOutLeft = 14, kSoundInLeft = 15, kSoundOutRight = 16, kSoundInRight = 17, kNoSound = 0;

// The tool strip: built or moved to the window's left edge; its right edge.
bool LayoutStrip(HWND window, PBOOKINST inst, POBJECTTREE root, const RECT &R, int32_t *stripRight) {
    RECT start{R.left, R.top, R.left, R.bottom};
    POBJECTTREE strip = PumpGetChildObjectFromID(window, root, BOOK_OBJ_TOOLSTRIP);
    bool layout = true;
    if (strip) {
        POBJECTDATA d = PumpObjectAttributes(strip);
        if (!d)
            return false;
        if (inst->fMenuBar)
            d->flags &= ~kFlagsStripHidden;
        else
            d->flags |= kFlagsStripHidden;
        layout = Height(d->rect) != Height(R);
        if (!PumpMoveObjectTree(window, strip, R.left - d->rect.left, R.top - d->rect.top, FALSE))
            return false;
        RECT r = d->rect;
        r.bottom = R.bottom;
        if (!Resize(window, strip, r))
            return false;
    } else {
        OBJECTDATA data = ObjectData(BOOK_CLASS_STRIP, BOOK_OBJ_TOOLSTRIP,
                                     inst->fMenuBar ? kFlagsStrip : kFlagsStrip | kFlagsStripHidden, start);
        strip = Place(window, root, data, Book_ToolbarPaint, nullptr, nullptr, 0);
        if (!strip)
            return false;
    }
    POBJECTDATA d = PumpObjectAttributes(strip);
    if (layout) {
        if (!Book_LayoutToolbar(window, strip, &start))
            return false;
        d->rect.right = start.right;
        InvalidateRect(window, &d->rect, FALSE);
    }
    *stripRight = d->rect.right;
    return true;
}

// The binder's rectangle for the fold state; false for a state that is none.
bool BinderRect(const RECT &desk, int32_t fold, RECT *B) {
    int32_t half = BookGetSystemMetrics(BOOK_METRIC_HALFSCROLL);
    *B = desk;
    switch (fold) {
    case 0:
        break;
    case 1:
        B->right = 2 * B->right - B->left + 2 * half;
        break;
    case 2:
        B->left = 2 * B->left - B->right - 2 * half;
        break;
    default:
        PlReportError(kErrArgument, "");
        return false;
    }
    if (Width(*B) % 2 == 0)
        ++B->right;
    if (Height(*B) % 2 == 0)
        ++B->bottom;
    return true;
}

// Spine and its three clips; the spine's rectangle.
bool LayoutSpine(HWND window, POBJECTTREE binder, const RECT &B, RECT *S) {
    int32_t m5 = BookGetSystemMetrics(BOOK_METRIC_SPINE), m6 = BookGetSystemMetrics(BOOK_METRIC_SPINEINSET);
    S->left = CentreX(B) - m5 / 2;
    S->top = B.top + m6;
    S->right = S->left + m5;
    S->bottom = B.bottom - m6;
    POBJECTTREE spine = Place(window, binder, ObjectData(BOOK_CLASS_BOOK, BOOK_OBJ_SPINE, kFlagsTransparent, *S),
                              nullptr, nullptr, nullptr, 0);
    if (!spine)
        return false;
    int32_t h = 0;
    if (!StockBitmap(window, BOOK_STOCK_BITMAP_CLIP, nullptr, &h))
        return false;
    struct Clip {
        uint32_t id, flags;
        RECT rect;
        PUMPPAINTPROC paint;
    };
    const Clip clips[] = {
        {BOOK_OBJ_CLIPTOP, kFlagsTransparent, {S->left, S->top, S->right, S->top + h / 2}, BinderClipTop_Paint},
        {BOOK_OBJ_CLIPBOTTOM,
         kFlagsTransparent,
         {S->left, S->bottom - h / 2, S->right, S->bottom},
         BinderClipBottom_Paint},
        {BOOK_OBJ_CLIPMIDDLE, 0, {S->left, S->top + h / 2, S->right, S->bottom - h / 2}, BinderClipMiddle_Paint},
    };
    for (const Clip &c : clips)
        if (!Place(window, spine, ObjectData(BOOK_CLASS_BOOK, c.id, c.flags, c.rect), c.paint, nullptr, nullptr, 0))
            return false;
    return true;
}

// Six rings over the spine and a pair of holes for each, one on each page.
bool LayoutRings(HWND window, PBOOKINST inst, POBJECTTREE rings, const RECT &G) {
    int32_t m3 = BookGetSystemMetrics(BOOK_METRIC_SCROLLHEIGHT), m15 = BookGetSystemMetrics(BOOK_METRIC_RINGHEIGHT);
    int32_t m16 = BookGetSystemMetrics(BOOK_METRIC_HOLEWIDTH), m17 = BookGetSystemMetrics(BOOK_METRIC_HOLEHEIGHT);
    int32_t m19 = BookGetSystemMetrics(BOOK_METRIC_RINGWIDTH);
    int32_t top = G.top + 2 * m3, bottom = G.bottom - 2 * m3;
    int32_t pitch = static_cast<int32_t>(static_cast<uint32_t>(bottom - top) / kRingPitches);
    int32_t halfRing = static_cast<int32_t>(static_cast<uint32_t>(m15) / 2);
    auto *left = static_cast<POBJECTTREE>(inst->pLeftPageObject);
    auto *right = static_cast<POBJECTTREE>(inst->pRightPageObject);
    for (int32_t i = 0; i < kRingSlots; ++i) {
        if (i == kMiddleSlot)
            continue;
        RECT ring{CentreX(G) - m19 / 2, 0, 0, 0};
        ring.right = ring.left + m19;
        ring.top = pitch * i + top - halfRing;
        ring.bottom = ring.top + m15;
        if (!Place(window, rings, ObjectData(BOOK_CLASS_BOOK, BOOK_OBJ_RING0 + i, kFlagsRing, ring), Ring_Paint,
                   Ring_Exclude, nullptr, 0))
            return false;
        int32_t holeTop = ring.top + m15 / 2 - m17 / 2;
        RECT holes[] = {{G.left, holeTop, G.left + m16, holeTop + m17},
                        {G.right - m16, holeTop, G.right, holeTop + m17}};
        POBJECTTREE pages[] = {left, right};
        for (int k = 0; k < 2; ++k)
            if (pages[k] &&
                !Place(window, pages[k], ObjectData(BOOK_CLASS_BOOK, BOOK_OBJ_HOLE0 + i, kFlagsRing, holes[k]),
                       Hole_Paint, Hole_Exclude, nullptr, 0))
                return false;
    }
    return true;
}

// The clean-screen button; false when the pass is to stop. *loaded is set
// while its bitmap is loaded but its handlers are not yet registered.
bool LayoutCleanScreen(HWND window, PBOOKINST inst, POBJECTTREE desk, const RECT &S, const RECT &G, bool *loaded) {
    if (POBJECTTREE old = PumpGetChildObjectFromID(window, desk, BOOK_OBJ_CLEANSCREEN))
        if (!PumpRemoveObjectTree(window, old))
            return false;
    if (!inst->fCleanScreen)
        return true;
    HBITMAP bitmap = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(kCleanScreenBitmap));
    if (!bitmap) {
        PlReportError(kErrSystem, "LoadBitmapA");
        return false;
    }
    *loaded = true;
    int32_t w = 0, h = 0;
    BitmapSize(bitmap, &w, &h);
    int32_t left = 0, top = S.bottom - 4 * BookGetSystemMetrics(BOOK_METRIC_RINGHEIGHT);
    char position[kPositionSize] = {};
    BookGetProfileString(kSettingsKey, kLastClearPos, "", position, sizeof position, PL_STORE_USER);
    if (position[0]) {
        uint32_t at = 0;
        PlScanText(position, &at, " %fd , %fd", &left, &top);
    } else {
        left = G.left < 0 ? w / 6 : CentreX(G) - (w / 3) / 2;
    }
    // A remembered place outside the window is pulled back inside, so that
    // the button stays where it can be clicked.
    RECT client{};
    GetClientRect(window, &client);
    left = std::max(client.left, std::min(left, client.right - w / 3));
    top = std::max(client.top, std::min(top, client.bottom - h));
    OBJECTDATA data = ObjectData(FM_CLASS_DRAGGYBUTTON, BOOK_OBJ_CLEANSCREEN, kFlagsCleanScreen,
                                 RECT{left, top, left + w / 3, top + h});
    FmSetBitmap(&data, bitmap);
    POBJECTTREE button = PumpAppendChildObject(window, desk, &data, nullptr, PumpFMButtonFastPaint);
    if (!button) {
        DeleteObject(bitmap);
        return false;
    }
    if (!PumpAddObjectEvent(window, button, PUMP_LIST_A, PUMP_POS_FRONT, PE_CLICK, Book_OnClearPurge) ||
        // Before the foundation's own purge, which clears the bitmap word.
        !PumpAddObjectEvent(window, button, PUMP_LIST_A, PUMP_POS_END, PE_OBJECTPURGE, Book_OnClearPurge) ||
        !PumpAddObjectEvent(window, button, PUMP_LIST_B, PUMP_POS_END, PE_CLICK, PumpFMObjectReturnStopChain))
        return false;
    *loaded = false;
    return true;
}

// Steps 3 to 12 of a pass; false where the pass stopped.
bool Layout(HWND window, PBOOKINST inst, bool *keepFolding) {
    if (inst->scaleFonts) {
        BookFlushStockFonts(window);
        ClearTabBitmaps(inst);
    }
    BookPurgeStockObject(window, BOOK_STOCK_REGION_PAGE);
    BookPurgeStockObject(window, BOOK_STOCK_REGION_PAGE3);
    POBJECTTREE root = PumpGetRootObject(window);
    POBJECTDATA rootData = root ? PumpObjectAttributes(root) : nullptr;
    if (!rootData)
        return false;
    const RECT R = rootData->rect;
    RECT deskRect{R.left + kDeskInset, R.top + kDeskInset, R.right - kDeskInset, R.bottom - kDeskInset};
    POBJECTTREE desk = Place(window, root, ObjectData(BOOK_CLASS_DESK, BOOK_OBJ_DESK, kFlagsDesk, deskRect), nullptr,
                             nullptr, nullptr, 0);
    if (!desk)
        return false;
    int32_t stripRight = 0;
    if (!LayoutStrip(window, inst, root, R, &stripRight))
        return false;
    if (inst->fMenuBar) {
        deskRect.left = stripRight + kDeskInset;
        if (!Resize(window, desk, deskRect))
            return false;
    }
    RECT B{};
    if (!BinderRect(deskRect, inst->nFoldState, &B))
        return false;
    static const HandlerRow kBinder[] = {
        {PUMP_LIST_A, PE_OBJECTPURGE, Binder_OnObjectDestroy},
        {PUMP_LIST_A, BE_QUERYRIGHTMOUSEMENU, PumpFMObjectReturn},
        {PUMP_LIST_A, PE_BUTTONHITTEST, PumpFMObjectReturn},
        {PUMP_LIST_B, PE_CLICK, Binder_OnClick},
    };
    POBJECTTREE binder = Place(window, desk, ObjectData(BOOK_CLASS_BOOK, BOOK_OBJ_BINDER, kFlagsBinder, B),
                               Binder_Paint, nullptr, kBinder);
    if (!binder)
        return false;
    inst->pBinder = binder;
    RECT S{};
    if (!LayoutSpine(window, binder, B, &S))
        return false;
    int32_t m19 = BookGetSystemMetrics(BOOK_METRIC_RINGWIDTH);
    RECT G{};
    G.left = CentreX(S) - static_cast<int32_t>(static_cast<uint32_t>(m19) / 2) - 2;
    G.top = S.top;
    G.right = G.left + m19 + 4;
    G.bottom = S.bottom;
    if (!Book_AddNormalLeftPage(window, desk, binder, G.left) ||
        !Book_AddNormalRightPage(window, desk, binder, G.right))
        return false;
    POBJECTTREE rings = Place(window, desk, ObjectData(BOOK_CLASS_BOOK, BOOK_OBJ_RINGS, kFlagsTransparent, G), nullptr,
                              nullptr, nullptr, 0);
    if (!rings || !LayoutRings(window, inst, rings, G))
        return false;
    bool loaded = false;
    if (!LayoutCleanScreen(window, inst, desk, S, G, &loaded)) {
        *keepFolding = loaded;
        return false;
    }
    if (Raise(window, BE_SETSTATEBUTTON) == PUMP_FAILED || Raise(window, BE_SETTABSTATES) == PUMP_FAILED)
        return false;
    inst->fRebuildPending = 0;
    InvalidateRect(window, nullptr, FALSE);
    return true;
}

int32_t FoldSound(int32_t next, int32_t previous) {
    if (next == 1)
        return kSoundOutRight;
    if (next == 2)
        return kSoundOutLeft;
    if (next == 0)
        return previous == 1 ? kSoundInLeft : previous == 2 ? kSoundInRight : kNoSound;
    return kNoSound;
}

} // namespace

int32_t CALLBACK _PumpEvent_Book_OnSize(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    Book_LayoutWindow(block->hwnd, static_cast<int32_t>(block->wParam),
                      static_cast<int16_t>(LOWORD(static_cast<DWORD>(block->lParam))),
                      static_cast<int16_t>(HIWORD(static_cast<DWORD>(block->lParam))));
    block->result = 0;
    return PlIsErrorPending() ? PUMP_FAILED : PUMP_CONTINUE;
}

void Book_LayoutWindow(HWND window, int32_t sizeType, int32_t, int32_t) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->fStarted)
        return;
    bool keepFolding = false;
    if (sizeType == kSizeMinimised) {
        if (Raise(window, BE_CANCELMODE) != PUMP_FAILED) {
            if (POBJECTTREE root = PumpGetRootObject(window))
                PumpRemoveObjectChildren(window, root);
            BookFlushStockObjects(window, FALSE);
        }
    } else {
        Layout(window, inst, &keepFolding);
    }
    if (!keepFolding)
        inst->fFolding = 0;
}

BOOL Book_GetClientRect(HWND window, PSECTIONINST section, RECT *rect, uint32_t flags) {
    RECT B{}, G{};
    if (!rect || !PumpGetObjectRect(window, BOOK_OBJ_BINDER, &B) || !PumpGetObjectRect(window, BOOK_OBJ_RINGS, &G))
        return FALSE;
    int32_t m7 = BookGetSystemMetrics(BOOK_METRIC_PAGEINSET), m9 = BookGetSystemMetrics(BOOK_METRIC_TABINSET);
    int32_t m13 = BookGetSystemMetrics(BOOK_METRIC_CLIENTGAP);
    int32_t tab = Book_GetTabWidth(window);
    bool right = flags & BOOK_CLIENT_RIGHT;
    rect->top = B.top + m7 + 1;
    rect->bottom = B.bottom - m7 - 1;
    if (right) {
        rect->right = B.right - m9 - tab + 1 - m13;
        rect->left = G.right + m13;
    } else {
        rect->left = B.left + m9 + tab - 1 + m13;
        rect->right = G.left - m13;
    }
    if (flags & BOOK_CLIENT_FOOTER) {
        int32_t line = 0, bw = 0, bh = 0;
        if (!FontLineHeight(window, BOOK_STOCK_FONT_FOOTER, &line) ||
            !StockBitmap(window, right ? BOOK_STOCK_BITMAP_RIGHTDOGEAR : BOOK_STOCK_BITMAP_LEFTDOGEAR, &bw, &bh))
            return FALSE;
        rect->bottom -= std::max(bh, line) + 1;
    }
    if (flags & BOOK_CLIENT_HEADER) {
        int32_t line = 0;
        if (!FontLineHeight(window, BOOK_STOCK_FONT_HEADER, &line))
            return FALSE;
        rect->top += line + 3;
    }
    // The section's cut-out tabs stand at the page's outer edge.
    if (flags & BOOK_CLIENT_CUTOUTS) {
        int32_t w = BookCutoutCalcWidth(window, section);
        if (right)
            rect->right -= w;
        else
            rect->left += w;
    }
    return TRUE;
}

BOOL Book_FoldPage(HWND window, int32_t state) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    if (state == inst->nFoldState)
        return TRUE;
    // The fold sounds wait for the book's sound events.
    (void)FoldSound(state, inst->nFoldState);
    inst->nFoldState = state;
    Raise(window, WM_SIZE);
    return TRUE;
}

int32_t CALLBACK Binder_OnObjectDestroy(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PUMP_FAILED;
    inst->pBinder = nullptr;
    if (data && BookPaintData(data)) {
        DeleteObject(BookPaintData(data));
        BookSetPaintData(data, HGDIOBJ());
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Binder_OnClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (!block || !data)
        return PUMP_FAILED;
    // A click on the cover left of the spine closes the book to its front
    // cover, right of it to its back cover; the spine itself turns nowhere.
    int32_t centre = CentreX(data->rect), spine = BookGetSystemMetrics(BOOK_METRIC_SPINE);
    BOOL turned = TRUE;
    if (block->x < centre - spine)
        turned = Book_TurnTo(block->hwnd, BOOK_TURN_KEEPFOCUS | BOOK_TURN_FRONTCOVER, nullptr, 0, 1);
    else if (block->x > centre + spine)
        turned = Book_TurnTo(block->hwnd, BOOK_TURN_KEEPFOCUS | BOOK_TURN_BACKCOVER, nullptr, 0, 0);
    return turned ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK Book_OnClearPurge(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (data && FmBitmap(data)) {
        char position[32];
        std::snprintf(position, sizeof position, "%d,%d", data->rect.left, data->rect.top);
        BookWriteProfileString(block->hwnd, kSettingsKey, kLastClearPos, position, PL_STORE_USER);
        DeleteObject(FmBitmap(data));
        FmSetBitmap(data, HBITMAP());
    }
    return PUMP_CONTINUE;
}
