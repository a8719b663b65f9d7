// The named services of the extension interface (ZsxApi): what a v1
// extension calls through the instance it was initialised with.
#include <cstdlib>
#include <cstring>

#include "outside/zvsio31/zvsio31.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"

namespace zvsio31 {

namespace {

// The largest class id a v1 identifier table may name.
constexpr uint16_t kMaxClassId = 255;
// StringCreate's length that means "up to the terminating zero".
constexpr uint32_t kToTerminator = 0xFFFF;

Instance *Of(ZsInstance *self) { return static_cast<Instance *>(self); }

const char *ExecLanguage(ZsInstance *self) { return Of(self)->language.c_str(); }

// A v1 class record into a class descriptor: the rows keep their names,
// ids and types; the identifier table of pointers becomes a table of
// identifiers; the control procedure is the extension's export of that name.
int32_t ClassRegister30(ZsInstance *self, uint32_t, const char *module_path, const char *procedure_name, uint32_t,
                        const ZsClassId *const *class_ids, const ZsxClassDesc *record, uint32_t, uint32_t) {
    Instance *in = Of(self);
    if (!record || !record->name || !procedure_name || !class_ids || record->class_id == 0 ||
        record->class_id > kMaxClassId)
        return ZSX_FAILED;
    Extension *ext = RegisteringExtension(in, module_path);
    if (!ext)
        return ZSX_FAILED;
    auto proc = reinterpret_cast<ZsClassProc>(GetProcAddress(ext->module, procedure_name));
    if (!proc)
        return ZSX_FAILED;
    auto c = std::make_unique<ConvertedClass>();
    c->name = record->name;
    c->cookie.proc = proc;
    c->class_ids.assign(record->class_id + 1u, ZsClassId{});
    for (uint16_t i = 1; i <= record->class_id; ++i) {
        if (class_ids[i])
            c->class_ids[i] = *class_ids[i];
    }
    for (uint16_t i = 0; record->properties && i < record->property_count; ++i) {
        const ZsxPropertyDesc &p = record->properties[i];
        c->properties.push_back(ZsPropertyEntry{p.name, p.id, p.type, p.flags | (uint32_t(p.help) << 16)});
    }
    for (uint16_t i = 0; record->methods && i < record->method_count; ++i) {
        const ZsxMethodDesc &m = record->methods[i];
        c->methods.push_back(
            ZsMethodEntry{m.name, m.id, m.signature, m.arg_names, m.arg_count | (uint32_t(m.flags) << 16), m.help});
    }
    ZsClassDescriptor &d = c->descriptor;
    d.name = c->name.c_str();
    d.numbers = record->class_id | (uint32_t(record->parent_id) << 16);
    d.object_type = 9;
    d.kind_and_properties = 2 | (static_cast<uint32_t>(c->properties.size()) << 16);
    d.properties = c->properties.data();
    d.method_count = static_cast<uint32_t>(c->methods.size());
    d.methods = c->methods.data();
    d.flags = record->flags;
    d.help_file = record->help_file;
    d.help = record->help_id;
    const ZsClass *old = ZsFindClass(in->engine, d.name);
    bool again = old && ZsCountClasses(in->engine, ext->name.c_str()) > 0 &&
                 std::strcmp(old->module_name, ext->name.c_str()) == 0;
    if (ZsRegisterClass(in->engine, ext->name.c_str(), c->class_ids.data(), &d, &c->cookie, nullptr) != 0)
        return ZSX_FAILED;
    Journal("class " + c->name + " " + ext->name);
    in->converted.push_back(std::move(c));
    return again ? ZSX_ALREADY : ZSX_OK;
}

int32_t ConstRegister(ZsInstance *self, uint32_t, const char *name, uint32_t, uint32_t, const int32_t *value,
                      const ZsClassId *const *, uint32_t) {
    if (!name || !value)
        return ZSX_FAILED;
    ZsValue cell{};
    cell.type = ZS_TYPE_LONG;
    cell.value.long_value = *value;
    Journal(std::string("constant ") + name);
    return ZsRegisterConstant(self->engine, name, &cell, ZS_CONSTANT_REGISTERED) == 0 ? ZSX_OK : ZSX_FAILED;
}

ZsString *StringCreate(ZsInstance *, const char *text, uint32_t length, uint32_t) {
    return ZsStringCreate(text, length == kToTerminator ? -1 : static_cast<int32_t>(length));
}

char *StringCreateAny(ZsInstance *, const ZsString *text, int32_t, uint32_t) {
    uint32_t n = ZsStringLength(text);
    auto *copy = static_cast<char *>(std::malloc(size_t(n) + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, ZsStringText(text), n);
    copy[n] = '\0';
    return copy;
}

void StringDeref(ZsInstance *, char *copy) { std::free(copy); }

uint16_t CellTypeOf(uint16_t data_type) {
    switch (data_type & 0x7F) {
    case ZS_DT_INTEGER:
        return ZS_TYPE_INTEGER;
    case ZS_DT_LONG:
        return ZS_TYPE_LONG;
    case ZS_DT_SINGLE:
        return ZS_TYPE_SINGLE;
    case ZS_DT_STRING:
        return ZS_TYPE_STRING;
    default:
        return ZS_TYPE_VARIANT;
    }
}

int32_t ArrayCreate(ZsInstance *, const ZsxArrayCreateInfo *info, const ZsClassId *const *, ZsArray **out) {
    if (!info || !out || info->dims < 1 || info->dims > 2)
        return ZSX_FAILED;
    int32_t lower[2] = {info->bounds[0], info->bounds[2]};
    int32_t upper[2] = {info->bounds[1], info->bounds[3]};
    *out = ZsArrayCreate(CellTypeOf(info->element_type), info->dims, lower, upper);
    return *out ? ZSX_OK : ZSX_FAILED;
}

int32_t ArrayPushValue(ZsInstance *, ZsArray *array, ZsValue *result, uint32_t) {
    if (!array || !result)
        return ZSX_FAILED;
    ZsValueClear(result);
    result->type = static_cast<uint16_t>(ZS_TYPE_ARRAY | ZsArrayElementType(array));
    result->value.array = array;
    return ZSX_OK;
}

int32_t DateSplit(ZsInstance *, const ZsValue *date, ZsxDateTerms *out) {
    if (!date || !out)
        return ZSX_FAILED;
    int32_t y = 0, m = 0, d = 0;
    ZsDateToParts(date->value.number, &y, &m, &d, nullptr, nullptr, nullptr);
    *out = ZsxDateTerms{static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d)};
    return ZSX_OK;
}

int32_t TimeSplit(ZsInstance *, const ZsValue *date, ZsxTimeTerms *out) {
    if (!date || !out)
        return ZSX_FAILED;
    int32_t h = 0, m = 0, s = 0;
    ZsDateToParts(date->value.number, nullptr, nullptr, nullptr, &h, &m, &s);
    *out = ZsxTimeTerms{static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s)};
    return ZSX_OK;
}

int32_t DateSerial(ZsInstance *, const ZsxDateTerms *terms, ZsValue *out) {
    double d = 0;
    if (!terms || !out || ZsDateFromParts(terms->year, terms->month, terms->day, 0, 0, 0, &d) != 0)
        return ZSX_FAILED;
    ZsValueClear(out);
    out->type = ZS_TYPE_DATE;
    out->value.number = d;
    return ZSX_OK;
}

int32_t TimeSerial(ZsInstance *, const ZsxTimeTerms *terms, ZsValue *out) {
    double d = 0;
    if (!terms || !out || ZsDateFromParts(1899, 12, 30, terms->hour, terms->minute, terms->second, &d) != 0)
        return ZSX_FAILED;
    ZsValueClear(out);
    out->type = ZS_TYPE_DATE;
    out->value.number = d;
    return ZSX_OK;
}

int32_t RaiseError(ZsInstance *self, uint32_t, int32_t code, ZsString *message, uint32_t, uint32_t, uint32_t) {
    ZsRaiseError(self->engine, code, message ? ZsStringText(message) : nullptr);
    return ZSX_OK;
}

} // namespace

const ZsxApi *ExtensionApi() {
    static const ZsxApi api = {
        &ExecLanguage,   &ClassRegister30, &ConstRegister, &StringCreate, &StringCreateAny, &StringDeref, &ArrayCreate,
        &ArrayPushValue, &DateSplit,       &TimeSplit,     &DateSerial,   &TimeSerial,      &RaiseError,
    };
    return &api;
}

} // namespace zvsio31
