// Field values for the expression library (see field_values.h).
#include "kestrane/find/field_values.h"

#include <cstring>
#include <vector>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_scan.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/find.h"
#include "zvsqry01/xapi.h"

namespace {

// Formulas that read calculated fields go at most this deep, whatever the
// dependency analysis said (a cycle made after it ran cannot loop).
constexpr int kMaxDepth = 16;
constexpr uint8_t kNullFlag = 0x80;
constexpr uint16_t kRelativeUnused = 0xFFFF;

struct MemoValue {
    FieldID field;
    const char *text; // null: looked up and empty
    HGLOBAL handle;
    int32_t length;
    int32_t ownerFlag; // 0 the list frees the block, 1 it goes back to the document core
};

// The evaluation state of the program: the table record buffer being
// evaluated, the value mode, the memo list of the outermost evaluation and
// the sort pass's counter. One evaluation at a time, on the UI thread;
// nested evaluations share the list until the outermost one ends.
struct EvaluationState {
    uint8_t *tableBuffer = nullptr;
    int32_t valueMode = 0;
    std::vector<MemoValue> memos;
    int depth = 0;
    double counter = 0;
};

EvaluationState &State() {
    static EvaluationState state;
    return state;
}

FieldID OperandField(const uint8_t *operands) { return kst::LoadLE32(operands + 1); }

// A reference as the context reads it: relative references hold 0-based
// field numbers of the relative table.
FieldID Resolve(const FieldValueContext *c, uint32_t fieldId) {
    if (c->relativeFlag == 1 && c->relativeTable != kRelativeUnused && c->relativeTable != kTableNone)
        return MakeFieldID(c->relativeTable, uint16_t(FieldNumber(fieldId) + 1));
    return fieldId;
}

bool IsMemoType(uint32_t type) { return type == kFieldMemo || type == kFieldMemo2; }

// An evaluation begins: the list lives until the outermost one ends.
void BeginEvaluation() { ++State().depth; }

// A memo text into the value slot (an ExprLongText).
void PutMemo(void **value, int32_t *blank, const char *text, int32_t length) {
    auto *pair = static_cast<ExprLongText *>(*value);
    if (!text || length <= 0) {
        if (pair)
            *pair = ExprLongText{nullptr, 0};
        *blank = 1;
        return;
    }
    if (pair)
        *pair = ExprLongText{text, uint32_t(length)};
    *blank = 0;
}

// The text of a memo block just read, kept in the list (the list owns it
// when ownerFlag is 0). Without room in the list the block is used once and
// freed by the list's end all the same (a block the list cannot hold is
// freed here and the value counts as empty).
const char *KeepMemo(FieldID field, HGLOBAL block, uint32_t length, int32_t ownerFlag, AJoinRecord *record) {
    const char *text = block ? static_cast<const char *>(GlobalLock(block)) : nullptr;
    const int32_t n = text ? int32_t(strnlen(text, length)) : 0;
    if (AddMemoValue(field, text, block, n, ownerFlag))
        return text;
    if (block) {
        GlobalUnlock(block);
        if (ownerFlag)
            ReleaseFieldValueHandle(block, field, record);
        else
            GlobalFree(block);
    }
    return nullptr;
}

const CompiledExpressionRecord *CalcFormulaOf(AJoin *join, FieldID field) {
    if (FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *a = JoinGetAliasEntry(join, field))
            field = a->realField;
    return FieldTable(field) == kTableCalc ? JoinGetCalcFieldInfo(join, field) : nullptr;
}

// A formula's result into destination (cleared first). 1 when a value was
// stored; a memo result goes into a new block whose handle the first word
// receives.
int32_t StoreResult(const CompiledExpressionRecord *formula, const ExprResult &result, int32_t rc, uint8_t *destination,
                    uint32_t length) {
    if (rc != 0 || result.blank || !result.value || !destination || length == 0)
        return 0;
    const uint32_t size = result.size > 0 ? uint32_t(result.size) : 0;
    // A memo formula's text may come back as a plain text value.
    if (result.type == EXPR_LONGTEXT || formula->resultType == EXPR_LONGTEXT) {
        if (length < 4)
            return 0;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size + 1);
        void *p = block ? GlobalLock(block) : nullptr;
        if (!p) {
            if (block)
                GlobalFree(block);
            return 0; // no block: the result counts as null
        }
        std::memcpy(p, result.value, size);
        GlobalUnlock(block);
        kst::StoreLE32(destination, block.Value());
        return 1;
    }
    if (size < length) {
        std::memcpy(destination, result.value, size);
    } else {
        std::memcpy(destination, result.value, length - 1);
        destination[length - 1] = 0;
    }
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------
// Walkers.

int32_t GetReferencedField(uint8_t *operands, void *value) {
    *static_cast<FieldID *>(value) = OperandField(operands);
    return 0;
}

int32_t ReferenceIsField(uint8_t *operands, void *value) {
    return OperandField(operands) == *static_cast<const FieldID *>(value) ? -1 : 0;
}

// ---------------------------------------------------------------------------
// The memo list.

const char *FindMemoValue(FieldID field, int32_t *length) {
    for (const MemoValue &m : State().memos)
        if (m.field == field) {
            if (length)
                *length = m.text ? m.length : 0;
            return m.text;
        }
    if (length)
        *length = -1;
    return nullptr;
}

int32_t AddMemoValue(FieldID field, const char *text, HGLOBAL handle, int32_t length, int32_t ownerFlag) {
    try {
        State().memos.push_back(MemoValue{field, text, handle, length, ownerFlag});
    } catch (...) {
        return 0;
    }
    return 1;
}

void ReleaseMemoValues(AJoinRecord *record) {
    EvaluationState &s = State();
    if (s.depth > 0 && --s.depth > 0)
        return; // an enclosing evaluation still uses the texts
    for (const MemoValue &m : s.memos) {
        if (!m.handle)
            continue;
        GlobalUnlock(m.handle);
        if (m.ownerFlag)
            ReleaseFieldValueHandle(m.handle, m.field, record);
        else
            GlobalFree(m.handle);
    }
    s.memos.clear();
    s.depth = 0;
}

void ResetSortPassCounter() { State().counter = 0; }
void IncrementSortPassCounter() { State().counter += 1; }
double GetSortPassCounter() { return State().counter; }

// ---------------------------------------------------------------------------
// The table-record family.

int32_t BufferFieldValue(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const auto *c = static_cast<const FieldValueContext *>(context);
    EvaluationState &s = State();
    FieldID field = Resolve(c, fieldId);
    const TableID table = FieldTable(field);
    *blank = 1;
    if (table == kTableAlias)
        if (const JoinAliasEntry *a = JoinGetAliasEntry(c->join, field))
            field = a->realField;
    const AFieldEntry *e = JoinGetField(c->join, field);
    if (!e)
        return 0;
    const uint8_t *buffer = s.tableBuffer;
    if (FieldTable(field) == kTableCalc || FieldTable(field) == kTableVars) {
        const ATableDescriptor *t = JoinGetTable(c->join, FieldTable(field));
        buffer = t ? t->buffer : nullptr;
    }
    if (!buffer)
        return 0;
    const bool valueMode = s.valueMode && FieldTable(field) != kTableCalc && FieldTable(field) != kTableVars;
    const void *data = nullptr;
    if (valueMode)
        data = (buffer[0] & kNullFlag) ? nullptr : buffer + 1;
    else
        data = DataBuffGetValuePtr(&e->desc, buffer);
    if (IsMemoType(e->desc.type)) {
        int32_t length = 0;
        const char *text = nullptr;
        if (data && !valueMode) {
            text = FindMemoValue(field, &length);
            if (!text && length < 0) {
                MemoBlock m{};
                const ATableDescriptor *t = JoinGetTable(c->join, FieldTable(field));
                const uint8_t *id = t ? RecordBufferRecordId(const_cast<uint8_t *>(buffer), t->fieldCount) : nullptr;
                if (t && ReadMemoIntoBlock(data, const_cast<ATableDescriptor *>(t), e, &m, id) == 0 && m.block)
                    text = KeepMemo(field, m.block, m.length + 1, 0, nullptr);
                else
                    AddMemoValue(field, nullptr, nullptr, 0, 0);
                FindMemoValue(field, &length);
            }
        }
        PutMemo(value, blank, text, length);
        return 0;
    }
    *blank = data ? 0 : 1;
    if (!exprPutFieldValue(int32_t(e->desc.type), data, value))
        *blank = 1;
    return 0;
}

int32_t BufferPrepareCalcField(uint8_t *operands, void *context) {
    const auto *c = static_cast<const FieldValueContext *>(context);
    const FieldID field = OperandField(operands);
    const TableID table = FieldTable(field);
    if (table != kTableCalc && table != kTableAlias)
        return 0;
    FieldID target = field;
    if (table == kTableAlias) {
        const JoinAliasEntry *a = JoinGetAliasEntry(c->join, field);
        if (!a || FieldTable(a->realField) != kTableCalc)
            return 0;
        target = a->realField;
    }
    const AFieldEntry *e = JoinGetField(c->join, target);
    ATableDescriptor *calcTable = JoinGetTable(c->join, kTableCalc);
    if (!e || !calcTable || !calcTable->buffer)
        return 0;
    // A reference that names no formula reads a null value.
    const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(c->join, target);
    std::vector<uint8_t> result;
    int32_t stored = 0;
    if (formula && formula->resultSize >= 0) {
        try {
            result.assign(size_t(formula->resultSize) + 2, 0);
        } catch (...) {
            return 0;
        }
        stored = EvalFormulaOnTableRecord(formula, State().tableBuffer, State().valueMode, c->join, result.data(),
                                          uint32_t(result.size()));
    }
    DataBuffSetValue(&e->desc, calcTable->buffer, calcTable->totalSize, stored ? result.data() : nullptr);
    return 0;
}

// Points the evaluation at a table's record buffer while the fields its code
// reads are prepared, and again after: preparing may evaluate nested
// formulas, which point it at their own.
namespace {
template <typename Prepare> void PrepareTableRecord(uint8_t *recordBuffer, int32_t valueMode, Prepare prepare) {
    EvaluationState &s = State();
    s.tableBuffer = recordBuffer;
    s.valueMode = valueMode;
    prepare();
    s.tableBuffer = recordBuffer;
    s.valueMode = valueMode;
}
} // namespace

int32_t EvalFormulaOnTableRecord(const CompiledExpressionRecord *formula, uint8_t *recordBuffer, int32_t valueMode,
                                 AJoin *join, uint8_t *destination, uint32_t destinationLength) {
    if (destination && destinationLength)
        std::memset(destination, 0, destinationLength);
    EnsureCalcFieldAnalysis(join);
    EvaluationState &s = State();
    if (!formula || !formula->code || (formula->flags & (kFormulaBlocked | kFormulaGroup)) || s.depth >= kMaxDepth)
        return 0;
    BeginEvaluation();
    FieldValueContext c{join, kRelativeUnused, 0, nullptr};
    PrepareTableRecord(recordBuffer, valueMode, [&] { exprFindFld(formula->code, BufferPrepareCalcField, &c); });
    ExprResult result{};
    const int32_t rc = exprEval(formula->code, &result, BufferFieldValue, nullptr, &c);
    const int32_t stored = StoreResult(formula, result, rc, destination, destinationLength);
    ReleaseMemoValues(nullptr);
    return stored;
}

int32_t AccumulateSummaryOnTableRecord(const CompiledExpressionRecord *formula, uint8_t *recordBuffer,
                                       int32_t valueMode, AJoin *join, void *workArea) {
    EvaluationState &s = State();
    if (!formula || !formula->code || (formula->flags & kFormulaBlocked) || !workArea || s.depth >= kMaxDepth)
        return 0;
    BeginEvaluation();
    FieldValueContext c{join, kRelativeUnused, 0, nullptr};
    PrepareTableRecord(recordBuffer, valueMode, [&] { exprFindFld(formula->code, BufferPrepareCalcField, &c); });
    const int32_t rc = exprSumInc(formula->code, BufferFieldValue, workArea, &c);
    ReleaseMemoValues(nullptr);
    return rc;
}

int32_t EvalKeyOnTableRecord(KeyExpression *key, uint8_t *recordBuffer, int32_t valueMode, AJoin *join,
                             uint16_t relativeTable, uint8_t *destination, uint16_t relativeFlag) {
    if (!key)
        return -1;
    BeginEvaluation();
    FieldValueContext c{join, relativeTable, relativeFlag, nullptr};
    PrepareTableRecord(recordBuffer, valueMode, [&] { exprFindFldS(key, BufferPrepareCalcField, &c); });
    uint8_t *buffer = nullptr;
    const int32_t rc = exprEvalS(key, BufferFieldValue, &c, &buffer);
    if (rc == 0 && buffer && destination)
        std::memcpy(destination, buffer, size_t(exprSizeS(key)));
    ReleaseMemoValues(nullptr);
    return rc;
}

// ---------------------------------------------------------------------------
// The composite-record family.

int32_t RecordFieldValue(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const auto *c = static_cast<const FieldValueContext *>(context);
    if (fieldId == CounterFieldID) {
        std::memcpy(*value, &State().counter, sizeof(double));
        *blank = 0;
        return 0;
    }
    const FieldID field = Resolve(c, fieldId);
    *blank = 1;
    AJoinRecord *record = c->record;
    if (!record)
        return 0;
    FieldID real = field;
    if (FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *a = JoinGetAliasEntry(c->join, field))
            real = a->realField;
    const uint16_t type = JoinGetFieldType(c->join, real);
    if (type == kJoinTypeUnknown)
        return 0;
    if (IsMemoType(type)) {
        int32_t length = 0;
        const char *text = FindMemoValue(real, &length);
        if (!text && length < 0) {
            uint32_t size = 0;
            HGLOBAL block = GetFieldValueHandle(real, record, &size);
            if (block)
                text = KeepMemo(real, block, size, 1, record);
            else
                AddMemoValue(real, nullptr, nullptr, 0, 1);
            FindMemoValue(real, &length);
        }
        PutMemo(value, blank, text, length);
        return 0;
    }
    const void *data = GetRecordFieldValue(real, record);
    *blank = data ? 0 : 1;
    if (!exprPutFieldValue(type, data, value))
        *blank = 1;
    return 0;
}

int32_t RecordPrepareField(uint8_t *operands, void *context) {
    const auto *c = static_cast<const FieldValueContext *>(context);
    const FieldID field = OperandField(operands);
    if (field != CounterFieldID && c->record)
        GetRecordFieldValue(Resolve(c, field), c->record);
    return 0;
}

int32_t EvalKeyOnRecord(KeyExpression *key, AJoinRecord *record, uint8_t *destination, uint32_t length) {
    return EvalKeyOnRecordForTable(key, record, destination, length, kRelativeUnused);
}

int32_t EvalKeyOnRecordForTable(KeyExpression *key, AJoinRecord *record, uint8_t *destination, uint32_t length,
                                uint16_t table) {
    if (!key || !record)
        return 0;
    BeginEvaluation();
    FieldValueContext c{record->join, table, uint16_t(table == kRelativeUnused ? 0 : 1), record};
    exprFindFldS(key, RecordPrepareField, &c);
    uint8_t *buffer = nullptr;
    const int32_t rc = exprEvalS(key, RecordFieldValue, &c, &buffer);
    const uint32_t size = length ? length : uint32_t(exprSizeS(key));
    if (rc == 0 && buffer && destination)
        std::memcpy(destination, buffer, size);
    ReleaseMemoValues(record);
    return 1;
}

namespace {

// The find engine reads a value through a pointer it is handed back (the
// expression library's callback copies numbers, dates, times and truth
// values into a place the caller gives): those land in a slot of the
// source's own, kept while the parts are tested.
struct FindValueSource {
    FieldValueContext context;
    uint8_t slots[4][16] = {};
    uint32_t next = 0;
};
int32_t RecordFindValue(uint32_t fieldId, void **value, int32_t *blank, void *data) {
    auto *s = static_cast<FindValueSource *>(data);
    void *target = s->slots[s->next++ % 4];
    const int32_t rc = RecordFieldValue(fieldId, &target, blank, &s->context);
    *value = *blank ? nullptr : target;
    return rc;
}

} // namespace

int32_t EvalFindOnRecord(uint8_t *compiledFind, AJoinRecord *record) {
    if (!compiledFind || !record)
        return 1;
    BeginEvaluation();
    FindValueSource source{{record->join, kTableNone, 0, record}};
    FieldValueContext &c = source.context;
    FndFindField(compiledFind, RecordPrepareField, &c);
    int32_t match = 0;
    const int32_t rc = FndEvalAll(compiledFind, RecordFindValue, &source, &match, kTableNone, record->join);
    ReleaseMemoValues(record);
    return rc == 0 && match ? 1 : 0;
}

int32_t PrepareFormulaFields(const CompiledExpressionRecord *formula, FieldValueContext *context) {
    if (formula && formula->code)
        exprFindFld(formula->code, RecordPrepareField, context);
    return 1;
}

int32_t AccumulateSummaryOnRecord(const CompiledExpressionRecord *formula, AJoinRecord *record, void *workArea) {
    if (!formula || !formula->code || !record || (formula->flags & kFormulaBlocked) || !workArea ||
        State().depth >= kMaxDepth)
        return 0;
    BeginEvaluation();
    FieldValueContext c{record->join, kRelativeUnused, 0, record};
    PrepareFormulaFields(formula, &c);
    const int32_t rc = exprSumInc(formula->code, RecordFieldValue, workArea, &c);
    ReleaseMemoValues(record);
    return rc;
}

int32_t EvalSummaryResult(const CompiledExpressionRecord *formula, AJoin *join, AJoinRecord *record, void *workArea,
                          uint8_t *destination, uint32_t length) {
    if (destination && length)
        std::memset(destination, 0, length);
    if (!formula || !formula->code || !join || !workArea || (formula->flags & kFormulaBlocked) ||
        State().depth >= kMaxDepth)
        return 0;
    BeginEvaluation();
    FieldValueContext c{join, kRelativeUnused, 0, record};
    PrepareFormulaFields(formula, &c);
    ExprResult result{};
    const int32_t rc = exprEval(formula->code, &result, RecordFieldValue, workArea, &c);
    // A memo result of a summary is null.
    const bool memo = result.type == EXPR_LONGTEXT || formula->resultType == EXPR_LONGTEXT;
    const int32_t stored = memo ? 0 : StoreResult(formula, result, rc, destination, length);
    ReleaseMemoValues(record);
    return stored;
}

int32_t EvalCalcFormula(const CompiledExpressionRecord *formula, AJoinRecord *record, uint8_t *destination,
                        uint32_t destinationLength) {
    if (destination && destinationLength)
        std::memset(destination, 0, destinationLength);
    if (!formula || !formula->code || !record || (formula->flags & kFormulaBlocked) || IsSummaryFormula(formula) ||
        State().depth >= kMaxDepth)
        return 0;
    BeginEvaluation();
    FieldValueContext c{record->join, kRelativeUnused, 0, record};
    PrepareFormulaFields(formula, &c);
    ExprResult result{};
    const int32_t rc = exprEval(formula->code, &result, RecordFieldValue, nullptr, &c);
    const int32_t stored = StoreResult(formula, result, rc, destination, destinationLength);
    ReleaseMemoValues(record);
    return stored;
}

void InstallFieldValues() {
    // Calculated fields: a formula that reads itself through others (a
    // cycle the dependency analysis blocked) answers null; the others are
    // evaluated by the document core.
    RecordHooksTable().calcValue = [](AJoinRecord *record, FieldID field, const void **value, int32_t *type) {
        AJoin *join = record ? record->join : nullptr;
        EnsureCalcFieldAnalysis(join);
        const CompiledExpressionRecord *calc = CalcFormulaOf(join, field);
        if (calc && !(calc->flags & kFormulaBlocked) && IsSummaryFormula(calc)) {
            // A summary: its group's result (null without one).
            const uint8_t *result = SummaryFieldValue(FieldID(field), record);
            *value = result && !(result[0] & kSummaryResultNull) ? result + 1 : nullptr;
            *type = calc->resultType;
            return 1;
        }
        if (!calc || !(calc->flags & kFormulaBlocked))
            return 0;
        *value = nullptr;
        *type = calc->resultType;
        return 1;
    };
}
