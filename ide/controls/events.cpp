// Event sources and listener classes: the one listener-list algorithm, the
// five event-source classes and the listener interface classes with their
// default methods.
#include <cstring>

#include "ide/controls/classes.h"
#include "ide/controls/object.h"
#include "outside/zvsomo10/zvsomo10.h"

namespace zorva {

// ---- The listener list ------------------------------------------------------------

bool EventSource::Add(SOMObject *listener) {
    if (firing || !listener)
        return false;
    listeners.addAsLast(listener);
    return true;
}

bool EventSource::Remove(SOMObject *listener) {
    uint32_t at = listeners.positionOf(listener);
    if (at == 0)
        return false;
    if (firing) {
        ZSSOMMarkListener(listener, true);
        removal_pending = true;
    } else {
        listeners.removeAtPosition(at);
    }
    return true;
}

bool EventSource::Notify(Environment *ev, somId method, const std::function<void(ArgumentList &)> &values,
                         bool want_answer) {
    if (listeners.isEmpty())
        return true;
    ArgumentList args;
    bool answer = true;
    firing = true;
    // Entries added or marked during the walk: the walk goes over what the
    // list holds when each step is taken; the list is not shortened inside.
    for (uint32_t i = 1; i <= listeners.numberOfElements(); ++i) {
        SOMObject *l = listeners.elementAtPosition(i);
        args.appendTargetAndEnvironment(l, ev);
        if (values)
            values(args);
        uint8_t result[8] = {1};
        uint32_t length = args.used();
        const void *list = args.close();
        if (somIsObj(l))
            somDispatch(l, method, result, list, length);
        args.reset();
        if (want_answer && result[0] == 0) {
            answer = false;
            break;
        }
    }
    firing = false;
    if (removal_pending) {
        listeners.removeAll([](SOMObject *l) {
            if (!ZSSOMListenerMarked(l))
                return false;
            ZSSOMMarkListener(l, false);
            return true;
        });
        removal_pending = false;
    }
    return answer;
}

namespace {

// ---- Firing through the object ---------------------------------------------------------

// The bracket around every firing: DoEnterEvent, the listeners, DoExitEvent.
void Fire(SOMObject *self, Environment *ev, EventSource ZorvaObject::*source, const char *name,
          const std::function<void(ArgumentList &)> &values = nullptr) {
    ZorvaObject *o = AsZorva(self);
    if (!o)
        return;
    CallSom(self, ev, "DoEnterEvent", nullptr);
    if (somIsObj(self))
        (o->*source).Notify(ev, Id(name), values, false);
    if (somIsObj(self))
        CallSom(self, ev, "DoExitEvent", nullptr);
}

void Short(ArgumentList &a, int16_t v) { a.append(&v, tk_short); }
void Long(ArgumentList &a, int32_t v) { a.append(&v, tk_long); }

#define ZORVA_FIRE0(fn, source, name)                                                                                  \
    void fn(SOMObject *self, Environment *ev, SomArgReader &, void *) { Fire(self, ev, &ZorvaObject::source, name); }

ZORVA_FIRE0(FireClick, click, "Click")
ZORVA_FIRE0(FireDblClick, click, "DblClick")
ZORVA_FIRE0(FireGotFocus, focus, "GotFocus")
ZORVA_FIRE0(FireLostFocus, focus, "LostFocus")
ZORVA_FIRE0(FireChange, edit, "Change")
ZORVA_FIRE0(FireSpinUp, spin, "SpinUp")
ZORVA_FIRE0(FireSpinDown, spin, "SpinDown")
ZORVA_FIRE0(FireSliderChange, slider, "Change")
ZORVA_FIRE0(FireSliderScroll, slider, "Scroll")
// A button window's click: "Click" to the button's own listeners.
ZORVA_FIRE0(FireButtonClicked, button, "Click")

// DoClick is the script's programmatic click: it fires click through the
// object's own click method, so that an override is used.
void DoClick(SOMObject *self, Environment *ev, SomArgReader &, void *) { CallSom(self, ev, "click", nullptr); }

void FireKeyPress(SOMObject *self, Environment *ev, SomArgReader &args, void *) {
    int16_t key = args.Short();
    Fire(self, ev, &ZorvaObject::keyboard, "KeyPress", [key](ArgumentList &a) { Short(a, key); });
}

void FireKeyUpDown(SOMObject *self, Environment *ev, SomArgReader &args, const char *name) {
    int16_t code = args.Short();
    int16_t shift = args.Short();
    Fire(self, ev, &ZorvaObject::keyboard, name, [code, shift](ArgumentList &a) {
        Short(a, code);
        Short(a, shift);
    });
}
void FireKeyUp(SOMObject *s, Environment *ev, SomArgReader &a, void *) { FireKeyUpDown(s, ev, a, "KeyUp"); }
void FireKeyDown(SOMObject *s, Environment *ev, SomArgReader &a, void *) { FireKeyUpDown(s, ev, a, "KeyDown"); }

void FireMouse(SOMObject *self, Environment *ev, SomArgReader &args, const char *name) {
    int16_t button = args.Short();
    int16_t shift = args.Short();
    int32_t x = args.Long();
    int32_t y = args.Long();
    Fire(self, ev, &ZorvaObject::mouse, name, [=](ArgumentList &a) {
        Short(a, button);
        Short(a, shift);
        Long(a, x);
        Long(a, y);
    });
}
void FireMouseUp(SOMObject *s, Environment *ev, SomArgReader &a, void *) { FireMouse(s, ev, a, "MouseUp"); }
void FireMouseDown(SOMObject *s, Environment *ev, SomArgReader &a, void *) { FireMouse(s, ev, a, "MouseDown"); }
void FireMouseMove(SOMObject *s, Environment *ev, SomArgReader &a, void *) { FireMouse(s, ev, a, "MouseMove"); }

template <EventSource ZorvaObject::*source> void AddListener(SOMObject *self, Environment *, SomArgReader &a, void *r) {
    ZorvaObject *o = AsZorva(self);
    SOMObject *l = a.Object();
    bool ok = o && (o->*source).Add(l);
    if (r)
        *static_cast<uint8_t *>(r) = ok;
}

template <EventSource ZorvaObject::*source>
void RemoveListener(SOMObject *self, Environment *, SomArgReader &a, void *r) {
    ZorvaObject *o = AsZorva(self);
    SOMObject *l = a.Object();
    bool ok = o && (o->*source).Remove(l);
    if (r)
        *static_cast<uint8_t *>(r) = ok;
}

template <EventSource ZorvaObject::*source> void Setup(SOMObject *self, Environment *, SomArgReader &, void *) {
    if (ZorvaObject *o = AsZorva(self)) {
        (o->*source).listeners.removeAll();
        (o->*source).firing = false;
        (o->*source).removal_pending = false;
    }
}

// The listener class a source's add and remove methods take: named in
// their signatures (the adapter reads it there) and made with the source.
struct ListenerKind {
    const char *kind;
    const char *class_name;
    SOMClass *(*make)(int32_t, int32_t);
};
const ListenerKind kListenerKinds[] = {
    {"Click", "ZorvaClickListener", &ZorvaClickListenerNewClass},
    {"Button", "ZorvaButtonListener", &ZorvaButtonListenerNewClass},
    {"Edit", "ZorvaEditListener", &ZorvaEditListenerNewClass},
    {"Focus", "ZorvaFocusListener", &ZorvaFocusListenerNewClass},
    {"Keyboard", "ZorvaKeyboardListener", &ZorvaKeyboardListenerNewClass},
    {"Mouse", "ZorvaMouseListener", &ZorvaMouseListenerNewClass},
    {"Base", "ZorvaBaseListener", &ZorvaBaseListenerNewClass},
    {"Listbox", "ZorvaListboxListener", &ZorvaListboxListenerNewClass},
    {"Spin", "ZorvaSpinListener", &ZorvaSpinListenerNewClass},
    {"Slider", "ZorvaSliderListener", &ZorvaSliderListenerNewClass},
};

template <EventSource ZorvaObject::*source> void AddPair(SOMClass *cls, const std::string &kind) {
    TypeCodeRec listener{tk_objref, tk_null, "ZSEventListener"};
    for (const ListenerKind &k : kListenerKinds) {
        if (kind == k.kind) {
            k.make(1, 0);
            listener.interface = k.class_name;
        }
    }
    cls->AddMethod(("addZorva" + kind + "Listener").c_str(), &AddListener<source>, TC_boolean_rec, {listener});
    cls->AddMethod(("removeZorva" + kind + "Listener").c_str(), &RemoveListener<source>, TC_boolean_rec, {listener});
}

// ---- Listener defaults ----------------------------------------------------------------

void Nothing(SOMObject *, Environment *, SomArgReader &, void *) {}

void Accept(SOMObject *, Environment *, SomArgReader &, void *result) {
    if (result)
        *static_cast<uint8_t *>(result) = 1;
}

// A do-nothing default that writes its entry line when tracing is on.
void Traced(SOMObject *, Environment *, SomArgReader &, void *) {
    if (SOM_TraceLevel > 0)
        somPrintf("In ZorvaDropDownListener method\n");
}

const TypeCodeRec kObject{tk_objref, tk_null, nullptr};
const TypeCodeRec kPointerBoolean{tk_pointer, tk_boolean, nullptr};
const TypeCodeRec kPointerLong{tk_pointer, tk_long, nullptr};

} // namespace

void AddEventSourceMethods(SOMClass *cls, const char *family) {
    std::string f = family;
    if (f == "Click") {
        cls->AddMethod("dblClick", &FireDblClick, TC_void_rec, {});
        cls->AddMethod("click", &FireClick, TC_void_rec, {});
        cls->AddMethod("DoClick", &DoClick, TC_void_rec, {});
        AddPair<&ZorvaObject::click>(cls, "Click");
    } else if (f == "Edit") {
        cls->AddMethod("edit", &FireChange, TC_void_rec, {});
        AddPair<&ZorvaObject::edit>(cls, "Edit");
        cls->AddMethod("setupEditEvent", &Setup<&ZorvaObject::edit>, TC_void_rec, {});
    } else if (f == "Focus") {
        cls->AddMethod("gotFocus", &FireGotFocus, TC_void_rec, {});
        cls->AddMethod("lostFocus", &FireLostFocus, TC_void_rec, {});
        AddPair<&ZorvaObject::focus>(cls, "Focus");
    } else if (f == "Keyboard") {
        cls->AddMethod("keyUp", &FireKeyUp, TC_void_rec, {TC_short_rec, TC_short_rec});
        cls->AddMethod("keyDown", &FireKeyDown, TC_void_rec, {TC_short_rec, TC_short_rec});
        cls->AddMethod("keyPress", &FireKeyPress, TC_void_rec, {TC_short_rec});
        AddPair<&ZorvaObject::keyboard>(cls, "Keyboard");
    } else if (f == "Mouse") {
        std::vector<TypeCodeRec> four{TC_short_rec, TC_short_rec, TC_long_rec, TC_long_rec};
        cls->AddMethod("mouseUp", &FireMouseUp, TC_void_rec, four);
        cls->AddMethod("mouseDown", &FireMouseDown, TC_void_rec, four);
        cls->AddMethod("mouseMove", &FireMouseMove, TC_void_rec, four);
        AddPair<&ZorvaObject::mouse>(cls, "Mouse");
        cls->AddMethod("setupMouseEvent", &Setup<&ZorvaObject::mouse>, TC_void_rec, {});
    } else if (f == "Base") {
        AddPair<&ZorvaObject::base>(cls, "Base");
    } else if (f == "Button") {
        cls->AddMethod("ButtonClicked", &FireButtonClicked, TC_void_rec, {});
        AddPair<&ZorvaObject::button>(cls, "Button");
    } else if (f == "Listbox") {
        AddPair<&ZorvaObject::pick>(cls, "Listbox");
    } else if (f == "DropDown") {
        AddPair<&ZorvaObject::drop_down>(cls, "DropDown");
    } else if (f == "Spin") {
        cls->AddMethod("spinUp", &FireSpinUp, TC_void_rec, {});
        cls->AddMethod("spinDown", &FireSpinDown, TC_void_rec, {});
        AddPair<&ZorvaObject::spin>(cls, "Spin");
    } else if (f == "Slider") {
        cls->AddMethod("scroll", &FireSliderChange, TC_void_rec, {});
        cls->AddMethod("moving", &FireSliderScroll, TC_void_rec, {});
        AddPair<&ZorvaObject::slider>(cls, "Slider");
    }
}

void AddListenerMethods(SOMClass *cls, const char *family) {
    std::string f = family;
    auto none = [cls](const char *name) { cls->AddMethod(name, &Nothing, TC_void_rec, {}); };
    if (f == "DropDown") {
        cls->AddMethod("DropDown", &Traced, TC_void_rec, {});
        cls->AddMethod("Pick", &Traced, TC_void_rec, {TC_short_rec});
    } else if (f == "Edit") {
        none("Change");
    } else if (f == "Keyboard") {
        cls->AddMethod("KeyUp", &Nothing, TC_void_rec, {TC_short_rec, TC_short_rec});
        cls->AddMethod("KeyDown", &Nothing, TC_void_rec, {TC_short_rec, TC_short_rec});
        cls->AddMethod("KeyPress", &Nothing, TC_void_rec, {TC_short_rec});
    } else if (f == "Mouse") {
        std::vector<TypeCodeRec> four{TC_short_rec, TC_short_rec, TC_long_rec, TC_long_rec};
        for (const char *n : {"MouseUp", "MouseDown", "MouseMove"})
            cls->AddMethod(n, &Nothing, TC_void_rec, four);
    } else if (f == "Slider") {
        none("Scroll");
        none("Change");
    } else if (f == "Spin") {
        none("SpinDown");
        none("SpinUp");
    } else if (f == "Button") {
        none("Click");
    } else if (f == "Listbox") {
        cls->AddMethod("Pick", &Nothing, TC_void_rec, {TC_short_rec});
    } else if (f == "DClick" || f == "Click") {
        none("DblClick");
        none("Click");
    } else if (f == "Focus") {
        none("GotFocus");
        none("LostFocus");
    } else if (f == "Dialog") {
        none("Activate");
        none("Deactivate");
        cls->AddMethod("Moved", &Nothing, TC_void_rec, {TC_short_rec, TC_short_rec});
        cls->AddMethod("Closing", &Nothing, TC_void_rec, {TC_short_rec, kPointerBoolean});
        none("Load");
        none("Unload");
        none("Destroy");
        cls->AddMethod("Show", &Nothing, TC_void_rec, {TC_boolean_rec});
        cls->AddMethod("ModalClosing", &Accept, TC_boolean_rec, {kPointerBoolean});
    } else if (f == "Base") {
        cls->AddMethod("Select", &Nothing, TC_void_rec, {kObject, TC_enum_rec, TC_enum_rec, TC_long_rec, TC_long_rec});
        cls->AddMethod("DblClick", &Nothing, TC_void_rec, {kObject});
        cls->AddMethod("Tab", &Nothing, TC_void_rec, {kObject, TC_enum_rec});
        cls->AddMethod("Arrow", &Nothing, TC_void_rec, {kObject, TC_enum_rec, TC_enum_rec});
        cls->AddMethod("PropertyChanged", &Nothing, TC_void_rec, {kObject, TC_long_rec});
        cls->AddMethod("PropertyChanging", &Accept, TC_boolean_rec, {kObject, TC_long_rec, kPointerLong});
        cls->AddMethod("ValidateNameChange", &Accept, TC_boolean_rec, {kObject, TC_string_rec});
        none("EnableEvents");
    }
}

} // namespace zorva
