// The runtime's requests about the IDE (the script host passes them on):
// the message dialog, the frame, focus, help, the context menu, recording
// into the editor, state changes, saving and printing, names.
#include <cstring>
#include <string>

#include "kestrane/chrome/menu_bar.h"
#include "kestrane/macro/editor/recorder.h"
#include "kestrane/macro/ide/script_ide.h"
#include "kestrane/macro/model/macro_translate.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/runtime_callback.h"
#include "kestrane/macro/scripthost/script_object.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_script_ide_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

enum : uint32_t {
    kMessageDialog = 21,
    kShowFrame = 35,
    kMainFrame = 36,
    kFocus = 37,
    kHelp = 38,
    kEditorEntry309 = 41,
    kEditorEntry308 = 42,
    kEndRecording = 44,
    kStartRecording = 45,
    kQueryState = 46,
    kStateChange = 47,
    kDescribeGlobals = 50,
    kProgramDirectory = 51,
    kPrint = 52,
    kFileNamePart = 57,
    kHelpFileNameRequest = 58,
    kScriptPosition = 59,
};
constexpr size_t kNameRoom = 258;
constexpr int32_t kStateNested = 2;

struct TwoTexts {
    const char *text1;
    const char *text2;
};
struct HelpRecord {
    char *file;
    int32_t context;
};
struct PositionRecord {
    int32_t word;
    int32_t flag;
};

int32_t &PositionWord() {
    static int32_t word = 0;
    return word;
}

using WordEntryFn = int32_t (*)(ZsRuntime *, void *, intptr_t);

// The recording into the editor ends: its steps become script text at the
// editor's caret.
void EndRecording(ZsRuntime *runtime, void *module) {
    AMacroRecorder *recorder = ApplicationRecorder();
    if (recorder->target == kRecordIntoEditor && recorder->macro) {
        ScriptTranslation context;
        context.join = recorder->join;
        for (uint16_t &counter : context.counters)
            counter = 1;
        std::unique_ptr<AMacroString> text = TranslateMacroToScript(&context, *recorder->macro);
        auto insert = ScriptEngine<ZsrtInsertFn>(613);
        if (text && insert && runtime)
            insert(runtime, module, text->text.c_str());
        recorder->Reset();
    } else {
        recorder->Finish();
    }
    InvalidateMenuBar(0);
}

void DescribeGlobals(void *module, ZsrtObjectInfo *info) {
    ScriptObjectNode *globals = ScriptHooks().globalsObject ? ScriptHooks().globalsObject(module) : nullptr;
    if (!globals || !info)
        return;
    ScriptObjectDescription d{};
    globals->Describe(&d);
    info->object = d.object;
    info->key = d.join;
    info->class_id = d.classId;
    info->kind = d.kind;
    info->zero = d.zero;
    std::strncpy(info->name, d.name, sizeof info->name - 1);
    info->name[sizeof info->name - 1] = '\0';
}

} // namespace

void ScriptFileNamePart(void *module, const char *name, char *out) {
    if (!out)
        return;
    std::string part;
    if (name && *name) {
        part = name;
        size_t cut = part.find_last_of("\\/:");
        if (cut != std::string::npos)
            part = part.substr(cut + 1);
    } else if (HWND document = FindDocumentWindowOfModule(module)) {
        char title[kNameRoom + 2] = {};
        GetWindowTextA(document, title, sizeof title);
        part = title;
        part = part.substr(0, part.find(':'));
    }
    if (part.size() > kNameRoom)
        part.resize(kNameRoom);
    std::memcpy(out, part.c_str(), part.size() + 1);
}

int32_t ScriptIdeRequest(ZsRuntime *runtime, void *module, uint32_t request, intptr_t argument, void *record) {
    switch (request) {
    case kMessageDialog: {
        auto *texts = static_cast<TwoTexts *>(record);
        INT_PTR result = RunMessageDialog(texts ? texts->text1 : "", texts ? texts->text2 : "");
        if (auto *out = reinterpret_cast<int32_t *>(argument))
            *out = int32_t(result);
        return 0;
    }
    case ZSRT_REQ_LOAD_BAR: {
        const auto *kind = static_cast<const uint32_t *>(record);
        LoadScriptBar(HWND::FromValue(uint32_t(argument)), kind ? *kind : ZSRT_BAR_EDITOR);
        return 0;
    }
    case ZSRT_REQ_CREATE_FRAME:
        CreateScriptFrame(module, static_cast<HWND *>(record));
        return 0;
    case ZSRT_REQ_DESTROY_FRAME: {
        HWND child = HWND::FromValue(uint32_t(argument));
        if (HWND frame = child && IsWindow(child) ? GetParent(child) : HWND())
            DestroyWindow(frame);
        return 0;
    }
    case kShowFrame: {
        HWND frame = HWND::FromValue(uint32_t(argument));
        if (frame && IsWindow(frame)) {
            ShowWindow(frame, SW_SHOWNA);
            SetFocus(frame);
        }
        return 0;
    }
    case kMainFrame:
        if (auto *out = static_cast<HWND *>(record))
            *out = AppState().mainFrame;
        return 0;
    case kFocus: {
        HWND window = HWND::FromValue(uint32_t(argument));
        if (window && IsWindow(window))
            SetFocus(window);
        return 0;
    }
    case kHelp: {
        auto *r = static_cast<HelpRecord *>(record);
        if (!r)
            return 0;
        char file[ZSRT_HELP_NAME_BYTES] = {};
        if (r->file)
            std::strncpy(file, r->file, sizeof file - 1);
        r->file = nullptr;
        OpenScriptHelp(file, r->context);
        return 0;
    }
    case ZSRT_REQ_CONTEXT_MENU:
        ShowScriptContextMenu(module);
        return 0;
    case kEditorEntry309:
    case kEditorEntry308:
        if (auto fn = ScriptEngine<WordEntryFn>(request == kEditorEntry309 ? 309 : 308); fn && runtime)
            fn(runtime, module, 2);
        return 0;
    case kEndRecording:
        EndRecording(runtime, module);
        return 0;
    case kStartRecording: {
        AMacroRecorder *recorder = ApplicationRecorder();
        recorder->target = kRecordIntoEditor;
        recorder->Start();
        // Start leaves the target to the caller: it is the editor's.
        recorder->target = kRecordIntoEditor;
        InvalidateMenuBar(0);
        return 0;
    }
    case kQueryState: {
        auto fn = ScriptEngine<WordEntryFn>(330);
        const int32_t answer = fn && runtime ? fn(runtime, module, 0) : ZSRT_NOT_AVAILABLE;
        GetApplication()->SetScriptState(answer);
        if (answer == ZSRT_NOT_AVAILABLE)
            ShowMessageById(IDS_IDE_NOT_AVAILABLE, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    case kStateChange: {
        if (!ScriptRunActive() || !runtime)
            return 0;
        const int32_t state = int32_t(argument);
        if (state < 0 || state > 4)
            return 0;
        if (state == kStateNested)
            SetScriptRunNested(true);
        const int32_t answer =
            ZsSlot<ZsrtSetStateFn>(ZsrtOperations(runtime), ZSRT_OP_SET_STATE)(runtime, module, state);
        if (state == kStateNested)
            SetScriptRunNested(false);
        GetApplication()->SetScriptState(answer);
        return 0;
    }
    case ZSRT_REQ_SAVE_AND_CHECK:
        if (HWND document = FindDocumentWindowOfModule(module))
            SaveDocumentWindowAs(document, 0);
        if (runtime)
            RunScriptCheck(runtime, module);
        return 0;
    case kDescribeGlobals:
        DescribeGlobals(module, static_cast<ZsrtObjectInfo *>(record));
        return 0;
    case kProgramDirectory: {
        char directory[ZSRT_HELP_NAME_BYTES] = {};
        GetProgramDirectory(directory, sizeof directory);
        return 0;
    }
    case kPrint:
        PrintScriptText(FindScriptFrame(module), module);
        return 0;
    case kFileNamePart:
        ScriptFileNamePart(module, reinterpret_cast<const char *>(argument), static_cast<char *>(record));
        return 0;
    case kHelpFileNameRequest:
        if (argument == 0)
            if (auto *buffer = static_cast<char *>(record)) {
                std::strncpy(buffer, ScriptHelpFileName(), ZSRT_HELP_NAME_BYTES - 1);
                buffer[ZSRT_HELP_NAME_BYTES - 1] = '\0';
            }
        return 0;
    case kScriptPosition:
        if (auto *r = static_cast<PositionRecord *>(record))
            PositionWord() = r->flag ? r->word : 0;
        return 0;
    default:
        return 0;
    }
}

int32_t ScriptPositionWord() { return PositionWord(); }
