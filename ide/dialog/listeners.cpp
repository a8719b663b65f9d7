// The editor's listener classes (listeners.h).
#include "ide/dialog/listeners.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "ide/dialog/design_nodes.h"
#include "ide/dialog/dialog_runs.h"
#include "ide/dialog/som_calls.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "zscript/value.h"

namespace zsdo {

namespace {

// The characters a name may not hold.
constexpr char kRefused[] = " \n\t\r!>-+<=*&%$@^()[]{}~`'\"\\/?,.:;|";
constexpr size_t kAddPrefix = 3; // "add"

// The C++ object behind every listener of the editor.
class EditorListener : public SOMObject {
  public:
    DesignItem *item = nullptr;
    EditorInstance *editor = nullptr;
    DesignDialog *dialog = nullptr;
    DesignControl *control = nullptr;
    SOMObject *source = nullptr; // the run listener's object
};

SOMObject *NewListener() { return new EditorListener; }

EditorListener *ListenerOf(SOMObject *o) { return dynamic_cast<EditorListener *>(o); }

// The item behind a listener, when it still lives.
DesignItem *ItemOf(EditorListener *l) { return l && l->editor && isLive(l->editor, l->item) ? l->item : nullptr; }

void PutBool(void *result, bool value) {
    if (result)
        *static_cast<uint8_t *>(result) = value ? 1 : 0;
}

// ---- Base listeners ----------------------------------------------------------------------

void BaseValidate(SOMObject *self, Environment *, SomArgReader &args, void *result) {
    EditorListener *l = ListenerOf(self);
    SOMObject *source = args.Object();
    const char *name = args.String();
    DesignItem *item = ItemOf(l);
    PutBool(result, item ? validateNameChange(item, source, name) != 0 : true);
}

void BaseChanging(SOMObject *, Environment *, SomArgReader &, void *result) { PutBool(result, true); }

void BaseChanged(SOMObject *self, Environment *ev, SomArgReader &args, void *result) {
    EditorListener *l = ListenerOf(self);
    SOMObject *source = args.Object();
    const int32_t property = args.Long();
    DesignItem *item = ItemOf(l);
    if (item && property == kPropertyName && item->asDialog() && source) {
        char *text = nullptr;
        SomCall(source, ev, "_get_Name", &text);
        if (text && *text) {
            item->setName(wideText(text));
            item->changed();
        }
    }
    if (item)
        item->markChanged();
    PutBool(result, true);
}

void BaseSelect(SOMObject *self, Environment *, SomArgReader &args, void *) {
    EditorListener *l = ListenerOf(self);
    args.Object();
    const int32_t kind = args.Long();
    const int32_t keys = args.Long();
    if (!ItemOf(l))
        return;
    if (l->control) {
        l->control->dialog()->select(l->control, (keys & 1) != 0 || l->control->selected());
    } else if (l->dialog && kind >= 1 && kind <= 3) {
        l->dialog->setSelected(true);
    }
}

void BaseDblClick(SOMObject *self, Environment *, SomArgReader &, void *) {
    EditorListener *l = ListenerOf(self);
    if (!ItemOf(l))
        return;
    if (l->control)
        l->control->dialog()->select(l->control, false);
    else if (l->dialog)
        l->dialog->setSelected(true);
}

SOMClass *BaseListenerClass(bool dialog) {
    auto init = [](SOMClass *c) {
        const TypeCodeRec o{tk_objref, tk_null, nullptr};
        c->AddMethod("ValidateNameChange", &BaseValidate, TC_boolean_rec, {o, TC_string_rec});
        c->AddMethod("PropertyChanging", &BaseChanging, TC_boolean_rec, {o, TC_long_rec});
        c->AddMethod("PropertyChanged", &BaseChanged, TC_boolean_rec, {o, TC_long_rec});
        c->AddMethod("DblClick", &BaseDblClick, TC_void_rec, {o});
        c->AddMethod("Select", &BaseSelect, TC_void_rec, {o, TC_enum_rec, TC_enum_rec, TC_long_rec, TC_long_rec});
    };
    SOMClass *parent = somFindClass("ZorvaBaseListener");
    if (!parent)
        parent = SOMObjectClass();
    if (dialog) {
        static SOMClass *cls =
            somBuildClass(SomClassSpec{"ZSXBaseDialogListener", 1, 0, {parent}, nullptr, &NewListener, init});
        return cls;
    }
    static SOMClass *cls =
        somBuildClass(SomClassSpec{"ZSXBaseControlListener", 1, 0, {parent}, nullptr, &NewListener, init});
    return cls;
}

// ---- The dialog listener ------------------------------------------------------------------

void DialogShow(SOMObject *self, Environment *, SomArgReader &args, void *) {
    EditorListener *l = ListenerOf(self);
    const bool modal = args.Boolean() != 0;
    DesignItem *item = ItemOf(l);
    DialogItem *dialog = item ? item->asDialog() : nullptr;
    if (!dialog)
        return;
    if (DesignDialog *node = designOf(dialog); node && node->isRun())
        return;
    showDialog(dialog->editor(), dialog, modal ? kModeModal : kModeModeless, false);
}

void DialogModalClosing(SOMObject *self, Environment *ev, SomArgReader &, void *result) {
    EditorListener *l = ListenerOf(self);
    DesignItem *item = ItemOf(l);
    DialogItem *dialog = item ? item->asDialog() : nullptr;
    DesignDialog *node = dialog ? designOf(dialog) : nullptr;
    uint8_t events = 0;
    if (node && node->isRun())
        SomCall(node->object(), ev, "isEventsEnabled", &events);
    PutBool(result, !(node && node->isRun() && events) || closingDecision(node));
}

SOMClass *DialogListenerClass() {
    static SOMClass *cls = [] {
        SOMClass *parent = somFindClass("ZorvaDialogListener");
        if (!parent)
            parent = SOMObjectClass();
        return somBuildClass(SomClassSpec{"ZSXDialogListener", 1, 0, {parent}, nullptr, &NewListener, [](SOMClass *c) {
                                              c->AddMethod("Show", &DialogShow, TC_void_rec, {TC_boolean_rec});
                                              c->AddMethod("ModalClosing", &DialogModalClosing, TC_boolean_rec,
                                                           {TC_boolean_rec});
                                          }});
    }();
    return cls;
}

// ---- The run listener ------------------------------------------------------------------------

// Every method the run listener is sent is an event of its object: the
// IDE runs the object's handler by the method's name.
bool RunHook(SOMObject *self, Environment *, somId method, SomArgReader &, void *result) {
    EditorListener *l = ListenerOf(self);
    DesignItem *item = ItemOf(l);
    ContainerItem *c = item ? item->asContainer() : nullptr;
    const char *name = somStringFromId(method);
    if (result)
        std::memset(result, 0, sizeof(uint8_t));
    // The kernel gives a method's name as its id holds it (any case): the
    // IDE finds the handler by name without regard to case.
    if (!c || !name || !*name)
        return true;
    IdeNamedEvent named{name, nullptr, 0};
    c->fireEvent(IDE_EVENT_NAMED, reinterpret_cast<intptr_t>(&named), 0, 0, 0);
    return true;
}

SOMClass *RunListenerClass() {
    static SOMClass *cls = [] {
        SOMClass *c = somBuildClass(
            SomClassSpec{"ZSXRunListener", 1, 0, {ZSEventListenerNewClass(1, 0)}, nullptr, &NewListener, nullptr});
        c->SetDispatchHook(&RunHook);
        return c;
    }();
    return cls;
}

// The capitalised methods of a listener kind and its parents.
void KindEvents(const SOMClass *cls, std::vector<const SomMethodEntry *> *out, int depth) {
    if (!cls || depth > kMaxStoredNesting)
        return;
    for (const SomMethodEntry &m : cls->OwnMethods())
        if (!m.name.empty() && m.name[0] >= 'A' && m.name[0] <= 'Z')
            out->push_back(&m);
    for (const SOMClass *p : cls->parents())
        KindEvents(p, out, depth + 1);
}

void Adders(const SOMClass *cls, std::vector<const SomMethodEntry *> *out, int depth) {
    if (!cls || depth > kMaxStoredNesting)
        return;
    for (const SomMethodEntry &m : cls->OwnMethods()) {
        const bool adder = m.name.size() > kAddPrefix + 8 && m.name.compare(0, kAddPrefix, "add") == 0 &&
                           m.name.compare(m.name.size() - 8, 8, "Listener") == 0 && m.args.size() == 1;
        if (adder && std::none_of(out->begin(), out->end(), [&](const SomMethodEntry *e) { return e->id == m.id; }))
            out->push_back(&m);
    }
    for (const SOMClass *p : cls->parents())
        Adders(p, out, depth + 1);
}

// The run listeners of the process, by the object they listen to.
std::map<SOMObject *, SOMObject *> &RunListeners() {
    static std::map<SOMObject *, SOMObject *> listeners;
    return listeners;
}

// Registers one run listener on object through the adders of its class,
// leaving out a source whose events a nearer source already reports (a
// button's Click comes once).
void Attach(DesignItem *item, SOMObject *object, Environment *ev) {
    if (!object || RunListeners().count(object))
        return;
    auto *l = static_cast<EditorListener *>(somNewObject(RunListenerClass()));
    if (!l)
        return;
    l->item = item;
    l->editor = item->editor();
    l->source = object;
    RunListeners()[object] = l;
    std::vector<const SomMethodEntry *> adders, taken;
    Adders(object->somGetClass(), &adders, 0);
    for (const SomMethodEntry *m : adders) {
        if (m->name == "addZorvaBaseListener")
            continue;
        SOMClass *kind = somFindClass(m->name.substr(kAddPrefix).c_str());
        std::vector<const SomMethodEntry *> events;
        KindEvents(kind, &events, 0);
        const bool twice = std::any_of(events.begin(), events.end(), [&](const SomMethodEntry *e) {
            return std::any_of(taken.begin(), taken.end(), [&](const SomMethodEntry *t) { return t->id == e->id; });
        });
        if (twice)
            continue;
        taken.insert(taken.end(), events.begin(), events.end());
        uint32_t handle = l->somHandle();
        uint8_t answer = 0;
        SomCall(object, ev, m->name.c_str(), &answer, {{tk_objref, &handle}});
    }
}

void Detach(SOMObject *object, Environment *ev) {
    auto it = RunListeners().find(object);
    if (it == RunListeners().end())
        return;
    SOMObject *l = it->second;
    RunListeners().erase(it);
    std::vector<const SomMethodEntry *> adders;
    if (somIsObj(object))
        Adders(object->somGetClass(), &adders, 0);
    uint32_t handle = l->somHandle();
    for (const SomMethodEntry *m : adders) {
        std::string remove = "remove" + m->name.substr(kAddPrefix);
        uint8_t answer = 0;
        SomCall(object, ev, remove.c_str(), &answer, {{tk_objref, &handle}});
    }
    somFree(l);
}

} // namespace

SOMObject *newBaseListener(DesignItem *item, DesignDialog *dialog, DesignControl *control) {
    auto *l = static_cast<EditorListener *>(somNewObject(BaseListenerClass(control == nullptr)));
    if (!l)
        return nullptr;
    l->item = item;
    l->editor = item->editor();
    l->dialog = dialog;
    l->control = control;
    return l;
}

SOMObject *newDialogListener(DialogItem *item) {
    auto *l = static_cast<EditorListener *>(somNewObject(DialogListenerClass()));
    if (!l)
        return nullptr;
    l->item = item;
    l->editor = item->editor();
    return l;
}

uint32_t checkItemName(DesignItem *item, const std::u16string &name) {
    if (name.empty() || name.size() >= kNameLimit)
        return kTextBadName;
    for (char16_t u : name)
        if (u < 128 && std::strchr(kRefused, static_cast<char>(u)))
            return kTextBadName;
    EditorInstance *e = item->editor();
    if (DialogItem *dialog = item->asDialog()) {
        for (DialogItem *d = dialog->document()->first_dialog; d; d = d->next())
            if (d != dialog && sameName(e, d->name(), name))
                return kTextBadName;
        return 0;
    }
    for (ControlItem *c : dialogControls(dialogOf(item)))
        if (c != item && sameName(e, c->name(), name))
            return kTextBadName;
    return 0;
}

int32_t validateNameChange(DesignItem *item, SOMObject *object, const char *name) {
    const std::u16string wide = wideText(name ? name : "");
    if (const uint32_t text = checkItemName(item, wide)) {
        showEditorMessage(item->document(), text);
        if (object) {
            const std::string old = ideText(item->editor(), item->name());
            const char *p = old.c_str();
            SomCall(object, item->editor()->environment, "setName", nullptr, {{tk_string, &p}});
        }
        return 0;
    }
    item->setName(wide);
    item->changed();
    return 1;
}

void attachRunListeners(DesignDialog *dialog) {
    Environment *ev = dialog->item()->editor()->environment;
    Attach(dialog->item(), dialog->object(), ev);
    std::vector<DesignControl *> all;
    collectAll(dialog, &all);
    for (DesignControl *c : all)
        Attach(c->item(), c->object(), ev);
}

void detachRunListeners(DesignDialog *dialog) {
    Environment *ev = dialog->item()->editor()->environment;
    Detach(dialog->object(), ev);
    for (ControlItem *c : dialogControls(dialog->item()))
        Detach(c->somObject(), ev);
}

} // namespace zsdo
