// ZorvaProgressBar and ZorvaSpinButton: their properties, events, records
// and palette answers, and the render of their windows.
#include "ide/controls/numeric.h"

#include <cstring>
#include <iterator>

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

// The control's record and its blocks, then two 16-bit fields.
int32_t SaveTwo(ZorvaControlObject *self, Environment *ev, SomArgReader &args, int16_t a, int16_t b) {
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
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
    const LoadRenderPause pause(self, ev);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        io.Get(a) && io.Get(b);
        status = io.status();
    }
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
    if (ZCSliderWindow *w = SliderWindowOf(self))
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

// ---- Slider --------------------------------------------------------------------------------

#define ZORVA_SLIDER_SELF                                                                                              \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaSliderObject *self = AsSlider(self_object);                                                                   \
    if (!self)                                                                                                         \
    return

constexpr int32_t kPropLargeChange = 20032, kPropSmallChange = 20033, kPropTickStyle = 20036,
                  kPropTickFrequency = 20037, kPropSelStart = 20038, kPropSelLength = 20039, kPropSelectRange = 20071;

void SetScale(ZorvaSliderObject *self) {
    if (ZCSliderWindow *w = SliderWindowOf(self)) {
        const int32_t count = self->tick_frequency < 1 ? 2 : self->max - self->min + 1;
        w->setTicks(self->tick_frequency, count);
    }
}

// After a size change: the arm, the range marks and the scale again.
void SliderWindowState(ZorvaSliderObject *self) {
    ZCSliderWindow *w = SliderWindowOf(self);
    if (!w)
        return;
    PushControlWindowState(self, w->window.get(), w->peer.get());
    w->setValue(self->value);
    w->showSelectRange(self->select_range != 0);
    SetScale(self);
}

void Recreate(ZorvaSliderObject *self) {
    if (SliderWindowOf(self))
        self->Render();
}

// A 16-bit field with a lower bound (and an upper one), 502 outside.
template <int16_t ZorvaSliderObject::*field>
void SetAtLeastZero(SOMObject *self_object, Environment *ev, SomArgReader &args, void *) {
    ZorvaSliderObject *self = AsSlider(self_object);
    if (!self)
        return;
    const int16_t v = args.Short();
    if (v < 0)
        return Raise(ev, kErrValue);
    self->*field = v;
}
template <int16_t ZorvaSliderObject::*field>
void GetField(SOMObject *self_object, Environment *, SomArgReader &, void *result) {
    if (ZorvaSliderObject *self = AsSlider(self_object))
        PutResult(result, self->*field);
}

ZORVA_NUMERIC_THUNK(SliderGetValue) {
    ZORVA_SLIDER_SELF;
    if (ZCSliderWindow *w = SliderWindowOf(self))
        self->value = w->currentValue();
    PutResult(result, self->value);
}
ZORVA_NUMERIC_THUNK(SliderSetValue) {
    ZORVA_SLIDER_SELF;
    const int16_t v = args.Short();
    if (v < self->min || v > self->max)
        return Raise(ev, kErrRange);
    if (ZCSliderWindow *w = SliderWindowOf(self))
        w->setValue(v);
    self->value = v;
}
ZORVA_NUMERIC_THUNK(SliderSetMin) {
    ZORVA_SLIDER_SELF;
    const int16_t v = args.Short();
    if (v < 0 || v > self->max)
        return Raise(ev, kErrValue);
    self->min = v;
    Recreate(self);
}
ZORVA_NUMERIC_THUNK(SliderSetMax) {
    ZORVA_SLIDER_SELF;
    const int16_t v = args.Short();
    if (v < self->min)
        return Raise(ev, kErrValue);
    self->max = v;
    Recreate(self);
}
ZORVA_NUMERIC_THUNK(SliderSetTickFrequency) {
    ZORVA_SLIDER_SELF;
    const int16_t v = args.Short();
    if (v < 0)
        return Raise(ev, kErrValue);
    self->tick_frequency = v;
    SetScale(self);
}
ZORVA_NUMERIC_THUNK(SliderSetTickStyle) {
    ZORVA_SLIDER_SELF;
    const int16_t v = args.Short();
    if (v < 0 || v > 3)
        return Raise(ev, kErrRange);
    self->tick_style = v;
    Recreate(self);
}
ZORVA_NUMERIC_THUNK(SliderSetOrientation) {
    ZORVA_SLIDER_SELF;
    const int16_t v = args.Short();
    if (v != 0 && v != 1)
        return Raise(ev, kErrRange);
    if (v == self->orientation)
        return;
    self->orientation = v;
    Recreate(self);
}
ZORVA_NUMERIC_THUNK(SliderSetSelectRange) {
    ZORVA_SLIDER_SELF;
    self->select_range = args.Boolean() != 0 ? 1 : 0;
    if (ZCSliderWindow *w = SliderWindowOf(self)) {
        w->showSelectRange(self->select_range != 0);
        w->window->refresh();
    }
}
ZORVA_NUMERIC_THUNK(SliderGetSelectRange) {
    ZORVA_SLIDER_SELF;
    PutResult<uint8_t>(result, self->select_range ? 1 : 0);
}
void RedrawRange(ZorvaSliderObject *self) {
    if (ZCSliderWindow *w = SliderWindowOf(self)) {
        w->showSelectRange(self->select_range != 0);
        w->window->refresh();
    }
}
ZORVA_NUMERIC_THUNK(SliderSetSelStart) {
    ZORVA_SLIDER_SELF;
    const int16_t v = args.Short();
    if (v < self->min || v > self->max)
        return Raise(ev, kErrValue);
    self->sel_start = v;
    RedrawRange(self);
}
ZORVA_NUMERIC_THUNK(SliderSetSelLength) {
    ZORVA_SLIDER_SELF;
    const int16_t v = args.Short();
    if (v < 0)
        return Raise(ev, kErrValue);
    self->sel_length = v;
    RedrawRange(self);
}
ZORVA_NUMERIC_THUNK(ClearSel) {
    ZORVA_SLIDER_SELF;
    self->sel_length = 0;
    self->sel_start = 0;
}
ZORVA_NUMERIC_THUNK(GetNumTicks) {
    ZORVA_SLIDER_SELF;
    int16_t n = 2;
    if (self->tick_frequency > 0) {
        const int32_t span = self->max - self->min;
        n = static_cast<int16_t>(span / self->tick_frequency + (span % self->tick_frequency ? 1 : 0) + 1);
    }
    PutResult(result, n);
}
template <const char *Name> void SliderSize(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    SomArgReader copy = args;
    bool sized = true;
    if (std::strcmp(Name, "Move") == 0) {
        copy.Long();
        copy.Long();
        const int32_t width = copy.Long(), height = copy.Long();
        sized = width != -1 || height != -1;
    }
    CallParent(Name, self_object, ev, args, result);
    ZorvaSliderObject *self = AsSlider(self_object);
    if (self && !Raised(ev)) {
        if (sized)
            SliderWindowState(self);
        else if (ZCSliderWindow *w = SliderWindowOf(self))
            PushControlWindowState(self, w->window.get(), w->peer.get());
    }
}
ZORVA_NUMERIC_THUNK(SliderWindow) {
    ZORVA_SLIDER_SELF;
    ZCSliderWindow *w = SliderWindowOf(self);
    PutResult<void *>(result, w ? static_cast<IWindow *>(w->window.get()) : nullptr);
}
ZORVA_NUMERIC_THUNK(SliderComponent) {
    ZORVA_SLIDER_SELF;
    ZCSliderWindow *w = SliderWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}

int16_t ZorvaSliderObject::*const kSliderRecord[] = {&ZorvaSliderObject::large_change,
                                                     &ZorvaSliderObject::small_change,
                                                     &ZorvaSliderObject::min,
                                                     &ZorvaSliderObject::max,
                                                     &ZorvaSliderObject::orientation,
                                                     &ZorvaSliderObject::tick_style,
                                                     &ZorvaSliderObject::tick_frequency,
                                                     &ZorvaSliderObject::select_range,
                                                     &ZorvaSliderObject::sel_start,
                                                     &ZorvaSliderObject::sel_length};

ZORVA_NUMERIC_THUNK(SliderSave) {
    ZORVA_SLIDER_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        for (int16_t ZorvaSliderObject::*f : kSliderRecord)
            io.Put(static_cast<int16_t>(f == &ZorvaSliderObject::select_range ? (self->*f ? 1 : 0) : self->*f));
        status = io.status();
    }
    PutResult(result, status);
}
// The ten fields go in only when all were read.
ZORVA_NUMERIC_THUNK(SliderLoad) {
    ZORVA_SLIDER_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    const LoadRenderPause pause(self, ev);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        int16_t fields[std::size(kSliderRecord)] = {};
        for (int16_t &f : fields)
            if (!io.Get(&f))
                break;
        status = io.status();
        if (status == ZORVA_STREAM_OK) {
            for (size_t i = 0; i < std::size(kSliderRecord); ++i)
                self->*kSliderRecord[i] = fields[i];
            self->select_range = self->select_range != 0 ? 1 : 0;
            self->value = 0;
        }
    }
    PutResult(result, status);
}

struct SliderProperty {
    int32_t id;
    int16_t ZorvaSliderObject::*field;
    const char *setter;
};
const SliderProperty kSliderProperties[] = {
    {kPropLargeChange, &ZorvaSliderObject::large_change, "_set_LargeChange"},
    {kPropSmallChange, &ZorvaSliderObject::small_change, "_set_SmallChange"},
    {kPropMin, &ZorvaSliderObject::min, "_set_Min"},
    {kPropMax, &ZorvaSliderObject::max, "_set_Max"},
    {kPropOrientation, &ZorvaSliderObject::orientation, "_set_Orientation"},
    {kPropTickStyle, &ZorvaSliderObject::tick_style, "_set_TickStyle"},
    {kPropTickFrequency, &ZorvaSliderObject::tick_frequency, "_set_TickFrequency"},
    {kPropSelectRange, &ZorvaSliderObject::select_range, nullptr},
    {kPropSelStart, &ZorvaSliderObject::sel_start, "_set_SelStart"},
    {kPropSelLength, &ZorvaSliderObject::sel_length, "_set_SelLength"},
};
const SliderProperty *FindSliderProperty(int32_t id) {
    for (const SliderProperty &p : kSliderProperties)
        if (p.id == id)
            return &p;
    return nullptr;
}
ZORVA_NUMERIC_THUNK(SliderGetProperty) {
    ZORVA_SLIDER_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const SliderProperty *own = p ? FindSliderProperty(p->propertyId()) : nullptr;
    if (!own)
        return CallParent("OnGetProperty", self_object, ev, args, result);
    p->setLongValue(self->*(own->field));
    PutResult<uint8_t>(result, 1);
}
ZORVA_NUMERIC_THUNK(SliderSetProperty) {
    ZORVA_SLIDER_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const SliderProperty *own = p ? FindSliderProperty(p->propertyId()) : nullptr;
    if (!own)
        return CallParent("OnSetProperty", self_object, ev, args, result);
    if (own->setter)
        CallSomWith<int16_t>(self, ev, own->setter, tk_short, static_cast<int16_t>(p->longValue()));
    else
        CallSomWith<uint8_t>(self, ev, "_set_SelectRange", tk_boolean, p->longValue() != 0);
    PutResult<uint8_t>(result, 1);
}
ZORVA_NUMERIC_THUNK(SliderRefreshProperties) {
    ZORVA_SLIDER_SELF;
    RefreshOwnProperties(self, ev,
                         {kPropLargeChange, kPropSmallChange, kPropMin, kPropMax, kPropOrientation, kPropTickStyle,
                          kPropTickFrequency, kPropSelectRange, kPropSelStart, kPropSelLength});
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

void ZorvaSliderObject::Setup() {
    ZorvaControlObject::Setup();
    large_change = 10;
    max = 10;
    min = 0;
    orientation = 0;
    select_range = 0;
    sel_length = sel_start = 0;
    small_change = 1;
    tick_frequency = 1;
    tick_style = 0;
    value = 0;
    slider.listeners.removeAll();
    slider.firing = false;
    slider.removal_pending = false;
    property_mask = numeric_detail::kNumericMask;
}

// Scale sides by TickStyle (A above or left of the shaft, B below or right
// of it): 0 A when horizontal and B when vertical, 1 the other one, 2
// both, 3 B with ticks of no length (none shows). The new window gets the
// Value the old one showed.
void ZorvaSliderObject::MakeWindow() {
    using namespace numeric_detail;
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    if (!client)
        return;
    if (ZCSliderWindow *old = SliderWindowOf(this))
        value = old->currentValue();
    const bool events = events_enabled;
    events_enabled = false;
    DeleteView();
    const bool horizontal = orientation == 0;
    DWORD style = horizontal ? 0 : ISlider::vertical;
    switch (tick_style) {
    case 0:
        style |= horizontal ? ISlider::scaleA : ISlider::scaleB;
        break;
    case 1:
        style |= horizontal ? ISlider::scaleB : ISlider::scaleA;
        break;
    case 2:
        style |= ISlider::scaleA | ISlider::scaleB;
        break;
    default:
        style |= ISlider::scaleB;
        break;
    }
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w =
        new ZCSliderWindow(id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom}, style);
    ZorvaAttachView(this, w);
    PushControlWindowState(this, w->window.get(), w->peer.get());
    SetScale(this);
    if (select_range)
        w->showSelectRange(true);
    w->setValue(value);
    events_enabled = events;
    w->setEventsEnabled(events);
}

SOMObject *NewSliderObject() { return new ZorvaSliderObject; }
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

void AddSliderMethods(SOMClass *c) {
    using namespace numeric_detail;
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec;
    AddEventSourceMethods(c, "Slider");
    c->AddMethod("_set_LargeChange", &SetAtLeastZero<&ZorvaSliderObject::large_change>, v, {h});
    c->AddMethod("_get_LargeChange", &GetField<&ZorvaSliderObject::large_change>, h, {});
    c->AddMethod("_set_Max", &SliderSetMax, v, {h});
    c->AddMethod("_get_Max", &GetField<&ZorvaSliderObject::max>, h, {});
    c->AddMethod("_set_Min", &SliderSetMin, v, {h});
    c->AddMethod("_get_Min", &GetField<&ZorvaSliderObject::min>, h, {});
    c->AddMethod("_set_Orientation", &SliderSetOrientation, v, {h});
    c->AddMethod("_get_Orientation", &GetField<&ZorvaSliderObject::orientation>, h, {});
    c->AddMethod("_set_SelectRange", &SliderSetSelectRange, v, {b});
    c->AddMethod("_get_SelectRange", &SliderGetSelectRange, b, {});
    c->AddMethod("_set_SelLength", &SliderSetSelLength, v, {h});
    c->AddMethod("_get_SelLength", &GetField<&ZorvaSliderObject::sel_length>, h, {});
    c->AddMethod("_set_SelStart", &SliderSetSelStart, v, {h});
    c->AddMethod("_get_SelStart", &GetField<&ZorvaSliderObject::sel_start>, h, {});
    c->AddMethod("_set_SmallChange", &SetAtLeastZero<&ZorvaSliderObject::small_change>, v, {h});
    c->AddMethod("_get_SmallChange", &GetField<&ZorvaSliderObject::small_change>, h, {});
    c->AddMethod("_set_TickFrequency", &SliderSetTickFrequency, v, {h});
    c->AddMethod("_get_TickFrequency", &GetField<&ZorvaSliderObject::tick_frequency>, h, {});
    c->AddMethod("_set_TickStyle", &SliderSetTickStyle, v, {h});
    c->AddMethod("_get_TickStyle", &GetField<&ZorvaSliderObject::tick_style>, h, {});
    c->AddMethod("_set_Value", &SliderSetValue, v, {h});
    c->AddMethod("_get_Value", &SliderGetValue, h, {});
    c->AddMethod("ClearSel", &ClearSel, v, {});
    c->AddMethod("GetNumTicks", &GetNumTicks, h, {});
    c->AddMethod("withNameParent", &WithNameParent, v, {TC_string_rec, TypeCodeRec{tk_objref, tk_null, nullptr}});
    c->AddMethod("getIWindow", &SliderWindow, kPointer, {});
    c->AddMethod("getTheComponent", &SliderComponent, kPointer, {});
    c->AddMethod("Save", &SliderSave, TC_long_rec, {kStream, b});
    c->AddMethod("Load", &SliderLoad, TC_long_rec, {kStream});
    c->AddMethod("OnGetProperty", &SliderGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &SliderSetProperty, b, {kPointer});
    c->AddMethod("RefreshProperties", &SliderRefreshProperties, v, {});
    WrapStockSetters(c);
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = Parent()->FindMethod(name))
            c->AddMethod(name, thunk, m->result, m->args);
    };
    wrap(kSetWidth, &SliderSize<kSetWidth>);
    wrap(kSetHeight, &SliderSize<kSetHeight>);
    wrap(kMove, &SliderSize<kMove>);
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
