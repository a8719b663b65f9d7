// The book's pop-up and section menus: the right-mouse menu of the object
// under the pointer (entries, pages, divider tabs, the binder, the bin, the
// today object), the item builders the entry menus share, the parts of the
// menu bar that follow the open sections, and the system menu's
// run-application dialog.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "vyback32/vyback32.h"

// A menu being filled: each own item takes nextId and increments it; the
// commands registered for the items end at endEvent.
typedef struct _tagRIGHTMOUSEMENU {
    HMENU menu;
    uint32_t nextId;
    uint32_t endEvent;
} RIGHTMOUSEMENU, *PRIGHTMOUSEMENU;
#define BOOK_RIGHTMOUSE_FIRSTID 20000u // the first own item of a right-mouse menu
#define BOOK_OBJECTMENU_FIRSTID 7001u  // the first own item of the menu bar's entry menu

// lParam of events 5491 (entry items) and 5493 (page items; record null).
typedef struct _tagOBJECTMENUREQUEST {
    PRIGHTMOUSEMENU menu;
    PSECTIONINST section;
    MEMREC *record;
} OBJECTMENUREQUEST, *POBJECTMENUREQUEST;

// ---- Item builders -------------------------------------------------------------------------
// Each answers 1, or 0 with the error pending (5 for a menu call, 41 for a
// missing string).

// An own item with string stringId; greyed without a handler. The handler
// (static data {0, menu, 0, item id, 0}) is registered for the new id and,
// when alias is non-zero, for the main menu's command alias too.
BOOK_API BOOL Book_AppendStandardRecordMenuItem(HWND window, PRIGHTMOUSEMENU menu, UINT stringId, UINT alias,
                                                PUMPEVENTPROC handler);
// Cut, Copy, Paste and Clear as the main menu has them, and for a stored
// record the edit-entry item named after the section.
BOOK_API BOOL Book_AppendStandardRightMouseEditMenu(HWND window, PRIGHTMOUSEMENU menu, PSECTIONINST section,
                                                    MEMREC *record);
// The rich-text commands (bold, italic, underline) as the main menu has them.
BOOK_API BOOL Book_AppendStandardRightMouseTextMenu(HWND window, PRIGHTMOUSEMENU menu);
// The items of the focused entry (or of a blank one of the current section):
// categorize, alarm, repeat and cost, by the section's flags.
BOOK_API BOOL Book_AppendStandardRightMouseRecordMenu(HWND window, PRIGHTMOUSEMENU menu);
// The confidential item, checked for a confidential focused entry.
BOOK_API BOOL Book_AppendConfidentialRightMouseRecordMenu(HWND window, PRIGHTMOUSEMENU menu);

// ---- Right-mouse menus ---------------------------------------------------------------------

// Object event 13667 (right button down): builds and tracks the menu.
BOOK_API int32_t CALLBACK Book_OnRightMenuMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The message filter while a menu is tracked (a right press or right drag
// into the menu acts as the left button).
BOOK_API LRESULT CALLBACK RightMouseMenu_MsgFilter(int code, WPARAM wParam, LPARAM lParam);
// Registers the press handler and the object classes' menu handlers.
BOOK_API BOOL Book_AddRightMouseHandlers(HWND window);

// The objects' menus (event 5490; lParam the descriptor).
BOOK_API int32_t CALLBACK Book_OnContainerConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node,
                                                                  POBJECTDATA data);
BOOK_API int32_t CALLBACK Book_OnContainerQueryRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node,
                                                              POBJECTDATA data);
BOOK_API int32_t CALLBACK Page_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Tab_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Bin_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Today_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);
BOOK_API int32_t CALLBACK Binder_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data);

// The commands of the own items.
BOOK_API int32_t CALLBACK Book_RightMouseCreateEntity(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_RightMouseEditEntity(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_RightMouseViewPreferences(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_RightMouseAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_RightMouseRemoveSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_RightMouseRenameSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The divider's or cover's picture dialog (the back side for the section
// of the left page), committed after OK.
BOOK_API int32_t CALLBACK Book_RightMouseSectionPicture(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The include dialog after the section, committed after OK.
BOOK_API int32_t CALLBACK Book_RightMouseIncludeSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Book_OnRMMConfidential(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The focused entry's repeat pattern ("REPEATING"), committed on OK.
BOOK_API int32_t CALLBACK Book_OnRMMRepeat(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The today menu's commands: today in the first calendar, in the section of
// the static data (word 5), or in a section chosen from the dialog.
BOOK_API int32_t CALLBACK Today_OnRMMTodayInCalendar(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Today_OnRMMTodayInSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOK_API int32_t CALLBACK Today_OnRMMTodayMoreSections(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The "TURNTOSECTIONS" dialog over the sections the request lists (its
// control word is replaced by the dialog's list; with flag mask bit 0x2 only
// dated sections stay): the chosen one turns to today, or to its first page
// when it is not dated. 1 when the dialog ran, 0 when it could not.
BOOK_API BOOL Book_ShowTurnToSectionsDialog(HWND window, const SECTIONLISTREQUEST *request);

// ---- Menus that follow the open sections ----------------------------------------------------

// The section's view items at the top of the View menu (3050 + i, 3060 + i).
BOOK_API BOOL Book_UpdateViewMenu(HWND window);
// The Insert (4001) and View Preferences (3001) items of the current section.
BOOK_API BOOL Book_UpdateInsertMenuItem(HWND window, PBOOKINST inst);
BOOK_API BOOL Book_UpdatePreferencesMenuItem(HWND window, PBOOKINST inst);
BOOK_API int32_t CALLBACK Book_OnViewPreferences(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The object menu at menu-bar position 6, titled with the section's entry
// name; *changed is set when the bar changed (null: the bar is redrawn).
BOOK_API BOOL Book_AlterObjectMenuForSection(HWND window, PBOOKINST inst, PSECTIONINST section, BOOL *changed);
// The Text menu (menu 4) for sections that show formatted text.
BOOK_API BOOL Book_CheckTextMenu(HWND window, PBOOKINST inst, PSECTIONINST section, BOOL *changed);
// All of the above for the open sections (after each change of them).
BOOK_API BOOL Book_UpdateSectionMenus(HWND window);

// ---- System menu -----------------------------------------------------------------------------

#define BOOK_SC_RUNAPP 10999u // the system menu's run-application item
// WM_SYSCOMMAND: 10999 runs the dialog; anything else goes on to the default.
BOOK_API int32_t CALLBACK Book_OnSysCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// The "RUNAPP" dialog: 1 a program was started (or the dialog ended
// otherwise), 2 cancelled, 0 the dialog could not be made.
BOOK_API int32_t ShowRunAppDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
