// The text of a number shown without a display format of its own: all the
// decimals its field declares (12.50, not 12.5), in form boxes and
// worksheet cells alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zvsqry01/types.h"

struct AJoin;
typedef uint32_t FieldID;

// Pads text (a field's plain text, room bytes) of field in join with zeros
// up to the field's declared decimals, in the separator the expression
// library writes. Other fields, texts with an exponent and padding that
// would not fit are left as they are.
void ShowFieldDecimals(AJoin *join, char *text, size_t room, FieldID field);
