// Start-up settings (the window's first place and size, saved again when it
// is destroyed) and the start-up command (event 5353) that chooses the book
// to open first.
#include <cstdio>
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/shell/cmdline.h"
#include "book/shell/file_private.h"
#include "book/common/common.h"
#include "book/shell/shell_private.h"
#include "platform/pm/keyboard.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int32_t kDefaultWidth = 640, kDefaultHeight = 480;
constexpr int32_t kSmallestWidth = 500, kSmallestHeight = 330;
constexpr uint32_t kPositionSize = 256;
constexpr uint32_t kFileSize = 260;

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

// The Ctrl key held at start or exit leaves the saved place alone.
bool ControlHeld() { return WinGetPhysKeyState(HWND_DESKTOP, KST_PM_KEY_CTRL) < 0; }

// Opens the named book of the start (as code, not as a command: it does not
// join the recent-file list by itself).
int32_t SubCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA, const char *name) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst || !RsSetFileNameText(ShellRequestedFile(inst), nullptr, name))
        return PUMP_FAILED;
    EVENTPARMBLOCK open = *block;
    open.wParam = 0;
    open.lParam = 0;
    STATICEVENTDATA data{};
    data.word3 = reinterpret_cast<uintptr_t>(ShellRequestedFile(inst));
    return Book_OnFileOpen(&open, &data);
}

} // namespace

BOOL Startup_GetSettings(uint32_t *, int32_t *maximised, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int32_t grief = BookGetProfileInt(BookUserSetupKey(), "Grief", 0, PL_STORE_USER);
    *maximised = 0;
    *width = Min(screenWidth, kDefaultWidth);
    *height = Min(screenHeight, kDefaultHeight);
    *x = *width < screenWidth ? (screenWidth - *width) / 2 : 0;
    *y = *height < screenHeight ? (screenHeight - *height) / 2 : 0;
    if (ControlHeld())
        return TRUE;
    *maximised = BookGetProfileInt(g.pszSettingsKey, "Maximized", 0, PL_STORE_INI);
    char position[kPositionSize] = "";
    BookGetProfileString(g.pszSettingsKey, "LastPos", "", position, sizeof position, PL_STORE_INI);
    if (position[0]) {
        uint32_t at = 0;
        PlScanText(position, &at, " %fd , %fd , %fd , %fd ", x, y, width, height);
        if (!grief) {
            if (*width < kSmallestWidth)
                *width = Min(screenWidth, kDefaultWidth);
            if (*height < kSmallestHeight)
                *height = Min(screenHeight, kDefaultHeight);
        }
    }
    return TRUE;
}

BOOL Startup_SaveSettings(HWND window) {
    if (IsIconic(window) || ControlHeld())
        return TRUE;
    if (IsZoomed(window)) {
        BookWriteProfileInt(window, g.pszSettingsKey, "Maximized", 1, PL_STORE_INI);
        return TRUE;
    }
    BookWriteProfileInt(window, g.pszSettingsKey, "Maximized", 0, PL_STORE_INI);
    RECT r{};
    GetWindowRect(window, &r);
    char position[kPositionSize];
    std::snprintf(position, sizeof position, "%d,%d,%d,%d", static_cast<int>(r.left), static_cast<int>(r.top),
                  static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
    BookWriteProfileString(window, g.pszSettingsKey, "LastPos", position, PL_STORE_INI);
    return TRUE;
}

int32_t CALLBACK Startup_CommandHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    ShellNoteStartupCommand();
    const char *tail = reinterpret_cast<const char *>(block->lParam);
    if (!tail)
        tail = "";
    bool reset = std::strstr(tail, "/RESETOWNERNAME") != nullptr;
    int32_t kind = g.StorageKind;
    char name[kFileSize + 1] = "";
    int32_t startNew = 0;
    // Longer names are cut to the buffer.
    BookStartupName(tail, name, sizeof name);
    if (!name[0] || (reset && kind == BOOK_STORAGE_GROUPWARE)) {
        // Groupware books are not offered here: only platform files.
        BookGetProfileString(BookUserSetupKey(), "OpenFile", "", name, sizeof name, PL_STORE_USER);
        startNew = BookGetProfileInt(BookUserSetupKey(), "Start With New Almerind", 1, PL_STORE_USER);
    }
    if (name[0] && name[0] != '-' && !startNew)
        return SubCommand(block, data, name) ? PUMP_CONTINUE : PUMP_FAILED;
    if (kind == BOOK_STORAGE_GROUPWARE)
        return PUMP_CONTINUE;
    return PumpRaiseObjectEvent(block->hwnd, WM_COMMAND, BOOK_CMD_FILENEW, 0, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                : PUMP_FAILED;
}
