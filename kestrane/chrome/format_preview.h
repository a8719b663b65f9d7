// The sample values the display-format dialogs format to show how a date or
// time format looks: 17:05:07.84 and the date of day number 714588. A sample
// buffer is a zero-filled block of 10 bytes: byte 0 is 0 (a value is
// there), bytes 1-4 the value, little-endian; only bytes 0-3 are written.
#pragma once

#include <cstdint>

constexpr int kPreviewBufferSize = 10;
constexpr uint32_t kPreviewTime = 6150784; // hundredths of a second since midnight
constexpr uint32_t kPreviewDate = 714588;  // day number of the expression library

// Write the sample's bytes 0-3; the address of byte 3.
uint8_t *SetTimePreviewValue(uint8_t *buffer);
uint8_t *InitDisplayFormatRecord(uint8_t *buffer);
// The 32-bit element of array at index.
uint32_t GetFormatEntry(const uint32_t *array, uint16_t index);
// A query that has nothing to tell: its four outputs 0; answers 0.
int32_t EmptyFormatQuery(intptr_t first, intptr_t second, int32_t *out1, int32_t *out2, int32_t *out3, int32_t *out4);
