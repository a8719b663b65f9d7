// A script dialog's windows: the frame with its close handling and frame
// notifications, the client with the design grid and the keyboard navigation
// between controls, and the edit-mode overlay.
#include "ide/controls/zc_dialog.h"

#include "ide/controls/control.h"
#include "ide/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace zorva {

namespace zc_dialog_detail {

// The library's key numbers the navigation acts on.
enum : int32_t { kKeyCancel = 0, kKeyTab = 1, kKeyBackTab = 2, kKeyLeft = 16, kKeyDown = 19 };

SOMObject *ObjectCall(SOMObject *target, const char *method, const std::function<void(SomArgWriter &)> &values) {
    SOMObject *answer = nullptr;
    CallFresh(target, method, values, &answer);
    return answer && somIsObj(answer) ? answer : nullptr;
}

ZCControlFilters Filters(bool tab_stop, bool input, bool enabled_visible) {
    ZCControlFilters f;
    f.tab_stop = tab_stop;
    f.input = input;
    f.enabled_visible = enabled_visible;
    return f;
}

} // namespace zc_dialog_detail

FrameStyle DialogFrameStyle(bool run_mode, bool control_box, int32_t border_style) {
    // A movable titled top-level frame whose client holds the controls.
    FrameStyle s{WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
    if (run_mode && control_box)
        s.style |= WS_SYSMENU;
    if (!run_mode) {
        s.style |= WS_BORDER;
        return s;
    }
    switch (border_style) {
    case 2:
    case 5:
        s.style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        break;
    case 3:
    case 4:
        s.style |= WS_DLGFRAME;
        s.ex_style |= WS_EX_DLGMODALFRAME;
        break;
    case 1:
        s.style |= WS_BORDER;
        break;
    default:
        break;
    }
    return s;
}

// ---- The frame -----------------------------------------------------------------------------

ZCDialogFrame::ZCDialogFrame(ZorvaDialogObject *d, HWND owner, const IRectangle &r, const FrameStyle &style,
                             const char *caption)
    : IFrameWindow(kFrameWindowId, owner, r, style.style, style.ex_style, caption), dialog(d), base(d, this),
      keys(&base), focus(&base) {
    closer.frame = this;
    base.frame = this;
    peers.reserve(100);
    enableNotification(true);
    client = std::make_unique<ZCDialogClient>(this);
    setClient(client.get());
    bool run = dialog->mode == ZORVA_MODE_RUN;
    setRunMode(run);
    setEventsEnabled(dialog->events_enabled);
}

ZCDialogFrame::~ZCDialogFrame() {
    *alive = false;
    closer.stopHandlingEventsFor(this);
    // The controls' windows go first: they live in the client.
    if (ZCControls *c = dialog->Controls()) {
        for (size_t i = 0; i < c->count(); ++i)
            if (ZorvaControlObject *control = LiveControl(c->at(i)); control && control->peer)
                control->DeleteView();
    }
    if (!client || !client->isValid())
        base.announceView = false;
    overlay.reset();
    client.reset();
}

void ZCDialogFrame::setRunMode(bool run) {
    base.setRunMode(run);
    keys.runMode = run;
    focus.runMode = run;
    if (run)
        closer.handleEventsFor(this);
    else
        closer.stopHandlingEventsFor(this);
    if (client)
        client->setRunMode(run);
    if (overlay)
        overlay->base.setRunMode(run);
}

void ZCDialogFrame::setEventsEnabled(bool enabled) {
    base.setEventsEnabled(enabled);
    closer.enable(enabled);
    if (focus.runMode)
        focus.enable(enabled);
    keys.enable(enabled);
    if (client)
        client->base.setEventsEnabled(enabled);
    if (overlay)
        overlay->base.setEventsEnabled(enabled);
}

bool ZCDialogFrame::requestClose(int16_t reason) {
    std::shared_ptr<bool> still = alive;
    ZorvaDialogObject *d = dialog;
    if (d->destroy_view_requested)
        return false;
    uint8_t cancel = 0;
    if (base.eventsEnabled) {
        CallFresh(d, "closing", [&](SomArgWriter &w) {
            w.Append(tk_short, &reason);
            void *flag = &cancel;
            w.Append(tk_pointer, &flag);
        });
        if (!*still)
            return false;
    }
    if (cancel)
        return false;
    uint8_t agreed = 1;
    CallFresh(d, "modalClosing", nullptr, &agreed);
    if (!*still || !agreed)
        return false;
    // The frame may go here: nothing of it is touched afterwards.
    CallFresh(d, "destroyView");
    return true;
}

SOMObject *ZCDialogFrame::itemAt(size_t position) const {
    return position < peers.size() && peers[position] ? peers[position]->object : nullptr;
}

bool ZCDialogFrame::Closer::closed(IEvent &) {
    // Handled whatever the answer: the frame goes only with the dialog's view.
    frame->requestClose(3);
    return true;
}

void ZCDialogFrame::FrameBase::handleWindowNotification(INotification what) {
    ZorvaDialogObject *d = frame->dialog;
    switch (what) {
    case INotification::moved:
        CallFresh(d, "moved");
        return;
    case INotification::activated:
        if (d->first_focus && frame->client)
            PostMessageA(frame->client->handle(), kFirstFocusMessage, 0, 0);
        CallFresh(d, "activated");
        return;
    case INotification::deactivated:
        CallFresh(d, "deactivated");
        return;
    default:
        ZCBase::handleWindowNotification(what);
    }
}

ZCDialogFrame *FrameOf(ZorvaDialogObject *dialog) {
    return dialog && dialog->peer ? dynamic_cast<ZCDialogFrame *>(dialog->peer.get()) : nullptr;
}

ZCDialogClient *ClientOf(ZorvaDialogObject *dialog) {
    ZCDialogFrame *f = FrameOf(dialog);
    return f ? f->clientWindow() : nullptr;
}

// ---- The client ----------------------------------------------------------------------------

ZCDialogClient::ZCDialogClient(ZCDialogFrame *f)
    : IPlainWindow(kClientWindowId, f, IRectangle{}), base(f->dialog, this), mouse(&base), keys(&base), focus(&base),
      frame(f) {
    grid.client = this;
    navigation.owner = this;
    base.client = this;
    enableNotification(true);
}

ZCDialogClient::~ZCDialogClient() {
    if (gridBitmap)
        DeleteObject(gridBitmap);
}

void ZCDialogClient::setForegroundColor(uint32_t rgb) {
    IPlainWindow::setForegroundColor(rgb);
    gridRect = IRectangle{};
    refresh();
}

void ZCDialogClient::setBackgroundColor(uint32_t rgb) {
    IPlainWindow::setBackgroundColor(rgb);
    gridRect = IRectangle{};
    refresh();
}

void ZCDialogClient::setGrid(int32_t x_twips, int32_t y_twips) {
    gridX = x_twips > 0 ? twipsToPixelsX(x_twips) : 0;
    gridY = y_twips > 0 ? twipsToPixelsY(y_twips) : 0;
    if (gridX == 0 || gridY == 0)
        grid.stopHandlingEventsFor(this);
    else if (!base.runMode)
        grid.handleEventsFor(this);
    gridRect = IRectangle{};
    refresh();
}

void ZCDialogClient::setRunMode(bool flag) {
    base.setRunMode(flag);
    keys.runMode = flag;
    mouse.runMode = flag;
    focus.runMode = flag;
    if (flag) {
        navigation.handleEventsFor(this);
        grid.stopHandlingEventsFor(this);
    } else {
        navigation.stopHandlingEventsFor(this);
        if (gridX > 0 && gridY > 0)
            grid.handleEventsFor(this);
    }
}

void ZCDialogClient::ClientBase::setEventsEnabled(bool flag) {
    ZCBase::setEventsEnabled(flag);
    if (client->focus.runMode)
        client->focus.enable(flag);
    client->mouse.eventsEnabled = flag;
    client->keys.enable(flag);
}

bool ZCDialogClient::navigate(int32_t key) {
    using namespace zc_dialog_detail;
    ZorvaDialogObject *d = frame->dialog;
    SOMObject *controls = d->controls;
    if (key == kKeyCancel) {
        SOMObject *cancel = ObjectCall(controls, "getCancelButton", nullptr);
        if (!cancel)
            return false;
        CallFresh(cancel, "DoClick");
        return true;
    }
    ZCControls *list = d->Controls();
    if (!list)
        return false;
    SOMObject *active = ObjectCall(d, "_get_ActiveControl", nullptr);
    if (key == kKeyTab || key == kKeyBackTab) {
        const ZCControlFilters all = Filters(true, true, true);
        SOMObject *found = nullptr;
        ZorvaControlObject *a = LiveControl(active);
        if (a)
            found = key == kKeyTab ? list->findNextCtrlFromIndex(a->tab_index, all)
                                   : list->findPrevCtrlFromIndex(a->tab_index, all);
        if (!found)
            found = key == kKeyTab ? list->findFirstCtrl(all) : list->findLastCtrl(all);
        if (!found)
            return false;
        CallFresh(found, "SetFocus");
        return true;
    }
    if (key >= kKeyLeft && key <= kKeyDown) {
        ZorvaControlObject *a = LiveControl(active);
        if (!a)
            return false;
        static const int16_t kDirections[] = {2, 3, 0, 1};
        int16_t direction = kDirections[key - kKeyLeft];
        uint32_t handle = a->somHandle();
        uint8_t handled = 0;
        SOMObject *target = a->group && somIsObj(a->group) ? a->group : static_cast<SOMObject *>(d);
        CallFresh(
            target, "cursorNextChild",
            [&](SomArgWriter &w) {
                w.Append(tk_objref, &handle);
                w.Append(tk_short, &direction);
            },
            &handled);
        return handled != 0;
    }
    return false;
}

void ZCDialogClient::firstFocus() {
    using namespace zc_dialog_detail;
    ZorvaDialogObject *d = frame->dialog;
    SOMObject *active = ObjectCall(d, "_get_ActiveControl", nullptr);
    if (!active)
        if (ZCControls *list = d->Controls()) {
            active = list->findFirstCtrl(Filters(true, true, false));
            if (!active)
                active = list->findFirstCtrl(Filters(false, true, false));
        }
    if (ZorvaControlObject *c = LiveControl(active); c && c->window_handle)
        SetFocus(HWND::FromValue(c->window_handle));

    uint8_t off = 0;
    CallFresh(d, "setFirstFocus", [&](SomArgWriter &w) { w.Append(tk_boolean, &off); });
}

bool ZCDialogClient::Navigation::dispatchHandlerEvent(IEvent &event) {
    if (event.message == kFirstFocusMessage) {
        owner->firstFocus();
        event.result = 1;
        return true;
    }
    if (event.message != WM_KEYDOWN)
        return false;
    int32_t key = LibraryKeyNumber(static_cast<UINT>(event.wParam), GetKeyState(VK_SHIFT) < 0);
    if (key < 0)
        return false;
    std::shared_ptr<bool> still = owner->frame->alive;
    bool handled = owner->navigate(key);
    if (*still && handled)
        event.result = 0;
    return handled;
}

// The grid: dots in the foreground colour every gridX pixels across and
// every gridY pixels up from the bottom edge, on the background colour,
// drawn once per client size and colour.
bool ZCDialogClient::GridPainter::dispatchHandlerEvent(IEvent &event) {
    if (event.message == WM_ERASEBKGND) {
        event.result = 1;
        return true;
    }
    if (event.message != WM_PAINT)
        return false;
    ZCDialogClient *c = client;
    const int32_t width = c->clientWidth(), height = c->clientHeight();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(c->handle(), &ps);
    if (!c->gridBitmap || c->gridRect.width() != width || c->gridRect.height() != height) {
        if (c->gridBitmap)
            DeleteObject(c->gridBitmap);
        c->gridRect = IRectangle{0, 0, width, height};
        c->gridBitmap = CreateCompatibleBitmap(dc, width > 0 ? width : 1, height > 0 ? height : 1);
        HDC image = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(image, c->gridBitmap);
        RECT all{0, 0, width, height};
        HBRUSH back = CreateSolidBrush(c->backgroundColor());
        FillRect(image, &all, back);
        DeleteObject(back);
        for (int32_t x = 0; x <= width; x += c->gridX)
            for (int32_t y = height - 2; y >= 0; y -= c->gridY)
                SetPixel(image, x, y, c->foregroundColor());
        SelectObject(image, old);
        DeleteDC(image);
        ++c->grid_images;
    }
    HDC image = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(image, c->gridBitmap);
    BitBlt(dc, 0, 0, width, height, image, 0, 0, SRCCOPY);
    SelectObject(image, old);
    DeleteDC(image);
    EndPaint(c->handle(), &ps);
    event.result = 1;
    return true;
}

// ---- The overlay ---------------------------------------------------------------------------

ZCEditOverlay::ZCEditOverlay(ZorvaDialogObject *d, IWindow *over)
    : IPlainWindow(0, over, IRectangle{0, 0, over->clientWidth(), over->clientHeight()}, true), base(d, this),
      mouse(&base), focus(&base), dialog(d) {
    base.overlay = this;
    enableNotification(true);
    base.setRunMode(d->mode == ZORVA_MODE_RUN);
    base.setEventsEnabled(d->events_enabled);
}

void ZCEditOverlay::OverlayBase::setEventsEnabled(bool flag) {
    ZCBase::setEventsEnabled(flag);
    if (overlay->focus.runMode)
        overlay->focus.enable(flag);
    overlay->mouse.eventsEnabled = flag;
}

void ZCEditOverlay::OverlayBase::setRunMode(bool flag) {
    ZCBase::setRunMode(flag);
    overlay->focus.runMode = flag;
    overlay->mouse.runMode = flag;
    overlay->mouse.eventsEnabled = !flag;
}

} // namespace zorva
