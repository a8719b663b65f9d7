// The listener base class and its removal marks, the collection class, the
// script listener that runs a script's event handlers, and the event and
// object-destroyed entries.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "outside/zvsomo10/adapter.h"

namespace zvsomo10 {

namespace {

constexpr uint32_t kPrefixLength = 3; // "add"
constexpr char kEnableEvents[] = "EnableEvents";

bool StartsWithNoCase(const std::string &s, const char *prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool EndsWith(const std::string &s, const char *suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// ---- ZSEventListener ----------------------------------------------------------------

SOMObject *NewListener() { return new ZSEventListener; }

void GetListenerInfo(SOMObject *, Environment *, SomArgReader &, void *) {}

void IsMarked(SOMObject *self, Environment *, SomArgReader &, void *result) {
    if (result)
        *static_cast<uint8_t *>(result) = ZSSOMListenerMarked(self) ? 1 : 0;
}

void Mark(SOMObject *self, Environment *, SomArgReader &args, void *) { ZSSOMMarkListener(self, args.Boolean() != 0); }

void InitListenerClass(SOMClass *cls) {
    cls->AddMethod("getListenerInfo", &GetListenerInfo, TC_void_rec, {});
    cls->AddMethod("isMarkedForRemoval", &IsMarked, TC_boolean_rec, {});
    cls->AddMethod("markForRemoval", &Mark, TC_void_rec, {TC_boolean_rec});
}

// ---- ZS_Collection ------------------------------------------------------------------

SOMObject *NewPlain() { return new SOMObject; }

void CountNone(SOMObject *, Environment *, SomArgReader &, void *result) {
    if (result)
        *static_cast<int32_t *>(result) = 0;
}

void ItemLong(SOMObject *, Environment *, SomArgReader &, void *result) {
    if (result)
        *static_cast<uint32_t *>(result) = tk_long;
}

void NoItem(SOMObject *, Environment *, SomArgReader &, void *) {}

void InitCollectionClass(SOMClass *cls) {
    cls->AddMethod("count", &CountNone, TC_long_rec, {});
    cls->AddMethod("get", &NoItem, TC_long_rec, {TC_long_rec});
    cls->AddMethod("set", &NoItem, TC_void_rec, {TC_long_rec, TC_long_rec});
    cls->AddMethod("tcItem", &ItemLong, TC_ulong_rec, {});
}

// ---- The script listener ------------------------------------------------------------------

// One per object whose events are live: the object, and the listener
// classes it was registered as (the kinds of event it can be given).
class ScriptListener : public ZSEventListener {
  public:
    SOMObject *object = nullptr;
    std::vector<SOMClass *> interfaces;
};

SOMObject *NewScriptListener() { return new ScriptListener; }

// The object's name, through its `_get_Name`.
std::string NameOf(SOMObject *object) {
    const char *name = nullptr;
    Environment *ev = SOM_CreateLocalEnvironment();
    SomArgWriter args;
    args.AppendTargetAndEnvironment(object, ev);
    somDispatch(object, somIdFromString("_get_Name"), &name, args.data(), args.size());
    SOM_DestroyLocalEnvironment(ev);
    return name ? name : "";
}

// A method M dispatched to the listener runs `Sub <name>_M` of the module
// that created the object, with the method's values; pointer values go as
// by-reference cells and what the Sub stored is written back. The listener
// class's own method gives the answer first (its default).
bool RunHandler(SOMObject *self, Environment *ev, somId method, SomArgReader &args, void *result) {
    auto *l = dynamic_cast<ScriptListener *>(self);
    if (!l)
        return false;
    // The kinds of listener the object took it as may share a method name
    // ("DblClick" of the base listener takes the object, the click
    // listener's nothing): the one whose arguments fill the list wins.
    const SomMethodEntry *e = nullptr;
    for (SOMClass *c : l->interfaces) {
        const SomMethodEntry *m = c->FindMethod(method);
        if (!m)
            continue;
        uint32_t packed = 0;
        for (const TypeCodeRec &t : m->args)
            packed += (somArgSize(t.kind) + 3) / 4 * 4;
        if (!e || packed == args.Remaining())
            e = m;
        if (packed == args.Remaining())
            break;
    }
    if (!e)
        return false;
    SomArgReader defaults = args;
    if (e->thunk)
        e->thunk(self, ev, defaults, result);
    ScriptObject *so = Known(l->object);
    ZsEngine *engine = so ? EngineOf(so->instance) : nullptr;
    std::string procedure = NameOf(l->object) + "_" + e->name;
    bool live = engine && so->module && ZsModuleIsLive(engine, so->module, so->module_serial);
    int32_t id = live ? ZsFindProcedure(so->module, procedure.c_str()) : -1;
    ZsJournalWrite(("adapter event " + procedure +
                    (id >= 0 ? " runs"
                     : live  ? " has no handler"
                             : " has no module"))
                       .c_str());
    if (id < 0)
        return true;
    size_t n = e->args.size();
    std::vector<ZsValue> cells(n), targets(n);
    std::vector<void *> pointers(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        const TypeCodeRec &t = e->args[i];
        if (t.kind == tk_pointer) {
            pointers[i] = args.Pointer();
            TypeCodeRec target{t.target, tk_null, nullptr};
            if (pointers[i])
                ResultToCell(target, pointers[i], &targets[i]);
            cells[i].type = static_cast<uint16_t>(ZS_TYPE_BYREF | CellTypeOf(t.target));
            cells[i].value.target = &targets[i];
        } else if (t.kind == tk_objref) {
            SOMObject *o = args.Object();
            ResultToCell(t, &o, &cells[i]);
        } else {
            alignas(8) uint8_t value[8] = {};
            args.Next(t.kind, value);
            ResultToCell(t, value, &cells[i]);
        }
    }
    ZsxInstanceRecord *record = State().records.count(so->instance) ? State().records[so->instance] : nullptr;
    ZsModule *module = so->module;
    if (record && record->runtime && record->runtime->run)
        record->runtime->run(record->runtime, module, id, cells.data(), static_cast<uint16_t>(n));
    else
        ZsRun(engine, module, id, cells.data(), static_cast<uint16_t>(n), nullptr);
    for (size_t i = 0; i < n; ++i) {
        if (pointers[i]) {
            TypeCodeRec target{e->args[i].target, tk_null, nullptr};
            uint8_t value[8];
            ArgumentKeep keep;
            if (target.kind != tk_string && CellToArgument(targets[i], target, value, &keep))
                std::memcpy(pointers[i], value, somArgSize(target.kind));
            ZsValueClear(&targets[i]);
        } else {
            ZsValueClear(&cells[i]);
        }
    }
    return true;
}

void CollectAdders(const SOMClass *cls, std::vector<const SomMethodEntry *> *out, int depth) {
    if (!cls || depth > 32)
        return;
    for (const SomMethodEntry &m : cls->OwnMethods()) {
        if (StartsWithNoCase(m.name, "add") && EndsWith(m.name, "Listener") && m.args.size() == 1 &&
            m.args[0].kind == tk_objref) {
            bool seen = false;
            for (const SomMethodEntry *o : *out)
                seen = seen || o->id == m.id;
            if (!seen)
                out->push_back(&m);
        }
    }
    for (const SOMClass *p : cls->parents())
        CollectAdders(p, out, depth + 1);
}

// A listener kind's events: its methods (and its parents') whose names
// start with a capital letter.
void CollectEvents(const SOMClass *cls, std::vector<const SomMethodEntry *> *out, int depth) {
    if (!cls || depth > 32)
        return;
    for (const SomMethodEntry &m : cls->OwnMethods())
        if (!m.name.empty() && m.name[0] >= 'A' && m.name[0] <= 'Z')
            out->push_back(&m);
    for (const SOMClass *p : cls->parents())
        CollectEvents(p, out, depth + 1);
}

bool SameValues(const SomMethodEntry &a, const SomMethodEntry &b) {
    if (a.args.size() != b.args.size())
        return false;
    for (size_t i = 0; i < a.args.size(); ++i)
        if (a.args[i].kind != b.args[i].kind)
            return false;
    return true;
}

SOMClass *ScriptListenerClass() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"ZSScriptListener", 1,      0, {ZSEventListenerNewClass(1, 0)}, nullptr,
                          &NewScriptListener, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->SetDispatchHook(&RunHandler);
        return c;
    }();
    return cls;
}

void EventEntry(void *, SOMObject *object, somId method, intptr_t, intptr_t, intptr_t, intptr_t) {
    if (method != somIdFromString(kEnableEvents))
        return;
    if (ScriptObject *so = Known(object)) {
        ZsJournalWrite("adapter events live");
        EnsureScriptListener(*so);
    }
}

} // namespace

// The listener registers through each add...Listener method of the object
// (its class and parents): the class named after "add" is the kind of
// listener that method takes.
void EnsureScriptListener(ScriptObject &so) {
    if (so.listener)
        return;
    auto *l = static_cast<ScriptListener *>(somNewObject(ScriptListenerClass()));
    if (!l)
        return;
    l->object = so.object;
    so.listener = l;
    std::vector<const SomMethodEntry *> adders;
    CollectAdders(so.object->somGetClass(), &adders, 0);
    std::vector<const SomMethodEntry *> taken; // the events registered for so far
    for (const SomMethodEntry *m : adders) {
        SOMClass *kind = somFindClass(m->name.substr(kPrefixLength).c_str());
        if (kind) {
            // A source whose events the object already reports through a
            // nearer class's source (the same method with the same values)
            // is not registered with: a button's Click comes from its button
            // listeners, not also from the click source it inherits.
            std::vector<const SomMethodEntry *> events;
            CollectEvents(kind, &events, 0);
            bool twice = false;
            for (const SomMethodEntry *e : events)
                twice = twice || std::any_of(taken.begin(), taken.end(), [e](const SomMethodEntry *t) {
                            return t->id == e->id && SameValues(*t, *e);
                        });
            if (twice)
                continue;
            taken.insert(taken.end(), events.begin(), events.end());
            l->interfaces.push_back(kind);
        }
        Environment *ev = SOM_CreateLocalEnvironment();
        SomArgWriter args;
        args.AppendTargetAndEnvironment(so.object, ev);
        uint32_t handle = l->somHandle();
        args.Append(tk_objref, &handle);
        uint8_t answer[8] = {};
        somDispatch(so.object, m->id, answer, args.data(), args.size());
        SOM_DestroyLocalEnvironment(ev);
    }
}

} // namespace zvsomo10

using namespace zvsomo10;

ZSEventListener::~ZSEventListener() { State().marks.erase(somHandle()); }

KST_API SOMClass *ZSEventListenerNewClass(int32_t major, int32_t minor) {
    SomClassSpec spec{"ZSEventListener", major, minor, {SOMObjectClass()}, nullptr, &NewListener, &InitListenerClass};
    return somBuildClass(spec);
}

KST_API bool ZSSOMListenerMarked(const SOMObject *listener) {
    if (!listener || !somIsObj(listener))
        return false;
    auto &marks = State().marks;
    auto it = marks.find(listener->somHandle());
    return it != marks.end() && it->second;
}

KST_API void ZSSOMMarkListener(const SOMObject *listener, bool mark) {
    if (!listener || !somIsObj(listener))
        return;
    if (mark)
        State().marks[listener->somHandle()] = true;
    else
        State().marks.erase(listener->somHandle());
}

KST_API SOMClass *ZS_CollectionNewClass(int32_t major, int32_t minor) {
    static SOMClass *meta = [] {
        SomClassSpec spec{"MZS_Collection", 1, 0, {SOMClassClass()}, nullptr, nullptr, nullptr};
        return somBuildClass(spec);
    }();
    SomClassSpec spec{"ZS_Collection", major, minor, {SOMObjectClass()}, meta, &NewPlain, &InitCollectionClass};
    return somBuildClass(spec);
}

KST_API ZSSOMEventFn ZSSOMGetEventEntry(SOMObject *object) { return Known(object) ? &EventEntry : nullptr; }

KST_API void ZSSOMObjectDestroyed(SOMObject *object) {
    auto &objects = State().objects;
    auto it = objects.find(object);
    if (it == objects.end())
        return;
    SOMObject *listener = it->second.listener;
    objects.erase(it);
    somFree(listener);
}
