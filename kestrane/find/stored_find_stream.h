// Stored finds and key expressions in the document stream.
//
// After the join's own records the document stream holds one record (tag
// 10) per stored find, in find-table order. Key expressions are stored as a
// 32-bit length and the key's whole block (length 0: none); views and
// summaries use that form too. A compiled find is stored field by field
// (its counts, then per column and request the chain of conditions), never
// as its memory image. Documents before 0x8000001B stored request grids,
// which are still read, and documents of 0x80000039 to 0x800000FF raw
// images of the find block of their time, which are converted
// (stored_find_raw.h); a compiled find of 0x80000100 to 0x80000105 is
// refused (status 2). Every count, offset and compiled code read is
// checked before anything uses it: a bad record fails the load with
// status 2.
#pragma once

#include <cstdint>

#include "kestrane/find/stored_finds.h"

struct DocStream;

// Statuses of the stream forms (other values are the stream's own).
enum : int32_t {
    kFindStreamOk = 0,
    kFindStreamNoMemory = 1,
    kFindStreamFormat = 2,
};

constexpr uint16_t kStoredFindRecordTag = 10;

// Format versions that change the stored form.
enum : uint32_t {
    kFindVersionUseWord = 0x80000005u,     // use count and main table as two words
    kFindVersionCompiledKey = 0x80000013u, // duplicates; no compiled expression after old rows
    kFindVersionCompiled = 0x8000001Bu,    // compiled finds instead of request grids
    kFindVersionRawImage = 0x80000039u,    // raw images of the find block (to 0x800000FF)
    kFindVersionWide44 = 0x80000044u,
    kFindVersionWide4E = 0x8000004Eu,
    kFindVersionRawLast = 0x800000FFu,
    kFindVersionFieldByField = 0x80000106u, // the kind word, field-by-field images, sort key, names
    kFindVersionTopN = 0x80000110u,
    kFindVersionTopNWord = 0x80000116u,
    kFindVersionViewName = 0x80000119u,
};

// A stored find's record (header included) and its body length.
int32_t WriteStoredFind(DocStream *ds, const StoredFind *find);
uint32_t StoredFindStreamSize(const StoredFind *find);
// Reads the body of a tag-10 record (format version of the stream) into a
// zeroed find of join; on failure the find may be partly filled (the
// caller frees its parts).
int32_t ReadStoredFind(DocStream *ds, AJoin *join, StoredFind *find);

// A compiled find (32-bit 0 when absent, else 1 and the image).
int32_t WriteFindImage(DocStream *ds, const uint8_t *compiledFind);
uint32_t FindImageStreamSize(const uint8_t *compiledFind);
int32_t ReadFindImage(DocStream *ds, AJoin *join, uint8_t **compiledFind);

// Key expressions: 4 + the key's size (4 for none).
int32_t WriteKeyExpression(DocStream *ds, const KeyExpression *key);
uint32_t KeyExpressionStreamSize(const KeyExpression *key);
int32_t ReadKeyExpression(DocStream *ds, KeyExpression **key);
// A copy of a key; null in, null out (and null without memory).
KeyExpression *CopyKeyExpression(const KeyExpression *key);

// Reads a whole tag-10 body from bytes (format version given) into a new
// find of join, as the document loader does; 0 or a status (nothing kept).
// The fuzz target and tests use it.
int32_t ReadStoredFindBytes(AJoin *join, const uint8_t *bytes, uint32_t size, uint32_t version);
