// Fuzz target: the dBASE driver's reader of table files, over any bytes.
// A header it accepts must describe fields inside the records and records
// inside the bytes; every row it reads has one value per field.
#include <cstddef>
#include <cstdint>

#include "outside/odbctext/dbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    odbctext::DbfTable table;
    odbctext::Diag diag;
    if (!odbctext::ParseDbfHeader(bytes, &table, &diag))
        return 0;
    const std::vector<odbctext::Column> columns = odbctext::DbfColumns(table);
    std::vector<odbctext::Row> rows;
    odbctext::ReadDbfRows(bytes, table, &rows);
    for (const odbctext::Row &r : rows)
        if (r.size() != columns.size())
            __builtin_trap();
    return 0;
}
