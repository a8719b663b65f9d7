// The clipboard's other surfaces: the clipboard tool dropped on the bin
// empties the clipboard, and the Edit menu's commands act on the edit
// control inside the book that has (or last had) the focus.
#include <cstring>

#include "alm32b/clipboard.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrClipOpen = 1;
constexpr char kCreditsWord[] = "ALMER"; // a text beginning so starts the credits
constexpr size_t kEditClassNameSize = 41;
constexpr UINT kEditUndo = 2001, kEditCut = 2002, kEditCopy = 2003, kEditPaste = 2004, kEditClear = 2005;

bool IsEditClass(HWND control) {
    char name[kEditClassNameSize] = "";
    if (!control || !IsWindow(control) || !GetClassNameA(control, name, sizeof name))
        return false;
    return lstrcmpiA(name, "EDIT") == 0 || lstrcmpiA(name, "RICHEDIT") == 0 || lstrcmpiA(name, "MLE") == 0;
}

HWND ControlOf(PSTATICEVENTDATA data) { return HWND::FromValue(static_cast<uint32_t>(data ? data->word4 : 0)); }

// The top-level window a window belongs to.
HWND TopOf(HWND w) {
    for (HWND up = w ? GetParent(w) : HWND(); up; up = GetParent(up))
        w = up;
    return w;
}

bool HasSelection(HWND control) {
    DWORD start = 0, end = 0;
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start != end;
}

int32_t Send(PSTATICEVENTDATA data, UINT message) {
    HWND control = ControlOf(data);
    if (!IsWindow(control))
        return PUMP_CONTINUE;
    SetFocus(control);
    SendMessageA(control, message, 0, 0);
    return PUMP_HANDLED;
}

} // namespace

int32_t CALLBACK Clipboard_OnDelete(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    HWND window = block->hwnd;
    if (!OpenClipboard(window))
        return PlReportError(kErrClipOpen);
    bool credits = false;
    if (IsClipboardFormatAvailable(CF_TEXT)) {
        HANDLE data = GetClipboardData(CF_TEXT);
        HGLOBAL memory = HGLOBAL::FromValue(data.Value());
        if (const char *text = data ? static_cast<const char *>(GlobalLock(memory)) : nullptr) {
            size_t n = sizeof kCreditsWord - 1;
            credits = GlobalSize(memory) >= n && std::strncmp(text, kCreditsWord, n) == 0;
            GlobalUnlock(memory);
        }
    }
    if (credits)
        PostMessageA(window, BE_STARTCREDITS, 0, 0);
    EmptyClipboard();
    CloseClipboard();
    return PUMP_CONTINUE;
}

int32_t CALLBACK Clipbrd_OnWM_SETFOCUS(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_CONTINUE;
    HWND kept = inst->hwndLastEdit;
    inst->hwndLastEdit = HWND();
    HWND lost = HWND::FromValue(static_cast<uint32_t>(block->wParam));
    if (lost && IsWindow(lost) && TopOf(lost) == window) {
        inst->hwndLastEdit = lost;
        return PUMP_CONTINUE;
    }
    if (kept && IsWindow(kept)) {
        inst->hwndLastEdit = kept;
        SetFocus(kept);
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Clipbrd_OnEditControlUndo(PEVENTPARMBLOCK, PSTATICEVENTDATA data) { return Send(data, EM_UNDO); }
int32_t CALLBACK Clipbrd_OnEditControlCut(PEVENTPARMBLOCK, PSTATICEVENTDATA data) { return Send(data, WM_CUT); }
int32_t CALLBACK Clipbrd_OnEditControlCopy(PEVENTPARMBLOCK, PSTATICEVENTDATA data) { return Send(data, WM_COPY); }
int32_t CALLBACK Clipbrd_OnEditControlPaste(PEVENTPARMBLOCK, PSTATICEVENTDATA data) { return Send(data, WM_PASTE); }

int32_t CALLBACK Clipbrd_OnEditControlClear(PEVENTPARMBLOCK, PSTATICEVENTDATA data) {
    HWND control = ControlOf(data);
    if (!IsWindow(control))
        return PUMP_CONTINUE;
    SetFocus(control);
    if (HasSelection(control)) {
        SendMessageA(control, WM_CLEAR, 0, 0);
    } else if (IsEditClass(control)) { // the character after the caret
        SendMessageA(control, WM_KEYDOWN, VK_DELETE, 0);
        SendMessageA(control, WM_KEYUP, VK_DELETE, 0);
    }
    return PUMP_HANDLED;
}

int32_t CALLBACK Clipbrd_OnWM_INITMENU(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    constexpr UINT kStrUndoTyping = 25109;
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || PumpRaiseObjectEvent(window, BE_ENDMENUINIT, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    HWND focus = GetFocus();
    if (IsEditClass(focus))
        inst->hwndLastEdit = focus;
    HWND control = inst->hwndLastEdit;
    if (!IsEditClass(control))
        return PUMP_CONTINUE;
    STATICEVENTDATA data{};
    data.word4 = control.Value();
    auto add = [&](UINT command, PUMPEVENTPROC handler) {
        return PumpAddEventTransientCommandEvent(window, command, PUMP_POS_FRONT, &data, handler, nullptr,
                                                 BE_ENDMENUINIT) != 0;
    };
    bool ok = true;
    if (SendMessageA(control, EM_CANUNDO, 0, 0)) {
        char text[128] = "";
        HMENU bar = GetMenu(window);
        HMENU edit = bar ? GetSubMenu(bar, 1) : HMENU();
        if (edit && LoadStringA(g.hResources, kStrUndoTyping, text, sizeof text) > 0)
            ModifyMenuA(edit, 0, MF_BYPOSITION | MF_STRING, kEditUndo, text);
        ok = add(kEditUndo, Clipbrd_OnEditControlUndo);
    }
    if (ok && HasSelection(control))
        ok = add(kEditCut, Clipbrd_OnEditControlCut) && add(kEditCopy, Clipbrd_OnEditControlCopy);
    ok = ok && add(kEditClear, Clipbrd_OnEditControlClear);
    if (ok && IsClipboardFormatAvailable(CF_TEXT))
        ok = add(kEditPaste, Clipbrd_OnEditControlPaste);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}
