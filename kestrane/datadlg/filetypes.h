// The file-type lists of the open and save dialogs: the filter text the
// platform's file dialog takes and, beside it, a table that tells for each
// line of the dialog's type list which driver or own file kind it stands
// for. The user orders and hides driver types through settings sections
// 365 and 366 (type name = value).
//
// The platform's dialog shows the types in the order of the filter text,
// so the table keeps that order too: entry 0 stands for the dialog's own
// all-files item, entry k (k >= 1) for the k-th line of the list, and the
// 1-based default index names the same line in both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DriverInfo;
struct OwnFileKind;

// Kinds of FileTypeEntry.
enum : uint8_t {
    kTypeAllFiles = 1,
    kTypeDriver = 2,
    kTypeOwnKind = 3,
    kTypeServerCopyDriver = 4, // a driver of type code 10
};

struct FileTypeEntry {
    uint8_t kind = 0;
    uint32_t data = 0;   // a driver's index (kinds 2, 4); an own kind's number (3)
    int32_t running = 0; // kind 3: the running value over the own kinds
};

// Flags of BuildFileTypeFilter (also the open dialog's request flags).
enum : uint32_t {
    kTypesAllFiles = 0x80000000u,
    kTypesCreate = 0x10000000u,     // drivers that can create tables (capability 4)
    kTypesName = 0x08000000u,       // drivers that can name tables (capability 6)
    kTypesSettingsDefault = 0x4000, // the default type of setting 364 even with own kinds
    kTypesNotServerClass = 0x400,
};

// Settings: the default type's driver type code (default 7, the
// dBASE-style driver); the sections of type names.
enum : int32_t {
    kSettingDefaultFileType = 364,
    kSectionFileTypeOrder = 365,
    kSectionHiddenFileTypes = 366,
};
constexpr int32_t kDefaultFileTypeCode = 7;

// ownKinds: the caller's own kinds (a list ended by null extensions) or
// null. Appends to *filter (separators turned to NULs; the text ends with
// the platform's double NUL) and fills *table. Returns the 1-based default
// filter index, or -1 after the low-memory message.
int32_t BuildFileTypeFilter(uint32_t flags, const OwnFileKind *ownKinds, const DriverInfo *drivers, int32_t driverCount,
                            std::string *filter, std::vector<FileTypeEntry> *table, int32_t preselectDriver,
                            int32_t *separatorCount);
// A driver's exclusion mark: non-zero keeps it out of the dialogs that
// create or name tables.
uint32_t DriverExclusionMark(const DriverInfo &driver);
// Whether a dialog with these flags takes the driver (at index in the
// driver table): its class word shares a bit with the flags; a driver that
// copies on the server (type code 10) is never the dialog's own source's
// driver (ownDriver) and is taken by a dialog that creates or names tables
// only where the flags allow server copies; a creating or naming dialog
// takes no driver with the exclusion mark, and only drivers that create
// tables (creating) or name them (naming).
bool DriverAcceptedForFlags(const DriverInfo &d, int32_t index, uint32_t flags, int32_t ownDriver);
// One display position per driver (0-based), -1 for a hidden driver.
int OrderFileTypes(const DriverInfo *drivers, int32_t driverCount, std::vector<int32_t> *order);
// The driver's type name in the settings lists: its description up to
// " (", trailing blanks removed.
std::string GetDriverTypeName(const DriverInfo &driver);
// The index of the first entry with the same kind and data, -1 when none.
int32_t FindFileTypeEntry(const FileTypeEntry &entry, const std::vector<FileTypeEntry> &table);
