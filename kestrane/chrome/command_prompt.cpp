// The command prompts painted over the main frame's caption.
#include "kestrane/chrome/command_prompt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/chrome/chrome_private.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"
#include "platform/user/window.h"

namespace {

constexpr UINT kPromptTimer = 2;
constexpr UINT kPromptPeriod = 5000;
constexpr COLORREF kBandColour = 0x404040;
constexpr COLORREF kBandText = 0xFFFFFF;
constexpr int kRightInset = 10;
constexpr size_t kPromptSize = 256;
constexpr int32_t kRecentFormat = 1050;
constexpr int32_t kRecentSettingOffset = 603; // command 1050 reads setting 447
constexpr UINT kMenuClosed = 0xFFFF;
constexpr UINT kFlagHilite = 0x80;
constexpr UINT kFlagPopup = 0x10;
constexpr UINT kFlagBitmap = 0x04;
constexpr UINT kFlagSeparator = 0x800;
constexpr UINT kFlagSysMenu = 0x2000;
constexpr uint16_t kFirstBarPrompt = 8010;

struct PromptState {
    uint16_t id = 0;
    char text[kPromptSize] = "";
};

PromptState &Prompt() {
    static PromptState p;
    return p;
}

// The system commands' prompts; 0 when the item is none of them.
uint16_t SystemPromptId(UINT item, bool sysMenu) {
    switch (item) {
    case SC_SIZE:
        return 8000;
    case SC_MOVE:
        return 8001;
    case SC_MINIMIZE:
        return 8002;
    case SC_MAXIMIZE:
        return 8003;
    case SC_NEXTWINDOW:
        return 8004;
    case SC_CLOSE:
        return sysMenu ? 8005 : 1014;
    case SC_RESTORE:
        return 8006;
    case SC_TASKLIST:
        return 8007;
    case 32810:
        return 8031;
    default:
        return 0;
    }
}

bool ActiveDocumentMaximised() {
    HWND client = AppState().mdiClient;
    if (!client)
        return false;
    BOOL maximised = FALSE;
    SendMessageA(client, WM_MDIGETACTIVE, 0, LPARAM(&maximised));
    return maximised != FALSE;
}

// A view with a menu set of its own (neither standard set) shows no
// prompts.
bool ViewHasOwnMenuSet() {
    const ChromeHooks &h = Chrome().hooks;
    const std::string *name = h.currentViewMenuName ? h.currentViewMenuName() : nullptr;
    if (!name || name->empty())
        return false;
    return *name != LoadTextString(IDS_MENU_DEFAULT_NAME) && *name != LoadTextString(IDS_MENU_ALTERNATE_NAME);
}

// The recent file's prompt: the format's "%s" takes the remembered path
// as plain text (a path is never read as a format), the whole bounded.
void RecentFilePrompt(UINT id, char *out, size_t size) {
    const std::string format = LoadTextString(kRecentFormat);
    char path[kPromptSize] = "";
    ReadIniString(int32_t(id) - kRecentSettingOffset, "", path, sizeof path);
    std::string text = format;
    if (const size_t at = format.find("%s"); at != std::string::npos)
        text = format.substr(0, at) + path + format.substr(at + 2);
    std::snprintf(out, size, "%s", text.c_str());
}

// The text cut to the width, its end replaced by "..." when it is cut.
std::string FitToWidth(HDC dc, const char *text, int width) {
    std::string s = text;
    SIZE extent{};
    GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &extent);
    if (extent.cx <= width)
        return s;
    while (!s.empty()) {
        s.pop_back();
        const std::string cut = s + "...";
        GetTextExtentPoint32A(dc, cut.c_str(), int(cut.size()), &extent);
        if (extent.cx <= width)
            return cut;
    }
    return "";
}

void PaintBand(HWND frame, const char *text) {
    RECT caption, window;
    if (!KstUserCaptionRect(frame, &caption) || !GetWindowRect(frame, &window))
        return;
    OffsetRect(&caption, -window.left, -window.top);
    HDC dc = GetWindowDC(frame);
    if (!dc)
        return;
    HBRUSH band = CreateSolidBrush(kBandColour);
    FillRect(dc, &caption, band);
    DeleteObject(band);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, kBandText);
    caption.right -= kRightInset;
    const std::string shown = FitToWidth(dc, text, caption.right - caption.left);
    ExtTextOutA(dc, caption.left, caption.top, ETO_CLIPPED, &caption, shown.c_str(), UINT(shown.size()), nullptr);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    ReleaseDC(frame, dc);
}

} // namespace

uint16_t MenuPromptId(UINT item, UINT flags, HMENU menu) {
    HWND frame = AppState().mainFrame;
    HMENU bar = frame ? GetMenu(frame) : HMENU();
    bool childMenu = ActiveDocumentMaximised();
    HMENU firstPopup = bar ? GetSubMenu(bar, 0) : HMENU();
    if (flags & kFlagSeparator)
        return 0;
    if (bar) {
        const UINT state = GetMenuState(bar, 0, MF_BYPOSITION);
        if (state != UINT(-1))
            childMenu = (state & kFlagBitmap) != 0;
    }
    const bool sysMenu = flags & kFlagSysMenu;
    if (sysMenu || (childMenu && ((menu == bar && item == 0) || (menu && menu == firstPopup))))
        if (const uint16_t id = SystemPromptId(item, sysMenu))
            return id;
    if (bar && menu == bar)
        return uint16_t(item - (childMenu ? 1 : 0) + kFirstBarPrompt);
    if (flags & kFlagPopup)
        return 0;
    return uint16_t(item);
}

int ShowCommandPrompt(UINT id, const char *text) {
    if (id == 0xFFFF || ViewHasOwnMenuSet() || !GetCommandPromptSwitch())
        return 0;
    PromptState &p = Prompt();
    p.id = uint16_t(id);
    if (text)
        std::snprintf(p.text, sizeof p.text, "%s", text);
    else if (id >= IDM_RECENT_FIRST && id <= IDM_RECENT_FIRST + 9)
        RecentFilePrompt(id, p.text, sizeof p.text);
    else if (LoadTextQuiet(int32_t(id), p.text, sizeof p.text) <= 0)
        std::strcpy(p.text, " ");
    if (!p.text[0])
        return 0;
    HWND frame = AppState().mainFrame;
    if (frame && !IsIconic(frame))
        PaintBand(frame, p.text);
    return 1;
}

int ClearCommandPrompt() {
    if (Prompt().id) {
        if (HWND frame = AppState().mainFrame)
            SendMessageA(frame, WM_NCACTIVATE, 1, 0);
        Prompt().id = 0;
    }
    return 1;
}

int IsCommandPromptShown() { return Prompt().id ? 1 : 0; }

UINT_PTR ShowButtonPrompt(UINT id, const char *text) {
    HWND frame = AppState().mainFrame;
    if (id == Prompt().id)
        KillTimer(frame, kPromptTimer);
    else
        ShowCommandPrompt(id, text);
    return SetTimer(frame, kPromptTimer, kPromptPeriod, nullptr);
}

void CommandPromptMenuSelect(UINT item, UINT flags, HMENU menu) {
    if (flags == kMenuClosed && !menu)
        ClearCommandPrompt();
    else if (flags & kFlagHilite)
        ShowCommandPrompt(MenuPromptId(item, flags, menu), nullptr);
}

const char *CommandPromptText() { return Prompt().text; }
