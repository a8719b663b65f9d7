// DriverIntlSettings: the user's international settings as the data-access
// library read them at XInit.
//
// XInit hands the host the address of a 76-byte block (a global fixed block
// of the expression library) that holds these settings in the layout below;
// read it with DecodeDriverIntl. Offsets in bytes, little-endian, packed:
//
//   0  4  country number ("iCountry")      44 4  months with leading zero
//   4  9  language code ("sLanguage")      48 4  days with leading zero
//  13  4  measurement system ("iMeasure")  52 4  always 1
//  17  4  clock: 0 12-hour, 1 24-hour      56 2  date order: 0 M D Y, 1 D M Y, 2 Y M D
//  21  1  time separator                   58 1  date separator
//  22  9  morning text ("s1159")           59 1  decimal separator
//  31  9  afternoon text ("s2359")         60 1  thousands separator
//  40  4  hours with leading zero          61 1  list separator
//                                          62 6  currency symbol, at most 4 characters
//                                          68 2  currency position ("iCurrency")
//                                          70 2  currency decimal digits
//                                          72 2  negative currency format
//                                          74 2  code page ("wincodepage" of "system.ini")
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/base/byteio.h"

constexpr size_t kDriverIntlSize = 76;

struct DriverIntlSettings {
    int32_t country;
    char language[9];
    int32_t measure;
    int32_t clock24;
    char timeSeparator;
    char amText[9];
    char pmText[9];
    int32_t hourLeadingZero;
    int32_t monthLeadingZero;
    int32_t dayLeadingZero;
    int32_t yearFlag;
    uint16_t dateOrder;
    char dateSeparator;
    char decimalSeparator;
    char thousandsSeparator;
    char listSeparator;
    char currency[6];
    uint16_t currencyPosition;
    uint16_t currencyDigits;
    uint16_t negativeCurrency;
    uint16_t codePage;
};

inline void EncodeDriverIntl(const DriverIntlSettings &s, uint8_t *out /* 76 bytes */) {
    std::memset(out, 0, kDriverIntlSize);
    kst::StoreLE32(out + 0, static_cast<uint32_t>(s.country));
    std::memcpy(out + 4, s.language, 9);
    kst::StoreLE32(out + 13, static_cast<uint32_t>(s.measure));
    kst::StoreLE32(out + 17, static_cast<uint32_t>(s.clock24));
    out[21] = static_cast<uint8_t>(s.timeSeparator);
    std::memcpy(out + 22, s.amText, 9);
    std::memcpy(out + 31, s.pmText, 9);
    kst::StoreLE32(out + 40, static_cast<uint32_t>(s.hourLeadingZero));
    kst::StoreLE32(out + 44, static_cast<uint32_t>(s.monthLeadingZero));
    kst::StoreLE32(out + 48, static_cast<uint32_t>(s.dayLeadingZero));
    kst::StoreLE32(out + 52, static_cast<uint32_t>(s.yearFlag));
    kst::StoreLE16(out + 56, s.dateOrder);
    out[58] = static_cast<uint8_t>(s.dateSeparator);
    out[59] = static_cast<uint8_t>(s.decimalSeparator);
    out[60] = static_cast<uint8_t>(s.thousandsSeparator);
    out[61] = static_cast<uint8_t>(s.listSeparator);
    std::memcpy(out + 62, s.currency, 6);
    kst::StoreLE16(out + 68, s.currencyPosition);
    kst::StoreLE16(out + 70, s.currencyDigits);
    kst::StoreLE16(out + 72, s.negativeCurrency);
    kst::StoreLE16(out + 74, s.codePage);
}

inline void DecodeDriverIntl(const uint8_t *in /* 76 bytes */, DriverIntlSettings *s) {
    s->country = static_cast<int32_t>(kst::LoadLE32(in + 0));
    std::memcpy(s->language, in + 4, 9);
    s->language[8] = 0;
    s->measure = static_cast<int32_t>(kst::LoadLE32(in + 13));
    s->clock24 = static_cast<int32_t>(kst::LoadLE32(in + 17));
    s->timeSeparator = static_cast<char>(in[21]);
    std::memcpy(s->amText, in + 22, 9);
    s->amText[8] = 0;
    std::memcpy(s->pmText, in + 31, 9);
    s->pmText[8] = 0;
    s->hourLeadingZero = static_cast<int32_t>(kst::LoadLE32(in + 40));
    s->monthLeadingZero = static_cast<int32_t>(kst::LoadLE32(in + 44));
    s->dayLeadingZero = static_cast<int32_t>(kst::LoadLE32(in + 48));
    s->yearFlag = static_cast<int32_t>(kst::LoadLE32(in + 52));
    s->dateOrder = kst::LoadLE16(in + 56);
    s->dateSeparator = static_cast<char>(in[58]);
    s->decimalSeparator = static_cast<char>(in[59]);
    s->thousandsSeparator = static_cast<char>(in[60]);
    s->listSeparator = static_cast<char>(in[61]);
    std::memcpy(s->currency, in + 62, 6);
    s->currency[5] = 0;
    s->currencyPosition = kst::LoadLE16(in + 68);
    s->currencyDigits = kst::LoadLE16(in + 70);
    s->negativeCurrency = kst::LoadLE16(in + 72);
    s->codePage = kst::LoadLE16(in + 74);
}
