// Running scripts for the program: event handlers (404), procedures by
// name (406), a named Sub added to a module (407), the procedures of a
// module (409), compiled module files (701).
#include <cstring>

#include "outside/zvsrt31/zso.h"
#include "outside/zvsrt31/zvsrt31.h"
#include "platform/base/lstr.h"

namespace zvsrt31 {

namespace {

std::string Upper(std::string s) {
    if (!s.empty())
        CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// The object's module, loaded from the host when the runtime has none yet.
ObjectModule &ModuleOf(ZsRuntime *rt, void *key, void *object) {
    Document &doc = DocumentOf(rt, key);
    if (!object)
        object = doc.globals;
    auto it = doc.modules.find(object);
    if (it == doc.modules.end()) {
        LoadObject(rt, key, object, false);
        it = doc.modules.find(object);
    }
    return it->second;
}

// The words of a line, upper-cased, up to the first that is not a name.
std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && (IsCharAlphaNumericA(line[i]) || line[i] == '_' || line[i] == '~'))
            ++i;
        if (i == start)
            break;
        words.push_back(Upper(line.substr(start, i - start)));
    }
    return words;
}

bool StartsSub(const std::string &line, const std::string &name) {
    std::vector<std::string> w = Words(line);
    size_t at = !w.empty() && (w[0] == "PRIVATE" || w[0] == "PUBLIC") ? 1 : 0;
    return w.size() > at + 1 && w[at] == "SUB" && w[at + 1] == name;
}

bool EndsSub(const std::string &line) {
    std::vector<std::string> w = Words(line);
    return w.size() >= 2 && w[0] == "END" && w[1] == "SUB";
}

// The source with the Sub of that name holding text: in place of an existing
// one, or added at the end.
std::string WithSub(const std::string &source, const std::string &name, const std::string &text) {
    std::string body = "Sub " + name + "\n" + text;
    if (!body.empty() && body.back() != '\n')
        body += '\n';
    body += "End Sub\n";
    std::string want = Upper(name);
    std::vector<std::string> lines;
    for (size_t i = 0; i <= source.size();) {
        size_t end = source.find('\n', i);
        if (end == std::string::npos) {
            if (i < source.size())
                lines.push_back(source.substr(i));
            break;
        }
        lines.push_back(source.substr(i, end - i));
        i = end + 1;
    }
    std::string out;
    bool replaced = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!replaced && StartsSub(lines[i], want)) {
            size_t j = i + 1;
            while (j < lines.size() && !EndsSub(lines[j]))
                ++j;
            if (j < lines.size()) {
                out += body;
                replaced = true;
                i = j;
                continue;
            }
        }
        out += lines[i] + "\n";
    }
    if (!replaced)
        out += body;
    return out;
}

// The name of an event of the object's class.
std::string EventName(ZsRuntime *rt, const ObjectModule &om, int32_t event_id) {
    const ZsClass *cls = om.described ? ZsFindClassById(rt->interpreter->engine, &om.class_id) : nullptr;
    if (!cls)
        return std::string();
    const ZsClassDescriptor *d = cls->descriptor;
    for (uint32_t i = 0; d->events && i < d->event_count; ++i) {
        if (d->events[i].id == event_id && d->events[i].name)
            return d->events[i].name;
    }
    return std::string();
}

} // namespace

// Every run is told to the host before (26) and after (27), whatever ends it;
// an error no handler took is shown through the host.
int32_t RunProcedure(ZsRuntime *rt, void *key, void *object, ObjectModule &om, int32_t id, ZsValue *args,
                     uint16_t count) {
    int32_t state_before = rt->state;
    void *key_before = rt->current_key;
    void *object_before = rt->running_object;
    rt->state = ZSRT_BUSY;
    rt->current_key = key;
    rt->running_object = object;
    Ask(rt, key, ZSRT_REQ_RUN_STARTS, 0, nullptr);
    int32_t status = ZsRun(rt->interpreter->engine, om.module, id, args, count, nullptr);
    Ask(rt, key, ZSRT_REQ_RUN_ENDS, 0, nullptr);
    rt->running_object = object_before;
    rt->current_key = key_before ? key_before : key;
    rt->state = state_before;
    if (status > 0) {
        ZsErrorInfo info{};
        ZsLastError(rt->interpreter->engine, &info);
        std::string text = std::string(info.procedure) + ", line " + std::to_string(info.line) + ": error " +
                           std::to_string(info.number) + ": " + info.text;
        ZsrtMessageRecord message{text.c_str()};
        Ask(rt, key, ZSRT_REQ_MESSAGE, 0, &message);
    }
    return rt->state;
}

// An extension's procedure (a script dialog object's event handler) runs as
// a run of the current document, told to the host before and after.
int32_t RunForExtension(void *context, ZsModule *module, int32_t id, ZsValue *args, uint16_t count) {
    auto *rt = static_cast<ZsRuntime *>(context);
    int32_t state_before = rt->state;
    rt->state = ZSRT_BUSY;
    Ask(rt, rt->current_key, ZSRT_REQ_RUN_STARTS, 0, nullptr);
    int32_t status = ZsRun(rt->interpreter->engine, module, id, args, count, nullptr);
    Ask(rt, rt->current_key, ZSRT_REQ_RUN_ENDS, 0, nullptr);
    rt->state = state_before;
    return status;
}

int32_t RaiseEvent(ZsRuntime *rt, void *key, void *, void *object, int32_t event_id, uint16_t count, ZsValue *args,
                   intptr_t, intptr_t, uint32_t) {
    if (!rt || !object || (count && !args))
        return rt ? rt->state : ZSRT_IDLE;
    ObjectModule &om = ModuleOf(rt, key, object);
    std::string name = EventName(rt, om, event_id);
    int32_t id = om.module && !name.empty() ? ZsFindProcedure(om.module, name.c_str()) : -1;
    if (id < 0)
        return rt->state;
    return RunProcedure(rt, key, object, om, id, args, count);
}

int32_t CallByName(ZsRuntime *rt, void *key, void *object, const char *name, uint16_t count, ZsValue *args, uint32_t) {
    if (!rt || !name || (count && !args))
        return rt ? rt->state : ZSRT_IDLE;
    Document &doc = DocumentOf(rt, key);
    void *target = object ? object : doc.globals;
    if (!target)
        return rt->state;
    ObjectModule &om = ModuleOf(rt, key, target);
    int32_t id = om.module ? ZsFindProcedure(om.module, name) : -1;
    if (id < 0)
        return rt->state;
    return RunProcedure(rt, key, target, om, id, args, count);
}

int32_t AddSub(ZsRuntime *rt, void *key, void *object, uint32_t, uint32_t, const char *name, uint32_t, const char *text,
               uint32_t) {
    if (!rt || !name || !*name)
        return ZSI_ERR_BAD_ARGUMENT;
    Document &doc = DocumentOf(rt, key);
    void *target = object ? object : doc.globals;
    if (!target)
        return ZSI_ERR_BAD_ARGUMENT;
    ObjectModule &om = ModuleOf(rt, key, target);
    om.source = WithSub(om.source, name, text ? text : "");
    if (om.source.size() > ZS_LIMIT_SOURCE_BYTES)
        return ZS_ERR_SOURCE_TOO_LARGE;
    int32_t status = CompileObject(rt, key, target, om);
    WriteStream(rt, key, target, ZSRT_STREAM_SOURCE, om.source.data(), om.source.size());
    if (status == 0 && om.module) {
        std::vector<uint8_t> image = ZsoEncode(om.source, om.module);
        WriteStream(rt, key, target, ZSRT_STREAM_COMPILED, image.data(), image.size());
    }
    return status;
}

int32_t Enumerate(ZsRuntime *rt, void *key, void *object, int32_t, ZsrtProcedureFn callback, void *context) {
    if (!rt || !callback)
        return ZSI_ERR_BAD_ARGUMENT;
    Document &doc = DocumentOf(rt, key);
    void *target = object ? object : doc.globals;
    if (!target)
        return 0;
    ObjectModule &om = ModuleOf(rt, key, target);
    int32_t count = ZsProcedureCount(om.module);
    for (int32_t i = 0; i < count; ++i) {
        ZsProcedureInfo info{};
        ZsProcedureInfoAt(om.module, i, &info);
        ZsrtProcedureRecord record{ZSRT_PROCEDURE, info.is_private ? 1 : 0, info.name, info.is_function};
        if (callback(&record, context) != 0)
            break;
    }
    return 0;
}

int32_t LoadCompiled(ZsRuntime *rt, const char *file_name, uint32_t, void *) {
    if (!rt || !file_name)
        return ZSI_ERR_BAD_ARGUMENT;
    ZsString *bytes = nullptr;
    // The image holds the source and a table: allow room for both.
    if (int32_t e = ZsLoadFile(file_name, 2 * ZS_LIMIT_SOURCE_BYTES, &bytes))
        return e;
    ZsoImage image;
    bool ok = ZsoDecode(reinterpret_cast<const uint8_t *>(ZsStringText(bytes)), ZsStringLength(bytes), &image);
    ZsStringRelease(bytes);
    if (!ok)
        return ZS_ERR_INVALID_VALUE;
    ZsModule *module = nullptr;
    if (ZsCompile(rt->interpreter->engine, file_name, image.source.data(), static_cast<uint32_t>(image.source.size()),
                  ZS_MODULE_GLOBAL, 0, nullptr, nullptr, &module) != 0 ||
        !ZsoMatches(image, module)) {
        ZsModuleRelease(module);
        return ZS_ERR_INVALID_VALUE;
    }
    rt->compiled_files.push_back(module);
    return 0;
}

} // namespace zvsrt31
