// International settings for drivers: the [intl] section of the user profile
// and the code page of "system.ini", kept in the 76-byte block handed to the
// host and copied into the expression library's locale.
#include "dataobj/settings/intl.h"

#include <cstring>
#include <string>

#include "dataobj/state/expr_link.h"
#include "dataobj/state/state.h"
#include "zvsqry01/types.h"
#include "platform/base/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/res/resource.h"

namespace dataobj {

namespace {

constexpr char kIntl[] = "intl";

// Defaults from the language resource module: (string id, read size).
struct DefaultText {
    UINT id;
    int size;
};
enum DefaultIndex {
    kCountry,
    kLanguage,
    kMeasure,
    kShortDate,
    kTime,
    k1159,
    k2359,
    kCurrency,
    kList,
    kThousand,
    kDecimal,
    kDefaultCount
};
constexpr DefaultText kDefaults[kDefaultCount] = {{560, 10}, {561, 10}, {562, 10}, {97, 16}, {98, 2}, {99, 9},
                                                  {100, 9},  {102, 6},  {101, 2},  {103, 2}, {104, 2}};
// The fixed United States defaults, in the same order.
const char *const kFixed[kDefaultCount] = {"1", "ENU", "1", "m/d/yy", ":", "AM", "PM", "$", ",", ",", "."};

std::string ProfileString(const char *key, const char *def, DWORD size) {
    std::string buf(size + 1, '\0');
    DWORD n = GetProfileStringA(kIntl, key, def, buf.data(), size + 1);
    buf.resize(n < size ? n : size);
    return buf;
}

char FirstChar(const std::string &s, char def) { return s.empty() ? def : s[0]; }

bool IsSeparatorChoice(char c) { return c == ',' || c == ';' || c == '.'; }

void CopyText(char *dst, size_t size, const std::string &src, size_t max) {
    size_t n = src.size() < max ? src.size() : max;
    if (n > size - 1)
        n = size - 1;
    std::memset(dst, 0, size);
    std::memcpy(dst, src.data(), n);
}

} // namespace

int32_t ParseDecimal(const char *text) {
    int32_t value = 0;
    for (const char *p = text; *p && IsCharAlphaNumericA(*p) && !IsCharAlphaA(*p); ++p) {
        if (*p < '0' || *p > '9')
            break;
        value = value * 10 + (*p - '0');
        if (value > 100000000)
            break;
    }
    return value;
}

void ParseShortDate(const char *format, DriverIntlSettings *s) {
    std::string f(format);
    CharUpperA(f.data());
    size_t m = f.find('M');
    s->monthLeadingZero = m != std::string::npos && m + 1 < f.size() && f[m + 1] == 'M';
    size_t d = f.find('D');
    s->dayLeadingZero = d != std::string::npos && d + 1 < f.size() && f[d + 1] == 'D';
    // The order letter: the first character when it is D, M, Y or the end,
    // else the first D, M or Y further on.
    size_t at = 0;
    if (!f.empty() && f[0] != 'D' && f[0] != 'M' && f[0] != 'Y') {
        at = f.find_first_of("DMY");
        if (at == std::string::npos)
            at = f.size();
    }
    char letter = at < f.size() ? f[at] : 0;
    s->dateOrder = letter == 'D' ? 1 : letter == 'Y' ? 2 : 0;
    size_t after = at;
    while (after < f.size() && f[after] == letter && letter != 0)
        ++after;
    s->dateSeparator = after < f.size() ? f[after] : '/';
    s->yearFlag = 1;
}

int32_t ReadIntlSettings(HMODULE resourceLibrary) {
    LibraryState &st = State();
    if (st.intlBlock == nullptr) {
        st.intlBlock = static_cast<uint8_t *>(AllocGlobalFixed(kDriverIntlSize));
        if (st.intlBlock == nullptr)
            return kDbNoMemory;
        std::memset(st.intlBlock, 0, kDriverIntlSize);
        st.intl = DriverIntlSettings{};
    }
    DriverIntlSettings &s = st.intl;
    s.codePage = static_cast<uint16_t>(GetPrivateProfileIntA("boot", "wincodepage", 1252, "system.ini"));

    std::string defs[kDefaultCount];
    bool allPresent = true;
    for (int i = 0; i < kDefaultCount; ++i) {
        char buf[32] = {};
        int n = resourceLibrary ? LoadStringA(resourceLibrary, kDefaults[i].id, buf, kDefaults[i].size) : 0;
        if (n <= 0)
            allPresent = false;
        defs[i].assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
    }
    if (!allPresent)
        for (int i = 0; i < kDefaultCount; ++i)
            defs[i] = kFixed[i];

    int32_t country = static_cast<int32_t>(GetProfileIntA(kIntl, "iCountry", ParseDecimal(defs[kCountry].c_str())));
    std::string language = ProfileString("sLanguage", defs[kLanguage].c_str(), 8);
    s.measure = static_cast<int32_t>(GetProfileIntA(kIntl, "iMeasure", ParseDecimal(defs[kMeasure].c_str())));
    if (country == s.country && lstrcmpiA(language.c_str(), s.language) == 0 && st.intlRead) {
        EncodeDriverIntl(s, st.intlBlock);
        return 0;
    }
    s.country = country;
    CopyText(s.language, sizeof s.language, language, 8);

    s.clock24 = static_cast<int32_t>(GetProfileIntA(kIntl, "iTime", 0));
    s.timeSeparator = FirstChar(ProfileString("sTime", defs[kTime].c_str(), 1), ':');
    CopyText(s.amText, sizeof s.amText, ProfileString("s1159", defs[k1159].c_str(), 7), 7);
    CopyText(s.pmText, sizeof s.pmText, ProfileString("s2359", defs[k2359].c_str(), 7), 7);
    s.hourLeadingZero = static_cast<int32_t>(GetProfileIntA(kIntl, "iTLZero", 0));
    ParseShortDate(ProfileString("sShortDate", defs[kShortDate].c_str(), 14).c_str(), &s);

    s.decimalSeparator = FirstChar(ProfileString("sDecimal", defs[kDecimal].c_str(), 1), '.');
    s.thousandsSeparator = FirstChar(ProfileString("sThousand", defs[kThousand].c_str(), 1), ',');
    s.listSeparator = FirstChar(ProfileString("sList", defs[kList].c_str(), 1), ',');
    if (!IsSeparatorChoice(s.listSeparator))
        s.listSeparator = ',';
    if (!IsSeparatorChoice(s.decimalSeparator))
        s.decimalSeparator = '.';
    if (s.listSeparator == s.decimalSeparator)
        s.listSeparator = s.listSeparator == ';' ? ',' : ';';

    CopyText(s.currency, sizeof s.currency, ProfileString("sCurrency", "$", 4), 4);
    s.currencyPosition = static_cast<uint16_t>(GetProfileIntA(kIntl, "iCurrency", 0));
    s.currencyDigits = static_cast<uint16_t>(GetProfileIntA(kIntl, "iCurrDigits", 2));
    s.negativeCurrency = static_cast<uint16_t>(GetProfileIntA(kIntl, "iNegCurr", 0));
    EncodeDriverIntl(s, st.intlBlock);
    st.intlRead = true;

    if (ExprLocale *loc = st.locale) {
        loc->thousandsSeparator = s.thousandsSeparator;
        loc->decimalSeparator = s.decimalSeparator;
        loc->listSeparator = s.listSeparator;
        loc->time24Hour = s.clock24;
        loc->timeSeparator = s.timeSeparator;
        std::memcpy(loc->amText, s.amText, sizeof loc->amText);
        std::memcpy(loc->pmText, s.pmText, sizeof loc->pmText);
        loc->hourLeadingZero = s.hourLeadingZero;
        loc->monthLeadingZero = s.monthLeadingZero;
        loc->dayLeadingZero = s.dayLeadingZero;
        loc->yearFlag = 1;
        loc->dateOrder = s.dateOrder;
        loc->dateSeparator = s.dateSeparator;
        std::memcpy(loc->currencySymbol, s.currency, sizeof loc->currencySymbol);
    }
    return 1;
}

int32_t FreeIntlSettings() {
    LibraryState &st = State();
    if (st.intlBlock == nullptr)
        return 0;
    int32_t r = FreeGlobalFixed(st.intlBlock);
    st.intlBlock = nullptr;
    st.intl = DriverIntlSettings{};
    st.intlRead = false;
    return r;
}

} // namespace dataobj
