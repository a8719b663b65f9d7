// The StringPool: one growable buffer of NUL-terminated texts and 180 slots,
// each -1 or the offset of one live text. The used length only grows while
// texts are added; a freed slot's bytes stay until the pool is compacted.
// Whenever texts move, every stack entry that owns a slot is re-pointed.
#include <algorithm>
#include <cstring>

#include "misc/exprstate.h"
#include "platform/base/check.h"

namespace kx {

bool PoolReady() { return gExprLibrary.pool && gExprLibrary.slots; }

int32_t PoolNewSlot() {
    if (!PoolReady())
        return -1;
    for (int32_t i = 0; i < kPoolSlots; ++i)
        if (gExprLibrary.slots[i] < 0) {
            KST_ASSERT(gExprLibrary.poolUsed <= gExprLibrary.poolCap);
            gExprLibrary.slots[i] = static_cast<int32_t>(gExprLibrary.poolUsed);
            return i;
        }
    return -1;
}

void PoolFreeSlot(int32_t slot) {
    if (PoolReady() && slot >= 0 && slot < kPoolSlots)
        gExprLibrary.slots[slot] = -1;
}

const char *PoolSlotText(int32_t slot) {
    if (!PoolReady() || slot < 0 || slot >= kPoolSlots || gExprLibrary.slots[slot] < 0)
        return nullptr;
    // A live slot lies within the used part of the pool (at its end while
    // its text is being built).
    KST_ASSERT(static_cast<uint32_t>(gExprLibrary.slots[slot]) <= gExprLibrary.poolUsed);
    return gExprLibrary.pool + gExprLibrary.slots[slot];
}

void RepointStackTexts() {
    KST_ASSERT(gExprLibrary.depth >= 0 && gExprLibrary.depth <= kStackEntries);
    for (int32_t i = 0; i < gExprLibrary.depth; ++i) {
        StackValue &sv = gExprLibrary.stack[i];
        if (sv.type == EXPR_TEXT && !sv.blank && sv.slot >= 0 && sv.slot < kPoolSlots &&
            gExprLibrary.slots[sv.slot] >= 0)
            sv.text = gExprLibrary.pool + gExprLibrary.slots[sv.slot];
    }
}

namespace {

int32_t Grow(uint32_t newCap) {
    void *p = gExprLibrary.pool;
    int32_t st = dreallocGFixed(&p, newCap);
    if (st != 0)
        return st;
    gExprLibrary.pool = static_cast<char *>(p);
    gExprLibrary.poolCap = newCap;
    ++gExprLibrary.compactions;
    RepointStackTexts();
    return 0;
}

} // namespace

void PoolAppendChar(char c) {
    if (!PoolReady()) {
        gExprLibrary.poolStatus = EXPR_ERR_FULL;
        return;
    }
    if (gExprLibrary.poolUsed + 1 > gExprLibrary.poolCap) {
        // Room is made the usual way, compaction first (so that the bytes of
        // freed texts are reused): the text being built is terminated for
        // that and its last byte put back at its new place afterwards.
        const bool open = gExprLibrary.poolUsed > 0;
        const char last = open ? gExprLibrary.pool[gExprLibrary.poolUsed - 1] : 0;
        if (open)
            gExprLibrary.pool[gExprLibrary.poolUsed - 1] = 0;
        int32_t st = PoolEnsureRoom(256);
        if (st != 0)
            st = PoolEnsureRoom(1);
        if (open && gExprLibrary.poolUsed > 0)
            gExprLibrary.pool[gExprLibrary.poolUsed - 1] = last;
        if (st != 0) {
            gExprLibrary.poolStatus = EXPR_ERR_FULL;
            return;
        }
    }
    KST_ASSERT(gExprLibrary.poolUsed < gExprLibrary.poolCap); // room was made above
    gExprLibrary.pool[gExprLibrary.poolUsed++] = c;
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
        if (gExprLibrary.slots[i] >= 0 && static_cast<uint32_t>(gExprLibrary.slots[i]) < gExprLibrary.poolUsed)
            live[n++] = {i, gExprLibrary.slots[i]};
    std::sort(live, live + n, [](const Live &a, const Live &b) { return a.off < b.off; });
    uint32_t used = 0;
    const uint32_t oldUsed = gExprLibrary.poolUsed;
    for (int32_t k = 0; k < n; ++k) {
        uint32_t off = static_cast<uint32_t>(live[k].off);
        if (off < used) {
            // Two slots on one text (cannot happen by construction): share it.
            gExprLibrary.slots[live[k].slot] = gExprLibrary.slots[live[k - 1].slot];
            continue;
        }
        uint32_t len = static_cast<uint32_t>(strnlen(gExprLibrary.pool + off, oldUsed - off));
        uint32_t take = len + 1 <= oldUsed - off ? len + 1 : oldUsed - off;
        KST_ASSERT(used <= off); // texts only move down
        std::memmove(gExprLibrary.pool + used, gExprLibrary.pool + off, take);
        gExprLibrary.slots[live[k].slot] = static_cast<int32_t>(used);
        used += take; // an unterminated text (one being built) stays open
    }
    // Slots that point at the pool's end (a text being built) follow it.
    for (int32_t i = 0; i < kPoolSlots; ++i)
        if (gExprLibrary.slots[i] >= 0 && static_cast<uint32_t>(gExprLibrary.slots[i]) >= oldUsed)
            gExprLibrary.slots[i] = static_cast<int32_t>(used);
    KST_ASSERT(used <= oldUsed);
    gExprLibrary.poolUsed = used;
    ++gExprLibrary.compactions;
    RepointStackTexts();
}

int32_t PoolEnsureRoom(uint32_t n) {
    if (!PoolReady())
        return EXPR_ERR_FULL;
    if (n > 0x7FFFFFFFu - gExprLibrary.poolUsed)
        return EXPR_ERR_FULL;
    if (gExprLibrary.poolCap >= gExprLibrary.poolUsed + n)
        return 0;
    PoolCompact();
    if (gExprLibrary.poolCap >= gExprLibrary.poolUsed + n)
        return 0;
    return Grow(gExprLibrary.poolUsed + n) == 0 ? 0 : EXPR_ERR_FULL;
}

} // namespace kx
