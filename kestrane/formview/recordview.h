// The record shown in a form view: displaying a record and keeping the
// shown record number, rebuilding the display, committing and leaving the
// current record, moving through the found set, and the record commands of
// form view windows.
//
// Everything works on the current document and view of the app-state
// block. The document's current record (DocumentData::editState.record) is
// the document's own composite record: records are copied into it, never
// put in its place. Page views (reports, labels) and grid-shown views are
// not laid out here yet: their record display answers 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct AFoundSet;
struct AJoinRecord;
struct DocumentData;

// Macro commands recorded for the moves (event kind 15).
enum : uint32_t {
    kMacroEventCommand = 15,
    kMacroNextRecord = 510,
    kMacroPreviousRecord = 520,
    kMacroGoToRecord = 540,
    kMacroFirstRecord = 550,
    kMacroLastRecord = 560,
};

// The questions before records are deleted (yes/no): the record on screen
// or the selected rows, and the whole found set.
constexpr int32_t kDeleteRecordsQuestion = 32913;
constexpr int32_t kDeleteFoundSetQuestion = 32914;

// Status panes the record code refreshes.
enum : int { kPaneMarked = 3, kPaneFind = 11, kPaneRecordNumber = 12 };

// DisplayRecord flags.
enum : int32_t {
    kDisplayAllowSummaryWalk = 0x0001,
    kDisplaySummaryNegative = 0x8000,
};
// Reads per round of the summary walk before the caches follow.
constexpr int32_t kSummaryWalkRound = 100;

// ---------------------------------------------------------------------------
// Record display (recorddisplay.cpp)

// Makes record the current record of the view (a copy goes into the
// document's record). 1 when shown; 0 when it could not be re-read, lies
// past the end of a summary walk, or the view is not a form.
int DisplayRecord(AJoinRecord *record, int32_t flags);
// full 1: installs record (caches, field objects invalidated, copied into
// the document); 0: only the summaries for it. Field boxes get message 66.
int SetViewCurrentRecord(AJoinRecord *record, int full);
// The shown record number (not written in find mode); pane 12 refreshed.
void SetShownRecordNumber(int32_t n);
// The shown record number; 0 when the view shows none.
int32_t GetShownRecordNumber();
// Counts the current record's number when it is unknown: 1 when it was
// known or there is no record, else 0 after counting (-1 when the walk
// did not reach the record).
int CountShownRecordNumber();

// Rebuilds the display of the current view: fresh state, the first record
// of the found set, scroll bars, the whole window invalidated. The found set
// is brought to the view unless the document's displayFlags have
// kDocumentKeepsFoundSet (a grid's pages shown or left keep the grid's).
void RefreshViewDisplay();
constexpr uint16_t kDocumentKeepsFoundSet = 0x2000;
// The document window's offset for the view's kind.
void SetViewScrollOrigin();

// The view's main table (the root container's first word; 1 without one).
uint16_t ViewMainTable();
// The document's current record; null when none.
AJoinRecord *CurrentRecord();
// Whether any table part of the record has a change pending (never in a
// find request).
bool HasPendingChange(AJoinRecord *record);
// The root container of a view's layout (null without a view).
struct PanelContainer;
PanelContainer *ViewRootContainer(const struct ViewData *view);
// A new copy of record (same join, kind and layout); null without memory.
AJoinRecord *CopyOfRecord(AJoinRecord *record);
// Frees a record copy at the end of a scope.
struct RecordCopy {
    explicit RecordCopy(AJoinRecord *r) : record(r) {}
    ~RecordCopy();
    RecordCopy(const RecordCopy &) = delete;
    RecordCopy &operator=(const RecordCopy &) = delete;
    AJoinRecord *record;
};
// Before join is freed: every open document of it lets go of its record
// and found set and forgets the join (its windows close without a record).
void ReleaseRecordsOfJoin(struct AJoin *join);
// The row of a repeating panel whose clickable object (a button) was last
// clicked: a copy of its record, kept for the view it was clicked in until
// the record is left or another object is clicked. While a find step
// drives the view (the document's mode bit 0x10) Delete Record acts on
// that row. The kept record of the current view (its panel into
// *container), or null.
AJoinRecord *ClickedRowRecord(PanelContainer **container);
// Keeps a copy of record, a row of container, for the current view when
// container is a repeating panel (it has a parent); anything else only
// forgets the row kept before.
void KeepClickedRowRecord(AJoinRecord *record, PanelContainer *container);
// Forgets the kept row; with a join, only when the row is of that join.
void ForgetClickedRowRecord(struct AJoin *join = nullptr);
// Marks that the record moved (the idle-time refresh of menus and panes
// reads and clears it).
void SetRecordMoved();
bool TakeRecordMoved();

// Where the user is (viewtitle.cpp): the mode (Browse, Find, Design) and in
// a form "Record n of N", a new record, or no records, with the found set's
// share of the table when that is known; "" without a view. Of the current
// document.
std::string ViewPlaceText();
// The current document's shown record number (1-based), the size of its
// found set and of its table's; -1 each that is not known.
void ViewRecordCounts(int32_t *shown, int32_t *found, int32_t *tableCount);
// The document frame's title: the view's caption, then ViewPlaceText; set
// only when it differs.
void RefreshViewTitle(HWND frame, HGLOBAL view);
// shown answers whether the mode and the record are on screen elsewhere
// (the status bar): the title then leaves them out and keeps only a find
// request's number, a new record and the marks. Null: the title says all.
void SetViewPlaceShownElsewhere(bool (*shown)());

// ---------------------------------------------------------------------------
// Marked records (markedrecords.cpp), browse mode only

struct MarkedRecordList;
struct PanelContainer;
// Marks record in container's table, or takes its mark off; with markAll
// every record of the found set is marked. The record on screen in its own
// container is never marked alone. 1 changed; 0 nothing done (no memory,
// not browsing).
int ToggleRecordMark(AJoinRecord *record, PanelContainer *container, int markAll);
// Whether record is marked in list (null: the current document's).
int IsRecordMarked(const MarkedRecordList *list, AJoinRecord *record);
// The 1-based place of record among the list's entries (0 absent) and the
// entry itself.
int32_t FindMarkedRecord(const MarkedRecordList *list, AJoinRecord *record, AJoinRecord **entry);
// Walks the marked records: position 0 first; the marked record goes into
// record; the next position, or 0 after the last.
int32_t NextMarkedRecord(AJoinRecord *record, int32_t position);
// How many records are marked (-1: the found set is not counted yet).
int32_t CountMarkedRecords();
void RepaintAllRecords();
// Forgets the marks (browse mode), redrawing the records when asked.
void ClearMarkedRecords(int redraw);
// The document's marks freed whatever its mode (the document goes).
void FreeMarkedRecords(DocumentData *d);
// Select All in browse without a field being edited: every record marked.
int MarkRecordCommand(HWND window);

// ---------------------------------------------------------------------------
// Committing (recordcommit.cpp)

// how: 0 plain, 1 (find mode) run the find, 2 (find mode) drop the request.
// 0 refused (stay), 2 a new record was stored, 1 otherwise.
int CommitCurrentRecord(int leaving, int how);
// Commits, then lets go of the record on screen. 1 left, 0 refused.
int LeaveCurrentRecord();

// ---------------------------------------------------------------------------
// Navigation and commands (recordnav.cpp, recordcmds.cpp)

int GoToNextRecord();
int GoToPreviousRecord();
int GoToFirstRecord();
int GoToLastRecord();
// Moves to record n of the found set (1-based). 0 when n is the shown
// number, beyond the count (nothing committed), or the commit is refused.
int MoveToRecordNumber(int32_t n);
int GoToRecordNumber(int32_t n, int32_t offset);

int EnterRecordCommand(HWND window);
int ShowAllRecordsCommand(HWND window);
int RefreshDataCommand(HWND window);
int GoToRecordCommand(HWND window);
// File > Import (4006) and File > Export (4007): the marks cleared, the
// record committed (the import leaving it), then the document core's import
// or export with its dialogs; every record is shown after an import. Not in
// print preview (outside find mode): messages 55604 and 55605.
int ImportRecordsCommand(HWND window);
int ExportFoundSetCommand(HWND window);
// New record (4405, 4421) of the root container of a form: the record
// before is committed, a blank record numbered one past the found set is
// shown, its change begun, and the first tab stop takes the focus. source
// names the container (0x10000 or 0: the focus container, else the root).
// Duplicate (4416) does the same and fills the new record with the values
// of the stored record that was shown.
int NewRecordCommand(HWND window, UINT command, uintptr_t source);
// The document shows its print preview (find mode aside): no record is
// made or deleted there.
bool DocumentInPreview(const DocumentData *d);
// Fills a new record's main part with the values of source's: each field
// that may be changed gets the source's value as its own text (a memo its
// text block), as typing it would give it. Fields that may not be changed
// (serial numbers, calculations) keep what the new record gave them.
void CopyMainFieldValues(AJoinRecord *target, AJoinRecord *source, uint16_t main);
// Delete Record (4406, 4422) and re-read (4407) of the record on screen:
// unless flags bit 0 is set the deletion is asked first (32913, No changes
// nothing); a new record is dropped instead. The record after the deleted
// one is shown, or the one before it (the shown number one lower); on a
// report's pages it becomes current on its row of the pages laid out
// afresh. 1 when the record was deleted or re-read.
int DeleteRecords(UINT command, uint32_t flags);
// Deletes every record of set (DeleteFoundRecords), the failure reported
// (naming the table) when report is set; the number deleted or the status.
int32_t DeleteWholeFoundSet(AFoundSet *set, int report);
// Delete Found Records (4417): unless ask is non-zero the question 32914
// first; every record of the found set deleted, the display rebuilt. 1
// when the records were deleted.
int ConfirmDeleteFoundSet(HWND window, int ask);
// The record a new record of the main table is made from: a copy of the
// current record (or a new record of the found set) on the found set's
// last record, its main part emptied. Null without a document or memory.
AJoinRecord *NewRecordCopy(uint16_t main);
// Starts the change of the record's main part: its first field that may be
// changed makes the empty part a new record. 1, or 0 when the table takes
// no new record (the refusal shown).
int BeginNewMainPart(AJoinRecord *record, uint16_t main);
// Escape: the focus field's typing and the record's change are dropped; a
// new record is dropped whole and the record before it shown. Nothing
// when the focus field will not end its edit.
int CancelRecordEdit(HWND window);

// Find and sort (findcmds.cpp). Find (4401): the browse record is kept,
// the record committed and a request added in find mode (the last one
// shown when find mode was on already). 1 when find mode shows a request.
int FindCommand(HWND window, UINT command);
// The mode word saved when find mode began (its preview bit is given back
// when find mode ends).
uint16_t SavedFindModeWord();
// After the requests were dropped: the view rebuilt and the record shown
// before find mode shown again; ForgetRecordBeforeFind when a find ran.
void ShowRecordBeforeFind(HWND window);
void ForgetRecordBeforeFind();
// The commit of the requests left find mode without a new found set (the
// record before find mode is then shown again by Enter).
void NoteFindCommitted(bool unchanged);
bool FindLeftUnchanged();
// The FieldID of the focus object (0 when none).
uint32_t FocusFieldOfView();
// Sort by one field (4398 ascending, 4399 descending) or through the sort
// dialog (4408; field unused): the record
// committed, the found set sorted, the display rebuilt. 1 when sorted.
int SortCommand(HWND window, UINT command, uint32_t field);
// After a record command: the properties palette is refreshed and the menu
// bar rebuilt.
void RequestViewRefreshes();
// The WM_COMMAND handler of form view windows (the record commands):
// non-zero when the command was the view's, the answer in *result.
int ViewCommand(HWND window, UINT id, HWND control, UINT code, LRESULT *result);
// Enter in a form view window: command 3403, or Tab when setting 817 asks.
void ViewEnterKey(HWND window, LPARAM lParam);
// Whether the field being edited in a form takes command id now (its
// object's command state; 0 without a focus field or in design).
int FocusFieldCommandState(UINT id);
// Whether a record command can run now (the menus' command state): a form
// view outside design mode, the moves only with a record on screen.
int RecordCommandEnabled(UINT id);
