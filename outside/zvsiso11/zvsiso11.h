// ZVSISO11, the international-services library (a stand-in): the values of
// the international settings, each named by a 32-bit key, read from WIN.INI
// [intl] with the United States' values where a setting is missing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

// The keys the chart engine asks.
constexpr uint32_t QIS_KEY_DECIMAL = 0x596BDAF2;
constexpr uint32_t QIS_KEY_THOUSANDS = 0xC00ADAF2;
constexpr uint32_t QIS_KEY_LIST = 0x6D71DAF2;
constexpr uint32_t QIS_KEY_MONEY_DECIMAL = 0x9E24999A;
constexpr uint32_t QIS_KEY_MONEY_THOUSANDS = 0x8223999A;
constexpr uint32_t QIS_KEY_CURRENCY_PLACE = 0x576B5291;
constexpr uint32_t QIS_KEY_HOUR_ZERO = 0xC9BE5291;
constexpr uint32_t QIS_KEY_TIME_SEPARATOR = 0xD3C95291;
constexpr uint32_t QIS_KEY_MORNING = 0xA4B75291;
constexpr uint32_t QIS_KEY_AFTERNOON = 0xD1A65291;
constexpr uint32_t QIS_KEY_MONTH_NAMES = 0x00004FAB;
constexpr uint32_t QIS_KEY_DATE_SEPARATOR = 0x48B27E55;
constexpr uint32_t QIS_KEY_DATE_ORDER = 0xCC107E55;
constexpr uint32_t QIS_KEY_IMPORT = 0x0000E81C;
constexpr uint32_t QIS_KEY_LOCALE = 0x00001003;

constexpr uint16_t QIS_LOCALE_US = 1033;
constexpr uint32_t QIS_APPLICATION = 1;

// Starts an application's use; its id into *application. 1.
KST_API int32_t QISInit(const char *name, int32_t reserved, uint32_t *application, uint16_t flags);
// The value of key into destination (*size bytes; set to the bytes written,
// or needed when it does not fit). 1, or 0 for an unknown key or no room.
// Texts are NUL-terminated; flags are 32-bit; orders and the locale 16-bit;
// the month names a 16-bit count then that many NUL-terminated names.
KST_API int32_t QISQueryMagic(uint32_t application, uint32_t key, uint32_t reserved, void *destination, uint32_t *size,
                              uint32_t *out);
KST_API int32_t QISTerm(uint32_t application);
KST_API uint32_t QISCurrentApp(void);

// The program shell binds three entries by ordinal: 1 QisShellInit, 2
// QisShellQuery, 3 QisShellTerm. The query answers the items below for one
// locale of the pinned table (en-US, en-GB, de-DE, fr-FR, it-IT, es-ES);
// nothing is read from the host. Texts are NUL-terminated code page 1252,
// numbers 16-bit little-endian.
constexpr uint32_t QIS_ITEM_LOCALE_NAME = 0xEE602531;   // the currency's name; the locale is the key in the buffer
constexpr uint32_t QIS_ITEM_LOCALE_NAME_2 = 0xEE601003; // the country's name, to tell equal names apart
constexpr uint32_t QIS_ITEM_CURRENCY_SYMBOL = 0xC579999A;
constexpr uint32_t QIS_ITEM_CURRENCY_DIGITS = 0xD495999A;
constexpr uint32_t QIS_ITEM_CURRENCY_POSITIVE = 0x014C999A; // where the symbol goes (0-3)
constexpr uint32_t QIS_ITEM_CURRENCY_NEGATIVE = 0x3689999A; // where symbol and sign go (0-15)
constexpr uint32_t QIS_ITEM_DECIMAL = 0x596B999A;
constexpr uint32_t QIS_ITEM_THOUSANDS = 0xC00A999A;

// One locale of the pinned table.
struct QisLocale {
    uint16_t id;
    const char *tag, *name, *name2, *symbol;
    uint16_t digits, positive, negative;
    const char *decimal, *thousands;
};
// The pinned table and its size; null for a locale it does not have.
const QisLocale *QisPinnedLocales(size_t *count);
const QisLocale *QisFindLocale(uint16_t id);

KST_API int32_t QisShellInit(HINSTANCE instance);
// The item's value for locale into buffer (*size bytes; set to the bytes
// written). For the names the locale is the 16-bit key at the buffer's start
// (keyLength 2) and the first argument the display language. 1, or 0 for an
// unknown locale or item or no room (the buffer then unchanged).
KST_API int32_t QisShellQuery(uint32_t locale, uint32_t item, uint32_t flag, char *buffer, uint32_t keyLength,
                              uint32_t *size);
KST_API void QisShellTerm(void);
