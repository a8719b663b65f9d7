// Default values and validation rules in the document core's record cycle.
#include "kestrane/find/field_options.h"

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_validation.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/shell/messages.h"
#include "zvsqry01/xapi.h"

namespace {

void ReleaseOptions(AFieldEntry *entry) {
    FreeDefaultOption(static_cast<DefaultValueOption *>(entry->defaultValue));
    FreeValidationOption(static_cast<ValidationOption *>(entry->validation));
    FreeItemChain(static_cast<OwnerRef *>(entry->summaryDefinition));
    entry->defaultValue = nullptr;
    entry->validation = nullptr;
    entry->summaryDefinition = nullptr;
}

// The part's record buffer, or null.
uint8_t *PartBuffer(AJoinRecord *record, TableID table) { return JoinRecordPartBuffer(JoinRecordPart(record, table)); }

} // namespace

int32_t ApplyNewRecordDefaults(AJoinRecord *record, TableID table) {
    uint8_t *buffer = record ? PartBuffer(record, table) : nullptr;
    ATableDescriptor *t = buffer ? JoinGetTable(record->join, table) : nullptr;
    if (!t)
        return 0;
    int32_t first = 0;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        if (!t->fields[i].defaultValue)
            continue;
        const int32_t rc =
            ApplyDefaultValue(record->join, MakeFieldID(table, static_cast<uint16_t>(i + 1)), buffer, record);
        if (rc != 0 && first == 0)
            first = rc;
    }
    return first;
}

int32_t CheckRecordPartBeforeWrite(AJoinRecord *record, TableID table, bool) {
    uint8_t *buffer = record ? PartBuffer(record, table) : nullptr;
    ATableDescriptor *t = buffer ? JoinGetTable(record->join, table) : nullptr;
    if (!t)
        return 0;
    for (uint16_t i = 0; i < t->fieldCount; ++i)
        if (t->fields[i].defaultValue)
            ReapplyComputedDefault(record->join, MakeFieldID(table, static_cast<uint16_t>(i + 1)), buffer, record,
                                   nullptr, nullptr);
    FieldValidationError error{};
    if (ValidateRecordFields(buffer, table, record, &error))
        return 0;
    const AFieldEntry *e = JoinGetField(record->join, error.field);
    ShowMessageById(error.messageId, MB_OK | MB_ICONEXCLAMATION, e ? e->desc.name : "");
    return kDbDeclined;
}

void InstallFieldOptions() {
    JoinSetFieldOptionReleaser(ReleaseOptions);
    RecordHooks &h = RecordHooksTable();
    h.newRecordPart = [](AJoinRecord *record, TableID table) { ApplyNewRecordDefaults(record, table); };
    h.beforeWrite = CheckRecordPartBeforeWrite;
    h.afterWrite = [](AJoinRecord *record, TableID table, bool isNew) {
        KeepLastStoredRecord(record->join, table, PartBuffer(record, table));
        NoteRecordWritten(record, table, isNew);
    };
    StructureHooksTable().tableStructureChanged = [](AJoin *join, TableID table) {
        ATableDescriptor *t = JoinGetTable(join, table);
        for (uint16_t i = 0; t && i < t->fieldCount; ++i)
            SyncSerialSequence(t, &t->fields[i]);
    };
}
