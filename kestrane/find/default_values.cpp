// Default-value options of fields: the records, installing them, serial
// numbers and computing the default into a record.
#include "kestrane/find/default_values.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/find/valuetext.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint16_t kSerialDataLength = 12;
constexpr uint16_t kFormulaDataLength = 4;

bool IsFormulaKind(uint8_t kind) { return kind == kDefaultFormula || kind == kDefaultFormulaAlways; }

// The tables' last stored records of a document (its slot).
struct LastRecords {
    std::map<TableID, std::vector<uint8_t>> tables;
};
LastRecords *LastRecordsOf(AJoin *join, bool make) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    auto *l = static_cast<LastRecords *>(doc->slots[kSlotLastRecords]);
    if (!l && make) {
        l = new (std::nothrow) LastRecords;
        doc->slots[kSlotLastRecords] = l;
        JoinHooks().freeSlot[kSlotLastRecords] = [](AJoin *, void *p) { delete static_cast<LastRecords *>(p); };
    }
    return l;
}

// Bytes of a record buffer of the table (as composite records lay parts
// out).
uint32_t RecordRoom(const ATableDescriptor *t) {
    const uint32_t id = t->recordIdSize1 ? t->recordIdSize1 - 1 : 0;
    const uint32_t header = RecordBufferHeaderSize(t->fieldCount, id);
    return t->recordSize < header ? header : t->recordSize;
}

bool IsMemoType(uint32_t type) { return type == kFieldMemo || type == kFieldMemo2; }

// A serial number as text ("%ld").
std::string SerialText(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return text;
}

// Whether text (a serial number) fits the field; *number the value for a
// number field.
bool SerialFits(const AFieldEntry &field, const std::string &text, double *number) {
    if (field.desc.type == kFieldText)
        return text.size() < field.valueSize;
    if (field.desc.width == 0 || field.desc.width == -1) {
        *number = std::strtod(text.c_str(), nullptr);
        return true;
    }
    int32_t status = 0;
    return XValidNum(&field.desc, text.c_str(), number, &status) == 1;
}

int32_t StoreValue(const AFieldEntry &field, uint8_t *buffer, uint32_t room, const void *value) {
    return DataBuffSetValue(&field.desc, buffer, room, value) == 0 ? 0 : kDefaultNotStored;
}

// The result of a formula fitted to the field and stored. kind tells
// which built-in formula gave it (date and time kinds), else a formula.
int32_t StoreFormulaResult(const AFieldEntry &field, uint8_t *buffer, uint32_t room, uint8_t kind,
                           const ExprResult &result) {
    const uint32_t type = field.desc.type;
    std::vector<uint8_t> value(std::max<size_t>(field.valueSize, 8) + 300, 0);
    char *text = reinterpret_cast<char *>(value.data());
    const bool dateKind = kind == kDefaultDate || kind == kDefaultDateAlways;
    const bool timeKind = kind == kDefaultTime || kind == kDefaultTimeAlways;
    if (type == kFieldText && dateKind && result.type == EXPR_DATE) {
        int32_t error = 0;
        datetoa(kst::LoadLE32(static_cast<const uint8_t *>(result.value)), 31, text, &error, 1);
        if (error)
            return StoreValue(field, buffer, room, nullptr);
    } else if (type == kFieldText && timeKind && result.type == EXPR_TIME) {
        const uint32_t time = kst::LoadLE32(static_cast<const uint8_t *>(result.value));
        const int32_t fit = static_cast<int32_t>(field.valueSize) - 1;
        bool done = false;
        for (int32_t detail = 3; detail >= 1 && !done && fit > 0; --detail) {
            int32_t error = 0;
            std::memset(text, 0, 32);
            timetoa(time, fit, detail, text, &error);
            done = error == 0 && text[0];
        }
        if (!done) {
            int32_t error = 0;
            timetoa(time, 31, 1, text, &error);
        }
    } else if (type == kFieldText && result.type == EXPR_TEXT) {
        std::strncpy(text, static_cast<const char *>(result.value), std::min<size_t>(result.size, 299));
    } else if (type == kFieldText && result.type == EXPR_LONGTEXT) {
        const auto *memo = static_cast<const ExprLongText *>(result.value);
        if (memo->text)
            std::memcpy(text, memo->text, std::min<uint32_t>(memo->length, 255));
    } else if (type == kFieldNumber && result.type == EXPR_NUMBER && field.desc.width != 0 && field.desc.width != -1 &&
               field.desc.decimals != 0 && field.desc.decimals != -1) {
        // Rounded to the field: written as text and read back under the
        // field's description.
        double number = 0;
        std::memcpy(&number, result.value, sizeof number);
        char written[256] = {};
        doubletoa(number, 255, written);
        int32_t status = 0;
        if (XValidNum(&field.desc, written, &number, &status) != 1) {
            StoreValue(field, buffer, room, nullptr);
            return kDefaultNotStored;
        }
        std::memcpy(value.data(), &number, sizeof number);
        return StoreValue(field, buffer, room, value.data());
    } else if (static_cast<uint32_t>(result.type) == type && type != kFieldText) {
        std::memcpy(value.data(), result.value, std::min<size_t>(result.size, value.size()));
        return StoreValue(field, buffer, room, value.data());
    } else {
        // Another type: converted (a long text read as text first).
        ValueDesc src{result.type, result.size, -1};
        const void *from = result.value;
        if (result.type == EXPR_LONGTEXT) {
            const auto *memo = static_cast<const ExprLongText *>(result.value);
            src = ValueDesc{EXPR_TEXT, static_cast<int32_t>(memo->length), -1};
            from = memo->text;
        }
        const ValueDesc dst{static_cast<int32_t>(type),
                            type == kFieldText ? static_cast<int32_t>(field.valueSize) - 1 : field.desc.width,
                            field.desc.decimals};
        int32_t error = 0;
        if (!from || ConvertVal(&src, 0, from, &dst, &error, value.data()) != 0 || error) {
            StoreValue(field, buffer, room, nullptr);
            return kDefaultNotStored;
        }
        if (type != kFieldText)
            return StoreValue(field, buffer, room, value.data());
    }
    // A text: cut to the field.
    if (field.valueSize == 0)
        return kDefaultNotStored;
    text[std::min<size_t>(field.valueSize - 1, 299)] = 0;
    return StoreValue(field, buffer, room, text[0] ? text : nullptr);
}

} // namespace

DefaultValueOption *CreateDefaultOption(uint8_t kind, const void *source) {
    if (kind == 0)
        return nullptr;
    auto *option = static_cast<DefaultValueOption *>(std::calloc(1, sizeof(DefaultValueOption)));
    if (!option)
        return nullptr;
    option->kind = kind;
    if (kind == kDefaultSerial) {
        option->dataLength = kSerialDataLength;
        if (source) {
            const auto *pair = static_cast<const int32_t *>(source);
            option->nextValue = pair[0];
            option->increment = pair[1];
        }
    } else if (kind == kDefaultText) {
        const char *text = source ? static_cast<const char *>(source) : "";
        const size_t length = std::strlen(text);
        option->text = static_cast<char *>(std::malloc(length + 1));
        if (!option->text || length + 1 > 0xFFFF) {
            FreeDefaultOption(option);
            return nullptr;
        }
        std::memcpy(option->text, text, length + 1);
        option->dataLength = static_cast<uint16_t>(length + 1);
    } else if (IsFormulaKind(kind)) {
        option->dataLength = kFormulaDataLength;
        option->formula = CopyCompiledExpression(static_cast<const CompiledExpressionRecord *>(source));
        if (source && !option->formula) {
            FreeDefaultOption(option);
            return nullptr;
        }
    }
    return option;
}

DefaultValueOption *CopyDefaultOption(const DefaultValueOption *option) {
    if (!option)
        return nullptr;
    DefaultValueOption *copy = nullptr;
    if (option->kind == kDefaultText)
        copy = CreateDefaultOption(option->kind, option->text);
    else if (IsFormulaKind(option->kind))
        copy = CreateDefaultOption(option->kind, option->formula);
    else
        copy = CreateDefaultOption(option->kind, nullptr);
    if (copy) {
        copy->dataLength = option->dataLength;
        copy->sequenceId = option->sequenceId;
        copy->nextValue = option->nextValue;
        copy->increment = option->increment;
    }
    return copy;
}

int32_t DefaultOptionsEqual(const DefaultValueOption *a, const DefaultValueOption *b) {
    if (a == b)
        return 1;
    if (!a || !b || a->kind != b->kind || a->dataLength != b->dataLength)
        return 0;
    if (a->kind == kDefaultSerial)
        return a->nextValue == b->nextValue && a->increment == b->increment ? 1 : 0;
    if (IsFormulaKind(a->kind))
        return CompiledExpressionsEqual(a->formula, b->formula);
    if (a->kind == kDefaultText)
        return a->text && b->text && std::strcmp(a->text, b->text) == 0 ? 1 : 0;
    return 1;
}

void FreeDefaultOption(DefaultValueOption *option) {
    if (!option)
        return;
    FreeCompiledExpression(option->formula);
    std::free(option->text);
    std::free(option);
}

DefaultValueOption *GetFieldDefaultOption(AJoin *join, FieldID field) {
    const AFieldEntry *e = join ? JoinGetField(join, field) : nullptr;
    return e ? static_cast<DefaultValueOption *>(e->defaultValue) : nullptr;
}

int32_t SetFieldDefaultOption(DefaultValueOption *option, AFieldEntry *field) {
    if (!field)
        return kMsgUnknownDefaultKind;
    field->valueSize = XFieldSize(&field->desc);
    const uint32_t type = field->desc.type;
    if (option) {
        switch (option->kind) {
        case kDefaultLastValue:
            break;
        case kDefaultSerial: {
            if (type != kFieldNumber && type != kFieldText)
                return kDefaultSerialWrongType;
            double number = 0;
            if (!SerialFits(*field, SerialText(option->nextValue), &number))
                return kDefaultSerialTooWide;
            break;
        }
        case kDefaultDate:
        case kDefaultDateAlways:
            if (type != kFieldDate && type != kFieldText)
                return kDefaultDateWrongType;
            break;
        case kDefaultTime:
        case kDefaultTimeAlways:
            if (type != kFieldTime && type != kFieldText)
                return kDefaultTimeWrongType;
            break;
        case kDefaultText: {
            std::vector<uint8_t> block(field->valueSize + 9u, 0);
            block[0] = kValueBlockEmpty;
            switch (ParseFieldValue(block.data(), option->text ? option->text : "", field, nullptr)) {
            case 0:
                break;
            case kMsgFieldNoFit:
                return kDefaultTextNoFit;
            case kMsgNotANumber:
                return kDefaultTextNotNumber;
            case kMsgNotADate:
                return kDefaultTextNotDate;
            case kMsgNotATime:
                return kDefaultTextNotTime;
            default:
                return kMsgUnknownDefaultKind;
            }
            break;
        }
        case kDefaultFormula:
        case kDefaultFormulaAlways:
            if (!option->formula ||
                (FormulaResultType(option->formula) != static_cast<int32_t>(type) && type != kFieldText))
                return kMsgFormulaOtherType;
            break;
        default:
            return kMsgUnknownDefaultKind;
        }
    }
    auto *previous = static_cast<DefaultValueOption *>(field->defaultValue);
    if (previous != option)
        FreeDefaultOption(previous);
    field->defaultValue = option;
    return 0;
}

int32_t *GetSerialValues(DefaultValueOption *option) {
    return option && option->kind == kDefaultSerial ? &option->nextValue : nullptr;
}

void ReadSerialSequence(ATableDescriptor *table, DefaultValueOption *option) {
    if (!table || !table->handle || !option || option->kind != kDefaultSerial)
        return;
    int32_t next = 0, upper = 0, lower = 0, increment = 0, flag = 0;
    if (XReadSequence(table->handle, static_cast<DrvArg>(option->sequenceId), reinterpret_cast<DrvArg>(&next),
                      reinterpret_cast<DrvArg>(&upper), reinterpret_cast<DrvArg>(&lower),
                      reinterpret_cast<DrvArg>(&increment), reinterpret_cast<DrvArg>(&flag), 0) != 0)
        return;
    option->nextValue = next;
    option->increment = increment;
}

int32_t SyncSerialSequence(ATableDescriptor *table, AFieldEntry *field) {
    if (!table || !table->handle || !field)
        return 0;
    int32_t result = 0;
    int32_t id = 0;
    bool exists = XFieldSequence(table->handle, field->driverFieldNumber, reinterpret_cast<DrvArg>(&id)) == 0;
    if (exists && (field->flagByte & kFieldDeleteSequence)) {
        XDeleteSequence(table->handle, id);
        exists = false;
    }
    auto *option = static_cast<DefaultValueOption *>(field->defaultValue);
    if ((field->flagByte & kFieldWriteSequence) && option && option->kind == kDefaultSerial) {
        int32_t written = 0;
        const int32_t rc =
            XWriteSequence(table->handle, reinterpret_cast<DrvArg>(&written), field->driverFieldNumber,
                           option->nextValue, 0x7fffffff, static_cast<int32_t>(0x80000000u), option->increment, 1);
        if (rc == 0) {
            option->sequenceId = static_cast<uint32_t>(written);
        } else {
            FreeDefaultOption(option);
            field->defaultValue = nullptr;
        }
    } else if (exists) {
        const int32_t pair[2] = {0, 0};
        DefaultValueOption *made = CreateDefaultOption(kDefaultSerial, pair);
        if (made)
            made->sequenceId = static_cast<uint32_t>(id);
        if (made && SetFieldDefaultOption(made, field) == 0) {
            ReadSerialSequence(table, made);
            result = 1;
        } else {
            FreeDefaultOption(made);
            FreeDefaultOption(static_cast<DefaultValueOption *>(field->defaultValue));
            field->defaultValue = nullptr;
        }
    } else if (option && option->kind == kDefaultSerial) {
        FreeDefaultOption(option);
        field->defaultValue = nullptr;
    }
    field->flagByte &= static_cast<uint8_t>(~(kFieldWriteSequence | kFieldDeleteSequence));
    return result;
}

int32_t ApplyDefaultValue(AJoin *join, FieldID field, uint8_t *recordBuffer, AJoinRecord *record) {
    const AFieldEntry *e = join ? JoinGetField(join, field) : nullptr;
    const auto *option = e ? static_cast<const DefaultValueOption *>(e->defaultValue) : nullptr;
    const TableID table = FieldTable(field);
    ATableDescriptor *t = e ? JoinGetTable(join, table) : nullptr;
    if (!option || !t || !recordBuffer)
        return 0;
    // When it applies: other bits of the field's flag word are not the
    // timing's.
    const uint16_t timing = e->flagWord & (kDefaultTimingChange | kDefaultTimingCreation);
    if (timing) {
        const JoinRecordPartHead *p = record ? JoinRecordPart(record, table) : nullptr;
        const bool change = p && p->state != kPartNew;
        if (!(timing & (change ? kDefaultTimingChange : kDefaultTimingCreation)))
            return 0;
    }
    const uint32_t room = RecordRoom(t);
    switch (option->kind) {
    case kDefaultLastValue: {
        const uint8_t *last = LastStoredRecord(join, table);
        if (!last)
            return 0;
        return StoreValue(*e, recordBuffer, room, DataBuffGetValuePtr(&e->desc, last));
    }
    case kDefaultSerial: {
        if (!t->handle || (e->desc.type != kFieldText && e->desc.type != kFieldNumber))
            return 0;
        int32_t value = 0;
        if (XGetSequence(t->handle, static_cast<DrvArg>(option->sequenceId), reinterpret_cast<DrvArg>(&value)) != 0)
            return 0; // the driver gave none: nothing stored
        const std::string text = SerialText(value);
        double number = 0;
        if (!SerialFits(*e, text, &number))
            return kDefaultNotStored;
        return e->desc.type == kFieldText ? StoreValue(*e, recordBuffer, room, text.c_str())
                                          : StoreValue(*e, recordBuffer, room, &number);
    }
    case kDefaultText: {
        std::vector<uint8_t> block(e->valueSize + 9u, 0);
        block[0] = kValueBlockEmpty;
        if (ParseFieldValue(block.data(), option->text ? option->text : "", e, nullptr) != 0) {
            StoreValue(*e, recordBuffer, room, nullptr);
            return kDefaultNotStored;
        }
        return StoreValue(*e, recordBuffer, room, (block[0] & kValueBlockEmpty) ? nullptr : block.data() + 1);
    }
    default:
        break;
    }
    const CompiledExpressionRecord *formula = nullptr;
    if (option->kind == kDefaultDate || option->kind == kDefaultDateAlways)
        formula = CurrentDateFormula();
    else if (option->kind == kDefaultTime || option->kind == kDefaultTimeAlways)
        formula = CurrentTimeFormula();
    else if (IsFormulaKind(option->kind))
        formula = option->formula;
    else
        return 0;
    ExprResult result{};
    if (!formula || EvalFieldFormula(formula, record, &result) != 0 || result.blank || !result.value)
        return StoreValue(*e, recordBuffer, room, nullptr); // no value: the field stays empty
    return StoreFormulaResult(*e, recordBuffer, room, option->kind, result);
}

int32_t ReapplyComputedDefault(AJoin *join, FieldID field, uint8_t *recordBuffer, AJoinRecord *record, uint8_t *undo,
                               uint32_t *undoUsed) {
    const AFieldEntry *e = join ? JoinGetField(join, field) : nullptr;
    const auto *option = e ? static_cast<const DefaultValueOption *>(e->defaultValue) : nullptr;
    if (!option || option->kind < kDefaultFormula || !recordBuffer)
        return 0;
    const JoinRecordPartHead *p = record ? JoinRecordPart(record, FieldTable(field)) : nullptr;
    const bool isNew =
        p ? p->state == kPartNew : recordBuffer[RecordBufferHeaderSize(kst::LoadLE16(recordBuffer + 6), 0) - 1] == 3;
    if (option->kind == kDefaultFormula && !isNew)
        return 0;
    const uint16_t timing = e->flagWord & (kDefaultTimingChange | kDefaultTimingCreation);
    if (timing && !(timing & (isNew ? kDefaultTimingCreation : kDefaultTimingChange)))
        return 0;
    std::vector<uint8_t> before;
    if (const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&e->desc, recordBuffer)))
        before.assign(v, v + DataBuffValueSz(&e->desc, v));
    const bool wasEmpty = DataBuffGetValuePtr(&e->desc, recordBuffer) == nullptr;
    if (undo && undoUsed) {
        uint8_t *entry = undo + *undoUsed;
        entry[0] = wasEmpty ? kValueBlockEmpty : 0;
        std::memset(entry + 1, 0, e->valueSize + 4u);
        if (!before.empty())
            std::memcpy(entry + 1, before.data(), std::min<size_t>(before.size(), e->valueSize));
    }
    if (ApplyDefaultValue(join, field, recordBuffer, record) != 0)
        return 0;
    if (undo && undoUsed)
        *undoUsed += e->valueSize + 5u;
    if (!undo)
        return 1;
    const auto *after = static_cast<const uint8_t *>(DataBuffGetValuePtr(&e->desc, recordBuffer));
    if (!after || wasEmpty)
        return (after == nullptr) != wasEmpty ? 1 : 0;
    const uint32_t size = DataBuffValueSz(&e->desc, after);
    return size != before.size() || std::memcmp(after, before.data(), size) != 0 ? 1 : 0;
}

void KeepLastStoredRecord(AJoin *join, TableID table, const uint8_t *recordBuffer) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || !recordBuffer)
        return;
    bool kept = false;
    for (uint16_t i = 0; i < t->fieldCount && !kept; ++i) {
        const auto *o = static_cast<const DefaultValueOption *>(t->fields[i].defaultValue);
        kept = o && o->kind == kDefaultLastValue;
    }
    if (!kept)
        return;
    const uint32_t room = RecordRoom(t);
    const uint32_t used = kst::LoadLE32(recordBuffer);
    LastRecords *l = LastRecordsOf(join, true);
    if (!l || used > room || used < RecordBufferHeaderSize(t->fieldCount, 0))
        return;
    try {
        std::vector<uint8_t> &copy = l->tables[table];
        copy.assign(room, 0);
        std::memcpy(copy.data(), recordBuffer, used);
        // Memo and picture values are references that belong to the stored
        // record.
        for (uint16_t i = 0; i < t->fieldCount; ++i)
            if (IsMemoType(t->fields[i].desc.type))
                DataBuffSetValue(&t->fields[i].desc, copy.data(), room, nullptr);
    } catch (const std::bad_alloc &) {
        l->tables.erase(table);
    }
}

int32_t FormatNewRecordFieldValue(AJoin *join, FieldID field, AJoinRecord *record, char *destination, int32_t size,
                                  uint16_t format) {
    if (!destination || size < 1)
        return -1;
    destination[0] = 0;
    const TableID table = FieldTable(field);
    const JoinRecordPartHead *part = join && record ? JoinRecordPart(record, table) : nullptr;
    const AFieldEntry *e = part && part->state == kPartNew ? JoinGetField(join, field) : nullptr;
    const uint8_t *last = e ? LastStoredRecord(join, table) : nullptr;
    if (!last || e->desc.type == kFieldMemo || e->desc.type == kFieldMemo2)
        return -1;
    FormatFieldValue(destination, size, DataBuffGetValuePtr(&e->desc, last), e, format);
    return 0;
}

const uint8_t *LastStoredRecord(AJoin *join, TableID table) {
    LastRecords *l = LastRecordsOf(join, false);
    if (!l)
        return nullptr;
    auto it = l->tables.find(table);
    return it == l->tables.end() || it->second.empty() ? nullptr : it->second.data();
}

void ParseTemplateFieldValue(const DefaultValueOption *option, int32_t *kind, int32_t *number, void **text) {
    if (kind)
        *kind = option ? option->kind : 0;
    if (number)
        *number = option ? 0 : -1;
    if (text)
        *text = nullptr;
    if (!option)
        return;
    if (option->kind == kDefaultSerial && number)
        *number = option->nextValue;
    if (!text)
        return;
    if (option->kind == kDefaultText && option->text) {
        const size_t length = std::strlen(option->text) + 1;
        if ((*text = std::malloc(length)))
            std::memcpy(*text, option->text, length);
    } else if (IsFormulaKind(option->kind) && option->formula) {
        // The expression's header and code in one block.
        const size_t bytes = sizeof(CompiledExpressionRecord) + option->formula->codeLength;
        auto *block = static_cast<uint8_t *>(std::malloc(bytes));
        if (block) {
            CompiledExpressionRecord head = *option->formula;
            head.code = block + sizeof(CompiledExpressionRecord);
            std::memcpy(block, &head, sizeof head);
            if (option->formula->codeLength)
                std::memcpy(block + sizeof head, option->formula->code, option->formula->codeLength);
        }
        *text = block;
    }
}

void FreeTemplateFieldValue(void *text) { std::free(text); }
