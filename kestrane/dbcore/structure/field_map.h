// Field maps: the rows that pair fields of a source join with fields of a
// target join before records move between them (an import of a file or of
// another document, a restructure). The builders pair tables by name and
// fields by name or by position; the field-mapping dialog lets the user
// adjust the rows and mark keys.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/join_changes.h"
#include "zvsqry01/join.h"

// The head a map travels with: the import mode (1 add, 2 update matching
// records, 4 update matching and add the rest; modes 2 and 4 need a key),
// the rows with the key bit counted when the dialog is confirmed, and the
// rows (owned by whoever holds the head; FreeBlock).
enum : int32_t { kImportModeAdd = 1, kImportModeUpdate = 2, kImportModeUpdateAdd = 4 };
struct AFieldMap {
    int32_t mode = kImportModeAdd;
    uint16_t keyCount = 0;
    uint16_t entryCount = 0;
    AFieldMapEntry *entries = nullptr;
};

// Builder flags: exactly one.
enum : int32_t {
    kMapImportTable = 0x20,    // a file into one table
    kMapImportDocument = 0x40, // another document: pseudo-field rows, unmatched tables told
    kMapRestructure = 0x80,    // names also compared in their short form
};
enum : int32_t { kMapUnmatched = -1, kMapNoMemory = -1000 };

// count rows with flags 0 and no fields (kFieldNone); null for 0 rows or
// when memory is short.
AFieldMapEntry *AllocFieldMapEntries(int32_t count);
// Frees rows (null allowed); always 0.
int32_t FreeBlock(AFieldMapEntry *block);
// 1 when any of the first count rows is transferred.
int32_t FieldMapHasTransfers(int32_t count, const AFieldMapEntry *entries);
// The short form of a field name (out: 11 bytes): its first ten
// characters upper-cased, a leading digit and every character but A-Z and
// 0-9 made an underscore.
void MakeShortFieldName(const char *name, char *out);

// The rows of the tables (0: every table) paired by name: 0 when every
// named source field found its target, kMapUnmatched when one did not (the
// rows are complete all the same), kMapNoMemory (no rows).
int32_t BuildFieldMapping(AJoin *targetJoin, TableID targetTable, AJoin *sourceJoin, TableID sourceTable,
                          AFieldMapEntry **entries, uint16_t *entryCount, int32_t flags);
// The same paired by position: a row with both fields is transferred.
// 0 or kMapNoMemory.
int32_t BuildFieldMappingByPosition(AJoin *targetJoin, TableID targetTable, AJoin *sourceJoin, TableID sourceTable,
                                    AFieldMapEntry **entries, uint16_t *entryCount, int32_t flags);

// The copy services of a view import, over the rows of a confirmed map
// (BuildFieldMapping with kMapImportDocument, maybe changed by the user).
//
// The target field a row transfers source to, or kFieldNone.
FieldID MappedField(const AFieldMapEntry *rows, uint16_t count, FieldID source);
// The target table the rows pair a source table with (the table of the
// first row transferring one of its fields), or 0.
TableID MappedTable(const AFieldMapEntry *rows, uint16_t count, TableID source);
// Each named calculated field of source that no row transfers is copied
// into target: its formula's text is compiled again there, over the
// paired table (a formula naming another copied field waits for it), and
// its row then transfers it to the copy. A formula that does not compile in
// target is not copied (its row transfers nothing). The number copied.
int32_t CopyUnpairedCalculatedFields(AJoin *target, AJoin *source, AFieldMapEntry *rows, uint16_t count);
// Each named variable field of source that no row transfers is made in
// target with its type and definition (its initial value); its row then
// transfers it to the new field. The number made.
int32_t CopyUnpairedVariableFields(AJoin *target, AJoin *source, AFieldMapEntry *rows, uint16_t count);
// Each link of source between two tables the rows pair, when target does
// not link those tables yet, is made in target with the same kind and the
// field pairs whose two fields the rows transfer (a link left without a
// pair is not made); the paths are rebuilt. The number of links made.
int32_t CopyPairedLinks(AJoin *target, AJoin *source, const AFieldMapEntry *rows, uint16_t count);
