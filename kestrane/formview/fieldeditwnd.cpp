// Field edit windows (see fieldeditwnd.h).
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/pictplus.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr const char *kBaseEditClass = "Edit"; // the window system's edit control stands in for both base classes
constexpr const char *kRepeatProperty = "FSRepeat";
// The background brush of the fill colour, and the colour itself.
constexpr const char *kFillBrushProperty = "FSFill";
constexpr const char *kFillColourProperty = "FSFillRGB";
constexpr int kTextBreakClick = 8800, kTextBreakDoubleClick = 8801, kTextSkipAfterBreak = 8802;
constexpr UINT kHostClassStyle = 0x20; // own device context
constexpr int kHostChildId = 666;
constexpr LRESULT kAllKeys = 4;
constexpr WPARAM kDeleteCode = 46;
constexpr LPARAM kExtendedKey = 1 << 24;
constexpr uint32_t kMultiLineAutoScroll = ES_MULTILINE | ES_AUTOVSCROLL;

struct FieldEditClassState {
    WNDPROC baseProc = nullptr;
    WNDPROC published = nullptr;
    char hostClass[32] = {};
    bool buttonDown = false;
    WPARAM downFlags = 0;
    LPARAM downPoint = 0;
};
FieldEditClassState &State() {
    static FieldEditClassState state;
    return state;
}

// A property under one of the program's integer atoms (none when the atoms
// are not made).
bool HasKey(HWND w, int key) {
    const ATOM atom = PropertyAtomByValue(key);
    return atom && GetPropA(w, MAKEINTATOM(atom));
}
uint32_t KeyValue(HWND w, int key) {
    const ATOM atom = PropertyAtomByValue(key);
    return atom ? GetPropA(w, MAKEINTATOM(atom)).Value() : 0;
}
void SetKey(HWND w, int key, uint32_t value) {
    if (const ATOM atom = PropertyAtomByValue(key))
        SetPropA(w, MAKEINTATOM(atom), HANDLE::FromValue(value));
}
void RemoveKey(HWND w, int key) {
    if (const ATOM atom = PropertyAtomByValue(key))
        RemovePropA(w, MAKEINTATOM(atom));
}

// The previous procedure: the window's "SuperProc", else the base edit's.
LRESULT PassOn(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HANDLE super = GetPropA(w, kSuperProcProperty))
        return CallWindowProcA(reinterpret_cast<WNDPROC>(uintptr_t(super.Value())), w, message, wParam, lParam);
    if (State().baseProc)
        return CallWindowProcA(State().baseProc, w, message, wParam, lParam);
    return DefWindowProcA(w, message, wParam, lParam);
}

std::string ClassOf(HWND w, int room) {
    char name[64] = {};
    GetClassNameA(w, name, room);
    return name;
}
bool StartsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

// Tab, Enter and Escape go to the window that moves the focus: the first
// ancestor that is a view window (or the window it names), a tab-order
// badge, a document frame, a grid or a dialog.
bool HandOver(HWND w, WPARAM ch, LPARAM flags, LRESULT *result) {
    for (HWND a = GetParent(w); a; a = GetParent(a)) {
        const std::string cls = ClassOf(a, 20);
        if (cls == kViewWindowClass) {
            HWND named = HWND::FromValue(GetPropA(a, kViewWindowProperty).Value());
            *result = SendMessageA(named && IsWindow(named) ? named : a, WM_CHAR, ch, flags);
            return true;
        }
        if (cls == "FSTab" || StartsWith(cls, "FFchild") || StartsWith(cls, "tvGrid") || IsDialogWindow(a)) {
            *result = SendMessageA(a, WM_CHAR, ch, flags);
            return true;
        }
    }
    return false;
}

// The field of the field box the window belongs to, or 0.
uint32_t FieldEditFieldOf(HWND w) { return GetPropA(w, kIsFieldObjectProperty).Value(); }

// The display name of the field the window edits (its field box), or "".
std::string EditedFieldName(HWND w, AJoin **joinOut, uint32_t *fieldOut) {
    HWND parent = GetParent(w);
    if (parent && GetPropA(parent, kDocumentDataProperty))
        ActivateDocumentWindow(parent);
    auto *d = Doc();
    AJoin *join = d ? d->join : nullptr;
    const uint32_t field = FieldEditFieldOf(w);
    *joinOut = join;
    *fieldOut = field;
    char name[kFieldTextRoom] = {};
    if (join && field)
        JoinFieldDisplayName(join, field, name, sizeof name, 0);
    return name;
}

// The length check of a typed character. True when it is refused (the
// message or a beep given).
bool RefusedForLength(HWND w, WPARAM ch, LPARAM flags) {
    if (!HasKey(w, kFieldEditKeyMaxLength))
        return false;
    DWORD start = 0, end = 0;
    PassOn(w, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    if (start != end || ch == '\b' || ch == 12)
        return false;
    if (ch == kDeleteCode && ((flags & kExtendedKey) || !(GetKeyState(VK_NUMLOCK) & 1)))
        return false;
    const uint32_t length = uint32_t(PassOn(w, WM_GETTEXTLENGTH, 0, 0));
    uint32_t limit = KeyValue(w, kFieldEditKeyMaxLength) & 0xFFFF;
    if (length < limit)
        return false;
    AJoin *join = nullptr;
    uint32_t field = 0;
    const std::string name = EditedFieldName(w, &join, &field);
    if (join && field && JoinGetFieldType(join, field) == kFieldNumber) {
        const uint32_t decimals = KeyValue(w, kFieldEditKeyDecimals) & 0xFFFF;
        if (decimals)
            limit += decimals + 1;
        if (length < limit)
            return false;
    }
    ShowRepeatedMessageById(w, kMsgFieldTooLong, MB_ICONINFORMATION, name.c_str(), int32_t(limit));
    return true;
}

// The keys the recorder takes by their code (Break, Backspace, Tab, Clear,
// Enter, Caps Lock, Escape, the page and arrow keys, Insert, Delete, Num
// Lock and Scroll Lock); Shift+Tab comes with the Shift prefix "+".
void RecordKeyDown(WPARAM key, int repeat) {
    const RecordViewHooks &recorder = RecordViewServices();
    if (!recorder.recordTypedKey || !recorder.isMacroRecording || !recorder.isMacroRecording())
        return;
    const bool recorded = key == 3 || key == 8 || key == 9 || key == 12 || key == 13 || key == 20 || key == 27 ||
                          (key >= 33 && key <= 40) || key == 45 || key == 46 || key == 144 || key == 145;
    if (!recorded)
        return;
    if (key == VK_TAB && GetKeyState(VK_SHIFT) < 0)
        recorder.recordTypedKey('+', -1, false);
    recorder.recordTypedKey(uint32_t(key), repeat > 0 ? repeat : 1, true);
}

LRESULT TypedCharacter(HWND w, WPARAM ch, LPARAM flags) {
    // The recorder keeps typed characters (Backspace, Tab, Enter and Escape
    // it takes from their keys instead).
    const RecordViewHooks &recorder = RecordViewServices();
    if (recorder.recordTypedKey && recorder.isMacroRecording && recorder.isMacroRecording())
        recorder.recordTypedKey(uint32_t(ch & 0xFF), int32_t(LOWORD(flags)) ? int32_t(LOWORD(flags)) : 1, false);
    bool handOver = ch == '\t' || ch == 27;
    if (ch == '\n' || ch == '\r') {
        handOver = true;
        const uint32_t style = uint32_t(GetWindowLongA(w, GWL_STYLE));
        if ((style & kMultiLineAutoScroll) == kMultiLineAutoScroll && !HasKey(w, kFieldEditKeyFramed) &&
            !HasKey(w, kFieldEditKeyEnterLeaves)) {
            // A multi-line field keeps Enter, unless the setting moves on with
            // it; then Ctrl+Enter starts a line.
            const bool ctrl = GetKeyState(VK_CONTROL) < 0;
            handOver = ReadIniInt(IDK_ENTER_NEXT_FIELD, 0) != 0 && !ctrl;
        }
    }
    if (handOver) {
        LRESULT result = 0;
        if (HandOver(w, ch, flags, &result))
            return result;
        return PassOn(w, WM_CHAR, ch, flags);
    }
    if (RefusedForLength(w, ch, flags))
        return 1;
    return PassOn(w, WM_CHAR, ch, flags);
}

void SaveSelection(HWND w) {
    DWORD start = 0, end = 0;
    PassOn(w, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    SetKey(w, kFieldEditKeySelStart, start);
    SetKey(w, kFieldEditKeySelEnd, end);
}

void PaintFrame(HWND w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    RECT update{};
    if (!GetUpdateRect(w, &update, FALSE) || IsRectEmpty(&update)) {
        *result = 0;
        return;
    }
    *result = PassOn(w, message, wParam, lParam);
    HDC dc = GetDC(w);
    if (!dc)
        return;
    IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
    RECT client{};
    GetClientRect(w, &client);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    ReleaseDC(w, dc);
}

void DropFillBrush(HWND w) {
    const HANDLE brush = RemovePropA(w, kFillBrushProperty);
    RemovePropA(w, kFillColourProperty);
    if (brush)
        DeleteObject(HGDIOBJ::FromValue(brush.Value()));
}

// Keeps colour as the control's background (none: the window colour again)
// and repaints it.
void SetFillColour(HWND w, uint32_t colour) {
    DropFillBrush(w);
    if (!IsColourNone(colour)) {
        const COLORREF rgb = colour & kColourMask;
        if (HBRUSH brush = CreateSolidBrush(rgb)) {
            SetPropA(w, kFillBrushProperty, HANDLE::FromValue(brush.Value()));
            SetPropA(w, kFillColourProperty, HANDLE::FromValue(rgb));
        }
    }
    InvalidateRect(w, nullptr, TRUE);
}

std::string LoadText(int id, size_t room) {
    std::string text(room + 1, '\0');
    const int n = LoadResString(id, text.data(), int(room + 1));
    text.resize(n > 0 ? std::strlen(text.c_str()) : 0);
    return text;
}

// A key typed into the focus field's edit reaches its object's script:
// key down, character and key up, with the code, the repeat count and the
// key-flag word. True when the handler stopped the key.
bool RaiseKeyEvent(HWND w, int32_t event, WPARAM code, LPARAM flags) {
    const DocumentData *d = Doc();
    const FormViewHooks &h = FormViewServices();
    return d && d->focusObject && d->focusEditWindow == w && h.raiseObjectKeyEvent &&
           h.raiseObjectKeyEvent(d->focusObject, event, int32_t(code), int32_t(LOWORD(flags)),
                                 int32_t(HIWORD(flags))) != 0;
}

} // namespace

bool RegisterFieldEditClasses(HINSTANCE instance) {
    FieldEditClassState &st = State();
    WNDCLASSA wc{};
    if (!GetClassInfoA(HINSTANCE(), kBaseEditClass, &wc))
        return false;
    st.baseProc = wc.lpfnWndProc;
    st.published = &FieldEditWindowProc;
    // The base class already behaves as an edit control to the window
    // system, so a class made from its information needs no declaration
    // as its derivative.
    WNDCLASSA existing{};
    bool ok = GetClassInfoA(instance, "FSFld", &existing);
    if (!ok) {
        WNDCLASSA field = wc;
        field.lpfnWndProc = &FieldEditWindowProc;
        field.hInstance = instance;
        field.lpszClassName = "FSFld";
        ok = RegisterClassA(&field) != 0;
    }
    std::snprintf(st.hostClass, sizeof st.hostClass, "FSHd%x", instance.Value());
    bool hostOk = GetClassInfoA(instance, st.hostClass, &existing);
    if (!hostOk) {
        WNDCLASSA host = wc;
        host.lpfnWndProc = &FieldEditHostProc;
        host.hInstance = instance;
        host.style = kHostClassStyle;
        host.lpszClassName = st.hostClass;
        hostOk = RegisterClassA(&host) != 0;
    }
    // The editor of check boxes and radio buttons.
    const bool checkOk = RegisterCheckBoxWindowClass(instance);
    // The drawing window over picture fields.
    const bool drawingOk = RegisterPictureDrawingClass(instance);
    return ok && hostOk && checkOk && drawingOk;
}

LRESULT CALLBACK FieldEditHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        HWND child = CreateWindowExA(0, kViewWindowClass, "", WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, 0, 10, 10, window,
                                     HMENU::FromValue(kHostChildId), HINSTANCE(), nullptr);
        if (child)
            SetPropA(child, kViewWindowProperty, HANDLE::FromValue(window.Value()));
        return 0;
    }
    if (State().baseProc)
        return CallWindowProcA(State().baseProc, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FieldEditWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    FieldEditClassState &st = State();
    switch (message) {
    case WM_DESTROY:
        RemoveKey(w, kFieldEditKeySelStart);
        RemoveKey(w, kFieldEditKeySelEnd);
        DropFillBrush(w);
        return PassOn(w, message, wParam, lParam);
    case kMsgFieldEditFillColour:
        SetFillColour(w, uint32_t(wParam));
        return 1;
    case WM_SETFOCUS: {
        const LRESULT r = PassOn(w, message, wParam, lParam);
        // The selection the field had when the focus left it; a field that
        // never lost the focus keeps what its maker selected.
        if (HasKey(w, kFieldEditKeySelStart))
            PassOn(w, EM_SETSEL, KeyValue(w, kFieldEditKeySelStart), LPARAM(KeyValue(w, kFieldEditKeySelEnd)));
        return r;
    }
    case WM_KILLFOCUS:
        SaveSelection(w);
        return PassOn(w, message, wParam, lParam);
    case WM_PAINT: {
        if (!HasKey(w, kFieldEditKeyFramed))
            return PassOn(w, message, wParam, lParam);
        LRESULT r = 0;
        PaintFrame(w, message, wParam, lParam, &r);
        return r;
    }
    case WM_GETDLGCODE:
        if (GetPropA(w, kSuperProcProperty))
            return kAllKeys;
        return PassOn(w, message, wParam, lParam);
    // A key the script's handler stopped goes no further.
    case WM_KEYDOWN:
        if (!RaiseKeyEvent(w, kEventKeyDown, wParam, lParam))
            FieldEditKeyDown(w, wParam, 1, LOWORD(lParam), lParam);
        return 0;
    case WM_CHAR:
        if (RaiseKeyEvent(w, kEventKeyPress, wParam, lParam))
            return 0;
        return TypedCharacter(w, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (RaiseKeyEvent(w, kEventKeyUp, wParam, lParam))
            return 0;
        return PassOn(w, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (RaiseKeyEvent(w, kEventKeyDown, wParam, lParam))
            return 0;
        return PassOn(w, message, wParam, lParam);
    // A system character reaches the script and goes no further.
    case WM_SYSCHAR:
        RaiseKeyEvent(w, kEventKeyPress, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (st.buttonDown && !(wParam & MK_LBUTTON)) {
            st.buttonDown = false;
            PassOn(w, WM_LBUTTONUP, st.downFlags & ~WPARAM(MK_LBUTTON), st.downPoint);
        }
        return PassOn(w, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        st.buttonDown = true;
        st.downFlags = wParam;
        st.downPoint = lParam;
        const LRESULT r = PassOn(w, message, wParam, lParam);
        if (wParam & MK_CONTROL)
            SelectTextRun(w, LoadText(kTextBreakClick, 40).c_str());
        return r;
    }
    case WM_LBUTTONUP:
        st.buttonDown = false;
        return PassOn(w, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (wParam & MK_CONTROL) {
            SelectTextRun(w, LoadText(kTextBreakDoubleClick, 40).c_str());
            return 0;
        }
        return PassOn(w, message, wParam, lParam);
    default:
        return PassOn(w, message, wParam, lParam);
    }
}

LRESULT FieldEditKeyDown(HWND w, WPARAM key, int passOn, int repeat, LPARAM keyFlags) {
    RecordKeyDown(key, repeat);
    if (!passOn)
        return 0;
    HWND parent = GetParent(w);
    if (key == VK_F1)
        return parent ? SendMessageA(parent, WM_HELP, 0, 0) : 0;
    // Ctrl+Tab in a grid window: the key-down is left alone (sent to the
    // window again it would only come back here); the Tab character that
    // follows is handed to the grid, which moves one cell.
    if (key == VK_TAB && GetKeyState(VK_CONTROL) < 0 && parent && ViewServices().isGridWindow &&
        ViewServices().isGridWindow(parent))
        return 0;
    const bool arrow = key >= VK_LEFT && key <= VK_DOWN;
    bool noted = false;
    DWORD start = 0, end = 0;
    if (arrow && HasKey(w, kFieldEditKeyArrowToParent)) {
        PassOn(w, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        noted = start == end;
    }
    const LRESULT r = PassOn(w, WM_KEYDOWN, key, keyFlags ? keyFlags : LPARAM(repeat));
    if (noted) {
        DWORD a = 0, b = 0;
        PassOn(w, EM_GETSEL, WPARAM(&a), LPARAM(&b));
        if (a == b && a == start && parent)
            SendMessageA(parent, kMsgArrowAtEdge, key, LPARAM(w.Value()));
    }
    return r;
}

void SelectTextRun(HWND w, const char *breaks) {
    const int length = int(PassOn(w, WM_GETTEXTLENGTH, 0, 0));
    std::string text(size_t(length) + 1, '\0');
    PassOn(w, WM_GETTEXT, WPARAM(length + 1), LPARAM(text.data()));
    text.resize(std::strlen(text.c_str()));
    DWORD selStart = 0, selEnd = 0;
    PassOn(w, EM_GETSEL, WPARAM(&selStart), LPARAM(&selEnd));
    const std::string skipped = LoadText(kTextSkipAfterBreak, 20);
    auto isBreak = [&](char c) { return c && std::strchr(breaks ? breaks : "", c); };
    auto isSkipped = [&](char c) { return c && skipped.find(c) != std::string::npos; };
    const size_t n = text.size();
    size_t start = std::min<size_t>(selStart, n);
    while (start > 0 && !isBreak(text[start - 1]))
        --start;
    if (start > 0)
        while (start < n && isSkipped(text[start]))
            ++start;
    size_t end = std::min<size_t>(selEnd, n);
    while (end < n && isSkipped(text[end]))
        ++end;
    while (end < n && !isBreak(text[end]))
        ++end;
    LPARAM last = -1;
    if (end < n) {
        ++end;
        while (end < n && isSkipped(text[end]))
            ++end;
        last = LPARAM(end);
    }
    PassOn(w, EM_SETSEL, start, last);
}

bool IsDialogWindow(HWND w) { return w && lstrcmpiA(ClassOf(w, 50).c_str(), "#32770") == 0; }

void SetFieldEditLimits(HWND w, AJoin *join, uint32_t fieldId) {
    auto *d = Doc();
    AJoin *current = d && d->join ? d->join : join;
    const uint16_t type = join ? JoinGetFieldType(join, fieldId) : 0xFFFF;
    if (type != kFieldNumber && type != kFieldText)
        return;
    if (type == kFieldNumber) {
        // Decimals of -1 (any precision) are no decimal places: the field's
        // own width is its limit.
        const uint16_t decimals = JoinGetFieldDecimals(current, fieldId);
        if (decimals != 0 && decimals != 0xFFFF)
            SetKey(w, kFieldEditKeyDecimals, decimals);
    }
    SetKey(w, kFieldEditKeyMaxLength, JoinGetFieldLength(current, fieldId));
}

void SetFieldEditUnlimited(HWND w, AJoin *join, uint32_t fieldId) {
    const uint16_t type = join ? JoinGetFieldType(join, fieldId) : 0xFFFF;
    if (type == kFieldNumber)
        SetKey(w, kFieldEditKeyDecimals, kUnlimitedFieldLength);
    if (type == kFieldNumber || type == kFieldText)
        SetKey(w, kFieldEditKeyMaxLength, kUnlimitedFieldLength);
}

void ClearFieldEditLimits(HWND w) {
    RemoveKey(w, kFieldEditKeyMaxLength);
    RemoveKey(w, kFieldEditKeyDecimals);
}

void SetFieldEditKey(HWND w, int key, uint32_t value) { SetKey(w, key, value); }

HBRUSH FieldEditFillBrush(HWND control, HDC dc) {
    const HANDLE brush = control ? GetPropA(control, kFillBrushProperty) : HANDLE();
    if (!brush)
        return HBRUSH();
    SetBkColor(dc, COLORREF(GetPropA(control, kFillColourProperty).Value()));
    return HBRUSH::FromValue(brush.Value());
}

WNDPROC FieldEditProcAddress() { return State().published; }
void ClearFieldEditProcAddress() { State().published = nullptr; }

int ShowRepeatedMessageById(HWND w, int32_t id, UINT style, const char *text, int32_t number) {
    const uint32_t count = w ? GetPropA(w, kRepeatProperty).Value() + 1 : 3;
    if (w)
        SetPropA(w, kRepeatProperty, HANDLE::FromValue(count));
    if (count <= 2) {
        MessageBeep(style & 0xF0u);
        return 0;
    }
    return ShowMessageById(id, style, text ? text : "", number);
}
