// The axis frame layout (axis_frame.h).
#include "chart/layout/axis_frame.h"

#include <algorithm>

#include "chart/layout/axis_bands.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"

namespace {

enum Side { kLeft, kRight, kBottom, kTop };
constexpr uint8_t kOrientationBit = 0x01;

bool Shown(const ChtInstance *chart, const ChtAxisRecord *a) { return a && chart->axis_shown[a->number] != 0; }
bool LabelsShown(const ChtInstance *chart, const ChtAxisRecord *a) {
    return Shown(chart, a) && (a->layout.text_shown & CHT_AXIS_LABELS_SHOWN);
}
bool IsCategory(const ChtAxisRecord *a) { return a && (a->scale_kind & 1); }

int32_t Ticks(const ChtInstance *chart, const ChtAxisRecord *a) {
    return IsCategory(a) ? chart->category_count : a->scale.major_tick_count;
}

int32_t Skip(const ChtInstance *chart, const ChtAxisRecord *a) {
    const int32_t user = a->layout.user_label_skip;
    if (user > 1)
        return user;
    return std::max<int32_t>(1, chart->label_skip[a->number % CHT_AXIS_COUNT]);
}

ChtPoint32 LabelSize(ChtInstance *chart, const ChtAxisRecord *a, int32_t tick) {
    const ChtLayoutHooks &h = chLayoutHooks();
    return h.label_size ? h.label_size(chart, a, tick) : ChtPoint32{0, 0};
}

// Room a side axis's labels take across its side: the label band and its
// gap. The title and caption bands come on top (chAxisBandRoom).
int32_t LabelRoom(const ChtInstance *chart, const ChtAxisRecord *a, bool vertical_side, ChtPoint32 label_gap) {
    if (!LabelsShown(chart, a))
        return 0;
    return vertical_side ? a->layout.label_band.x + label_gap.x : a->layout.label_band.y + label_gap.y;
}

int32_t BandRoom(const ChtInstance *chart, const ChtAxisRecord *a, bool vertical_side, ChtPoint32 title_gap) {
    return Shown(chart, a) ? chAxisBandRoom(chart, a, vertical_side, {title_gap}) : 0;
}

} // namespace

int32_t chMeasureAxisTitle(ChtInstance *chart, ChtAxisRecord *a) {
    a->layout.title_extent = {0, 0};
    const ChtLayoutHooks &h = chLayoutHooks();
    if (Shown(chart, a) && (a->layout.text_shown & CHT_AXIS_TITLE_SHOWN) && h.axis_text_size)
        a->layout.title_extent = h.axis_text_size(chart, a, 0);
    return 0;
}

int32_t chMeasureAxisCaption(ChtInstance *chart, ChtAxisRecord *a) {
    a->layout.caption_extent = {0, 0};
    const ChtLayoutHooks &h = chLayoutHooks();
    if (!Shown(chart, a) || !(a->layout.text_shown & CHT_AXIS_CAPTION_SHOWN) || !h.axis_text_size)
        return 0;
    ChtPoint32 c = h.axis_text_size(chart, a, 1);
    if (a->scale.auto_flags & CHT_AUTO_STACK_BLOCKS) {
        // Stacked blocks: the caption keeps to what the title leaves.
        c.x = std::min(c.x, CHT_UNITS - a->layout.title_extent.x);
        c.y = std::min(c.y, CHT_UNITS - a->layout.title_extent.y);
    }
    a->layout.caption_extent = c;
    return 0;
}

int32_t chMeasureLabelsAlong(ChtInstance *chart, ChtAxisRecord *a) {
    int32_t widest = 0, tallest = 0;
    if (LabelsShown(chart, a)) {
        const int32_t n = Ticks(chart, a), skip = Skip(chart, a);
        for (int32_t t = 0; t < n; t += skip) {
            const ChtPoint32 s = LabelSize(chart, a, t);
            widest = std::max(widest, s.x);
            tallest = std::max(tallest, s.y);
        }
    }
    a->layout.label_band.x = widest;
    a->layout.widest_label = tallest;
    return tallest;
}

int32_t chMeasureLabelsAcross(ChtInstance *chart, ChtAxisRecord *a, int32_t limit) {
    int32_t widest = 0, tallest = 0;
    ChtPoint32 first = {0, 0}, last = {0, 0};
    if (LabelsShown(chart, a)) {
        const int32_t n = Ticks(chart, a), skip = Skip(chart, a);
        for (int32_t t = 0; t < n; t += skip) {
            const ChtPoint32 s = LabelSize(chart, a, t);
            if (t == 0)
                first = s;
            last = s;
            widest = std::max(widest, s.x);
            tallest = std::max(tallest, s.y);
        }
    }
    // The first and last labels overhang the axis ends by half their width
    // (half their height for a vertical axis), scaled down together to the limit.
    const bool flat = a->scale.axis_flags & kOrientationBit;
    int32_t head = (flat ? first.x : first.y) / 2, tail = (flat ? last.x : last.y) / 2;
    if (limit > 0 && head + tail > limit) {
        head = int32_t(int64_t(head) * limit / (head + tail));
        tail = limit - head;
    }
    a->layout.label_band.y = tallest;
    a->layout.first_overhang = {head, tail};
    a->layout.widest_label = widest;
    return widest;
}

void chCategorySpacing(ChtInstance *chart, bool vertical, int32_t bars, int32_t margin) {
    if (chart->kind == CHT_KIND_COMBINATION)
        bars = 1;
    const int32_t length = vertical ? chart->data_rect.h : chart->data_rect.w;
    const int32_t n = chart->category_count;
    int32_t w = 0;
    chart->category_width = chart->bar_width = 0;
    if (bars > 0 && n > 0) {
        w = std::max(0, length - 2 * margin) / n;
        chart->category_width = int32_t(int64_t(w) * 100 / (chart->bar_gap + 100));
        const int32_t across = bars * 100 - chart->bar_overlap * (bars - 1);
        chart->bar_width = across > 0 ? int32_t(int64_t(chart->category_width) * 100 / across) : 0;
    }
    if (length == 0)
        chart->first_category_pos = 0;
    else if ((bars == 0 || n == 0) && n <= 1)
        chart->first_category_pos = CHT_UNITS / 2;
    else
        chart->first_category_pos = int32_t((int64_t(w) / 2 + margin) * CHT_UNITS / length);
    chart->bars_across = bars;
}

int32_t chLabelSkip(int32_t ticks, int32_t length, int32_t widest) {
    if (widest <= 0 || ticks <= 1)
        return 1;
    return (ticks - 1) / (std::max(0, length) / widest + 1) + 1;
}

int32_t chFitAxisFrame(ChtInstance *chart, ChtAxisRecord *const sides[4], const ChtAxisMargins &m) {
    ChtAxisRecord *const L = sides[kLeft], *const R = sides[kRight], *const B = sides[kBottom], *const T = sides[kTop];
    ChtUnitRect &plot = chart->plot_rect, &data = chart->data_rect;
    for (ChtAxisRecord *a : {L, R, B, T})
        if (a) {
            chMeasureAxisTitle(chart, a);
            chMeasureAxisCaption(chart, a);
        }
    const int32_t nx = LabelsShown(chart, L) && LabelsShown(chart, R) ? 2 : 1;
    const int32_t ny = LabelsShown(chart, B) && LabelsShown(chart, T) ? 2 : 1;
    for (ChtAxisRecord *a : {L, R})
        if (a)
            a->layout.available_length = {plot.w / nx, plot.h};
    for (ChtAxisRecord *a : {B, T})
        if (a)
            a->layout.available_length = {plot.w, plot.h / ny};
    for (uint8_t &skip : chart->label_skip)
        skip = 1;
    const bool flat_3d = (chart->option_word & 0x3) == 0x2;

    for (int32_t pass = 0; pass < CHT_FIT_PASSES; ++pass) {
        for (ChtAxisRecord *a : {L, R})
            if (a) {
                chMeasureLabelsAlong(chart, a);
                a->layout.label_band.x = std::min(a->layout.label_band.x, plot.w / nx);
            }
        for (ChtAxisRecord *a : {B, T})
            if (a) {
                if (flat_3d) {
                    a->layout.label_band.y = 0;
                    a->layout.widest_label = 0;
                } else {
                    chMeasureLabelsAcross(chart, a, plot.w);
                }
                a->layout.label_band.y = std::min(a->layout.label_band.y, plot.h / ny);
            }
        const int32_t left = LabelRoom(chart, L, true, m.label_gap) + BandRoom(chart, L, true, m.title_gap);
        const int32_t right = LabelRoom(chart, R, true, m.label_gap) + BandRoom(chart, R, true, m.title_gap);
        const int32_t bottom = LabelRoom(chart, B, false, m.label_gap) + BandRoom(chart, B, false, m.title_gap);
        const int32_t top = LabelRoom(chart, T, false, m.label_gap) + BandRoom(chart, T, false, m.title_gap);
        data.x = plot.x + left;
        data.w = std::max(0, plot.w - left - right);
        data.y = plot.y + top;
        data.h = std::max(0, plot.h - top - bottom);

        bool again = false;
        // Along x: the category inset, the data length, the label skip.
        int32_t inset = 0;
        if (IsCategory(B) || IsCategory(T)) {
            chCategorySpacing(chart, false, chart->bar_count, m.square[0].x);
            inset = int32_t(int64_t(chart->first_category_pos) * data.w / CHT_UNITS);
        }
        const bool split = chart->kind == CHT_KIND_COMBINATION && Shown(chart, B) && Shown(chart, T) && B != T;
        for (ChtAxisRecord *a : {B, T}) {
            if (!a)
                continue;
            int32_t length = data.w;
            if (split)
                length = a->number == 1 ? data.w * 2 / 3 : (a->number == 2 ? data.w / 3 : data.w);
            a->layout.data_length = {length, 0};
            if (a->layout.text_shown & CHT_AXIS_LABELS_SHOWN)
                a->layout.label_band.x = IsCategory(a) ? std::max(0, length - 2 * inset) : length;
            uint8_t &skip = chart->label_skip[a->number % CHT_AXIS_COUNT];
            if (Shown(chart, a) && skip == 1 && a->layout.user_label_skip <= 1 && a->layout.widest_label > 0) {
                const int32_t k =
                    chLabelSkip(Ticks(chart, a), IsCategory(a) ? length - 2 * inset : length, a->layout.widest_label);
                if (k > 1) {
                    skip = uint8_t(std::min(k, 255));
                    again = true;
                }
            }
        }
        // Along y: the same against the data area's height.
        if (IsCategory(L) || IsCategory(R)) {
            chCategorySpacing(chart, true, chart->bar_count, m.square[0].y);
            inset = int32_t(int64_t(chart->first_category_pos) * data.h / CHT_UNITS);
        } else {
            inset = 0;
        }
        for (ChtAxisRecord *a : {L, R}) {
            if (!a)
                continue;
            a->layout.data_length = {0, data.h};
            if (a->layout.text_shown & CHT_AXIS_LABELS_SHOWN)
                a->layout.label_band.y = IsCategory(a) ? std::max(0, data.h - 2 * inset) : data.h;
            uint8_t &skip = chart->label_skip[a->number % CHT_AXIS_COUNT];
            if (Shown(chart, a) && skip == 1 && a->layout.user_label_skip <= 1 && a->layout.widest_label > 0) {
                const int32_t k =
                    chLabelSkip(Ticks(chart, a), IsCategory(a) ? data.h - 2 * inset : data.h, a->layout.widest_label);
                if (k > 1) {
                    skip = uint8_t(std::min(k, 255));
                    again = true;
                }
            }
        }
        if (!again)
            break;
    }

    // The label areas against the data area as it stands without the title
    // and caption bands; the bands then take their room from it.
    const int32_t band_left = BandRoom(chart, L, true, m.title_gap), band_right = BandRoom(chart, R, true, m.title_gap);
    const int32_t band_bottom = BandRoom(chart, B, false, m.title_gap),
                  band_top = BandRoom(chart, T, false, m.title_gap);
    data.x -= band_left;
    data.w += band_left + band_right;
    data.y -= band_top;
    data.h += band_top + band_bottom;
    const auto labels = [&](ChtAxisRecord *a, Side side) {
        if (!a)
            return;
        ChtAxisLayout &l = a->layout;
        const bool shown = a->layout.text_shown & CHT_AXIS_LABELS_SHOWN;
        const int32_t lx = shown ? l.label_band.x : 0, ly = shown ? l.label_band.y : 0;
        switch (side) {
        case kLeft:
            l.label_rect = {data.x - m.label_gap.x - lx, data.y, lx, data.h};
            break;
        case kRight:
            l.label_rect = {data.x + data.w + m.label_gap.x, data.y, lx, data.h};
            break;
        case kBottom:
            l.label_rect = {data.x, data.y + data.h + m.label_gap.y, data.w, ly};
            break;
        case kTop:
            l.label_rect = {data.x, data.y - m.label_gap.y - ly, data.w, ly};
            break;
        }
        l.title_rect = l.caption_rect = {0, 0, 0, 0};
    };
    labels(L, kLeft);
    labels(R, kRight);
    labels(B, kBottom);
    labels(T, kTop);
    chLayoutAxisBands(chart, B, L, R, T, {m.title_gap});
    for (ChtAxisRecord *a : {L, R, B, T})
        if (a)
            a->layout.frame_rect = data;
    // The scratch slots of the title and caption blocks.
    static constexpr uint32_t kTitleSlots[4] = {4100, 4104, 4097, 4098};
    static constexpr uint32_t kCaptionSlots[4] = {4160, 4224, 4112, 4128};
    for (int s = 0; s < 4; ++s) {
        if (!sides[s])
            continue;
        if (ChtUnitRect *r = chScratchSlot(chart, kTitleSlots[s]))
            *r = sides[s]->layout.title_rect;
        if (ChtUnitRect *r = chScratchSlot(chart, kCaptionSlots[s]))
            *r = sides[s]->layout.caption_rect;
    }
    return 0;
}
