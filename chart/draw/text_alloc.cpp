// The text items' and text blocks' heap (text_alloc.h).
#include "chart/draw/text_alloc.h"

#include "chart/core/engine.h"

namespace {
int32_t g_fail_after = -1;
int32_t g_live = 0;
} // namespace

void *chTextAlloc(uint32_t bytes) {
    if (g_fail_after == 0)
        return nullptr;
    if (g_fail_after > 0)
        --g_fail_after;
    void *block = chMEM_ALLOC(bytes ? bytes : 1);
    if (block)
        ++g_live;
    return block;
}

void chTextFree(void *block) {
    if (!block)
        return;
    --g_live;
    chMEM_FREE(block);
}

void chFailTextAllocAfter(int32_t successes) { g_fail_after = successes; }

int32_t chTextAllocsLive(void) { return g_live; }
