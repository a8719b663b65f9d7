// Helpers shared by the join module's sources, beyond those the program's
// document core uses too (zvsqry01/join_support.h): a few expression library
// calls, copies of compiled records and link pairs, and the bodies of the
// operations that make and free joins and set up and close their tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zvsqry01/host.h"
#include "zvsqry01/join.h"
#include "zvsqry01/join_support.h"

namespace joincore {

// exprDisplay.
int32_t DisplayCode(const uint8_t *code, int32_t *room, char *buffer,
                    int32_t (*field)(uint32_t, int32_t *, char *, void *), void *context);

// The text the "none" field answers to.
const char *NoneFieldName();

// Frees a table's definition texts (alias and SQL text).
void FreeTableDefinitionParts(ATableDescriptor *t);

// A copy of a compiled record (null for null or when memory is short).
CompiledExpressionRecord *CopyCompiledExpression(const CompiledExpressionRecord *src);
// Appends a field pair to a link as given (a on end 0); false when short.
bool AppendLinkPair(AJoin *join, JoinLink *link, FieldID a, FieldID b);

// The bodies of the operations of join_ops.cpp (join_setup.cpp), given the
// services (wait cursor and progress gauge) and the driver kind to use.
// hooks: the document's, or null for a query context.
AJoin *CreateJoinCore(const char *name, uint16_t subHeap, const JoinDocumentHooks *hooks);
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

} // namespace joincore
