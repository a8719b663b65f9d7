// Item links, group links, the link choice and the data side's dialog
// runner (item_links.h).
#include "chart/data/item_links.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/data/data_block.h"
#include "chart/data/data_file.h"
#include "chart/data/data_sheet.h"
#include "chart/data/error_queue.h"
#include "chart/data/host_ranges.h"
#include "chart/data/link_texts.h"
#include "chart/data/range_cursor.h"
#include "chart/core/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/user/messages.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

// ---- The dialog runner -------------------------------------------------------

struct DialogSlot {
    HWND window;
    DLGPROC procedure;
    intptr_t user_value;
    uint16_t template_id;
};

// The process's data-side dialogs: the table of open ones and what the
// next one to open brings.
struct DialogRunner {
    DialogSlot slots[CHT_DATA_DIALOG_SLOTS] = {};
    DLGPROC next_procedure = nullptr;
    intptr_t next_user_value = 0;
    uint16_t next_template = 0;
    bool opening = false;
    int32_t nesting = 0;
};

DialogRunner &Runner() {
    static DialogRunner runner;
    return runner;
}

DialogSlot *SlotOf(HWND window) {
    for (DialogSlot &s : Runner().slots)
        if (s.window && s.window == window)
            return &s;
    return nullptr;
}

DialogSlot *FreeSlot() {
    for (DialogSlot &s : Runner().slots)
        if (!s.window)
            return &s;
    return nullptr;
}

bool AllSlotsTaken() { return FreeSlot() == nullptr; }

// A dialog without a procedure of its own: OK answers 1, Cancel 0.
INT_PTR CALLBACK PlainDialog(HWND window, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wparam) == IDOK ? 1 : 0);
        return 1;
    }
    return 0;
}

void CentreOnScreen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const int width = (client.right - client.left) + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int height =
        (client.bottom - client.top) + GetSystemMetrics(SM_CYCAPTION) + 3 * GetSystemMetrics(SM_CYDLGFRAME);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const int screen_width = display ? GetDeviceCaps(display, HORZRES) : GetSystemMetrics(SM_CXSCREEN);
    const int screen_height = display ? GetDeviceCaps(display, VERTRES) : GetSystemMetrics(SM_CYSCREEN);
    if (display)
        DeleteDC(display);
    MoveWindow(window, (screen_width - width) / 2, (screen_height - height) / 2, width, height, FALSE);
}

INT_PTR CALLBACK SharedDialog(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogRunner &r = Runner();
    DialogSlot *slot = SlotOf(window);
    if (!slot) {
        // Only the dialog being opened takes a slot (not one whose last
        // messages arrive after its slot was freed).
        slot = r.opening ? FreeSlot() : nullptr;
        if (!slot)
            return 0;
        r.opening = false;
        *slot =
            DialogSlot{window, r.next_procedure ? r.next_procedure : PlainDialog, r.next_user_value, r.next_template};
    }
    if (message == WM_INITDIALOG) {
        CentreOnScreen(window);
        lparam = LPARAM(slot->user_value);
    }
    if (message == WM_MENUSELECT) {
        if (ChtInstance *chart = chCurrentChart())
            SendMessageA(HWND(chart->host_window), message, wparam, lparam);
    }
    const DLGPROC procedure = slot->procedure;
    const INT_PTR answer = procedure(window, message, WPARAM(wparam & 0xFFFF), lparam);
    chErrorShow(uint32_t(uintptr_t(window.Value())));
    if (message == WM_DESTROY) {
        if (DialogSlot *s = SlotOf(window))
            *s = DialogSlot{};
    }
    return INT_PTR(int16_t(answer & 0xFFFF));
}

// ---- Item links ----------------------------------------------------------------

struct GroupRow {
    uint16_t group, first, step, members, point_limit;
    bool single_point;
};

// The group table, in its order.
constexpr GroupRow kGroups[] = {
    {225, 233, 1, 1, 16000, false}, {224, 121, 1, 30, 1, false},    {226, 1, 1, 30, 16000, false},
    {223, 211, 1, 3, 1, true},      {219, 31, 1, 30, 16000, false}, {218, 214, 1, 3, 1, true},
};
// Further single items read from the host with the groups.
constexpr uint16_t kSingleItems[] = {231, 232, 235, 236, 239, 240};
constexpr uint16_t kSeriesNames = 224;
constexpr uint16_t kCategoryLabels = 225;
constexpr uint16_t kSeriesData = 226;
constexpr uint16_t kSecondData = 219;
constexpr uint16_t kCategoryItem = 233;
constexpr uint16_t kFirstNameItem = 121;
constexpr uint16_t kLastSeriesItem = 30;
constexpr uint16_t kMemberFlagsDefault = 2;
constexpr uint16_t kNewLink = CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC;
constexpr uint32_t kLinkTextBytes = 512;

const GroupRow *GroupOfItem(uint16_t group) {
    for (const GroupRow &row : kGroups)
        if (row.group == group)
            return &row;
    return nullptr;
}

bool UsesOwnSheet(const ChtInstance *chart) { return chart && (chart->sheet_flags & CHT_SHEET_OWN_DATA) != 0; }

ChtLink *Entry(const ChtItemLink *link) { return link->links ? chLinkFind(link->links, link->item) : nullptr; }

bool EmptyRange(const CellRange &r) { return r.first_row > r.last_row || r.first_column > r.last_column; }

bool SheetRunsSeriesDown(const ChtInstance *chart) {
    return chart && chart->data_sheet && chSheetQuery(chart->data_sheet, CHT_SQ_BIT0) != 0;
}

// Runs across (one row, several columns) or down (one column, several rows).
bool Across(const CellRange &r) { return r.first_row == r.last_row && r.first_column < r.last_column; }
bool Down(const CellRange &r) { return r.first_column == r.last_column && r.first_row < r.last_row; }

// A new link of the sheet's list for item, from text; made or not.
bool MakeEntry(ChtItemLink *link, uint16_t item, const char *text, uint16_t flags) {
    chLinkRemove(link->links, item);
    if (!text || !text[0])
        return true;
    if (chLinkAdd(link->links, item, text, CHT_LINK_FORMAT_CHART, flags, chLinkForward))
        return true;
    chErrorDrop(0);
    return false;
}

// Series data and category labels on a sheet that holds next to nothing:
// a link across while series run in columns, or down while they run in
// rows, turns the orientation, unless another such link already runs the
// sheet's way.
void FollowOrientation(ChtItemLink *link) {
    ChtDataSheet *sheet = link->instance ? link->instance->data_sheet : nullptr;
    const uint16_t item = link->item;
    if (!sheet || !(item == kCategoryItem || (item >= 1 && item <= kLastSeriesItem)))
        return;
    if (chSheetQuery(sheet, CHT_SQ_HIGH_COLUMN) >= 2 || chSheetQuery(sheet, CHT_SQ_HIGH_ROW) >= 2)
        return;
    CellRange r{};
    if (!link_get_range(link, &r) || EmptyRange(r))
        return;
    const bool columns = SheetRunsSeriesDown(link->instance);
    if (!((Across(r) && columns) || (Down(r) && !columns)))
        return;
    for (uint16_t each = 1; each <= kLastSeriesItem + 1; ++each) {
        const uint16_t other_item = each > kLastSeriesItem ? kCategoryItem : each;
        ChtItemLink other{};
        link_init(&other, link->instance, link->links, other_item);
        CellRange o{};
        if (other_item != item && link_get_range(&other, &o) && !EmptyRange(o) &&
            ((Down(o) && columns) || (Across(o) && !columns)))
            return;
    }
    chSheetSetFlag(sheet, CHT_SQ_BIT0, columns ? 0 : 1);
}

// The link text of a group's file with another range.
bool MemberText(ChtLink *group, const CellRange &range, char *out, uint32_t size) {
    char text[kLinkTextBytes] = "";
    if (LMQueryString(group, 1, text, sizeof text) != 0)
        return false;
    if (chLinkTextWithRange(text, &range, out, size) == 0)
        return true;
    chErrorDrop(0);
    return false;
}

// The flags members get: from the link of the group's first member, else
// of item 1, 121 or 233, the first that has one.
uint16_t MemberFlags(const ChtItemLink *link, const GroupRow &row) {
    if (!UsesOwnSheet(link->instance) || !link->links)
        return kMemberFlagsDefault;
    for (uint16_t item : {row.first, uint16_t(1), kFirstNameItem, kCategoryItem}) {
        if (ChtLink *l = chLinkFind(link->links, item)) {
            const int32_t status = LMQueryStatus(l);
            return uint16_t(((status & CHT_LINK_AUTOMATIC) ? 2 : 0) + ((status & CHT_LINK_ACTIVE) ? 1 : 0));
        }
    }
    return kMemberFlagsDefault;
}

bool AnyActive(ChtLinkList *links, uint16_t first, uint16_t last) {
    for (uint16_t item = first; item <= last; ++item)
        if (ChtLink *l = chLinkFind(links, item); l && (LMQueryStatus(l) & CHT_LINK_ACTIVE))
            return true;
    return false;
}

// ---- The host's ranges ---------------------------------------------------------

// Brackets a change the engine makes to the host's ranges.
constexpr uint16_t kHostRangeChange = 64776;
constexpr int32_t kHostDone = 2;
// The cell of an item that holds its link text while the link is off.
constexpr uint32_t kLinkTextCell = 1;

bool HostHolds(ChtInstance *chart, uint16_t item) { return chCallHost(chart, CHT_HOST_HOLDS_RANGE, 0, item) != 0; }

void HostDrop(ChtInstance *chart, uint16_t item) { chCallHost(chart, CHT_HOST_DROP_RANGE, 0, item); }

// The range the host keeps for item, zero-based from its sizes.
bool HostRange(ChtInstance *chart, uint16_t item, CellRange *range) {
    ChtRangeQuery q = {};
    q.kind = CHT_RANGE_QUERY_EXTENT;
    chCallHost(chart, CHT_HOST_RANGE_QUERY, reinterpret_cast<intptr_t>(&q), item);
    if (q.result != kHostDone)
        return false;
    const auto last = [](int32_t first, int32_t end) {
        const int64_t size = int64_t(end) - int64_t(first) + 1;
        return uint16_t(size < 1 ? 0 : (size > UINT16_MAX ? UINT16_MAX : size - 1));
    };
    *range = CellRange{0, last(q.first_column, q.last_column), 0, last(q.first_row, q.last_row),
                       0, last(q.first_sheet, q.last_sheet)};
    return true;
}

// A member's place in its group (0 for an item outside every group).
uint16_t MemberIndex(uint16_t member) {
    for (const GroupRow &row : kGroups)
        if (member >= row.first && member < row.first + row.members * row.step)
            return uint16_t((member - row.first) / row.step);
    return 0;
}

// A member's range carved by the host from the group's: the rectangle
// range of the group's cells.
void HostMemberRange(ChtInstance *chart, uint16_t group, uint16_t member, const CellRange &range, uint16_t flags) {
    if (HostHolds(chart, member))
        HostDrop(chart, member);
    ChtSubRange sub = {group, range.first_row, range.first_column, uint16_t(range.last_row - range.first_row + 1),
                       uint16_t(range.last_column - range.first_column + 1)};
    chCallHost(chart, CHT_HOST_SUB_RANGE, reinterpret_cast<intptr_t>(&sub),
               intptr_t(uint32_t(member) | uint32_t(MemberIndex(member)) << 16));
    if (flags & 2)
        chCallHost(chart, CHT_HOST_PREPARE_RANGE, intptr_t(CHT_RANGE_PREPARE_OPTIONS), member);
}

// The host's range text of item (UTF-16, 512 units) as ANSI; false when
// the host has none or an empty one.
bool HostRangeText(ChtInstance *chart, uint16_t item, char *text, uint32_t size) {
    uint16_t wide[kLinkTextBytes] = {};
    ChtRangeQuery q = {};
    q.kind = CHT_RANGE_QUERY_TEXT;
    q.size = sizeof wide;
    q.buffer = wide;
    chCallHost(chart, CHT_HOST_RANGE_QUERY, reinterpret_cast<intptr_t>(&q), item);
    wide[kLinkTextBytes - 1] = 0;
    text[0] = 0;
    if (q.result != kHostDone || !wide[0])
        return false;
    chUniToAnsi(text, size, wide);
    return text[0] != 0;
}

// The cells of a host range, as many as count, into the item's cells of
// the chart's sheet from first on: numbers as numbers, texts as texts. The
// cells read.
uint32_t ReadHostCells(ChtInstance *chart, uint16_t item, uint32_t first, uint32_t count) {
    ChtDataSheet *sheet = chart ? chart->data_sheet : nullptr;
    ChtRangeCursor cursor{};
    if (!sheet || !init_range_cursor(item, 0, 0, &cursor))
        return 0;
    uint32_t kind = 0, read = 0;
    for (; read < count && get_next_cell(&cursor, &kind, CHT_CURSOR_FLAG_VALUE); ++read) {
        const uint32_t cell = first + read;
        if (kind == CHT_CURSOR_KIND_NUMBER)
            chSheetSetCellNumber(sheet, item, cell, cursor.value);
        else if (kind == CHT_CURSOR_KIND_TEXT)
            chSheetSetCellText(sheet, item, cell, cursor.text ? cursor.text : "", 1);
    }
    end_range_cursor(&cursor);
    return read;
}

// One item read from the host: its range text made its link (with flags)
// and, with a point limit, its cells read.
void ReadHostItem(ChtItemLink *link, uint16_t item, uint16_t flags, uint32_t limit) {
    char text[kLinkTextBytes] = "";
    if (!HostRangeText(link->instance, item, text, sizeof text))
        return;
    MakeEntry(link, item, text, flags);
    if (limit)
        ReadHostCells(link->instance, item, 1, limit);
}

// An item of the host's ranges made active from the text its cell holds,
// or made inactive: its link text kept in its cell and its range dropped.
int32_t HostSetActive(ChtInstance *chart, uint16_t item, int32_t active) {
    const bool held = HostHolds(chart, item);
    ChtDataSheet *sheet = chart->data_sheet;
    if (active && !held) {
        char text[kLinkTextBytes] = "";
        if (!sheet || !chSheetGetCellText(sheet, item, kLinkTextCell, text, sizeof text, 1) || !text[0])
            return 0;
        chCallHost(chart, kHostRangeChange, 1, 0);
        const int32_t made = chSetItemText(chart, item, text, 0);
        chCallHost(chart, kHostRangeChange, 0, 0);
        return made ? 1 : 0;
    }
    if (!active && held) {
        char text[kLinkTextBytes] = "";
        uint16_t size = sizeof text;
        if (chGetLinkStr(chart, item, text, &size, 0) == kHostDone && sheet)
            chSheetSetCellText(sheet, item, kLinkTextCell, text, 1);
        HostDrop(chart, item);
    }
    return 1;
}

} // namespace

intptr_t dlg_run_owned(uint16_t template_id, DLGPROC procedure, intptr_t user_value, uint32_t owner) {
    DialogRunner &r = Runner();
    chErrorShowOnHost();
    if (AllSlotsTaken())
        return 0;
    r.next_procedure = procedure;
    r.next_user_value = user_value;
    r.next_template = template_id;
    r.opening = true;
    r.nesting += 1;
    const INT_PTR answer = DialogBoxParamA(chModule().language_library, MAKEINTRESOURCEA(template_id), HWND(owner),
                                           SharedDialog, LPARAM(user_value));
    r.nesting -= 1;
    r.opening = false;
    return answer < 0 ? 0 : answer;
}

intptr_t dlg_run(uint16_t template_id, DLGPROC procedure, intptr_t user_value) {
    const ChtInstance *chart = chCurrentChart();
    return dlg_run_owned(template_id, procedure, user_value, chart ? chart->host_window : 0);
}

intptr_t dlg_user_value(HWND window) {
    const DialogSlot *slot = SlotOf(window);
    return slot ? slot->user_value : 0;
}

HWND dlg_window(int32_t slot) {
    return slot >= 0 && slot < CHT_DATA_DIALOG_SLOTS ? Runner().slots[slot].window : HWND();
}

namespace {

INT_PTR CALLBACK LinkChoice(HWND window, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(window, CHT_LINK_CHOICE_KEEP, CHT_LINK_CHOICE_INACTIVE, CHT_LINK_CHOICE_KEEP);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            int answer = 0;
            for (int id = CHT_LINK_CHOICE_KEEP; id <= CHT_LINK_CHOICE_INACTIVE; ++id)
                if (IsDlgButtonChecked(window, id))
                    answer = id - CHT_LINK_CHOICE_KEEP;
            EndDialog(window, answer);
            return 1;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(window, 0);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

int32_t chConfirmLinkBreak(int32_t *answer, uint32_t owner) {
    const int32_t chosen = int32_t(dlg_run_owned(CHT_DIALOG_LINK_CHOICE, LinkChoice, 0, owner));
    if (answer)
        *answer = chosen;
    return chosen;
}

void link_init(ChtItemLink *link, ChtInstance *instance, ChtLinkList *links, uint16_t item) {
    if (!link)
        return;
    *link = ChtItemLink{instance, links, item};
}

void link_set_item(ChtItemLink *link, uint16_t item) {
    if (link)
        link->item = item;
}

void link_release(ChtItemLink *link) {
    if (link)
        *link = ChtItemLink{};
}

int32_t link_exists(ChtItemLink *link) {
    if (!link || !link->instance)
        return 0;
    if (UsesOwnSheet(link->instance))
        return Entry(link) ? 1 : 0;
    return chCallHost(link->instance, CHT_HOST_HOLDS_RANGE, 0, link->item) != 0 ? 1 : 0;
}

int32_t link_is_active(ChtItemLink *link) {
    if (!link || !link->instance)
        return 0;
    if (ChtLink *entry = Entry(link))
        return (LMQueryStatus(entry) & CHT_LINK_ACTIVE) ? 1 : 0;
    if (UsesOwnSheet(link->instance))
        return 0;
    return chCallHost(link->instance, CHT_HOST_HOLDS_RANGE, 0, link->item) != 0 ? 1 : 0;
}

int32_t link_get_text(ChtItemLink *link, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return 1;
    buffer[0] = 0;
    if (!link || !link->instance)
        return 0;
    if (!UsesOwnSheet(link->instance)) {
        uint16_t wide[kLinkTextBytes] = {};
        uint16_t room = sizeof wide;
        if (chGetLinkStr(link->instance, link->item, wide, &room, 0) != 2)
            return 0;
        const char *text = reinterpret_cast<const char *>(wide);
        if (std::strlen(text) >= size)
            return 1;
        std::memcpy(buffer, text, std::strlen(text) + 1);
        return 0;
    }
    ChtLink *entry = Entry(link);
    if (!entry)
        return 0;
    if (LMQueryString(entry, 1, buffer, size) != 0) {
        buffer[0] = 0;
        return 1;
    }
    return 0;
}

int32_t link_set_text(ChtItemLink *link, const char *text) {
    if (!link || !link->instance)
        return 0;
    if (!UsesOwnSheet(link->instance)) {
        uint16_t wide[kLinkTextBytes] = {};
        if (text && text[0])
            chAnsiToUni(wide, sizeof wide, text);
        return link_set_host_range(link, wide);
    }
    if (!link->links)
        return 0;
    // The orientation is judged before the link brings its data in.
    if (!MakeEntry(link, link->item, text, kNewLink))
        return 0;
    if (ChtLink *entry = Entry(link)) {
        FollowOrientation(link);
        chLinkConnect(entry, 0, 1);
    }
    return 1;
}

int32_t link_set_host_range(ChtItemLink *link, const uint16_t *text) {
    if (!link || !link->instance)
        return 0;
    ChtInstance *chart = link->instance;
    const uint16_t item = link->item;
    const bool empty = !text || !text[0];
    const bool own = UsesOwnSheet(chart);
    if (own) {
        char ansi[kLinkTextBytes] = "";
        if (!empty)
            chUniToAnsi(ansi, sizeof ansi, text);
        if (!link->links || !MakeEntry(link, item, ansi, CHT_LINK_AUTOMATIC))
            return 0;
    } else if (empty) {
        // Clearing an item of the host's ranges drops its range.
        if (HostHolds(chart, item))
            HostDrop(chart, item);
        return 1;
    }
    if (empty)
        return 1;
    // On the own sheet the link is what counts; the host's range follows
    // it where the host has one.
    const int32_t made = chHostRangeFromText(chart, item, text, nullptr);
    if (made < 0)
        return own ? 1 : 0;
    if (item == CHT_ITEM_WHOLE_RANGE)
        return own ? 1 : made;
    if (GroupOfItem(item)) {
        link_refresh_group(link);
    } else {
        chCallHost(chart, CHT_HOST_PREPARE_RANGE, intptr_t(CHT_RANGE_PREPARE_OPTIONS), item);
        if (chart->data_sheet)
            chSheetClearSeriesCells(chart->data_sheet, item);
    }
    return own ? 1 : made;
}

int32_t link_clear(ChtItemLink *link) { return link_set_text(link, ""); }

int32_t link_set_active(ChtItemLink *link, int32_t active) {
    if (link && link->instance && !UsesOwnSheet(link->instance))
        return HostSetActive(link->instance, link->item, active);
    ChtLink *entry = link ? Entry(link) : nullptr;
    if (!entry)
        return 0;
    LMSetLinkActive(entry, active ? 1 : 0);
    return 1;
}

int32_t link_get_range(ChtItemLink *link, CellRange *range) {
    if (!range)
        return 0;
    *range = CellRange{1, 0, 1, 0, 1, 0};
    if (link && link->instance && !UsesOwnSheet(link->instance))
        return HostRange(link->instance, link->item, range) ? 1 : 0;
    ChtLink *entry = link ? Entry(link) : nullptr;
    if (!entry)
        return 0;
    char text[kLinkTextBytes] = "";
    if (LMQueryString(entry, 1, text, sizeof text) != 0)
        return 0;
    CellRange r{};
    if (chLinkTextRange(text, &r) != 0)
        return 0;
    *range = r;
    return 1;
}

int32_t link_set_member_range(ChtItemLink *link, uint16_t member, const CellRange *range, uint16_t flags) {
    if (!link || !range || EmptyRange(*range))
        return 0;
    const bool host = link->instance && !UsesOwnSheet(link->instance);
    if (host)
        HostMemberRange(link->instance, link->item, member, *range, flags);
    ChtLink *group = Entry(link);
    if (host && !group)
        return 1;
    char text[kLinkTextBytes] = "";
    if (!group || !MemberText(group, *range, text, sizeof text))
        return 0;
    return MakeEntry(link, member, text, flags) ? 1 : 0;
}

int32_t link_refresh_group(ChtItemLink *link) {
    const GroupRow *row = link ? GroupOfItem(link->item) : nullptr;
    if (!row)
        return 1;
    // A group without a link (or host range) of its own leaves its
    // members' links alone.
    const bool host = link->instance && !UsesOwnSheet(link->instance);
    if (host ? !HostHolds(link->instance, link->item) : !Entry(link))
        return 0;
    CellRange r{};
    link_get_range(link, &r);
    bool across; // each column a member
    if (row->single_point)
        across = false;
    else if (row->group == kSeriesNames && !EmptyRange(r) && r.first_column == r.last_column)
        across = false;
    else if (row->group == kSeriesNames && !EmptyRange(r) && r.first_row == r.last_row)
        across = true;
    else
        across = SheetRunsSeriesDown(link->instance);
    const uint16_t flags = MemberFlags(link, *row);
    uint16_t k = 0;
    if (!EmptyRange(r)) {
        const uint32_t span =
            across ? uint32_t(r.last_column - r.first_column) + 1 : uint32_t(r.last_row - r.first_row) + 1;
        for (; k < row->members && k < span; ++k) {
            CellRange sub = r;
            if (across)
                sub.first_column = sub.last_column = uint16_t(r.first_column + k);
            else
                sub.first_row = sub.last_row = uint16_t(r.first_row + k);
            link_set_member_range(link, uint16_t(row->first + k * row->step), &sub, flags);
        }
    }
    for (; k < row->members; ++k) {
        const uint16_t member = uint16_t(row->first + k * row->step);
        if (link->links)
            chLinkRemove(link->links, member);
        if (host && HostHolds(link->instance, member))
            HostDrop(link->instance, member);
    }
    return 0;
}

uint16_t link_first_active_after(ChtLinkList *links, uint16_t item) {
    ChtLink *l = EnumLinks(links, nullptr);
    if (item) {
        while (l && l->id != item)
            l = EnumLinks(links, l);
        if (l)
            l = EnumLinks(links, l);
    }
    for (; l; l = EnumLinks(links, l))
        if (LMQueryStatus(l) & CHT_LINK_ACTIVE)
            return uint16_t(l->id);
    return 0;
}

int32_t dw_orientation_links(ChtInstance *instance, ChtLinkList *links, uint32_t owner) {
    if (!UsesOwnSheet(instance) || !links)
        return 1;
    const struct {
        uint16_t group, first, last;
    } checks[] = {{kSeriesData, 1, 30}, {kSeriesNames, 121, 150}, {kSecondData, 31, 60}};
    bool linked = false;
    for (const auto &c : checks) {
        if (ChtLink *g = chLinkFind(links, c.group))
            linked = linked || (LMQueryStatus(g) & CHT_LINK_ACTIVE);
        else
            linked = linked || AnyActive(links, c.first, c.last);
    }
    if (!linked)
        return 1;
    const int32_t answer = chConfirmLinkBreak(nullptr, owner ? owner : instance->host_window);
    if (answer == 2)
        for (ChtLink *l = EnumLinks(links, nullptr); l; l = EnumLinks(links, l))
            LMSetLinkActive(l, 0);
    return answer == 1 || answer == 2 ? 1 : 0;
}

int32_t dw_relink(ChtInstance *instance, ChtLinkList *links) {
    if (!links)
        return 0;
    ChtItemLink names{}, labels{}, data{}, second{};
    link_init(&names, instance, links, kSeriesNames);
    link_init(&labels, instance, links, kCategoryLabels);
    link_init(&data, instance, links, kSeriesData);
    link_init(&second, instance, links, kSecondData);
    char names_text[kLinkTextBytes] = "", labels_text[kLinkTextBytes] = "";
    link_get_text(&names, names_text, sizeof names_text);
    link_get_text(&labels, labels_text, sizeof labels_text);
    // Exchanged without connecting: the refresh below reads them.
    const uint16_t flags = CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC;
    MakeEntry(&names, kSeriesNames, labels_text, flags);
    MakeEntry(&labels, kCategoryLabels, names_text, flags);
    if (labels_text[0]) {
        link_refresh_group(&names);
        link_refresh_group(&labels);
    } else {
        link_refresh_group(&labels);
        link_refresh_group(&names);
    }
    link_refresh_group(&data);
    link_refresh_group(&second);
    chLinkListRefresh(links, 1);
    return 1;
}

namespace {

// The display name of a data item: the string of the language library
// that names the item in the data-range choices. Single series, names
// and text labels take the name of their whole kind; title, note and
// axis-title items take their own line's name. 0 for an item without
// one.
uint32_t ItemNameString(uint16_t item) {
    if (item >= 1 && item <= 30)
        return 4200; // "Series Data"
    if (item >= 31 && item <= 60)
        return 5000; // "Series Text Labels"
    if (item >= 121 && item <= 150)
        return 4300; // "Series Names"
    if (item >= 211 && item <= 213)
        return 4401u + (item - 211u); // "Title Line 1" ...
    if (item >= 214 && item <= 216)
        return 4901u + (item - 214u); // "Note Line 1" ...
    switch (item) {
    case 218:
        return 4900; // "Note Lines"
    case 219:
        return 5000;
    case 223:
        return 4400; // "Title Lines"
    case 224:
        return 4300;
    case 225:
    case 233:
        return 4600; // "X Axis Labels"
    case 226:
        return 4000; // "All Series"
    case 231:
    case 232:
        return 4501u + (item - 231u); // "X Axis Title", "X Axis Subtitle"
    case 235:
    case 236:
        return 4701u + (item - 235u); // "Y Axis Title", "Y Axis Subtitle"
    case 239:
    case 240:
        return 4801u + (item - 239u); // secondary Y axis title, subtitle
    case 255:
        return 4100; // "Whole Data Range"
    default:
        return 0;
    }
}

// Kind 1 of link_info: the item's display name, whether or not it has a
// link.
int32_t ItemDisplayName(uint16_t item, uint16_t *buffer, uint32_t *size) {
    const uint32_t id = ItemNameString(item);
    char name[kLinkTextBytes] = "";
    if (!id || chLoadResString(id, name, sizeof name) <= 0)
        return 0;
    const uint32_t needed = uint32_t(std::strlen(name) + 1) * 2;
    if (*size < needed) {
        *size = needed;
        return 0;
    }
    chAnsiToUni(buffer, *size, name);
    return 1;
}

} // namespace

int32_t link_info(ChtItemLink *link, uint16_t *buffer, int32_t kind, uint32_t *size) {
    if (!buffer || !size)
        return 0;
    if (*size >= 2)
        buffer[0] = 0;
    if (kind == 1)
        return link ? ItemDisplayName(link->item, buffer, size) : 0;
    // Kinds 2, 3 and 4: the application in full and in short, the whole
    // link text.
    int32_t part = 0;
    switch (kind) {
    case 2:
        part = 6;
        break;
    case 3:
        part = 7;
        break;
    case 4:
        part = 1;
        break;
    default:
        return 0;
    }
    ChtLink *entry = link ? Entry(link) : nullptr;
    if (!entry)
        return 0;
    const int32_t result = LMQueryUniString(entry, part, buffer, size);
    if (result == 0)
        return 1;
    if (result != 1)
        chErrorDrop(0);
    return 0;
}

int32_t link_refresh_all(ChtInstance *instance) {
    if (!instance)
        return 0;
    ChtLinkList *links = chChartLinks(instance, true);
    if (!links)
        return 0;
    ChtChartScope scope(instance);
    ChtItemLink link{};
    link_init(&link, instance, links, 0);
    for (const GroupRow &row : kGroups) {
        ReadHostItem(&link, row.group, 0, 0);
        for (uint16_t k = 0; k < row.members; ++k)
            ReadHostItem(&link, uint16_t(row.first + k * row.step), CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC,
                         row.point_limit);
    }
    for (uint16_t item : kSingleItems)
        ReadHostItem(&link, item, CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC, 1);
    return 1;
}

int32_t chReadHostNameCell(ChtInstance *instance, uint16_t item) {
    return ReadHostCells(instance, item, 0, 1) == 1 ? 1 : 0;
}

int32_t link_rebuild(ChtInstance *instance) {
    ChtLinkList *links = chChartLinks(instance, true);
    if (!links)
        return 0;
    if (instance->data_block)
        instance->data_block->link_record = links;
    ChtDataSheet *sheet = instance->data_sheet;
    const auto clear = [&](uint16_t item) {
        if (HostHolds(instance, item))
            chSheetClearSeriesCells(sheet, item);
    };
    for (uint16_t item = 1; item <= 60; ++item)
        clear(item);
    clear(kCategoryItem);
    return 1;
}

uint16_t link_group_of(uint16_t item) {
    for (const GroupRow &row : kGroups)
        if (item >= row.first && item < row.first + row.members * row.step)
            return row.group;
    return 0;
}
