// The assistant entry: running a kind's assistant and handing over to
// the view it made.
#include "kestrane/assist/openview.h"

#include <memory>

#include "kestrane/assist/chart.h"
#include "kestrane/assist/crosstab.h"
#include "kestrane/assist/formassist.h"
#include "kestrane/assist/letterassist.h"
#include "kestrane/assist/notes.h"
#include "kestrane/assist/mailassist.h"
#include "kestrane/assist/report.h"
#include "kestrane/assist/transbitmap.h"
#include "kestrane/assist/worksheet.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/formview/viewwindow.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/fw/exception.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kModeKept = kModeDesign | kModeRecordsShown | kModeFind | kModePreview; // 0x47

void SetCancelMarker() {
    if (HWND frame = AppState().mainFrame)
        if (ATOM marker = PropertyAtomByValue(kCancelMarkerAtom))
            SetPropA(frame, MAKEINTATOM(marker), HANDLE::FromValue(1));
}

// After Done: the controller makes the view and the document shows it in
// the mode it had (grid kinds without preview).
void HandOver(AAssistant *controller, uint16_t kind) {
    WaitCursorOn();
    HWND active = AppState().activeViewWindow;
    if (DocumentData *d = Doc(); d && (d->modeWord & kModeFind) && active)
        SendMessageA(active, WM_CHAR, VK_ESCAPE, 0);
    DocumentData *d = Doc();
    const uint16_t oldMode = d ? uint16_t(d->modeWord & kModeKept) : 0;
    const bool oldFlag = d && (d->stateFlags & kStateDesignDrawing);
    PrepareViewSwitch(2, 0, 0);
    if ((d = Doc()) != nullptr) {
        d->modeWord = uint16_t((d->modeWord & ~(kModeRecordsShown | kModePreview)) | kModeDesign);
        d->stateFlags |= kStateDesignDrawing;
    }
    if (ViewServices().isCommandAvailable && ViewServices().isCommandAvailable(IDM_ZOOM_HUNDRED))
        if (HWND frame = AppState().mainFrame)
            SendMessageA(frame, WM_COMMAND, IDM_ZOOM_HUNDRED, 0);
    controller->CreateView();
    SwitchToView(0, controller->viewData, 1);
    // A report made from browse alone opens in design while design shows
    // data (setting 587, on by default); a chart always does.
    const bool design =
        (kind == kViewKindReport && oldMode == kModeRecordsShown && ReadIniInt(IDK_VIEW_DESIGN_DATA, 1) != 0) ||
        kind == kViewKindChart;
    if (design) {
        if ((d = Doc()) != nullptr)
            d->stateFlags &= uint16_t(~kStateDesignDrawing);
        SetDocumentViewMode(kModeDesign, 1);
    } else {
        if (!oldFlag)
            if ((d = Doc()) != nullptr)
                d->stateFlags &= uint16_t(~kStateDesignDrawing);
        uint16_t mode = oldMode;
        if (kind & kViewKindWorksheet)
            mode &= uint16_t(~kModePreview);
        SetDocumentViewMode(mode, 1);
    }
    if ((active = AppState().activeViewWindow))
        SendMessageA(active, WM_COMMAND, IDM_VIEWS, 1);
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    if (auto *join = static_cast<AJoin *>(AppState().currentJoin))
        join->changed = 1;
    WaitCursorOff();
}

} // namespace

bool OpenViewOfKind(AJoin *join, uint16_t kind) {
    std::unique_ptr<AAssistant> controller;
    std::unique_ptr<AAssistantDialog> dialog;
    try {
        if (kind == kViewKindWorksheet) {
            controller = std::make_unique<AWorksheetAssistant>(join);
            dialog = std::make_unique<AWorksheetAssistantDialog>(controller.get(), join, HWND());
        } else if (kind == kViewGridKinds) {
            controller = std::make_unique<ACrosstabAssistant>(join);
            dialog = std::make_unique<ACrosstabAssistantDialog>(controller.get(), join, HWND());
        } else if (kind == kViewKindChart) {
            controller = std::make_unique<AChartAssistant>(join);
            dialog = std::make_unique<AChartAssistantDialog>(controller.get(), join, HWND());
        } else if (kind == kViewKindForm) {
            auto form = std::make_unique<AFormAssistant>(join);
            MakeUniqueViewName(join, kViewKindForm, &form->name, nullptr);
            dialog = std::make_unique<AFormAssistantDialog>(form.get(), join, HWND());
            controller = std::move(form);
        } else if (kind == kViewKindReport) {
            controller = std::make_unique<AReportAssistant>(join);
            dialog = std::make_unique<AReportAssistantDialog>(controller.get(), join, HWND());
        } else if (kind == kViewKindColumns) {
            controller = std::make_unique<AMailAssistant>(join);
            dialog = std::make_unique<AMailAssistantDialog>(controller.get(), join, HWND());
        } else if (kind == kViewKindMultiPage) {
            controller = std::make_unique<ALetterAssistant>(join);
            dialog = std::make_unique<ALetterAssistantDialog>(controller.get(), join, HWND());
        } else {
            return false;
        }
    } catch (const FwResourceException &) {
        // The dialog cannot be made without its description: say so and
        // leave everything as it was.
        ShowMessageById(IDS_RESOURCE_DAMAGED, MB_ICONSTOP);
        return false;
    }
    controller->SetMainTable(0xFFFF);
    const bool done = dialog->RunModal() == IDOK;
    if (done)
        HandOver(controller.get(), kind);
    else
        SetCancelMarker();
    controller.reset();
    dialog.reset();
    return done;
}

void InstallAssistants() {
    RegisterTransBitmapClass();
    RegisterSunkenStaticClass(AppState().programInstance);
    RegisterYellowStickyClass(AppState().programInstance);
    ViewLifeServices().openViewOfKind = OpenViewOfKind;
    // A chart view keeps the chart's fields as its own field list.
    if (!ViewLifeServices().destroyFieldList)
        ViewLifeServices().destroyFieldList = [](void *list) { delete static_cast<AFieldIDArray *>(list); };
    if (!ViewLifeServices().copyFieldList)
        ViewLifeServices().copyFieldList = [](void *list) -> void * {
            return new AFieldIDArray(*static_cast<const AFieldIDArray *>(list));
        };
}
