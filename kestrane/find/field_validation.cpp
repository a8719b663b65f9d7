// Validation options of fields: the records, installing them, and checking
// values against them.
#include "kestrane/find/field_validation.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_snapshot.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/find/valuetext.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

using kst::LoadLE16;
using kst::LoadLE32;
using kst::LoadLE64;
using kst::StoreLE16;

namespace {

size_t ValueBlockBytes(const uint8_t *block) {
    return kValueBlockHeader + static_cast<size_t>(LoadLE16(block)) * LoadLE16(block + 2);
}

// A value block of the field's type: the state byte and room for the value.
std::vector<uint8_t> EmptyValueBlock(const AFieldEntry &field) {
    std::vector<uint8_t> block(field.valueSize + 9u, 0);
    block[0] = kValueBlockEmpty;
    return block;
}

bool IsEmpty(const uint8_t *valueBlock) { return !valueBlock || (valueBlock[0] & kValueBlockEmpty); }

// Signed order of a against b (value areas of value blocks) by the field's
// type; false for a type that has no order here.
bool CompareValues(const AFieldEntry &field, const uint8_t *a, const uint8_t *b, int *order) {
    switch (field.desc.type) {
    case kFieldNumber: {
        double x = 0, y = 0;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        *order = x < y ? -1 : x > y ? 1 : 0;
        return true;
    }
    case kFieldText:
        *order = DataBuffCmpValues(&field.desc, a, b, 0);
        *order = *order < 0 ? -1 : *order > 0 ? 1 : 0;
        return true;
    case kFieldDate:
    case kFieldTime: {
        const int32_t d = static_cast<int32_t>(LoadLE32(a) - LoadLE32(b));
        *order = d < 0 ? -1 : d > 0 ? 1 : 0;
        return true;
    }
    case kFieldBool: {
        const bool x = LoadLE16(a) != 0, y = LoadLE16(b) != 0;
        *order = x == y ? 0 : x ? 1 : -1;
        return true;
    }
    default:
        return false;
    }
}

// Whether the table's driver compares text with case.
int32_t TableCaseSensitive(ATableDescriptor *t) {
    int32_t flag = 0;
    if (!t || !t->handle || XGetCaseSensitivity(t->handle, &flag) != 0)
        return 0;
    return flag;
}

// Two stored values of a field equal (null: empty).
bool StoredValuesEqual(const AFieldEntry &field, const void *a, const void *b, int32_t caseSensitive) {
    if (!a || !b)
        return !a && !b;
    return DataBuffCmpValues(&field.desc, a, b, caseSensitive) == 0;
}

} // namespace

ValidationOption *NewValidationOption() {
    return static_cast<ValidationOption *>(std::calloc(1, sizeof(ValidationOption)));
}

uint8_t *NewValueBlock(uint8_t isRange, uint16_t count, uint16_t elementSize) {
    if (elementSize == 0)
        return nullptr;
    auto *block = static_cast<uint8_t *>(std::calloc(1, kValueBlockHeader + size_t(count) * elementSize + 1));
    if (!block)
        return nullptr;
    StoreLE16(block, count);
    StoreLE16(block + 2, elementSize);
    block[4] = isRange ? 1 : 0;
    return block;
}

uint8_t *GetArrayItem(const uint8_t *array, int32_t n) {
    if (!array || n < 0 || n >= LoadLE16(array))
        return nullptr;
    return const_cast<uint8_t *>(array) + kValueBlockHeader + static_cast<size_t>(n) * LoadLE16(array + 2);
}

uint16_t ValueBlockCount(const uint8_t *block) { return block ? LoadLE16(block) : 0; }

bool SetValueBlockText(uint8_t *block, int32_t n, const char *text) {
    uint8_t *slot = GetArrayItem(block, n);
    if (!slot)
        return false;
    const size_t room = LoadLE16(block + 2);
    std::memset(slot, 0, room);
    if (text)
        std::memcpy(slot, text, strnlen(text, room - 1));
    return true;
}

void FreeValueBlock(uint8_t *block) { std::free(block); }

uint8_t *CopyValueBlock(const uint8_t *block) {
    if (!block)
        return nullptr;
    const size_t bytes = ValueBlockBytes(block);
    auto *copy = static_cast<uint8_t *>(std::malloc(bytes + 1));
    if (copy) {
        std::memcpy(copy, block, bytes);
        copy[bytes] = 0;
    }
    return copy;
}

void SetOptionRangeValues(ValidationOption *option, uint8_t *block) {
    if (!option)
        return;
    if (option->range != block)
        FreeValueBlock(option->range);
    option->range = block;
}

void SetOptionListValues(ValidationOption *option, uint8_t *block) {
    if (!option)
        return;
    if (option->list != block)
        FreeValueBlock(option->list);
    option->list = block;
}

void SetOptionExpression(ValidationOption *option, CompiledExpressionRecord *formula) {
    if (!option)
        return;
    if (option->formula != formula)
        FreeCompiledExpression(option->formula);
    option->formula = formula;
}

void FreeValidationOption(ValidationOption *option) {
    if (!option)
        return;
    FreeValueBlock(option->range);
    FreeValueBlock(option->list);
    FreeCompiledExpression(option->formula);
    std::free(option);
}

ValidationOption *CopyValidationOption(const ValidationOption *option) {
    if (!option)
        return nullptr;
    ValidationOption *copy = NewValidationOption();
    if (!copy)
        return nullptr;
    copy->required = option->required;
    copy->unique = option->unique;
    copy->lookupField = option->lookupField;
    copy->range = CopyValueBlock(option->range);
    copy->list = CopyValueBlock(option->list);
    copy->formula = CopyCompiledExpression(option->formula);
    if ((option->range && !copy->range) || (option->list && !copy->list) || (option->formula && !copy->formula)) {
        FreeValidationOption(copy);
        return nullptr;
    }
    return copy;
}

int32_t ValueBlocksEqual(const uint8_t *a, const uint8_t *b) {
    if (a == b)
        return 1;
    if (!a || !b || a[4] != b[4] || LoadLE16(a) != LoadLE16(b))
        return 0;
    for (int32_t n = 0; n < LoadLE16(a); ++n) {
        const char *x = reinterpret_cast<const char *>(GetArrayItem(a, n));
        const char *y = reinterpret_cast<const char *>(GetArrayItem(b, n));
        if (strncmp(x, y, std::min(LoadLE16(a + 2), LoadLE16(b + 2))) != 0 ||
            strnlen(x, LoadLE16(a + 2)) != strnlen(y, LoadLE16(b + 2)))
            return 0;
    }
    return 1;
}

int32_t ValidationOptionsEqual(const ValidationOption *a, const ValidationOption *b) {
    if (a == b)
        return 1;
    if (!a || !b)
        return 0;
    return a->required == b->required && a->unique == b->unique && a->lookupField == b->lookupField &&
                   ValueBlocksEqual(a->range, b->range) && ValueBlocksEqual(a->list, b->list) &&
                   CompiledExpressionsEqual(a->formula, b->formula)
               ? 1
               : 0;
}

ValidationOption *GetFieldValidationOption(AJoin *join, FieldID field) {
    const AFieldEntry *e = join ? JoinGetField(join, field) : nullptr;
    return e ? static_cast<ValidationOption *>(e->validation) : nullptr;
}

int32_t CheckValueBlockTexts(const uint8_t *block, const AFieldEntry *field) {
    if (!block || !field)
        return 0;
    std::vector<uint8_t> value = EmptyValueBlock(*field);
    for (int32_t n = 0; n < LoadLE16(block); ++n) {
        const char *text = reinterpret_cast<const char *>(GetArrayItem(block, n));
        std::string copy(text, strnlen(text, LoadLE16(block + 2)));
        if (const int32_t msg = ParseFieldValue(value.data(), copy.c_str(), field, nullptr))
            return msg;
    }
    return 0;
}

int32_t SetFieldValidationOption(ValidationOption *option, AFieldEntry *field) {
    if (!field)
        return kMsgNoTextForm;
    if (option) {
        if (CheckValueBlockTexts(option->range, field))
            return kValidationBadRange;
        if (CheckValueBlockTexts(option->list, field))
            return kValidationBadList;
        if (option->formula && FormulaResultType(option->formula) != EXPR_BOOL)
            return kMsgFormulaNotBoolean;
    }
    const bool empty = !option || (!option->range && !option->list && !option->lookupField && !option->formula &&
                                   !option->required && !option->unique);
    auto *previous = static_cast<ValidationOption *>(field->validation);
    if (previous != option)
        FreeValidationOption(previous);
    if (empty) {
        FreeValidationOption(option);
        field->validation = nullptr;
    } else {
        field->validation = option;
    }
    return 0;
}

int32_t ValueMatchesBlock(const uint8_t *block, const AFieldEntry *field, const uint8_t *valueBlock) {
    if (IsEmpty(valueBlock) || !block)
        return 1;
    if (!field)
        return 0;
    std::vector<uint8_t> element = EmptyValueBlock(*field);
    // The order of the value against elements 0 and 1 (a missing bound is
    // open: below the value for the first, above it for the second).
    int order[2] = {1, -1};
    const int32_t count = LoadLE16(block);
    for (int32_t n = 0; n < count; ++n) {
        const char *text = reinterpret_cast<const char *>(GetArrayItem(block, n));
        std::string copy(text, strnlen(text, LoadLE16(block + 2)));
        int result = 0;
        if (copy.empty()) {
            result = n == 0 ? 1 : -1;
        } else {
            element.assign(element.size(), 0);
            element[0] = kValueBlockEmpty;
            if (ParseFieldValue(element.data(), copy.c_str(), field, nullptr) != 0)
                return 0;
            if (!CompareValues(*field, valueBlock + 1, element.data() + 1, &result))
                return 0;
            if (result == 0)
                return 1;
        }
        if (n < 2)
            order[n] = result;
    }
    if (!block[4])
        return 0; // a list: no element was equal
    const bool below = order[0] < 0 && order[1]<0, above = order[0]> 0 && order[1] > 0;
    return below || above ? 0 : 1;
}

int32_t FindValueInFieldIndex(AJoin *join, FieldID field, const void *value, AJoinRecord *record) {
    const AFieldEntry *e = join ? JoinGetField(join, field) : nullptr;
    const TableID table = FieldTable(field);
    ATableDescriptor *t = e && !IsPseudoTable(table) ? JoinGetTable(join, table) : nullptr;
    if (!t || !t->handle || t->handle->recordSize == 0)
        return 0;
    const uint32_t idSize = t->handle->recordIdSize, n = t->handle->fieldCount, recordSize = t->handle->recordSize;
    if (idSize == 0 || idSize > kJoinRecordIdRoom || RecordBufferHeaderSize(n, idSize) > recordSize)
        return 0;
    // The record's own stored record (not "another" record).
    const JoinRecordPartHead *own = record ? JoinRecordPart(record, table) : nullptr;
    const uint8_t *ownId = own && own->state == kPartLoaded && own->idSize == idSize ? own->recordId : nullptr;
    const int32_t caseSensitive = TableCaseSensitive(t);
    // Batches of records read through the driver in natural order, each
    // batch sized from the table's record size.
    constexpr int32_t kBatch = 32;
    std::vector<uint8_t> batch, last(idSize);
    try {
        batch.resize(static_cast<size_t>(recordSize) * kBatch);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    for (bool first = true;; first = false) {
        int32_t count = kBatch;
        const uint32_t room = static_cast<uint32_t>(batch.size());
        const int32_t rc = first ? XReadFirst(t->handle, 0, &count, room, batch.data())
                                 : XReadNext(t->handle, 0, nullptr, last.data(), &count, room, batch.data());
        if (rc != 0 || count <= 0 || count > kBatch)
            return 0; // the end (kDbNoMore), or a driver error
        size_t at = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (at + 4 > batch.size())
                return 0;
            const uint32_t used = LoadLE32(batch.data() + at);
            if (used < RecordBufferHeaderSize(n, idSize) || at + used > batch.size())
                return 0;
            const uint8_t *rec = batch.data() + at;
            const uint8_t *id = RecordBufferRecordId(const_cast<uint8_t *>(rec), n);
            std::memcpy(last.data(), id, idSize);
            at += used;
            if (ownId && std::memcmp(ownId, id, idSize) == 0)
                continue;
            if (StoredValuesEqual(*e, DataBuffGetValuePtr(&e->desc, rec), value, caseSensitive))
                return 1;
        }
    }
}

namespace {

// The lookup rule: the value must be among the stored values of field L.
bool LookupPasses(AJoin *join, FieldID field, const AFieldEntry &entry, const uint8_t *valueBlock, FieldID lookup,
                  AJoinRecord *record) {
    const AFieldEntry *l = JoinGetField(join, lookup);
    const TableID table = FieldTable(lookup);
    if (!l || IsPseudoTable(table) || !JoinGetTable(join, table))
        return false;
    // The value in L's type (an empty value stays empty).
    std::vector<uint8_t> converted(l->valueSize + 16u, 0);
    bool convertedOk = true;
    const bool empty = IsEmpty(valueBlock);
    if (!empty) {
        const ValueDesc src{static_cast<int32_t>(entry.desc.type),
                            entry.desc.type == kFieldText
                                ? static_cast<int32_t>(std::strlen(reinterpret_cast<const char *>(valueBlock + 1)))
                                : entry.desc.width,
                            entry.desc.decimals};
        const ValueDesc dst{static_cast<int32_t>(l->desc.type),
                            l->desc.type == kFieldText ? static_cast<int32_t>(l->valueSize) - 1 : l->desc.width,
                            l->desc.decimals};
        int32_t error = 0;
        ConvertVal(&src, 0, valueBlock + 1, &dst, &error, converted.data());
        convertedOk = error == 0;
    }
    const void *value = empty ? nullptr : converted.data();
    if (convertedOk && FindValueInFieldIndex(join, lookup, value, nullptr))
        return true;
    // A value the user is entering into L in this same record.
    if (!convertedOk || !record || field == lookup)
        return false;
    RecordSnapshot s{};
    if (!GetRecordSnapshot(join, &s) || table > s.tableCount || !(s.flags[table - 1u] & kSnapshotTableChanged))
        return false;
    return StoredValuesEqual(*l, GetRecordFieldValue(lookup, record), value,
                             TableCaseSensitive(JoinGetTable(join, table)));
}

} // namespace

int32_t ValidateFieldValue(AJoin *join, FieldID field, const uint8_t *valueBlock, AJoinRecord *record) {
    const AFieldEntry *e = join ? JoinGetField(join, field) : nullptr;
    const ValidationOption *option = e ? static_cast<const ValidationOption *>(e->validation) : nullptr;
    if (!option)
        return 0;
    const bool empty = IsEmpty(valueBlock);
    if (option->required && empty)
        return kMsgValueRequired;
    if (option->unique && FindValueInFieldIndex(join, field, empty ? nullptr : valueBlock + 1, record))
        return kMsgValueNotUnique;
    if (option->range && !ValueMatchesBlock(option->range, e, valueBlock))
        return kMsgValueOutOfRange;
    if (option->list && !ValueMatchesBlock(option->list, e, valueBlock))
        return kMsgValueNotInList;
    if (option->lookupField && !LookupPasses(join, field, *e, valueBlock, option->lookupField, record))
        return kMsgValueNotInLookup;
    if (option->formula && record) {
        ExprResult result{};
        const bool truth = FormulaResultType(option->formula) == EXPR_BOOL &&
                           EvalFieldFormula(option->formula, record, &result) == 0 && !result.blank && result.value &&
                           result.size >= 2 && LoadLE16(static_cast<const uint8_t *>(result.value)) != 0;
        if (!truth)
            return kMsgValueFormulaFalse;
    }
    return 0;
}

int32_t ValidateRecordFields(const uint8_t *recordBuffer, TableID table, AJoinRecord *record,
                             FieldValidationError *error) {
    AJoin *join = record ? record->join : nullptr;
    ATableDescriptor *t = join ? JoinGetTable(join, table) : nullptr;
    if (!t || !recordBuffer)
        return 1;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        const AFieldEntry &e = t->fields[i];
        if (!e.validation)
            continue;
        const FieldID field = MakeFieldID(table, static_cast<uint16_t>(i + 1));
        std::vector<uint8_t> block = EmptyValueBlock(e);
        const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&e.desc, recordBuffer));
        if (v) {
            block[0] = 0;
            const size_t size =
                e.desc.type == kFieldText ? strnlen(reinterpret_cast<const char *>(v), e.valueSize) : e.valueSize;
            std::memcpy(block.data() + 1, v, std::min<size_t>(size, block.size() - 2));
        }
        if (const int32_t msg = ValidateFieldValue(join, field, block.data(), record)) {
            if (error)
                *error = FieldValidationError{msg, msg, join, field};
            return 0;
        }
    }
    return 1;
}
