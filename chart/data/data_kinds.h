// The eight data-file kinds: their names for the user and for storage, and
// the entries that verify a file, read cells from it, list its named
// ranges and write range texts. Kinds 0-6 are probed through an open file,
// kind 7 by its name.
#pragma once

#include <cstdint>

#include "chart/data/import_cell.h"
#include "platform/kernel/lfile.h"

constexpr int32_t CHT_DATA_KINDS = 8;
constexpr int32_t CHT_DATAKIND_REL6 = 0;
constexpr int32_t CHT_DATAKIND_WK4 = 1;
constexpr int32_t CHT_DATAKIND_WK3 = 2;
constexpr int32_t CHT_DATAKIND_WK1 = 3;
constexpr int32_t CHT_DATAKIND_DBASE = 4;
constexpr int32_t CHT_DATAKIND_NUMBER_TEXT = 5;
constexpr int32_t CHT_DATAKIND_LINE_TEXT = 6;
constexpr int32_t CHT_DATAKIND_FILTER = 7;
constexpr int32_t CHT_DATAKIND_UNKNOWN = -1;
constexpr int32_t CHT_DATAKIND_NONE = -2;

constexpr uint32_t CHT_STR_KIND_AUTOMATIC = 605;
constexpr uint32_t CHT_STR_KIND_SPREADSHEET = 606;
constexpr uint32_t CHT_STR_KIND_DBASE = 607;
constexpr uint32_t CHT_STR_KIND_LINE_TEXT = 609;
constexpr uint32_t CHT_STR_KIND_NUMBER_TEXT = 610;
constexpr uint32_t CHT_STR_KIND_FILTER = 611;
constexpr uint32_t CHT_STR_WORKSHEET_EXTENSION = 612;

constexpr uint16_t CHT_ERR_NO_FILE_READER = 688;
constexpr uint32_t CHT_KIND_NAME_BYTES = 256;
constexpr uint32_t CHT_RANGE_TEXT_BYTES = 256;

// The file a reader gets: the address of the open file for kinds 0-6, the
// file name for kind 7.
typedef int32_t (*ChtKindVerifyFn)(HFILE *file);
typedef int32_t (*ChtKindReadFn)(void *file, const CellRange *range, ChtImportCellFn sink, void *context);
typedef int32_t (*ChtKindNamesFn)(void *file, ChtImportCellFn sink, void *context);
// 0 with the text written, 1 to decline.
typedef int32_t (*ChtKindRangeTextFn)(const CellRange *range, char *out, uint32_t size);
typedef int32_t (*ChtKindVerifyNameFn)(const char *file_name);

struct DataFileKind {
    char name[CHT_KIND_NAME_BYTES];
    const char *key;
    int32_t three_d;
    ChtKindVerifyFn verify;
    ChtKindReadFn read;
    ChtKindNamesFn names;
    ChtKindRangeTextFn range_text;
    ChtKindVerifyNameFn verify_name;
    ChtKindNamesFn filter_names;
};

// Fills the table from the language library's strings; 1.
int32_t chDataKindsInit();
// A kind of the table (filled on first use when not yet), or null.
const DataFileKind *chDataKind(int32_t index);
// The automatic kind's display name.
const char *chDataKindAutomaticName();
// Kinds probed through an open file, and the last kind's index.
int32_t chDataKindsProbed();
int32_t chDataKindsLast();

// The index of the kind whose display name equals name (without case, the
// first of 0-7); CHT_DATAKIND_NONE for empty or automatic, CHT_DATAKIND_UNKNOWN else.
int32_t chDataKindIndex(const char *name);
// True for empty, automatic or a kind's display name.
bool chDataKindKnown(const char *name);
// The kind's three-dimensional flag: 1 for empty or unknown, 0 automatic.
int32_t chDataKindHasSheets(const char *name);
// The stored key of a display name (the name itself when unknown;
// "Data_File" for empty or automatic), and the reverse.
const char *chDataKindKey(const char *name);
const char *chDataKindName(const char *key);

// The spreadsheet-file reader's entries, bound by name at every call.
// Without the library or the entry: error 688 queued and shown, answer 3.
int32_t chSheetReaderVerify(const char *entry, HFILE *file);
int32_t chSheetReaderRead(const char *entry, void *file, const CellRange *range, ChtImportCellFn sink, void *context);
int32_t chSheetReaderNames(const char *entry, void *file, ChtImportCellFn sink, void *context);
int32_t chSheetReaderCreateItem(const CellRange *range, char *out, uint32_t size);

// The R1C1 range text of kind 7: "R<row>C<col>:R<row>C<col>" (1-based);
// declines (1) for a range on a sheet other than 0 or a buffer of 15
// characters or fewer, or one the text does not fit.
int32_t chR1C1RangeText(const CellRange *range, char *out, uint32_t size);
