// The object table of a view page: DesignObject records addressed by their
// 16-bit index (0 never an object, at most 642 per page), chained in
// drawing order from the back-most (first) to the front-most (last) object,
// with the tab order threaded through them.
//
// The records live in one vector that grows by 199 records at a time; a
// growth moves them, so no code keeps a record's address across a call that
// may add objects, and the script model is told of the move. A growth that
// fails leaves the table as it was.
//
// The calls work on the current view's table (ViewData::objectTable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "kestrane/objects/object.h"

constexpr uint16_t kMaxObjectsPerPage = 642;
constexpr uint16_t kInitialObjectRecords = 200;
constexpr uint16_t kObjectTableGrowth = 199;
constexpr uint16_t kFlowObjectBit = 0x8000; // in DesignObject::areaWord

struct ObjectTableDescriptor {
    std::vector<DesignObject> records; // records[0] is never used
    uint16_t lastObject = 0;           // front-most; 0 on an empty page
    uint16_t firstObject = 0;          // back-most
    uint16_t freeHint = 1;             // 0: no free slot can be found
    uint16_t highestIndex = 0;         // records.size() - 1
    uint16_t tabFirst = 0;
    uint16_t tabLast = 0;
    char *pageName = nullptr;
    // Objects taken out of the tab order: the neighbours they had then
    // (previous, next; 0 for an end), until the slot is freed.
    struct TabLinks {
        uint16_t prev, next;
    };
    std::map<uint16_t, TabLinks> recordedTabLinks;
};

// AddDesignObject flags.
enum : uint32_t {
    kAddPaint = 0x80,
    kAddNoTabByKind = 0x1000,
    kAddTabByObject = 0x2000,
};

// A new table of count records (highest index count - 1).
ObjectTableDescriptor *CreateObjectTable(uint16_t count = kInitialObjectRecords);
// Destroys every object (message 2) and frees the table.
void FreeObjectTable(ObjectTableDescriptor *table);
// The current view's table; null without one.
ObjectTableDescriptor *CurrentObjectTable();
// The record of an index of the current table; null for 0, a free slot's
// index is a record (its proc is 0), null beyond the table.
DesignObject *ObjectAt(uint16_t index);

uint16_t FindFreeObjectSlot();
// A free slot for the caller to fill (wanted 0: any, else that very slot
// when it is free); 0 when there is none.
uint16_t ClaimObjectSlot(uint16_t wanted);
int NextViewObjectIndex(uint16_t *index);
// Whether the current table has a slot left for one more object; when it
// has none, the page-full message is shown as AddDesignObject shows it.
bool HasRoomForObject();
uint16_t AddDesignObject(const DesignObject &templ, uint32_t flags, const AreaRef &area);
void DeleteDesignObject(uint16_t index, int redraw, int destroy);
void DeleteObjectsOfArea(const AreaRef *area, PanelContainer *container);
int BringObjectToFront(uint16_t index);
int SendObjectToBack(uint16_t index);
int MoveObjectForward(uint16_t index);
// Moves record index of the current table to directly after record after
// in the drawing order; 0 (nothing changes) when it follows it already.
int InsertObjectAfter(uint16_t index, uint16_t after);
int MoveObjectBackward(uint16_t index);
bool IsContainerFlowObject(uint16_t index);

// The tab order (object message 58 reaches these).
void AppendToTabOrder(uint16_t index);
void RemoveFromTabOrder(uint16_t index);

// What the object table asks of the script model, the chrome and the rest
// of the form view; empty slots do nothing.
class ADragImage;
struct IStorage;
struct FormViewHooks {
    void (*createScriptObject)(uint16_t index);  // filled in formview/objtable.cpp, scriptobj/design_classes.cpp
    void (*releaseScriptObject)(uint16_t index); // filled in scriptobj/design_classes.cpp
    // A pasted object (a group: each member) was placed in its area.
    void (*relinkScriptObject)(DesignObject *object); // filled in scriptobj/design_classes.cpp
    // The records moved: old and new address, the old table's byte size.
    void (*recordsMoved)(const void *oldAddress, const void *newAddress,
                         size_t oldSize); // filled in scriptobj/design_classes.cpp
    void (*requestCommandStateUpdate)();  // filled in program/program.cpp
    void (*markJoinChanged)();            // filled in formview/services.cpp, program/program.cpp
    void (*rebuildSlideList)();           // filled by nobody yet
    bool (*isDesignDrawing)();            // filled in formview/services.cpp
    // A chart whose component reports itself locked.
    bool (*isChartLocked)(DesignObject *object); // filled in ole/chart/object/chart_object.cpp
    // Whether new charts can be made: the chart tool waits for the chart
    // assistant (null: no charts).
    bool (*canMakeCharts)(); // filled in ole/chart/object/chart_object.cpp
    // A long property of a chart object's component: read (op 5, the
    // value's answer, -1 when unknown) or written (op 6, non-zero when
    // taken). Null: the chart commands do nothing.
    intptr_t (*chartLongProperty)(DesignObject *chart, int op, uint16_t id,
                                  intptr_t value); // filled in ole/chart/object/chart_object.cpp
    // The object the properties palette shows while a chart is open for
    // editing (the chart-open flag set), else 0. Null: no chart is ever
    // active in place.
    uint16_t (*openChartOfPalette)(); // filled in program/program.cpp
    // The current tool of the tool bar; the type of the field being
    // dragged from the field list (0 none).
    uint16_t (*currentTool)(); // filled in formview/design_view.cpp
    int (*draggedFieldType)(); // filled in formview/design_view.cpp
    // A tool command was latched (the icon bars show it pressed).
    void (*toolLatched)(uint16_t command); // filled in chrome/icon_bars.cpp
    // Script events of the object at index of the current table: whether a
    // script handles event; the event raised with a point relative to the
    // object (view-DC units) and the key flags (the mouse's events; the
    // focus events take no arguments). Empty: no handlers.
    bool (*objectHandlesScriptEvent)(uint16_t index, int32_t event); // filled in scriptobj/design_classes.cpp
    // (The form view raises click 100, doubleclick 101, mousedown 102,
    // mouseup 103, mousemove 104, gotfocus 105, lostfocus 106, Change 107
    // when a field's edit changed its value, and the key events of a field
    // list with the code, the repeat count and the key-flag word in place
    // of the point and keys.)
    void (*raiseObjectScriptEvent)(uint16_t index, int32_t event, int32_t x, int32_t y,
                                   int32_t keys); // filled in scriptobj/design_classes.cpp
    // KeyDown 108, KeyPress 109 and KeyUp 110 of the focus field's edit,
    // with the code, the repeat count and the key-flag word, raised at
    // once: 1 when the handler set its overrideDefault (the key goes no
    // further). Empty: no handlers.
    int (*raiseObjectKeyEvent)(uint16_t index, int32_t event, int32_t code, int32_t repeat,
                               int32_t keyFlags); // filled in scriptobj/design_classes.cpp
    // The value-list definition of a field box (its own list edited and
    // stored on it); 1 when the list changed, -1 when it changed to a list
    // of a field's values that cannot be read, 0 when it did not change.
    int (*editFieldValueList)(DesignObject *box); // filled in program/program.cpp
    // A list of a field's values (value field, field shown, limit field or
    // none) made readable (its index made when missing): 0 when it cannot.
    int32_t (*buildFieldValueList)(uint32_t valueField, uint32_t shownField,
                                   uint32_t limitField); // filled in program/program.cpp
    // The check-box (style 1) or radio-button (style 2) definition of a
    // field box or check box, which replaces it by the buttons; 1 when the
    // view changed.
    int (*editButtonValues)(DesignObject *object, int style); // filled in program/program.cpp
    // A check box or button group turned back into a field box; 1 when done.
    int (*convertButtonsToField)(DesignObject *object); // filled in program/program.cpp
    // The display-format dialog on format (a number of the current join's
    // table, 0 none) with *kindWord in and out; nonzero when the user chose
    // a new or changed format, *number its number (0 none).
    int32_t (*editDisplayFormat)(uint16_t *number, uint16_t format,
                                 uint16_t *kindWord); // filled in program/program.cpp
    // The view writers' export of an object (message 119; flags 0x0400: a
    // field box's label); its answer is the message's. Empty: nothing is
    // written and 0 answered.
    ObjectResult (*exportObject)(DesignObject *object, uint32_t flags,
                                 void *context); // filled in formview/view_text_items.cpp
    // The document's style-sheet state (a picked-up format) is dropped.
    void (*resetStyleSheetState)(); // filled in viewwin/fast_format_tool.cpp
    // The drag image of a field drag: hidden while the view paints under
    // it, shown again at the pointer (screen coordinates). Empty: the image
    // is left as it is.
    void (*hideDragImage)(ADragImage *image);               // filled in program/program.cpp
    void (*showDragImage)(ADragImage *image, POINT screen); // filled in program/program.cpp
    // The scripts of copied objects: whether the current document keeps
    // any; the object's scripts (a group: its members' too) carried into
    // the companion storage; the scripts the companion keeps under key (the
    // name the object was copied with) given to the pasted object. Empty:
    // copies carry no scripts.
    bool (*documentHasScripts)();                                           // filled in scriptobj/design_classes.cpp
    void (*exportObjectScripts)(DesignObject *object, IStorage *companion); // filled in scriptobj/design_classes.cpp
    void (*importObjectScripts)(DesignObject *object, IStorage *companion,
                                const char *key); // filled in scriptobj/design_classes.cpp
    // Find and replace in the view's text (command 4216) from origin: 1 a
    // form in browse, 2 a form in design. Empty: the command does nothing.
    void (*runTextScanDialog)(uint16_t origin); // filled in program/program.cpp
};
FormViewHooks &FormViewServices();
constexpr int32_t kEventLostFocus = 106;
constexpr int32_t kEventFieldChange = 107;
constexpr int32_t kEventKeyDown = 108, kEventKeyPress = 109, kEventKeyUp = 110;
// Fills the object code's hooks that the object table answers (records by
// index, the current table, the tab order, the kind table).
void InstallObjectTableServices();
