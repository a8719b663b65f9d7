// The chart heap as the text items and text blocks use it, with a switch
// that makes an allocation fail after a number of successes so that every
// failure path can be driven.
#pragma once

#include <cstdint>

void *chTextAlloc(uint32_t bytes);
void chTextFree(void *block);
// After `successes` more allocations, the next one fails; -1 never.
void chFailTextAllocAfter(int32_t successes);
// Blocks allocated and not yet freed.
int32_t chTextAllocsLive(void);
