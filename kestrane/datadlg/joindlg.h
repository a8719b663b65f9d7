// The join dialog: where the user adds tables to a document's join (from
// files, or a second time under an alias), removes them, and links them
// field to field. It edits the live join and keeps enough of what was there
// to put it back on Cancel: every link's pairs and option words as they
// were (pairs up to each link's mark), and which tables were there.
//
// One procedure serves the stand-alone dialog (template 32734, the main
// window's Join command) and the join page of the query assistant (template
// 32733), which drives it partly by calling the procedure with commands and
// is told through two callbacks when tables are added or removed.
#pragma once

#include <cstdint>

#include "kestrane/datadlg/joincanvas.h"
#include "platform/base/types.h"
#include "zvsqry01/join.h"

struct ATableSource;

// Messages of the join dialog.
enum : int32_t {
    kMsgJoinSameTree = 32832,      // the two tables already hang in one tree
    kMsgJoinRemoveMainOne = 32834, // removal asked: views with the table as main / using it
    kMsgJoinTooManyToApply = 32842,
    kMsgJoinTooManyShown = 32843,
    kMsgJoinPairExists = 32844,
    kMsgJoinTableOpen = 32945,     // the table is already in the join (or did not open)
    kMsgJoinNoTables = -9874,      // the document takes no more tables
    kMsgJoinRemoveRefused = -9879, // a view has the table as its main table
    kMsgJoinFieldUsed = -9884,     // a field of the pair is in the link already
};
constexpr int32_t kJoinMaxShownTables = 50;

// Settings of the dialog's place and size (pixels).
enum : int32_t { kJoinLeftSetting = 576, kJoinTopSetting = 577, kJoinWidthSetting = 578, kJoinHeightSetting = 579 };

// What the join dialog asks of later subsystems; null entries answer
// "unchanged" or do nothing.
struct JoinDialogHooks {
    // The relational options of a link (template 32716): the two working
    // option words, first side first; true when the user changed them.
    bool (*linkOptions)(HWND parent, const char *first, const char *second, uint16_t *firstOptions,
                        uint16_t *secondOptions); // filled by nobody yet
    // The join kind dialog of the query assistant's page.
    int32_t (*runJoinKind)(HWND parent, AJoin *join, int32_t link, FieldID first,
                           FieldID second); // filled in program/program.cpp
    // How a view uses table: 1 as its main table, 2 otherwise, 0 not at all
    // (default: the view's main table only). name receives the view's name.
    int32_t (*viewUse)(AJoin *join, uintptr_t view, TableID table, char *name, size_t size); // filled by nobody yet
    // Refreshes the document's field drag list: now (0) or at idle time.
    void (*updateAddFieldList)(int later); // filled in program/program.cpp
};
JoinDialogHooks &JoinHooksOfDialog();

// Runs template 32734 over the join: 1 after OK, 0 after Cancel. Either
// way the document (documentData, when given) then shows itself through the
// join as it is: on its first view when a table can no longer be reached
// from the first one, else on the view it was on.
int32_t RunJoinDialog(AJoin *join, void *viewData, void *documentData);
void SetJoinDialogContext(AJoin *join, void *viewData, void *documentData);
void SetJoinDialogHost(void *context, void (*tableAdded)(void *, TableID), void (*tableRemoved)(void *, TableID),
                       bool useRect, const RECT *rect);
void GetJoinDialogRect(RECT *out);
INT_PTR CALLBACK JoinDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Commits the dialog's links: 1, or 0 (with message 32842) while more than
// 50 tables are shown.
int32_t ApplyJoinListToLinks(HWND dialog);
// Writes each shown table's canvas position into the join.
void StoreTablePositions(HWND canvas);
void SaveJoinDialogPlacement(HWND dialog);
// 1 when table may be removed (asked when views use it; refused when one
// has it as its main table and the join forbids that).
int32_t ConfirmRemoveTable(TableID table);
// The join's table opened from the same source, or 0.
TableID FindJoinTableBySource(AJoin *join, const ATableSource *source);
// The dialog's first rectangle: the host's, or the settings' (defaults 50,
// 40, 540 x 530; on screens under 600 pixels 440 high and no taller than
// 480).
RECT JoinDialogPlacement(int screenHeight);
