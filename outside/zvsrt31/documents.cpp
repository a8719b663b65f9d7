// Documents, their objects and the objects' script modules: reading them
// through the host's streams, compiling, telling the host of handlers, and
// the entries that keep the runtime told (301, 313, 323-325, 400, 402, 403,
// 505, 506).
#include <algorithm>
#include <cstring>

#include "outside/zvsrt31/editor_pane.h"
#include "outside/zvsrt31/ide_side.h"
#include "outside/zvsrt31/zso.h"
#include "outside/zvsrt31/zvsrt31.h"

namespace zvsrt31 {

namespace {

// The most objects one document's walk visits, and the deepest it goes: a
// host whose tree does not end still ends the walk.
constexpr size_t kMaxObjects = 4096;
constexpr size_t kMaxDepth = 64;
constexpr uint32_t kChunk = 64 * 1024;
constexpr int32_t kWriteFailed = 1024;

// An object's stream through the host: its bytes, or false when it has none
// (or it is larger than a module may be).
bool ReadStream(ZsRuntime *rt, void *key, void *object, uint32_t kind, std::string *out) {
    ZsrtStreamRequest request{kind, 0, object, nullptr};
    Ask(rt, key, ZSRT_REQ_OPEN_STREAM, 0, &request);
    if (!request.entry)
        return false;
    uint32_t size = 0;
    Ask(rt, key, ZSRT_REQ_STREAM_SIZE, reinterpret_cast<intptr_t>(request.entry), &size);
    bool ok = size <= ZS_LIMIT_SOURCE_BYTES;
    out->clear();
    while (ok && out->size() < size) {
        uint32_t want = std::min<uint32_t>(kChunk, size - static_cast<uint32_t>(out->size()));
        std::string chunk(want, '\0');
        ZsrtTransfer t{chunk.data(), want, 0};
        Ask(rt, key, ZSRT_REQ_READ, reinterpret_cast<intptr_t>(request.entry), &t);
        if (t.result == 0 || t.result > want)
            break;
        out->append(chunk, 0, t.result);
    }
    Ask(rt, key, ZSRT_REQ_CLOSE_STREAM, reinterpret_cast<intptr_t>(request.entry), nullptr);
    return ok;
}

struct CompileErrorCatch {
    int32_t line = 0;
    std::string text;
};

int32_t OnCompileError(void *context, int32_t line, int32_t, const char *text) {
    auto *c = static_cast<CompileErrorCatch *>(context);
    c->line = line;
    c->text = text;
    return 0;
}

// The event ids of the object's class whose handlers its module has.
std::set<int32_t> HandlersOf(ZsRuntime *rt, const ObjectModule &om) {
    std::set<int32_t> found;
    const ZsClass *cls = om.described ? ZsFindClassById(rt->interpreter->engine, &om.class_id) : nullptr;
    if (!cls || !om.module)
        return found;
    const ZsClassDescriptor *d = cls->descriptor;
    for (uint32_t i = 0; d->events && i < d->event_count; ++i) {
        if (d->events[i].name && ZsFindProcedure(om.module, d->events[i].name) >= 0)
            found.insert(d->events[i].id);
    }
    return found;
}

} // namespace

int32_t Ask(ZsRuntime *rt, void *key, uint32_t request, intptr_t argument, void *record) {
    std::string line = "runtime " + std::to_string(request) + " " + std::to_string(argument);
    ZsJournalWrite(line.c_str());
    int32_t answer = 0;
    if (IdeAsk(rt, key, request, argument, record, &answer))
        return answer;
    return rt->callback ? rt->callback(rt, key, request, argument, record) : 0;
}

Document &DocumentOf(ZsRuntime *rt, void *key) { return rt->documents[key]; }

bool Describe(ZsRuntime *rt, void *key, void *object, ZsrtObjectInfo *info) {
    std::memset(info, 0, sizeof *info);
    Ask(rt, key, ZSRT_REQ_ITSELF, reinterpret_cast<intptr_t>(object), info);
    info->name[sizeof info->name - 1] = '\0';
    return info->object != nullptr;
}

bool WriteStream(ZsRuntime *rt, void *key, void *object, uint32_t kind, const void *bytes, size_t size) {
    ZsrtStreamRequest request{kind, 1, object, nullptr};
    Ask(rt, key, ZSRT_REQ_OPEN_STREAM, 0, &request);
    if (!request.entry)
        return false;
    ZsrtTransfer t{const_cast<void *>(bytes), static_cast<uint32_t>(size), 0};
    int32_t answer = Ask(rt, key, ZSRT_REQ_WRITE, reinterpret_cast<intptr_t>(request.entry), &t);
    Ask(rt, key, ZSRT_REQ_CLOSE_STREAM, reinterpret_cast<intptr_t>(request.entry), nullptr);
    return answer != kWriteFailed && t.result == size;
}

void ReleaseModule(ObjectModule &om) {
    ZsModuleRelease(om.module);
    om.module = nullptr;
}

int32_t CompileObject(ZsRuntime *rt, void *key, void *object, ObjectModule &om) {
    Document &doc = DocumentOf(rt, key);
    ZsModule *module = nullptr;
    CompileErrorCatch error;
    uint32_t flags = object == doc.globals ? ZS_MODULE_GLOBAL : 0;
    int32_t status = om.source.empty() ? 0
                                       : ZsCompile(rt->interpreter->engine, om.name.c_str(), om.source.data(),
                                                   static_cast<uint32_t>(om.source.size()), flags,
                                                   reinterpret_cast<intptr_t>(key), &OnCompileError, &error, &module);
    ReleaseModule(om);
    om.module = module;
    om.error_line = status ? (error.line > 0 ? error.line : 1) : 0;
    om.error_text = status ? error.text : std::string();
    std::set<int32_t> now = HandlersOf(rt, om);
    for (int32_t id : om.handlers) {
        if (!now.count(id)) {
            ZsrtHandlerRecord rec{object, id, 0};
            Ask(rt, key, ZSRT_REQ_HANDLER, 0, &rec);
        }
    }
    for (int32_t id : now) {
        if (!om.handlers.count(id)) {
            ZsrtHandlerRecord rec{object, id, 1};
            Ask(rt, key, ZSRT_REQ_HANDLER, 0, &rec);
        }
    }
    om.handlers = std::move(now);
    return status;
}

// A compiled stream that is whole, of this version, and compiles back to its
// own table, unless the source stream says otherwise, gives the source;
// anything else falls back to the source stream.
int32_t LoadObject(ZsRuntime *rt, void *key, void *object, bool compiled_first) {
    Document &doc = DocumentOf(rt, key);
    ObjectModule &om = doc.modules[object];
    ZsrtObjectInfo info;
    if (Describe(rt, key, object, &info)) {
        om.class_id = info.class_id;
        om.described = true;
        om.name = info.name;
    }
    std::string source;
    bool have_source = ReadStream(rt, key, object, ZSRT_STREAM_SOURCE, &source);
    if (compiled_first) {
        std::string bytes;
        ZsoImage image;
        if (ReadStream(rt, key, object, ZSRT_STREAM_COMPILED, &bytes) &&
            ZsoDecode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &image) &&
            (!have_source || image.source == source)) {
            om.source = image.source;
            int32_t status = CompileObject(rt, key, object, om);
            if (status == 0 && ZsoMatches(image, om.module))
                return 0;
        }
    }
    om.source = have_source ? source : std::string();
    return CompileObject(rt, key, object, om);
}

int32_t LoadDocument(ZsRuntime *rt, void *key, bool compiled_first) {
    Document &doc = DocumentOf(rt, key);
    doc.loaded = true;
    struct Step {
        void *object;
        size_t depth;
    };
    std::vector<Step> pending;
    std::set<void *> seen;
    ZsrtObjectInfo info{};
    Ask(rt, key, ZSRT_REQ_FIRST_CHILD, 0, &info);
    doc.globals = info.object;
    // The top level, then each object's children, depth first.
    for (void *o = info.object; o && seen.size() < kMaxObjects && !seen.count(o);) {
        pending.push_back(Step{o, 0});
        seen.insert(o);
        std::memset(&info, 0, sizeof info);
        Ask(rt, key, ZSRT_REQ_NEXT, reinterpret_cast<intptr_t>(o), &info);
        o = info.object;
    }
    std::reverse(pending.begin(), pending.end());
    int32_t first_error = 0;
    while (!pending.empty()) {
        Step s = pending.back();
        pending.pop_back();
        int32_t status = LoadObject(rt, key, s.object, compiled_first);
        if (status && !first_error)
            first_error = status;
        if (s.depth + 1 >= kMaxDepth)
            continue;
        std::vector<Step> children;
        std::memset(&info, 0, sizeof info);
        Ask(rt, key, ZSRT_REQ_FIRST_CHILD, reinterpret_cast<intptr_t>(s.object), &info);
        for (void *c = info.object; c && seen.size() < kMaxObjects && !seen.count(c);) {
            children.push_back(Step{c, s.depth + 1});
            seen.insert(c);
            std::memset(&info, 0, sizeof info);
            Ask(rt, key, ZSRT_REQ_NEXT, reinterpret_cast<intptr_t>(c), &info);
            c = info.object;
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return first_error;
}

// ---- Entries --------------------------------------------------------------------------

int32_t CheckModule(ZsRuntime *rt, void *key) {
    if (!rt)
        return ZSI_ERR_BAD_ARGUMENT;
    // The editor's changes are written first, and their errors shown.
    if (int32_t status = WriteEditorChanges(rt, key))
        return status;
    return LoadDocument(rt, key, false);
}

int32_t SetCurrentObject(ZsRuntime *rt, void *key, void *object) {
    if (!rt)
        return ZSI_ERR_BAD_ARGUMENT;
    DocumentOf(rt, key).current = object;
    rt->current_key = key;
    return 0;
}

void *FindCurrentObject(ZsRuntime *rt, void *key) {
    if (!rt)
        return nullptr;
    auto it = rt->documents.find(key);
    return it == rt->documents.end() ? nullptr : it->second.current;
}

int32_t AddObject(ZsRuntime *rt, void *key, void *object) {
    if (!rt || !object)
        return ZSI_ERR_BAD_ARGUMENT;
    Document &doc = DocumentOf(rt, key);
    if (std::find(doc.objects.begin(), doc.objects.end(), object) == doc.objects.end())
        doc.objects.push_back(object);
    // A document already loaded reads the object's script now, as its load
    // would have: an object taken out and added again is read afresh.
    if (doc.loaded && !doc.modules.count(object))
        return LoadObject(rt, key, object, false);
    return 0;
}

int32_t RemoveObject(ZsRuntime *rt, void *key, void *object) {
    if (!rt)
        return ZSI_ERR_BAD_ARGUMENT;
    auto it = rt->documents.find(key);
    if (it == rt->documents.end())
        return 0;
    Document &doc = it->second;
    doc.objects.erase(std::remove(doc.objects.begin(), doc.objects.end(), object), doc.objects.end());
    auto m = doc.modules.find(object);
    if (m != doc.modules.end()) {
        ReleaseModule(m->second);
        doc.modules.erase(m);
    }
    if (doc.current == object)
        doc.current = nullptr;
    if (doc.globals == object) {
        IdeDocumentClosed(rt, key);
        doc.globals = nullptr;
    }
    return 0;
}

int32_t DocumentState(ZsRuntime *rt, void *key) {
    if (!rt)
        return ZSRT_DOCUMENT_UNKNOWN;
    if (EditorOpen(rt, key))
        return ZSRT_DOCUMENT_IDE_OPEN;
    auto it = rt->documents.find(key);
    return it != rt->documents.end() && it->second.loaded ? ZSRT_DOCUMENT_LOADED : ZSRT_DOCUMENT_UNKNOWN;
}

int32_t Sync(ZsRuntime *rt, void *key, void *object, int32_t word) {
    if (!rt)
        return ZSRT_IDLE;
    DocumentOf(rt, key);
    if (word == ZSRT_SYNC_CHANGED && object)
        LoadObject(rt, key, object, false);
    return rt->state;
}

int32_t DocumentEvent(ZsRuntime *rt, void *key, int32_t word) {
    if (!rt)
        return ZSRT_IDLE;
    if (word == ZSRT_LOAD_SOURCES || word == ZSRT_LOAD_COMPILED) {
        LoadDocument(rt, key, word == ZSRT_LOAD_COMPILED);
        IdeDocumentLoaded(rt, key);
    }
    return rt->state;
}

void *CurrentKey(ZsRuntime *rt) { return rt ? rt->current_key : nullptr; }

void *CurrentObject(ZsRuntime *rt) {
    if (!rt)
        return nullptr;
    if (rt->running_object)
        return rt->running_object;
    return FindCurrentObject(rt, rt->current_key);
}

} // namespace zvsrt31
