// A chart stream listed record by record: offset, type, name, body length
// and, for the records whose bodies are known, their fields. Used by the
// chartdump tool and the chart loader's fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The name of a record type ("" when unknown).
const char *chRecordName(uint16_t type);
// Lists the records of bytes[0..size) into out, one line each; a record
// that runs past the end is listed as cut and ends the listing. Answers the
// number of whole records.
uint32_t chDumpRecords(const uint8_t *bytes, size_t size, std::string *out);
