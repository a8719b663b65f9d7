// The data coupling (data_block.h): the data-layout analysis, the shown
// states captured, applied and restored through the property dispatchers,
// the sheet's notifications, cell addresses of data ranges, the parse
// descriptors and the fitting of a chart into a rectangle.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/core/data_items.h"
#include "chart/core/property_ids.h"
#include "chart/core/upper_hooks.h"
#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/core/engine.h"
#include "chart/core/object_types.h"

namespace {

constexpr uint32_t kCellTextBytes = 1024;
constexpr int32_t kDefaultResolution = 960;

bool Pie(const ChtInstance *chart) { return chart->kind == CHT_KIND_PIE; }

int32_t GetProperty(ChtInstance *chart, uint16_t id, uint32_t type, uint32_t index, uint32_t item) {
    ChtPropertyRecord r = {id, 0, 0, 0, 0};
    if (const auto get = chUpperHooks().property_get)
        get(chart, &r, chMakeDesignator(type, index, item));
    return r.state == CHT_STATE_DONE && r.value ? 1 : 0;
}

void SetProperty(ChtInstance *chart, uint16_t id, uint32_t type, uint32_t index, uint32_t item, int32_t value) {
    ChtPropertyRecord r = {id, 0, 0, 0, value};
    if (const auto set = chUpperHooks().property_set)
        set(chart, &r, chMakeDesignator(type, index, item), 1);
}

bool Visible(ChtInstance *chart, uint32_t type, uint32_t index, uint32_t item) {
    return GetProperty(chart, CHT_PROP_VISIBLE, type, index, item) != 0;
}

void Show(ChtInstance *chart, uint32_t type, uint32_t index, uint32_t item, bool on) {
    SetProperty(chart, CHT_PROP_VISIBLE, type, index, item, on ? 1 : 0);
}

bool Bit(ChtInstance *chart, uint32_t bit, int word = CHT_WORD_FIRST) { return chBlockBit(chart, word, bit) != 0; }
void SetBit(ChtInstance *chart, uint32_t bit, bool on, int word = CHT_WORD_FIRST) {
    chSetBlockBit(chart, word, bit, on);
}

bool SheetHasText(ChtInstance *chart, uint32_t item) {
    char text[kCellTextBytes];
    return chSheetGetCellText(chart->data_sheet, item, 0, text, sizeof text, 1) != 0;
}

bool SeriesInColumns(const ChtInstance *chart) {
    return chart->data_sheet && chSheetQuery(chart->data_sheet, CHT_SQ_BIT0) != 0;
}

// The series and category extents (by the orientation) of extents c3, c4.
void ByOrientation(const ChtInstance *chart, uint32_t c3, uint32_t c4, uint32_t *series, uint32_t *categories) {
    if (SeriesInColumns(chart)) {
        *series = c3;
        *categories = c4;
    } else {
        *series = c4;
        *categories = c3;
    }
}

// Property-change notices are suspended while the coupling sets shown
// states: the palette is told once, at the end, by the data notification,
// and the host hears nothing of them.
struct NoticeSuspension {
    explicit NoticeSuspension(ChtInstance *chart) : chart_(chart), saved_(chart->palette_request) {
        chart->palette_request = 0;
        chSuspendNotifications(1);
    }
    ~NoticeSuspension() {
        chSuspendNotifications(0);
        chart_->palette_request = saved_;
    }
    ChtInstance *chart_;
    uint8_t saved_;
};

} // namespace

uint32_t chSheetItem(const ChtInstance *chart, uint32_t item, uint32_t position) {
    if (!chart || !chart->data_sheet)
        return 0;
    const uint32_t s =
        item >= 121 && item <= 144 ? item - (CHT_ITEM_SERIES_NAMES - 1) : (item >= 1 && item <= 24 ? item : 0);
    const uint32_t c = item == CHT_ITEM_CATEGORIES || (item >= 1 && item <= 24) ? position + 1 : 0;
    const bool oriented = SeriesInColumns(chart);
    if (s && c)
        return oriented ? s : c;
    if (oriented)
        return s ? s + (CHT_ITEM_SERIES_NAMES - 1) : CHT_ITEM_CATEGORIES;
    return c ? c + (CHT_ITEM_SERIES_NAMES - 1) : CHT_ITEM_CATEGORIES;
}

uint32_t chSheetPosition(const ChtInstance *chart, uint32_t item, uint32_t position) {
    if (!chart || !chart->data_sheet)
        return 0;
    const uint32_t s =
        item >= 121 && item <= 144 ? item - (CHT_ITEM_SERIES_NAMES - 1) : (item >= 1 && item <= 24 ? item : 0);
    const uint32_t c = item == CHT_ITEM_CATEGORIES || (item >= 1 && item <= 24) ? position + 1 : 0;
    if (s && c)
        return SeriesInColumns(chart) ? c : s;
    return s ? s : c;
}

uint16_t chCategoryCount(const ChtInstance *chart) {
    if (!chart)
        return 0;
    return SeriesInColumns(chart) ? chart->sheet_extents[0] : chart->sheet_extents[1];
}

int32_t chReadSheetCell(uint32_t *kind, double *value, int32_t text_only, ChtInstance *chart, uint32_t item,
                        uint32_t position) {
    if (!chart || position >= chCategoryCount(chart))
        return 0;
    char text[kCellTextBytes];
    chSheetGetCellText(chart->data_sheet, chSheetItem(chart, item, position), chSheetPosition(chart, item, position),
                       text, sizeof text, 1);
    text[kCellTextBytes - 1] = 0;
    uint32_t k = 1;
    double v = 0.0;
    if (!text_only && text[0]) {
        k = 2;
        char *end = nullptr;
        const double read = std::strtod(text, &end);
        if (end != text)
            v = read;
    }
    if (kind)
        *kind = k;
    if (value)
        *value = v;
    return 1;
}

void chAnalyseDataLayout(ChtInstance *chart) {
    if (!chart || !chart->data_block)
        return;
    ChtChartScope scope(chart);
    NoticeSuspension quiet(chart);
    ChtDataSheet *sheet = chart->data_block->sheet;
    const auto at_least_one = [](int32_t v) { return uint16_t(v < 1 ? 1 : (v > UINT16_MAX ? UINT16_MAX : v)); };
    chart->sheet_extents[0] = at_least_one(chSheetQuery(sheet, CHT_SQ_HIGH_ROW));
    chart->sheet_extents[1] = at_least_one(chSheetQuery(sheet, CHT_SQ_HIGH_COLUMN));
    chart->analysis_done = 1;
    // The series extent is the second word when the series are columns.
    const bool columns = SeriesInColumns(chart);
    uint16_t &series = columns ? chart->sheet_extents[1] : chart->sheet_extents[0];
    uint16_t &categories = columns ? chart->sheet_extents[0] : chart->sheet_extents[1];
    const bool radar = chart->kind == CHT_KIND_RADAR;
    if (!Bit(chart, CHT_BIT_CUT)) {
        if (!Pie(chart) && series > CHT_MAX_SERIES_SHOWN)
            chart->pending_notice = CHT_NOTICE_SERIES_CUT;
        if (radar && categories > CHT_MAX_RADAR_CATEGORIES)
            chart->pending_notice = CHT_NOTICE_CATEGORIES_CUT;
    }
    if (radar && categories > CHT_MAX_RADAR_CATEGORIES) {
        categories = CHT_MAX_RADAR_CATEGORIES;
        SetBit(chart, CHT_BIT_CUT, true);
    }
    if (series > CHT_MAX_SERIES_SHOWN) {
        series = CHT_MAX_SERIES_SHOWN;
        SetBit(chart, CHT_BIT_CUT, true);
    }
    chApplyShownStates(chart);
}

void chCaptureShownStates(ChtInstance *chart) {
    if (!chart || !chart->data_block)
        return;
    ChtDataBlock *block = chart->data_block;
    SetBit(chart, CHT_BIT_Y_LABELS, Visible(chart, ChtObjYAxis, CHT_AXIS_PART_TICK_LABELS, 0));
    const bool title = Visible(chart, ChtObjTitle, 0, 0);
    SetBit(chart, CHT_BIT_TITLE, title);
    SetBit(chart, CHT_BIT_TITLE + 1, title);
    SetBit(chart, CHT_BIT_TITLE + 2, title && SheetHasText(chart, CHT_ITEM_TITLE_LINES + 1));
    SetBit(chart, CHT_BIT_TITLE + 3, title && SheetHasText(chart, CHT_ITEM_TITLE_LINES + 2));
    const bool note = Visible(chart, ChtObjNote, 1, CHT_ITEM_NONE);
    SetBit(chart, CHT_BIT_NOTE, note);
    SetBit(chart, CHT_BIT_NOTE + 1, note);
    SetBit(chart, CHT_BIT_NOTE + 2, note && SheetHasText(chart, CHT_ITEM_NOTE_LINES + 1));
    SetBit(chart, CHT_BIT_NOTE + 3, note && SheetHasText(chart, CHT_ITEM_NOTE_LINES + 2));
    SetBit(chart, CHT_BIT_X_TITLE, Visible(chart, ChtObjXAxis, 0, CHT_ITEM_NONE));
    SetBit(chart, CHT_BIT_Y_TITLE, Visible(chart, ChtObjYAxis, 0, CHT_ITEM_NONE));
    SetBit(chart, CHT_BIT_Y2_TITLE, Visible(chart, ChtObjSecondYAxis, 0, CHT_ITEM_NONE));
    SetBit(chart, CHT_BIT_Z_AXIS, Visible(chart, ChtObjZAxis, 0, 0));
    SetBit(chart, CHT_BIT_LEGEND,
           Pie(chart) ? Visible(chart, ChtObjPieTitles, 0, 0) : Visible(chart, ChtObjLegend, 0, 0));
    SetBit(chart, CHT_BIT_X_LABELS,
           Pie(chart) ? Visible(chart, ChtObjPieTextLabels, 0, 0)
                      : Visible(chart, ChtObjXAxis, CHT_AXIS_PART_TICK_LABELS, 0));
    for (uint32_t bit = CHT_BIT_KEEP_TITLE; bit <= CHT_BIT_KEEP_Y_LABELS; ++bit)
        SetBit(chart, bit, true);
    block->words[CHT_WORD_THIRD] = 0;
    for (uint32_t i = 0; i < CHT_SERIES_COUNT; ++i)
        SetBit(chart, i, GetProperty(chart, CHT_PROP_SHOW_TEXT_LABELS, ChtObjSeriesLabels, i, 0) != 0, CHT_WORD_THIRD);
    block->words[CHT_WORD_SECOND] = 0xFFFFFFFFu;
    block->words[CHT_WORD_FIRST_SAVED] = block->words[CHT_WORD_FIRST];
    block->words[CHT_WORD_THIRD_SAVED] = block->words[CHT_WORD_THIRD];
    block->paired_series = (chart->stacking & CHT_STACK_SEPARATE_X) ? 1 : 0;
}

void chApplyShownStates(ChtInstance *chart) {
    if (!chart || !chart->data_block)
        return;
    ChtDataSheet *sheet = chart->data_block->sheet;
    const uint32_t c3 = uint32_t(chSheetQuery(sheet, CHT_SQ_HIGH_COLUMN));
    const uint32_t c4 = uint32_t(chSheetQuery(sheet, CHT_SQ_HIGH_ROW));
    const bool keep_y = (c3 == 0 && c4 == 0) || (Bit(chart, CHT_BIT_KEEP_LEGEND) && Bit(chart, CHT_BIT_KEEP_X_LABELS));
    SetBit(chart, CHT_BIT_KEEP_Y_LABELS, keep_y);
    if (!keep_y)
        Show(chart, ChtObjYAxis, CHT_AXIS_PART_TICK_LABELS, 0, true);
    if (!Bit(chart, CHT_BIT_KEEP_TITLE)) {
        const bool on = Bit(chart, CHT_BIT_TITLE + 1) || Bit(chart, CHT_BIT_TITLE + 2) || Bit(chart, CHT_BIT_TITLE + 3);
        SetBit(chart, CHT_BIT_TITLE, on);
        Show(chart, ChtObjTitle, 0, 0, on);
    }
    if (!Bit(chart, CHT_BIT_KEEP_NOTE)) {
        const bool on = Bit(chart, CHT_BIT_NOTE + 1) || Bit(chart, CHT_BIT_NOTE + 2) || Bit(chart, CHT_BIT_NOTE + 3);
        SetBit(chart, CHT_BIT_NOTE, on);
        Show(chart, ChtObjNote, 0, 0, on);
    }
    // (A scatter chart's regression placed in the note is rebuilt by the
    // regression property, which comes with the series properties.)
    const struct {
        uint32_t keep, shown, type;
    } titles[] = {{CHT_BIT_KEEP_X_TITLE, CHT_BIT_X_TITLE, ChtObjXAxis},
                  {CHT_BIT_KEEP_Y_TITLE, CHT_BIT_Y_TITLE, ChtObjYAxis},
                  {CHT_BIT_KEEP_Y2_TITLE, CHT_BIT_Y2_TITLE, ChtObjSecondYAxis}};
    for (const auto &t : titles)
        if (!Bit(chart, t.keep))
            Show(chart, t.type, 0, CHT_ITEM_NONE, Bit(chart, t.shown));
    uint32_t series = 0, categories = 0;
    ByOrientation(chart, c3, c4, &series, &categories);
    if (series >= 1 && !Bit(chart, CHT_BIT_KEEP_LEGEND) && !Bit(chart, CHT_BIT_Z_AXIS))
        Show(chart, Pie(chart) ? ChtObjPieTitles : ChtObjLegend, 0, 0, Bit(chart, CHT_BIT_LEGEND));
    if (categories >= 1 && !Bit(chart, CHT_BIT_KEEP_X_LABELS)) {
        if (Pie(chart))
            Show(chart, ChtObjPieTextLabels, 0, 0, Bit(chart, CHT_BIT_X_LABELS));
        else
            Show(chart, ChtObjXAxis, CHT_AXIS_PART_TICK_LABELS, 0, Bit(chart, CHT_BIT_X_LABELS));
    }
    for (uint32_t i = 0; i < CHT_SERIES_COUNT; ++i)
        if (!Bit(chart, i, CHT_WORD_SECOND))
            SetProperty(chart, CHT_PROP_SHOW_TEXT_LABELS, ChtObjSeriesLabels, i, 0,
                        Bit(chart, i, CHT_WORD_THIRD) ? 1 : 0);
}

void chRestoreShownStates(ChtInstance *chart) {
    if (!chart || !chart->data_block)
        return;
    const auto saved = [&](uint32_t bit) { return Bit(chart, bit, CHT_WORD_FIRST_SAVED); };
    Show(chart, ChtObjYAxis, CHT_AXIS_PART_TICK_LABELS, 0, saved(CHT_BIT_Y_LABELS));
    Show(chart, ChtObjTitle, 0, 0, saved(CHT_BIT_TITLE));
    Show(chart, ChtObjNote, 1, CHT_ITEM_NONE, saved(CHT_BIT_NOTE));
    Show(chart, ChtObjXAxis, 0, CHT_ITEM_NONE, saved(CHT_BIT_X_TITLE));
    Show(chart, ChtObjYAxis, 0, CHT_ITEM_NONE, saved(CHT_BIT_Y_TITLE));
    Show(chart, ChtObjSecondYAxis, 0, CHT_ITEM_NONE, saved(CHT_BIT_Y2_TITLE));
    if (saved(CHT_BIT_Z_AXIS))
        Show(chart, ChtObjZAxis, 0, 0, true);
    else
        Show(chart, Pie(chart) ? ChtObjPieTitles : ChtObjLegend, 0, 0, saved(CHT_BIT_LEGEND));
    Show(chart, Pie(chart) ? ChtObjPieTextLabels : ChtObjXAxis, Pie(chart) ? 0 : CHT_AXIS_PART_TICK_LABELS, 0,
         saved(CHT_BIT_X_LABELS));
    for (uint32_t i = 0; i < CHT_SERIES_COUNT; ++i)
        SetProperty(chart, CHT_PROP_SHOW_TEXT_LABELS, ChtObjSeriesLabels, i, 0,
                    Bit(chart, i, CHT_WORD_THIRD_SAVED) ? 1 : 0);
}

int32_t chPrepareDataCoupling(ChtInstance *chart, uint32_t window) {
    if (!chart)
        return 0;
    NoticeSuspension quiet(chart);
    if (!chart->data_block)
        chart->data_block = chCreateDataBlock(chart);
    if (!chart->data_block)
        return 0;
    const uint32_t creating = chart->creating_ranges;
    chart->creating_ranges = 1;
    chCaptureShownStates(chart);
    chart->creating_ranges = creating;
    if (!window)
        return 0;
    chCaptureShownStates(chart);
    return 1;
}

int32_t chReadyForParamData(ChtInstance *chart) {
    if (!chart || !chart->data_block)
        return 0;
    NoticeSuspension quiet(chart);
    SetBit(chart, CHT_BIT_LAYOUT_DECIDED, true);
    chCaptureShownStates(chart);
    chAnalyseDataLayout(chart);
    SetBit(chart, CHT_BIT_SECOND_SHEET, false);
    return 1;
}

int32_t chSheetNotify(ChtInstance *chart, int32_t code, void *argument) {
    if (!chart)
        return 0;
    ChtChartScope scope(chart);
    switch (code) {
    case CHT_SHEET_DATA_CHANGED:
        SetBit(chart, CHT_BIT_SECOND_SHEET, false);
        chart->needs_layout = 1;
        return 1;
    case 2:
    case 10:
        // Help for the chart over its second window, whatever the host's
        // language.
        if (const auto help = chUpperHooks().help_for_chart)
            help(chart, chart->second_window, "XX");
        return 1;
    case 3:
    case 5:
        chAnalyseDataLayout(chart);
        return 1;
    case 6:
        chRestoreShownStates(chart);
        return 1;
    case 9:
        SetBit(chart, CHT_BIT_LOADING, false);
        chart->needs_layout = 1;
        return 1;
    case 15:
        if (argument) {
            int32_t value;
            std::memcpy(&value, argument, sizeof value);
            ChtPropertyRecord r = {CHT_PROP_SCATTER_USE_SEPARATE_X_VALUES, 0, 0, 0, value};
            if (const auto set = chUpperHooks().property_set)
                set(chart, &r, CHT_DESIGNATOR_SELECTION, 1);
        }
        return 1;
    case 16:
        if (argument) {
            const int32_t value = chart->stacking & CHT_STACK_SEPARATE_X;
            std::memcpy(argument, &value, sizeof value);
        }
        return 1;
    case 7:
        if (const auto paste = chUpperHooks().paste_sheet_data)
            return paste(chart, argument);
        return 0;
    case 8:
        if (const auto load = chUpperHooks().load_sheet_data)
            return load(chart, argument, Bit(chart, CHT_BIT_SECOND_SHEET, CHT_WORD_FIRST) ? 1 : 0);
        return 0;
    default:
        // 17 and 18 (pie label ranges) belong to the pie properties.
        return 0;
    }
}

uint32_t chParseDescriptor(uint32_t style) {
    struct Row {
        uint16_t mask;
        uint8_t flags;
        uint8_t styles[5];
    };
    static const Row rows[] = {
        {24337, 2, {1}},          {21617, 2, {3}},        {21777, 2, {4, 6, 9}}, {11281, 114, {5, 8, 17, 20, 23}},
        {20082, 4, {10, 15, 21}}, {3859, 0, {11}},        {24441, 4, {12}},      {19463, 8, {13, 41}},
        {18439, 16, {14, 42}},    {11291, 112, {16, 22}}, {23559, 8, {18, 43}},  {22535, 16, {19, 44}},
        {35896, 40, {25}},        {19538, 128, {26, 40}}, {19698, 33, {27}},     {2058, 24, {28, 30, 31}},
    };
    for (const Row &r : rows)
        for (uint8_t s : r.styles)
            if (s && s == style)
                return uint32_t(r.mask) | uint32_t(r.flags) << 16;
    constexpr uint32_t kOtherMask = 23665, kOtherFlags = 2;
    return kOtherMask | kOtherFlags << 16;
}

void chFitRect(const ChtRect32 &chart_rect, const ChtRect32 &target, const int32_t resolution[2], ChtRect32 *fitted,
               int32_t fitted_resolution[2]) {
    const float w = float(target.right - target.left), h = float(target.bottom - target.top);
    const float cw = float(chart_rect.right - chart_rect.left), ch = float(chart_rect.bottom - chart_rect.top);
    ChtRect32 r = target;
    // A chart of no width or height keeps the target as it is.
    if (cw > 0 && ch > 0) {
        if (w > cw && h > ch) {
            r.right = int32_t(float(r.left) + cw);
            r.bottom = int32_t(float(r.top) + ch);
        } else if (w > cw) {
            r.right = int32_t(float(r.left) + cw / ch * h);
        } else if (h > ch) {
            r.bottom = int32_t(float(r.top) + ch / cw * w);
        } else if (cw / ch < w / h) {
            r.right = int32_t(float(r.left) + cw / ch * h);
        } else {
            r.bottom = int32_t(float(r.top) + ch / cw * w);
        }
    }
    const int32_t nw = r.right - r.left, nh = r.bottom - r.top;
    const int32_t dx = int32_t((w - float(nw)) * 0.5f), dy = int32_t((h - float(nh)) * 0.5f);
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    if (fitted)
        *fitted = r;
    if (fitted_resolution) {
        const auto scaled = [](int32_t value, int32_t size, float whole) {
            const int32_t v = whole > 0 ? int32_t(std::fabs(float(value) * float(size) / whole)) : 0;
            return v ? v : kDefaultResolution;
        };
        fitted_resolution[0] = scaled(resolution ? resolution[0] : 0, nw, cw);
        fitted_resolution[1] = scaled(resolution ? resolution[1] : 0, nh, ch);
    }
}
