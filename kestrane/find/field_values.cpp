// Field values for the expression library (see field_values.h).
#include "kestrane/find/field_values.h"

#include <cstring>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/find/formula_analysis.h"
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

void InstallFieldValues() {
    // Calculated fields: a formula that reads itself through others (a
    // cycle the dependency analysis blocked) answers null; the others are
    // evaluated by the document core.
    RecordHooksTable().calcValue = [](AJoinRecord *record, FieldID field, const void **value, int32_t *type) {
        AJoin *join = record ? record->join : nullptr;
        EnsureCalcFieldAnalysis(join);
        const CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, field);
        if (!calc || !(calc->flags & kFormulaBlocked))
            return 0;
        *value = nullptr;
        *type = calc->resultType;
        return 1;
    };
}
