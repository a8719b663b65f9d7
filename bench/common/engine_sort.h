// The data engine's own sort of a table by a key, without a find: the
// record order read back from the sort area. The host benchmark times it,
// and the program benchmark compares its own sort with it.
#pragma once

#include <cstdint>
#include <vector>

#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/join.h"
#include "zvsqry01/sort.h"

namespace bench {

// Sorts table (the join's table number) by key, reading batch records at a
// time into a buffer of buffer_bytes; the key is freed. False when the
// sort could not start, could not be read or a sorted record could not be
// read back. Each record number goes to order->Add in sorted order.
template <typename Order>
bool EngineSortOrder(KeyExpression *key, AJoin *join, int32_t table, size_t buffer_bytes, int32_t batch, Order *order) {
    FindExecution *x = nullptr;
    int32_t area = 0, strategy = -1;
    bool ok = FndExecStart(nullptr, &x, nullptr, nullptr, 1, &area, key, nullptr, nullptr, &strategy, table, join) == 0;
    std::vector<uint8_t> buffer(buffer_bytes);
    while (ok && x && FndExecKind(x) != kFndExecFinished) {
        int32_t count = batch;
        const int32_t rc =
            FndExecMore(x, nullptr, nullptr, &count, static_cast<uint32_t>(buffer.size()), buffer.data(), join);
        if (rc < 0)
            ok = false;
        if (rc != 0)
            break;
    }
    FndResultFree(x);
    const int32_t n = ok ? dsortCount(area) : 0;
    for (int32_t i = 1; ok && i <= n; ++i) {
        uint8_t rid[4] = {};
        ok = ReadSort(area, i, rid) == 0;
        if (ok)
            order->Add(kst::LoadLE32(rid));
    }
    if (area) {
        CloseSort(area);
        dsortFree(area);
    }
    exprDelS(key);
    return ok;
}

} // namespace bench
