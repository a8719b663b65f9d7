// The property types the dispatchers and LibPropertyType read from the
// script type information, and the value types of the ids it does not
// list.
#include "chart/core/property_ids.h"
#include "chart/model/member_groups.h"

#include "chart/props/prop_dispatch.h"

int32_t chPropertyType(uint16_t id) {
    const ChtPropertyInfo *info = chFindPropertyInfo(id);
    return info ? int32_t(info->type & CHT_TYPE_CODE_MASK) : -1;
}

uint32_t chPropValueType(uint16_t id) {
    if (const ChtPropertyInfo *info = chFindPropertyInfo(id))
        return info->type & CHT_TYPE_CODE_MASK;
    switch (id) {
    case 49:
    case CHT_PROP_LINK_SLOT_SOURCE:
    case CHT_PROP_CORNER_TEXT:
    case CHT_PROP_CORNER_TEXT_SECOND:
    case CHT_PROP_SERIES_NAME_SOURCE:
        return CHT_TYPE_TEXT;
    case CHT_PROP_GRIDLINE_VALUE:
        return CHT_TYPE_DOUBLE;
    default:
        return CHT_TYPE_LONG;
    }
}
