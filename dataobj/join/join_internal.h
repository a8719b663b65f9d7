// Helpers shared by the join module's sources: memory in the join's
// sub-heap, field arrays, name comparison and a few expression library
// calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zvsqry01/host.h"
#include "zvsqry01/join.h"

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

// A dallocGFixed copy of text (null for null), and its release.
char *DupText(const char *text);
void FreeText(char *&text);
// Frees an entry's option records (picture text; default and validation
// records through the releaser) and clears them.
void ReleaseFieldOptions(AFieldEntry &e);
// Frees a table's definition texts (alias and SQL text).
void FreeTableDefinitionParts(ATableDescriptor *t);

// A copy of a compiled record (null for null or when memory is short).
CompiledExpressionRecord *CopyCompiledExpression(const CompiledExpressionRecord *src);
// Appends a field pair to a link as given (a on end 0); false when short.
bool AppendLinkPair(AJoin *join, JoinLink *link, FieldID a, FieldID b);

// The bodies of the seven build-specific operations (join_setup.cpp); each
// build passes its services (wait cursor and progress gauge).
AJoin *CreateJoinCore(const char *name, uint16_t subHeap);
void FreeJoinLinks(AJoin *join);
void FreeJoinCore(AJoin *join, int32_t disposeHeap);
int32_t SetupTableCore(AJoin *join, TableID table, const char *path, TableHandle *handle, int32_t driverIndex,
                       uint16_t driverKind, void *connection, int32_t value1, int32_t value2, const uint32_t *openInfo,
                       uint32_t options, const HostServices &host);
void CloseTableCore(ATableDescriptor *t);
int32_t AllocRecordBuffersCore(ATableDescriptor *t);
int32_t CreateIndexCore(AJoin *join, TableID table, JoinKeyRecord *keyRecord, FieldID field, int32_t option1,
                        int32_t option2, const HostServices &host);
int32_t ValueAsTextCore(AJoin *join, FieldID field, uint8_t *valueRecord, uint32_t room, int32_t type);

#ifdef KST_JOIN_HOST_BUILD
// The program's step after ResetTableEditMarks (join_hostops.cpp): the
// active view window is told through JoinHooks().postToActiveView.
void AfterTableEditMarksReset(AJoin *join);
#endif

} // namespace joincore
