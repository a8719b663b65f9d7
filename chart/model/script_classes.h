// The classes of the chart's script object model: each class's record and
// identifier, and the lookups of properties, methods and events in a class
// (its own groups, then its bases').
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/model/member_groups.h"
#include "zvcher22/chart_script.h"
#include "zvcher22/chart_typeinfo.h"

constexpr int32_t CHT_CLASS_COUNT = 47;
constexpr int32_t CHT_ENUM_COUNT = 39;
constexpr uint32_t CHT_CLASS_CHART = 9; // ChartBase

// The descriptor of the type information (tables in type_tables.cpp).
const ChtTypeInfo *chTypeInfo(void);
// Class n (0-46), or null.
const ChtClassInfo *chClassAt(int32_t n);
// The identifier of class n in the table, or null.
const ChtClassId *chClassIdAt(int32_t n);
// Enumeration n (0-38) in table order, or null.
const ChtEnumInfo *chEnumAt(int32_t n);
// The identifier of class n (all zeros for class 0 and unknown numbers).
ChtClassId chClassIdentifier(int32_t n);
// The first class whose identifier equals id / whose name matches
// (case-insensitive), or -1.
int32_t chClassByIdentifier(const ChtClassId *id);
int32_t chClassByName(const char *name);
// The class of a designator's object-tree node (0 and 0x1FFFFF00: the
// chart), or 0 when it has none.
int32_t chClassOfDesignator(uint32_t designator);
// Whether class n or one of its bases lists the member group with that key.
bool chClassHasGroup(int32_t n, uint32_t key);

// Members of class n, or of the 69 member groups without a class
// (CHT_NO_CLASS). By id: the group of the id's high byte (the class's own
// groups first, then its bases'), the member with that id in it. By name
// (case-insensitive): each group of the class and up its bases in order,
// the first member whose name matches; a method also by its argument count
// (the object counted) unless that is 0. Null when none.
constexpr int32_t CHT_NO_CLASS = -1;
const ChtPropertyInfo *chClassProperty(int32_t n, uint32_t id);
const ChtMethodInfo *chClassMethod(int32_t n, uint32_t id);
const ChtMethodInfo *chClassEvent(int32_t n, uint32_t id);
const ChtPropertyInfo *chClassPropertyByName(int32_t n, const char *name, size_t length);
const ChtMethodInfo *chClassMethodByName(int32_t n, const char *name, size_t length, uint16_t argument_count);
const ChtMethodInfo *chClassEventByName(int32_t n, const char *name, size_t length);
