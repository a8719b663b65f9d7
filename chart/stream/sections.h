// The sections of the chart stream between the style pool and the data
// sheet: the compatibility section and the object section, and what the
// whole-chart routines need of them (chart_stream.cpp).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/store/number_format.h"
#include "zvcher22/chart_component.h"

// The compatibility section: custom format strings, the settings record,
// the eighteen text records. 0, or the failing record routine's result.
int32_t chWriteCompatSection(ChtStream *stream, ChtInstance *chart);
// buffer: the load's record buffer (CHT_RECORD_BUFFER_BYTES).
int32_t chReadCompatSection(ChtStream *stream, ChtInstance *chart, uint8_t *buffer);

// The link section: the header (10992, version 1), one 10990 per data link
// of the chart's sheet, the end (10991). Write: 0 or 1. Read: 1 when the
// stream ends before the section's end record; else 0, also when the link
// manager refuses the section (the chart then has no links).
bool chChartHasLinks(ChtInstance *chart);
void chClearLinks(ChtInstance *chart);
int32_t chWriteLinkSection(ChtStream *stream, ChtInstance *chart);
int32_t chReadLinkSection(ChtStream *stream, ChtInstance *chart);

// The object section, ending with its section end. colours: the host
// colour table's 128 bytes when the host had one at the start of the save.
int32_t chWriteObjectSection(ChtStream *stream, ChtInstance *chart, int32_t style_file, const uint8_t *colours);
int32_t chReadObjectSection(ChtStream *stream, ChtInstance *chart, int32_t style_file);

// The pie set's records (10300, 10320, 10302, 10322, 10308, 10306): one
// read into the chart's pie set, made when missing; 0, or the pie set's
// failure (333). A style file brings only the settings record.
int32_t chReadPieRecord(ChtInstance *chart, uint16_t type, const uint8_t *body, uint16_t length, int32_t style_file);
// The pie records of a chart with a pie set, one by one from index 0: the
// body into body (room bytes) and its type; the body length, 0 past the last.
uint32_t chPieRecord(ChtInstance *chart, uint32_t index, uint8_t *body, uint32_t room, uint16_t *type);
// Subscribes in the pool the styles the chart's pie set holds.
void chSubscribePieStyles(ChtInstance *chart, WSMStylePool *pool);

// The chart header's radar axis count: the kept radar axes of a radar chart
// with independent scales, else 0.
uint16_t chRadarAxisCount(ChtInstance *chart, int32_t style_file);
// Subscribes in the chart's pool every style number that only the kept
// record bodies hold, so that the pool writer keeps those styles.
void chSubscribeKeptStyles(ChtInstance *chart);

// Packed number formats of the compatibility section (32-bit codes).
// custom_index: the format's place in the section's custom-format list.
uint32_t chPackNumberFormat(const ChtNumberFormat &format, uint32_t custom_index);
// Unpacks a code; the format is cleared first.
void chUnpackNumberFormat(uint32_t code, ChtNumberFormat *format);

// Texts of record bodies: UCS-2 with a 16-bit NUL (ANSI with a NUL before
// version 20) to and from the sheet's ANSI text. Put answers the bytes
// written (NUL included; 0 for an empty text when skip_empty).
uint32_t chPutRecordText(uint8_t *out, uint32_t room, const char *text);
// Reads a text from body[0..size): it ends at its NUL or at the body's end.
// Answers the bytes taken (NUL included when there was one).
uint32_t chGetRecordText(const uint8_t *body, uint32_t size, bool wide, char *out, uint32_t out_size);
