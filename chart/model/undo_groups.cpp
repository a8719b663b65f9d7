// Undo groups around each user action (undo.h).
#include <cstring>

#include "chart/core/engine.h"
#include "chart/model/undo.h"

namespace {

ChtUndoState &Undo() { return chModule().undo; }

} // namespace

void chBeginUndoGroup(ChtInstance *chart) {
    if (!chart || chart->undo_setting == 0)
        return;
    const uint16_t depth = chart->undo_group_depth;
    chart->undo_group_depth = uint16_t(depth + 1);
    if (depth != 0)
        return;
    ChtUndoState &undo = Undo();
    chCallHost(chart, CHT_HOST_UNDO_GROUP_BEGIN, intptr_t(undo.context), 0);
    undo.sequence = 0;
    undo.action = 0;
}

void chEndUndoGroup(ChtInstance *chart) {
    if (!chart || chart->undo_setting == 0 || chart->undo_group_depth == 0)
        return;
    chart->undo_group_depth = uint16_t(chart->undo_group_depth - 1);
    if (chart->undo_group_depth != 0)
        return;
    ChtUndoState &undo = Undo();
    chUndoDescription(undo.action, undo.context, undo.description);
    chCallHost(chart, CHT_HOST_UNDO_GROUP_END, reinterpret_cast<intptr_t>(undo.description), 0);
}

void chUndoDescription(uint16_t action, uint32_t context, char block[CHT_UNDO_DESCRIPTION_BYTES]) {
    std::memset(block, 0, CHT_UNDO_DESCRIPTION_BYTES);
    if (action == 0)
        return;
    const int32_t first = chLoadResString(context ? action + 1u : action, block, CHT_UNDO_DESCRIPTION_BYTES);
    const int32_t used = (first > 0 ? first : 0) + 1;
    if (used < int32_t(CHT_UNDO_DESCRIPTION_BYTES))
        chLoadResString(action + 1u, block + used, int32_t(CHT_UNDO_DESCRIPTION_BYTES) - used);
}
