// The field-mapping dialog: a field map shown as four parallel lists (the
// source field, a transfer mark, the target field, a key mark), in which the
// user marks the pairs that are transferred and the keys, moves target
// fields against the sources, rebuilds the map by name or by position,
// chooses the target table and the import mode, and pages through the
// source's records to see its values beside the names.
//
// The dialog keeps its state in one program-wide record: one field-mapping
// dialog runs at a time.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/structure/field_map.h"
#include "platform/base/types.h"

// Caller flags (one-bit options).
enum : uint32_t {
    kMapCheckLinks = 0x08,   // link fields must be transferred into their table
    kMapPictureRules = 0x10, // the picture rules of a file import
};

// Template 32692 and its controls.
constexpr uint16_t kFieldMapDialog = 32692;
enum : int {
    kMapKeys = 102,
    kMapSources = 103,
    kMapTransfers = 104,
    kMapTargets = 105,
    kMapShowNames = 110,
    kMapPrevious = 111,
    kMapNext = 112,
    kMapLast = 113,
    kMapByName = 114,
    kMapByPosition = 115,
    kMapCounter = 116,
    kMapTargetTable = 121,
    kMapMarkChoice = 122,
    kMapClear = 127,
    kMapScrollBar = 129, // the one scroll bar of the four lists
    kMapMode = 132,
    kMapUp = 141,
    kMapDown = 142,
    kMapTitleText = 151,
};
// Messages.
enum : int32_t {
    kMsgMapNeedsKey = 33507,
    kMsgMapLinkField = 33136,
    kMsgMapPictureFromOther = 33511,
    kMsgMapPictureTarget = 33512,
    kMsgMapPictureServer = 33515,
    kMsgMapPictureSource = 33516,
    kMsgMapPictureTargetOnly = 33517,
    kMsgMapUpdateRefused = 55575,
    kMsgMapMemoKey = -9833,
    kMsgMapPictureKey = -9834,
};

// Runs dialog 32692 over map (its rows become the dialog's; on OK they hold
// the user's choices). flags: the builder's mode bit (kMapImportTable,
// kMapImportDocument or kMapRestructure) with the options above. 1 when
// confirmed, 0 on Cancel or failure (the map keeps rows as they were); 0
// after message 32770 when the language module lacks the mark pictures.
int32_t RunImportSetupDialog(AJoin *sourceJoin, AJoin *targetJoin, uint32_t flags, AFieldMap *map);
INT_PTR CALLBACK FieldMapDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The rows selected in multi-selection list `list` of dialog, or -1 when
// none is.
int32_t GetListSelCount(HWND dialog, int list);
// Brings the lists' top rows into line after one of them moved: a mark list
// that differs from the target list takes its top row; when both mark
// lists differ from it alike, the scroll bar goes to row and every list to
// the target list's top row.
void SyncFieldMapListTops(HWND dialog, int32_t row);
