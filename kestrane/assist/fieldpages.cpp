// The field-list pages and the page factory.
#include "kestrane/assist/fieldpages.h"

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/chartpages.h"
#include "kestrane/assist/crosstab.h"
#include "kestrane/assist/formassist.h"
#include "kestrane/assist/grouppages.h"
#include "kestrane/assist/layoutpage.h"
#include "kestrane/assist/panelpart.h"
#include "kestrane/assist/worksheet.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kNameRoom = 80;
constexpr int32_t kPanelFieldFilter = 64;
constexpr int kLineStyleValue = 7;

std::vector<FieldID> FieldVector(const AFieldIDArray &fields) {
    std::vector<FieldID> out;
    for (int32_t i = 0; i < fields.GetSize(); ++i)
        out.push_back(fields.GetAt(i));
    return out;
}

} // namespace

int32_t AFieldListPage::SetChosenFields(const AFieldIDArray *fields) {
    if (!chosenFields.GetSafeHwnd() || !fields)
        return 1;
    for (int32_t i = 0; i < fields->GetSize(); ++i) {
        char name[kNameRoom] = "";
        JoinFieldDisplayName(owner ? owner->join : nullptr, fields->GetAt(i), name, sizeof name, 0);
        chosenFields.AppendItem(name, 0, fields->GetAt(i));
    }
    EnableButton(IDC_PAGE_REMOVE, CanRemove());
    return 1;
}

std::unique_ptr<APartAssistant> AFieldListPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    const AFieldIDArray fields = ChosenFields();
    if (kind != kPageRepeatFields)
        controller->CollectTables(FieldVector(fields));
    auto styleValue = [this](int n) { return owner && owner->style ? owner->style->GetStyleValue(n) : 0; };
    auto part = std::make_unique<ABodyPartAssistant>(kind, controller, &zone, styleValue(kind - 1),
                                                     styleValue(kLineStyleValue), &fields);
    for (int32_t i = 0; i < fields.GetSize(); ++i)
        part->fieldData.Add(fields.GetAt(i), 0);
    part->mainTable = uint16_t(controller->ChooseMainTable(false));
    return part;
}

ABodyFieldsPage::ABodyFieldsPage(AAssistantDialog *owner_, int32_t kind_, uint16_t templateId, bool createNow)
    : AFieldListPage(owner_, kind_, templateId) {
    if (createNow)
        CreateModeless(templateId, AssistantPageProc, BaseDialog::GetHwnd(owner_));
}

AColumnFieldsPage::AColumnFieldsPage(AAssistantDialog *owner_)
    : ABodyFieldsPage(owner_, kPageColumns, IDD_PAGE_FIELDS, false) {
    CreateModeless(IDD_PAGE_FIELDS, AssistantPageProc, BaseDialog::GetHwnd(owner_));
}

std::unique_ptr<APartAssistant> AColumnFieldsPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    if (const AAssistantDescRes *d = owner ? owner->description.get() : nullptr) {
        controller->SetFitToScreen(d->GetFlagBit2() == 4);
        controller->SetOption1(d->GetFlagValue() == 1);
        controller->SetGridRect(d->GetReferenceRect());
        controller->SetOption2(d->GetOption());
    }
    const AFieldIDArray fields = ChosenFields();
    controller->CollectTables(FieldVector(fields));
    return std::make_unique<AWorksheetPartAssistant>(kind, controller, zone, fields,
                                                     uint16_t(controller->ChooseMainTable(false)));
}

APanelFieldsPage::APanelFieldsPage(AAssistantDialog *owner_)
    : AFieldListPage(owner_, kPageSecondFields, IDD_PAGE_PANEL) {
    CreateModeless(IDD_PAGE_PANEL, AssistantPageProc, BaseDialog::GetHwnd(owner_));
}

int32_t APanelFieldsPage::FieldFilter() const { return kPanelFieldFilter; }

std::unique_ptr<APartAssistant> APanelFieldsPage::CreatePartAssistant(AAssistant *controller, const RECT &zone) {
    if (!controller)
        return nullptr;
    const AFieldIDArray fields = ChosenFields();
    const int32_t main = controller->ChooseMainTable(false);
    for (int32_t i = 0; i < fields.GetSize(); ++i) {
        const int32_t table = int32_t(fields.GetAt(i) >> 16);
        if (table >= 1 && table <= 255 && table != main) {
            controller->SetOptionWord(table);
            break;
        }
    }
    const int32_t panel = controller->GetOptionWord();
    if (panel <= 0 || panel > 255)
        controller->SetOptionWord(main > 1 ? 1 : 2);
    const int32_t style = owner && owner->style ? owner->style->GetStyleValue(kind - 1) : 0;
    return std::make_unique<APanelPartAssistant>(kind, controller, &zone, fields, uint16_t(controller->GetOptionWord()),
                                                 style);
}

int APanelFieldsPage::PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) {
    if (message == WM_SHOWWINDOW && wParam && owner && !busy) {
        HWND tables = Control(IDC_PAGE_TABLES);
        const LRESULT count = tables ? SendMessageA(tables, CB_GETCOUNT, 0, 0) : 0;
        const LRESULT sel = tables ? SendMessageA(tables, CB_GETCURSEL, 0, 0) : CB_ERR;
        if (count > 0 && sel != CB_ERR) {
            const int32_t shown = int32_t(uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(sel), 0)) >> 16);
            if (owner->pages.FindPageOfKind(kPageFields, 0) && shown == owner->GetPageTable(kPageFields)) {
                SendMessageA(tables, CB_SETCURSEL, WPARAM(sel + 1 < count ? sel + 1 : 0), 0);
                RefillFieldList();
            }
        }
    }
    return AFieldListPage::PageMessage(message, wParam, lParam, result);
}

std::unique_ptr<AAssistantPage> CreateAssistantPage(AAssistantDialog *owner, int32_t kind) {
    std::unique_ptr<AAssistantPage> page;
    switch (kind) {
    case kPageFields:
    case kPageFieldsAlias:
        page = std::make_unique<ABodyFieldsPage>(owner, kind, IDD_PAGE_FIELDS, true);
        break;
    case kPageRepeatFields:
        page = std::make_unique<ABodyFieldsPage>(owner, kind, IDD_PAGE_FIELDS_SECOND, true);
        break;
    case kPageColumns:
        page = std::make_unique<AColumnFieldsPage>(owner);
        break;
    case kPageSecondFields:
        page = std::make_unique<APanelFieldsPage>(owner);
        break;
    case kPageLayout:
        page = std::make_unique<AStyleLayoutPage>(owner);
        break;
    case kPageGroups:
        page = std::make_unique<AGroupFieldsPage>(owner);
        break;
    case kPageRowFields:
        page = std::make_unique<AFieldListPage7>(owner);
        break;
    case kPageColumnFields:
        page = std::make_unique<AFieldListPage8>(owner);
        break;
    case kPageMultiSeries20:
        page = std::make_unique<AMultiSeriesPage20>(owner);
        break;
    case kPageMultiSeries17:
        page = std::make_unique<AMultiSeriesPage17>(owner);
        break;
    case kPageXAxis:
        page = std::make_unique<AXAxisFieldPage>(owner);
        break;
    case kPageSeries:
        page = std::make_unique<ASeriesFieldPage>(owner);
        break;
    case kPageSummaryFields:
        page = std::make_unique<ASummaryFieldsPage>(owner);
        break;
    case kPageChartCrosstab:
        page = std::make_unique<ACrosstabFieldsPage>(owner);
        break;
    case kPageCalculations:
    case kPageCalculations11:
    case kPageRepeatCalculations:
        page = std::make_unique<ACalcFieldsPage>(owner, kind);
        break;
    default:
        return nullptr;
    }
    if (!page->window)
        return nullptr;
    SetParent(page->window, BaseDialog::GetHwnd(owner));
    return page;
}
