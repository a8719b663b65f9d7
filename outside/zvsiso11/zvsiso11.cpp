// ZVSISO11 stand-in (zvsiso11.h).
#include "outside/zvsiso11/zvsiso11.h"

#include <cstring>
#include <string>

#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"

namespace {

constexpr const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string Setting(const char *key, const char *fallback) {
    char text[64];
    GetProfileStringA("intl", key, fallback, text, sizeof text);
    return text;
}

// The key's value as bytes; false for an unknown key.
bool Value(uint32_t key, std::string *out) {
    const auto text = [&](const char *k, const char *d) { *out = Setting(k, d) + '\0'; };
    const auto first = [&](const char *k, const char *d) {
        const std::string s = Setting(k, d);
        *out = std::string(1, s.empty() ? d[0] : s[0]) + '\0';
    };
    const auto word = [&](uint16_t v) { *out = std::string{char(v & 0xFF), char(v >> 8)}; };
    switch (key) {
    case QIS_KEY_DECIMAL:
    case QIS_KEY_MONEY_DECIMAL:
        text("sDecimal", ".");
        return true;
    case QIS_KEY_THOUSANDS:
    case QIS_KEY_MONEY_THOUSANDS:
        text("sThousand", ",");
        return true;
    case QIS_KEY_LIST:
        text("sList", ",");
        return true;
    case QIS_KEY_CURRENCY_PLACE:
        word(uint16_t(GetProfileIntA("intl", "iCurrency", 0)));
        return true;
    case QIS_KEY_HOUR_ZERO: {
        const uint32_t v = uint32_t(GetProfileIntA("intl", "iTLZero", 0));
        *out = std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
        return true;
    }
    case QIS_KEY_TIME_SEPARATOR:
        first("sTime", ":");
        return true;
    case QIS_KEY_MORNING:
        text("s1159", "AM");
        return true;
    case QIS_KEY_AFTERNOON:
        text("s2359", "PM");
        return true;
    case QIS_KEY_MONTH_NAMES:
        word(12);
        for (const char *m : kMonths)
            *out += std::string(m) + '\0';
        return true;
    case QIS_KEY_DATE_SEPARATOR:
        first("sDate", "/");
        return true;
    case QIS_KEY_DATE_ORDER:
        // iDate 1 and 2 put the day before the month.
        word(GetProfileIntA("intl", "iDate", 0) != 0 ? 1 : 0);
        return true;
    case QIS_KEY_IMPORT:
        word(0);
        return true;
    case QIS_KEY_LOCALE:
        word(QIS_LOCALE_US);
        return true;
    default:
        return false;
    }
}

} // namespace

KST_API int32_t QISInit(const char *, int32_t, uint32_t *application, uint16_t) {
    if (application)
        *application = QIS_APPLICATION;
    return 1;
}

KST_API int32_t QISQueryMagic(uint32_t, uint32_t key, uint32_t, void *destination, uint32_t *size, uint32_t *) {
    std::string value;
    if (!size || !Value(key, &value))
        return 0;
    if (!destination || *size < value.size()) {
        *size = uint32_t(value.size());
        return 0;
    }
    std::memcpy(destination, value.data(), value.size());
    *size = uint32_t(value.size());
    return 1;
}

KST_API int32_t QISTerm(uint32_t) { return 1; }

KST_API uint32_t QISCurrentApp(void) { return QIS_APPLICATION; }

namespace {

// The pinned locales (code page 1252: \xA3 the pound sign, \x80 the euro).
constexpr QisLocale kPinned[] = {
    {0x0409, "en-US", "US Dollar", "United States", "$", 2, 0, 0, ".", ","},
    {0x0809, "en-GB", "British Pound", "United Kingdom", "\xA3", 2, 0, 1, ".", ","},
    {0x0407, "de-DE", "Euro", "Germany", "\x80", 2, 3, 8, ",", "."},
    {0x040C, "fr-FR", "Euro", "France", "\x80", 2, 3, 8, ",", " "},
    {0x0410, "it-IT", "Euro", "Italy", "\x80", 2, 2, 9, ",", "."},
    {0x0C0A, "es-ES", "Euro", "Spain (Modern Sort)", "\x80", 2, 3, 8, ",", "."},
};

bool Put(const std::string &value, char *buffer, uint32_t *size) {
    if (!buffer || !size || *size < value.size())
        return false;
    std::memcpy(buffer, value.data(), value.size());
    *size = uint32_t(value.size());
    return true;
}

std::string Text(const char *text) { return std::string(text) + '\0'; }
std::string Word(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }

} // namespace

const QisLocale *QisPinnedLocales(size_t *count) {
    if (count)
        *count = sizeof kPinned / sizeof kPinned[0];
    return kPinned;
}

const QisLocale *QisFindLocale(uint16_t id) {
    for (const QisLocale &l : kPinned)
        if (l.id == id)
            return &l;
    return nullptr;
}

KST_API int32_t QisShellInit(HINSTANCE) { return 1; }

KST_API int32_t QisShellQuery(uint32_t locale, uint32_t item, uint32_t, char *buffer, uint32_t keyLength,
                              uint32_t *size) {
    if (!buffer || !size)
        return 0;
    if (item == QIS_ITEM_LOCALE_NAME || item == QIS_ITEM_LOCALE_NAME_2) {
        if (keyLength != 2 || *size < 2)
            return 0;
        const QisLocale *l = QisFindLocale(uint16_t(uint8_t(buffer[0]) | uint8_t(buffer[1]) << 8));
        return l && Put(Text(item == QIS_ITEM_LOCALE_NAME ? l->name : l->name2), buffer, size) ? 1 : 0;
    }
    const QisLocale *l = QisFindLocale(uint16_t(locale));
    if (!l)
        return 0;
    switch (item) {
    case QIS_ITEM_CURRENCY_SYMBOL:
        return Put(Text(l->symbol), buffer, size) ? 1 : 0;
    case QIS_ITEM_CURRENCY_DIGITS:
        return Put(Word(l->digits), buffer, size) ? 1 : 0;
    case QIS_ITEM_CURRENCY_POSITIVE:
        return Put(Word(l->positive), buffer, size) ? 1 : 0;
    case QIS_ITEM_CURRENCY_NEGATIVE:
        return Put(Word(l->negative), buffer, size) ? 1 : 0;
    case QIS_ITEM_DECIMAL:
        return Put(Text(l->decimal), buffer, size) ? 1 : 0;
    case QIS_ITEM_THOUSANDS:
        return Put(Text(l->thousands), buffer, size) ? 1 : 0;
    default:
        return 0;
    }
}

KST_API void QisShellTerm(void) {}

KST_MODULE_ORDINALS({1, "QisShellInit", reinterpret_cast<void *>(&QisShellInit)},
                    {2, "QisShellQuery", reinterpret_cast<void *>(&QisShellQuery)},
                    {3, "QisShellTerm", reinterpret_cast<void *>(&QisShellTerm)});
