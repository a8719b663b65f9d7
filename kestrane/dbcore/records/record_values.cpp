// Field values of composite records: reading them, their text, and
// computing calculated fields.
#include <cstring>
#include <string>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_internal.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/xapi.h"

using namespace records;

namespace {

// Computed values live here for a few calls (a formula may read another),
// with the depth of formulas being computed.
struct ValueScratch {
    static constexpr int kSlots = 8;
    std::string slots[kSlots];
    int next = 0;
    int calcDepth = 0;
    std::string &Take() {
        std::string &s = slots[next];
        next = (next + 1) % kSlots;
        return s;
    }
};
ValueScratch &Scratch() {
    static ValueScratch s;
    return s;
}

// Formulas reading calculated fields go at most this deep.
constexpr int kMaxCalcDepth = 16;

struct CalcContext {
    AJoinRecord *record;
    int32_t error;
};

int32_t CalcField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    auto &c = *static_cast<CalcContext *>(context);
    if (!c.record)
        return EXPR_ERR_FIELD; // a formula of no record reads no field
    const uint16_t type = JoinGetFieldType(c.record->join, fieldId);
    if (type == kJoinTypeUnknown)
        return EXPR_ERR_FIELD;
    const auto *v = static_cast<const uint8_t *>(GetRecordFieldValue(fieldId, c.record));
    *blank = v ? 0 : 1;
    if (!exprPutFieldValue(type, v, value))
        *blank = 1;
    return 0;
}

const void *ComputeCalcField(FieldID field, AJoinRecord *record) {
    const RecordHooks &h = RecordHooksTable();
    if (h.calcValue) {
        const void *value = nullptr;
        int32_t type = 0;
        if (h.calcValue(record, field, &value, &type))
            return value;
    }
    const CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(record->join, field);
    if (!calc || !calc->code || Scratch().calcDepth >= kMaxCalcDepth)
        return nullptr;
    ExprResult result{};
    const int32_t rc = EvalRecordFormula(calc, record, &result);
    if (rc != 0 || result.blank || !result.value)
        return nullptr;
    std::string &slot = Scratch().Take();
    slot.assign(static_cast<const char *>(result.value), static_cast<size_t>(result.size));
    slot.push_back('\0'); // texts end in a NUL, as in a record buffer
    return slot.data();
}

} // namespace

bool ExprResultText(const ExprResult &r, std::string *out) {
    out->clear();
    if (r.blank || !r.value)
        return true;
    if (r.type == EXPR_TEXT || r.type == EXPR_LONGTEXT) {
        out->assign(static_cast<const char *>(r.value), strnlen(static_cast<const char *>(r.value), size_t(r.size)));
        return true;
    }
    char text[256] = {};
    const ValueDesc source{r.type, r.size, -1};
    const ValueDesc target{EXPR_TEXT, 255, -1};
    int32_t error = 0;
    ConvertVal(&source, 0, r.value, &target, &error, text);
    if (error != 0)
        return false;
    out->assign(text, strnlen(text, sizeof text));
    return true;
}

int32_t EvalRecordFormula(const CompiledExpressionRecord *formula, AJoinRecord *record, ExprResult *result) {
    if (!formula || !formula->code || !result)
        return EXPR_ERR_SYNTAX;
    if (Scratch().calcDepth >= kMaxCalcDepth)
        return EXPR_ERR_STACK;
    CalcContext c{record, 0};
    ++Scratch().calcDepth;
    const int32_t rc = exprEval(formula->code, result, CalcField, nullptr, &c);
    --Scratch().calcDepth;
    return rc;
}

const void *GetRecordFieldValue(FieldID field, AJoinRecord *record) {
    if (!record || !record->join)
        return nullptr;
    AJoin *join = record->join;
    const TableID table = FieldTable(field);
    if (table == kTableAlias) {
        const JoinAliasEntry *a = JoinGetAliasEntry(join, field);
        return a ? GetRecordFieldValue(a->realField, record) : nullptr;
    }
    AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return nullptr;
    if (table == kTableCalc)
        return ComputeCalcField(field, record);
    if (table == kTableVars) {
        const ATableDescriptor *t = JoinGetTable(join, kTableVars);
        return t && t->buffer ? DataBuffGetValuePtr(&e->desc, t->buffer) : nullptr;
    }
    if (!FetchTablePart(record, table))
        return nullptr;
    JoinRecordPartHead *p = JoinRecordPart(record, table);
    uint8_t *buf = JoinRecordPartBuffer(p);
    if (!p || !buf || (p->state != kPartLoaded && p->state != kPartNew))
        return nullptr;
    return DataBuffGetValuePtr(&e->desc, buf);
}

HGLOBAL GetFieldValueHandle(FieldID field, AJoinRecord *record, uint32_t *size) {
    if (size)
        *size = 0;
    if (!record)
        return nullptr;
    AJoin *join = record->join;
    if (FieldTable(field) == kTableAlias) {
        const JoinAliasEntry *a = JoinGetAliasEntry(join, field);
        return a ? GetFieldValueHandle(a->realField, record, size) : 0;
    }
    const AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return nullptr;
    if (e->desc.type == kFieldMemo || e->desc.type == kFieldMemo2) {
        // A value given and not written yet: the record's own block.
        if (PendingChange *c = FindPendingChange(join); c && c->record == record)
            for (const PendingBlock &b : c->blocks)
                if (b.field == field) {
                    if (size)
                        *size = b.length + 1;
                    return b.block;
                }
        const void *value = GetRecordFieldValue(field, record);
        JoinRecordPartHead *p = JoinRecordPart(record, FieldTable(field));
        if (!value || !p || p->state != kPartLoaded)
            return nullptr;
        MemoBlock m{};
        if (ReadMemoIntoBlock(value, JoinGetTable(join, FieldTable(field)), e, &m, p->recordId) != 0 || !m.block)
            return nullptr;
        if (size)
            *size = m.length + 1;
        return m.block;
    }
    char text[1024];
    const int32_t n = GetFieldText(text, sizeof text, field, 0, record);
    if (n <= 0)
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(n) + 1);
    void *p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, text, static_cast<size_t>(n) + 1);
    GlobalUnlock(h);
    if (size)
        *size = static_cast<uint32_t>(n) + 1;
    return h;
}

void ReleaseFieldValueHandle(HGLOBAL block, FieldID, AJoinRecord *record) {
    if (!block)
        return;
    if (PendingChange *c = record ? FindPendingChange(record->join) : nullptr)
        for (const PendingBlock &b : c->blocks)
            if (b.block == block)
                return; // the record keeps it
    GlobalFree(block);
}

int32_t GetFieldText(char *buffer, int32_t size, FieldID field, int32_t option, AJoinRecord *record) {
    if (!buffer || size < 1)
        return -1;
    buffer[0] = 0;
    if (!record)
        return -1;
    const RecordHooks &h = RecordHooksTable();
    if (record->findMode)
        return h.conditionText ? h.conditionText(record, field, buffer, size) : 0;
    AJoin *join = record->join;
    FieldID real = field;
    if (FieldTable(field) == kTableAlias) {
        const JoinAliasEntry *a = JoinGetAliasEntry(join, field);
        if (!a)
            return -1;
        real = a->realField;
    }
    const AFieldEntry *e = JoinGetField(join, real);
    if (!e)
        return -1;
    int32_t type = static_cast<int32_t>(e->desc.type);
    ValueDesc src{type, e->desc.width, e->desc.decimals};
    if (FieldTable(real) == kTableCalc) {
        const CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, real);
        if (!calc)
            return -1;
        type = calc->resultType;
        src = ValueDesc{type, calc->resultSize, -1};
    }
    auto put = [&](const char *text, size_t n) {
        n = n < static_cast<size_t>(size - 1) ? n : static_cast<size_t>(size - 1);
        std::memcpy(buffer, text, n);
        buffer[n] = 0;
        return static_cast<int32_t>(n);
    };
    if (type == kFieldMemo || type == kFieldMemo2) {
        uint32_t bytes = 0;
        HGLOBAL block = GetFieldValueHandle(real, record, &bytes);
        if (!block)
            return 0;
        const char *text = static_cast<const char *>(GlobalLock(block));
        const int32_t n = text ? put(text, strnlen(text, bytes)) : -1;
        GlobalUnlock(block);
        ReleaseFieldValueHandle(block, real, record);
        return n;
    }
    const void *value = GetRecordFieldValue(real, record);
    if (!value)
        return 0;
    if (option != 0 && h.formatValue && h.formatValue(join, real, option, value, buffer, size))
        return static_cast<int32_t>(strnlen(buffer, static_cast<size_t>(size)));
    if (type == kFieldText)
        return put(static_cast<const char *>(value), std::strlen(static_cast<const char *>(value)));
    char text[256] = {};
    const ValueDesc dst{kFieldText, 255, -1};
    int32_t error = 0;
    ConvertVal(&src, 0, value, &dst, &error, text);
    if (error != 0)
        return -1;
    text[255] = 0;
    return put(text, std::strlen(text));
}

int32_t LinkFieldsDiffer(AJoin *join, TableID a, TableID b, AJoinRecord *record, const uint8_t *recordBuffer) {
    JoinLink *link = nullptr;
    JoinLinkEnd *endA = nullptr, *endB = nullptr;
    if (!JoinFindLinkEnds(join, a, b, &link, &endA, &endB) || !record || !recordBuffer)
        return -1;
    for (uint16_t i = 0; i < endA->fieldCount && i < endB->fieldCount; ++i) {
        const FieldID fa = endA->fields[i], fb = endB->fields[i];
        if (fa == kFieldNone || fb == kFieldNone)
            continue;
        const AFieldEntry *ea = JoinGetField(join, fa);
        const AFieldEntry *eb = JoinGetField(join, fb);
        if (!ea || !eb)
            return -1;
        const void *va = GetRecordFieldValue(fa, record);
        const void *vb = DataBuffGetValuePtr(&eb->desc, recordBuffer);
        int32_t r = 0;
        if (ea->desc.type == eb->desc.type)
            r = DataBuffCmpValues(&ea->desc, va, vb, 0);
        else
            r = (va == nullptr) == (vb == nullptr) ? (va ? 1 : 0) : 1; // values of two types: blank only matches blank
        if (r != 0)
            return r;
    }
    return 0;
}
