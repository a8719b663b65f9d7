// ZorvaControl: stock properties, their limits and errors, render
// bookkeeping, groups and the focus walk inside a group. No control has a
// window yet: every window step takes the no-window path.
#include "ide/controls/control.h"

#include <algorithm>
#include <cstring>

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/module.h"
#include "ide/controls/stock_font.h"
#include "ide/controls/zc_base.h"
#include "platform/user/user.h"

namespace zorva {

namespace control_detail {

constexpr int16_t kPointerMax = 15;
constexpr int16_t kPointerPassedOn = 99;
constexpr int32_t kErrBadValue = 502;
constexpr int32_t kStrBorderStyle = 13106;
constexpr int32_t kErrPropertiesEditor = 13110;
constexpr uint32_t kNoGroupHandle = 0xFFFFFFFF;

#define ZORVA_CONTROL_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_SELF                                                                                                     \
    (void)ev;                                                                                                          \
    (void)args;                                                                                                        \
    (void)result;                                                                                                      \
    ZorvaControlObject *self = AsControl(self_object);                                                                 \
    if (!self)                                                                                                         \
    return

ZORVA_CONTROL_THUNK(GetAppearance) {
    ZORVA_SELF;
    PutResult(result, self->appearance);
}
ZORVA_CONTROL_THUNK(SetAppearance) {
    ZORVA_SELF;
    int16_t v = args.Short();
    if (v != 0 && v != 1)
        return raiseScriptError(ev, kErrBadValue, nullptr, false);
    self->appearance = v;
}
ZORVA_CONTROL_THUNK(GetMousePointer) {
    ZORVA_SELF;
    PutResult(result, self->mouse_pointer);
}
ZORVA_CONTROL_THUNK(SetMousePointer) {
    ZORVA_SELF;
    int16_t v = args.Short();
    if (v == kPointerPassedOn)
        return; // handed to the window's pointer, never stored
    if (v < 0 || v > kPointerMax)
        return raiseScriptError(ev, ZORVA_ERR_RANGE, nullptr, false);
    self->mouse_pointer = v;
}
ZORVA_CONTROL_THUNK(GetEnabled) {
    ZORVA_SELF;
    PutResult<uint8_t>(result, self->enabled);
}
ZORVA_CONTROL_THUNK(SetEnabled) {
    ZORVA_SELF;
    self->enabled = args.Boolean() != 0;
}
ZORVA_CONTROL_THUNK(GetVisible) {
    ZORVA_SELF;
    PutResult<uint8_t>(result, self->visible);
}
ZORVA_CONTROL_THUNK(SetVisible) {
    ZORVA_SELF;
    self->visible = args.Boolean() != 0;
}
ZORVA_CONTROL_THUNK(GetHelpContextID) {
    ZORVA_SELF;
    PutResult(result, self->help_context);
}
ZORVA_CONTROL_THUNK(SetHelpContextID) {
    ZORVA_SELF;
    self->help_context = args.Long();
}

const char *SetICaptionText(ZorvaControlObject *self, const char *text) {
    if (!self->caption)
        self->caption = std::make_unique<IString>(text ? text : "");
    else
        *self->caption = IString(text ? text : "");
    if (self->caption->empty())
        return nullptr;
    self->caption_text = self->caption->str();
    return self->caption_text.c_str();
}

ZORVA_CONTROL_THUNK(GetCaption) {
    ZORVA_SELF;
    const char *text = nullptr;
    if (self->caption && !self->caption->empty()) {
        self->caption_text = self->caption->str();
        text = self->caption_text.c_str();
    }
    PutResult(result, text);
}
ZORVA_CONTROL_THUNK(SetICaption) {
    ZORVA_SELF;
    PutResult(result, SetICaptionText(self, args.String()));
}
ZORVA_CONTROL_THUNK(GetICaption) {
    ZORVA_SELF;
    PutResult<const void *>(result, self->caption.get());
}
ZORVA_CONTROL_THUNK(GetHWnd) {
    ZORVA_SELF;
    PutResult(result, self->window_handle);
}
ZORVA_CONTROL_THUNK(GetID) {
    ZORVA_SELF;
    PutResult(result, self->id);
}
ZORVA_CONTROL_THUNK(SetID) {
    ZORVA_SELF;
    self->id = args.Long();
}
ZORVA_CONTROL_THUNK(GetForeColor) {
    ZORVA_SELF;
    PutResult(result, self->fore);
}
ZORVA_CONTROL_THUNK(SetForeColor) {
    ZORVA_SELF;
    self->colors_set = true;
    self->fore = static_cast<uint32_t>(args.Long());
}
ZORVA_CONTROL_THUNK(GetBackColor) {
    ZORVA_SELF;
    PutResult(result, self->back);
}
ZORVA_CONTROL_THUNK(SetBackColor) {
    ZORVA_SELF;
    uint32_t v = static_cast<uint32_t>(args.Long());
    self->colors_set = true;
    self->back = v == kStandForDefaultBack ? IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND) : v;
}
ZORVA_CONTROL_THUNK(GetBorderStyle) {
    ZORVA_SELF;
    PutResult(result, self->border_style);
}
ZORVA_CONTROL_THUNK(SetBorderStyle) {
    ZORVA_SELF;
    int16_t v = args.Short();
    // Checked before it is stored: an invalid style would be saved later.
    if (v != 0 && v != 1) {
        IResourceLibrary *lib = LanguageLibrary();
        std::string text = lib ? lib->loadString(kStrBorderStyle).str() : std::string();
        return raiseScriptError(ev, ZORVA_ERR_INVALID_VALUE, text.empty() ? nullptr : text.c_str(), false);
    }
    self->border_style = v;
}
ZORVA_CONTROL_THUNK(GetParent) {
    ZORVA_SELF;
    PutResult(result, self->parent);
}
ZORVA_CONTROL_THUNK(GetTabIndex) {
    ZORVA_SELF;
    PutResult(result, self->tab_index);
}
ZORVA_CONTROL_THUNK(SetTabIndex) {
    ZORVA_SELF;
    int16_t v = args.Short();
    if (v < 0)
        return raiseScriptError(ev, kErrBadValue, nullptr, false);
    if (ZorvaDialogObject *d = LiveDialog(self->parent))
        d->SetCtrlTabIndex(self, v, true);
    else
        self->tab_index = v;
}
ZORVA_CONTROL_THUNK(SetTabIndexOnly) {
    ZORVA_SELF;
    self->tab_index = args.Short();
}
ZORVA_CONTROL_THUNK(GetTabStop) {
    ZORVA_SELF;
    PutResult<uint8_t>(result, self->tab_stop);
}
ZORVA_CONTROL_THUNK(SetTabStop) {
    ZORVA_SELF;
    self->tab_stop = args.Boolean() != 0;
}
ZORVA_CONTROL_THUNK(GetTag) {
    ZORVA_SELF;
    PutResult(result, self->tag ? self->tag_text.c_str() : nullptr);
}
ZORVA_CONTROL_THUNK(SetTag) {
    ZORVA_SELF;
    const char *text = args.String();
    if (self->tag)
        *self->tag = IString(text ? text : "");
    else if (text && *text)
        self->tag = std::make_unique<IString>(text);
    self->tag_text = self->tag ? self->tag->str() : std::string();
}

// Geometry setters: the value is checked against the axis's limits in
// pixels before anything changes.
void SetCoordinate(Environment *ev, int32_t v, int32_t *field, bool position, int32_t twips_per_pixel) {
    if (!(position ? PositionFits(v, twips_per_pixel) : SizeFits(v, twips_per_pixel)))
        return raiseScriptError(ev, ZORVA_ERR_IMAGE, nullptr, false);
    *field = v;
}
ZORVA_CONTROL_THUNK(GetTop) {
    ZORVA_SELF;
    PutResult(result, self->top);
}
ZORVA_CONTROL_THUNK(SetTop) {
    ZORVA_SELF;
    SetCoordinate(ev, args.Long(), &self->top, true, TwipsPerPixelAtLeastOne().y);
}
ZORVA_CONTROL_THUNK(GetLeft) {
    ZORVA_SELF;
    PutResult(result, self->left);
}
ZORVA_CONTROL_THUNK(SetLeft) {
    ZORVA_SELF;
    SetCoordinate(ev, args.Long(), &self->left, true, TwipsPerPixelAtLeastOne().x);
}
ZORVA_CONTROL_THUNK(GetWidth) {
    ZORVA_SELF;
    PutResult(result, self->width);
}
ZORVA_CONTROL_THUNK(SetWidth) {
    ZORVA_SELF;
    SetCoordinate(ev, args.Long(), &self->width, false, TwipsPerPixelAtLeastOne().x);
}
ZORVA_CONTROL_THUNK(GetHeight) {
    ZORVA_SELF;
    PutResult(result, self->height);
}
ZORVA_CONTROL_THUNK(SetHeight) {
    ZORVA_SELF;
    SetCoordinate(ev, args.Long(), &self->height, false, TwipsPerPixelAtLeastOne().y);
}
ZORVA_CONTROL_THUNK(GetFont) {
    ZORVA_SELF;
    if (!self->font || !somIsObj(self->font))
        self->font = NewStockFont(self);
    PutResult(result, self->font);
}
ZORVA_CONTROL_THUNK(Move) {
    ZORVA_SELF;
    int32_t left = args.Long(), top = args.Long(), width = args.Long(), height = args.Long();
    if (top == -1)
        top = self->top;
    if (width == -1)
        width = self->width;
    if (height == -1)
        height = self->height;
    ZorvaPoint tpp = TwipsPerPixelAtLeastOne();
    if (!PositionFits(left, tpp.x) || !PositionFits(top, tpp.y) || width < tpp.x || height < tpp.y)
        return raiseScriptError(ev, ZORVA_ERR_ZORDER, nullptr, false);
    self->left = left;
    self->top = top;
    self->width = width;
    self->height = height;
}
ZORVA_CONTROL_THUNK(Nothing) { ZORVA_SELF; }
ZORVA_CONTROL_THUNK(SetFocus) {
    ZORVA_SELF;
    if (!self->visible)
        return raiseScriptError(ev, ZORVA_ERR_FOCUS, nullptr, false);
    if (ZorvaDialogObject *d = LiveDialog(self->parent))
        d->active_control = self;
    if (self->view_exists && self->window_handle)
        ::SetFocus(HWND::FromValue(self->window_handle));
}
ZORVA_CONTROL_THUNK(ZOrder) {
    ZORVA_SELF;
    int16_t position = args.Short();
    if (position != 0 && position != -1 && position != 1)
        return raiseScriptError(ev, ZORVA_ERR_ZORDER, nullptr, false);
    if (ZorvaDialogObject *d = LiveDialog(self->parent))
        d->SetControlZOrder(self, position != 1);
}
ZORVA_CONTROL_THUNK(GetConnection) {
    ZORVA_SELF;
    PutResult(result, self->connection);
}
ZORVA_CONTROL_THUNK(GetColorSet) {
    ZORVA_SELF;
    PutResult<uint8_t>(result, self->colors_set);
}
ZORVA_CONTROL_THUNK(GetIRectangle) {
    ZORVA_SELF;
    PutResult<const void *>(result, &self->PixelRectangle());
}
ZORVA_CONTROL_THUNK(SetParent) {
    ZORVA_SELF;
    PutResult(result, SetControlParent(self, args.Object()));
}
ZORVA_CONTROL_THUNK(SetupControl) {
    ZORVA_SELF;
    self->Setup();
}
ZORVA_CONTROL_THUNK(RenderControl) {
    ZORVA_SELF;
    self->Render();
}
ZORVA_CONTROL_THUNK(Show) {
    ZORVA_SELF;
    if (!self->view_exists)
        self->Render();
}
ZORVA_CONTROL_THUNK(SetGroup) {
    ZORVA_SELF;
    // The handle -1 detaches without telling the old group (its group is
    // going).
    uint32_t handle = 0;
    args.Next(tk_objref, &handle);
    if (handle == kNoGroupHandle)
        return SetControlGroup(self, nullptr, true);
    SOMObject *group = handle ? somObjectFromHandle(handle) : nullptr;
    SetControlGroup(self, group, false);
}
ZORVA_CONTROL_THUNK(AddChild) {
    ZORVA_SELF;
    SOMObject *c = args.Object();
    if (!self->children)
        self->children = std::make_unique<std::vector<SOMObject *>>();
    if (c)
        self->children->push_back(c);
    PutResult<uint8_t>(result, 1);
}
ZORVA_CONTROL_THUNK(RemoveChild) {
    ZORVA_SELF;
    PutResult<uint8_t>(result, RemoveControlChild(self, args.Object()));
}
ZORVA_CONTROL_THUNK(IsParentView) {
    ZORVA_SELF;
    ZorvaDialogObject *d = LiveDialog(self->parent);
    PutResult<uint8_t>(result, d && d->view_exists);
}
ZORVA_CONTROL_THUNK(SetDefaultColors) {
    ZORVA_SELF;
    self->SetDefaultColors();
}
ZORVA_CONTROL_THUNK(EnableRender) {
    ZORVA_SELF;
    uint8_t enable = args.Boolean(), request = args.Boolean();
    PutResult<uint8_t>(result, EnableControlRender(self, enable != 0, request != 0));
}
ZORVA_CONTROL_THUNK(IsRenderEnabled) {
    ZORVA_SELF;
    PutResult<uint8_t>(result, self->render_off == 0);
}
ZORVA_CONTROL_THUNK(ShowPropertiesEditor) {
    ZORVA_SELF;
    raiseScriptError(ev, kErrPropertiesEditor, nullptr, false);
}
ZORVA_CONTROL_THUNK(GetPropertyMask) {
    ZORVA_SELF;
    PutResult(result, self->property_mask);
}
ZORVA_CONTROL_THUNK(SetPropertyMask) {
    ZORVA_SELF;
    self->property_mask = static_cast<uint32_t>(args.Long());
}
ZORVA_CONTROL_THUNK(GetVersion) {
    ZORVA_SELF;
    PutResult(result, self->version);
}
ZORVA_CONTROL_THUNK(SetVersion) {
    ZORVA_SELF;
    self->version = args.Long();
}
ZORVA_CONTROL_THUNK(GetComponentVersion) {
    ZORVA_SELF;
    PutResult(result, self->component_version);
}
ZORVA_CONTROL_THUNK(SetComponentVersion) {
    ZORVA_SELF;
    self->component_version = args.Short();
}
ZORVA_CONTROL_THUNK(GetHelperVersion) {
    ZORVA_SELF;
    PutResult(result, static_cast<uint16_t>(self->component_version));
}
ZORVA_CONTROL_THUNK(True) {
    ZORVA_SELF;
    PutResult<uint8_t>(result, 1);
}
ZORVA_CONTROL_THUNK(GetGroup) {
    ZORVA_SELF;
    PutResult(result, self->group);
}
ZORVA_CONTROL_THUNK(CursorNextChild) {
    ZORVA_SELF;
    SOMObject *current = args.Object();
    int32_t kind = args.Long();
    PutResult<uint8_t>(result, CursorNextChildOf(self, ev, current, kind));
}
ZORVA_CONTROL_THUNK(NoComponent) {
    ZORVA_SELF;
    PutResult<void *>(result, nullptr);
}

// The generic control peer over the window the control's kind gives
// (getIWindow), made on first use; a kind with a window of its own answers
// its own peer instead.
class ZCGenericComponent : public ZCViewPeer {
  public:
    ZCGenericComponent(SOMObject *object, IWindow *window) : control(object, window, false) {}
    void setRunMode(bool run) override { control.setRunMode(run); }
    void setEventsEnabled(bool enabled) override { control.setEventsEnabled(enabled); }
    void destroyWhenIdle() override {}
    ZCControl control;
};

ZORVA_CONTROL_THUNK(TheComponent) {
    ZORVA_SELF;
    ZCControl *component = nullptr;
    if (auto *generic = self->peer ? dynamic_cast<ZCGenericComponent *>(self->peer.get()) : nullptr) {
        component = &generic->control;
    } else if (!self->peer) {
        IWindow *window = nullptr;
        CallSom(self, ev, "getIWindow", &window);
        if (window && window->isValid()) {
            auto *made = new ZCGenericComponent(self, window);
            ZorvaAttachView(self, made);
            made->setRunMode(self->mode == ZORVA_MODE_RUN);
            made->setEventsEnabled(self->events_enabled);
            made->control.setBorder(self->border_style == 1);
            self->window_handle = window->handle().Value();
            component = &made->control;
        }
    }
    PutResult<void *>(result, static_cast<ZCBase *>(component));
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};

} // namespace control_detail

bool PositionFits(int64_t twips, int32_t twips_per_pixel) {
    using namespace control_detail;
    return twips <= int64_t{kControlMaxPosition} * twips_per_pixel &&
           twips >= -int64_t{kControlMaxPosition} * twips_per_pixel;
}

ZorvaPoint TwipsPerPixelAtLeastOne() {
    ZorvaPoint p = twipsPerPixel();
    return {std::max(p.x, 1), std::max(p.y, 1)};
}

bool GeometryFits(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const ZorvaPoint tpp = TwipsPerPixelAtLeastOne();
    const int64_t width = int64_t{right} - left, height = int64_t{bottom} - top;
    return PositionFits(left, tpp.x) && PositionFits(top, tpp.y) && SizeFits(width, tpp.x) && SizeFits(height, tpp.y);
}

bool SizeFits(int64_t twips, int32_t twips_per_pixel) {
    using namespace control_detail;
    return twips >= twips_per_pixel && twips <= int64_t{kControlMaxSize} * twips_per_pixel;
}

ZorvaControlObject::ZorvaControlObject() { Setup(); }

ZorvaControlObject::~ZorvaControlObject() {
    using namespace control_detail;
    // The window goes while the control is still whole.
    if (peer)
        DeleteView();
    if (ZorvaDialogObject *d = LiveDialog(parent))
        d->RemoveCtrl(this, false); // going already: no reference to drop
    if (font && somIsObj(font))
        somFree(font);
    if (ZorvaControlObject *g = LiveControl(group))
        RemoveControlChild(g, this);
    if (children) {
        std::vector<SOMObject *> kids = *children;
        for (SOMObject *c : kids)
            if (ZorvaControlObject *k = LiveControl(c))
                SetControlGroup(k, nullptr, true);
    }
}

void ZorvaControlObject::Setup() {
    using namespace control_detail;
    appearance = mouse_pointer = 0;
    enabled = visible = true;
    help_context = 0;
    window_handle = 0;
    id = static_cast<int32_t>(somHandle());
    border_style = 0;
    tab_index = -1;
    tab_stop = true;
    top = left = 0;
    width = height = kControlDefaultSize;
    version = kControlVersion;
    property_mask = kControlDefaultMask;
    stored_width = stored_height = 0;
    component_version = 0;
    render_off = 0;
    render_pending = false;
    if (font && somIsObj(font))
        somFree(font);
    font = NewStockFont(this);
    SetDefaultColors();
    colors_set = false;
}

void ZorvaControlObject::SetDefaultColors() {
    using namespace control_detail;
    fore = IGUISystemColor(IGUI_COLOR_DIALOG_TEXT);
    back = IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND);
}

const ZorvaRectangle &ZorvaControlObject::PixelRectangle() {
    using namespace control_detail;
    ZorvaRectangle r{twipsToPixelsX(left), twipsToPixelsY(top), 0, 0};
    r.right = r.left + twipsToPixelsX(width);
    r.bottom = r.top + twipsToPixelsY(height);
    if (!rectangle)
        rectangle = std::make_unique<ZorvaRectangle>(r);
    else
        *rectangle = r;
    return *rectangle;
}

void ZorvaControlObject::Render() {
    using namespace control_detail;
    if (render_off != 0) {
        render_pending = true;
        return;
    }
    render_pending = false;
    ++renders;
    MakeWindow();
}

bool EnableControlRender(ZorvaControlObject *self, bool enable, bool request) {
    return EnableRenderOf(self, enable, request);
}

SOMObject *SetControlParent(ZorvaControlObject *self, SOMObject *dialog) {
    using namespace control_detail;
    SOMObject *old = self->parent;
    self->parent = dialog;
    if (dialog != old) {
        if (ZorvaDialogObject *d = LiveDialog(dialog)) {
            d->AddCtrl(self);
            self->mode = d->mode == ZORVA_MODE_RUN ? ZORVA_MODE_RUN : ZORVA_MODE_EDIT;
            self->events_enabled = d->events_enabled;
        }
        if (ZorvaDialogObject *o = LiveDialog(old))
            o->RemoveCtrl(self);
    }
    return old;
}

void SetControlGroup(ZorvaControlObject *self, SOMObject *group, bool detach_only) {
    using namespace control_detail;
    if (!detach_only) {
        if (ZorvaControlObject *g = LiveControl(self->group); g && self->group != group)
            RemoveControlChild(g, self);
        if (ZorvaControlObject *g = LiveControl(group); g && self->group != group) {
            if (!g->children)
                g->children = std::make_unique<std::vector<SOMObject *>>();
            g->children->push_back(self);
        }
    }
    self->group = detach_only ? nullptr : group;
}

bool RemoveControlChild(ZorvaControlObject *self, SOMObject *child) {
    using namespace control_detail;
    if (!self->children)
        return false;
    auto it = std::find(self->children->begin(), self->children->end(), child);
    if (it == self->children->end())
        return false;
    self->children->erase(it);
    return true;
}

bool IsInputControl(SOMObject *c) {
    using namespace control_detail;
    uint8_t input = 0;
    return CallSom(c, nullptr, "isInput", &input) && input;
}

// Orders input controls along one axis of the class library's coordinates;
// of two whose extents on that axis overlap, the one further along the
// other axis comes later.
bool CursorNextChildOf(ZorvaControlObject *self, Environment *ev, SOMObject *current, int32_t kind) {
    using namespace control_detail;
    if (!self->children)
        return false;
    return CursorNextAmong(*self->children, ev, current, kind);
}

bool CursorNextAmong(const std::vector<SOMObject *> &children, Environment *ev, SOMObject *current, int32_t kind) {
    using namespace control_detail;
    std::vector<ZorvaControlObject *> inputs;
    for (SOMObject *c : children)
        if (ZorvaControlObject *k = LiveControl(c); k && IsInputControl(c))
            inputs.push_back(k);
    if (inputs.size() < 2)
        return AsControl(current) != nullptr;
    const bool horizontal = kind == 0 || kind == 1;
    const bool forward = kind == 0 || kind == 2;
    // The class library's y axis points up: a control's vertical extent
    // runs from -bottom to -top (the origin does not change the order).
    struct Extent {
        int32_t start, end, other;
    };
    auto extent = [horizontal](ZorvaControlObject *c) {
        ZorvaRectangle r = c->PixelRectangle();
        return horizontal ? Extent{r.left, r.right, -r.bottom} : Extent{-r.bottom, -r.top, r.left};
    };
    std::stable_sort(inputs.begin(), inputs.end(), [&extent](ZorvaControlObject *a, ZorvaControlObject *b) {
        Extent ea = extent(a), eb = extent(b);
        if (ea.start < eb.end && eb.start < ea.end)
            return ea.other < eb.other;
        return ea.start < eb.start;
    });
    auto it = std::find(inputs.begin(), inputs.end(), AsControl(current));
    if (it == inputs.end())
        return false;
    size_t at = static_cast<size_t>(it - inputs.begin());
    size_t next = forward ? (at + 1) % inputs.size() : (at + inputs.size() - 1) % inputs.size();
    SOMObject *target = inputs[next];
    SomArgWriter w;
    w.AppendTargetAndEnvironment(target, ev);
    somDispatch(target, Id("SetFocus"), nullptr, w.data(), w.size());
    return true;
}

SOMObject *NewControlObject() { return new ZorvaControlObject; }

bool IsGenericComponent(ZCViewPeer *peer) {
    return dynamic_cast<control_detail::ZCGenericComponent *>(peer) != nullptr;
}

void AddControlMethods(SOMClass *c) {
    using namespace control_detail;
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec, &l = TC_long_rec, &s = TC_string_rec, &h = TC_short_rec,
                      &u = TC_ulong_rec, &o = TC_Object_rec;
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("_get_Appearance", &GetAppearance, h, {});
    c->AddMethod("_set_Appearance", &SetAppearance, v, {h});
    c->AddMethod("_get_MousePointer", &GetMousePointer, h, {});
    c->AddMethod("_set_MousePointer", &SetMousePointer, v, {h});
    c->AddMethod("_get_Enabled", &GetEnabled, b, {});
    c->AddMethod("_set_Enabled", &SetEnabled, v, {b});
    c->AddMethod("_get_Visible", &GetVisible, b, {});
    c->AddMethod("_set_Visible", &SetVisible, v, {b});
    c->AddMethod("_get_HelpContextID", &GetHelpContextID, l, {});
    c->AddMethod("_set_HelpContextID", &SetHelpContextID, v, {l});
    c->AddMethod("_get_Caption", &GetCaption, s, {});
    c->AddMethod("_set_Caption", &SetICaption, v, {s});
    c->AddMethod("_get_hWnd", &GetHWnd, u, {});
    c->AddMethod("_get_ID", &GetID, l, {});
    c->AddMethod("_get_ForeColor", &GetForeColor, u, {});
    c->AddMethod("_set_ForeColor", &SetForeColor, v, {u});
    c->AddMethod("_get_BackColor", &GetBackColor, u, {});
    c->AddMethod("_set_BackColor", &SetBackColor, v, {u});
    c->AddMethod("_get_BorderStyle", &GetBorderStyle, h, {});
    c->AddMethod("_set_BorderStyle", &SetBorderStyle, v, {h});
    c->AddMethod("_get_Parent", &GetParent, o, {});
    c->AddMethod("_get_TabIndex", &GetTabIndex, h, {});
    c->AddMethod("_set_TabIndex", &SetTabIndex, v, {h});
    c->AddMethod("_get_TabStop", &GetTabStop, b, {});
    c->AddMethod("_set_TabStop", &SetTabStop, v, {b});
    c->AddMethod("_get_Tag", &GetTag, s, {});
    c->AddMethod("_set_Tag", &SetTag, v, {s});
    c->AddMethod("_get_Top", &GetTop, l, {});
    c->AddMethod("_set_Top", &SetTop, v, {l});
    c->AddMethod("_get_Left", &GetLeft, l, {});
    c->AddMethod("_set_Left", &SetLeft, v, {l});
    c->AddMethod("_get_Width", &GetWidth, l, {});
    c->AddMethod("_set_Width", &SetWidth, v, {l});
    c->AddMethod("_get_Height", &GetHeight, l, {});
    c->AddMethod("_set_Height", &SetHeight, v, {l});
    c->AddMethod("_get_Font", &GetFont, o, {});
    c->AddMethod("Move", &Move, v, {l, l, l, l});
    c->AddMethod("Refresh", &Nothing, v, {});
    c->AddMethod("SetFocus", &SetFocus, v, {});
    c->AddMethod("ZOrder", &ZOrder, v, {h});
    c->AddMethod("setEditPointer", &Nothing, v, {h});
    c->AddMethod("_get_theConnection", &GetConnection, o, {});
    c->AddMethod("getColorSet", &GetColorSet, b, {});
    c->AddMethod("getIRectangle", &GetIRectangle, kPointer, {});
    c->AddMethod("setParent", &SetParent, o, {o});
    c->AddMethod("setupControl", &SetupControl, v, {});
    c->AddMethod("renderControl", &RenderControl, v, {});
    c->AddMethod("cleanupControl", &Nothing, v, {});
    c->AddMethod("show", &Show, v, {});
    c->AddMethod("setGroup", &SetGroup, v, {o});
    c->AddMethod("addChild", &AddChild, b, {o});
    c->AddMethod("removeChild", &RemoveChild, b, {o});
    c->AddMethod("isParentView", &IsParentView, b, {});
    c->AddMethod("setDefaultColors", &SetDefaultColors, v, {});
    c->AddMethod("getICaption", &GetICaption, kPointer, {});
    c->AddMethod("setICaption", &SetICaption, s, {s});
    c->AddMethod("enableRender", &EnableRender, b, {b, b});
    c->AddMethod("isRenderEnabled", &IsRenderEnabled, b, {});
    c->AddMethod("setTabIndex", &SetTabIndexOnly, v, {h});
    c->AddMethod("setID", &SetID, v, {l});
    c->AddMethod("showPropertiesEditor", &ShowPropertiesEditor, v, {});
    c->AddMethod("getPropertyMask", &GetPropertyMask, u, {});
    c->AddMethod("setVersion", &SetVersion, v, {l});
    c->AddMethod("getVersion", &GetVersion, l, {});
    c->AddMethod("setZorvaComponentVersion", &SetComponentVersion, v, {h});
    c->AddMethod("getZorvaComponentVersion", &GetComponentVersion, h, {});
    c->AddMethod("getHelperVersion", &GetHelperVersion, TC_ushort_rec, {});
    c->AddMethod("setPropertyMask", &SetPropertyMask, v, {u});
    c->AddMethod("isInput", &True, b, {});
    c->AddMethod("getGroup", &GetGroup, o, {});
    c->AddMethod("cursorNextChild", &CursorNextChild, b, {o, l});
    c->AddMethod("getIWindow", &NoComponent, kPointer, {});
    c->AddMethod("getZCBase", &NoComponent, kPointer, {});
}

} // namespace zorva
