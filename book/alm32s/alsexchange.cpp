// The list-of-entries engine's answers to import and export. A type's
// fields take part under their labels (event 5528) except list fields,
// which the book's own code keeps (the categories); each takes a text of
// at most kAlsTextLimit characters, as the entry dialog does. Every entry
// is exported; an imported entry is looked at before it is written
// (event 5509): it gets the form its address values show and the keys the
// type writes with every entry. After an import or export the section's
// entries are read again.
#include <cstring>

#include "alm32b/events.h"
#include "alm32b/exchange.h"
#include "book/alm32s/alm32s.h"
#include "book/alm32s/alslist.h"
#include "vyiso32/vyiso32.h"

namespace {

const AlsListType *Type(PSTATICEVENTDATA data) { return reinterpret_cast<const AlsListType *>(data->word4); }

bool Mine(PSTATICEVENTDATA data, PSECTIONINST s) { return s && AlsTypeOfSection(s) == Type(data); }

const FIELDDEF *Definition(const AlsListType *type, uint32_t field) {
    for (uint32_t i = 0; i < type->fieldCount; ++i)
        if (type->fields[i].number == field)
            return &type->fields[i];
    return nullptr;
}

// Event 5528: the field's label, for the fields that take part.
int32_t CALLBACK OnFieldInfo(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *query = reinterpret_cast<PFIELDQUERY>(block->lParam);
    if (!query || !Mine(data, query->section))
        return PUMP_CONTINUE;
    const FIELDDEF *def = Definition(Type(data), query->field);
    if (!def || (def->type & RS_FIELD_LIST))
        return PUMP_CONTINUE;
    if (AlsGetFieldLabel(query->section, query->field, query->reply, sizeof query->reply) && query->reply[0])
        query->maxLength = kAlsTextLimit;
    return PUMP_CONTINUE;
}

// Event 5504: each imported entry is to be shown to the type first.
int32_t CALLBACK OnImportBegin(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *flags = reinterpret_cast<PIMPORTEXPORTFLAGS>(block->lParam);
    if (flags && Mine(data, flags->section))
        flags->flags |= EXCHANGE_FLAG_IMPORT_CHECK;
    return PUMP_CONTINUE;
}

bool HasText(MEMREC *record, uint32_t field) {
    const auto *value = static_cast<const char *>(RsGetField(record, field));
    return value && RsGetFieldSize(record, field) > 1 && value[0];
}

// The form an imported entry takes: the second when its address values
// are all in the second form's fields.
uint16_t FormOf(const AlsListType *type, MEMREC *record) {
    bool first = false, second = false;
    for (uint32_t i = 0; i < type->dialogFieldCount; ++i) {
        const AlsDialogField &f = type->dialogFields[i];
        if (!f.addressPart)
            continue;
        first = first || HasText(record, f.field);
        second = second || HasText(record, f.field + type->secondForm);
    }
    return !first && second ? 1 : 0;
}

// Whether the section holds an entry described as the record is.
bool AlreadyThere(const AlsListType *type, PSECTIONINST section, MEMREC *record) {
    char wanted[256] = "", other[256] = "";
    type->describe(record, wanted, sizeof wanted);
    const std::vector<MEMREC *> *entries = AlsSectionEntries(section);
    for (size_t i = 0; entries && i < entries->size(); ++i) {
        type->describe((*entries)[i], other, sizeof other);
        if (std::strcmp(wanted, other) == 0)
            return true;
    }
    return false;
}

// Event 5509: an imported entry gets its form and keys, and is taken;
// with the import's first option an entry the section already has (by its
// description) is passed over.
int32_t CALLBACK OnImportRecord(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *check = reinterpret_cast<PIMPORTCHECK>(block->lParam);
    PSECTIONINST section = check ? AlsSectionOfRecord(block->hwnd, data, check->record) : nullptr;
    if (!section)
        return PUMP_CONTINUE;
    const AlsListType *type = Type(data);
    if (check->firstImportOption && AlreadyThere(type, section, check->record)) {
        check->accept = 0;
        return PUMP_CONTINUE;
    }
    if (type->formField && type->secondForm) {
        const uint16_t form = FormOf(type, check->record);
        if (!RsSetField(check->record, type->formField, &form, sizeof form))
            return PUMP_FAILED;
    }
    if (!type->writeKeys(check->record))
        return PUMP_FAILED;
    check->accept = 1;
    return PUMP_CONTINUE;
}

// Events 5505 and 5499: the section's entries are read again.
int32_t CALLBACK OnExchangeEnd(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!Mine(data, s))
        return PUMP_CONTINUE;
    return AlsListChanged(block->hwnd, s) ? PUMP_CONTINUE : PUMP_FAILED;
}

} // namespace

bool AlsExchangeStart(HWND window, PSTATICEVENTDATA context) {
    const struct {
        uint32_t event;
        PUMPEVENTPROC handler;
    } rows[] = {
        {BE_FIELDINFO, OnFieldInfo},   {BE_IMPORTBEGIN, OnImportBegin}, {BE_IMPORTQUERY2, OnImportRecord},
        {BE_IMPORTEND, OnExchangeEnd}, {BE_EXPORTEND, OnExchangeEnd},
    };
    for (const auto &row : rows)
        if (!PumpAddTransientEventEvent(window, row.event, PUMP_POS_END, context, row.handler, nullptr, BE_PURGEDLL))
            return false;
    return true;
}
