// The main frame and its menu marks.
#include "kestrane/winmgr/frame.h"

#include <algorithm>

#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/startup.h"
#include "kestrane/winmgr/winmgr_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(CFrame, FwMDIFrameWnd, 0xFFFF, FW_NOT_CREATABLE)

namespace {

constexpr int kFrameExtraBytes = 16; // window words 0 and 8
constexpr int kRecentShown = IDM_RECENT_LAST - IDM_RECENT_FIRST + 1;
constexpr int kRecentTextMax = 300;
constexpr UINT kMenuFirstEntryNone = 0xFFFFFFFFu;
constexpr WPARAM kFrameworkTimerId = 44; // never a script timer

bool IsRecentId(UINT id) { return id >= IDM_RECENT_FIRST && id <= IDM_RECENT_LAST; }

} // namespace

MainFrameHooks &FrameHooks() { return WinMgr().frameHooks; }

bool RegisterMainFrameClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(HINSTANCE(), kMainFrameClass, &existing))
        return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.cbWndExtra = kFrameExtraBytes;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kMainFrameClass;
    return RegisterClassA(&wc) != 0;
}

BOOL CFrame::CreateMainFrame() {
    if (!RegisterMainFrameClass())
        return FALSE;
    HMENU menu = LoadMenuA(AppState().languageModule, MAKEINTRESOURCEA(IDM_MAIN_MENU));
    std::string title = LoadTextString(IDS_FRAME_TITLE);
    // The frame starts over the whole screen.
    RECT rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HMENU windowMenu = menu ? GetSubMenu(menu, GetMenuItemCount(menu) - 1) : HMENU();
    if (!Create(kMainFrameClass, title.empty() ? "Kestrane" : title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                rect, menu, windowMenu)) {
        if (menu)
            DestroyMenu(menu);
        return FALSE;
    }
    AppStateBlock &st = AppState();
    st.mainFrame = GetSafeHwnd();
    st.mdiClient = GetClientWindow();
    st.menuBarBuilt = menu ? 1 : 0;
    RefreshRecentFileEntries(menu);
    if (FrameHooks().frameCreated)
        FrameHooks().frameCreated(this);
    return TRUE;
}

BOOL CFrame::OnCmdMsg(UINT id, int code, void *extra) {
    if (FwMDIFrameWnd::OnCmdMsg(id, code, extra))
        return TRUE;
    switch (code) {
    case FW_CN_COMMAND:
        return RunCommand(id, 0) ? TRUE : FALSE;
    case FW_CN_UPDATE_COMMAND_UI:
        if (auto *ui = static_cast<FwCmdUI *>(extra)) {
            ui->Enable(IsCommandEnabled(id));
            ui->SetCheck(IsCommandChecked(id));
            return TRUE;
        }
        return FALSE;
    case FW_CN_HAS_HANDLER:
        return FindCommand(id) != nullptr;
    default:
        return FALSE;
    }
}

namespace {

struct FrameBarsArea {
    RECT area{};
    bool known = false;
};
FrameBarsArea &BarsArea() {
    static FrameBarsArea a;
    return a;
}

} // namespace

bool GetMainFrameBarsArea(RECT *area) {
    if (!area || !BarsArea().known)
        return false;
    *area = BarsArea().area;
    return true;
}

void CFrame::RecalcLayout(BOOL notify) {
    FwMDIFrameWnd::RecalcLayout(notify);
    const int height = FrameHooks().statusBarHeight ? FrameHooks().statusBarHeight() : 0;
    HWND client = GetClientWindow();
    if (client) {
        // What the bars above left the documents, less the status bar, less
        // the icon bars.
        RECT frame, r;
        GetClientRect(&frame);
        ::GetWindowRect(client, &r);
        POINT topLeft{r.left, r.top};
        ::ScreenToClient(GetSafeHwnd(), &topLeft);
        const int bottom = std::max(int(topLeft.y), int(frame.bottom) - std::max(height, 0));
        RECT documents{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), bottom};
        BarsArea().area = documents;
        BarsArea().known = true;
        if (FrameHooks().placeIconBars)
            FrameHooks().placeIconBars(&documents);
        if (height > 0 || FrameHooks().placeIconBars)
            ::MoveWindow(client, documents.left, documents.top, std::max(0, int(documents.right - documents.left)),
                         std::max(0, int(documents.bottom - documents.top)), TRUE);
    }
    if (FrameHooks().placeStatusBar)
        FrameHooks().placeStatusBar();
}

LRESULT CFrame::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    switch (message) {
    case WM_CLOSE:
        // Every document window is asked first (a changed document asks to
        // be saved); one that stays open keeps the program running.
        if (HWND client = GetClientWindow()) {
            for (HWND child = GetWindow(client, GW_CHILD); child;) {
                HWND next = GetWindow(child, GW_HWNDNEXT);
                if (!GetWindow(child, GW_OWNER))
                    ::SendMessageA(child, WM_CLOSE, 0, 0);
                child = next;
            }
            for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (!GetWindow(child, GW_OWNER) && ::IsWindowVisible(child)) {
                    record->handled = TRUE;
                    record->result = 0;
                    return 0;
                }
            }
        }
        break;
    case kMsgStartupDone:
        ::EnableWindow(GetSafeHwnd(), TRUE);
        // Disabled while the splash closed, the frame lost the focus: the
        // program's keys (Ctrl+O with no document open) need it back.
        if (!::GetFocus() && ::GetActiveWindow() == GetSafeHwnd())
            ::SetFocus(GetSafeHwnd());
        ProcessCommandLine();
        if (FrameHooks().commandLineProcessed)
            FrameHooks().commandLineProcessed();
        record->handled = TRUE;
        record->result = 0;
        return 0;
    case kMsgOpenDocument: {
        HWND window;
        if (wParam == kOpenRequestCode) {
            // The open request: the window, 0 when it failed.
            auto *request = reinterpret_cast<const OpenDocumentRequest *>(record->lParam);
            window = request && request->path ? OpenDocumentFile(request->path) : HWND();
            record->result = LRESULT(window.Value());
        } else {
            const char *path = reinterpret_cast<const char *>(record->lParam);
            record->result = path && OpenDocumentFile(path) ? 1 : 0;
        }
        record->handled = TRUE;
        return record->result;
    }
    case kMsgProgramCommand:
        if (LOWORD(wParam) == IDM_PALETTE) {
            if (!GetApplication()->newObjectPending && FrameHooks().mainFrameCommand && IsCommandAvailable(IDM_PALETTE))
                FrameHooks().mainFrameCommand(HIWORD(wParam), HWND::FromValue(uint32_t(record->lParam)));
            record->handled = TRUE;
            return 0;
        }
        break;
    case kMsgRunQueuedMacros:
        if (FrameHooks().runQueuedMacros)
            FrameHooks().runQueuedMacros(AppState().activeViewWindow);
        record->handled = TRUE;
        return 0;
    case WM_TIMER:
        if (wParam == kPromptTimerId) {
            if (FrameHooks().clearCommandPrompt)
                FrameHooks().clearCommandPrompt();
            record->handled = TRUE;
            return 0;
        }
        // Other timers (but the framework's 44) raise the script's timer
        // event once until the script has taken it; a tick that raised
        // nothing (no handler) leaves the next one free to.
        if (wParam != kFrameworkTimerId && !AppState().timerEventPending && FrameHooks().userTimer &&
            FrameHooks().userTimer(UINT(wParam)))
            AppState().timerEventPending = 1;
        break;
    case WM_MENUSELECT:
        if (FrameHooks().menuSelect)
            FrameHooks().menuSelect(LOWORD(wParam), HIWORD(wParam), HMENU::FromValue(uint32_t(record->lParam)));
        break;
    case WM_NCHITTEST: {
        // The menu bar takes no clicks while it is about to be rebuilt.
        LRESULT hit = FwMDIFrameWnd::OnMessage(message, wParam, record);
        if (!record->handled)
            hit = DefWindowProc(message, wParam, record->lParam);
        record->handled = TRUE;
        record->result = hit == HTMENU && GetApplication()->IsMenuBarRebuildPending() ? 0 : hit;
        return record->result;
    }
    case WM_SETTINGCHANGE:
    case WM_DEVMODECHANGE:
    case WM_ACTIVATEAPP:
        if (WindowHooks().forwardSettingChange)
            WindowHooks().forwardSettingChange(
                message, wParam, message == WM_ACTIVATEAPP ? nullptr : reinterpret_cast<const char *>(record->lParam));
        break;
    case WM_ACTIVATE:
        // While a modal list pops up, losing the activation to it counts as
        // keeping it.
        if (LOWORD(wParam) == WA_INACTIVE && AppState().modalListOpen == 1) {
            record->wParam = MAKEWPARAM(WA_ACTIVE, HIWORD(wParam));
            return FwMDIFrameWnd::OnMessage(message, record->wParam, record);
        }
        break;
    case WM_INITMENUPOPUP:
        MarkPopup(HMENU::FromValue(uint32_t(wParam)));
        break;
    case WM_INITMENU:
        // A key of the accelerator table asks before it sends its command:
        // the items' states must be those of now, not of the last popup.
        if (HMENU bar = HMENU::FromValue(uint32_t(wParam)))
            for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i)
                if (HMENU sub = GetSubMenu(bar, i))
                    MarkPopup(sub);
        break;
    case WM_ENTERIDLE:
        // A modal loop of the frame (a message box, a menu) waits for the
        // user: that is idle too.
        if (GetApplication()->CommandLineProcessed())
            GetApplication()->SignalIdle();
        break;
    case WM_DESTROY:
        CloseAllDocuments();
        if (FrameHooks().frameDestroyed)
            FrameHooks().frameDestroyed();
        AppState().mainFrame = HWND();
        AppState().mdiClient = HWND();
        break;
    default:
        break;
    }
    return FwMDIFrameWnd::OnMessage(message, wParam, record);
}

void CFrame::MarkPopup(HMENU popup) { MarkMenuPopup(popup); }

bool MarkMenuPopup(HMENU popup) {
    bool anyEnabled = false;
    int count = popup ? GetMenuItemCount(popup) : 0;
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(popup, i)) {
            bool on = MenuHasEnabledCommand(sub);
            EnableMenuItem(popup, UINT(i), MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
            anyEnabled = anyEnabled || on;
            continue;
        }
        UINT id = GetMenuItemID(popup, i);
        if (id == 0 || id == kMenuFirstEntryNone || id >= kLastMarkedCommand)
            continue;
        bool on = IsCommandEnabled(id) != 0;
        EnableMenuItem(popup, UINT(i), MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(popup, UINT(i), MF_BYPOSITION | (IsCommandChecked(id) ? MF_CHECKED : MF_UNCHECKED));
        anyEnabled = anyEnabled || on;
    }
    return anyEnabled;
}

bool MenuHasEnabledCommand(HMENU popup) {
    int count = popup ? GetMenuItemCount(popup) : 0;
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(popup, i)) {
            if (MenuHasEnabledCommand(sub))
                return true;
            continue;
        }
        UINT id = GetMenuItemID(popup, i);
        if (id != 0 && id != kMenuFirstEntryNone && (id >= kLastMarkedCommand || IsCommandEnabled(id)))
            return true;
    }
    return false;
}

HMENU FilePopup(HMENU bar) {
    // A maximised document window puts its own menu in front of the bar's.
    int count = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i) {
        HMENU popup = GetSubMenu(bar, i);
        if (popup && GetMenuState(popup, IDM_FILE_EXIT, MF_BYCOMMAND) != UINT(-1))
            return popup;
    }
    return HMENU();
}

void RefreshRecentFileEntries(HMENU menuBar) {
    HMENU file = FilePopup(menuBar);
    if (!file)
        return;
    // Take out the old entries and the separator that follows them.
    for (int i = GetMenuItemCount(file) - 1; i >= 0; --i) {
        if (IsRecentId(GetMenuItemID(file, i))) {
            DeleteMenu(file, UINT(i), MF_BYPOSITION);
            if (i < GetMenuItemCount(file) && GetMenuItemID(file, i) == 0 && GetSubMenu(file, i) == HMENU())
                DeleteMenu(file, UINT(i), MF_BYPOSITION);
        }
    }
    // The new ones go before Exit.
    int exitPos = -1;
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        if (GetMenuItemID(file, i) == IDM_FILE_EXIT)
            exitPos = i;
    }
    if (exitPos < 0)
        return;
    int added = 0;
    for (int n = 0; n < kRecentShown; ++n) {
        char path[MAX_PATH + 1];
        if (!ReadRecentFileEntry(n, path, sizeof path))
            break;
        char text[kRecentTextMax];
        const MsgArg args[] = {MsgArg(n + 1), MsgArg(path)};
        FormatMessageText(LoadTextString(IDS_RECENT_ENTRY).c_str(), args, 2, text, sizeof text);
        InsertMenuA(file, UINT(exitPos + added), MF_BYPOSITION | MF_STRING, UINT_PTR(IDM_RECENT_FIRST + n), text);
        ++added;
    }
    if (added)
        InsertMenuA(file, UINT(exitPos + added), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}
