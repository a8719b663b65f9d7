// Property option lists (LibPropertyOptions): for each request, the choices
// a property offers for the current selection, written into the caller's
// buffer as a header and one entry per choice (display name, value and an
// optional picture).
#include <cstdio>
#include <cstring>

#include "chart/core/data_items.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/core/module_state.h"
#include "chart/core/property_ids.h"
#include "chart/host/option_lists.h"
#include "chart/host/preview.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/props/chart_style.h"
#include "chart/props/own_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/series_props.h"
#include "chart/store/number_format.h"
#include "chart/core/unicode.h"
#include "chart/store/object_formats.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "zvcher22/chart_options.h"

namespace {

constexpr int32_t kNameCharacters = 1024;                   // the most a name keeps
constexpr int32_t kPreviewWidth = 120, kPreviewHeight = 80; // the chart style's preview
constexpr uint32_t kUnusedSeriesString = 112;
constexpr uint32_t kAllSeriesString = 4000;
constexpr uint32_t CHT_ITEM_SERIES_NAMES = 121; // data item of series 0's name

// How a list checks its buffer once built.
enum class Check {
    kSize,   // too small: status 7
    kBuffer, // too small or no usable buffer: status 7
    kCommon, // no buffer: status 6; too small: status 7
};

// The buffer being filled: entries are written only where they fit whole;
// the size needed always grows.
class OptionWriter {
  public:
    OptionWriter(void *buffer, uint16_t size) : buffer_(static_cast<uint8_t *>(buffer)), size_(buffer ? size : 0) {}

    // An entry named by a language string.
    void EntryById(uint32_t string_id, uint32_t value, uint32_t picture = 0, uint32_t bitmap = 0, uint32_t library = 0,
                   uint32_t flag = 0) {
        char text[kNameCharacters + 1] = "";
        chLoadResString(string_id, text, sizeof text);
        Entry(text, value, picture, bitmap, library, flag);
    }
    // An entry named by a text of the chart (line breaks become spaces).
    void Entry(const char *name, uint32_t value, uint32_t picture = 0, uint32_t bitmap = 0, uint32_t library = 0,
               uint32_t flag = 0) {
        char text[kNameCharacters + 1] = "";
        std::strncpy(text, name, kNameCharacters);
        chFlattenLineBreaks(text);
        uint16_t wide[kNameCharacters + 1] = {};
        chAnsiToUni(wide, sizeof wide, text);
        const uint32_t name_bytes = 2u * (chUniLength(wide) + 1);
        Put(wide, name_bytes, value, picture, bitmap, library, flag);
    }
    // A picture cell whose empty name is a single zero byte.
    void ByteNamedEntry(uint32_t value, uint32_t bitmap, uint32_t library, uint32_t flag) {
        const uint8_t zero = 0;
        Put(&zero, 1, value, 0, bitmap, library, flag);
    }
    void Header(uint32_t style, uint32_t current, uint32_t columns, uint32_t rows, uint32_t bitmap, uint32_t library) {
        header_[CHT_OPTIONS_STYLE] = style;
        header_[CHT_OPTIONS_CURRENT] = current;
        header_[CHT_OPTIONS_COLUMNS] = columns;
        header_[CHT_OPTIONS_ROWS] = rows;
        header_[CHT_OPTIONS_BITMAP] = bitmap;
        header_[CHT_OPTIONS_LIBRARY] = library;
    }
    // A text list's header: n columns in one row.
    void TextHeader(uint32_t current = 0) { Header(CHT_OPTIONS_TEXT_LIST, current, count_, 1, 0, 0); }
    uint32_t count() const { return count_; }
    uint32_t needed() const { return used_; }
    bool fits() const { return used_ <= size_; }
    // The header, with the entries counted, when the buffer holds more than
    // the header alone.
    void Finish() {
        header_[CHT_OPTIONS_COUNT] = count_;
        if (size_ > CHT_OPTIONS_HEADER_BYTES)
            std::memcpy(buffer_, header_, sizeof header_);
    }

  private:
    void Put(const void *name, uint32_t name_bytes, uint32_t value, uint32_t picture, uint32_t bitmap, uint32_t library,
             uint32_t flag) {
        const uint32_t words[CHT_OPTIONS_ENTRY_WORDS] = {value, picture, bitmap, library, flag};
        const uint32_t bytes = name_bytes + sizeof words;
        if (used_ + bytes <= size_) {
            std::memcpy(buffer_ + used_, name, name_bytes);
            std::memcpy(buffer_ + used_ + name_bytes, words, sizeof words);
        }
        used_ += bytes;
        ++count_;
    }

    uint8_t *buffer_;
    uint32_t size_;
    uint32_t used_ = CHT_OPTIONS_HEADER_BYTES;
    uint32_t count_ = 0;
    uint32_t header_[9] = {};
};

uint32_t Library() { return chModule().language_library.Value(); }

bool PieKind(const ChtInstance *chart) { return chart->kind == CHT_KIND_PIE; }
bool DoughnutStyle(const ChtInstance *chart) { return chart->variant >= 41 && chart->variant <= 44; }
bool Flat3D(const ChtInstance *chart) { return (chChartDepthMode(chart) & CHT_DEPTH_3D) == 0; }
// Pie flag bit 4 (the pie label flags' 0x10).
bool PieFlag4(const ChtInstance *chart) { return (chart->pie_label_flags & 0x10) != 0; }

// The selection's type as the object chooser reports it.
uint32_t SelectionType() {
    ChtPropRequest one[2] = {{CHT_PROP_SELECTION_TYPE, 0, 0, 0, 0}, {}};
    chGetProperties(CHT_DESIGNATOR_CHART, one);
    return one[0].state == CHT_PROP_DONE ? uint32_t(one[0].value) : 0;
}

// The style gallery's families: name, icon and variants bitmap.
struct Family {
    uint32_t name, icon, variants;
};
constexpr Family kFamilies[CHT_GALLERY_FAMILIES] = {
    {360, 417, 430}, {361, 418, 431}, {362, 419, 432}, {363, 427, 433}, {364, 420, 434}, {365, 421, 435},
    {366, 422, 436}, {367, 424, 439}, {368, 423, 438}, {369, 425, 437}, {370, 426, 440}, {365, 428, 446},
};

void GalleryFamilies(OptionWriter &w) {
    for (uint32_t f = 0; f < CHT_GALLERY_FAMILIES; ++f)
        w.EntryById(kFamilies[f].name, f, kFamilies[f].icon, 0, Library(), 1);
    w.TextHeader(SelectionType());
}

// The six variants of the chart's family as one picture grid.
void GalleryVariants(const ChtInstance *chart, OptionWriter &w, HBITMAP *loaded) {
    int32_t family = 0, variant = 0;
    const uint32_t id = chGalleryPlace(chart->variant, &family, &variant) ? kFamilies[family].variants : 430;
    *loaded = LoadBitmapA(chModule().language_library, MAKEINTRESOURCEA(id));
    for (uint32_t v = 0; v < CHT_GALLERY_VARIANTS; ++v)
        w.Entry("", v);
    w.Header(CHT_OPTIONS_PICTURES, 0, 3, 2, loaded->Value(), Library());
}

// The gallery of the chart's style: bitmap 200 + style (200 when missing).
void StyleGallery(const ChtInstance *chart, OptionWriter &w) {
    HBITMAP bitmap = LoadBitmapA(chModule().language_library, MAKEINTRESOURCEA(200 + chart->variant));
    if (!bitmap)
        bitmap = LoadBitmapA(chModule().language_library, MAKEINTRESOURCEA(200));
    for (uint32_t v = 0; v < CHT_GALLERY_VARIANTS; ++v)
        w.ByteNamedEntry(v, 0, 0, 1);
    w.Header(CHT_OPTIONS_PICTURES, 0, 3, 2, bitmap.Value(), Library());
}

uint32_t PreviewBitmapId(int32_t style) {
    switch (style) {
    case 10:
    case 15:
    case 27:
        return 105;
    case 1:
    case 4:
    case 6:
        return 107;
    case 13:
    case 14:
    case 18:
    case 19:
        return 108;
    case 41:
    case 42:
    case 43:
    case 44:
        return 115;
    case 25:
        return 109;
    case 11:
    case 16:
        return 111;
    case 20:
    case 21:
    case 22:
        return 110;
    default:
        return 106;
    }
}

void StylePreview(const ChtInstance *chart, OptionWriter &w) {
    const HBITMAP bitmap = LoadBitmapA(chModule().language_library, MAKEINTRESOURCEA(PreviewBitmapId(chart->variant)));
    w.ByteNamedEntry(0, bitmap.Value(), Library(), 1);
    w.Header(CHT_OPTIONS_PICTURES, 0, 0, 0, 0, 0);
}

// The chart's style drawn by the default instance with the chart's style
// settings: one picture of 120 x 80.
void ChartStylePreview(ChtInstance *chart, OptionWriter &w) {
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    const HBITMAP bitmap = chRenderPreview(Library(), kPreviewWidth, kPreviewHeight, r ? r->style : 0,
                                           chart->style_settings.file_path, chart->style_settings.host_colours);
    w.ByteNamedEntry(0, bitmap.Value(), Library(), 1);
    w.Header(CHT_OPTIONS_PICTURES, 0, 0, 0, 0, 0);
}

// The style files of the style directory, named without their extension.
void StyleFiles(ChtInstance *chart, OptionWriter &w) {
    uint32_t n = 0;
    chEachStyleFile(chart, [&](const char *file) {
        char name[MAX_PATH] = "";
        std::strncpy(name, file, sizeof name - 1);
        if (char *dot = std::strrchr(name, '.'))
            *dot = 0;
        w.Entry(name, n++);
        return false;
    });
    w.TextHeader();
}

// The selectable objects of the chart (object chooser).
void ObjectChooser(ChtInstance *chart, OptionWriter &w) {
    // String ids 121-130 name the chart, title, legend, X axis, Y axis,
    // second Y axis, series, series labels, plot and note.
    const auto own = [&](uint32_t type) { w.EntryById(121 + type, type); };
    const uint8_t kind = chart->kind;
    own(ChtObjChart);
    if (kind == CHT_KIND_NUMBER_GRID) {
        w.EntryById(133, ChtObjTable);
        w.EntryById(127, ChtObjTableSeries);
    }
    own(ChtObjTitle);
    if (kind != CHT_KIND_NUMBER_GRID && !(PieKind(chart) && PieFlag4(chart)))
        own(ChtObjLegend);
    if (kind != CHT_KIND_PIE && kind != CHT_KIND_RADAR && kind != CHT_KIND_NUMBER_GRID) {
        own(ChtObjXAxis);
        if (chart->axis_shown[1])
            own(ChtObjYAxis);
        if (chart->axis_shown[2])
            own(ChtObjSecondYAxis);
        if (!Flat3D(chart))
            w.EntryById(142, ChtObjZAxis);
        own(ChtObjSeries);
        if (Flat3D(chart))
            own(ChtObjSeriesLabels);
    }
    if (kind != CHT_KIND_NUMBER_GRID)
        own(ChtObjPlot);
    if (kind == CHT_KIND_RADAR) {
        w.EntryById(144, ChtObjXAxis);
        w.EntryById(139, ChtObjYAxis);
        own(ChtObjSeries);
        own(ChtObjSeriesLabels);
    }
    if (kind == CHT_KIND_PIE) {
        const bool doughnut = DoughnutStyle(chart);
        w.EntryById(doughnut ? 392 : 347, ChtObjPies);
        w.EntryById(doughnut ? 393 : 348, ChtObjPieTitles);
        w.EntryById(345, ChtObjPieSlices);
        w.EntryById(doughnut ? 394 : 346, ChtObjPieLabels);
    }
    own(ChtObjNote);
    if (kind != CHT_KIND_SCATTER && kind != CHT_KIND_PIE && kind != CHT_KIND_COMBINATION && kind != CHT_KIND_RADAR &&
        kind != CHT_KIND_NUMBER_GRID)
        w.EntryById(133, ChtObjTableSeries);
    if (kind == 3 && Flat3D(chart)) // stacked bars
        w.EntryById(140, ChtObjStackedTotals);
    w.TextHeader(SelectionType());
}

// Series label places: string ids and ChartSeriesLabelPlacement values.
struct Place {
    uint32_t name, value;
};
constexpr Place kAbove = {178, 4}, kBelow = {179, 2}, kRight = {180, 1}, kLeft = {181, 3}, kCentre = {182, 0};

bool SeriesLabelPlaces(ChtInstance *chart, OptionWriter &w) {
    const uint32_t series = chart->selection[0];
    if (series >= CHT_SERIES_COUNT || !chSeriesExists(chart, int32_t(series)))
        return false;
    const ChtSeriesRecord *record = chPropSeriesRecord(chart, series);
    const uint8_t plot = record ? record->plot_kind : 0;
    const auto put = [&](std::initializer_list<Place> places) {
        for (const Place &p : places)
            w.EntryById(p.name, p.value);
    };
    switch (chart->variant) {
    case 0:
    case 5:
    case 11:
    case 16:
        put({kAbove, kBelow});
        break;
    case 3:
    case 8:
        put({kLeft, kRight});
        break;
    case 1:
    case 2:
    case 6:
    case 7:
        put({kBelow});
        break;
    case 9:
    case 37:
    case 38:
        put({kLeft});
        break;
    case 10:
    case 15:
        put({kAbove, kCentre, kBelow});
        break;
    case 27:
        put({kAbove, kBelow, kCentre, kLeft, kRight});
        break;
    case 25:
    case 39:
        put({kAbove, kBelow});
        if (plot != CHT_PLOT_AREA)
            put({kCentre, kLeft, kRight});
        break;
    case 12:
    case 17:
        if (plot == CHT_PLOT_BAR || plot == CHT_PLOT_AREA) {
            if (chChartDepthMode(chart))
                put({kBelow});
            else
                put({kAbove, kBelow});
        } else if (plot == CHT_PLOT_LINE) {
            put({kAbove, kBelow, kCentre, kLeft, kRight});
        }
        break;
    default:
        break;
    }
    w.TextHeader();
    return true;
}

void TickLabelPlaces(const ChtInstance *chart, OptionWriter &w) {
    w.EntryById(183, 0);
    if (Flat3D(chart)) {
        w.EntryById(184, 1);
        w.EntryById(187, 4);
    }
    w.EntryById(185, 2);
    w.TextHeader();
}

void AxisPlaces(const ChtInstance *chart, OptionWriter &w) {
    const bool x_axis = chart->selected_kind == ChtObjXAxis;
    const bool horizontal = chChartIsHorizontal(chart);
    const bool sides = horizontal ? x_axis : !x_axis;
    w.EntryById(sides ? 289 : 291, 16);
    w.EntryById(sides ? 290 : 292, 32);
    w.EntryById(293, 48);
    w.TextHeader();
}

bool SliceSorts(const ChtInstance *chart, OptionWriter &w) {
    if (!PieKind(chart))
        return false;
    w.EntryById(359, 0);
    w.EntryById(358, 1);
    if (!PieFlag4(chart)) {
        w.EntryById(356, 2);
        w.EntryById(357, 3);
    }
    w.TextHeader();
    return true;
}

void PieScales(const ChtInstance *chart, OptionWriter &w) {
    w.EntryById(371, 0);
    w.EntryById(372, 1);
    if (chart->variant == 19 || chart->variant == 44)
        w.EntryById(373, 2);
    w.TextHeader();
}

// One entry per series slot (every second one in a scatter chart with
// paired series), values from first.
void SeriesList(ChtInstance *chart, OptionWriter &w, uint32_t first) {
    const bool paired = chart->kind == CHT_KIND_SCATTER && (chart->layout_word & 0x4);
    const int32_t step = paired ? 2 : 1;
    for (int32_t slot = 0; slot < CHT_SERIES_COUNT; slot += step) {
        char text[kNameCharacters + 1] = "", fallback[64] = "(";
        chDefaultSeriesName(fallback + 1, sizeof fallback - 2, slot);
        std::strcat(fallback, ")");
        if (!chSeriesExists(chart, slot)) {
            char unused[128] = "";
            chLoadResString(kUnusedSeriesString, unused, sizeof unused);
            std::strncat(fallback, unused, sizeof fallback - std::strlen(fallback) - 1);
            std::strcpy(text, fallback);
        } else {
            chSheetGetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES + uint32_t(slot), 0, text, sizeof text, 1);
            bool blank = true;
            for (const char *c = text; *c; ++c)
                blank = blank && (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n');
            if (blank)
                std::strcpy(text, fallback);
        }
        w.Entry(text, uint32_t(slot) + first);
    }
    w.TextHeader();
}

void RangeKinds(const ChtInstance *chart, OptionWriter &w) {
    if (!PieKind(chart)) {
        const Place kinds[] = {{4100, 0}, {4200, 1}, {4600, 5}, {4300, 2}, {4400, 3},
                               {4500, 4}, {4700, 6}, {4800, 7}, {4900, 8}, {5000, 9}};
        for (const Place &p : kinds)
            w.EntryById(p.name, p.value);
    } else {
        const Place kinds[] = {{4100, 0}, {4200, 1}, {4300, 5}, {DoughnutStyle(chart) ? 4302u : 4301u, 2},
                               {4400, 3}, {4900, 8}, {5000, 9}};
        for (const Place &p : kinds)
            w.EntryById(p.name, p.value);
    }
    w.TextHeader();
}

void RangeChoices(ChtInstance *chart, OptionWriter &w) {
    struct Choices {
        uint32_t base, count;
    };
    constexpr Choices kChoices[10] = {{4100, 1}, {4200, 31}, {4300, 31}, {4400, 4}, {4500, 2},
                                      {4600, 1}, {4700, 2},  {4800, 2},  {4900, 4}, {5000, 31}};
    const Choices c = kChoices[chart->link_slot_kind < 10 ? chart->link_slot_kind : 0];
    if (c.count == 31) {
        w.EntryById(kAllSeriesString, 0);
        SeriesList(chart, w, 1);
        return;
    }
    for (uint32_t i = 0; i < c.count; ++i)
        w.EntryById(c.base + 1 + i, i);
    w.TextHeader();
}

// The slices as the pie legend lists them: the reference pie's (else the
// first shown pie's) label texts, hidden slices too. The header counts the
// entries written, whatever the selection (a count of one more would send
// the host reading past the list).
bool Slices(ChtInstance *chart, OptionWriter &w) {
    ChtPieSet *set = PieKind(chart) ? chPieSetOf(chart) : nullptr;
    if (!set)
        return false;
    int32_t pie = chReferencePie(set);
    for (int32_t i = 0; pie < 0 && i < set->record_count; ++i)
        if (!(set->records[i].hidden & CHT_PIE_NOT_SHOWN))
            pie = i;
    ChtPieIteration it;
    if (pie < 0 || chOpenPieIteration(chart, set->records[pie].series, &it, CHT_PIE_ITER_NAME | CHT_PIE_ITER_HIDDEN))
        return false;
    char text[CHT_PIE_TEXT_MAX + 2] = "";
    int32_t number = 0;
    while (chNextLabelText(&it, &number, text, sizeof text))
        w.Entry(text, uint32_t(number));
    chClosePieIteration(&it);
    w.TextHeader();
    return true;
}

// The pies: "Pie n" (or "Doughnut n") from the texts the pie set loaded,
// valued by each pie's series.
bool Pies(ChtInstance *chart, OptionWriter &w) {
    ChtPieSet *set = PieKind(chart) ? chPieSetOf(chart) : nullptr;
    if (!set || (set->state && chRebuildPies(chart) != 0) || set->record_count < 1)
        return false;
    const char *pattern = set->title_format[DoughnutStyle(chart) ? 1 : 0];
    for (int32_t i = 0; i < set->record_count; ++i) {
        char name[128] = "";
        std::snprintf(name, sizeof name, pattern, i + 1);
        w.Entry(name, uint32_t(uint16_t(set->records[i].series)));
    }
    w.TextHeader();
    return true;
}

// The sub-formats of the selected object's number format: currencies of a
// number format with one, date and time formats shown on a sample; general,
// custom and plain number formats list nothing.
bool NumberFormats(ChtInstance *chart, OptionWriter &w) {
    ChtNumberFormat f = {};
    if (!chOwnNumberFormat(chart, chart->selected_kind, chart->selection[0], &f))
        return false;
    constexpr double kSampleDate = 36160;  // 31 December 1998
    constexpr double kSampleTime = 0.6875; // 16:30
    char text[256] = "";
    if (f.kind == CHT_NF_NUMBER && f.sub != 0) {
        for (int32_t sub = 1; chFormatValid(CHT_NF_NUMBER, sub); ++sub) {
            chLoadResString(uint32_t(chFormatValid(CHT_NF_NUMBER, sub)), text, sizeof text);
            w.Entry(text, uint32_t(sub - 1));
        }
    } else if (f.kind == CHT_NF_DATE || f.kind == CHT_NF_TIME) {
        for (int32_t sub = 0; chFormatValid(f.kind, sub); ++sub) {
            const bool made = f.kind == CHT_NF_DATE ? chFormatDate(kSampleDate, sub, text, sizeof text)
                                                    : chFormatTime(kSampleTime, sub, text, sizeof text);
            w.Entry(made ? text : "", uint32_t(sub));
        }
    }
    if (w.count())
        w.TextHeader();
    return true;
}

// A buffer address the buffer-checked lists accept.
bool Usable(const void *buffer) {
    const uintptr_t high = reinterpret_cast<uintptr_t>(buffer) >> 16;
    return high != 0 && high != 0xFFFF;
}

void Answer(ChtInstance *chart, ChtOptionRequest *r) {
    OptionWriter w(r->buffer, r->size);
    Check check = Check::kSize;
    HBITMAP variants_bitmap;
    switch (r->id) {
    case CHT_PROP_GALLERY_FAMILY:
        GalleryFamilies(w);
        break;
    case CHT_PROP_GALLERY_VARIANT:
        GalleryVariants(chart, w, &variants_bitmap);
        break;
    case CHT_PROP_PRESET:
        check = Check::kBuffer;
        if (r->size < 162 || !Usable(r->buffer)) {
            r->status = CHT_OPTIONS_TOO_SMALL;
            r->size = 162;
            return;
        }
        StyleGallery(chart, w);
        break;
    case CHT_PROP_STYLE_PREVIEW:
        check = Check::kBuffer;
        if (r->size < 57 || !Usable(r->buffer)) {
            r->status = CHT_OPTIONS_TOO_SMALL;
            r->size = 57;
            return;
        }
        StylePreview(chart, w);
        break;
    case CHT_PROP_STYLE_FILES:
        check = Check::kCommon;
        StyleFiles(chart, w);
        break;
    case CHT_PROP_STYLE_FILE_LIST:
        check = Check::kCommon;
        ChartStylePreview(chart, w);
        break;
    case CHT_PROP_SELECTION_TYPE:
        check = Check::kBuffer;
        ObjectChooser(chart, w);
        break;
    case CHT_PROP_SERIES_LABEL_PLACEMENT:
        if (!SeriesLabelPlaces(chart, w)) {
            r->status = CHT_OPTIONS_NONE;
            return;
        }
        break;
    case CHT_PROP_TICK_LABEL_PLACEMENT:
        TickLabelPlaces(chart, w);
        break;
    case CHT_PROP_AXIS_PLACEMENT:
        AxisPlaces(chart, w);
        break;
    case CHT_PROP_SLICE_SORT:
        if (!SliceSorts(chart, w)) {
            r->status = CHT_OPTIONS_NONE;
            return;
        }
        break;
    case CHT_PROP_PIES_SCALE_TYPE:
        PieScales(chart, w);
        break;
    case CHT_PROP_SELECT_SLICE:
        if (!Slices(chart, w)) {
            r->status = CHT_OPTIONS_NONE;
            return;
        }
        break;
    case CHT_PROP_SELECT_PIE:
        if (!Pies(chart, w)) {
            r->status = CHT_OPTIONS_NONE;
            return;
        }
        break;
    case CHT_PROP_NUMBER_FORMAT_LIST_SELECTION:
        if (!NumberFormats(chart, w)) {
            r->status = CHT_OPTIONS_NONE;
            return;
        }
        break;
    case CHT_PROP_SERIES_OBJECT_INDEX:
        check = Check::kCommon;
        SeriesList(chart, w, 0);
        break;
    case CHT_PROP_LINK_SLOT_KIND:
        check = Check::kCommon;
        RangeKinds(chart, w);
        break;
    case CHT_PROP_LINK_SLOT_INDEX:
        check = Check::kCommon;
        RangeChoices(chart, w);
        break;
    default:
        r->status = CHT_OPTIONS_NONE;
        return;
    }
    w.Finish();
    r->status = CHT_OPTIONS_DONE;
    const bool short_buffer = !w.fits() || (check == Check::kBuffer && !Usable(r->buffer));
    if (!r->buffer) {
        // Without a buffer nothing was written: every list reports the size
        // it needs.
        r->status = check == Check::kBuffer ? CHT_OPTIONS_TOO_SMALL : CHT_OPTIONS_NO_BUFFER;
        r->size = uint16_t(w.needed());
    } else if (short_buffer) {
        r->status = CHT_OPTIONS_TOO_SMALL;
        r->size = uint16_t(w.needed());
    }
    if (r->status != CHT_OPTIONS_DONE && variants_bitmap)
        DeleteObject(variants_bitmap);
}

} // namespace

int32_t chPropertyOptions(ChtInstance *chart, void *request) {
    if (!chart->drawing_context)
        return 0;
    chRefreshSeriesHasData(chart); // which series the lists name
    for (auto *r = static_cast<ChtOptionRequest *>(request); r->id; ++r)
        Answer(chart, r);
    return 0;
}
