// Module start (module.cpp): the stack-use log's fill and scan, and the
// picture-state record of the picture objects.
#pragma once

#include <cstdint>

uint8_t *chStackFill(uint32_t bytes);
uint32_t chStackScan(uint8_t *start, uint32_t bytes);
struct ChtPictureState {
    uint16_t words[10];
};
ChtPictureState *chResetPictureState(ChtPictureState *state);
