// Field values for the expression library (see field_values.h).
#include "kestrane/find/field_values.h"

#include <cstring>

#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"

namespace {

// A field reference's operands: the type byte, then the FieldID.
FieldID OperandField(const uint8_t *operands) { return kst::LoadLE32(operands + 1); }

} // namespace

int32_t GetReferencedField(uint8_t *operands, void *value) {
    *static_cast<FieldID *>(value) = OperandField(operands);
    return 0;
}

int32_t ReferenceIsField(uint8_t *operands, void *value) {
    return OperandField(operands) == *static_cast<const FieldID *>(value) ? -1 : 0;
}

int32_t EvalFindOnRecord(uint8_t *, AJoinRecord *) { return 1; }
