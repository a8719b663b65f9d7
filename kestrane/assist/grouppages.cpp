// The group and calculation pages (see grouppages.h).
#include "kestrane/assist/grouppages.h"

#include <algorithm>
#include <vector>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/panelparts.h"
#include "kestrane/assist/summaryparts.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/grid/data/chart_data.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "outside/kstrdax/imagelist.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr UINT kCalcSelChange = 1;
// The calculation icons: 29-pixel cells, 3 to start with, 1 more at a time.
constexpr int kCalcIconWidth = 29, kCalcIconsInitial = 3, kCalcIconsGrowth = 1;
// The field filter of both pages.
constexpr int32_t kGroupCalcFilter = 848;
// Style values of the parts.
constexpr int kGroupStyle = 8, kOppositeStyle = 9, kSecondStyle = 10, kCalcLineStyle = 7;

int32_t PageStyleValue(const AAssistantDialog *owner, int n) {
    return owner && owner->style ? owner->style->GetStyleValue(n) : 0;
}

std::vector<FieldID> DataFieldVector(const AFieldDataArray &fields) {
    std::vector<FieldID> out;
    for (int32_t i = 0; i < fields.GetSize(); ++i)
        out.push_back(fields.GetAt(i));
    return out;
}

int SelectedAvailable(HWND list) {
    if (!list)
        return 0;
    if (GetWindowLongA(list, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL))
        return int(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    return SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR ? 1 : 0;
}

// The field at the caret of 102 (its current entry); 0 when none.
FieldID CurrentAvailableField(HWND list) {
    if (!list || SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0)
        return 0;
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (GetWindowLongA(list, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) {
        if (SendMessageA(list, LB_GETSELCOUNT, 0, 0) <= 0)
            return 0;
        at = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    }
    if (at == LB_ERR)
        return 0;
    return FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
}

} // namespace

AFieldDataArray ChosenFieldData(const AAssistantPage &page) {
    AFieldDataArray out;
    const AIconCtrl &chosen = page.chosenFields;
    if (!chosen.GetSafeHwnd())
        return out;
    for (int i = 0; i < chosen.GetItemCount(); ++i)
        out.Add(FieldID(chosen.GetItemData(i)), uint32_t(std::max(0, chosen.GetItemImage(i))));
    return out;
}

AGroupFieldsPage::AGroupFieldsPage(AAssistantDialog *owner_) : AAssistantPage(owner_, kPartGroup, IDD_PAGE_GROUPS) {
    CreateModeless(IDD_PAGE_GROUPS, AssistantPageProc, BaseDialog::GetHwnd(owner_));
    if (Control(IDC_PAGE_CALC_KIND))
        FillCalculationKinds();
}

bool AGroupFieldsPage::CanAdd() {
    const int chosen = chosenFields.GetSafeHwnd() ? chosenFields.GetItemCount() : 0;
    return chosen + SelectedAvailable(Control(IDC_PAGE_FIELDS)) <= kGroupFieldLimit;
}

int32_t AGroupFieldsPage::FieldFilter() const { return kGroupCalcFilter; }

std::unique_ptr<APartAssistant> AGroupFieldsPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    const AFieldDataArray fields = ChosenFieldData(*this);
    controller->CollectTables(DataFieldVector(fields));
    return std::make_unique<AGroupPartAssistant>(
        kind, controller, &zone, fields, PageStyleValue(owner, kGroupStyle), PageStyleValue(owner, kOppositeStyle),
        PageStyleValue(owner, kSecondStyle), PageStyleValue(owner, kCalcLineStyle));
}

ACalcFieldsPage::ACalcFieldsPage(AAssistantDialog *owner_, int32_t kind_, uint16_t templateId)
    : AAssistantPage(owner_, kind_, templateId ? templateId : IDD_PAGE_CALCULATIONS) {
    CreateModeless(templateId ? templateId : IDD_PAGE_CALCULATIONS, AssistantPageProc, BaseDialog::GetHwnd(owner_));
    if (Control(IDC_PAGE_CALC_KIND))
        FillCalculationKinds();
}

BOOL ACalcFieldsPage::OnInitDialog() {
    const BOOL result = AAssistantPage::OnInitDialog();
    AMenuList kinds;
    kinds.LoadMenu(IDR_MENU_CALCULATIONS);
    if (HBITMAP strip = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_CALCULATIONS))) {
        BITMAP info{};
        GetObjectA(strip, sizeof info, &info);
        FwImageList images;
        if (images.Create(kCalcIconWidth, info.bmHeight, FW_ILC_COLORDDB, kCalcIconsInitial, kCalcIconsGrowth))
            images.Add(strip, HBITMAP());
        DeleteObject(strip);
        images.SetBkColor(GetSysColor(COLOR_WINDOW));
        if (chosenFields.GetSafeHwnd())
            chosenFields.SetCommandList(&images, &kinds, 0);
    }
    UpdatePageButtons();
    // The chart assistant's values pages start from the value fields of
    // the chart it was opened on, each with its summary kind.
    const auto *chart = owner ? static_cast<const AChartDataForm *>(owner->GetChartData()) : nullptr;
    if (chart && (kind == 17 || kind == 20) && chosenFields.GetSafeHwnd()) {
        FieldID fields[kChartDataMaxFields] = {};
        int32_t kinds[kChartDataMaxFields] = {};
        // The part reads the list last first: the chart's first value
        // field goes last.
        const int32_t n = chart->ChartValueFieldsToArray(fields, kinds, kChartDataMaxFields);
        for (int32_t i = n - 1; i >= 0; --i) {
            char name[80] = "";
            JoinFieldDisplayName(owner->join, fields[i], name, sizeof name, 0);
            chosenFields.AppendItem(name, std::max(0, kinds[i]), fields[i]);
        }
        EnableButton(IDC_PAGE_REMOVE, CanRemove());
    }
    return result;
}

int32_t ACalcFieldsPage::FieldFilter() const { return kGroupCalcFilter; }

void ACalcFieldsPage::AddChosen() {
    HWND combo = Control(IDC_PAGE_CALC_CHOICE);
    int32_t calc = -1;
    if (combo) {
        const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (sel != CB_ERR)
            calc = int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0));
    }
    AAssistantPage::AddChosen();
    if (calc > 0 && chosenFields.GetSafeHwnd()) {
        const int first = chosenFields.GetNextSelected(-1);
        if (first >= 0)
            chosenFields.SetItemImage(first, calc - 1);
    }
}

void ACalcFieldsPage::UpdatePageButtons() {
    EnableButton(IDC_PAGE_ADD, CanAdd() && SelectedAvailable(Control(IDC_PAGE_FIELDS)) > 0);
    HWND combo = Control(IDC_PAGE_CALC_CHOICE);
    if (calcChosen || !combo)
        return;
    const FieldID field = CurrentAvailableField(Control(IDC_PAGE_FIELDS));
    if (!field) {
        SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
        return;
    }
    const uint16_t type = JoinGetFieldType(owner ? owner->join : nullptr, field);
    const LRESULT wanted = type == 0 ? kCalcNumberDefault : kCalcOtherDefault;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0) == wanted) {
            SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
            break;
        }
}

int ACalcFieldsPage::PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_PAGE_CALC_CHOICE && HIWORD(wParam) == kCalcSelChange && !busy)
        SetCalcChosen();
    return AAssistantPage::PageMessage(message, wParam, lParam, result);
}

std::unique_ptr<APartAssistant> ACalcFieldsPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    const AFieldDataArray fields = ChosenFieldData(*this);
    if (kind == kPartCalcRepeat)
        controller->CollectRepeatTables(DataFieldVector(fields));
    else
        controller->CollectTables(DataFieldVector(fields));
    return std::make_unique<ACalcPartAssistant>(kind, controller, &zone, fields, PageStyleValue(owner, kOppositeStyle),
                                                PageStyleValue(owner, kSecondStyle),
                                                PageStyleValue(owner, kCalcLineStyle));
}
