// Top-N keys over an alias that binds a summary field to a group (the
// find's highest or lowest records by a summary): each record's key value
// is read with the summaries of its own group of the alias, computed over
// the records found so far, and the records go in the order of those
// values, the records of a group together.
//
// The alias's context names its group: a panel code of the root container
// of the view that owns the alias (container place 1), or code 0 for the
// records of a table (the main table's own group, or all records: the
// whole found set). A group of a table below the main table (the table
// group of a table further down the links, or any band of a nested
// container over such a table) holds, for each row of the chain a main
// record stands on, its own records: a main record reads the group of the
// chain row it is shown with (its first related row of each table on the
// way, and of a band that splits them, the group holding the first one).
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct FindPlanContext;
struct FoundSetRecord;
struct KeyExpression;

// The compiled expression of field (JoinCompileFieldExpression), except
// that the code of an alias reads the alias itself rather than the field it
// stands for, so that its group is known where its value is read. Null
// when it cannot be compiled.
CompiledExpressionRecord *CompileGroupFieldExpression(AJoin *join, FieldID field);

// The first alias of a summary field that key reads; 0 for none.
FieldID KeyGroupAlias(AJoin *join, const KeyExpression *key);

// When key reads an alias whose group can be computed here: out in the
// order of key's values read in the alias's groups (equal values keep
// their order), and those values in the same order in *values. Otherwise
// out stays as it is and *values is empty. 0, -999 or a status.
int32_t OrderByAliasGroups(const FindPlanContext &context, const KeyExpression *key, FoundSetRecord *out,
                           std::vector<std::vector<uint8_t>> *values);
