// Macro lookup, lists, running and the run queue (see macro_queue.h).
#include "kestrane/macro/model/macro_queue.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <new>

#include "kestrane/chrome/hooks.h"
#include "kestrane/objects/object.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/macro/scripthost/document_trust.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/query/named_find_list.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/frame.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"

namespace {

MacroRunner &Runner() {
    static MacroRunner runner = nullptr;
    return runner;
}

int16_t gQueueEnabled = 1;
int16_t gQueueReady = 1;

// The mode word of the current document (0 without one).
uint16_t CurrentModeWord() {
    auto *d = static_cast<const DocumentData *>(AppState().currentDocumentData);
    return d ? d->modeWord : 0;
}

int32_t AddItem(HWND window, bool combo, const std::string &text, int32_t data) {
    const LRESULT at =
        SendMessageA(window, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0)
        SendMessageA(window, combo ? CB_SETITEMDATA : LB_SETITEMDATA, WPARAM(at), LPARAM(data));
    return int32_t(at);
}

int32_t Fill(const AMacroArray *array, HWND window, uint32_t flags, bool combo) {
    if (array && !(flags & kMacroListOnlyProcedures))
        for (int32_t i = 0; i < array->Count(); ++i) {
            const Macro30 &m = *array->macros[size_t(i)];
            if (!m.name[0] || ((flags & kMacroListNoKeyed) && m.key) ||
                ((flags & kMacroListNoFlagged) && (m.options & kMacroFlagged)))
                continue;
            AddItem(window, combo, combo ? MacroListText(m) : std::string(m.name), i);
        }
    if (array && (flags & (kMacroListProcedures | kMacroListOnlyProcedures)))
        if (const DocumentScripts *scripts = GetDocumentScripts(array->join, false))
            for (size_t i = 0; i < scripts->procedures.size(); ++i)
                AddItem(window, combo, scripts->procedures[i], kFirstProcedureNumber + int32_t(i));
    return int32_t(SendMessageA(window, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
}

// The join of a view window (current or not).
AJoin *JoinOfWindow(HWND window, HGLOBAL *locked) {
    *locked = nullptr;
    if (!window)
        return static_cast<AJoin *>(AppState().currentJoin);
    if (HWND view = GetViewHostWindow(window))
        window = view;
    if (window == AppState().currentViewWindow)
        return static_cast<AJoin *>(AppState().currentJoin);
    HGLOBAL handle = GetWindowDocumentData(window);
    if (!handle)
        return nullptr;
    auto *d = static_cast<DocumentData *>(GlobalLock(handle));
    if (!d)
        return nullptr;
    *locked = handle;
    return d->join;
}

// Hooks of the other subsystems.
int32_t RunMacroCommand(int32_t index) { return RunMacroInActiveDocument(index); }
int32_t MacroOfKey(const void *, int32_t key) {
    return FindMacroByKey(static_cast<AJoin *>(AppState().currentJoin), key);
}
void QueueObjectMacro(void *join, uint16_t macro, void *record) {
    QueueMacroRun(static_cast<AJoin *>(join), macro, static_cast<AJoinRecord *>(record));
}
void RunQueuedOf(HWND view) { RunQueuedMacros(view); }
int FillCurrentMacroList(HWND list) {
    AMacroArray *array = JoinMacroArray(static_cast<AJoin *>(AppState().currentJoin));
    return array ? FillMacroList(array, list, 0) : -1;
}
void RunChosenMacro(int number) { RunMacroInActiveDocument(number); }
bool MacroUsesView(const char *name) {
    const AMacroArray *array = JoinMacroArray(static_cast<AJoin *>(AppState().currentJoin));
    for (int32_t i = 0; array && name && i < array->Count(); ++i)
        for (const MMSTEP &s : array->macros[size_t(i)]->steps)
            if (s.kind == kStepView && s.Text(0) == name)
                return true;
    return false;
}
void RemapProcedures(void *document, const int32_t *map, size_t count) {
    if (AMacroArray *array = JoinMacroArray(static_cast<AJoin *>(document)))
        RemapProcedureReferences(array, map, count);
}
void VisitFindReferences(AJoin *join, void (*visit)(void *context, uint16_t *find), void *context) {
    AMacroArray *array = JoinMacroArray(join);
    for (int32_t i = 0; array && i < array->Count(); ++i)
        for (MMSTEP &s : array->macros[size_t(i)]->steps)
            if (s.kind == kStepFind && s.Low(1) == kFindNamed) {
                uint16_t n = s.High(1);
                visit(context, &n);
                s.SetHigh(1, n);
            }
}

// The Macros submenu: the keyed macros F1-F12, then the others by name, at
// most 14 in all; flagged macros stay out.
void MacroMenuEntries(std::vector<ChromeHooks::MacroMenuEntry> *entries) {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    const AMacroArray *array = JoinMacroArray(join);
    if (!array)
        return;
    for (int32_t k = 1; k <= 12; ++k) {
        const int32_t n = FindMacroByKey(join, k);
        if (n >= 0 && !(array->macros[size_t(n)]->options & kMacroFlagged))
            entries->push_back({int16_t(n), array->macros[size_t(n)]->name, uint16_t(111 + k)});
    }
    std::vector<int32_t> others;
    for (int32_t i = 0; i < array->Count(); ++i) {
        const Macro30 &m = *array->macros[size_t(i)];
        if (m.name[0] && !m.key && !(m.options & kMacroFlagged))
            others.push_back(i);
    }
    std::stable_sort(others.begin(), others.end(), [&](int32_t a, int32_t b) {
        return strcasecmp(array->macros[size_t(a)]->name, array->macros[size_t(b)]->name) < 0;
    });
    for (int32_t i : others) {
        if (entries->size() >= 14)
            break;
        entries->push_back({int16_t(i), array->macros[size_t(i)]->name, 0});
    }
}

} // namespace

void SetMacroRunner(MacroRunner runner) { Runner() = runner; }

int32_t RunMacroByIndex(AJoin *join, int32_t n, AJoinRecord *record) {
    return Runner() ? Runner()(join, n, record) : -2;
}

int32_t GetMacroCount(AJoin *join) {
    const AMacroArray *array = JoinMacroArray(join);
    return array ? array->Count() : 0;
}

const char *GetMacroName(const AMacroArray *array, int32_t n) {
    if (!array)
        return nullptr;
    if (n >= 0 && n < array->Count())
        return array->macros[size_t(n)]->name;
    if (n >= kFirstProcedureNumber)
        if (const DocumentScripts *scripts = GetDocumentScripts(array->join, false);
            scripts && size_t(n - kFirstProcedureNumber) < scripts->procedures.size())
            return scripts->procedures[size_t(n - kFirstProcedureNumber)].c_str();
    return nullptr;
}

int32_t FindMacroByName(AJoin *join, const char *name) { return FindMacroInArray(JoinMacroArray(join), name); }

int32_t FindMacroExact(AJoin *join, const char *name) {
    const AMacroArray *array = JoinMacroArray(join);
    for (int32_t i = 0; array && name && i < array->Count(); ++i)
        if (std::strcmp(array->macros[size_t(i)]->name, name) == 0)
            return i;
    return -2;
}

int32_t FindMacroByKey(AJoin *join, int32_t key) {
    const AMacroArray *array = JoinMacroArray(join);
    for (int32_t i = 0; array && key && i < array->Count(); ++i)
        if (array->macros[size_t(i)]->name[0] && array->macros[size_t(i)]->key == key)
            return i;
    return -2;
}

int32_t FindOpenMacro(AJoin *join) { return FindMacroByName(join, "Open"); }
int32_t FindCloseMacro(AJoin *join) { return FindMacroByName(join, "Close"); }

std::string MacroListText(const Macro30 &m) {
    std::string name(m.name);
    if (!m.key)
        return name;
    const std::string ellipsis = LoadTextString(9983);
    if (name.size() > 23)
        name = name.substr(0, 23 - std::min<size_t>(23, ellipsis.size())) + ellipsis;
    return name + "  [" + LoadTextString(IDS_KEY_NAME_FIRST - 1 + m.key) + "]";
}

int32_t FillMacroList(const AMacroArray *array, HWND list, uint32_t flags) { return Fill(array, list, flags, false); }
int32_t FillMacroCombo(const AMacroArray *array, HWND combo, uint32_t flags) { return Fill(array, combo, flags, true); }

int32_t RunMacroInActiveDocument(int32_t n) {
    HWND active = AppState().activeViewWindow;
    if (!active)
        return 0;
    HWND before = AppState().currentViewWindow;
    ActivateDocumentWindow(active);
    UpdateWindow(active);
    const int32_t result = RunMacroByIndex(static_cast<AJoin *>(AppState().currentJoin), n, nullptr);
    if (before && before != active)
        ActivateDocumentWindow(before);
    return result;
}

int32_t QueueMacroRun(AJoin *join, int32_t n, AJoinRecord *) {
    AMacroArray *array = JoinMacroArray(join);
    if (gQueueEnabled && array && !(CurrentModeWord() & kModeFind)) {
        auto *request = new (std::nothrow) MacroRunRequest();
        if (request) {
            request->number = int16_t(n);
            array->queue.push_back(request);
            if (AppState().mainFrame)
                PostMessageA(AppState().mainFrame, kMsgRunQueuedMacros, 0, 0);
        }
    }
    return 1;
}

int32_t RunQueuedMacros(HWND window) {
    if (!gQueueReady) {
        if (!(GetKeyState(VK_LBUTTON) & 0x8000)) {
            gQueueReady = 1;
            if (AppState().mainFrame)
                PostMessageA(AppState().mainFrame, kMsgRunQueuedMacros, 0, 0);
        }
        return 0;
    }
    HGLOBAL locked = nullptr;
    AJoin *join = JoinOfWindow(window, &locked);
    AMacroArray *array = JoinMacroArray(join);
    if (array && !array->queue.empty()) {
        HWND before = AppState().currentViewWindow;
        if (window)
            ActivateDocumentWindow(window);
        while (!array->queue.empty()) {
            MacroRunRequest *request = array->queue.front();
            array->queue.pop_front();
            if (request->start == 0)
                RunMacroByIndex(join, request->number, nullptr);
            delete request;
            // A run may have closed the document.
            array = JoinMacroArray(join);
            if (!array)
                break;
        }
        if (before && before != AppState().currentViewWindow)
            ActivateDocumentWindow(before);
    }
    if (locked)
        GlobalUnlock(locked);
    return 0;
}

int16_t SetMacroQueueEnabled(int16_t value) { return std::exchange(gQueueEnabled, value); }
int16_t SetMacroQueueReady(int16_t value) { return std::exchange(gQueueReady, value); }

bool HasAutomaticMacro(AJoin *join) {
    return FindMacroByName(join, "Open") >= 0 || FindMacroByName(join, "Close") >= 0 ||
           FindMacroByName(join, "FXUpdate") >= 0;
}

std::string AutomaticMacroBytes(AJoin *join) {
    if (!HasAutomaticMacro(join))
        return {};
    DocStream *ds = DocStreamCreateWriter();
    if (!ds)
        return "?"; // still counts: the document asks
    std::string bytes = "?";
    if (WriteDocumentMacros(ds, join) == 0 && DocStreamFinish(ds) == 0) {
        size_t size = 0;
        const uint8_t *data = DocStreamData(ds, &size);
        bytes.assign(reinterpret_cast<const char *>(data), size);
    }
    DocStreamFree(ds);
    return bytes;
}

int32_t QueueOpenMacro(AJoin *join) {
    const int32_t n = FindOpenMacro(join);
    if (n < 0)
        return 0;
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU})
        if (GetKeyState(key) & 0x8000)
            return 0;
    if (!ResolveDocumentTrust(join))
        return 0;
    QueueMacroRun(join, n, nullptr);
    return 1;
}

int32_t RunCloseMacro(AJoin *join) {
    const int32_t n = FindCloseMacro(join);
    if (n < 0 || !ResolveDocumentTrust(join))
        return 0;
    RunMacroByIndex(join, n, nullptr);
    return 1;
}

namespace {

constexpr UINT kMacroKeyCommandBase = 5957; // key k is command 5957 + k

// A macro reference held as number + 1 (0 none) after macro n - 1 went.
uint16_t ShiftedReference(uint16_t held, uint16_t n) {
    if (held == n)
        return 0;
    return held > n ? uint16_t(held - 1) : held;
}

} // namespace

bool MacroKeyPressed(const MSG *msg) {
    if (msg->message != WM_KEYDOWN || msg->wParam < VK_F1 || msg->wParam > VK_F12)
        return false;
    for (int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU})
        if (GetKeyState(modifier) & 0x8000)
            return false;
    const DocumentData *d = Doc();
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!d || !join || (d->modeWord & (kModeFind | kModeDesign)) || !AppState().mainFrame)
        return false;
    const int32_t key = int32_t(msg->wParam - VK_F1) + 1;
    if (FindMacroByKey(join, key) < 0)
        return false;
    SendMessageA(AppState().mainFrame, WM_COMMAND, WPARAM(kMacroKeyCommandBase + key), 0);
    return true;
}

void MacroDeleted(AJoin *join, int32_t index) {
    if (!join || index < 0 || index >= kMacroLimit)
        return;
    const auto n = uint16_t(index + 1);
    if (JoinDocumentPart *part = JoinDocument(join))
        RenumberDocumentMenus(static_cast<AMenuListMap *>(part->menuListMap), int16_t(index));
    const int32_t count = JoinGetViewCount(join);
    for (int32_t k = 1; k <= count; ++k) {
        HGLOBAL handle = HGLOBAL::FromValue(uint32_t(JoinGetView(join, k)));
        kst::Locked<ViewData> view(handle);
        if (!view)
            continue;
        view->enterMacro = ShiftedReference(view->enterMacro, n);
        view->leaveMacro = ShiftedReference(view->leaveMacro, n);
    }
    if (AppState().currentJoin != join)
        return;
    uint16_t deleted = n;
    ForEachViewObject(
        [](DesignObject *o, void *context) {
            const uint16_t gone = *static_cast<uint16_t *>(context);
            for (uint16_t &slot : o->macroSlot)
                slot = ShiftedReference(slot, gone);
        },
        &deleted);
}

void InstallMacroServices() {
    SetDocumentCodeBytes(AutomaticMacroBytes);
    ChromeHooksTable().macroMenuEntries = MacroMenuEntries;
    ViewServices().runCloseMacro = [](AJoin *join) { RunCloseMacro(join); };
    ViewServices().queueViewSwitchMacros = [](AJoin *join, uint16_t leaving, uint16_t entering) {
        if (leaving)
            QueueMacroRun(join, leaving - 1, nullptr);
        if (entering)
            QueueMacroRun(join, entering - 1, nullptr);
    };
    NeighbourServices().runMacroInCurrentDocument = RunMacroCommand;
    NeighbourServices().findMacroByKey = MacroOfKey;
    // The function keys of keyed macros (F1-F12 as commands 5958-5969).
    IdleHooks().macroKey = MacroKeyPressed;
    for (UINT id = kMacroKeyCommandBase + 1; id <= kMacroKeyCommandBase + 12; ++id)
        RegisterCommand(id, {[](UINT command, LPARAM) {
                                 const DocumentData *doc = Doc();
                                 auto *join = static_cast<AJoin *>(AppState().currentJoin);
                                 if (!doc || (doc->modeWord & kModeFind))
                                     return;
                                 const int32_t n = FindMacroByKey(join, int32_t(command - kMacroKeyCommandBase));
                                 if (n >= 0)
                                     RunMacroInCurrentDocument(n);
                             },
                             nullptr, nullptr});
    ObjectServices().queueMacroRun = QueueObjectMacro;
    FrameHooks().runQueuedMacros = RunQueuedOf;
    DialogHooksTable().fillMacroList = FillCurrentMacroList;
    DialogHooksTable().runMacro = RunChosenMacro;
    ViewLifeServices().macroUsesView = MacroUsesView;
    ScriptHooks().remapMacroProcedures = RemapProcedures;
    NamedFindListServices().forEachMacroFindReference = VisitFindReferences;
}
