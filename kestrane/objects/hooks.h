// What the design-object code asks of the form view, the areas and panels,
// the trackers, the styles and the script model. An empty slot does the
// least: no area is found, nothing is tracked, no style applies, no script
// object exists, the record counts as one of the current table.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct ObjectServiceHooks {
    // Form view: the record of an index of the current table (null when
    // none); whether a record lies in the current table; the procedure of a
    // kind (the kind table); tab-order maintenance.
    DesignObject *(*objectAt)(uint16_t index);          // filled in formview/objtable.cpp
    bool (*inCurrentTable)(const DesignObject *object); // filled in formview/objtable.cpp
    ObjectProc (*kindProc)(uint16_t kind);              // filled in formview/objtable.cpp
    void (*appendToTabOrder)(uint16_t index);           // filled in formview/objtable.cpp
    void (*removeFromTabOrder)(uint16_t index);         // filled in formview/objtable.cpp
    // Form view, for groups: the back-most object of the current table's
    // drawing order; an object taken out of it (destroyed or kept); the
    // front-most object's index set.
    uint16_t (*firstViewObject)();                                       // filled in formview/objtable.cpp
    void (*deleteDesignObject)(uint16_t index, int redraw, int destroy); // filled in formview/objtable.cpp
    void (*setLastViewObject)(uint16_t index);                           // filled in formview/objtable.cpp
    // A destroyed record's slot of the current table freed (its name too).
    void (*releaseObjectSlot)(uint16_t index); // filled in formview/objtable.cpp
    // Form view, for the members of stored and copied groups: the next slot
    // of the page being loaded (the loader's running index moved on; 0 when
    // the page is full); a free slot of the current table (wanted 0: any,
    // else that very slot when it is free; 0 when there is none), to be
    // filled by the caller; the tab position and container word a stored
    // object header carries for an object; a new object's script wrapper.
    int (*nextLoadSlot)(uint16_t *index);         // filled in formview/objtable.cpp
    uint16_t (*claimObjectSlot)(uint16_t wanted); // filled in formview/objtable.cpp
    void (*storedHeaderWords)(uint16_t index, uint16_t *tab,
                              uint16_t *containerWord); // filled in formview/services.cpp
    void (*createScriptObject)(uint16_t index);         // filled in formview/objtable.cpp, scriptobj/design_classes.cpp
    // Form view, for a closed group's queries (flags 0x4000) of messages
    // 38, 40, 41, 42, 72, 96, 97 and 124: what the selected objects from
    // start back through the previous links (the group's members, from its
    // last) agree on, answered as the group answers the message.
    ObjectResult (*commonValueFrom)(uint16_t start, uint16_t message, uint32_t flags,
                                    uintptr_t data); // filled in formview/design_view.cpp
    // Form view: the column mapping of GetObjectRect (word 288 set; adjust
    // is the object's answer to message 90), the paging shift (word 286).
    void (*mapObjectRectToColumns)(RECT *rect, ObjectResult adjust); // filled in formview/viewhit.cpp
    void (*shiftToViewBody)(RECT *rect);                             // filled by nobody yet
    // Form view: an object's rectangle against the record-data origin.
    RECT (*recordDataObjectRect)(DesignObject *object); // filled in formview/services.cpp
    // Form view: where an object measured for a record being laid out
    // (message 53, data: that record) leaves its rectangle, in view DC
    // units; null when there is no such record.
    RECT *(*laidOutRecordRect)(uintptr_t record); // filled in formview/objtable.cpp
    // Areas and panels: the area under a point (its code, 0 none); making an
    // area's origin current; the style reference of an area's container;
    // placing a rectangle that spans a row block (message 29, steps 4-5:
    // true when the reference was changed and its origin made current).
    uint16_t (*hitTestViewAreas)(POINT point, AreaRef *area);  // filled in objects/view_areas.cpp
    void (*setAreaOriginFromRef)(const AreaRef &area);         // filled in objects/view_areas.cpp
    int32_t (*areaStyleRef)(const AreaRef &area);              // filled in objects/view_areas.cpp
    bool (*placeInContainer)(const RECT &rect, AreaRef *area); // filled by nobody yet
    // Panels: the height of one text line in document units (side-panel
    // labels take it; empty: none); the current view's content rectangle
    // (false when there is none: a container is then not limited).
    int32_t (*panelLabelLineHeight)();  // filled by nobody yet
    bool (*viewContentRect)(RECT *out); // filled in objects/view_areas.cpp
    // Area painter: repaints an area whose style changed (its drag limits,
    // erased).
    void (*invalidateArea)(const AreaRef &area); // filled by nobody yet
    // Trackers: rubber band (fills the create record), move and resize. The
    // result is the phase-4 rectangle's address, or 0.
    ObjectResult (*trackRubberBand)(DesignObject *object, uint32_t phase,
                                    uintptr_t request); // filled in objects/tracking.cpp
    ObjectResult (*trackMove)(DesignObject *object, uint32_t phase, uintptr_t request,
                              const RECT &start); // filled in objects/tracking.cpp
    ObjectResult (*trackResize)(DesignObject *object, uint32_t phase,
                                uintptr_t request); // filled in objects/tracking.cpp
    void (*snapPointToGridAlways)(POINT *point);    // filled in objects/tracking.cpp
    // Form view, for the trackers: the row of the repeating container under
    // a point (index 0: the current container; false when none); the
    // position panes show a tracked rectangle.
    bool (*containerBodyRowAt)(uint16_t index, const POINT *point, RECT *out); // filled by nobody yet
    void (*showTrackedRect)(const RECT &rect);                                 // filled by nobody yet
    // Form view: the kind the current drawing tool makes (4: the pointer).
    uint16_t (*currentToolKind)(); // filled in formview/design_view.cpp
    // Dialogs: the values of a button group just drawn (the template, not
    // in the table, with its rectangle; area: where it was drawn), asked
    // for its field: nonzero when buttons were made in its place.
    int (*defineDrawnButtonGroup)(DesignObject *group, const AreaRef &area); // filled in program/program.cpp
    // Styles: applies style ref (with a style object, or the object's named
    // style when null) to the object.
    void (*applyStyle)(DesignObject *object, int32_t styleRef, void *styleObject); // filled in styles/style_object.cpp
    // Script model: releases an object's script wrapper; tells the engine
    // that the object was activated; queues a macro of the join.
    void (*releaseScriptObject)(DesignObject *object);                   // filled in scriptobj/design_classes.cpp
    void (*activateScriptObject)(DesignObject *object);                  // filled in scriptobj/design_classes.cpp
    void (*queueMacroRun)(void *join, uint16_t macro, void *editRecord); // filled in macro/model/macro_queue.cpp
    void (*moveScriptObjectToArea)(DesignObject *object, const AreaRef &from,
                                   const AreaRef &to); // filled in scriptobj/design_classes.cpp
    // Form view, for SetAreaRect: hides (false) and shows (true) the
    // selection highlighting of the selected objects; the strips follow the
    // selection's extent (wide views); clears the object selection; moves
    // objects back inside their panels; the tracking mode (1002: an edge
    // drag); redraws an area's selection marks; commits the current record
    // and rebuilds the display.
    void (*showObjectSelection)(bool show);                   // filled by nobody yet
    void (*applySelectionScrollRatio)(struct ViewData *view); // filled in formview/services.cpp
    void (*deselectAllObjects)();                 // filled in formview/design_select.cpp, formview/services.cpp
    void (*keepObjectsInsidePanels)();            // filled in objects/view_areas.cpp
    int (*trackingMode)();                        // filled in formview/design_track.cpp
    void (*redrawAreaMarks)(const AreaRef &area); // filled by nobody yet
    void (*leaveRecordAndRefresh)();              // filled by nobody yet
    // Record pages: slides a row's objects for a record (fills the
    // document's objectOrder entries); the group order of two panels of a
    // container (> 0: a is on an outer level, < 0 inner, 0 same or none).
    void (*slideRowObjects)(PanelContainer *container, void *record, uint32_t rowMask); // filled by nobody yet
    int (*comparePanelLevels)(PanelContainer *container, uint16_t a,
                              uint16_t b); // filled in find/found_set_services.cpp
    // Form view, for continued text: the continued-text object of page n of
    // the current view (null when none); page n of the current view made
    // the one objects go to; a copy of the template added to page n of the
    // current view (null when refused); form page n shown (0 when it cannot
    // be); an object of the page shown selected and edited.
    DesignObject *(*continuedTextObject)(uint16_t page); // filled in formview/formpages.cpp
    void (*selectViewPage)(uint16_t page);               // filled in formview/formpages.cpp, formview/services.cpp
    DesignObject *(*addPageObject)(uint16_t page, const DesignObject &templ); // filled in formview/formpages.cpp
    int (*showFormPage)(uint16_t page);                                       // filled in formview/formpages.cpp
    void (*editPageObject)(DesignObject *object);                             // filled in formview/formpages.cpp
    // Form view: the display-format dialog on the selected markers' shared
    // format (types: their type mask); nonzero when the user chose one, then
    // in *format.
    int (*editMarkerFormat)(uint16_t *format, uint32_t types); // filled in formview/formpages.cpp
    // Merged date and time markers: the current date (time: the current
    // time) as text through display format `format` of the current join;
    // false, with out untouched, when the format gives no text.
    bool (*formatCurrentDateTime)(char *out, int32_t size, bool time,
                                  uint16_t format); // filled in find/display_formats.cpp
    // The view writers' export collector (object message 119): an object's
    // plain text, and the native content of a formatted text (the control's
    // saved form); html asks for the HTML form of the item. Empty: nothing
    // is collected.
    void (*collectTextItem)(DesignObject *object, const char *text, int html); // filled in formview/view_text_items.cpp
    void (*collectTextObjectItem)(DesignObject *object, const uint8_t *content, uint32_t size,
                                  int html); // filled in formview/view_text_items.cpp
    // Finds and sorts: the summary placements (of calculated fields and
    // aliases) on a panel of a container in a view take newIndex as their
    // panel, or go with 0.
    int32_t (*updateCalcFieldOwnerRefs)(uintptr_t view, const PanelContainer *container, uint16_t index,
                                        uint16_t newIndex); // filled in find/owner_refs.cpp
};
ObjectServiceHooks &ObjectServices();
