#include "kestrane/shell/intl.h"

#include <cstdio>
#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "platform/kernel/module.h"
#include "platform/kernel/time.h"

namespace {

AIntlSettings g_intl;
bool g_loaded = false;

DriverIntlSettings Defaults() {
    DriverIntlSettings s{};
    s.country = 1;
    std::strcpy(s.language, "enu");
    s.measure = 1;
    s.clock24 = 0;
    s.timeSeparator = ':';
    std::strcpy(s.amText, "AM");
    std::strcpy(s.pmText, "PM");
    s.dateOrder = 0;
    s.dateSeparator = '/';
    s.decimalSeparator = '.';
    s.thousandsSeparator = ',';
    s.listSeparator = ',';
    std::strcpy(s.currency, "$");
    s.currencyDigits = 2;
    s.codePage = 1252;
    return s;
}

typedef int32_t(WINAPI *QisInitFn)(HINSTANCE);
typedef int32_t(WINAPI *QisQueryFn)(uint32_t locale, uint32_t item, uint32_t flag, char *buffer, uint32_t keyLength,
                                    uint32_t *size);
typedef void(WINAPI *QisTermFn)(void);

struct QisBinding {
    HMODULE module;
    QisInitFn init;
    QisQueryFn query;
    QisTermFn term;
    bool tried;
};
QisBinding g_qis{};

} // namespace

void AIntlSettings::Load(const uint8_t *block) {
    if (block)
        DecodeDriverIntl(block, &values_);
    else
        values_ = Defaults();
    for (int i = 0; i < kSummaryCount; ++i)
        LoadTextQuiet(IDM_SUMMARY_FIRST + i, summaryNames_[i], sizeof summaryNames_[i]);
}

char AIntlSettings::ListSeparator() const {
    char list = values_.listSeparator ? values_.listSeparator : ',';
    if (list == values_.decimalSeparator)
        list = values_.decimalSeparator == ',' ? ';' : ',';
    return list;
}

const char *AIntlSettings::SummaryName(int command) const {
    int i = command - IDM_SUMMARY_FIRST;
    return i >= 0 && i < kSummaryCount ? summaryNames_[i] : "";
}

AIntlSettings &IntlSettings() {
    if (!g_loaded)
        RefreshIntlSettings();
    return g_intl;
}

void RefreshIntlSettings() {
    g_intl.Load(AppState().intlSettings);
    g_loaded = true;
}

char IntlListSeparator() { return IntlSettings().ListSeparator(); }

char IntlDecimalSeparator() {
    char c = IntlSettings().Values().decimalSeparator;
    return c ? c : '.';
}

void FormatDateText(const SYSTEMTIME &t, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    const DriverIntlSettings &s = IntlSettings().Values();
    int y = t.wYear % 100, m = t.wMonth % 100, d = t.wDay % 100;
    int a = m, b = d, c = y; // 0: month day year
    if (s.dateOrder == 1) {
        a = d;
        b = m;
    } else if (s.dateOrder == 2) {
        a = y;
        b = m;
        c = d;
    }
    char sep = s.dateSeparator ? s.dateSeparator : '/';
    std::snprintf(buffer, size, "%02d%c%02d%c%02d", a, sep, b, sep, c);
}

void FormatTimeText(const SYSTEMTIME &t, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    const DriverIntlSettings &s = IntlSettings().Values();
    char sep = s.timeSeparator ? s.timeSeparator : ':';
    int hour = t.wHour % 24;
    const char *suffix = "";
    if (!s.clock24) {
        suffix = hour < 12 ? s.amText : s.pmText;
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    std::snprintf(buffer, size, s.hourLeadingZero ? "%02d%c%02d%c%02d%s%s" : "%d%c%02d%c%02d%s%s", hour, sep,
                  t.wMinute % 60, sep, t.wSecond % 60, *suffix ? " " : "", suffix);
}

void FormatCurrentDate(char *buffer, size_t size) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FormatDateText(now, buffer, size);
}

void FormatCurrentTime(char *buffer, size_t size) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FormatTimeText(now, buffer, size);
}

namespace {

int ReadLanguageDefault(int32_t key, uint32_t qisItem, char *buffer, size_t room) {
    if (!buffer || room == 0)
        return 0;
    buffer[0] = 0;
    int n = ReadIniString(key, "", buffer, room);
    if (n > 0 && *TrimBlanks(buffer))
        return static_cast<int>(std::strlen(buffer));
    buffer[0] = 0;
    // The international module's default for the display locale.
    uint32_t size = room > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(room);
    CallQisQueryMagic(1000, qisItem, 0, buffer, &size);
    buffer[room - 1] = 0;
    return static_cast<int>(std::strlen(TrimBlanks(buffer)));
}

} // namespace

int ReadLanguageDefault1(char *buffer, size_t room, int) {
    return ReadLanguageDefault(IDK_SHORT_DATE_PATTERN, 31, buffer, room);
}
int ReadLanguageDefault2(char *buffer, size_t room, int) {
    return ReadLanguageDefault(IDK_LONG_DATE_PATTERN, 32, buffer, room);
}
int ReadLanguageDefault3(char *buffer, size_t room, int) {
    return ReadLanguageDefault(IDK_TIME_PATTERN, 33, buffer, room);
}

bool EnsureQisBinding(HINSTANCE instance) {
    if (g_qis.tried)
        return g_qis.module != nullptr;
    g_qis.tried = true;
    HMODULE m = LoadLibraryA("ZVSISO11.DLL");
    if (!m)
        return false;
    auto init = reinterpret_cast<QisInitFn>(GetProcAddress(m, MAKEINTRESOURCEA(1)));
    auto query = reinterpret_cast<QisQueryFn>(GetProcAddress(m, MAKEINTRESOURCEA(2)));
    auto term = reinterpret_cast<QisTermFn>(GetProcAddress(m, MAKEINTRESOURCEA(3)));
    if (!init || !query || !term || init(instance) == 0) {
        FreeLibrary(m);
        return false;
    }
    g_qis = QisBinding{m, init, query, term, true};
    return true;
}

void ReleaseQisBinding() {
    if (g_qis.module) {
        g_qis.term();
        FreeLibrary(g_qis.module);
    }
    g_qis = QisBinding{};
}

int32_t CallQisQueryMagic(uint32_t locale, uint32_t item, uint32_t flag, char *buffer, uint32_t *size) {
    if (!buffer || !size || *size == 0)
        return 0;
    buffer[0] = 0;
    if (!EnsureQisBinding(AppState().programInstance))
        return 0;
    const uint32_t room = *size;
    int32_t r = g_qis.query(locale, item, flag, buffer, 0, size);
    buffer[room - 1] = 0; // whatever the module wrote, the text ends inside the buffer
    return r;
}

int32_t CallQisAlternateSubset(uint32_t locale, uint32_t item, uint32_t flags, char *buffer, uint32_t keyLength,
                               uint32_t *size) {
    if (!buffer || !size || *size == 0)
        return 0;
    if (!EnsureQisBinding(AppState().programInstance))
        return 0;
    return g_qis.query(locale, item, flags, buffer, keyLength, size);
}
