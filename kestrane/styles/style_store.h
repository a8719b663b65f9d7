// The stored form of a document's style arrays: record tag 20 of the
// document stream, holding one typed value (tag 779, the arrays whose
// number is not 0; older documents: one array, tag 769). Style records are
// tag 770; an empty slot is the tag 0 alone.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/styles/style_arrays.h"

class ATypedArchive;
struct DocStream;

enum : uint16_t {
    kTypedStyleArray = 769,
    kTypedStyleSheet = 770,
    kTypedStyleArrayArray = 779,
};
// Arrays carry their number and name from this version on; before it the
// stream holds one array (number 1).
constexpr uint32_t kStyleVersionArrays = 0x80000104;

// Writes the arrays as one typed value (tag 779).
int32_t WriteStyleArrays(ATypedArchive &ar, const AStyleArrayArray &arrays);
// Reads the typed value of a tag-20 record at version: the array of arrays,
// with based-on references to missing styles cleared. Duplicate, zero or
// absurd array numbers, over-large slot counts, objects of another kind and
// based-on cycles are kDocFormatError. 0 or a status (*out null).
int32_t ReadStyleArrays(ATypedArchive &ar, uint32_t version, std::unique_ptr<AStyleArrayArray> *out);

// The stored record of a join: 0, 1 (out of memory) or 2 (other failure).
int32_t SaveDocumentStyles(AJoin *join, DocStream *stream);
// Reads a tag-20 record's body into a new array of arrays; null on failure
// (*status set when given).
std::unique_ptr<AStyleArrayArray> LoadDocumentStyles(DocStream *stream, int32_t *status = nullptr);

// The format version the stored-object factories read with (the
// document's while a style value is read); setting it answers the one it
// replaces.
uint32_t StyleReadVersion();
uint32_t SetStyleReadVersion(uint32_t version);

// Registers the stored-object kinds (tags 769-779) and the tag-20 writer and reader of the
// document file (idempotent), and undoes it.
void RegisterStyleRecords();
void UnregisterStyleRecords();
