// "__FILTER": the filters a book keeps, one record each; created with every
// new book, opened and closed with it; the filters menu of the book window
// (the shown filters, each a command that applies it). Applying is in
// filterapply.cpp.
#include <cstdio>
#include <iterator>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "book/tables/tables_private.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__FILTER";
constexpr uint32_t kMenuFilterName = 2, kMenuFilterShow = 9;
constexpr int kMenuFilters = 2;       // the popup of the menu bar that holds the filters popup
constexpr int kFiltersAfterViews = 8; // its position after the sections' view items
constexpr uint32_t kNumbered = 9;     // filters listed by number; the next item opens the dialog
constexpr UINT kStrMoreFilters = 26131;
constexpr uint32_t kCmdOpenDialog = 4004;

const FIELDDEF kFields[] = {
    {2, "FilterName", RS_FIELD_TEXT | RS_FIELD_ORDERED_KEY, 60},
    {3, "FilterSection", 0x40e, 1},
    {4, "FilterField", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {5, "FilterTest", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {6, "FilterValue", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {7, "FilterOp", RS_FIELD_TEXT | RS_FIELD_LIST, 1},
    {8, "FilterNumLines", RS_FIELD_WORD, 1},
    {9, "FilterShow", RS_FIELD_BOOL, 1},
};

// Ends a filters-menu command: its item leaves the menu and its filter
// record is let go.
BOOL CALLBACK Filters_OnKillEvent(HWND window, PSTATICEVENTDATA data) {
    HMENU menu = GetMenu(window);
    if (!menu)
        PlReportError(kTablesErrDialog);
    else
        DeleteMenu(menu, static_cast<UINT>(data->word4), MF_BYCOMMAND);
    if (auto *record = reinterpret_cast<MEMREC *>(data->word5))
        RsReleaseRecord(record, 0);
    return TRUE;
}

// The tenth item: the filters dialog opens (posted, so the menu is gone).
int32_t CALLBACK ShowFiltersDialogBoxNot(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PostMessageA(block->hwnd, PUMP_MSG_COMMAND2, kCmdOpenDialog, 0);
    return PUMP_CONTINUE;
}

// The filters popup and its item's position in the view popup; false with
// error 5 when a menu is missing.
bool FindFiltersPopup(HWND window, PBOOKINST inst, HMENU *view, int *position, HMENU *popup) {
    HMENU bar = GetMenu(window);
    *view = bar ? GetSubMenu(bar, kMenuFilters) : HMENU{};
    *position = inst->nViewMenuItems + kFiltersAfterViews;
    *popup = *view ? GetSubMenu(*view, *position) : HMENU{};
    if (!*popup)
        PlReportError(kTablesErrDialog);
    return *popup != HMENU{};
}

// Lists the shown filters in name order; false on a failure.
bool ListFilters(HWND window, MEMTABLE *table, HMENU popup, uint32_t *shown) {
    for (int32_t at = RS_FETCH_FIRST;; at = RS_FETCH_NEXT) {
        MEMREC *r = RsFetchRecord(table, kMenuFilterName, at);
        if (r == RS_FAILED_RECORD)
            return false;
        if (!r)
            return true;
        const auto *show = static_cast<const uint32_t *>(RsGetField(r, kMenuFilterShow));
        const char *name = static_cast<const char *>(RsGetField(r, kMenuFilterName));
        if (!show || !*show || !name) {
            RsReleaseRecord(r, 0);
            continue;
        }
        const uint32_t k = ++*shown;
        const uint32_t command = k <= kNumbered ? BOOK_CMD_FILTER + k : BOOK_CMD_MOREFILTERS;
        bool ok;
        if (k <= kNumbered) {
            char text[96];
            std::snprintf(text, sizeof text, "&%u %s", k, name);
            ok = AppendMenuA(popup, MF_STRING, command, text) != FALSE;
        } else {
            LPSTR more = BookLoadString(g.hResources, kStrMoreFilters);
            ok = more && AppendMenuA(popup, MF_STRING, command, more);
            BookFreeString(more);
        }
        // The registration owns the record from here on.
        STATICEVENTDATA context{0, 0, 0, command, reinterpret_cast<uintptr_t>(r)};
        if (!ok || !PumpAddEventTransientCommandEvent(window, command, PUMP_POS_END, &context,
                                                      k <= kNumbered ? Filter_ExternalApply : ShowFiltersDialogBoxNot,
                                                      Filters_OnKillEvent, BE_ENDFILTER)) {
            if (ok)
                DeleteMenu(popup, command, MF_BYCOMMAND);
            RsReleaseRecord(r, 0);
            return false;
        }
        if (k > kNumbered)
            return true;
    }
}

} // namespace

int32_t Filter_BuildMenu(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !inst->tables.filters || !PumpPrepareForStateChange(window))
        return 0;
    HMENU view{}, popup{};
    int position = 0;
    uint32_t shown = 0;
    bool ok = PumpRaiseObjectEvent(window, BE_ENDFILTER, 0, 0, nullptr, nullptr) != 0 &&
              FindFiltersPopup(window, inst, &view, &position, &popup);
    if (ok && (GetMenuState(view, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED)) {
        EnableMenuItem(view, static_cast<UINT>(position), MF_BYPOSITION | MF_ENABLED);
        DeleteMenu(popup, 0, MF_BYPOSITION); // the placeholder
    }
    ok = ok && ListFilters(window, inst->tables.filters, popup, &shown);
    if (ok && shown == 0)
        EnableMenuItem(view, static_cast<UINT>(position), MF_BYPOSITION | MF_GRAYED);
    PumpFinishedStateChange(window, ok);
    return ok ? 1 : 0;
}

int32_t CALLBACK Filter_ExternalApply(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    // Editing in progress ends first.
    int32_t result = PumpRaiseObjectEvent(window, BE_CANCELMODE, 1, 0, nullptr, nullptr);
    if (result != 1)
        return result;
    auto *filter = reinterpret_cast<MEMREC *>(data ? data->word5 : 0);
    if (!filter)
        PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_CLEARFILTERS, 0, nullptr, nullptr);
    else
        Filter_Apply(window, filter);
    return PUMP_CONTINUE;
}

int32_t Filter_CreateTable(MEMFILE *file) {
    return TablesCreateClosed(file, kTable, BOOK_TABLE_FILTER, kFields, std::size(kFields), kTablesErrFailed);
}

int32_t CALLBACK Filter_FilterStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesDefaultNew(block, Filter_CreateTable);
}

int32_t CALLBACK Filter_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !PumpPrepareForStateChange(window))
        return 0;
    // A table the user may not read at all fails the event.
    bool ok = TablesOpen(inst->hFile, kTable, kTablesErrFailed, &inst->tables.filters) &&
              RsGetTableAccess(inst->tables.filters) != 0;
    // The filters dialog is offered until the book closes.
    ok = ok && PumpAddEventTransientCommandEvent(window, BOOK_CMD_FILTERS, PUMP_POS_END, nullptr, ShowFiltersDialogBox,
                                                 nullptr, BE_FILECLOSED) != FALSE;
    // A window without the book's menu bar (a headless book) has no
    // filters menu to build.
    if (ok && GetMenu(window))
        ok = Filter_BuildMenu(window) == 1;
    PumpFinishedStateChange(window, ok);
    return ok ? 1 : 0;
}

int32_t Filter_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 1;
    // An applied filter is cleared and the filters menu's commands end
    // before the table goes.
    if (!PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_CLEARFILTERS, 0, nullptr, nullptr) ||
        !PumpRaiseObjectEvent(window, BE_ENDFILTER, 0, 0, nullptr, nullptr))
        return 0;
    TablesClose(&inst->tables.filters);
    return 1;
}
