// The interface of VLTHNK3X, the groupware bridge: one export that fills
// the caller's table of the groupware runtime's entry points.
//
// The table is word 0, the version of the runtime's exchange blocks (1 for
// this bridge), then the addresses of the 123 entries in slot order. The
// words are pointer-wide: an address does not fit a 32-bit word on this
// platform. Each entry takes its arguments as words and passes them on to
// the runtime unchanged (no 16-bit conversions exist here); slot 123 does
// nothing.
#pragma once

#include <cstdint>

constexpr int32_t kGroupwareSlotCount = 123;
constexpr uintptr_t kGroupwareTableVersion = 1;

struct GroupwareProcTable {
    uintptr_t words[kGroupwareSlotCount + 1];
};

// The search callback of slot 91: user value, the match record, a summary
// (null here); a nonzero answer ends the search.
typedef int32_t (*GroupwareSearchCallback)(uintptr_t user, void *match, void *summary);

// "GetVelumProcsInternal" (ordinal 2): -1 for a null table (nothing
// written), else 0 with the table filled.
typedef int32_t (*GetGroupwareProcsFn)(GroupwareProcTable *table);
constexpr const char *kGroupwareProcsEntry = "GetVelumProcsInternal";
constexpr uint16_t kGroupwareProcsOrdinal = 2;
