// The link menu of an entry's link indicator (follow a link) and of the axe
// tool (break one), the indicators' class handlers, and command 4007, which
// links the selected entries.
//
// The menu is a tree: a column lists an entry's links, and beside each
// linked entry that has links of its own a second column's cell opens a
// submenu of them, never showing an entry twice on one path. Columns are
// filled as their popups open (WM_INITMENUPOPUP); every cell is drawn by
// its owner. Each cell's item lives in a command registration that ends
// with event 5357, which the menu posts when it closes, so that the chosen
// cell's command runs first.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/container.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/pageview.h"
#include "alm32b/section.h"
#include "book/shell/links_private.h"
#include "book/shell/shell_private.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kMaxShown = 14; // entries in a column; a More cell follows
constexpr uint32_t kSoundBreak = 10, kSoundListEnd = 18;
constexpr uint32_t kErrMenuKind = 86, kErrNoMenu = 5;
constexpr uint32_t kModeActivate = 1;
constexpr uint32_t kKindHolder = 3; // the cell that opens a submenu
constexpr UINT kHolderCommand = 65535;
constexpr uint32_t kStockArrow = 97; // the book's stock bitmap of a submenu cell
constexpr COLORREF kArrowClear = 0xFFFF00;
constexpr COLORREF kCellGrey = 0xC0C0C0, kCellDark = 0x808080;
constexpr int32_t kCellInset = 2, kPictureGap = 3, kArrowInset = 3, kCellGrowth = 3;
constexpr UINT kCalcFlags = kLinkTextFlags | DT_CALCRECT;

// One cell of the menu that carries data.
struct LinkItem {
    uint32_t kind = 0;
    HMENU menu{};               // the popup it is in; a holder's: the submenu it opens
    MEMREC *record = nullptr;   // the far record, or the record to edit or list (held)
    MEMLINK *link = nullptr;    // kinds 7 and 9, and the edit cells of kind 9 (held)
    MEMREC *source = nullptr;   // the entry whose link it is (held)
    LinkItem *parent = nullptr; // the entry item whose submenu holds its column
    bool attached = false;
};

// The one link menu there is at a time.
struct MenuState {
    bool busy = false;
    uint32_t mode = kModeActivate;
    UINT nextId = 1;
    MEMREC *root = nullptr;        // the record of the clicked indicator
    SIZE rowBitmap{0, 0};          // bitmap 118: the picture column and least row height
    std::vector<LinkItem *> items; // every live item, in the order made
};
MenuState &Menu() {
    static MenuState state;
    return state;
}

bool Live(const LinkItem *item) {
    const auto &items = Menu().items;
    return item && std::find(items.begin(), items.end(), item) != items.end();
}

void FreeItem(LinkItem *item) {
    auto &items = Menu().items;
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
    if (item->record)
        RsReleaseRecord(item->record, 0);
    if (item->link)
        RsReleaseLink(item->link);
    if (item->source)
        RsReleaseRecord(item->source, 0);
    delete item;
}

// A new item in popup for source's link (source gains a reference).
LinkItem *NewItem(uint32_t kind, HMENU popup, MEMREC *source, LinkItem *parent) {
    auto *item = new (std::nothrow) LinkItem;
    if (!item) {
        PlReportError(kLinkErrNoMemory);
        return nullptr;
    }
    if (!RsAddRecordRef(source)) {
        delete item;
        return nullptr;
    }
    item->kind = kind;
    item->menu = popup;
    item->source = source;
    item->parent = parent;
    Menu().items.push_back(item);
    return item;
}

bool SameRecord(MEMREC *a, MEMREC *b) {
    return a && b && RsGetRecordTable(a) == RsGetRecordTable(b) && RsCompareIds(a, b) == 0;
}

// Whether record shows on the path to the column of popup (whose entry item
// is parent): the root, an item of that column other than except, or an
// item of a column above it.
bool IsShown(HMENU popup, LinkItem *parent, MEMREC *record, const LinkItem *except) {
    MenuState &menu = Menu();
    if (SameRecord(record, menu.root))
        return true;
    for (LinkItem *it : menu.items)
        if (it->menu == popup && it != except && it->kind != kKindHolder && it->kind != LINK_KIND_EDIT &&
            SameRecord(it->record, record))
            return true;
    return parent && IsShown(parent->menu, parent->parent, record, nullptr);
}

// Whether every far end of the entry item's record shows already, so that
// its submenu would be empty.
bool AllLinksShown(LinkItem *entry) {
    MEMLINK *link = RsFirstLink(entry->record, 1);
    if (!link || link == RS_FAILED_LINK) {
        if (!link)
            PlReportError(kLinkErrNoLinks);
        return false;
    }
    bool all = true;
    while (all && link && link != RS_FAILED_LINK) {
        MEMREC *far = nullptr;
        Link_ClassifyLink(link, &far);
        // The entry's own column and every column above it.
        if (far && !IsShown(entry->menu, entry->parent, far, nullptr) && !SameRecord(far, entry->record))
            all = false;
        if (far)
            RsReleaseRecord(far, 0);
        RsReleaseLink(link);
        link = all ? RsNextLink(entry->record) : nullptr;
    }
    return all && link != RS_FAILED_LINK;
}

PUMPEVENTPROC CellHandler() { return Menu().mode == kModeActivate ? Link_OnCommand : Link_OnBreakLink; }

// Ties the item to a command until the menu ends; the registration's
// clean-up frees it (and frees it here when registering fails).
bool Register(HWND window, UINT id, LinkItem *item, PUMPEVENTPROC handler) {
    STATICEVENTDATA data{};
    data.word5 = reinterpret_cast<uintptr_t>(item);
    if (PumpAddEventTransientCommandEvent(window, id, PUMP_POS_FRONT, &data, handler, Link_OnPurgeCommandHandler,
                                          BE_ENDLINKMENU))
        return true;
    FreeItem(item);
    return false;
}

// Appends an owner-drawn cell for the item (or without data) with the next
// command id.
bool AppendCell(HMENU popup, UINT flags, UINT_PTR id, LinkItem *item) {
    return AppendMenuA(popup, MF_OWNERDRAW | flags, id, reinterpret_cast<LPCSTR>(item)) != 0 ||
           PlReportError(kErrNoMenu, "AppendMenuA");
}

// The items of the column of popup, in the order made.
std::vector<LinkItem *> Column(HMENU popup) {
    std::vector<LinkItem *> column;
    for (LinkItem *it : Menu().items)
        if (it->menu == popup && it->kind != kKindHolder && it->kind != LINK_KIND_EDIT)
            column.push_back(it);
    return column;
}

// The second column beside the first: a submenu cell for each entry with
// far ends not yet shown, an edit cell for each file, internet and attached
// file link, a greyed cell for the rest.
bool AppendSecondColumn(HWND window, HMENU popup) {
    MenuState &menu = Menu();
    UINT flags = MF_MENUBREAK;
    for (LinkItem *it : Column(popup)) {
        UINT id = menu.nextId++;
        switch (it->kind) {
        case LINK_KIND_ENTRY:
            if (it->record && !AllLinksShown(it)) {
                PlClearError();
                HMENU sub = CreatePopupMenu();
                if (!sub)
                    return PlReportError(kErrNoMenu, "CreatePopupMenu");
                LinkItem *holder = NewItem(kKindHolder, sub, it->source, it);
                if (!holder) {
                    DestroyMenu(sub);
                    return false;
                }
                // The submenu is destroyed with the popup it hangs from.
                if (!AppendMenuA(popup, MF_OWNERDRAW | MF_POPUP | flags, static_cast<UINT_PTR>(sub.Value()),
                                 reinterpret_cast<LPCSTR>(holder))) {
                    FreeItem(holder);
                    DestroyMenu(sub);
                    return PlReportError(kErrNoMenu, "AppendMenuA");
                }
                if (!Register(window, kHolderCommand, holder, CellHandler()))
                    return false;
                break;
            }
            PlClearError();
            [[fallthrough]];
        case LINK_KIND_MORE:
        case LINK_KIND_UNOPENABLE:
        case LINK_KIND_LATER:
            if (!AppendCell(popup, flags | MF_GRAYED, id, nullptr))
                return false;
            break;
        case LINK_KIND_FILE:
        case LINK_KIND_INTERNET:
        case LINK_KIND_ATTACHMENT: {
            // Edit cells are no part of the tree: they follow their item.
            LinkItem *edit = NewItem(LINK_KIND_EDIT, popup, it->source, nullptr);
            if (!edit)
                return false;
            edit->attached = it->kind == LINK_KIND_ATTACHMENT;
            if (it->record && RsAddRecordRef(it->record))
                edit->record = it->record;
            if (edit->attached && RsAddLinkRef(it->link))
                edit->link = it->link;
            if (!AppendCell(popup, flags, id, edit)) {
                FreeItem(edit);
                return false;
            }
            if (!Register(window, id, edit, Link_OnCommand))
                return false;
            break;
        }
        default:
            return PlReportError(kLinkErrUnexpected, "link menu");
        }
        flags = 0;
    }
    return true;
}

// Fills the column of popup with source's links; false on a failure (the
// cells appended so far stay).
bool FillColumn(HWND window, HMENU popup, MEMREC *source, LinkItem *parent) {
    MenuState &menu = Menu();
    MEMLINK *link = RsFirstLink(source, 1);
    if (link == RS_FAILED_LINK)
        return PlReportError(kErrMenuKind, "link");
    if (!link)
        return PlReportError(kLinkErrNoLinks);
    uint32_t shown = 0;
    while (link) {
        MEMREC *far = nullptr;
        uint32_t kind = Link_ClassifyLink(link, &far);
        bool more = far && shown == kMaxShown;
        if (far && !more && kind != LINK_KIND_ATTACHMENT && IsShown(popup, parent, far, nullptr)) {
            RsReleaseRecord(far, 0); // already on the path: left out
            RsReleaseLink(link);
        } else {
            if (more) { // the rest go to the Links dialog of the source
                RsReleaseRecord(far, 0);
                RsReleaseLink(link);
                far = nullptr;
                link = nullptr;
                kind = LINK_KIND_MORE;
            }
            LinkItem *item = NewItem(kind, popup, source, parent);
            if (!item) {
                if (far)
                    RsReleaseRecord(far, 0);
                if (link)
                    RsReleaseLink(link);
                return false;
            }
            if (more && RsAddRecordRef(source))
                item->record = source;
            item->record = more ? item->record : far;
            if (kind == LINK_KIND_LATER || kind == LINK_KIND_ATTACHMENT)
                item->link = link;
            else if (link)
                RsReleaseLink(link);
            UINT id = menu.nextId++;
            if (!AppendCell(popup, 0, id, item)) {
                FreeItem(item);
                return false;
            }
            if (!Register(window, id, item, CellHandler()))
                return false;
            if (more)
                break;
            if (far)
                ++shown;
        }
        link = RsNextLink(source);
        if (link == RS_FAILED_LINK)
            return PlReportError(kErrMenuKind, "link");
        if (!link)
            Bookmgr_PlaySound(window, kSoundListEnd, FALSE);
    }
    return AppendSecondColumn(window, popup);
}

// WM_INITMENUPOPUP: fills a column as its popup opens.
int32_t CALLBACK LinkMenu_OnInitMenuPopup(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    MenuState &menu = Menu();
    HMENU popup = HMENU::FromValue(static_cast<uint32_t>(block->wParam));
    if (!menu.busy || GetMenuItemCount(popup) > 0)
        return PUMP_CONTINUE;
    MEMREC *source = menu.root;
    LinkItem *parent = nullptr;
    if (!menu.items.empty()) {
        auto holder = std::find_if(menu.items.begin(), menu.items.end(),
                                   [popup](LinkItem *it) { return it->kind == kKindHolder && it->menu == popup; });
        if (holder == menu.items.end())
            return PUMP_CONTINUE; // another menu's popup
        parent = (*holder)->parent;
        source = parent->record;
    }
    PlBeginWait();
    bool ok = FillColumn(block->hwnd, popup, source, parent);
    PlEndWait();
    if (!ok)
        PlShowPendingError(block->hwnd);
    PlClearError();
    return PUMP_CONTINUE; // later handlers see the filled column
}

// ---- Drawing -----------------------------------------------------------------------------

HGDIOBJ Font(HWND window, uint32_t kind) {
    return BookGetStockObject(window, kind == LINK_KIND_EDIT ? BOOK_STOCK_FONT_BOLD : BOOK_STOCK_FONT_TEXT);
}

std::string CellText(HWND window, const LinkItem &item) {
    return item.kind == LINK_KIND_EDIT ? "..." : LinkFarEndText(window, item.kind, item.record, item.link);
}

SIZE ObjectSize(HGDIOBJ bitmap) {
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm))
        return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// The size a cell asks for.
SIZE MeasureCell(HWND window, const LinkItem *item) {
    MenuState &menu = Menu();
    SIZE arrow = ObjectSize(BookGetStockObject(window, kStockArrow));
    PlClearError();
    LONG check = GetSystemMetrics(SM_CXMENUCHECK);
    SIZE size{menu.rowBitmap.cx, 0};
    HDC dc = GetDC(window);
    HGDIOBJ old = dc ? SelectObject(dc, Font(window, item ? item->kind : LINK_KIND_ENTRY)) : HGDIOBJ();
    TEXTMETRICA tm{};
    if (dc)
        GetTextMetricsA(dc, &tm);
    if (item && item->kind == kKindHolder) {
        size.cx = arrow.cx + kArrowInset - check;
    } else if (item && dc) {
        std::string text = CellText(window, *item);
        RECT r{0, 0, 0, 0};
        DrawTextA(dc, text.c_str(), -1, &r, kCalcFlags);
        size.cx = r.right - r.left + kCellInset;
        if (item->kind != LINK_KIND_EDIT)
            size.cx += menu.rowBitmap.cx + kPictureGap - check;
    }
    if (dc) {
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    size.cy = std::max({tm.tmHeight + tm.tmExternalLeading, arrow.cy + 1, menu.rowBitmap.cy + 1});
    size.cx = std::max<LONG>(size.cx, 0) + kCellGrowth;
    size.cy += kCellGrowth;
    return size;
}

bool PaintCell(HWND window, HDC dc, const LinkItem *item, RECT rect, bool selected) {
    HGDIOBJ white = GetStockObject(WHITE_BRUSH), black = GetStockObject(BLACK_BRUSH);
    HBRUSH fill = CreateSolidBrush(selected ? kCellDark : kCellGrey);
    bool ok = fill && PlFill3DRect(dc, &rect, fill, HBRUSH(selected ? black : white), HBRUSH(selected ? white : black));
    if (fill)
        DeleteObject(fill);
    if (!item || !ok)
        return ok;
    COLORREF oldBack = SetBkColor(dc, selected ? kCellDark : kCellGrey);
    COLORREF oldText = SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    RECT text = rect;
    text.left += kCellInset;
    if (item->kind == kKindHolder) {
        HGDIOBJ arrow = BookGetStockObject(window, kStockArrow);
        SIZE a = ObjectSize(arrow);
        RECT at{rect.right - kArrowInset - a.cx, rect.top + (rect.bottom - rect.top - a.cy) / 2,
                rect.right - kArrowInset, rect.bottom};
        ok = arrow && PlDrawTransparentBitmap(dc, &at, HBITMAP(arrow), HBITMAP(), kArrowClear);
        // The menu draws its own arrow over a submenu cell: keep it off.
        ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    } else {
        if (item->kind == LINK_KIND_MORE || item->kind == LINK_KIND_UNOPENABLE) {
            text.left += Menu().rowBitmap.cx + kPictureGap;
        } else if (item->kind != LINK_KIND_EDIT) {
            int32_t left = LinkDrawFarEndPicture(window, dc, rect, item->kind, item->record);
            ok = left >= 0;
            text.left = std::max<LONG>(text.left, left);
        }
        std::string s = CellText(window, *item);
        HGDIOBJ old = SelectObject(dc, Font(window, item->kind));
        DrawTextA(dc, s.c_str(), -1, &text, kLinkTextFlags);
        SelectObject(dc, old);
    }
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    return ok;
}

// Whether an owner-drawn menu cell is the link menu's.
bool OurCell(UINT type, ULONG_PTR data) {
    auto *item = reinterpret_cast<const LinkItem *>(data);
    return type == ODT_MENU && Menu().busy && (!item || Live(item));
}

int32_t CALLBACK PumpEvent_LinkMenu_OnMeasureItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(block->lParam);
    if (!m || !OurCell(m->CtlType, m->itemData))
        return PUMP_CONTINUE;
    SIZE size = MeasureCell(block->hwnd, reinterpret_cast<const LinkItem *>(m->itemData));
    m->itemWidth = static_cast<UINT>(size.cx);
    m->itemHeight = static_cast<UINT>(size.cy);
    block->result = 0;
    return PUMP_HANDLED;
}

int32_t CALLBACK PumpEvent_LinkMenu_OnDrawItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *d = reinterpret_cast<DRAWITEMSTRUCT *>(block->lParam);
    if (!d || !OurCell(d->CtlType, d->itemData))
        return PUMP_CONTINUE;
    PaintCell(block->hwnd, d->hDC, reinterpret_cast<const LinkItem *>(d->itemData), d->rcItem,
              (d->itemState & ODS_SELECTED) != 0);
    PlClearError();
    block->result = 1;
    return PUMP_HANDLED;
}

// Whether the axe is the current tool (its button is checked).
bool AxeMode(HWND window) {
    POBJECTTREE group = PumpGetObjectFromID(window, BOOK_OBJ_TOOLS);
    POBJECTTREE axe = group ? PumpGetChildObjectFromID(window, group, BOOK_OBJ_AXETOOL) : nullptr;
    return axe && (PumpObjectAttributes(axe)->flags & FMF_CHECKED);
}

bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }
bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

} // namespace

bool BeginObjectMenu(HWND window, PUMPEVENTPROC measure, PUMPEVENTPROC draw, PUMPEVENTPROC initPopup,
                     PPUMPHANDLER *stop) {
    // Leftovers of an earlier menu end; then, while this one is tracked, a
    // raised 5357 stops before its registrations.
    PumpRaiseObjectEvent(window, BE_ENDLINKMENU, 0, 0, nullptr, nullptr);
    *stop = PumpAddEventEvent(window, BE_ENDLINKMENU, PUMP_POS_FRONT, nullptr, PumpFMStopChain, nullptr);
    return *stop &&
           PumpAddTransientEventEvent(window, WM_MEASUREITEM, PUMP_POS_FRONT, nullptr, measure, nullptr,
                                      BE_ENDLINKMENU) &&
           PumpAddTransientEventEvent(window, kLinkMeasureItem, PUMP_POS_FRONT, nullptr, measure, nullptr,
                                      BE_ENDLINKMENU) &&
           PumpAddTransientEventEvent(window, WM_DRAWITEM, PUMP_POS_FRONT, nullptr, draw, nullptr, BE_ENDLINKMENU) &&
           PumpAddTransientEventEvent(window, WM_INITMENUPOPUP, PUMP_POS_FRONT, nullptr, initPopup, nullptr,
                                      BE_ENDLINKMENU);
}

bool TrackObjectMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data, HMENU popup, PPUMPHANDLER stop,
                     bool ok) {
    HWND window = block->hwnd;
    if (ok) {
        // The press ends before the menu takes the mouse.
        POINT at{block->x, block->y};
        ok = PumpRaiseObjectEvent(window, WM_LBUTTONUP, block->wParam, block->lParam, &at, nullptr) != PUMP_FAILED;
    }
    if (ok) {
        RECT r = data->rect;
        POINT corner{r.left, r.bottom};
        ClientToScreen(window, &corner);
        ok = TrackPopupMenu(popup, 0, corner.x, corner.y, 0, window, nullptr) != 0;
    }
    if (stop)
        PumpRemoveEventEvent(window, BE_ENDLINKMENU, stop);
    if (ok) {
        // The chosen cell's command runs before the menu's registrations end.
        PostMessageA(window, BE_ENDLINKMENU, 0, 0);
        block->result = reinterpret_cast<LRESULT>(node);
    } else {
        PumpRaiseObjectEvent(window, BE_ENDLINKMENU, 0, 0, nullptr, nullptr);
    }
    if (popup)
        DestroyMenu(popup);
    return ok;
}

int32_t Link_BuildMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data, uint32_t mode) {
    HWND window = block->hwnd;
    MenuState &menu = Menu();
    auto *record = data ? reinterpret_cast<MEMREC *>(data->record) : nullptr;
    if (!record || menu.busy || !RsHasLinks(record, RS_LINK_ENTRY))
        return PUMP_CONTINUE;
    menu.busy = true;
    PPUMPHANDLER stop = nullptr;
    bool ok = BeginObjectMenu(window, PumpEvent_LinkMenu_OnMeasureItem, PumpEvent_LinkMenu_OnDrawItem,
                              LinkMenu_OnInitMenuPopup, &stop);
    menu.mode = mode;
    ok = ok &&
         // The axe keeps its cursor while the menu is up.
         (mode == kModeActivate || PumpAddTransientEventEvent(window, WM_SETCURSOR, PUMP_POS_FRONT, nullptr,
                                                              PumpFMStopChain, nullptr, BE_ENDLINKMENU));
    HMENU popup = ok ? CreatePopupMenu() : HMENU();
    if (ok && !popup)
        ok = PlReportError(kErrNoMenu, "CreatePopupMenu");
    menu.rowBitmap = LinkBitmapSize(g.hResources, kLinkRowBitmap);
    if (ok && !menu.rowBitmap.cx)
        ok = PlReportError(kErrMenuKind, "bitmap 118");
    menu.nextId = 1;
    menu.root = record;
    ok = TrackObjectMenu(block, node, data, popup, stop, ok);
    menu.root = nullptr;
    menu.busy = false;
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Link_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (!data || data->id != LINK_OBJ_INDICATOR || AxeMode(block->hwnd))
        return PUMP_CONTINUE; // the axe opens the menu to break a link
    int32_t r = Link_BuildMenu(block, node, data, kModeActivate);
    return r == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
}

int32_t CALLBACK LinkObjectReturn(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    auto *record = data ? reinterpret_cast<MEMREC *>(data->record) : nullptr;
    if (data && data->id == LINK_OBJ_INDICATOR && record && RsHasLinks(record, RS_LINK_ENTRY))
        block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Link_OnCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *item = reinterpret_cast<LinkItem *>(data->word5);
    if (!item)
        return PUMP_CONTINUE;
    switch (item->kind) {
    case LINK_KIND_EDIT: {
        // The link edited is the one of the column's own entry.
        if (item->attached)
            return ShowAttachedFileLinkDialogBox(window, nullptr, item->link, 0) ? PUMP_HANDLED : PUMP_CONTINUE;
        STATICEVENTDATA context{};
        context.word3 = reinterpret_cast<uintptr_t>(item->record);
        context.word4 = 1;
        context.word5 = reinterpret_cast<uintptr_t>(item->source);
        EVENTPARMBLOCK b = *block;
        int32_t r = RsIsInternetLink(item->record) ? ShowInternetLinkDialogBox(&b, &context)
                                                   : ShowFileLinkDialogBox(&b, &context);
        return r == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
    }
    case LINK_KIND_MORE:
        return ShowMoreLinksDialogBox(window, item->record) ? PUMP_HANDLED : PUMP_FAILED;
    case LINK_KIND_ENTRY:
    case LINK_KIND_FILE:
    case LINK_KIND_UNOPENABLE:
    case LINK_KIND_LATER:
    case LINK_KIND_INTERNET:
    case LINK_KIND_ATTACHMENT:
        return Link_Activate(window, item->record, item->link, item->kind) == 2 ? PUMP_HANDLED : PUMP_FAILED;
    default:
        return PlReportError(kErrMenuKind, "link");
    }
}

int32_t CALLBACK Link_OnBreakLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *item = reinterpret_cast<LinkItem *>(data->word5);
    if (!item)
        return PUMP_CONTINUE;
    if (item->kind == LINK_KIND_MORE) // the rest of the column: the Links dialog breaks them
        return Link_OnCommand(block, data);
    // Another book's entry is opened now, to name it.
    MEMREC *opened = nullptr;
    if (!item->record && item->kind == LINK_KIND_LATER) {
        opened = RsOpenLinkTarget(item->link, 0);
        if (!opened || opened == RS_FAILED_RECORD)
            return PUMP_FAILED;
    }
    bool ok = LinkBreakFarEnd(window, item->source, item->kind, item->record ? item->record : opened, item->link);
    if (opened)
        RsReleaseRecord(opened, 0);
    if (!ok)
        return PUMP_FAILED;
    if (!CtrlHeld() && PumpRaiseObjectEvent(window, BE_CANCELMODE, 2, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    Bookmgr_PlaySound(window, kSoundBreak, FALSE);
    return PUMP_HANDLED;
}

BOOL CALLBACK Link_OnPurgeCommandHandler(HWND, PSTATICEVENTDATA data) {
    if (auto *item = reinterpret_cast<LinkItem *>(data->word5))
        FreeItem(item);
    data->word5 = 0;
    return TRUE;
}

int32_t CALLBACK Book_OnAlmerindLinks(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    // The selection from the last entry back, taken before any link is made
    // (making one tells the selection handlers, which walk it themselves).
    std::vector<MEMREC *> entries = ShellSelectionFromLast(window);
    bool toLast = ShiftHeld(), ok = true;
    for (size_t i = 1; ok && i < entries.size(); ++i) {
        MEMREC *anchor = toLast ? entries[0] : entries[i - 1];
        if (!Link_MakeLink(window, anchor, entries[i])) {
            // A pair that cannot be linked is told and the walk goes on.
            ok = PlShowPendingError(window);
            PlClearError();
        }
    }
    ShellReleaseRecords(entries);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

BOOL Link_AddHandlers(HWND window) {
    return PumpAddObjectClassEvent(window, BOOK_CLASS_LINK, PUMP_POS_END, WM_LBUTTONDOWN, Link_OnLButtonDown) &&
           PumpAddObjectClassEvent(window, BOOK_CLASS_LINK, PUMP_POS_END, BE_AXEHITTEST, LinkObjectReturn) &&
           PumpAddEventEvent(window, BE_LINKREOPEN, PUMP_POS_END, nullptr, Link_InternalReOpen, nullptr);
}
