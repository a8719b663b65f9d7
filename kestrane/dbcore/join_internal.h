// Helpers shared by the join module's sources: memory in the join's
// sub-heap, field arrays, name comparison and a few expression library
// calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/join.h"

namespace joincore {

// Zero-filled block in the join's sub-heap, and its release (null allowed).
void *HeapAlloc(uint16_t heap, size_t size);
void HeapFree(void *block);

// Makes room for at least count entries in a table's field array (entries
// beyond the old room are zeroed). false when memory is short.
bool ReserveFields(ATableDescriptor *t, uint32_t count);
void FreeFields(ATableDescriptor *t);

// Case-insensitive comparison of names by the system collation.
bool NamesEqual(const char *a, const char *b);
// Copies at most size - 1 characters and terminates.
void CopyText(char *out, size_t size, const char *in);

// Deletes a key expression (null allowed).
void DeleteKey(KeyExpression *key);
// Case marker of code (1 with case), or -1 when not known.
int32_t CodeCaseSensitivity(const uint8_t *code);
// exprDisplay.
int32_t DisplayCode(const uint8_t *code, int32_t *room, char *buffer,
                    int32_t (*field)(uint32_t, int32_t *, char *, void *), void *context);

// The value size of a field descriptor (XFieldSize's rule).
uint32_t ValueSizeOf(const FieldDescriptor &d);

// The text the "none" field answers to.
const char *NoneFieldName();

} // namespace joincore
