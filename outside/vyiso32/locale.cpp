// The locale: WIN.INI [intl] first, then the layer's own settings (the
// choices the book's set-up dialog makes) over it.
#include <cctype>
#include <cstring>
#include <string>

#include "outside/vyiso32/state.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"

using namespace vyiso;

namespace {

constexpr char kIntl[] = "intl";
constexpr char kLayerKey[] = "Software\\Zorva\\VYISO32\\International";
constexpr char kClockValue[] = "ClockFormat";
constexpr char kWeekdayValue[] = "FirstWeekday";
constexpr uint32_t kAnsiCodePage = 1252;
constexpr int kDefaultOemCodePage = 437;
constexpr int kNegativeFormats = 5;
constexpr uint8_t kSunday = 6; // in the record's count from Monday = 0
constexpr int kDays = 7;

template <size_t N> void ReadText(const char *key, const char *fallback, char (&out)[N]) {
    char text[64];
    GetProfileStringA(kIntl, key, fallback, text, sizeof text);
    if (strlen(text) >= N)
        strcpy(text, fallback);
    strcpy(out, text);
}

void Load() {
    State &g = G();
    PLINTLSETTINGS s{};
    ReadText("sList", ",", s.listSeparator);
    ReadText("sDecimal", ".", s.decimal);
    ReadText("sThousand", ",", s.thousand);
    ReadText("sDate", "/", s.dateSeparator);
    ReadText("sTime", ":", s.timeSeparator);
    ReadText("s1159", "AM", s.am);
    ReadText("s2359", "PM", s.pm);
    char lang[16];
    GetProfileStringA(kIntl, "sLanguage", "enu", lang, sizeof lang);
    s.language[0] = static_cast<char>(toupper(static_cast<unsigned char>(lang[0] ? lang[0] : 'E')));
    s.language[1] = static_cast<char>(toupper(static_cast<unsigned char>(lang[0] && lang[1] ? lang[1] : 'N')));
    s.language[2] = 0;
    int neg = static_cast<int>(GetProfileIntA(kIntl, "iNegNumber", 1));
    s.negativeFormat = static_cast<uint8_t>(neg >= 0 && neg < kNegativeFormats ? neg : 1);
    s.measure = GetProfileIntA(kIntl, "iMeasure", 1) == 1 ? 1 : 0;
    int order = static_cast<int>(GetProfileIntA(kIntl, "iDate", 0));
    s.dateOrder = static_cast<uint8_t>(order >= 0 && order <= 2 ? order : 0);
    s.clockFormat = GetProfileIntA(kIntl, "iTime", 0) == 1 ? 1 : 0;
    char shortDate[32];
    GetProfileStringA(kIntl, "sShortDate", "M/d/yyyy", shortDate, sizeof shortDate);
    s.centuryDigits = strstr(shortDate, "yyyy") ? 1 : 0;
    int first = static_cast<int>(GetProfileIntA(kIntl, "iFirstDayOfWeek", kSunday));
    s.firstWeekday = static_cast<uint8_t>(first >= 0 && first < kDays ? first : kSunday);

    // The layer's own choices.
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kLayerKey, 0, KEY_READ, &k) == ERROR_SUCCESS) {
        DWORD v = 0, size = sizeof v, type = 0;
        if (RegQueryValueExA(k, kClockValue, nullptr, &type, reinterpret_cast<BYTE *>(&v), &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof v)
            s.clockFormat = v ? 1 : 0;
        size = sizeof v;
        if (RegQueryValueExA(k, kWeekdayValue, nullptr, &type, reinterpret_cast<BYTE *>(&v), &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof v && v < kDays)
            s.firstWeekday = static_cast<uint8_t>(v);
        RegCloseKey(k);
    }
    g.intl = s;
    g.intlLoaded = true;
}

} // namespace

namespace vyiso {
const PLINTLSETTINGS &Intl() {
    if (!G().intlLoaded)
        Load();
    return G().intl;
}
} // namespace vyiso

char PlGetListSeparator(void) { return Intl().listSeparator[0]; }
char PlGetDecimalSeparator(void) { return Intl().decimal[0]; }
char PlGetThousandSeparator(void) { return Intl().thousand[0]; }
int32_t PlGetNegativeFormat(void) { return Intl().negativeFormat; }
int32_t PlGetMeasureSystem(void) { return Intl().measure; }

uint32_t PlGetCodePage(BOOL oem) {
    if (!oem)
        return kAnsiCodePage;
    int cp = static_cast<int>(GetPrivateProfileIntA("boot.description", "codepage", kDefaultOemCodePage, "SYSTEM.INI"));
    return cp == 437 || cp == 850 ? static_cast<uint32_t>(cp) : kDefaultOemCodePage;
}

BOOL PlGetIntlSettings(PLINTLSETTINGS *settings) {
    if (!settings)
        return PlReportError(PL_ERROR_INTERNAL);
    *settings = Intl();
    return TRUE;
}

BOOL PlSetIntlSettings(const PLINTLSETTINGS *settings) {
    if (!settings || settings->firstWeekday >= kDays)
        return PlReportError(PL_ERROR_INTERNAL);
    HKEY k;
    if (RegCreateKeyA(HKEY_CURRENT_USER, kLayerKey, &k) != ERROR_SUCCESS)
        return PlReportError(PL_ERROR_REGISTRY_KEY, kLayerKey);
    DWORD clock = settings->clockFormat ? 1 : 0, first = settings->firstWeekday;
    LONG e1 = RegSetValueExA(k, kClockValue, 0, REG_DWORD, reinterpret_cast<BYTE *>(&clock), sizeof clock);
    LONG e2 = RegSetValueExA(k, kWeekdayValue, 0, REG_DWORD, reinterpret_cast<BYTE *>(&first), sizeof first);
    RegCloseKey(k);
    if (e1 != ERROR_SUCCESS || e2 != ERROR_SUCCESS)
        return PlReportError(PL_ERROR_REGISTRY_WRITE);
    Load();
    return TRUE;
}

int32_t PlGetLocaleText(LPCSTR key, LPSTR buffer, uint32_t size) {
    if (!key)
        return PlReportError(PL_ERROR_INTERNAL), -1;
    char text[256];
    DWORD n = GetProfileStringA(kIntl, key, "", text, sizeof text);
    if (!CopyText(text, buffer, size)) {
        PlReportError(PL_ERROR_TOO_LONG, size);
        return -1;
    }
    return static_cast<int32_t>(n);
}

BOOL PlGetLanguageCode(LPSTR buffer, uint32_t size) {
    if (!CopyText(Intl().language, buffer, size))
        return PlReportError(PL_ERROR_TOO_LONG, size);
    return TRUE;
}

void PlReloadSettings(uint32_t) { Load(); }
