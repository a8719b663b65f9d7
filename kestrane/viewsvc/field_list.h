// The list and combo controls of field boxes with a value list. A value
// list may hold far more values than a list can: the control holds one
// window of it (a few rows more than fit), fetched through a value-list
// cursor, and pages forward and backward as the user scrolls, types or
// moves the selection. Its own position bar (id 1234) shows where the
// window lies against an estimated total.
//
// The list part (a list box, or a combo box's list window) is subclassed
// (FieldListProc); its state is a FieldListState hung on it as the window
// property "I" (a movable block's handle); the control names its list part
// with "A&$Mrk!.". The cursor is reached through FieldListHooks(), which
// the find subsystem fills (an empty slot: the list has no values).
//
// Position bar while the estimate is not above the rows shown: the bar
// stands at 0, or at 100 once the bottom of the list is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/messages.h"

// Bits of FieldListState::listFlags.
enum : uint16_t {
    kListTopLoaded = 0x0001,
    kListBottomLoaded = 0x0002,
    kListFixed = 0x0004,
    kListButtonHeld = 0x0010,
    kListChangedWhileHeld = 0x0020,
    kListTotalExact = 0x0040,
    kListNoTyping = 0x0080,
    kListIsListBox = 0x0100,
    kListMultiple = 0x0200,
};
// The private messages of the list part.
enum : UINT {
    kListMsgAttach = 1152,  // lParam: the previous procedure
    kListMsgInit = 1153,    // wParam 0: a position bar may be made; lParam: the template
    kListMsgChoose = 1154,  // lParam: a text (in find mode a list of values)
    kListMsgGetText = 1155, // wParam: flags; lParam: a buffer or 0
    kListMsgTextLength = 1156,
    kListMsgReserved = 1157,
    kListMsgConvert = 1158, // lParam: a text buffer, converted for the second field
    kListMsgRelease = 1159, // as a left-button release
};
// kListMsgGetText's flag: a combo box answers whether a row is chosen (its
// current text), not whether its edited text changed.
constexpr WPARAM kKeepEditedText = 0x0200;
// The command notification the control's parent receives when a press in
// the list chose another row.
constexpr UINT kListChosenNotification = 2;
constexpr int kPositionBarId = 1234;
constexpr int kFieldComboId = 11113;
constexpr int kFieldListBoxId = 11114;
constexpr const char *kListPartProperty = "A&$Mrk!.";
constexpr const char *kListStateProperty = "I";
constexpr const char *kPositionBarProperty = "HLB";
constexpr const char *kComboDroppingProperty = "cbdrop";
constexpr uint32_t kListTextRoom = 256;
// styleBits of CreateFieldListControl.
enum : uint32_t { kListControlListBox = 0, kListControlCombo = 2, kListControlDropDownList = 3 };
constexpr uint32_t kListMultipleStyle = 0x00080000; // LBS_MULTIPLESEL in the high word: several choices (find mode)
// A fixed list's item texts: a movable block of a 16-bit count, a 16-bit
// item width, then count items of that width (each NUL-padded).
using FieldValueList = HGLOBAL;

// The value-list cursor: made from the four list IDs and a source, read in
// blocks of NUL-ended texts (the first text is the one started from),
// counted, released; a chosen text converted for the list's second field.
struct FieldListServices {
    void *(*buildCursor)(const uint32_t listFieldIds[4], void *source);
    // count in/out; forward or backward; start text or null (the start, or
    // the end backward); *position the place after the last text. A block
    // the caller frees, or null.
    HGLOBAL(*fetch)
    (void *cursor, const uint32_t listFieldIds[4], int32_t *count, bool forward, const char *start, int32_t *position);
    // Nonzero when the whole list is counted; *count the values counted.
    int32_t (*count)(void *cursor, uint32_t *count);
    void (*freeCursor)(void *cursor);
    void (*convert)(void *cursor, const char *text, char *out);
    // A script event of the list part's control (control: the list box or
    // combo box): the key events with the key, its repeat count and flags;
    // the mouse events with the point in the list's client pixels and the
    // keys; the change of the chosen row with nothing.
    void (*raiseEvent)(HWND list, HWND control, int32_t event, int32_t a, int32_t b, int32_t c);
};
// The script events of a list.
enum : int32_t {
    kListEventClick = 100,
    kListEventDoubleClick = 101,
    kListEventMouseDown = 102,
    kListEventMouseUp = 103,
    kListEventMouseMove = 104,
    kListEventKeyDown = 108,
    kListEventKeyPress = 109,
    kListEventKeyUp = 110,
    kListEventChanged = 111,
};
FieldListServices &FieldListHooks();

// The state of a list part (also the template CreateFieldListControl takes).
struct FieldListState {
    uint32_t fieldId;
    uint32_t listFieldIds[4];
    void *source;
    FieldValueList fixedList;
    uint16_t pageRows;
    void *cursor;
    uint16_t loadedCount;
    uint32_t firstIndex;
    int32_t selectedIndex;
    int16_t pressIndex;
    uint32_t totalEstimate;
    uint16_t listFlags;
    HWND positionBar;
    HWND comboEdit;
    HWND control;
    WNDPROC listProc;
    WNDPROC savedEditProc;
    std::vector<std::string> *selectionSet;
    char currentText[kListTextRoom];
    std::string *initialText;
    void *scriptObject;
    HWND nativeScrollBar;
};

// The control (a list box, an editable combo box or a drop-down list; see
// styleBits), or 0. The template gives the list's IDs, source, fixed list
// and current text.
HWND CreateFieldListControl(uint32_t styleBits, const RECT &rect, HWND parent, int identifier, HINSTANCE instance,
                            FieldListState *templ, HFONT font);
void DestroyListControl(HWND control);
// The list part a control names, or 0.
HWND GetListControlOfWindow(HWND window);
// The state of a list part (null when it has none); ReleaseListState after use.
FieldListState *LockListState(HWND list);
void ReleaseListState(HWND list);

LRESULT CALLBACK FieldListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FieldComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Paging (the list part; the number of values added or inserted).
int32_t FetchAfter(HWND list, int32_t n);
int32_t FetchBefore(HWND list, int32_t n);
void LoadFirstPage(HWND list);
void LoadLastPage(HWND list);
// A vertical scroll code (SB_*) with the thumb position (0-100) for
// SB_THUMBPOSITION.
void ScrollFieldList(HWND list, int code, int position);
// The list index of the value found and chosen, or -1.
int32_t FindListValue(HWND list, const char *text, bool typed, bool choose);
void UpdatePositionBar(HWND list);

// Lists of values in one text (find mode): values separated by the list
// separator and one character; a separator inside single quotes does not
// separate. The rest behind the first value (its text into out, at most
// kListTextRoom - 1 characters), or null when it was the last.
const char *NextListValue(const char *text, std::string *out);
// Doubled quotes made single, a leading "=" (and one blank) dropped, then a
// pair of enclosing single quotes.
std::string UnquoteListValue(const std::string &text);
// Values joined as one text: a value that holds the separator or a quote is
// quoted, its quotes doubled, so that NextListValue splits it back.
std::string JoinListValues(const std::vector<std::string> &values);
// The index of the list's item equal to text (letter case not counting), or -1.
int32_t FindExactInList(HWND list, const char *text);
