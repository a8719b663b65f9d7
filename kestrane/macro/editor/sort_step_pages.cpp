// The step pages of Sort (the field chooser hosted on the page, which can
// grow the definition dialog to show the chooser's summary part) and
// Import (the import set-up run on a private copy of the import settings).
#include <algorithm>
#include <vector>

#include "kestrane/chrome/field_choice.h"
#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dbcore/import_export.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/key.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

// Named, not anonymous: the library builds its sources in batches.
namespace sort_pages {

using namespace macro_editor;

enum : uint16_t { kSortTemplate = 32425, kImportTemplate = 32438 };
enum : int {
    kSortAsk = 400,
    kSortStored = 410,
    kSortFrame = 500,
    kSortGrow = 120,
    kSummaryList = 135,
    kImportPlain = 410,
    kImportStored = 420,
    kImportSetup = 500,
    kImportChoose = 510,
};
constexpr int kChooserControls[] = {103, 104, 110, 111, 112, 141};
constexpr int kGrownUnits = 13, kMarginUnits = 3;
constexpr int32_t kEmergencyLowMemory = 3;
constexpr int32_t kImportModeSetup = 2, kImportModeChoose = 1;

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

int Height(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

// ---------------------------------------------------------------------------
// Sort (kind 24)

class ASortStepPage : public AMacroStepPage {
  public:
    ASortStepPage() : AMacroStepPage(kSortTemplate, Procedure) {}
    ~ASortStepPage() override {
        if (key)
            exprDelS(key);
    }
    BOOL OnInitDialog() override {
        AMacroStepPage::OnInitDialog();
        choice.kind = kChoiceOneKey;
        choice.table = 1;
        choice.slotCount = 1;
        choice.slots = &key;
        if (!dialogHeight || !pageHeight) {
            pageHeight = Height(window);
            dialogHeight = Height(parent);
            listHeight = Height(GetDlgItem(window, kSortFrame));
        }
        StartChooser();
        return FALSE;
    }
    // The chooser's state is made afresh over the key field.
    void StartChooser() {
        if (chooserStarted)
            FieldChooserDialogProc(window, WM_DESTROY, 0, 0);
        FieldChooserDialogProc(window, WM_INITDIALOG, 0, LPARAM(&choice));
        chooserStarted = true;
    }
    void LoadFromStep(const MMSTEP &step) override {
        CheckRadioButton(window, kSortAsk, kSortStored, step.word[1] & 1 ? kSortStored : kSortAsk);
        if (key)
            exprDelS(key);
        key = (step.word[1] & 1) && step.key ? CopyKeyExpression(step.key) : nullptr;
        StartChooser();
    }
    // The chosen fields as the page's key (none when nothing is chosen).
    void CollectKey() {
        const int count = FieldChooserChosenCount(window);
        std::vector<FieldID> fields;
        std::vector<int32_t> directions;
        for (int i = 0; i < count; ++i) {
            FieldID field = 0;
            bool descending = false;
            if (FieldChooserChosenField(window, i, &field, &descending)) {
                fields.push_back(field);
                directions.push_back(descending ? 0 : 1);
            }
        }
        if (key)
            exprDelS(key);
        key = fields.empty()
                  ? nullptr
                  : CollectChosenFields(fields.data(), int32_t(fields.size()), directions.data(), nullptr, nullptr);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        const uint32_t bit = Checked(window, kSortStored) ? 1 : 0;
        int32_t changed = (step->word[1] & 1) != bit;
        CollectKey();
        if (bit && !key)
            return -1;
        if ((step->key || key) && (!step->key || !key || exprCmpS(step->key, key) != 0)) {
            changed = 1;
            if (step->key)
                exprDelS(step->key);
            step->key = key ? CopyKeyExpression(key) : nullptr;
            step->word[2] = step->key ? 1 : 0;
        }
        step->word[1] = (step->word[1] & ~1u) | bit;
        if (!refreshingLine && Height(GetDlgItem(window, kSortFrame)) > listHeight)
            RestoreSizes();
        return changed;
    }
    void SizeTo(HWND target, int height) {
        RECT r{};
        GetWindowRect(target, &r);
        SetWindowPos(target, HWND(), 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    void RestoreSizes() {
        SizeTo(parent, dialogHeight);
        SizeTo(window, pageHeight);
        SizeTo(GetDlgItem(window, kSortFrame), listHeight);
    }
    void ToggleSize() {
        HWND frame = GetDlgItem(window, kSortFrame);
        if (Height(frame) > listHeight) {
            RestoreSizes();
            return;
        }
        const int u = std::max(1, int(HIWORD(GetDialogBaseUnits())) / 8);
        RECT summary{}, dialog{}, page{}, frameRect{};
        GetWindowRect(GetDlgItem(window, kSummaryList), &summary);
        GetWindowRect(parent, &dialog);
        GetWindowRect(window, &page);
        GetWindowRect(frame, &frameRect);
        int dialogBottom = summary.bottom + kGrownUnits * u;
        int top = dialog.top;
        const int screen = GetSystemMetrics(SM_CYSCREEN);
        if (dialogBottom > screen) {
            // Moved up to stay on the screen.
            top -= dialogBottom - screen;
            dialogBottom = screen;
        }
        const int pageBottom = dialogBottom - kMarginUnits * u;
        const int frameBottom = pageBottom - kMarginUnits * u;
        SetWindowPos(parent, HWND(), dialog.left, top, dialog.right - dialog.left, dialogBottom - top, SWP_NOZORDER);
        const int moved = dialog.top - top;
        SizeTo(window, pageBottom - (page.top - moved));
        SizeTo(frame, frameBottom - (frameRect.top - moved));
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ASortStepPage>(window);
        if (!page)
            return StepPageProc(window, message, wParam, lParam);
        if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
            if (wParam == WPARAM(105))
                return FieldChooserDialogProc(window, message, wParam, lParam);
            return StepPageProc(window, message, wParam, lParam);
        }
        if (message == WM_NOTIFY) {
            FieldChooserDialogProc(window, message, wParam, lParam);
            return StepPageProc(window, message, wParam, lParam);
        }
        if (message == WM_DESTROY && page->chooserStarted) {
            FieldChooserDialogProc(window, message, wParam, lParam);
            page->chooserStarted = false;
            return StepPageProc(window, message, wParam, lParam);
        }
        if (message == WM_COMMAND || message == kMsgCommandRelay) {
            const int id = LOWORD(wParam);
            if (std::find(std::begin(kChooserControls), std::end(kChooserControls), id) != std::end(kChooserControls)) {
                CheckRadioButton(window, kSortAsk, kSortStored, kSortStored);
                FieldChooserDialogProc(window, WM_COMMAND, wParam, lParam);
                RefreshStepLine(page);
                return 1;
            }
            if (id == kSortGrow && HIWORD(wParam) == BN_CLICKED) {
                page->ToggleSize();
                return 1;
            }
            if ((id == kSortAsk || id == kSortStored) && HIWORD(wParam) == BN_CLICKED) {
                RefreshStepLine(page);
                return 1;
            }
            if (id == IDOK || id == IDCANCEL)
                return StepPageProc(window, message, wParam, lParam);
            if (FieldChooserDialogProc(window, WM_COMMAND, wParam, lParam))
                return 1;
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    int dialogHeight = 0, pageHeight = 0, listHeight = 0;
    FieldChoiceRecord choice;
    KeyExpression *key = nullptr;
    bool chooserStarted = false;
};

// ---------------------------------------------------------------------------
// Import (kind 12)

class AImportStepPage : public AMacroStepPage {
  public:
    AImportStepPage() : AMacroStepPage(kImportTemplate, Procedure) {}
    ~AImportStepPage() override { FreeImportSpec(spec); }
    void LoadFromStep(const MMSTEP &step) override {
        const bool on = step.word[1] & 1;
        CheckRadioButton(window, kImportPlain, kImportStored, on ? kImportStored : kImportPlain);
        if (on && step.importSpec) {
            if (!spec)
                spec = NewImportSpec();
            if (spec)
                CopyImportSpec(spec, *step.importSpec);
        } else {
            FreeImportSpec(spec);
            spec = nullptr;
        }
        changed = 0;
        EnableWindow(GetDlgItem(window, kImportSetup), spec != nullptr);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        int32_t result = changed != 0;
        const bool on = Checked(window, kImportStored);
        if (on != bool(step->word[1] & 1))
            result = 1;
        if (on && !spec)
            return -1;
        if (on && (changed || !step->importSpec)) {
            result = 1;
            if (!step->importSpec) {
                step->importSpec = NewImportSpec();
                if (!step->importSpec) {
                    HandleEmergencyMessages(kEmergencyLowMemory);
                    return -1;
                }
                step->word[2] = 1;
            }
            CopyImportSpec(step->importSpec, *spec);
        }
        if (!on && step->importSpec) {
            FreeImportSpec(step->importSpec);
            step->importSpec = nullptr;
            step->word[2] = 0;
        }
        step->word[1] = (step->word[1] & ~1u) | (on ? 1 : 0);
        return result;
    }
    void RunImportSetupForStep(int32_t mode) {
        AImportSpec *temporary = NewImportSpec();
        if (!temporary)
            return;
        if (spec)
            CopyImportSpec(temporary, *spec);
        MakeDocumentCurrent();
        changed |= ImportRecords(PageJoin(this), temporary, mode);
        if (changed) {
            CheckRadioButton(window, kImportPlain, kImportStored, kImportStored);
            if (!spec)
                spec = NewImportSpec();
            if (spec)
                CopyImportSpec(spec, *temporary);
        }
        FreeImportSpec(temporary);
        EnableWindow(GetDlgItem(window, kImportSetup), spec != nullptr);
        RefreshStepLine(this);
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AImportStepPage>(window)) {
            if (IsCommand(message, wParam, kImportPlain, BN_CLICKED) ||
                IsCommand(message, wParam, kImportStored, BN_CLICKED)) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kImportSetup, BN_CLICKED)) {
                page->RunImportSetupForStep(kImportModeSetup);
                return 1;
            }
            if (IsCommand(message, wParam, kImportChoose, BN_CLICKED)) {
                page->RunImportSetupForStep(kImportModeChoose);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    AImportSpec *spec = nullptr;
    int32_t changed = 0;
};

} // namespace sort_pages

namespace macro_editor {

AMacroStepPage *MakeSortStepPage(int16_t kind) {
    using namespace sort_pages;
    if (kind == kStepSort)
        return new ASortStepPage();
    if (kind == kStepImport)
        return new AImportStepPage();
    return nullptr;
}

} // namespace macro_editor
