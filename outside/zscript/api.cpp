// The public calls (zscript/engine.h): engines, registrations, modules, runs
// and the interpreter's error texts.
#include <algorithm>
#include <new>

#include "outside/zscript/convert.h"
#include "outside/zscript/datetime.h"
#include "outside/zscript/interp.h"
#include "outside/zscript/lexer.h"
#include "outside/zscript/parser.h"
#include "platform/kernel/file.h"

namespace zs {

Engine::Engine(const ZsHostInterface &host, const ZsLimits &limits) : host_(host), limits_(limits) {}

Engine::~Engine() {
    // Modules first: their variables may hold objects of registered classes,
    // whose last release still reaches the class.
    std::vector<Module *> modules = std::move(modules_);
    for (Module *m : modules) {
        live_modules_.erase(m);
        delete static_cast<ZsModule *>(m);
    }
    globals_.clear();
    for (auto &tier : constants_)
        tier.clear();
}

void Engine::AddModule(Module *m) {
    modules_.push_back(m);
    m->serial = ++next_serial_;
    live_modules_[m] = m->serial;
}

bool Engine::ModuleIsLive(const Module *m, uint32_t serial) const {
    auto it = live_modules_.find(m);
    return it != live_modules_.end() && it->second == serial;
}

void Engine::ReleaseModule(Module *m) {
    auto it = std::find(modules_.begin(), modules_.end(), m);
    if (it != modules_.end())
        modules_.erase(it);
    UnuseModule(m);
}

} // namespace zs

namespace {

struct ErrorText {
    int32_t number;
    const char *text;
};

constexpr ErrorText kErrorTexts[] = {
    {ZS_ERR_INVALID_CALL, "Invalid procedure call or argument"},
    {ZS_ERR_OVERFLOW, "Overflow"},
    {ZS_ERR_OUT_OF_MEMORY, "Out of memory"},
    {ZS_ERR_SUBSCRIPT, "Subscript out of range"},
    {ZS_ERR_DIVISION_BY_ZERO, "Division by zero"},
    {ZS_ERR_TYPE_MISMATCH, "Type mismatch"},
    {ZS_ERR_RESUME_WITHOUT_ERROR, "Resume without error"},
    {ZS_ERR_NOT_DEFINED, "Sub, Function or name not defined"},
    {ZS_ERR_FILE_NOT_FOUND, "File not found"},
    {ZS_ERR_OBJECT_NOT_SET, "Object variable not set"},
    {ZS_ERR_FOR_NOT_INITIALIZED, "For loop not initialized"},
    {ZS_ERR_INVALID_NULL, "Invalid use of Null"},
    {ZS_ERR_INVALID_VALUE, "Invalid value"},
    {ZS_ERR_OBJECT_REQUIRED, "Object required"},
    {ZS_ERR_CANNOT_CREATE, "Cannot create the object"},
    {ZS_ERR_NO_MEMBER, "Object does not support this property or method"},
    {ZS_ERR_ARGUMENT_NOT_OPTIONAL, "Argument not optional"},
    {ZS_ERR_WRONG_ARGUMENTS, "Wrong number of arguments"},
    {ZS_ERR_SOURCE_TOO_LARGE, "Script source too large"},
    {ZS_ERR_NESTING_TOO_DEEP, "Nesting too deep"},
    {ZS_ERR_CALL_DEPTH, "Out of stack space: procedure calls nested too deeply"},
    {ZS_ERR_STRING_TOO_LONG, "String too long"},
    {ZS_ERR_ARRAY_TOO_LARGE, "Array too large"},
    {ZS_ERR_SYNTAX, "Syntax error"},
    {ZS_ERR_UNDEFINED_LABEL, "Label not defined"},
    {ZS_ERR_DUPLICATE, "Duplicate definition"},
};

zs::Engine *E(ZsEngine *e) { return e; }

} // namespace

KST_API const char *ZsErrorText(int32_t number) {
    for (const ErrorText &t : kErrorTexts) {
        if (t.number == number)
            return t.text;
    }
    return "";
}

KST_API ZsEngine *ZsEngineCreate(const ZsHostInterface *host, const ZsLimits *limits) {
    if (!host)
        return nullptr;
    ZsLimits l{ZS_LIMIT_SOURCE_BYTES, ZS_LIMIT_NESTING,        ZS_LIMIT_CALL_DEPTH,
               ZS_LIMIT_STRING_BYTES, ZS_LIMIT_ARRAY_ELEMENTS, ZS_LIMIT_POLL_INTERVAL};
    if (limits)
        l = *limits;
    // A limit of 0 would refuse everything: it stands for the default.
    if (!l.source_bytes)
        l.source_bytes = ZS_LIMIT_SOURCE_BYTES;
    if (!l.nesting)
        l.nesting = ZS_LIMIT_NESTING;
    if (!l.call_depth)
        l.call_depth = ZS_LIMIT_CALL_DEPTH;
    if (!l.string_bytes)
        l.string_bytes = ZS_LIMIT_STRING_BYTES;
    if (!l.array_elements)
        l.array_elements = ZS_LIMIT_ARRAY_ELEMENTS;
    if (!l.poll_interval)
        l.poll_interval = ZS_LIMIT_POLL_INTERVAL;
    return new (std::nothrow) ZsEngine(*host, l);
}

KST_API void ZsEngineDestroy(ZsEngine *engine) { delete engine; }

KST_API int32_t ZsRegisterClass(ZsEngine *engine, const char *module_name, const ZsClassId *class_ids,
                                const ZsClassDescriptor *descriptor, void *cookie, const ZsClass **out) {
    if (!engine)
        return ZS_STATUS_BAD_ARGUMENT;
    return E(engine)->RegisterClass(module_name, class_ids, descriptor, cookie, out);
}

KST_API int32_t ZsUnregisterClasses(ZsEngine *engine, const char *module_name) {
    return engine ? E(engine)->UnregisterClasses(module_name) : 0;
}

KST_API int32_t ZsUnregisterClass(ZsEngine *engine, const char *name) {
    return engine ? E(engine)->UnregisterClass(name) : 0;
}

KST_API const ZsClass *ZsFindClass(ZsEngine *engine, const char *name) {
    if (!engine || !name)
        return nullptr;
    const zs::ClassRec *c = E(engine)->FindClass(zs::UpperName(name));
    return c ? &c->pub : nullptr;
}

KST_API const ZsClass *ZsFindClassById(ZsEngine *engine, const ZsClassId *class_id) {
    if (!engine || !class_id)
        return nullptr;
    const zs::ClassRec *c = E(engine)->ClassOf(class_id);
    return c ? &c->pub : nullptr;
}

KST_API int32_t ZsCountClasses(ZsEngine *engine, const char *module_name) {
    return engine ? E(engine)->CountClasses(module_name) : 0;
}

KST_API int32_t ZsRegisterConstant(ZsEngine *engine, const char *name, const ZsValue *value, int32_t tier) {
    if (!engine || !name || !value)
        return ZS_STATUS_BAD_ARGUMENT;
    zs::Value v;
    if (int32_t e = zs::FromPlainCell(*value, &v))
        return e;
    E(engine)->RegisterConstant(zs::UpperName(name), static_cast<zs::Value &&>(v), tier);
    return 0;
}

KST_API int32_t ZsRegisterContextObject(ZsEngine *engine, const char *name, int32_t index, uint32_t type) {
    if (!engine || !name)
        return ZS_STATUS_BAD_ARGUMENT;
    E(engine)->RegisterContext(zs::UpperName(name), index, type);
    return 0;
}

KST_API int32_t ZsRegisterGlobalFunction(ZsEngine *engine, const char *name, int32_t id, const uint32_t *types,
                                         uint16_t arg_count) {
    if (!engine || !name)
        return ZS_STATUS_BAD_ARGUMENT;
    zs::GlobalFunction f;
    f.id = id;
    if (types)
        f.types.assign(types, types + 1 + arg_count);
    else
        f.types.assign(1u + arg_count, ZS_DT_VARIANT | ZS_DT_BYVAL);
    E(engine)->RegisterFunction(zs::UpperName(name), std::move(f));
    return 0;
}

KST_API int32_t ZsCompile(ZsEngine *engine, const char *name, const char *source, uint32_t length, uint32_t flags,
                          intptr_t group, ZsCompileErrorFn on_error, void *context, ZsModule **out) {
    if (out)
        *out = nullptr;
    if (!engine || (!source && length) || !out)
        return ZS_STATUS_BAD_ARGUMENT;
    auto *m = new (std::nothrow) ZsModule;
    if (!m)
        return ZS_ERR_OUT_OF_MEMORY;
    m->name = name ? name : "";
    m->flags = flags;
    m->group = group;
    m->engine = E(engine);
    zs::CompileError error;
    if (!zs::CompileModule(std::string_view(source ? source : "", length), engine->limits(), m, &error)) {
        delete m;
        if (on_error)
            on_error(context, error.line, error.number, error.text.c_str());
        return error.number;
    }
    m->vars.resize(m->var_info.size());
    for (size_t i = 0; i < m->var_info.size(); ++i)
        m->vars[i] = m->var_info[i].is_array ? zs::Value() : zs::DefaultOf(m->var_info[i].type);
    E(engine)->AddModule(m);
    *out = m;
    return 0;
}

KST_API void ZsModuleRelease(ZsModule *module) {
    if (module)
        module->engine->ReleaseModule(module);
}

KST_API const char *ZsModuleName(const ZsModule *module) { return module ? module->name.c_str() : ""; }

KST_API ZsModule *ZsRunningModule(ZsEngine *engine, uint32_t *serial) {
    zs::Module *m = engine ? E(engine)->RunningModule() : nullptr;
    if (serial)
        *serial = m ? m->serial : 0;
    return static_cast<ZsModule *>(m);
}

KST_API int32_t ZsModuleIsLive(ZsEngine *engine, const ZsModule *module, uint32_t serial) {
    return engine && module && E(engine)->ModuleIsLive(module, serial) ? 1 : 0;
}

KST_API int32_t ZsProcedureCount(const ZsModule *module) {
    return module ? static_cast<int32_t>(module->procs.size()) : 0;
}

KST_API int32_t ZsProcedureInfoAt(const ZsModule *module, int32_t id, ZsProcedureInfo *info) {
    if (!module || !info || id < 0 || static_cast<size_t>(id) >= module->procs.size())
        return ZS_STATUS_BAD_ARGUMENT;
    const zs::Procedure &p = *module->procs[static_cast<size_t>(id)];
    info->name = p.display.c_str();
    info->is_function = p.is_function ? 1 : 0;
    info->is_private = p.is_private ? 1 : 0;
    info->param_count = static_cast<uint16_t>(p.params.size());
    info->line = p.line;
    return 0;
}

KST_API int32_t ZsFindProcedure(const ZsModule *module, const char *name) {
    if (!module || !name)
        return -1;
    auto it = module->proc_index.find(zs::UpperName(name));
    return it == module->proc_index.end() ? -1 : it->second;
}

KST_API int32_t ZsRun(ZsEngine *engine, ZsModule *module, int32_t id, ZsValue *args, uint16_t count, ZsValue *result) {
    if (!engine || !module || module->engine != E(engine))
        return ZS_STATUS_BAD_ARGUMENT;
    return E(engine)->Run(module, id, args, count, result);
}

KST_API void ZsRaiseError(ZsEngine *engine, int32_t number, const char *text) {
    if (engine)
        E(engine)->RaiseFromHost(number, text);
}

KST_API void ZsLastError(ZsEngine *engine, ZsErrorInfo *info) {
    if (!engine || !info)
        return;
    E(engine)->LastError(info);
}

KST_API int32_t ZsLoadFile(const char *path, uint32_t max_bytes, ZsString **out) {
    if (!out)
        return ZS_ERR_INVALID_CALL;
    *out = nullptr;
    if (!path)
        return ZS_ERR_FILE_NOT_FOUND;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return ZS_ERR_FILE_NOT_FOUND;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    int32_t status = 0;
    if (size == INVALID_FILE_SIZE || high != 0 || size > max_bytes) {
        status = ZS_ERR_SOURCE_TOO_LARGE;
    } else {
        std::string bytes(size, '\0');
        DWORD got = 0;
        if (size && (!ReadFile(h, bytes.data(), size, &got, nullptr) || got != size))
            status = ZS_ERR_FILE_NOT_FOUND;
        else if (!(*out = zs::NewString(bytes.data(), size, max_bytes)))
            status = ZS_ERR_OUT_OF_MEMORY;
    }
    CloseHandle(h);
    return status;
}

KST_API int32_t ZsDateFromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                                double *out) {
    double d = zs::DayNumber(year, month, day) + zs::DayFraction(hour, minute, second);
    if (!zs::DateInRange(d))
        return ZS_ERR_INVALID_CALL;
    if (out)
        *out = d;
    return 0;
}

KST_API void ZsDateToParts(double date, int32_t *year, int32_t *month, int32_t *day, int32_t *hour, int32_t *minute,
                           int32_t *second) {
    zs::CivilDate c = zs::DateInRange(date) ? zs::CivilOf(date) : zs::CivilDate{};
    if (year)
        *year = c.year;
    if (month)
        *month = c.month;
    if (day)
        *day = c.day;
    if (hour)
        *hour = c.hour;
    if (minute)
        *minute = c.minute;
    if (second)
        *second = c.second;
}
