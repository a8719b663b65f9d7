// The script type information's member groups (the records are in
// zvcher22/chart_typeinfo.h, the tables in chart/model/type_tables.cpp): a
// group by position, a property or method by id over all 69 groups.
#pragma once

#include <cstdint>

#include "zvcher22/chart_typeinfo.h"

constexpr uint32_t CHT_TYPE_CODE_MASK = 0x7FF; // the part LibPropertyType answers
constexpr int32_t CHT_MEMBER_GROUPS = 69;

// Group n of the 69 in table order, or null.
const ChtMemberGroup *chMemberGroupAt(int32_t n);
// The property record of an id, searched over the 69 groups; null when no
// property has that id.
const ChtPropertyInfo *chFindPropertyInfo(uint16_t id);
// The method record of an id (its type list and argument count), searched
// the same way; null when no method has that id.
const ChtMethodInfo *chFindMethodInfo(uint16_t id);
