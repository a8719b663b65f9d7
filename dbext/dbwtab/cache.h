// The cache layer's side of the record entries: changes passed to the source
// (the inner table or the CacheSource callbacks) before they are stored
// locally, and record buffers converted to and from the inner table's layout
// (the same values, the inner table's record-ID size).
#pragma once

#include <cstdint>
#include <vector>

#include "worktable.h"

namespace wtab {

int32_t ToInnerBuffer(WorkTable &t, const uint8_t *buffer, std::vector<uint8_t> *out);
int32_t FromInnerBuffer(WorkTable &t, const uint8_t *inner, uint8_t *buffer, uint32_t room);

// Each answers kWtReadOnly for a read-only cache or a missing callback;
// other codes come from the source unchanged.
int32_t SourceInsert(WorkTable &t, uint8_t *buffer, int32_t flag);
int32_t SourceModify(WorkTable &t, uint8_t *buffer, int32_t flag);
int32_t SourceDelete(WorkTable &t, int32_t count, const uint8_t *recordIds);
int32_t SourceWriteMemo(WorkTable &t, const uint8_t *recordId, int32_t field, const void *data, uint32_t length);

} // namespace wtab
