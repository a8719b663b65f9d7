// ZorvaFrame: ClipControls, the caption on its window, its record and
// palette answers, and its window, which paints itself.
#include "ide/controls/frame.h"

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/list_box.h"
#include "ide/controls/record_io.h"
#include "ide/controls/zc_buttons.h"
#include "ide/controls/zc_dialog.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace zorva {

namespace frame_detail {

constexpr int32_t kPropClipControls = 20051;
// The etched group line: a light outline under a shadow outline one pixel
// up and left of it. A disabled frame's caption is grey.
constexpr COLORREF kLightLine = 0xFFFFFF, kShadowLine = 0x808080, kDisabledCaption = 0x808080;
// The caption starts this far from the window's left edge; the line stops
// this far short of the text on either side.
constexpr int32_t kCaptionLeft = 8, kCaptionGap = 2;

#define ZORVA_FRAME_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_FRAME_SELF                                                                                               \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaFrameObject *self = AsFrame(self_object);                                                                     \
    if (!self)                                                                                                         \
    return

SOMClass *Parent() { return ZorvaControlNewClass(0, 8); }

void CallParent(const char *method, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = Parent()->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }

ZORVA_FRAME_THUNK(GetClipControls) {
    ZORVA_FRAME_SELF;
    PutResult(result, self->clip_controls);
}
ZORVA_FRAME_THUNK(SetClipControls) {
    ZORVA_FRAME_SELF;
    const int16_t v = args.Short();
    if (v != self->clip_controls)
        self->clip_controls = v;
}
ZORVA_FRAME_THUNK(IsGroup) {
    ZORVA_FRAME_SELF;
    PutResult<uint8_t>(result, 1);
}
ZORVA_FRAME_THUNK(WithNameParent) {
    ZORVA_FRAME_SELF;
    const char *name = args.String();
    SOMObject *dialog = args.Object();
    CallSomWith(self, ev, "setName", tk_string, name ? name : "");
    SOMObject *old = nullptr;
    CallSomWith(self, ev, "setParent", tk_objref, dialog ? dialog->somHandle() : 0u, &old);
}
ZORVA_FRAME_THUNK(SetCaption) {
    ZORVA_FRAME_SELF;
    CallParent("_set_Caption", self, ev, args, result);
    if (ZCFrame *w = FrameWindowOf(self); w && !Raised(ev)) {
        const std::string text = self->caption ? self->caption->str() : std::string();
        w->window->setText(text.c_str());
        w->setCaption(text);
    }
}
ZORVA_FRAME_THUNK(TheWindow) {
    ZORVA_FRAME_SELF;
    ZCFrame *w = FrameWindowOf(self);
    PutResult<void *>(result, w ? static_cast<IWindow *>(w->window.get()) : nullptr);
}
ZORVA_FRAME_THUNK(TheComponent) {
    ZORVA_FRAME_SELF;
    ZCFrame *w = FrameWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}
ZORVA_FRAME_THUNK(FrameSave) {
    ZORVA_FRAME_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        io.Put(static_cast<int16_t>(self->clip_controls ? 1 : 0));
        status = io.status();
    }
    PutResult(result, status);
}
ZORVA_FRAME_THUNK(FrameLoad) {
    ZORVA_FRAME_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    const LoadRenderPause pause(self, ev);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        int16_t clip = 0;
        if (io.Get(&clip))
            self->clip_controls = clip != 0 ? 1 : 0;
        status = io.status();
    }
    PutResult(result, status);
}
ZORVA_FRAME_THUNK(FrameGetProperty) {
    ZORVA_FRAME_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    if (!p || p->propertyId() != kPropClipControls)
        return CallParent("OnGetProperty", self_object, ev, args, result);
    p->setLongValue(self->clip_controls);
    PutResult<uint8_t>(result, 1);
}
ZORVA_FRAME_THUNK(FrameSetProperty) {
    ZORVA_FRAME_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    if (!p || p->propertyId() != kPropClipControls)
        return CallParent("OnSetProperty", self_object, ev, args, result);
    CallSomWith<int16_t>(self, ev, "_set_ClipControls", tk_short, static_cast<int16_t>(p->longValue()));
    PutResult<uint8_t>(result, 1);
}
ZORVA_FRAME_THUNK(FrameRefreshProperties) {
    ZORVA_FRAME_SELF;
    RefreshOwnProperties(self, ev, {kPropClipControls});
    CallParent("RefreshProperties", self_object, ev, args, result);
}

template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(Name, self_object, ev, args, result);
    ZorvaFrameObject *self = AsFrame(self_object);
    if (self && !Raised(ev))
        if (ZCFrame *w = FrameWindowOf(self)) {
            PushControlWindowState(self, w->window.get(), w->peer.get());
            // Colours and the enabled state show in the frame's own painting.
            InvalidateRect(w->window->handle(), nullptr, TRUE);
        }
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetFore[] = "_set_ForeColor",
               kSetBack[] = "_set_BackColor", kSetTop[] = "_set_Top", kSetLeft[] = "_set_Left",
               kSetWidth[] = "_set_Width", kSetHeight[] = "_set_Height", kMove[] = "Move",
               kSetBorder[] = "_set_BorderStyle", kSetPointer[] = "_set_MousePointer";

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

void Fill(HDC dc, const RECT &r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}
void Outline(HDC dc, const RECT &r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace frame_detail

ZCFrame::ZCFrame(int id, IWindow *client, ZorvaFrameObject *c, const IRectangle &r) : control(c) {
    window = std::make_unique<IPlainWindow>(id, client, r);
    // The frame lies behind the controls it groups; its painting leaves
    // them alone.
    SetWindowLongA(window->handle(), GWL_STYLE, GetWindowLongA(window->handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    peer = std::make_unique<Peer>(c, window.get(), this);
    painter.owner = this;
    painter.handleEventsFor(window.get());
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCFrame::~ZCFrame() {
    painter.stopHandlingEventsFor(window.get());
    peer.reset();
}

void ZCFrame::Peer::setBorder(bool flag) {
    frame->border = flag;
    InvalidateRect(frame->window->handle(), nullptr, TRUE);
}

void ZCFrame::setCaption(const std::string &text) {
    caption = text;
    InvalidateRect(window->handle(), nullptr, TRUE);
}

void ZCFrame::paint(HDC dc) {
    using namespace frame_detail;
    const int32_t w = window->clientWidth(), h = window->clientHeight();
    const RECT all{0, 0, w, h};
    Fill(dc, all, control->back);
    if (border)
        Outline(dc, all, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ font = HGDIOBJ::FromValue(static_cast<uint32_t>(SendMessageA(window->handle(), WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ{};
    int32_t half = 0;
    if (!caption.empty()) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        half = tm.tmHeight / 2;
    }
    // The two outlines, the shadow over the light one; with a caption the
    // top line runs at the caption's half height.
    Outline(dc, RECT{1, half + 1, w, h}, kLightLine);
    Outline(dc, RECT{0, half, w - 2, h - 2}, kShadowLine);
    if (!caption.empty()) {
        const INT n = static_cast<INT>(caption.size());
        SIZE extent{};
        GetTextExtentPoint32A(dc, caption.c_str(), n, &extent);
        // The line breaks round the text.
        Fill(dc, RECT{kCaptionLeft - kCaptionGap, 0, kCaptionLeft + extent.cx + kCaptionGap, extent.cy}, control->back);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, window->isEnabled() ? control->fore : kDisabledCaption);
        TextOutA(dc, kCaptionLeft, 0, caption.c_str(), n);
    }
    if (font)
        SelectObject(dc, old);
}

bool ZCFrame::Painter::dispatchHandlerEvent(IEvent &event) {
    if (event.message == WM_ERASEBKGND) {
        event.result = 1;
        return true;
    }
    if (event.message != WM_PAINT)
        return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(owner->window->handle(), &ps);
    owner->paint(dc);
    EndPaint(owner->window->handle(), &ps);
    event.result = 0;
    return true;
}

ZCFrame *FrameWindowOf(ZorvaObject *o) { return o && o->peer ? dynamic_cast<ZCFrame *>(o->peer.get()) : nullptr; }

void ZorvaFrameObject::Setup() {
    ZorvaControlObject::Setup();
    clip_controls = 1;
}

void ZorvaFrameObject::MakeWindow() {
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    if (!client)
        return;
    const bool events = events_enabled;
    events_enabled = false;
    DeleteView();
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w = new ZCFrame(id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom});
    ZorvaAttachView(this, w);
    ApplyControlWindowState(this, w->window.get(), w->peer.get());
    w->window->positionBehindSiblings();
    events_enabled = events;
    w->setEventsEnabled(events);
}

SOMObject *NewFrameObject() { return new ZorvaFrameObject; }

void AddFrameMethods(SOMClass *c) {
    using namespace frame_detail;
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec;
    c->AddMethod("_set_ClipControls", &SetClipControls, v, {h});
    c->AddMethod("_get_ClipControls", &GetClipControls, h, {});
    c->AddMethod("withNameParent", &WithNameParent, v, {TC_string_rec, TypeCodeRec{tk_objref, tk_null, nullptr}});
    c->AddMethod("isGroup", &IsGroup, b, {});
    c->AddMethod("_set_Caption", &SetCaption, v, {TC_string_rec});
    c->AddMethod("getIWindow", &TheWindow, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("Save", &FrameSave, TC_long_rec, {kStream, b});
    c->AddMethod("Load", &FrameLoad, TC_long_rec, {kStream});
    c->AddMethod("OnGetProperty", &FrameGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &FrameSetProperty, b, {kPointer});
    c->AddMethod("RefreshProperties", &FrameRefreshProperties, v, {});
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = Parent()->FindMethod(name))
            c->AddMethod(name, thunk, m->result, m->args);
    };
    wrap(kSetEnabled, &ReachWindow<kSetEnabled>);
    wrap(kSetVisible, &ReachWindow<kSetVisible>);
    wrap(kSetFore, &ReachWindow<kSetFore>);
    wrap(kSetBack, &ReachWindow<kSetBack>);
    wrap(kSetTop, &ReachWindow<kSetTop>);
    wrap(kSetLeft, &ReachWindow<kSetLeft>);
    wrap(kSetWidth, &ReachWindow<kSetWidth>);
    wrap(kSetHeight, &ReachWindow<kSetHeight>);
    wrap(kMove, &ReachWindow<kMove>);
    wrap(kSetBorder, &ReachWindow<kSetBorder>);
    wrap(kSetPointer, &ReachWindow<kSetPointer>);
}

} // namespace zorva
