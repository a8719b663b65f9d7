// Replication conflicts: the conflict marker of an entry (object 0x80000181
// of class 19) drops down a menu of the entry's conflict copies, which turns
// to the copy chosen; a copy that cannot be opened is listed and says so.
// Settling a conflict keeps the copy (the conflict link goes both ways
// round) or deletes it.
#include <algorithm>
#include <string>
#include <vector>

#include "alm32b/container.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/pageview.h"
#include "alm32b/turn.h"
#include "book/shell/links_private.h"
#include "book/shell/shell_private.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace conflicts {

constexpr uint32_t kMaxCopies = 14; // openable copies in the menu
constexpr uint32_t kKindCopy = 0, kKindDialog = 5, kKindUnopenable = 6;
constexpr UINT kStrDialogItem = 1713, kMsgUnopenable = 5001;
constexpr uint32_t kErrInternal = 1, kErrNoMenu = 5, kErrKind = 86;
constexpr COLORREF kCellGrey = 0xC0C0C0, kCellDark = 0x808080;
constexpr int32_t kCellInset = 2, kPictureGap = 3, kCellGrowth = 3;

struct ConfItem {
    uint32_t kind = kKindCopy;
    HMENU menu{};
    MEMREC *record = nullptr; // the copy (kind 0), the listed entry (kind 5; held)
    MEMREC *entry = nullptr;  // the entry whose conflicts are listed
};

struct ConfMenu {
    bool open = false;
    UINT nextId = 1;
    MEMREC *record = nullptr; // the clicked marker's record
    SIZE rowBitmap{0, 0};
    std::vector<ConfItem *> items;
};
ConfMenu &Menu() {
    static ConfMenu menu;
    return menu;
}

// The 32 x 16 pair of an item (state picture left, section type right):
// a copy or main record in conflict, or a copy that cannot be opened (the
// listed entry's opposite state, no type). Null when the item shows only
// its section type's picture.
HBITMAP PairOf(HWND window, const ConfItem &item) {
    constexpr UINT kMainBitmap = 2725, kCopyBitmap = 2728, kStateMask = 2740, kMaskOffset = 3000;
    UINT state = 0, type = 0;
    HMODULE typeModule{};
    if (item.kind == kKindUnopenable) {
        int32_t listed = item.entry ? RsGetConflictState(item.entry, nullptr) : 0;
        state = listed == RS_CONFLICT_MAIN ? kCopyBitmap : kMainBitmap;
    } else if (item.kind == kKindCopy && item.record) {
        int32_t own = RsGetConflictState(item.record, nullptr);
        if (own == RS_CONFLICT_COPY || own == RS_CONFLICT_MAIN) {
            state = own == RS_CONFLICT_COPY ? kCopyBitmap : kMainBitmap;
            PSECTIONINST section = Book_GetSectionFromRecord(BookGetBookWindow(window), item.record);
            if (section && section->type) {
                type = section->type->newEntryBitmap;
                typeModule = section->type->hResources;
            }
        }
    }
    PlClearError();
    if (!state)
        return HBITMAP();
    HBITMAP pair = PlMakeTreeImage(g.hResources, state, type, kStateMask, type ? type + kMaskOffset : 0, typeModule);
    PlClearError();
    return pair;
}
constexpr int32_t kPairWidth = 32, kPairHeight = 16;
constexpr COLORREF kPairClear = 0xffff00;

bool Live(const ConfItem *item) {
    const auto &items = Menu().items;
    return std::find(items.begin(), items.end(), item) != items.end();
}

std::string Text(HWND window, const ConfItem &item) {
    if (item.kind == kKindCopy)
        return LinkFarEndText(window, LINK_KIND_ENTRY, item.record, nullptr);
    char text[256] = "";
    LoadStringA(g.hResources, item.kind == kKindDialog ? kStrDialogItem : kLinkStrUnopenable, text, sizeof text);
    return text;
}

bool Append(HWND window, HMENU popup, uint32_t kind, MEMREC *record) {
    ConfMenu &menu = Menu();
    auto *item = new ConfItem;
    item->kind = kind;
    item->menu = popup;
    item->record = record;
    item->entry = menu.record;
    UINT id = menu.nextId++;
    STATICEVENTDATA data{};
    data.word5 = reinterpret_cast<uintptr_t>(item);
    if (!AppendMenuA(popup, MF_OWNERDRAW | MF_ENABLED, id, reinterpret_cast<LPCSTR>(item))) {
        if (record)
            RsReleaseRecord(record, 0);
        delete item;
        return PlReportError(kErrNoMenu, "AppendMenu") != 0 && false;
    }
    menu.items.push_back(item);
    return PumpAddEventTransientCommandEvent(window, id, PUMP_POS_FRONT, &data, ConfMenu_OnCommand,
                                             Conf_OnPurgeCommandHandler, BE_ENDLINKMENU) != 0;
}

SIZE Measure(HWND window, const ConfItem *item) {
    ConfMenu &menu = Menu();
    SIZE size{menu.rowBitmap.cx + kPictureGap, menu.rowBitmap.cy + 1};
    if (HBITMAP pair = item ? PairOf(window, *item) : HBITMAP()) {
        DeleteObject(pair);
        size.cx = kPairWidth + kPictureGap;
    }
    HDC dc = GetDC(window);
    if (!dc)
        return size;
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, BOOK_STOCK_FONT_TEXT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    std::string text = item ? Text(window, *item) : std::string();
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, kLinkTextFlags | DT_CALCRECT);
    size.cx += r.right - r.left + kCellInset;
    if (item && item->kind == kKindDialog) // indented by a picture's width, less the check mark's
        size.cx += menu.rowBitmap.cx - LOWORD(GetMenuCheckMarkDimensions());
    size.cy = std::max<LONG>(size.cy, tm.tmHeight + tm.tmExternalLeading);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    size.cx += kCellGrowth;
    size.cy += kCellGrowth;
    return size;
}

void Paint(HWND window, HDC dc, const ConfItem *item, RECT rect, bool selected) {
    HGDIOBJ white = GetStockObject(WHITE_BRUSH), black = GetStockObject(BLACK_BRUSH);
    HBRUSH fill = CreateSolidBrush(selected ? kCellDark : kCellGrey);
    if (fill) {
        PlFill3DRect(dc, &rect, fill, HBRUSH(selected ? black : white), HBRUSH(selected ? white : black));
        DeleteObject(fill);
    }
    if (!item)
        return;
    COLORREF oldBack = SetBkColor(dc, selected ? kCellDark : kCellGrey);
    COLORREF oldText = SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    RECT text = rect;
    text.left += kCellInset + Menu().rowBitmap.cx + kPictureGap;
    if (HBITMAP pair = PairOf(window, *item)) {
        int32_t top = (rect.top + rect.bottom - kPairHeight) / 2;
        RECT at{rect.left + kCellInset, top, rect.left + kCellInset + kPairWidth, top + kPairHeight};
        PlDrawTransparentBitmap(dc, &at, pair, HBITMAP(), kPairClear);
        DeleteObject(pair);
        text.left = at.right + kPictureGap;
    } else if (item->kind == kKindCopy) {
        int32_t left = LinkDrawFarEndPicture(window, dc, rect, LINK_KIND_ENTRY, item->record);
        text.left = std::max<LONG>(rect.left + kCellInset, left);
    } else if (item->kind == kKindDialog) {
        text.left += Menu().rowBitmap.cx; // indented
    }
    std::string s = Text(window, *item);
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, BOOK_STOCK_FONT_TEXT));
    DrawTextA(dc, s.c_str(), -1, &text, kLinkTextFlags);
    SelectObject(dc, old);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

bool Ours(UINT type, ULONG_PTR data) {
    auto *item = reinterpret_cast<const ConfItem *>(data);
    return type == ODT_MENU && Menu().open && item && Live(item);
}

} // namespace conflicts

using conflicts::ConfItem;

int32_t CALLBACK ConfMenu_OnInitMenuPopup(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    using namespace conflicts;
    HWND window = block->hwnd;
    HMENU popup = HMENU::FromValue(static_cast<uint32_t>(block->wParam));
    ConfMenu &menu = Menu();
    if (!menu.open || GetMenuItemCount(popup) > 0)
        return PUMP_CONTINUE;
    PlBeginWait();
    bool ok = true;
    uint32_t copies = 0;
    MEMLINK *link = RsFirstLink(menu.record, static_cast<int32_t>(RS_LINK_CONFLICT));
    while (ok && link && link != RS_FAILED_LINK) {
        MEMREC *far = RsOpenLinkTarget(link, 1);
        if (far == RS_FAILED_RECORD) {
            PlClearError();
            far = nullptr;
        }
        if (!far)
            PlClearError();
        RsReleaseLink(link);
        if (far && copies == kMaxCopies) {
            RsReleaseRecord(far, 0);
            link = nullptr;
            break;
        }
        ok = Append(window, popup, far ? kKindCopy : kKindUnopenable, far);
        copies += far ? 1 : 0;
        link = ok ? RsNextLink(menu.record) : nullptr;
    }
    if (link == RS_FAILED_LINK)
        ok = PlReportError(kErrKind, "conflict links") != 0 && false;
    if (ok) {
        RsAddRecordRef(menu.record);
        ok = Append(window, popup, kKindDialog, menu.record);
    }
    PlEndWait();
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK ConfMenu_OnMeasureItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(block->lParam);
    if (!m || !conflicts::Ours(m->CtlType, m->itemData))
        return PUMP_CONTINUE;
    SIZE size = conflicts::Measure(block->hwnd, reinterpret_cast<const ConfItem *>(m->itemData));
    m->itemWidth = static_cast<UINT>(size.cx);
    m->itemHeight = static_cast<UINT>(size.cy);
    block->result = 0;
    return PUMP_HANDLED;
}

int32_t CALLBACK ConfMenu_OnDrawItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *d = reinterpret_cast<DRAWITEMSTRUCT *>(block->lParam);
    if (!d || !conflicts::Ours(d->CtlType, d->itemData))
        return PUMP_CONTINUE;
    conflicts::Paint(block->hwnd, d->hDC, reinterpret_cast<const ConfItem *>(d->itemData), d->rcItem,
                     (d->itemState & ODS_SELECTED) != 0);
    PlClearError();
    block->result = 1;
    return PUMP_HANDLED;
}

BOOL CALLBACK Conf_OnPurgeCommandHandler(HWND, PSTATICEVENTDATA data) {
    auto *item = reinterpret_cast<ConfItem *>(data->word5);
    auto &items = conflicts::Menu().items;
    if (item && conflicts::Live(item)) {
        if (item->record)
            RsReleaseRecord(item->record, 0);
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        delete item;
    }
    data->word5 = 0;
    return TRUE;
}

int32_t Conf_Activate(HWND window, MEMREC *record, uint32_t kind) {
    HWND book = BookGetBookWindow(window);
    if (kind == conflicts::kKindUnopenable) {
        PlMessageBox(window, g.hResources, nullptr, conflicts::kMsgUnopenable, MB_OK | MB_ICONINFORMATION, nullptr);
        return PUMP_HANDLED;
    }
    if (kind != conflicts::kKindCopy || !record)
        return PlReportError(conflicts::kErrKind, "conflict item");
    PSECTIONINST section = Book_GetSectionFromRecord(book, record);
    if (section) {
        SHOWENTRYREQUEST show{section, reinterpret_cast<uintptr_t>(record), 0};
        return PumpRaiseObjectEvent(book, BE_SHOWENTRY, 0, reinterpret_cast<LPARAM>(&show), nullptr, nullptr) ==
                       PUMP_FAILED
                   ? PUMP_FAILED
                   : PUMP_HANDLED;
    }
    PBOOKINST inst = BookGetInstance(book);
    if (inst && RsGetRecordTable(record) && inst->hFile == RsGetTableFile(RsGetRecordTable(record)))
        return PlReportError(conflicts::kErrInternal, "section");
    if (window != book)
        EndDialog(window, IDCANCEL);
    return Link_QueueReOpen(book, record) ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK ConfMenu_OnCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *item = reinterpret_cast<ConfItem *>(data->word5);
    if (!item || !conflicts::Live(item))
        return PUMP_CONTINUE;
    switch (item->kind) {
    case conflicts::kKindCopy:
    case conflicts::kKindUnopenable:
        return Conf_Activate(block->hwnd, item->record, item->kind);
    case conflicts::kKindDialog:
        return ShowRepConflictDialogBox(block->hwnd, item->record) ? PUMP_HANDLED : PUMP_FAILED;
    default:
        return PlReportError(conflicts::kErrKind, "conflict item");
    }
}

int32_t Conf_BuildMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    using namespace conflicts;
    HWND window = block->hwnd;
    ConfMenu &menu = Menu();
    auto *record = data ? reinterpret_cast<MEMREC *>(data->record) : nullptr;
    if (!record || menu.open || !RsHasLinks(record, RS_LINK_CONFLICT))
        return PUMP_CONTINUE;
    menu.open = true;
    PPUMPHANDLER stop = nullptr;
    bool ok = BeginObjectMenu(window, ConfMenu_OnMeasureItem, ConfMenu_OnDrawItem, ConfMenu_OnInitMenuPopup, &stop);
    HMENU popup = ok ? CreatePopupMenu() : HMENU();
    if (ok && !popup)
        ok = PlReportError(kErrNoMenu, "CreatePopupMenu");
    menu.rowBitmap = LinkBitmapSize(g.hResources, kLinkRowBitmap);
    menu.nextId = 1;
    menu.record = record;
    ok = TrackObjectMenu(block, node, data, popup, stop, ok);
    menu.record = nullptr;
    menu.open = false;
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK Conf_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (!data || data->id != LINK_OBJ_CONFLICT)
        return PUMP_CONTINUE;
    return Conf_BuildMenu(block, node, data);
}

namespace conflicts {

bool Unlink(MEMREC *copy, MEMREC *main) {
    return RsUnlinkRecords(copy, main, RS_LINK_CONFLICT) && RsUnlinkRecords(main, copy, RS_LINK_CONFLICT);
}

void RebuildPages(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return;
    if (inst->pLeftSection)
        BookReconstructPages(window, inst->pLeftSection, -1);
    if (inst->pRightSection && inst->pRightSection != inst->pLeftSection)
        BookReconstructPages(window, inst->pRightSection, -1);
}

} // namespace conflicts

BOOL Conf_KeepConflict(HWND window, MEMREC *copy, MEMREC *main) {
    if (!copy || !main || !conflicts::Unlink(copy, main))
        return FALSE;
    conflicts::RebuildPages(BookGetBookWindow(window));
    return TRUE;
}

BOOL Conf_DeleteConflict(HWND window, MEMREC *copy, MEMREC *main) {
    if (!copy || !main || !conflicts::Unlink(copy, main) || RsLockRecord(copy) != 1 || !RsDeleteRecord(copy))
        return FALSE;
    RsReleaseRecord(copy, 0); // the caller's handle of the copy goes with it
    conflicts::RebuildPages(BookGetBookWindow(window));
    return TRUE;
}

BOOL Conf_AddHandlers(HWND window) {
    return PumpAddObjectClassEvent(window, BOOK_CLASS_LINK, PUMP_POS_END, WM_LBUTTONDOWN, Conf_OnLButtonDown) !=
           nullptr;
}
