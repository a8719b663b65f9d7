// Parts of number and currency picture texts (the code page is single-byte:
// a character is a byte).
#include "kestrane/palette/picture_text.h"

#include <cstring>

#include "kestrane/palette/currency.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/intl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

enum class PictureKind { None, Number, Currency };

HWND FormatDialog() {
    const PaletteState *s = PaletteStateBlock();
    return s && s->formatDialog && IsWindow(s->formatDialog) ? s->formatDialog : HWND();
}

PictureKind KindOf(HWND dialog) {
    if (!dialog)
        return PictureKind::None;
    if (IsDlgButtonChecked(dialog, kFormatNumberRadio) == BST_CHECKED)
        return PictureKind::Number;
    if (IsDlgButtonChecked(dialog, kFormatCurrencyRadio) == BST_CHECKED)
        return PictureKind::Currency;
    return PictureKind::None;
}

LRESULT CurrentEntry(HWND dialog, int box) { return SendDlgItemMessageA(dialog, box, CB_GETCURSEL, 0, 0); }

// The kept record of the currency box's current entry; null without one.
const CurrencyCacheRecord *CurrentCurrency(HWND dialog) {
    const PaletteState *s = PaletteStateBlock();
    const LRESULT entry = dialog ? CurrentEntry(dialog, kCurrencyPictureBox) : CB_ERR;
    if (!s || !s->blockMap || entry == CB_ERR)
        return nullptr;
    const LRESULT key = SendDlgItemMessageA(dialog, kCurrencyPictureBox, CB_GETITEMDATA, WPARAM(entry), 0);
    if (key == CB_ERR)
        return nullptr;
    const auto found = s->blockMap->find(uint16_t(key));
    return found == s->blockMap->end() ? nullptr : found->second;
}

char LocaleDecimalPoint() { return IntlSettings().Values().decimalSeparator; }

} // namespace

char GetCurrencyDecimalPoint() {
    const CurrencyCacheRecord *r = CurrentCurrency(FormatDialog());
    return r ? r->decimal[0] : LocaleDecimalPoint();
}

const char *FindPictureSectionMark(const char *text) {
    HWND dialog = FormatDialog();
    if (!text)
        return nullptr;
    switch (KindOf(dialog)) {
    case PictureKind::Number:
        switch (CurrentEntry(dialog, kNumberPictureBox)) {
        case 1:
            return std::strchr(text, ';');
        case 3:
            return std::strchr(text, '%');
        case 6:
            return std::strchr(text, 'e');
        default:
            return nullptr;
        }
    case PictureKind::Currency:
        return std::strchr(text, ';');
    case PictureKind::None:
        break;
    }
    return nullptr;
}

const char *FindNegativeDigitsEnd(const char *text) {
    HWND dialog = FormatDialog();
    if (!text)
        return nullptr;
    switch (KindOf(dialog)) {
    case PictureKind::Number:
        return CurrentEntry(dialog, kNumberPictureBox) == 1 ? std::strchr(text, ')') : nullptr;
    case PictureKind::Currency:
        break;
    case PictureKind::None:
        return nullptr;
    }
    const CurrencyCacheRecord *r = CurrentCurrency(dialog);
    const int code = r ? r->negative : 16;
    char symbol[32] = "";
    if (r) {
        std::strncpy(symbol, r->symbol, sizeof symbol - 1);
        if (const char *quote = std::strchr(r->symbol, '"')) {
            // A quoted symbol is searched without its quotes.
            const char *end = std::strchr(quote + 1, '"');
            const size_t n = end ? size_t(end - quote - 1) : std::strlen(quote + 1);
            if (n > 0 && n < sizeof symbol) {
                std::memcpy(symbol, quote + 1, n);
                symbol[n] = 0;
            }
        }
    }
    switch (code) {
    case 0:
    case 14:
        return std::strchr(text, ')');
    case 1:
    case 2:
    case 9:
    case 12:
        return text + std::strlen(text);
    case 3:
    case 6:
    case 11:
    case 13:
        return std::strchr(text, '-');
    case 4:
    case 5:
    case 7:
    case 8:
    case 10:
    case 15: {
        const char *mark = FindPictureSectionMark(text);
        const char *at = mark && symbol[0] ? std::strstr(mark, symbol) : nullptr;
        const ptrdiff_t back = code == 4 || code == 5 || code == 7 ? 1 : 2;
        return at && at - back >= text ? at - back : nullptr;
    }
    default:
        return nullptr;
    }
}

const char *FindPictureDecimalPoint(const char *text) {
    const char point = LocaleDecimalPoint();
    if (!text || !*text || !point)
        return nullptr;
    for (const char *p = text + 1; *p; ++p)
        if (*p == point && p[-1] == '0')
            return p;
    return nullptr;
}

int CountNegativeDecimals(const char *text) {
    const char *end = FindNegativeDigitsEnd(text);
    const char *mark = FindPictureSectionMark(text);
    const char *point = mark ? FindPictureDecimalPoint(mark) : nullptr;
    if (!point || !end)
        return 0;
    return point < end ? int(end - point - 1) : -1;
}

const char *FindDecimalPlacesEnd(const char *text) {
    switch (KindOf(FormatDialog())) {
    case PictureKind::Number:
        return FindPictureSectionMark(text);
    case PictureKind::Currency: {
        const char *p = FindPictureDecimalPoint(text);
        if (!p)
            return nullptr;
        for (++p; *p == '0' || *p == '#'; ++p) {
        }
        return p;
    }
    case PictureKind::None:
        break;
    }
    return nullptr;
}

void DeleteFirstCharacter(char *text) {
    if (!text || !*text)
        return;
    char buffer[kPictureBufferSize];
    std::strncpy(buffer, text + 1, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    std::strcpy(text, buffer);
}

void InsertFirstCharacter(char ch, char *text) {
    if (!text)
        return;
    char buffer[kPictureBufferSize];
    buffer[0] = ch;
    std::strncpy(buffer + 1, text, sizeof buffer - 2);
    buffer[sizeof buffer - 1] = 0;
    std::strcpy(text, buffer);
}
