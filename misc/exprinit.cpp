// Library frame: start and end, the language resource library, the locale
// block, and the memory blocks that libraries hand to one another.
#include <cstring>
#include <string>

#include "misc/exprplat.h"
#include "misc/exprstate.h"

namespace kx {

ExprLibraryState gExprLibrary;

namespace {

// The locale in force before ExprInit ran (and for tests of the conversions):
// fixed US conventions.
ExprLocale MakeDefaultLocale() {
    ExprLocale l{};
    l.thousandsSeparator = ',';
    l.decimalSeparator = '.';
    l.listSeparator = ',';
    l.time24Hour = 0;
    l.timeSeparator = ':';
    std::strcpy(l.amText, "AM");
    std::strcpy(l.pmText, "PM");
    l.yearFlag = 1;
    l.dateOrder = 0;
    l.dateSeparator = '/';
    std::strcpy(l.trueText, "Yes");
    std::strcpy(l.falseText, "No");
    l.trueTextLength = 3;
    l.falseTextLength = 2;
    std::strcpy(l.currencySymbol, "$");
    l.argCountTable = kArgCounts;
    l.summarySizeTable = kSummarySizes;
    return l;
}

// Header in front of every dallocGFixed / dallocFixed block: the platform
// handle lives here, never in the caller's bytes. 16 bytes keep the block
// aligned for doubles.
constexpr uint32_t kFixedMagicGlobal = 0x4B584731; // "KXG1"
constexpr uint32_t kFixedMagicLocal = 0x4B584C31;  // "KXL1"
struct FixedHeader {
    uint32_t magic;
    uint32_t handle;
    uint32_t size;
    uint32_t reserved;
};
static_assert(sizeof(FixedHeader) == 16);

FixedHeader *HeaderOf(void *block, uint32_t magic) {
    if (!block)
        return nullptr;
    FixedHeader *h = reinterpret_cast<FixedHeader *>(static_cast<uint8_t *>(block) - sizeof(FixedHeader));
    return h->magic == magic ? h : nullptr;
}

} // namespace

const ExprLocale &Loc() {
    static const ExprLocale defaults = MakeDefaultLocale();
    return gExprLibrary.locale ? *gExprLibrary.locale : defaults;
}

uint32_t FixedBlockHandle(void *block) {
    FixedHeader *h = HeaderOf(block, kFixedMagicGlobal);
    return h ? h->handle : 0;
}

void SetYearWindow(int32_t window) { gExprLibrary.yearWindow = window; }
int32_t YearWindow() { return gExprLibrary.yearWindow; }

namespace {

// Collects the strings first .. first + count - 1 (count -1: up to the first
// missing id) into one new block of their own and points dest[i] (or a
// pointer array appended to the block) at them.
int32_t LoadStringGroup(HMODULE module, const char **dest, uint32_t first, int32_t count, char ***appended,
                        uint32_t *appendedCount) {
    uint32_t cap = 4096;
    char *block = static_cast<char *>(dallocGFixed(cap));
    if (!block)
        return EXPR_ERR_NOMEM;
    uint32_t used = 0;
    std::vector<uint32_t> offsets;
    for (uint32_t id = first;; ++id) {
        if (count >= 0 && offsets.size() >= static_cast<size_t>(count))
            break;
        if (cap - used < 256) {
            void *p = block;
            if (dreallocGFixed(&p, cap + 1024) != 0) {
                dfreeGFixed(block);
                return EXPR_ERR_NOMEM;
            }
            block = static_cast<char *>(p);
            cap += 1024;
        }
        int32_t len = LoadStr(module, id, block + used, static_cast<int32_t>(cap - used));
        if (len <= 0) {
            if (count < 0)
                break;
            block[used] = 0;
            len = 0;
        }
        offsets.push_back(used);
        used += static_cast<uint32_t>(len) + 1;
    }
    uint32_t arrayAt = (used + 7) & ~7u;
    uint32_t total = appended ? arrayAt + static_cast<uint32_t>(offsets.size() * sizeof(char *)) : used;
    void *p = block;
    if (dreallocGFixed(&p, total ? total : 1) != 0) {
        dfreeGFixed(block);
        return EXPR_ERR_NOMEM;
    }
    block = static_cast<char *>(p);
    if (appended) {
        char **array = reinterpret_cast<char **>(block + arrayAt);
        for (size_t i = 0; i < offsets.size(); ++i)
            array[i] = block + offsets[i];
        *appended = array;
        *appendedCount = static_cast<uint32_t>(offsets.size());
    } else {
        for (size_t i = 0; i < offsets.size(); ++i)
            dest[i] = block + offsets[i];
    }
    return 0;
}

// The language name is at most a few letters ("EN"); anything else would let
// the name of the module reach into other directories.
std::string SafeLanguage(const char *language) {
    std::string s;
    for (const char *p = language ? language : ""; *p && s.size() < 8; ++p) {
        char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            s += c;
        else
            break;
    }
    return s.empty() ? "EN" : s;
}

// Finds the language resource library: in the program directory, else in the
// directory the "Path" setting names (its value is a prefix, joined without a
// separator). What "Path" leads to is loaded as a resource file only, so
// nothing found through the setting is ever run as code.
HMODULE FindResourceLibrary(const std::string &language) {
    const std::string name = "EXPRES" + language + ".DLL";
    HMODULE m = LoadResourceModule(name.c_str());
    if (m)
        return m;
    char path[261];
    if (ReadPathSetting(path, sizeof path)) {
        m = LoadResourceFile(path, name.c_str());
        if (m)
            return m;
    }
    m = LoadResourceModule("expresen.dll");
    if (m)
        return m;
    if (ReadPathSetting(path, sizeof path))
        m = LoadResourceFile(path, "expresen.dll");
    return m;
}

void LoadFixed(HMODULE module, uint32_t id, char *out, int32_t room) {
    if (LoadStr(module, id, out, room) <= 0)
        out[0] = 0;
}

} // namespace

} // namespace kx

using namespace kx;

// ---------------------------------------------------------------------------
// Memory blocks.

namespace kx {

int32_t InitScratch() {
    auto *slots = static_cast<int32_t *>(dallocGFixed(kPoolSlots * sizeof(int32_t)));
    auto *stack = static_cast<StackValue *>(dallocGFixed(kStackEntries * sizeof(StackValue)));
    auto *pool = static_cast<char *>(dallocGFixed(kPoolStart));
    if (!slots || !stack || !pool) {
        dfreeGFixed(slots);
        dfreeGFixed(stack);
        dfreeGFixed(pool);
        return EXPR_ERR_NOMEM;
    }
    for (int32_t i = 0; i < kPoolSlots; ++i)
        slots[i] = -1;
    gExprLibrary.slots = slots;
    gExprLibrary.stack = stack;
    gExprLibrary.pool = pool;
    gExprLibrary.poolCap = kPoolStart;
    gExprLibrary.poolUsed = 0;
    gExprLibrary.poolStatus = 0;
    gExprLibrary.depth = 0;
    return 0;
}

} // namespace kx

KSTREXPR_API void *dallocGFixed(uint32_t size) {
    if (size > 0xFFFFFFFFu - sizeof(FixedHeader))
        return nullptr;
    HGLOBAL h = MemGlobalAlloc(size + sizeof(FixedHeader));
    if (!h)
        return nullptr;
    auto *p = static_cast<uint8_t *>(MemGlobalLock(h));
    if (!p) {
        MemGlobalFree(h);
        return nullptr;
    }
    FixedHeader hdr{kFixedMagicGlobal, h.Value(), size, 0};
    std::memcpy(p, &hdr, sizeof hdr);
    return p + sizeof(FixedHeader);
}

KSTREXPR_API int32_t dfreeGFixed(void *block) {
    FixedHeader *h = HeaderOf(block, kFixedMagicGlobal);
    if (!h)
        return 0;
    HGLOBAL handle = HGLOBAL::FromValue(h->handle);
    h->magic = 0;
    MemGlobalUnlock(handle);
    MemGlobalFree(handle);
    return 0;
}

KSTREXPR_API int32_t dreallocGFixed(void **block, uint32_t size) {
    if (!block)
        return EXPR_ERR_NOMEM;
    FixedHeader *h = HeaderOf(*block, kFixedMagicGlobal);
    if (!h)
        return EXPR_ERR_NOMEM;
    HGLOBAL handle = HGLOBAL::FromValue(h->handle);
    if (size == 0) {
        dfreeGFixed(*block);
        *block = nullptr;
        return 0;
    }
    if (size > 0xFFFFFFFFu - sizeof(FixedHeader))
        return EXPR_ERR_NOMEM;
    MemGlobalUnlock(handle);
    HGLOBAL nh = MemGlobalReAlloc(handle, size + sizeof(FixedHeader));
    if (!nh) {
        MemGlobalLock(handle);
        return EXPR_ERR_NOMEM;
    }
    auto *p = static_cast<uint8_t *>(MemGlobalLock(nh));
    if (!p)
        return EXPR_ERR_NOMEM;
    FixedHeader hdr{kFixedMagicGlobal, nh.Value(), size, 0};
    std::memcpy(p, &hdr, sizeof hdr);
    *block = p + sizeof(FixedHeader);
    return 0;
}

KSTREXPR_API void *dallocFixed(uint32_t size) {
    if (size > 0xFFFFFFFFu - sizeof(FixedHeader))
        return nullptr;
    HLOCAL h = MemLocalAlloc(size + sizeof(FixedHeader));
    if (!h)
        return nullptr;
    auto *p = static_cast<uint8_t *>(MemLocalLock(h));
    if (!p) {
        MemLocalFree(h);
        return nullptr;
    }
    FixedHeader hdr{kFixedMagicLocal, h.Value(), size, 0};
    std::memcpy(p, &hdr, sizeof hdr);
    return p + sizeof(FixedHeader);
}

KSTREXPR_API int32_t dfreeFixed(void *block) {
    FixedHeader *h = HeaderOf(block, kFixedMagicLocal);
    if (!h)
        return 0;
    HLOCAL handle = HLOCAL::FromValue(h->handle);
    h->magic = 0;
    MemLocalUnlock(handle);
    MemLocalFree(handle);
    return 0;
}

KSTREXPR_API int32_t dallocG(HGLOBAL *handle, void **address, uint32_t size) {
    HGLOBAL h = MemGlobalAlloc(size);
    if (!h)
        return EXPR_ERR_NOMEM;
    void *p = MemGlobalLock(h);
    if (!p) {
        MemGlobalFree(h);
        return EXPR_ERR_NOMEM;
    }
    *handle = h;
    *address = p;
    return 0;
}

KSTREXPR_API int32_t dfreeG(HGLOBAL handle) {
    if (handle) {
        MemGlobalUnlock(handle);
        MemGlobalFree(handle);
    }
    return 0;
}

KSTREXPR_API int32_t dalloc(HLOCAL *handle, void **address, uint32_t size) {
    HLOCAL h = MemLocalAlloc(size);
    if (!h)
        return EXPR_ERR_NOMEM;
    void *p = MemLocalLock(h);
    if (!p) {
        MemLocalFree(h);
        return EXPR_ERR_NOMEM;
    }
    *handle = h;
    *address = p;
    return 0;
}

KSTREXPR_API int32_t dfree(HLOCAL handle) {
    if (handle) {
        MemLocalUnlock(handle);
        MemLocalFree(handle);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Start and end.

KSTREXPR_API int32_t ExprInit(HMODULE module, ExprLocale **localeOut, ExprHostHooks **hooksOut, int32_t reserved,
                              const char *language) {
    (void)reserved;
    // Outputs are defined on every path: null until the library is ready.
    if (localeOut)
        *localeOut = nullptr;
    if (hooksOut)
        *hooksOut = nullptr;

    // 1. Scratch areas.
    if (int32_t st = InitScratch(); st != 0)
        return st;

    // 2. Locale block.
    auto *loc = static_cast<ExprLocale *>(dallocGFixed(sizeof(ExprLocale)));
    if (!loc)
        return EXPR_ERR_NOMEM;

    // 3. Resource library.
    if (!gExprLibrary.resourceLibrary)
        gExprLibrary.resourceLibrary = FindResourceLibrary(SafeLanguage(language));
    HMODULE res = gExprLibrary.resourceLibrary;
    if (!res) {
        dfreeGFixed(loc);
        return EXPR_ERR_NORESOURCE;
    }

    // 4. String groups.
    int32_t st = 0;
    struct Group {
        const char **dest;
        uint32_t first;
        int32_t count;
    } groups[] = {
        {loc->functionNames, 66, EXPR_FUNCTION_COUNT},
        {loc->monthNames, 20, 12},
        {loc->monthShortNames, 32, 12},
        {loc->dayNames, 44, 7},
        {loc->dayShortNames, 51, 7},
        {loc->ordinalTexts, 58, 4},
        {loc->ordinalShortTexts, 62, 4},
        {loc->keywordTexts, 189, 3},
        {loc->numberWords, 1336, 100},
    };
    for (const Group &gr : groups)
        if ((st = LoadStringGroup(res, gr.dest, gr.first, gr.count, nullptr, nullptr)) != 0)
            return st;
    char **rules = nullptr;
    uint32_t ruleCount = 0;
    if ((st = LoadStringGroup(res, nullptr, 192, -1, &rules, &ruleCount)) != 0)
        return st;
    loc->soundsLikeRules = rules;
    loc->soundsLikeRuleCount = ruleCount;

    // 5. Keywords of the scanner.
    for (int i = 0; i < 3; ++i)
        gExprLibrary.keywords[i] = loc->keywordTexts[i];

    // 6. Function information words (bounded by the resource's size).
    uint32_t infoSize = 0;
    const uint8_t *info = FindResourceBytes(res, 10, 25110, &infoSize);
    if (!info)
        return EXPR_ERR_NORESOURCE;
    for (uint32_t i = 0; i < EXPR_FUNCTION_COUNT && (i + 1) * 4 <= infoSize; ++i) {
        int32_t w = static_cast<int32_t>(info[4 * i] | (info[4 * i + 1] << 8) | (info[4 * i + 2] << 16) |
                                         (static_cast<uint32_t>(info[4 * i + 3]) << 24));
        if (w == -1)
            break;
        loc->functionInfo[i] = w;
    }

    // 7. Sounds-like codes.
    auto *codes = static_cast<uint8_t *>(dallocGFixed(ruleCount ? ruleCount : 1));
    if (!codes)
        return EXPR_ERR_NOMEM;
    for (uint32_t i = 0; i < ruleCount; ++i) {
        UpperCase(rules[i]);
        char buf[16];
        if (LoadStr(res, 692 + i, buf, sizeof buf) > 0) {
            buf[1] = 0;
            UpperCase(buf);
            codes[i] = static_cast<uint8_t>(buf[0]);
        }
    }
    loc->soundsLikeCodes = codes;

    // 8. Bit counts from the caller's module.
    uint32_t bitsSize = 0;
    const uint8_t *bits = module ? FindResourceBytes(module, 500, 26996, &bitsSize) : nullptr;
    if (!bits || bitsSize < 256)
        return EXPR_ERR_NOMEM;
    std::memcpy(loc->bitCountTable, bits, 256);

    // 9, 10. Host hooks and the key scratch buffer.
    auto *hooks = static_cast<ExprHostHooks *>(dallocGFixed(sizeof(ExprHostHooks)));
    if (!hooks)
        return EXPR_ERR_NOMEM;
    auto *scratch = static_cast<uint8_t *>(dallocGFixed(kKeyScratch));
    if (!scratch) {
        dfreeGFixed(loc);
        return EXPR_ERR_NOMEM;
    }
    gExprLibrary.keyScratch = scratch;
    gExprLibrary.keyScratchSize = kKeyScratch;

    // 11, 12. Picture letters and the compiler's tables.
    for (uint32_t i = 0; i < 19; ++i) {
        char buf[16];
        if (LoadStr(res, i + 1, buf, sizeof buf) > 0)
            hooks->pictureLetters[i] = buf[0];
    }
    loc->pictureLetters = hooks->pictureLetters;
    loc->argCountTable = kArgCounts;
    loc->summarySizeTable = kSummarySizes;

    // 13. True and false words of the caller's module.
    int32_t n = module ? LoadStr(module, 416, loc->trueText, 14) : 0;
    if (n <= 0) {
        std::strcpy(loc->trueText, "Yes");
        n = 3;
    }
    loc->trueTextLength = n;
    n = module ? LoadStr(module, 417, loc->falseText, 14) : 0;
    if (n <= 0) {
        std::strcpy(loc->falseText, "No");
        n = 2;
    }
    loc->falseTextLength = n;

    // 14, 15. Number words.
    LoadFixed(res, 1440, loc->overflowText, 9);
    LoadFixed(res, 1449, loc->minusText, 9);
    LoadFixed(res, 1439, loc->billionsWord, 9);
    LoadFixed(res, 1438, loc->millionsWord, 9);
    LoadFixed(res, 1437, loc->thousandsWord, 9);
    LoadFixed(res, 1436, loc->hundredsWord, 9);
    LoadFixed(res, 1441, loc->zeroWord, 7);
    LoadFixed(res, 1442, loc->joinWord, 7);
    LoadFixed(res, 1443, loc->tenthWord, 7);
    char *fractions[] = {loc->tenthsWord, loc->hundredthWord, loc->hundredthsWord, loc->thousandthWord,
                         loc->thousandthsWord};
    for (uint32_t i = 0; i < 5; ++i)
        LoadFixed(res, 1444 + i, fractions[i], 15);
    char flag[16];
    LoadFixed(res, 1450, flag, 16);
    loc->scaleWordsFlag = (flag[0] == 'N' || flag[0] == 'n') ? 0 : 1;

    // 16. Outputs.
    loc->resourceLibrary = res;
    gExprLibrary.locale = loc;
    gExprLibrary.hooks = hooks;
    if (localeOut)
        *localeOut = loc;
    if (hooksOut)
        *hooksOut = hooks;
    return 0;
}

KSTREXPR_API int32_t ExprExit(void) { return 0; }

// Process detach: the resource library is released with the library.
__attribute__((destructor)) static void ExprDetach() {
    if (gExprLibrary.resourceLibrary) {
        FreeResourceModule(gExprLibrary.resourceLibrary);
        gExprLibrary.resourceLibrary = nullptr;
    }
}
