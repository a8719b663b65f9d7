// What the view services ask of later subsystems (the form view, the
// rendering code, the chrome, the script model, OLE, printing, the style
// code). An empty slot does the least: nothing is made, nothing drawn, no
// window is a grid window, the printer reference DC is a screen context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct AJoin;
struct DocumentData;

struct ViewServiceHooks {
    // Script model: a document window's script object and its removal.
    void (*createWindowScriptObject)(HWND window, HGLOBAL data, AJoin *join); // filled in scriptobj/document_class.cpp
    void (*releaseWindowScriptObject)(HWND window, HGLOBAL data);             // filled in scriptobj/document_class.cpp
    void (*assignWindowScriptName)(HWND window);                              // filled in scriptobj/document_class.cpp
    // Form view: a view's page becomes current (loads its object table);
    // the window's title from the view.
    void (*selectViewPage)(HGLOBAL view, uint16_t page); // filled in formview/formpages.cpp, formview/services.cpp
    void (*setTitleFromView)(HWND window, HGLOBAL view); // filled in formview/services.cpp, program/program.cpp
    // Found sets: a second window rebuilds its found set.
    void (*rebuildFoundSet)(HGLOBAL data); // filled in find/found_set_services.cpp
    // Rendering: grid and table-object windows.
    bool (*isGridWindow)(HWND window);        // filled in grid/window/grid_window.cpp
    bool (*isTableObjectWindow)(HWND window); // filled by nobody yet
    // OLE: the container window of an in-place active document (0: none);
    // a document window's drop target.
    HWND (*inPlaceContainerWindow)(HWND window); // filled by nobody yet
    void (*registerDropTarget)(HWND window);     // filled by nobody yet
    // Drawing cache: drops every cached drawing object.
    void (*resetDrawingObjects)(); // filled by nobody yet
    // Printing: the printer state (3: the text-only driver) and the
    // printer reference DC (made on demand).
    int (*printerState)();       // filled by nobody yet
    HDC (*printerReferenceDC)(); // filled by nobody yet
    // Chrome: the menu bar and the status bar.
    void (*rebuildMenuBar)();     // filled in program/program.cpp
    bool (*isStatusBarMissing)(); // filled in program/program.cpp
    void (*createStatusBar)();    // filled in program/program.cpp
    // The shared text control's palette (message 2033).
    HWND (*sharedTextControl)(); // filled by nobody yet
    // The running progress gauge's window (0: none).
    HWND (*progressGaugeWindow)(); // filled in program/program.cpp
    // A document frame closed; join is the document's (null when none).
    void (*documentWindowClosed)(HWND frame, AJoin *join); // filled in program/program.cpp

    // Form view: the column mapping of multi-column layouts (document
    // units, in place); the tracking mode; snapping to the grid; the view
    // area under a point (its code, 0 for none; its rectangle into area).
    void (*mapDocRectToColumns)(RECT *rect);          // filled in formview/viewhit.cpp
    int (*trackingMode)();                            // filled in formview/design_track.cpp
    void (*snapPointToGrid)(POINT *point);            // filled in objects/tracking.cpp
    int (*hitTestViewAreas)(POINT point, RECT *area); // filled in objects/view_areas.cpp
    // Form view: applies a style change (CopyStyleAttributes mask) to the
    // selected areas or objects; false when nothing is selected.
    bool (*applyStyleToSelection)(const struct ObjectDrawStyle &style, uint16_t mask); // filled by nobody yet
    // Shell and document core: the command states are brought up to date
    // at the next idle time; the current join is marked changed.
    void (*requestCommandStateUpdate)(); // filled in program/program.cpp
    void (*markJoinChanged)();           // filled in formview/services.cpp, program/program.cpp
    // Form view: recomputes the current view's page metrics; rebuilds the
    // display of the current document.
    void (*updateViewPageMetrics)(); // filled in formview/services.cpp
    void (*refreshViewDisplay)();    // filled in formview/services.cpp
    // Form view: shows record again after a view switch (a copy of the
    // record kept across it) with its number (-1 unknown).
    void (*displayKeptRecord)(void *record, int32_t number); // filled in formview/services.cpp
    // Form view: every design object of every page of every view of the
    // current join, in list order (the view made current around its
    // objects), counts the typeface it uses into counts (one counter per
    // typeface index), or has its typeface mapped through map.
    void (*countJoinTypefaces)(uint16_t *counts);          // filled by nobody yet
    void (*remapJoinTypefaces)(const struct WordMap &map); // filled by nobody yet
    // View storage: writes the typeface map record of the document being
    // saved; 1 when written.
    int (*writeTypefaceMap)(const uint8_t *bytes, size_t size); // filled by nobody yet

    // Form view: the view child window's procedure and the frame's common
    // pre-dispatch; each answers non-zero when it handled the message (the
    // window then answers *result). Empty: default handling.
    int (*viewChildProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                         LRESULT *result); // filled in formview/services.cpp
    int (*frameProc)(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT *result); // filled in formview/services.cpp
    // Form view: the last step of a view window accepting a close; the
    // switch to another view (6.158's steps through the view's frame).
    void (*viewChildClosing)(HWND window); // filled in formview/services.cpp
    // Data-source dialogs: the readiness check of a view's data (flags 1
    // design, 3 save: passwords and tables); 1 ready. Empty: ready.
    int (*checkDataReady)(HGLOBAL view, int flags); // filled in program/program.cpp
    // Form view records: commits the current record (1 done, 0 refused),
    // leaves it; prepares a view switch (PrepareViewSwitch; 0 refused).
    // Empty: done.
    int (*commitCurrentRecord)(int how, int mode);    // filled in formview/services.cpp
    int (*leaveCurrentRecord)();                      // filled in formview/services.cpp
    int (*prepareViewSwitch)(int mode, int a, int b); // filled in formview/services.cpp
    // Script model: the document window switched from one view to another
    // (the views' switch events, the document's objects of the new view).
    void (*viewSwitched)(HGLOBAL from, HGLOBAL to); // filled in scriptobj/view_class.cpp
    // Privileges: the first table a view shows a field of that the logged-in
    // user may not use, 0 when none (a view to switch to is refused then).
    uint16_t (*restrictedTableOfView)(HGLOBAL view); // filled in formview/services.cpp
    // Form view design: ends the display of the tab order (its badges go,
    // the drawing state it changed comes back); rebuilds the object windows
    // for the document's mode; clears the undo state; lets the page's
    // objects enter (mode 1); ends an in-place edit.
    void (*hideTabOrder)();                // filled in formview/services.cpp
    void (*refreshObjectWindowsForMode)(); // filled in formview/services.cpp
    void (*deselectAllObjects)();          // filled in formview/design_select.cpp, formview/services.cpp
    void (*clearUndoState)();              // filled in formview/design_view.cpp
    // The document data is freed: its undo entry goes with it.
    void (*freeDocumentUndo)(DocumentData *doc); // filled in formview/design_view.cpp
    // The document's record pages (their cache and overflow file) go with
    // its data.
    void (*freeRecordPages)(DocumentData *doc); // filled in objects/view_areas.cpp
    // The document's format-painter style (formatPainter) goes with its
    // data.
    void (*freeFormatPainter)(DocumentData *doc); // filled in viewwin/fast_format_tool.cpp
    // The document's held copy of a grid selection's formats
    // (heldSelectionFormats) goes with its data.
    void (*freeHeldSelectionFormats)(DocumentData *doc); // filled in grid/view/view_formats.cpp
    void (*broadcastObjectsEnter)(int mode);             // filled in formview/services.cpp
    void (*endActiveObjectEdit)();                       // filled in formview/services.cpp
    // Form view: the view's page becomes the current form page; the area
    // list is rebuilt (design mode).
    void (*goToViewPage)(uint16_t page); // filled by nobody yet
    void (*recomputeViewLayout)();       // filled in formview/services.cpp
    // Chrome: the icon set of a mode; the menu bar is to be rebuilt at the
    // next idle time; a palette refresh; the view bar.
    void (*selectIconSet)(uint32_t modeWord); // filled in chrome/icon_bars.cpp
    void (*requestMenuBarRebuild)();          // filled in program/program.cpp
    void (*requestPaletteRefresh)();          // filled in program/program.cpp
    void (*requestViewBarUpdate)();           // filled in program/program.cpp
    // Palette: its window while it is open (0 when closed); hide and show
    // it (the document's kDisplayPaletteReopen remembers a hidden one).
    HWND (*propertiesPaletteWindow)(); // filled in program/program.cpp
    void (*hidePropertiesPalette)();   // filled in program/program.cpp
    void (*showPropertiesPalette)();   // filled in program/program.cpp
    // The view bar of a document frame: made with the frame, laid out
    // (repaint flag) before the view window is placed under it.
    void (*createViewBar)(HWND frame);  // filled in program/program.cpp
    void (*layoutViewBar)(int repaint); // filled in program/program.cpp
    // Document files: the open document of a join (an ADocumentFile; null
    // none) and the head of the recent-file list.
    struct ADocumentFile *(*documentFileOf)(AJoin *join); // filled in program/program.cpp
    void (*addRecentFile)(const char *path);              // filled in program/program.cpp
    // Save As: asks the document's new name, path (size bytes) in the
    // proposed one, out the chosen; 1 after OK. Empty: the platform's plain
    // save dialog.
    int (*chooseDocumentSaveName)(char *path, size_t size); // filled in program/program.cpp
    // File > Save As, once a name was chosen: writes the document to path with
    // the copies of its tables the user asks for. 1 written; 0 cancelled or
    // failed (and reported). Empty: the document alone is written.
    int (*writeDocumentAs)(struct ADocumentFile *doc, const char *path); // filled in program/program.cpp
    // View storage: why a document with parts this build could not read is
    // not saved. Empty: the general "could not be saved" message.
    void (*reportUnsavableDocument)(AJoin *join); // filled in program/program.cpp
    // The main frame's command availability (IsCommandAvailable); empty:
    // available.
    int (*isCommandAvailable)(UINT id); // filled in program/program.cpp
    // Field edits: the display-format record of a format number (with the
    // kind bits of the program's default formats) in the current join; null
    // when there is none.
    const uint8_t *(*displayFormatRecord)(uint16_t formatNumber); // filled in program/program.cpp
    // Script host: raises a script event with one text argument for the
    // current join, on the view data given (null: none). Empty: nothing is
    // raised.
    void (*raiseScriptEventString)(HGLOBAL view, int32_t event, const char *text); // filled in scriptobj/view_class.cpp
    // Macros: the document's window is about to close (its document current):
    // its Close macro runs. Empty: none runs.
    void (*runCloseMacro)(AJoin *join); // filled in macro/model/macro_queue.cpp
    // Macros: the current document switches from view leaving to view
    // entering: their leave and enter macros (0 none, else number + 1) are
    // queued. Empty: none is queued.
    void (*queueViewSwitchMacros)(AJoin *join, uint16_t leaveMacro,
                                  uint16_t enterMacro); // filled in macro/model/macro_queue.cpp
    // The macro recorder: a document window (of join) is about to close;
    // the current document switched to another view. Empty: nothing is
    // recorded.
    void (*recordDocumentClose)(AJoin *join); // filled in macro/editor/recorder.cpp
    void (*recordViewSwitch)();               // filled in macro/editor/recorder.cpp
    // While the Macros dialog runs, document windows refuse to close
    // (true). Empty: they close.
    bool (*documentCloseRefused)(); // filled in macro/editor/macros_dialog.cpp
};
ViewServiceHooks &ViewServices();

// Script events of grids, raised through raiseScriptEventString with a
// column's heading: a cell's text changed, a cell became current, the
// current cell was left, a column heading was clicked.
constexpr int32_t kScriptEventCellChanged = 33000;
constexpr int32_t kScriptEventCellGotFocus = 33001;
constexpr int32_t kScriptEventCellLostFocus = 33002;
constexpr int32_t kScriptEventHeadingClicked = 33003;
// Raises event on the current view data when the script host listens.
void RaiseViewScriptEvent(int32_t event, const char *text);
