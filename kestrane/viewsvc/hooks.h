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
    void (*createWindowScriptObject)(HWND window, HGLOBAL data, AJoin *join);
    void (*releaseWindowScriptObject)(HWND window, HGLOBAL data);
    void (*assignWindowScriptName)(HWND window);
    // Form view: a view's page becomes current (loads its object table);
    // the window's title from the view.
    void (*selectViewPage)(HGLOBAL view, uint16_t page);
    void (*setTitleFromView)(HWND window, HGLOBAL view);
    // Found sets: a second window rebuilds its found set.
    void (*rebuildFoundSet)(HGLOBAL data);
    // Rendering: grid and table-object windows.
    bool (*isGridWindow)(HWND window);
    bool (*isTableObjectWindow)(HWND window);
    // OLE: the container window of an in-place active document (0: none);
    // a document window's drop target.
    HWND (*inPlaceContainerWindow)(HWND window);
    void (*registerDropTarget)(HWND window);
    // Drawing cache: drops every cached drawing object.
    void (*resetDrawingObjects)();
    // Printing: the printer state (3: the text-only driver) and the
    // printer reference DC (made on demand).
    int (*printerState)();
    HDC (*printerReferenceDC)();
    // Chrome: the menu bar and the status bar.
    void (*rebuildMenuBar)();
    bool (*isStatusBarMissing)();
    void (*createStatusBar)();
    // The shared text control's palette (message 2033).
    HWND (*sharedTextControl)();
    // The running progress gauge's window (0: none).
    HWND (*progressGaugeWindow)();
    // A document frame closed; join is the document's (null when none).
    void (*documentWindowClosed)(HWND frame, AJoin *join);

    // Form view: the column mapping of multi-column layouts (document
    // units, in place); the tracking mode; snapping to the grid; the view
    // area under a point (its code, 0 for none; its rectangle into area).
    void (*mapDocRectToColumns)(RECT *rect);
    int (*trackingMode)();
    void (*snapPointToGrid)(POINT *point);
    int (*hitTestViewAreas)(POINT point, RECT *area);
    // Form view: applies a style change (CopyStyleAttributes mask) to the
    // selected areas or objects; false when nothing is selected.
    bool (*applyStyleToSelection)(const struct ObjectDrawStyle &style, uint16_t mask);
    // Shell and document core: the command states are brought up to date
    // at the next idle time; the current join is marked changed.
    void (*requestCommandStateUpdate)();
    void (*markJoinChanged)();
    // Form view: recomputes the current view's page metrics; rebuilds the
    // display of the current document.
    void (*updateViewPageMetrics)();
    void (*refreshViewDisplay)();
    // Form view: shows record again after a view switch (a copy of the
    // record kept across it) with its number (-1 unknown).
    void (*displayKeptRecord)(void *record, int32_t number);
    // Form view: every design object of every page of every view of the
    // current join, in list order (the view made current around its
    // objects), counts the typeface it uses into counts (one counter per
    // typeface index), or has its typeface mapped through map.
    void (*countJoinTypefaces)(uint16_t *counts);
    void (*remapJoinTypefaces)(const struct WordMap &map);
    // View storage: writes the typeface map record of the document being
    // saved; 1 when written.
    int (*writeTypefaceMap)(const uint8_t *bytes, size_t size);

    // Form view: the view child window's procedure and the frame's common
    // pre-dispatch; each answers non-zero when it handled the message (the
    // window then answers *result). Empty: default handling.
    int (*viewChildProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    int (*frameProc)(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    // Form view: the last step of a view window accepting a close; the
    // switch to another view (6.158's steps through the view's frame).
    void (*viewChildClosing)(HWND window);
    // Data-source dialogs: the readiness check of a view's data (flags 1
    // design, 3 save: passwords and tables); 1 ready. Empty: ready.
    int (*checkDataReady)(HGLOBAL view, int flags);
    // Form view records: commits the current record (1 done, 0 refused),
    // leaves it; prepares a view switch (PrepareViewSwitch; 0 refused).
    // Empty: done.
    int (*commitCurrentRecord)(int how, int mode);
    int (*leaveCurrentRecord)();
    int (*prepareViewSwitch)(int mode, int a, int b);
    // Script model: the document window switched from one view to another
    // (the views' switch events, the document's objects of the new view).
    void (*viewSwitched)(HGLOBAL from, HGLOBAL to);
    // Privileges: the first table a view shows a field of that the logged-in
    // user may not use, 0 when none (a view to switch to is refused then).
    uint16_t (*restrictedTableOfView)(HGLOBAL view);
    // Form view design: ends the display of the tab order (its badges go,
    // the drawing state it changed comes back); rebuilds the object windows
    // for the document's mode; clears the undo state; lets the page's
    // objects enter (mode 1); ends an in-place edit.
    void (*hideTabOrder)();
    void (*refreshObjectWindowsForMode)();
    void (*deselectAllObjects)();
    void (*clearUndoState)();
    // The document data is freed: its undo entry goes with it.
    void (*freeDocumentUndo)(DocumentData *doc);
    // The document's record pages (their cache and overflow file) go with
    // its data.
    void (*freeRecordPages)(DocumentData *doc);
    // The document's format-painter style (formatPainter) goes with its
    // data.
    void (*freeFormatPainter)(DocumentData *doc);
    // The document's held copy of a grid selection's formats
    // (heldSelectionFormats) goes with its data.
    void (*freeHeldSelectionFormats)(DocumentData *doc);
    void (*broadcastObjectsEnter)(int mode);
    void (*endActiveObjectEdit)();
    // Form view: the view's page becomes the current form page; the area
    // list is rebuilt (design mode).
    void (*goToViewPage)(uint16_t page);
    void (*recomputeViewLayout)();
    // Chrome: the icon set of a mode; the menu bar is to be rebuilt at the
    // next idle time; a palette refresh; the view bar.
    void (*selectIconSet)(uint32_t modeWord);
    void (*requestMenuBarRebuild)();
    void (*requestPaletteRefresh)();
    void (*requestViewBarUpdate)();
    // Palette: its window while it is open (0 when closed); hide and show
    // it (the document's kDisplayPaletteReopen remembers a hidden one).
    HWND (*propertiesPaletteWindow)();
    void (*hidePropertiesPalette)();
    void (*showPropertiesPalette)();
    // The view bar of a document frame: made with the frame, laid out
    // (repaint flag) before the view window is placed under it.
    void (*createViewBar)(HWND frame);
    void (*layoutViewBar)(int repaint);
    // Document files: the open document of a join (an ADocumentFile; null
    // none) and the head of the recent-file list.
    struct ADocumentFile *(*documentFileOf)(AJoin *join);
    void (*addRecentFile)(const char *path);
    // Save As: asks the document's new name, path (size bytes) in the
    // proposed one, out the chosen; 1 after OK. Empty: the platform's plain
    // save dialog.
    int (*chooseDocumentSaveName)(char *path, size_t size);
    // File > Save As, once a name was chosen: writes the document to path with
    // the copies of its tables the user asks for. 1 written; 0 cancelled or
    // failed (and reported). Empty: the document alone is written.
    int (*writeDocumentAs)(struct ADocumentFile *doc, const char *path);
    // View storage: why a document with parts this build could not read is
    // not saved. Empty: the general "could not be saved" message.
    void (*reportUnsavableDocument)(AJoin *join);
    // The main frame's command availability (IsCommandAvailable); empty:
    // available.
    int (*isCommandAvailable)(UINT id);
    // Field edits: the display-format record of a format number (with the
    // kind bits of the program's default formats) in the current join; null
    // when there is none.
    const uint8_t *(*displayFormatRecord)(uint16_t formatNumber);
    // Script host: raises a script event with one text argument for the
    // current join, on the view data given (null: none). Empty: nothing is
    // raised.
    void (*raiseScriptEventString)(HGLOBAL view, int32_t event, const char *text);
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
