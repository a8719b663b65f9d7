// The panel grouping dialog (template 32732): how a grouped panel of a
// container repeats (every N records, on a change of a field's value, or
// once for all records), where it goes (leading or trailing), how it is
// aligned, and option 120. The answers go into the caller's record.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

// The caller's panel record: only these two words are read and written.
struct PanelGroupingRecord {
    uint16_t flags; // kGroup* kind, kPanelGroupOption, kPanelGroupTrailing, one kGroupAlign*
    uint32_t value; // N (kind 1), the field (kind 2), the table (kind 4)
};

enum : uint16_t {
    kPanelGroupEveryN = 0x0001,
    kPanelGroupOnChange = 0x0002,
    kPanelGroupAll = 0x0004,
    kPanelGroupKindMask = 0x0007,
    kPanelGroupOption = 0x0010,
    kPanelGroupTrailing = 0x0040,
    kPanelGroupAlignMask = 0x0F00,
    kPanelGroupAlignLeading = 0x0100,  // control 112, leading placement
    kPanelGroupAlignTrailing = 0x0200, // control 112, trailing placement
    kPanelGroupAlign113 = 0x0400,
    kPanelGroupAlign111 = 0x0800,
};

// Runs the dialog over the message parent for record, starting on table
// (or on the table of the record's field for kind 2). Nonzero when the
// user confirmed; kind 4 then stores table as the value.
int RunPanelGroupingDialog(PanelGroupingRecord *record, TableID table);
