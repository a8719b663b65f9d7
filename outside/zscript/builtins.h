// The built-in functions and statements: their names and argument counts
// (for the compiler) and their evaluation (for the interpreter).
#pragma once

#include <cstdint>
#include <string_view>

namespace zs {

enum Builtin : int32_t {
    kBiMsgBox,
    kBiInputBox,
    kBiBeep,
    kBiDoEvents,
    kBiSendKeys,
    kBiLen,
    kBiLeft,
    kBiMid,
    kBiRight,
    kBiInStr,
    kBiUCase,
    kBiLCase,
    kBiTrim,
    kBiStr,
    kBiVal,
    kBiCStr,
    kBiCInt,
    kBiCLng,
    kBiCDbl,
    kBiInt,
    kBiFix,
    kBiAbs,
    kBiSqr,
    kBiChr,
    kBiAsc,
    kBiFormat,
    kBiNow,
    kBiDate,
    kBiDateSerial,
    kBiTimeSerial,
    kBiYear,
    kBiMonth,
    kBiDay,
    kBiErr, // the Err object
    kBiCount,
};

struct BuiltinInfo {
    const char *name; // upper-cased
    int32_t id;
    uint8_t min_args;
    uint8_t max_args;
};

// The built-in of that upper-cased name, or null.
const BuiltinInfo *FindBuiltin(std::string_view upper);
const BuiltinInfo &BuiltinAt(int32_t id);

} // namespace zs
