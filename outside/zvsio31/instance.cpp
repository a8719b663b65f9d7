// The interpreter instance's operation slots (zscript/interpreter.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "outside/zvsio31/zvsio31.h"

namespace zvsio31 {

namespace {

Instance *Of(ZsInstance *self) { return static_cast<Instance *>(self); }

// A 16-bit status from an interpreter status or error number.
int16_t Status16(int32_t status) {
    if (status > INT16_MAX)
        return INT16_MAX;
    if (status < INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(status);
}

ZsString *MakeText(ZsInstance *, const char *text, int32_t length, uint32_t) { return ZsStringCreate(text, length); }

void ReleaseText(ZsInstance *, ZsString *text) { ZsStringRelease(text); }

int16_t RegisterConstant(ZsInstance *self, uint32_t, const char *name, uint32_t kind, uint32_t, const void *value,
                         const ZsClassId *, uint32_t) {
    if (!name || !value)
        return ZSI_ERR_BAD_ARGUMENT;
    ZsValue cell{};
    if (kind == ZSI_CONSTANT_16) {
        int16_t v;
        std::memcpy(&v, value, sizeof v);
        cell.type = ZS_TYPE_INTEGER;
        cell.value.integer = v;
    } else {
        int32_t v;
        std::memcpy(&v, value, sizeof v);
        cell.type = ZS_TYPE_LONG;
        cell.value.long_value = v;
    }
    Journal(std::string("constant ") + name + " kind " + std::to_string(kind));
    return Status16(ZsRegisterConstant(self->engine, name, &cell, ZS_CONSTANT_REGISTERED));
}

// A class of a module the class-module service knows: its control procedure
// comes from the service (the program's own classes through its hooks).
int16_t RegisterClass(ZsInstance *self, uint32_t, const char *module_name, uint32_t, uint16_t class_number,
                      const ZsClassId *class_ids, const ZsClassDescriptor *descriptor, uint32_t, uint32_t) {
    Instance *in = Of(self);
    if (!module_name || !class_ids || !descriptor || (descriptor->numbers & 0xFFFF) != class_number)
        return ZSI_ERR_BAD_ARGUMENT;
    ZsClassProc proc = nullptr;
    VKEInterface *dlib = in->link ? in->link->service(VKE_SERVICE_DLIB) : nullptr;
    if (dlib)
        proc = ZsSlot<ZsDlibClassProcedureFn>(dlib, ZS_DLIB_CLASS_PROCEDURE)(dlib, module_name, class_number);
    if (!proc)
        return ZSI_ERR_NO_PROCEDURE;
    in->cookies.push_back(ClassCookie{proc});
    Journal(std::string("class ") + descriptor->name + " " + module_name);
    return Status16(ZsRegisterClass(self->engine, module_name, class_ids, descriptor, &in->cookies.back(), nullptr));
}

int16_t ArrayOperation(ZsInstance *, const ZsiArrayRecord *record, const ZsClassId *, ZsValue *result) {
    if (!record || !result || record->dims != 1 || record->upper < record->lower ||
        (!record->values && record->upper >= record->lower))
        return ZSI_ERR_BAD_ARGUMENT;
    int32_t lower = record->lower, upper = record->upper;
    ZsArray *a = ZsArrayCreate(ZS_TYPE_VARIANT, 1, &lower, &upper);
    if (!a)
        return ZSI_ERR_BAD_ARGUMENT;
    for (int32_t i = lower; i <= upper; ++i) {
        if (int32_t e = ZsArraySet(a, &i, &record->values[i - lower])) {
            ZsArrayRelease(a);
            return Status16(e);
        }
    }
    ZsValueClear(result);
    result->type = ZS_TYPE_ARRAY | ZS_TYPE_VARIANT;
    result->value.array = a;
    return ZSI_OK;
}

int16_t RegisterFunction(ZsInstance *self, uint32_t, const char *name, uint32_t, uint32_t, int32_t id, uint32_t,
                         uint16_t count, const uint32_t *types, const ZsClassId *, const char *const *, void *,
                         uint32_t, uint32_t) {
    if (!name)
        return ZSI_ERR_BAD_ARGUMENT;
    Journal(std::string("function ") + name);
    return Status16(ZsRegisterGlobalFunction(self->engine, name, id, types, count));
}

void RaiseError(ZsInstance *self, uint32_t, int32_t number, ZsString *text, uint32_t has_text, uint32_t, uint32_t) {
    ZsRaiseError(self->engine, number, has_text && text ? ZsStringText(text) : nullptr);
}

void LanguageOptions(ZsInstance *self, uint16_t options) {
    Of(self)->language_options = options;
    Journal("language options " + std::to_string(options));
}

void SetSearchPath(ZsInstance *self, const char *path) { Of(self)->search_path = path ? path : ""; }

void PrepareSearchPath(ZsInstance *self) { Of(self)->search_path.clear(); }

struct CompileContext {
    ZsiCompileErrorFn on_error;
    const char *file;
};

int32_t OnCompileError(void *context, int32_t line, int32_t number, const char *text) {
    auto *c = static_cast<CompileContext *>(context);
    if (!c->on_error)
        return 0;
    ZsiCompileError error{static_cast<int16_t>(line > INT16_MAX ? INT16_MAX : line), number, text, c->file};
    return c->on_error(&error);
}

int16_t CompileFile(ZsInstance *self, ZsString *path, uint32_t, uint32_t, uint32_t, uint32_t,
                    ZsiCompileErrorFn on_error, uint32_t, ZsModule **out) {
    if (!out || !path)
        return ZSI_ERR_BAD_ARGUMENT;
    *out = nullptr;
    ZsString *source = nullptr;
    if (int32_t e = ZsLoadFile(ZsStringText(path), ZS_LIMIT_SOURCE_BYTES, &source)) {
        CompileContext c{on_error, ZsStringText(path)};
        OnCompileError(&c, 0, e, ZsErrorText(e));
        return Status16(e);
    }
    CompileContext c{on_error, ZsStringText(path)};
    int32_t status = ZsCompile(self->engine, ZsStringText(path), ZsStringText(source), ZsStringLength(source),
                               ZS_MODULE_GLOBAL, 0, &OnCompileError, &c, out);
    ZsStringRelease(source);
    return Status16(status);
}

int16_t RunProcedure(ZsInstance *self, ZsModule *module, uint16_t id, uint32_t, ZsValue *result, uint32_t) {
    if (!module)
        return ZSI_ERR_BAD_ARGUMENT;
    return Status16(ZsRun(self->engine, module, id, nullptr, 0, result));
}

int16_t SlotLoadExtension(ZsInstance *self, uint32_t, const char *file_name, ZsxHandle **out) {
    return LoadExtension(Of(self), file_name, out);
}

ZsxHandle *SlotFindExtension(ZsInstance *self, ZsString *name, uint32_t) {
    return name ? FindExtension(Of(self), ZsStringText(name)) : nullptr;
}

int16_t SlotInitExtension(ZsInstance *self, ZsxHandle *extension) { return InitialiseExtension(Of(self), extension); }

void SlotReleaseExtension(ZsInstance *self, ZsxHandle *extension) { ReleaseExtension(Of(self), extension); }

int16_t RegisterContext(ZsInstance *self, uint32_t, const char *name, uint32_t value, int32_t index, uint32_t,
                        const ZsClassId *, uint32_t, uint32_t, uint32_t) {
    if (!name)
        return ZSI_ERR_BAD_ARGUMENT;
    char words[48];
    std::snprintf(words, sizeof words, " 0x%X %d", value, index);
    Journal(std::string("context ") + name + words);
    return Status16(ZsRegisterContextObject(self->engine, name, index, value));
}

int16_t FindProcedure(ZsInstance *, ZsModule *module, const char *name, uint16_t *id, uint32_t) {
    int32_t found = ZsFindProcedure(module, name);
    if (found < 0 || found > UINT16_MAX)
        return ZS_ERR_NOT_DEFINED;
    if (id)
        *id = static_cast<uint16_t>(found);
    return ZSI_OK;
}

void SetRunBracket(ZsInstance *self, ZsiRunBracketFn bracket, void *context) {
    Of(self)->run_bracket = bracket;
    Of(self)->run_context = bracket ? context : nullptr;
}

struct Table {
    VKEInterfaceEntry entries[ZSI_INSTANCE_SLOTS] = {};
    Table() {
        entries[ZSI_MAKE_TEXT] = ZsEntry(&MakeText);
        entries[ZSI_RELEASE_TEXT] = ZsEntry(&ReleaseText);
        entries[ZSI_REGISTER_CONSTANT] = ZsEntry(&RegisterConstant);
        entries[ZSI_REGISTER_CLASS] = ZsEntry(&RegisterClass);
        entries[ZSI_ARRAY] = ZsEntry(&ArrayOperation);
        entries[ZSI_REGISTER_FUNCTION] = ZsEntry(&RegisterFunction);
        entries[ZSI_RAISE_ERROR] = ZsEntry(&RaiseError);
        entries[ZSI_END_INSTANCE] = ZsEntry(&EndInstance);
        entries[ZSI_LANGUAGE_OPTIONS] = ZsEntry(&LanguageOptions);
        entries[ZSI_SET_SEARCH_PATH] = ZsEntry(&SetSearchPath);
        entries[ZSI_PREPARE_SEARCH_PATH] = ZsEntry(&PrepareSearchPath);
        entries[ZSI_COMPILE_FILE] = ZsEntry(&CompileFile);
        entries[ZSI_RUN_PROCEDURE] = ZsEntry(&RunProcedure);
        entries[ZSI_LOAD_EXTENSION] = ZsEntry(&SlotLoadExtension);
        entries[ZSI_FIND_EXTENSION] = ZsEntry(&SlotFindExtension);
        entries[ZSI_INIT_EXTENSION] = ZsEntry(&SlotInitExtension);
        entries[ZSI_RELEASE_EXTENSION] = ZsEntry(&SlotReleaseExtension);
        entries[ZSI_REGISTER_CONTEXT] = ZsEntry(&RegisterContext);
        entries[ZSI_FIND_PROCEDURE] = ZsEntry(&FindProcedure);
        entries[ZSI_SET_RUN_BRACKET] = ZsEntry(&SetRunBracket);
    }
};

} // namespace

const VKEInterfaceEntry *InstanceTable() {
    static const Table table;
    return table.entries;
}

} // namespace zvsio31
