// Fuzz target: the text driver's reader of comma-separated files, over any
// bytes. What it reads must come back the same when written and read again.
#include <cstddef>
#include <cstdint>

#include "outside/odbctext/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<odbctext::Row> records;
    odbctext::Diag diag;
    if (!odbctext::ParseCsv(std::string_view(reinterpret_cast<const char *>(data), size), &records, &diag))
        return 0;
    std::string again;
    for (const odbctext::Row &r : records) {
        std::string record = odbctext::EncodeCsvRecord(r);
        // Quoting can make a record longer than the reader takes.
        if (record.size() > odbctext::kMaxCsvRecordBytes)
            return 0;
        again += record;
    }
    std::vector<odbctext::Row> back;
    if (!odbctext::ParseCsv(again, &back, &diag))
        __builtin_trap();
    // A record of one NULL comes back as the empty text; all else as it was.
    for (odbctext::Row &r : records)
        if (r.size() == 1 && !r[0])
            r[0] = std::string();
    if (back != records)
        __builtin_trap();
    return 0;
}
