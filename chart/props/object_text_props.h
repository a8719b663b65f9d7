// What the property handlers share about the texts and data of chart
// objects: the data item (and cell) a designator's text or link names, the
// object a link slot names, the confirmation before a linked item is
// overwritten, number formats by object type, and small helpers (text
// lengths and lines, the style directory, box flags, series records, the
// table's gridline bits).
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/core/instance.h"
#include "chart/store/number_format.h"

struct ChtDataSheet;
struct ChtObjectRecord;

// Data items of texts.
constexpr uint32_t CHT_DATA_SERIES_TEXT = 31;   // + n: the data cells of series n as texts
constexpr uint32_t CHT_DATA_SERIES_NAMES = 121; // + n: the name of series n
constexpr uint32_t CHT_DATA_TITLE_LINE = 211;   // 211-213
constexpr uint32_t CHT_DATA_NOTE_LINE = 214;    // 214-216
constexpr uint32_t CHT_DATA_NOTE = 218;
constexpr uint32_t CHT_DATA_CATEGORIES = 219;
constexpr uint32_t CHT_DATA_TITLE = 223;
constexpr uint32_t CHT_DATA_LEGEND = 224;
constexpr uint32_t CHT_DATA_ALL_SERIES = 226;
constexpr uint32_t CHT_DATA_PIE_LABELS = 233;
constexpr uint32_t CHT_DATA_WHOLE_RANGE = 255;

// A data item and the cell within it.
struct ChtTextItem {
    uint32_t item;
    uint32_t cell;
};

// The data item of the text of a resolved object record, by its label kind
// (the record's element kind): false when the kind has no text item. On a
// pie chart legend entries and scatter labels count as pie labels.
bool chTextRecord(const ChtInstance *chart, const ChtObjectRecord &record, uint32_t *data_item);
// The data item and cell of an object's text; item 0 when it has none.
ChtTextItem chTextDataItem(const ChtInstance *chart, uint32_t type, uint32_t index, uint32_t item);
// The data item a link of a designator refers to; 0 when none.
uint32_t chLinkDataItem(const ChtInstance *chart, uint32_t type, uint32_t index, uint32_t item, uint32_t facet);
// The designator of link slot (kind, index); 0 when the index is beyond the
// kind's list.
uint32_t chLinkSlotDesignator(const ChtInstance *chart, uint32_t kind, uint32_t index);
// False only for the value axes' part 3.
bool chLinkApplicable(uint32_t type, uint32_t index);
// Whether a data item may be overwritten: 1 proceed, 0 cancel. Without an
// active link on the item there is nothing to confirm.
int32_t chConfirmDataItem(ChtInstance *chart, uint32_t data_item);

// Whether an object has a number format on a chart of that kind.
bool chHasNumberFormat(uint32_t type, uint32_t index, uint8_t chart_kind);

// Clears the format follows the data bit of an axis (3-5); other types are
// left alone.
void chClearFormatAuto(ChtInstance *chart, uint32_t type);

// The length of a cell's text (read into a 1024-byte buffer); 0 without a
// sheet or text.
uint32_t chCellTextLength(ChtDataSheet *sheet, uint32_t data_item, uint32_t cell);
// The directory of the chart's style file, as a full path ending in its
// separator, into buffer (size bytes); null when the name has no directory
// or does not fit.
char *chStyleDirectory(const ChtInstance *chart, char *buffer, size_t size);
// Line breaks of a text: CR LF counts once, a lone CR, LF, VT or FF once.
uint32_t chCountTextLines(const char *text);
// The box flags byte (placed and sized by hand, placement) of the title,
// legend, plot and note of a designator (255: the selection); null for other
// objects.
uint8_t *chObjectFlags(ChtInstance *chart, uint32_t designator);
// The series record of a series, series-labels or table designator (the
// selection's index for 255); null for other types or a missing record.
ChtSeriesRecord *chSeriesRecord(ChtInstance *chart, uint32_t designator);
// The table's flag bit of a table part; 0 for others.
uint32_t chGridMask(uint32_t type, uint32_t index);
