// The format painter's style.
#include "kestrane/styles/fast_format.h"

#include "kestrane/objects/containers.h"
#include "kestrane/objects/object.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/styles/style_object.h"
#include "zvsqry01/join.h"

int32_t JoinFieldValueType(AJoin *join, uint32_t field) {
    JoinFieldDescription description{};
    if (!join || !JoinDescribeField(join, field, &description))
        return kNoSourceField;
    return description.type;
}

int32_t BoundFieldType(DesignObject *object, AJoin *join, FieldTypeLookup typeOf) {
    if (!object || !typeOf)
        return kNoSourceField;
    const auto field = uint32_t(SendObjectMessage(object, ObjMsgFieldRef, kMsgQuery, 0));
    return field ? typeOf(join, field) : kNoSourceField;
}

AFastFormatTempStyle::AFastFormatTempStyle(DesignObject *object, AJoin *join, FieldTypeLookup typeOf)
    : AStyleSheet(StyleFromObject(object)) {
    sourceFieldType = BoundFieldType(object, join, typeOf);
    sourceFieldFormat = uint32_t(SendObjectMessage(object, kObjMsgFieldFormat, kMsgQuery, 0));
}

AFastFormatTempStyle::AFastFormatTempStyle(const PanelContainer &container)
    : AStyleSheet(StyleFromContainer(container)) {}

void AFastFormatTempStyle::ApplyToObject(DesignObject *target, const AStyleSheet &old) const {
    ApplyStyleSheetToObject(*this, target, old);
}

void AFastFormatTempStyle::ApplyToObject(DesignObject *target, const AFastFormatTempStyle &old, AJoin *join,
                                         FieldTypeLookup typeOf) const {
    ApplyStyleSheetToObject(*this, target, old);
    if (!target || sourceFieldType == kNoSourceField)
        return;
    if (BoundFieldType(target, join, typeOf) == sourceFieldType)
        SendObjectMessage(target, kObjMsgFieldFormat, kMsgSet, sourceFieldFormat);
}
