// Field box editing (see fieldboxedit.h).
#include "kestrane/formview/fieldboxedit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/fieldedit.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

namespace {

bool FindMode() { return Doc() && (Doc()->modeWord & kModeFind); }
bool BrowseMode() {
    return Doc() && (Doc()->modeWord & (kModeDesign | kModeRecordsShown | kModePreview)) == kModeRecordsShown;
}

// Message 5's rectangle flag of the value area.
constexpr uint32_t kValueArea = 0x02;
// Flags of message 18.
constexpr uint32_t kPlaceControl = 0x10, kPlaceOutOfSight = 0x04;
constexpr uint32_t kOneLineStyle = ES_MULTILINE | ES_AUTOHSCROLL;
constexpr uint32_t kManyLineStyle = ES_MULTILINE | ES_AUTOVSCROLL;
constexpr UINT kMsgSetFont = WM_SETFONT;
constexpr int kNotifyUpdate = EN_UPDATE;
constexpr int kNotifyScrolled = EN_VSCROLL;

// The memo bar's two process-wide switches: one echo of the editor's own
// scroll notification is skipped after the bar scrolled it.
struct ScrollBarSync {
    bool skipEcho = false;
    bool scrolling = false;
};
ScrollBarSync &BarSync() {
    static ScrollBarSync sync;
    return sync;
}

uint32_t FieldOf(const DesignObject *o) { return FieldDataWord(o, kFbFieldId); }

// List kinds of a field box (its list-kind word).
constexpr uint32_t kListKindCombo = 0x0100, kListKindListBox = 0x0200, kListKindDropDownList = 0x0300;
// Room of a date or time put into a field.
constexpr size_t kInsertedTextRoom = 64;
// Set on the field's editor while a whole value is put in.
constexpr const char *kFormatOffProperty = "FormatOff";

// Edit > Insert on the field being edited: by the field's type; a list
// field only as a drop-down list in find mode (the others answer as the
// bound-field procedure does).
int32_t InsertCommandState(DesignObject *o, uint32_t command) {
    const uint32_t kind = GetFieldObjectListKind(o);
    if (kind && !(kind == kListKindDropDownList && FindMode()))
        return -1;
    AJoin *join = Doc() ? Doc()->join : nullptr;
    switch (join ? JoinGetFieldType(join, FieldOf(o)) : 0xFFFF) {
    case kFieldText:
    case kFieldMemo:
        return command != IDM_INSERT_VALUE ? 1 : 0;
    case kFieldDate:
        return command == IDM_INSERT_DATE ? 1 : 0;
    case kFieldTime:
        return command == IDM_INSERT_TIME ? 1 : 0;
    default:
        return 0;
    }
}

// The message of a value the record layer would not take, by the field's type.
int32_t RefusalMessage(const DesignObject *o, int32_t status) {
    if (status != kRecordValueNoConvert)
        return 0;
    AJoin *join = Doc() ? Doc()->join : nullptr;
    switch (join ? JoinGetFieldType(join, FieldOf(o)) : 0xFFFF) {
    case kFieldNumber:
        return 32979;
    case kFieldDate:
        return 32980;
    case kFieldTime:
        return 32981;
    default:
        return 32976;
    }
}

// The control's text into a new movable block of its length + 1 bytes.
HGLOBAL ReadControlText(HWND control, uint32_t *size) {
    const int length = int(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(length) + 1);
    if (!block)
        return HGLOBAL();
    if (auto *p = static_cast<char *>(GlobalLock(block))) {
        SendMessageA(control, WM_GETTEXT, WPARAM(length + 1), LPARAM(p));
        p[length] = 0;
        *size = uint32_t(std::strlen(p) + 1);
        GlobalUnlock(block);
    }
    return block;
}

// Stores a text block (size: its length + 1) into the record, which takes
// the block over: 0, or the record layer's status.
int32_t StoreTextBlock(DesignObject *o, HGLOBAL block, uint32_t size, AJoinRecord *record) {
    if (!block)
        return kRecordNotChangeable;
    if (o->flags & kFieldValueBlock) {
        if (SetRecordFieldFromHandle(FieldOf(o), record, block, size, 0))
            return 0;
        GlobalFree(block);
        return kRecordNotChangeable;
    }
    std::string text(static_cast<const char *>(GlobalLock(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    // A typed number is checked as a number: the conversion into the record
    // would take the digits of any text.
    AJoin *join = Doc() ? Doc()->join : nullptr;
    if (!text.empty() && join && JoinGetFieldType(join, FieldOf(o)) == kFieldNumber && !FindMode()) {
        FieldDescriptor general{};
        general.type = kFieldNumber;
        general.decimals = -1;
        double value = 0;
        int32_t status = 0;
        if (!XValidNum(&general, text.c_str(), &value, &status) || status != 0)
            return kRecordValueNoConvert;
    }
    FieldConversion conversion{};
    return SetRecordFieldValue(record, FieldOf(o), text.c_str(), &conversion, 0);
}

// Stores the control's text into the record: 0, or the record layer's status.
int32_t StoreControlText(DesignObject *o, HWND control, AJoinRecord *record) {
    uint32_t size = 0;
    HGLOBAL block = ReadControlText(control, &size);
    return StoreTextBlock(o, block, size, record);
}

// The rows a drop-down list shows below its field.
constexpr int32_t kDropDownRows = 8;

// A field box with a value list is edited in its list control: an editable
// combo box (list kind 0x0100, and any list in find mode), or a drop-down
// list; the list box kind, where it keeps no list on the view, is edited as
// a drop-down list too. 0, or 1 when the control could not be made.
ObjectResult BeginListEdit(DesignObject *o, AJoinRecord *record, const std::string &text, bool find) {
    DocumentData *d = Doc();
    const uint32_t kind = GetFieldObjectListKind(o) & kFieldListKind;
    const uint32_t style = (kind == kFieldListCombo || find) ? kListControlCombo : kListControlDropDownList;
    FieldListState templ{};
    templ.fieldId = FieldOf(o);
    for (uint32_t i = 0; i < 4; ++i)
        templ.listFieldIds[i] = FieldDataWord(o, kFbListFieldIds + 4 * i);
    templ.source = record;
    if (templ.listFieldIds[0] == kNoField)
        templ.fixedList = HGLOBAL::FromValue(FieldDataWord(o, kFbValueList));
    std::snprintf(templ.currentText, sizeof templ.currentText, "%s", text.c_str());
    RECT area = FieldBoxClientRect(o, kValueArea);
    HFONT font = CreateFontFromSpec(o->style.font, 0);
    TEXTMETRICA tm{};
    if (HDC dc = GetDC(d->window)) {
        HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
        GetTextMetricsA(dc, &tm);
        if (font)
            SelectObject(dc, old);
        ReleaseDC(d->window, dc);
    }
    area.bottom += kDropDownRows * std::max<int32_t>(tm.tmHeight, 1);
    HWND control = CreateFieldListControl(style, area, d->window, kFieldComboControlId, HINSTANCE(), &templ, font);
    if (!control)
        return 1;
    SetPropA(control, kIsFieldObjectProperty, HANDLE::FromValue(FieldOf(o)));
    SetPropA(control, kObjectProperty, HANDLE::FromValue(ObjectIndexOf(o)));
    ShowWindow(control, SW_SHOW);
    SetFieldPrefixWord(o, kPrefixEditWindow, control.Value());
    return 0;
}

// The text a list control chose (for the value field when the list shows
// another: a lookup pair) in a new block; *changed whether it differs from
// the text the control began with.
HGLOBAL ListControlText(HWND control, bool *changed, uint32_t *size) {
    HWND list = GetListControlOfWindow(control);
    // A combo box's typed text may be long: the room comes from its length.
    const LRESULT length = SendMessageA(list, kListMsgTextLength, 0, 0);
    std::vector<char> room(std::max<size_t>(length > 0 ? size_t(length) + 1 : 1, kListTextRoom), 0);
    char *text = room.data();
    *changed = SendMessageA(list, kListMsgGetText, 0, reinterpret_cast<LPARAM>(text)) != 0;
    FieldListState *s = LockListState(list);
    const bool pair =
        s && s->listFieldIds[1] != kNoField && s->listFieldIds[1] != 0 && s->listFieldIds[1] != s->listFieldIds[0];
    if (s)
        ReleaseListState(list);
    if (pair && text[0])
        SendMessageA(list, kListMsgConvert, 0, reinterpret_cast<LPARAM>(text));
    *size = uint32_t(std::strlen(text) + 1);
    return CopyToBlock(text, std::strlen(text));
}

// The kept list box's choice stored into the record when it differs from
// the record's value: 0, or the record layer's status.
int32_t StoreKeptListChoice(DesignObject *o, HWND box, AJoinRecord *record) {
    bool chosen = false;
    uint32_t size = 0;
    HGLOBAL block = ListControlText(box, &chosen, &size);
    if (!block)
        return 0;
    std::string text;
    if (const char *p = static_cast<const char *>(GlobalLock(block))) {
        text = p;
        GlobalUnlock(block);
    }
    if (!record || text == FieldValueText(o, record)) {
        GlobalFree(block);
        return 0;
    }
    return StoreTextBlock(o, block, size, record);
}

ObjectResult BeginEdit(DesignObject *o, uint32_t flags, AJoinRecord *record) {
    DocumentData *d = Doc();
    if (!d || !d->window || !FieldData(o))
        return 1;
    if (HWND existing = FieldBoxEditWindow(o)) {
        ShowFieldEditControl(o, 1);
        return 0;
    }
    if (HWND kept = FieldListBoxWindow(o)) {
        // The list kept on the view is the field's control while it has the
        // focus.
        SetFieldPrefixWord(o, kPrefixEditWindow, kept.Value());
        return 0;
    }
    const bool find = FindMode() || (flags & kFieldEditFindMode);
    const std::string text = FieldValueText(o, record);
    if (GetFieldObjectListKind(o) & kFieldListKind)
        return BeginListEdit(o, record, text, find);
    RECT area = FieldBoxClientRect(o, kValueArea);
    const bool lineBreak = text.find_first_of("\r\n") != std::string::npos;
    const bool many = FieldData(o)[kFbLineCount] > 1 || find || lineBreak;
    if (many && FieldData(o)[kFbLineCount] <= 1 && lineBreak)
        InflateRect(&area, 1, 1);
    // Not the digits-only style of the window system's edit: this control
    // takes every character of the field.
    const uint32_t style = WS_CHILD | (many ? kManyLineStyle : kOneLineStyle) | ES_NOHIDESEL;
    uint16_t format = FieldDataShort(o, kFbDisplayFormat);
    if (find)
        format &= uint16_t(~kFormatWordUsesFormat);
    HWND control = CreateFieldEditControl(style, area, d->window, kFieldEditControlId, HINSTANCE(), FieldOf(o), format);
    if (!control)
        return 1;
    // Properties hold 32 bits: the field's ID and the object's index in the
    // page's table, never an address.
    SetPropA(control, kIsFieldObjectProperty, HANDLE::FromValue(FieldOf(o)));
    SetPropA(control, kObjectProperty, HANDLE::FromValue(ObjectIndexOf(o)));
    if (flags & kFieldEditValidation)
        SetPropA(control, kValidationProperty, HANDLE::FromValue(1));
    if (!find && d->join)
        SetFieldEditLimits(control, d->join, FieldOf(o));
    // The control draws in pixels: its font is sized for the device.
    if (HFONT font = CreateFontFromSpec(o->style.font, 0))
        SendMessageA(control, kMsgSetFont, WPARAM(font.Value()), 0);
    if (find)
        SetFieldEditKey(control, kFieldEditKeyEnterLeaves, 1);
    SetWindowTextA(control, text.c_str());
    SetWindowLongA(control, GWL_STYLE, LONG(uint32_t(GetWindowLongA(control, GWL_STYLE)) | WS_VISIBLE));
    SetFieldPrefixWord(o, kPrefixEditWindow, control.Value());
    if (!(flags & kFieldEditKeepSelection))
        SendMessageA(control, EM_SETSEL, 0, -1);
    return 0;
}

} // namespace

HGLOBAL CopyToBlock(const char *text, size_t length) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(length) + 1);
    if (!block)
        return HGLOBAL();
    if (auto *p = static_cast<char *>(GlobalLock(block))) {
        std::memcpy(p, text, length);
        GlobalUnlock(block);
    }
    return block;
}

std::string FieldValueText(DesignObject *o, AJoinRecord *record, int withFormat) {
    char buffer[kFieldTextRoom] = {};
    HGLOBAL block = GetFieldObjectText(o, record, buffer, withFormat);
    if (!block)
        return buffer;
    std::string text;
    if (const char *p = static_cast<const char *>(GlobalLock(block))) {
        text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    ReleaseFieldValueHandle(block, FieldOf(o), record);
    return text;
}

ObjectResult StoreListChoice(DesignObject *o, AJoinRecord *record) {
    static bool busy = false;
    if (busy)
        return 1;
    HWND box = FieldListBoxWindow(o);
    if (!box || !record)
        return 0;
    busy = true;
    const int32_t status = StoreKeptListChoice(o, box, record);
    busy = false;
    if (status != 0) {
        if (const int32_t message = RefusalMessage(o, status))
            ShowMessageById(message, MB_ICONEXCLAMATION);
        ShowValueInListBox(box, FieldValueText(o, record));
    }
    return 0;
}

uint16_t ObjectIndexOf(const DesignObject *o) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
        if (ObjectAt(i) == o)
            return i;
    return 0;
}

HWND FieldBoxEditWindow(const DesignObject *object) {
    if (!object || !FieldData(object))
        return HWND();
    HWND control = HWND::FromValue(FieldPrefixWord(object, kPrefixEditWindow));
    return control && IsWindow(control) ? control : HWND();
}

HGLOBAL GetFieldObjectText(DesignObject *o, AJoinRecord *record, char *buffer, int withFormat) {
    if (buffer)
        buffer[0] = 0;
    if (!record || !FieldData(o))
        return HGLOBAL();
    if ((o->flags & kFieldValueBlock) || FindMode()) {
        uint32_t size = 0;
        return GetFieldValueHandle(FieldOf(o), record, &size);
    }
    if (buffer) {
        const int32_t option = withFormat ? (FieldDataShort(o, kFbDisplayFormat) & 0x7FFF) : 0;
        GetFieldText(buffer, int32_t(kFieldTextRoom), FieldOf(o), option, record);
    }
    return HGLOBAL();
}

ObjectResult BeginEndFieldEdit(DesignObject *o, uint32_t flags, AJoinRecord *record) {
    HWND control = FieldBoxEditWindow(o);
    if (flags & kFieldEditReadText) {
        uint32_t size = 0;
        return control ? ObjectResult(ReadControlText(control, &size).Value()) : 0;
    }
    if ((flags & kFieldEditShow) && !(flags & (kFieldEditBegin | kFieldEditEnd))) {
        if (control)
            InvalidateRect(control, nullptr, TRUE);
        ShowFieldEditControl(o, 1);
        return 0;
    }
    if (flags & kFieldEditBegin)
        return BeginEdit(o, flags, record);
    if (flags & kFieldEditEnd) {
        if (!control)
            return 0;
        // A text nobody changed is not stored again: a date shown with a
        // two-digit year would come back in another century.
        int32_t status = 0;
        if (control == FieldListBoxWindow(o)) {
            if (!(flags & kFieldEditDrop))
                status = StoreKeptListChoice(o, control, record);
        } else if (GetListControlOfWindow(control)) {
            bool changed = false;
            uint32_t size = 0;
            HGLOBAL block = ListControlText(control, &changed, &size);
            if (!(flags & kFieldEditDrop) && changed)
                status = StoreTextBlock(o, block, size, record);
            else if (block)
                GlobalFree(block);
        } else if (!(flags & kFieldEditDrop) && SendMessageA(control, EM_GETMODIFY, 0, 0)) {
            status = StoreControlText(o, control, record);
        }
        if (status != 0) {
            // The typed text stays for the user to mend.
            if (const int32_t message = RefusalMessage(o, status))
                ShowMessageById(message, MB_ICONEXCLAMATION);
            return 1;
        }
        DestroyFieldEditControl(o);
        return 0;
    }
    return 0;
}

void DestroyFieldControlWindow(HWND control) {
    RemovePropA(control, kValidationProperty);
    RemovePropA(control, kIsFieldObjectProperty);
    RemovePropA(control, kObjectProperty);
    HFONT font = HFONT::FromValue(uint32_t(SendMessageA(control, WM_GETFONT, 0, 0)));
    HWND parent = GetParent(control);
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT *>(&place), 2);
    if (GetListControlOfWindow(control))
        DestroyListControl(control);
    else
        DestroyWindow(control);
    if (font)
        ReleaseCachedFont(font);
    if (parent)
        InvalidateRect(parent, &place, TRUE);
}

ObjectResult DestroyFieldEditControl(DesignObject *o) {
    HWND control = FieldBoxEditWindow(o);
    if (!control)
        return 0;
    if (control == FieldListBoxWindow(o)) {
        // The list box stays on the view; it shows the record's value again
        // at the next paint. The keys go back to the view: typed into the
        // list they would choose without the field having the focus.
        SetFieldPrefixWord(o, kPrefixEditWindow, 0);
        InvalidateRect(control, nullptr, TRUE);
        if (GetFocus() == control)
            SetFocus(GetParent(control));
        return 1;
    }
    SetFieldPrefixWord(o, kPrefixEditWindow, 0);
    DestroyFieldControlWindow(control);
    return 1;
}

void EndFieldEditIfOpen(DesignObject *o) {
    if (FieldBoxEditWindow(o))
        DestroyFieldEditControl(o);
}

void ShowFieldEditControl(DesignObject *o, int show) {
    HWND control = FieldBoxEditWindow(o);
    if (!control)
        return;
    if (!BrowseMode() && !FindMode()) {
        ShowWindow(control, SW_HIDE);
        return;
    }
    RECT area = FieldBoxClientRect(o, kValueArea);
    RECT now{};
    GetWindowRect(control, &now);
    HWND parent = GetParent(control);
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT *>(&now), 2);
    const bool list = GetListControlOfWindow(control) != HWND();
    if (list) {
        // A combo box keeps the height it gives itself (its field's): only
        // its place follows the box.
        area.right = area.left + (now.right - now.left);
        area.bottom = area.top + (now.bottom - now.top);
    }
    if (!EqualRect(&area, &now)) {
        InvalidateRect(parent, &now, TRUE);
        MoveWindow(control, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
    if (show || !IsWindowVisible(control))
        ShowWindow(control, SW_SHOW);
    // The box was painted under it: the combo box and its edit part show
    // again over it.
    if (list)
        RedrawWindow(control, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void RepositionFieldControl(DesignObject *o, uint32_t flags) {
    HWND control = FieldBoxEditWindow(o);
    if (!control || !(flags & kPlaceControl))
        return;
    HWND parent = GetParent(control);
    RECT now{};
    GetWindowRect(control, &now);
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT *>(&now), 2);
    RECT area = FieldBoxClientRect(o, kValueArea);
    const bool design = Doc() && (Doc()->modeWord & kModeDesign);
    if (!design) {
        // The control keeps its pixel size at the new place.
        area.right = area.left + (now.right - now.left);
        area.bottom = area.top + (now.bottom - now.top);
    }
    if (flags & kPlaceOutOfSight)
        OffsetRect(&area, -(area.right + GetSystemMetrics(SM_CXVSCROLL)), -area.bottom);
    MoveWindow(control, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    InvalidateRect(control, nullptr, TRUE);
    if (!EqualRect(&area, &now) && parent)
        InvalidateRect(parent, &now, TRUE);
}

int32_t FieldEditCommandState(DesignObject *o, uint32_t command) {
    HWND control = FieldBoxEditWindow(o);
    if (!control)
        return -1;
    switch (command) {
    case IDM_UNDO:
        return SendMessageA(control, EM_CANUNDO, 0, 0) ? 1 : 0;
    case IDM_CUT:
    case IDM_COPY:
        return 1;
    case IDM_PASTE:
        return SendMessageA(control, WM_GETTEXTLENGTH, 0, 0) > 0 ? 1 : 0;
    case IDM_SELECT_ALL:
        return IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0;
    case IDM_SELECTION_5538:
    case IDM_SELECTION_5543:
    case IDM_DISPLAY_FORMAT:
        return 1;
    case IDM_APPLY_MACRO_FIRST:
        return 0;
    case IDM_INSERT_DATE:
    case IDM_INSERT_TIME:
    case IDM_INSERT_VALUE:
        return InsertCommandState(o, command);
    default:
        return -1;
    }
}

int32_t InsertDateTimeIntoField(DesignObject *o, uint32_t command) {
    HWND control = FieldBoxEditWindow(o);
    const uint32_t kind = GetFieldObjectListKind(o);
    AJoin *join = Doc() ? Doc()->join : nullptr;
    const uint16_t type = join ? JoinGetFieldType(join, FieldOf(o)) : 0xFFFF;
    if (!control || (kind & kListKindListBox) || type == kFieldMemo2)
        return 0;
    char text[kInsertedTextRoom] = "";
    bool replace = false;
    if (command == IDM_INSERT_DATE && (type == kFieldDate || type == kFieldText || type == kFieldMemo)) {
        FormatCurrentDate(text, sizeof text);
        replace = type == kFieldDate;
    } else if (command == IDM_INSERT_TIME && (type == kFieldTime || type == kFieldText || type == kFieldMemo)) {
        FormatCurrentTime(text, sizeof text);
        replace = type == kFieldTime;
    } else {
        return 0;
    }
    if (!replace)
        return SendObjectMessage(o, ObjMsgInsertText, control.Value(), reinterpret_cast<uintptr_t>(text)) >= 0 ? 1 : 0;
    // A value of the field's own type replaces the whole field, taken as it
    // stands (the edit mask does not fill in its parts).
    HWND edit = control;
    if (kind & kListKindCombo)
        if (HWND inner = FindWindowExA(control, HWND(), "COMBOEDIT", nullptr))
            edit = inner;
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetPropA(edit, kFormatOffProperty, HANDLE::FromValue(1));
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    RemovePropA(edit, kFormatOffProperty);
    return 2;
}

void InsertTextAtSelection(DesignObject *o, const char *text) {
    if (HWND control = FieldBoxEditWindow(o))
        SendMessageA(control, EM_REPLACESEL, TRUE, LPARAM(text ? text : ""));
}

void FieldControlNotify(DesignObject *o, int controlId, HWND control, int notification) {
    if (controlId != kFieldEditControlId || !control || !o)
        return;
    if (notification == IDM_SELECT_ALL) {
        SendMessageA(control, EM_SETSEL, 0, -1);
        return;
    }
    // The memo's bar follows the text: its scrolling and its growth.
    HWND bar = HWND::FromValue(FieldPrefixWord(o, kPrefixControlWindow));
    if ((notification == kNotifyScrolled || notification == kNotifyUpdate) && bar && IsWindow(bar))
        SyncFieldScrollBar(control, bar, notification == kNotifyScrolled ? kSyncEditorScrolled : 0, 0, 0);
}

void SyncFieldScrollBar(HWND editor, HWND bar, int code, int32_t reserved, int32_t position) {
    (void)reserved;
    ScrollBarSync &sync = BarSync();
    if (!editor || !bar)
        return;
    if (code == SB_THUMBPOSITION) {
        sync.skipEcho = false;
        if (position) {
            // The editor's own notification of this scroll is the echo that
            // the skip switch swallows.
            sync.scrolling = true;
            const LRESULT first = SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
            SendMessageA(editor, EM_LINESCROLL, 0, LPARAM(position - int32_t(first)));
            sync.scrolling = false;
        }
        sync.skipEcho = true;
        return;
    }
    if (code == kSyncEditorScrolled) {
        SetScrollPos(bar, SB_CTL, int(SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0)), TRUE);
        sync.skipEcho = false;
        return;
    }
    if (sync.skipEcho) {
        sync.skipEcho = false;
        return;
    }
    const auto index = uint16_t(GetPropA(editor, kObjectProperty).Value());
    const DesignObject *o = ObjectAt(index);
    const int fitting = o && FieldData(o) ? FieldData(o)[kFbLineCount] : 1;
    const int lines = int(SendMessageA(editor, EM_GETLINECOUNT, 0, 0));
    const int range = std::max(lines - fitting, 0);
    const int first = int(SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0));
    int low = 0, high = 0;
    GetScrollRange(bar, SB_CTL, &low, &high);
    if (low == 0 && high == range && GetScrollPos(bar, SB_CTL) == first)
        return;
    SetScrollRange(bar, SB_CTL, 0, range, FALSE);
    SetScrollPos(bar, SB_CTL, first, TRUE);
}

int ScrollFieldByBar(HWND bar, int code, int32_t position) {
    if (!bar)
        return 0;
    DesignObject *o = ObjectAt(uint16_t(GetPropA(bar, kObjectProperty).Value()));
    if (!o || !o->proc || !FieldData(o) || HWND::FromValue(FieldPrefixWord(o, kPrefixControlWindow)) != bar)
        return 0;
    if (HWND editor = FieldBoxEditWindow(o)) {
        // The arrows and the page areas scroll the editor, whose
        // notification brings the bar along.
        if (code >= SB_LINEUP && code <= SB_PAGEDOWN)
            SendMessageA(editor, EM_SCROLL, WPARAM(code), 0);
        else
            SyncFieldScrollBar(editor, bar, code, 0, position);
        return 1;
    }
    // Without an editor the painted text starts at the bar's line.
    int low = 0, high = 0;
    GetScrollRange(bar, SB_CTL, &low, &high);
    const int fitting = std::max<int>(FieldData(o)[kFbLineCount], 1);
    int at = GetScrollPos(bar, SB_CTL);
    switch (code) {
    case SB_LINEUP:
        --at;
        break;
    case SB_LINEDOWN:
        ++at;
        break;
    case SB_PAGEUP:
        at -= fitting;
        break;
    case SB_PAGEDOWN:
        at += fitting;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        at = position;
        break;
    case SB_TOP:
        at = low;
        break;
    case SB_BOTTOM:
        at = high;
        break;
    default:
        return 1;
    }
    at = std::clamp(at, low, std::max(low, high));
    if (at != GetScrollPos(bar, SB_CTL)) {
        SetScrollPos(bar, SB_CTL, at, TRUE);
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgInvalidate, 0, 0);
    }
    return 1;
}

HWND CreateMemoScrollBar(DesignObject *o, int lines) {
    SendObjectMessage(o, ObjMsgFieldScrollBar, uint32_t(lines), 0);
    return HWND::FromValue(FieldPrefixWord(o, kPrefixControlWindow));
}

void SyncMemoScrollBar(DesignObject *o, uint32_t flags, int lines) {
    HWND bar = HWND::FromValue(FieldPrefixWord(o, kPrefixControlWindow));
    if (!bar || !IsWindow(bar))
        return;
    if (flags & 0x1000) {
        SetScrollRange(bar, SB_CTL, 0, 0, FALSE);
        SetScrollPos(bar, SB_CTL, 0, TRUE);
        return;
    }
    const int fitting = FieldData(o) ? FieldData(o)[kFbLineCount] : 1;
    SetScrollRange(bar, SB_CTL, 0, lines > fitting ? lines - fitting : 0, TRUE);
}

ObjectResult GetFieldBoxText(DesignObject *o, uint32_t flags, FieldTextRequest *request) {
    if (!request || !FieldData(o))
        return 0;
    const DocumentData *d = Doc();
    const bool edited = d && d->editState.editObjectIndex && d->editState.editObjectIndex == ObjectIndexOf(o);
    HWND editor =
        request->editor ? request->editor : ((flags & kTextFromEditor) && edited ? FieldBoxEditWindow(o) : HWND());
    request->text = HGLOBAL();
    request->length = 0;
    request->owned = 0;
    if (editor) {
        uint32_t size = 0;
        request->text = ReadControlText(editor, &size);
        if (!request->text)
            return 0;
        request->length = int32_t(size);
        request->owned = 1;
        if (!edited) {
            DWORD start = 0, end = 0;
            SendMessageA(editor, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            request->selectionStart = int32_t(std::min(start, end));
            request->selectionEnd = int32_t(std::max(start, end));
            request->selectionLength = request->selectionEnd - request->selectionStart;
        }
        return 1;
    }
    // The stored value, not the text its display format shows: a
    // replacement (message 88) is spliced into the value at the offsets
    // found in this text.
    char buffer[kFieldTextRoom] = {};
    if (HGLOBAL value = GetFieldObjectText(o, request->record, buffer, 0)) {
        // The record's own block: the caller gives it back to the record.
        const char *p = static_cast<const char *>(GlobalLock(value));
        request->length = p ? int32_t(strnlen(p, GlobalSize(value)) + 1) : 1;
        GlobalUnlock(value);
        request->text = value;
        return 1;
    }
    request->text = CopyToBlock(buffer, std::strlen(buffer));
    if (!request->text)
        return 0;
    request->length = int32_t(std::strlen(buffer) + 1);
    request->owned = 1;
    return 1;
}

std::string ObjectTextOf(DesignObject *o, uint32_t flags, AJoinRecord *record) {
    FieldTextRequest request{};
    request.record = record;
    std::string text;
    if (!SendObjectMessage(o, ObjMsgGetText, flags, reinterpret_cast<uintptr_t>(&request)) || !request.text)
        return text;
    if (const char *p = static_cast<const char *>(GlobalLock(request.text))) {
        text.assign(p, strnlen(p, GlobalSize(request.text)));
        GlobalUnlock(request.text);
    }
    if (request.owned)
        GlobalFree(request.text);
    else
        ReleaseFieldValueHandle(request.text, FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)), record);
    return text;
}

void ReplaceTextRange(std::string *text, int32_t start, int32_t end, const std::string &with) {
    const size_t from = std::min<size_t>(size_t(std::max(start, 0)), text->size());
    const size_t to = std::clamp<size_t>(size_t(std::max(end, 0)), from, text->size());
    text->replace(from, to - from, with);
}

ObjectResult SpliceFieldText(DesignObject *o, uint32_t flags, FieldTextRequest *request) {
    (void)flags;
    if (!request || !FieldData(o) || !request->record)
        return 0;
    std::string text;
    char buffer[kFieldTextRoom] = {};
    if (HGLOBAL value = GetFieldObjectText(o, request->record, buffer, 0)) {
        if (const char *p = static_cast<const char *>(GlobalLock(value))) {
            text.assign(p, strnlen(p, GlobalSize(value)));
            GlobalUnlock(value);
        }
        ReleaseFieldValueHandle(value, FieldOf(o), request->record);
    } else {
        text = buffer;
    }
    ReplaceTextRange(&text, request->replaceStart, request->replaceEnd,
                     request->replacement ? request->replacement : "");
    HGLOBAL block = CopyToBlock(text.data(), text.size());
    if (!block)
        return 0;
    if (StoreTextBlock(o, block, uint32_t(text.size() + 1), request->record) != 0)
        return 0;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgInvalidate, 0, 0);
    return 1;
}
