// The declared types of property ids.
#include "chart/host/seam_model.h"
#include "chart/props/prop_dispatch.h"

uint32_t chPropValueType(uint16_t id) {
    switch (id) {
    case 49:
    case 0xA507:
    case 0xAD04:
    case 0xAD08:
    case 0xBD06:
        return 6;
    case 0xBB01:
        return 4;
    default:
        return 2;
    }
}

int32_t chPropertyType(uint16_t) { return -1; }
