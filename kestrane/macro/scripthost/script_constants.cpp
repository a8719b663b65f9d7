// The language module's script constants (script_constants.h).
#include "kestrane/macro/scripthost/script_constants.h"

#include <cstring>

#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/res/kestrane_ids.h"
#include "platform/res/resource.h"

const ScriptConstantFormat kScriptConstantFormats[3] = {
    {IDR_SCRIPT_CONSTANTS_16, 2, kScriptConstants16End, ZSI_CONSTANT_16, false},
    {IDR_SCRIPT_CONSTANTS_32, 4, kScriptConstants32End, ZSI_CONSTANT_32, false},
    {IDR_SCRIPT_CONSTANT_NAMES, 4, kScriptConstants32End, ZSI_CONSTANT_32, true},
};

int WalkScriptConstants(const uint8_t *data, size_t size, const ScriptConstantFormat &format, ScriptConstantFn fn,
                        void *context) {
    if (!data || (format.valueBytes != 2 && format.valueBytes != 4))
        return 0;
    int count = 0;
    size_t at = 0;
    while (size - at >= format.valueBytes) {
        const uint8_t *value = data + at;
        int32_t number;
        if (format.valueBytes == 2) {
            number = static_cast<int16_t>(uint16_t(value[0] | value[1] << 8));
        } else {
            number = static_cast<int32_t>(uint32_t(value[0]) | uint32_t(value[1]) << 8 | uint32_t(value[2]) << 16 |
                                          uint32_t(value[3]) << 24);
        }
        if (number == format.endMarker)
            break;
        at += format.valueBytes;
        const char *name = reinterpret_cast<const char *>(data + at);
        const void *end = std::memchr(name, '\0', size - at);
        if (!end)
            break;
        at += static_cast<const char *>(end) - name + 1;
        if (fn)
            fn(ScriptConstantRecord{value, number, name}, context);
        ++count;
    }
    return count;
}

namespace {

struct RegisterContext {
    ZsInstance *interpreter;
    const ScriptConstantFormat *format;
};

void RegisterOne(const ScriptConstantRecord &record, void *context) {
    auto *c = static_cast<RegisterContext *>(context);
    // The interpreter reads the value through its address: an aligned copy
    // of the width the kind says.
    int16_t value16 = static_cast<int16_t>(record.number);
    int32_t value32 = record.number;
    const void *value = c->format->kind == ZSI_CONSTANT_16 ? static_cast<const void *>(&value16) : &value32;
    ZsSlot<ZsiRegisterConstantFn>(&c->interpreter->ops, ZSI_REGISTER_CONSTANT)(
        c->interpreter, 0, record.name, c->format->kind, 1, value, ScriptClassIds(), 0);
    if (c->format->named)
        AddScriptConstantName(record.name, record.number);
}

} // namespace

void RegisterScriptConstants(ZsInstance *interpreter, HMODULE languageModule) {
    if (!interpreter)
        return;
    for (const ScriptConstantFormat &format : kScriptConstantFormats) {
        HRSRC found = FindResourceA(languageModule, MAKEINTRESOURCEA(format.resourceId), RT_RCDATA);
        if (!found)
            continue;
        HGLOBAL loaded = LoadResource(languageModule, found);
        const auto *data = static_cast<const uint8_t *>(LockResource(loaded));
        RegisterContext context{interpreter, &format};
        WalkScriptConstants(data, SizeofResource(languageModule, found), format, &RegisterOne, &context);
    }
}
