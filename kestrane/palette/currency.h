// Currencies and picture texts of number formats: the currency list the
// format choices offer (one entry per locale, with a display name and a
// picture), the picture of a locale's currency, the flags of the format
// choices, the decimal places of a picture, and small in-place text steps.
//
// The in-place steps work through a 100-byte buffer: the texts they handle
// hold at most 99 characters with what is added.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/winmgr/app_services.h"
#include "platform/base/types.h"

constexpr int kPictureBufferSize = 100;
constexpr const char *kDefaultCurrencyPicture = "$#,##0.00;($#,##0.00)";

// International-service items of a locale.
constexpr uint32_t kQisLocaleName = 0xEE602531;
constexpr uint32_t kQisLocaleName2 = 0xEE601003;
constexpr uint32_t kQisCurrencySymbol = 0xC579999A;
constexpr uint32_t kQisCurrencyDigits = 0xD495999A;
constexpr uint32_t kQisCurrencyPositive = 0x014C999A;
constexpr uint32_t kQisCurrencyNegative = 0x3689999A;

// Controls of the display-format dialog the currency list fills.
constexpr int kFormatCurrencyRadio = 105;
constexpr int kCurrencyNameList = 151;
constexpr int kCurrencyPictureBox = 114;

void WrapInParentheses(char *text);
void AppendText(char *text, const char *tail);
void PrependText(char *text, const char *prefix);
void GetDefaultCurrencyPicture(char *out);

// The number of at most 9 characters 0-9, a-f (either case), "h" and "x"
// (the last two counting 0) read as hexadecimal; 0 for any other character.
uint32_t ParseHexNumber(const char *text);
// The display language from string 361 (hexadecimal); 0x409 when missing
// or 0.
uint16_t GetDisplayLocaleId();

// The name the currency list shows for locale: the service's name, with
// " - " and the second name (cut at its first "(") when another locale of
// the table has the same name. Its length; 0 (out unchanged) when none.
int GetCurrencyLocaleName(uint16_t language, uint16_t locale, char *out);
// Fills entry's name and picture; 0 when the name cannot be made.
int FillCurrencyEntry(uint16_t locale, CurrencyEntry *entry, uint16_t language);

// The picture of locale's currency (positive part, ";", negative part)
// into out (kPictureBufferSize bytes); 1 when it holds an odd number of
// quote marks (left as built), else 2 after empty quoted pairs went. The
// separators and symbol are kept per locale in the palette's state.
int BuildCurrencyPicture(uint16_t locale, char *out);
// A currency's conventions as a picture can show them: more than 8 digits
// are taken as 2, a positive pattern above 3 and a negative one above 15
// as 0.
struct CurrencyConventions {
    uint16_t digits = 2, positive = 0, negative = 0;
};
CurrencyConventions BoundCurrencyConventions(CurrencyConventions c);

// The flags of the format choices of a kind radio; 0xFF for a kind or
// choice not known.
uint16_t ResetFormatChoiceFlags(uint16_t kind);
void SetFormatChoiceFlags(uint16_t kind, intptr_t choice, uint8_t flags);
uint8_t GetFormatChoiceFlags(uint16_t kind, intptr_t choice);

// Adds the picture of the name list's entry index to the combo box.
void AddCurrencyPictureToCombo(int index, HWND list, HWND combo);
// Fills the dialog's name list and picture box from the currency table;
// the box index of the display language's currency, else 0.
int FillCurrencyLists(HWND dialog);

// Rewrites the picture with count decimals in both its sections; point is
// the decimal-point character.
void SetPictureDecimals(char *text, char point, int count);
// The decimal places of the picture's positive section; 0 when its decimal
// point or their end is not found; -1 when the point lies after the end.
int CountPictureDecimals(const char *text);

// Makes the currency list's names and pictures with these procedures, and
// keeps the flags of the dialog's format choices.
void InstallCurrencyTableFill();
