// Links between entries and their undo: making and breaking links, the
// link indicators, following a link (to an entry, a file, an internet
// address or an attached file), the link menu of an indicator and of the
// axe tool, and the one-level undo and redo of records and links.
#pragma once

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "vyback32/vyback32.h"

// Far-end kinds of a link (menu items add 2 edit, 3 submenu, 5 more).
#define LINK_KIND_ENTRY 0
#define LINK_KIND_FILE 1
#define LINK_KIND_EDIT 2
#define LINK_KIND_MORE 5
#define LINK_KIND_UNOPENABLE 6
#define LINK_KIND_LATER 7 // another book's entry: opened when followed
#define LINK_KIND_INTERNET 8
#define LINK_KIND_ATTACHMENT 9

// The link indicator's object id (object class BOOK_CLASS_LINK).
#define LINK_OBJ_INDICATOR 0x80000180u
#define LINK_OBJ_CONFLICT 0x80000181u // an entry's conflict marker (same class)
// Book events of the undo groups (the link passes are 5400-5405).
#define BE_ENDUNDOGROUP 5378u
#define BE_ENDREDOGROUP 5379u
#define BE_UNDODELETEDLINK 5401u
#define BE_REDODELETEDLINK 5403u
// Commands.
#define BOOK_CMD_UNDO 2001
#define BOOK_CMD_LINKS 2009
#define BOOK_CMD_REDO 2016
#define BOOK_CMD_LINKSELECTION 4007
#define BOOK_CMD_FILELINK 4008
#define BOOK_CMD_INTERNETLINK 4009

// ---- Links ---------------------------------------------------------------------------

BOOK_API BOOL Link_MakeLink(HWND window, MEMREC *a, MEMREC *b);
BOOK_API BOOL Link_BreakLink(HWND window, MEMREC *a, MEMREC *b);
BOOK_API BOOL Link_UpdateUIForRecord(HWND window, MEMREC *record);
BOOK_API BOOL CALLBACK Link_ReflectLinkCallback(HWND window, POBJECTTREE node, void *identifier);
// 2 when the link was followed, 0 otherwise.
BOOK_API int32_t Link_Activate(HWND window, MEMREC *record, MEMLINK *link, uint32_t kind);
BOOK_API BOOL Link_QueueReOpen(HWND window, MEMREC *record);
// Event 5387.
BOOK_API int32_t CALLBACK Link_InternalReOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The far-end kind of a link (and its far record, opened in listing mode,
// into *far; null for kinds 6, 7 and 9).
BOOK_API uint32_t Link_ClassifyLink(MEMLINK *link, MEMREC **far);

// A file link's text: a double-quoted path followed by arguments, or a path
// alone. FALSE when the text is empty, too long or holds a NUL in size.
BOOK_API BOOL Link_SplitFileText(LPCSTR text, uint32_t size, LPSTR path, LPSTR arguments);

// ---- The link menu and the indicators ---------------------------------------------------

// mode 1 follows the chosen link, 0 breaks it (the axe).
BOOK_API int32_t Link_BuildMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data, uint32_t mode);
BOOK_API int32_t CALLBACK Link_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK LinkObjectReturn(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Link_OnCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Link_OnBreakLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK Link_OnPurgeCommandHandler(HWND window, PSTATICEVENTDATA data);
// Command 4007: links the selected entries.
BOOK_API int32_t CALLBACK Book_OnAlmerindLinks(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Registers the class-19 handlers and event 5387 (the deferred start-up).
BOOK_API BOOL Link_AddHandlers(HWND window);

// ---- The file and internet link dialogs ---------------------------------------------

// Commands 4008 and 4009, and the link menu: data word3 the link record to
// edit (null: a new one), word4 the mode (0 link to the focused entry, 1 to
// the entry in word5, else no link). PUMP_HANDLED when cancelled or linked
// to the focused entry, PUMP_CONTINUE when linked to word5's entry.
BOOK_API int32_t CALLBACK ShowFileLinkDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK ShowInternetLinkDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- The Links dialog and the attached-file save dialog ---------------------------------

// Command 2009: the Links dialog of the focused entry.
BOOK_API int32_t CALLBACK ShowLinksDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The Links dialog of record: 0 when it could not run, 2 cancelled, else 1.
BOOK_API int32_t ShowMoreLinksDialogBox(HWND owner, MEMREC *record);
// Saves the attached file of link to a file the user names: 1 when saved
// (or left as it was at the user's word), 0 otherwise.
BOOK_API int32_t ShowAttachedFileLinkDialogBox(HWND window, MEMREC *record, MEMLINK *link, uint32_t third);

// ---- Undo and redo -------------------------------------------------------------------

BOOK_API BOOL Undo_AddDeletedRecord(HWND window, MEMREC *record);
BOOK_API BOOL Undo_AddNewRecord(HWND window, MEMREC *record);
BOOK_API BOOL Undo_AddNewLink(HWND window, MEMREC *a, MEMREC *b, uint32_t type);
BOOK_API BOOL Undo_AddDeletedLink(HWND window, MEMREC *a, MEMREC *b, uint32_t type);
BOOK_API int32_t CALLBACK Undo_OnFlushUndo(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Undo_DoAddedLinks(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Undo_CleanupUndoEvents(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK Undo_OnKillUndoRecord(HWND window, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Undo_OnUndoDeletedRecord(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Undo_OnUndoAddedRecord(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Undo_OnUndoAddedLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Undo_OnUndoDeletedLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Records the removal of every entry link of record (before it is deleted),
// so that an undo makes them again after the record is stored back.
BOOK_API BOOL Undo_AddDeletedLinksOf(HWND window, MEMREC *record);

// Replication conflicts. The conflict marker's click (class 19, left
// button) drops down the menu of the entry's conflict copies: at most 14
// that can be opened, those that cannot (string 1711), then the item of the
// conflicts dialog (1713); nothing while a conflict menu is open. Choosing
// a copy turns to it (Conf_Activate: kind 0 a copy, 6 one that cannot be
// opened, which shows message 5001).
BOOK_API int32_t CALLBACK Conf_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t Conf_BuildMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK ConfMenu_OnInitMenuPopup(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK ConfMenu_OnMeasureItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK ConfMenu_OnDrawItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK ConfMenu_OnCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API BOOL CALLBACK Conf_OnPurgeCommandHandler(HWND window, PSTATICEVENTDATA data);
BOOK_API int32_t Conf_Activate(HWND window, MEMREC *record, uint32_t kind);
// Settling: Keep removes the conflict link both ways round and keeps both
// records; Delete removes it, deletes the copy and releases the handle of
// it. Both rebuild the open pages; FALSE (nothing more done) when a store
// step fails.
BOOK_API BOOL Conf_KeepConflict(HWND window, MEMREC *copy, MEMREC *main);
BOOK_API BOOL Conf_DeleteConflict(HWND window, MEMREC *copy, MEMREC *main);
BOOK_API BOOL Conf_AddHandlers(HWND window);
// The conflict dialog ("REPLICATIONCONFLICT"): the main records in
// conflict with their copies as a tree, for one entry (the main record of
// record; a reference is taken while it runs) or, through command 1230, for
// the whole open file. The dialog turns to a record (Go To) and keeps or
// deletes a copy. 2 when it ended with Cancel, 1 otherwise, 0 when it did
// not run.
BOOK_API int32_t ShowRepConflictDialogBox(HWND owner, MEMREC *record);
BOOK_API int32_t CALLBACK Conf_ShowRepConflictDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Event 5339: registers command 1230 until the file closes (5338).
BOOK_API int32_t CALLBACK Conf_OnFileOpened(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Raises 5366 at, and repaints, every conflict marker (class 19) showing
// record; FALSE for a record without an identifier.
BOOK_API BOOL Conf_UpdateUIForRecord(HWND window, MEMREC *record);
BOOK_API BOOL CALLBACK Conf_ReflectConflictCallback(HWND window, POBJECTTREE node, void *user);
