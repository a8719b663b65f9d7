// The icon-bar manager's front end: the state record, the manager windows
// and their bar files, the icon libraries and the icon set of the view.
#include "kestrane/chrome/icon_bars.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/hooks.h"
#include "kestrane/chrome/icon_bars_private.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/frame.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

using namespace iconbars;
using namespace zvicno72;

namespace {

constexpr int kIconBarModule = 0;
constexpr int kPathCapacity = 260;
constexpr int kLanguageFolderMax = 30;
constexpr int32_t kButtonTableId = 26991;
constexpr int32_t kBarSubfolderText = 9150;
constexpr int32_t kDrawingBarAtom = 22;

struct State {
    AIconBarManager *record = nullptr;
    bool failed = false;
    bool pathRefused = false; // the message of a too long path is shown once
    std::mutex lock;
};
State &S() {
    static State s;
    return s;
}

HGLOBAL AllocateBlock(SIZE_T size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
HGLOBAL ReallocateBlock(HGLOBAL block, SIZE_T size) {
    return GlobalReAlloc(block, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
}
void *LockBlock(HGLOBAL block) { return GlobalLock(block); }
BOOL UnlockBlock(HGLOBAL block) {
    GlobalUnlock(block);
    return TRUE;
}
SIZE_T BlockSize(HGLOBAL block) { return GlobalSize(block); }
BOOL FreeBlock(HGLOBAL block) {
    GlobalFree(block);
    return TRUE;
}

Callbacks *MakeCallbacks(NotifyFn notify) {
    auto *c = static_cast<Callbacks *>(AllocZeroedHeapBlock(sizeof(Callbacks)));
    if (c)
        *c = Callbacks{AllocateBlock, ReallocateBlock, LockBlock, UnlockBlock, BlockSize, FreeBlock, notify};
    return c;
}

// Appends text to a path buffer; false (buffer unchanged) when it would not
// fit.
bool Append(char *buffer, const char *text) {
    const size_t have = std::strlen(buffer), add = std::strlen(text);
    if (have + add >= size_t(kPathCapacity))
        return false;
    std::memcpy(buffer + have, text, add + 1);
    return true;
}

bool EndsWithSeparator(const char *buffer) {
    const size_t n = std::strlen(buffer);
    return n && (buffer[n - 1] == '\\' || buffer[n - 1] == '/');
}

// A path that does not fit is refused, never cut: the bar keeps no file.
void RefusePath() {
    if (!S().pathRefused) {
        S().pathRefused = true;
        ShowMessageById(IDS_BAR_PATH_TOO_LONG, MB_OK | MB_ICONINFORMATION);
    }
}

void AppendBarLanguageDirectory(char *buffer) {
    char folder[kLanguageFolderMax + 1] = {};
    ReadRegistryStringPrefixed(IDS_SECTION_LANGUAGE, LanguageCode(), "", folder, sizeof folder);
    if (!folder[0])
        return;
    const size_t have = std::strlen(buffer), add = std::strlen(folder);
    if (!EndsWithSeparator(buffer) && have + add < size_t(kPathCapacity - 1))
        Append(buffer, "\\");
    if (std::strlen(buffer) + add < size_t(kPathCapacity))
        Append(buffer, folder);
}

// The path of a bar file: the folder, a sub-folder text and the name; 0
// when it does not fit.
bool BarFilePath(char *buffer, const char *name) {
    if (!GetBarBaseDirectory(buffer))
        return false;
    const std::string sub = LoadTextString(kBarSubfolderText);
    return Append(buffer, sub.c_str()) && Append(buffer, name);
}

HWND MakeManagerWindow(HWND parent, Callbacks *callbacks) {
    HWND w = CreateWindowExA(0, kManagerClass, "", WS_CHILD, 0, 0, 0, 0, parent, HMENU(), HINSTANCE(), nullptr);
    if (!w)
        return w;
    SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Send(w, kIbmSetLanguage, 0, reinterpret_cast<LPARAM>(LanguageCode()));
    Send(w, kIbmSetCallbacks, 0, reinterpret_cast<LPARAM>(callbacks));
    Send(w, kIbmInitialise, 1);
    return w;
}

void SendButtonTable(HWND window, const char *path, bool fits) {
    if (!fits) {
        RefusePath();
        return;
    }
    Send(window, kIbmLoadButtonTable, 0, reinterpret_cast<LPARAM>(path));
}

// Loads a kind's library into a manager window, the fallback name once when
// the first fails.
void SendIconLibrary(HWND window, WPARAM kind, int type) {
    if (!window)
        return;
    char folder[kPathCapacity];
    GetProgramDirectory(folder, sizeof folder);
    std::string path = std::string(folder) + (type == 2 ? "KSPICV" : "KSPIC8") + ProgramLanguageCode() + ".DLL";
    if (path.size() < size_t(kPathCapacity) &&
        Send(window, kIbmLoadIcons, kind, reinterpret_cast<LPARAM>(path.c_str())))
        return;
    path = std::string(folder) + (type == 2 ? "kspicnv.dll" : "kspicn8.dll");
    if (path.size() < size_t(kPathCapacity))
        Send(window, kIbmLoadIcons, kind, reinterpret_cast<LPARAM>(path.c_str()));
}

void SendDrawingFloatRect(AIconBarManager *r) {
    SIZE button{0, 0};
    if (!r->drawingBarId || !ButtonSize(r->drawingWindow, &button))
        return;
    RECT rect{0, 0, 3 * button.cx, 7 * button.cy};
    Send(r->drawingWindow, kIbmSetFloatRect, BarParam(r->drawingBarId), reinterpret_cast<LPARAM>(&rect));
}

void DestroyRecord(AIconBarManager *r) {
    if (!r)
        return;
    for (HWND *w : {&r->mainBarsWindow, &r->drawingWindow, &r->scriptWindow, &r->inPlaceWindow}) {
        HWND window = *w;
        *w = HWND();
        if (window && IsWindow(window))
            DestroyWindow(window);
    }
    FreeHeapBlock(r->latched);
    FreeHeapBlock(r->buttonTable);
    r->buttonTableResource = HGLOBAL();
    delete r->commandMap;
    // The listed bars' nodes go with the record: nothing else keeps them.
    for (ListedBar *n = r->listedBars; n;) {
        ListedBar *next = n->next;
        FreeHeapBlock(n);
        n = next;
    }
    if (r->managerModule)
        FreeLibrary(r->managerModule);
    FreeHeapBlock(r->mainCallbacks);
    FreeHeapBlock(r->drawingCallbacks);
    FreeHeapBlock(r->scriptCallbacks);
    FreeHeapBlock(r->inPlaceCallbacks);
    FreeHeapBlock(r);
    FreeEnableCaches();
}

} // namespace

namespace iconbars {

const DocumentData *CurrentDocument() { return static_cast<const DocumentData *>(AppState().currentDocumentData); }
uint16_t CurrentModeWord() { return CurrentDocument() ? CurrentDocument()->modeWord : 0; }

// The frame's own client area is the frame window itself: the documents'
// window inside it is laid out below the bars.
HWND BarClientWindow() { return AppState().mainFrame; }

bool ButtonSize(HWND window, SIZE *size) {
    if (!window)
        return false;
    const bool stepped = Send(window, kIbmCurrentCommand) == 0;
    if (stepped)
        Send(window, kIbmNextButton);
    const bool ok = Send(window, kIbmButtonSize, 0, reinterpret_cast<LPARAM>(size)) != 0;
    if (stepped)
        Send(window, kIbmFirstButton);
    return ok;
}

int32_t DrawingBarProperty() {
    HWND frame = AppState().mainFrame;
    const ATOM atom = PropertyAtomByValue(kDrawingBarAtom);
    if (!frame || !atom)
        return 0;
    return int32_t(GetPropA(frame, MAKEINTATOM(atom)).Value());
}

void SetDrawingBarProperty(int32_t value) {
    HWND frame = AppState().mainFrame;
    const ATOM atom = PropertyAtomByValue(kDrawingBarAtom);
    if (frame && atom)
        SetPropA(frame, MAKEINTATOM(atom), HANDLE::FromValue(uint32_t(value)));
}

} // namespace iconbars

AIconBarManager *IconBarManager() { return S().record; }

IconBarHooks &IconBarServices() {
    static IconBarHooks hooks{};
    return hooks;
}

int32_t EnsureIconBarManager(int32_t value) {
    if (!S().record)
        CreateIconBarManagerState();
    return value;
}

void AllowIconBarManagerAgain() {
    S().failed = false;
    S().pathRefused = false;
}

int32_t CreateIconBarManagerState() {
    State &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.record || s.failed)
        return 0;
    auto *r = static_cast<AIconBarManager *>(AllocZeroedHeapBlock(sizeof(AIconBarManager)));
    bool ok = r != nullptr;
    if (ok) {
        s.record = r; // so that a failure below destroys it
        r->mainCallbacks = MakeCallbacks(MainBarNotify);
        r->drawingCallbacks = MakeCallbacks(DrawingBarNotify);
        r->scriptCallbacks = MakeCallbacks(ScriptBarNotify);
        r->inPlaceCallbacks = MakeCallbacks(InPlaceBarNotify);
        ok = r->mainCallbacks && r->drawingCallbacks && r->scriptCallbacks && r->inPlaceCallbacks;
    }
    if (ok) {
        r->managerModule = LoadHelperDll(kIconBarModule);
        r->latched = static_cast<uint32_t *>(AllocZeroedHeapBlock(kToolGroupCount * sizeof(uint32_t)));
        ok = r->managerModule && r->latched;
    }
    if (ok) {
        // The button table: a writable copy, as long as the resource is.
        HMODULE language = AppState().languageModule;
        HRSRC found = language ? FindResourceA(language, MAKEINTRESOURCEA(kButtonTableId), RT_RCDATA) : HRSRC();
        r->buttonTableResource = found ? LoadResource(language, found) : HGLOBAL();
        const void *bytes = r->buttonTableResource ? LockResource(r->buttonTableResource) : nullptr;
        const DWORD size = found ? SizeofResource(language, found) : 0;
        r->buttonTable = bytes && size ? static_cast<uint8_t *>(AllocZeroedHeapBlock(size)) : nullptr;
        if (r->buttonTable) {
            std::memcpy(r->buttonTable, bytes, size);
            r->buttonTableSize = size;
        }
        ok = r->buttonTable != nullptr;
    }
    if (ok) {
        r->commandMap = new FwMap<uint16_t, uint8_t *>(10);
        ForEachRow(r, [r](uint8_t *row) {
            r->commandMap->SetAt(RowCommand(row), row);
            const uint16_t group = RowGroup(row);
            if (group && group < kToolGroupCount && RowLatchedAtStart(row))
                r->latched[group] = RowCommand(row);
        });
    }
    if (!ok) {
        // The partly built record goes; no later call tries again.
        s.record = nullptr;
        s.failed = true;
        DestroyRecord(r);
        return 0;
    }
    RequestIconStateUpdate();
    return 0;
}

int32_t DestroyIconBarManager(int32_t) {
    AIconBarManager *r = S().record;
    S().record = nullptr;
    DestroyRecord(r);
    return 0;
}

bool GetBarBaseDirectory(char *buffer) {
    buffer[0] = 0;
    // Read beyond the path's size, so that a longer value is refused, not cut.
    char folder[2 * kPathCapacity] = {};
    ReadRegistryString(IDS_SECTION_LANGUAGE, LanguageCode(), "", folder, sizeof folder);
    if (!folder[0])
        GetProgramDirectory(folder, sizeof folder);
    if (!Append(buffer, folder))
        return false;
    return EndsWithSeparator(buffer) || Append(buffer, "\\");
}

LRESULT BuildBarFileDirectory(HWND window, int which, char *buffer) {
    if (!GetBarBaseDirectory(buffer)) {
        RefusePath();
        return 0;
    }
    if ((which == 0 && !Append(buffer, "MAINBAR")) || (which == 2 && !Append(buffer, "SCRIPT"))) {
        RefusePath();
        return 0;
    }
    AppendBarLanguageDirectory(buffer);
    return Send(window, kIbmSetFolder, 22, reinterpret_cast<LPARAM>(buffer));
}

int32_t CreateIconBarWindows() {
    AIconBarManager *r = S().record;
    if (!r)
        return 1;
    HWND parent = BarClientWindow();
    char path[kPathCapacity];
    if (!r->mainBarsWindow && (r->mainBarsWindow = MakeManagerWindow(parent, r->mainCallbacks))) {
        Send(r->mainBarsWindow, kIbmCreated);
        const bool fits = BuildBarFileDirectory(r->mainBarsWindow, 0, path) && Append(path, "\\KESTRANE.TBL");
        SendButtonTable(r->mainBarsWindow, path, fits);
    }
    if (!r->drawingWindow && (r->drawingWindow = MakeManagerWindow(parent, r->drawingCallbacks)))
        SendButtonTable(r->drawingWindow, path, BarFilePath(path, "DRAWING.TBL"));
    if (!r->scriptWindow && (r->scriptWindow = MakeManagerWindow(parent, r->scriptCallbacks)))
        SendButtonTable(r->scriptWindow, path, BarFilePath(path, "SCRIPT.TBL"));
    return 1;
}

int32_t CreateIconBarManager(HWND parent) {
    AIconBarManager *r = S().record;
    if (!r || r->inPlaceWindow)
        return 1;
    if ((r->inPlaceWindow = MakeManagerWindow(parent, r->inPlaceCallbacks))) {
        Send(r->inPlaceWindow, kIbmCreated);
        char path[kPathCapacity];
        const bool fits = BuildBarFileDirectory(r->inPlaceWindow, 3, path) && Append(path, "\\OLE.TBL");
        SendButtonTable(r->inPlaceWindow, path, fits);
    }
    return 1;
}

AIconBarManager *CreateIconBar(int which) {
    AIconBarManager *r = S().record;
    if (!r || r->iconSetKind == 0) {
        CreateIconBarWindows();
        r = S().record;
    }
    if (!r)
        return r;
    HWND client = BarClientWindow();
    r->mainRelayoutGuard = 1;
    if (which == 0 && r->mainBarsWindow) {
        Send(r->mainBarsWindow, kIbmSetClientWindow, 0, LPARAM(client.Value()));
        Send(r->mainBarsWindow, kIbmMainBarsStart);
        if (ReadIniInt(kKeyDisplayOption, 0) == 0)
            Send(r->mainBarsWindow, kIbmDisplayOff);
        r->mainBarId = int32_t(Send(r->mainBarsWindow, kIbmCreateBar, 0, LPARAM(client.Value())));
    } else if (which == 1 && r->drawingWindow) {
        HWND w = r->drawingWindow;
        r->drawingBarId = int32_t(Send(w, kIbmCreateBar, 0, LPARAM(client.Value())));
        const WPARAM id = BarParam(r->drawingBarId);
        Send(w, kIbmHideBar, id);
        Send(w, kIbmDrawingBarHidden);
        char path[kPathCapacity];
        BuildBarFileDirectory(w, 1, path);
        if (Send(w, kIbmLoadIconSet, 0, reinterpret_cast<LPARAM>("DRAWING.SMI")))
            Send(w, kIbmShowDefinition, id);
        Send(w, kIbmSetDocking, id, kDockFloating);
        Send(w, kIbmDrawingBarMade, id);
        SendDrawingFloatRect(r);
        if (Send(r->mainBarsWindow, kIbmDisplayOption) == 0)
            Send(w, kIbmDisplayOff, id);
    }
    r->mainRelayoutGuard = 0;
    return r;
}

int32_t AttachScriptBar(HWND host) {
    AIconBarManager *r = S().record;
    if (!host)
        return 0;
    HWND client = host;
    if (!r || r->iconSetKind == 0 || !r->scriptWindow) {
        if (r)
            CreateIconBarWindows();
        SetWindowLongA(host, 0, 0);
        SetWindowLongA(host, 4, 0);
        return 0;
    }
    HWND w = r->scriptWindow;
    const int32_t id = int32_t(Send(w, kIbmCreateBar, 0, LPARAM(client.Value())));
    Send(w, kIbmMainBarsStart);
    Send(w, kIbmScriptBarMade, BarParam(id));
    char path[kPathCapacity];
    BuildBarFileDirectory(w, 2, path);
    if (Send(w, kIbmLoadIconSet, 0, reinterpret_cast<LPARAM>("SCRIPT.SMI"))) {
        Send(w, kIbmShowDefinition, BarParam(id));
        Send(w, kIbmShowBar, BarParam(id));
        Send(w, kIbmUseBar, BarParam(id));
    }
    RECT rect{};
    Send(w, kIbmBarRect, BarParam(id), reinterpret_cast<LPARAM>(&rect));
    SetWindowLongA(host, 0, LONG(w.Value()));
    SetWindowLongA(host, 4, id);
    return id;
}

void ReleaseWindowBar(HWND host) {
    if (!host)
        return;
    HWND w = HWND::FromValue(uint32_t(GetWindowLongA(host, 0)));
    const int32_t id = GetWindowLongA(host, 4);
    if (w && IsWindow(w))
        Send(w, kIbmRemoveBar, BarParam(id));
    SetWindowLongA(host, 0, 0);
    SetWindowLongA(host, 4, 0);
}

LRESULT RelayoutScriptBar(int32_t) {
    AIconBarManager *r = S().record;
    if (!r || r->scriptRelayoutGuard)
        return 0;
    r->scriptRelayoutGuard = 1;
    const LRESULT result = Send(r->scriptWindow, kIbmLayout);
    r->scriptRelayoutGuard = 0;
    return result;
}

LRESULT RelayoutMainBars(int32_t) {
    AIconBarManager *r = S().record;
    if (!r || r->mainRelayoutGuard)
        return 0;
    r->mainRelayoutGuard = 1;
    const LRESULT result = Send(r->mainBarsWindow, kIbmLayout);
    r->mainRelayoutGuard = 0;
    return result;
}

LRESULT RelayoutFrame() {
    HWND frame = AppState().mainFrame;
    return frame ? SendMessageA(frame, WM_SIZE, 0, 0) : 0;
}

// ---- the icon set ---------------------------------------------------------------

int32_t ComputeIconSetKind(uint16_t mode) {
    const auto *view = static_cast<const ViewData *>(AppState().currentViewData);
    const uint16_t f = view ? view->viewFlags : 0;
    if (mode == 0)
        return 2;
    if ((mode & 0x01) && !(mode & 0x04)) {
        if (!view)
            return 12;
        if (f & 0x1000)
            return 22;
        if (f & 0x0800)
            return 20;
        if (f & 0x0100)
            return 25;
        if (f & 0x8000)
            return 24;
        if (f & 0x0040)
            return 26;
        if ((f & 0x4020) == 0x4020)
            return 28;
        if (f & 0x0020) {
            const IconBarHooks &h = IconBarServices();
            return h.selectionInContainerArea && h.selectionInContainerArea() ? 27 : 18;
        }
        return 12;
    }
    if (mode & 0x04)
        return 14;
    if (mode & 0x40)
        return 16;
    if (mode & 0x02) {
        if (f & 0x1000)
            return 22;
        if (f & 0x0800)
            return 20;
        return 10;
    }
    return 1;
}

int32_t ContextNumberOfKind(int32_t kind) {
    static constexpr struct {
        int32_t kind, context;
    } kContexts[] = {{10, 1}, {12, 7}, {14, 6}, {16, 11}, {18, 12}, {20, 14},
                     {22, 3}, {24, 5}, {25, 8}, {26, 10}, {27, 13}, {28, 2}};
    for (const auto &c : kContexts)
        if (c.kind == kind)
            return c.context;
    return 0;
}

void SetMainBarContext(uint16_t mode) {
    AIconBarManager *r = S().record;
    if (!r)
        return;
    r->iconSetKind = ComputeIconSetKind(mode);
    Send(r->mainBarsWindow, kIbmSetContext, WPARAM(ContextNumberOfKind(r->iconSetKind)));
}

bool IconBarsWanted() {
    if (const auto *join = static_cast<const AJoin *>(AppState().currentJoin))
        return (join->optionWord & kJoinIconBars) != 0;
    return ReadIniInt(kKeyBarsWanted, 1) != 0;
}

void SelectIconSet(uint16_t mode) {
    if (GetApplication()->mainWnd)
        if (AGlyphButtBar *bar = MainActionBar())
            SetActionBarMode(bar, mode);
    AIconBarManager *r = S().record;
    const IconBarHooks &h = IconBarServices();
    if ((h.embeddedActiveInPlace && h.embeddedActiveInPlace()) || !r || r->iconSetKind == 0)
        return;
    LRESULT wanted = kBarVisible;
    const LRESULT mainVisible =
        r->mainBarId ? Send(r->mainBarsWindow, kIbmBarState, BarParam(r->mainBarId)) & kBarVisible : 0;
    const LRESULT drawingVisible =
        r->drawingBarId ? Send(r->drawingWindow, kIbmBarState, BarParam(r->drawingBarId)) & kBarVisible : 0;
    const int32_t kind = ComputeIconSetKind(mode);
    HWND frame = AppState().mainFrame;
    const bool frameVisible = frame && IsWindowVisible(frame);
    if (!IconBarsWanted() || !frameVisible)
        wanted = 0;
    UpdateStatusPane(3);
    if (!r->mainBarId)
        CreateIconBar(0);
    LRESULT drawingWanted = 0;
    const int32_t property = DrawingBarProperty();
    if ((property == 1 || property == -1) && (kind == 18 || kind == 12 || kind == 27 || kind == 26 || kind == 25)) {
        drawingWanted = kBarVisible;
        if (!r->drawingBarId)
            CreateIconBar(1);
    }
    if (!frameVisible)
        drawingWanted = 0;
    const bool drawingChanged = kind != r->iconSetKind || drawingWanted != drawingVisible;
    Send(r->mainBarsWindow, kIbmFirstDefinition);
    if (Send(r->mainBarsWindow, kIbmCurrentCommand) == 0) {
        SIZE size{};
        ButtonSize(r->mainBarsWindow, &size);
    }
    if (Send(r->mainBarsWindow, kIbmLoadIconSet, 0, reinterpret_cast<LPARAM>("default.smi")))
        Send(r->mainBarsWindow, kIbmShowDefinition, BarParam(r->mainBarId));
    const bool mainChanged = kind != r->iconSetKind || wanted != mainVisible;
    RequestIconStateUpdate();
    if (mainChanged) {
        GetApplication()->ClearToolBarRestoreRequest();
        if (wanted) {
            SetMainBarContext(mode);
            Send(r->mainBarsWindow, kIbmUseBar, BarParam(r->mainBarId));
        } else {
            Send(r->mainBarsWindow, kIbmHideMainBars);
        }
    }
    if (drawingChanged && r->drawingBarId) {
        if (drawingWanted) {
            GetApplication()->SetToolBarUpdatePending(true);
            return;
        }
        if (property == 1)
            SetDrawingBarProperty(-1);
        Send(r->drawingWindow, kIbmHideBar, BarParam(r->drawingBarId));
        GetApplication()->SetToolBarUpdatePending(false);
    }
}

// ---- small operations --------------------------------------------------------------

int32_t EnableIconBars(int which, int32_t enable) {
    AIconBarManager *r = S().record;
    if (!r)
        return 1;
    const UINT message = enable ? kIbmEnableBar : kIbmDisableBar;
    if (which == 0) {
        if (!r->mainBarsWindow || !r->mainBarId)
            return 0;
        const int32_t previous = int32_t(Send(r->mainBarsWindow, kIbmEnabledState, BarParam(r->mainBarId)));
        Send(r->mainBarsWindow, message, BarParam(r->mainBarId));
        for (ListedBar *n = r->listedBars; n; n = n->next)
            Send(r->mainBarsWindow, message, BarParam(n->barId));
        return previous;
    }
    if (!r->drawingWindow || !r->drawingBarId)
        return 0;
    const int32_t previous = int32_t(Send(r->drawingWindow, kIbmEnabledState, BarParam(r->drawingBarId)));
    Send(r->drawingWindow, message, BarParam(r->drawingBarId));
    return previous;
}

HWND GetMainBarWindow() { return S().record ? S().record->mainBarsWindow : HWND(); }

LRESULT GetBarDisplayOption() { return Send(GetMainBarWindow(), kIbmDisplayOption); }

LRESULT SelectMainBarButton(uint16_t command) { return Send(GetMainBarWindow(), kIbmSelectButton, command); }

int32_t LoadIconLibrary(int type, int force) {
    AIconBarManager *r = S().record;
    if (!r)
        return 0;
    if (type != r->iconType)
        LoadDrawingBarIconLibrary(type);
    if (!force && type == r->iconType)
        return 0;
    if (type != 2 && type != 3)
        return 0;
    r->iconType = uint8_t(type);
    SendIconLibrary(r->mainBarsWindow, 2, type);
    SendIconLibrary(r->scriptWindow, 6, type);
    SendIconLibrary(r->inPlaceWindow, 29, type);
    return 1;
}

int32_t LoadDrawingBarIconLibrary(int type) {
    AIconBarManager *r = S().record;
    if (!r || !r->drawingWindow || (type != 2 && type != 3))
        return 0;
    SendIconLibrary(r->drawingWindow, 4, type);
    UpdateDrawingBarStates(0);
    SendDrawingFloatRect(r);
    return 0;
}

// ---- the program's wiring ------------------------------------------------------------

namespace {

void PlaceIconBars(RECT *documents) {
    RelayoutMainBars(0);
    GetIconBarInsets(documents);
}

void ToggleIconBarsCommand(UINT, LPARAM) { ToggleIconBars(nullptr); }
void ToggleDrawingBarCommand(UINT, LPARAM) { ToggleDrawingBar(); }
bool DrawingBarChecked(UINT) { return IsIconBarShown(1) != 0; }

// A new document wants the icon bars as the program does.
void IconBarsDocumentDefault(AJoin *join) {
    if (join && ReadIniInt(kKeyBarsWanted, 1) != 0)
        join->optionWord |= kJoinIconBars;
}
bool IconBarsChecked(UINT) { return IsIconBarShown(0) != 0; }

} // namespace

void InstallIconBars() {
    FrameHooks().placeIconBars = PlaceIconBars;
    IdleHooks().serve[std::countr_zero(uint32_t(kIdleIconStates))] = ServeIconStatesRequest;
    IdleHooks().serve[std::countr_zero(uint32_t(kIdleDrawingBarStates))] = [] { UpdateDrawingBarStates(0); };
    IdleHooks().serve[std::countr_zero(uint32_t(kIdleShowDrawingBar))] = ShowDrawingBar;
    JoinHooks().documentDefaults = IconBarsDocumentDefault;
    // View activation and the view modes choose the icon set.
    ChromeHooksTable().selectIconSet = [](uint32_t mode) { SelectIconSet(uint16_t(mode)); };
    ViewServices().selectIconSet = [](uint32_t mode) { SelectIconSet(uint16_t(mode)); };
    RegisterCommand(IDM_TOGGLE_DRAWING_BAR, CommandEntry{ToggleDrawingBarCommand, nullptr, DrawingBarChecked});
    // A tool chosen anywhere (the design menu, keys, the end of a drawing)
    // is the latched one of its group on the bars.
    FormViewServices().toolLatched = [](uint16_t command) { SelectToolButton(command, 0); };
    RegisterCommand(IDM_TOGGLE_ICON_BARS, CommandEntry{ToggleIconBarsCommand, nullptr, IconBarsChecked});
}
