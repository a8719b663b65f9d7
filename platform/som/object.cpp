// Class objects, instances, the live-object table and ids.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/som/som_private.h"

namespace {

std::string Upper(const char *name) {
    std::string s = name ? name : "";
    for (char &c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

} // namespace

// Never destroyed: objects may still go during the process's exit.
SomState &Som() {
    static SomState *state = new SomState;
    return *state;
}

uint32_t SomNewHandle(void *thing) {
    SomState &s = Som();
    uint32_t h = ++s.next_handle;
    if (h == 0)
        h = ++s.next_handle;
    s.handles[h] = thing;
    return h;
}

struct SomKernelAccess {
    static void Place(SOMObject *o, SOMClass *cls) {
        o->cls_ = cls;
        o->handle_ = SomNewHandle(o);
        Som().live.insert(o);
    }
    static void Fill(SOMClass *c, const SomClassSpec &spec) {
        c->name_ = spec.name;
        c->major_ = spec.major;
        c->minor_ = spec.minor;
        c->parents_ = spec.parents;
        c->metaclass_ = spec.metaclass;
        c->factory_ = spec.factory;
        if (!c->factory_) {
            for (SOMClass *p : spec.parents) {
                if (p && p->factory_) {
                    c->factory_ = p->factory_;
                    break;
                }
            }
        }
    }
    static SOMObject *(*Factory(SOMClass *c))(void) { return c->factory_; }
};

// ---- Ids --------------------------------------------------------------------------

KST_API somId somIdFromString(const char *name) {
    if (!name)
        return nullptr;
    auto &ids = Som().ids;
    std::string key = Upper(name);
    auto it = ids.find(key);
    if (it == ids.end())
        it = ids.emplace(key, std::unique_ptr<SomIdRec>(new SomIdRec{name})).first;
    return it->second.get();
}

KST_API const char *somStringFromId(somId id) { return id ? id->name.c_str() : ""; }

KST_API void somBeginPersistentIds(void) { ++Som().persistent_depth; }

KST_API somId somCheckId(const char *name) { return somIdFromString(name); }

KST_API void somEndPersistentIds(void) {
    if (Som().persistent_depth > 0)
        --Som().persistent_depth;
}

// ---- Objects ------------------------------------------------------------------------

SOMObject::SOMObject() = default;

SOMObject::~SOMObject() {
    SomState &s = Som();
    s.live.erase(this);
    if (handle_)
        s.handles.erase(handle_);
}

namespace {

SOMObject *NewPlainObject() { return new SOMObject; }

} // namespace

KST_API SOMClass *SOMObjectClass(void) {
    static SOMClass *cls = [] {
        SomClassSpec spec{"SOMObject", 1, 1, {}, nullptr, &NewPlainObject, nullptr};
        return somBuildClass(spec);
    }();
    return cls;
}

KST_API SOMClass *SOMClassClass(void) {
    static SOMClass *cls = [] {
        SomClassSpec spec{"SOMClass", 1, 1, {SOMObjectClass()}, nullptr, nullptr, nullptr};
        return somBuildClass(spec);
    }();
    return cls;
}

KST_API SOMClass *somBuildClass(const SomClassSpec &spec) {
    if (!spec.name)
        return nullptr;
    SomState &s = Som();
    std::string key = Upper(spec.name);
    if (auto it = s.classes.find(key); it != s.classes.end())
        return it->second;
    auto *c = new SOMClass;
    SomKernelAccess::Fill(c, spec);
    s.classes.emplace(key, c);
    // The metaclass is known once both base classes exist; SOMClass's own
    // class object is placed with itself as its class.
    SOMClass *meta = spec.metaclass;
    if (!meta && key != "SOMOBJECT" && key != "SOMCLASS")
        meta = SOMClassClass();
    SomKernelAccess::Place(c, meta ? meta : c);
    if (spec.init)
        spec.init(c);
    return c;
}

KST_API SOMClass *somFindClass(const char *name) {
    if (!name)
        return nullptr;
    SomState &s = Som();
    auto it = s.classes.find(Upper(name));
    return it == s.classes.end() ? nullptr : it->second;
}

KST_API SOMObject *somNewObject(SOMClass *cls) {
    if (!cls || !somIsObj(cls))
        return nullptr;
    auto factory = SomKernelAccess::Factory(cls);
    if (!factory)
        return nullptr;
    SOMObject *o = factory();
    if (o)
        SomKernelAccess::Place(o, cls);
    return o;
}

KST_API void somFree(SOMObject *object) {
    if (!object || !somIsObj(object))
        return;
    delete object;
}

KST_API bool somIsObj(const void *object) {
    if (!object)
        return false;
    const auto &live = Som().live;
    return live.find(static_cast<SOMObject *>(const_cast<void *>(object))) != live.end();
}

KST_API SOMObject *somObjectFromHandle(uint32_t handle) {
    SomState &s = Som();
    auto it = s.handles.find(handle);
    if (it == s.handles.end())
        return nullptr;
    auto *o = static_cast<SOMObject *>(it->second);
    return s.live.count(o) ? o : nullptr;
}

KST_API bool somIsA(const SOMObject *object, const SOMClass *cls) {
    if (!object || !cls || !somIsObj(object) || !object->somGetClass())
        return false;
    return object->somGetClass()->DerivesFrom(cls);
}

KST_API void somGetVersionNumbers(const SOMObject *object, int32_t *major, int32_t *minor) {
    const SOMClass *c = object && somIsObj(object) ? object->somGetClass() : nullptr;
    if (major)
        *major = c ? c->major() : 0;
    if (minor)
        *minor = c ? c->minor() : 0;
}

// ---- Classes ------------------------------------------------------------------------

void SOMClass::AddMethod(const char *name, somMethodThunk thunk, TypeCodeRec result, std::vector<TypeCodeRec> args) {
    somId id = somIdFromString(name);
    for (SomMethodEntry &m : methods_) {
        if (m.id == id) {
            m.thunk = thunk;
            m.result = result;
            m.args = std::move(args);
            m.omitted.clear();
            return;
        }
    }
    SomMethodEntry e;
    e.name = name;
    e.id = id;
    e.thunk = thunk;
    e.result = result;
    e.args = std::move(args);
    methods_.push_back(std::move(e));
}

bool SOMClass::SetOmittedArgument(const char *method, size_t arg, int32_t value) {
    somId id = somIdFromString(method);
    for (SomMethodEntry &m : methods_) {
        if (m.id == id && arg < m.args.size()) {
            m.omitted.resize(m.args.size());
            m.omitted[arg] = value;
            return true;
        }
    }
    return false;
}

namespace {

// The deepest chain of parents followed; a deeper one is a loop.
constexpr int kMaxParentDepth = 32;

const SomMethodEntry *Find(const SOMClass *c, somId id, int depth) {
    if (!c || depth > kMaxParentDepth)
        return nullptr;
    for (const SomMethodEntry &m : c->OwnMethods()) {
        if (m.id == id)
            return &m;
    }
    for (const SOMClass *p : c->parents()) {
        if (const SomMethodEntry *m = Find(p, id, depth + 1))
            return m;
    }
    return nullptr;
}

bool Derives(const SOMClass *c, const SOMClass *want, int depth) {
    if (!c || depth > kMaxParentDepth)
        return false;
    if (c == want)
        return true;
    for (const SOMClass *p : c->parents()) {
        if (Derives(p, want, depth + 1))
            return true;
    }
    return false;
}

somDispatchHook Hook(const SOMClass *c, somDispatchHook own, int depth) {
    if (own || !c || depth > kMaxParentDepth)
        return own;
    for (const SOMClass *p : c->parents()) {
        if (somDispatchHook h = p->DispatchHook())
            return h;
    }
    return nullptr;
}

} // namespace

const SomMethodEntry *SOMClass::FindMethod(somId id) const { return id ? Find(this, id, 0) : nullptr; }

bool SOMClass::DerivesFrom(const SOMClass *cls) const { return Derives(this, cls, 0); }

somDispatchHook SOMClass::DispatchHook() const { return Hook(this, hook_, 0); }
