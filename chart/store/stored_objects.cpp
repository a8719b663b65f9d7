// The record bodies and raw records a chart keeps between a load and the
// next save (stored_objects.h).
#include "chart/store/stored_objects.h"

#include <cstring>
#include <iterator>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/store/record_io.h"

namespace {

constexpr uint32_t kGrowth = 8;
constexpr uint32_t kDataGrowth = 256;
// What an old stream leaves the fields it lacks: layout words 1 and 2 of
// the chart, layout words 3 and 4, the axis byte.
constexpr uint16_t kLayoutWordOld = 8192;
constexpr uint16_t kLayoutWordNew = 4096;
constexpr uint8_t kAxisByteOld = 16;
// The layout bits the axis scale holds: tick-label width and units chosen
// by the user.
constexpr uint8_t kScaleLayoutBits = 0x06;
// Where a grid block's styles start.
constexpr uint32_t kGridStylesAt = 6;

void SetDefaults(ChtStoredObjects *s) {
    chPut16(s->chart + 18, kLayoutWordOld);
    chPut16(s->chart + 20, kLayoutWordOld);
    chPut16(s->chart + 106, kLayoutWordNew);
    chPut16(s->chart + 108, kLayoutWordNew);
    for (auto &axis : s->axes)
        axis[50] = kAxisByteOld;
}

} // namespace

ChtStoredObjects *chStoredObjects(ChtInstance *chart) {
    if (!chart)
        return nullptr;
    if (chart->stored_objects)
        return chart->stored_objects;
    auto *s = static_cast<ChtStoredObjects *>(chMEM_ALLOC(sizeof(ChtStoredObjects)));
    if (!s)
        return nullptr;
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    for (ChtVarList &list : s->kept) {
        if (chVarListInit(&list, kGrowth, kDataGrowth, kGrowth, kDataGrowth) != 0) {
            for (ChtVarList &made : s->kept)
                chVarListFree(&made);
            chMEM_FREE(s);
            return nullptr;
        }
    }
    SetDefaults(s);
    chart->stored_objects = s;
    return s;
}

int32_t chGiveGridsTheirStyles(ChtInstance *chart) {
    if (!chart || !chart->styles_created)
        return 0;
    ChtStoredObjects *s = chStoredObjects(chart);
    if (!s)
        return CHT_STREAM_NO_MEMORY;
    const ChtChartStyles &st = chart->styles;
    for (int grid = 0; grid < 2; ++grid) {
        // Block 0 is the data table's, block 1 the number grid's.
        const uint16_t *text = grid ? st.grid_text : st.table_text;
        const uint16_t *lines = grid ? st.grid_lines : st.table_lines;
        const uint16_t styles[] = {grid ? st.grid_edge : st.table_edge,
                                   grid ? st.grid_fill : st.table_fill,
                                   text[0],
                                   text[1],
                                   text[2],
                                   lines[0],
                                   lines[1],
                                   lines[2],
                                   lines[3],
                                   text[3],
                                   text[4]};
        for (size_t i = 0; i < std::size(styles); ++i)
            chPut16(s->grids[grid] + kGridStylesAt + 2 * i, styles[i]);
    }
    return 0;
}

void chFreeStoredObjects(ChtInstance *chart) {
    if (!chart || !chart->stored_objects)
        return;
    ChtStoredObjects *s = chart->stored_objects;
    for (ChtVarList &list : s->kept)
        chVarListFree(&list);
    chMEM_FREE(s);
    chart->stored_objects = nullptr;
}

void chClearKeptRecords(ChtStoredObjects *s) {
    for (ChtVarList &list : s->kept) {
        list.count = 0;
        list.used = 0;
    }
}

int32_t chKeepRecord(ChtStoredObjects *s, ChtKeptGroup group, uint16_t type, const uint8_t *body, uint16_t length) {
    auto *item = static_cast<uint8_t *>(chVarListAppend(&s->kept[group], uint32_t(length) + 2));
    if (!item)
        return CHT_ERR_NO_MEMORY;
    chPut16(item, type);
    if (length)
        std::memcpy(item + 2, body, length);
    return 0;
}

uint8_t chAxisLayoutBits(const ChtAxisRecord &axis) {
    return uint8_t((axis.attr[0] & ~kScaleLayoutBits) | (axis.scale.axis_flags & kScaleLayoutBits));
}

void chSetAxisLayoutBits(ChtAxisRecord &axis, uint8_t bits) {
    axis.attr[0] = uint8_t((axis.attr[0] & kScaleLayoutBits) | (bits & ~kScaleLayoutBits));
    axis.scale.axis_flags = uint8_t((axis.scale.axis_flags & ~kScaleLayoutBits) | (bits & kScaleLayoutBits));
}
