// What the sources of the export share: the export's context, its columns,
// the preparation of a column's value for one entry, and the table file's
// way from its temporary name to the one the user chose.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "book/exchange/exchange_private.h"

namespace exchange {

constexpr size_t kFieldNameSize = 32;
constexpr size_t kColumnNameSize = 34;

// One column of the new table.
struct FieldInfo {
    FieldInfo *previous, *next;
    char fieldName[kFieldNameSize];   // cut to the driver's column-name length
    char columnName[kColumnNameSize]; // letters and digits of the field name, made unique
    uint32_t field;                   // the field that feeds the column
    uint32_t columnIndex;             // the list is ordered by it
    uint32_t fieldType;               // the record store's (low byte); 6 for a combined or handler column
    uint32_t listFlag;
    FieldInfo *sources;       // several fields into this column: one record per field
    uint32_t longest;         // the width scan's longest value
    std::vector<char> buffer; // the value's bytes when the column makes them
    const void *value;        // what the driver is handed: the buffer, or the record's own bytes
    PDRIVERTYPEINFO type;
    SQLLEN valueLength; // SQL_NTS for a text
    int16_t cType;
    TIMESTAMP_STRUCT timestamp;
    PHANDLERFIELD handler;
};

// Case-insensitive order of column names.
struct NameLess {
    bool operator()(const std::string &a, const std::string &b) const;
};

using RecordId = std::array<uint8_t, 8>;

struct ExportInfo {
    int32_t context;
    uint32_t columnCount;
    PDRIVERTYPEINFO types;
    FieldInfo *columns;
    uint32_t handlerCount;
    PHANDLERFIELD handlers;
    int32_t recordSet; // the store's order field of the walks: 0, the ids
    DRIVERINFO driver;
    std::set<std::string, NameLess> names; // the column names given so far
    uint32_t lastField;
    std::vector<RecordId> whole; // entries exported with no value cut
    uint32_t cut;                // entries with a value cut at its column
};

// The column's value and length for the record (1, or 0 with an error).
bool PrepareExportValue(PIMPORTDIALOG dialog, HWND window, ExportInfo *info, FieldInfo *column, MEMREC *record,
                        const EXPORTOPTIONS *options);
// Whether the column's value is longer than its column holds.
bool ValueCut(const FieldInfo *column);

// A table name for the export that names no file of the target directory.
bool TemporaryTableName(PIMPORTDIALOG dialog, std::string *name);
// The text driver's definition file of the target directory loses the
// table's entries; the name of the table's data file comes back ("" when
// the driver noted none).
void FinishTextExport(PIMPORTDIALOG dialog, const std::string &table, std::string *dataFile);
// The complete table file (in the target directory) under the name the user
// chose, replacing the file there only when the user allowed it. False
// leaves the target as it was.
bool PlaceExportFile(HWND window, PIMPORTDIALOG dialog, const std::string &dataFile);
// Deletes a table file the export could not place.
void DropExportFile(PIMPORTDIALOG dialog, const std::string &dataFile);

} // namespace exchange
