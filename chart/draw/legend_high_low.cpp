// The legend of a high-low chart (legend_high_low.h).
#include "chart/draw/legend_high_low.h"

#include <algorithm>
#include <cstring>

#include "chart/draw/element_walk.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/legend.h"
#include "chart/draw/primitives.h"
#include "chart/draw/text_items.h"
#include "chart/core/engine.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint8_t kPlacementMask = 0x0F;
// Every shown series in number order (the price series first).
constexpr uint32_t kPlainIteration = 1;
// The ticks of the open and close samples: 140 twips.
constexpr int32_t kTickTwips = 140;

enum Role { kHigh = 0, kLow = 1, kClose = 2, kOpen = 3 };

bool SidePlacement(uint8_t placement) {
    const uint8_t p = placement & kPlacementMask;
    return p == 3 || p == 4;
}

// A series name on one line.
struct Name {
    char text[CHT_ITEM_TEXT_BYTES];
    int32_t width;
};
void TakeName(const char *from, uint16_t font, Name *out) {
    std::strncpy(out->text, from ? from : "", sizeof out->text - 1);
    out->text[sizeof out->text - 1] = 0;
    chFlattenLineBreaks(out->text);
    out->width = chTextWidth(out->text, font);
}

// The roles from the top row down: open above close, except in the second
// block of a pair. A block without some role closes up.
void RoleOrder(bool second_of_pair, Role order[CHT_ROLE_COUNT]) {
    order[0] = kHigh;
    order[1] = second_of_pair ? kClose : kOpen;
    order[2] = second_of_pair ? kOpen : kClose;
    order[3] = kLow;
}

// The heading entry of block `index` of a pair, on one line.
void TakeHeading(int32_t index, uint16_t font, Name *out) {
    char text[CHT_ITEM_TEXT_BYTES] = {};
    chLoadResString(index == 0 ? CHT_STR_FALLING_BOX : CHT_STR_RISING_BOX, text, int32_t(sizeof text));
    TakeName(text, font, out);
}

ChtRect32 ContentBox(const ChtHighLowLayout &l, const ChtRect32 &box) {
    const int32_t w = l.width - 2 * l.margin_x, h = l.height - 2 * l.margin_y;
    const int32_t left = box.left + std::max(0, (box.right - box.left - w) / 2);
    const int32_t top = box.top + std::max(0, (box.bottom - box.top - h) / 2);
    return {left, top, left + w, top + h};
}

} // namespace

void chLayoutLegendColumns(ChtInstance *chart, ChtHighLowLayout *out) {
    *out = ChtHighLowLayout{};
    const uint16_t font = chart->styles.legend_text;
    ChtTextMetrics m = {};
    chTextMetrics(font, &m);
    out->ascent = m.ascent;
    out->descent = m.descent;
    out->leading = m.leading;
    out->line_height = m.ascent + m.descent + m.leading;
    chLegendSpacing(chart, m.ascent, m.descent, &out->spacing);
    const ChtLegendSpacing &sp = out->spacing;
    out->side = SidePlacement(chart->legend_placement);
    const int32_t g = sp.role_gap, sample = m.ascent / 2 + sp.sample_width;
    int32_t role_width = 0;
    ChtSeriesIter iter;
    if (chIterBegin(chart, &iter, kPlainIteration)) {
        const char *text = nullptr;
        int32_t s = 0;
        while (chIterNext(&iter, &text, &s)) {
            Name name;
            TakeName(text, font, &name);
            if (s < CHT_ROLE_COUNT) {
                ++out->roles;
                role_width = std::max(role_width, sp.role_sample_width + g + name.width);
            } else {
                const int32_t p = out->count - out->roles;
                const int32_t c = out->side ? 0 : 1 + std::min(p / CHT_ROLE_ROWS, CHT_ROLE_COLUMNS - 2);
                out->widths[c] = std::max(out->widths[c], sample + g + name.width);
            }
            ++out->count;
        }
        chIterEnd(&iter);
    }
    out->blocks = out->roles == 0 ? 0 : (chart->variant == CHT_VARIANT_TWO_BOXES ? 2 : 1);
    if (out->blocks == 2) {
        out->heading_rows = out->side ? 2 : 1;
        for (int32_t b = 0; b < 2; ++b) {
            Name heading;
            TakeHeading(b, font, &heading);
            role_width = std::max(role_width, heading.width);
        }
    }
    out->widths[0] = std::max(out->widths[0], role_width);
    const int32_t others = out->count - out->roles, h = out->line_height;
    int32_t width = 0, height = 0;
    if (out->side) {
        out->columns = 1;
        width = out->widths[0];
        // Each block's rows, a free row after each block, then the others.
        height = out->blocks * (out->roles + 1) * h + others * h;
        if (others == 0 && out->blocks)
            height -= h;
    } else {
        const int32_t other_columns = std::min((others + CHT_ROLE_ROWS - 1) / CHT_ROLE_ROWS, CHT_ROLE_COLUMNS - 1);
        out->columns = out->blocks + other_columns;
        width = out->blocks * out->widths[0];
        for (int32_t c = 1; c <= other_columns; ++c)
            width += out->widths[c];
        width += std::max(out->columns - 1, 0) * g;
        height = std::min(CHT_ROLE_ROWS, std::max(out->roles, others)) * h;
    }
    height += out->heading_rows * h;
    // The box's borders and half a character around the entries.
    const ChtRect32 frame =
        (chart->frame_flags & CHT_FRAME_LEGEND_BOX) ? chFrameRoom(chart->styles.legend_frame) : ChtRect32{0, 0, 0, 0};
    out->margin_x = std::max(frame.left, frame.right) + m.ascent / 2;
    out->margin_y = std::max(frame.top, frame.bottom) + sp.role_quarter;
    if (out->count > 0) {
        out->width = width + 2 * out->margin_x;
        out->height = height + 2 * out->margin_y;
    }
}

int32_t chDrawRoleBlock(ChtInstance *chart, const ChtHighLowLayout &l, const ChtRect32 &box, ChtRect32 *block,
                        uint8_t samples, bool two, int32_t index, int32_t *rc) {
    *block = {box.left, box.top, box.left, box.top};
    const ChtLegendSpacing &sp = l.spacing;
    const uint16_t font = chart->styles.legend_text;
    const int32_t a = sp.role_sample_width, g = sp.role_gap, h = l.line_height;
    // The roles present and their names.
    bool present[CHT_ROLE_COUNT] = {};
    Name names[CHT_ROLE_COUNT];
    int32_t met = 0;
    ChtSeriesIter iter;
    if (!chIterBegin(chart, &iter, kPlainIteration))
        return 0;
    const char *text = nullptr;
    int32_t s = 0;
    while (chIterNext(&iter, &text, &s)) {
        if (s >= CHT_ROLE_COUNT)
            continue;
        present[s] = true;
        TakeName(text, font, &names[s]);
        ++met;
    }
    chIterEnd(&iter);
    if (met == 0)
        return 0;
    // Rows top down, under the heading entry of a block of a pair; every
    // role's name rectangle.
    Role order[CHT_ROLE_COUNT];
    RoleOrder(two && index == 1, order);
    const int32_t x = box.left + a + g;
    const int32_t first_row = two ? 1 : 0;
    ChtRect32 rects[CHT_ROLE_COUNT] = {};
    int32_t row = first_row;
    for (const Role r : order)
        if (present[r]) {
            const int32_t top = box.top + row * h;
            rects[r] = {x, top, x + names[r].width, top + l.ascent};
            ++row;
        }
    *block = {box.left, box.top, box.left + l.widths[0], box.top + row * h};
    const bool handles = chLegendNamesHandled(chart) && !samples;
    // The heading names the kind of box; it is part of the legend itself,
    // so a redraw of the selected names leaves it alone.
    if (two && !chart->element_list.redraw_busy && chWalkDraw()) {
        Name heading;
        TakeHeading(index, font, &heading);
        chMoveTo(box.left, box.top);
        *rc = chTextAt(heading.text, font);
        chWalkAfterDraw();
        if (*rc)
            return met;
    }
    for (int32_t r = 0; r < CHT_ROLE_COUNT && *rc == 0; ++r) {
        if (!present[r])
            continue;
        if (handles) {
            if (rects[r].right > rects[r].left)
                chDrawCornerHandles(CHT_KIND_LEGEND_NAME, rects[r]);
        } else {
            *rc = chDrawLegendName(chart, r, rects[r], names[r].text);
        }
    }
    if (!samples || *rc)
        return met;
    const auto middle = [&](Role r) { return (rects[r].top + rects[r].bottom) / 2; };
    // The high-low line stands where the open and close ticks meet.
    const int32_t junction = x - g - a / 2;
    if (present[kHigh] && present[kLow])
        *rc = chDrawLegendSample(chart, kHigh, {junction - a / 2, middle(kHigh), junction - a / 2 + a, middle(kLow)});
    const int32_t tick = chTwipsToDeviceY(kTickTwips);
    if (!two) {
        if (*rc == 0 && present[kOpen]) {
            const int32_t top = middle(kOpen) - tick / 2;
            *rc = chDrawLegendSample(chart, kOpen, {x - a - g, top, junction, top + tick});
        }
        if (*rc == 0 && present[kClose]) {
            const int32_t top = middle(kClose) - tick / 2;
            *rc = chDrawLegendSample(chart, kClose, {junction, top, x - g, top + tick});
        }
    } else if (*rc == 0 && present[kOpen] && present[kClose]) {
        // The block's open-close box, between the open and the close row;
        // drawn while the selected part names its series.
        const Role first = index == 0 ? kOpen : kClose, last = index == 0 ? kClose : kOpen;
        const int32_t series = index == 0 ? kClose : kOpen;
        const uint16_t saved = chart->selection[1];
        chart->selection[1] = uint16_t(series);
        *rc = chDrawLegendSample(chart, series, {x - a - g, rects[first].top, x - g, rects[last].bottom});
        chart->selection[1] = saved;
    }
    return met;
}

int32_t chDrawRoleBlockPair(ChtInstance *chart, const ChtHighLowLayout &l, const ChtRect32 &box, ChtRect32 *block,
                            uint8_t samples, int32_t *rc) {
    ChtRect32 first;
    if (chDrawRoleBlock(chart, l, box, &first, samples, true, 0, rc) == 0 || *rc) {
        *block = first;
        return 0;
    }
    // The second block below the first (a free row between) or right of it.
    ChtRect32 rest = box;
    if (l.side)
        rest.top = first.bottom + l.line_height;
    else
        rest.left = first.right + l.spacing.role_gap;
    return chDrawRoleBlock(chart, l, rest, block, samples, true, 1, rc);
}

int32_t chDrawHighLowLegend(ChtInstance *chart, const ChtRect32 &box, uint8_t samples) {
    ChtHighLowLayout l;
    chLayoutLegendColumns(chart, &l);
    const ChtRect32 content = ContentBox(l, box);
    int32_t rc = 0;
    ChtRect32 block;
    const int32_t roles = l.blocks == 2 ? chDrawRoleBlockPair(chart, l, content, &block, samples, &rc)
                                        : chDrawRoleBlock(chart, l, content, &block, samples, false, 1, &rc);
    if (rc)
        return rc;
    const ChtLegendSpacing &sp = l.spacing;
    const int32_t g = sp.role_gap, h = l.line_height, sample = l.ascent / 2 + sp.sample_width;
    // The other series: below the role blocks beside the plot, right of
    // them elsewhere, in columns of four.
    int32_t x = content.left, y = content.top;
    if (roles > 0) {
        if (l.side)
            y = block.bottom + h;
        else
            x = block.right + g;
    }
    const int32_t top = y;
    int32_t row = 0, column = 1;
    const uint16_t font = chart->styles.legend_text;
    ChtSeriesIter iter;
    if (!chIterBegin(chart, &iter, kPlainIteration))
        return CHT_ERR_NO_MEMORY;
    const char *text = nullptr;
    int32_t s = 0;
    while (rc == 0 && chIterNext(&iter, &text, &s)) {
        if (s < CHT_ROLE_COUNT)
            continue;
        Name name;
        TakeName(text, font, &name);
        if (samples && !chart->element_list.redraw_busy)
            rc = chDrawLegendSample(chart, s, {x, y, x + sample, y + l.ascent});
        if (rc == 0) {
            const ChtRect32 t = {x + sample + g, y, x + sample + g + name.width, y + h};
            if (chLegendNamesHandled(chart))
                chDrawCornerHandles(CHT_KIND_LEGEND_NAME, t);
            else
                rc = chDrawLegendName(chart, s, t, name.text);
        }
        if (rc == 0 && chWalkPoll(chart))
            rc = CHT_ERR_STOPPED;
        y += h;
        if (!l.side && ++row == CHT_ROLE_ROWS) {
            x += l.widths[std::min(column, CHT_ROLE_COLUMNS - 1)] + g;
            ++column;
            y = top;
            row = 0;
        }
    }
    chIterEnd(&iter);
    return rc;
}
