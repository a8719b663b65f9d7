// The format painter's style: an unnamed style picked up from a design
// object or an area, which also remembers the value type of the field the
// source was bound to and the source's field format, so that a target bound
// to a field of the same type takes the format too.
#pragma once

#include <cstdint>

#include "kestrane/styles/style_sheet.h"

struct AJoin;
struct DesignObject;
struct PanelContainer;

// The object message of a bound object's field format (query: the answer;
// set: the value).
constexpr uint16_t kObjMsgFieldFormat = 46;
constexpr char kFastFormatClassName[] = "AFastFormatTempStyle";
// The style reference the format painter's look is applied with (message
// 105 with the look as its data): the object's old style is then made from
// the object itself.
constexpr int32_t kFastFormatStyleRef = -2;
// No field: an object bound to none, or picked up from an area.
constexpr int32_t kNoSourceField = -1;

// The value type of field in join; kNoSourceField when the join does not
// describe it.
using FieldTypeLookup = int32_t (*)(AJoin *join, uint32_t field);
int32_t JoinFieldValueType(AJoin *join, uint32_t field);
// The value type of the field object is bound to (its answer to message
// 17); kNoSourceField when it is bound to none.
int32_t BoundFieldType(DesignObject *object, AJoin *join, FieldTypeLookup typeOf = JoinFieldValueType);

class AFastFormatTempStyle : public AStyleSheet {
  public:
    int32_t sourceFieldType = kNoSourceField;
    uint32_t sourceFieldFormat = 0;

    // From a design object: its style, its bound field's type and its field
    // format.
    AFastFormatTempStyle(DesignObject *object, AJoin *join, FieldTypeLookup typeOf = JoinFieldValueType);
    // From a container record (an area's attributes): no source field.
    explicit AFastFormatTempStyle(const PanelContainer &container);

    const char *ClassName() const { return kFastFormatClassName; }
    // Write is AStyleSheet's: the source members are not stored.

    // Applies this style over old to target, as a named style is applied.
    void ApplyToObject(DesignObject *target, const AStyleSheet &old) const;
    // The same, old being a fast-format style made from the target (the tool
    // applying itself): a target bound to a field of the source's type also
    // takes the source's field format.
    void ApplyToObject(DesignObject *target, const AFastFormatTempStyle &old, AJoin *join,
                       FieldTypeLookup typeOf = JoinFieldValueType) const;
};
