// The macro recorder (see recorder.h) and its record dialog.
#include "kestrane/macro/editor/recorder.h"

#include <cstring>
#include <string>

#include "kestrane/chrome/hooks.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dbcore/import_export.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/macro_runner.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

using namespace macro_editor;

struct KeyName {
    uint32_t code;
    const char *text;
};
constexpr KeyName kKeyNames[] = {
    {3, "{BREAK}"},     {8, "{BACKSPACE}"}, {9, "{TAB}"},   {12, "{CLEAR}"},    {13, "{ENTER}"},
    {20, "{CAPSLOCK}"}, {27, "{ESC}"},      {33, "{PGUP}"}, {34, "{PGDN}"},     {35, "{END}"},
    {36, "{HOME}"},     {37, "{LEFT}"},     {38, "{UP}"},   {39, "{RIGHT}"},    {40, "{DOWN}"},
    {45, "{INSERT}"},   {46, "{DEL}"},      {112, "{F1}"},  {144, "{NUMLOCK}"}, {145, "{SCROLLLOCK}"},
};
constexpr const char *kSpecialCharacters = "%()+-[]^{}";
// Zoom command ids and the zoom value each records.
constexpr struct {
    uint32_t command, value;
} kZoomCommands[] = {{4326, 0}, {4327, 1}, {4328, 2}, {4350, 3}, {4351, 1}, {4352, 4}, {4353, 5}, {4354, 6}, {4355, 7}};
constexpr uint16_t kRecordDialogTemplate = 32404;
enum : int {
    kRecordOK = 500,
    kRecordCancel = 510,
    kRecordAsMacro = 520,
    kRecordAsSub = 530,
    kRecordIntoScript = 540,
    kRecordMacroNames = 550,
    kRecordSubNames = 560,
};
constexpr int32_t kRecordedRefresh = 530, kRecordedNew = 570;
constexpr int32_t kMsgStopRecorder = 33043;

AMacroRecorder *g_recorder;

MMSTEP Made(int16_t kind) {
    MMSTEP step;
    ResetMacroStep(&step, kind);
    return step;
}

std::vector<uint8_t> BlockBytes(HGLOBAL block) {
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

// A Print step's set-up as the print dialog left the request.
void FillPrintSetup(PrintSetupBlock *setup, const RecordedPrint &printed) {
    const PRINTDLGA &pd = *printed.request;
    setup->flags = pd.Flags;
    setup->fromPage = pd.nFromPage;
    setup->toPage = pd.nToPage;
    setup->minPage = pd.nMinPage;
    setup->maxPage = pd.nMaxPage;
    setup->copies = pd.nCopies;
    setup->devMode = BlockBytes(pd.hDevMode);
    setup->devNames = BlockBytes(pd.hDevNames);
    setup->fileName.clear();
    if ((pd.Flags & kPrintToFile) && printed.outputFile)
        setup->fileName = std::string(printed.outputFile).substr(0, kPrintFileNameMax - 1);
}

} // namespace

AMacroRecorder::~AMacroRecorder() = default;

MMSTEP *AMacroRecorder::Last() {
    return macro && lastStep >= 0 && lastStep < macro->Count() ? &macro->steps[size_t(lastStep)] : nullptr;
}

void AMacroRecorder::Append(MMSTEP &&step) {
    if (!macro)
        return;
    macro->steps.push_back(std::move(step));
    lastStep = macro->Count() - 1;
}

bool AMacroRecorder::IsActive() const {
    const DocumentData *doc = Doc();
    return state == 1 && !(doc && (doc->modeWord & (kModeFind | 0x10)));
}

void AMacroRecorder::TypedKey(uintptr_t data, intptr_t extra) {
    int32_t count = int16_t(extra);
    std::string text;
    if (virtualKey) {
        virtualKey = 0;
        text = RecorderKeyName(uint32_t(data));
    } else {
        const char c = char(data);
        if (c == 8 || c == 13 || c == 9 || c == 27)
            return;
        if (std::strchr(kSpecialCharacters, c) && c) {
            if (count == -1) {
                count = 1;
                text = std::string(1, c);
            } else {
                text = std::string("{") + c + "}";
            }
        } else {
            text = std::string(1, c);
        }
    }
    count = count < 1 ? 1 : count;
    std::string typed;
    for (int32_t i = 0; i < count; ++i)
        typed += text;
    MMSTEP *last = Last();
    // Keys merge into the Keys step made last while it stays within what
    // the Keys page holds.
    if (last && last->kind == kStepKeys && last->Text(0).size() + typed.size() <= kKeysStepMost) {
        last->SetText(0, (last->Text(0) + typed).c_str());
        return;
    }
    MMSTEP step = Made(kStepKeys);
    step.SetText(0, text.c_str());
    if (last && last->kind == kStepKeys)
        step.SetText(0, typed.c_str());
    Append(std::move(step));
}

void AMacroRecorder::AddEvent(int32_t event, uintptr_t data, intptr_t extra) {
    if (!macro)
        return;
    MMSTEP *last = Last();
    switch (event) {
    case 1: {
        MMSTEP step = Made(kStepView);
        step.word[1] = 650;
        const ViewData *view = View();
        step.SetText(0, view ? view->name : "");
        Append(std::move(step));
        return;
    }
    case 2:
        Append(Made(kStepBrowse));
        return;
    case 3:
        if (last && last->kind == kStepExit) {
            Append(Made(kStepEmpty));
            return;
        }
        Append(Made(kStepClose));
        return;
    case 4: {
        MMSTEP step = Made(kStepDelete);
        step.word[1] = uint32_t(data);
        if (data == 2 && extra)
            step.SetText(0, reinterpret_cast<const char *>(extra));
        Append(std::move(step));
        return;
    }
    case 5: {
        MMSTEP step = Made(kStepDial);
        step.word[0] = uint32_t(data);
        Append(std::move(step));
        return;
    }
    case 6: {
        MMSTEP step = Made(kStepEdit);
        step.word[1] = uint32_t(data);
        Append(std::move(step));
        return;
    }
    case 7:
        Append(Made(kStepExit));
        return;
    case 9: {
        MMSTEP step = Made(kStepFind);
        const uint16_t op = uint16_t(data);
        step.word[1] = op;
        if (op == kFindNamed)
            step.SetHigh(1, uint16_t(extra));
        step.SetLow(2, 0xFFFF);
        Append(std::move(step));
        return;
    }
    case 11: {
        MMSTEP step = Made(kStepOpen);
        step.word[1] |= 1;
        step.SetText(0, reinterpret_cast<const char *>(data));
        Append(std::move(step));
        return;
    }
    case 12: {
        MMSTEP step = Made(kStepPage);
        step.SetLow(1, uint16_t(data));
        if (uint16_t(data) == 540)
            step.SetLow(0, uint16_t(extra));
        Append(std::move(step));
        return;
    }
    case 14:
        Append(Made(kStepPreview));
        return;
    case 15: {
        if (data == kRecordedRefresh && last && last->kind == kStepRecords && last->word[1] == kRecordedNew)
            return;
        MMSTEP step = Made(kStepRecords);
        step.word[1] = uint32_t(data);
        if (data == 540)
            step.word[0] = uint32_t(extra);
        Append(std::move(step));
        return;
    }
    case 16: {
        MMSTEP step = Made(kStepRunMacro);
        step.word[0] = uint32_t(uint16_t(data)) | 0xFFFF0000u;
        step.word[1] = 0;
        Append(std::move(step));
        return;
    }
    case 17: {
        MMSTEP step = Made(kStepSave);
        step.word[1] = 0;
        Append(std::move(step));
        return;
    }
    case 19:
        Append(Made(kStepSpellCheck));
        return;
    case 20: {
        MMSTEP step = Made(kStepZoom);
        step.word[1] = 0;
        for (const auto &z : kZoomCommands)
            if (z.command == data)
                step.word[1] = z.value;
        Append(std::move(step));
        return;
    }
    case 21: {
        MMSTEP step = Made(kStepTab);
        step.word[0] = uint32_t(data);
        Append(std::move(step));
        return;
    }
    case 22: {
        MMSTEP step = Made(kStepKeys);
        step.SetText(0, reinterpret_cast<const char *>(data));
        Append(std::move(step));
        return;
    }
    case 24:
        TypedKey(data, extra);
        return;
    case 8: {
        MMSTEP step = Made(kStepExport);
        step.word[1] |= 1;
        if (const auto *spec = reinterpret_cast<const AExportSpec *>(data)) {
            step.exportSpec = NewExportSpec();
            if (step.exportSpec) {
                CopyExportSpec(step.exportSpec, *spec);
                step.word[2] = 1;
            }
        }
        Append(std::move(step));
        return;
    }
    case 10: {
        MMSTEP step = Made(kStepImport);
        step.word[1] |= 1;
        if (const auto *spec = reinterpret_cast<const AImportSpec *>(data)) {
            step.importSpec = NewImportSpec();
            if (step.importSpec) {
                CopyImportSpec(step.importSpec, *spec);
                step.word[2] = 1;
            }
        }
        Append(std::move(step));
        return;
    }
    case 13: {
        MMSTEP step = Made(kStepPrint);
        step.word[1] |= 1;
        if (const auto *printed = reinterpret_cast<const RecordedPrint *>(data); printed && printed->request) {
            step.print = NewPrintSetupBlock();
            if (step.print) {
                FillPrintSetup(step.print, *printed);
                step.word[2] = 1;
            }
        }
        Append(std::move(step));
        return;
    }
    case 18: {
        MMSTEP step = Made(kStepSort);
        step.word[1] |= 1;
        if (const auto *key = reinterpret_cast<const KeyExpression *>(data)) {
            step.key = CopyKeyExpression(key);
            step.word[2] = step.key ? 1 : 0;
        }
        Append(std::move(step));
        return;
    }
    case 23: {
        // The step takes the compiled value over.
        MMSTEP step = Made(kStepSetField);
        step.word[0] = uint32_t(data);
        step.expression = reinterpret_cast<CompiledExpressionRecord *>(extra);
        step.word[2] = step.expression ? 1 : 0;
        Append(std::move(step));
        return;
    }
    case 26: {
        // The fill's value text is not kept: a Fill-field step stores none.
        MMSTEP step = Made(kStepFillField);
        if (const auto *fill = reinterpret_cast<const RecordedFillEvent *>(data)) {
            step.word[0] = fill->field;
            step.SetLow(2, fill->formula ? 1 : 0);
        }
        Append(std::move(step));
        return;
    }
    case 25:
        Append(Made(kStepMail));
        return;
    case 27:
        if (target != kRecordMacro)
            Append(Made(kStepInternetTools));
        return;
    default:
        // 0, the events whose records come with their pages, and any
        // other number: an empty step.
        Append(Made(kStepEmpty));
        return;
    }
}

void AMacroRecorder::Start() {
    state = 1;
    join = static_cast<AJoin *>(AppState().currentJoin);
    macro = std::make_unique<Macro30>();
    macro->steps.clear();
    lastStep = -1;
    for (uint32_t &c : counters)
        c = 1;
    virtualKey = 0;
}

void AMacroRecorder::Reset() {
    macro.reset();
    state = 0;
    lastStep = -1;
    join = nullptr;
    target = kRecordMacro;
    for (uint32_t &c : counters)
        c = 0;
    virtualKey = 0;
}

void AMacroRecorder::DropLastStep() {
    if (macro && macro->Count() > 0)
        macro->steps.pop_back();
    lastStep = -1;
}

void AMacroRecorder::NextNameNumber(int32_t k) {
    if (k >= 0 && k < 5)
        ++counters[k];
}

void AMacroRecorder::Finish() {
    if (!macro)
        return;
    CompactMacroSteps(macro.get());
    if (macro->steps.empty())
        macro->steps.emplace_back();
    lastStep = -1;
    state = 0;
    AJoin *recorded = join;
    if (target == kRecordMacro) {
        int32_t index = FindMacroExact(recorded, macro->name);
        AMacroArray *array = JoinMacroArrayMade(recorded);
        if (Macro30 *stored = index >= 0 && array ? array->At(index) : nullptr) {
            macro->number = int16_t(index);
            std::string name = stored->name;
            *stored = *macro;
            stored->number = int16_t(index);
            stored->join = recorded;
            for (MMSTEP &s : stored->steps)
                s.join = recorded;
            ReplaceMacroReference(stored, int16_t(kMacroNotStored), int16_t(index));
        } else {
            index = -1;
        }
        if (RunMacroDefinitionDialog(recorded, index, macro.get(), AppState().mainFrame) != -1 && recorded)
            recorded->changed = 1;
    } else if (target == kRecordScriptSub) {
        ConvertMacroToProcedure(recorded, *macro, macro->name);
    } else if (target == kRecordIntoEditor) {
        InsertMacroAtScriptCursor(recorded, *macro);
    }
}

AMacroRecorder *ApplicationRecorder() {
    AApplication *app = GetApplication();
    if (!app->macroRecorder) {
        static AMacroRecorder recorder;
        app->macroRecorder = &recorder;
    }
    return app->macroRecorder;
}

// While a macro runs, its run is the step recorded (event 16): what its
// steps do is not recorded a second time.
bool IsMacroRecording() { return ApplicationRecorder()->IsActive() && !MacroRunActive(); }

void RecordMacroEvent(int32_t event, uintptr_t data, intptr_t extra) {
    if (MacroRunActive())
        return;
    ApplicationRecorder()->AddEvent(event, data, extra);
}

const char *RecorderKeyName(uint32_t code) {
    for (const KeyName &k : kKeyNames)
        if (k.code == code)
            return k.text;
    return "";
}

// ---- the record dialog

namespace {

class ARecordMacroDialog : public AModalDialog {
  public:
    explicit ARecordMacroDialog(AMacroRecorder *r)
        : AModalDialog(kRecordDialogTemplate, Procedure, AppState().mainFrame), recorder(r) {}
    BOOL OnInitDialog() override {
        CenterWindow(window, AppState().mainFrame);
        AJoin *join = recorder->join;
        RefreshScriptProcedureNames(join);
        HWND subs = GetDlgItem(window, kRecordSubNames), macros = GetDlgItem(window, kRecordMacroNames);
        FillMacroCombo(JoinMacroArray(join), subs, kMacroListOnlyProcedures);
        char proposed[kNameRoom + 1] = "";
        if (NewScriptProcedureName(join, proposed, sizeof proposed) != 0)
            SetWindowTextA(subs, proposed);
        FillMacroCombo(JoinMacroArray(join), macros, 0);
        std::string unique;
        if (MakeUniqueMacroName(JoinMacroArray(join), &unique, LoadTextString(8296).c_str()))
            SetMacroName(recorder->macro.get(), unique.c_str());
        SetWindowTextA(macros, recorder->macro->name);
        CheckRadioButton(window, kRecordAsMacro, kRecordIntoScript, kRecordAsMacro);
        EnableWindow(subs, FALSE);
        // Recording into the script goes to the cursor of the document's
        // open script IDE.
        const bool ideOpen = join && ScriptHooks().ideFrameOf && ScriptHooks().ideFrameOf(join);
        EnableWindow(GetDlgItem(window, kRecordIntoScript), ideOpen);
        Update();
        return TRUE;
    }
    void Update() {
        const bool asMacro = IsDlgButtonChecked(window, kRecordAsMacro) == BST_CHECKED;
        const bool asSub = IsDlgButtonChecked(window, kRecordAsSub) == BST_CHECKED;
        EnableWindow(GetDlgItem(window, kRecordMacroNames), asMacro);
        EnableWindow(GetDlgItem(window, kRecordSubNames), asSub);
        if (asMacro || asSub) {
            char text[kNameRoom + 1] = "";
            GetWindowTextA(GetDlgItem(window, asMacro ? kRecordMacroNames : kRecordSubNames), text, sizeof text);
            SetMacroName(recorder->macro.get(), Trimmed(text).c_str());
        }
        EnableWindow(GetDlgItem(window, kRecordOK), !(asMacro || asSub) || recorder->macro->name[0] != 0);
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto *d = message == WM_INITDIALOG ? nullptr
                                           : dynamic_cast<ARecordMacroDialog *>(reinterpret_cast<BaseDialog *>(
                                                 GetWindowLongPtrA(window, GWL_USERDATA)));
        if (d && (message == WM_COMMAND || message == kMsgCommandRelay)) {
            const int id = LOWORD(wParam), notice = HIWORD(wParam);
            switch (id) {
            case kRecordAsMacro:
            case kRecordAsSub:
            case kRecordIntoScript:
                d->Update();
                return 1;
            case kRecordMacroNames:
            case kRecordSubNames:
                if (notice == CBN_SELCHANGE || notice == CBN_EDITCHANGE) {
                    HWND combo = GetDlgItem(window, id);
                    if (notice == CBN_SELCHANGE) {
                        const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
                        char text[256] = "";
                        if (item >= 0 && SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(item), 0) < 256)
                            SendMessageA(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(text));
                        SetWindowTextA(combo, text);
                    }
                    CheckRadioButton(window, kRecordAsMacro, kRecordIntoScript,
                                     id == kRecordMacroNames ? kRecordAsMacro : kRecordAsSub);
                    d->Update();
                    return 1;
                }
                break;
            case kRecordOK:
            case IDOK:
                d->Update();
                d->recorder->target = IsDlgButtonChecked(window, kRecordAsMacro) == BST_CHECKED ? kRecordMacro
                                      : IsDlgButtonChecked(window, kRecordAsSub) == BST_CHECKED ? kRecordScriptSub
                                                                                                : kRecordIntoEditor;
                d->EndDialog(1);
                return 1;
            case kRecordCancel:
                d->recorder->Reset();
                d->EndDialog(2);
                return 1;
            default:
                break;
            }
        }
        return HelpDialogProc(window, message, wParam, lParam);
    }
    AMacroRecorder *recorder;
};

} // namespace

void RecordMacroCommand() {
    AMacroRecorder *recorder = ApplicationRecorder();
    if (recorder->state == 0) {
        recorder->Start();
        InvalidateMenuBar(0);
        ARecordMacroDialog dialog(recorder);
        if (dialog.DoModal() != 1)
            recorder->Reset();
    } else {
        recorder->Finish();
    }
    InvalidateMenuBar(0);
}

void RecordMainCommand(UINT id) {
    if (!IsMacroRecording())
        return;
    struct Mapped {
        UINT id;
        int32_t event;
        uintptr_t value;
    };
    static constexpr Mapped kMapped[] = {
        {IDM_FILE_EXIT, 7, 0},
        {IDM_BROWSE_MODE, 2, 0},
        {IDM_DELETE_RECORD, 4, 0},
        {IDM_DELETE_RECORD_2, 4, 0},
        {IDM_CUT, 6, 0},
        {IDM_COPY, 6, 1},
        {IDM_PASTE, 6, 2},
        {IDM_PASTE_SPECIAL, 6, 3},
        {IDM_SELECT_ALL, 6, 4},
        {IDM_TOGGLE_PREVIEW, 14, 0},
        {IDM_NEW_RECORD, 15, 570},
        {IDM_DELETE_RECORD_DONE, 15, 580},
        {IDM_DUPLICATE_RECORD, 15, 590},
        {IDM_SPELL_CHECK, 19, 0},
        {IDM_REFRESH_DATA, 9, 540},
        {IDM_SHOW_ALL_RECORDS, 9, 530},
    };
    for (const Mapped &m : kMapped)
        if (m.id == id) {
            RecordMacroEvent(m.event, m.value, 0);
            return;
        }
    if ((id >= 4326 && id <= 4328) || (id >= 4350 && id <= 4355))
        RecordMacroEvent(20, id, 0);
    else if (id == 1538 && ApplicationRecorder()->target != kRecordMacro)
        RecordMacroEvent(27, 0, 0);
}

void InstallMacroRecorder() {
    SetCommandObserver(RecordMainCommand);
    RegisterCommand(IDM_RECORD_MACRO,
                    {[](UINT, LPARAM) { RecordMacroCommand(); },
                     [](UINT) {
                         return ApplicationRecorder()->state == 1 ||
                                (AppState().currentJoin != nullptr && Doc() && !(Doc()->modeWord & kModeFind));
                     },
                     nullptr});
    ChromeHooksTable().macroRecording = [] { return ApplicationRecorder()->state == 1; };
    RecordViewServices().isMacroRecording = IsMacroRecording;
    // The views report (event, value, number); a tab move's value is its
    // number.
    RecordViewServices().recordMacroEvent = [](uint32_t kind, uint32_t command, int32_t number) {
        RecordMacroEvent(int32_t(kind), kind == 21 ? uint32_t(number) : command, number);
    };
    RunnerHooks().isRecording = [] { return ApplicationRecorder()->IsActive(); };
    RunnerHooks().recordEvent = [](int32_t event, uintptr_t data, intptr_t extra) {
        ApplicationRecorder()->AddEvent(event, data, extra);
    };
    RunnerHooks().finishRecording = [] {
        ApplicationRecorder()->Finish();
        InvalidateMenuBar(0);
    };
    RunnerHooks().resetRecording = [] {
        ApplicationRecorder()->Reset();
        InvalidateMenuBar(0);
    };
    ViewServices().recordDocumentClose = RecordDocumentClose;
    ViewServices().recordViewSwitch = [] {
        if (IsMacroRecording())
            RecordMacroEvent(1, 0, 0);
    };
    RecordViewServices().recordTypedKey = [](uint32_t code, int32_t count, bool virtualKey) {
        if (!IsMacroRecording())
            return;
        if (virtualKey)
            ApplicationRecorder()->SetVirtualKey();
        RecordMacroEvent(24, code, count);
    };
    RecordViewServices().recordMacroData = [](int32_t event, uintptr_t data, intptr_t extra) {
        if (IsMacroRecording())
            RecordMacroEvent(event, data, extra);
    };
    PrintServices().recordPrint = [](const PRINTDLGA *request, const char *outputFile) {
        if (!IsMacroRecording())
            return;
        const RecordedPrint printed{request, outputFile};
        RecordMacroEvent(13, reinterpret_cast<uintptr_t>(&printed), 0);
    };
}

void RecordDocumentClose(AJoin *join) {
    AMacroRecorder *recorder = ApplicationRecorder();
    if (recorder->state != 1)
        return;
    if (recorder->join != join) {
        if (IsMacroRecording())
            RecordMacroEvent(3, 0, 0);
    } else if (ShowMessageById(kMsgStopRecorder, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        recorder->AddEvent(3, 0, 0);
        recorder->Finish();
    } else {
        recorder->Reset();
    }
    InvalidateMenuBar(0);
}
