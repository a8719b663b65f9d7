// The hover prompts' state machine and the bubble-help binding.
#include "kestrane/chrome/hover_prompts.h"

#include <cstdio>
#include <cstring>

#include "kestrane/chrome/button_bar.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "outside/zvbubr12/zvbubr12.h"
#include "platform/base/check.h"
#include "platform/fw/app.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

using namespace zvbubr12;

namespace {

constexpr int kBubbleModule = 8;
constexpr UINT kSetPrompt = 0xE712;
constexpr WPARAM kIdlePrompt = 0xE001;
constexpr UINT kEndLikeClick1 = 0xE713, kEndLikeClick2 = 0xE714;
constexpr int32_t kFindCommand = 4401;
constexpr int32_t kFindTwin = 4435;
constexpr UINT kFirstDelay = 600, kPollDelay = 200, kNextDelay = 50;
constexpr int32_t kBubbleFaceText = 644;
constexpr int32_t kBubbleSetting = 843;
constexpr const char *kBubbleCaption = "BubbleHelp";
const char *const kEntryNames[7] = {"BubbleRegister", "BubbleUnregister", "BubbleHelp",        "BubbleEnd",
                                    "BubbleSetFont",  "BubbleGetFont",    "BubbleSetTextColor"};

struct HoverState {
    int32_t command = -1;
    AGlyphButtBar *bar = nullptr;
    int promptMode = 0;
    int statusShown = 0;
    POINT last{0, 0};
    HMODULE module;
    bool moduleTried = false;
    bool unavailable = false;
    HFONT font;
};

HoverState &H() {
    static HoverState h;
    return h;
}

// The framework's global section, re-entered by the same thread.
struct GlobalSection {
    GlobalSection() { FwLockGlobals(FW_LOCK_GLOBALS); }
    ~GlobalSection() { FwUnlockGlobals(FW_LOCK_GLOBALS); }
    GlobalSection(const GlobalSection &) = delete;
    GlobalSection &operator=(const GlobalSection &) = delete;
};

void StartTimer(AGlyphButtBar *bar, UINT period) {
    const UINT_PTR set = SetTimer(bar->GetSafeHwnd(), kBarPromptTimer, period, nullptr);
    KST_ASSERT(set != 0);
    (void)set;
}

void StopTimer(AGlyphButtBar *bar) { KillTimer(bar->GetSafeHwnd(), kBarPromptTimer); }

HWND ParentFrameWindow(const AGlyphButtBar *bar) {
    FwFrameWnd *frame = bar->GetParentFrame();
    return frame ? frame->GetSafeHwnd() : GetParent(bar->GetSafeHwnd());
}

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

void Report(const char *text) { MessageBoxA(AppState().mainFrame, text, kBubbleCaption, MB_OK); }

// The bubble font: 13 high, a variable-pitch swiss face named by text 644;
// made once for the process.
HFONT BubbleFont() {
    HoverState &h = H();
    if (!h.font) {
        LOGFONTA lf{};
        lf.lfHeight = 13;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = 0x22;
        LoadTextQuiet(kBubbleFaceText, lf.lfFaceName, sizeof lf.lfFaceName);
        h.font = CreateFontIndirectA(&lf);
    }
    return h.font;
}

} // namespace

// ---- the binding -------------------------------------------------------------------

bool BubbleHelpBinding::Bind(HWND window) {
    HoverState &h = H();
    if (h.unavailable)
        return false;
    if (!h.moduleTried) {
        h.moduleTried = true;
        h.module = LoadHelperDll(kBubbleModule);
    }
    if (!h.module) {
        h.unavailable = true;
        return false;
    }
    for (int i = 0; i < 7; ++i) {
        entries_[i] = reinterpret_cast<void *>(GetProcAddress(h.module, kEntryNames[i]));
        if (!entries_[i]) {
            h.unavailable = true;
            return false;
        }
    }
    window_ = window;
    bound_ = true;
    if ((reinterpret_cast<BubbleRegisterFn>(entries_[0])(window) & 0xFF) != 1)
        Report("Error: Registering Bubble Help");
    SetFont(BubbleFont());
    return true;
}

BubbleHelpBinding::~BubbleHelpBinding() {
    if (bound_ && (reinterpret_cast<BubbleUnregisterFn>(entries_[1])(window_) & 0xFF) != 1)
        Report("Error: Unregistering Bubble Help");
}

int BubbleHelpBinding::Show(const char *text, int x, int y) {
    if (!bound_)
        return 0;
    const int32_t result = reinterpret_cast<BubbleHelpFn>(entries_[2])(window_, text, 0, x, y, 3, 0);
    if ((result & 0xFF) != 1)
        Report("Error: Calling Bubble Help");
    return result;
}

int BubbleHelpBinding::End() { return bound_ ? reinterpret_cast<BubbleEndFn>(entries_[3])(window_) : 0; }

int BubbleHelpBinding::SetFont(HFONT font) {
    if (!bound_)
        return 0;
    const int32_t result = reinterpret_cast<BubbleSetFontFn>(entries_[4])(window_, font);
    if ((result & 0xFF) != 1)
        Report("Error: Setting Bubble Font");
    return result;
}

HFONT BubbleHelpBinding::GetFont() {
    return bound_ ? reinterpret_cast<BubbleGetFontFn>(entries_[5])(window_) : HFONT();
}

int BubbleHelpBinding::SetTextColor(COLORREF colour) {
    if (!bound_)
        return 0;
    const int32_t result = reinterpret_cast<BubbleSetTextColorFn>(entries_[6])(window_, colour);
    if ((result & 0xFF) != 1)
        Report("Error: Setting Bubble Text Color");
    return result;
}

// ---- the state machine ---------------------------------------------------------------

int ClassifyPointer(const AGlyphButtBar *bar, POINT screen, int32_t *command) {
    if (command)
        *command = -1;
    HWND window = bar->GetSafeHwnd();
    HWND top = window;
    while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    if (GetActiveWindow() != top)
        return kPointerInactive;
    if (!IsWindowEnabled(GetParent(window)))
        return kPointerDisabled;
    if (GetCapture())
        return kPointerCaptured;
    HWND focus = GetFocus();
    if (focus && (focus == window || IsChild(window, focus)))
        return kPointerFocusInBar;
    HWND under = WindowFromPoint(screen);
    if (under && under != window)
        return kPointerElsewhere;
    POINT client = screen;
    ScreenToClient(window, &client);
    const int32_t id = bar->CommandAtPoint(client);
    if (id == -1)
        return kPointerOnBar;
    if (command)
        *command = id;
    return kPointerOnButton;
}

void EndPrompt(AGlyphButtBar *bar, bool restoreStatus, bool stopTimer) {
    GlobalSection section;
    HoverState &h = H();
    if (restoreStatus && h.statusShown) {
        h.statusShown = 0;
        SendMessageA(ParentFrameWindow(bar), kSetPrompt, kIdlePrompt, 0);
    }
    if (stopTimer) {
        StopTimer(bar);
        h.promptMode = 0;
    }
    if (bar->bubble)
        bar->bubble->End();
}

void ShowPrompt(AGlyphButtBar *bar, int32_t command, POINT screen) {
    GlobalSection section;
    HoverState &h = H();
    if (command == h.command && bar == h.bar)
        return;
    EndPrompt(bar, false, false);
    if (bar->style & kBarBubblePrompts)
        bar->CreatePromptWindow();
    h.command = command;
    h.bar = bar;
    BarPromptText request{};
    request.header.hwndFrom = bar->GetSafeHwnd();
    request.header.idFrom = UINT_PTR(command);
    request.header.code = kPromptTextCode;
    bar->SendMessage(WM_NOTIFY, WPARAM(command), LPARAM(&request));
    if (request.module)
        LoadStringA(request.module, UINT(reinterpret_cast<uintptr_t>(request.text) & 0xFFFF), request.buffer,
                    sizeof request.buffer);
    const char *text = request.text && !request.module ? request.text : request.buffer;
    if (text[0] && (bar->style & kBarBubblePrompts) && ReadIniInt(kBubbleSetting, 1) != 0) {
        POINT at{screen.x, screen.y + GetSystemMetrics(SM_CYMENU) * 5 / 4};
        ScreenToClient(bar->GetSafeHwnd(), &at);
        at.y -= 18;
        if (!bar->bubble) {
            auto binding = std::make_unique<BubbleHelpBinding>();
            if (binding->Bind(bar->GetSafeHwnd()))
                bar->bubble = std::move(binding);
        }
        if (bar->bubble)
            bar->bubble->Show(text, at.x, at.y);
    }
    if (bar->style & kBarStatusPrompts) {
        SendMessageA(ParentFrameWindow(bar), kSetPrompt, WPARAM(command), 0);
        h.statusShown = 1;
    }
}

void FilterPromptMessage(AGlyphButtBar *bar, UINT message, POINT screen) {
    GlobalSection section;
    HoverState &h = H();
    const bool clickLike = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_NCLBUTTONDOWN ||
                           message == WM_NCLBUTTONUP || (message >= 0x100 && message <= 0x108) ||
                           message == kEndLikeClick1 || message == kEndLikeClick2;
    if (clickLike) {
        EndPrompt(bar, true, true);
        POINT client = screen;
        ScreenToClient(bar->GetSafeHwnd(), &client);
        h.command = bar->CommandAtPoint(client);
        h.bar = h.command == -1 ? nullptr : bar;
        const int code = ClassifyPointer(bar, screen, nullptr);
        if (code >= kPointerOnBar || code == kPointerCaptured || code == kPointerDisabled) {
            StartTimer(bar, kPollDelay);
            h.promptMode = 1;
        }
    } else if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_TIMER) {
        int32_t command;
        const int code = ClassifyPointer(bar, screen, &command);
        if (command == kFindTwin)
            command = kFindCommand;
        switch (code) {
        case kPointerOnButton:
            if (!h.promptMode) {
                if (!SamePoint(screen, h.last)) {
                    EndPrompt(bar, false, true);
                    StartTimer(bar, kFirstDelay);
                }
            } else if (message == WM_TIMER && SamePoint(screen, h.last)) {
                StopTimer(bar);
                StartTimer(bar, kPollDelay);
                ShowPrompt(bar, command, screen);
            } else if (command != h.command) {
                EndPrompt(bar, false, true);
                h.promptMode = 1;
                StartTimer(bar, kNextDelay);
            }
            break;
        case kPointerFocusInBar:
        case kPointerInactive:
        case kPointerElsewhere:
            EndPrompt(bar, true, true);
            h.command = -1;
            h.bar = nullptr;
            break;
        case kPointerDisabled:
        case kPointerCaptured: {
            EndPrompt(bar, false, false);
            POINT client = screen;
            ScreenToClient(bar->GetSafeHwnd(), &client);
            h.command = bar->CommandAtPoint(client);
            h.bar = h.command == -1 ? nullptr : bar;
            break;
        }
        default: // on the bar, not on a button
            EndPrompt(bar, true, h.promptMode == 0);
            h.command = -1;
            h.bar = nullptr;
            break;
        }
    }
    h.last = screen;
}

void SetLastPromptPosition(POINT screen) { H().last = screen; }

void EndBarPrompts(AGlyphButtBar *bar) {
    HoverState &h = H();
    if (bar->GetSafeHwnd())
        StopTimer(bar);
    if (h.bar == bar) {
        h.bar = nullptr;
        h.command = -1;
        h.promptMode = 0;
    }
}

int32_t HoverCommand() { return H().command; }
int HoverPromptMode() { return H().promptMode; }
bool BubblesUnavailable() { return H().unavailable; }

// ---- the bar's side -----------------------------------------------------------------

void AGlyphButtBar::OnTimer(UINT id) {
    if (id != kBarPromptTimer)
        return;
    H().promptMode = 1;
    POINT point{};
    const BOOL read = GetCursorPos(&point);
    KST_ASSERT(read);
    (void)read;
    FilterPromptMessage(this, WM_TIMER, point);
}

BOOL AGlyphButtBar::PreTranslateMessage(MSG *msg) {
    if (style & (kBarBubblePrompts | kBarStatusPrompts))
        FilterPromptMessage(this, msg->message, msg->pt);
    return FwControlBar::PreTranslateMessage(msg);
}
