// Rich-text fields: fields of an entry that hold formatted text (RTF
// beginning "{\rtf", or plain text) shown and edited on a control of the
// rich-edit library "PGRICHED.DLL", one control per record. Page objects of
// class BOOK_CLASS_RICHTEXT (26, derived from 14) show such a field; the
// element kind CK_RICHTEXT (16) makes them.
//
// Without the library the book runs on: no control is ever made, and the
// fields show their plain text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "vyback32/vyback32.h"

class CTsyRichEdit;

// One live control (process-wide list, newest first through prev).
struct CRTFList {
    CRTFList *next = nullptr; // the newer neighbour
    CRTFList *prev = nullptr; // the older neighbour
    CTsyRichEdit *control = nullptr;
    POBJECTTREE object = nullptr; // the page object showing the field, or null
    MEMREC *record = nullptr;     // set once a load succeeded
};

// Registration on a book window: loads the library (missing: nothing
// registered, no message, 1), derives class 26 and registers its handlers.
BOOK_API BOOL RTF_InstallHandlers(HWND window);
BOOK_API BOOL RTF_UnInstallHandlers(HWND window);
// The library is loaded (controls can be made).
BOOK_API BOOL RTF_IsAvailable(void);

// A control for a field: window owns it; existing attaches a window instead
// of creating one; style 0 the default; rect in window pixels; record null
// for a control without content; font a stock object index (0 keep); object
// the page object or null; colour the background. Null without the library
// or on failure. A second create for the same record raises the first's
// hold count and answers it.
BOOK_API CTsyRichEdit *RTF_ObjectCreate(HWND window, HWND existing, DWORD style, const RECT *rect, UINT id,
                                        MEMREC *record, uint32_t field, int32_t font, POBJECTTREE object,
                                        const COLORREF *colour);
BOOK_API BOOL RTF_ObjectDestroy(CTsyRichEdit *control, MEMREC *record);
// Streams the field into the control and loads its stored objects; 0 when
// the record holds no such field.
BOOK_API BOOL RTF_LoadFromDatabase(HWND window, CTsyRichEdit *control, MEMREC *record, uint32_t field,
                                   BOOL postLinkUpdate);
// Writes the control's RTF into the field when the text changed (1 also
// when nothing was to be written); writeRecord also writes the record.
BOOK_API BOOL RTF_SaveToDatabase(CTsyRichEdit *control, MEMREC *record, uint32_t field, BOOL writeRecord);
BOOK_API BOOL RTF_CanUndo(HWND control);

// The control window of a wrapper.
BOOK_API HWND RTF_ControlWindow(CTsyRichEdit *control);
// The control of a page object of class 26, or null.
BOOK_API CTsyRichEdit *RTF_ControlOfObject(POBJECTTREE object);

// Tells the control's objects the names of their container: the
// application (string 6) and the container (string 1070 with the name the
// page object's section gives and the book's, else the book's alone:
// "Untitled" for an untitled book). 1 also when no book is open; 0 when a
// name cannot be had.
BOOK_API BOOL RTF_SetHostNames(HWND window, POBJECTTREE object, CTsyRichEdit *control);

// The menu place of a selected object (position 8 of the menu bar) is
// shown on window; removing it when shown.
BOOK_API BOOL RTF_ObjectMenuShown(HWND window);
BOOK_API void RTF_RemoveObjectMenu(HWND window);

// The node of a control window or of a record (null list: the process's).
CRTFList *FindRTFNode(HWND control);
CRTFList *FindRTFNode(CRTFList *list, HWND control);
CRTFList *FindRTFNode(CRTFList *list, MEMREC *record);

// The painter of class-26 objects (the element kind 16): the control's text
// formatted into the page, or the field's plain text without a control.
BOOL CALLBACK BookClassRTF_OnPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);

// The plain text of a field's value (RTF or text; paragraph ends as CR LF),
// read without any control.
BOOK_API std::string RTF_PlainText(const char *value, size_t size);

// ---- Formatting commands of the focused rich-text field ----

// The menu set-up (WM_INITMENU on the book window): registers the Text
// menu's commands for the field being edited until the next set-up and
// sets their check marks from the selection.
int32_t CALLBACK RTF_OnWM_INITMENU(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The OLE commands on the field being edited (handler context of the
// menu set-up): insert an object (4003), Paste Special (2007), paste a
// link, the links dialog (2017).
int32_t CALLBACK RTFOLE_OnCreateOLEObject(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK RTFOLE_OnPasteSpecial(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK RTFOLE_OnPasteLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK RTFOLE_OnManageLinks(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The object menu's commands on the selected object (handler context: word
// 3 the object's record, word 4 the command, word 5 the wrapper): a verb
// (2020 onward) and Convert (2019); the record is let go with the
// registrations.
BOOK_API int32_t CALLBACK RTF_OnObjectVerb(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK RTF_OnObjectConvert(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOL CALLBACK RTF_OnReleaseReference(HWND window, PSTATICEVENTDATA data);

// The classes registered as controls (a "Control" key under their key of
// "CLSID"): their count, and in block (the caller's) their 16-byte ids.
BOOK_API UINT CreateListOfOcxClsids(HGLOBAL *block);
// A size in HIMETRIC in pixels of dc (a screen's when dc is 0, a metafile
// or without a resolution).
BOOK_API SIZE XformSizeInHimetricToPixels(HDC dc, SIZE himetric);

// Lengths in the dialogs: twips inside, the user's units outside.
struct RtfUnits {
    bool inches = true;      // else centimetres
    char decimal = '.';      // the decimal separator
    int32_t negative = 1;    // the negative-number format (0 parentheses, 3 and 4 a trailing "-")
    std::string centimetres; // the unit text of centimetres
};
// The user's units (the portability layer's settings; string 1069).
BOOK_API RtfUnits RTF_UserUnits(void);
BOOK_API std::string RTF_LengthToText(int32_t twips, bool withUnit, const RtfUnits &units);
BOOK_API int32_t RTF_TextToLength(const char *text, const RtfUnits &units);

// The tab list of the TABS dialog: positions ascending, at most 32 of
// them, each within 1 ... 31679 twips.
constexpr int32_t kRtfTabLowest = 0, kRtfTabHighest = 31680; // both refused
constexpr size_t kRtfMaxTabs = 32;
enum class RtfTabAdd { kAdded, kPresent, kOutOfRange, kFull };
BOOK_API RtfTabAdd RTF_AddTab(std::vector<int32_t> *tabs, int32_t twips);

// The hanging offset of bullets on text of the given height (twips).
constexpr int32_t RTF_BulletOffset(int32_t height) { return height > 360 ? height : 360; }
