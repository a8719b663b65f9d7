// Calendar, clock and value/text conversions shared inside the library (the
// exported names in kstrexpr/kstrexpr.h are thin wrappers over these).
#pragma once

#include <cstdint>

#include "kstrexpr/kstrexpr.h"

namespace kx {

bool IsLeapYear(int64_t year);
int64_t DaysBeforeYear(int64_t year);
uint32_t DaysInMonth(uint32_t year, uint32_t month);
uint32_t MakeDate(uint32_t year, uint32_t month, uint32_t day);                         // toDate
int32_t SplitDate(uint32_t date, uint32_t *year, uint32_t *month, uint32_t *day);       // convDate
uint32_t SplitTime(uint32_t time, uint32_t *h, uint32_t *m, uint32_t *s, uint32_t *hs); // convTime
uint32_t ParseDate(const char *text, int32_t *error);                                   // atodate
void FormatDate(uint32_t date, int32_t size, char *out, int32_t *error, int32_t fourDigitYear);
uint32_t ParseTime(const char *text, int32_t *error); // atotime
void FormatTime(uint32_t time, int32_t size, int32_t detail, char *out, int32_t *error);
double ParseNumber(const char *text, int32_t size, int32_t decimals, int32_t *error); // atodouble
void FormatNumber(double value, int32_t size, char *out);                             // doubletoa
int32_t ParseBool(const char *text);                                                  // atobool
uint32_t ReadDigitRun(const char *text, int32_t length);                              // atoword
int32_t Convert(const ValueDesc *src, int32_t srcBlank, const void *srcValue, const ValueDesc *dst, int32_t *error,
                void *dstValue);

} // namespace kx
