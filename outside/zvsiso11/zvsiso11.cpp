// ZVSISO11 stand-in (zvsiso11.h).
#include "outside/zvsiso11/zvsiso11.h"

#include <cstring>
#include <string>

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
