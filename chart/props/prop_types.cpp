// The property types the dispatchers and LibPropertyType read from the
// script type information, and the value types of the ids it does not
// list.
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
    case 0xA507:
    case 0xAD04:
    case 0xAD08:
    case 0xBD06:
        return CHT_TYPE_TEXT;
    case 0xBB01:
        return CHT_TYPE_DOUBLE;
    default:
        return CHT_TYPE_LONG;
    }
}
