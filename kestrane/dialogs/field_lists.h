// Field and table lists of the current join in list and combo controls:
// each field entry's item data is its FieldID, each table entry's the table
// ID in the high 16 bits.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

// Filter bits of FillJoinFieldList.
enum : uint32_t {
    kFieldListNoNumber = 0x01, // bits 0-6 leave out fields of types 0-6
    kFieldListNoText = 0x02,
    kFieldListNoDate = 0x04,
    kFieldListNoTime = 0x08,
    kFieldListNoMemo = 0x10, // also memo-typed calculated fields
    kFieldListNoBoolean = 0x20,
    kFieldListNoPicture = 0x40,
    kFieldListNoCalculated = 0x80, // no calculated or summary fields
    kFieldListNoSummary = 0x100,
    kFieldListNoVariables = 0x200,
    kFieldListCalcOfTable = 0x400,   // calculated fields only when their formula reads the table
    kFieldListSummariesOnly = 0x800, // no table or variable fields; calculated only summaries
    kFieldListNotMarked = 0x8000,    // leave out fields whose mapping word is set (chosen)
    kFieldListFirstNone = 0x10000,   // string 161 first (item data 0)
    kFieldListKeepEntries = 0x80000, // append: the control is not emptied
};

// Fills control id of dialog with the fields of table (0: every table,
// names table-qualified when the join has several; a pseudo-table: from
// table 1) and of the calculated and variable pseudo-tables, as filter
// allows. The number of entries added; -2 when the control is no list or
// combo box.
int32_t FillJoinFieldList(AJoin *join, TableID table, HWND dialog, int controlId, uint32_t filter);
// The number of entries FillJoinFieldList adds with the same table and
// filter (string 161 of kFieldListFirstNone not counted).
int32_t CountListableFields(AJoin *join, TableID table, uint32_t filter);
// Fills the control with the join's table names (item data: table ID <<
// 16), leaving out the tables the logged-in user is restricted from unless
// options has kTableListRestrictedToo (the privilege editor lists them all).
// The number added; -2 for a control of another class.
constexpr uint32_t kTableListRestrictedToo = 0x80000000u;
int32_t FillTableList(AJoin *join, HWND control, uint32_t options);
