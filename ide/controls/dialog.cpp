// ZorvaDialog: properties with their limits and errors, the list of live
// dialogs, and the control bookkeeping forwarded to its collection;
// ZorvaControls: the collection's SOM face.
#include "ide/controls/dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ide/controls/classes.h"
#include "ide/controls/control.h"
#include "ide/controls/errors.h"
#include "ide/controls/module.h"
#include "outside/zvsomo10/zvsomo10.h"

namespace zorva {

namespace dialog_detail {

constexpr int16_t kPointerMax = 15;
constexpr int16_t kPointerPassedOn = 99;
constexpr int32_t kErrBadValue = 502;
constexpr int32_t kErrEditModeOnly = 13107;
constexpr char kRangeText[] = "Property value is not within the accepted range";

std::vector<ZorvaDialogObject *> &Dialogs() {
    static std::vector<ZorvaDialogObject *> list;
    return list;
}

#define ZORVA_DIALOG_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_DIALOG_SELF                                                                                              \
    (void)ev;                                                                                                          \
    (void)args;                                                                                                        \
    (void)result;                                                                                                      \
    ZorvaDialogObject *self = AsDialog(self_object);                                                                   \
    if (!self)                                                                                                         \
    return

#define ZORVA_DIALOG_FLAG(getter, setter, field)                                                                       \
    ZORVA_DIALOG_THUNK(getter) {                                                                                       \
        ZORVA_DIALOG_SELF;                                                                                             \
        PutResult<uint8_t>(result, self->field);                                                                       \
    }                                                                                                                  \
    ZORVA_DIALOG_THUNK(setter) {                                                                                       \
        ZORVA_DIALOG_SELF;                                                                                             \
        self->field = args.Boolean() != 0;                                                                             \
    }

ZORVA_DIALOG_FLAG(GetAlwaysOnTop, SetAlwaysOnTop, always_on_top)
ZORVA_DIALOG_FLAG(GetAutoRedraw, SetAutoRedraw, auto_redraw)
ZORVA_DIALOG_FLAG(GetKeyPreview, SetKeyPreview, key_preview)
ZORVA_DIALOG_FLAG(GetControlBox, SetControlBox, control_box)
ZORVA_DIALOG_FLAG(GetEnabled, SetEnabled, enabled)

ZORVA_DIALOG_THUNK(GetVisible) {
    ZORVA_DIALOG_SELF;
    PutResult<uint8_t>(result, self->visible);
}
ZORVA_DIALOG_THUNK(SetVisible) {
    ZORVA_DIALOG_SELF;
    bool v = args.Boolean() != 0;
    // Without a frame there is nothing to show or hide in run mode.
    if (self->mode == ZORVA_MODE_RUN)
        return raiseScriptError(ev, kErrEditModeOnly, nullptr, false);
    self->visible = v;
}
ZORVA_DIALOG_THUNK(GetDisplayed) {
    ZORVA_DIALOG_SELF;
    self->displayed = false;
    PutResult<uint8_t>(result, 0);
}
ZORVA_DIALOG_THUNK(GetModal) {
    ZORVA_DIALOG_SELF;
    PutResult<uint8_t>(result, self->modal);
}
ZORVA_DIALOG_THUNK(GetAppearance) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->appearance);
}
ZORVA_DIALOG_THUNK(SetAppearance) {
    ZORVA_DIALOG_SELF;
    int16_t v = args.Short();
    if (v != 0 && v != 1)
        return raiseScriptError(ev, ZORVA_ERR_IMAGE, nullptr, false);
    self->appearance = v;
}
ZORVA_DIALOG_THUNK(GetMousePointer) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->mouse_pointer);
}
ZORVA_DIALOG_THUNK(SetMousePointer) {
    ZORVA_DIALOG_SELF;
    int16_t v = args.Short();
    if (v == kPointerPassedOn)
        return;
    if (v < 0 || v > kPointerMax)
        return raiseScriptError(ev, ZORVA_ERR_INVALID, kRangeText, false);
    self->mouse_pointer = v;
}
ZORVA_DIALOG_THUNK(GetForeColor) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->fore);
}
ZORVA_DIALOG_THUNK(SetForeColor) {
    ZORVA_DIALOG_SELF;
    self->fore = static_cast<uint32_t>(args.Long());
}
ZORVA_DIALOG_THUNK(GetBackColor) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->back);
}
ZORVA_DIALOG_THUNK(SetBackColor) {
    ZORVA_DIALOG_SELF;
    uint32_t v = static_cast<uint32_t>(args.Long());
    self->back = v == kStandForDefaultBack ? IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND) : v;
}
ZORVA_DIALOG_THUNK(GetBorderStyle) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->border_style);
}
// A style outside 0-5 is never stored: in edit mode 13107 is raised all
// the same, and a valid style is stored.
ZORVA_DIALOG_THUNK(SetBorderStyle) {
    ZORVA_DIALOG_SELF;
    int16_t v = args.Short();
    const bool valid = v >= 0 && v <= kDialogMaxBorder;
    if (self->mode == ZORVA_MODE_EDIT) {
        raiseScriptError(ev, kErrEditModeOnly, nullptr, false);
        if (valid)
            self->border_style = v;
        return;
    }
    if (!valid)
        return raiseScriptError(ev, kErrBadValue, nullptr, false);
    self->border_style = v;
}

const char *TextOrNull(const std::unique_ptr<std::string> &s) { return s && !s->empty() ? s->c_str() : nullptr; }

ZORVA_DIALOG_THUNK(GetCaption) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->caption ? self->caption->c_str() : nullptr);
}
ZORVA_DIALOG_THUNK(SetCaption) {
    ZORVA_DIALOG_SELF;
    const char *t = args.String();
    self->caption = std::make_unique<std::string>(t ? t : "");
}
ZORVA_DIALOG_THUNK(GetTag) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->tag ? self->tag->c_str() : nullptr);
}
ZORVA_DIALOG_THUNK(SetTag) {
    ZORVA_DIALOG_SELF;
    const char *t = args.String();
    self->tag = std::make_unique<std::string>(t ? t : "");
}
ZORVA_DIALOG_THUNK(GetHelpFileName) {
    ZORVA_DIALOG_SELF;
    PutResult(result, TextOrNull(self->help_file));
}
ZORVA_DIALOG_THUNK(SetHelpFileName) {
    ZORVA_DIALOG_SELF;
    const char *t = args.String();
    if (!t || !*t)
        self->help_file.reset();
    else
        self->help_file = std::make_unique<std::string>(t);
}
ZORVA_DIALOG_THUNK(GetHelpContextID) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->help_context);
}
ZORVA_DIALOG_THUNK(SetHelpContextID) {
    ZORVA_DIALOG_SELF;
    self->help_context = args.Long();
}
ZORVA_DIALOG_THUNK(GetHWnd) {
    ZORVA_DIALOG_SELF;
    self->window_handle = 0;
    PutResult(result, self->window_handle);
}
ZORVA_DIALOG_THUNK(GetLeft) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->left);
}
ZORVA_DIALOG_THUNK(SetLeft) {
    ZORVA_DIALOG_SELF;
    self->left = args.Long();
}
ZORVA_DIALOG_THUNK(GetTop) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->top);
}
ZORVA_DIALOG_THUNK(SetTop) {
    ZORVA_DIALOG_SELF;
    self->top = args.Long();
}
ZORVA_DIALOG_THUNK(GetWidth) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->width);
}
ZORVA_DIALOG_THUNK(SetWidth) {
    ZORVA_DIALOG_SELF;
    int32_t v = args.Long();
    if (!SizeFits(v, TwipsPerPixelAtLeastOne().x))
        return raiseScriptError(ev, ZORVA_ERR_IMAGE, nullptr, false);
    self->width = v;
}
ZORVA_DIALOG_THUNK(GetHeight) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->height);
}
ZORVA_DIALOG_THUNK(SetHeight) {
    ZORVA_DIALOG_SELF;
    int32_t v = args.Long();
    if (!SizeFits(v, TwipsPerPixelAtLeastOne().y))
        return raiseScriptError(ev, ZORVA_ERR_IMAGE, nullptr, false);
    self->height = v;
}
ZORVA_DIALOG_THUNK(GetControls) {
    ZORVA_DIALOG_SELF;
    PutResult(result, self->controls);
}
ZORVA_DIALOG_THUNK(GetCount) {
    ZORVA_DIALOG_SELF;
    ZCControls *c = self->Controls();
    self->count = static_cast<uint16_t>(c ? c->count() : 0);
    PutResult(result, self->count);
}
ZORVA_DIALOG_THUNK(GetActiveControl) {
    ZORVA_DIALOG_SELF;
    if (!(self->first_focus && self->active_control && somIsObj(self->active_control)))
        self->active_control = nullptr;
    PutResult(result, self->active_control);
}
ZORVA_DIALOG_THUNK(SetActiveControl) {
    ZORVA_DIALOG_SELF;
    self->active_control = args.Object();
}
ZORVA_DIALOG_THUNK(SetFirstFocus) {
    ZORVA_DIALOG_SELF;
    self->first_focus = args.Boolean() != 0;
}
ZORVA_DIALOG_THUNK(NoObject) {
    ZORVA_DIALOG_SELF;
    PutResult<SOMObject *>(result, nullptr);
}
ZORVA_DIALOG_THUNK(AddCtrl) {
    ZORVA_DIALOG_SELF;
    PutResult<uint8_t>(result, self->AddCtrl(AsControl(args.Object())));
}
ZORVA_DIALOG_THUNK(RemoveCtrl) {
    ZORVA_DIALOG_SELF;
    PutResult<uint8_t>(result, self->RemoveCtrl(AsControl(args.Object())));
}
ZORVA_DIALOG_THUNK(FindCtrlWithHwnd) {
    ZORVA_DIALOG_SELF;
    ZCControls *c = self->Controls();
    PutResult(result, c ? c->findCtrlWithHwnd(static_cast<uint32_t>(args.Long())) : nullptr);
}
ZORVA_DIALOG_THUNK(FindControlWithName) {
    ZORVA_DIALOG_SELF;
    ZCControls *c = self->Controls();
    PutResult(result, c ? c->findCtrlWithName(args.String()) : nullptr);
}
// A script names a control as a member of its dialog.
ZORVA_DIALOG_THUNK(GetADTMember) {
    ZORVA_DIALOG_SELF;
    const char *name = args.String();
    auto *answer = static_cast<ZSADTMemberAnswer *>(args.Pointer());
    ZCControls *c = self->Controls();
    SOMObject *found = c && name ? c->findCtrlWithName(name) : nullptr;
    if (!found || !answer) {
        PutResult<uint8_t>(result, 0);
        return;
    }
    Module().member_holder = found;
    answer->type =
        TypeCodeRec{tk_objref, tk_null, found->somGetClass() ? found->somGetClass()->name().c_str() : nullptr};
    answer->holder = &Module().member_holder;
    PutResult<uint8_t>(result, 1);
}
ZCControlFilters ReadFilters(SomArgReader &args) {
    ZCControlFilters f;
    f.tab_stop = args.Boolean() != 0;
    f.input = args.Boolean() != 0;
    f.enabled_visible = args.Boolean() != 0;
    return f;
}
ZORVA_DIALOG_THUNK(FindFirstCtrl) {
    ZORVA_DIALOG_SELF;
    ZCControls *c = self->Controls();
    PutResult(result, c ? c->findFirstCtrl(ReadFilters(args)) : nullptr);
}
ZORVA_DIALOG_THUNK(FindNextCtrlFromIndex) {
    ZORVA_DIALOG_SELF;
    ZCControls *c = self->Controls();
    int16_t index = args.Short();
    PutResult(result, c ? c->findNextCtrlFromIndex(index, ReadFilters(args)) : nullptr);
}
ZORVA_DIALOG_THUNK(SetCtrlTabIndex) {
    ZORVA_DIALOG_SELF;
    ZorvaControlObject *control = AsControl(args.Object());
    int16_t index = args.Short();
    bool cascade = args.Boolean() != 0;
    PutResult<uint8_t>(result, self->SetCtrlTabIndex(control, index, cascade));
}
ZORVA_DIALOG_THUNK(SetControlZOrder) {
    ZORVA_DIALOG_SELF;
    ZorvaControlObject *control = AsControl(args.Object());
    bool to_end = args.Boolean() != 0;
    PutResult<uint8_t>(result, self->SetControlZOrder(control, to_end));
}
ZORVA_DIALOG_THUNK(CursorNextChild) {
    ZORVA_DIALOG_SELF;
    ZCControls *c = self->Controls();
    SOMObject *from = args.Object();
    int16_t direction = args.Short();
    PutResult<uint8_t>(result, c && c->cursorNextChild(from, direction, ev));
}
ZORVA_DIALOG_THUNK(SetGrid) {
    ZORVA_DIALOG_SELF;
    self->grid_x = args.Long();
    self->grid_y = args.Long();
}
ZORVA_DIALOG_THUNK(SetupDialog) {
    ZORVA_DIALOG_SELF;
    self->Setup();
}
ZORVA_DIALOG_THUNK(WithDialogName) {
    ZORVA_DIALOG_SELF;
    const char *name = args.String();
    self->Setup();
    SomArgWriter w;
    w.AppendTargetAndEnvironment(self, ev);
    w.Append(tk_string, &name);
    somDispatch(self, Id("setName"), nullptr, w.data(), w.size());
}
ZORVA_DIALOG_THUNK(True) {
    ZORVA_DIALOG_SELF;
    PutResult<uint8_t>(result, 1);
}
ZORVA_DIALOG_THUNK(SetMode) {
    ZORVA_DIALOG_SELF;
    int32_t mode = args.Long();
    self->mode = mode;
    if (ZCControls *c = self->Controls())
        c->setMode(mode);
}

ZORVA_DIALOG_THUNK(BindADTObject) {
    (void)self_object;
    (void)ev;
    PutResult(result, FindDialogByName(args.String()));
}

// ---- ZorvaControls -------------------------------------------------------------------------

#define ZORVA_CONTROLS_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_CONTROLS_SELF                                                                                            \
    (void)ev;                                                                                                          \
    (void)args;                                                                                                        \
    (void)result;                                                                                                      \
    ZorvaControlsObject *o = AsControls(self_object);                                                                  \
    if (!o || !o->list)                                                                                                \
        return;                                                                                                        \
    ZCControls &list = *o->list;                                                                                       \
    (void)list

ZORVA_CONTROLS_THUNK(Count) {
    ZORVA_CONTROLS_SELF;
    PutResult(result, static_cast<int32_t>(list.count()));
}
ZORVA_CONTROLS_THUNK(Get) {
    ZORVA_CONTROLS_SELF;
    int32_t index = args.Long();
    SOMObject *c = nullptr;
    if (index >= 0)
        list.getItem(static_cast<size_t>(index), &c);
    PutResult(result, c);
}
ZORVA_CONTROLS_THUNK(GetItem) {
    ZORVA_CONTROLS_SELF;
    int32_t index = args.Long();
    auto **out = static_cast<SOMObject **>(args.Pointer());
    SOMObject *c = nullptr;
    bool found = index >= 0 && list.getItem(static_cast<size_t>(index), &c);
    if (found && out)
        *out = c;
    PutResult<uint8_t>(result, found);
}
ZORVA_CONTROLS_THUNK(SetItem) {
    ZORVA_CONTROLS_SELF;
    int32_t index = args.Long();
    SOMObject *c = args.Object();
    PutResult<uint8_t>(result, index >= 0 && AsControl(c) && list.setItem(static_cast<size_t>(index), c));
}
ZORVA_CONTROLS_THUNK(ItemKind) {
    ZORVA_CONTROLS_SELF;
    PutResult<uint32_t>(result, tk_objref);
}
ZORVA_CONTROLS_THUNK(FindCtrlWithName) {
    ZORVA_CONTROLS_SELF;
    PutResult(result, list.findCtrlWithName(args.String()));
}
ZORVA_CONTROLS_THUNK(FindCtrlWithIndex) {
    ZORVA_CONTROLS_SELF;
    PutResult(result, list.findCtrlWithIndex(args.Short()));
}
ZORVA_CONTROLS_THUNK(FindFirst) {
    ZORVA_CONTROLS_SELF;
    PutResult(result, list.findFirstCtrl(ReadFilters(args)));
}
ZORVA_CONTROLS_THUNK(FindLast) {
    ZORVA_CONTROLS_SELF;
    PutResult(result, list.findLastCtrl(ReadFilters(args)));
}
ZORVA_CONTROLS_THUNK(FindNext) {
    ZORVA_CONTROLS_SELF;
    int16_t index = args.Short();
    PutResult(result, list.findNextCtrlFromIndex(index, ReadFilters(args)));
}
ZORVA_CONTROLS_THUNK(FindPrev) {
    ZORVA_CONTROLS_SELF;
    int16_t index = args.Short();
    PutResult(result, list.findPrevCtrlFromIndex(index, ReadFilters(args)));
}
ZORVA_CONTROLS_THUNK(SetZOrder) {
    ZORVA_CONTROLS_SELF;
    SOMObject *c = args.Object();
    bool to_end = args.Boolean() != 0;
    PutResult<uint8_t>(result, list.setControlZOrder(c, to_end));
}
ZORVA_CONTROLS_THUNK(CursorNext) {
    ZORVA_CONTROLS_SELF;
    SOMObject *from = args.Object();
    int16_t direction = args.Short();
    PutResult<uint8_t>(result, list.cursorNextChild(from, direction, ev));
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};

} // namespace dialog_detail

ZorvaDialogObject::ZorvaDialogObject() {
    using namespace dialog_detail;
    Setup();
    Dialogs().push_back(this);
}

ZorvaDialogObject::~ZorvaDialogObject() {
    using namespace dialog_detail;
    // The windows go while the dialog is still whole.
    if (peer)
        DeleteView();
    auto &list = Dialogs();
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end())
        list.erase(it);
    if (controls && somIsObj(controls))
        somFree(controls);
}

void ZorvaDialogObject::Setup() {
    using namespace dialog_detail;
    active_control = nullptr;
    always_on_top = false;
    auto_redraw = true;
    displayed = false;
    appearance = 0;
    fore = IGUISystemColor(IGUI_COLOR_DIALOG_TEXT);
    back = IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND);
    border_style = kDialogDefaultBorder;
    control_box = true;
    count = 0;
    enabled = visible = true;
    left = kDialogDefaultLeft;
    top = kDialogDefaultTop;
    width = kDialogDefaultWidth;
    height = kDialogDefaultHeight;
    help_context = 0;
    window_handle = 0;
    key_preview = false;
    mouse_pointer = 0;
    grid_x = grid_y = kDialogDefaultGrid;
    first_focus = modal = true;
    if (!controls || !somIsObj(controls)) {
        controls = somNewObject(ZorvaControlsNewClass(0, 8));
        if (ZorvaControlsObject *c = AsControls(controls))
            c->list = std::make_unique<ZCControls>(this);
    }
}

ZCControls *ZorvaDialogObject::Controls() const {
    using namespace dialog_detail;
    ZorvaControlsObject *c = controls && somIsObj(controls) ? AsControls(controls) : nullptr;
    return c ? c->list.get() : nullptr;
}

bool ZorvaDialogObject::AddCtrl(ZorvaControlObject *control) {
    using namespace dialog_detail;
    ZCControls *c = Controls();
    if (!c || !control)
        return false;
    bool added = c->addCtrl(control, false);
    control->events_enabled = true;
    return added;
}

bool ZorvaDialogObject::RemoveCtrl(ZorvaControlObject *control, bool release) {
    using namespace dialog_detail;
    ZCControls *c = Controls();
    if (active_control == control)
        active_control = nullptr;
    return c && c->removeCtrl(control, release);
}

void ZorvaDialogObject::Render() { RenderDialogWindows(this); }

bool ZorvaDialogObject::SetCtrlTabIndex(ZorvaControlObject *control, int16_t index, bool cascade) {
    using namespace dialog_detail;
    ZCControls *c = Controls();
    return c && control && c->setCtrlTabIndex(control, index, cascade);
}

bool ZorvaDialogObject::SetControlZOrder(ZorvaControlObject *control, bool to_end) {
    using namespace dialog_detail;
    ZCControls *c = Controls();
    return c && c->setControlZOrder(control, to_end);
}

SOMObject *FindDialogByName(const char *name) {
    using namespace dialog_detail;
    IString key = IString(name ? name : "").upperCase();
    for (ZorvaDialogObject *d : Dialogs())
        if (d->upper_name.str() == key.str())
            return d;
    return nullptr;
}

std::vector<ZorvaDialogObject *> &LiveDialogs() { return dialog_detail::Dialogs(); }

SOMObject *NewDialogObject() { return new ZorvaDialogObject; }
SOMObject *NewControlsObject() { return new ZorvaControlsObject; }

void AddDialogMethods(SOMClass *c) {
    using namespace dialog_detail;
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec, &l = TC_long_rec, &s = TC_string_rec, &h = TC_short_rec,
                      &u = TC_ulong_rec, &o = TC_Object_rec;
    c->AddMethod("_get_ActiveControl", &GetActiveControl, o, {});
    c->AddMethod("_get_Displayed", &GetDisplayed, b, {});
    c->AddMethod("_get_ControlBox", &GetControlBox, b, {});
    c->AddMethod("_set_ControlBox", &SetControlBox, v, {b});
    c->AddMethod("_get_Controls", &GetControls, o, {});
    c->AddMethod("_get_Count", &GetCount, TC_ushort_rec, {});
    c->AddMethod("_get_Enabled", &GetEnabled, b, {});
    c->AddMethod("_set_Enabled", &SetEnabled, v, {b});
    c->AddMethod("_get_Height", &GetHeight, l, {});
    c->AddMethod("_set_Height", &SetHeight, v, {l});
    c->AddMethod("_get_HelpContextID", &GetHelpContextID, l, {});
    c->AddMethod("_set_HelpContextID", &SetHelpContextID, v, {l});
    c->AddMethod("_get_HelpFileName", &GetHelpFileName, s, {});
    c->AddMethod("_set_HelpFileName", &SetHelpFileName, v, {s});
    c->AddMethod("_get_hWnd", &GetHWnd, u, {});
    c->AddMethod("_get_KeyPreview", &GetKeyPreview, b, {});
    c->AddMethod("_set_KeyPreview", &SetKeyPreview, v, {b});
    c->AddMethod("_get_Left", &GetLeft, l, {});
    c->AddMethod("_set_Left", &SetLeft, v, {l});
    c->AddMethod("_get_Modal", &GetModal, b, {});
    c->AddMethod("_get_MousePointer", &GetMousePointer, h, {});
    c->AddMethod("_set_MousePointer", &SetMousePointer, v, {h});
    c->AddMethod("_get_Tag", &GetTag, s, {});
    c->AddMethod("_set_Tag", &SetTag, v, {s});
    c->AddMethod("_get_Top", &GetTop, l, {});
    c->AddMethod("_set_Top", &SetTop, v, {l});
    c->AddMethod("_get_Visible", &GetVisible, b, {});
    c->AddMethod("_set_Visible", &SetVisible, v, {b});
    c->AddMethod("_get_Width", &GetWidth, l, {});
    c->AddMethod("_set_Width", &SetWidth, v, {l});
    c->AddMethod("_get_AlwaysOnTop", &GetAlwaysOnTop, b, {});
    c->AddMethod("_set_AlwaysOnTop", &SetAlwaysOnTop, v, {b});
    c->AddMethod("_get_AutoRedraw", &GetAutoRedraw, b, {});
    c->AddMethod("_set_AutoRedraw", &SetAutoRedraw, v, {b});
    c->AddMethod("_get_Appearance", &GetAppearance, h, {});
    c->AddMethod("_set_Appearance", &SetAppearance, v, {h});
    c->AddMethod("_get_ForeColor", &GetForeColor, u, {});
    c->AddMethod("_set_ForeColor", &SetForeColor, v, {u});
    c->AddMethod("_get_BackColor", &GetBackColor, u, {});
    c->AddMethod("_set_BackColor", &SetBackColor, v, {u});
    c->AddMethod("_get_BorderStyle", &GetBorderStyle, h, {});
    c->AddMethod("_set_BorderStyle", &SetBorderStyle, v, {h});
    c->AddMethod("_get_Caption", &GetCaption, s, {});
    c->AddMethod("_set_Caption", &SetCaption, v, {s});
    c->AddMethod("Item", &NoObject, o, {h});
    c->AddMethod("addCtrl", &AddCtrl, b, {o});
    c->AddMethod("removeCtrl", &RemoveCtrl, b, {o});
    c->AddMethod("findCtrlWithHwnd", &FindCtrlWithHwnd, o, {u});
    c->AddMethod("setupDialog", &SetupDialog, v, {});
    c->AddMethod("findFirstCtrl", &FindFirstCtrl, o, {b, b, b});
    c->AddMethod("findControlWithName", &FindControlWithName, o, {s});
    c->AddMethod("getADTMember", &GetADTMember, TC_boolean_rec, {s, TypeCodeRec{tk_pointer, tk_null, nullptr}});
    c->AddMethod("withDialogName", &WithDialogName, v, {s});
    c->AddMethod("setGrid", &SetGrid, v, {l, l});
    c->AddMethod("setCtrlTabIndex", &SetCtrlTabIndex, b, {o, h, b});
    c->AddMethod("setControlZOrder", &SetControlZOrder, b, {o, b});
    c->AddMethod("cursorNextChild", &CursorNextChild, b, {o, h});
    c->AddMethod("setActiveControl", &SetActiveControl, v, {o});
    c->AddMethod("setFirstFocus", &SetFirstFocus, v, {b});
    c->AddMethod("findNextCtrlFromIndex", &FindNextCtrlFromIndex, o, {h, b, b, b});
    c->AddMethod("isGroup", &True, b, {});
    c->AddMethod("setMode", &SetMode, v, {l});
    AddDialogLinkMethods(c);
    AddDialogRecordMethods(c);
    AddDialogShowMethods(c);
}

void AddDialogMetaMethods(SOMClass *meta) {
    using namespace dialog_detail;
    meta->AddMethod("bindADTObject", &BindADTObject, TC_Object_rec, {TC_string_rec});
    AddDialogListMethods(meta);
}

void AddControlsMethods(SOMClass *c) {
    using namespace dialog_detail;
    const TypeCodeRec &b = TC_boolean_rec, &l = TC_long_rec, &h = TC_short_rec, &o = TC_Object_rec;
    c->AddMethod("count", &Count, l, {});
    c->AddMethod("get", &Get, o, {l});
    c->AddMethod("tcItem", &ItemKind, TC_ulong_rec, {});
    c->AddMethod("numberOfItems", &Count, l, {});
    c->AddMethod("getItem", &GetItem, b, {l, kPointer});
    c->AddMethod("setItem", &SetItem, b, {l, o});
    c->AddMethod("findCtrlWithName", &FindCtrlWithName, o, {TC_string_rec});
    c->AddMethod("findCtrlWithIndex", &FindCtrlWithIndex, o, {h});
    c->AddMethod("findFirstCtrl", &FindFirst, o, {b, b, b});
    c->AddMethod("findLastCtrl", &FindLast, o, {b, b, b});
    c->AddMethod("findNextCtrlFromIndex", &FindNext, o, {h, b, b, b});
    c->AddMethod("findPrevCtrlFromIndex", &FindPrev, o, {h, b, b, b});
    c->AddMethod("setControlZOrder", &SetZOrder, b, {o, b});
    c->AddMethod("cursorNextChild", &CursorNext, b, {o, h});
    AddControlsLinkMethods(c);
}

} // namespace zorva
