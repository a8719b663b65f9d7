// ZorvaBaseObject: name, description and version, run and edit modes, the
// event bracketing that defers the window's destruction, the base listener
// notifications, help and text conversion.
#include <cstring>

#include "ide/controls/classes.h"
#include "ide/controls/errors.h"
#include "ide/controls/module.h"
#include "ide/controls/object.h"
#include "outside/zvhlpo11/zvhlpo11.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/kernel/module.h"

namespace zorva {

namespace {

constexpr char kHelpModule[] = "ZVHLPO11.DLL";
constexpr char kHelpEntry[] = "WinHelpX";
constexpr int32_t kContextMinusOne = -1;
constexpr int32_t kContextForMinusOne = 1;
constexpr uint16_t kStandardMouseType = 1;

ZorvaObject *Self(SOMObject *self) { return AsZorva(self); }

#define ZORVA_BASE_THUNK(name) void name(SOMObject *self, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_UNUSED                                                                                                   \
    (void)self;                                                                                                        \
    (void)ev;                                                                                                          \
    (void)args;                                                                                                        \
    (void)result

ZORVA_BASE_THUNK(IsDeleteWindow) {
    ZORVA_UNUSED;
    PutResult<uint8_t>(result, Self(self) && Self(self)->view_exists);
}

ZORVA_BASE_THUNK(ViewDestroyed) {
    ZORVA_UNUSED;
    if (ZorvaObject *o = Self(self))
        o->view_exists = false;
}

ZORVA_BASE_THUNK(GetDescription) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    const char *text = nullptr;
    if (o && o->description && !o->description->empty()) {
        o->description_text = o->description->str();
        text = o->description_text.c_str();
    }
    PutResult(result, text);
}

ZORVA_BASE_THUNK(GetName) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    PutResult(result, o ? o->name.c_str() : "");
}

ZORVA_BASE_THUNK(GetVersion) {
    ZORVA_UNUSED;
    int32_t major = 0, minor = 0;
    somGetVersionNumbers(self, &major, &minor);
    PutResult<uint32_t>(result, (static_cast<uint32_t>(major) << 16) | (static_cast<uint32_t>(minor) & 0xFFFF));
}

ZORVA_BASE_THUNK(IsEventsEnabled) {
    ZORVA_UNUSED;
    PutResult<uint8_t>(result, Self(self) && Self(self)->events_enabled);
}

ZORVA_BASE_THUNK(SetDescription) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    const char *text = args.String();
    if (!o)
        return;
    if (!text || !*text)
        o->description.reset();
    else if (o->description)
        *o->description = IString(text);
    else
        o->description = std::make_unique<IString>(text);
}

ZORVA_BASE_THUNK(RaiseException) {
    ZORVA_UNUSED;
    raiseScriptError(ev, args.Long(), nullptr, false);
}

ZORVA_BASE_THUNK(NoPointer) {
    ZORVA_UNUSED;
    PutResult<void *>(result, nullptr);
}

ZORVA_BASE_THUNK(False) {
    ZORVA_UNUSED;
    PutResult<uint8_t>(result, 0);
}

ZORVA_BASE_THUNK(IsEditMode) {
    ZORVA_UNUSED;
    PutResult<uint8_t>(result, Self(self) && Self(self)->mode == ZORVA_MODE_EDIT);
}

ZORVA_BASE_THUNK(IsRunMode) {
    ZORVA_UNUSED;
    PutResult<uint8_t>(result, Self(self) && Self(self)->mode == ZORVA_MODE_RUN);
}

ZORVA_BASE_THUNK(GetUpperCaseName) {
    ZORVA_UNUSED;
    PutResult<const void *>(result, Self(self) ? &Self(self)->upper_name : nullptr);
}

// The base listener notifications: the object first, then the values.
bool Notify(SOMObject *self, Environment *ev, const char *name, const std::function<void(ArgumentList &)> &values,
            bool want_answer) {
    ZorvaObject *o = Self(self);
    if (!o)
        return true;
    uint32_t handle = self->somHandle();
    return o->base.Notify(
        ev, Id(name),
        [&](ArgumentList &a) {
            a.append(&handle, tk_objref);
            if (values)
                values(a);
        },
        want_answer);
}

ZORVA_BASE_THUNK(DoSelect) {
    ZORVA_UNUSED;
    int32_t kind = args.Long(), shift = args.Long(), x = args.Long(), y = args.Long();
    Notify(
        self, ev, "Select",
        [&](ArgumentList &a) {
            a.append(&kind, tk_enum);
            a.append(&shift, tk_enum);
            a.append(&x, tk_long);
            a.append(&y, tk_long);
        },
        false);
}

ZORVA_BASE_THUNK(DoDblClick) {
    ZORVA_UNUSED;
    Notify(self, ev, "DblClick", nullptr, false);
}

ZORVA_BASE_THUNK(DoTab) {
    ZORVA_UNUSED;
    int32_t direction = args.Long();
    Notify(
        self, ev, "Tab", [&](ArgumentList &a) { a.append(&direction, tk_enum); }, false);
}

ZORVA_BASE_THUNK(DoArrow) {
    ZORVA_UNUSED;
    int32_t a1 = args.Long(), a2 = args.Long();
    Notify(
        self, ev, "Arrow",
        [&](ArgumentList &a) {
            a.append(&a1, tk_enum);
            a.append(&a2, tk_enum);
        },
        false);
}

ZORVA_BASE_THUNK(DoPropertyChanged) {
    ZORVA_UNUSED;
    int32_t id = args.Long();
    Notify(
        self, ev, "PropertyChanged", [&](ArgumentList &a) { a.append(&id, tk_long); }, false);
}

ZORVA_BASE_THUNK(DoPropertyChanging) {
    ZORVA_UNUSED;
    int32_t id = args.Long();
    void *value = args.Pointer();
    bool ok = Notify(
        self, ev, "PropertyChanging",
        [&](ArgumentList &a) {
            a.append(&id, tk_long);
            a.append(&value, tk_pointer);
        },
        true);
    PutResult<uint8_t>(result, ok);
}

ZORVA_BASE_THUNK(DoValidateNameChange) {
    ZORVA_UNUSED;
    const char *name = args.String();
    bool ok = Notify(
        self, ev, "ValidateNameChange", [&](ArgumentList &a) { a.append(&name, tk_string); }, true);
    PutResult<uint8_t>(result, ok);
}

ZORVA_BASE_THUNK(SetMode) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    int32_t mode = args.Long();
    if (!o || o->mode == mode)
        return;
    o->mode = mode;
    if (mode == ZORVA_MODE_RUN)
        o->enable_events_announced = false;
    if (o->peer)
        o->peer->setRunMode(mode == ZORVA_MODE_RUN);
}

ZORVA_BASE_THUNK(SetName) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    const char *name = args.String();
    if (!o)
        return;
    o->name = IString(name ? name : "");
    o->upper_name = o->name.upperCase();
}

ZORVA_BASE_THUNK(ShowHelp) {
    ZORVA_UNUSED;
    uint32_t window = static_cast<uint32_t>(args.Long());
    int32_t context = args.Long();
    const char *file = args.String();
    static HMODULE help = LoadLibraryA(kHelpModule);
    auto fn = help ? reinterpret_cast<WinHelpXFn>(GetProcAddress(help, kHelpEntry)) : nullptr;
    if (fn) {
        if (context == 0)
            fn(window, file, HELPX_INDEX, 0);
        else
            fn(window, file, HELPX_CONTEXT,
               static_cast<uint32_t>(context == kContextMinusOne ? kContextForMinusOne : context));
    }
    PutResult<uint8_t>(result, 1);
}

ZORVA_BASE_THUNK(GetResourceLibrary) {
    ZORVA_UNUSED;
    HMODULE language = ZorvaLanguageModule();
    if (result)
        std::memcpy(result, &language, sizeof language);
}

ZORVA_BASE_THUNK(AsciiToUnicode) {
    ZORVA_UNUSED;
    const char *text = args.String();
    auto **out = static_cast<uint16_t **>(args.Pointer());
    if (out)
        *out = nullptr;
    bool ok = GetZShINSTANCE(self) != nullptr && out;
    if (ok)
        *out = ZSSOMAsciiToUnicode(text ? text : "");
    PutResult<uint8_t>(result, ok);
}

ZORVA_BASE_THUNK(UnicodeToAscii) {
    ZORVA_UNUSED;
    auto *text = static_cast<const uint16_t *>(args.Pointer());
    auto **out = static_cast<char **>(args.Pointer());
    if (out)
        *out = nullptr;
    bool ok = GetZShINSTANCE(self) != nullptr && out;
    if (ok) {
        static const uint16_t empty[1] = {0};
        *out = ZSSOMUnicodeToAscii(text ? text : empty);
    }
    PutResult<uint8_t>(result, ok);
}

ZORVA_BASE_THUNK(GetInstance) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    if (o && !o->script_instance)
        o->script_instance = GetZShINSTANCE(self);
    PutResult<void *>(result, o ? o->script_instance : nullptr);
}

ZORVA_BASE_THUNK(DoEnterEvent) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    if (!o)
        return;
    ++o->event_count;
    if (o->enable_events_announced)
        return;
    o->enable_events_announced = true;
    if (ZSSOMEventFn fn = ZSSOMGetEventEntry(self))
        fn(GetZShINSTANCE(self), self, Id("EnableEvents"), 0, 0, 0, 0);
}

ZORVA_BASE_THUNK(StandardMouseType) {
    ZORVA_UNUSED;
    PutResult<uint16_t>(result, kStandardMouseType);
}

ZORVA_BASE_THUNK(ViewCreated) {
    ZORVA_UNUSED;
    if (ZorvaObject *o = Self(self)) {
        o->view_exists = true;
        o->destroy_view_requested = false;
        o->event_count = 0;
    }
}

ZORVA_BASE_THUNK(IncrementEventCount) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    PutResult<int32_t>(result, o ? ++o->event_count : 0);
}

ZORVA_BASE_THUNK(DecrementEventCount) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    PutResult<int32_t>(result, o ? --o->event_count : 0);
}

ZORVA_BASE_THUNK(DestroyView) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    if (!o || o->destroy_view_requested || !o->view_exists)
        return;
    o->destroy_view_requested = true;
    if (o->event_count == 0)
        o->DeleteView();
    else if (o->peer)
        o->peer->destroyWhenIdle();
}

ZORVA_BASE_THUNK(DoExitEvent) {
    ZORVA_UNUSED;
    ZorvaObject *o = Self(self);
    if (!o)
        return;
    --o->event_count;
    if (o->event_count <= 0 && o->destroy_view_requested && o->view_exists)
        o->DeleteView();
}

ZORVA_BASE_THUNK(EventCount) {
    ZORVA_UNUSED;
    PutResult<int32_t>(result, Self(self) ? Self(self)->event_count : 0);
}

ZORVA_BASE_THUNK(SetDestroyView) {
    ZORVA_UNUSED;
    uint8_t flag = args.Boolean();
    if (ZorvaObject *o = Self(self))
        o->destroy_view_requested = flag != 0;
}

ZORVA_BASE_THUNK(IsDestroyView) {
    ZORVA_UNUSED;
    PutResult<uint8_t>(result, Self(self) && Self(self)->destroy_view_requested);
}

ZORVA_BASE_THUNK(EnableEvents) {
    ZORVA_UNUSED;
    uint8_t flag = args.Boolean();
    ZorvaObject *o = Self(self);
    if (!o)
        return;
    o->events_enabled = flag != 0;
    if (o->peer)
        o->peer->setEventsEnabled(o->events_enabled);
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};

} // namespace

void AddBaseObjectMethods(SOMClass *c) {
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec, &l = TC_long_rec, &s = TC_string_rec, &e = TC_enum_rec;
    c->AddMethod("isDeleteWindow", &IsDeleteWindow, b, {});
    c->AddMethod("viewDestroyed", &ViewDestroyed, v, {TC_ulong_rec});
    c->AddMethod("_get_Description", &GetDescription, s, {});
    c->AddMethod("_get_Name", &GetName, s, {});
    c->AddMethod("_get_Version", &GetVersion, TC_ulong_rec, {});
    c->AddMethod("isEventsEnabled", &IsEventsEnabled, b, {});
    c->AddMethod("setDescription", &SetDescription, v, {s});
    c->AddMethod("raiseException", &RaiseException, v, {l});
    c->AddMethod("getIWindow", &NoPointer, kPointer, {});
    c->AddMethod("getZCBase", &NoPointer, kPointer, {});
    c->AddMethod("isGroup", &False, b, {});
    c->AddMethod("isEditMode", &IsEditMode, b, {});
    c->AddMethod("isRunMode", &IsRunMode, b, {});
    c->AddMethod("getUpperCaseName", &GetUpperCaseName, kPointer, {});
    AddEventSourceMethods(c, "Base");
    c->AddMethod("DoSelect", &DoSelect, v, {e, e, l, l});
    c->AddMethod("DoDblClick", &DoDblClick, v, {});
    c->AddMethod("DoTab", &DoTab, v, {e});
    c->AddMethod("DoArrow", &DoArrow, v, {e, e});
    c->AddMethod("setMode", &SetMode, v, {l});
    c->AddMethod("setName", &SetName, v, {s});
    c->AddMethod("showHelp", &ShowHelp, b, {TC_ulong_rec, l, s});
    c->AddMethod("getResourceLibrary", &GetResourceLibrary, kPointer, {});
    c->AddMethod("AsciiToUnicode", &AsciiToUnicode, b, {s, kPointer});
    c->AddMethod("UnicodeToAscii", &UnicodeToAscii, b, {kPointer, kPointer});
    c->AddMethod("GetZShINSTANCE", &GetInstance, kPointer, {});
    c->AddMethod("DoPropertyChanged", &DoPropertyChanged, v, {l});
    c->AddMethod("DoPropertyChanging", &DoPropertyChanging, b, {l, kPointer});
    c->AddMethod("DoValidateNameChange", &DoValidateNameChange, b, {s});
    c->AddMethod("DoEnterEvent", &DoEnterEvent, v, {});
    c->AddMethod("standardMouseType", &StandardMouseType, TC_ushort_rec, {});
    c->AddMethod("viewCreated", &ViewCreated, v, {});
    c->AddMethod("incrementEventCount", &IncrementEventCount, l, {});
    c->AddMethod("decrementEventCount", &DecrementEventCount, l, {});
    c->AddMethod("destroyView", &DestroyView, v, {});
    c->AddMethod("DoExitEvent", &DoExitEvent, v, {});
    c->AddMethod("eventCount", &EventCount, l, {});
    c->AddMethod("setDestroyView", &SetDestroyView, v, {b});
    c->AddMethod("isDestroyView", &IsDestroyView, b, {});
    c->AddMethod("enableEvents", &EnableEvents, v, {b});
    AddPaletteSiteMethods(c);
}

// ---- The object ------------------------------------------------------------------------

ZorvaObject::ZorvaObject() = default;

ZorvaObject::~ZorvaObject() {
    if (view_exists)
        DeleteView();
    ZSSOMObjectDestroyed(this);
}

void ZorvaObject::DeleteView() {
    peer.reset();
    view_exists = false;
}

SOMObject *NewZorvaObject() { return new ZorvaObject; }

} // namespace zorva

KST_API void ZorvaAttachView(SOMObject *object, ZCViewPeer *peer) {
    zorva::ZorvaObject *o = zorva::AsZorva(object);
    if (!o || !somIsObj(object)) {
        delete peer;
        return;
    }
    o->peer.reset(peer);
    o->view_exists = true;
    o->destroy_view_requested = false;
    o->event_count = 0;
}
