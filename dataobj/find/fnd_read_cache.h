// The driver's read cache over a find's run: a table's header and index
// checks made once for the run instead of at every read.
#pragma once

#include "zvsqry01/xapi.h"

namespace dataobj {

// Turns the driver's read cache on for a run, and off again when it was
// this run that turned it on.
struct ReadCacheGuard {
    TableHandle *table;
    bool on;
    explicit ReadCacheGuard(TableHandle *t) : table(t), on(XReadCache(t, 0) == 0) {}
    ~ReadCacheGuard() {
        if (on)
            XCloseCache(table);
    }
    ReadCacheGuard(const ReadCacheGuard &) = delete;
    ReadCacheGuard &operator=(const ReadCacheGuard &) = delete;
};

} // namespace dataobj
