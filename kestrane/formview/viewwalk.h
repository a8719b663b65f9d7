// Walks over the shown objects of the current view: every object instance
// that meets a rectangle is handed to a callback, in drawing order (or
// topmost first), with the geometry of its record instance. Painting,
// invalidation and hit tests go through the same walk.
//
// A form is walked with the document's record: every container shows one
// row, except a repeating panel in browse, which shows a row per related
// record from its top row and its empty row (panelrows.h), each row's
// objects with their origin a row lower and the row's record; its bands
// are visited once, with the document's record.
#pragma once

#include <cstdint>
#include <functional>

#include "kestrane/viewsvc/scrolling.h"
#include "platform/base/types.h"

struct AJoinRecord;
struct DesignObject;
struct PageRow;
struct PanelContainer;

// A position in a paged view: page (1-based), a word, x and y in document
// units from the top of that page.
using Placement = PagePosition;

// One shown instance of an object (or of a record, in per-record walks).
struct RecordInstance {
    void *record;
    PanelContainer *container; // null for strips
    Placement placement;
    uint16_t objectIndex;
    uint32_t fieldId;
    uint16_t row;
    uint32_t flags; // kWalkContinued
    RECT device;
    uint16_t areaCode;
};

// A callback's answer stops a per-record walk when 0; otherwise ignored.
using WalkCallback = int (*)(uint16_t index, RecordInstance *visit);

// Walk flags.
enum : uint32_t {
    kWalkPaint = 0x01,
    kWalkHitListed = 0x02,
    kWalkPerRecord = 0x04,
    kWalkNoHitTest = 0x08,
    kWalkSingleColumn = 0x10,
    kWalkFramePages = 0x40,
    kWalkEverything = 0x80,
    kWalkReverse = 0x100,
    kWalkMarkedRecords = 0x200,
    kWalkContinued = 0x400,
    kWalkStrips = 0x800,
};

// rect: view-DC units. 1 unless a callback stopped the walk.
int PaintViewObjects(const RECT &rect, WalkCallback callback, uint32_t flags, int secondPass);
// The walk that a drawing message sent outside the design painter takes
// (the view hooks' paintViewObjects): every shown object that meets rect,
// with the walk flags mode, is handed to visit with its instance and the
// area origin at the instance's place (a report in browse: once in each
// row of the shown page that shows it, with the row's record).
void WalkObjectsForDrawing(const RECT &rect, uint32_t mode, void (*visit)(uint16_t index, uintptr_t instance));
int PaintContainerRecords(void *record, PanelContainer *container, const Placement &placement, const RECT &rect,
                          uint32_t rowBits, uint32_t flags, WalkCallback callback);

// Reports in browse: the rows of a page (from 1) painted with the paint
// flags, from the page cache; false when the view is no such report or the
// page does not exist.
bool PaintReportPage(uint32_t page, uint32_t paintFlags);
// The rows of a report page in browse (laid out first) in order, each with
// the record it shows (a multi-column view's copies repeat a record), until
// visit answers false; the record is the walk's own, copy it to keep it.
// False when the view is no such report or the page does not exist.
bool VisitReportPageRows(uint32_t page, const std::function<bool(const PageRow &, AJoinRecord *)> &visit);
// The object instances of the rows of a report page in browse whose row
// rectangle holds the device point (every row without one), row by row in
// drawing order (a row's body and bands, then its nested rows), each with
// its record (the walk's own) and the area origin at its area, until visit
// answers false. False when the view is no such report or the page does
// not exist.
using ReportObjectVisit = std::function<bool(uint16_t index, DesignObject *o, RecordInstance &instance)>;
bool VisitReportPageObjects(uint32_t page, const POINT *point, const ReportObjectVisit &visit);
// The objects of the strips (areas 1-4) a report page in browse shows,
// drawn before its rows, in drawing order, each with the document's record
// and the area origin at its strip, until visit answers false. False when
// the view is no such report.
bool VisitReportPageStrips(uint32_t page, const ReportObjectVisit &visit);

// Where an object measured for a record (message 53 with a RecordInstance)
// leaves its rectangle: the instance's device rectangle.
RECT *LaidOutRecordRect(uintptr_t record);

POINT PlacementToViewPoint(const Placement &placement);
// A view-DC point to its placement (page counted from the document's top).
Placement ViewPointToPlacement(int32_t x, int32_t y);
void PlacementToDevicePoint(POINT *out, const Placement &placement);

// Standard callbacks: paint (message 3 with 16, or 48 in preview),
// invalidate (messages 21 and 10).
int PaintObjectCallback(uint16_t index, RecordInstance *visit);
int InvalidateObjectCallback(uint16_t index, RecordInstance *visit);
