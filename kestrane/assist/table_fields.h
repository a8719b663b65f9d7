// The table fields dialog: when the document core prepares the fields of a
// table to be written to a data source, the user keeps or drops each field
// and may add one new field (template 32731).
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

// Results of RunTableFieldsDialog.
enum : int32_t {
    kTableFieldsCancelled = 0,
    kTableFieldsConfirmed = 1,
    kTableFieldsConfirmedWithNew = 2, // the new field's record was appended
};

// Runs the dialog over records (65-byte field records of the table: name at
// offset 12, keep mark at 45; a mark of 0x0000FFFF starts selected). On OK
// each mark becomes 0xFFFFFFFF (kept) or 0 (dropped), and a kept new field
// is appended with mark 0x0000FFFE. Its first value is 0, its second the
// table driver's kind code, its third 0.
int32_t RunTableFieldsDialog(AJoin *join, TableID table, std::vector<uint8_t> *records);

// The document core's hook: false when the user cancelled.
bool TableFieldsDialogHook(AJoin *join, TableID table, std::vector<uint8_t> *records);
