// Comma-separated text: the records of a text table's file, and the bytes
// of one record. Pure functions over bytes, for the fuzz target as much as
// for the driver; code pages are the caller's (source.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "outside/odbctext/engine.h"

namespace odbctext {

// Bounds of what a text table's file may hold: a longer record or field, or
// more fields in one record, fails the read with a clean error.
constexpr size_t kMaxCsvRecordBytes = size_t{1} << 20;
constexpr size_t kMaxCsvFieldBytes = 65535;
constexpr size_t kMaxCsvFields = 1024;

// Fields are separated by ","; a field that starts with a double quote runs
// to the matching quote and may hold commas, line breaks and doubled quotes
// (one quote each); text after its closing quote is kept as it stands.
// Records end at CR LF, LF or CR; empty lines are skipped. An empty field
// without quotes is NULL, "" the empty text. A quote left open at the end
// fails the read.
bool ParseCsv(std::string_view bytes, std::vector<Row> *records, Diag *diag);

// One record with its CR LF: a field is quoted when it holds a comma, a
// quote or a line break, or is the empty text (NULL is no text at all; a
// record of one NULL field is written as the empty text, since an empty line
// is no record).
std::string EncodeCsvRecord(const Row &fields);

} // namespace odbctext
