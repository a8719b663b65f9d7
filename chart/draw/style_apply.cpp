// Style attributes applied to the selection (style_apply.h).
#include "chart/draw/style_apply.h"

#include "chart/style/default_styles.h"
#include "chart/draw/element_style_places.h"
#include "chart/style/item_styles.h"
#include "chart/core/engine.h"
#include "chart/layout/series_records.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint8_t kLegendEntry = 31;
constexpr uint8_t kSlice = 36;
constexpr uint8_t kBars = 35;
constexpr int32_t kWholePie = 0x1fff;
constexpr uint32_t kOverrideFirst = 1u << 6;
constexpr uint32_t kOverrideSecond = 1u << 12;
constexpr uint8_t kTextUnchanged = 0x0e; // the one plain attribute that keeps text sizes
constexpr uint8_t kRelayoutBits = 0x0D;  // layout flags: compose, and recompute 2 and 3
constexpr uint16_t kTextGroupBits = 0xF000;

bool TextStyle(uint16_t style) { return (style & kTextGroupBits) == 0; }

// Whether a change of this element of this style can alter the sizes texts
// take (fonts, sizes), so that the chart must be laid out again.
bool AltersSizes(uint16_t style, uint8_t element) {
    if (TextStyle(style))
        return element == CHT_ELEM_TEXT_SIZE || element == CHT_ELEM_TEXT_FACE || element == CHT_ELEM_TEXT_BOLD;
    return element != kTextUnchanged;
}

int32_t ApplyOne(ChtInstance *chart, ChtElementRecord e, uint16_t attribute, uintptr_t value, bool *relayout) {
    const uint16_t group = uint16_t(attribute >> 8);
    const uint8_t element = uint8_t(attribute & 0xFF);
    // A fill of a whole pie (or of no slice) is a fill of the series' bars.
    if (e.kind == kSlice && group == CHT_ATTR_GROUP_FILL && (e.item == kWholePie || e.item == CHT_ITEM_WHOLE))
        e.kind = kBars;
    // A line attribute of an area goes to its edge.
    const int32_t variant =
        (e.style_shape == CHT_SHAPE_AREA && group != CHT_ATTR_GROUP_FILL && group != CHT_ATTR_GROUP_TEXT)
            ? CHT_STYLE_VARIANT_EDGE
            : 0;
    uint16_t style = 0;
    if (!chGetElementStyle(chart, e, &style, variant))
        return 0;
    const uint32_t attributes = chKindAttributes(e.kind);
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
    if (e.item != CHT_ITEM_WHOLE && (attributes & (kOverrideFirst | kOverrideSecond))) {
        ChtArray *labels = (attributes & kOverrideFirst) ? &chart->labels_a : &chart->labels_b;
        const uint32_t item = uint32_t(e.item), object = uint32_t(e.ref);
        const int32_t rc = chSetItemStyle(chart, item, object, style, labels, element, value);
        if (rc)
            return rc;
        // Set back to the object's own: the override has no use.
        uint16_t own = 0;
        if (chFindItemStyle(item, object, labels, &own, nullptr) && own == style)
            chRemoveItemStyle(chart, item, object, labels);
    } else {
        WSMSElemSet(pool, &style, element, value, 1);
        if (e.kind != kSlice)
            chSetElementStyle(chart, e, style, variant);
    }
    if (AltersSizes(style, element))
        *relayout = true;
    return 0;
}

} // namespace

int32_t chApplyStyleToSelection(ChtInstance *chart, const ChtElementRecord *element, bool *changed, uint16_t attribute,
                                uintptr_t value) {
    *changed = false;
    if (!chart || (!element && chElementCount() == 0))
        return 0;
    bool relayout = false;
    int32_t result = 0;
    const auto apply = [&](const ChtElementRecord &e) {
        if (e.kind == kLegendEntry)
            return;
        const int32_t rc = ApplyOne(chart, e, attribute, value, &relayout);
        if (rc && !result)
            result = rc;
    };
    if (element) {
        apply(*element);
    } else {
        for (uint32_t n = chElementCount(); n >= 1; --n)
            if (const ChtElementRecord *e = chElementAt(n))
                apply(*e);
    }
    if (!result && relayout) {
        chart->layout_flags |= kRelayoutBits;
        chModule().engine.layout_pending = 1;
    }
    *changed = true;
    return result;
}
