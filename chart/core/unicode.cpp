// The code-page state and the Unicode string helpers over ZVSCMO10
// (unicode.h).
#include "chart/core/unicode.h"

#include <cstring>

#include "chart/core/engine.h"
#include "outside/zvscmo10/zvscmo10.h"
#include "platform/base/codepage.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/pm/codepage.h"
#include "platform/res/resource.h"

namespace {

constexpr const char *kConversionLibrary = "ZVSCMO10.DLL";
constexpr uint32_t kStateBytes = 66;
constexpr int kLanguageClassBytes = 20;
constexpr int kLanguageTextBytes = 256;
constexpr INT kDefaultCountry = 1;
constexpr int32_t kMaxChars = 0xFFFF;

struct FixedClass {
    const char *code;
    int32_t language_class;
    uint16_t set_id;
};
constexpr FixedClass kFixedClasses[] = {
    {"JPN", 30, 18},
    {"CHT", 31, 26},
    {"CHI", 32, 27},
    {"KOR", 33, 24},
};

template <typename Fn> Fn Entry(const char *name) {
    ChtModuleState &m = chModule();
    if (!m.conversion_library)
        m.conversion_library = chLoadDLL(m.own_module, kConversionLibrary);
    if (!m.conversion_library)
        return nullptr;
    return reinterpret_cast<Fn>(GetProcAddress(m.conversion_library, name));
}

ChtCodePageState *State() { return chModule().code_pages; }

uint32_t UnicodeSet() { return State() ? State()->unicode_set : 0; }
uint32_t AnsiSet() { return State() ? State()->ansi_set : 0; }

int32_t Convert(uint32_t from, uint32_t to, const void *src, void *dst, uint32_t dst_bytes) {
    auto convert = Entry<CSMConvertFn>("CSMConvert");
    if (!convert || dst_bytes == 0)
        return 0;
    const uint16_t options = uint16_t((State() ? State()->options : 0) | CHT_CONVERT_OPTION);
    return convert(from, to, options, src, -1, dst, int32_t(dst_bytes > INT32_MAX ? INT32_MAX : dst_bytes));
}

size_t UniUnits(const uint16_t *text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

void CloseSet(uint32_t *handle) {
    if (*handle == 0)
        return;
    if (auto close = Entry<CSMCloseCharSetFn>("CSMCloseCharSet"))
        close(*handle);
    *handle = 0;
}

} // namespace

uint32_t UNIOpenCharSet(uint16_t set_id) {
    ChtModuleState &m = chModule();
    if (!m.intl_read) {
        m.intl_read = true;
        m.country_code = uint16_t(GetProfileIntA("intl", "iCountry", kDefaultCountry));
        GetProfileStringA("intl", "sLanguage", "enu", m.language_text, kLanguageTextBytes);
    }
    auto open = Entry<CSMOpenCharSetFn>("CSMOpenCharSet");
    if (!open)
        return 0;
    CSMHandle handle = 0;
    return open(&handle, &m.country_code, m.language_text, set_id) == CSM_OK ? handle : 0;
}

int32_t UNIGetLanguageClass(void) {
    ChtModuleState &m = chModule();
    if (m.language_class)
        return m.language_class;
    char language[kLanguageClassBytes] = "";
    GetProfileStringA("intl", "sLanguage", "", language, kLanguageClassBytes);
    m.language_class = CHT_LANGUAGE_CLASS_DEFAULT;
    for (const FixedClass &c : kFixedClasses)
        if (lstrcmpiA(language, c.code) == 0)
            m.language_class = c.language_class;
    return m.language_class;
}

int32_t UNIInitCodePages(void) {
    ChtModuleState &m = chModule();
    if (m.code_pages)
        return 1;
    auto *state = static_cast<ChtCodePageState *>(
        chMEM_ALLOC(kStateBytes > sizeof(ChtCodePageState) ? kStateBytes : uint32_t(sizeof(ChtCodePageState))));
    if (!state)
        return 0;
    m.code_pages = state;
    state->options = 0;
    state->unicode_set = UNIOpenCharSet(CHT_SET_UNICODE);
    const int32_t language_class = UNIGetLanguageClass();
    uint16_t ansi_id = 0;
    for (const FixedClass &c : kFixedClasses)
        if (c.language_class == language_class)
            ansi_id = c.set_id;
    if (!ansi_id) {
        ULONG page = 0, bytes = 0;
        DosQueryCp(sizeof page, &page, &bytes);
        const uint32_t pages[1] = {page};
        if (auto to_set = Entry<CSMCodePageToSetFn>("CSMCodePageToSet"))
            to_set(pages, 1, &ansi_id);
    }
    state->ansi_set = ansi_id ? UNIOpenCharSet(ansi_id) : 0;
    return 1;
}

void UNITermCodePages(void) {
    ChtModuleState &m = chModule();
    if (ChtCodePageState *state = m.code_pages) {
        CloseSet(&state->unicode_set);
        CloseSet(&state->ansi_set);
        CloseSet(&state->import_set);
        for (uint32_t &h : state->further_sets)
            CloseSet(&h);
        chMEM_FREE(state);
        m.code_pages = nullptr;
    }
    if (m.conversion_library)
        FreeLibrary(m.conversion_library);
    m.conversion_library = HMODULE();
}

uint16_t chUniLength(const uint16_t *text) {
    if (!text || text[0] == 0)
        return 0;
    auto length = Entry<CSMStrLenFn>("CSMStrLen");
    return length ? uint16_t(length(UnicodeSet(), text, kMaxChars)) : 0;
}

uint16_t *chUniCopy(uint16_t *dst, uint32_t dst_bytes, const uint16_t *src) {
    if (auto copy = Entry<CSMStrCpyFn>("CSMStrCpy"))
        copy(UnicodeSet(), dst, int32_t(dst_bytes > INT32_MAX ? INT32_MAX : dst_bytes), src);
    return dst;
}

uint16_t *chUniCopyN(uint16_t *dst, uint32_t dst_bytes, const uint16_t *src, uint16_t n) {
    if (auto copy = Entry<CSMStrNCpyFn>("CSMStrNCpy"))
        copy(UnicodeSet(), dst, int32_t(dst_bytes > INT32_MAX ? INT32_MAX : dst_bytes), src, n);
    return dst;
}

int32_t chAnsiToUni(uint16_t *dst, uint32_t dst_bytes, const char *src) {
    return Convert(AnsiSet(), UnicodeSet(), src, dst, dst_bytes);
}

int32_t chUniToAnsi(char *dst, uint32_t dst_bytes, const uint16_t *src) {
    if (!dst || dst_bytes == 0)
        return 0;
    if (!src || src[0] == 0) {
        dst[0] = 0;
        return 0;
    }
    return Convert(UnicodeSet(), AnsiSet(), src, dst, dst_bytes);
}

int32_t chImpDataToAnsi(char *dst, uint32_t dst_bytes, const char *src) {
    if (!dst || dst_bytes == 0)
        return 0;
    dst[0] = 0;
    if (!src || src[0] == 0)
        return 0;
    const size_t bytes = std::strlen(src);
    if (bytes > (UINT32_MAX - 2) / 2)
        return 0;
    const uint32_t buffer_bytes = uint32_t(2 * bytes + 2);
    void *buffer = chMEM_ALLOC(buffer_bytes);
    if (!buffer)
        return 0;
    Convert(State() ? State()->import_set : 0, UnicodeSet(), src, buffer, buffer_bytes);
    const int32_t result = Convert(UnicodeSet(), AnsiSet(), buffer, dst, dst_bytes);
    chMEM_FREE(buffer);
    return result;
}

uint16_t UNIDbcsByteCount(const char *text, uint16_t n) {
    if (!text)
        return 0;
    uint32_t bytes = 0;
    for (uint16_t i = 0; i < n && text[bytes]; ++i) {
        if (IsDBCSLeadByte(BYTE(text[bytes])) && text[bytes + 1])
            bytes += 2;
        else
            bytes += 1;
    }
    return uint16_t(bytes);
}

HMODULE chLoadSecondLanguageLibrary(HMODULE library, const char *letters) {
    if (library)
        return library;
    char name[] = "ZCHN22EN.DLL";
    if (letters && letters[0] && letters[1]) {
        name[6] = letters[0];
        name[7] = letters[1];
    }
    return chLoadDLL(chModule().own_module, name);
}

uint16_t chLoadLanguageResource(HMODULE library, uint16_t id, const char *letters, void *buffer, uint16_t size) {
    HMODULE module = chLoadSecondLanguageLibrary(library, letters);
    if (!module)
        return 0;
    uint16_t copied = 0;
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(CHT_LANGUAGE_RESOURCE_TYPE));
    if (info) {
        const DWORD bytes = SizeofResource(module, info);
        if (bytes <= size && buffer) {
            HGLOBAL data = LoadResource(module, info);
            const void *p = data ? LockResource(data) : nullptr;
            if (p) {
                std::memcpy(buffer, p, bytes);
                copied = uint16_t(bytes);
            }
        }
    }
    if (!library)
        FreeLibrary(module);
    return copied;
}

// ---- The exported helpers -------------------------------------------------------

KST_API uint16_t UNIstrlen(const uint16_t *text) { return chUniLength(text); }

KST_API uint16_t *UNIstrcpy(uint16_t *dst, const uint16_t *src) {
    if (!dst || !src)
        return dst;
    return chUniCopy(dst, uint32_t(2 * (UniUnits(src) + 1)), src);
}

KST_API uint16_t *UNIstrncpy(uint16_t *dst, const uint16_t *src, uint16_t n) {
    if (!dst || !src)
        return dst;
    return chUniCopyN(dst, uint32_t(2 * (uint32_t(n) + 1)), src, n);
}

KST_API int32_t UNIStrcpyAnsiToUni(uint16_t *dst, const char *src) {
    if (!dst || !src)
        return 0;
    return chAnsiToUni(dst, uint32_t(2 * (std::strlen(src) + 1)), src);
}

KST_API int32_t UNIStrcpyUniToAnsi(char *dst, const uint16_t *src) {
    if (!dst)
        return 0;
    return chUniToAnsi(dst, src ? uint32_t(2 * UniUnits(src) + 1) : 1, src);
}

KST_API int32_t UNIOpenImpDataStrHandle(uint16_t set_id) {
    ChtCodePageState *state = State();
    if (!state)
        return 1;
    CloseSet(&state->import_set);
    state->import_set = UNIOpenCharSet(set_id);
    return 1;
}

KST_API int32_t UNIStrcpyImpDataToAnsi(char *dst, const char *src) {
    if (!dst)
        return 0;
    return chImpDataToAnsi(dst, src ? uint32_t(2 * std::strlen(src) + 1) : 1, src);
}
