// The pie layout (pie_layout.h).
#include "chart/layout/pie_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/core/resolution.h"
#include "chart/style/text_measure.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/pie_labels.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kUnit = 512;

double g_hole_ratio = 3.0;

int32_t Width(const ChtRect32 &r) { return r.right - r.left; }
int32_t Height(const ChtRect32 &r) { return r.bottom - r.top; }
ChtRect32 Union(const ChtRect32 &a, const ChtRect32 &b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
int32_t CeilDiv(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : 0; }

bool Shown(const ChtPieRecord &r) { return !(r.hidden & CHT_PIE_NOT_SHOWN); }

struct Frame {
    int32_t plot_w, plot_h;   // twips
    int32_t frame_w, frame_h; // twips
    int32_t res_x, res_y;
};

Frame FrameOf(const ChtInstance *chart) {
    Frame f;
    f.res_x = chUnitsPerInch(chart, 0);
    f.res_y = chUnitsPerInch(chart, 1);
    const ChtRect32 &frame = chart->element_list.frame;
    const ChtRect32 plot =
        chUnitsRectToDevice({chart->plot_rect.x, chart->plot_rect.y}, {chart->plot_rect.w, chart->plot_rect.h}, frame);
    f.plot_w = chPieTwips(Width(plot), f.res_x);
    f.plot_h = chPieTwips(Height(plot), f.res_y);
    f.frame_w = chPieTwips(Width(frame), f.res_x);
    f.frame_h = chPieTwips(Height(frame), f.res_y);
    return f;
}

// The size of a title in a style, in twips, line by line with the
// leading between lines; the leading into *gap.
ChtPoint32 TextSize(const char *text, uint16_t style, const Frame &f, int32_t *gap) {
    char lines[CHT_PIE_TITLE_LINES][CHT_PIE_TEXT_MAX + 2];
    const int32_t n = chPieTextLines(text, lines, CHT_PIE_TITLE_LINES);
    int32_t w = 0, h = 0, leading = 0;
    for (int32_t i = 0; i < n; ++i) {
        ChtTextMeasure m = {};
        chMeasureText(lines[i], style, &m);
        w = std::max(w, m.width);
        h += m.height + (i > 0 ? m.leading : 0);
        leading = std::max(leading, m.leading);
    }
    if (gap)
        *gap = chPieTwips(leading, f.res_y);
    return {chPieTwips(w, f.res_x), chPieTwips(h, f.res_y)};
}

// Title and subtitle boxes relative to the pie (before placing); the top
// margin in the high and the bottom margin in the low 16 bits.
int32_t MeasureTitles(ChtInstance *chart, ChtPieSet *set, ChtPieRecord &r, const Frame &f) {
    r.title_box = r.subtitle_box = ChtRect32{0, 0, 0, 0};
    const bool doughnut = chIsDoughnutChart(chart);
    const uint32_t flags = set->flags;
    int32_t g1 = 0, g2 = 0;
    char text[CHT_PIE_TEXT_MAX + 2];
    ChtPoint32 t = {0, 0}, s = {0, 0};
    if (flags & CHT_PIE_TITLES) {
        chPieTitleText(chart, set, &r, text, sizeof text);
        t = TextSize(text, set->title_styles[0], f, &g1);
    }
    if (flags & CHT_PIE_SUBTITLES) {
        chPieSubtitleText(chart, set, &r, text, sizeof text);
        s = TextSize(text, set->title_styles[1], f, &g2);
    }
    const bool t_centre = doughnut && (flags & CHT_PIE_TITLES_CENTRED);
    const bool s_centre = doughnut && (flags & CHT_PIE_SUBTITLES_CENTRED);
    const bool t_below = !t_centre && (flags & CHT_PIE_TITLES_BELOW);
    const bool s_below = !s_centre && (flags & CHT_PIE_SUBTITLES_BELOW);
    const int32_t g = std::max(g1, g2);
    if (flags & CHT_PIE_TITLES)
        r.title_box = (t_centre || t_below) ? ChtRect32{0, 0, t.x, t.y} : ChtRect32{0, -t.y, t.x, 0};
    if (flags & CHT_PIE_SUBTITLES) {
        if (s_centre) {
            r.subtitle_box = {0, g, s.x, g + s.y};
            if (t_centre)
                r.title_box = chOffsetRect(r.title_box, 0, -(t.y + g));
        } else if (s_below) {
            r.subtitle_box = t_below ? ChtRect32{0, g + t.y, s.x, g + t.y + s.y} : ChtRect32{0, 0, s.x, s.y};
        } else {
            r.subtitle_box = {0, -s.y, s.x, 0};
            if ((flags & CHT_PIE_TITLES) && !t_below && !t_centre)
                r.title_box = chOffsetRect(r.title_box, 0, -(s.y + g));
        }
    }
    int32_t top = 0, bottom = 0;
    if ((flags & CHT_PIE_TITLES) && !t_below && !t_centre)
        top = std::max(top, -r.title_box.top);
    if ((flags & CHT_PIE_SUBTITLES) && !s_below && !s_centre)
        top = std::max(top, -r.subtitle_box.top);
    if ((flags & CHT_PIE_TITLES) && t_below)
        bottom = std::max(bottom, r.title_box.bottom);
    if ((flags & CHT_PIE_SUBTITLES) && s_below)
        bottom = std::max(bottom, r.subtitle_box.bottom);
    if (top > 0)
        top += f.frame_h * 2 / 100;
    if (bottom > 0)
        bottom += f.frame_h * 3 / 100;
    return int32_t((uint32_t(std::min(top, 0xFFFF)) << 16) | uint32_t(std::min(bottom, 0xFFFF)));
}

int32_t PieExplosion(const ChtPieRecord &r) {
    int32_t e = 0;
    for (int32_t k = 0; k < r.slice_count; ++k)
        e = std::max<int32_t>(e, r.slices[k].explosion);
    return e;
}

ChtRect32 PieExtents(const ChtInstance *chart, const ChtPieSet *set, const ChtPieRecord &r, const ChtPieProjection &p,
                     int32_t weighted) {
    const bool area = set->flags & CHT_PIE_SCALE_AREA, height = set->flags & CHT_PIE_SCALE_HEIGHT;
    int32_t rx = area ? r.size : p.unit_rx;
    int32_t ry = area ? r.size * p.unit_ry / kUnit : p.unit_ry;
    const int32_t e = PieExplosion(r);
    if (e > 0) {
        rx = rx * (100 + e) / 100;
        ry = ry * (100 + e) / 100;
    }
    ChtRect32 x = {-rx, -ry, rx, ry};
    if (chPieThreeD(chart)) {
        const int32_t base = height ? r.size : area ? weighted : kUnit;
        // The side hangs below the top face.
        x.bottom += height ? r.size : base * set->depth / 100;
        if (set->shadow_placement != 1) {
            x.bottom += 102;
            if (set->shadow_placement == 4)
                x.left -= 51;
            else if (set->shadow_placement == 3)
                x.right += 51;
        }
    }
    return x;
}

// The cells of the grid (relative to the plot's top-left corner).
struct Grid {
    int32_t rows, columns;
    int32_t col_w[CHT_SERIES_COUNT], row_h[CHT_SERIES_COUNT];
    int32_t crowding;
};

// Row and column of pie i in a grid of c columns.
void PiePlace(int32_t i, int32_t c, int32_t *row, int32_t *col) {
    *row = i / c;
    *col = i % c;
}

void GridCells(ChtPieSet *set, ChtPieRecord **pies, int32_t n, const ChtPieGridInput &in, bool by_area, bool scaling,
               bool outside, Grid *g) {
    const int32_t rows = g->rows, cols = g->columns;
    const int32_t w2 = in.width - (cols - 1) * in.gap_x, h2 = in.height - (rows - 1) * in.gap_y;
    const int32_t room_x = w2 - cols * in.label_w, room_y = h2 - rows * (in.label_h + in.title_h);
    const int32_t p = by_area ? 35 : 40;
    const int32_t m = int32_t(int16_t(p * w2 / 100)), k = int32_t(int16_t(p * h2 / 100));
    auto level = [](int32_t room, int32_t need) { return room >= need ? 0 : room * 5 >= need * 4 ? 1 : 2; };
    const int32_t across = level(room_x, m), down = level(room_y, k);
    g->crowding = outside ? std::max(across, down) : 0;
    int32_t widest[CHT_SERIES_COUNT] = {}, tallest[CHT_SERIES_COUNT] = {};
    for (int32_t i = 0; i < n; ++i) {
        int32_t r = 0, c = 0;
        PiePlace(i, cols, &r, &c);
        widest[c] = std::max(widest[c], Width(pies[i]->extents));
        tallest[r] = std::max(tallest[r], Height(pies[i]->extents));
    }
    int64_t sum_w = 0, sum_h = 0;
    for (int32_t c = 0; c < cols; ++c)
        sum_w += widest[c];
    for (int32_t r = 0; r < rows; ++r)
        sum_h += tallest[r];
    int32_t lw = in.label_w, rx = room_x;
    if (by_area && across > 0) {
        lw = (w2 - m) / cols;
        rx = m;
    }
    for (int32_t c = 0; c < cols; ++c)
        g->col_w[c] = by_area && sum_w > 0 ? lw + int32_t(int64_t(rx) * widest[c] / sum_w) : w2 / cols;
    for (int32_t r = 0; r < rows; ++r)
        g->row_h[r] =
            scaling && sum_h > 0 ? in.label_h + in.title_h + int32_t(int64_t(room_y) * tallest[r] / sum_h) : h2 / rows;
    // Cells row by row; the last row centred.
    const int32_t last = n - cols * (rows - 1);
    int32_t y = 0;
    for (int32_t r = 0, i = 0; r < rows; ++r) {
        const bool is_last = r == rows - 1;
        int32_t first_col = 0, x = 0;
        if (is_last && last < cols) {
            first_col = (cols - last) / 2;
            int32_t widths = 0;
            for (int32_t c = first_col; c < first_col + last; ++c)
                widths += g->col_w[c];
            x = (in.width - widths - (last - 1) * in.gap_x) / 2;
        }
        const int32_t count = is_last ? last : cols;
        for (int32_t c = first_col; c < first_col + count && i < n; ++c, ++i) {
            pies[i]->cell = {x, y, x + g->col_w[c], y + g->row_h[r]};
            x += g->col_w[c] + in.gap_x;
        }
        y += g->row_h[r] + in.gap_y;
    }
    (void)set;
}

// Places a pie of radius rx in its cell: its extents scaled and centred in
// the cell less the label and title margins (at least `floor` percent).
void PlacePie(ChtPieRecord &r, int32_t scale, const ChtRect32 &labels, int32_t top, int32_t bottom, int32_t floor) {
    const int32_t cw = Width(r.cell), ch = Height(r.cell);
    int32_t left = -labels.left, right = labels.right, up = top - labels.top, down = bottom + labels.bottom;
    int32_t aw = cw - left - right, ah = ch - up - down;
    if (aw < cw * floor / 100) {
        aw = cw * floor / 100;
        left = (cw - aw) / 2;
    }
    if (ah < ch * floor / 100) {
        ah = ch * floor / 100;
        up = (ch - ah) / 2;
    }
    const int64_t ew = int64_t(Width(r.extents)) * scale / 65536, eh = int64_t(Height(r.extents)) * scale / 65536;
    r.centre_x = left + int32_t((aw - ew) / 2) - int32_t(int64_t(r.extents.left) * scale / 65536);
    r.centre_y = up + int32_t((ah - eh) / 2) - int32_t(int64_t(r.extents.top) * scale / 65536);
}

// Title boxes placed against the pie's scaled extents (relative to the cell).
void PlaceTitles(const ChtInstance *chart, const ChtPieSet *set, ChtPieRecord &r, int32_t scale) {
    const bool doughnut = chIsDoughnutChart(chart);
    const int32_t top = r.centre_y + int32_t(int64_t(r.extents.top) * scale / 65536);
    const int32_t bottom = r.centre_y + int32_t(int64_t(r.extents.bottom) * scale / 65536);
    auto place = [&](ChtRect32 &box, bool centre, bool below) {
        const int32_t w = Width(box);
        const int32_t y = centre ? r.centre_y : below ? bottom : top;
        box = chOffsetRect(box, r.centre_x - w / 2, y);
    };
    const uint32_t f = set->flags;
    const bool tc = doughnut && (f & CHT_PIE_TITLES_CENTRED), sc = doughnut && (f & CHT_PIE_SUBTITLES_CENTRED);
    if (tc && sc) {
        // Stacked in the centre: the block centred on the pie's centre.
        const int32_t h = r.subtitle_box.bottom - r.title_box.top;
        const int32_t dy = -h / 2 - r.title_box.top;
        r.title_box = chOffsetRect(r.title_box, r.centre_x - Width(r.title_box) / 2, r.centre_y + dy);
        r.subtitle_box = chOffsetRect(r.subtitle_box, r.centre_x - Width(r.subtitle_box) / 2, r.centre_y + dy);
        return;
    }
    if (tc)
        r.title_box = chOffsetRect(r.title_box, 0, -Height(r.title_box) / 2);
    if (sc)
        r.subtitle_box = chOffsetRect(r.subtitle_box, 0, -Height(r.subtitle_box) / 2 - r.subtitle_box.top);
    place(r.title_box, tc, !tc && (f & CHT_PIE_TITLES_BELOW));
    place(r.subtitle_box, sc, !sc && (f & CHT_PIE_SUBTITLES_BELOW));
}

void HoleRatio(const ChtInstance *chart, const ChtPieSet *set) {
    double ratio = 3.0;
    const bool tc = set->flags & CHT_PIE_TITLES_CENTRED, sc = set->flags & CHT_PIE_SUBTITLES_CENTRED;
    for (int32_t i = 0; i < set->record_count; ++i) {
        const ChtPieRecord &r = set->records[i];
        ratio = 3.0;
        double w = 0, h = 0;
        if (tc && sc) {
            w = std::max(Width(r.title_box), Width(r.subtitle_box));
            h = r.subtitle_box.bottom - r.title_box.top;
        } else if (tc) {
            w = Width(r.title_box);
            h = Height(r.title_box);
        } else if (sc) {
            w = Width(r.subtitle_box);
            h = Height(r.subtitle_box);
        }
        if (w > 0 && h > 0) {
            const double k = chPieThreeD(chart) ? 0.7 : 0.6;
            w *= k;
            h *= k;
            const double m = std::min(r.radius_x / w, r.radius_y / h);
            ratio = m >= 3.0 ? 3.0 : std::max(m, 2.0);
        }
    }
    g_hole_ratio = ratio;
}

} // namespace

double chDoughnutHoleRatio(void) { return g_hole_ratio; }

void chPieProjection(const ChtInstance *chart, const ChtPieSet *set, ChtPieProjection *out) {
    const int32_t elevation = chPieThreeD(chart) ? std::clamp(set->elevation, 5, 90) : 90;
    const double e = elevation * kPi / 180.0;
    out->cos_elevation = elevation == 90 ? 0.0 : std::cos(e);
    out->sin_elevation = elevation == 90 ? 1.0 : std::sin(e);
    out->unit_rx = kUnit;
    out->unit_ry = chPieInt(kUnit * out->sin_elevation);
}

int32_t chSliceAngles(ChtInstance *chart, ChtPieSet *set, ChtPieRecord *pie) {
    pie->crossing_360 = pie->crossing_180 = pie->first_right = pie->last_left = -1;
    const bool ccw = set->flags & CHT_PIE_COUNTERCLOCKWISE;
    int32_t s = set->start_angle * 10;
    if (ccw)
        s -= 900;
    s %= 3600;
    if (s < 0)
        s += 3600;
    ChtPieIteration it;
    // Hidden slices keep their place in the pie.
    int32_t result = chOpenPieIteration(chart, pie->series, &it, CHT_PIE_ITER_HIDDEN);
    if (result != 0)
        return result;
    const double f = 3600.0 / pie->total;
    double v = 0.0;
    int32_t k = 0, previous = s;
    ChtPieSlice slice;
    pie->marks &= uint8_t(~CHT_PIE_EXPLODED);
    while (k < pie->slice_count && chNextPieSlice(&it, &slice)) {
        const int32_t a = s + chPieInt(v * f);
        v += slice.value;
        if (k > 0) {
            const ChtSliceArc arc = chSliceArc(previous, a, ccw);
            pie->slices[k - 1].start = arc.start;
            pie->slices[k - 1].sweep = arc.sweep;
            pie->slices[k - 1].middle = arc.middle;
        }
        previous = a;
        ChtSliceRecord &r = pie->slices[k];
        r.point = slice.point;
        r.value = slice.value;
        r.colour = slice.colour;
        r.pattern = slice.pattern;
        r.explosion = int16_t(std::clamp(slice.explosion, 0, 100));
        r.flags &= ~uint32_t(0x7);
        if (slice.flags & (CHT_SV_NO_COLOUR | CHT_SV_HIDDEN))
            r.flags |= CHT_SLICE_HIDDEN;
        if (slice.flags & CHT_SV_LABEL_LOW)
            r.flags |= CHT_SLICE_LABEL_LOW;
        if (slice.flags & CHT_SV_OTHER)
            r.flags |= CHT_SLICE_OTHER;
        if (r.explosion > 0)
            pie->marks |= CHT_PIE_EXPLODED;
        ++k;
    }
    if (k > 0) {
        const ChtSliceArc arc = chSliceArc(previous, s + 3600, ccw);
        pie->slices[k - 1].start = arc.start;
        pie->slices[k - 1].sweep = arc.sweep;
        pie->slices[k - 1].middle = arc.middle;
    }
    chClosePieIteration(&it);
    for (int32_t i = 0; i < k; ++i) {
        const ChtSliceRecord &r = pie->slices[i];
        const int32_t a = r.start, w = r.sweep, e = a + w;
        bool marked = false;
        if (e > 3600) {
            pie->crossing_360 = int8_t(i);
            marked = true;
        }
        if ((a < 1800 && e > 1800) || (a > 1800 && e > 5400)) {
            pie->crossing_180 = int8_t(i);
            marked = true;
        }
        if (marked)
            continue;
        if (a >= 1800) {
            int32_t d = e % 3600;
            if (d == 0)
                d = 3600;
            bool keep = false;
            if (pie->last_left >= 0) {
                const ChtSliceRecord &c = pie->slices[pie->last_left];
                int32_t d2 = (c.start + c.sweep) % 3600;
                if (d2 == 0)
                    d2 = 3600;
                keep = d2 >= d && (w != 0 || ccw || d != d2);
            }
            if (!keep)
                pie->last_left = int8_t(i);
        } else {
            bool keep = false;
            if (pie->first_right >= 0) {
                const ChtSliceRecord &c = pie->slices[pie->first_right];
                keep = c.start <= a && (w != 0 || !ccw || a != c.start);
            }
            if (!keep)
                pie->first_right = int8_t(i);
        }
    }
    return 0;
}

int32_t chValidPieRows(int32_t count, int32_t rows) {
    rows = std::clamp(rows, 1, std::max(count, 1));
    while (rows > 1 && rows * CeilDiv(count, rows) - count >= CeilDiv(count, rows))
        --rows;
    return rows;
}

int32_t chChoosePieGrid(const ChtPieGridInput &in) {
    const int32_t n = std::max(in.count, 1);
    if (in.manual)
        return chValidPieRows(n, in.manual_rows);
    int32_t chosen = 0, previous_c = 0;
    int64_t chosen_lo = 0, chosen_hi = 0;
    for (int32_t r = 1; r <= n; ++r) {
        const int32_t c = CeilDiv(n, r);
        if (c == previous_c)
            continue;
        previous_c = c;
        if (in.tried && in.tried_count)
            in.tried[(*in.tried_count)++] = r;
        const int64_t free_w = int64_t(in.width) - int64_t(c) * in.label_w - int64_t(c - 1) * in.gap_x;
        const int64_t free_h = int64_t(in.height) - int64_t(r) * (in.label_h + in.title_h) - int64_t(r - 1) * in.gap_y;
        int64_t across = int64_t(kUnit) * c, down = int64_t(kUnit) * r;
        if (in.ext_w && in.ext_h) {
            int32_t widest[CHT_SERIES_COUNT] = {}, tallest[CHT_SERIES_COUNT] = {};
            for (int32_t i = 0; i < in.count && i < CHT_SERIES_COUNT; ++i) {
                widest[i % c] = std::max(widest[i % c], in.ext_w[i]);
                tallest[i / c] = std::max(tallest[i / c], in.ext_h[i]);
            }
            across = down = 0;
            for (int32_t k = 0; k < c; ++k)
                across += widest[k];
            for (int32_t k = 0; k < r; ++k)
                down += tallest[k];
            across = std::max<int64_t>(across, 1);
            down = std::max<int64_t>(down, 1);
        }
        const int64_t sx = free_w * 65536 / across, sy = free_h * 65536 / down;
        const int64_t lo = std::min(sx, sy), hi = std::max(sx, sy);
        if (chosen == 0 || (chosen_lo <= 0 && lo > 0) || (hi < chosen_hi && (lo > 0 || chosen_lo <= 0))) {
            chosen = r;
            chosen_lo = lo;
            chosen_hi = hi;
        }
    }
    return chosen;
}

int32_t chRelativePieSizes(ChtPieSet *set, const ChtPieProjection &p, bool by_height) {
    int32_t smallest = -1, largest = -1;
    for (int32_t i = 0; i < set->record_count; ++i) {
        const ChtPieRecord &r = set->records[i];
        if (!Shown(r))
            continue;
        if (smallest < 0 || r.total < set->records[smallest].total)
            smallest = i;
        if (largest < 0 || r.total > set->records[largest].total)
            largest = i;
    }
    if (smallest < 0)
        return 0;
    const double big = set->records[largest].total;
    int32_t reference = smallest;
    if (by_height && set->records[smallest].total < big / 6.0) {
        int32_t found = -1;
        for (int32_t i = 0; i < set->record_count; ++i) {
            const ChtPieRecord &r = set->records[i];
            if (!Shown(r) || i == smallest || i == largest || r.total < big / 6.0)
                continue;
            if (found < 0 || r.total < set->records[found].total)
                found = i;
        }
        if (found >= 0)
            reference = found;
    }
    const double ref_total = set->records[reference].total;
    int32_t s = kUnit;
    if (by_height)
        s = std::max<int32_t>(int16_t(chPieInt(ref_total / big * 2.0 * p.unit_ry)), p.unit_ry);
    int32_t limit = by_height ? 6 * p.unit_ry : 5 * kUnit;
    int32_t hi = 0, lo = 0x7FFF;
    for (int32_t i = 0; i < set->record_count; ++i) {
        ChtPieRecord &r = set->records[i];
        r.marks &= uint8_t(~CHT_PIE_CUT);
        if (!Shown(r)) {
            r.size = 0;
            continue;
        }
        if (i == reference) {
            r.size = s;
        } else {
            const double ratio = r.total / ref_total;
            r.size = chPieInt((by_height ? ratio : std::sqrt(ratio)) * s);
        }
        if (r.size > limit) {
            r.size = limit;
            r.marks |= CHT_PIE_CUT;
        }
        hi = std::max(hi, r.size);
        lo = std::min(lo, r.size);
    }
    return int32_t((uint32_t(hi & 0xFFFF) << 16) | uint32_t(lo & 0xFFFF));
}

int32_t chLayoutPies(ChtInstance *chart) {
    ChtPieSet *set = chPieSetOf(chart);
    int32_t result = chRebuildPies(chart);
    if (result != 0)
        return result;
    set = chPieSetOf(chart);
    if (set->pie_count == 0) {
        set->state &= uint8_t(~0x06);
        return 0;
    }
    const uint32_t saved = set->flags;
    if (set->record_count < 2)
        set->flags &= ~(CHT_PIE_SCALE_AREA | CHT_PIE_SCALE_HEIGHT);
    if (!chPieThreeD(chart))
        set->flags &= ~CHT_PIE_SCALE_HEIGHT;
    const bool by_area = set->flags & CHT_PIE_SCALE_AREA, by_height = set->flags & CHT_PIE_SCALE_HEIGHT;
    const bool scaling = by_area || by_height;
    const Frame f = FrameOf(chart);
    ChtPieProjection p;
    chPieProjection(chart, set, &p);
    ChtLabelFontMeasures measures;
    chMeasureLabelFonts(chart, set->label_styles, &measures);
    const uint8_t shown = chart->pie_label_flags & CHT_PIE_LABEL_KINDS;
    const uint8_t outside = chPieLabelKinds(chart, set, true), inside = chPieLabelKinds(chart, set, false);

    ChtPieRecord *pies[CHT_SERIES_COUNT];
    int32_t n = 0, top = 0, bottom = 0;
    ChtRect32 labels = {-1, -1, 1, 1};
    for (int32_t i = 0; i < set->record_count && result == 0; ++i) {
        ChtPieRecord &r = set->records[i];
        if (!Shown(r))
            continue;
        pies[n++] = &r;
        result = chSliceAngles(chart, set, &r);
        if (result == 0 && shown)
            result = chMeasureSliceLabels(chart, set, &r, f.plot_w, measures);
        if (result != 0)
            break;
        const int32_t margins = MeasureTitles(chart, set, r, f);
        top = std::max(top, int32_t(uint32_t(margins) >> 16));
        bottom = std::max(bottom, margins & 0xFFFF);
        if (shown) {
            chPieLabelBox(set, &r, shown, measures, &r.label_box);
            labels = Union(labels, r.label_box);
        }
    }
    if (result != 0) {
        set->flags = saved;
        return result;
    }
    int32_t weighted = kUnit;
    if (scaling) {
        const int32_t packed = chRelativePieSizes(set, p, by_height);
        const int32_t hi = int32_t(uint32_t(packed) >> 16), lo = packed & 0xFFFF;
        weighted = (hi + 2 * lo) / 3;
    }
    int32_t ext_w[CHT_SERIES_COUNT], ext_h[CHT_SERIES_COUNT];
    for (int32_t i = 0; i < n; ++i) {
        pies[i]->extents = PieExtents(chart, set, *pies[i], p, weighted);
        ext_w[i] = Width(pies[i]->extents);
        ext_h[i] = Height(pies[i]->extents);
    }
    const int32_t pct = outside ? 2 : 1;
    ChtPieGridInput in = {};
    in.count = n;
    in.width = f.plot_w;
    in.height = f.plot_h;
    in.gap_x = f.frame_w * pct / 100;
    in.gap_y = f.frame_h * pct / 100;
    in.label_w = Width(labels);
    in.label_h = Height(labels);
    in.title_h = top + bottom;
    in.manual = set->flags & CHT_PIE_MANUAL_ROWS;
    in.manual_rows = set->row_count > 0 ? set->row_count : set->rows;
    in.ext_w = scaling ? ext_w : nullptr;
    in.ext_h = scaling ? ext_h : nullptr;
    Grid g = {};
    g.rows = chChoosePieGrid(in);
    g.columns = CeilDiv(n, g.rows);
    set->rows = g.rows;
    set->columns = g.columns;
    GridCells(set, pies, n, in, by_area, scaling, outside != 0, &g);
    if (g.crowding > 0 && chShrinkLabelFonts(chart, set, g.crowding)) {
        chMeasureLabelFonts(chart, set->label_styles, &measures);
        for (int32_t i = 0; i < n && result == 0; ++i)
            result = chMeasureSliceLabels(chart, set, pies[i], f.plot_w, measures);
        if (result != 0) {
            set->flags = saved;
            return result;
        }
    }
    // Inside labels: the outside room only, and the fits of the arrangements.
    ChtLabelArrangement arrangements[3];
    int32_t arrangement_count = 0;
    if (inside) {
        labels = {-1, -1, 1, 1};
        arrangement_count = chLabelArrangements(set, inside, arrangements);
        for (int32_t i = 0; i < n; ++i) {
            chPieLabelBox(set, pies[i], outside, measures, &pies[i]->label_box);
            labels = Union(labels, pies[i]->label_box);
            for (int32_t k = 0; k < pies[i]->slice_count; ++k)
                chSetInsideKinds(&pies[i]->slices[k], inside);
            chFitInsideLabels(chart, set, pies[i], measures, arrangement_count, arrangements);
        }
    }
    int32_t scale = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t floor = by_area ? 35 : 40;
        if (!scaling) {
            // Every pie alike: the first cell less the margins fitted with the
            // unit ellipse (and its room).
            const ChtRect32 &cell = pies[0]->cell;
            const int32_t aw = std::max(Width(cell) - Width(labels), Width(cell) * floor / 100);
            const int32_t ah = std::max(Height(cell) - Height(labels) - top - bottom, Height(cell) * floor / 100);
            const int64_t sx = int64_t(aw) * 65536 / std::max(ext_w[0], 1);
            const int64_t sy = int64_t(ah) * 65536 / std::max(ext_h[0], 1);
            scale = int32_t(std::max<int64_t>(std::min(sx, sy), 0));
        } else {
            // The smallest scale over the columns and rows.
            int64_t best = INT32_MAX;
            for (int32_t i = 0; i < n; ++i) {
                const ChtRect32 &cell = pies[i]->cell;
                const int32_t aw = std::max(Width(cell) * floor / 100, Width(cell) - Width(labels));
                const int32_t ah = std::max(Height(cell) * floor / 100, Height(cell) - Height(labels) - top - bottom);
                best = std::min(best, int64_t(aw) * 65536 / std::max(ext_w[i], 1));
                best = std::min(best, int64_t(ah) * 65536 / std::max(ext_h[i], 1));
            }
            scale = int32_t(std::max<int64_t>(best, 0));
        }
        for (int32_t i = 0; i < n; ++i) {
            ChtPieRecord &r = *pies[i];
            auto scaled = [&](int32_t size) {
                return scale >= 32768 ? int32_t(int64_t(scale / 256) * size / 256)
                                      : int32_t(int64_t(scale) * size / 65536);
            };
            if (!scaling || by_height) {
                r.radius_x = scaled(p.unit_rx);
            } else {
                r.radius_x = scaled(r.size);
            }
            r.radius_y = chPieThreeD(chart) ? int32_t(int64_t(r.radius_x) * p.unit_ry / kUnit) : r.radius_x;
            if (!chPieThreeD(chart))
                r.depth = 0;
            else if (by_height)
                r.depth = scaled(r.size);
            else
                r.depth = chPieInt(double(scaling ? int32_t(int64_t(scale) * weighted / 65536) : r.radius_x) *
                                   set->depth / 100.0 * p.cos_elevation);
            PlacePie(r, scale, labels, top, bottom, floor);
        }
        // Labels with the pies' sizes known; a second pass when their room changed.
        if (inside || arrangement_count)
            chPlaceInsideLabels(chart, set, arrangement_count, arrangements);
        else
            for (int32_t i = 0; i < n; ++i)
                for (int32_t k = 0; k < pies[i]->slice_count; ++k)
                    chSetInsideKinds(&pies[i]->slices[k], 0);
        if (!shown)
            break;
        ChtRect32 placed = {-1, -1, 1, 1};
        chPlaceOutsideLabels(chart, set, outside, measures, &placed);
        if (!outside || std::memcmp(&placed, &labels, sizeof placed) == 0 || pass == 1)
            break;
        labels = placed;
    }
    for (int32_t i = 0; i < n; ++i)
        PlaceTitles(chart, set, *pies[i], scale);
    if (chIsDoughnutChart(chart))
        HoleRatio(chart, set);
    set->flags = saved;
    set->state &= uint8_t(~0x06);
    return 0;
}
