// The record store's in-memory objects and what its files share.
//
// Schema of a book file (application id kApplicationId):
//   rs_info(key TEXT PRIMARY KEY, value INTEGER)      "version"
//   rs_tables(id INTEGER PRIMARY KEY, name TEXT UNIQUE COLLATE NOCASE,
//             type INTEGER)
//   rs_fields(table_id, number, name, type, count; PRIMARY KEY(table_id, number))
//   rs_records(id INTEGER PRIMARY KEY, table_id INTEGER)  the 8-byte ids
//   rs_values(record_id, field, value BLOB; PRIMARY KEY(record_id, field))
// Values are kept as the bytes callers pass, checked against the field's
// type on every read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "vyback32/vyback32.h"

struct _tagMEMFILE {
    sqlite3 *db = nullptr;
    std::string path;
    uint32_t version = 0;
    bool readOnly = false;
    bool changed = false;
    int32_t batchDepth = 0;
    std::vector<std::unique_ptr<_tagMEMTABLE>> tables;
};

struct FieldInfo {
    std::string name;
    uint32_t type = 0;
    uint32_t count = 0;
};

struct _tagMEMTABLE {
    MEMFILE *file = nullptr;
    int64_t id = 0;
    std::string name;
    std::map<uint32_t, FieldInfo> fields;
    int32_t cursor = -1; // the position RS_FETCH_NEXT goes on from
    uint32_t cursorOrder = 0;
};

struct _tagMEMREC {
    MEMTABLE *table = nullptr;
    int64_t id = 0;      // 0 until a new record is written
    bool locked = false; // changes allowed
    int32_t refs = 1;
    std::map<uint32_t, std::vector<uint8_t>> values; // field 0 is never kept here
    std::vector<uint8_t> idBytes;                    // field 0, little-endian
};

namespace vyback {

constexpr int32_t kApplicationId = 0x4b535442; // "KSTB"

// Runs SQL without results; false with the pending error left.
bool Exec(MEMFILE *file, const char *sql);
// Reports a failure of SQLite as error 1 (or 21/32 when the book is busy).
bool Fail(sqlite3 *db, int rc);
// The size a value of this type must have (0: any, text checked apart).
uint32_t FixedSize(uint32_t type);
// Whether bytes are a sound value of the type.
bool ValueFits(uint32_t type, const uint8_t *data, size_t size);
// Loads a table's field definitions.
bool LoadFields(MEMTABLE *table);

} // namespace vyback
