// ZorvaProgressBar and ZorvaSpinButton: their properties, events, records
// and palette answers, and the render of their windows.
#include "ide/controls/numeric.h"

#include <cstring>

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/list_box.h"
#include "ide/controls/record_io.h"
#include "ide/controls/zc_buttons.h"
#include "ide/controls/zc_dialog.h"
#include "ide/controls/zc_numeric.h"
#include "outside/zvsomo10/zvsomo10.h"

namespace zorva {

namespace numeric_detail {

constexpr int32_t kPropMin = 20034, kPropMax = 20035, kPropDelay = 20050, kPropOrientation = 20070;
constexpr int32_t kErrValue = 502, kErrRange = ZORVA_ERR_RANGE;
constexpr uint32_t kNumericMask = 235;

#define ZORVA_NUMERIC_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_BAR_SELF                                                                                                 \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaProgressBarObject *self = AsProgressBar(self_object);                                                         \
    if (!self)                                                                                                         \
    return
#define ZORVA_SPIN_SELF                                                                                                \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaSpinButtonObject *self = AsSpinButton(self_object);                                                           \
    if (!self)                                                                                                         \
    return

SOMClass *Parent() { return ZorvaControlNewClass(0, 8); }

void CallParent(const char *method, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = Parent()->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }
void Raise(Environment *ev, int32_t code) { raiseScriptError(ev, code, nullptr, false); }

int32_t CallStream(SOMObject *self, Environment *ev, const char *method, SOMObject *stream) {
    int32_t status = 0;
    CallSomWith(self, ev, method, tk_objref, stream ? stream->somHandle() : 0u, &status);
    return status;
}

bool EnableRender(SOMObject *self, Environment *ev, bool enable, bool request) {
    SomArgWriter w;
    w.AppendTargetAndEnvironment(self, ev);
    uint8_t flags[2] = {enable, request};
    w.Append(tk_boolean, &flags[0]);
    w.Append(tk_boolean, &flags[1]);
    uint8_t answer = 0;
    somDispatch(self, Id("enableRender"), &answer, w.data(), w.size());
    return answer != 0;
}

// The control's record and its blocks, then two 16-bit fields.
int32_t SaveTwo(ZorvaControlObject *self, Environment *ev, SomArgReader &args, int16_t a, int16_t b) {
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    for (const char *block : {"saveVersion", "saveExtent", "saveStockProps", "saveZorvaComponent"})
        if (status == ZORVA_STREAM_OK)
            status = CallStream(self, ev, block, stream);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        io.Put(a);
        io.Put(b);
        status = io.status();
    }
    return status;
}

// The two fields read; applied by the caller only when both came.
int32_t LoadTwo(ZorvaControlObject *self, Environment *ev, SomArgReader &args, int16_t *a, int16_t *b) {
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    uint8_t shown = 0;
    const bool suspended = CallSom(self, ev, "isParentView", &shown) && shown;
    if (suspended)
        EnableRender(self, ev, false, true);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    for (const char *block : {"loadVersion", "loadExtent", "loadStockProps", "loadZorvaComponent"})
        if (status == ZORVA_STREAM_OK)
            status = CallStream(self, ev, block, stream);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        io.Get(a) && io.Get(b);
        status = io.status();
    }
    if (suspended)
        EnableRender(self, ev, true, false);
    return status;
}

ZORVA_NUMERIC_THUNK(WithNameParent) {
    ZorvaControlObject *self = AsControl(self_object);
    if (!self)
        return;
    (void)result;
    const char *name = args.String();
    SOMObject *dialog = args.Object();
    CallSomWith(self, ev, "setName", tk_string, name ? name : "");
    SOMObject *old = nullptr;
    CallSomWith(self, ev, "setParent", tk_objref, dialog ? dialog->somHandle() : 0u, &old);
}

template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(Name, self_object, ev, args, result);
    ZorvaControlObject *self = AsControl(self_object);
    if (!self || Raised(ev))
        return;
    if (ZCProgressBarWindow *w = ProgressBarWindowOf(self))
        PushControlWindowState(self, w->window.get(), w->peer.get());
    if (ZCSpinButtonWindow *w = SpinButtonWindowOf(self))
        PushControlWindowState(self, w->window.get(), w->peer.get());
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetFore[] = "_set_ForeColor",
               kSetBack[] = "_set_BackColor", kSetBorder[] = "_set_BorderStyle", kSetTop[] = "_set_Top",
               kSetLeft[] = "_set_Left", kSetWidth[] = "_set_Width", kSetHeight[] = "_set_Height", kMove[] = "Move",
               kSetPointer[] = "_set_MousePointer";

void WrapStockSetters(SOMClass *c) {
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = Parent()->FindMethod(name))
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
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

// ---- Progress bar --------------------------------------------------------------------------

void RefreshBar(ZorvaProgressBarObject *self) {
    if (ZCProgressBarWindow *w = ProgressBarWindowOf(self))
        w->refreshBar();
}

ZORVA_NUMERIC_THUNK(GetMax) {
    ZORVA_BAR_SELF;
    PutResult(result, self->max);
}
ZORVA_NUMERIC_THUNK(GetMin) {
    ZORVA_BAR_SELF;
    PutResult(result, self->min);
}
ZORVA_NUMERIC_THUNK(GetValue) {
    ZORVA_BAR_SELF;
    PutResult(result, self->value);
}
ZORVA_NUMERIC_THUNK(SetValue) {
    ZORVA_BAR_SELF;
    const int16_t v = args.Short();
    if (v < self->min || v > self->max)
        return Raise(ev, kErrRange);
    self->value = v;
    if (self->mode == ZORVA_MODE_RUN)
        RefreshBar(self);
}
ZORVA_NUMERIC_THUNK(SetMin) {
    ZORVA_BAR_SELF;
    const int16_t v = args.Short();
    if (v < 0 || v > self->max)
        return Raise(ev, kErrValue);
    self->min = v;
    RefreshBar(self);
}
ZORVA_NUMERIC_THUNK(SetMax) {
    ZORVA_BAR_SELF;
    const int16_t v = args.Short();
    if (v < self->min)
        return Raise(ev, kErrValue);
    self->max = v;
    RefreshBar(self);
}
ZORVA_NUMERIC_THUNK(BarWindow) {
    ZORVA_BAR_SELF;
    ZCProgressBarWindow *w = ProgressBarWindowOf(self);
    PutResult<void *>(result, w ? static_cast<IWindow *>(w->window.get()) : nullptr);
}
ZORVA_NUMERIC_THUNK(BarComponent) {
    ZORVA_BAR_SELF;
    ZCProgressBarWindow *w = ProgressBarWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}
ZORVA_NUMERIC_THUNK(BarSave) {
    ZORVA_BAR_SELF;
    PutResult(result, SaveTwo(self, ev, args, self->min, self->max));
}
// A stored range outside the setters' limits answers 4 and changes nothing.
ZORVA_NUMERIC_THUNK(BarLoad) {
    ZORVA_BAR_SELF;
    int16_t min = 0, max = 0;
    int32_t status = LoadTwo(self, ev, args, &min, &max);
    if (status == ZORVA_STREAM_OK && (min < 0 || max < min))
        status = ZORVA_STREAM_RANGE;
    if (status == ZORVA_STREAM_OK) {
        self->min = min;
        self->max = max;
        self->value = 0;
    }
    PutResult(result, status);
}
ZORVA_NUMERIC_THUNK(BarGetProperty) {
    ZORVA_BAR_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const int32_t id = p ? p->propertyId() : 0;
    if (id != kPropMin && id != kPropMax)
        return CallParent("OnGetProperty", self_object, ev, args, result);
    p->setLongValue(id == kPropMin ? self->min : self->max);
    PutResult<uint8_t>(result, 1);
}
ZORVA_NUMERIC_THUNK(BarSetProperty) {
    ZORVA_BAR_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const int32_t id = p ? p->propertyId() : 0;
    if (id != kPropMin && id != kPropMax)
        return CallParent("OnSetProperty", self_object, ev, args, result);
    CallSomWith<int16_t>(self, ev, id == kPropMin ? "_set_Min" : "_set_Max", tk_short,
                         static_cast<int16_t>(p->longValue()));
    PutResult<uint8_t>(result, 1);
}
ZORVA_NUMERIC_THUNK(BarRefreshProperties) {
    ZORVA_BAR_SELF;
    RefreshOwnProperties(self, ev, {kPropMin, kPropMax});
    CallParent("RefreshProperties", self_object, ev, args, result);
}

// ---- Spin button ---------------------------------------------------------------------------

ZORVA_NUMERIC_THUNK(GetDelay) {
    ZORVA_SPIN_SELF;
    PutResult(result, self->delay);
}
ZORVA_NUMERIC_THUNK(SetDelay) {
    ZORVA_SPIN_SELF;
    const int16_t v = args.Short();
    if (v < 0)
        return Raise(ev, kErrValue);
    self->delay = v;
    if (ZCSpinButtonWindow *w = SpinButtonWindowOf(self))
        w->delay = v;
}
ZORVA_NUMERIC_THUNK(GetOrientation) {
    ZORVA_SPIN_SELF;
    PutResult(result, self->orientation);
}
ZORVA_NUMERIC_THUNK(SetOrientation) {
    ZORVA_SPIN_SELF;
    const int16_t v = args.Short();
    if (v != 0 && v != 1)
        return Raise(ev, kErrValue);
    if (v == self->orientation)
        return;
    if (ZCSpinButtonWindow *w = SpinButtonWindowOf(self))
        w->setOrientation(v == 1);
    self->orientation = v;
}
ZORVA_NUMERIC_THUNK(SpinWindow) {
    ZORVA_SPIN_SELF;
    ZCSpinButtonWindow *w = SpinButtonWindowOf(self);
    PutResult<void *>(result, w ? static_cast<IWindow *>(w->window.get()) : nullptr);
}
ZORVA_NUMERIC_THUNK(SpinComponent) {
    ZORVA_SPIN_SELF;
    ZCSpinButtonWindow *w = SpinButtonWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}
ZORVA_NUMERIC_THUNK(SpinSave) {
    ZORVA_SPIN_SELF;
    PutResult(result, SaveTwo(self, ev, args, self->delay, self->orientation));
}
ZORVA_NUMERIC_THUNK(SpinLoad) {
    ZORVA_SPIN_SELF;
    int16_t delay = 0, orientation = 0;
    int32_t status = LoadTwo(self, ev, args, &delay, &orientation);
    if (status == ZORVA_STREAM_OK && (delay < 0 || (orientation != 0 && orientation != 1)))
        status = ZORVA_STREAM_RANGE;
    if (status == ZORVA_STREAM_OK) {
        self->delay = delay;
        self->orientation = orientation;
    }
    PutResult(result, status);
}
ZORVA_NUMERIC_THUNK(SpinGetProperty) {
    ZORVA_SPIN_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const int32_t id = p ? p->propertyId() : 0;
    if (id != kPropDelay && id != kPropOrientation)
        return CallParent("OnGetProperty", self_object, ev, args, result);
    p->setLongValue(id == kPropDelay ? self->delay : self->orientation);
    PutResult<uint8_t>(result, 1);
}
ZORVA_NUMERIC_THUNK(SpinSetProperty) {
    ZORVA_SPIN_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const int32_t id = p ? p->propertyId() : 0;
    if (id != kPropDelay && id != kPropOrientation)
        return CallParent("OnSetProperty", self_object, ev, args, result);
    CallSomWith<int16_t>(self, ev, id == kPropDelay ? "_set_Delay" : "_set_SpinOrientation", tk_short,
                         static_cast<int16_t>(p->longValue()));
    PutResult<uint8_t>(result, 1);
}
ZORVA_NUMERIC_THUNK(SpinRefreshProperties) {
    ZORVA_SPIN_SELF;
    RefreshOwnProperties(self, ev, {kPropOrientation, kPropDelay});
    CallParent("RefreshProperties", self_object, ev, args, result);
}

} // namespace numeric_detail

void ZorvaProgressBarObject::Setup() {
    ZorvaControlObject::Setup();
    max = 100;
    value = 0;
    min = 1;
    property_mask = numeric_detail::kNumericMask;
}

void ZorvaProgressBarObject::MakeWindow() {
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    if (!client)
        return;
    const bool events = events_enabled;
    events_enabled = false;
    DeleteView();
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w =
        new ZCProgressBarWindow(id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom});
    ZorvaAttachView(this, w);
    PushControlWindowState(this, w->window.get(), w->peer.get());
    events_enabled = events;
    w->setEventsEnabled(events);
}

void ZorvaProgressBarObject::ModeChanged(bool run) {
    ZCProgressBarWindow *w = ProgressBarWindowOf(this);
    if (!w)
        return;
    w->lastValue = -1;
    w->refreshBar();
    if (run)
        w->window->refresh();
}

// The window's repeat delay is the control's Delay from the start: a Delay
// set or loaded before the window is made reaches it.
void ZorvaSpinButtonObject::Setup() {
    ZorvaControlObject::Setup();
    delay = 250;
    orientation = 1;
    spin.listeners.removeAll();
    spin.firing = false;
    spin.removal_pending = false;
    property_mask = numeric_detail::kNumericMask;
}

void ZorvaSpinButtonObject::MakeWindow() {
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    if (!client)
        return;
    const bool events = events_enabled;
    events_enabled = false;
    DeleteView();
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w = new ZCSpinButtonWindow(id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom},
                                     orientation == 1);
    w->delay = delay;
    ZorvaAttachView(this, w);
    PushControlWindowState(this, w->window.get(), w->peer.get());
    w->layout();
    events_enabled = events;
    w->setEventsEnabled(events);
}

SOMObject *NewProgressBarObject() { return new ZorvaProgressBarObject; }
SOMObject *NewSpinButtonObject() { return new ZorvaSpinButtonObject; }

void AddProgressBarMethods(SOMClass *c) {
    using namespace numeric_detail;
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec;
    c->AddMethod("_set_Max", &SetMax, v, {h});
    c->AddMethod("_get_Max", &GetMax, h, {});
    c->AddMethod("_set_Min", &SetMin, v, {h});
    c->AddMethod("_get_Min", &GetMin, h, {});
    c->AddMethod("_set_Value", &SetValue, v, {h});
    c->AddMethod("_get_Value", &GetValue, h, {});
    c->AddMethod("withNameParent", &WithNameParent, v, {TC_string_rec, TypeCodeRec{tk_objref, tk_null, nullptr}});
    c->AddMethod("getIWindow", &BarWindow, kPointer, {});
    c->AddMethod("getTheComponent", &BarComponent, kPointer, {});
    c->AddMethod("Save", &BarSave, TC_long_rec, {kStream, b});
    c->AddMethod("Load", &BarLoad, TC_long_rec, {kStream});
    c->AddMethod("OnGetProperty", &BarGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &BarSetProperty, b, {kPointer});
    c->AddMethod("RefreshProperties", &BarRefreshProperties, v, {});
    WrapStockSetters(c);
}

void AddSpinButtonMethods(SOMClass *c) {
    using namespace numeric_detail;
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec;
    AddEventSourceMethods(c, "Spin");
    c->AddMethod("_get_Delay", &GetDelay, h, {});
    c->AddMethod("_set_Delay", &SetDelay, v, {h});
    c->AddMethod("_get_SpinOrientation", &GetOrientation, h, {});
    c->AddMethod("_set_SpinOrientation", &SetOrientation, v, {h});
    c->AddMethod("withNameParent", &WithNameParent, v, {TC_string_rec, TypeCodeRec{tk_objref, tk_null, nullptr}});
    c->AddMethod("getIWindow", &SpinWindow, kPointer, {});
    c->AddMethod("getTheComponent", &SpinComponent, kPointer, {});
    c->AddMethod("Save", &SpinSave, TC_long_rec, {kStream, b});
    c->AddMethod("Load", &SpinLoad, TC_long_rec, {kStream});
    c->AddMethod("OnGetProperty", &SpinGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &SpinSetProperty, b, {kPointer});
    c->AddMethod("RefreshProperties", &SpinRefreshProperties, v, {});
    WrapStockSetters(c);
}

} // namespace zorva
