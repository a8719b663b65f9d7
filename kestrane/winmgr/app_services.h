// Services the application object keeps for the subsystems: the default
// date patterns, the name map, the one-shot welcome flag and the dialog
// helper's registered messages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// The registered messages the dialogs answer for the dialog helper:
// "ZVSDLG_SETFONT" and "ZVSDLG_SUBCLASSWND" carry a control window in
// wParam and a record in lParam whose first word the dialog may set to 0 to
// keep the helper off the control; two help-test messages and the help
// message ("ZVSDLG_HELP") complete the record.
struct ADialogHelperMessages {
    UINT setFont = 0;
    UINT subclassWindow = 0;
    UINT helpTest1 = 0;
    UINT helpTest2 = 0;
    UINT help = 0;
};

// Registered on first use and kept.
const ADialogHelperMessages &GetDialogHelperMessages();

// The program's default short, long and third date patterns: read once
// (settings 32341, 12623, 21137, else the international module's default)
// and kept; null when there is none. ResetDatePatterns forgets them (tests,
// a changed setting).
const char *GetShortDatePattern();
const char *GetLongDatePattern();
const char *GetThirdDatePattern();
inline const char *DefaultDatePattern1() { return GetShortDatePattern(); }
inline const char *DefaultDatePattern2() { return GetLongDatePattern(); }
void ResetDatePatterns();

// The name map: names (kept upper-cased) the program treats as its own,
// compared without regard to case.
void RegisterName(const char *name);
bool IsNameRegistered(const char *name);
void ClearNameMap();

// The one-shot flag that suppresses the next welcome dialog.
bool SuppressNextWelcome(); // sets it; the old value
bool TakeSkipWelcomeOnce(); // answers it and clears it
bool GetSkipWelcomeOnce();  // answers it

// The currency table: 16-bit locales (resource 26986 of the language
// module, ended by 0xFFFF) with a display name and a currency picture each.
// The names are made by a later subsystem (hook fillEntry); a locale left
// without a name is removed. Positions run from CurrencyTableStart through
// CurrencyTableNext until 0.
struct CurrencyEntry {
    std::string name;
    std::string picture;
};
struct CurrencyHooks {
    // Fills entry's name and picture for locale in the display language; 0
    // when the name cannot be made.
    int (*fillEntry)(uint16_t locale, CurrencyEntry *entry, uint16_t displayLanguage); // filled in palette/currency.cpp
};
CurrencyHooks &CurrencyTableHooks();

constexpr uint16_t kCurrencyListEnd = 0xFFFF;
constexpr uint16_t kDefaultDisplayLanguage = 0x409;
constexpr int kDisplayLanguageText = 361;

// The number of locales read (those without a name are removed after).
int LoadCurrencyTable();
uint32_t CurrencyTableStart();
// The entry at *position (null when none) with its locale; *position moves
// to the next entry (0 after the last).
const CurrencyEntry *CurrencyTableNext(uint32_t *position, uint16_t *locale);
const CurrencyEntry *LookupCurrencyEntry(uint16_t locale);
int RemoveCurrencyEntry(uint16_t locale); // 0 when absent
void ClearCurrencyTable();
