// The join canvas: the scrolling surface of the join dialog on which each
// table of the join stands as a caption window ("LBFrameClass") over a list
// of its fields, and each link pair as a straight line between two fields.
// The user clicks a line to select the link, drags a field of one list onto
// a field of another to link them, and moves tables by their captions.
//
// The canvas and the join dialog share one program-wide record (one join
// dialog at a time): the join edited, the template in use and the sizes the
// canvas measured.
#pragma once

#include <cstdint>

#include "kestrane/datadlg/joinlist.h"
#include "platform/base/types.h"
#include "zvsqry01/join.h"

constexpr const char *kJoinCanvasClass = "jc";
constexpr const char *kTableFrameClass = "LBFrameClass";
constexpr int kJoinCanvasId = 107;

// Templates of the join dialog and the controls the canvas drives.
enum : uint16_t {
    kJoinDialogTemplate = 32734, // the stand-alone join dialog
    kJoinPageTemplate = 32733,   // the join page of the query assistant
};
enum : int {
    kJoinAddTable = 101,
    kJoinLink = 102,
    kJoinRemoveTable = 103,
    kJoinRemovePair = 104,
    kJoinLinkOptions = 105,
    kJoinInfoTable = 108, // the information lines
    kJoinInfoField = 109,
    kJoinAlias = 110,
    kJoinPrint = 111,
    kJoinInfoType = 113,
    kJoinInfoSize = 114,
    kJoinApply = 124,
    kJoinConnected = 125,
    kJoinLayoutChanged = 126, // sent to the dialog after each layout
    kJoinPageOk = 130,
    kJoinPageBack = 131,
    kJoinVScroll = 132,
    kJoinHScroll = 133,
};

// Private messages of the canvas.
enum : UINT {
    kJcSelectLink = 1046,    // w: pair (0 = the link's last), l: link (0 = none)
    kJcSelectedLink = 1047,  // answers the selected link
    kJcListActivated = 1048, // l: the list box the user activated
    kJcPrint = 1224,         // w: the printer's device context
};

struct JoinDialogState {
    AJoin *join = nullptr;
    void *viewData = nullptr;
    void *documentData = nullptr;
    HWND viewWindow = nullptr; // the document window current when the dialog opened
    TableID mainTable = 1;
    uint16_t templateId = 0; // 0 while no dialog is open
    HWND dialog = nullptr;
    HWND canvas = nullptr;
    int32_t cellWidth = 8, cellHeight = 16; // average character width + 2, font height
    bool calculatedFields = false;
    int32_t pathsResult = 0;
    // The query assistant's host (template 32733).
    void *hostContext = nullptr;
    void (*tableAdded)(void *context, TableID table) = nullptr;
    void (*tableRemoved)(void *context, TableID table) = nullptr;
    bool useHostRect = false;
    RECT hostRect{};
};
JoinDialogState &JoinDialog();

// Registers "jc" (start-up) and "LBFrameClass" (on first use); true when
// the class exists afterwards.
bool RegisterJoinCanvasClass();
bool RegisterTableFrameClass();
LRESULT CALLBACK JoinCanvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TableFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
// The list procedure of the tables' field lists: activation, the selection's
// information lines, and a field dragged onto another table's field.
LRESULT CALLBACK JoinListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// Puts JoinListSubclassProc on a list box; the list-box class's procedure,
// which it calls on, is kept.
void SubclassJoinFieldList(HWND list);

// The canvas's join list (null before creation or after destruction).
JoinList *CanvasJoinList(HWND canvas);
// Builds the list from the join (an existing one is emptied of its
// windows first). Null when memory is short.
JoinList *BuildJoinList(JoinList *existing, HWND canvas);
// Keeps list, enables OK while the join is connected, lays the tables out
// (creating the windows of new ones) and recomputes the scroll bars. -1 for
// a null list.
int32_t InstallJoinList(HWND canvas, JoinList *list);
// The list that was activated last (the canvas's current list), or null.
HWND CurrentJoinList(HWND canvas);
// Makes list the current one (activate) and enables the alias command.
void ActivateJoinList(HWND list, bool activate);

// The line between item a of list A and item b of list B, in the canvas's
// client coordinates offset by the scroll positions (the canvas paints with
// its window origin there). False when an item is not in its list.
bool LinkLineGeometry(HWND canvas, HWND listA, int itemA, HWND listB, int itemB, RECT *segment);
// The list item of a field of join, found by its name (-1 when not
// listed).
int JoinListItemOf(HWND list, AJoin *join, FieldID field);
// 1 when the field takes part in a pair of the table's own link or of a
// child's link on this table's side.
int32_t IsFieldLinked(HWND canvas, TableID table, FieldID field);
// The four information lines for the selected field of list.
void ShowJoinFieldInfo(HWND list, int item);
// The canvas's scroll positions.
POINT JoinCanvasScroll(HWND canvas);
