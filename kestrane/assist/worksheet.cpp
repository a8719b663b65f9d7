// The worksheet assistant.
#include "kestrane/assist/worksheet.h"

#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

AWorksheetAssistant::AWorksheetAssistant(AJoin *join_) : AAssistant(join_) {
    MakeUniqueViewName(join, kViewKindWorksheet, &name, nullptr);
}

std::unique_ptr<AAssistant> AWorksheetAssistant::Clone() const { return std::make_unique<AWorksheetAssistant>(*this); }

int32_t AWorksheetAssistant::CreateView() {
    HWND window{};
    bool current = false;
    const HGLOBAL handle = MakeNewViewCurrent(kViewKindWorksheet, &window, &current);
    if (!handle)
        return 0;
    auto *view = View();
    if (!current)
        return int32_t(handle.Value());
    SetViewColumns(view, 0);
    view->viewFlags |= kViewKindWorksheet;
    if (auto *root = static_cast<PanelContainer *>(view->rootContainer)) {
        root->layout = 0;
        root->tableNumber = uint16_t(ChooseMainTable(true));
    }
    view->pageCount = 1;
    int32_t xUnit = 1, yUnit = 1;
    ComputeGridUnits(view->bodyRect, gridRect, &xUnit, &yUnit);
    for (int32_t i = 0; i < parts.GetSize(); ++i)
        parts.GetAt(i)->Generate(xUnit, yUnit);
    if (auto *current = View())
        RecomputeViewLayout(current);
    FinishNewView(window);
    return int32_t(handle.Value());
}

AWorksheetAssistantDialog::AWorksheetAssistantDialog(AAssistant *controller_, AJoin *join_, HWND owner)
    : AAssistantDialog(controller_, IDD_ASSIST_WORKSHEET, AssistantDialogProc, owner, join_, 0, 0) {
    OpenResources(std::make_unique<AWorksheetDescriptionRes>(), IDR_WORKSHEET_DESCRIPTION, RT_WORKSHEET_DESCRIPTION,
                  IDR_WORKSHEET_STYLES, RT_ASSIST_STYLES);
}

int32_t AWorksheetAssistantDialog::Exchange(int32_t direction) {
    if (controller) {
        if (direction)
            controller->SetMainTable(mainTableChoice);
        else
            mainTableChoice = uint16_t(controller->ChooseMainTable(false));
    }
    return AAssistantDialog::Exchange(direction);
}

AWorksheetPartAssistant::AWorksheetPartAssistant(int32_t kind_, AAssistant *owner_, const RECT &rect,
                                                 const AFieldIDArray &fields, uint16_t table)
    : ABodyPartAssistant(kind_, owner_, &rect, 0, 0, &fields) {
    mainTable = table;
}

std::unique_ptr<APartAssistant> AWorksheetPartAssistant::Clone() const {
    return std::make_unique<AWorksheetPartAssistant>(*this);
}

int32_t AWorksheetPartAssistant::Generate(int32_t, int32_t) {
    if (!AppState().currentViewData)
        return 0;
    MakeWorksheetDesign(kViewKindWorksheet, AGridData::FromFieldList(fieldIds));
    return 0;
}
