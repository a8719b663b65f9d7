// Changes of a document's table structure, bulk copies of its tables and
// temporary table sets.
//
// Structure changes are made on a clone of the join (JoinClone): fields are
// added, deleted and modified there, then JoinApplyStructureChanges alters
// each stored table to the clone's fields and takes the clone's entries
// into the document's join. A deleted field leaves a blank entry, so that
// the FieldIDs of the other fields never move.
//
// Bulk copies (Save As with table copies): MarkTableCopy names the target of
// a table in the clone, CopyMarkedTables copies every marked table and puts
// the copies in the document's join (the clone then holds the originals),
// SwapTableDescriptors exchanges a table between the two joins again, and
// DeleteTableOfDescriptor removes a copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/dbcore/import_export.h"
#include "zvsqry01/join.h"

// What the structure code reaches in later subsystems. Empty hooks do the
// least: nothing is shown, every field is kept.
// Values of an imported file that their target fields could not take (a
// text that reads as no date, number or true/false value): how many, the
// first one's record of the file (1-based, the line of names not counted),
// its target field and its text (empty when the source was no text).
struct UnconvertedValues {
    int32_t count = 0;
    int32_t firstRecord = 0;
    const char *field = "";
    const char *text = "";
    const char *file = "";
};

struct StructureHooks {
    // Shows a failure of the data-access library (status, the table's name).
    void (*reportDbError)(AJoin *join, int32_t status, const char *name); // filled in datadlg/exchange_hooks.cpp
    // The table-fields dialog over 65-byte field records (see
    // PrepareTableFields); it may change keep marks and append records.
    // false when the user cancelled.
    bool (*tableFieldsDialog)(AJoin *join, TableID table,
                              std::vector<uint8_t> *records); // filled in program/program.cpp
    // Lays the join's composite record out again after its table array
    // changed (a temporary table set switched in or out).
    void (*layoutRecord)(AJoin *join); // filled by nobody yet
    // Frees the changed-record lookup kept in a temporary table set.
    void (*freeChangedRecords)(AJoin *join, void *lookup); // filled in find/changed_records.cpp
    // The export and import dialogs (spec null: asked from scratch; else
    // the set-up of that specification): nonzero when the user confirmed.
    int32_t (*exportDialog)(AJoin *join, AExportSpec *spec);               // filled in datadlg/exchange_hooks.cpp
    int32_t (*importDialog)(AJoin *join, AImportSpec *spec, int32_t mode); // filled in datadlg/exchange_hooks.cpp
    // A table took its changed field entries (JoinApplyStructureChanges):
    // what its fields keep beside the stored table (serial-number
    // sequences) is brought in line with them.
    void (*tableStructureChanged)(AJoin *join, TableID table); // filled in find/field_options.cpp
    // The join took a clone's changed fields (JoinApplyStructureChanges):
    // what refers to fields beside the join (stored finds and their keys)
    // drops what is gone and follows changed types.
    void (*fieldsChanged)(AJoin *join); // filled in find/stored_finds.cpp
    // An import met a value its target field cannot take (see
    // UnconvertedValues): asked at the first one, true stops the import
    // and leaves the table as it was; told at the end, when the import went
    // on, how many were left blank.
    bool (*stopAtUnconverted)(AJoin *join, const UnconvertedValues &first);  // filled in datadlg/exchange_hooks.cpp
    void (*unconvertedLeftBlank)(AJoin *join, const UnconvertedValues &all); // filled in datadlg/exchange_hooks.cpp
};
StructureHooks &StructureHooksTable();

enum : int32_t {
    kAlterFailed = -9890, // a stored table could not be altered (reported)
};

// ---------------------------------------------------------------------------
// Fields.

// Adds a field described by entry (the caller's copy; its name must be set
// and not yet used in the target table): an entry with a formula (calc) goes
// to the calculated fields, one with a variable definition to the variable
// fields, any other to table and every table sharing its stored file (as a
// new field, marked kFieldNewMark). The join takes over the entry's formula,
// variable definition and option records (the caller's pointers are then
// cleared). The new FieldID in table (or the pseudo-table), or 0 (bad
// entry, name taken, memory short); on 0 the entry stays the caller's.
FieldID JoinAddField(AFieldEntry *entry, AJoin *join, TableID table);
// Frees the field's formula, definition and option records and blanks its
// entry, also the same field of every table sharing the stored file. 0, or
// -1 for an unknown or already blank field.
int32_t JoinDeleteField(AJoin *join, FieldID field);
// Change mask of JoinModifyField: which of the entry's parts replace the
// field's (the join takes those over; the others stay the caller's).
enum : uint32_t {
    kModifyFormula = 0x01,
    kModifyDefault = 0x04,
    kModifyValidation = 0x08,
    kModifyPicture = 0x10,
    kModifyVariable = 0x20,
    kModifySummary = 0x80,
};
// Changes field to newEntry. A field that keeps its kind (data, calculated,
// variable) is changed in place (name, type, width, decimals; for data
// fields in every table sharing the stored file) with the parts the mask
// names, and marked kFieldChangeMark. A change of kind deletes the field and
// adds newEntry as a new one; the old entry's mapping word then holds the
// new FieldID and the new entry's the old one. The field's ID afterwards, or
// 0 (unknown field, bad entry, memory short: nothing changed).
FieldID JoinModifyField(const AFieldEntry *newEntry, AJoin *join, TableID table, FieldID field, uint32_t mask);

// Alters every stored table of current whose fields differ in clone
// (XAlterTable; a failure is reported with kAlterFailed through the hook and
// leaves that table as it was), takes the clone's field entries, calculated
// and variable fields and field order mode into current, clears link pairs
// naming fields that no longer exist, frees the clone and rebuilds the
// paths; then the fieldsChanged hook runs. current; null when current is
// null (the clone is freed anyway). While a temporary table set is in
// force nothing is altered (reported, every table counted as failed) and
// the hook does not run.
// *failures (may be null) receives the number of tables not altered.
AJoin *JoinApplyStructureChanges(AJoin *current, AJoin *clone, int32_t *failures = nullptr);

// The 65-byte field records of a table about to be written to a data
// source: the driver descriptor's stored image with a keep mark in the word
// at offset 45. On entry every named field is marked kKeepShow; with
// kPrepareAskUser the table-fields dialog runs (hook). Afterwards a field
// is kept (kKeepYes), dropped (kKeepNo, removed from the list) or new
// (kKeepNew); marks still kKeepShow count as kept. 0; -1 unknown table;
// -999 the user cancelled.
enum : uint32_t { kKeepShow = 0x0000FFFF, kKeepYes = 0xFFFFFFFF, kKeepNo = 0, kKeepNew = 0x0000FFFE };
enum : uint32_t { kPrepareAskUser = 0x0001 };
constexpr size_t kTableWriteFieldSize = 65;
constexpr size_t kKeepMarkOffset = 45;
int32_t PrepareTableFields(AJoin *join, TableID table, uint32_t flags, std::vector<uint8_t> *records);

// ---------------------------------------------------------------------------
// Bulk copies.

// Copy flags of a clone's table (ATableDescriptor::copyFlags).
enum : uint8_t {
    kCopyMarked = 0x01, // the table is copied to its target
    kCopyMode2 = 0x02,
    kCopyMode4 = 0x04,
    kCopyMode8 = 0x08,
    kCopyKeep = 0x10, // no copy: the document goes on using its own table
    kCopyDone = 0x20, // the copy exists (set by CopyMarkedTables)
};
// Copy flags by copy mode (bits 14 and 15 of the mode are ignored): 1 → 3,
// 2 → 5, 3 → 9, 4 → 1, 6 → kCopyKeep, else 0.
uint8_t CopyFlagsForMode(uint32_t mode);
// Marks clone's table for copying into target (a path, or a table name for
// a server driver) through driver and connection. 0; -1 unknown table or
// no target for a copy.
int32_t MarkTableCopy(AJoin *join, AJoin *clone, TableID table, const char *target, int32_t driver, void *connection,
                      uint32_t mode);
// Copies every marked table of join to its target in clone: the driver's
// own copy when source and target driver are the same (for file tables
// without one, the file and its companions are copied), else a new table is
// created and the records transferred. Each copy is opened in clone. When
// all were copied, the descriptors of the copied tables are exchanged
// (SwapTableDescriptors): the join then works on the copies and the clone
// holds the originals. On a failure nothing is exchanged and the clone
// holds the copies made so far (DeleteTableOfDescriptor removes them).
// Progress goes through the join hooks' gauge. Nonzero when all were
// copied; 0 at once while a temporary table set is in force (switch it
// out with SwapTemporaryTableSet(1) first).
int32_t CopyMarkedTables(AJoin *join, AJoin *clone);
// Exchanges a copied table between the clone and the join: the definition,
// fields, open driver table and record buffers change places (each keeps
// its TableID). A table marked kCopyKeep, or not copied, is the same table
// on both sides and is left alone. 0, or -1.
int32_t SwapTableDescriptors(ATableDescriptor *cloneTable, ATableDescriptor *joinTable);
// Deletes the stored table of a descriptor: through the driver
// (XDeleteTable; the table is opened for it when closed), or the file and
// its companions for driver type code 10. 0 or the failure's status.
int32_t DeleteTableOfDescriptor(ATableDescriptor *table);
// The companion files that travel with the table file at path (memo,
// index, password hashes, sequences), named as CopyMarkedTables names them,
// whether they exist or not.
std::vector<std::string> TableFileCompanions(const std::string &path);

// ---------------------------------------------------------------------------
// Temporary table sets.

// While a temporary table set is in force the join's table array is the
// set's: descriptors of the same tables with record buffers of their own
// (reading in the set never disturbs the document's records). The save
// block keeps the array that is not in force.
struct TemporaryTableSet {
    TableID table;             // the main table it was made for
    uint16_t kind;             // view kind (low two bits)
    ATableDescriptor **tables; // the array not in force (the join's own while the set is)
    uint16_t tableCount;       // that array's count and room
    uint16_t tableRoom;
    void *changedRecords; // changed-record lookup of the find subsystem, or null
    bool swappedOut;      // SwapTemporaryTableSet(1) put the join's own array back
};
// The join's temporary table set, or null.
TemporaryTableSet *JoinTemporaryTableSet(AJoin *join);
// Puts a temporary table set in force for mainTable. 0; -1 (no join, a set
// in force already, unknown table); -1000.
int32_t BeginTemporaryTableSet(AJoin *join, TableID mainTable, uint16_t kind);
// Ends the join's temporary table set: the join's own array is put back and
// the set freed. 0, or -1 when there is none.
int32_t EndTemporaryTableSet(AJoin *join);
// mode 1: the join's own tables in place, the temporary array kept in the
// set; mode 2: the temporary array in force again. The record is laid out
// again. 0; -1 (no set, mode already applied, bad mode).
int32_t SwapTemporaryTableSet(AJoin *join, int32_t mode);

// ---------------------------------------------------------------------------
// Exports and imports as a stored specification describes them.

// stored nonzero: copies the records of the found set's main table
// (spec->currentTable, else table 1; every record while the found set
// holds no find) into a new table spec->targetName of spec->targetDriver:
// the fields the rows name as sources (all fields without rows), which
// must be stored fields of that table. A delimited text target takes the
// spec's settings; a fixed-length one its layout (one entry per field,
// else refused). Nonzero when
// written; a failure is reported and leaves no target behind. Without a
// spec or with stored 0 the export dialog runs (hook; 0 without one).
int32_t ExportFoundSet(AJoin *join, AExportSpec *spec, int32_t stored);
// AImportSpec::mode values. Add (0 or 1): every source record becomes a
// new record. Update (2): the rows marked kFieldMapKey name the key; each
// source record updates every record the table held before the import
// whose key values equal its own (converted as the rows convert; several
// target records with one key are all updated; a later source record with
// the same key updates them again, so the last one wins); the transferred
// fields are replaced, the others kept; a source record matching nothing,
// or with a blank key field, is skipped. Update and add (4): as update,
// and a source record matching nothing is added.
enum : uint32_t { kImportAdd = 0, kImportAddRecords = 1, kImportUpdate = 2, kImportUpdateAdd = 4 };
// mode 0: imports the records of spec->sourceName (spec->sourceDriver)
// into the join's table spec->targetTable as spec->mode says, each row
// taking the source's field FieldNumber(row.source) (1-based) into
// row.target (without rows: fields of the same name); text and numbers
// convert. An update without a key row is refused. Nonzero when done;
// failures are reported. Without a spec or with mode 1 or 2 the import
// dialog runs (hook; 0 without one).
int32_t ImportRecords(AJoin *join, AImportSpec *spec, int32_t mode);
