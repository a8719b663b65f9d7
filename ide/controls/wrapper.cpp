// ZorvaWrapper: binding a foreign window, the placeholder, the OLE data and
// the record; its view paints the placeholder.
#include "ide/controls/wrapper.h"

#include <algorithm>

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/stream.h"
#include "ide/controls/zc_buttons.h"
#include "ide/controls/zc_dialog.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/user.h"

namespace zorva {

namespace wrapper_detail {

constexpr uint32_t kWrapperMask = 66;
constexpr uint32_t kOutline = 0x000000;
constexpr int32_t kStreamNoMemory = ZORVA_STREAM_RANGE;

#define ZORVA_WRAPPER_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_WRAPPER_SELF                                                                                             \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaWrapperObject *self = AsWrapper(self_object);                                                                 \
    if (!self)                                                                                                         \
    return

SOMClass *Parent() { return ZorvaControlNewClass(0, 8); }

void CallParent(const char *method, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = Parent()->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }

// The first size bytes of the data, padded with zero bytes past its end.
int32_t SaveOle(ZorvaWrapperObject *self, Environment *ev, SOMObject *stream, uint32_t size) {
    const auto held = static_cast<uint32_t>(self->ole_data.size());
    uint32_t written = 0;
    int32_t status = StreamWrite(stream, ev, self->ole_data.data(), std::min(held, size), &written);
    const uint8_t pad = 0;
    for (uint32_t i = held; i < size && status == ZORVA_STREAM_OK; ++i)
        status = StreamWrite(stream, ev, &pad, 1, &written);
    return status;
}

// At most what the stream still holds is read.
int32_t LoadOle(ZorvaWrapperObject *self, Environment *ev, SOMObject *stream, uint32_t size) {
    int32_t at = 0, end = 0;
    int32_t status = StreamSeek(stream, ev, 0, ZORVA_SEEK_CUR, &at);
    if (status == ZORVA_STREAM_OK)
        status = StreamSeek(stream, ev, 0, ZORVA_SEEK_END, &end);
    if (status == ZORVA_STREAM_OK)
        status = StreamSeek(stream, ev, at, ZORVA_SEEK_SET, nullptr);
    if (status != ZORVA_STREAM_OK)
        return status;
    size = std::min(size, static_cast<uint32_t>(std::max(0, end - at)));
    std::vector<uint8_t> block;
    try {
        block.resize(size);
    } catch (const std::bad_alloc &) {
        return kStreamNoMemory;
    }
    uint32_t read = 0;
    status = size ? StreamRead(stream, ev, block.data(), size, &read) : ZORVA_STREAM_OK;
    if (status == ZORVA_STREAM_OK) {
        block.resize(read);
        self->ole_data = std::move(block);
    }
    return status;
}

ZORVA_WRAPPER_THUNK(CreateFromHwnd) {
    ZORVA_WRAPPER_SELF;
    uint32_t handle = 0;
    args.Next(tk_ulong, &handle);
    const char *name = args.String();
    SOMObject *dialog = args.Object();
    EnableRender(self, ev, false, false);
    CallSomWith(self, ev, "setName", tk_string, name ? name : "");
    SOMObject *old = nullptr;
    CallSomWith(self, ev, "setParent", tk_objref, dialog ? dialog->somHandle() : 0u, &old);
    self->wrapped = handle;
    self->render_pending = true;
    EnableRender(self, ev, true, false);
}
ZORVA_WRAPPER_THUNK(SaveOleData) {
    ZORVA_WRAPPER_SELF;
    SOMObject *stream = args.Object();
    uint32_t size = 0;
    args.Next(tk_ulong, &size);
    PutResult(result, SaveOle(self, ev, stream, size));
}
ZORVA_WRAPPER_THUNK(LoadOleData) {
    ZORVA_WRAPPER_SELF;
    SOMObject *stream = args.Object();
    uint32_t size = 0;
    args.Next(tk_ulong, &size);
    PutResult(result, LoadOle(self, ev, stream, size));
}
ZORVA_WRAPPER_THUNK(GetHWnd) {
    ZORVA_WRAPPER_SELF;
    ZCWrapperWindow *w = WrapperWindowOf(self);
    PutResult<uint32_t>(result, w && w->window->handle() ? w->window->handle().Value() : self->wrapped);
}
ZORVA_WRAPPER_THUNK(TheWindow) {
    ZORVA_WRAPPER_SELF;
    ZCWrapperWindow *w = WrapperWindowOf(self);
    PutResult<void *>(result, w ? w->window : nullptr);
}
ZORVA_WRAPPER_THUNK(TheComponent) {
    ZORVA_WRAPPER_SELF;
    ZCWrapperWindow *w = WrapperWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}
// The control's own record and the OLE data; no further blocks.
ZORVA_WRAPPER_THUNK(WrapperSave) {
    ZORVA_WRAPPER_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    if (status == ZORVA_STREAM_OK && !self->ole_data.empty())
        status = SaveOle(self, ev, stream, static_cast<uint32_t>(self->ole_data.size()));
    PutResult(result, status);
}
ZORVA_WRAPPER_THUNK(WrapperLoad) {
    ZORVA_WRAPPER_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    if (status == ZORVA_STREAM_OK && stream)
        status = LoadOle(self, ev, stream, 0xFFFFFFFFu);
    uint8_t shown = 0;
    if (status == ZORVA_STREAM_OK && CallSom(self, ev, "isParentView", &shown) && shown)
        self->Render();
    PutResult(result, status);
}

template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(Name, self_object, ev, args, result);
    ZorvaWrapperObject *self = AsWrapper(self_object);
    if (self && !Raised(ev))
        if (ZCWrapperWindow *w = WrapperWindowOf(self))
            PushControlWindowState(self, w->window, w->peer.get());
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetBorder[] = "_set_BorderStyle",
               kSetTop[] = "_set_Top", kSetLeft[] = "_set_Left", kSetWidth[] = "_set_Width",
               kSetHeight[] = "_set_Height", kMove[] = "Move";

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

} // namespace wrapper_detail

ZCWrapperWindow::ZCWrapperWindow(ZorvaWrapperObject *c, IWindow *w, std::unique_ptr<IWindow> made, bool is_placeholder)
    : control(c), window(w), owned(std::move(made)), placeholder(is_placeholder) {
    peer = std::make_unique<Peer>(c, window);
    painter.owner = this;
    if (placeholder)
        painter.handleEventsFor(window);
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCWrapperWindow::~ZCWrapperWindow() {
    painter.stopHandlingEventsFor(window);
    peer.reset();
}

bool ZCWrapperWindow::Painter::dispatchHandlerEvent(IEvent &event) {
    if (event.message == WM_ERASEBKGND) {
        event.result = 1;
        return true;
    }
    if (event.message != WM_PAINT)
        return false;
    ZCWrapperWindow *o = owner;
    IWindow *w = o->window;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle(), &ps);
    RECT all{0, 0, w->clientWidth(), w->clientHeight()};
    HBRUSH back = CreateSolidBrush(o->control->back);
    FillRect(dc, &all, back);
    DeleteObject(back);
    if (o->peer->border) {
        HBRUSH line = CreateSolidBrush(wrapper_detail::kOutline);
        FrameRect(dc, &all, line);
        DeleteObject(line);
    }
    const std::string caption = o->control->caption ? o->control->caption->str() : std::string();
    SIZE size{};
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    const int x = std::max<int>(0, (all.right - size.cx) / 2), y = std::max<int>(0, (all.bottom - size.cy) / 2);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, o->control->fore);
    TextOutA(dc, x, y, caption.c_str(), static_cast<int>(caption.size()));
    EndPaint(w->handle(), &ps);
    event.result = 0;
    return true;
}

ZCWrapperWindow *WrapperWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCWrapperWindow *>(o->peer.get()) : nullptr;
}

void ZorvaWrapperObject::Setup() {
    ZorvaControlObject::Setup();
    wrapped = 0;
    ole_data.clear();
    property_mask = wrapper_detail::kWrapperMask;
}

// A wrapped window is taken as it is (its own object when the library made
// it); without one a plain placeholder is made on the dialog's client.
void ZorvaWrapperObject::MakeWindow() {
    const bool events = events_enabled;
    events_enabled = false;
    DeleteView();
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    std::unique_ptr<IWindow> made;
    IWindow *w = nullptr;
    bool placeholder = false;
    if (wrapped) {
        const HWND handle = HWND::FromValue(wrapped);
        w = IWindow::windowWithHandle(handle);
        if (!w && IsWindow(handle)) {
            made = std::make_unique<IWrappedWindow>(handle);
            w = made.get();
        }
    } else if (client) {
        made = std::make_unique<IPlainWindow>(0, client, IRectangle{});
        w = made.get();
        placeholder = true;
    }
    if (w) {
        auto *view = new ZCWrapperWindow(this, w, std::move(made), placeholder);
        ZorvaAttachView(this, view);
        PushControlWindowState(this, view->window, view->peer.get());
        view->setEventsEnabled(events);
    }
    events_enabled = events;
}

SOMObject *NewWrapperObject() { return new ZorvaWrapperObject; }

void AddWrapperMethods(SOMClass *c) {
    using namespace wrapper_detail;
    const TypeCodeRec &v = TC_void_rec, &b = TC_boolean_rec, &l = TC_long_rec, &u = TC_ulong_rec;
    c->AddMethod("createFromHwnd", &CreateFromHwnd, v, {u, TC_string_rec, TypeCodeRec{tk_objref, tk_null, nullptr}});
    c->AddMethod("loadOleData", &LoadOleData, l, {kStream, u});
    c->AddMethod("saveOleData", &SaveOleData, l, {kStream, u});
    c->AddMethod("_get_hWnd", &GetHWnd, u, {});
    c->AddMethod("getIWindow", &TheWindow, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("Save", &WrapperSave, l, {kStream, b});
    c->AddMethod("Load", &WrapperLoad, l, {kStream});
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = Parent()->FindMethod(name))
            c->AddMethod(name, thunk, m->result, m->args);
    };
    wrap(kSetEnabled, &ReachWindow<kSetEnabled>);
    wrap(kSetVisible, &ReachWindow<kSetVisible>);
    wrap(kSetBorder, &ReachWindow<kSetBorder>);
    wrap(kSetTop, &ReachWindow<kSetTop>);
    wrap(kSetLeft, &ReachWindow<kSetLeft>);
    wrap(kSetWidth, &ReachWindow<kSetWidth>);
    wrap(kSetHeight, &ReachWindow<kSetHeight>);
    wrap(kMove, &ReachWindow<kMove>);
}

} // namespace zorva
