// OLE drag and drop within this process (drag_drop.h).
#include "platform/ole/drag_drop.h"

#include <map>
#include <mutex>

#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

// The registered drop targets by window handle, each holding a reference.
struct DropTargetState {
    std::mutex mu;
    std::map<uint32_t, IDropTarget *> targets;
};
DropTargetState &Targets() {
    static DropTargetState state;
    return state;
}

// The target registered on window, or on its nearest ancestor that has
// one (with a reference), and the window it was registered on.
IDropTarget *TargetAt(HWND window, HWND *registered) {
    *registered = HWND();
    DropTargetState &s = Targets();
    for (HWND w = window; w && IsWindow(w); w = (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : HWND()) {
        std::lock_guard<std::mutex> lock(s.mu);
        auto it = s.targets.find(w.Value());
        if (it != s.targets.end()) {
            it->second->AddRef();
            *registered = w;
            return it->second;
        }
    }
    return nullptr;
}

// The drag key state: the mouse buttons, Shift and Ctrl as the thread's
// key state has them after its last input message, and Alt.
DWORD CurrentKeyState() {
    DWORD keys = 0;
    auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    if (down(VK_LBUTTON))
        keys |= MK_LBUTTON;
    if (down(VK_RBUTTON))
        keys |= MK_RBUTTON;
    if (down(VK_MBUTTON))
        keys |= MK_MBUTTON;
    if (down(VK_SHIFT))
        keys |= MK_SHIFT;
    if (down(VK_CONTROL))
        keys |= MK_CONTROL;
    if (down(VK_MENU))
        keys |= MK_ALT;
    return keys;
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }
bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// One drag in progress.
struct DragLoop {
    IDataObject *data;
    IDropSource *source;
    DWORD allowed;
    IDropTarget *target = nullptr; // held with a reference
    HWND targetWindow{};
    DWORD effect = DROPEFFECT_NONE; // the target's last answer
    DWORD keys = 0;
    POINT point{};
    bool cursorSet = false;
    HCURSOR savedCursor{};

    void Leave() {
        if (!target)
            return;
        target->DragLeave();
        target->Release();
        target = nullptr;
        targetWindow = HWND();
        effect = DROPEFFECT_NONE;
    }

    // The pointer is at point with keys: the target under it hears of it
    // (enter after leaving another, or over), the source shows the effect.
    void Step() {
        HWND registered{};
        IDropTarget *under = TargetAt(WindowFromPoint(point), &registered);
        const POINTL at{point.x, point.y};
        if (under != target || registered != targetWindow) {
            Leave();
            target = under;
            targetWindow = registered;
            if (target) {
                DWORD answer = allowed;
                effect = SUCCEEDED(target->DragEnter(data, keys, at, &answer)) ? (answer & allowed) : DROPEFFECT_NONE;
            }
        } else {
            if (under)
                under->Release();
            if (target) {
                DWORD answer = allowed;
                effect = SUCCEEDED(target->DragOver(keys, at, &answer)) ? (answer & allowed) : DROPEFFECT_NONE;
            }
        }
        if (!target)
            effect = DROPEFFECT_NONE;
        if (source->GiveFeedback(effect) == DRAGDROP_S_USEDEFAULTCURSORS) {
            HCURSOR shown = SetCursor(LoadCursorA(HINSTANCE(), effect ? IDC_ARROW : IDC_NO));
            if (!cursorSet)
                savedCursor = shown;
            cursorSet = true;
        }
    }

    // The button was let go: the target takes the data when its last
    // answer offered an effect; otherwise it hears that the drag left.
    DWORD Drop() {
        DWORD result = DROPEFFECT_NONE;
        if (target && effect != DROPEFFECT_NONE) {
            DWORD answer = allowed;
            const POINTL at{point.x, point.y};
            if (SUCCEEDED(target->Drop(data, keys, at, &answer)))
                result = answer & allowed;
            target->Release();
            target = nullptr;
        } else {
            Leave();
        }
        return result;
    }

    ~DragLoop() {
        Leave();
        if (cursorSet)
            SetCursor(savedCursor);
    }
};

} // namespace

KST_API HRESULT RegisterDragDrop(HWND hwnd, IDropTarget *pDropTarget) {
    if (!hwnd || !IsWindow(hwnd))
        return DRAGDROP_E_INVALIDHWND;
    if (!pDropTarget)
        return E_INVALIDARG;
    DropTargetState &s = Targets();
    IDropTarget *stale = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        auto it = s.targets.find(hwnd.Value());
        if (it != s.targets.end())
            return DRAGDROP_E_ALREADYREGISTERED;
        // Registrations of windows that have gone are let go on the way.
        for (auto i = s.targets.begin(); i != s.targets.end();) {
            if (!IsWindow(HWND::FromValue(i->first)) && !stale) {
                stale = i->second;
                i = s.targets.erase(i);
            } else {
                ++i;
            }
        }
        pDropTarget->AddRef();
        s.targets[hwnd.Value()] = pDropTarget;
    }
    if (stale)
        stale->Release();
    return S_OK;
}

KST_API HRESULT RevokeDragDrop(HWND hwnd) {
    DropTargetState &s = Targets();
    IDropTarget *target = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        auto it = s.targets.find(hwnd.Value());
        if (it == s.targets.end())
            return DRAGDROP_E_NOTREGISTERED;
        target = it->second;
        s.targets.erase(it);
    }
    target->Release();
    return S_OK;
}

KST_API HRESULT DoDragDrop(IDataObject *pDataObj, IDropSource *pDropSource, DWORD dwOKEffects, DWORD *pdwEffect) {
    if (!pDataObj || !pDropSource || !pdwEffect)
        return E_INVALIDARG;
    *pdwEffect = DROPEFFECT_NONE;
    DragLoop drag{pDataObj, pDropSource, dwOKEffects};
    drag.keys = CurrentKeyState();
    // The drag starts where the last message the thread took had the
    // pointer (the press that began it).
    const DWORD at = GetMessagePos();
    drag.point = POINT{int16_t(LOWORD(at)), int16_t(HIWORD(at))};
    bool escape = false;
    drag.Step();
    for (;;) {
        const HRESULT go = pDropSource->QueryContinueDrag(escape ? TRUE : FALSE, drag.keys);
        if (go == DRAGDROP_S_DROP) {
            *pdwEffect = drag.Drop();
            return DRAGDROP_S_DROP;
        }
        if (go != S_OK) {
            drag.Leave();
            return go == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : go;
        }
        MSG m{};
        const BOOL got = GetMessageA(&m, HWND(), 0, 0);
        if (got <= 0) {
            // The quit stays for the caller's loop.
            if (got == 0)
                PostQuitMessage(int(m.wParam));
            drag.Leave();
            return DRAGDROP_S_CANCEL;
        }
        if (IsMouseMessage(m.message)) {
            drag.point = m.pt;
            drag.keys = CurrentKeyState();
            drag.Step();
        } else if (IsKeyMessage(m.message)) {
            if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == VK_ESCAPE)
                escape = true;
            const DWORD keys = CurrentKeyState();
            // Shift, Ctrl and Alt change what a drop would do.
            if (keys != drag.keys) {
                drag.keys = keys;
                drag.Step();
            }
        } else {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}
