// The Help menu's web pages and the web-browser launcher that links use.
//
// An address is opened by the desktop opener (ShellExecuteA's "open"), as
// one argument, never as part of a command line: the browser command in the
// classes root is read by Book_GetHttpPath for callers that show it, but
// nothing from it or from the address is ever run. Addresses of the usual
// schemes open at once; any other scheme ("javascript:", "file:", a program
// name) asks the user first. File links with a scheme take the same check.
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/shell_open.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr DWORD kBrowserBuffer = 250;
constexpr char kBrowserKey[] = "http\\shell\\open\\command";
constexpr UINT kMsgNoBrowser = 50561, kMsgAskAddress = 50569;
constexpr UINT kNoBrowserStyle = MB_OK | MB_ICONEXCLAMATION;
constexpr UINT kAskStyle = MB_YESNO | MB_ICONQUESTION;
constexpr uint32_t kShellOpenFailed = 32; // ShellExecuteA answers above this on success

// The maker's pages.
constexpr char kHomePage[] = "https://almerind.example.com/";
constexpr char kProductPage[] = "https://almerind.example.com/book/";
constexpr char kSupportPage[] = "https://almerind.example.com/support/";
constexpr char kFtpSite[] = "ftp://ftp.almerind.example.com/";
constexpr char kSupportValue[] = "SupportPage", kFtpValue[] = "FTPSite";

constexpr const char *kSafeSchemes[] = {"http:", "https:", "ftp:", "mailto:"};

bool HasSafeScheme(LPCSTR address) {
    for (const char *scheme : kSafeSchemes) {
        size_t i = 0;
        while (scheme[i] && std::tolower(static_cast<unsigned char>(address[i])) == scheme[i])
            ++i;
        if (!scheme[i])
            return true;
    }
    return false;
}

// "scheme:" of two or more letters, digits, '+', '-' or '.' after a letter:
// what the desktop opener takes as an address rather than a file name.
bool HasScheme(LPCSTR text) {
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    size_t n = 1;
    while (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '+' || text[n] == '-' || text[n] == '.')
        ++n;
    return n >= 2 && text[n] == ':';
}

bool AskedAddress(HWND owner, LPCSTR address) {
    return PlMessageBox(owner, g.hResources, g.pszAppName, kMsgAskAddress, kAskStyle, address) == IDYES;
}

// The page's address from the settings key's value, else the built-in one,
// which is then written there.
int32_t OpenSetPage(HWND window, LPCSTR value, LPCSTR builtIn) {
    char address[kBrowserBuffer] = "";
    BookGetProfileString(g.pszSettingsKey, value, "", address, sizeof address, PL_STORE_USER);
    if (!address[0]) {
        BookWriteProfileString(window, g.pszSettingsKey, value, builtIn, PL_STORE_USER);
        lstrcpynA(address, builtIn, sizeof address);
    }
    if (address[0])
        Book_OnCallInternet(address);
    return PUMP_CONTINUE;
}

} // namespace

BOOL Book_GetHttpPath(LPSTR buffer) {
    buffer[0] = 0;
    HKEY key{};
    DWORD disposition = 0;
    LONG rc = RegCreateKeyExA(HKEY_CLASSES_ROOT, kBrowserKey, 0, const_cast<LPSTR>(""), 0, KEY_READ, nullptr, &key,
                              &disposition);
    if (rc != ERROR_SUCCESS)
        return PlReportError(PL_ERROR_REGISTRY_KEY, kBrowserKey);
    if (disposition == REG_CREATED_NEW_KEY) {
        RegCloseKey(key);
        return PlReportError(PL_ERROR_REGISTRY_KEY, kBrowserKey);
    }
    DWORD size = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size) {
        // A longer command than the buffer holds is not read at all.
        char text[kBrowserBuffer] = "";
        DWORD got = sizeof text;
        if (size <= sizeof text &&
            RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &got) == ERROR_SUCCESS) {
            text[sizeof text - 1] = 0;
            if (char *percent = std::strchr(text, '%'))
                *percent = 0;
            lstrcpynA(buffer, text, kBrowserBuffer);
        }
    }
    RegCloseKey(key);
    return TRUE;
}

int32_t Book_OnCallInternet(LPCSTR address) {
    if (!address || !address[0])
        return 1;
    HWND owner = ShellBookWindow();
    if (!HasSafeScheme(address) && !AskedAddress(owner, address))
        return 1;
    HINSTANCE started = ShellExecuteA(owner, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
    if (started.Value() <= kShellOpenFailed)
        PlMessageBox(HWND(), g.hResources, g.pszAppName, kMsgNoBrowser, kNoBrowserStyle, nullptr);
    return 1;
}

bool ShellTargetAllowed(HWND owner, LPCSTR target) {
    return !HasScheme(target) || HasSafeScheme(target) || AskedAddress(owner, target);
}

int32_t CALLBACK Book_OnHelpInternetHome(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    Book_OnCallInternet(kHomePage);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnHelpAlmanacPage(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    Book_OnCallInternet(kProductPage);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnHelpInternetAlmPage(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    Book_OnCallInternet(kProductPage);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnHelpInternetSupport(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return OpenSetPage(block->hwnd, kSupportValue, kSupportPage);
}

int32_t CALLBACK Book_OnHelpInternetFTPSite(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return OpenSetPage(block->hwnd, kFtpValue, kFtpSite);
}
