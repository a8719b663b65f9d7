// The StringPool: one growable buffer of NUL-terminated texts and 180 slots,
// each -1 or the offset of one live text. The used length only grows while
// texts are added; a freed slot's bytes stay until the pool is compacted.
// Whenever texts move, every stack entry that owns a slot is re-pointed.
#include <algorithm>
#include <cstring>

#include "misc/exprstate.h"

namespace kx {

bool PoolReady() { return g.pool && g.slots; }

int32_t PoolNewSlot() {
    if (!PoolReady())
        return -1;
    for (int32_t i = 0; i < kPoolSlots; ++i)
        if (g.slots[i] < 0) {
            g.slots[i] = static_cast<int32_t>(g.poolUsed);
            return i;
        }
    return -1;
}

void PoolFreeSlot(int32_t slot) {
    if (PoolReady() && slot >= 0 && slot < kPoolSlots)
        g.slots[slot] = -1;
}

const char *PoolSlotText(int32_t slot) {
    if (!PoolReady() || slot < 0 || slot >= kPoolSlots || g.slots[slot] < 0)
        return nullptr;
    return g.pool + g.slots[slot];
}

void RepointStackTexts() {
    for (int32_t i = 0; i < g.depth; ++i) {
        StackValue &sv = g.stack[i];
        if (sv.type == EXPR_TEXT && !sv.blank && sv.slot >= 0 && sv.slot < kPoolSlots && g.slots[sv.slot] >= 0)
            sv.text = g.pool + g.slots[sv.slot];
    }
}

namespace {

int32_t Grow(uint32_t newCap) {
    void *p = g.pool;
    int32_t st = dreallocGFixed(&p, newCap);
    if (st != 0)
        return st;
    g.pool = static_cast<char *>(p);
    g.poolCap = newCap;
    ++g.compactions;
    RepointStackTexts();
    return 0;
}

} // namespace

void PoolAppendChar(char c) {
    if (!PoolReady()) {
        g.poolStatus = EXPR_ERR_FULL;
        return;
    }
    if (g.poolUsed + 1 > g.poolCap) {
        // Room is made the usual way, compaction first (so that the bytes of
        // freed texts are reused): the text being built is terminated for
        // that and its last byte put back at its new place afterwards.
        const bool open = g.poolUsed > 0;
        const char last = open ? g.pool[g.poolUsed - 1] : 0;
        if (open)
            g.pool[g.poolUsed - 1] = 0;
        int32_t st = PoolEnsureRoom(256);
        if (st != 0)
            st = PoolEnsureRoom(1);
        if (open && g.poolUsed > 0)
            g.pool[g.poolUsed - 1] = last;
        if (st != 0) {
            g.poolStatus = EXPR_ERR_FULL;
            return;
        }
    }
    g.pool[g.poolUsed++] = c;
}

void PoolCompact() {
    if (!PoolReady())
        return;
    struct Live {
        int32_t slot;
        int32_t off;
    };
    Live live[kPoolSlots];
    int32_t n = 0;
    for (int32_t i = 0; i < kPoolSlots; ++i)
        if (g.slots[i] >= 0 && static_cast<uint32_t>(g.slots[i]) < g.poolUsed)
            live[n++] = {i, g.slots[i]};
    std::sort(live, live + n, [](const Live &a, const Live &b) { return a.off < b.off; });
    uint32_t used = 0;
    const uint32_t oldUsed = g.poolUsed;
    for (int32_t k = 0; k < n; ++k) {
        uint32_t off = static_cast<uint32_t>(live[k].off);
        if (off < used) {
            // Two slots on one text (cannot happen by construction): share it.
            g.slots[live[k].slot] = g.slots[live[k - 1].slot];
            continue;
        }
        uint32_t len = static_cast<uint32_t>(strnlen(g.pool + off, oldUsed - off));
        uint32_t take = len + 1 <= oldUsed - off ? len + 1 : oldUsed - off;
        std::memmove(g.pool + used, g.pool + off, take);
        g.slots[live[k].slot] = static_cast<int32_t>(used);
        used += take; // an unterminated text (one being built) stays open
    }
    // Slots that point at the pool's end (a text being built) follow it.
    for (int32_t i = 0; i < kPoolSlots; ++i)
        if (g.slots[i] >= 0 && static_cast<uint32_t>(g.slots[i]) >= oldUsed)
            g.slots[i] = static_cast<int32_t>(used);
    g.poolUsed = used;
    ++g.compactions;
    RepointStackTexts();
}

int32_t PoolEnsureRoom(uint32_t n) {
    if (!PoolReady())
        return EXPR_ERR_FULL;
    if (n > 0x7FFFFFFFu - g.poolUsed)
        return EXPR_ERR_FULL;
    if (g.poolCap >= g.poolUsed + n)
        return 0;
    PoolCompact();
    if (g.poolCap >= g.poolUsed + n)
        return 0;
    return Grow(g.poolUsed + n) == 0 ? 0 : EXPR_ERR_FULL;
}

} // namespace kx
