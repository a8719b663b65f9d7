// The step pages of Delete, Open and Replicate (steps carrying texts) and
// of Export, Mail and Print (steps carrying a set-up made in another
// dialog), and the Browse file chooser of the pages.
//
// File and document names keep their field markers: the pages show them
// with field names and store them with field ids; nothing is opened,
// deleted or resolved until the step runs.
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "kestrane/dbcore/import_export.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"

// Named, not anonymous: the library builds its sources in batches.
namespace setup_pages {

using namespace macro_editor;

enum : uint16_t {
    kDeleteTemplate = 32448,
    kOpenTemplate = 32433,
    kReplicateTemplate = 32446,
    kExportTemplate = 32442,
    kMailTemplate = 32437,
    kPrintTemplate = 32431,
    kPrintTemplateAlternative = 32657,
    kPrintTemplateGeneral = 32706,
    kPrintTemplateForm = 32709,
};
enum : int {
    kFirstChoice = 500,
    kSecondChoice = 510,
    kThirdChoice = 520,
    kFileName = 448,
    kBrowse = 444,
    kDoNotAsk = 452,
    kExportSetup = 400,
    kExportPlain = 410,
    kExportStored = 420,
    kPrintRangeButton = 1056,
};
enum : int32_t {
    kTextAllFilesFilter = 256,
    kTextDocumentsFilter = 257,
    kTextDeleteButton = 872,
    kTextOpenBrowseTitle = 8346,
    kTextPrintToFileTitle = 196,
    kTextPrintRange = 188,
    kEmergencyLowMemory = 3,
};
// Driver kinds whose file filters the step-file chooser offers, in order.
constexpr uint32_t kFilterDriverKinds[] = {1, 7, 6, 4};
constexpr size_t kBrowseTitleRoom = 40;
constexpr size_t kStepFileNameRoom = 257;
constexpr uint16_t kReplicateDefault = 1027;
constexpr uint32_t kDeleteKindMask = 3, kDeleteFile = 2, kDeleteFoundSet = 1, kDeleteNoAsk = 4;
constexpr uint32_t kMailWithRouting = 4;
constexpr size_t kRoutingRecordSize = 196, kRoutingOneWord = 144;
constexpr DWORD kPrintWithoutPageNumbers = 0x4, kPrintHook = 0x1000, kPrintTemplateFlag = 0x4000;
constexpr DWORD kPrinterNotFound = 4107;
constexpr DWORD kSaveFlags = 0x806;
constexpr size_t kFilterRoom = 259, kPrintRangeRoom = 20;
constexpr size_t kDevModeSizeOffset = 36, kDevModeExtraOffset = 38;

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// ---------------------------------------------------------------------------
// The Browse chooser

UINT_PTR CALLBACK StepFileHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The chooser's OK button keeps its own caption whatever the file
        // dialog sets.
        KeepOwnOkCaption(window, kTextDeleteButton);
        return 1;
    }
    return FileDialogHookProc(window, message, wParam, lParam);
}

class AStepFileDialog : public AFileDialog {
  public:
    AStepFileDialog(const char *name, const char *filterText, HWND parentWindow)
        : AFileDialog(true, nullptr, name, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filterText, parentWindow) {
        file.lpfnHook = StepFileHook;
    }
};

void Browse(AMacroStepPage *page, bool stepFile) {
    if (!page || !page->window)
        return;
    const std::string name = ControlString(page->window, kFileName, kStepFileNameRoom);
    char title[kBrowseTitleRoom + 1] = "";
    page->GetBrowseTitle(title);
    const std::string filter = stepFile ? StepFileFilter() : LoadTextString(kTextAllFilesFilter);
    HWND owner = page->owner ? page->owner->window : GetParent(page->window);
    std::unique_ptr<AFileDialog> dialog(
        stepFile
            ? new AStepFileDialog(name.c_str(), filter.c_str(), owner)
            : new AFileDialog(true, nullptr, name.c_str(), OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter.c_str(), owner));
    dialog->file.lpstrTitle = title;
    if (dialog->DoModal() != IDOK)
        return;
    SetDlgItemTextA(page->window, kFileName, dialog->fileName);
    RefreshStepLine(page);
}

// ---------------------------------------------------------------------------
// Delete (kind 2)

class ADeleteStepPage : public AMacroStepPage {
  public:
    ADeleteStepPage() : AMacroStepPage(kDeleteTemplate, Procedure) {}
    void LoadFromStep(const MMSTEP &step) override {
        loading = true;
        CheckDlgButton(window, kDoNotAsk, step.word[1] & kDeleteNoAsk ? BST_CHECKED : BST_UNCHECKED);
        uint32_t what = step.word[1] & kDeleteKindMask;
        if (what == kDeleteKindMask) {
            // Both bits: a record deletion, in the step too.
            const_cast<MMSTEP &>(step).word[1] &= ~kDeleteKindMask;
            what = 0;
        }
        CheckRadioButton(window, kFirstChoice, kThirdChoice, kFirstChoice + 10 * int(what));
        if (what & kDeleteFile) {
            std::string shown = step.Text(0);
            SubstituteFieldMarkers(PageJoin(this), &shown, nullptr, 2);
            SetDlgItemTextA(window, kFileName, shown.c_str());
        }
        loading = false;
    }
    int32_t StoreToStep(MMSTEP *step) override {
        uint32_t v = Checked(window, kDoNotAsk) ? kDeleteNoAsk : 0;
        if (Checked(window, kFirstChoice))
            ;
        else if (Checked(window, kSecondChoice))
            v |= kDeleteFoundSet;
        else if (Checked(window, kThirdChoice))
            v |= kDeleteFile;
        int32_t changed = v != step->word[1];
        step->word[1] = v;
        if (v & kDeleteFile) {
            std::string name = ControlString(window, kFileName, kStepFileNameRoom);
            if (name.empty() || SubstituteFieldMarkers(PageJoin(this), &name, nullptr, 1) < 0)
                return -1;
            if (!step->text[0] || step->Text(0) != name) {
                step->SetText(0, name.c_str());
                changed = 1;
            }
        }
        return changed;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ADeleteStepPage>(window)) {
            if (IsCommand(message, wParam, kBrowse, BN_CLICKED)) {
                CheckRadioButton(window, kFirstChoice, kThirdChoice, kThirdChoice);
                BrowseForStepFile(page);
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kFileName, EN_SETFOCUS)) {
                CheckRadioButton(window, kFirstChoice, kThirdChoice, kThirdChoice);
                return 1;
            }
            if (IsCommand(message, wParam, kFileName, EN_CHANGE) || IsCommand(message, wParam, kDoNotAsk, BN_CLICKED) ||
                IsCommand(message, wParam, kFirstChoice, BN_CLICKED) ||
                IsCommand(message, wParam, kSecondChoice, BN_CLICKED) ||
                IsCommand(message, wParam, kThirdChoice, BN_CLICKED)) {
                if (!page->loading)
                    RefreshStepLine(page);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    bool loading = false;
};

// ---------------------------------------------------------------------------
// Open (kind 17)

class AOpenStepPage : public AMacroStepPage {
  public:
    AOpenStepPage() : AMacroStepPage(kOpenTemplate, Procedure) {}
    void GetBrowseTitle(char *buffer) override {
        std::snprintf(buffer, kBrowseTitleRoom, "%s", LoadTextString(kTextOpenBrowseTitle).c_str());
    }
    void LoadFromStep(const MMSTEP &step) override {
        loading = true;
        std::string shown = step.Text(0);
        SubstituteFieldMarkers(PageJoin(this), &shown, nullptr, 2);
        SetDlgItemTextA(window, kFileName, shown.c_str());
        CheckRadioButton(window, kFirstChoice, kSecondChoice, step.word[1] & 1 ? kSecondChoice : kFirstChoice);
        loading = false;
    }
    int32_t StoreToStep(MMSTEP *step) override {
        int32_t changed = 0;
        const uint32_t named = Checked(window, kSecondChoice) ? 1 : 0;
        if ((step->word[1] & 1) != named) {
            step->word[1] ^= 1;
            changed = 1;
        }
        if (!step->text[0])
            step->SetText(0, "");
        std::string name = ControlString(window, kFileName, kStepFileNameRoom);
        if (SubstituteFieldMarkers(PageJoin(this), &name, nullptr, 1) < 0)
            return -1;
        if (step->Text(0) != name) {
            step->SetText(0, name.c_str());
            changed = 1;
        }
        return changed;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AOpenStepPage>(window)) {
            if (IsCommand(message, wParam, kBrowse, BN_CLICKED)) {
                CheckRadioButton(window, kFirstChoice, kSecondChoice, kSecondChoice);
                BrowseForDocumentFile(page);
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kFileName, EN_CHANGE)) {
                if (!page->loading) {
                    if (!Checked(window, kSecondChoice))
                        CheckRadioButton(window, kFirstChoice, kSecondChoice, kSecondChoice);
                    RefreshStepLine(page);
                }
                return 1;
            }
            if (IsCommand(message, wParam, kFirstChoice, BN_CLICKED) ||
                IsCommand(message, wParam, kSecondChoice, BN_CLICKED)) {
                RefreshStepLine(page);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    bool loading = false;
};

// ---------------------------------------------------------------------------
// Replicate (kind 4)

class AReplicateStepPage : public AMacroStepPage {
  public:
    AReplicateStepPage() : AMacroStepPage(kReplicateTemplate, Procedure) {}
    void LoadFromStep(const MMSTEP &step) override {
        options = step.Low(2);
        first.text = step.Text(0);
        second.text = step.Text(1);
        CheckRadioButton(window, kFirstChoice, kSecondChoice,
                         !first.text.empty() && !second.text.empty() ? kSecondChoice : kFirstChoice);
        changed = 0;
    }
    void Plain() {
        changed = 1;
        options = 0;
        first.text.clear();
        second.text.clear();
        RefreshStepLine(this);
    }
    void SetUp() {
        const AMacroString oldFirst = first, oldSecond = second;
        const int32_t answer =
            StepPageServices().runReplication ? StepPageServices().runReplication(options, 1, &first, &second) : 0;
        if (answer != 0 && !first.text.empty() && !second.text.empty()) {
            changed |= uint16_t(answer) != options || first.text != oldFirst.text || second.text != oldSecond.text;
            options = uint16_t(answer);
            CheckRadioButton(window, kFirstChoice, kSecondChoice, kSecondChoice);
        } else {
            first = oldFirst;
            second = oldSecond;
            CheckRadioButton(window, kFirstChoice, kSecondChoice,
                             options == 0 || first.text.empty() || second.text.empty() ? kFirstChoice : kSecondChoice);
        }
        RefreshStepLine(this);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        int32_t result = changed;
        if (step->Low(2) != options) {
            step->SetLow(2, options);
            result = 1;
        }
        if (Checked(window, kSecondChoice) && options != 0 && !first.text.empty() && !second.text.empty()) {
            if (!changed)
                return result;
            result = 1;
            step->SetText(0, first.text.c_str());
            step->SetText(1, second.text.c_str());
            step->SetLow(2, options);
        } else {
            result |= step->Low(2) != kReplicateDefault || step->text[0] || step->text[1];
            step->SetLow(2, kReplicateDefault);
            step->SetText(0, nullptr);
            step->SetText(1, nullptr);
        }
        return result;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AReplicateStepPage>(window)) {
            if (IsCommand(message, wParam, kFirstChoice, BN_CLICKED)) {
                page->Plain();
                return 1;
            }
            if (IsCommand(message, wParam, kSecondChoice, BN_CLICKED)) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kThirdChoice, BN_CLICKED)) {
                page->SetUp();
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    uint16_t options = 0;
    AMacroString first, second;
    int32_t changed = 0;
};

// ---------------------------------------------------------------------------
// Export (kind 8)

class AExportStepPage : public AMacroStepPage {
  public:
    AExportStepPage() : AMacroStepPage(kExportTemplate, Procedure) {}
    ~AExportStepPage() override { FreeExportSpec(spec); }
    void LoadFromStep(const MMSTEP &step) override {
        const bool on = step.word[1] & 1;
        CheckRadioButton(window, kExportPlain, kExportStored, on ? kExportStored : kExportPlain);
        MakeDocumentCurrent();
        if (on && step.exportSpec) {
            if (!spec)
                spec = NewExportSpec();
            if (spec)
                CopyExportSpec(spec, *step.exportSpec);
        } else {
            FreeExportSpec(spec);
            spec = nullptr;
        }
        changed = 0;
    }
    void SetUp() {
        AExportSpec *temporary = NewExportSpec();
        if (temporary) {
            MakeDocumentCurrent();
            if (spec)
                CopyExportSpec(temporary, *spec);
            changed |= ExportFoundSet(PageJoin(this), temporary, 0);
            if (changed) {
                CheckRadioButton(window, kExportPlain, kExportStored, kExportStored);
                if (!spec)
                    spec = NewExportSpec();
                if (spec)
                    CopyExportSpec(spec, *temporary);
            }
            FreeExportSpec(temporary);
        }
        RefreshStepLine(this);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        bool on = step->word[1] & 1;
        int32_t result = 0;
        if (on != Checked(window, kExportStored)) {
            on = !on;
            result = 1;
        }
        if (on && !spec)
            return -1;
        if (on && (changed || !step->exportSpec)) {
            result = 1;
            if (!step->exportSpec) {
                step->exportSpec = NewExportSpec();
                if (!step->exportSpec) {
                    HandleEmergencyMessages(kEmergencyLowMemory);
                    return -1;
                }
                step->word[2] = 1;
            }
            MakeDocumentCurrent();
            CopyExportSpec(step->exportSpec, *spec);
        }
        if (!on && step->exportSpec) {
            FreeExportSpec(step->exportSpec);
            step->exportSpec = nullptr;
            step->word[2] = 0;
        }
        step->word[1] = (step->word[1] & ~1u) | (on ? 1 : 0);
        return result;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AExportStepPage>(window)) {
            if (IsCommand(message, wParam, kExportSetup, BN_CLICKED)) {
                page->SetUp();
                return 1;
            }
            if (IsCommand(message, wParam, kExportPlain, BN_CLICKED) ||
                IsCommand(message, wParam, kExportStored, BN_CLICKED)) {
                RefreshStepLine(page);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    AExportSpec *spec = nullptr;
    int32_t changed = 0;
};

// ---------------------------------------------------------------------------
// Mail (kind 13)

class AMailStepPage : public AMacroStepPage {
  public:
    AMailStepPage() : AMacroStepPage(kMailTemplate, Procedure) { ClearRouting(); }
    void ClearRouting() {
        routing.fill(0);
        kst::StoreLE32(routing.data() + kRoutingOneWord, 1);
    }
    void LoadFromStep(const MMSTEP &step) override {
        // Steps keep no routing record of their own: the page starts empty.
        ClearRouting();
        options = step.word[1];
        CheckRadioButton(window, kFirstChoice, kSecondChoice,
                         step.word[1] & kMailWithRouting ? kSecondChoice : kFirstChoice);
        changed = 0;
    }
    void SetUp() {
        kst::StoreLE32(routing.data() + kRoutingOneWord, 1);
        HWND dialog = owner ? owner->window : HWND();
        if (dialog)
            EnableWindow(dialog, FALSE);
        const int32_t answer =
            StepPageServices().mailCurrentView ? StepPageServices().mailCurrentView(&options, routing.data(), 1, 0) : 0;
        if (answer) {
            changed = 1;
            CheckRadioButton(window, kFirstChoice, kSecondChoice, kSecondChoice);
        }
        if (dialog) {
            EnableWindow(dialog, TRUE);
            SetActiveWindow(dialog);
        }
    }
    int32_t StoreToStep(MMSTEP *step) override {
        int32_t result = changed;
        if (step->word[1] != options) {
            step->word[1] = options;
            result = 1;
        }
        return result;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AMailStepPage>(window)) {
            if (IsCommand(message, wParam, kFirstChoice, BN_CLICKED)) {
                page->ClearRouting();
                page->options = 0;
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kSecondChoice, BN_CLICKED)) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kThirdChoice, BN_CLICKED)) {
                page->SetUp();
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    uint32_t options = 0;
    std::array<uint8_t, kRoutingRecordSize> routing{};
    int32_t changed = 0;
};

// ---------------------------------------------------------------------------
// Print (kind 19)

UINT_PTR CALLBACK PrintSetupHook(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        std::string text = LoadTextString(kTextPrintRange);
        if (text.size() > kPrintRangeRoom)
            text.resize(kPrintRangeRoom);
        SetDlgItemTextA(window, kPrintRangeButton, text.c_str());
    }
    return 0;
}

HGLOBAL BlockOf(const std::vector<uint8_t> &bytes) {
    if (bytes.empty())
        return HGLOBAL();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (void *at = block ? GlobalLock(block) : nullptr) {
        std::memcpy(at, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

std::vector<uint8_t> BytesOf(HGLOBAL block) {
    std::vector<uint8_t> bytes;
    if (!block)
        return bytes;
    const size_t size = GlobalSize(block);
    if (const void *at = GlobalLock(block)) {
        bytes.assign(static_cast<const uint8_t *>(at), static_cast<const uint8_t *>(at) + size);
        GlobalUnlock(block);
    }
    return bytes;
}

bool gPrintDialogOpen = false;

class APrintStepPage : public AMacroStepPage {
  public:
    APrintStepPage() : AMacroStepPage(kPrintTemplate, Procedure) { InitPrintSetupBlock(&setup); }
    void LoadFromStep(const MMSTEP &step) override {
        CheckRadioButton(window, kFirstChoice, kSecondChoice, step.word[1] & 1 ? kSecondChoice : kFirstChoice);
        if (step.print)
            CopyPrintSetupBlock(&setup, *step.print);
        else
            InitPrintSetupBlock(&setup);
        changed = 0;
    }
    uint16_t DialogTemplate() const {
        if (GetApplication()->lookFlags & kLookNewShell)
            return kPrintTemplateAlternative;
        const ViewData *view = CurrentView();
        return view && (view->viewFlags & kViewKindForm) ? kPrintTemplateForm : kPrintTemplateGeneral;
    }
    void RunPrint() {
        if (gPrintDialogOpen)
            return;
        gPrintDialogOpen = true;
        MakeDocumentCurrent();
        PRINTDLGA pd{};
        pd.lStructSize = PRINTDLG_SIZE_32;
        pd.hwndOwner = window;
        pd.hInstance = AppState().languageModule;
        setup.printTemplate = DialogTemplate();
        pd.lpPrintTemplateName = MAKEINTRESOURCEA(setup.printTemplate);
        setup.flags = (setup.flags & ~kPrintWithoutPageNumbers) | kPrintHook | kPrintTemplateFlag;
        pd.Flags = setup.flags;
        pd.lpfnPrintHook = PrintSetupHook;
        pd.nFromPage = setup.fromPage;
        pd.nToPage = setup.toPage;
        pd.nMinPage = setup.minPage;
        pd.nMaxPage = setup.maxPage;
        pd.nCopies = setup.copies;
        HWND dialog = owner ? owner->window : HWND();
        if (dialog)
            EnableWindow(dialog, FALSE);
        // A device record whose driver part does not fit its size is not
        // handed on: the dialog starts from the default printer then.
        if (setup.devMode.size() >= kDevModeExtraOffset + 2 &&
            kst::LoadLE16(setup.devMode.data() + kDevModeExtraOffset) <
                kst::LoadLE16(setup.devMode.data() + kDevModeSizeOffset)) {
            setup.devMode.clear();
            setup.devNames.clear();
        }
        pd.hDevMode = BlockOf(setup.devMode);
        pd.hDevNames = BlockOf(setup.devNames);
        BOOL ok = RunPrintDialog(&pd);
        if (!ok && CommDlgExtendedError() == kPrinterNotFound) {
            if (pd.hDevMode)
                GlobalFree(pd.hDevMode);
            if (pd.hDevNames)
                GlobalFree(pd.hDevNames);
            pd.hDevMode = pd.hDevNames = HGLOBAL();
            setup.devMode.clear();
            setup.devNames.clear();
            ok = RunPrintDialog(&pd);
        }
        if (ok) {
            CheckRadioButton(window, kFirstChoice, kSecondChoice, kSecondChoice);
            setup.flags = pd.Flags;
            setup.fromPage = pd.nFromPage;
            setup.toPage = pd.nToPage;
            setup.copies = pd.nCopies;
            setup.devMode = BytesOf(pd.hDevMode);
            setup.devNames = BytesOf(pd.hDevNames);
            if (pd.Flags & kPrintToFile)
                AskOutputFile(dialog);
            else
                setup.fileName.clear();
        }
        if (pd.hDevMode)
            GlobalFree(pd.hDevMode);
        if (pd.hDevNames)
            GlobalFree(pd.hDevNames);
        changed |= ok ? 1 : 0;
        if (dialog) {
            EnableWindow(dialog, TRUE);
            SetActiveWindow(dialog);
        }
        RefreshStepLine(this);
        gPrintDialogOpen = false;
    }
    void AskOutputFile(HWND dialog) {
        std::string filter = LoadTextString(kTextAllFilesFilter);
        if (filter.size() > kFilterRoom)
            filter.resize(kFilterRoom);
        if (!filter.empty()) {
            const char separator = filter.back();
            for (char &c : filter)
                if (c == separator)
                    c = '\0';
        }
        filter.push_back('\0');
        const std::string title = LoadTextString(kTextPrintToFileTitle);
        char name[kPrintFileNameMax] = "";
        std::snprintf(name, sizeof name, "%s", setup.fileName.c_str());
        OPENFILENAMEA file{};
        file.lStructSize = sizeof file;
        file.hwndOwner = dialog;
        file.lpstrFilter = filter.c_str();
        file.nFilterIndex = 1;
        file.lpstrTitle = title.c_str();
        file.Flags = kSaveFlags;
        file.lpstrFile = name;
        file.nMaxFile = sizeof name;
        if (RunSaveFileDialog(&file)) {
            name[sizeof name - 1] = '\0';
            setup.fileName = name;
        } else {
            setup.fileName.clear();
        }
    }
    int32_t StoreToStep(MMSTEP *step) override {
        int32_t result = changed;
        const uint32_t with = Checked(window, kSecondChoice) ? 1 : 0;
        if ((step->word[1] & 1) != with) {
            step->word[1] ^= 1;
            result = 1;
        }
        if (!changed)
            return result;
        if (!step->print) {
            step->print = NewPrintSetupBlock();
            if (!step->print) {
                HandleEmergencyMessages(kEmergencyLowMemory);
                return -1;
            }
            step->word[2] = 1;
        }
        CopyPrintSetupBlock(step->print, setup);
        return result;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<APrintStepPage>(window)) {
            if (IsCommand(message, wParam, kFirstChoice, BN_CLICKED)) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kSecondChoice, BN_CLICKED) ||
                IsCommand(message, wParam, kThirdChoice, BN_CLICKED)) {
                page->RunPrint();
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    PrintSetupBlock setup;
    int32_t changed = 0;
};

} // namespace setup_pages

StepPageServiceHooks &StepPageServices() {
    static StepPageServiceHooks hooks;
    return hooks;
}

namespace macro_editor {

std::string StepFileFilter() {
    using namespace setup_pages;
    std::string filter = LoadTextString(kTextAllFilesFilter) + LoadTextString(kTextDocumentsFilter);
    const JoinHostHooks &h = JoinHooks();
    for (uint32_t kind : kFilterDriverKinds) {
        const int32_t driver = FindDriverByType(kind);
        if (driver < 0 || !h.drivers)
            continue;
        const uint8_t *text = h.drivers[driver].filter;
        filter.append(reinterpret_cast<const char *>(text),
                      strnlen(reinterpret_cast<const char *>(text), sizeof h.drivers[driver].filter));
    }
    return filter;
}

void BrowseForStepFile(AMacroStepPage *page) { setup_pages::Browse(page, true); }
void BrowseForDocumentFile(AMacroStepPage *page) { setup_pages::Browse(page, false); }

AMacroStepPage *MakeSetupStepPage(int16_t kind) {
    using namespace setup_pages;
    switch (kind) {
    case kStepDelete:
        return new ADeleteStepPage();
    case kStepOpen:
        return new AOpenStepPage();
    case kStepReplicate:
        return new AReplicateStepPage();
    case kStepExport:
        return new AExportStepPage();
    case kStepMail:
        return new AMailStepPage();
    case kStepPrint:
        return new APrintStepPage();
    default:
        return nullptr;
    }
}

} // namespace macro_editor
