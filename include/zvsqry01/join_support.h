// Helpers of the join module that the main program's document core uses on
// a document's join as the join's own sources do: memory in the join's
// sub-heap, field arrays and their option records, name comparison, texts,
// key expressions. Exported by the data-access library with C++ names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/api.h"
#include "zvsqry01/join.h"

namespace joincore {

// Zero-filled block in the join's sub-heap, and its release (null allowed).
KST_EXPORT void *HeapAlloc(uint16_t heap, size_t size);
KST_EXPORT void HeapFree(void *block);

// Makes room for at least count entries in a table's field array (entries
// beyond the old room are zeroed). false when memory is short.
KST_EXPORT bool ReserveFields(ATableDescriptor *t, uint32_t count);
KST_EXPORT void FreeFields(ATableDescriptor *t);

// Case-insensitive comparison of names by the system collation.
KST_EXPORT bool NamesEqual(const char *a, const char *b);
// Copies at most size - 1 characters and terminates.
KST_EXPORT void CopyText(char *out, size_t size, const char *in);

// Deletes a key expression (null allowed).
KST_EXPORT void DeleteKey(KeyExpression *key);
// Case marker of code (1 with case), or -1 when not known.
KST_EXPORT int32_t CodeCaseSensitivity(const uint8_t *code);

// The value size of a field descriptor (XFieldSize's rule).
KST_EXPORT uint32_t ValueSizeOf(const FieldDescriptor &d);

// A dallocGFixed copy of text (null for null), and its release.
KST_EXPORT char *DupText(const char *text);
KST_EXPORT void FreeText(char *&text);
// Frees an entry's option records (picture text; default and validation
// records through the releaser) and clears them.
KST_EXPORT void ReleaseFieldOptions(AFieldEntry &e);

} // namespace joincore
