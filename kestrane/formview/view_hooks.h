// What the life of views and their pages asks of later subsystems: view
// storage (reading a page from the document), the script model (view and
// part script objects, page events), the view switcher, the selection, the
// object walk of painting, the grid, the chrome and OLE. An empty slot does
// the least: no page is read, no script object exists, nothing is drawn, no
// macro refers to a view, the copy of a page's objects is not made.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct ViewData;
struct DocumentData;
struct DocStream;

struct ViewLifeHooks {
    // View names: a unique default name of a view kind into buffer (80
    // bytes); empty: the name stays empty.
    void (*uniqueViewName)(struct AJoin *join, uint16_t kind, char *buffer); // filled by nobody yet
    // View storage: reads page n of the view from the document (the
    // result is SelectViewPage's); whether page switches wait for the
    // deferred read of the document (the join's deferred-read words).
    int (*loadViewPage)(ViewData *view, uint16_t page, int enter); // filled in formview/viewstore.cpp
    bool (*pageSwitchDeferred)(ViewData *view);                    // filled by nobody yet
    // Script model: the part script objects of a view (made after it
    // joins its join); whether the view has a script object and, when it
    // has, the name set through it; the view is told of its removal;
    // releasing the part objects of an area; unregistering the view's own.
    void (*createViewPartScriptObjects)(HGLOBAL view);                     // filled in scriptobj/panel_class.cpp
    bool (*setViewScriptName)(HGLOBAL view, const char *name);             // filled in scriptobj/view_class.cpp
    void (*viewRemoved)(HGLOBAL view);                                     // filled by nobody yet
    void (*releaseAreaScriptObjects)(ViewData *view, const AreaRef &area); // filled in scriptobj/panel_class.cpp
    void (*unregisterViewScriptObject)(HGLOBAL view);                      // filled in scriptobj/view_class.cpp
    // Script model: event 30500 (page change) on the document's view.
    void (*raisePageEvent)(HGLOBAL view, uint16_t oldPage, uint16_t newPage); // filled in program/program.cpp
    // View switcher: shows another view of the current document.
    void (*switchToView)(HGLOBAL view); // filled in program/program.cpp
    // Form view design: the first layout of a new view's objects.
    void (*generateViewDesign)(uint16_t flags, int fieldCount,
                               const void *fields); // filled in assist/designgen.cpp, grid/data/table_object.cpp
    // Clipboard transfer of a page's objects (the duplicate of a view):
    // the serialised objects of the current page that the selector chooses
    // (1 the main part, 2 areas 3 and 4; the selection does not count),
    // pasted into the current page; the block is the caller's to free.
    HGLOBAL (*copyPageObjects)(uint32_t selector); // filled in formview/design_view.cpp
    void (*pastePageObjects)(HGLOBAL block);       // filled in formview/design_view.cpp
    // Macros: whether a macro names the view.
    bool (*macroUsesView)(const char *name); // filled in macro/model/macro_queue.cpp
    void (*notifyOleDocumentChanged)();      // filled by nobody yet
    // Grid views: the grid's caption part, its edit's end, its destruction,
    // its copy (a duplicate's).
    void (*setGridTitle)(void *grid, const char *title); // filled in grid/data/table_object.cpp
    void (*endGridEdit)(void *grid);                     // filled by nobody yet
    void (*destroyGrid)(void *grid);                     // filled by nobody yet
    void *(*copyGrid)(void *grid);                       // filled in grid/data/table_object.cpp
    void (*destroyFieldList)(void *list);                // filled in assist/openview.cpp
    void *(*copyFieldList)(void *list);                  // filled in assist/openview.cpp
    // Selection: clears it; the bounds of the selected objects (false
    // with no selection).
    void (*deselectAllObjects)();                      // filled in formview/design_select.cpp, formview/services.cpp
    bool (*selectionBounds)(uint32_t mode, RECT *out); // filled in formview/design_select.cpp, formview/design_view.cpp
    // Painting: the object walk over a rectangle (mode 16 or 32) calling
    // visit for each object index it reaches; the design grid.
    void (*paintViewObjects)(const RECT &rect, uint32_t mode,
                             void (*visit)(uint16_t index, uintptr_t value)); // filled in formview/services.cpp
    void (*drawDesignGrid)(HDC dc, const RECT &origin, const RECT &clip);     // filled in formview/design_select.cpp
    // Chrome: the horizontal ruler follows an edit; the properties palette
    // refreshes.
    void (*updateRuler)(uintptr_t editHandle); // filled in program/program.cpp
    void (*refreshPropertiesPalette)();        // filled in program/program.cpp
    // The view window's own commands (zoom out, redraw suspension).
    void (*sendViewCommand)(uint32_t command, uintptr_t argument); // filled by nobody yet
    // Commands of form view windows (record commands and the rest of the
    // view's own commands): non-zero when handled, the answer in *result.
    int (*viewCommand)(HWND window, UINT id, HWND control, UINT code,
                       LRESULT *result); // filled in formview/services.cpp
    // The design view's dispatch (design mode): the same contract.
    int (*designViewDispatch)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT *result); // filled in formview/design_view.cpp
    // The grid view's dispatch (grid mode, a worksheet view shown): the
    // same contract.
    int (*gridViewDispatch)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT *result); // filled in grid/data/table_object.cpp
    // Assistants: runs the assistant of a view kind for the join and makes
    // the view; true only when the user finished it and the view was made.
    bool (*openViewOfKind)(struct AJoin *join, uint16_t kind); // filled in assist/openview.cpp
};
ViewLifeHooks &ViewLifeServices();
