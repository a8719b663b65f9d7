// The export dialog: the save dialog in which the user names the target
// file and its type and picks the fields to export (from any table of the
// document) and whether the found set or every record goes; its checks
// complete the export specification that the document core then runs.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/dbcore/import_export.h"
#include "platform/base/types.h"

struct DriverInfo;

// Template 32737 and the controls it adds to the save dialog.
constexpr uint16_t kExportDialog = 32737;
enum : int {
    kExportFoundSet = 195,
    kExportAllRecords = 196,
    kExportTables = 230,
    kExportFields = 231,
    kExportAdd = 232,
    kExportRemove = 233,
    kExportChosen = 234,
};
enum : int32_t {
    kMsgExportTooManyFields = 32874,
    kMsgExportNoField = 32964,
    kMsgExportServerNeedsConnection = 32956,
    kMsgExportServerOneTable = 32957,
    kMsgExportSortSeveralTables = 32958,
    kMsgExportSortOtherTable = 32959,
    kMsgExportFindSeveralTables = 32960,
    kMsgExportFindOtherTable = 32961,
    kMsgExportSortNotCarried = 32962,
    kMsgExportSomeUnsupported = 33368,
    kMsgExportNoneSupported = 33369,
};
// Record choice bits on the way in (found set chosen, found set there);
// on the way out 1 the found set, 0 every record.
enum : uint32_t { kExportChooseFoundSet = 0x1, kExportFoundSetThere = 0x2 };

// The driver's most fields of a table; -1 without a limit.
int32_t DriverFieldLimit(const DriverInfo &driver);
// Whether the driver stores fields of the type.
bool DriverStoresType(const DriverInfo &driver, uint16_t type);
// Of the field types, how many the driver stores (0 none ... all).
size_t SupportedFieldTypes(const DriverInfo &driver, const std::vector<uint16_t> &types);

// Runs the dialog for an export of join's fields into spec (its rows'
// sources preselect the fields, its target driver the type). 1 when the
// user confirmed: spec then names the target, its driver, the fields (the
// rows' sources), the record choice and the text options; 0 otherwise.
int32_t RunExportFileDialog(AJoin *join, AExportSpec *spec, uint32_t recordChoice);
UINT_PTR CALLBACK ExportDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
