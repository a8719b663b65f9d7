// The application's kept services: date patterns, name map, welcome flag,
// dialog-helper messages.
#include "kestrane/winmgr/app_services.h"

#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "kestrane/shell/intl.h"
#include "kestrane/winmgr/winmgr_private.h"
#include "platform/user/user.h"

namespace {

constexpr size_t kDatePatternRoom = 64;

std::string UpperCased(const char *name) {
    std::string upper(name ? name : "");
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

const char *KeptPattern(int which) {
    WinMgrState &s = WinMgr();
    std::optional<std::string> &slot = s.datePatterns[which];
    if (!slot) {
        char buffer[kDatePatternRoom] = {};
        int length = which == 0   ? ReadLanguageDefault1(buffer, sizeof buffer, 0)
                     : which == 1 ? ReadLanguageDefault2(buffer, sizeof buffer, 0)
                                  : ReadLanguageDefault3(buffer, sizeof buffer, 0);
        slot = length > 0 ? std::string(buffer) : std::string();
    }
    return slot->empty() ? nullptr : slot->c_str();
}

} // namespace

const ADialogHelperMessages &GetDialogHelperMessages() {
    WinMgrState &s = WinMgr();
    if (!s.dialogHelperMessages.help) {
        s.dialogHelperMessages.setFont = RegisterWindowMessageA("ZVSDLG_SETFONT");
        s.dialogHelperMessages.subclassWindow = RegisterWindowMessageA("ZVSDLG_SUBCLASSWND");
        s.dialogHelperMessages.helpTest1 = RegisterWindowMessageA("ZVSDLG_HELPTEST");
        s.dialogHelperMessages.helpTest2 = RegisterWindowMessageA("ZVSDLG_HELPTEST2");
        s.dialogHelperMessages.help = RegisterWindowMessageA("ZVSDLG_HELP");
    }
    return s.dialogHelperMessages;
}

const char *GetShortDatePattern() { return KeptPattern(0); }
const char *GetLongDatePattern() { return KeptPattern(1); }
const char *GetThirdDatePattern() { return KeptPattern(2); }

void ResetDatePatterns() {
    for (auto &slot : WinMgr().datePatterns)
        slot.reset();
}

void RegisterName(const char *name) {
    if (name && *name)
        WinMgr().nameMap.insert(UpperCased(name));
}

bool IsNameRegistered(const char *name) {
    if (!name || !*name)
        return false;
    return WinMgr().nameMap.count(UpperCased(name)) != 0;
}

void ClearNameMap() { WinMgr().nameMap.clear(); }

bool SuppressNextWelcome() {
    bool old = WinMgr().skipWelcomeOnce;
    WinMgr().skipWelcomeOnce = true;
    return old;
}

bool TakeSkipWelcomeOnce() {
    bool old = WinMgr().skipWelcomeOnce;
    WinMgr().skipWelcomeOnce = false;
    return old;
}

bool GetSkipWelcomeOnce() { return WinMgr().skipWelcomeOnce; }
