// Editing an entry's text where it stands on its page: a press and release
// on a field of the focused entry (or Tab, Shift+Tab and Shift+Enter from one
// field to the next) hides the field's object and puts a plain edit control
// over it; leaving the field writes its text back into the record. The
// record stays locked and held from the first field to the end of the edit.
//
// Two modes exist: the rich mode serves sections of the notepad type (1296)
// on rich-edit controls (a rich-text field on its own control, a plain
// field on the book window's shared rich editor), the standard mode every
// other section on the platform's EDIT control. Without the rich-edit
// library the rich mode starts no edit.
#include <algorithm>
#include <cstring>
#include <string>

#include "alm32b/container.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/general.h"
#include "alm32b/richtext.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_hooks.h"
#include "book/pageview/pageview_private.h"
#include "book/pageview/rtfedit.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/time.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

using namespace pageview;

namespace {

constexpr int32_t kNoEditField = 4; // an entry's field 4 is never edited in place
constexpr uint32_t kEditCentred = 0x1, kEditRight = 0x2, kEditSingleLine = 0x20;
// Single-line fields scroll sideways, others grow downwards and take Enter.
// (The platform's 0x2000 bit would take digits only: a field takes any
// text.)
constexpr DWORD kStyleSingle = ES_MULTILINE | ES_AUTOHSCROLL,
                kStyleMulti = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
constexpr UINT kMsgTooLong = 10007;
constexpr char kEmptyStored[] = " ";
constexpr int32_t kFar = 32000;
constexpr DWORD kSharedEditorStyle = WS_CHILD | 0xC4;
constexpr LPARAM kSharedEditorLimit = 29999;
constexpr uint32_t kErrCreate = 1, kErrSetup = 114;
constexpr DWORD kRichFontMask = 0xA0000007; // size, face, bold, italic, underline
constexpr int kRichRightTrim = 3;

// The module's edit state, shared by every book window: one edit at a time.
struct OnPageState {
    int32_t rich = 0;        // the record edit runs in rich mode
    int32_t f2Ended = 0;     // F2 ended the edit: its key-up is swallowed
    WNDPROC saved = nullptr; // the editor's procedure before the edit's
};
OnPageState &S() {
    static OnPageState s;
    return s;
}

PCONTAINERCREATE Element(POBJECTTREE node) {
    POBJECTDATA d = node ? PumpObjectAttributes(node) : nullptr;
    return d ? ContainerElement(d) : nullptr;
}
MEMREC *RecordOf(POBJECTTREE node) {
    POBJECTDATA d = node ? PumpObjectAttributes(node) : nullptr;
    return d ? reinterpret_cast<MEMREC *>(d->record) : nullptr;
}
int32_t FieldNumber(POBJECTTREE node) {
    PCONTAINERCREATE e = Element(node);
    return e ? e->field : -1;
}

// From the object up its parents to the first one with flag; null at an
// object that shows no record or when the parents run out.
POBJECTTREE FindAncestor(HWND window, POBJECTTREE node, uint32_t flag) {
    for (POBJECTTREE n = node; n; n = PumpGetObjectParent(window, n)) {
        POBJECTDATA d = PumpObjectAttributes(n);
        if (!d || !d->record)
            return nullptr;
        if (d->flags & flag)
            return n;
    }
    return nullptr;
}
POBJECTTREE OnPage_FindFocusedAncestor(HWND window, POBJECTTREE node) {
    return FindAncestor(window, node, OBJ_FOCUSED);
}
POBJECTTREE OnPage_FindEntryObject(HWND window, POBJECTTREE node) { return FindAncestor(window, node, OBJ_FOCUSABLE); }

// The text value of a field: false when the record holds none, or a value
// that does not end within its size (the reason then pending).
bool FieldText(MEMREC *record, int32_t field, std::string *text) {
    if (!record || field <= 0)
        return false;
    const auto *value = static_cast<const char *>(RsGetField(record, static_cast<uint32_t>(field)));
    int32_t size = value ? RsGetFieldSize(record, static_cast<uint32_t>(field)) : 0;
    if (!value || size <= 0)
        return false;
    const void *end = std::memchr(value, '\0', static_cast<size_t>(size));
    if (!end) {
        PlReportError(RS_ERROR_BAD_VALUE);
        return false;
    }
    text->assign(value, static_cast<const char *>(end));
    return true;
}

int32_t RaiseCancel(HWND window, WPARAM wParam = BE_CANCELMODE_ALL, LPARAM lParam = 0) {
    return PumpRaiseObjectEvent(window, BE_CANCELMODE, wParam, lParam, nullptr, nullptr);
}

void Unlock(MEMREC *record) {
    if (RsIsRecordStored(record))
        RsUnlockRecord(record);
}

// ---- The record edit --------------------------------------------------------------------

int32_t OnPage_BeginRecordEdit(HWND window, MEMREC *record) {
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    const PageViewHooks &hooks = PageViewHookTable();
    if (!hooks.lockRecord || !hooks.lockRecord(window, record, nullptr))
        return PUMP_FAILED;
    S().rich = section && section->dwSectionType == DBID_LINKEDTEXT ? 1 : 0;
    RECORDEDITREQUEST request{section, record, {}};
    int32_t begun =
        PumpRaiseObjectEvent(window, BE_BEGINRECORDEDIT, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    if (begun == PUMP_FAILED || begun == PUMP_HANDLED) {
        Unlock(record);
        return begun;
    }
    if (!RsAddRecordRef(record)) {
        PumpRaiseObjectEvent(window, BE_ENDRECORDEDIT, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
        Unlock(record);
        return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

int32_t OnPage_EndRecordEdit(HWND window, MEMREC *record, BOOL save) {
    RECORDEDITREQUEST request{nullptr, record, {}};
    int32_t result = PUMP_FAILED;
    if (PumpRaiseObjectEvent(window, BE_ENDRECORDEDIT, save ? 1 : 0, reinterpret_cast<LPARAM>(&request), nullptr,
                             nullptr) != PUMP_FAILED) {
        if (!RsIsRecordChanged(record)) {
            Unlock(record);
            result = PUMP_CONTINUE;
        } else if (PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) != PUMP_FAILED) {
            if (save) {
                PPUMPFOCUS focus = PumpGetFocusObject(window);
                PSECTIONINST section = Book_GetSectionFromRecord(window, record);
                RECORDADDREQUEST add{};
                add.record = record;
                add.focused = section && section == Book_GetCurrentSection(window) && focus && focus->record &&
                                      RsCompareIds(focus->record, record) == 0
                                  ? 1
                                  : 0;
                if (PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr) !=
                    PUMP_FAILED) {
                    PostMessageA(window, WM_LBUTTONUP, 0, 0);
                    result = PUMP_CONTINUE;
                } else if (RsIsRecordStored(record) && RsIsRecordChanged(record)) {
                    // The section did not take the lock over: its change
                    // goes, never half written.
                    uint32_t code = PlGetPendingError();
                    Unlock(record);
                    if (code && !PlIsErrorPending())
                        PlReportError(code);
                }
            } else {
                Unlock(record);
                result = PUMP_CONTINUE;
            }
        }
    }
    RsReleaseRecord(record, 0);
    return result;
}

// ---- The plain edit control ----------------------------------------------------------------

int32_t CALLBACK OnPage_OnActivateApp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (inst && inst->hwndPlainEdit && IsWindow(inst->hwndPlainEdit))
        SendMessageA(inst->hwndPlainEdit, WM_ACTIVATEAPP, block->wParam, block->lParam);
    return PUMP_CONTINUE;
}

BOOL OnPage_CreateStandard(HWND window, uint32_t editFlags) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    DWORD align = (editFlags & kEditCentred) ? ES_CENTER : (editFlags & kEditRight) ? ES_RIGHT : 0;
    DWORD style = WS_CHILD | align | ((editFlags & kEditSingleLine) ? kStyleSingle : kStyleMulti);
    HWND edit = CreateWindowExA(0, "EDIT", "", style, 0, 0, 100, 100, window, HMENU::FromValue(ONPAGE_EDIT_ID),
                                g.hInstance, nullptr);
    if (!edit)
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    // The forwarder is registered once per book window; it forwards only
    // while a control exists.
    if (!inst->fActivateForwarder) {
        if (!PumpAddEventEvent(window, WM_ACTIVATEAPP, PUMP_POS_END, nullptr, OnPage_OnActivateApp, nullptr)) {
            DestroyWindow(edit);
            inst->hwndPlainEdit = HWND();
            return FALSE;
        }
        inst->fActivateForwarder = 1;
    }
    inst->hwndPlainEdit = edit;
    SendMessageA(edit, EM_LIMITTEXT, ONPAGE_TEXT_LIMIT, 0);
    SetWindowTextA(edit, "");
    return TRUE;
}

BOOL OnPage_DestroyStandard(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (inst && inst->hwndPlainEdit && IsWindow(inst->hwndPlainEdit)) {
        DestroyWindow(inst->hwndPlainEdit);
        inst->hwndPlainEdit = HWND();
    }
    return TRUE;
}

// Writes the editor's text into the field (a changed text only; an emptied
// one as " "), then registers a cost code or rate where the section keeps
// them. False with the reason pending; nothing is written then.
bool SaveText(HWND window, HWND editor, POBJECTTREE field) {
    MEMREC *record = RecordOf(field);
    int32_t number = FieldNumber(field);
    int32_t length = GetWindowTextLengthA(editor);
    std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
    GetWindowTextA(editor, text.data(), static_cast<int>(text.size()));
    text.resize(std::strlen(text.c_str()));
    std::string current;
    if (!FieldText(record, number, &current))
        return PlIsErrorPending() ? false : PlReportError(RS_ERROR_FAILED, "field") != 0;
    if (text == current)
        return true;
    if (text.empty())
        return RsSetField(record, static_cast<uint32_t>(number), kEmptyStored, -1) != 0;
    if (!RsSetField(record, static_cast<uint32_t>(number), text.c_str(), -1))
        return false;
    // A changed text of a dated section's cost field (11 code, 12 rate)
    // joins the book's list of cost codes or customers.
    PSECTIONINST section = Book_GetSectionFromRecord(BookGetBookWindow(window), record);
    uint32_t flags = 0;
    if (!section)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "section") != 0;
    if (!BookGetSectionFlags(section, &flags))
        return false;
    constexpr uint32_t kDated = 0x2, kFieldCostCode = 11, kFieldCostRate = 12;
    if (!(flags & kDated))
        return true;
    if (number == static_cast<int32_t>(kFieldCostCode))
        return CostCode_OnPageRegisterNewCostCode(window, record, text.c_str()) != 0;
    if (number == static_cast<int32_t>(kFieldCostRate))
        return CostCode_OnPageRegisterNewCostRate(window, record, text.c_str()) != 0;
    return true;
}

// ---- Ending a field edit ----------------------------------------------------------------------

BOOL OnPage_EndFieldEditStandard(HWND window, POBJECTTREE field, BOOL save) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || PumpRaiseObjectEvent(window, BE_ENDFIELDEDIT, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return FALSE;
    HWND editor = inst->hwndPlainEdit;
    if (save && editor && !SaveText(window, editor, field))
        return FALSE;
    PumpShowObject(window, field);
    if (inst->pEditPurge)
        PumpRemoveObjectEvent(window, field, PUMP_LIST_A, inst->pEditPurge);
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_CLIPCHILDREN);
    if (editor && IsWindow(editor)) {
        ShowWindow(editor, SW_HIDE);
        SetWindowTextA(editor, "");
    }
    inst->pEditObject = nullptr;
    inst->pEditPurge = nullptr;
    SetFocus(window);
    inst->hwndFocusEdit = HWND();
    if (S().saved && editor && IsWindow(editor))
        SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(S().saved));
    S().saved = nullptr;
    OnPage_DestroyStandard(window);
    UpdateWindow(window);
    return TRUE;
}

// The editor of a field in rich mode: its own control for a rich-text
// field, else the shared rich editor (null without the library).
CTsyRichEdit *RichEditorOf(PBOOKINST inst, POBJECTTREE field, bool *own) {
    POBJECTDATA d = field ? PumpObjectAttributes(field) : nullptr;
    *own = d && d->dwClass == BOOK_CLASS_RICHTEXT;
    return *own ? RTF_ControlOfObject(field) : inst->pRichEditor;
}

BOOL OnPage_EndFieldEdit(HWND window, POBJECTTREE field, BOOL save) {
    if (!S().rich)
        return OnPage_EndFieldEditStandard(window, field, save);
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    bool own = false;
    CTsyRichEdit *editor = RichEditorOf(inst, field, &own);
    if (PumpRaiseObjectEvent(window, BE_ENDFIELDEDIT, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return FALSE;
    HWND control = editor ? editor->Window() : HWND();
    MEMREC *record = RecordOf(field);
    const auto number = static_cast<uint32_t>(FieldNumber(field));
    if (editor && save) {
        if (own ? !RTF_SaveToDatabase(editor, record, number, FALSE) : !SaveText(window, control, field))
            return FALSE;
    } else if (editor && own && !RTF_LoadFromDatabase(window, editor, record, number, FALSE)) {
        return FALSE;
    }
    PumpShowObject(window, field);
    if (inst->pEditPurge)
        PumpRemoveObjectEvent(window, field, PUMP_LIST_A, inst->pEditPurge);
    if (control && IsWindow(control)) {
        if (S().saved)
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(S().saved));
        SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        ShowWindow(control, SW_HIDE);
        if (!own)
            SetWindowTextA(control, "");
    }
    S().saved = nullptr;
    inst->pEditObject = nullptr;
    inst->pEditPurge = nullptr;
    SetFocus(window);
    inst->hwndFocusEdit = HWND();
    UpdateWindow(window);
    return TRUE;
}

// Ends the field edit and then the record edit. A field whose text could not
// be saved is left unsaved: its editor goes, and the record's change with
// it.
BOOL OnPage_EndEdit(HWND window, HWND, POBJECTTREE field, BOOL save) {
    PBOOKINST inst = BookGetInstance(window);
    MEMREC *record = RecordOf(field);
    if (record)
        RsAddRecordRef(record);
    BOOL saved = OnPage_EndFieldEdit(window, field, save);
    if (!saved && inst && inst->pEditObject == field) {
        uint32_t code = PlGetPendingError();
        PlClearError();
        OnPage_EndFieldEdit(window, field, FALSE);
        if (code)
            PlReportError(code);
    }
    if (record) {
        OnPage_EndRecordEdit(window, record, save && saved);
        RsReleaseRecord(record, 0);
    }
    if (inst)
        inst->hEditAccel = HACCEL();
    return TRUE;
}

// ---- Ending on outside events -------------------------------------------------------------------

int32_t CALLBACK FieldString_OnCancelModeStandard(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto field = reinterpret_cast<POBJECTTREE>(data->word5);
    if (block->lParam) {
        auto *asked = reinterpret_cast<PSECTIONINST>(block->lParam);
        POBJECTDATA d = PumpObjectAttributes(field);
        PSECTIONINST mine = d ? BookObjectSection(d) : nullptr;
        if (BookGetDividerFromSection(window, asked) != BookGetDividerFromSection(window, mine))
            return PUMP_CONTINUE;
    }
    OnPage_EndEdit(window, HWND::FromValue(static_cast<uint32_t>(data->word4)), field, TRUE);
    return PUMP_CONTINUE;
}

int32_t CALLBACK FieldString_OnCancelMode(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (!S().rich)
        return FieldString_OnCancelModeStandard(block, data);
    auto field = reinterpret_cast<POBJECTTREE>(data->word5);
    if (block->lParam) {
        // A request about another section leaves the edit running; one
        // about this section or the one before it (the facing page) ends it.
        auto *asked = reinterpret_cast<PSECTIONINST>(block->lParam);
        POBJECTDATA d = PumpObjectAttributes(field);
        PSECTIONINST mine = d ? BookObjectSection(d) : nullptr;
        if (asked != mine && (!mine || asked != mine->previous))
            return PUMP_CONTINUE;
    }
    OnPage_EndEdit(block->hwnd, HWND::FromValue(static_cast<uint32_t>(data->word4)), field, TRUE);
    return PUMP_CONTINUE;
}

// A press on the book window outside the edited entry ends the edit. A
// press on empty page space moves no focus, so without this nothing would
// end it; a press on another field of the entry moves the editor there
// (FieldString_OnLButtonDown) and keeps the record edit.
int32_t CALLBACK OnPage_OnPressElsewhere(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto field = reinterpret_cast<POBJECTTREE>(data->word5);
    POBJECTTREE entry = field ? OnPage_FindEntryObject(window, field) : nullptr;
    POBJECTDATA d = entry ? PumpObjectAttributes(entry) : nullptr;
    POINT at{static_cast<int16_t>(LOWORD(block->lParam)), static_cast<int16_t>(HIWORD(block->lParam))};
    if (d && PtInRect(&d->rect, at))
        return PUMP_CONTINUE;
    return RaiseCancel(window) == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
}

int32_t CALLBACK OnPage_OnSysCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    block->callDefault = 1;
    switch (block->wParam & 0xFFF0) {
    case SC_SIZE:
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_CLOSE:
    case SC_RESTORE:
        RaiseCancel(block->hwnd);
        break;
    default:
        break;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK OnPage_OnObjectPurge(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    if (RaiseCancel(block->hwnd) == PUMP_FAILED)
        return PUMP_FAILED;
    if (PBOOKINST inst = BookGetInstance(block->hwnd)) {
        inst->pEditPurge = nullptr;
        inst->pEditObject = nullptr;
    }
    return PUMP_CONTINUE;
}

// ---- Keys inside the editor ----------------------------------------------------------------------

bool KeyDown(int key) { return GetKeyState(key) < 0; }

LRESULT PassOn(WNDPROC saved, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(control))
        return 0;
    return saved ? CallWindowProcA(saved, control, message, wParam, lParam)
                 : DefWindowProcA(control, message, wParam, lParam);
}

LRESULT CALLBACK OnPageEdit_SubClass(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC saved = S().saved;
    HWND window = BookGetBookWindow(control);
    PBOOKINST inst = BookGetInstance(window);
    POBJECTTREE field = inst ? inst->pEditObject : nullptr;
    if (!IsWindowVisible(control) || !field)
        return PassOn(saved, control, message, wParam, lParam);
    POBJECTDATA d = PumpObjectAttributes(field);
    const bool own = d && d->dwClass == BOOK_CLASS_RICHTEXT;
    PCONTAINERCREATE e = Element(field);
    const bool single = e && (e->textFlags & kEditSingleLine);
    switch (message) {
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_INSERT:
            if (KeyDown(VK_SHIFT))
                return SendMessageA(control, WM_PASTE, 0, 0);
            break;
        case VK_ESCAPE:
            if (!own)
                OnPage_EndEdit(window, control, field, FALSE);
            return 0;
        case VK_TAB: {
            if (own)
                break;
            if (KeyDown(VK_CONTROL)) {
                static const char kTab[] = "\t";
                PassOn(saved, control, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(kTab));
                return 0;
            }
            int32_t moved = OnPage_TabToNextField(window, field, KeyDown(VK_SHIFT) ? FALSE : TRUE);
            if (moved == 1)
                return OnPage_EndEdit(window, control, field, TRUE) ? 0
                                                                    : PassOn(saved, control, message, wParam, lParam);
            if (moved == 2)
                return 0;
            break;
        }
        case VK_F2:
            if (OnPage_EndEdit(window, control, field, TRUE)) {
                S().f2Ended = 1;
                return 0;
            }
            break;
        case VK_RETURN:
            if (single)
                return 0;
            break;
        default:
            break;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_F2) {
            if (S().f2Ended) {
                S().f2Ended = 0;
                return 0;
            }
            if (OnPage_EndEdit(window, control, field, TRUE))
                return 0;
        } else if (wParam == VK_ESCAPE || (wParam == VK_TAB && !own)) {
            return 0;
        }
        break;
    case WM_CHAR:
        if ((wParam == '\t' && !own) || (wParam == '\r' && single))
            return 0;
        break;
    case WM_SETFOCUS:
        inst->hwndFocusEdit = control;
        inst->hEditAccel = g.hEditAccel;
        break;
    default:
        break;
    }
    return PassOn(saved, control, message, wParam, lParam);
}

// ---- Beginning a field edit -------------------------------------------------------------------------

bool AddEditTransient(HWND window, uint32_t event, uint8_t position, const STATICEVENTDATA *data,
                      PUMPEVENTPROC handler) {
    return PumpAddTransientEventEvent(window, event, position, data, handler, nullptr, BE_ENDFIELDEDIT) != 0;
}

// The edit rectangle of a field: its section's answer to 5522, else the
// field's visible rectangle.
bool FieldRect(HWND window, POBJECTTREE field, RECT *rect) {
    EVENTPARMBLOCK asked{};
    *rect = RECT{};
    if (PumpPerformObjectEvent(window, BE_GETFIELDRECT, 0, reinterpret_cast<LPARAM>(rect), field, &asked) ==
        PUMP_FAILED)
        return false;
    return asked.result || PumpGetLargestBoundingRect(window, field, rect);
}

// Puts the caret where the press was (book window coordinates), or selects
// the whole text.
void PlaceCaret(HWND window, HWND editor, const POINT *point) {
    POINT at{0, 0};
    if (point) {
        at = *point;
        ClientToScreen(window, &at);
        ScreenToClient(editor, &at);
    }
    SendMessageA(editor, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    if (!point)
        SendMessageA(editor, EM_SETSEL, 0, -1);
}

BOOL OnPage_BeginFieldEditStandard(HWND window, POBJECTTREE field, const POINT *point) {
    PBOOKINST inst = BookGetInstance(window);
    PCONTAINERCREATE e = Element(field);
    if (!inst || !e || !OnPage_CreateStandard(window, e->textFlags))
        return FALSE;
    HWND editor = inst->hwndPlainEdit;
    inst->pEditObject = field;
    std::string text;
    RECT r{};
    if (!FieldText(RecordOf(field), e->field, &text)) {
        OnPage_DestroyStandard(window);
        return FALSE;
    }
    SetWindowPos(editor, HWND(), 0, 0, kFar, kFar, SWP_NOZORDER);
    SetWindowTextA(editor, "");
    if (e->font >= BOOK_FONT_FIRST && e->font <= BOOK_FONT_LAST)
        if (HGDIOBJ font = BookGetStockObject(window, static_cast<uint32_t>(e->font)))
            SendMessageA(editor, WM_SETFONT, static_cast<WPARAM>(font.Value()), 1);
    if (!FieldRect(window, field, &r)) {
        OnPage_DestroyStandard(window);
        return FALSE;
    }
    PumpHideObject(window, field);
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_CLIPCHILDREN);
    UpdateWindow(window);
    auto undo = [&] {
        SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_CLIPCHILDREN);
        ShowWindow(editor, SW_HIDE);
        return FALSE;
    };
    SetWindowPos(editor, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    ShowWindow(editor, SW_SHOW);
    SetFocus(editor);
    inst->hwndFocusEdit = editor;
    // Our limit: a longer text is edited in the entry dialog.
    const bool fits = text.size() <= static_cast<size_t>(ONPAGE_TEXT_LIMIT);
    SetWindowTextA(editor, fits ? text.c_str() : "");
    UpdateWindow(editor);
    PlaceCaret(window, editor, point);
    STATICEVENTDATA context{};
    context.word4 = editor.Value();
    context.word5 = reinterpret_cast<uintptr_t>(field);
    STATICEVENTDATA translate = context;
    translate.word3 = BE_CANCELMODE;
    if (!AddEditTransient(window, BE_CANCELMODE, PUMP_POS_END, &context, FieldString_OnCancelMode) ||
        !AddEditTransient(window, PE_FOCUSCHANGED, PUMP_POS_END, &translate, PumpFMTranslateEvent) ||
        !AddEditTransient(window, WM_SYSCOMMAND, PUMP_POS_END, nullptr, OnPage_OnSysCommand) ||
        !AddEditTransient(window, WM_LBUTTONDOWN, PUMP_POS_FRONT, &context, OnPage_OnPressElsewhere) ||
        !AddEditTransient(window, WM_RBUTTONDOWN, PUMP_POS_FRONT, &context, OnPage_OnPressElsewhere))
        return undo();
    inst->pEditPurge =
        PumpAddObjectEvent(window, field, PUMP_LIST_A, PUMP_POS_END, PE_OBJECTPURGE, OnPage_OnObjectPurge);
    if (!inst->pEditPurge)
        return undo();
    if (!fits || GetWindowTextLengthA(editor) != static_cast<int>(text.size())) {
        // The edit is over (its record edit too): the entry dialog takes the
        // entry, and whatever it answers the field edit does not run.
        OnPage_EndEdit(window, editor, field, FALSE);
        PlMessageBox(window, g.hResources, g.pszAppName, kMsgTooLong, MB_ICONINFORMATION, nullptr);
        const PageViewHooks &hooks = PageViewHookTable();
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        STATICEVENTDATA none{};
        if (!hooks.editEntry || hooks.editEntry(&block, &none) == PUMP_FAILED)
            PlShowPendingError(window);
        return TRUE;
    }
    S().f2Ended = 0;
    S().saved = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OnPageEdit_SubClass)));
    return TRUE;
}

// A plain field on the shared rich editor: the field's font, alignment
// and text. False when the record holds no text for it.
bool PrepareSharedEditor(HWND window, CTsyRichEdit *editor, POBJECTTREE field) {
    PCONTAINERCREATE e = Element(field);
    HWND control = editor->Window();
    CHARFORMATA f{};
    if (e && e->font && RTF_StockFontFormat(window, window, e->font, 400, &f)) {
        f.dwMask = kRichFontMask;
        SendMessageA(control, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&f));
    }
    PARAFORMAT p{};
    p.cbSize = sizeof p;
    p.dwMask = PFM_ALIGNMENT;
    const uint32_t flags = e ? e->textFlags : 0;
    p.wAlignment = (flags & kEditCentred) ? PFA_CENTER : (flags & kEditRight) ? PFA_RIGHT : PFA_LEFT;
    SendMessageA(control, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
    std::string text;
    if (!FieldText(RecordOf(field), FieldNumber(field), &text))
        return false;
    SetWindowTextA(control, text.c_str());
    return true;
}

BOOL OnPage_BeginFieldEdit(HWND window, POBJECTTREE field, const POINT *point) {
    if (!S().rich)
        return OnPage_BeginFieldEditStandard(window, field, point);
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || (!inst->fRichEditorMade && !OnPage_Create(window)))
        return FALSE;
    bool own = false;
    CTsyRichEdit *editor = RichEditorOf(inst, field, &own);
    if (!editor)
        return FALSE;
    inst->pEditObject = field;
    if (!own && !PrepareSharedEditor(window, editor, field))
        return FALSE;
    RECT r{};
    if (!FieldRect(window, field, &r))
        return FALSE;
    HWND control = editor->Window();
    PumpHideObject(window, field);
    r.right -= kRichRightTrim;
    editor->Move(&r);
    ShowWindow(control, SW_SHOW);
    S().f2Ended = 0;
    S().saved = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OnPageEdit_SubClass)));
    SetFocus(control);
    inst->hwndFocusEdit = control;
    inst->hEditAccel = g.hEditAccel;
    PlaceCaret(window, control, point);
    STATICEVENTDATA context{};
    context.word4 = control.Value();
    context.word5 = reinterpret_cast<uintptr_t>(field);
    STATICEVENTDATA translate = context;
    translate.word3 = BE_CANCELMODE;
    if (AddEditTransient(window, BE_CANCELMODE, PUMP_POS_END, &context, FieldString_OnCancelMode) &&
        AddEditTransient(window, PE_FOCUSCHANGED, PUMP_POS_END, &translate, PumpFMTranslateEvent) &&
        AddEditTransient(window, WM_LBUTTONDOWN, PUMP_POS_FRONT, &context, OnPage_OnPressElsewhere) &&
        AddEditTransient(window, WM_RBUTTONDOWN, PUMP_POS_FRONT, &context, OnPage_OnPressElsewhere) &&
        (inst->pEditPurge =
             PumpAddObjectEvent(window, field, PUMP_LIST_A, PUMP_POS_END, PE_OBJECTPURGE, OnPage_OnObjectPurge)))
        return TRUE;
    SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(S().saved));
    S().saved = nullptr;
    SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    ShowWindow(control, SW_HIDE);
    return FALSE;
}

// ---- Moving from field to field ---------------------------------------------------------------------

struct TabSearch {
    POBJECTTREE current;
    bool passed;
    POBJECTTREE found;
};

// Whether the walk has passed the field it starts from (node itself
// included: it is passed and never a target).
bool PastCurrent(TabSearch *s, POBJECTTREE node) {
    if (node == s->current) {
        s->passed = true;
        return false;
    }
    return s->passed;
}

BOOL CALLBACK OnPage_ObjectCallbackStandard(HWND, POBJECTTREE node, void *user) {
    auto *s = static_cast<TabSearch *>(user);
    if (!PastCurrent(s, node))
        return TRUE;
    POBJECTDATA d = PumpObjectAttributes(node);
    PCONTAINERCREATE e = d ? ContainerElement(d) : nullptr;
    if (!d || d->dwClass != BOOK_CLASS_CONTAINED || !e || (e->kind & 0xFFu) != CK_FIELD ||
        (e->valueType & 0xFFu) != CV_TEXT)
        return TRUE;
    std::string text;
    if (!FieldText(reinterpret_cast<MEMREC *>(d->record), e->field, &text))
        // A field without a value is passed over; one whose value cannot be
        // read stops the search.
        return PlIsErrorPending() ? FALSE : TRUE;
    if (text.empty())
        return TRUE;
    s->found = node;
    return FALSE;
}

// Rich mode: a rich-text field (kind 16) is remembered and the walk goes
// on, so that a later one or a later text with a value takes its place.
BOOL CALLBACK OnPage_ObjectCallback(HWND window, POBJECTTREE node, void *user) {
    auto *s = static_cast<TabSearch *>(user);
    if (!PastCurrent(s, node))
        return TRUE;
    POBJECTDATA d = PumpObjectAttributes(node);
    PCONTAINERCREATE e = d ? ContainerElement(d) : nullptr;
    if (!d || !e || PumpGetBaseClass(window, d->dwClass) != BOOK_CLASS_CONTAINED)
        return TRUE;
    const uint32_t kind = e->kind & 0xFFu;
    if (kind == CK_RICHTEXT) {
        s->found = node;
        return TRUE;
    }
    if ((kind != CK_FIELD && kind != CK_CUSTOM) || (e->valueType & 0xFFu) != CV_TEXT)
        return TRUE;
    std::string text;
    if (!FieldText(reinterpret_cast<MEMREC *>(d->record), e->field, &text))
        return FALSE;
    if (text.empty())
        return TRUE;
    s->found = node;
    return FALSE;
}

// ---- Starting an edit with the mouse ------------------------------------------------------------

// Ends a press that did not become an edit: no field is pending, and the
// reason is shown.
int32_t Dropped(HWND window) {
    if (PBOOKINST inst = BookGetInstance(window))
        inst->pEditObject = nullptr;
    PlShowPendingError(window);
    return PUMP_FAILED;
}

// The next mode cancel between the press and its release (a drag that
// starts, a menu, another click) drops the pending edit.
int32_t CALLBACK FieldString_OnDragStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    if (PBOOKINST inst = BookGetInstance(window))
        inst->pEditObject = nullptr;
    auto field = reinterpret_cast<POBJECTTREE>(data->word3);
    auto upRegistration = reinterpret_cast<PPUMPOBJHANDLER>(data->word5);
    if (field && upRegistration)
        PumpRemoveObjectEvent(window, field, PUMP_LIST_A, upRegistration);
    return PUMP_CONTINUE;
}

int32_t CALLBACK FieldString_OnLButtonUp(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    HWND window = block->hwnd;
    if (FieldNumber(node) == kNoEditField) {
        RaiseCancel(window);
        return Dropped(window);
    }
    POINT point{block->x, block->y};
    // The cancel also runs FieldString_OnDragStart, which takes this
    // handler away.
    if (RaiseCancel(window) == PUMP_FAILED)
        return Dropped(window);
    // A second press within the double-click time opens the entry dialog
    // instead; the messages that come meanwhile go their usual way.
    const DWORD start = GetTickCount(), wait = GetDoubleClickTime();
    const PageViewHooks &hooks = PageViewHookTable();
    while (GetTickCount() - start < wait) {
        MSG message{};
        if (!PeekMessageA(&message, HWND(), 0, 0, PM_REMOVE))
            break;
        if (message.message == WM_LBUTTONDBLCLK) {
            EVENTPARMBLOCK edit{};
            edit.hwnd = window;
            STATICEVENTDATA none{};
            if (!hooks.editEntry || hooks.editEntry(&edit, &none) == PUMP_FAILED)
                return Dropped(window);
            return PUMP_HANDLED;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (message.message == WM_KEYDOWN)
            continue;
        if (hooks.handleMessage)
            hooks.handleMessage(window, &message);
    }
    if (!PumpGetInstance(window) || !PumpObjectAttributes(node) || PumpIsObjectPendingDelete(node))
        return PUMP_CONTINUE; // the field went while the messages ran
    MEMREC *record = RecordOf(node);
    int32_t begun = OnPage_BeginRecordEdit(window, record);
    if (begun == PUMP_FAILED)
        return Dropped(window);
    if (begun == PUMP_HANDLED)
        return PUMP_HANDLED;
    if (OnPage_BeginFieldEdit(window, node, &point))
        return PUMP_CONTINUE;
    RsAddRecordRef(record);
    OnPage_EndRecordEdit(window, record, FALSE);
    RsReleaseRecord(record, 0);
    return Dropped(window);
}

} // namespace

int32_t CALLBACK FieldString_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_FAILED;
    if (!OnPage_FindFocusedAncestor(window, node))
        return PUMP_CONTINUE;
    POINT point{block->x, block->y};
    POBJECTTREE editing = inst->pEditObject;
    if (editing && editing != node && RecordOf(editing) == RecordOf(node) && RsIsRecordLocked(RecordOf(node))) {
        // Another field of the entry being edited: the edit moves there.
        if (FieldNumber(node) == kNoEditField) {
            RaiseCancel(window);
            return Dropped(window);
        }
        OnPage_EndFieldEdit(window, editing, TRUE);
        return OnPage_BeginFieldEdit(window, node, &point) ? PUMP_HANDLED : Dropped(window);
    }
    if (editing == node && inst->hwndPlainEdit)
        return PUMP_CONTINUE; // a press in the field being edited is the control's
    if (RaiseCancel(window) == PUMP_FAILED)
        return Dropped(window);
    inst->pEditObject = node;
    PPUMPOBJHANDLER up =
        PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, WM_LBUTTONUP, FieldString_OnLButtonUp);
    STATICEVENTDATA context{};
    context.word3 = reinterpret_cast<uintptr_t>(node);
    context.word5 = reinterpret_cast<uintptr_t>(up);
    if (!up || !PumpAddTransientEventEvent(window, BE_CANCELMODE, PUMP_POS_END, &context, FieldString_OnDragStart,
                                           nullptr, BE_CANCELMODE)) {
        if (up)
            PumpRemoveObjectEvent(window, node, PUMP_LIST_A, up);
        return Dropped(window);
    }
    return PUMP_CONTINUE;
}

int32_t OnPage_TabToNextField(HWND window, POBJECTTREE field, BOOL forward) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_FAILED;
    POBJECTTREE container = OnPage_FindEntryObject(window, field);
    TabSearch search{field, field == container, nullptr};
    PUMPENUMPROC visit = S().rich ? OnPage_ObjectCallback : OnPage_ObjectCallbackStandard;
    auto walk = [&] {
        return forward ? PumpEnumerateObjectChildren(window, container, visit, &search)
                       : PumpEnumObjectChildrenBack(window, container, visit, &search);
    };
    walk();
    if (!search.found && search.passed && field != container && !PlIsErrorPending())
        walk();
    if (!search.found)
        return PlIsErrorPending() ? PUMP_FAILED : PUMP_CONTINUE;
    if (FieldNumber(search.found) == kNoEditField) {
        RaiseCancel(window);
        return PUMP_FAILED;
    }
    if (inst->pEditObject)
        OnPage_EndFieldEdit(window, inst->pEditObject, TRUE);
    MEMREC *record = RecordOf(search.found);
    if (!RsIsRecordLocked(record) && OnPage_BeginRecordEdit(window, record) == PUMP_FAILED)
        return PUMP_FAILED;
    return OnPage_BeginFieldEdit(window, search.found, nullptr) ? PUMP_HANDLED : PUMP_FAILED;
}

BOOL OnPage_Create(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !RTF_IsAvailable())
        return TRUE;
    auto *editor = new CTsyRichEdit();
    if (!editor->Create(window, nullptr, ONPAGE_EDIT_ID, kSharedEditorStyle, g.hInstance)) {
        delete editor;
        return PlReportError(kErrCreate, "") && false;
    }
    if (editor->Setup(nullptr, nullptr, nullptr, HWND()) < 0) {
        delete editor;
        return PlReportError(kErrSetup) && false;
    }
    SendMessageA(editor->Window(), EM_EXLIMITTEXT, 0, kSharedEditorLimit);
    inst->pRichEditor = editor;
    inst->fRichEditorMade = 1;
    return TRUE;
}

BOOL OnPage_Destroy(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (inst && inst->fRichEditorMade) {
        delete inst->pRichEditor;
        inst->pRichEditor = nullptr;
        inst->fRichEditorMade = 0;
    }
    return TRUE;
}

int32_t CALLBACK FieldString_OnQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (OnPage_FindFocusedAncestor(block->hwnd, node))
        PumpFMIBeamQueryCursor(block, node, data);
    return PUMP_CONTINUE;
}
