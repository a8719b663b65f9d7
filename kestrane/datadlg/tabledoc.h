// A table file opened as a new, untitled document: its driver found by the
// file name, the table opened as a table source and set up as table 1 of
// the document's join. The join's name is the proposed document file name
// (the table's name made into a ".KSR" name in the current or data
// directory).
#pragma once

#include <cstdint>

struct ADocumentFile;

// Results besides 0 and the document core's statuses.
enum : int32_t { kNotATable = 1 };

// kNotATable when no loaded driver takes the name (a document, say);
// otherwise 0 and *out, or a status after the source's message.
int32_t OpenTableDocument(const char *path, ADocumentFile **out);
