// The IDE's commands: what each does, when its menu item is enabled and
// checked, the export of compiled scripts, help, and the main frame's
// Script Editor command.
#include <cstring>
#include <string>

#include "kestrane/chrome/icon_bars.h"
#include "kestrane/dialogs/help.h"
#include "kestrane/macro/ide/script_ide.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_script_ide_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kCompiledBlock = 512;
constexpr int32_t kSyncChanged = ZSRT_SYNC_CHANGED;
// Help windows of the program's help file by context id.
constexpr int32_t kClassContextFirst = 61999, kClassContextLast = 62050;
constexpr int32_t kMemberContextFirst = 59999, kMemberContextLast = 61998;
constexpr uint32_t kHelpOpenFile = 3;

using DebugEntryFn = int32_t (*)(ZsRuntime *, void *, intptr_t);

// An engine entry with the runtime and the module first; 1032 when the
// runtime or the entry is missing.
int32_t Call(uint16_t ordinal, void *module, intptr_t word = 0) {
    auto fn = ScriptEngine<DebugEntryFn>(ordinal);
    return fn && ScriptRuntime() ? fn(ScriptRuntime(), module, word) : ZSRT_NOT_AVAILABLE;
}

int32_t CallPane(uint16_t ordinal, void *module) {
    auto fn = ScriptEngine<ZsrtPaneFn>(ordinal);
    return fn && ScriptRuntime() ? fn(ScriptRuntime(), module) : ZSRT_NOT_AVAILABLE;
}

void SetState(int32_t answer) { GetApplication()->SetScriptState(answer); }

bool HasFlag(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

// Command 1279: the IDE of the current document.
int32_t OpenCurrentIde() {
    if (!StartScriptHostInline())
        return 0;
    ZsRuntime *runtime = ScriptRuntime();
    void *join = AppState().currentJoin;
    if (!runtime || !join)
        return 0;
    auto state = ScriptEngine<ZsrtDocumentStateFn>(313);
    if (state && state(runtime, join) == ZSRT_DOCUMENT_IDE_OPEN) {
        ZsSlot<ZsrtShowEditorFn>(ZsrtOperations(runtime), ZSRT_OP_SHOW_EDITOR)(runtime, join);
        return 1;
    }
    if (WindowHooks().checkDataReady && !WindowHooks().checkDataReady(static_cast<AJoin *>(join), 0))
        return 0;
    auto open = ScriptEngine<ZsrtOpenEditorFn>(300);
    return open && open(runtime, join, 0) == 0 ? 1 : 0;
}

int32_t NewProcedure(HWND frame, void *module, UINT command) {
    std::string name;
    bool globals = false;
    const int32_t dialog = command == IDM_IDE_NEW_SUB ? IDD_IDE_NEW_SUB : IDD_IDE_NEW_FUNCTION;
    if (RunNewProcedureDialog(frame, dialog, &name, &globals) != 1 || name.empty())
        return 0;
    ZsRuntime *runtime = ScriptRuntime();
    if (!runtime)
        return 0;
    if (globals) {
        ScriptObjectNode *object = ScriptHooks().globalsObject ? ScriptHooks().globalsObject(module) : nullptr;
        auto setCurrent = ScriptEngine<ZsrtSetCurrentFn>(323);
        if (!object || !setCurrent) {
            ShowMessageById(IDS_IDE_PROCEDURE_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        setCurrent(runtime, module, object);
    }
    auto add = ScriptEngine<ZsrtNewProcedureFn>(319);
    const uint32_t kind = command == IDM_IDE_NEW_SUB ? ZSRT_NEW_SUB : ZSRT_NEW_FUNCTION;
    if (!add || add(runtime, module, kind, 0, name.c_str(), 0, 0) != 0) {
        ShowMessageById(IDS_IDE_PROCEDURE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int32_t EditorCommand(HWND frame, void *module, UINT command) {
    switch (command) {
    case IDM_IDE_FIND:
        RunFindDialog(frame);
        return 1;
    case IDM_IDE_FIND_NEXT: {
        auto selection = ScriptEngine<ZsrtSelectionEndFn>(611);
        const int32_t before = selection && ScriptRuntime() ? selection(ScriptRuntime(), module) : 0;
        CallPane(609, module);
        const int32_t after = selection && ScriptRuntime() ? selection(ScriptRuntime(), module) : 0;
        if (after == before)
            CallPane(610, module);
        return 1;
    }
    default: {
        static const struct {
            UINT command;
            uint16_t ordinal;
        } kEntries[] = {{IDM_IDE_UNDO, 600},  {IDM_IDE_INDENT, 601},     {IDM_IDE_OUTDENT, 602},
                        {IDM_IDE_CUT, 604},   {IDM_IDE_COPY, 605},       {IDM_IDE_PASTE, 606},
                        {IDM_IDE_CLEAR, 607}, {IDM_IDE_SELECT_ALL, 608}, {IDM_IDE_FIND_FROM_TOP, 610}};
        for (const auto &e : kEntries)
            if (e.command == command)
                CallPane(e.ordinal, module);
        return 1;
    }
    }
}

// The debugger's commands: each forwards to its engine entry.
int32_t DebuggerCommand(void *module, UINT command) {
    switch (command) {
    case IDM_IDE_ADD_WATCH:
        Call(331, module);
        return 1;
    case IDM_IDE_QUICK_WATCH:
        Call(332, module);
        return 1;
    case IDM_IDE_CALL_STACK:
        Call(333, module);
        return 1;
    case IDM_IDE_VIEW_WATCH:
        Call(326, module, 1);
        return 1;
    case IDM_IDE_VIEW_CALLS:
        Call(326, module, 3);
        return 1;
    case IDM_IDE_VIEW_LOCALS:
        Call(326, module, 4);
        return 1;
    case IDM_IDE_VIEW_OUTPUT:
        Call(326, module, 2);
        return 1;
    case IDM_IDE_VIEW_DEBUGGER:
        Call(326, module, 5);
        return 1;
    case IDM_IDE_RUN:
        SetState(Call(504, module));
        return 1;
    case IDM_IDE_STEP_INTO:
        SetState(Call(500, module));
        return 1;
    case IDM_IDE_STEP_OVER:
        SetState(Call(501, module));
        return 1;
    case IDM_IDE_STEP_OUT:
        SetState(Call(502, module));
        return 1;
    case IDM_IDE_STOP:
        SetState(Call(503, module));
        return 1;
    case IDM_IDE_SET_BREAKPOINT:
        Call(316, module, Call(315, module) == 1 ? 4 : 1);
        return 1;
    case IDM_IDE_CLEAR_BREAKPOINT:
        Call(316, module, 1);
        return 1;
    case IDM_IDE_ENABLE_BREAKPOINT: {
        const int32_t x = Call(315, module);
        if (x != 1)
            Call(317, module, (x & 4) ? 2 : 4);
        return 1;
    }
    case IDM_IDE_DISABLE_BREAKPOINT:
        if (Call(315, module) != 1)
            Call(317, module, 4);
        return 1;
    case IDM_IDE_CLEAR_DOCUMENT_BREAKPOINTS:
        Call(314, module, 1);
        return 1;
    case IDM_IDE_ENABLE_DOCUMENT_BREAKPOINTS:
        Call(314, module, (Call(318, module) & 4) ? 2 : 4);
        return 1;
    case IDM_IDE_DISABLE_DOCUMENT_BREAKPOINTS:
        Call(314, module, 4);
        return 1;
    default:
        return 1;
    }
}

void HelpFile(const char *format, const char *window) {
    char name[ZSRT_HELP_NAME_BYTES] = {};
    std::snprintf(name, sizeof name, format, ProgramLanguageCode());
    std::string file = std::string(name) + window;
    ShowHelpFileTopic(file.c_str(), kHelpOpenFile, 0);
}

void ContextHelp(void *module) {
    char file[ZSRT_HELP_NAME_BYTES] = {};
    int32_t context = 0;
    auto help = ScriptEngine<ZsrtContextHelpFn>(305);
    if (!help || !ScriptRuntime())
        return;
    if (help(ScriptRuntime(), module, file, &context) == ZSRT_HELP_GENERAL) {
        ShowHelpTopic(kHelpContentsCommand, 0);
        return;
    }
    file[sizeof file - 1] = '\0';
    OpenScriptHelp(file, context);
}

// 1288: the manager's customisation with the frame disabled; an accepted
// one shows a hidden bar.
void CustomizeScriptBar(HWND frame) {
    HWND bars{};
    int32_t id = 0;
    if (!ScriptFrameBar(frame, &bars, &id))
        return;
    EnableWindow(frame, FALSE);
    const LRESULT accepted = SendMessageA(bars, zvicno72::kIbmCustomize, WPARAM(id), 0);
    EnableWindow(frame, TRUE);
    if (accepted != 1)
        return;
    if (!IsScriptBarShown(frame))
        ToggleScriptBar(frame);
    SendMessageA(bars, zvicno72::kIbmLayout, WPARAM(id), 0);
    PlaceScriptBars();
}

// The main frame passes the IDE's commands (its icon bar's buttons post
// them there) to the active IDE frame.
HWND ActiveScriptFrame() {
    HWND active = GetActiveWindow();
    char name[32] = {};
    if (active && GetClassNameA(active, name, sizeof name) && lstrcmpiA(name, kScriptFrameClass) == 0)
        return active;
    return HWND();
}

bool EndsWithNoCase(const std::string &name, const char *suffix) {
    const size_t n = std::strlen(suffix);
    return name.size() >= n && lstrcmpiA(name.c_str() + name.size() - n, suffix) == 0;
}

} // namespace

void OpenScriptHelp(const char *file, int32_t context) {
    std::string name = file && *file ? file : ScriptHelpFileName();
    const bool programFile = lstrcmpiA(name.c_str(), ScriptHelpFileName()) == 0;
    const char *window = ">Overview";
    if (programFile && context >= kClassContextFirst && context <= kClassContextLast)
        window = ">Classdef";
    else if (programFile && context >= kMemberContextFirst && context <= kMemberContextLast)
        window = ">Memdef";
    name += window;
    ShowHelpFileTopic(name.c_str(), kHelpContextCommand, uint32_t(context));
}

int32_t ExportCompiledScript(void *module, const char *fileName) {
    if (!fileName || !*fileName)
        return 0;
    std::string name = fileName;
    if (EndsWithNoCase(name, ".zso.zso"))
        name.resize(name.size() - 4);
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) {
        ShowMessageById(IDS_IDE_EXPORT_FAILED, MB_OK | MB_ICONEXCLAMATION, name.c_str());
        return 0;
    }
    ScriptObjectNode *globals = ScriptHooks().globalsObject ? ScriptHooks().globalsObject(module) : nullptr;
    if (auto sync = ScriptEngine<ZsrtSyncFn>(402); sync && ScriptRuntime() && globals)
        sync(ScriptRuntime(), module, globals, kSyncChanged);
    ScriptStreamEntry *entry = nullptr;
    bool ok = globals && SUCCEEDED(OpenObjectScriptStream(globals, ZSRT_STREAM_COMPILED, 0, &entry)) && entry;
    while (ok) {
        char block[kCompiledBlock];
        ULONG read = 0;
        if (FAILED(entry->stream->Read(block, kCompiledBlock, &read))) {
            ok = false;
            break;
        }
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(file, block, read, &written, nullptr) || written != read)
            ok = false;
    }
    CloseHandle(file);
    if (entry)
        DestroyStreamEntry(entry, true);
    if (!ok) {
        // The partial file stays.
        ShowMessageById(IDS_IDE_EXPORT_FAILED, MB_OK | MB_ICONEXCLAMATION, name.c_str());
        return 0;
    }
    return 1;
}

bool IsScriptCommandEnabled(UINT command, void *module, uint32_t flags) {
    switch (command) {
    case IDM_IDE_SAVE:
    case IDM_IDE_EXPORT_COMPILED:
    case IDM_IDE_DOCUMENT_SCRIPTS:
        return module != nullptr;
    case IDM_IDE_UNDO:
        return HasFlag(flags, 0x100);
    case IDM_IDE_INDENT:
        return HasFlag(flags, 0x200);
    case IDM_IDE_OUTDENT:
        return HasFlag(flags, 0x400);
    case IDM_IDE_CUT:
        return HasFlag(flags, 0x4);
    case IDM_IDE_COPY:
        return HasFlag(flags, 0x2);
    case IDM_IDE_PASTE:
        return HasFlag(flags, 0x1);
    case IDM_IDE_CLEAR:
        return HasFlag(flags, 0x8);
    case IDM_IDE_SELECT_ALL:
        return HasFlag(flags, 0x10);
    case IDM_IDE_FIND_FROM_TOP:
        return HasFlag(flags, 0x40);
    case IDM_IDE_FIND:
        return HasFlag(flags, 0x80);
    case IDM_IDE_DEBUG_MODE:
        return HasFlag(flags, kFlagDebugger) ? HasFlag(flags, 0x200000) : HasFlag(flags, 0x800000);
    case IDM_IDE_VIEW_WATCH:
        return !HasFlag(flags, 0x4000000);
    case IDM_IDE_VIEW_CALLS:
        return !HasFlag(flags, 0x40000000);
    case IDM_IDE_VIEW_LOCALS:
        return !HasFlag(flags, 0x10000000);
    case IDM_IDE_VIEW_OUTPUT:
        return !HasFlag(flags, 0x20000000);
    case IDM_IDE_VIEW_DEBUGGER:
        return HasFlag(flags, kFlagDebugger) && !HasFlag(flags, 0x8000000);
    case IDM_IDE_RUN:
        return HasFlag(flags, 0x40000);
    case IDM_IDE_STEP_INTO:
        return HasFlag(flags, 0x80000);
    case IDM_IDE_STEP_OVER:
        return HasFlag(flags, 0x100000);
    case IDM_IDE_STEP_OUT:
        return HasFlag(flags, 0x200000);
    case IDM_IDE_STOP:
        return HasFlag(flags, 0x400000);
    case IDM_IDE_SET_BREAKPOINT:
        return HasFlag(flags, 0x1000);
    case IDM_IDE_CLEAR_BREAKPOINT:
        return HasFlag(flags, 0x800);
    case IDM_IDE_ENABLE_BREAKPOINT:
        return HasFlag(flags, 0x2000);
    case IDM_IDE_DISABLE_BREAKPOINT:
        return HasFlag(flags, 0x4000);
    case IDM_IDE_CLEAR_DOCUMENT_BREAKPOINTS:
        return HasFlag(flags, 0x8000);
    case IDM_IDE_ENABLE_DOCUMENT_BREAKPOINTS:
        return (flags & 0x30000) != 0;
    case IDM_IDE_DISABLE_DOCUMENT_BREAKPOINTS:
        return HasFlag(flags, 0x20000);
    default:
        return true;
    }
}

bool IsScriptCommandChecked(HWND frame, UINT command, void *, uint32_t flags) {
    switch (command) {
    case IDM_IDE_ICON_BAR:
        return IsScriptBarShown(frame);
    case IDM_IDE_VIEW_WATCH:
        return HasFlag(flags, 0x4000000);
    case IDM_IDE_VIEW_CALLS:
        return HasFlag(flags, 0x40000000);
    case IDM_IDE_VIEW_LOCALS:
        return HasFlag(flags, 0x10000000);
    case IDM_IDE_VIEW_OUTPUT:
        return HasFlag(flags, 0x20000000);
    case IDM_IDE_VIEW_DEBUGGER:
        return HasFlag(flags, 0x8000000) && HasFlag(flags, kFlagDebugger);
    default:
        return false;
    }
}

bool IsScriptPopupEnabled(HMENU popup, void *module, uint32_t flags) {
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(popup, i)) {
            if (IsScriptPopupEnabled(sub, module, flags))
                return true;
            continue;
        }
        UINT id = GetMenuItemID(popup, i);
        if (id != 0 && id != UINT(-1) && IsScriptCommandEnabled(id, module, flags))
            return true;
    }
    return false;
}

int32_t ScriptFrameCommand(HWND frame, UINT command) {
    void *module = frame ? ScriptFrameModule(frame) : nullptr;
    ZsRuntime *runtime = ScriptRuntime();
    switch (command) {
    case IDM_SCRIPT_EDITOR:
        return OpenCurrentIde();
    case IDM_IDE_SAVE:
        if (HWND document = FindDocumentWindowOfModule(module))
            SaveDocumentWindowAs(document, 0);
        if (runtime)
            RunScriptCheck(runtime, module);
        return 1;
    case IDM_IDE_IMPORT: {
        const std::string name = ChooseImportFile(frame);
        auto import = ScriptEngine<ZsrtImportFn>(306);
        if (!name.empty() && import && runtime)
            import(runtime, module, 0, name.c_str(), 0);
        return 1;
    }
    case IDM_IDE_EXPORT: {
        int32_t option = 0;
        const std::string name = ChooseExportFile(frame, &option);
        auto exportText = ScriptEngine<ZsrtExportFn>(307);
        if (!name.empty() && exportText && runtime && exportText(runtime, module, option, name.c_str(), nullptr) != 0)
            ShowMessageById(IDS_IDE_EXPORT_FAILED, MB_OK | MB_ICONEXCLAMATION, name.c_str());
        return 1;
    }
    case IDM_IDE_EXPORT_COMPILED: {
        const std::string name = ChooseCompiledExportFile(frame);
        return name.empty() ? 1 : ExportCompiledScript(module, name.c_str());
    }
    case IDM_IDE_PRINT:
        PrintScriptText(frame, module);
        return 1;
    case IDM_IDE_PRINT_SETUP:
        PrintSetupScript(frame);
        return 1;
    case IDM_IDE_EDITOR_OPTIONS:
        RunEditorOptionsDialog(frame);
        return 1;
    case IDM_IDE_ICON_BAR:
        ToggleScriptBar(frame);
        return 1;
    case IDM_IDE_CUSTOMIZE_BAR:
        CustomizeScriptBar(frame);
        return 1;
    case IDM_IDE_CLOSE:
        PostMessageA(frame, WM_CLOSE, 0, 0);
        return 1;
    case IDM_IDE_NEW_SUB:
    case IDM_IDE_NEW_FUNCTION:
        return NewProcedure(frame, module, command);
    case IDM_IDE_HELP_LANGUAGE:
        HelpFile("ZSLO31%s.HLP", ">ZSIREF");
        return 1;
    case IDM_IDE_HELP_EXTENSIONS:
        HelpFile("ZSEO31%s.HLP", ">OVERVIEW");
        return 1;
    case IDM_IDE_HELP_OBJECTS:
        HelpFile("QRSO50%s.HLP", ">MEMDEF");
        return 1;
    case IDM_IDE_CONTEXT_HELP:
        ContextHelp(module);
        return 1;
    default:
        break;
    }
    if (command >= IDM_IDE_UNDO && command <= IDM_IDE_FIND)
        return EditorCommand(frame, module, command);
    if (command >= IDM_IDE_ADD_WATCH && command <= IDM_IDE_DISABLE_DOCUMENT_BREAKPOINTS)
        return DebuggerCommand(module, command);
    return 1;
}

void InstallScriptIde() {
    ScriptHostHooks &h = ScriptHooks();
    h.ideFrameProcedure = &ScriptFrameProc;
    h.ideRequest = &ScriptIdeRequest;
    h.ideFrameOf = &FindScriptFrame;
    RegisterCommand(IDM_SCRIPT_EDITOR, CommandEntry{[](UINT, LPARAM) { OpenCurrentIde(); },
                                                    [](UINT) { return AppState().currentJoin != nullptr; }, nullptr});
    for (UINT id = IDM_IDE_SAVE; id <= IDM_IDE_HELP_OBJECTS; ++id)
        RegisterCommand(id, CommandEntry{[](UINT command, LPARAM) {
                                             if (HWND frame = ActiveScriptFrame())
                                                 ScriptFrameCommand(frame, command);
                                         },
                                         [](UINT) { return bool(ActiveScriptFrame()); }, nullptr});
}
