// Currencies, their pictures and the decimal places of picture texts.
#include "kestrane/palette/currency.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/datadlg/format_choices.h"
#include "kestrane/palette/picture_text.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int kDisplayLanguageString = 361;
constexpr int kFallbackSymbolString = 8095; // 8096-8098: digits, positive and negative pattern
constexpr uint32_t kNameFlags = 0x3ED7;
constexpr int kSymbolSize = 30;
constexpr uint8_t kCurrencyChoiceFlags = 0x11;

// Copies text into out (kPictureBufferSize bytes), cut to fit.
void CopyPicture(char *out, const std::string &text) {
    const size_t n = text.size() < size_t(kPictureBufferSize - 1) ? text.size() : size_t(kPictureBufferSize - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// A locale's name (item) in language into buffer (100 bytes), which first
// holds the locale as its key.
bool AskName(uint16_t language, uint16_t locale, uint32_t item, char *buffer) {
    std::memset(buffer, 0, kPictureBufferSize);
    buffer[0] = char(locale & 0xFF);
    buffer[1] = char(locale >> 8);
    uint32_t size = kPictureBufferSize;
    const bool answered = CallQisAlternateSubset(language, item, kNameFlags, buffer, 2, &size) != 0;
    buffer[kPictureBufferSize - 1] = 0;
    return answered;
}

// A 16-bit convention of locale; fallback when the service has none.
uint16_t AskNumber(uint16_t locale, uint32_t item, uint16_t fallback) {
    char value[4] = {};
    uint32_t size = sizeof value;
    if (!CallQisQueryMagic(locale, item, 0, value, &size) || size < 2)
        return fallback;
    return uint16_t(uint8_t(value[0]) | uint8_t(value[1]) << 8);
}

// A number of the language module's strings; fallback for an empty one.
uint16_t StringNumber(int id, uint16_t fallback) {
    const std::string text = LoadTextString(id);
    return text.empty() ? fallback : uint16_t(std::strtoul(text.c_str(), nullptr, 10));
}

// The negative part for pattern code (symbol S, number N, space " ").
std::string NegativePart(int code, const std::string &s, const std::string &n) {
    const std::string sp = "\" \"";
    switch (code) {
    case 1:
        return "-" + s + n;
    case 2:
        return s + "-" + n;
    case 3:
        return s + n + "-";
    case 4:
        return "(" + n + s + ")";
    case 5:
        return "-" + n + s;
    case 6:
        return n + "-" + s;
    case 7:
        return n + s + "-";
    case 8:
        return "-" + n + sp + s;
    case 9:
        return "-" + s + sp + n;
    case 10:
        return n + sp + s + "-";
    case 11:
        return s + sp + n + "-";
    case 12:
        return s + sp + "-" + n;
    case 13:
        return n + "-" + sp + s;
    case 14:
        return "(" + s + sp + n + ")";
    case 15:
        return "(" + n + sp + s + ")";
    default:
        return "(" + s + n + ")";
    }
}

std::string PositivePart(int code, const std::string &s, const std::string &n) {
    const std::string sp = "\" \"";
    switch (code) {
    case 1:
        return n + s;
    case 2:
        return s + sp + n;
    case 3:
        return n + sp + s;
    default:
        return s + n;
    }
}

// Room for one more character in the picture that holds at.
bool Fits(const char *picture) { return std::strlen(picture) + 1 < size_t(kPictureBufferSize); }

// Brings the decimals between point and end (either may be null) of one
// section to count; inserts at end, deletes before it.
void SetSectionDecimals(char *picture, char *point, char *end, int have, char pointChar, int count) {
    if (point && end && point <= end) {
        for (int c = have; c < count && Fits(picture); ++c)
            InsertFirstCharacter('0', end);
        for (int c = have; c > count && end > point + 1; --c) {
            --end;
            DeleteFirstCharacter(end);
        }
    } else if (!point && end && count > 0 && Fits(picture)) {
        InsertFirstCharacter(pointChar, end++);
        for (int c = 0; c < count && Fits(picture); ++c)
            InsertFirstCharacter('0', end++);
    }
}

} // namespace

void WrapInParentheses(char *text) {
    PrependText(text, "(");
    AppendText(text, ")");
}

void AppendText(char *text, const char *tail) {
    if (!text || !tail)
        return;
    CopyPicture(text, std::string(text) + tail);
}

void PrependText(char *text, const char *prefix) {
    if (!text || !prefix)
        return;
    CopyPicture(text, std::string(prefix) + text);
}

void GetDefaultCurrencyPicture(char *out) {
    if (out)
        CopyPicture(out, kDefaultCurrencyPicture);
}

uint32_t ParseHexNumber(const char *text) {
    if (!text)
        return 0;
    char block[10] = {};
    std::strncpy(block, text, 9);
    uint32_t value = 0, weight = 1;
    for (int i = int(std::strlen(block)) - 1; i >= 0; --i, weight <<= 4) {
        const char c = char(std::tolower(uint8_t(block[i])));
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c == 'h' || c == 'x')
            digit = 0;
        else
            return 0;
        value += digit * weight;
    }
    return value;
}

uint16_t GetDisplayLocaleId() {
    char text[65] = "";
    LoadLanguageString(kDisplayLanguageString, text, sizeof text);
    const uint32_t id = ParseHexNumber(text);
    return id ? uint16_t(id) : kDefaultDisplayLanguage;
}

int GetCurrencyLocaleName(uint16_t language, uint16_t locale, char *out) {
    if (!out)
        return 0;
    EnsureQisBinding(AppState().programInstance);
    char name[kPictureBufferSize], other[kPictureBufferSize] = {};
    AskName(language, locale, kQisLocaleName, name);
    // The second buffer starts as the key: a name the service did not give
    // stays equal to it.
    other[0] = char(locale & 0xFF);
    other[1] = char(locale >> 8);
    if (name[0] && std::strcmp(name, other) != 0) {
        bool ambiguous = false;
        uint32_t at = CurrencyTableStart();
        uint16_t key = 0;
        while (!ambiguous && CurrencyTableNext(&at, &key)) {
            if (key == locale)
                continue;
            AskName(language, key, kQisLocaleName, other);
            ambiguous = std::strcmp(name, other) == 0;
        }
        if (ambiguous) {
            if (AskName(language, locale, kQisLocaleName2, other) && other[0]) {
                AppendText(name, " - ");
                AppendText(name, other);
            }
            if (char *paren = std::strchr(name, '('))
                *paren = 0;
        }
    }
    if (!name[0] || std::strcmp(name, other) == 0)
        return 0;
    std::strcpy(out, name);
    return int(std::strlen(name));
}

int FillCurrencyEntry(uint16_t locale, CurrencyEntry *entry, uint16_t language) {
    if (!entry)
        return 0;
    char buffer[kPictureBufferSize] = {};
    // A locale without a name is removed by the table's loader.
    if (!GetCurrencyLocaleName(language, locale, buffer))
        return 0;
    entry->name = buffer;
    BuildCurrencyPicture(locale, buffer);
    entry->picture = buffer;
    return 1;
}

CurrencyConventions BoundCurrencyConventions(CurrencyConventions c) {
    if (c.digits > 8)
        c.digits = 2;
    if (c.positive > 3)
        c.positive = 0;
    if (c.negative > 15)
        c.negative = 0;
    return c;
}

int BuildCurrencyPicture(uint16_t locale, char *out) {
    if (!out)
        return 0;
    EnsureQisBinding(AppState().programInstance);
    char symbol[kSymbolSize + 1] = {};
    uint32_t size = kSymbolSize;
    CallQisQueryMagic(locale, kQisCurrencySymbol, 0, symbol, &size);
    symbol[kSymbolSize] = 0;
    CurrencyConventions asked;
    if (symbol[0]) {
        asked.digits = AskNumber(locale, kQisCurrencyDigits, asked.digits);
        asked.positive = AskNumber(locale, kQisCurrencyPositive, asked.positive);
        asked.negative = AskNumber(locale, kQisCurrencyNegative, asked.negative);
    } else {
        LoadLanguageString(kFallbackSymbolString, symbol, sizeof symbol);
        asked.digits = StringNumber(kFallbackSymbolString + 1, asked.digits);
        asked.positive = StringNumber(kFallbackSymbolString + 2, asked.positive);
        asked.negative = StringNumber(kFallbackSymbolString + 3, asked.negative);
    }
    const CurrencyConventions bounded = BoundCurrencyConventions(asked);
    const uint16_t digits = bounded.digits, positive = bounded.positive, negative = bounded.negative;
    const DriverIntlSettings &intl = IntlSettings().Values();
    const char decimal = intl.decimalSeparator, thousands = intl.thousandsSeparator;
    const std::string quoted = std::string("\"") + symbol + "\"";
    if (PaletteState *s = PaletteStateBlock(); s && s->blockMap && !s->blockMap->count(locale)) {
        if (auto *r = new (std::nothrow) CurrencyCacheRecord) {
            r->decimal[0] = decimal;
            r->thousands[0] = thousands;
            std::strncpy(r->symbol, quoted.c_str(), sizeof r->symbol - 1);
            r->negative = negative;
            (*s->blockMap)[locale] = r;
        }
    }
    std::string number = "##0";
    if (decimal && digits > 0)
        number += decimal + std::string(digits, '0');
    if (thousands)
        number = std::string("#") + thousands + number;
    std::string picture = PositivePart(positive, quoted, number) + ";" + NegativePart(negative, quoted, number);
    size_t quotes = 0;
    for (char c : picture)
        quotes += c == '"';
    if (quotes % 2) {
        CopyPicture(out, picture);
        return 1;
    }
    for (size_t at; (at = picture.find("\"\"")) != std::string::npos;)
        picture.erase(at, 2);
    CopyPicture(out, picture);
    return 2;
}

namespace {

// The flag map of a format kind in the state's object map; null without one.
FormatChoiceFlagMap *ChoiceFlagsOf(uint16_t kind) {
    PaletteState *s = PaletteStateBlock();
    if (!s || !s->objectMap)
        return nullptr;
    const auto found = s->objectMap->find(kind);
    return found == s->objectMap->end() ? nullptr : dynamic_cast<FormatChoiceFlagMap *>(found->second);
}

} // namespace

uint16_t ResetFormatChoiceFlags(uint16_t kind) {
    PaletteState *s = PaletteStateBlock();
    if (!s || !s->objectMap)
        return kind;
    PaletteCachedObject *&slot = (*s->objectMap)[kind];
    delete slot;
    slot = new (std::nothrow) FormatChoiceFlagMap;
    if (!slot)
        s->objectMap->erase(kind);
    return kind;
}

void SetFormatChoiceFlags(uint16_t kind, intptr_t choice, uint8_t flags) {
    if (FormatChoiceFlagMap *m = ChoiceFlagsOf(kind))
        m->flags[choice] = flags;
}

uint8_t GetFormatChoiceFlags(uint16_t kind, intptr_t choice) {
    const FormatChoiceFlagMap *m = ChoiceFlagsOf(kind);
    if (!m)
        return 0xFF;
    const auto found = m->flags.find(choice);
    return found == m->flags.end() ? 0xFF : found->second;
}

void AddCurrencyPictureToCombo(int index, HWND list, HWND combo) {
    const LRESULT key = SendMessageA(list, LB_GETITEMDATA, WPARAM(index), 0);
    char picture[kPictureBufferSize] = "";
    if (key == 0)
        GetDefaultCurrencyPicture(picture);
    else if (key != -1)
        BuildCurrencyPicture(uint16_t(key), picture);
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(picture));
    if (at >= 0)
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(key));
}

int FillCurrencyLists(HWND dialog) {
    HWND list = GetDlgItem(dialog, kCurrencyNameList), combo = GetDlgItem(dialog, kCurrencyPictureBox);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SetWindowLongA(list, GWL_STYLE, LONG(GetWindowLongA(list, GWL_STYLE) | LBS_SORT));
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (!CurrencyTableStart())
        LoadCurrencyTable();
    ResetFormatChoiceFlags(kFormatCurrencyRadio);
    SetFormatChoiceFlags(kFormatCurrencyRadio, 0, kCurrencyChoiceFlags);
    const uint16_t display = GetDisplayLocaleId();
    int remembered = 0;
    uint32_t at = CurrencyTableStart();
    uint16_t locale = 0;
    while (const CurrencyEntry *e = CurrencyTableNext(&at, &locale)) {
        const LRESULT n = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(e->name.c_str()));
        if (n >= 0)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(n), LPARAM(locale));
        const LRESULT c = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(e->picture.c_str()));
        if (c >= 0)
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(c), LPARAM(locale));
        SetFormatChoiceFlags(kFormatCurrencyRadio, locale, kCurrencyChoiceFlags);
        if (locale == display)
            remembered = int(c);
    }
    return remembered;
}

int CountPictureDecimals(const char *text) {
    const char *end = FindDecimalPlacesEnd(text);
    const char *point = FindPictureDecimalPoint(text);
    if (!end || !point)
        return 0;
    return point < end ? int(end - point - 1) : -1;
}

void SetPictureDecimals(char *text, char point, int count) {
    if (!text || count < 0)
        return;
    char *end = const_cast<char *>(FindDecimalPlacesEnd(text));
    char *dot = const_cast<char *>(FindPictureDecimalPoint(text));
    SetSectionDecimals(text, dot, end, end && dot ? CountPictureDecimals(text) : 0, point, count);
    const char *mark = FindPictureSectionMark(text);
    if (!mark)
        return;
    char *dot2 = const_cast<char *>(FindPictureDecimalPoint(mark));
    char *end2 = const_cast<char *>(FindNegativeDigitsEnd(text));
    SetSectionDecimals(text, dot2, end2, CountNegativeDecimals(text), point, count);
}

void InstallCurrencyTableFill() {
    CurrencyTableHooks().fillEntry = FillCurrencyEntry;
    FormatChoiceFlags().reset = [](uint16_t kind) { ResetFormatChoiceFlags(kind); };
    FormatChoiceFlags().set = SetFormatChoiceFlags;
    DisplayFormatDialogHooks().fillCurrencies = FillCurrencyLists;
    DisplayFormatDialogHooks().pictureDecimals = [](HWND, int, const char *picture) {
        return CountPictureDecimals(picture);
    };
    DisplayFormatDialogHooks().setPictureDecimals = [](HWND, int box, char *picture, int count) {
        SetPictureDecimals(
            picture, box == kCurrencyPictureBox ? GetCurrencyDecimalPoint() : IntlSettings().Values().decimalSeparator,
            count);
    };
}
