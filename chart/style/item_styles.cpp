// Item style overrides and the current-style record (item_styles.h).
#include "chart/style/item_styles.h"

#include "chart/core/containers.h"
#include "chart/core/engine.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace {

WSMStylePool *Pool(const ChtInstance *chart) {
    return chart && chart->style_pool ? chart->style_pool : chModule().engine.style_pool;
}

ChtLabelRecord *RecordAt(ChtArray *labels, uint32_t index) {
    return static_cast<ChtLabelRecord *>(chArrayAt(labels, index));
}

} // namespace

int32_t chRecordStyle(ChtInstance *chart, ChtCurrentStyle *record, uint16_t style) {
    if (!record) {
        if (!chart)
            return 0;
        record = &chart->current_style;
    }
    const uint16_t group = style >> 12;
    if (style > CHT_STYLE_KEPT_LAST || group == CHT_STYLE_GROUP_MARKER)
        return group + 1;
    switch (group) {
    case CHT_STYLE_GROUP_TEXT:
        record->text = style;
        break;
    case CHT_STYLE_GROUP_LINE:
        record->line = style;
        break;
    case CHT_STYLE_GROUP_FILL:
        record->fill = style;
        break;
    default: // an area: its edge, the marker drawn like it and its fill
        record->line = record->marker = record->fill = style;
        break;
    }
    return 0;
}

bool chFindItemStyle(uint32_t item, uint32_t object, ChtArray *labels, uint16_t *style, uint32_t *index) {
    if (index)
        *index = 0;
    if (!labels || labels->item_size != sizeof(ChtLabelRecord))
        return false;
    for (uint32_t i = 0; i < labels->count; ++i) {
        const ChtLabelRecord *r = RecordAt(labels, i);
        if (r && r->item == item && r->object == object) {
            if (style)
                *style = r->style;
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

int32_t chSetItemStyle(ChtInstance *chart, uint32_t item, uint32_t object, uint16_t object_style, ChtArray *labels,
                       int16_t attribute, uintptr_t value) {
    WSMStylePool *pool = Pool(chart);
    if (!labels || labels->item_size != sizeof(ChtLabelRecord))
        return CHT_ERR_NO_MEMORY;
    uint32_t index = 0;
    if (!chFindItemStyle(item, object, labels, nullptr, &index)) {
        auto *r = static_cast<ChtLabelRecord *>(chArrayAppend(labels));
        if (!r)
            return CHT_ERR_NO_MEMORY;
        // The override starts as a use of the object's own style.
        *r = {item, object, object_style};
        WSMSSubscribe(pool, object_style, 1);
        index = labels->count - 1;
    }
    ChtLabelRecord *r = RecordAt(labels, index);
    if (!r)
        return CHT_ERR_NO_MEMORY;
    WSMSElemSet(pool, &r->style, attribute, value, 1);
    return CHT_OK;
}

bool chRemoveItemStyle(ChtInstance *chart, uint32_t item, uint32_t object, ChtArray *labels) {
    uint32_t index = 0;
    if (!labels || labels->item_size != sizeof(ChtLabelRecord) ||
        !chFindItemStyle(item, object, labels, nullptr, &index))
        return false;
    const ChtLabelRecord *r = RecordAt(labels, index);
    if (!r)
        return false;
    WSMSUnsubscribe(Pool(chart), r->style, 1);
    chArrayDelete(labels, index);
    return true;
}

uint32_t chRemoveItemStyles(ChtInstance *chart, uint32_t key, bool by_object, ChtArray *labels,
                            ChtLabelRecord *removed) {
    if (!labels || labels->item_size != sizeof(ChtLabelRecord))
        return 0;
    WSMStylePool *pool = Pool(chart);
    uint32_t count = 0;
    for (uint32_t i = labels->count; i-- > 0;) {
        const ChtLabelRecord *at = RecordAt(labels, i);
        if (!at)
            break;
        const ChtLabelRecord r = *at;
        if ((by_object ? r.object : r.item) != key)
            continue;
        WSMSUnsubscribe(pool, r.style, 1);
        chArrayDelete(labels, i);
        if (removed)
            *removed = r;
        ++count;
    }
    return count;
}
