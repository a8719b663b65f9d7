// The chart record stream: a chart saved and loaded as a flat run of typed
// records (u16 type, u16 body length, body; little-endian) over any carrier
// that a ChtStream describes: the host's stream functions, a file of the
// engine's own (a chart style file) or an OLE stream object.
//
// A stream holds, in this order: (style files) 8270 file header; 10997 chart
// header; the style pool (type-27 records, then 10998); (host and OLE
// streams) the compatibility section; 10010 text scale; the object records
// ending with 10998; the data sheet and link sections when the header flags
// them; 10996 chart end; (style files) 8014 file end.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/store/record_io.h"
#include "zvcher22/chart_component.h"

struct IStream;

// Whole charts over a stream. style_file 1 reads and writes the style-file
// form (file header and trailer, no compatibility section, only the
// style-file fields of the object records).
int32_t chSaveChart(ChtStream *stream, ChtInstance *chart, int32_t style_file);
int32_t chLoadChart(ChtStream *stream, ChtInstance *chart, int32_t style_file);

// Through the host's stream functions (request 65514): load asks for
// {1, 3, 6, 5}, save for {2, 4, 6} ({1, 4, 6} for a stand-alone chart). The
// host's stream is closed whatever the result.
int32_t chSaveToHost(ChtInstance *chart);
int32_t chLoadFromHost(ChtInstance *chart);

// Through a file made (save) or opened for reading (load) with OpenFile.
int32_t chSaveToFile(ChtInstance *chart, const char *path, int32_t style_file);
int32_t chLoadFromFile(ChtInstance *chart, const char *path, int32_t style_file);

// style_file set: through the style file the chart's style settings name
// (the style-file form); else through the host's stream functions.
int32_t chSave(ChtInstance *chart, int32_t style_file);
int32_t chLoad(ChtInstance *chart, int32_t style_file);

// Through an OLE stream object (Read, Write and Seek); never a style file.
int32_t chSaveToStream(ChtInstance *chart, IStream *stream);
int32_t chLoadFromStream(ChtInstance *chart, IStream *stream);

// The record stream of a chart read from and written to a host stream.
int32_t chReadChart(ChtInstance *chart, ChtStream *stream);
int32_t chWriteChart(ChtInstance *chart, ChtStream *stream);
