// Grouping fields: a field grouped by number ranges, leading characters or
// date and time periods becomes a calculated field of the current join
// whose formula yields each record's group. The formulas and names are
// texts of the language module (38180-38188, 10150-10158).
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t FieldID;
struct AJoin;

// Room of the texts the grouping formulas and names are built in.
constexpr size_t kGroupingTextRoom = 256;
// The longest grouping field name.
constexpr size_t kGroupingNameMax = 32;

// Replaces field (of the current join) by a new calculated field grouping
// it by option (0: no grouping; its meaning depends on the field's type).
// The answer is the display format entered for the new field's values (a
// date period with a format), else 0. The field stays as it was for option
// 0, a type without groupings, a formula that does not compile (message
// 32769) or a field the join refuses.
uint16_t MakeGroupingField(FieldID &field, int32_t option);
// The grouping field's name for option (at most 32 characters), numbered
// "_2", "_3" ... while a calculated field of the join has it; name holds at
// least kGroupingNameMax + 1 bytes.
void MakeGroupingFieldName(int32_t option, FieldID field, char *name);
