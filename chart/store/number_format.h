// Chart number and date formats: the number format record, the formatting
// of general, fixed, currency, percent, scientific, date and time values,
// the serial-date calendar, the currency table and the international items
// (from the international-services library ZVSISO11, or built-in United
// States values when it cannot be had).
#pragma once

#include <cstdint>

#include "chart/core/module_state.h"

// The record's stored form, little-endian field by field (a custom
// format's string pointer is not stored: it reads as sub-format 0).
void chEncodeNumberFormat(const ChtNumberFormat &format, uint8_t out[CHT_NF_RECORD_BYTES]);
bool chDecodeNumberFormat(const uint8_t *bytes, uint32_t size, ChtNumberFormat *format);

// Writes value's text under format into out (capacity bytes with the
// terminator; never more). 5 for kind 1, else 0.
int32_t chFormatNumber(double value, const ChtNumberFormat &format, char *out, uint32_t capacity);
// A date or time text into out; false (and nothing) for an unknown
// sub-format.
bool chFormatDate(double serial, int32_t sub, char *out, uint32_t capacity);
bool chFormatTime(double value, int32_t sub, char *out, uint32_t capacity);
// Day (1-31), month (1-12), year since 1900 (0-199) of a serial.
struct ChtDate {
    int32_t day, month, year;
};
ChtDate chSerialToDate(double serial);
// Kind 1: the currency's name string (0 outside 0-44); kinds 3 and 6:
// nonzero when the sub-format exists; else 0.
int32_t chFormatValid(uint8_t kind, int32_t sub);

// The currency table.
struct ChtCurrency {
    uint16_t symbol_id, code_id;
    uint8_t after;
    uint8_t decimals;
    uint16_t name_id;
};
constexpr int32_t CHT_CURRENCY_COUNT = 46;
const ChtCurrency &chCurrency(int32_t index);
// The symbol (or code form) text of a currency into buffer.
void chCurrencyText(int32_t index, bool code_form, char *buffer, uint32_t size);

// The item's cached value (loading the cache first when needed); its
// length into *length when given.
const uint8_t *chIntlItem(int32_t item, uint32_t *length = nullptr);
const char *chIntlText(int32_t item);
uint32_t chIntlWord(int32_t item);
const char *chMonthName(int32_t month); // 1-12
void chIntlReset();
