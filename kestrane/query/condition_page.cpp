// The condition pages (see condition_page.h).
#include "kestrane/query/condition_page.h"

#include <cstring>
#include <memory>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/query_page.h"
#include "kestrane/query/value_grid.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kGridStyle = 0x40802226u; // child, border, the grid's scroll and value flags
constexpr uint32_t kFieldFlags = 0x340;      // no pictures, summaries or variables
constexpr uint32_t kNoMemoFlag = 0x10;
constexpr uint32_t kFindFieldNameOptions = 137;
constexpr int32_t kRowPadding = 4;
constexpr int kPageMemoOperators = 19;
constexpr int kPageRelative = 14, kPageNextMonth = 17, kPageLastMonth = 18;
constexpr size_t kPropertyTextRoom = 512;
constexpr int kNameRoom = 300;
constexpr int32_t kGridKinds[5] = {kGridValueList, kGridSingle, kGridRange, kGridChoice, kGridNone};
constexpr int32_t kRangeTo = 2; // the range grid's to-column (1 is the middle word)

int32_t &LivingPages() {
    static int32_t living = 0;
    return living;
}

int SlotOfKind(int32_t kind) {
    for (int i = 0; i < 5; ++i)
        if (kGridKinds[i] == kind)
            return i;
    return -1;
}

std::string Cell(HWND grid, int32_t column, int32_t row) { return ValueGridCell(grid, column, row); }
void GoTo(HWND grid, int32_t column, int32_t row) { ValueGridGoTo(grid, column, row); }
void SetCell(HWND grid, int32_t column, int32_t row, const std::string &text) {
    ValueGridSetCell(grid, column, row, text);
}
int32_t RowCount(HWND grid) { return ValueGridRowCount(grid); }

// A row added at the end; the current cell stays where it was.
void AppendRow(HWND grid, bool range) {
    const int32_t column = ValueGridCurrentColumn(grid), row = ValueGridCurrentRow(grid);
    ValueGridAddRow(grid, 0);
    if (range)
        SetCell(grid, 1, RowCount(grid) - 1, LoadTextString(kTextRangeMiddle));
    if (column >= 0 && row >= 0)
        GoTo(grid, column, row);
}

// The driver questions of a table of a join, asked through the X calls.
class TableDriverQuestions : public ConditionDriver {
  public:
    explicit TableDriverQuestions(ATableDescriptor *table) : table_(table) {}
    bool HasProperty1() override { return DriverHasProperty1(table_); }
    bool FieldNumber(int32_t property, int32_t *value) override {
        if (!table_ || !table_->handle)
            return false;
        int32_t v = 0;
        if (XGetFieldProperty(table_->handle, 0, property, reinterpret_cast<DrvArg>(&v)) != 0)
            return false;
        *value = v;
        return true;
    }
    bool RewriteText(int32_t property, int32_t field, std::string &text) override {
        if (!table_ || !table_->handle || text.size() >= kPropertyTextRoom)
            return false;
        // int32_t-aligned room; the last byte stays NUL whatever the driver writes.
        int32_t buffer[kPropertyTextRoom / 4] = {};
        std::memcpy(buffer, text.c_str(), text.size());
        if (XGetFieldProperty(table_->handle, field, property, reinterpret_cast<DrvArg>(buffer)) != 0)
            return false;
        char out[kPropertyTextRoom];
        std::memcpy(out, buffer, sizeof out);
        out[sizeof out - 1] = 0;
        text = out;
        return true;
    }

  private:
    ATableDescriptor *table_;
};

AConditionPage *PageOfWindow(HWND window) { return dynamic_cast<AConditionPage *>(BoundDialogObject(window)); }

INT_PTR Answer(HWND window, LRESULT value) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, LONG_PTR(value));
    return 1;
}

void FillCombo(HWND combo, const std::vector<int32_t> &ids, bool emptyBeforeSelect) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int32_t id : ids)
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(LoadTextString(id).c_str()));
    if (emptyBeforeSelect) {
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(""));
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    } else {
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(""));
    }
}

} // namespace

FW_IMPLEMENT_RUNTIME_CLASS(AConditionPage, ASheetPage, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AFirstConditionPage, AConditionPage, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(ANextConditionPage, AConditionPage, 0xFFFF, FW_NOT_CREATABLE)

int32_t LivingConditionPages() { return LivingPages(); }

std::unique_ptr<ConditionDriver> MakeTableDriver(ATableDescriptor *table) {
    return std::make_unique<TableDriverQuestions>(table);
}

void SelectFoundSetTable(AJoin *join, HWND combo) {
    const StoredFindHooks &found = StoredFindServices();
    uint16_t find = 0;
    const KeyExpression *sortKey = nullptr;
    TableID main = 0;
    if (!found.foundSet || !found.foundSet(join, &find, &sortKey, &main) || !SelectTableInCombo(combo, main))
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

AConditionPage::AConditionPage(uint16_t templateId, DLGPROC procedure, APageListSheet *ownerSheet, int32_t titleId,
                               int32_t labelId, AWorkJoin *queryContext, int32_t number)
    : ASheetPage(0, procedure, ownerSheet, titleId, labelId), query(queryContext), pageNumber(number) {
    if (LivingPages()++ == 0)
        AcquireOperatorTexts();
    creating = true;
    CreateModeless(templateId, procedure, BaseDialog::GetHwnd(ownerSheet));
    creating = false;
    UpdateNewConditionButton();
    if (window)
        ShowWindow(window, SW_HIDE);
}

AConditionPage::~AConditionPage() {
    for (int i = 0; i < 4; ++i) // the none grid has no cells to free
        if (grids[i] && IsWindow(grids[i]))
            ::DestroyWindow(grids[i]);
    if (--LivingPages() == 0)
        ReleaseOperatorTexts();
}

BOOL AConditionPage::OnInitDialog() {
    choiceCombo = HWND();
    currentGrid = HWND();
    for (HWND &g : grids)
        g = HWND();
    return 0;
}

std::string AConditionPage::PageTitle() {
    std::string out;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] == '%' && i + 1 < title.size() && title[i + 1] == 'd') {
            out += std::to_string(pageNumber);
            ++i;
        } else {
            out += title[i];
        }
    }
    return out;
}

std::string AConditionPage::PageLabel() {
    std::string out;
    for (size_t i = 0; i < labelFormat.size(); ++i) {
        if (labelFormat[i] == '%' && i + 1 < labelFormat.size() && labelFormat[i + 1] == 'd') {
            out += std::to_string(pageNumber);
            ++i;
        } else {
            out += labelFormat[i];
        }
    }
    label = out;
    return label;
}

HWND AConditionPage::Grid(int32_t kind) const {
    const int slot = SlotOfKind(kind);
    return slot < 0 ? HWND() : grids[slot];
}

AJoin *AConditionPage::FieldJoin() const { return query ? query->join : static_cast<AJoin *>(AppState().currentJoin); }

ATableDescriptor *AConditionPage::SelectedTable() const {
    HWND combo = GetDlgItem(window, kConditionTable);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return nullptr;
    const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0);
    if (query) {
        for (const auto &entry : query->tables)
            if (LRESULT(entry.get()) == data)
                return entry->table;
        return nullptr;
    }
    return FieldJoin() ? JoinGetTable(FieldJoin(), TableID(data)) : nullptr;
}

ConditionDriver *AConditionPage::DriverOfTable() const {
    if (driver)
        return driver;
    // Made afresh for the table selected now; it lives until the next ask.
    tableDriver_ = MakeTableDriver(SelectedTable());
    return tableDriver_.get();
}

bool AConditionPage::QueryExtensions() const { return query && DriverOfTable()->HasProperty1(); }

uint16_t AConditionPage::SelectedFieldType() const {
    HWND fields = GetDlgItem(window, kConditionField);
    const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
    if (at < 0 || !FieldJoin())
        return 0xFFFF;
    return JoinGetFieldType(FieldJoin(), FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0)));
}

HWND AConditionPage::CreateValueGrid(int32_t kind) {
    HWND frame = GetDlgItem(window, kConditionFrame);
    RECT r{};
    GetWindowRect(frame, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(window, &corners[0]);
    ScreenToClient(window, &corners[1]);
    RECT area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    TEXTMETRICA tm{};
    if (HDC dc = GetDC(window)) {
        HGDIOBJ old = SelectObject(dc, HGDIOBJ::FromValue(uint32_t(SendMessageA(window, WM_GETFONT, 0, 0))));
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    rowHeight = std::max<int32_t>(tm.tmHeight - tm.tmExternalLeading + kRowPadding, 1);
    const int32_t n = std::max<int32_t>((area.bottom - area.top + 2) / rowHeight, 2);
    area.bottom = area.top + n * rowHeight;
    visibleRows = n - 1;
    HWND grid = CreateValueGridWindow(window, area, kGridStyle);
    if (!grid)
        return grid;
    SetWindowLongA(grid, GWL_ID, kConditionGridBase + kind);
    RECT client{};
    GetClientRect(grid, &client);
    switch (kind) {
    case kGridValueList:
        ValueGridAddColumn(grid, 0xFFFF, "");
        ValueGridAddRow(grid, rowHeight);
        for (int32_t i = 1; i < visibleRows; ++i)
            ValueGridAddRow(grid, 0);
        break;
    case kGridSingle:
        ValueGridAddColumn(grid, 0xFFFF, "");
        ValueGridAddRow(grid, rowHeight);
        break;
    case kGridRange: {
        RECT middle{};
        GetWindowRect(GetDlgItem(window, kConditionMiddle), &middle);
        const int32_t middleWidth = middle.right - middle.left;
        const int32_t w = client.right - middleWidth - 2 * (2 * GetSystemMetrics(SM_CXVSCROLL) / 3);
        ValueGridAddColumn(grid, w / 2, "");
        ValueGridAddColumn(grid, middleWidth, "");
        ValueGridAddColumn(grid, w / 2, "");
        ValueGridAddRow(grid, rowHeight);
        SetCell(grid, 1, 0, LoadTextString(kTextRangeMiddle));
        for (int32_t i = 1; i < visibleRows; ++i)
            AppendRow(grid, true);
        break;
    }
    case kGridChoice:
        ValueGridAddColumn(grid, 0xFFFF, "");
        ValueGridAddRow(grid, rowHeight);
        GoTo(grid, 0, 0);
        ValueGridSetComboEditor(grid, choiceCombo);
        break;
    default:
        break;
    }
    ValueGridHome(grid);
    ValueGridShowCurrent(grid, false);
    ValueGridEndEdit(grid);
    return grid;
}

void AConditionPage::ResetChoiceRows() {
    HWND grid = Grid(kGridChoice);
    if (!grid)
        return;
    SendMessageA(grid, WM_SETREDRAW, FALSE, 0);
    ValueGridEndEdit(grid);
    while (RowCount(grid) > 0 && ValueGridDeleteLastRow(grid)) {
    }
    const int32_t rows = choiceKind == kChoiceYesNo ? 1 : visibleRows;
    for (int32_t i = 0; i < rows; ++i)
        ValueGridAddRow(grid, i == 0 ? rowHeight : 0);
    ValueGridHome(grid);
    SendMessageA(grid, WM_SETREDRAW, TRUE, 0);
}

void AConditionPage::Reset() {
    if (grids[0])
        return;
    choiceCombo = GetDlgItem(window, kConditionChoice);
    ShowWindow(choiceCombo, SW_HIDE);
    currentGrid = HWND();
    for (int i = 0; i < 5; ++i)
        grids[i] = CreateValueGrid(kGridKinds[i]);
    ShowWindow(GetDlgItem(window, kConditionFrame), SW_HIDE);
    ShowWindow(GetDlgItem(window, kConditionMiddle), SW_HIDE);
    HWND combo = GetDlgItem(window, kConditionTable);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (GetDlgItem(window, kConditionAnd))
        CheckRadioButton(window, kConditionAnd, kConditionOr, kConditionAnd);
    if (query)
        FillTableEntries(*query, combo);
    else
        FillJoinTables(FieldJoin(), combo);
}

void AConditionPage::OnShow(bool shown) {
    SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    Reset();
    SendMessageA(window, WM_SETREDRAW, TRUE, 0);
    if (!shown)
        return;
    SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    HWND combo = GetDlgItem(window, kConditionTable);
    HWND fields = GetDlgItem(window, kConditionField);
    if (query) {
        if (query->tableListGeneration != tableListGeneration) {
            tableListGeneration = query->tableListGeneration;
            const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
            const std::string name = at >= 0 ? GetItemText(combo, int32_t(at)) : std::string();
            SendMessageA(combo, CB_RESETCONTENT, 0, 0);
            FillTableEntries(*query, combo);
            const LRESULT again =
                name.empty() ? CB_ERR : SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
            if (again >= 0) {
                SendMessageA(combo, CB_SETCURSEL, WPARAM(again), 0);
            } else {
                SendMessageA(combo, CB_SETCURSEL, 0, 0);
                FillFieldList();
            }
        }
    } else {
        if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) {
            SelectFoundSetTable(FieldJoin(), combo);
            FillFieldList();
        }
        const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
        const LRESULT field = at >= 0 ? SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0) : LRESULT(-1);
        if (ATableDescriptor *table = SelectedTable()) {
            SendMessageA(fields, LB_RESETCONTENT, 0, 0);
            FillWorkFieldList(FieldJoin(), table->id, fields, 64);
            if (pruneFields)
                pruneFields(this, fields, addContext);
            SelectItemByData(fields, field);
        }
    }
    ShowConditionDescription();
    if (owner)
        owner->UpdateButtons();
    SendMessageA(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
}

void AConditionPage::FillFieldList() {
    HWND fields = GetDlgItem(window, kConditionField);
    SendMessageA(fields, LB_RESETCONTENT, 0, 0);
    ATableDescriptor *table = SelectedTable();
    if (!table)
        return;
    uint32_t flags = kFieldFlags;
    if (QueryExtensions()) {
        int32_t memo = 0;
        if (DriverOfTable()->FieldNumber(kPageMemoOperators, &memo) && memo == 0)
            flags |= kNoMemoFlag; // a memo field with no operator is not listed
    }
    FillJoinFieldList(FieldJoin(), table->id, window, kConditionField, flags);
    if (pruneFields)
        pruneFields(this, fields, addContext);
    SendMessageA(fields, LB_SETCURSEL, 0, 0);
    FillOperatorList();
}

void AConditionPage::FillOperatorList() {
    const uint16_t type = SelectedFieldType();
    const uint32_t mask = type == 0xFFFF ? 0 : FieldTypeMaskOf(type);
    if (mask == rememberedMask && mask != 0)
        return;
    rememberedMask = mask;
    const bool extensions = QueryExtensions();
    const ConditionCapabilities caps = extensions ? ReadCapabilities(DriverOfTable()) : ConditionCapabilities{};
    HWND list = GetDlgItem(window, kConditionOperator);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int row : OfferedOperators(mask, caps, query != nullptr, extensions)) {
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(OperatorTextsOf(row).label.c_str()));
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(row));
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    OnOperatorChosen();
}

void AConditionPage::OnOperatorChosen() {
    if (!grids[0])
        return;
    ShowWindow(choiceCombo, SW_HIDE);
    HWND list = GetDlgItem(window, kConditionOperator);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const int row = at >= 0 ? int(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0)) : -1;
    const int32_t kind =
        row >= 0 && row < kConditionOperatorCount ? ConditionOperatorTable[row].grid : int32_t(kGridNone);
    HWND old = currentGrid, next = Grid(kind);
    if (kind == kGridSingle && old != next && Grid(kGridValueList)) {
        const std::string first = Cell(Grid(kGridValueList), 0, 0);
        SetCell(next, 0, 0, first);
    }
    if (kind == kGridChoice) {
        ConditionCapabilities caps;
        if (QueryExtensions()) {
            ConditionDriver *d = DriverOfTable();
            int32_t v = 0;
            if (d->FieldNumber(kPageRelative, &v))
                caps.relative = v;
            if (d->FieldNumber(kPageNextMonth, &v))
                caps.nextMonth = v;
            if (d->FieldNumber(kPageLastMonth, &v))
                caps.lastMonth = v;
        }
        const int32_t label = ConditionOperatorTable[row].label;
        if (label == kOpInMonth) {
            FillCombo(choiceCombo, MonthChoices(query != nullptr, caps), true);
            choiceKind = kChoiceMonths;
        } else if (label == kOpOnDay) {
            FillCombo(choiceCombo, DayChoices(query != nullptr, caps), true);
            choiceKind = kChoiceDays;
        } else {
            FillCombo(choiceCombo, YesNoChoices(), false);
            choiceKind = kChoiceYesNo;
        }
        ResetChoiceRows();
        ShowWindow(choiceCombo, SW_SHOW);
    }
    if (old != next) {
        if (old)
            ShowWindow(old, SW_HIDE);
        currentGrid = next;
        if (next)
            ShowWindow(next, SW_SHOW);
        RedrawWindow(window, nullptr, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    ShowConditionDescription();
    UpdateNewConditionButton();
    if (owner)
        owner->UpdateButtons();
}

bool AConditionPage::IsComplete() {
    HWND fields = GetDlgItem(window, kConditionField);
    if (!window || SendMessageA(fields, LB_GETCURSEL, 0, 0) < 0 || !currentGrid)
        return false;
    if (currentGrid == Grid(kGridNone))
        return true;
    const bool range = currentGrid == Grid(kGridRange);
    for (int32_t r = 0; r < RowCount(currentGrid); ++r) {
        if (Cell(currentGrid, 0, r).empty())
            continue;
        if (!range || !Cell(currentGrid, kRangeTo, r).empty())
            return true;
    }
    return false;
}

void AConditionPage::UpdateNewConditionButton() {
    if (window)
        EnableWindow(GetDlgItem(window, kConditionNew), IsComplete() && !successor ? TRUE : FALSE);
}

void AConditionPage::ShowConditionDescription() {
    if (creating || !window)
        return;
    auto *text = static_cast<char *>(GetText(kConditionDescription));
    SetDlgItemTextA(window, kConditionDescriptionText, text ? text : "");
    FreeText(text);
}

void AConditionPage::FreeText(void *text) { FreeTextBlock(text); }

ConditionState AConditionPage::ReadState(bool first) const {
    ConditionState s;
    s.queryPage = query != nullptr;
    s.first = first;
    s.hasAndButton = GetDlgItem(window, kConditionAnd) != HWND();
    s.andChecked = !s.hasAndButton || IsDlgButtonChecked(window, kConditionAnd) == BST_CHECKED;
    ATableDescriptor *table = SelectedTable();
    HWND combo = GetDlgItem(window, kConditionTable);
    if (query && table) {
        if (table->tableKind >= 256) {
            char name[kNameRoom] = {};
            ShortTableName(table->name, name, sizeof name);
            s.tableName = name;
        } else {
            s.tableName = table->name;
        }
        s.naming = NamingOf(table);
    } else {
        s.tableName = GetWindowTextString(combo);
        s.naming.tableName = s.tableName;
    }
    HWND fields = GetDlgItem(window, kConditionField);
    const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
    if (at >= 0) {
        s.fieldName = GetItemText(fields, int32_t(at));
        s.fieldId = FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0));
        if (AJoin *join = FieldJoin()) {
            s.fieldType = JoinGetFieldType(join, s.fieldId);
            if (AFieldEntry *entry = JoinGetField(join, s.fieldId))
                s.driverField = entry->driverFieldNumber;
            char name[kNameRoom] = {};
            if (JoinFieldDisplayName(join, s.fieldId, name, sizeof name, kFindFieldNameOptions) >= 0)
                s.findFieldName = name;
        }
    }
    HWND ops = GetDlgItem(window, kConditionOperator);
    const LRESULT op = SendMessageA(ops, LB_GETCURSEL, 0, 0);
    s.operatorRow = op >= 0 ? int(SendMessageA(ops, LB_GETITEMDATA, WPARAM(op), 0)) : -1;
    for (int i = 0; i < 5; ++i)
        if (grids[i] && grids[i] == currentGrid)
            s.grid = kGridKinds[i];
    if (!currentGrid)
        s.operatorRow = -1;
    s.choiceKind = choiceKind;
    if (currentGrid && s.grid != kGridNone) {
        const bool range = s.grid == kGridRange;
        for (int32_t r = 0; r < RowCount(currentGrid); ++r)
            s.rows.push_back({Cell(currentGrid, 0, r), range ? Cell(currentGrid, kRangeTo, r) : std::string()});
    }
    s.driver = query ? DriverOfTable() : nullptr;
    s.timeEscape = timeEscape;
    return s;
}

char *AConditionPage::BuildText(int32_t kind, bool first) const {
    const auto text = BuildConditionText(ReadState(first), kind);
    return text ? NewTextBlock(*text) : nullptr;
}

void AConditionPage::KeepFreeRow(HWND grid) {
    if (!grid || grid == Grid(kGridNone) || (grid == Grid(kGridChoice) && choiceKind == kChoiceYesNo))
        return;
    ValueGridEndEdit(grid);
    const int32_t last = RowCount(grid) - 1;
    if (last < 0)
        return;
    const bool range = grid == Grid(kGridRange);
    if (Cell(grid, 0, last).empty() || (range && Cell(grid, kRangeTo, last).empty()))
        return;
    AppendRow(grid, range);
}

bool AConditionPage::Navigate(bool backward, int32_t column, int32_t row) {
    HWND grid = currentGrid;
    if (!grid || grid == Grid(kGridSingle) || grid == Grid(kGridNone))
        return false;
    const int32_t last = RowCount(grid) - 1;
    int32_t c = column, r = row;
    if (grid == Grid(kGridRange)) {
        if (!backward) {
            if (c == 0)
                c = kRangeTo;
            else if (r < last)
                c = 0, ++r;
            else
                return false;
        } else {
            if (c == kRangeTo)
                c = 0;
            else if (r > 0)
                c = kRangeTo, --r;
            else
                return false;
        }
    } else if (!backward) {
        if (r >= last)
            return false;
        ++r;
    } else {
        if (r <= 0)
            return false;
        --r;
    }
    GoTo(grid, c, r);
    // Above the first visible row it becomes the first; below the last it
    // becomes the last one shown.
    const int32_t firstVisible = ValueGridFirstVisible(grid);
    if (r < firstVisible)
        ValueGridScrollTo(grid, r);
    else if (r > firstVisible + visibleRows)
        ValueGridScrollTo(grid, r - visibleRows);
    ValueGridShowCurrent(grid, true);
    return true;
}

bool AConditionPage::PreTranslateMessage(MSG *msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && currentGrid) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        HWND focus = GetFocus();
        // Inside the grid (its cell editor is a child of it) Tab moves
        // between its cells; the dialog's own Tab would leave the grid.
        if (focus == currentGrid || IsChild(currentGrid, focus)) {
            KeepFreeRow(currentGrid);
            Navigate(shift, ValueGridCurrentColumn(currentGrid), ValueGridCurrentRow(currentGrid));
            ShowConditionDescription();
            UpdateNewConditionButton();
            return true;
        }
        if ((!shift && focus == GetDlgItem(window, kConditionOperator)) ||
            (shift && focus == GetDlgItem(window, kConditionNew))) {
            SetFocus(currentGrid);
            return true;
        }
    }
    return ASubDialog::PreTranslateMessage(msg);
}

int32_t AConditionPage::SetFromSavedForm(const AQueryItem *item) {
    Reset();
    const auto *condition = dynamic_cast<const AConditionItemBase *>(item);
    if (!condition)
        return 0;
    HWND combo = GetDlgItem(window, kConditionTable), fields = GetDlgItem(window, kConditionField);
    if (item->Tag() == kQueryFieldCondition) {
        const FieldID field = static_cast<const AFieldConditionItem *>(item)->Field();
        if (SelectTableInCombo(combo, TableID(field >> 16)))
            FillFieldList();
        if (SelectItemByData(fields, LPARAM(field)))
            FillOperatorList();
    } else if (item->Tag() == kQueryNamedCondition) {
        const auto *named = static_cast<const ANamedConditionItem *>(item);
        const LRESULT t = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(named->tableName.c_str()));
        if (t < 0)
            return 0;
        SendMessageA(combo, CB_SETCURSEL, WPARAM(t), 0);
        FillFieldList();
        const LRESULT f = SendMessageA(fields, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(named->fieldName.c_str()));
        if (f < 0)
            return 0;
        SendMessageA(fields, LB_SETCURSEL, WPARAM(f), 0);
        FillOperatorList();
    } else {
        return 0;
    }
    if (condition->operatorIndex < kConditionOperatorCount) {
        const std::string &label = OperatorTextsOf(condition->operatorIndex).label;
        HWND ops = GetDlgItem(window, kConditionOperator);
        const LRESULT at = SendMessageA(ops, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(label.c_str()));
        if (at >= 0)
            SendMessageA(ops, LB_SETCURSEL, WPARAM(at), 0);
    }
    OnOperatorChosen();
    if (HWND grid = currentGrid; grid && grid != Grid(kGridNone)) {
        const bool range = grid == Grid(kGridRange);
        for (size_t i = 0; i < condition->firstOperands.size(); ++i) {
            while (RowCount(grid) <= int32_t(i))
                AppendRow(grid, range);
            SetCell(grid, 0, int32_t(i), condition->firstOperands[i]);
            if (range && i < condition->secondOperands.size())
                SetCell(grid, kRangeTo, int32_t(i), condition->secondOperands[i]);
            KeepFreeRow(grid);
        }
        GoTo(grid, 0, 0);
    }
    successor = true;
    UpdateNewConditionButton();
    ShowConditionDescription();
    return 1;
}

AFirstConditionPage::AFirstConditionPage(APageListSheet *ownerSheet, AWorkJoin *queryContext, int32_t number)
    : AConditionPage(kFirstConditionTemplate, ConditionPageProc, ownerSheet, kConditionTitle, kFirstConditionLabel,
                     queryContext, number) {}

void *AFirstConditionPage::GetText(int32_t kind) {
    switch (kind) {
    case kConditionSql:
    case kConditionDescription:
        return BuildText(kind, !GetDlgItem(window, kConditionAnd));
    case kConditionFieldItem:
    case kConditionNamedItem:
        return BuildConditionItem(ReadState(true), kind);
    case kConditionFind:
        WriteFindCondition(ReadState(true), findSink);
        return nullptr;
    default:
        return nullptr;
    }
}

ANextConditionPage::ANextConditionPage(APageListSheet *ownerSheet, AWorkJoin *queryContext, int32_t number)
    : AConditionPage(kNextConditionTemplate, ConditionPageProc, ownerSheet, kConditionTitle, kNextConditionLabel,
                     queryContext, number) {}

void *ANextConditionPage::GetText(int32_t kind) {
    switch (kind) {
    case kConditionSql:
    case kConditionDescription: {
        const auto text = BuildConditionText(ReadState(false), kind);
        return NewTextBlock(text.value_or(std::string()));
    }
    case kConditionFieldItem:
    case kConditionNamedItem:
        return BuildConditionItem(ReadState(false), kind);
    case kConditionFind:
        WriteFindCondition(ReadState(false), findSink);
        return nullptr;
    default:
        return nullptr;
    }
}

int32_t ANextConditionPage::SetFromSavedForm(const AQueryItem *item) {
    const auto *condition = dynamic_cast<const AConditionItemBase *>(item);
    if (condition) {
        Reset();
        CheckRadioButton(window, kConditionAnd, kConditionOr,
                         condition->connector == kConnectorAnd ? kConditionAnd : kConditionOr);
    }
    // The base resets the page, which checks AND: the connector goes on again.
    const int32_t done = AConditionPage::SetFromSavedForm(item);
    if (condition)
        CheckRadioButton(window, kConditionAnd, kConditionOr,
                         condition->connector == kConnectorAnd ? kConditionAnd : kConditionOr);
    ShowConditionDescription();
    return done;
}

INT_PTR CALLBACK ConditionPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return SubDialogProc(window, message, wParam, lParam);
    AConditionPage *page = PageOfWindow(window);
    if (!page)
        return SubDialogProc(window, message, wParam, lParam);
    switch (message) {
    case WM_SHOWWINDOW:
        page->OnShow(wParam != 0);
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return HandleOwnerDraw(window, message, lParam) ? 1 : 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        if (wParam == VK_RETURN && page->owner)
            PostMessageA(page->owner->window, WM_KEYDOWN, VK_RETURN, 0);
        break;
    case kValueGridMoved:
        return Answer(window, 1);
    case kValueGridChanged:
        page->ShowConditionDescription();
        page->UpdateNewConditionButton();
        if (page->owner)
            page->owner->UpdateButtons();
        return Answer(window, 0);
    case kValueGridLostFocus:
        return Answer(window, 0);
    case kValueGridEscape:
        if (page->owner)
            PostMessageA(page->owner->window, WM_COMMAND, IDCANCEL, 0);
        return Answer(window, 0);
    case kValueGridTriple:
    case kValueGridFlag:
    case kValueGridCell:
        return Answer(window, 1);
    case kValueGridNavigate: {
        page->KeepFreeRow(page->currentGrid);
        // Where nothing follows the grid keeps its cell: the page moves no
        // focus to New condition, Next or Previous.
        page->Navigate((wParam & kValueGridShift) != 0, int32_t(lParam & 0xFFFF), int32_t(uint32_t(lParam) >> 16));
        page->ShowConditionDescription();
        page->UpdateNewConditionButton();
        return Answer(window, 0);
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case kConditionAnd:
        case kConditionOr: {
            HWND fields = GetDlgItem(window, kConditionField);
            const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
            const std::string name = at >= 0 ? GetItemText(fields, int32_t(at)) : std::string();
            page->FillFieldList();
            const LRESULT again = SendMessageA(fields, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
            if (!name.empty() && again >= 0) {
                SendMessageA(fields, LB_SETCURSEL, WPARAM(again), 0);
                page->FillOperatorList();
            }
            page->ShowConditionDescription();
            return 1;
        }
        case kConditionTable:
            if (code == CBN_SELCHANGE)
                page->FillFieldList();
            return 1;
        case kConditionField:
            if (code == LBN_SELCHANGE)
                page->FillOperatorList();
            return 1;
        case kConditionOperator:
            if (code == LBN_SELCHANGE)
                page->OnOperatorChosen();
            return 1;
        case kConditionChoice:
            if (code == CBN_SELCHANGE) {
                if (page->currentGrid)
                    ValueGridEndEdit(page->currentGrid);
                page->ShowConditionDescription();
                page->UpdateNewConditionButton();
                if (page->owner)
                    page->owner->UpdateButtons();
            }
            return 1;
        case kConditionNew:
            page->successor = true;
            page->UpdateNewConditionButton();
            if (page->addConditionPage)
                page->addConditionPage(page, page->addContext);
            return 1;
        case kConditionGridLabel:
            if (page->currentGrid)
                SetFocus(page->currentGrid);
            return 1;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return SubDialogProc(window, message, wParam, lParam);
}
