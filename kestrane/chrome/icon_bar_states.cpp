// The icon bars' buttons: the button table, the tool groups and their
// latched commands, the alternate state of tools, clicks and double clicks,
// and the idle-time refresh that pushes the command states into the bars.
#include <cstdlib>
#include <cstring>

#include "kestrane/chrome/icon_bars.h"
#include "kestrane/chrome/icon_bars_private.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/winhooks.h"

using namespace iconbars;
using namespace zvicno72;

namespace {

constexpr uint16_t kNoRecordLatched = IDM_TOOL_POINTER;
constexpr UINT kMsgPaletteCommand = 0x422;
constexpr int kCacheSize = 200;
constexpr uint16_t kDocumentOptionPreview = 0x02;

// The enabled states last pushed into a bar window.
struct EnableCache {
    uint16_t *ids = nullptr;
    uint16_t *states = nullptr;
    int count = 0;
    void Free() {
        std::free(ids);
        std::free(states);
        ids = states = nullptr;
        count = 0;
    }
};
EnableCache &MainCache() {
    static EnableCache cache;
    return cache;
}
EnableCache &InPlaceCache() {
    static EnableCache cache;
    return cache;
}

bool IsPrimary(const uint8_t *row) { return RowTwin(row) == 0 || RowTwin(row) <= RowCommand(row); }

void MakeDocumentCurrent(HWND window) {
    if (window && IsWindow(window) && WindowHooks().activateDocumentWindow)
        WindowHooks().activateDocumentWindow(window);
}

// Selects a button, acts on it and on its twin, and makes the former
// button current again. selectAs and twinAs give the ids the buttons are
// found under; act gets the id each one is acted on as.
template <class Act>
LRESULT OnButtonAndTwin(HWND window, uint16_t compared, uint16_t selectAs, uint16_t twinAs, Act act) {
    if (!window)
        return 0;
    const LRESULT current = Send(window, kIbmCurrentCommand);
    if (LRESULT(compared) != current && !Send(window, kIbmSelectButton, selectAs))
        return 0;
    const LRESULT result = act(false);
    if (twinAs && Send(window, kIbmSelectButton, twinAs))
        act(true);
    if (LRESULT(compared) != current)
        Send(window, kIbmSelectButton, WPARAM(current));
    return result;
}

LRESULT PressOrRelease(HWND window, uint16_t command, UINT message) {
    const uint8_t *row = LookupButtonRow(command);
    const uint16_t own = row ? RowCommand(row) : command;
    const uint16_t twin = row ? RowTwin(row) : 0;
    return OnButtonAndTwin(window, command, own, twin, [&](bool) { return Send(window, message); });
}

// Checked, style, group and alternate states of the primary rows in one bar
// window (the drawing bar leaves the OLE-control tool out and styles only
// while it has a bar).
void RefreshRows(AIconBarManager *r, HWND window, bool drawing) {
    ForEachRow(r, [&](uint8_t *row) {
        if (!IsPrimary(row))
            return;
        const uint16_t id = RowCommand(row), twin = RowTwin(row);
        if (drawing && id == kOleControlTool)
            return;
        if (RowCheckable(row) && Send(window, kIbmSelectButton, id))
            Send(window, IsCommandChecked(id) ? kIbmPressButton : kIbmReleaseButton);
        if (RowStyle(row) && (!drawing || r->drawingBarId)) {
            if (Send(window, kIbmSelectButton, id))
                Send(window, kIbmButtonStyle, 0, 1);
            if (twin && Send(window, kIbmSelectButton, twin))
                Send(window, kIbmButtonStyle, 0, 1);
        }
        const uint16_t group = RowGroup(row);
        if (!group)
            return;
        if (Send(window, kIbmSelectButton, id))
            Send(window, kIbmGroupButton);
        if (twin && Send(window, kIbmSelectButton, twin))
            Send(window, kIbmGroupButton);
        const uint16_t latched = GetLatchedCommand(group);
        if (latched == id || (twin && latched == twin))
            PressBarButton(window, id);
        else
            ReleaseBarButton(window, id);
        if (RowHasAlternate(row)) {
            if (RowAlternateActive(row)) {
                SetButtonAlternate(window, id);
                PressBarButton(window, uint16_t(id + kAlternateOffset));
            } else {
                ClearButtonAlternate(window, id);
            }
        }
    });
}

// The enabled states of a bar window's buttons through its cache.
LRESULT RefreshEnabled(HWND window, EnableCache &cache) {
    LRESULT last = 0;
    if (!window)
        return last;
    if (!cache.ids) {
        cache.ids = static_cast<uint16_t *>(std::calloc(kCacheSize, sizeof(uint16_t)));
        cache.states = static_cast<uint16_t *>(std::calloc(kCacheSize, sizeof(uint16_t)));
        cache.count = 0;
        if (!cache.ids || !cache.states) {
            cache.Free();
            return last;
        }
        Send(window, kIbmFirstButton);
        while (cache.count < kCacheSize && Send(window, kIbmNextButton)) {
            const uint16_t id = uint16_t(Send(window, kIbmCurrentCommand));
            const uint16_t state = IsCommandEnabled(id) ? 1 : 0;
            cache.ids[cache.count] = id;
            cache.states[cache.count] = state;
            last = Send(window, state ? kIbmEnableButton : kIbmDisableButton);
            ++cache.count;
        }
        return last;
    }
    for (int i = 0; i < cache.count; ++i) {
        const uint16_t state = IsCommandEnabled(cache.ids[i]) ? 1 : 0;
        if (state == cache.states[i])
            continue;
        Send(window, kIbmSelectButton, cache.ids[i]);
        last = Send(window, state ? kIbmEnableButton : kIbmDisableButton);
        cache.states[i] = state;
    }
    return last;
}

void InitialiseKind() {
    AIconBarManager *r = IconBarManager();
    if (r && r->iconSetKind == 0) {
        r->iconSetKind = kIconSetReady;
        SelectIconSet(CurrentModeWord());
    }
}

bool InPlaceActive() {
    const IconBarHooks &h = IconBarServices();
    return h.embeddedActiveInPlace && h.embeddedActiveInPlace();
}

void PostCommand(uint16_t id, uint16_t code) {
    HWND frame = AppState().mainFrame;
    if (!frame)
        return;
    HWND child = GetDlgItem(frame, id);
    if (id == IDM_PALETTE)
        PostMessageA(frame, kMsgPaletteCommand, id, LPARAM(child.Value()));
    else
        PostMessageA(frame, WM_COMMAND, WPARAM(id) | WPARAM(code) << 16, LPARAM(child.Value()));
}

void LeaveAlternate(uint8_t *row) {
    if (row && RowHasAlternate(row))
        SetRowAlternateActive(row, false);
}

} // namespace

void iconbars::FreeEnableCaches() {
    MainCache().Free();
    InPlaceCache().Free();
}

void RequestIconStateUpdate() {
    AApplication *app = GetApplication();
    app->RequestIconStateUpdate();
    app->RequestDrawingBarStateUpdate();
}

uint8_t *LookupButtonRow(uint16_t command) {
    AIconBarManager *r = IconBarManager();
    if (!r || !r->commandMap)
        return nullptr;
    uint8_t *row = nullptr;
    if (!r->commandMap->Lookup(command, row) &&
        !(command > kAlternateOffset && r->commandMap->Lookup(uint16_t(command - kAlternateOffset), row)))
        return nullptr;
    uint8_t *twin = nullptr;
    if (RowTwin(row) > RowCommand(row) && r->commandMap->Lookup(RowTwin(row), twin))
        return twin;
    return row;
}

uint16_t GetLatchedCommand(int group) {
    AIconBarManager *r = IconBarManager();
    if (!r || !r->latched)
        return kNoRecordLatched;
    return group >= 0 && group < kToolGroupCount ? uint16_t(r->latched[group]) : 0;
}

uint16_t SetLatchedCommand(int group, uint16_t command) {
    AIconBarManager *r = IconBarManager();
    if (!r || !r->buttonTable || !r->latched || group < 0 || group >= kToolGroupCount)
        return 0;
    const uint16_t previous = GetLatchedCommand(group);
    if (const uint8_t *row = LookupButtonRow(command))
        command = RowCommand(row);
    r->latched[group] = command;
    uint8_t *old = LookupButtonRow(previous);
    if (old && RowAlternateActive(old))
        SetRowAlternateActive(old, false);
    return previous;
}

int GetCommandGroup(uint16_t command) {
    const uint8_t *row = LookupButtonRow(command);
    return row ? RowGroup(row) : 0;
}

LRESULT PressBarButton(HWND window, uint16_t command) { return PressOrRelease(window, command, kIbmPressButton); }

LRESULT ReleaseBarButton(HWND window, uint16_t command) { return PressOrRelease(window, command, kIbmReleaseButton); }

LRESULT SetButtonAlternate(HWND window, uint16_t command) {
    const uint8_t *row = LookupButtonRow(command);
    const uint16_t own = row ? RowCommand(row) : command;
    const uint16_t twin = row ? RowTwin(row) : 0;
    return OnButtonAndTwin(window, command, own, twin, [&](bool onTwin) {
        return Send(window, kIbmSetCommand, uint16_t((onTwin ? twin : own) + kAlternateOffset));
    });
}

LRESULT ClearButtonAlternate(HWND window, uint16_t command) {
    const uint8_t *row = LookupButtonRow(command);
    const uint16_t own = row ? RowCommand(row) : command;
    const uint16_t twin = row ? RowTwin(row) : 0;
    return OnButtonAndTwin(window, uint16_t(command + kAlternateOffset), uint16_t(own + kAlternateOffset),
                           twin ? uint16_t(twin + kAlternateOffset) : uint16_t(0),
                           [&](bool onTwin) { return Send(window, kIbmSetCommand, onTwin ? twin : own); });
}

void UpdateIconBarsForView() {
    // Without the manager there is nothing to refresh, and no document to
    // make current for it.
    if (!IconBarManager())
        return;
    AppStateBlock &st = AppState();
    HWND remembered = st.currentViewWindow;
    MakeDocumentCurrent(st.activeViewWindow);
    AIconBarManager *r = IconBarManager();
    if (r && r->iconSetKind == 0) {
        CreateIconBarWindows();
        InitialiseKind();
    }
    if (!r || !r->buttonTable) {
        MakeDocumentCurrent(remembered);
        return;
    }
    const DocumentData *d = CurrentDocument();
    const uint16_t m = d ? d->modeWord : 0;
    switch (r->iconSetKind) {
    case 2:
    case 10:
    case 20:
    case 22:
        SetLatchedCommand(4, 0);
        SetLatchedCommand(3, (m & 0x40)                    ? IDM_PREVIEW_MODE
                             : ((m & 0x01) && !(m & 0x04)) ? IDM_DESIGN_MODE
                                                           : IDM_BROWSE_MODE);
        break;
    case 12:
    case 18:
        SetLatchedCommand(4, 0);
        SetLatchedCommand(3, d && (d->optionWord & kDocumentOptionPreview) ? IDM_PREVIEW_MODE : IDM_DESIGN_MODE);
        break;
    case 14:
        SetLatchedCommand(4, IDM_FIND);
        SetLatchedCommand(3, (m & 0x40) ? IDM_PREVIEW_MODE : IDM_BROWSE_MODE);
        break;
    case 16:
        SetLatchedCommand(4, 0);
        SetLatchedCommand(3, IDM_PREVIEW_MODE);
        break;
    default:
        break;
    }
    RefreshRows(r, r->mainBarsWindow, false);
    MakeDocumentCurrent(remembered);
}

LRESULT UpdateIconBarButtonStates() {
    InitialiseKind();
    AIconBarManager *r = IconBarManager();
    AApplication *app = GetApplication();
    app->ClearIconStateRequest();
    if (InPlaceActive()) {
        const LRESULT last = UpdateInPlaceBarButtonStates();
        MainCache().Free();
        return last;
    }
    return r ? RefreshEnabled(r->mainBarsWindow, MainCache()) : 0;
}

LRESULT UpdateInPlaceBarButtonStates() {
    InitialiseKind();
    AIconBarManager *r = IconBarManager();
    return r ? RefreshEnabled(r->inPlaceWindow, InPlaceCache()) : 0;
}

LRESULT UpdateDrawingBarStates(int32_t) {
    AIconBarManager *r = IconBarManager();
    if (!r || !r->buttonTable)
        return 0;
    GetApplication()->ClearDrawingBarStateRequest();
    HWND w = r->drawingWindow;
    if (!w)
        return 0;
    RefreshRows(r, w, true);
    // The OLE-control tools carry their tool number as text.
    if (!Send(w, kIbmFirstButton))
        return 0;
    const IconBarHooks &h = IconBarServices();
    const int32_t tool = h.insertionToolNumber ? h.insertionToolNumber() : -1;
    LRESULT last = 1;
    while (Send(w, kIbmNextButton)) {
        if (!(Send(w, kIbmButtonFlags) & kButtonHasNumber))
            continue;
        last = Send(w, kIbmReleaseButton);
        const char *text = reinterpret_cast<const char *>(Send(w, kIbmNumberText));
        if (text && tool >= 0 && std::atoi(text) == tool)
            last = Send(w, kIbmPressButton);
    }
    return last;
}

void SelectToolButton(uint16_t command, int post) {
    AIconBarManager *r = IconBarManager();
    if (!r)
        return;
    const int group = GetCommandGroup(command);
    const uint16_t latched = GetLatchedCommand(group);
    uint8_t *oldRow = LookupButtonRow(latched);
    uint8_t *newRow = LookupButtonRow(command);
    if (command == latched || (oldRow && RowGroup(oldRow) == group && RowAlternateActive(oldRow)))
        return;
    for (HWND w : {r->mainBarsWindow, r->drawingWindow}) {
        ReleaseBarButton(w, latched);
        if (oldRow && RowAlternateActive(oldRow))
            ClearButtonAlternate(w, latched);
    }
    for (HWND w : {r->mainBarsWindow, r->drawingWindow})
        PressBarButton(w, command);
    const uint16_t own = newRow ? RowCommand(newRow) : command;
    SetLatchedCommand(group, own);
    if (post) {
        HWND frame = AppState().mainFrame;
        if (frame)
            PostMessageA(frame, WM_COMMAND, own, LPARAM(GetDlgItem(frame, own).Value()));
        RequestIconStateUpdate();
    }
}

void OnBarButtonClick(uint16_t command, uint16_t code) {
    if (uint8_t *row = LookupButtonRow(command)) {
        const uint16_t group = RowGroup(row);
        const uint16_t latched = GetLatchedCommand(group);
        if (RowToggle(row)) {
            SetLatchedCommand(group, latched == command ? 0 : RowCommand(row));
        } else if (group) {
            if (latched != command && latched != uint16_t(command - kAlternateOffset)) {
                LeaveAlternate(LookupButtonRow(latched));
                SetLatchedCommand(group, RowCommand(row));
            } else {
                LeaveAlternate(row);
            }
        }
    }
    RequestIconStateUpdate();
    if (command)
        PostCommand(command, code);
}

void OnBarButtonDoubleClick(uint16_t command, uint16_t code) {
    uint8_t *row = LookupButtonRow(command);
    if (!row)
        return;
    const uint16_t group = RowGroup(row), own = RowCommand(row);
    if (RowToggle(row)) {
        SetLatchedCommand(group, 0);
        PostCommand(command, 0);
        return;
    }
    const uint16_t latched = GetLatchedCommand(group);
    if (own != latched && uint16_t(own - kAlternateOffset) != latched)
        return;
    if (RowHasAlternate(row) && !RowAlternateActive(row))
        SetRowAlternateActive(row, true); // shown as id + 30; nothing is posted
    else
        PostCommand(own, code);
    RequestIconStateUpdate();
}

void ServeIconStatesRequest() {
    UpdateIconBarsForView();
    UpdateIconBarButtonStates();
}
