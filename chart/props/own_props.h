// What the setter's and the getter's own switches share: the axis-part
// visibility rule, the number grid's or data table's flag words, the frame
// rectangles of the boxed objects, the number format of an object, the
// selection made from a designator, and the buffer check of texts read.
#pragma once

#include <cstdint>
#include <functional>

#include "chart/model/prop_request.h"
#include "zvcher22/chart_component.h"

struct ChtNumberFormat;

// Display flags (the instance's object-presence byte): title, note, legend
// shown, and the stacked totals' 3D bit.
constexpr uint8_t CHT_SHOW_TITLE = 0x02;
constexpr uint8_t CHT_SHOW_NOTE = 0x04;
constexpr uint8_t CHT_SHOW_LEGEND = 0x08;

// The axis-part rule: part n (0-7) of an axis selects one bit of the axis's
// part flags. Setting stores value into the bit (with the part's side
// effects); reading answers 1 or 0 into *shown. type is the object type (3-5;
// a radar axis answers as the Y axis). Parts outside 0-7 are done and change
// nothing.
ChtPropStatus chAxisPartVisible(ChtInstance *chart, ChtAxisRecord *axis, uint32_t type, uint32_t part, int32_t value,
                                bool reading, int32_t *shown);

// The flags word and the second word of the number grid's block (chart kind
// 11) or of the data table's block; null when there is no memory.
uint8_t *chOwnGridBody(ChtInstance *chart);
uint16_t chOwnGridFlags(ChtInstance *chart);
void chOwnSetGridFlags(ChtInstance *chart, uint16_t flags, uint16_t second);

// The data sheet's request 51 for the value (x false) or the X value of the
// point a series or series-labels target names (index: series, item: point),
// with the caller's buffer; the caller reads or writes through it.
ChtParamPropertyRecord chOwnSeriesValueRecord(const ChtPropTarget *target, const ChtPropRequest *request, bool x);

// The boxed objects placed and sized by 0x4E00-0x4E03: title, legend,
// note, plot. The frame rectangle in units of the chart frame; false for
// other objects.
bool chOwnFrameRect(ChtInstance *chart, uint32_t type, ChtUnitRect *rect);
// Stores a new frame rectangle with the manually placed (size false) or
// sized bit set.
void chOwnSetFrameRect(ChtInstance *chart, uint32_t type, const ChtUnitRect &rect, bool size);
// Whether the object is already manually placed (size false) or sized.
bool chOwnFrameManual(ChtInstance *chart, uint32_t type, bool size);

// The frame style whose matte sizes a boxed text object (title, note); null
// for other objects.
uint16_t *chOwnBoxStyle(ChtInstance *chart, uint32_t type);
// A new width and height (units of the chart frame) of a title or note:
// the frame style's matte (elements 27, 28) grows or shrinks on each side by
// half the change against the object's frame as laid out, so that the box
// laid out next takes the new size. The extents become those the box will
// have (a matte never goes below the least one). Nothing before the chart
// has a frame on a device.
void chSetBoxSize(ChtInstance *chart, uint32_t type, uint16_t *style, int32_t *width, int32_t *height);

// Makes the designated object the selection (the Select method): 0 when it
// could be selected, 5 when not.
int32_t chSelectDesignated(ChtInstance *chart, uint32_t designator, int32_t undo);

// A text of needed bytes about to be copied into the request's buffer: a
// missing buffer answers 6, a short one 7; in both cases size := needed.
// Otherwise done and the copy may proceed.
ChtPropStatus chCheckBuffer(uint32_t needed, ChtPropRequest *request);

// Fills the caller's selection help record (0xAE00) for the current
// selection: the language library and the ids of its help texts. A missing
// record answers 6.
ChtPropStatus chSelectionHelp(ChtInstance *chart, ChtSelectionHelp *record);
// The string ids the selection help can give, each once: the count, of
// which the first capacity are written into ids.
int32_t chSelectionHelpIds(uint16_t *ids, int32_t capacity);

// The style files of the style directory (the chart's, else the user's
// default): the n-th (from 0) made the chart's style file, done also when
// there is no n-th (1 without a directory); and the 1-based place of the
// chart's style file among them, 0 when it is not there (its name is then
// rebuilt as the directory and the first file).
ChtPropStatus chPickStyleFile(ChtInstance *chart, int32_t n);
int32_t chStyleFilePosition(ChtInstance *chart);
// Visits the names of the style files in the chart's style directory in the
// order the search gives them; visit answers true to stop.
void chEachStyleFile(ChtInstance *chart, const std::function<bool(const char *)> &visit);

// Whether the chart is 3D or drawn with depth; a radar chart with
// independent scales.
bool chOwnThreeD(const ChtInstance *chart);
bool chOwnRadarIndependent(ChtInstance *chart);

// Exported: Visible of the object (type, index, item) of the current chart
// set to value through the set dispatcher; the second argument is not used.
KST_API void fv_visible(int32_t value, intptr_t unused, int32_t type, int32_t index, int32_t item);
