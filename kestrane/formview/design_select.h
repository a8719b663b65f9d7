// The selection of design objects in a design view: selecting and
// deselecting, the handles, what lies under a point, the selection's
// bounds, painting the design surface and deleting the selection.
//
// The selection lives in the objects (DesignObject::selected) and is
// counted in ViewData::selectionCount, which always equals the number of
// selected objects of the current page. Points are view DC units; the
// object messages take them packed as y << 16 | x.
#pragma once

#include <cstdint>
#include <functional>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"
#include "platform/user/user.h"

struct PanelEntry;
struct ViewData;

// SelectDesignObject flags.
enum : uint32_t {
    kSelectAdd = 0x04,
    kSelectToggle = 0x08,
    kSelectQuietly = 0x8000, // flow objects: the only selection, nothing drawn
};
// Paint flags of the design painter (message 3).
// The design surface is painted without record data by the design painter.
bool DesignDrawingState();
// Whether design shows the layout alone: the design painter draws, or the
// display is set for design without record data.
bool LayoutDrawnAlone();
// Design shows the layout alone (both set) or with record data (both
// cleared).
void SetLayoutDrawnAlone(bool alone);

// GetSelectionBounds flags (the rest go to message 5).
constexpr uint32_t kBoundsAllObjects = 0x4000;

// The new selected state (1 selected, 0 not).
int SelectDesignObject(uint16_t index, uint32_t flags);
void DeselectAllObjects();
// Inverts the handles of every selected object (drawn twice they are gone).
void RedrawSelectionHandles(int direct);
// The union of the selected objects' rectangles (every object with
// kBoundsAllObjects; only those of filter's area code when given); the
// sum of their widths and heights in *extent. The number of objects taken.
uint16_t GetSelectionBounds(RECT *out, int32_t *extent, uint32_t flags, const AreaRef *filter);
// True when every selected object stands in one area (returned).
bool GetSelectionAreaRef(AreaRef *out);
// Adds every object that lies inside rect (document units).
void SelectObjectsInRect(const RECT &rect);
// Outside the design-drawing state, where objects show per record: every
// object that lies inside rect (document units) is selected, then the
// handles of the selection are drawn (RedrawMarkedObjects (0)).
void MarkObjectsInRect(const RECT &rect);
// The handles (message 11, sent directly) of the object, or of every
// selected object when 0. With the flow layout on, the body band of the
// object (or of the selection) is inverted first and objects of the body
// container's own space get no handles: the band stands for them.
void RedrawMarkedObjects(uint16_t object);
// The body band of the object, or of the selected objects of the body
// container's own space when 0: their rectangle with the columns mapped,
// widened to the full height of the body's own space. With a point
// (document units): true and the band in *band when the point's y lies in
// it. Without a point: the band is inverted in the view's DC. false when
// there is no band (nothing selected there, or an object outside that
// space).
bool HighlightBodyBand(uint16_t object, const POINT *point, RECT *band);
// The selected object whose handle lies under the point and the handle
// (1-4); 0 when none.
uint16_t HitTestSelectionHandles(int32_t x, int32_t y, int *handle);
// The selected object whose handle lies near the view-DC point, among the
// shown instances within three handle sizes of it (record data shown);
// the handle in *handle. 0 when none.
uint16_t HitTestNearPoint(int32_t x, int32_t y, int *handle);
// The front-most object under the point; 0 when none.
uint16_t HitTestObjectAt(int32_t x, int32_t y);
// True, outside the design-drawing state, when the object shows a
// calculated field that must be computed again for its area.
bool IsCalcFieldObject(uint16_t index);
// Deletes an area of the view with its objects: a panel or a nested
// container goes, a strip collapses to no height. True when something went.
bool DeleteSelectedArea(ViewData *view, const AreaRef &area);
// A panel added to the current view's body gets its script object (for
// the views whose panels have objects).
void NewPanelScriptObject();
// Adds the panel entry to the reference's container (the reference takes
// the new panel's code) and gives it its script object: 1, or 0 when the
// container is missing or full (nothing made then).
int AddContainerPanel(AreaRef *ref, const PanelEntry *entry);
// Paints (message 3) every object that touches rect (document units).
void PaintObjectsInRect(const RECT &rect, uint32_t paintFlags);
// The design painter: grid, objects, area frames, handles and the
// selected area's marks, into the paint record's DC.
void PaintDesignView(const PAINTSTRUCT &paint);
// Deletes the selected objects from the back to the front. With snapshot
// the result is their former state in the transfer format (the caller's
// block; null when nothing was selected), else null.
HGLOBAL DeleteSelectedObjects(int snapshot);
// The Delete key: the selected area, else the selection, which becomes the
// undo buffer (not while the mouse is captured).
void ClearSelection();
// The field references of the selected objects, front to back.
int CollectSelectedFieldIDs(int32_t *ids, int capacity);
// Sets an on/off property (message) on every selected object when none
// has it, else clears it everywhere.
void ToggleSelectionProperty(uint16_t message);
bool NoSelectedObjectHas(uint16_t message);
// Every selected object, back to front, its area made current.
void VisitSelectedObjects(const std::function<void(uint16_t index, DesignObject *object)> &visit);
// The selected object when exactly one is selected, else 0.
uint16_t SingleSelectedObject();
// Fills the selection's slots of the lower layers.
void InstallDesignSelectionServices();
