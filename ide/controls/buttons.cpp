// The button kinds: ZorvaButton's record frame and click listeners,
// ZorvaCommandButton's Default and Cancel, the Value and Alignment of option
// buttons and check boxes, and what each stock kind has of its own (icon,
// palette panel, help context).
#include "ide/controls/buttons.h"

#include <cstring>
#include <functional>
#include <string>

#include "ide/controls/button_caption.h"
#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/record_io.h"
#include "ide/controls/zc_buttons.h"

namespace zorva {

namespace buttons_detail {

constexpr int32_t kErrBadValue = 502;
constexpr int32_t kPropAlignment = 20016, kPropCancel = 20025, kPropDefault = 20026;

const StockKind kKinds[] = {
    {"ZorvaCommandButton", 9203, 2000, 4, "ide\\controls\\zvscbtn"},
    {"ZorvaCheckBox", 9205, 2001, 2, "ide\\controls\\zvsckbox"},
    {"ZorvaOptionButton", 9206, 2002, 12, "ide\\controls\\zvsrbtn"},
    {"ZorvaFrame", 9200, 2003, 8, "ide\\controls\\zvsframe"},
    {"ZorvaImage", 9204, 2004, 9, "ide\\controls\\zvsimage"},
    {"ZorvaLabel", 9201, 2005, 10, "ide\\controls\\zvslabel"},
    {"ZorvaComboBox", 9208, 2008, 3, "ide\\controls\\zvscmbbx"},
    {"ZorvaListBox", 9207, 2007, 11},
    {"ZorvaTextBox", 9202, 2006, 17},
    {"ZorvaProgressBar", 9210, 2011, 14},
    {"ZorvaSpinButton", 9209, 2009, 16},
    {"ZorvaSlider", 9211, 2010, 15},
};

#define ZORVA_BUTTON_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_BUTTON_SELF                                                                                              \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    ZorvaButtonObject *self = AsButton(self_object);                                                                   \
    if (!self)                                                                                                         \
    return

// The implementation the class named parent answers for method.
void CallParent(SOMClass *parent, const char *method, SOMObject *self, Environment *ev, SomArgReader args,
                void *result) {
    if (const SomMethodEntry *m = parent->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

// ---- ZorvaButton -------------------------------------------------------------------------

// The button's window, and its peer.
ZORVA_BUTTON_THUNK(TheButton) {
    ZORVA_BUTTON_SELF;
    (void)args;
    ZCButtonWindow *w = ButtonWindowOf(self);
    PutResult<void *>(result, w ? w->window.get() : nullptr);
}
ZORVA_BUTTON_THUNK(TheComponent) {
    ZORVA_BUTTON_SELF;
    (void)args;
    ZCButtonWindow *w = ButtonWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}
// A programmatic press presses the button's window; without one nothing
// happens.
ZORVA_BUTTON_THUNK(ButtonDoClick) {
    ZORVA_BUTTON_SELF;
    (void)args;
    if (ZCButtonWindow *w = ButtonWindowOf(self))
        w->press();
}
// The caption is kept by the control; a button window shows it with the
// window system's mnemonic marker.
ZORVA_BUTTON_THUNK(ButtonSetCaption) {
    ZORVA_BUTTON_SELF;
    SomArgReader copy = args;
    CallParent(ZorvaControlNewClass(0, 8), "_set_Caption", self, ev, args, result);
    if (!self->view_exists)
        return;
    const char *text = copy.String();
    self->caption_copy = std::make_unique<std::string>(ButtonWindowCaption(text ? text : ""));
    if (ZCButtonWindow *w = ButtonWindowOf(self))
        w->window->setText(self->caption_copy->c_str());
}
// The record: the control's blocks, each only while the previous one
// succeeded.
ZORVA_BUTTON_THUNK(ButtonSave) {
    ZORVA_BUTTON_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent(ZorvaControlNewClass(0, 8), "Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
    PutResult(result, status);
}
ZORVA_BUTTON_THUNK(ButtonLoad) {
    ZORVA_BUTTON_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    EnableRender(self, ev, false, false);
    int32_t status = 0;
    CallParent(ZorvaControlNewClass(0, 8), "Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    EnableRender(self, ev, true, false);
    PutResult(result, status);
}

// A kind's extra fields after ZorvaButton's record. Loading suspends
// rendering while the control is shown in a dialog.
int32_t SaveExtras(ZorvaButtonObject *self, Environment *ev, SomArgReader args, const int16_t *fields, int count) {
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent(ZorvaButtonNewClass(0, 8), "Save", self, ev, args, &status);
    if (status != ZORVA_STREAM_OK)
        return status;
    RecordIO io(stream, ev);
    for (int i = 0; i < count; ++i)
        io.Put(fields[i]);
    return io.status();
}

// ZorvaButton's record, then a kind's own fields (read only after it loaded
// whole); rendering is suspended meanwhile while the control is shown in a
// dialog. The answer is the first status other than success.
int32_t LoadWithExtras(ZorvaButtonObject *self, Environment *ev, SomArgReader args,
                       const std::function<void(RecordIO &)> &extras) {
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    const LoadRenderPause pause(self, ev);
    int32_t status = 0;
    CallParent(ZorvaButtonNewClass(0, 8), "Load", self, ev, args, &status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        extras(io);
        status = io.status();
    }
    return status;
}

// ---- ZorvaCommandButton -------------------------------------------------------------------

ZORVA_BUTTON_THUNK(GetCancel) {
    ZORVA_BUTTON_SELF;
    (void)args;
    PutResult(result, self->cancel);
}
ZORVA_BUTTON_THUNK(GetDefault) {
    ZORVA_BUTTON_SELF;
    (void)args;
    PutResult(result, self->default_button);
}
// The raw setters the collection uses to move a role between buttons.
ZORVA_BUTTON_THUNK(SetDefaultRaw) {
    ZORVA_BUTTON_SELF;
    const bool on = args.Boolean() != 0;
    if (ZCButtonWindow *w = ButtonWindowOf(self))
        if (auto *push = dynamic_cast<IPushButton *>(w->window.get()))
            push->setDefault(on);
    self->default_button = on ? 1 : 0;
}
ZORVA_BUTTON_THUNK(SetCancelRaw) {
    ZORVA_BUTTON_SELF;
    const bool on = args.Boolean() != 0;
    if (ZCButtonWindow *w = ButtonWindowOf(self))
        if (auto *push = dynamic_cast<IPushButton *>(w->window.get()))
            push->setCancel(on);
    self->cancel = on ? 1 : 0;
}
// Default and Cancel: a true value in a dialog takes the role from every
// other command button of it; the property then holds the value passed.
void SetRole(ZorvaButtonObject *self, Environment *ev, int16_t value, bool is_default) {
    ZorvaDialogObject *d = LiveDialog(self->parent);
    if (d && value != 0)
        CallSomWith(d, ev, is_default ? "setDefaultButton" : "setCancelButton", tk_objref, self->somHandle());
    else
        CallSomWith<uint8_t>(self, ev, is_default ? "setDefault" : "setCancel", tk_boolean, value != 0);
    (is_default ? self->default_button : self->cancel) = value;
}
ZORVA_BUTTON_THUNK(SetDefault) {
    ZORVA_BUTTON_SELF;
    SetRole(self, ev, args.Short(), true);
}
ZORVA_BUTTON_THUNK(SetCancel) {
    ZORVA_BUTTON_SELF;
    SetRole(self, ev, args.Short(), false);
}
ZORVA_BUTTON_THUNK(CommandSave) {
    ZORVA_BUTTON_SELF;
    const int16_t fields[] = {self->default_button, self->cancel};
    PutResult(result, SaveExtras(self, ev, args, fields, 2));
}
ZORVA_BUTTON_THUNK(CommandLoad) {
    ZORVA_BUTTON_SELF;
    int16_t is_default = 0, is_cancel = 0;
    const int32_t status = LoadWithExtras(self, ev, args, [&](RecordIO &io) {
        io.Get(&is_default);
        io.Get(&is_cancel);
    });
    if (status == ZORVA_STREAM_OK) {
        // A loaded default or cancel button takes its role in the dialog.
        CallSomWith<int16_t>(self, ev, "_set_Default", tk_short, is_default != 0);
        CallSomWith<int16_t>(self, ev, "_set_Cancel", tk_short, is_cancel != 0);
    }
    PutResult(result, status);
}

// ---- Option buttons and check boxes -------------------------------------------------------

ZORVA_BUTTON_THUNK(GetAlignment) {
    ZORVA_BUTTON_SELF;
    (void)args;
    PutResult(result, self->alignment);
}
ZORVA_BUTTON_THUNK(SetAlignment) {
    ZORVA_BUTTON_SELF;
    self->alignment = args.Short();
}
// Between renders the value is the window's.
ZORVA_BUTTON_THUNK(GetOptionValue) {
    ZORVA_BUTTON_SELF;
    (void)args;
    if (ZCButtonWindow *w = ButtonWindowOf(self))
        self->value = w->optionValue();
    PutResult(result, self->value);
}
ZORVA_BUTTON_THUNK(GetCheckValue) {
    ZORVA_BUTTON_SELF;
    (void)args;
    if (ZCButtonWindow *w = ButtonWindowOf(self))
        self->value = w->checkValue();
    PutResult(result, self->value);
}
ZORVA_BUTTON_THUNK(SetOptionValue) {
    ZORVA_BUTTON_SELF;
    int16_t v = args.Short();
    if (v == -1)
        v = 1;
    if (v < 0 || v > 2)
        return raiseScriptError(ev, kErrBadValue, nullptr, false);
    if (ZCButtonWindow *w = ButtonWindowOf(self))
        w->setOptionValue(v);
    self->value = v;
}
// In a running dialog an option button that is not selected is no tab stop
// (no window state keeps it one); otherwise the property decides.
ZORVA_BUTTON_THUNK(OptionTabStop) {
    ZORVA_BUTTON_SELF;
    ZCButtonWindow *w = ButtonWindowOf(self);
    if (self->mode == ZORVA_MODE_RUN && w) {
        self->value = w->optionValue();
        if (self->value != 1) {
            PutResult<uint8_t>(result, 0);
            return;
        }
    }
    CallParent(ZorvaControlNewClass(0, 8), "_get_TabStop", self, ev, args, result);
}
// Focusing an option button selects it.
ZORVA_BUTTON_THUNK(OptionSetFocus) {
    ZORVA_BUTTON_SELF;
    CallParent(ZorvaControlNewClass(0, 8), "SetFocus", self, ev, args, result);
    if (!ev || ev->major == NO_EXCEPTION)
        CallSomWith<int16_t>(self, ev, "_set_Value", tk_short, 1);
}
// A changed value of a shown check box fires Click as a user's click does;
// without a window there is no click to fire.
ZORVA_BUTTON_THUNK(SetCheckValue) {
    ZORVA_BUTTON_SELF;
    int16_t v = args.Short();
    if (v < 0 || v > 2)
        return raiseScriptError(ev, ZORVA_ERR_RANGE, nullptr, false);
    int16_t old = 0;
    CallSom(self, ev, "_get_Value", &old);
    self->value = v;
    ZCButtonWindow *w = ButtonWindowOf(self);
    if (v == old || !w)
        return;
    w->setCheckValue(v);
    if (w->peer->eventsEnabled)
        CallSom(self, ev, "ButtonClicked", nullptr);
}
ZORVA_BUTTON_THUNK(StateSave) {
    ZORVA_BUTTON_SELF;
    const int16_t fields[] = {self->alignment};
    PutResult(result, SaveExtras(self, ev, args, fields, 1));
}
ZORVA_BUTTON_THUNK(StateLoad) {
    ZORVA_BUTTON_SELF;
    PutResult(result, LoadWithExtras(self, ev, args, [self](RecordIO &io) { io.Get(&self->alignment); }));
}

// ---- The palette's own properties ---------------------------------------------------------

struct OwnProperty {
    int32_t id;
    int16_t ZorvaButtonObject::*field;
    const char *setter;
};
const OwnProperty kCommandProperties[] = {{kPropCancel, &ZorvaButtonObject::cancel, "_set_Cancel"},
                                          {kPropDefault, &ZorvaButtonObject::default_button, "_set_Default"}};
const OwnProperty kStateProperties[] = {{kPropAlignment, &ZorvaButtonObject::alignment, "_set_Alignment"}};

const OwnProperty *FindOwn(const OwnProperty *table, size_t count, int32_t id) {
    for (size_t i = 0; i < count; ++i)
        if (table[i].id == id)
            return &table[i];
    return nullptr;
}

void OwnGet(const OwnProperty *table, size_t count, SOMObject *self_object, Environment *ev, SomArgReader &args,
            void *result) {
    ZorvaButtonObject *self = AsButton(self_object);
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const OwnProperty *own = p ? FindOwn(table, count, p->propertyId()) : nullptr;
    if (!self || !own)
        return CallParent(ZorvaControlNewClass(0, 8), "OnGetProperty", self_object, ev, args, result);
    p->setLongValue(self->*(own->field));
    PutResult<uint8_t>(result, 1);
}

void OwnSet(const OwnProperty *table, size_t count, SOMObject *self_object, Environment *ev, SomArgReader &args,
            void *result) {
    ZorvaButtonObject *self = AsButton(self_object);
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const OwnProperty *own = p ? FindOwn(table, count, p->propertyId()) : nullptr;
    if (!self || !own)
        return CallParent(ZorvaControlNewClass(0, 8), "OnSetProperty", self_object, ev, args, result);
    CallSomWith<int16_t>(self, ev, own->setter, tk_short, static_cast<int16_t>(p->longValue()));
    PutResult<uint8_t>(result, 1);
}

ZORVA_BUTTON_THUNK(CommandGetProperty) { OwnGet(kCommandProperties, 2, self_object, ev, args, result); }
ZORVA_BUTTON_THUNK(CommandSetProperty) { OwnSet(kCommandProperties, 2, self_object, ev, args, result); }
ZORVA_BUTTON_THUNK(StateGetProperty) { OwnGet(kStateProperties, 1, self_object, ev, args, result); }
ZORVA_BUTTON_THUNK(StateSetProperty) { OwnSet(kStateProperties, 1, self_object, ev, args, result); }

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

// The control's setters that reach a button's window: the control's own
// setter, then (when it raised nothing) the window takes the state.
template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(ZorvaControlNewClass(0, 8), Name, self_object, ev, args, result);
    ZorvaButtonObject *self = AsButton(self_object);
    if (self && (!ev || ev->major == NO_EXCEPTION))
        if (ZCButtonWindow *w = ButtonWindowOf(self))
            PushControlWindowState(self, w->window.get(), w->peer.get());
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetFore[] = "_set_ForeColor",
               kSetBack[] = "_set_BackColor", kSetBorder[] = "_set_BorderStyle", kSetTop[] = "_set_Top",
               kSetLeft[] = "_set_Left", kSetWidth[] = "_set_Width", kSetHeight[] = "_set_Height", kMove[] = "Move",
               kSetPointer[] = "_set_MousePointer";

// The pointer shown over the button's window in the editor.
void ButtonEditPointer(SOMObject *self_object, Environment *, SomArgReader &args, void *) {
    ZorvaButtonObject *self = AsButton(self_object);
    const int16_t value = args.Short();
    if (ZCButtonWindow *w = self ? ButtonWindowOf(self) : nullptr)
        w->peer->mouse.setEditPointer(value);
}

void AddWindowSetters(SOMClass *c) {
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = ZorvaControlNewClass(0, 8)->FindMethod(name))
            c->AddMethod(name, thunk, m->result, m->args);
    };
    wrap(kSetEnabled, &ReachWindow<kSetEnabled>);
    wrap(kSetVisible, &ReachWindow<kSetVisible>);
    wrap(kSetFore, &ReachWindow<kSetFore>);
    wrap(kSetBack, &ReachWindow<kSetBack>);
    wrap(kSetBorder, &ReachWindow<kSetBorder>);
    wrap(kSetTop, &ReachWindow<kSetTop>);
    wrap(kSetLeft, &ReachWindow<kSetLeft>);
    wrap(kSetWidth, &ReachWindow<kSetWidth>);
    wrap(kSetHeight, &ReachWindow<kSetHeight>);
    wrap(kMove, &ReachWindow<kMove>);
    wrap(kSetPointer, &ReachWindow<kSetPointer>);
    wrap("setEditPointer", &ButtonEditPointer);
}

void AddStateMethods(SOMClass *c, somMethodThunk set_value, somMethodThunk get_value) {
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec;
    c->AddMethod("_set_Alignment", &SetAlignment, v, {h});
    c->AddMethod("_get_Alignment", &GetAlignment, h, {});
    c->AddMethod("_set_Value", set_value, v, {h});
    c->AddMethod("_get_Value", get_value, h, {});
    c->AddMethod("getTheButton", &TheButton, kPointer, {});
    c->AddMethod("getIWindow", &TheButton, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("Save", &StateSave, TC_long_rec, {kStream, b});
    c->AddMethod("Load", &StateLoad, TC_long_rec, {kStream});
    c->AddMethod("OnGetProperty", &StateGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &StateSetProperty, b, {kPointer});
}

} // namespace buttons_detail

void ZorvaButtonObject::Setup() {
    ZorvaControlObject::Setup();
    cancel = default_button = value = alignment = 0;
    caption_copy.reset();
    button.listeners.removeAll();
    button.firing = false;
    button.removal_pending = false;
}

SOMObject *NewButtonObject() { return new ZorvaButtonObject; }

void TraceMetaclass(const SOMClass *cls, const char *method, int line) {
    if (SOM_TraceLevel <= 0 || !cls)
        return;
    const StockKind *kind = StockKindOf(cls);
    if (!kind || !kind->trace_module)
        return;
    const SOMClass *meta = cls->metaclass();
    const std::string name = meta ? meta->name() : "M_" + std::string(kind->class_name);
    somPrintf("\"%s\": %d:\tIn %s:%s \n", kind->trace_module, line, name.c_str(), method);
}

const StockKind *StockKindOf(const SOMClass *cls) {
    using namespace buttons_detail;
    if (!cls)
        return nullptr;
    for (const StockKind &k : kKinds)
        if (cls->name() == k.class_name)
            return &k;
    for (const SOMClass *parent : cls->parents())
        if (const StockKind *k = StockKindOf(parent))
            return k;
    return nullptr;
}

void AddButtonMethods(SOMClass *c) {
    using namespace buttons_detail;
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec;
    c->AddMethod("getTheButton", &TheButton, kPointer, {});
    c->AddMethod("getIWindow", &TheButton, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("DoClick", &ButtonDoClick, v, {});
    c->AddMethod("_set_Caption", &ButtonSetCaption, v, {TC_string_rec});
    c->AddMethod("Save", &ButtonSave, TC_long_rec, {kStream, b});
    c->AddMethod("Load", &ButtonLoad, TC_long_rec, {kStream});
    AddWindowSetters(c);
}

void AddCommandButtonMethods(SOMClass *c) {
    using namespace buttons_detail;
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec;
    c->AddMethod("_get_Cancel", &GetCancel, h, {});
    c->AddMethod("_set_Cancel", &SetCancel, v, {h});
    c->AddMethod("_get_Default", &GetDefault, h, {});
    c->AddMethod("_set_Default", &SetDefault, v, {h});
    c->AddMethod("setDefault", &SetDefaultRaw, v, {b});
    c->AddMethod("setCancel", &SetCancelRaw, v, {b});
    c->AddMethod("Save", &CommandSave, TC_long_rec, {kStream, b});
    c->AddMethod("Load", &CommandLoad, TC_long_rec, {kStream});
    c->AddMethod("OnGetProperty", &CommandGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &CommandSetProperty, b, {kPointer});
}

void AddOptionButtonMethods(SOMClass *c) {
    using namespace buttons_detail;
    AddStateMethods(c, &SetOptionValue, &GetOptionValue);
    c->AddMethod("SetFocus", &OptionSetFocus, TC_void_rec, {});
    c->AddMethod("_get_TabStop", &OptionTabStop, TC_boolean_rec, {});
}

void AddCheckBoxMethods(SOMClass *c) {
    using namespace buttons_detail;
    AddStateMethods(c, &SetCheckValue, &GetCheckValue);
}

} // namespace zorva
