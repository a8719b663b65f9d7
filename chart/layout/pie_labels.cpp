// Slice label measuring and placement (pie_labels.h).
#include "chart/layout/pie_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/core/resolution.h"
#include "chart/store/object_formats.h"
#include "chart/style/default_styles.h"
#include "chart/style/text_measure.h"
#include "chart/layout/chart_texts.h"
#include "chart/core/object_types.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint8_t kKinds[3] = {CHT_PIE_LABEL_TEXT, CHT_PIE_LABEL_VALUE, CHT_PIE_LABEL_PERCENT};
constexpr uint32_t kInsideBits[3] = {CHT_PIE_TEXT_INSIDE, CHT_PIE_VALUE_INSIDE, CHT_PIE_PERCENT_INSIDE};
constexpr uint32_t kSliceInside[3] = {CHT_SLICE_TEXT_INSIDE, CHT_SLICE_VALUE_INSIDE, CHT_SLICE_PERCENT_INSIDE};
constexpr uint32_t kSliceInsideAll = CHT_SLICE_TEXT_INSIDE | CHT_SLICE_VALUE_INSIDE | CHT_SLICE_PERCENT_INSIDE;

// The placement values of one outside placement.
struct Placement {
    int32_t distance = 0, gap = 1;
    ChtLabelFontMeasures measures = {};
    bool stacked = false;
    uint8_t kinds = 0;
    ChtRect32 rects[CHT_PIE_MAX_SLICES] = {};
    bool reached[CHT_PIE_MAX_SLICES] = {};
};

int32_t Resolution(const ChtInstance *chart, int axis) { return chUnitsPerInch(chart, axis); }

int32_t Ascent(const ChtLabelFontMeasures &m, int k) { return m.font[k][0]; }
int32_t Descent(const ChtLabelFontMeasures &m, int k) { return m.font[k][1]; }

ChtRect32 Union(const ChtRect32 &a, const ChtRect32 &b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

struct MeasureContext {
    uint16_t style;
};
int32_t MeasureWidth(const char *text, uint32_t, void *context) {
    return chTextWidth(text, static_cast<MeasureContext *>(context)->style);
}

bool Upper(int32_t m) { return m < 900 || m > 2700; }

// One slice's outside label: position and flags into *pos / *flags, its
// reach from the edge point into *out; the limits move.
void PlaceOutsideLabel(const ChtInstance *chart, const ChtPieSet *set, const ChtPieRecord &pie,
                       const ChtSliceRecord &slice, bool left, bool stacked, const Placement &pl, ChtRect32 *out,
                       int32_t *top_limit, int32_t *bottom_limit, ChtPoint32 *pos, uint32_t *flags) {
    const int32_t m = slice.middle;
    uint32_t f = slice.flags & ~(CHT_SLICE_STACKED | CHT_SLICE_LEFT | CHT_SLICE_CENTRED);
    const uint8_t kinds = chSliceLabelKinds(chart, &slice, true) & pl.kinds;
    if (chLabelKindCount(kinds) > 1)
        stacked = true;
    if (stacked)
        f |= CHT_SLICE_STACKED;
    if (left)
        f |= CHT_SLICE_LEFT;
    const ChtPoint32 size = chMeasureLabelBlock(set, &slice, kinds, pl.measures, nullptr);
    const bool centred = stacked || (m > 450 && m < 3150 && std::abs(m - 1800) > 450);
    if (centred)
        f |= CHT_SLICE_CENTRED;
    ChtPoint32 e = {0, 0};
    chSliceEdgePoint(&pie, &slice, &e);
    ChtPoint32 d = chLabelAnchor(m, pl.distance, size.y, centred);
    ChtPoint32 a = {e.x + d.x, e.y + d.y};
    if (m > 900 && m < 2700) {
        if (set->flags & CHT_PIE_SCALE_HEIGHT) {
            const ChtPoint32 p = chPolarPoint(m, pie.radius_x, pie.radius_y);
            a.x += (left ? -pie.radius_x : pie.radius_x) - p.x;
        } else {
            a.y += pie.depth;
        }
    }
    ChtRect32 r = chLabelBlockRect(m, f, a.x, a.y, size.x, size.y);
    const int32_t g = pl.gap;
    if ((a.y < 0 && r.bottom > *top_limit - g) || (a.y > 0 && r.top < *bottom_limit + g)) {
        if (!stacked) {
            f |= CHT_SLICE_STACKED | CHT_SLICE_CENTRED;
            d = chLabelAnchor(m, pl.distance, size.y, true);
            a = {e.x + d.x, e.y + d.y};
            r = chLabelBlockRect(m, f, a.x, a.y, size.x, size.y);
        }
        const int32_t v = a.y < 0 ? std::min(0, *top_limit - g - r.bottom) : std::max(0, *bottom_limit + g - r.top);
        a.y += v;
        r.top += v;
        r.bottom += v;
    }
    out->left = left ? r.left - e.x : 0;
    out->top = r.top - e.y;
    out->right = left ? 0 : r.right - e.x;
    out->bottom = r.bottom - pie.depth - e.y;
    *top_limit = std::min(*top_limit, r.top);
    *bottom_limit = std::max(*bottom_limit, r.bottom);
    if (slice.explosion > 0) {
        ChtPoint32 s, t;
        chSliceOffsets(&pie, &slice, nullptr, &s, &t);
        *top_limit = std::min({*top_limit, s.y, t.y});
        *bottom_limit = std::max({*bottom_limit, s.y, t.y});
    }
    *pos = a;
    *flags = f;
}

int32_t Walk(const ChtInstance *chart, const ChtPieSet *set, ChtPieRecord &pie, int32_t k, int32_t from, int32_t to,
             bool left, bool stacked, Placement &pl, int32_t *top_limit, int32_t *bottom_limit) {
    const bool ccw = set->flags & CHT_PIE_COUNTERCLOCKWISE;
    const int32_t n = pie.slice_count;
    const int32_t step = ((to > from && ccw) || (to <= from && !ccw)) ? -1 : 1;
    const int32_t low = std::min(from, to), high = std::max(from, to);
    int32_t result = 0;
    for (int32_t i = ((k + step) % n + n) % n; i != k; i = ((i + step) % n + n) % n) {
        ChtSliceRecord &s = pie.slices[i];
        const int32_t m = s.middle;
        if (!chAngleBetween(m, low, high))
            break;
        const bool far = !left && to != 1800 && std::abs(m - from) > 720;
        if (far && !(s.flags & CHT_SLICE_STACKED))
            break;
        ChtRect32 rect;
        ChtPoint32 pos;
        uint32_t flags = 0;
        PlaceOutsideLabel(chart, set, pie, s, left, stacked, pl, &rect, top_limit, bottom_limit, &pos, &flags);
        if (far) {
            int32_t old = s.outside.y;
            if (pos.y < 0) {
                if (m <= 1800)
                    old -= pl.distance / 2;
                if (pos.y <= old)
                    break;
            } else {
                if (m <= 1800)
                    old += pl.distance / 2;
                if (pos.y >= old)
                    break;
            }
        }
        s.outside = pos;
        s.flags = (s.flags & ~(CHT_SLICE_STACKED | CHT_SLICE_LEFT | CHT_SLICE_CENTRED)) | flags;
        if (i < CHT_PIE_MAX_SLICES) {
            pl.rects[i] = rect;
            pl.reached[i] = true;
        }
        if ((flags & CHT_SLICE_STACKED) && std::abs(i - k) == 1)
            result = 1;
    }
    return result;
}

void PlaceSide(const ChtInstance *chart, const ChtPieSet *set, ChtPieRecord &pie, bool left, Placement &pl) {
    if (pie.slice_count <= 0)
        return;
    const int32_t start = left ? 2700 : 900;
    const int32_t upper = left ? 3780 : -180;
    const int32_t lower = (set->flags & CHT_PIE_SCALE_HEIGHT) ? 1800 : left ? 1620 : 1980;
    int32_t top_limit = pie.radius_x, bottom_limit = -pie.radius_x;
    const int32_t k = chNearestSlice(&pie, start);
    ChtSliceRecord &s = pie.slices[k];
    if (std::abs(s.middle - start) <= 900) {
        ChtRect32 rect;
        ChtPoint32 pos;
        uint32_t flags = 0;
        PlaceOutsideLabel(chart, set, pie, s, left, pl.stacked, pl, &rect, &top_limit, &bottom_limit, &pos, &flags);
        s.outside = pos;
        s.flags = (s.flags & ~(CHT_SLICE_STACKED | CHT_SLICE_LEFT | CHT_SLICE_CENTRED)) | flags;
        if (k < CHT_PIE_MAX_SLICES) {
            pl.rects[k] = rect;
            pl.reached[k] = true;
        }
    } else if (k < CHT_PIE_MAX_SLICES) {
        pl.rects[k] = {};
        pl.reached[k] = false;
    }
    const int32_t a = Walk(chart, set, pie, k, start, upper, left, pl.stacked, pl, &top_limit, &bottom_limit);
    const int32_t b = Walk(chart, set, pie, k, start, lower, left, pl.stacked || (set->flags & CHT_PIE_SCALE_HEIGHT),
                           pl, &top_limit, &bottom_limit);
    if (a && b && k < CHT_PIE_MAX_SLICES) {
        s.flags |= CHT_SLICE_STACKED;
        if (left)
            pl.rects[k].left -= pl.distance;
        else
            pl.rects[k].right += pl.distance;
    }
}

} // namespace

int32_t chPieTwips(int32_t device, int32_t resolution) {
    return int32_t(int64_t(device) * 1440 / (resolution > 0 ? resolution : 96));
}
int32_t chPieDevice(int32_t twips, int32_t resolution) {
    return int32_t(int64_t(twips) * (resolution > 0 ? resolution : 96) / 1440);
}

void chMeasureLabelFonts(const ChtInstance *chart, const uint16_t styles[3], ChtLabelFontMeasures *out) {
    *out = ChtLabelFontMeasures{};
    const int32_t rx = Resolution(chart, 0), ry = Resolution(chart, 1);
    for (int k = 0; k < 3; ++k) {
        ChtTextMetrics m = {};
        chTextMetrics(styles[k], &m);
        out->font[k][0] = chPieTwips(m.ascent, ry);
        out->font[k][1] = chPieTwips(m.descent, ry);
        out->font[k][2] = chPieTwips(m.max_char_width, rx);
        out->font[k][3] = chPieTwips(m.leading, ry);
        out->blank[k] = chPieTwips(chTextWidth(" ", styles[k]), rx);
    }
}

uint8_t chPieLabelKinds(const ChtInstance *chart, const ChtPieSet *set, bool outside) {
    uint8_t kinds = 0;
    for (int k = 0; k < 3; ++k)
        if ((chart->pie_label_flags & kKinds[k]) && (((set->flags & kInsideBits[k]) != 0) != outside))
            kinds |= kKinds[k];
    return kinds;
}

uint8_t chSliceLabelKinds(const ChtInstance *chart, const ChtSliceRecord *slice, bool outside) {
    uint8_t kinds = 0;
    for (int k = 0; k < 3; ++k)
        if ((chart->pie_label_flags & kKinds[k]) && (((slice->flags & kSliceInside[k]) != 0) != outside))
            kinds |= kKinds[k];
    return kinds;
}

int32_t chLabelKindCount(uint8_t kinds) {
    return ((kinds & CHT_PIE_LABEL_TEXT) ? 1 : 0) + ((kinds & CHT_PIE_LABEL_VALUE) ? 1 : 0) +
           ((kinds & CHT_PIE_LABEL_PERCENT) ? 1 : 0);
}

void chSetInsideKinds(ChtSliceRecord *slice, uint8_t kinds) {
    slice->flags &= ~kSliceInsideAll;
    for (int k = 0; k < 3; ++k)
        if (kinds & kKinds[k])
            slice->flags |= kSliceInside[k];
}

void chArrangeLabelLines(const ChtPieSet *set, uint8_t kinds, ChtLabelArrangement *out) {
    *out = ChtLabelArrangement{};
    out->kinds = kinds & CHT_PIE_LABEL_KINDS;
    if (kinds & CHT_PIE_LABEL_TEXT)
        out->line_kinds[out->lines++] = CHT_PIE_LABEL_TEXT;
    if (kinds & CHT_PIE_LABEL_VALUE)
        out->line_kinds[out->lines++] = CHT_PIE_LABEL_VALUE;
    if (kinds & CHT_PIE_LABEL_PERCENT) {
        if ((set->flags & CHT_PIE_PERCENT_JOINS) && out->lines == 1)
            out->line_kinds[0] |= CHT_PIE_LABEL_PERCENT;
        else
            out->line_kinds[out->lines++] = CHT_PIE_LABEL_PERCENT;
    }
}

int32_t chLabelArrangements(const ChtPieSet *set, uint8_t kinds, ChtLabelArrangement table[3]) {
    kinds &= CHT_PIE_LABEL_KINDS;
    const int32_t n = chLabelKindCount(kinds);
    for (int32_t i = n - 1; i >= 0; --i) {
        chArrangeLabelLines(set, kinds, &table[i]);
        for (uint8_t drop : kKinds)
            if (kinds & drop) {
                kinds = uint8_t(kinds & ~drop);
                break;
            }
    }
    return n;
}

void chSliceLabelStyles(const ChtInstance *chart, const ChtPieSet *set, int16_t series, int16_t point,
                        uint16_t styles[3], const ChtLabelFontMeasures &base, ChtLabelFontMeasures *out) {
    *out = base;
    const ChtSliceOption o = chMergedSliceOption(set, series, point);
    for (int k = 0; k < 3; ++k) {
        styles[k] = set->label_styles[k];
        if (!(o.flags & (1u << k)))
            continue;
        styles[k] = o.values[k];
        ChtLabelFontMeasures one;
        const uint16_t three[3] = {styles[k], styles[k], styles[k]};
        chMeasureLabelFonts(chart, three, &one);
        std::memcpy(out->font[k], one.font[k], sizeof out->font[k]);
        out->blank[k] = one.blank[k];
    }
}

void chSliceLabelTexts(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, const ChtPieSlice &slice,
                       const uint16_t styles[3], int32_t width_limit, char text[CHT_LABEL_TEXT_BYTES],
                       char value[CHT_LABEL_TEXT_BYTES], char percent[CHT_LABEL_TEXT_BYTES]) {
    text[0] = value[0] = percent[0] = 0;
    uint8_t shown = chart->pie_label_flags;
    // A slice's options may leave a kind empty unless the selection's index is 255.
    if ((chart->selection[0] & 0xFF) != 0xFF) {
        const uint16_t o = chMergedSliceOption(set, pie->series, int16_t(slice.point)).flags;
        if (o & CHT_SLICE_OPT_NO_TEXT)
            shown = uint8_t(shown & ~CHT_PIE_LABEL_TEXT);
        if (o & CHT_SLICE_OPT_NO_VALUE)
            shown = uint8_t(shown & ~CHT_PIE_LABEL_VALUE);
        if (o & CHT_SLICE_OPT_NO_PERCENT)
            shown = uint8_t(shown & ~CHT_PIE_LABEL_PERCENT);
    }
    if (shown & CHT_PIE_LABEL_TEXT)
        std::snprintf(text, CHT_LABEL_TEXT_BYTES, "%s", slice.name);
    if (shown & CHT_PIE_LABEL_VALUE) {
        MeasureContext context = {styles[1]};
        const int32_t limit = std::max(chPieDevice(width_limit / 4, Resolution(chart, 0)), 1);
        const ChtNumberFormat &format = *chNumberFormatOf(chart, ChtObjPieValueLabels);
        chNumberText(slice.value, value, CHT_LABEL_TEXT_BYTES, format, limit, &MeasureWidth, &context);
        const size_t n = std::strlen(value);
        if (format.parentheses && value[0] == '*' && n > 2) {
            value[0] = '(';
            value[n - 1] = ')';
        }
    }
    if (shown & CHT_PIE_LABEL_PERCENT) {
        ChtNumberFormat f = {};
        f.kind = CHT_NF_NUMBER;
        f.sub = 0; // no currency
        f.percent = 1;
        f.decimals = set->percent_decimals;
        const double share = pie->total > 0.0 ? slice.value / pie->total : 0.0;
        chFormatNumber(share, f, percent, CHT_LABEL_TEXT_BYTES);
        percent[CHT_LABEL_TEXT_BYTES - 1] = 0;
        if (set->flags & CHT_PIE_PERCENT_JOINS)
            chParenthesise(percent, CHT_LABEL_TEXT_BYTES);
    }
}

int32_t chMeasureSliceLabels(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, int32_t width_limit,
                             const ChtLabelFontMeasures &measures) {
    ChtPieIteration it;
    const uint32_t mode = CHT_PIE_ITER_HIDDEN | ((chart->pie_label_flags & CHT_PIE_LABEL_TEXT) ? CHT_PIE_ITER_NAME : 0);
    const int32_t result = chOpenPieIteration(chart, pie->series, &it, mode);
    if (result != 0)
        return result;
    const int32_t rx = Resolution(chart, 0);
    ChtPieSlice slice;
    while (chNextPieSlice(&it, &slice)) {
        const int32_t k = slice.ordinal;
        if (k < 0 || k >= pie->slice_count)
            continue;
        uint16_t styles[3];
        ChtLabelFontMeasures m;
        chSliceLabelStyles(chart, set, pie->series, int16_t(slice.point), styles, measures, &m);
        char texts[3][CHT_LABEL_TEXT_BYTES];
        chSliceLabelTexts(chart, set, pie, slice, styles, width_limit, texts[0], texts[1], texts[2]);
        for (int i = 0; i < 3; ++i) {
            ChtPoint32 &size = pie->slices[k].sizes[i];
            size = {0, 0};
            if (chart->pie_label_flags & kKinds[i])
                size = {chPieTwips(chTextWidth(texts[i], styles[i]), rx), Ascent(m, i) + Descent(m, i)};
        }
    }
    chClosePieIteration(&it);
    return 0;
}

ChtPoint32 chMeasureLabelBlock(const ChtPieSet *set, const ChtSliceRecord *slice, uint8_t kinds,
                               const ChtLabelFontMeasures &measures, ChtRect32 boxes[3]) {
    ChtLabelArrangement a;
    chArrangeLabelLines(set, kinds, &a);
    int32_t y = 0, width = 0, line_width[3] = {};
    int line_of[3] = {0, 0, 0};
    for (int32_t line = 0; line < a.lines; ++line) {
        int32_t x = 0, ascent = 0, descent = 0, gap = 0;
        for (int k = 0; k < 3; ++k) {
            if (!(a.line_kinds[line] & kKinds[k]))
                continue;
            if (x > 0)
                x += measures.blank[k];
            if (boxes)
                boxes[k] = {x, y, x + slice->sizes[k].x, y + Ascent(measures, k) + Descent(measures, k)};
            x += slice->sizes[k].x;
            ascent = std::max(ascent, Ascent(measures, k));
            descent = std::max(descent, Descent(measures, k));
            if (line > 0)
                gap = std::max(gap, (measures.font[k][3] + 1) / 2);
            line_of[k] = line;
        }
        if (boxes)
            for (int k = 0; k < 3; ++k)
                if (a.line_kinds[line] & kKinds[k]) {
                    const int32_t dy = ascent - Ascent(measures, k);
                    boxes[k].top += dy;
                    boxes[k].bottom += dy;
                }
        line_width[line] = x;
        width = std::max(width, x);
        y += ascent + descent + gap;
    }
    if (boxes && (kinds & CHT_PIE_LABEL_TEXT))
        for (int k = 0; k < 3; ++k) {
            const int32_t dx = (width - line_width[line_of[k]]) / 2;
            boxes[k].left += dx;
            boxes[k].right += dx;
        }
    return {width, y};
}

ChtRect32 chLabelBlockRect(int32_t m, uint32_t flags, int32_t x, int32_t y, int32_t w, int32_t h) {
    ChtRect32 r;
    if (flags & CHT_SLICE_LEFT) {
        r.left = x - w;
        r.right = x;
    } else {
        r.left = x;
        r.right = x + w;
    }
    if (flags & CHT_SLICE_CENTRED) {
        r.top = y - h / 2;
        r.bottom = y + h / 2;
    } else if (Upper(m)) {
        r.top = y - h;
        r.bottom = y;
    } else {
        r.top = y;
        r.bottom = y + h;
    }
    return r;
}

int32_t chSliceEdgePoint(const ChtPieRecord *pie, const ChtSliceRecord *slice, ChtPoint32 *out) {
    const int32_t e = slice->explosion;
    int32_t rx = pie->radius_x, ry = pie->radius_y;
    if (e > 0) {
        rx = (e + 100) * rx / 100;
        ry = (e + 100) * ry / 100;
    }
    *out = chPolarPoint(slice->middle, rx, ry);
    return e > 0 ? 1 : 0;
}

int32_t chNearestSlice(const ChtPieRecord *pie, int32_t angle) {
    int32_t best = 0, best_d = 0x7FFFFFFF;
    for (int32_t i = 0; i < pie->slice_count; ++i) {
        int32_t d = std::abs(pie->slices[i].middle - angle);
        if (d > 1800)
            d = 3600 - d;
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

bool chAngleBetween(int32_t a, int32_t low, int32_t high) {
    while (a - 3600 < low)
        a += 3600;
    return high >= a - 3600;
}

int32_t chLabelDistanceOf(const ChtLabelFontMeasures &measures, uint8_t kinds) {
    int32_t sum = 0, n = 0;
    for (int k = 0; k < 3; ++k)
        if (kinds & kKinds[k]) {
            sum += Ascent(measures, k);
            ++n;
        }
    if (n == 0)
        return 0;
    return std::max(2 * sum / (5 * n), 72);
}

int32_t chLabelGap(int32_t distance) { return std::max(2 * distance / 5, 1); }

void chPlaceOutsideLabels(ChtInstance *chart, ChtPieSet *set, uint8_t kinds, const ChtLabelFontMeasures &measures,
                          ChtRect32 *extents) {
    Placement pl;
    pl.distance = chLabelDistanceOf(measures, chart->pie_label_flags & CHT_PIE_LABEL_KINDS);
    pl.gap = chLabelGap(pl.distance);
    pl.measures = measures;
    pl.kinds = kinds;
    ChtLabelArrangement a;
    chArrangeLabelLines(set, kinds, &a);
    pl.stacked = a.lines > 1;
    *extents = {-1, -1, 1, 1};
    if (!kinds)
        return;
    for (int32_t i = 0; i < set->record_count; ++i) {
        ChtPieRecord &pie = set->records[i];
        if (pie.hidden & CHT_PIE_NOT_SHOWN)
            continue;
        std::memset(pl.rects, 0, sizeof pl.rects);
        std::memset(pl.reached, 0, sizeof pl.reached);
        PlaceSide(chart, set, pie, true, pl);
        PlaceSide(chart, set, pie, false, pl);
        ChtRect32 box = {0, 0, 0, 0};
        for (int32_t k = 0; k < pie.slice_count && k < CHT_PIE_MAX_SLICES; ++k)
            if (pl.reached[k])
                box = Union(box, pl.rects[k]);
        pie.label_box = box;
        *extents = Union(*extents, box);
    }
}

void chPieLabelBox(const ChtPieSet *set, const ChtPieRecord *pie, uint8_t kinds, const ChtLabelFontMeasures &measures,
                   ChtRect32 *box) {
    const int32_t a = chLabelDistanceOf(measures, kinds);
    *box = {-a, -a, a, a};
    if (!kinds)
        return;
    int32_t sums[4] = {};
    for (int32_t k = 0; k < pie->slice_count; ++k) {
        const ChtSliceRecord &s = pie->slices[k];
        const ChtPoint32 size = chMeasureLabelBlock(set, &s, kinds, measures, nullptr);
        if (s.middle > 1800)
            box->left = std::min(box->left, -size.x);
        else
            box->right = std::max(box->right, size.x);
        const int q = s.middle < 900 ? 0 : s.middle < 1800 ? 1 : s.middle < 2700 ? 2 : 3;
        sums[q] += size.y;
    }
    box->top = -std::max(sums[0], sums[3]) / 2;
    box->bottom = std::max(sums[1], sums[2]) / 2;
}

double chEdgeProjection(int32_t sign, bool sine_form, bool add, int32_t w, int32_t h, int32_t theta, double phi) {
    const double t = theta * kPi / 1800.0;
    const double u = sine_form ? kPi / 2 - phi : phi;
    const double t2 = add ? t + u : t - u;
    return sign * (sine_form ? h * std::sin(t2) : w * std::cos(t2)) / std::cos(u);
}

int32_t chProjectedAngle(int32_t angle, int32_t elevation) {
    const double t = angle * kPi / 1800.0, e = elevation * kPi / 180.0;
    int32_t a = chPieInt(std::atan2(std::sin(t), std::sin(e) * std::cos(t)) * 1800.0 / kPi);
    if (a < 0)
        a += 3600;
    return a;
}

void chCorrectSliceAngles(int32_t *start, int32_t *sweep, int32_t elevation) {
    const int32_t a = chProjectedAngle(*start, elevation);
    const int32_t b = chProjectedAngle(*start + *sweep, elevation);
    int32_t w = (b - a) % 3600;
    if (w < 0)
        w += 3600;
    *start = a;
    *sweep = w;
}

void chInsideFit(const ChtInstance *chart, const ChtPieSet *set, ChtSliceRecord *slice, int32_t count,
                 const ChtPoint32 *sizes) {
    int32_t s = slice->start, w = slice->sweep;
    if (w > 1600) {
        // Never wider than 160 degrees, centred on the slice's middle.
        s = (s + (w - 1600) / 2) % 3600;
        w = 1600;
    }
    const int32_t e = (s + w) % 3600;
    int32_t m = (s + w / 2) % 3600;
    if (chPieThreeD(chart)) {
        chCorrectSliceAngles(&s, &w, set->elevation);
        m = (s + w / 2) % 3600;
    }
    const int32_t q = m % 900;
    const double factor = 1.0 / (2.0 * std::sin((w / 2) * kPi / 1800.0));
    struct Row {
        int32_t sign;
        bool sine, add;
    };
    static constexpr Row kStart[4] = {{1, false, false}, {1, true, false}, {-1, false, false}, {-1, true, false}};
    static constexpr Row kEnd[4] = {{1, true, true}, {-1, false, true}, {-1, true, true}, {1, false, true}};
    const Row &rs = kStart[std::clamp(s / 900, 0, 3)];
    const Row &re = kEnd[std::clamp(e / 900, 0, 3)];
    for (int32_t t = 0; t < count && t < 3; ++t) {
        const int32_t W = sizes[t].x, H = sizes[t].y;
        const double phi = std::atan2(double(H), double(W));
        int32_t c = chPieInt(factor * chEdgeProjection(rs.sign, rs.sine, rs.add, W, H, s, phi));
        int32_t d = chPieInt(factor * chEdgeProjection(re.sign, re.sine, re.add, W, H, e, phi));
        if (c < 1)
            c = 0;
        if (d < 1)
            d = 0;
        slice->fit[t] = std::max(c, d);
        const int32_t r = chPieInt(std::sqrt(double(W) * W + double(H) * H)) / 2;
        const int32_t beta = (m < 900 || (m >= 1800 && m < 2700)) ? 900 - q : q;
        slice->half_depth[t] = chPieInt(std::fabs(std::cos(phi - beta * kPi / 1800.0) * r));
    }
}

void chFitInsideLabels(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie, const ChtLabelFontMeasures &measures,
                       int32_t count, const ChtLabelArrangement *arrangements) {
    for (int32_t k = 0; k < pie->slice_count; ++k) {
        ChtSliceRecord &s = pie->slices[k];
        uint16_t styles[3];
        ChtLabelFontMeasures m;
        chSliceLabelStyles(chart, set, pie->series, int16_t(s.point), styles, measures, &m);
        ChtPoint32 sizes[3] = {};
        for (int32_t t = 0; t < count && t < 3; ++t)
            sizes[t] = chMeasureLabelBlock(set, &s, arrangements[t].kinds, m, nullptr);
        chInsideFit(chart, set, &s, count, sizes);
    }
}

void chPlaceInsideLabel(const ChtInstance *chart, ChtPieRecord *pie, ChtSliceRecord *slice, int32_t count,
                        const ChtLabelArrangement *arrangements) {
    const int32_t m = slice->middle;
    const ChtPoint32 p = chPolarPoint(m, pie->radius_x, pie->radius_y);
    const int32_t r = chPieInt(std::sqrt(double(p.x) * p.x + double(p.y) * p.y));
    const bool doughnut = chIsDoughnutChart(chart);
    const int32_t d = doughnut ? r / 2 : r;
    int32_t i = 0;
    // A radius of 0 leaves no room inside.
    while (r > 0 && i < count && i < 3 && d >= slice->fit[i] + slice->half_depth[i])
        ++i;
    const int32_t index = i - 1;
    chSetInsideKinds(slice, index >= 0 ? arrangements[index].kinds : 0);
    if (index < 0)
        return;
    const int32_t need = slice->fit[index] + slice->half_depth[index];
    const int32_t c = doughnut ? 3 * r / 4 : (2 * need + 3 * r) / 5 - slice->half_depth[index];
    const int32_t e = slice->explosion;
    slice->inside_anchor = chPolarPoint(m, int32_t(int64_t(c) * pie->radius_x / r) + pie->radius_x * e / 100,
                                        int32_t(int64_t(c) * pie->radius_y / r) + pie->radius_y * e / 100);
}

void chPlaceInsideLabels(ChtInstance *chart, ChtPieSet *set, int32_t count, const ChtLabelArrangement *arrangements) {
    for (int32_t i = 0; i < set->record_count; ++i) {
        ChtPieRecord &pie = set->records[i];
        if (pie.hidden & CHT_PIE_NOT_SHOWN)
            continue;
        for (int32_t k = 0; k < pie.slice_count; ++k)
            chPlaceInsideLabel(chart, &pie, &pie.slices[k], count, arrangements);
    }
}

int32_t chShrinkLabelFonts(ChtInstance *chart, ChtPieSet *set, int32_t level) {
    if (level <= 0 || (chart->pie_label_flags & CHT_PIE_LABEL_STYLES_SET))
        return 0;
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
    if (!pool)
        return 0;
    int32_t result = 0;
    for (uint16_t &style : set->label_styles) {
        uintptr_t size = 0;
        if (WSMSElemQuery(pool, style, CHT_ELEM_TEXT_SIZE, &size) != 0 || size <= 6)
            continue;
        result = 1;
        int32_t smaller = int32_t(size) * (level == 1 ? 80 : 60) / 100;
        if (smaller < 7)
            smaller = 6;
        WSMSElemSet(pool, &style, CHT_ELEM_TEXT_SIZE, uintptr_t(smaller), 1);
    }
    return result;
}
