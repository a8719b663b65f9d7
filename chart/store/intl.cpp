// The international items of the number formats (number_format.h): read
// once into a 126-byte cache from the host's international-services
// module, or from ZVSISO11 loaded by the engine; without either, and for
// any item the module does not give, the United States' values.
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/store/number_format.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/module.h"

namespace {

typedef int32_t (*QisInitFn)(const char *, int32_t, uint32_t *, uint16_t);
typedef int32_t (*QisQueryFn)(uint32_t, uint32_t, uint32_t, void *, uint32_t *, uint32_t *);
typedef int32_t (*QisTermFn)(uint32_t);
typedef uint32_t (*QisCurrentAppFn)(void);

int32_t NoInit(const char *, int32_t, uint32_t *, uint16_t) { return 0; }
int32_t NoQuery(uint32_t, uint32_t, uint32_t, void *, uint32_t *, uint32_t *) { return 0; }
int32_t NoTerm(uint32_t) { return 0; }
uint32_t NoCurrentApp(void) { return 0; }

constexpr uint32_t kKeys[CHT_INTL_ITEMS] = {0x596BDAF2, 0xC00ADAF2, 0x6D71DAF2, 0x9E24999A, 0x8223999A,
                                            0x576B5291, 0xC9BE5291, 0xD3C95291, 0xA4B75291, 0xD1A65291,
                                            0x00004FAB, 0x48B27E55, 0xCC107E55, 0x0000E81C, 0x00001003};
constexpr const char *kApplication = "Zorva Chart";
constexpr uint16_t kAllFlags = 0xFFFF;
constexpr const char *kNoModuleMessage =
    "QISDB Constructor failed\nProbably no QISDB DLL found\nThe required DLL is ZVSISO11";
constexpr const char *kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr uint16_t kUsLocale = 1033;

// The United States' value of an item.
std::string BuiltIn(int32_t item) {
    const auto word = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    switch (item) {
    case 0:
    case 3:
        return std::string(".\0", 2);
    case 1:
    case 4:
    case 2:
        return std::string(",\0", 2);
    case 5:
    case 12:
    case 13:
        return word(0);
    case 6:
        return std::string(4, '\0');
    case 7:
        return std::string(":\0", 2);
    case 8:
        return std::string("AM\0", 3);
    case 9:
        return std::string("PM\0", 3);
    case 10: {
        std::string s = word(12);
        for (const char *m : kMonths)
            s += std::string(m) + '\0';
        return s;
    }
    case 11:
        return std::string("/\0", 2);
    case 14:
        return word(kUsLocale);
    default:
        return std::string();
    }
}

void Place(ChtIntlCache &c, int32_t item, const void *bytes, uint32_t n, uint32_t *fill) {
    if (*fill + n > CHT_INTL_CACHE_BYTES)
        n = CHT_INTL_CACHE_BYTES - *fill;
    std::memcpy(c.bytes + *fill, bytes, n);
    c.offset[item] = uint16_t(*fill);
    c.length[item] = uint16_t(n);
    *fill += n;
}

void SplitMonths(ChtIntlCache &c) {
    std::memset(c.months, 0, sizeof c.months);
    const uint8_t *p = c.bytes + c.offset[CHT_INTL_MONTHS];
    uint32_t left = c.length[CHT_INTL_MONTHS];
    uint16_t count = 0;
    if (left >= 2) {
        count = uint16_t(p[0] | p[1] << 8);
        p += 2;
        left -= 2;
    }
    for (int32_t m = 0; m < 12; ++m) {
        const char *fallback = kMonths[m];
        if (m < count && left > 0) {
            const size_t n = strnlen(reinterpret_cast<const char *>(p), left);
            std::string name(reinterpret_cast<const char *>(p), n);
            std::snprintf(c.months[m], sizeof c.months[m], "%s", name.empty() ? fallback : name.c_str());
            const size_t step = n < left ? n + 1 : n;
            p += step;
            left -= uint32_t(step);
        } else {
            std::snprintf(c.months[m], sizeof c.months[m], "%s", fallback);
        }
    }
}

void Load(ChtIntlCache &c) {
    HMODULE module = HMODULE(uint32_t(chCallHost(chCurrentChart(), CHT_HOST_INTL_MODULE, 0, 0)));
    bool loaded_here = false;
    if (!module) {
        module = chLoadDLL(HMODULE(), "ZVSISO11.DLL");
        loaded_here = bool(module);
    }
    if (!module && !c.message_shown) {
        // The engine goes on with the United States' values; the message
        // is logged once rather than ending the process.
        OutputDebugStringA(kNoModuleMessage);
        c.message_shown = true;
    }
    QisInitFn init = &NoInit;
    QisQueryFn query = &NoQuery;
    QisTermFn term = &NoTerm;
    QisCurrentAppFn current = &NoCurrentApp;
    if (module) {
        if (auto f = reinterpret_cast<QisInitFn>(GetProcAddress(module, "QISInit")))
            init = f;
        if (auto f = reinterpret_cast<QisQueryFn>(GetProcAddress(module, "QISQueryMagic")))
            query = f;
        if (auto f = reinterpret_cast<QisTermFn>(GetProcAddress(module, "QISTerm")))
            term = f;
        if (auto f = reinterpret_cast<QisCurrentAppFn>(GetProcAddress(module, "QISCurrentApp")))
            current = f;
    }
    uint32_t application = 0;
    if (loaded_here)
        init(kApplication, 0, &application, kAllFlags);
    else
        application = current();

    uint32_t fill = 0;
    for (int32_t item = 0; item < CHT_INTL_ITEMS; ++item) {
        uint8_t value[CHT_INTL_CACHE_BYTES];
        uint32_t size = CHT_INTL_CACHE_BYTES - fill;
        uint32_t out = 0;
        const bool got = module && size > 0 && query(application, kKeys[item], 0, value, &size, &out) && size > 0 &&
                         size <= CHT_INTL_CACHE_BYTES - fill;
        if (got) {
            Place(c, item, value, size, &fill);
        } else {
            const std::string v = BuiltIn(item);
            Place(c, item, v.data(), uint32_t(v.size()), &fill);
        }
    }
    SplitMonths(c);
    if (loaded_here) {
        if (application)
            term(application);
        FreeLibrary(module);
    }
    c.loaded = true;
}

ChtIntlCache &Cache() {
    ChtIntlCache &c = chModule().intl;
    if (!c.loaded)
        Load(c);
    return c;
}

} // namespace

const uint8_t *chIntlItem(int32_t item, uint32_t *length) {
    if (item < 0 || item >= CHT_INTL_ITEMS)
        return nullptr;
    ChtIntlCache &c = Cache();
    if (length)
        *length = c.length[item];
    return c.bytes + c.offset[item];
}

const char *chIntlText(int32_t item) {
    uint32_t n = 0;
    const uint8_t *p = chIntlItem(item, &n);
    // A text that lacks its terminator inside the cache reads as empty.
    if (!p || n == 0 || std::memchr(p, 0, n) == nullptr)
        return "";
    return reinterpret_cast<const char *>(p);
}

uint32_t chIntlWord(int32_t item) {
    uint32_t n = 0;
    const uint8_t *p = chIntlItem(item, &n);
    uint32_t v = 0;
    for (uint32_t i = 0; p && i < n && i < 4; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

const char *chMonthName(int32_t month) {
    if (month < 1 || month > 12)
        return "";
    return Cache().months[month - 1];
}

void chIntlReset() {
    ChtIntlCache &c = chModule().intl;
    const bool shown = c.message_shown;
    c = ChtIntlCache{};
    c.message_shown = shown;
}
