// The colours a chart uses, and the host-palette colours of its styles moved
// onto palette colours.
//
// Colour numbers in element styles: 0-255 are palette colours, 256-384 the
// host palette's slots (the colours of the host's colour table beyond its
// palette). A chart that kept a host's colour table in its stream but is
// loaded where the host has none gets its slots mapped back onto the
// palette colours that table showed for them.
//
// The stored colour record (the 128 bytes the colour-table record carries,
// bytes 1544-1671 of the host's colour table): two bytes the mapping does
// not use, then the table's replacement indexes of slots 256, 257, ... 318,
// 16 bits each. A host colour table holds its palette (16 x 16 colours,
// numbered as the chart's palette colours) before the replacement list,
// which starts at its byte 1546 with the entry of slot 256; a slot is shown
// in the palette colour its entry names (0 when the entry names none).
// Slots 319-384 lie beyond the record and keep their numbers.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

struct WGLContext;

constexpr uint16_t CHT_COLOUR_SLOT_FIRST = 256;
constexpr uint16_t CHT_COLOUR_SLOT_LAST = 384;
constexpr int CHT_PALETTE_COLOURS = 256;
constexpr uint32_t CHT_COLOUR_RECORD_BYTES = 128;
// A host colour table reaches up to the replacement entry of the last slot:
// the lookups of the drawing context are bounded by this many bytes.
constexpr uint32_t CHT_HOST_COLOUR_TABLE_BYTES = 1546 + 2 * (CHT_COLOUR_SLOT_LAST - CHT_COLOUR_SLOT_FIRST + 1);

// One colour of a style place: the element that holds it and whether the
// two shades the drawing context derives from it count as used too.
typedef bool (*ChtColourVisitFn)(uint16_t *place, int16_t element, bool shades, void *context);

// Visits every colour element of every style place of the chart: the
// chart's own places (its frame objects, plot, tables and axes), the pie
// set's when it has one, the series (all 30, or only those with data and
// not hidden when `shown_series`), then the item overrides. The elements of
// a place follow its style's kind. Stops when visit answers false; false
// then.
bool chForEachColourRef(ChtInstance *chart, bool shown_series, ChtColourVisitFn visit, void *context);

// Replaces every slot colour (256-384) of the chart's styles by its entry
// in the chart's mapping table; true when every replacement was set.
bool chRemapColours(ChtInstance *chart);

// Builds the chart's mapping table from a stored colour record (128 bytes),
// gives the chart's style pool to its drawing context again and remaps the
// chart's colours; chRemapColours's answer.
bool chInstallColourMapping(ChtInstance *chart, const uint8_t *record);

// Marks in used (256 bytes) every palette colour the chart's styles use,
// with the shades of colours that ask for them: byte n is set to 1. The
// host's colour block is asked for and given back. 0, or 1 without a table.
int32_t chGatherColours(ChtInstance *chart, uint8_t *used);

// The table the drawing context looks colour numbers up in: a host's colour
// table (the first `size` bytes of `table` are read) or none (`table` null),
// the drawing context's own palette.
struct ChtColourTable {
    const uint8_t *table = nullptr;
    uint32_t size = 0;
};

// Makes `table` the drawing colour table and answers the one it replaces,
// so that a caller can put that one back. The table is one for all drawing
// contexts; the context is the one whose palette gives way to a host's
// table.
ChtColourTable chSetColourTable(WGLContext *context, ChtColourTable table);
