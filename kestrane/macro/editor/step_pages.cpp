// The step pages: the base class, the common procedure, the helpers the
// pages share, and the pages of the kinds whose only option is one small
// number (Close, Edit, Save, Zoom) or that have none (see macro_dialogs.h).
// The other kinds' pages are in their own files (editor_private.h).
#include <cstdio>
#include <cstring>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/editor/step_texts.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

using namespace macro_editor;

constexpr int32_t kTextBrowseTitle = 8347;
constexpr size_t kBrowseTitleRoom = 40;
constexpr int kBrowseButton = 444;
constexpr int kCloseDisconnect = 510;
constexpr int kFirstRadio = 500;
constexpr int kRadioStep = 10;
constexpr uint16_t kOlderFindSortTemplate = 32424;

// A click (notification 0) on one of the page's buttons first..last.
bool Clicked(UINT message, WPARAM wParam, int first, int last) {
    const int id = LOWORD(wParam);
    return (message == WM_COMMAND || message == kMsgCommandRelay) && HIWORD(wParam) == BN_CLICKED && id >= first &&
           id <= last;
}

// The value of the first checked radio button of count (0 when none).
uint32_t RadioValue(HWND page, int count) {
    for (int n = 0; n < count; ++n)
        if (IsDlgButtonChecked(page, kFirstRadio + kRadioStep * n) == BST_CHECKED)
            return uint32_t(n);
    return 0;
}

// A page of count radio buttons 500, 510, ...: word 1 is the checked one's
// number; values from low to count - 1 show as such, the rest as 500.
class ARadioStepPage : public AMacroStepPage {
  public:
    ARadioStepPage(uint16_t templateId, DLGPROC procedure, int buttons, uint32_t lowest)
        : AMacroStepPage(templateId, procedure), count(buttons), low(lowest) {}
    void LoadFromStep(const MMSTEP &step) override {
        const uint32_t v = step.word[1];
        const int n = v >= low && v < uint32_t(count) ? int(v) : 0;
        CheckRadioButton(window, kFirstRadio, kFirstRadio + kRadioStep * (count - 1), kFirstRadio + kRadioStep * n);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        const uint32_t v = RadioValue(window, count);
        const int32_t changed = step->word[1] != v;
        step->word[1] = v;
        return changed;
    }
    int count;
    uint32_t low;
};

INT_PTR CALLBACK RadioPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ARadioStepPage>(window);
        page && Clicked(message, wParam, kFirstRadio, kFirstRadio + kRadioStep * (page->count - 1))) {
        RefreshStepLine(page);
        return 1;
    }
    return StepPageProc(window, message, wParam, lParam);
}

class ACloseStepPage : public AMacroStepPage {
  public:
    ACloseStepPage() : AMacroStepPage(32449, ProcedureOf) {}
    void LoadFromStep(const MMSTEP &step) override {
        CheckDlgButton(window, kCloseDisconnect, step.word[1] & 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        const uint32_t checked = IsDlgButtonChecked(window, kCloseDisconnect) == BST_CHECKED ? 1 : 0;
        if ((step->word[1] & 1) == checked)
            return 0;
        step->word[1] ^= 1;
        return 1;
    }
    static INT_PTR CALLBACK ProcedureOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ACloseStepPage>(window);
            page && Clicked(message, wParam, kCloseDisconnect, kCloseDisconnect)) {
            RefreshStepLine(page);
            return 1;
        }
        return StepPageProc(window, message, wParam, lParam);
    }
};

// Save: 500 save, 510 save as (any nonzero word 1 shows as save as).
class ASaveStepPage : public AMacroStepPage {
  public:
    ASaveStepPage() : AMacroStepPage(32428, RadioProcedure) {}
    void LoadFromStep(const MMSTEP &step) override {
        CheckRadioButton(window, kFirstRadio, kFirstRadio + kRadioStep, step.word[1] == 0 ? 500 : 510);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        const uint32_t saveAs = IsDlgButtonChecked(window, kFirstRadio + kRadioStep) == BST_CHECKED ? 1 : 0;
        if (saveAs == step->word[1])
            return 0;
        step->word[1] = saveAs;
        return 1;
    }
    static INT_PTR CALLBACK RadioProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ASaveStepPage>(window);
            page && Clicked(message, wParam, kFirstRadio, kFirstRadio + kRadioStep)) {
            RefreshStepLine(page);
            return 1;
        }
        return StepPageProc(window, message, wParam, lParam);
    }
};

class AGenericStepPage : public AMacroStepPage {
  public:
    explicit AGenericStepPage(uint16_t templateId) : AMacroStepPage(templateId, StepPageProc) {}
};

} // namespace

AMacroStepPage::AMacroStepPage(uint16_t templateId, DLGPROC procedure) : ASubDialog(templateId, procedure, HWND()) {}

void AMacroStepPage::GetBrowseTitle(char *buffer) {
    std::snprintf(buffer, kBrowseTitleRoom, "%s", LoadTextString(kTextBrowseTitle).c_str());
}

bool AMacroStepPage::Create(HWND parentWindow) {
    parent = parentWindow;
    if (!CreateModeless(TemplateId(), procedure, parentWindow))
        return false;
    created = 1;
    return true;
}

bool AMacroStepPage::PreTranslateMessage(MSG *msg) {
    if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_TAB &&
        GetKeyState(VK_CONTROL) < 0 && owner && owner->grid) {
        if (msg->message == WM_KEYDOWN)
            SetFocus(owner->grid);
        return true;
    }
    return ASubDialog::PreTranslateMessage(msg);
}

INT_PTR CALLBACK StepPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DRAWITEM:
        DrawOwnerDrawItem(window, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return 1;
    case WM_COMMAND:
    case kMsgCommandRelay:
        if (LOWORD(wParam) == IDOK) {
            if (auto *page = PageOf<AMacroStepPage>(window))
                page->OnOK();
            return 1;
        }
        if (LOWORD(wParam) == kBrowseButton && HIWORD(wParam) == BN_CLICKED) {
            if (auto *page = PageOf<AMacroStepPage>(window))
                BrowseForStepFile(page);
            return 1;
        }
        break;
    default:
        break;
    }
    return SubDialogProc(window, message, wParam, lParam);
}

void RefreshStepLine(AMacroStepPage *page) {
    if (!page || !page->window || !page->owner)
        return;
    MMSTEP step;
    ResetMacroStep(&step, int16_t(page->owner->GetCurrentStepKind()));
    page->refreshingLine = true;
    page->StoreToStep(&step);
    page->refreshingLine = false;
    char detail[kStepDetailSize] = "";
    MakeStepDetailText(step, page->window, detail);
    page->owner->SetCurrentStepText(detail);
    FreeMacroStepData(&step);
}

AMacroStepPage *MakeStepPage(int16_t kind) {
    switch (kind) {
    case kStepBrowse:
    case kStepEnter:
    case kStepExit:
    case kStepSpellCheck:
    case kStepPreview:
    case kStepKindLast:
        return new AGenericStepPage(uint16_t(32450 - kind));
    case kStepOlderFindSort:
        // Its text page moved aside: 32423 is the Tab page's template.
        return new AGenericStepPage(kOlderFindSortTemplate);
    case kStepClose:
        return new ACloseStepPage();
    case kStepEdit:
        // Word 1 from 1 to 4 shows as such; anything else as cut.
        return new ARadioStepPage(32445, RadioPageProc, 5, 1);
    case kStepSave:
        return new ASaveStepPage();
    case kStepZoom:
        return new ARadioStepPage(32427, RadioPageProc, 8, 0);
    case kStepDial:
    case kStepRecords:
    case kStepView:
    case kStepMenuSwitch:
    case kStepSetField:
    case kStepPage:
    case kStepTab:
    case kStepKeys:
        return MakeFieldStepPage(kind);
    case kStepDelete:
    case kStepOpen:
    case kStepReplicate:
    case kStepExport:
    case kStepMail:
    case kStepPrint:
        return MakeSetupStepPage(kind);
    case kStepMessage:
    case kStepRunMacro:
        return MakeMessageStepPage(kind);
    case kStepFind:
        return MakeFindStepPage();
    case kStepSort:
    case kStepImport:
        return MakeSortStepPage(kind);
    default:
        return nullptr; // kinds 29 and 30: the page area stays blank
    }
}

namespace macro_editor {

AMacroStepPage *BoundStepPage(HWND window) {
    if (!window)
        return nullptr;
    return dynamic_cast<AMacroStepPage *>(reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
}

std::string ControlString(HWND page, int id, size_t room) {
    std::string text(room, '\0');
    const int n = GetDlgItemTextA(page, id, text.data(), int(room));
    text.resize(n > 0 ? size_t(n) : 0);
    return text;
}

AJoin *PageJoin(const AMacroStepPage *page) {
    if (page && page->owner && page->owner->join)
        return page->owner->join;
    return static_cast<AJoin *>(AppState().currentJoin);
}

DocumentData *CurrentDocument() { return static_cast<DocumentData *>(AppState().currentDocumentData); }
ViewData *CurrentView() { return static_cast<ViewData *>(AppState().currentViewData); }

void MakeDocumentCurrent() {
    if (AppState().currentViewData)
        return;
    if (HWND active = AppState().activeViewWindow) {
        ReleaseCurrentDocument();
        ActivateDocumentWindow(active);
    }
}

} // namespace macro_editor
