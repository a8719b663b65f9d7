// Private part of find execution shared by the strategies: the
// FindExecution record, so that a strategy can fill the kind it produces
// (the fetch protocol of each kind is in fnd_strategy.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zvsqry01/find_execution.h"

struct AJoin;
struct ATableDescriptor;
struct FoundSetList;
struct IndexRuns;
struct KeyExpression;
struct TableHandle;

struct FindExecution {
    int32_t sortArea = 0; // the sort work area FndExecMore appends to, or 0
    int32_t kind = kFndExecMade;
    int32_t count = 0; // -1 while no count has been taken
    // Kind 1: the found set and the FindBlock whose temporary file holds it.
    FoundSetList *list = nullptr;
    uint8_t *find = nullptr;
    // Kind 3: a driver search (a driver selection, or an index read in
    // index order).
    KeyExpression *continuationKey = nullptr; // evaluated on a batch's last record; owned
    void *search = nullptr;                   // released with XDeleteIndex when readMode is 16
    bool firstBatch = true;
    TableHandle *table = nullptr;
    const ATableDescriptor *tableDesc = nullptr; // for the continuation key's fields
    std::vector<uint8_t> batch;                  // own batch of entries (capacity entries)
    uint32_t capacity = 0;
    std::vector<uint8_t> point; // continuation point: record ID, then the key value
    uint32_t entrySize = 0;     // record-ID size + the continuation key's value size
    // Mode 20 with summaries: the driver writes rows of entrySize bytes (a
    // record buffer, the grouping's values, the summaries' values).
    bool summaryRows = false;
    int32_t readMode = 0; // 16, 20, 5 or 6 (zvsqry01/driver_vector.h)
    // Kind 3 in index order (modes 5 and 6): records read ahead of the
    // caller in growing batches (the driver reads nearby records together),
    // handed out from aheadAt on; aheadLeft of them remain.
    std::unique_ptr<uint8_t[]> ahead; // not cleared: the driver fills what is read
    size_t aheadSize = 0;
    size_t aheadAt = 0;
    int32_t aheadLeft = 0;
    uint32_t aheadCapacity = 0;
    FoundSetList *filter = nullptr; // only its records are delivered; owned
    // Kind 4: an index-order read whose runs of equal first-field values are
    // sorted by the rest of the sort key (also uses table, search, readMode
    // and filter).
    IndexRuns *runs = nullptr;
};

namespace dataobj {

// Bytes of one batch a driver hands the strategies at once (entries of
// record IDs, or records with their IDs).
inline constexpr uint32_t kBatchBytes = 65535;
// Records examined between two of the host's progress steps, each of which
// may cancel the find.
inline constexpr int32_t kCancelEvery = 50;

// A FindExecution of kind 3. The execution takes search (and releases it
// when mode is 16), continuationKey and filter; null without memory (the
// caller keeps them then).
FindExecution *MakeDriverExecution(int32_t sortArea, TableHandle *table, const ATableDescriptor *tableDesc,
                                   void *search, KeyExpression *continuationKey, uint32_t entrySize, int32_t readMode,
                                   FoundSetList *filter, int32_t count);

// A FindExecution of kind 4 over the index (on the sort key's first field,
// whose key is indexKey) read in mode 5 or 6; filter (owned on success) keeps
// only its records. Null when it cannot be made (the caller keeps filter).
FindExecution *MakeIndexRunsExecution(int32_t sortArea, const ATableDescriptor *table, uint16_t position, AJoin *join,
                                      uint32_t index, const KeyExpression *indexKey, int32_t mode,
                                      const KeyExpression *sortKey, FoundSetList *filter, int32_t count);
// The next run into the callback and the sort area: 0, 1000 at the end, or
// an error.
int32_t MoreIndexRuns(FindExecution *x, FndRecordCallback callback, void *userData);
void ReleaseIndexRuns(FindExecution *x);

// A copy of a key whose parts keep their value sizes (entries a driver
// writes are sized by them); null without memory.
KeyExpression *CopyKeyExact(const KeyExpression *source);

} // namespace dataobj
