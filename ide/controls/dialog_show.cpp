// A dialog on screen: rendering its frame, client and controls from the
// stored properties, showing it modelessly or modally, hiding, closing and
// moving it, its title, the setters that reach a shown frame, and the events
// it sends its listeners.
#include <cstring>
#include <initializer_list>

#include "ide/controls/classes.h"
#include "ide/controls/control.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/zc_dialog.h"
#include "outside/zvhlpo11/zvhlpo11.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

namespace zorva {

namespace dialog_show_detail {

constexpr int32_t kErrEditMode = 13108;
constexpr int32_t kErrShownModeless = 13109;
constexpr int32_t kErrNotHideable = 13111;
constexpr int32_t kErrShownModal = 13112;
constexpr int32_t kErrModalEnabled = 13106;
constexpr int32_t kErrNoFrame = 13107;
constexpr int16_t kCloseFromScript = 2;
constexpr char kControlsHelpFile[] = "zdco31en.hlp";
constexpr uint32_t kHelpForceFile = 9;
constexpr int32_t kDialogHelpContext = 6;

#define ZORVA_SHOW_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_SHOW_SELF                                                                                                \
    (void)ev;                                                                                                          \
    (void)args;                                                                                                        \
    (void)result;                                                                                                      \
    ZorvaDialogObject *self = AsDialog(self_object);                                                                   \
    if (!self)                                                                                                         \
    return

bool IsRun(const ZorvaDialogObject *d) { return d->mode == ZORVA_MODE_RUN; }

// The implementations a method had before this file replaced it.
struct Previous {
    somMethodThunk set_width = nullptr, set_height = nullptr, set_left = nullptr, set_top = nullptr;
    somMethodThunk set_caption = nullptr, set_fore = nullptr, set_back = nullptr, set_grid = nullptr;
    somMethodThunk set_pointer = nullptr, set_mode = nullptr, view_destroyed = nullptr;
    somMethodThunk destroy_view = nullptr, set_border = nullptr, set_control_box = nullptr;
    somMethodThunk set_edit_pointer = nullptr;
};
Previous &Before() {
    static Previous p;
    return p;
}
void CallBefore(somMethodThunk thunk, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (thunk)
        thunk(self, ev, args, result);
}
bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }

constexpr int32_t kPropTop = 20012, kPropLeft = 20013, kPropWidth = 20014, kPropHeight = 20015;

// The properties palette shows the changed geometry while the dialog is its
// current site.
void RefreshPalette(ZorvaDialogObject *self, Environment *ev, std::initializer_list<int32_t> ids) {
    SOMObject *connection = self->connection && somIsObj(self->connection) ? self->connection : nullptr;
    if (!connection)
        return;
    const uint32_t site = self->somHandle();
    uint8_t current = 0;
    SomArgWriter ask;
    ask.AppendTargetAndEnvironment(connection, ev);
    ask.Append(tk_objref, &site);
    somDispatch(connection, Id("isCurrentSite"), &current, ask.data(), ask.size());
    if (!current)
        return;
    for (int32_t id : ids) {
        SomArgWriter w;
        w.AppendTargetAndEnvironment(connection, ev);
        w.Append(tk_objref, &site);
        w.Append(tk_long, &id);
        somDispatch(connection, Id("RefreshProperty"), nullptr, w.data(), w.size());
    }
}

// Sends method to every listener of the dialog (see DialogListeners for
// who is called); stop, asked after each listener, ends the walk.
// bracket: the dispatch counts as an event of the dialog. The answer:
// whether the last call was made.
bool Fire(ZorvaDialogObject *d, Environment *ev, const char *method, const std::function<void(ArgumentList &)> &values,
          bool bracket, const std::function<bool()> &stop = nullptr) {
    if (d->listeners.entries.empty())
        return true;
    if (bracket)
        CallSom(d, ev, "DoEnterEvent", nullptr);
    bool stopped = false, made = false;
    somId id = Id(method);
    d->listeners.Dispatch([&](SOMObject *l) {
        if (stopped)
            return;
        ArgumentList a;
        a.appendTargetAndEnvironment(l, ev);
        if (values)
            values(a);
        uint32_t length = a.used();
        const void *list = a.close();
        uint8_t answer[8] = {1};
        somDispatch(l, id, answer, list, length);
        made = true;
        if (stop && stop())
            stopped = true;
    });
    if (bracket)
        CallSom(d, ev, "DoExitEvent", nullptr);
    return made;
}

IRectangle PixelRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    ZorvaPoint p = twipsToPixels(ZorvaPoint{x, y});
    ZorvaPoint s = twipsToPixels(ZorvaPoint{width, height});
    return IRectangle{p.x, p.y, p.x + s.x, p.y + s.y};
}

// In run mode a frame is at least a title bar and two sizing borders high.
int32_t RunHeight(const ZorvaDialogObject *d, int32_t pixels) {
    if (!IsRun(d))
        return pixels;
    const ZorvaScreenMetrics *m = ZorvaMetrics();
    int32_t least = m ? m->title_height + 2 * m->border_height : 0;
    return pixels < least ? least : pixels;
}

void ApplyPointer(ZorvaDialogObject *d) {
    if (ZCDialogClient *c = ClientOf(d))
        c->mouse.setRunPointer(d->mouse_pointer);
}

// Places the frame from the properties: the frame's own move and size
// reports meanwhile change no property.
void Place(ZorvaDialogObject *d, ZCDialogFrame *f, const IRectangle &r) {
    d->placing = true;
    f->moveSizeTo(r);
    d->placing = false;
}

// Remembers the frame's pixel rectangle as the properties now stand.
void NotePixels(ZorvaDialogObject *d) {
    if (ZCDialogFrame *f = FrameOf(d)) {
        IRectangle r = f->rect();
        d->pixel_x = r.x1;
        d->pixel_y = r.y1;
        d->pixel_width = r.width();
        d->pixel_height = r.height();
    }
}

} // namespace dialog_show_detail

void RenderDialogWindows(ZorvaDialogObject *d) {
    using namespace dialog_show_detail;
    if (d->render_off != 0 || !d->run_started) {
        d->render_pending = true;
        return;
    }
    d->render_pending = false;
    ++d->renders;
    const bool run = IsRun(d);
    const bool events = d->events_enabled;
    d->events_enabled = false;
    if (ZCDialogFrame *old = FrameOf(d)) {
        if (d->title_state)
            old->restoreTitleBar();
        d->title_state = false;
        d->DeleteView();
        d->run_started = true; // a new frame follows at once
    }
    IRectangle r =
        run ? PixelRect(d->left, d->top, d->width, d->height) : PixelRect(d->frame_x, d->frame_y, d->width, d->height);
    FrameStyle style = DialogFrameStyle(run, d->control_box, d->border_style);
    if (d->modal)
        style.style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
    HWND owner = HWND::FromValue(d->owner_window ? d->owner_window : d->parent_window);
    const char *caption = d->caption && !d->caption->empty() ? d->caption->c_str() : nullptr;
    auto *frame = new ZCDialogFrame(d, owner, r, style, caption);
    if (!frame->isValid()) {
        delete frame;
        d->events_enabled = events;
        return;
    }
    ZorvaAttachView(d, frame);
    d->window_handle = frame->handle().Value();
    NotePixels(d);
    if (!run) {
        frame->overlay = std::make_unique<ZCEditOverlay>(d, frame);
        frame->overlay->positionOnSiblings();
    }
    ZCDialogClient *client = frame->clientWindow();
    client->setForegroundColor(d->fore);
    client->setBackgroundColor(d->back);
    client->setGrid(d->grid_x, d->grid_y);
    // The stored Enabled goes to the new windows as it is (no setter's
    // refusal meets a dialog being made modal).
    frame->enable(d->enabled);
    ApplyPointer(d);
    Environment *ev = SOM_CreateLocalEnvironment();
    uint32_t handle = d->somHandle();
    CallSomWith(d->controls, ev, "setCtrlsParent", tk_objref, handle);
    CallSom(d->controls, ev, "showCtrls", nullptr);
    somExceptionFree(ev);
    SOM_DestroyLocalEnvironment(ev);
    ApplyPointer(d);
    if (ZCDialogFrame *f = FrameOf(d)) {
        f->show(!run || d->visible);
        d->events_enabled = events;
        f->setEventsEnabled(events);
        // The frame was activated while its events were off: the first
        // focus step follows now.
        if (run && d->first_focus && f->clientWindow())
            PostMessageA(f->clientWindow()->handle(), kFirstFocusMessage, 0, 0);
    } else {
        d->events_enabled = events;
    }
}

namespace dialog_show_detail {

bool RunDialog(ZorvaDialogObject *d, bool modal) {
    d->run_started = true;
    d->first_focus = true;
    d->modal = modal;
    d->Render();
    return FrameOf(d) != nullptr;
}

ZORVA_SHOW_THUNK(RunDialogThunk) {
    ZORVA_SHOW_SELF;
    PutResult<uint8_t>(result, RunDialog(self, args.Short() == 1));
}
ZORVA_SHOW_THUNK(RenderDialogThunk) {
    ZORVA_SHOW_SELF;
    self->Render();
}

ZORVA_SHOW_THUNK(Show) {
    ZORVA_SHOW_SELF;
    PutResult<uint8_t>(result, 0);
    const int16_t style = args.Short();
    if (style < -1 || style > 1)
        return raiseScriptError(ev, ZORVA_ERR_INVALID_VALUE, nullptr, false);
    const bool run = IsRun(self);
    if (run && self->run_started) {
        if (self->modal)
            return raiseScriptError(ev, kErrShownModal, nullptr, false);
        if (style == 1)
            return raiseScriptError(ev, kErrShownModeless, nullptr, false);
        if (ZCDialogFrame *f = FrameOf(self)) {
            self->visible = true;
            f->show();
            PutResult<uint8_t>(result, 1);
            return;
        }
    }
    self->modal = style == 1;
    if (self->modal)
        self->visible = true;
    if (self->editor_owned) {
        uint8_t modal = self->modal;
        bool made = Fire(
            self, ev, "Show", [&](ArgumentList &a) { a.append(&modal, tk_boolean); }, false);
        PutResult<uint8_t>(result, made && !Raised(ev));
        return;
    }
    if (!FrameOf(self) && !RunDialog(self, self->modal))
        return;
    ZCDialogFrame *frame = FrameOf(self);
    if (run && self->modal) {
        SOMObject *active = nullptr;
        CallSom(self, ev, "_get_ActiveControl", &active);
        if (active && somIsObj(active))
            CallSom(active, ev, "SetFocus", nullptr);
        somExceptionFree(ev);
        // The frame may be gone when the loop ends.
        int32_t ended = FrameOf(self) ? FrameOf(self)->showModally() : 0;
        PutResult<uint8_t>(result, static_cast<uint8_t>(ended & 0xFF));
        return;
    }
    if (self->visible)
        frame->show();
    else
        frame->hide();
    PutResult<uint8_t>(result, 1);
}

ZORVA_SHOW_THUNK(Hide) {
    ZORVA_SHOW_SELF;
    PutResult<uint8_t>(result, 0);
    if (!IsRun(self))
        return raiseScriptError(ev, kErrEditMode, nullptr, false);
    if (self->modal)
        return raiseScriptError(ev, kErrNotHideable, nullptr, false);
    self->visible = false;
    if (ZCDialogFrame *f = FrameOf(self))
        f->hide();
    PutResult<uint8_t>(result, 1);
}

ZORVA_SHOW_THUNK(Close) {
    ZORVA_SHOW_SELF;
    PutResult<uint8_t>(result, 0);
    if (!IsRun(self))
        return raiseScriptError(ev, kErrEditMode, nullptr, false);
    if (ZCDialogFrame *f = FrameOf(self))
        PutResult<uint8_t>(result, f->requestClose(kCloseFromScript));
}

// Events of the dialog.
ZORVA_SHOW_THUNK(Loaded) {
    ZORVA_SHOW_SELF;
    Fire(self, ev, "Load", nullptr, true);
}
ZORVA_SHOW_THUNK(Unload) {
    ZORVA_SHOW_SELF;
    Fire(self, ev, "Unload", nullptr, true);
}
ZORVA_SHOW_THUNK(Activated) {
    ZORVA_SHOW_SELF;
    Fire(self, ev, "Activate", nullptr, true);
}
ZORVA_SHOW_THUNK(Deactivated) {
    ZORVA_SHOW_SELF;
    Fire(self, ev, "Deactivate", nullptr, true);
}
ZORVA_SHOW_THUNK(Destroyed) {
    ZORVA_SHOW_SELF;
    Fire(self, ev, "Destroy", nullptr, false);
}
void ReadFrameGeometry(ZorvaDialogObject *d);

// Left and Top as their getters read them (from a frame the user moved).
ZORVA_SHOW_THUNK(Moved) {
    ZORVA_SHOW_SELF;
    ReadFrameGeometry(self);
    int16_t left = static_cast<int16_t>(self->left), top = static_cast<int16_t>(self->top);
    Fire(
        self, ev, "Moved",
        [&](ArgumentList &a) {
            a.append(&left, tk_short);
            a.append(&top, tk_short);
        },
        true);
}
ZORVA_SHOW_THUNK(Closing) {
    ZORVA_SHOW_SELF;
    int16_t reason = args.Short();
    auto *cancel = static_cast<uint8_t *>(args.Pointer());
    uint8_t local = 0;
    uint8_t *flag = cancel ? cancel : &local;
    Fire(
        self, ev, "Closing",
        [&](ArgumentList &a) {
            a.append(&reason, tk_short);
            void *p = flag;
            a.append(&p, tk_pointer);
        },
        true, [&] { return *flag == 1; });
}
ZORVA_SHOW_THUNK(ModalClosing) {
    ZORVA_SHOW_SELF;
    uint8_t agreed = 1;
    Fire(
        self, ev, "ModalClosing",
        [&](ArgumentList &a) {
            void *p = &agreed;
            a.append(&p, tk_pointer);
        },
        false, [&] { return agreed == 0; });
    PutResult<uint8_t>(result, agreed != 0);
}

ZORVA_SHOW_THUNK(Move) {
    ZORVA_SHOW_SELF;
    int32_t left = args.Long(), top = args.Long(), width = args.Long(), height = args.Long();
    if (top == -1)
        top = self->top;
    if (width == -1)
        width = self->width;
    if (height == -1)
        height = self->height;
    ZorvaPoint tpp = TwipsPerPixelAtLeastOne();
    if (!PositionFits(left, tpp.x) || !PositionFits(top, tpp.y) || !SizeFits(width, tpp.x) || !SizeFits(height, tpp.y))
        return raiseScriptError(ev, ZORVA_ERR_IMAGE, nullptr, false);
    if (left == self->left && top == self->top && width == self->width && height == self->height)
        return;
    self->left = left;
    self->top = top;
    self->width = width;
    self->height = height;
    if (ZCDialogFrame *f = FrameOf(self)) {
        const bool shown = f->isVisible();
        if (shown)
            f->hide();
        IRectangle r = PixelRect(left, top, width, height);
        r.y2 = r.y1 + RunHeight(self, r.height());
        Place(self, f, r);
        NotePixels(self);
        if (shown)
            f->show();
    }
    RefreshPalette(self, ev, {kPropWidth, kPropHeight, kPropTop, kPropLeft});
}

ZORVA_SHOW_THUNK(SetFramePosition) {
    ZORVA_SHOW_SELF;
    int32_t x = args.Long(), y = args.Long(), width = args.Long(), height = args.Long();
    self->frame_x = x;
    self->frame_y = y;
    if (ZCDialogFrame *f = FrameOf(self)) {
        ZorvaPoint p = twipsToPixels(ZorvaPoint{x, y});
        if (width == -1 || height == -1) {
            IRectangle r = f->rect();
            Place(self, f, IRectangle{p.x, p.y, p.x + r.width(), p.y + r.height()});
        } else {
            Place(self, f, PixelRect(x, y, width, height));
            IRectangle now = f->rect();
            self->width = pixelsToTwipsX(now.width());
            self->height = pixelsToTwipsY(now.height());
            NotePixels(self);
        }
    }
    RefreshPalette(self, ev, {kPropWidth, kPropHeight, kPropTop, kPropLeft});
}

ZORVA_SHOW_THUNK(ZOrder) {
    ZORVA_SHOW_SELF;
    int16_t position = args.Short();
    ZCDialogFrame *f = FrameOf(self);
    if (!f)
        return;
    if (position == 1)
        f->positionBehindSiblings();
    else
        f->positionOnSiblings();
    f->refresh();
}

// The setters that reach a shown frame.
ZORVA_SHOW_THUNK(SetWidthShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_width, self, ev, args, result);
    if (Raised(ev))
        return;
    RefreshPalette(self, ev, {kPropWidth});
    ZCDialogFrame *f = FrameOf(self);
    if (!f)
        return;
    IRectangle r = f->rect();
    r.x2 = r.x1 + twipsToPixelsX(self->width);
    Place(self, f, r);
    NotePixels(self);
}
ZORVA_SHOW_THUNK(SetHeightShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_height, self, ev, args, result);
    if (Raised(ev))
        return;
    RefreshPalette(self, ev, {kPropHeight});
    ZCDialogFrame *f = FrameOf(self);
    if (!f)
        return;
    IRectangle r = f->rect();
    r.y2 = r.y1 + RunHeight(self, twipsToPixelsY(self->height));
    Place(self, f, r);
    NotePixels(self);
}
ZORVA_SHOW_THUNK(SetLeftShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_left, self, ev, args, result);
    ZCDialogFrame *f = FrameOf(self);
    if (Raised(ev) || !f || !IsRun(self))
        return;
    IRectangle r = f->rect();
    int32_t x = twipsToPixelsX(self->left);
    Place(self, f, IRectangle{x, r.y1, x + r.width(), r.y2});
    NotePixels(self);
}
ZORVA_SHOW_THUNK(SetTopShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_top, self, ev, args, result);
    ZCDialogFrame *f = FrameOf(self);
    if (Raised(ev) || !f || !IsRun(self))
        return;
    IRectangle r = f->rect();
    int32_t y = twipsToPixelsY(self->top);
    Place(self, f, IRectangle{r.x1, y, r.x2, y + r.height()});
    NotePixels(self);
}
ZORVA_SHOW_THUNK(SetCaptionShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_caption, self, ev, args, result);
    ZCDialogFrame *f = FrameOf(self);
    if (Raised(ev) || !f)
        return;
    if (self->title_state)
        f->restoreTitleBar();
    self->title_state = false;
    const bool has_text = self->caption && !self->caption->empty();
    f->setText(has_text ? self->caption->c_str() : "");
    if (IsRun(self) && has_text && !f->hasTitleBar()) {
        f->addTitleBar();
        self->title_state = true;
    }
}
ZORVA_SHOW_THUNK(SetForeShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_fore, self, ev, args, result);
    if (ZCDialogClient *c = ClientOf(self); c && !Raised(ev))
        c->setForegroundColor(self->fore);
}
ZORVA_SHOW_THUNK(SetBackShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_back, self, ev, args, result);
    if (ZCDialogClient *c = ClientOf(self); c && !Raised(ev))
        c->setBackgroundColor(self->back);
}
ZORVA_SHOW_THUNK(SetGridShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_grid, self, ev, args, result);
    if (ZCDialogClient *c = ClientOf(self))
        c->setGrid(self->grid_x, self->grid_y);
}
ZORVA_SHOW_THUNK(SetPointerShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_pointer, self, ev, args, result);
    if (!Raised(ev))
        ApplyPointer(self);
}
// A change of mode reaches the windows and asks for a new run before the
// next render.
ZORVA_SHOW_THUNK(SetModeShown) {
    ZORVA_SHOW_SELF;
    CallBefore(Before().set_mode, self, ev, args, result);
    self->run_started = false;
    if (self->peer)
        self->peer->setRunMode(IsRun(self));
}
ZORVA_SHOW_THUNK(GetHWndShown) {
    ZORVA_SHOW_SELF;
    ZCDialogFrame *f = FrameOf(self);
    self->window_handle = f ? f->handle().Value() : 0;
    PutResult(result, self->window_handle);
}
// Geometry read from the frame when the frame changed since the last
// reading (a user moved or sized it): position in run mode, size always.
void ReadFrameGeometry(ZorvaDialogObject *d) {
    ZCDialogFrame *f = FrameOf(d);
    if (!f || d->placing)
        return;
    IRectangle r = f->rect();
    if (IsRun(d) && r.x1 != d->pixel_x)
        d->left = pixelsToTwipsX(r.x1);
    if (IsRun(d) && r.y1 != d->pixel_y)
        d->top = pixelsToTwipsY(r.y1);
    if (r.width() != d->pixel_width)
        d->width = pixelsToTwipsX(r.width());
    if (r.height() != d->pixel_height)
        d->height = pixelsToTwipsY(r.height());
    NotePixels(d);
}
ZORVA_SHOW_THUNK(GetLeftShown) {
    ZORVA_SHOW_SELF;
    ReadFrameGeometry(self);
    PutResult(result, self->left);
}
ZORVA_SHOW_THUNK(GetTopShown) {
    ZORVA_SHOW_SELF;
    ReadFrameGeometry(self);
    PutResult(result, self->top);
}
ZORVA_SHOW_THUNK(GetWidthShown) {
    ZORVA_SHOW_SELF;
    ReadFrameGeometry(self);
    PutResult(result, self->width);
}
ZORVA_SHOW_THUNK(GetHeightShown) {
    ZORVA_SHOW_SELF;
    ReadFrameGeometry(self);
    PutResult(result, self->height);
}
// Enabled: a shown modal dialog in run mode refuses (13106); otherwise the
// frame and its client follow.
ZORVA_SHOW_THUNK(SetEnabledWithFrame) {
    ZORVA_SHOW_SELF;
    const bool on = args.Boolean() != 0;
    ZCDialogFrame *f = FrameOf(self);
    if (f && IsRun(self)) {
        if (self->modal)
            return raiseScriptError(ev, kErrModalEnabled, nullptr, false);
        f->enable(on);
        if (f->clientWindow())
            f->clientWindow()->enable(on);
    }
    self->enabled = on;
}
ZORVA_SHOW_THUNK(GetEnabledWithFrame) {
    ZORVA_SHOW_SELF;
    if (ZCDialogFrame *f = FrameOf(self))
        self->enabled = f->isEnabled();
    PutResult<uint8_t>(result, self->enabled);
}
// Visible in run mode: only a shown modeless dialog changes (no frame
// 13107, modal 13111).
ZORVA_SHOW_THUNK(SetVisibleWithFrame) {
    ZORVA_SHOW_SELF;
    const bool on = args.Boolean() != 0;
    ZCDialogFrame *f = FrameOf(self);
    if (IsRun(self)) {
        if (!f)
            return raiseScriptError(ev, kErrNoFrame, nullptr, false);
        if (self->modal)
            return raiseScriptError(ev, kErrNotHideable, nullptr, false);
    }
    self->visible = on;
    if (f && IsRun(self))
        f->show(on);
}
ZORVA_SHOW_THUNK(GetVisibleWithFrame) {
    ZORVA_SHOW_SELF;
    if (ZCDialogFrame *f = FrameOf(self); f && IsRun(self))
        self->visible = f->isVisible();
    PutResult<uint8_t>(result, self->visible);
}
// A changed BorderStyle or ControlBox of a shown dialog in run mode makes
// its frame anew.
void RenderAgainIfChanged(ZorvaDialogObject *d, bool changed) {
    if (changed && FrameOf(d) && IsRun(d))
        d->Render();
}
ZORVA_SHOW_THUNK(SetBorderStyleShown) {
    ZORVA_SHOW_SELF;
    const int16_t old = self->border_style;
    CallBefore(Before().set_border, self, ev, args, result);
    RenderAgainIfChanged(self, !Raised(ev) && old != self->border_style);
}
ZORVA_SHOW_THUNK(SetControlBoxShown) {
    ZORVA_SHOW_SELF;
    const bool old = self->control_box;
    CallBefore(Before().set_control_box, self, ev, args, result);
    RenderAgainIfChanged(self, old != self->control_box);
}

// The editor hands a mouse event (the window library's, IEvent) to the
// client's mouse handling, as if the client had received it.
ZORVA_SHOW_THUNK(MouseClicked) {
    ZORVA_SHOW_SELF;
    auto *event = static_cast<IEvent *>(args.Pointer());
    if (ZCDialogClient *c = ClientOf(self); c && event) {
        IEvent own = *event;
        own.window = c;
        c->mouse.dispatchHandlerEvent(own);
        event->result = own.result;
    }
}

// The editor's pointer: every control's, then the client's and overlay's.
ZORVA_SHOW_THUNK(SetEditPointerShown) {
    ZORVA_SHOW_SELF;
    SomArgReader copy = args;
    const int16_t value = copy.Short();
    CallBefore(Before().set_edit_pointer, self, ev, args, result);
    if (ZCDialogFrame *f = FrameOf(self)) {
        if (f->clientWindow())
            f->clientWindow()->mouse.setEditPointer(value);
        if (f->overlay)
            f->overlay->mouse.setEditPointer(value);
    }
}

// Help: the controls' help file forced first (its window title has no room
// in the request's 32-bit data word), then the base object's help with the
// dialog's defaults (file "zdco31en.hlp", context 6, the frame's window).
ZORVA_SHOW_THUNK(ShowHelpDialog) {
    ZORVA_SHOW_SELF;
    uint32_t window = static_cast<uint32_t>(args.Long());
    int32_t context = args.Long();
    const char *file = args.String();
    if (!file || !*file)
        file = kControlsHelpFile;
    if (context == -1)
        context = kDialogHelpContext;
    if (window == 0 || window == 0xFFFFFFFFu) {
        ZCDialogFrame *f = FrameOf(self);
        window = f ? f->handle().Value() : 0;
    }
    static HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    if (auto fn = help ? reinterpret_cast<WinHelpXFn>(GetProcAddress(help, "WinHelpX")) : nullptr)
        fn(window, file, kHelpForceFile, 0);
    SomArgWriter w;
    w.Append(tk_ulong, &window);
    w.Append(tk_long, &context);
    w.Append(tk_string, &file);
    SomArgReader forwarded(w.data(), w.size());
    if (const SomMethodEntry *m = ZorvaBaseObjectNewClass(0, 8)->FindMethod("showHelp"); m && m->thunk)
        m->thunk(self, ev, forwarded, result);
}

// The control recorded while the first focus is pending, else the one whose
// window has (or last had) the focus inside the frame.
ZORVA_SHOW_THUNK(GetActiveControlShown) {
    ZORVA_SHOW_SELF;
    if (!(self->first_focus && self->active_control && somIsObj(self->active_control))) {
        self->active_control = nullptr;
        ZCDialogFrame *f = FrameOf(self);
        ZCControls *list = self->Controls();
        if (f && list)
            if (HWND focus = f->focusWindow())
                self->active_control = list->findCtrlWithHwnd(focus.Value());
    }
    PutResult(result, self->active_control);
}
ZORVA_SHOW_THUNK(FrameWindow) {
    ZORVA_SHOW_SELF;
    PutResult<void *>(result, static_cast<IWindow *>(FrameOf(self)));
}
ZORVA_SHOW_THUNK(ClientWindow) {
    ZORVA_SHOW_SELF;
    PutResult<void *>(result, static_cast<IWindow *>(ClientOf(self)));
}
// The view goes: Unload first; when the frame has gone the dialog is back
// to unrendered, and a closed dialog tells its listeners.
ZORVA_SHOW_THUNK(DestroyViewShown) {
    ZORVA_SHOW_SELF;
    if (self->view_exists && !self->destroy_view_requested)
        Fire(self, ev, "Unload", nullptr, true);
    CallBefore(Before().destroy_view, self, ev, args, result);
}
ZORVA_SHOW_THUNK(ViewDestroyedShown) {
    ZORVA_SHOW_SELF;
    // The frame's going counts; the client and overlay announce theirs too.
    SomArgReader copy = args;
    const uint32_t handle = static_cast<uint32_t>(copy.Long());
    if (handle != self->window_handle)
        return;
    CallBefore(Before().view_destroyed, self, ev, args, result);
    const bool closed = self->destroy_view_requested;
    self->run_started = false;
    self->window_handle = 0;
    self->title_state = false;
    if (closed)
        Fire(self, ev, "Destroy", nullptr, false);
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kPointerBoolean{tk_pointer, tk_boolean, nullptr};

void Replace(SOMClass *c, const char *name, somMethodThunk *keep, somMethodThunk thunk) {
    const SomMethodEntry *m = c->FindMethod(name);
    if (!m)
        return;
    *keep = m->thunk;
    c->AddMethod(name, thunk, m->result, m->args);
}

} // namespace dialog_show_detail

void AddDialogShowMethods(SOMClass *c) {
    using namespace dialog_show_detail;
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec, &l = TC_long_rec, &h = TC_short_rec;
    c->AddMethod("runDialog", &RunDialogThunk, b, {h});
    c->AddMethod("renderDialog", &RenderDialogThunk, v, {});
    c->AddMethod("Show", &Show, b, {h});
    c->AddMethod("Hide", &Hide, b, {});
    c->AddMethod("Close", &Close, b, {});
    c->AddMethod("modalClosing", &ModalClosing, b, {});
    c->AddMethod("closing", &Closing, v, {h, kPointerBoolean});
    c->AddMethod("Move", &Move, v, {l, l, l, l});
    c->AddMethod("setFramePosition", &SetFramePosition, v, {l, l, l, l});
    c->AddMethod("ZOrder", &ZOrder, v, {h});
    c->AddMethod("mouseClicked", &MouseClicked, v, {kPointer});
    c->AddMethod("activated", &Activated, v, {});
    c->AddMethod("deactivated", &Deactivated, v, {});
    c->AddMethod("moved", &Moved, v, {});
    c->AddMethod("loaded", &Loaded, v, {});
    c->AddMethod("unload", &Unload, v, {});
    c->AddMethod("destroyed", &Destroyed, v, {});
    c->AddMethod("frameWindow", &FrameWindow, kPointer, {});
    c->AddMethod("clientWindow", &ClientWindow, kPointer, {});
    c->AddMethod("_get_hWnd", &GetHWndShown, TC_ulong_rec, {});
    c->AddMethod("_get_ActiveControl", &GetActiveControlShown, TC_Object_rec, {});
    Previous &p = Before();
    Replace(c, "_set_Width", &p.set_width, &SetWidthShown);
    Replace(c, "_set_Height", &p.set_height, &SetHeightShown);
    Replace(c, "_set_Left", &p.set_left, &SetLeftShown);
    Replace(c, "_set_Top", &p.set_top, &SetTopShown);
    Replace(c, "_set_Caption", &p.set_caption, &SetCaptionShown);
    Replace(c, "_set_ForeColor", &p.set_fore, &SetForeShown);
    Replace(c, "_set_BackColor", &p.set_back, &SetBackShown);
    Replace(c, "setGrid", &p.set_grid, &SetGridShown);
    Replace(c, "_set_MousePointer", &p.set_pointer, &SetPointerShown);
    Replace(c, "_set_BorderStyle", &p.set_border, &SetBorderStyleShown);
    Replace(c, "_set_ControlBox", &p.set_control_box, &SetControlBoxShown);
    c->AddMethod("_set_Enabled", &SetEnabledWithFrame, v, {b});
    c->AddMethod("_get_Enabled", &GetEnabledWithFrame, b, {});
    c->AddMethod("_set_Visible", &SetVisibleWithFrame, v, {b});
    c->AddMethod("_get_Visible", &GetVisibleWithFrame, b, {});
    c->AddMethod("_get_Left", &GetLeftShown, l, {});
    c->AddMethod("_get_Top", &GetTopShown, l, {});
    c->AddMethod("_get_Width", &GetWidthShown, l, {});
    c->AddMethod("_get_Height", &GetHeightShown, l, {});
    Replace(c, "setMode", &p.set_mode, &SetModeShown);
    Replace(c, "setEditPointer", &p.set_edit_pointer, &SetEditPointerShown);
    // The base object's view methods, inherited: looked up on the parent.
    for (const SOMClass *parent : c->parents()) {
        if (!p.view_destroyed)
            if (const SomMethodEntry *m = parent->FindMethod("viewDestroyed"))
                p.view_destroyed = m->thunk;
        if (!p.destroy_view)
            if (const SomMethodEntry *m = parent->FindMethod("destroyView"))
                p.destroy_view = m->thunk;
    }
    c->AddMethod("viewDestroyed", &ViewDestroyedShown, v, {TC_ulong_rec});
    c->AddMethod("showHelp", &ShowHelpDialog, b, {TC_ulong_rec, l, TC_string_rec});
    c->AddMethod("destroyView", &DestroyViewShown, v, {});
}

} // namespace zorva
