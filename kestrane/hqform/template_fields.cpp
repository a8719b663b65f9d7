// Adding a template's field lines to a table through the table's driver.
#include "kestrane/hqform/template_fields.h"

#include <cstring>

#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/hqform/field_order.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/lstr.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint16_t kFirstServerKind = 256; // driver kinds from here on are servers

struct DriverCheck {
    int32_t driver;
    DrvArg connection;
    int32_t convert;
    DrvArg fieldType;
    AFieldEntry *entry;
};

int32_t CheckWithDriver(void *context, char *name) {
    const DriverCheck *c = static_cast<const DriverCheck *>(context);
    return XChkFldName(c->driver, c->connection, c->convert, name, c->fieldType, reinterpret_cast<DrvArg>(c->entry));
}

// The check of a copy: a pass that left the text as long as it was.
bool PassesWhole(const char *name, size_t length, FieldNameCheck check, void *context) {
    char copy[kFieldNameChars + 3];
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    return check(context, copy) == 0 && std::strlen(copy) == length;
}

void DeleteAllFields(AJoin *join, TableID table) {
    const ATableDescriptor *t = JoinGetTable(join, table);
    for (uint16_t k = t ? t->fieldCount : 0; k > 0; --k)
        JoinDeleteField(join, MakeFieldID(table, k));
}

} // namespace

void RepairFieldName(char *name, FieldNameCheck check, void *context) {
    const size_t length = std::strlen(name);
    for (size_t i = 1; i <= length; ++i) {
        if (PassesWhole(name, i, check, context))
            continue;
        if (!IsCharAlphaNumericA(name[i - 1]) || i == length)
            name[i - 1] = '_';
        if (PassesWhole(name, length, check, context))
            return;
    }
}

int32_t AddTemplateFields(AJoin *join, TableID table, const ATemplateEntry *entry) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || !entry)
        return 0;
    DriverCheck check{t->driverIndex, t->driverKind >= kFirstServerKind ? reinterpret_cast<DrvArg>(t->connection) : 0,
                      UsesAnsiCharSet() ? 0 : 1, 0, nullptr};
    MarkFieldOrderCustom(join, table);
    DeleteAllFields(join, table);
    DeleteAllFields(join, kTableCalc);
    DeleteAllFields(join, kTableVars);

    AFieldEntry field{};
    check.entry = &field;
    char name[kTemplateFieldNameMax + 1];
    uint16_t typeId, length, decimals;
    for (const char *p = entry->fieldLines; p && *p;) {
        p = ParseTemplateFieldLine(p, name, &typeId, &length, &decimals);
        std::memset(field.desc.name, 0, sizeof field.desc.name);
        std::strncpy(field.desc.name, name, sizeof field.desc.name - 1);
        check.fieldType = TypeIdToFieldType(typeId);
        char working[kFieldNameChars + 3];
        std::strcpy(working, field.desc.name);
        XFldNmConvert(check.driver, check.connection, working);
        if (CheckWithDriver(&check, working) != 0)
            RepairFieldName(field.desc.name, CheckWithDriver, &check);
        // Mode 1 asks whether the driver can create a field of the type.
        if ((typeId == IDS_TYPE_MEMO || typeId == IDS_TYPE_PICTURE) &&
            XIsFieldTypeModifiable(check.driver, check.connection, check.fieldType, 1) == 0) {
            typeId = IDS_TYPE_TEXT;
            length = 10;
            decimals = kTemplateNone;
        }
        uint16_t type = static_cast<uint16_t>(field.desc.type);
        uint32_t flags = field.flagWord;
        if (StringIdToFieldType(typeId, &type, &flags) == 0) {
            field.desc.type = type;
            field.flagWord = static_cast<uint16_t>(flags);
        }
        field.desc.width = length == kTemplateNone ? 0 : length;
        field.desc.decimals = decimals == kTemplateNone ? -1 : decimals;
        field.flagByte |= kFieldNewMark;
        AFieldEntry copy = field;
        if (JoinAddField(&copy, join, table) == 0) {
            HandleEmergencyMessages(3);
            return 0;
        }
    }
    return 1;
}
