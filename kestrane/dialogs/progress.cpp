// The progress gauge's stack of states and the progress windows.
#include "kestrane/dialogs/progress.h"

#include <cstring>
#include <new>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/kernel/time.h"
#include "platform/user/accel.h"
#include "platform/user/mdi.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

namespace {

constexpr int kMessageTextMax = 64;
constexpr int kCaptureAtomValue = 1; // property of the window that held the capture
constexpr int kPaintsPerPump = 2;
// Set once a progress dialog is placed: the moves of its creation, before
// WM_INITDIALOG, would otherwise store the template's place over the
// stored one.
constexpr const char *kPlacedProperty = "KstProgressPlaced";

// One begun gauge. Ended states stay on the free list with their hidden
// dialog, to be used again.
struct AGaugeState {
    DLGPROC dialogProc = nullptr;
    HWND dialog;
    HWND control;
    uint16_t phaseIndex = 0;
    uint16_t phaseCount = 0;
    uint32_t count = 0;
    uint32_t limit = 0;
    int32_t savedWaitDepth = 0;
    HWND previousProgressWindow;
    int32_t shown = 0;
    uint32_t startTime = 0;
    uint32_t lastUpdateTime = 0;
    AGaugeState *next = nullptr;
    AModalState modal;
    HWND ownerWindow;
    HWND activeBefore; // the active window when the gauge began
};

struct ProgressState {
    AGaugeState *current = nullptr;
    AGaugeState *free = nullptr;
    HWND activeProgressWindow;
    DLGPROC progressWindowProc = nullptr;
    int32_t cancel = 0;
};

ProgressState &S() {
    static ProgressState state;
    return state;
}

HWND MainFrame() { return AppState().mainFrame; }

uint32_t Now() { return GetTickCount(); }

int32_t SetWaitDepth(int32_t depth) {
    auto set = WindowHooks().setWaitCursorDepth;
    if (set)
        return set(depth);
    const int32_t old = AppState().waitCursorDepth;
    AppState().waitCursorDepth = depth;
    return old;
}

void PostToControl(AGaugeState *g, UINT command, uint32_t value) {
    if (g->control)
        PostMessageA(g->control, WM_COMMAND, command, LPARAM(value));
}

bool OffersMessage(MSG *msg) {
    if (ProgressGaugeIsDialogMessage(msg))
        return true;
    if (HWND client = AppState().mdiClient; client && TranslateMDISysAccel(client, msg))
        return true;
    if (HACCEL accel = AppState().currentAccelerators;
        accel && MainFrame() && TranslateAcceleratorA(MainFrame(), accel, msg))
        return true;
    return false;
}

void DispatchOne(MSG *msg) {
    if (OffersMessage(msg))
        return;
    TranslateMessage(msg);
    DispatchMessageA(msg);
}

void PumpProgressGaugeMessages() {
    ProgressState &s = S();
    AGaugeState *g = s.current;
    if (!g || !MainFrame() || IsWindowEnabled(MainFrame()))
        return;
    MSG msg;
    int paints = 0;
    while (!s.cancel && PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The program's own loop ends on it.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        DispatchOne(&msg);
        if (msg.message == WM_PAINT && ++paints >= kPaintsPerPump)
            break;
    }
    // The pump may have ended the gauge (a cancel destroys its dialog).
    if (s.current == g)
        g->lastUpdateTime = Now();
}

// The cancelled gauge's dialog goes; what it disabled comes back.
void DropCancelledDialog(AGaugeState *g) {
    if (g->shown && g->previousProgressWindow) {
        S().activeProgressWindow = g->previousProgressWindow;
        EnableWindow(g->previousProgressWindow, TRUE);
    } else if (g->shown && S().activeProgressWindow == g->dialog) {
        S().activeProgressWindow = HWND();
    }
    if (g->ownerWindow)
        EnableWindow(g->ownerWindow, TRUE);
    g->ownerWindow = HWND();
    if (MainFrame())
        EnableWindow(MainFrame(), g->modal.mainFrameEnabled ? TRUE : FALSE);
    DestroyWindow(g->dialog);
    g->dialog = HWND();
    g->control = HWND();
}

void MoveDialog(HWND window, int32_t left, int32_t top) {
    SetWindowPos(window, HWND(), left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT DesktopRect() {
    RECT r{};
    GetWindowRect(GetDesktopWindow(), &r);
    return r;
}

} // namespace

int32_t ProgressCancelRequested() { return S().cancel; }
void RequestProgressCancel() { S().cancel = 1; }
HWND ActiveProgressWindow() { return S().activeProgressWindow; }

HWND ShownProgressGaugeWindow() {
    AGaugeState *g = S().current;
    return g && g->shown ? g->dialog : HWND();
}

void BeginProgressGauge(uint16_t phaseCount) {
    ProgressState &s = S();
    s.cancel = 0;
    AGaugeState *g = s.free;
    if (g) {
        s.free = g->next;
        g->next = nullptr;
    } else {
        g = new (std::nothrow) AGaugeState;
        if (!g)
            return;
    }
    g->next = s.current;
    s.current = g;
    g->activeBefore = GetActiveWindow();
    HWND owner = GetMessageParentWindow();
    if (owner == MainFrame() || owner == AppState().activeViewWindow || (owner && !IsWindowEnabled(owner)))
        owner = HWND();
    g->ownerWindow = owner;
    AModalState::BeginModal(&g->modal, 0, MainFrame());
    if (!g->dialogProc)
        g->dialogProc = GaugeDialogProc;
    if (!g->dialog) {
        RegisterGasGaugeClass(AppState().languageModule);
        g->dialog = CreateDialogFromResource(AppState().languageModule, MAKEINTRESOURCEA(kGaugeDialogTemplate),
                                             MainFrame(), g->dialogProc, LPARAM(owner.Value()));
        if (!g->dialog) {
            EndProgressGauge();
            return;
        }
    }
    g->control = GetDlgItem(g->dialog, kGaugeBarItem);
    g->phaseCount = phaseCount;
    g->savedWaitDepth = SetWaitDepth(0);
    SetWaitDepth(g->savedWaitDepth);
    g->previousProgressWindow = HWND();
    g->shown = 0;
    g->startTime = Now();
}

void SetProgressGaugeMessage(uint32_t steps, int32_t kind) {
    AGaugeState *g = S().current;
    if (!g)
        return;
    char text[kMessageTextMax + 1] = "";
    int32_t id = 0;
    if (kind >= 1 && kind <= 11)
        id = kind + 495;
    else if (kind == 12)
        id = 509;
    else if (kind == 13)
        id = 38016;
    if (id && LoadTextQuiet(id, text, sizeof text) <= 0)
        text[0] = 0;
    if (g->dialog)
        SetDlgItemTextA(g->dialog, kGaugeMessageItem, text);
    if (g->phaseIndex < g->phaseCount) {
        PostToControl(g, kGaugeSetTotal, uint32_t(g->phaseCount) * steps);
        g->count = uint32_t(g->phaseIndex) * steps;
        PostToControl(g, kGaugeSetPosition, g->count);
        ++g->phaseIndex;
        g->limit = uint32_t(g->phaseIndex) * steps;
    } else {
        PostToControl(g, kGaugeSetTotal, 1);
        PostToControl(g, kGaugeSetPosition, 1);
        g->count = g->limit = 1;
    }
    PumpProgressGaugeMessages();
}

void SetProgressGaugePhaseSteps(uint32_t steps) {
    AGaugeState *g = S().current;
    if (!g || g->phaseIndex > g->phaseCount)
        return;
    PostToControl(g, kGaugeSetTotal, uint32_t(g->phaseCount) * steps);
    g->count = uint32_t(g->phaseIndex ? g->phaseIndex - 1 : 0) * steps;
    PostToControl(g, kGaugeSetPosition, g->count);
    g->limit = uint32_t(g->phaseIndex) * steps;
}

int32_t StepProgressGauge() {
    ProgressState &s = S();
    AGaugeState *g = s.current;
    if (!g || !g->control || !IsWindow(g->control))
        return s.cancel;
    if (s.cancel) {
        if (g->dialog)
            DropCancelledDialog(g);
        return s.cancel;
    }
    if (g->count < g->limit)
        ++g->count;
    const uint32_t now = Now();
    bool update;
    if (!g->shown && now > g->startTime + kGaugeShowDelay) {
        SetWaitDepth(0);
        g->shown = 1;
        if (MainFrame())
            EnableWindow(MainFrame(), FALSE);
        EnableWindow(g->dialog, TRUE);
        ShowWindow(g->dialog, SW_SHOW);
        g->previousProgressWindow = s.activeProgressWindow;
        if (g->previousProgressWindow)
            EnableWindow(g->previousProgressWindow, FALSE);
        s.activeProgressWindow = g->dialog;
        update = true;
    } else {
        update = now > g->lastUpdateTime + kGaugeUpdateInterval;
    }
    if (update) {
        if (g->shown)
            PostToControl(g, kGaugeSetPosition, g->count);
        PumpProgressGaugeMessages();
    }
    return s.cancel;
}

void EndProgressGauge() {
    ProgressState &s = S();
    AGaugeState *g = s.current;
    if (!g)
        return;
    if (!s.cancel && (g->phaseIndex != g->phaseCount || g->count < g->limit)) {
        PostToControl(g, kGaugeSetTotal, 1);
        PostToControl(g, kGaugeSetPosition, 1);
        PumpProgressGaugeMessages();
        // The full bar stays in sight a moment (only once it was drawn).
        if (s.current == g && MainFrame() && !IsWindowEnabled(MainFrame()))
            while (Now() < g->lastUpdateTime + kGaugeFullBarMinimum) {
            }
    }
    if (g->shown) {
        if (g->previousProgressWindow) {
            s.activeProgressWindow = g->previousProgressWindow;
            EnableWindow(g->previousProgressWindow, TRUE);
        } else if (s.activeProgressWindow == g->dialog) {
            s.activeProgressWindow = HWND();
        }
        SetWaitDepth(g->savedWaitDepth);
    }
    AModalState::End(&g->modal);
    if (g->dialog)
        ShowWindow(g->dialog, SW_HIDE);
    // The dialog takes the focus when it is made, hidden: when it still
    // holds the activation, it goes back, or keys would keep going to the
    // hidden dialog.
    if (g->dialog && GetActiveWindow() == g->dialog) {
        HWND back = g->activeBefore;
        if (!back || back == g->dialog || !IsWindow(back) || !IsWindowVisible(back))
            back = MainFrame();
        if (back)
            SetActiveWindow(back);
    }
    g->activeBefore = HWND();
    g->ownerWindow = HWND();
    s.current = g->next;
    g->control = HWND();
    g->phaseIndex = g->phaseCount = 0;
    g->count = g->limit = 0;
    g->savedWaitDepth = 0;
    g->previousProgressWindow = HWND();
    g->shown = 0;
    g->startTime = g->lastUpdateTime = 0;
    g->modal = AModalState{};
    g->next = s.free;
    s.free = g;
}

void FreeProgressGaugeRecords() {
    ProgressState &s = S();
    while (AGaugeState *g = s.free) {
        s.free = g->next;
        // The hidden dialogs go with their parent, the main frame.
        if (g->dialog && IsWindow(g->dialog) && !MainFrame())
            DestroyWindow(g->dialog);
        delete g;
    }
}

// ---------------------------------------------------------------------------
// Dialog procedures

bool IsProgressDialogPlaced(HWND window) { return GetPropA(window, kPlacedProperty).Value() != 0; }

INT_PTR InitProgressDialogCommon(HWND window, WPARAM, LPARAM) {
    SetPropA(window, kPlacedProperty, HANDLE::FromValue(1));
    if (HWND capture = GetCapture()) {
        ReleaseCapture();
        if (ATOM atom = PropertyAtomByValue(kCaptureAtomValue))
            SetPropA(window, MAKEINTATOM(atom), HANDLE::FromValue(capture.Value()));
    }
    if (HMENU menu = GetSystemMenu(window, FALSE))
        EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SetFocus(window);
    return 1;
}

void OnProgressDialogCommand(HWND, int id, LPARAM, int code) {
    if ((id == IDOK || id == IDCANCEL) && code == 0)
        S().cancel = 1;
}

void OnProgressDialogMove(HWND window, int, int) {
    if (!IsProgressDialogPlaced(window) || ReadIniInt(kSettingProgressLeft, 1) <= 0)
        return; // kept off the screen: nothing is stored
    RECT r{};
    GetWindowRect(window, &r);
    WriteIniInt(kSettingProgressLeft, r.left);
    WriteIniInt(kSettingProgressTop, r.top);
}

void OnProgressDialogNcDestroy(HWND window) {
    RemovePropA(window, kPlacedProperty);
    HWND capture;
    if (ATOM atom = PropertyAtomByValue(kCaptureAtomValue))
        capture = HWND::FromValue(RemovePropA(window, MAKEINTATOM(atom)).Value());
    ProgressState &s = S();
    if (s.activeProgressWindow == window) {
        HWND parent = GetParent(window);
        s.activeProgressWindow = parent == MainFrame() ? HWND() : parent;
    }
    if (capture && IsWindow(capture))
        SetCapture(capture);
}

INT_PTR CALLBACK ProgressDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        int32_t left = ReadIniInt(kSettingProgressLeft, kNoStoredPosition);
        int32_t top = ReadIniInt(kSettingProgressTop, kNoStoredPosition);
        const RECT desk = DesktopRect();
        RECT r{};
        GetWindowRect(window, &r);
        if (left != kNoStoredPosition && left > desk.right) {
            left = desk.right - (r.right - r.left);
            WriteIniInt(kSettingProgressLeft, left);
        }
        if (top != kNoStoredPosition && top > desk.bottom) {
            top = desk.bottom - (r.bottom - r.top);
            WriteIniInt(kSettingProgressTop, top);
        }
        if (left != kNoStoredPosition && top != kNoStoredPosition)
            MoveDialog(window, left, top);
        return InitProgressDialogCommon(window, wParam, lParam);
    }
    case WM_MOVE:
        OnProgressDialogMove(window, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
        return 0;
    case WM_SETCURSOR:
        if (HWND::FromValue(uint32_t(wParam)) == window && AppState().waitCursorDepth > 0) {
            SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
            SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
            return 1;
        }
        return 0;
    case WM_COMMAND:
        OnProgressDialogCommand(window, LOWORD(wParam), lParam, HIWORD(wParam));
        return 0;
    case WM_NCDESTROY:
        OnProgressDialogNcDestroy(window);
        return 0;
    default:
        return 0;
    }
}

INT_PTR CALLBACK GaugeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr const char *kOwnerProperty = "THERMODATA";
    switch (message) {
    case WM_INITDIALOG: {
        const int32_t left = ReadIniInt(kSettingGaugeLeft, kNoStoredPosition);
        const int32_t top = ReadIniInt(kSettingGaugeTop, kNoStoredPosition);
        const RECT desk = DesktopRect();
        RECT r{};
        GetWindowRect(window, &r);
        const int32_t w = r.right - r.left, h = r.bottom - r.top;
        // Only a place where the dialog would be seen at least in part.
        if (left != kNoStoredPosition && top != kNoStoredPosition && desk.right > left && desk.left < left + w &&
            desk.bottom > top && desk.top < top + h)
            MoveDialog(window, left, top);
        SetPropA(window, kOwnerProperty, HANDLE::FromValue(uint32_t(lParam)));
        return InitProgressDialogCommon(window, wParam, lParam);
    }
    case WM_MOVE: {
        if (!IsProgressDialogPlaced(window))
            return 0;
        RECT r{};
        GetWindowRect(window, &r);
        WriteIniInt(kSettingGaugeLeft, r.left);
        WriteIniInt(kSettingGaugeTop, r.top);
        return 0;
    }
    case WM_SHOWWINDOW:
        if (HWND owner = HWND::FromValue(GetPropA(window, kOwnerProperty).Value()))
            EnableWindow(owner, wParam ? FALSE : TRUE);
        return 0;
    case WM_NCDESTROY:
        RemovePropA(window, kOwnerProperty);
        return ProgressDialogProc(window, message, wParam, lParam);
    default:
        return ProgressDialogProc(window, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// Progress windows

int CreatePrintProgressDialog(int templateId, DLGPROC procedure, HWND parent) {
    ProgressState &s = S();
    s.cancel = 0;
    const int32_t left = ReadIniInt(kSettingProgressLeft, kOffScreenPosition);
    const int32_t top = ReadIniInt(kSettingProgressTop, kOffScreenPosition);
    const bool bad = (left < 0 && left != kOffScreenPosition) || (top < 0 && top != kOffScreenPosition);
    const bool hidden = left == kOffScreenPosition || top == kOffScreenPosition;
    if (bad || (hidden && templateId == kMacroProgressTemplate)) {
        WriteIniInt(kSettingProgressLeft, kOffScreenPosition);
        WriteIniInt(kSettingProgressTop, kOffScreenPosition);
    }
    s.progressWindowProc = procedure ? procedure : ProgressDialogProc;
    HWND owner = s.activeProgressWindow ? s.activeProgressWindow : parent;
    HWND dialog = CreateDialogFromResource(AppState().languageModule, MAKEINTRESOURCEA(templateId), owner,
                                           s.progressWindowProc, 0);
    if (dialog) {
        if (owner)
            EnableWindow(owner, FALSE);
        s.activeProgressWindow = dialog;
    }
    return s.activeProgressWindow ? 1 : 0;
}

int PumpProgressWindowMessages() {
    ProgressState &s = S();
    MSG msg;
    while (!s.cancel && PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        DispatchOne(&msg);
    }
    if (s.activeProgressWindow && s.cancel) {
        HWND window = s.activeProgressWindow;
        if (HWND parent = GetParent(window))
            EnableWindow(parent, TRUE);
        DestroyWindow(window);
    }
    return s.cancel ? 0 : 1;
}

void EnableMainFrameForPrint() {
    ProgressState &s = S();
    if (HWND window = s.activeProgressWindow) {
        if (HWND parent = GetParent(window))
            EnableWindow(parent, TRUE);
        DestroyWindow(window);
        if (s.activeProgressWindow == window)
            s.activeProgressWindow = HWND();
    }
    s.progressWindowProc = nullptr;
}

bool ProgressGaugeIsDialogMessage(MSG *message) {
    HWND w = S().activeProgressWindow;
    if (!w || w == MainFrame() || !message)
        return false;
    while (w && w != MainFrame()) {
        if (IsDialogMessageA(w, message))
            return true;
        w = GetParent(w);
    }
    return false;
}

// ---------------------------------------------------------------------------
// The data-access library's progress: a range names the steps of the phase
// that the next message begins (or rescales the phase already begun).

namespace {

uint32_t g_hostSteps = 0;

int32_t HostStep(int32_t) { return StepProgressGauge(); }
int32_t HostRange(int32_t range) {
    g_hostSteps = range > 0 ? uint32_t(range) : 0;
    AGaugeState *g = S().current;
    if (g && g->phaseIndex > 0)
        SetProgressGaugePhaseSteps(g_hostSteps);
    return 0;
}
int32_t HostMessage(int32_t kind) {
    SetProgressGaugeMessage(g_hostSteps, kind);
    return 0;
}
int32_t HostBegin() {
    g_hostSteps = 0;
    BeginProgressGauge(1);
    return 0;
}
int32_t HostEnd() {
    EndProgressGauge();
    return 0;
}

} // namespace

void InstallProgressHostServices() {
    ShellWindowHooks &w = WindowHooks();
    w.progressStep = HostStep;
    w.progressRange = HostRange;
    w.progressMessage = HostMessage;
    w.progressBegin = HostBegin;
    w.progressEnd = HostEnd;
}
