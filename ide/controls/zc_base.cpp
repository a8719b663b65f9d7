// The window layer's common parts: ZCBase (palette refreshes from window
// notifications, mode and event switches, selection requests), the generic
// control peer and its mouse, keyboard and focus handlers.
#include "ide/controls/zc_base.h"

#include <unistd.h>

#include "ide/controls/control.h"
#include "ide/controls/dialog.h"
#include "ide/controls/module.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace zorva {

namespace zc_base_detail {

enum : int32_t {
    kPropBackColor = 20010,
    kPropFontName = 20017,
    kPropForeColor = 20018,
    kPropFontSize = 20019,
    kPropFontStyle = 20020,
};
constexpr int32_t kNoLibraryKey = 252;
constexpr int32_t kMoveButton = 5;
constexpr int32_t kOwnPointer = 100;
constexpr UINT kVkApps = 0x5D, kVkF24 = 0x87;

void PropertyChanged(SOMObject *object, Environment *ev, int32_t id) {
    SomArgWriter w;
    w.AppendTargetAndEnvironment(object, ev);
    w.Append(tk_long, &id);
    somDispatch(object, Id("PropertyChanged"), nullptr, w.data(), w.size());
}

// The library's keys by platform key: the first table row a key matches.
struct KeyRow {
    UINT vk;
    int32_t library;
};
const KeyRow kKeys[] = {
    {VK_ESCAPE, 0},   {VK_TAB, 1},     {VK_SPACE, 3},   {VK_RETURN, 5},    {VK_SHIFT, 7},   {VK_CONTROL, 8},
    {VK_MENU, 9},     {VK_INSERT, 10}, {VK_DELETE, 11}, {VK_HOME, 12},     {VK_END, 13},    {VK_PRIOR, 14},
    {VK_NEXT, 15},    {VK_LEFT, 16},   {VK_RIGHT, 17},  {VK_UP, 18},       {VK_DOWN, 19},   {VK_CAPITAL, 20},
    {VK_NUMLOCK, 21}, {VK_SCROLL, 22}, {VK_PAUSE, 23},  {VK_SNAPSHOT, 24}, {VK_CANCEL, 25}, {kVkApps, 52},
};

} // namespace zc_base_detail

void CallFresh(SOMObject *object, const char *method, const std::function<void(SomArgWriter &)> &values, void *result) {
    if (!object || !somIsObj(object))
        return;
    Environment *ev = SOM_CreateLocalEnvironment();
    SomArgWriter w;
    w.AppendTargetAndEnvironment(object, ev);
    if (values)
        values(w);
    somDispatch(object, Id(method), result, w.data(), w.size());
    somExceptionFree(ev);
    SOM_DestroyLocalEnvironment(ev);
}

int32_t LibraryKeyNumber(UINT vk, bool shift) {
    using namespace zc_base_detail;
    if (vk == VK_TAB && shift)
        return 2;
    if (vk >= VK_F2 && vk <= VK_F9)
        return static_cast<int32_t>(vk - VK_F2) + 26;
    if (vk >= VK_F11 && vk <= kVkF24)
        return static_cast<int32_t>(vk - VK_F11) + 34;
    for (const KeyRow &r : kKeys)
        if (r.vk == vk)
            return r.library;
    return -1;
}

int32_t KeyCodeOfLibraryKey(int32_t key) {
    using namespace zc_base_detail;
    static const int32_t kCodes[] = {12,  9,   8,   32,  32,  13,  13,  16,  17,  42,  45,  46,  36,  35,  33,
                                     34,  37,  39,  38,  40,  20,  144, 145, 19,  44,  19,  113, 114, 115, 116,
                                     117, 118, 119, 120, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132,
                                     133, 134, 135, 1,   2,   4,   252, 93,  252, 252, 164, 165};
    if (key < 0 || key >= static_cast<int32_t>(sizeof kCodes / sizeof kCodes[0]))
        return kNoLibraryKey;
    return kCodes[key];
}

int32_t ScriptKeyCode(UINT vk, bool shift) {
    int32_t key = LibraryKeyNumber(vk, shift);
    return key < 0 ? -1 : KeyCodeOfLibraryKey(key);
}

HCURSOR SelectPointer(int32_t value, HCURSOR current, bool *use_default) {
    using namespace zc_base_detail;
    int32_t system = -1;
    switch (value) {
    case 99:
        return current;
    case 2: {
        *use_default = false;
        IDynamicLibrary *own = Module().module_library.get();
        try {
            if (own)
                return own->loadPointer(kOwnPointer);
        } catch (const IException &) {
        }
        return ISystemPointer(0);
    }
    case 3:
        system = 1;
        break;
    case 5:
    case 15:
        system = 3;
        break;
    case 6:
        system = 5;
        break;
    case 7:
        system = 6;
        break;
    case 8:
    case 10:
        system = 7;
        break;
    case 9:
        system = 4;
        break;
    case 11:
    case 13:
        system = 2;
        break;
    case 12:
        system = 13;
        break;
    case 14:
        system = 10;
        break;
    default:
        break;
    }
    if (system < 0) {
        *use_default = true;
        return ISystemPointer(0);
    }
    *use_default = false;
    return ISystemPointer(system);
}

int32_t ShiftState(WPARAM mouse_keys) {
    int32_t shift = 0;
    if (mouse_keys & MK_SHIFT)
        shift += 1;
    if (mouse_keys & MK_CONTROL)
        shift += 2;
    if (GetKeyState(VK_MENU) < 0)
        shift += 4;
    return shift;
}

// ---- ZCBase ------------------------------------------------------------------------------

ZCBase::ZCBase(SOMObject *o, IWindow *w, bool announce) : object(o), window(w), announceView(announce) {
    uint8_t events = 0, run = 0;
    CallFresh(object, "isEventsEnabled", nullptr, &events);
    CallFresh(object, "isRunMode", nullptr, &run);
    eventsEnabled = events != 0;
    runMode = run != 0;
    if (announceView && window)
        CallFresh(object, "viewCreated");
}

ZCBase::~ZCBase() {
    if (window) {
        window->disableNotification();
        window->removeObserver(this);
    }
    if (announceView && object && somIsObj(object)) {
        uint32_t handle = window ? window->handle().Value() : 0;
        CallFresh(object, "viewDestroyed", [&](SomArgWriter &w) { w.Append(tk_ulong, &handle); });
    }
}

void ZCBase::handleWindowNotification(INotification what) {
    using namespace zc_base_detail;
    if (!reportChanges || !object || !somIsObj(object))
        return;
    Environment *ev = SOM_CreateLocalEnvironment();
    switch (what) {
    case INotification::fontChanged:
        for (int32_t id : {kPropFontName, kPropFontSize, kPropFontStyle})
            PropertyChanged(object, ev, id);
        break;
    case INotification::backgroundColorChanged:
        PropertyChanged(object, ev, kPropBackColor);
        break;
    case INotification::foregroundColorChanged:
        PropertyChanged(object, ev, kPropForeColor);
        break;
    default:
        break;
    }
    somExceptionFree(ev);
    SOM_DestroyLocalEnvironment(ev);
}

void ZCBase::setEventsEnabled(bool flag) {
    eventsEnabled = flag;
    if (runMode && window)
        window->enableNotification(flag);
}

void ZCBase::setRunMode(bool flag) {
    runMode = flag;
    if (!window)
        return;
    if (flag) {
        window->addObserver(this);
        observing = true;
        if (eventsEnabled)
            window->enableNotification(true);
    } else {
        window->disableNotification();
        window->removeObserver(this);
        observing = false;
    }
}

void ZCBase::doSelect(int32_t button, int32_t shift, int32_t x, int32_t y) {
    CallFresh(object, "DoSelect", [&](SomArgWriter &w) {
        w.Append(tk_enum, &button);
        w.Append(tk_enum, &shift);
        w.Append(tk_long, &x);
        w.Append(tk_long, &y);
    });
}

void ZCBase::doDblClick() { CallFresh(object, "DoDblClick"); }

// ---- Mouse ---------------------------------------------------------------------------------

ZCMouseHandler::ZCMouseHandler(ZCBase *o) : editPointer(ISystemPointer(0)), owner(o) {
    if (owner->window)
        handleEventsFor(owner->window);
}

void ZCMouseHandler::setRunPointer(int32_t value) { runPointer = SelectPointer(value, runPointer, &useDefaultPointer); }

void ZCMouseHandler::setEditPointer(int32_t value) {
    bool ignored = false;
    editPointer = SelectPointer(value, editPointer, &ignored);
}

bool ZCMouseHandler::dispatchHandlerEvent(IEvent &event) {
    using namespace zc_base_detail;
    int kind = -1; // 1 double click, 2 down, 3 up
    int32_t which = 1;
    switch (event.message) {
    case WM_LBUTTONDOWN:
        kind = 2;
        break;
    case WM_LBUTTONUP:
        kind = 3;
        break;
    case WM_LBUTTONDBLCLK:
        kind = 1;
        break;
    case WM_RBUTTONDOWN:
        kind = 2;
        which = 2;
        break;
    case WM_RBUTTONUP:
        kind = 3;
        which = 2;
        break;
    case WM_RBUTTONDBLCLK:
        kind = 1;
        which = 2;
        break;
    case WM_MBUTTONDOWN:
        kind = 2;
        which = 4;
        break;
    case WM_MBUTTONUP:
        kind = 3;
        which = 4;
        break;
    case WM_MBUTTONDBLCLK:
        kind = 1;
        which = 4;
        break;
    case WM_MOUSEMOVE:
        kind = 0;
        break;
    case WM_SETCURSOR:
        if (HWND::FromValue(static_cast<uint32_t>(event.wParam)) != event.window->handle())
            return false;
        if (runMode && useDefaultPointer)
            return false;
        SetCursor(runMode ? runPointer : editPointer);
        event.result = TRUE;
        return true;
    default:
        return false;
    }
    IWindow *w = event.window;
    const int32_t px = static_cast<int16_t>(LOWORD(event.lParam));
    const int32_t py = static_cast<int16_t>(HIWORD(event.lParam));
    auto details = [&] {
        shift = ShiftState(event.wParam);
        x = pixelsToTwipsX(px);
        y = pixelsToTwipsY(w->clientHeight() - 1 - py);
        button = which;
    };
    if (kind == 0) {
        if (!runMode || !eventsEnabled)
            return false;
        details();
        button = kMoveButton;
        int16_t b = static_cast<int16_t>(button), s = static_cast<int16_t>(shift);
        CallFresh(owner->object, "mouseMove", [&](SomArgWriter &a) {
            a.Append(tk_short, &b);
            a.Append(tk_short, &s);
            a.Append(tk_long, &x);
            a.Append(tk_long, &y);
        });
        return false;
    }
    if (runMode) {
        if (!eventsEnabled || leaveButtonClicks)
            return false;
        eventsEnabled = false;
        details();
        int16_t b = static_cast<int16_t>(button), s = static_cast<int16_t>(shift);
        auto four = [&](SomArgWriter &a) {
            a.Append(tk_short, &b);
            a.Append(tk_short, &s);
            a.Append(tk_long, &x);
            a.Append(tk_long, &y);
        };
        SOMObject *object = owner->object;
        if (kind == 2) {
            clickRaised = false;
            CallFresh(object, "mouseDown", four);
        } else if (kind == 3) {
            CallFresh(object, "mouseUp", four);
            if (!clickRaised) {
                clickRaised = true;
                CallFresh(object, "click");
            }
        } else {
            clickRaised = false;
            CallFresh(object, "dblClick");
        }
        eventsEnabled = true;
        return false;
    }
    // Edit mode: presses select, the control itself sees nothing. A window
    // holding the pointer's capture (being dragged) is not selected again.
    details();
    if (kind == 2 && GetCapture() != w->handle()) {
        if (button == 1)
            owner->doSelect(1, shift, x, y);
        else if (button == 2 || button == 4)
            owner->doSelect(2, shift, x, y);
    } else if (kind == 1) {
        owner->doDblClick();
    }
    event.result = 0;
    return true;
}

// ---- Keyboard ------------------------------------------------------------------------------

ZCKeyHandler::ZCKeyHandler(ZCBase *o) : owner(o) {
    if (owner->window)
        handleEventsFor(owner->window);
    disable();
}

bool ZCKeyHandler::dispatchHandlerEvent(IEvent &event) {
    if (!runMode)
        return false;
    const UINT m = event.message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP && m != WM_CHAR)
        return false;
    SOMObject *object = owner->object;
    shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift += 1;
    if (GetKeyState(VK_CONTROL) < 0)
        shift += 2;
    if (GetKeyState(VK_MENU) < 0)
        shift += 4;
    if (m == WM_KEYDOWN && event.wParam == VK_F1) {
        // Help: the dialog's, or the control's within its dialog.
        ZorvaDialogObject *dialog = LiveDialog(object);
        int32_t context = 0;
        SOMObject *target = object;
        if (dialog) {
            context = dialog->help_context;
        } else if (ZorvaControlObject *c = LiveControl(object)) {
            context = c->help_context;
            dialog = LiveDialog(c->parent);
        }
        if (dialog && dialog->help_file && !dialog->help_file->empty()) {
            uint32_t hwnd = 0;
            CallFresh(dialog, "_get_hWnd", nullptr, &hwnd);
            std::string file = *dialog->help_file;
            const char *name = file.c_str();
            CallFresh(target, "showHelp", [&](SomArgWriter &a) {
                a.Append(tk_ulong, &hwnd);
                a.Append(tk_long, &context);
                a.Append(tk_string, &name);
            });
            event.result = 1;
            return true;
        }
    }
    if (m == WM_CHAR) {
        keyAscii = static_cast<int32_t>(event.wParam & 0xFF);
        int16_t a = static_cast<int16_t>(keyAscii);
        CallFresh(object, "keyPress", [&](SomArgWriter &w) { w.Append(tk_short, &a); });
        return false;
    }
    const UINT vk = static_cast<UINT>(event.wParam);
    int32_t code = ScriptKeyCode(vk, (shift & 1) != 0);
    if (code < 0) {
        // A character key reports its upper-case character; any other key
        // its platform key number.
        code = static_cast<int32_t>(vk);
    }
    keyCode = code;
    int16_t k = static_cast<int16_t>(keyCode), s = static_cast<int16_t>(shift);
    auto two = [&](SomArgWriter &w) {
        w.Append(tk_short, &k);
        w.Append(tk_short, &s);
    };
    if (m == WM_KEYUP || m == WM_SYSKEYUP) {
        if (keyIsDown)
            CallFresh(object, "keyUp", two);
        keyIsDown = false;
    } else {
        CallFresh(object, "keyDown", two);
        keyIsDown = true;
    }
    return false;
}

// ---- Focus ---------------------------------------------------------------------------------

ZCFocusHandler::ZCFocusHandler(ZCBase *o) : owner(o) {
    if (owner->window)
        handleEventsFor(owner->window);
}

bool ZCFocusHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message == WM_SETFOCUS || event.message == WM_KILLFOCUS) {
        if (!runMode) {
            event.result = 1;
            return true;
        }
        // Only a change with another window of this program that is no part
        // of a frame's own controls reaches the script.
        HWND other = HWND::FromValue(static_cast<uint32_t>(event.wParam));
        if (!other || !IsWindow(other))
            return false;
        DWORD process = 0;
        GetWindowThreadProcessId(other, &process);
        if (process != static_cast<DWORD>(getpid()))
            return false;
        PostMessageA(event.window->handle(), kFocusMessage, event.wParam, event.message == WM_SETFOCUS ? 1 : 0);
        return false;
    }
    if (event.message == kFocusMessage) {
        CallFresh(owner->object, LOWORD(event.lParam) != 0 ? "gotFocus" : "lostFocus");
        return false;
    }
    return false;
}

bool KeepOwnKey(ZCControl *peer, IEvent &event) {
    if (peer->keys.isEnabled() && peer->keys.isAttachedTo(event.window))
        peer->keys.dispatchHandlerEvent(event);
    event.result = event.window->defaultProcedure(event.message, event.wParam, event.lParam);
    return true;
}

// ---- Border --------------------------------------------------------------------------------

bool ZCBorderPainter::dispatchHandlerEvent(IEvent &event) {
    if (event.message != WM_PAINT)
        return false;
    IWindow *w = event.window;
    w->defaultProcedure(event.message, event.wParam, event.lParam);
    HDC dc = GetDC(w->handle());
    RECT rc{};
    GetClientRect(w->handle(), &rc);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &rc, frame);
    DeleteObject(frame);
    ReleaseDC(w->handle(), dc);
    event.result = 0;
    return true;
}

// ---- ZCControl -----------------------------------------------------------------------------

ZCControl::ZCControl(SOMObject *o, IWindow *w, bool announce)
    : ZCBase(o, w, announce), mouse(this), keys(this), focus(this) {
    if (window)
        window->enableNotification(true);
}

ZCControl::~ZCControl() = default;

void ZCControl::setEventsEnabled(bool flag) {
    ZCBase::setEventsEnabled(flag);
    if (focus.runMode)
        focus.enable(flag);
    mouse.eventsEnabled = flag;
    keys.enable(flag);
}

void ZCControl::setRunMode(bool flag) {
    ZCBase::setRunMode(flag);
    keys.runMode = flag;
    mouse.runMode = flag;
    focus.runMode = flag;
}

void ZCControl::setBorder(bool flag) {
    if (!window)
        return;
    if (flag)
        border.handleEventsFor(window);
    else
        border.stopHandlingEventsFor(window);
    window->refresh();
}

} // namespace zorva
