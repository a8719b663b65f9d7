// The phone dialer: the outside dialer module (optional module 6), loaded
// on first use and never retried after a failed load, its nine entries
// bound by ordinal; dialling a number with the dialing dialog up while the
// call stands; the number dialog of the Dial command; and the settings
// block the dialer preferences page hands the module.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// Templates and controls.
enum : uint16_t { kDialingDialogTemplate = 32460, kDialNumberDialogTemplate = 32461 };
enum : int { kDialingNumberControl = 100, kDialNumberEdit = 101, kDialNumberHelp = 11 };
// A dialled number: at most 79 characters.
constexpr size_t kDialNumberMax = 79;
// The message shown when a line, call or dialling is refused.
constexpr int32_t kMsgDialFailed = 32830;

// What dialling hands over: the number and a zero word.
struct DialRequest {
    const char *number;
    uint32_t reserved = 0;
};

// 1 when the module's nine entries are bound (the first call loads it).
int32_t LoadDialer();
// At shut-down: the table and the module go.
void UnloadDialer();
// 0 when the dialer cannot be loaded, else 1 (a refusal has been shown).
int32_t DialNumber(HWND owner, const DialRequest &request);
// Asks for a number (dialog 32461): 1 and the number after OK, else 0.
int32_t AskDialNumber(HWND owner, std::string *number);
// The dialer page: 1 fills the page from the settings block (entry 11), 0
// takes the page into the block (entry 10) and keeps it in the program's
// settings. 0 when the dialer is not available.
int32_t DialerPageSettings(int32_t fill, HWND page);
