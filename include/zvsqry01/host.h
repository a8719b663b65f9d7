// The host's services to the data-access library and its drivers.
//
// The host hands XInit a HostServices block; the library keeps its own copy
// and gives that copy's address to every driver's DBInfo. The twelve members
// are in the order of the block's twelve words; the members that were
// addresses are native pointers here.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Answer of a callback: 0 = fine / give up, non-zero = cancelled / try again,
// as each member says.
struct HostServices {
    // 0: (name, a second word, index) -> 0 when the table name is acceptable,
    //    else a negative code. Called by drivers.
    int32_t (*checkTableName)(const char *name, int32_t second, int32_t index);
    // 1: (table name, path or "Query") -> non-zero = try again, 0 = give up.
    int32_t (*busyRetry)(const char *tableName);
    // 2: (count) -> non-zero when the user cancelled.
    int32_t (*progressStep)(int32_t count);
    // 3: (range) sets the range of the progress indicator.
    int32_t (*progressRange)(int32_t range);
    // 4: (kind) shows the progress message of that kind.
    int32_t (*progressMessage)(int32_t kind);
    // 5, 6: progress begin and end (index building).
    int32_t (*progressBegin)(void);
    int32_t (*progressEnd)(void);
    // 7, 8: wait cursor on and off (they nest).
    void (*waitCursorOn)(void);
    void (*waitCursorOff)(void);
    // 9: while *noBusyRetry is non-zero, XIndex returns -3 instead of asking
    //    busyRetry.
    const int32_t *noBusyRetry;
    // 10: a setting of the host, stamped into drivers of kind 204.
    const int32_t *hostValue;
    // 11: () -> the parent window of the drivers' dialogs. XInit puts a
    //     function answering 0 here when the host leaves it empty.
    HWND (*parentWindow)(void);
};
