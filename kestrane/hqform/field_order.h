// The display order of a table's fields: every field list the program
// shows presents a table's fields in the join's order mode (bits 2-3 of
// AJoin::flags): as defined, by name, by type, or as the user arranged them.
//
// Each table keeps the resulting list of field IDs, rebuilt only when the
// mode, the number of fields or the caller asks for it. The lists live in
// the table's descriptor blocks (released with the descriptor, never copied
// into a clone, which builds its own): blocks[0] the ordered list,
// blocks[1] the arranged (custom) list while the custom mode uses it.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

enum : uint16_t {
    kFieldOrderDefined = 0,
    kFieldOrderByName = 4,
    kFieldOrderByType = 8,
    kFieldOrderCustom = 12,
};

// Flags of OrderTableFields.
enum : uint32_t {
    kOrderRebuild = 1,       // rebuild; in the custom mode take the order from the rows
    kOrderRowsOnRebuild = 2, // in the custom mode take the order from the rows when rebuilding
    kOrderForce = 4,         // rebuild even when the list is up to date
    kOrderForgetCustom = 8,  // drop the arranged order first
};
constexpr int32_t kOrderNoMemory = -1000;

// Brings the ordered field list of table (a real table, kTableCalc or
// kTableVars) up to date. rows are the field IDs of the field-definition
// grid's rows, top to bottom, or null for every other caller. 0, or
// kOrderNoMemory with the table's lists as they were.
int32_t OrderTableFields(const std::vector<FieldID> *rows, AJoin *join, TableID table, uint32_t flags);

// The table's ordered field IDs (empty before the first OrderTableFields).
std::vector<FieldID> OrderedTableFields(AJoin *join, TableID table);

// Marks a table's ordered list as built for the custom mode, so that the
// next call for another mode rebuilds it (a template replaced its fields).
void MarkFieldOrderCustom(AJoin *join, TableID table);

// The dialogs' field lists in the display order (DialogHooks slot): the
// table's ordered list brought up to date, at most room IDs of it into out;
// their number, 0 when the list cannot be made.
int32_t FieldDisplayOrder(AJoin *join, uint16_t table, uint32_t *out, int32_t room);
