// Entries on the system clipboard: copy (the private format, plain text,
// vCard for address entries), paste of the private format, and the Paste
// command kept current as the clipboard changes.
#pragma once

#include <vector>

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "vyback32/vyback32.h"

// Event 5530's context: the records read from the clipboard, in groups (a
// record whose group flag is 0 joins the group before it). The records are
// the context's; the paste releases them.
struct PASTECONTEXT {
    std::vector<std::vector<MEMREC *>> groups;
};
// Event 5465's lParam: one record to paste; a paste that stores another
// record in its place releases the one it was given.
typedef struct _tagPASTENODE {
    void *prev, *next;
    MEMREC *record;
} PASTENODE;

// Event 5365's lParam: one format being rendered from the selection. Each
// record's handler appends a node with its data (a global block the node
// owns) and raises 5464 with a RECORDRENDERED, so that others may append
// records of their own (group 0 joins the record before it).
typedef struct _tagRENDERNODE {
    struct _tagRENDERNODE *prev, *next;
    uint32_t group;
    uint32_t size;
    HGLOBAL data;
} RENDERNODE;
typedef struct _tagRENDERREQUEST {
    UINT format;
    uint32_t total; // the data's bytes so far (text formats start at 1: the ending zero)
    uint32_t count;
    int32_t pool; // -1
    RENDERNODE *head;
    uintptr_t renderParameter; // the text style (Copy Special), else 0
} RENDERREQUEST;
typedef struct _tagRECORDRENDERED {
    MEMREC *record;
    RENDERREQUEST *request;
} RECORDRENDERED;
// Appends a node to the request (counted and sized); FALSE without memory.
BOOK_API BOOL Clip_AppendRendered(RENDERREQUEST *request, HGLOBAL data, uint32_t size, uint32_t group);

// Commands 2002 (first half) and 2003; word 5 of the registration is the
// text style (Copy Special), 0 otherwise. Sets the block's result to 1.
BOOK_API int32_t CALLBACK Clipbrd_OnSelectionCopy(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Command 2006: the selection copied as text in a style of the focused
// entry's section, chosen in the "COPYSPECIAL" dialog.
BOOK_API int32_t CALLBACK ShowCopySpecialDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The clipboard's formats, announced by a copy and rendered when asked
// (WM_RENDERFORMAT, WM_RENDERALLFORMATS); each record of the selection is
// rendered by its 5365 handler. All end with WM_DESTROYCLIPBOARD.
BOOK_API int32_t CALLBACK Clipbord_OnRenderAllFormats(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnRenderPyrrowFormat(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnRenderTextFormat(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnInternalRender(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK Clipbrd_OnInternalRenderPurge(HWND window, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnSelectionPaste(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnDecipherPyrrowFormat(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Event 5465: word 5 of the registration names the target section (a tab
// drop); else the current page's section.
BOOK_API int32_t CALLBACK Clipbrd_OnPasteRecord(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnDrawClipboard(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Registers the Paste command when the clipboard holds something the
// current section takes (until 5364); icon: also the clipboard tool's look.
BOOK_API BOOL Clip_SetClipboardHandlers(HWND window, BOOL icon);
// The clipboard tool dropped on the bin (object event 5931): empties the
// clipboard (a text beginning with the credits word starts the credits).
BOOK_API int32_t CALLBACK Clipboard_OnDelete(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
// The clipboard tool's paint: the button, and over it a picture of what the
// clipboard holds; the tool's help text follows it.
BOOK_API uintptr_t CALLBACK Clipboard_PaintHandler(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data,
                                                   uint32_t what);
// The edit control inside the book with the focus: remembered on focus
// changes (WM_SETFOCUS) and menu initialisation (WM_INITMENU), which
// registers the Edit commands for it until 5362.
BOOK_API int32_t CALLBACK Clipbrd_OnWM_SETFOCUS(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnWM_INITMENU(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnEditControlUndo(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnEditControlCut(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnEditControlCopy(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Clipbrd_OnEditControlPaste(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Clear: the selection, or without one the character after the caret.
BOOK_API int32_t CALLBACK Clipbrd_OnEditControlClear(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// WM_DRAWCLIPBOARD, 5465 and the page turns' refresh (the deferred start-up).
BOOK_API BOOL Clip_AddHandlers(HWND window);
// The toolbar's time and date icons: the current time or date, in the
// locale's short form, over the edit control's selection; 0 without one.
BOOK_API BOOL Clipbrd_OnTimeEditControlPaste(HWND edit);
BOOK_API BOOL Clipbrd_OnDateEditControlPaste(HWND edit);
