// Imported text from the file's character set into the book's, through the
// character-set conversion library ZVSCMO10 and its UCS-2 set between the
// two: file set, then UCS-2, then the system's set (code page 1252 here).
#include <cstdlib>
#include <cstring>

#include "book/exchange/exchange_private.h"
#include "outside/zvscmo10/zvscmo10.h"
#include "platform/kernel/module.h"
#include "vyiso32/vyiso32.h"

using namespace exchange;

namespace {

constexpr char kLibrary[] = "ZVSCMO10.DLL";
constexpr uint16_t kCountry = 1; // the locale number the library records
constexpr size_t kLocaleSize = 8;
// The longest text of the book's set that one UCS-2 unit becomes: two
// bytes in the double-byte sets.
constexpr size_t kBytesPerUnit = 2;

struct Library {
    HMODULE module;
    CSMOpenCharSetFn open;
    CSMCloseCharSetFn close;
    CSMConvertFn convert;
    CSMStrLenFn length;
    CSMCodePageToSetFn pageToSet;
};

// The library stays loaded once it is: converters are made per import.
Library *Bound() {
    static Library library{};
    if (!library.module) {
        HMODULE module = LoadLibraryA(kLibrary);
        if (!module) {
            PlReportError(PL_ERROR_PROGRAM, kLibrary);
            return nullptr;
        }
        library.open = reinterpret_cast<CSMOpenCharSetFn>(GetProcAddress(module, "CSMOpenCharSet"));
        library.close = reinterpret_cast<CSMCloseCharSetFn>(GetProcAddress(module, "CSMCloseCharSet"));
        library.convert = reinterpret_cast<CSMConvertFn>(GetProcAddress(module, "CSMConvert"));
        library.length = reinterpret_cast<CSMStrLenFn>(GetProcAddress(module, "CSMStrLen"));
        library.pageToSet = reinterpret_cast<CSMCodePageToSetFn>(GetProcAddress(module, "CSMCodePageToSet"));
        if (!library.open || !library.close || !library.convert || !library.length || !library.pageToSet) {
            FreeLibrary(module);
            library = Library{};
            PlReportError(PL_ERROR_PROGRAM, kLibrary);
            return nullptr;
        }
        library.module = module;
    }
    return &library;
}

// The common answer to a failure of the conversion library: error 1,
// whatever its code; the caller stops.
int32_t HandleCCSTRError(int32_t) { return PlReportError(PL_ERROR_INTERNAL); }

} // namespace

int32_t CreateConverters(PIMPORTDIALOG dialog) {
    Library *l = Bound();
    if (!l)
        return 0;
    char locale[kLocaleSize] = "";
    PlGetLanguageCode(locale, sizeof locale);
    const uint16_t country = kCountry;
    const uint32_t page = PlGetCodePage(FALSE);
    uint16_t bookSet = 0;
    int32_t code = l->pageToSet(&page, 1, &bookSet);
    uint32_t *c = dialog->converters;
    if (code == CSM_OK)
        code = l->open(&c[EXCHANGE_CONVERTER_BOOK], &country, locale, bookSet);
    if (code == CSM_OK)
        code = l->open(&c[EXCHANGE_CONVERTER_FILE], &country, locale, dialog->characterSet);
    if (code == CSM_OK)
        code = l->open(&c[EXCHANGE_CONVERTER_INTERMEDIATE], &country, locale, CSM_SET_UCS2);
    return code == CSM_OK ? 1 : HandleCCSTRError(code);
}

void ReleaseConverters(PIMPORTDIALOG dialog) {
    Library *l = Bound();
    for (uint32_t &converter : dialog->converters) {
        if (converter && l)
            l->close(converter);
        converter = 0;
    }
}

int32_t CodePageTranslate(LPCSTR text, const uint32_t converters[EXCHANGE_CONVERTERS], LPSTR *out) {
    *out = nullptr;
    if (!text || !text[0])
        return 0;
    Library *l = Bound();
    if (!l)
        return 0;
    // Every byte of the file's text is at most one UCS-2 unit.
    const size_t middleSize = (std::strlen(text) + 1) * sizeof(uint16_t);
    GlobalBlock middle{};
    if (!GlobalZero(middleSize, &middle))
        return 0;
    int32_t code = l->convert(converters[EXCHANGE_CONVERTER_FILE], converters[EXCHANGE_CONVERTER_INTERMEDIATE],
                              CSM_OPT_TERMINATED, text, -1, middle.bytes, static_cast<int32_t>(middleSize));
    char *translated = nullptr;
    if (code >= 0) {
        const size_t units = l->length(converters[EXCHANGE_CONVERTER_INTERMEDIATE], middle.bytes,
                                       static_cast<uint32_t>(middleSize / sizeof(uint16_t)));
        const size_t size = units * kBytesPerUnit + 1;
        translated = static_cast<char *>(LocalZero(size));
        code = !translated
                   ? CSM_ERR_BAD_ARGUMENT
                   : l->convert(converters[EXCHANGE_CONVERTER_INTERMEDIATE], converters[EXCHANGE_CONVERTER_BOOK],
                                CSM_OPT_TERMINATED, middle.bytes, -1, translated, static_cast<int32_t>(size));
    }
    GlobalRelease(&middle);
    if (code < 0) {
        LocalRelease(translated);
        return translated ? HandleCCSTRError(code) : 0;
    }
    *out = translated;
    return 1;
}
