// "DIALER": the telephone dialer stand-in. No call is placed: the line, the
// call and the dialling succeed, and each dialled number goes to the
// module's journal file (README.md). Entries are found by ordinal.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

enum : uint16_t {
    kDialerOrdinalOpenLine = 5,
    kDialerOrdinalCloseLine = 6,
    kDialerOrdinalMakeCall = 7,
    kDialerOrdinalDial = 8,
    kDialerOrdinalDrop = 9,
    kDialerOrdinalTakeSettings = 10,
    kDialerOrdinalFillSettings = 11,
    kDialerOrdinalReset = 12,
    kDialerOrdinalFormatNumber = 13,
};

// The settings block the program keeps for the module.
constexpr uint32_t kDialerSettingsSize = 64;
constexpr uint32_t kDialerPortSize = 8, kDialerSpeedOffset = 8, kDialerStringOffset = 12, kDialerStringSize = 52;
// A number: at most 79 characters; the display buffer holds 80 bytes.
constexpr uint32_t kDialerNumberMax = 79;
// The dialer page's controls.
enum : int { kDialerPortControl = 400, kDialerSpeedControl = 401, kDialerStringControl = 402 };

KST_API int32_t DialerReset(int32_t first, int32_t second);
KST_API int32_t DialerTakeSettings(uint8_t *block, HWND page);
KST_API int32_t DialerFillSettings(uint8_t *block, HWND page);
KST_API int32_t DialerFormatNumber(char *buffer, const char *number);
KST_API int32_t DialerOpenLine(uint32_t *line, int32_t device, uint32_t instance, int32_t a, int32_t b, int32_t c,
                               int32_t d, int32_t e, int32_t f);
KST_API int32_t DialerMakeCall(uint32_t line, int32_t a, int32_t b, uint32_t *call, int32_t c, int32_t d);
KST_API int32_t DialerDial(uint32_t call, const char *number);
KST_API int32_t DialerDrop(uint32_t call, int32_t a, int32_t b, int32_t c, int32_t d);
KST_API int32_t DialerCloseLine(uint32_t line);
