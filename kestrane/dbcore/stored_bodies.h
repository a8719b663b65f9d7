// Stored bodies of the join's variable-size parts: query items, export and
// import specifications, field-ID arrays. The document file puts each body
// inside one of its records; the layouts are described in
// stored_bodies.cpp and are versioned by the word after the size.
//
// Every body begins with a u32 size: the bytes that follow it (0: none).
// Readers take the bytes of one record's remaining part, bound every count
// and length by what remains before allocating, and answer 0, 1 (out of
// memory) or 2 (format error); *used is the bytes taken (size word
// included), so a caller can skip a body it did not read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestrane/dbcore/import_export.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/query_items.h"

enum : int32_t { kStoredOk = 0, kStoredNoMemory = 1, kStoredFormatError = 2 };
constexpr uint16_t kStoredBodyVersion = 1;
// Import specifications keep their rows' flags (keys) from this version on.
constexpr uint16_t kImportSpecKeysVersion = 2;

void WriteQueryItem(const AQueryItem *item, std::vector<uint8_t> *out);
uint32_t QueryItemStoredSize(const AQueryItem *item);
// *out is a new item, or null for a "none" body.
int32_t ReadQueryItem(const uint8_t *data, size_t size, size_t *used, AQueryItem **out);

void WriteExportSpec(const AExportSpec *spec, std::vector<uint8_t> *out);
uint32_t ExportSpecStoredSize(const AExportSpec *spec);
int32_t ReadExportSpec(const uint8_t *data, size_t size, size_t *used, AExportSpec **out);

void WriteImportSpec(const AImportSpec *spec, std::vector<uint8_t> *out);
uint32_t ImportSpecStoredSize(const AImportSpec *spec);
int32_t ReadImportSpec(const uint8_t *data, size_t size, size_t *used, AImportSpec **out);

void WriteFieldIDArray(const AFieldIDArray &array, std::vector<uint8_t> *out);
int32_t ReadFieldIDArray(const uint8_t *data, size_t size, size_t *used, AFieldIDArray *out);
