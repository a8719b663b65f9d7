// The application's kept services: date patterns, name map, welcome flag,
// dialog-helper messages.
#include "kestrane/winmgr/app_services.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "platform/base/byteio.h"
#include "platform/res/resource.h"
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

CurrencyHooks &CurrencyTableHooks() { return WinMgr().currencyHooks; }

int LoadCurrencyTable() {
    WinMgrState &s = WinMgr();
    HMODULE module = AppState().languageModule;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_CURRENCY_LOCALES), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : HGLOBAL();
    const auto *data = static_cast<const uint8_t *>(loaded ? LockResource(loaded) : nullptr);
    if (!data)
        return 0;
    size_t size = SizeofResource(module, found);
    int read = 0;
    // Read by the resource's size: a list without its end mark stops there.
    for (size_t at = 0; at + 2 <= size; at += 2) {
        uint16_t locale = kst::LoadLE16(data + at);
        if (locale == kCurrencyListEnd)
            break;
        s.currencies[locale];
        ++read;
    }
    std::string text = LoadTextString(kDisplayLanguageText);
    unsigned long language = text.empty() ? 0 : std::strtoul(text.c_str(), nullptr, 0);
    uint16_t display = language > 0 && language < 0x10000 ? uint16_t(language) : kDefaultDisplayLanguage;
    for (auto it = s.currencies.begin(); it != s.currencies.end();) {
        auto fill = s.currencyHooks.fillEntry;
        if (fill && fill(it->first, &it->second, display))
            ++it;
        else
            it = s.currencies.erase(it);
    }
    return read;
}

uint32_t CurrencyTableStart() {
    const auto &table = WinMgr().currencies;
    return table.empty() ? 0 : uint32_t(table.begin()->first) + 1;
}

const CurrencyEntry *CurrencyTableNext(uint32_t *position, uint16_t *locale) {
    auto &table = WinMgr().currencies;
    if (!position || *position == 0)
        return nullptr;
    auto it = table.find(uint16_t(*position - 1));
    if (it == table.end()) {
        *position = 0;
        return nullptr;
    }
    if (locale)
        *locale = it->first;
    auto next = std::next(it);
    *position = next == table.end() ? 0 : uint32_t(next->first) + 1;
    return &it->second;
}

const CurrencyEntry *LookupCurrencyEntry(uint16_t locale) {
    auto &table = WinMgr().currencies;
    auto it = table.find(locale);
    return it == table.end() ? nullptr : &it->second;
}

int RemoveCurrencyEntry(uint16_t locale) { return WinMgr().currencies.erase(locale) ? 1 : 0; }

void ClearCurrencyTable() { WinMgr().currencies.clear(); }
