// The chart and crosstab field pages (see chartpages.h).
#include "kestrane/assist/chartpages.h"

#include <vector>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/summaryparts.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/grid/data/chart_data.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kPageClicked = 0, kPageSelChange = 1;
// The fields offered: the series and values pages, the summary pages.
constexpr int32_t kChartSeriesFilter = 80;
constexpr int32_t kChartSummaryFilter = 848;
// Style values the summary part takes.
constexpr int kChartSummaryStyleFirst = 8, kChartSummaryStyleLine = 7;
// The value the series and axis parts carry as their option.
constexpr int32_t kChartSeriesOption = 2;

bool CheckIsOn(HWND page, int checkId) { return !GetDlgItem(page, checkId) || IsDlgButtonChecked(page, checkId); }

FieldID ListCurrentChartField(HWND list) {
    if (!list)
        return kChartNoField;
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return at == LB_ERR ? kChartNoField : FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
}

// Selects the entry of list whose data is field; false when none has it.
bool SelectChartFieldEntry(HWND list, FieldID field) {
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)) == field) {
            SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
            return true;
        }
    return false;
}

// Switches a table chooser to table when it shows another; true when it
// changed.
bool SwitchTableChooser(HWND tables, TableID table) {
    if (!tables)
        return false;
    const LRESULT sel = SendMessageA(tables, CB_GETCURSEL, 0, 0);
    if (sel != CB_ERR && TableID(uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(sel), 0)) >> 16) == table)
        return false;
    SelectListItemByData(tables, uint32_t(table) << 16);
    return true;
}

} // namespace

const AChartDataForm *PageChartData(const AAssistantPage &page) {
    return page.owner ? static_cast<const AChartDataForm *>(page.owner->GetChartData()) : nullptr;
}

// ---- Parts ----

ASeriesPartAssistant::ASeriesPartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_, FieldID field_,
                                           int32_t option_, int32_t grouping_)
    : APartAssistant(kind_, owner_, gridRect_, -1, -1, -1), field(field_), option(option_), grouping(grouping_) {}

int32_t ASeriesPartAssistant::GetFieldIDs(int32_t count, uint32_t *out) const {
    if (count < 1 || field == kChartNoField)
        return 0;
    if (out)
        out[0] = field;
    return 1;
}

void ASeriesPartAssistant::GetFieldData(int32_t count, uint32_t *out) const {
    if (count >= 1 && out)
        out[0] = uint32_t(grouping);
}

// ---- The series and axis pages ----

ASeriesFieldPage::ASeriesFieldPage(AAssistantDialog *owner_, int32_t kind_, bool create)
    : AAssistantPage(owner_, kind_, kind_ == kPageXAxis ? IDD_PAGE_XAXIS : IDD_PAGE_SERIES) {
    if (create)
        CreateModeless(IDD_PAGE_SERIES, AssistantPageProc, BaseDialog::GetHwnd(owner_));
}

BOOL ASeriesFieldPage::OnInitDialog() {
    const BOOL result = AAssistantPage::OnInitDialog();
    const AChartDataForm *chart = PageChartData(*this);
    FieldID xAxis = kChartNoField, series = kChartNoField;
    int32_t hasSeries = 0, summaryKind = 0;
    if (chart)
        chart->GetChartAxisFields(&xAxis, &series, &hasSeries, &summaryKind);
    if (kind == kPageXAxis) {
        SelectPresetField(xAxis);
        return result;
    }
    if (chart && hasSeries) {
        CheckDlgButton(window, IDC_PAGE_USE_FIRST, BST_CHECKED);
        SelectPresetField(series);
        return result;
    }
    // No series until the user picks a field.
    CheckDlgButton(window, IDC_PAGE_USE_FIRST, BST_UNCHECKED);
    if (HWND list = Control(IDC_PAGE_FIELDS))
        SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    UpdatePageButtons();
    return result;
}

FieldID ASeriesFieldPage::CurrentField() const { return ListCurrentChartField(Control(IDC_PAGE_FIELDS)); }

int32_t ASeriesFieldPage::CurrentGrouping() const {
    HWND combo = Control(IDC_PAGE_GROUPING);
    const LRESULT at = combo ? SendMessageA(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    return at == CB_ERR ? 0 : int32_t(at);
}

void ASeriesFieldPage::SelectPresetField(FieldID field) {
    HWND list = Control(IDC_PAGE_FIELDS);
    HWND tables = Control(IDC_PAGE_TABLES);
    if (field == kChartNoField || !list || !tables)
        return;
    if (SwitchTableChooser(tables, TableID(field >> 16)))
        RefillFieldList();
    SelectChartFieldEntry(list, field);
    UpdatePageButtons();
}

int32_t ASeriesFieldPage::FieldFilter() const { return kChartSeriesFilter; }

void ASeriesFieldPage::UpdatePageButtons() {
    AAssistantPage::UpdatePageButtons();
    if (kind == kPageXAxis || !Control(IDC_PAGE_USE_FIRST))
        return;
    const bool current = CurrentField() != kChartNoField;
    CheckDlgButton(window, IDC_PAGE_USE_FIRST, current ? BST_CHECKED : BST_UNCHECKED);
    if (!current)
        ToggleFieldUse();
}

void ASeriesFieldPage::ToggleFieldUse() {
    HWND list = Control(IDC_PAGE_FIELDS);
    if (!list)
        return;
    if (CheckIsOn(window, IDC_PAGE_USE_FIRST)) {
        if (savedSelection >= 0 && SendMessageA(list, LB_GETCURSEL, 0, 0) == LB_ERR)
            SendMessageA(list, LB_SETCURSEL, WPARAM(savedSelection), 0);
        AAssistantPage::UpdatePageButtons();
        return;
    }
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at != LB_ERR)
        savedSelection = int32_t(at);
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    AAssistantPage::UpdatePageButtons();
}

int ASeriesFieldPage::PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) {
    if (message == WM_COMMAND && !busy) {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        bool handled = true;
        if (id == IDC_PAGE_FIELDS && code == kPageSelChange)
            UpdatePageButtons();
        else if (id == IDC_PAGE_USE_FIRST && code == kPageClicked)
            ToggleFieldUse();
        else
            handled = false;
        if (handled) {
            if (owner)
                owner->OnControlNotify(id, int(code));
            *result = 1;
            return 1;
        }
    }
    return AAssistantPage::PageMessage(message, wParam, lParam, result);
}

std::unique_ptr<APartAssistant> ASeriesFieldPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    const FieldID field = CheckIsOn(window, IDC_PAGE_USE_FIRST) ? CurrentField() : kChartNoField;
    return std::make_unique<ASeriesPartAssistant>(kind, controller, &zone, field, kChartSeriesOption,
                                                  CurrentGrouping());
}

AXAxisFieldPage::AXAxisFieldPage(AAssistantDialog *owner_) : ASeriesFieldPage(owner_, kPageXAxis, false) {
    CreateModeless(IDD_PAGE_XAXIS, AssistantPageProc, BaseDialog::GetHwnd(owner_));
}

bool AXAxisFieldPage::IsComplete() { return CurrentField() != kChartNoField; }

std::unique_ptr<APartAssistant> AXAxisFieldPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    return std::make_unique<AXAxisPartAssistant>(kind, controller, &zone, CurrentField(), kChartSeriesOption,
                                                 CurrentGrouping());
}

// ---- The summary and crosstab pages ----

ASummaryFieldsPage::ASummaryFieldsPage(AAssistantDialog *owner_, int32_t kind_, bool create)
    : AAssistantPage(owner_, kind_, kind_ == kPageChartCrosstab ? IDD_PAGE_CROSSTAB : IDD_PAGE_SUMMARY) {
    if (!create)
        return;
    CreateModeless(IDD_PAGE_SUMMARY, AssistantPageProc, BaseDialog::GetHwnd(owner_));
    if (Control(IDC_PAGE_CALC_KIND))
        FillCalculationKinds();
}

BOOL ASummaryFieldsPage::OnInitDialog() {
    const BOOL result = AAssistantPage::OnInitDialog();
    if (HWND tables = Control(IDC_PAGE_SECOND_TABLES)) {
        AJoin *join = owner ? owner->join : nullptr;
        const int32_t main = owner && owner->controller ? owner->controller->ChooseMainTable(false) : 1;
        FillTableList(join, tables, 0);
        SelectListItemByData(tables, uint32_t(main) << 16);
        RefillSecondList();
    }
    return result;
}

void ASummaryFieldsPage::RefillSecondList() {
    HWND tables = Control(IDC_PAGE_SECOND_TABLES);
    if (!Control(IDC_PAGE_SECOND_FIELDS))
        return;
    TableID table = 1;
    const LRESULT sel = tables ? SendMessageA(tables, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (sel != CB_ERR)
        table = TableID(uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(sel), 0)) >> 16);
    FillJoinFieldList(owner ? owner->join : nullptr, table, window, IDC_PAGE_SECOND_FIELDS, uint32_t(FieldFilter()));
}

int32_t ASummaryFieldsPage::FieldFilter() const { return kChartSummaryFilter; }

bool ASummaryFieldsPage::Contributes(int listId, int checkId) const {
    HWND list = Control(listId);
    return list && CheckIsOn(window, checkId) && ListCurrentChartField(list) != kChartNoField;
}

FieldID ASummaryFieldsPage::UsedField(int listId, int checkId) const {
    HWND list = Control(listId);
    return list && CheckIsOn(window, checkId) ? ListCurrentChartField(list) : kChartNoField;
}

bool ASummaryFieldsPage::IsComplete() {
    return Contributes(IDC_PAGE_SECOND_FIELDS, IDC_PAGE_USE_SECOND) || Contributes(IDC_PAGE_FIELDS, IDC_PAGE_USE_FIRST);
}

void ASummaryFieldsPage::ToggleUse(int listId, int checkId, int32_t *saved) {
    HWND list = Control(listId);
    if (!list)
        return;
    if (CheckIsOn(window, checkId)) {
        if (*saved >= 0 && SendMessageA(list, LB_GETCURSEL, 0, 0) == LB_ERR)
            SendMessageA(list, LB_SETCURSEL, WPARAM(*saved), 0);
    } else {
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at != LB_ERR)
            *saved = int32_t(at);
        SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    }
}

void ASummaryFieldsPage::UpdatePageButtons() {
    AAssistantPage::UpdatePageButtons();
    if (!Control(IDC_PAGE_USE_FIRST))
        return;
    const bool current = ListCurrentChartField(Control(IDC_PAGE_FIELDS)) != kChartNoField;
    CheckDlgButton(window, IDC_PAGE_USE_FIRST, current ? BST_CHECKED : BST_UNCHECKED);
    if (!current)
        ToggleUse(IDC_PAGE_FIELDS, IDC_PAGE_USE_FIRST, &savedFirst);
}

void ASummaryFieldsPage::UpdateSecondList() {
    HWND second = Control(IDC_PAGE_SECOND_FIELDS);
    EnableButton(IDC_PAGE_ADD, CanAdd() && second && SendMessageA(second, LB_GETCURSEL, 0, 0) != LB_ERR);
    if (!Control(IDC_PAGE_USE_SECOND))
        return;
    const bool current = ListCurrentChartField(second) != kChartNoField;
    CheckDlgButton(window, IDC_PAGE_USE_SECOND, current ? BST_CHECKED : BST_UNCHECKED);
    if (!current)
        ToggleUse(IDC_PAGE_SECOND_FIELDS, IDC_PAGE_USE_SECOND, &savedSecond);
}

int ASummaryFieldsPage::PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) {
    if (message == WM_COMMAND && !busy) {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        bool handled = true;
        if (id == IDC_PAGE_FIELDS && code == kPageSelChange)
            UpdatePageButtons();
        else if (id == IDC_PAGE_SECOND_FIELDS && code == kPageSelChange)
            UpdateSecondList();
        else if (id == IDC_PAGE_SECOND_TABLES && code == kPageSelChange) {
            RefillSecondList();
            UpdateSecondList();
        } else if (id == IDC_PAGE_USE_FIRST && code == kPageClicked)
            ToggleUse(IDC_PAGE_FIELDS, IDC_PAGE_USE_FIRST, &savedFirst);
        else if (id == IDC_PAGE_USE_SECOND && code == kPageClicked)
            ToggleUse(IDC_PAGE_SECOND_FIELDS, IDC_PAGE_USE_SECOND, &savedSecond);
        else
            handled = false;
        if (handled) {
            if (owner)
                owner->OnControlNotify(id, int(code));
            *result = 1;
            return 1;
        }
    }
    return AAssistantPage::PageMessage(message, wParam, lParam, result);
}

std::unique_ptr<APartAssistant> ASummaryFieldsPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    const FieldID first = UsedField(IDC_PAGE_FIELDS, IDC_PAGE_USE_FIRST);
    const FieldID second = UsedField(IDC_PAGE_SECOND_FIELDS, IDC_PAGE_USE_SECOND);
    std::vector<FieldID> used;
    for (FieldID f : {second, first})
        if (f != kChartNoField)
            used.push_back(f);
    controller->CollectTables(used);
    auto styleValue = [this](int n) { return owner && owner->style ? owner->style->GetStyleValue(n) : 0; };
    int32_t styles[3] = {-1, -1, -1};
    if (kind == 9 || kind == 10 || kind == kPageSummaryFields || kind == 31) {
        for (int i = 0; i < 3; ++i)
            styles[i] = styleValue(kChartSummaryStyleFirst + i);
    } else {
        styles[0] = styleValue(kind - 1);
    }
    HWND kinds = Control(IDC_PAGE_CALC_KIND);
    const LRESULT sel = kinds ? SendMessageA(kinds, CB_GETCURSEL, 0, 0) : CB_ERR;
    const int32_t code = sel == CB_ERR ? -1 : int32_t(SendMessageA(kinds, CB_GETITEMDATA, WPARAM(sel), 0));
    const bool firstOn = Control(IDC_PAGE_USE_FIRST) && IsDlgButtonChecked(window, IDC_PAGE_USE_FIRST);
    const int32_t separate = !(firstOn || kind == kPageSummaryFields || kind == 31);
    return std::make_unique<ASummaryPartAssistant>(kind, controller, &zone, first, second, code, styles[1], styles[2],
                                                   separate, styles[0], styleValue(kChartSummaryStyleLine));
}

ACrosstabFieldsPage::ACrosstabFieldsPage(AAssistantDialog *owner_)
    : ASummaryFieldsPage(owner_, kPageChartCrosstab, false) {
    CreateModeless(IDD_PAGE_CROSSTAB, AssistantPageProc, BaseDialog::GetHwnd(owner_));
    if (Control(IDC_PAGE_CALC_KIND))
        FillCalculationKinds();
    const AChartDataForm *chart = PageChartData(*this);
    if (!chart || !window)
        return;
    FieldID xAxis = kChartNoField, series = kChartNoField;
    int32_t hasSeries = 0, summaryKind = 0;
    chart->GetChartAxisFields(&xAxis, &series, &hasSeries, &summaryKind);
    // 102 holds the field the values are summarised by, 125 the axis field.
    FieldID summarised = series;
    if (summarised == kChartNoField) {
        FieldID value = kChartNoField;
        if (chart->ChartValueFieldsToArray(&value, nullptr, 1) == 1)
            summarised = value;
    }
    HWND list = Control(IDC_PAGE_FIELDS);
    if (summarised != kChartNoField && list && Control(IDC_PAGE_TABLES)) {
        if (SwitchTableChooser(Control(IDC_PAGE_TABLES), TableID(summarised >> 16)))
            RefillFieldList();
        SelectChartFieldEntry(list, summarised);
        UpdatePageButtons();
    }
    if (xAxis != kChartNoField) {
        SwitchTableChooser(Control(IDC_PAGE_SECOND_TABLES), TableID(xAxis >> 16));
        RefillSecondList();
        SelectChartFieldEntry(Control(IDC_PAGE_SECOND_FIELDS), xAxis);
    } else if (HWND second = Control(IDC_PAGE_SECOND_FIELDS)) {
        SendMessageA(second, LB_SETCURSEL, WPARAM(-1), 0);
    }
    if (HWND kinds = Control(IDC_PAGE_CALC_KIND))
        SendMessageA(kinds, CB_SETCURSEL, WPARAM(summaryKind), 0);
}

bool ACrosstabFieldsPage::IsComplete() {
    return ListCurrentChartField(Control(IDC_PAGE_FIELDS)) != kChartNoField &&
           ListCurrentChartField(Control(IDC_PAGE_SECOND_FIELDS)) != kChartNoField;
}

std::unique_ptr<APartAssistant> ACrosstabFieldsPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    HWND kinds = Control(IDC_PAGE_CALC_KIND);
    const LRESULT position = kinds ? SendMessageA(kinds, CB_GETCURSEL, 0, 0) : CB_ERR;
    return std::make_unique<ASummaryPartAssistant>(kind, controller, &zone,
                                                   ListCurrentChartField(Control(IDC_PAGE_FIELDS)),
                                                   ListCurrentChartField(Control(IDC_PAGE_SECOND_FIELDS)),
                                                   position == CB_ERR ? 0 : int32_t(position), -1, -1, 0, -1, -1);
}
