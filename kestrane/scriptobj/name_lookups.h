// The name lookups the script classes share: a join's fields and tables by
// name, and their names by identifier. Each answers 0 (or an empty text)
// when the name or identifier is not valid in the join. The View forms take
// the join from a view's data block, locked for the call.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

// The field called name: with a table number, in that table; else name is
// read as "table.field" or a plain field name. The identifier found must
// name a field (a field part other than 0) of a table the join has.
FieldID JoinFieldIdByName(AJoin *join, const std::string &name, TableID table);
// The field's display name (qualified by its table in a join of two or
// more tables).
std::string JoinFieldNameString(AJoin *join, FieldID field);
// The table's name (none for 0 and kTableNone).
std::string JoinTableNameString(AJoin *join, TableID table);
// The number of the table called name.
TableID JoinTableNumberByName(const std::string &name, AJoin *join);

// The same through a view-data handle.
std::string ViewTableName(HGLOBAL view, TableID table);
// The field's own name, never qualified: the name ViewFieldIdByName finds
// again within the field's table.
std::string ViewFieldName(HGLOBAL view, FieldID field);
FieldID ViewFieldIdByName(HGLOBAL view, const std::string &name, TableID table);
TableID ViewTableNumberByName(HGLOBAL view, const std::string &name);
