// Field box editing: the control a field box (kind 13) puts over its value
// while the user edits it, and moving the typed text back into the record.
//
// The field box's procedure hands its edit message (15) here: flags 0x01
// begin (a field edit window from CreateFieldEditControl over the value
// area, the whole text selected unless 0x100), 0x04 end (the text stored in
// the record unless 0x1000 drops it; a refused store keeps the control open
// and answers nonzero), 0x40 read the control's text, 0x80 show the control
// again. Message data is the composite record being edited.
//
// The control lives in the kind data's run-time prefix (the edit window
// word); while it exists the field's edit commands ask it.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct AJoinRecord;

// Flags of the field box's edit message.
enum : uint32_t {
    kFieldEditBegin = 0x0001,
    kFieldEditEnd = 0x0004,
    kFieldEditReadText = 0x0040,
    kFieldEditShow = 0x0080,
    kFieldEditKeepSelection = 0x0100, // begin: leave the selection (a click places the caret)
    kFieldEditFindMode = 0x0200,
    kFieldEditDrop = 0x1000,       // end: the typed text is dropped
    kFieldEditValidation = 0x8000, // the control serves a validation
};
// Control ids on the view window.
constexpr int kFieldEditControlId = 11111;
constexpr int kFieldComboControlId = 11113;
constexpr int kFieldListControlId = 11114;
// The kind data's run-time prefix: the edit window word.
constexpr uint32_t kPrefixEditWindow = 4;
// Window properties on the control.
constexpr const char *kIsFieldObjectProperty = "IsFSObject"; // the field's ID
constexpr const char *kObjectProperty = "pObjProp";          // the object's index in the page's table
constexpr const char *kValidationProperty = "XBR14Validation";
constexpr const char *kScrollBarProperty = "SB";
constexpr const char *kEditControlProperty = "EC";
constexpr size_t kFieldTextRoom = 256; // the shared text buffer of short values

// What the edit message works on.
struct FieldEditContext {
    AJoinRecord *record = nullptr; // the composite record
    HWND control;                  // the control in use (the edit window word)
};

// The field's value as text: for a value that travels as a block (memo, long
// text) or in find mode a block (the caller releases it with
// ReleaseFieldValueHandle); otherwise the text in buffer (kFieldTextRoom
// bytes), with the object's display format when withFormat, and null.
HGLOBAL GetFieldObjectText(DesignObject *object, AJoinRecord *record, char *buffer, int withFormat);
// A copy of text (length bytes) in a new movable block of length + 1
// bytes, NUL-ended; null short of memory.
HGLOBAL CopyToBlock(const char *text, size_t length);
// The text of a field box (message 87: its editor's text, or the field's
// value without the display format) and a text spliced into that value
// (message 88): FieldTextRequest (kestrane/objects/object.h).
constexpr uint32_t kTextFromEditor = 0x0100; // message 87: the edited object's text from its editor
// 1 with the text, 0 when no block could be made.
ObjectResult GetFieldBoxText(DesignObject *object, uint32_t flags, FieldTextRequest *request);
// An object's text through message 87 (flags as there; record the record
// to read), its block given back as the object says: a copy freed, the
// record's own returned to the record. Empty when the object gives none.
std::string ObjectTextOf(DesignObject *object, uint32_t flags, AJoinRecord *record);
// Replaces the request's range of the value by its replacement and stores
// the value into the record: 1, or 0 when the record refused it.
ObjectResult SpliceFieldText(DesignObject *object, uint32_t flags, FieldTextRequest *request);
// Replaces text's characters start..end by with. The range comes from a
// scan outside the text: it is kept inside it (negative ends count as 0).
void ReplaceTextRange(std::string *text, int32_t start, int32_t end, const std::string &with);
// Message 15. Begin: 0 when the control is up. End: 0 when the edit ended;
// nonzero (the control stays) when the record refused the value. Read text:
// the new block (HGLOBAL value), 0 when none.
ObjectResult BeginEndFieldEdit(DesignObject *object, uint32_t flags, AJoinRecord *record);
// The object's index in the current page's table; 0 when it has none.
uint16_t ObjectIndexOf(const DesignObject *object);
// Whether a window moves the focus on a tab, enter or escape: a tab box,
// the main frame or the view window; the first of them among the window's
// ancestors (null when none). The controls over objects hand those keys
// to it.
bool IsFocusMover(HWND window);
HWND FocusMover(HWND window);
// The control over the object (null when none).
HWND FieldBoxEditWindow(const DesignObject *object);
// Removes the control and its properties; the font is released.
ObjectResult DestroyFieldEditControl(DesignObject *object);
// A field's control window destroyed: its field properties removed, its
// font released and its place on the view repainted.
void DestroyFieldControlWindow(HWND control);
void EndFieldEditIfOpen(DesignObject *object);
// Moves the control to the object's device rectangle and shows it (show
// nonzero, or when hidden); outside browse mode it is hidden.
void ShowFieldEditControl(DesignObject *object, int show);
// Message 18 with flags 0x10: the control is moved to the object's value
// area (flags 0x04: out of sight, left and above the window), keeping its
// size outside design mode; its old place is repainted.
void RepositionFieldControl(DesignObject *object, uint32_t flags);
// The edit commands of the field box while its control exists; -1 when the
// request is the bound-field procedure's.
int32_t FieldEditCommandState(DesignObject *object, uint32_t command);
// Edit > Insert > Current Date or Current Time on the field being edited:
// a date or time field takes it whole (answer 2: the caller moves the focus
// on), a text or memo field at the caret (answer 1); other fields, list
// fields and fields without an open editor take nothing (answer 0).
int32_t InsertDateTimeIntoField(DesignObject *object, uint32_t command);
// Replaces the control's selection by text (EM_REPLACESEL).
void InsertTextAtSelection(DesignObject *object, const char *text);
// Notifications of the field box's controls (from the view window's
// WM_COMMAND): control id and notification code.
void FieldControlNotify(DesignObject *object, int controlId, HWND control, int notification);
// The list box a field of list kind 0x0200 keeps on the view in a browse or
// find view of one record (its kind data's list-box word): made when the
// field is painted, placed over the value area, showing the record's value;
// in find mode several values can be chosen. While the field has the focus
// the list box is its control (ending the edit keeps it). Null when none.
HWND FieldListBoxWindow(const DesignObject *object);
// Paints such a field's list: false when the field keeps no list box in
// this view and mode (it is painted as a plain field).
bool PaintFieldListBox(DesignObject *object, AJoinRecord *record);
void DestroyFieldListBox(DesignObject *object);
// List boxes on the view window that no object of the current page keeps
// (another page or view, design mode, a list box of the other mode) go.
void DropStrayFieldListBoxes(HWND view);
// The script events of a field's list control (the list services' event
// slot): heard by the object's script when it has a handler; the mouse's
// point in the view's logical units, and not in find mode.
void RaiseFieldListEvent(HWND list, HWND control, int32_t event, int32_t a, int32_t b, int32_t c);
// Message 127: the value chosen in the list box is stored into the field
// of record (through the value field of a lookup pair); a refused value
// shows its message and the list shows the record's value again. 1 while
// a choice is being stored, else 0.
ObjectResult StoreListChoice(DesignObject *object, AJoinRecord *record);
// The list box chooses text (none when it is empty or not listed); a list
// of several choices is left as it is.
void ShowValueInListBox(HWND box, const std::string &text);
// The field's value in record as text, as its editor begins with it
// (unformatted), or with the object's display format (withFormat).
std::string FieldValueText(DesignObject *object, AJoinRecord *record, int withFormat = 0);
// The memo scroll bar beside a multi-line field (lines: the text's lines).
HWND CreateMemoScrollBar(DesignObject *object, int lines);
void SyncMemoScrollBar(DesignObject *object, uint32_t flags, int lines);
// Keeps a memo's bar and its editor in step. code: SB_THUMBPOSITION (the
// editor scrolls to position), kSyncEditorScrolled (the bar takes the
// editor's first line), anything else (range and position from the
// editor, unless this is the echo of the bar's own scroll).
constexpr int kSyncEditorScrolled = 0x0602;
void SyncFieldScrollBar(HWND editor, HWND bar, int code, int32_t reserved, int32_t position);
// A scroll message from a field's memo bar: 1 when bar is one (the field
// scrolls, not the view), else 0.
int ScrollFieldByBar(HWND bar, int code, int32_t position);
