// Document data and view data: the per-window state of an open document
// (DocumentData) and the per-view state of its layout (ViewData).
//
// Both live in movable global blocks reached by handle. A document window
// carries its DocumentData handle as the window property "VARIRido"; the
// handle is also in the program's open-document list (AppState()
// .openDocuments, word 224). A frame whose view window is another window
// names that window with the property "ZIVEXhwd".
//
// The records are native structures: the join and the found set are
// pointers, handles are the window system's 32-bit handles. The words that
// later subsystems keep (form view, selection, undo, rendering) have their
// places here so those subsystems find them zero at first.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/scrolling.h"
#include "platform/base/types.h"

struct AJoin;
struct PanelContainer;

// Property names on document windows.
constexpr const char *kDocumentDataProperty = "VARIRido";
constexpr const char *kViewWindowProperty = "ZIVEXhwd";

// Values of DocumentData::modeWord.
enum : uint16_t {
    kModeDesign = 0x0001,
    kModeRecordsShown = 0x0002, // alone: browse mode
    kModeFind = 0x0004,
    kModeTabOrder = 0x0008,
    kModeNoMacroRecording = 0x0010,
    kModeListLayout = 0x0020,
    kModePreview = 0x0040,
};

// Values of DocumentData::displayFlags.
enum : uint16_t {
    kDisplayRulers = 0x0001,
    kDisplayTemporaryTables = 0x0008,
    kDisplayPreviewCommand = 0x0010,
    kDisplayRedrawSuspended = 0x0020,
    kDisplayDesignWithoutData = 0x0040,
    kDisplayRootContainerData = 0x0080,
    kDisplaySnapToGrid = 0x0100,
    kDisplaySetting319 = 0x0200,
    kDisplaySetting583 = 0x0400,
    kDisplaySetting585 = 0x0800,
    kDisplayPaletteReopen = 0x1000,
};

// Values of DocumentData::optionWord.
enum : uint16_t {
    kOptionDesignPreview = 0x0002, // design mode names the preview as well
    kOptionShowCounts = 0x0010,    // the status bar shows the record counts
    kOptionChartPlaceholders = 0x0040,
};

constexpr int32_t kZoomHundredPercent = 16; // document units per device unit at 100 %
constexpr int32_t kInitialGridSpacing = 1920;
constexpr uint16_t kInitialScrollPages = 5;
constexpr uint16_t kMeasureUnitMask = 0xF000;
constexpr uint16_t kMeasureUnitInches = 0x1000;

// The state handed to an edited object (object messages 15 and 18-20).
struct DocumentEditState {
    void *record;             // the window's composite record (program heap)
    int32_t recordState[4];   // kept by the form view: 32, 16, 32, 32 bits
    uint16_t editObjectIndex; // object being edited in place; 0 when none
    uintptr_t activeEditor;   // open editor of a text object; 0 when none
};

// DocumentData::lastFillField when the fill dialog had no field chosen.
constexpr uint32_t kNoFillField = 0xFFFFFFFFu;

// A repeating panel's row count that is a lower bound (DocumentData's
// panelRows flags).
constexpr uint16_t kPanelCountEstimate = 0x0001;

struct DocumentData {
    AJoin *join;
    HWND window;
    HGLOBAL currentView;
    int32_t zoomDivisor;
    int32_t scrollOriginX, scrollOriginY;
    int32_t windowOffsetX, windowOffsetY;
    uint16_t currentPage;      // first member of the 12-byte page position
    uint16_t pagePositionWord; // 0 for the program's own positions
    int32_t pageOffsetX, pageOffsetY;
    DocumentEditState editState;
    uintptr_t formViewWords1[3];
    int32_t scrollLimitX;
    int32_t clientWidth;
    int32_t scrollLimitY;
    int32_t clientHeight;
    uint16_t modeWord;
    uint16_t currentFormPage;
    void *foundSet;
    uint16_t displayFlags;
    int32_t gridSpacingX, gridSpacingY;
    int32_t rulerMarkX, rulerMarkY;
    int32_t rulerMark2X, rulerMark2Y;
    uint16_t scrollPages;
    int16_t preparedFirst, preparedLast;
    uint16_t undoKind;
    uintptr_t undoWords[2];
    uintptr_t formViewWords2[8];
    uint16_t objectOrderCount;
    struct ObjectOrderEntry *objectOrder; // the page's objects in reading order; null when not built
    void *recordCache;
    HANDLE pendingUpdateRgn;
    uintptr_t formViewWords3[3];
    uint32_t windowFlags; // 0x02: renders for an outside container
    uintptr_t selectionWord;
    int16_t printCopies;
    void *formatPainter;
    HWND fieldDragList;
    uint16_t formViewWord4;
    uintptr_t renderWord; // the grid views' render context while one is entered (its owner)
    uint16_t stateFlags;  // the form view's state (kState*)
    // The record display: the number of the shown record in the found set
    // (1-based; -1 not counted yet) and the field object that has the focus
    // (its index; 0 none).
    int32_t shownRecordNumber;
    uint16_t focusObject;
    // The focus field: its edit window (the field sets it while its edit
    // control is open), its FieldID, its container and area code, and a
    // pending hit (1: the edit control is hidden until its row is shown
    // again). The placement is the current record instance's (page 0: the
    // view's first row).
    HWND focusEditWindow;
    uint32_t focusFieldId;
    uint32_t pendingHit;
    // The field the fill dialog last had chosen (kNoFillField: none was;
    // 0 before the dialog first ran).
    uint32_t lastFillField;
    PanelContainer *focusContainer;
    uint16_t focusAreaCode;
    PagePosition instancePlacement;
    // The marked records (the form view's; null when none are marked).
    struct MarkedRecordList *markedRecords;
    // The document's options (kOption*), set by the preferences.
    uint16_t optionWord;
    // What the record pane of the status bar shows outside browse: 1 with
    // view flag 0x01 gives the "List" text, else the number itself.
    int16_t recordPaneValue;
    // The copied formats of a worksheet's selection waiting to be pasted by
    // the format painter (the grid's; null when none is held).
    void *heldSelectionFormats;
    // The repeating panels of a form (the root container's children, in
    // order): the related row each shows first, the related records it
    // counted (0: not counted yet) and its own scroll bar (none while
    // every row shows), all for the master record whose ID is kept beside
    // them; the related row the focus field stands in.
    struct PanelRows {
        uint16_t topRow;
        uint16_t count;
        HWND scrollBar;
        uint16_t flags; // kPanelCountEstimate: count is a lower bound
        // The record cursor: the related record on row cursorRow, kept by
        // its ID (cursorIdSize bytes; 0: none kept), so that the rows from
        // the top row on are read from there instead of from the first.
        uint16_t cursorRow;
        uint16_t cursorIdSize;
        uint8_t cursorId[16];
    } panelRows[10];
    uint8_t panelMasterId[16];
    uint16_t focusRow;
};

// One object of DocumentData::objectOrder, as the record pages leave it for
// the record being laid out.
struct ObjectOrderEntry {
    uint16_t index; // the object's index in the page's table
    uint16_t slid;  // non-zero: moved by a slide for this record
    RECT device;    // the object's rectangle, device units
    RECT rendered;  // its rendered rectangle, document units (no width: none)
};

// Values of DocumentData::stateFlags.
enum : uint16_t {
    kStatePreview = 0x0008,
    kStateRecordNumberShown = 0x0010, // the display was rebuilt; the shown number is kept
    kStateDesignDrawing = 0x0040,     // the design surface is painted by the design painter
    kStateFlowLayout = 0x0100,        // design keeps the body container's flow objects in columns
    kStateGridShown = 0x0800,
    kStateRecordFrameShown = 0x2000, // a page view's current-record frame is drawn
};

constexpr int kViewNameSize = 80; // a view name: at most 79 characters
constexpr uint16_t kViewPageMax = 5;
constexpr int kViewSourceNameSize = 260; // the outside form a view was built from
constexpr int kViewReservedBytes = 10;

// View kinds and the bits beside them in ViewData::viewFlags, one name per
// number for every subsystem. A view's kind is viewFlags & kViewKindMask.
enum : uint16_t {
    kViewColumnsAcross = 0x0004, // a view in columns fills them left to right, line by line
    kViewKindForm = 0x0010,      // a form: one record per screen
    kViewKindReport = 0x0020,    // a report: pages of records
    kViewKindColumns = 0x0040,   // a report in columns (labels)
    kViewMultiPageBit = 0x0100,  // with kViewKindForm: a form over several pages
    kViewKindMultiPage = 0x0110,
    kViewKindWorksheet = 0x0800, // shown as a grid (with 0x1000 a table view)
    kViewGridKinds = 0x1800,     // worksheets and table views
    kViewKindChart = 0x4020,
    kViewKindLabelSheet = 0x8010, // the page set-up carries label rows and columns
    kViewKindMask = 0xD970,
    kViewHiddenFlag = 0x2000, // left out of the view tabs and the Views menu
};

// The record of one view. The form view makes and frees the block
// (CreateViewData, DestroyViewData); the view services, the areas and the
// design objects read and write the fields they need.
struct ViewData {
    char name[kViewNameSize];
    int32_t screenDpiX, screenDpiY;
    int32_t printerDpiX, printerDpiY; // of the page's device
    RECT pageRect;
    RECT bodyRect;
    RECT printableRect;
    int32_t browsePageWidth; // the page extent: page right + 4800
    int32_t pageHeight;      // and page bottom + 4800
    RECT areaRect[4];
    uint16_t viewFlags;
    uint32_t viewFlags2;
    uint8_t viewFlags3;   // 0x01: a label sheet of labels narrower than high
    uint8_t displayFlags; // 0x01: the page margins are hidden
    uint16_t pageCount;
    uint16_t enterMacro;
    uint16_t leaveMacro;
    uint16_t measureFlags; // bits 12-15 unit (0 cm), bits 0-11 grid divisions
    uint16_t gridSetting;  // the design grid the view starts with
    void *rootContainer;
    struct ObjectTableDescriptor *objectTable; // the current page's object table (the form view's)
    // The object tables of pages 1-5 (null: none yet); objectTable is the
    // current page's; pageStored is non-zero while page n is still unread
    // in the document.
    struct ObjectTableDescriptor *pageTables[kViewPageMax];
    uint32_t pageStored[kViewPageMax];
    uint16_t currentPage;    // 0 none selected yet
    uint16_t selectionCount; // selected objects of the current page
    AJoin *join;
    int32_t columnCount; // extra body widths shown side by side
    uint16_t savedFormPage;
    HGLOBAL printerSetup; // the view's page set-up: a device mode block (or none)
    // The selectable areas of the page (kept by the design objects).
    struct ViewAreaList *areaList;
    uint16_t areaCount;
    uint16_t selectedArea; // 1-based; 0 none
    POINT selectionOrigin;
    int32_t selectionPlacement[3]; // page, x, y at the time of selection
    uint16_t columnLines;          // columns = value + 1; at most 9
    int32_t columnStarts[10];
    struct PanelContainer *areaContainers; // the own containers of strips 1-4 (four records)
    uint16_t counterWord;
    uint32_t markerWord;
    void *gridObject; // the grid of a worksheet-type view (0x0800/0x1000); null otherwise
    // The menu list's name and the view's second text, the name of the
    // worksheet view that belongs to it (own objects).
    std::string *menuName;
    std::string *secondText;
    // The view's description, kept with it in the document (own; null:
    // none).
    std::string *description;
    // The style strokes are drawn in over a picture field in browse (its
    // line colour and width; the palette sets it); not stored.
    ObjectDrawStyle drawingPenStyle;
    // A label sheet's paper code and label geometry (document units).
    uint16_t labelPaperKind;
    int32_t labelWidth, labelHeight, labelGapX, labelGapY;
    uint16_t flagWord;
    void *ownedFieldList; // a chart or crosstab view's own field list; null otherwise
    // Kept with the view in the document and otherwise left alone.
    uint32_t formatWord;
    uint8_t reservedBytes[kViewReservedBytes];
    POINT repeatSize;       // one repeat cell of a body repeating in rows and columns
    POINT repeatGap;        // the gaps between repeat cells
    uint16_t paperSizeCode; // the view's own paper (256: by width and height)
    // Pages read when first selected: their record's place in the
    // document's stream and body length (pageStored marks them).
    uint64_t pagePosition[kViewPageMax];
    uint32_t pageLength[kViewPageMax];
    char sourceName[kViewSourceNameSize]; // empty unless built from an outside form
    // Nonzero: the record pane of the status bar shows no record number
    // (kept in memory only).
    uint32_t recordSwitch;
    // Pages printed across for each page down (0 and 1: one); a table
    // object wider than its page sets it (kept in memory only).
    uint16_t horizontalPageCount;
};

// The current document's data and the current view's (application-state
// words 227 and 229; null when there is none): every subsystem reads them
// through these two.
inline DocumentData *Doc() { return static_cast<DocumentData *>(AppState().currentDocumentData); }
inline ViewData *View() { return static_cast<ViewData *>(AppState().currentViewData); }

// Whether v is a form view shown as a form (not as a grid).
inline bool IsFormView(const ViewData *v) {
    return v && (v->viewFlags & kViewKindForm) && !(v->viewFlags & kViewKindWorksheet);
}
// Whether v lays its records out on pages: a report or a view in columns
// (labels), not a form, a worksheet or a chart.
inline bool IsPageView(const ViewData *v) {
    return v && (v->viewFlags & (kViewKindReport | kViewKindColumns)) &&
           !(v->viewFlags & (kViewKindForm | kViewGridKinds)) && (v->viewFlags & kViewKindChart) != kViewKindChart;
}

// Window-list steps of FindDocumentWindow (GetWindow's).
enum : uint32_t { kStepNext = 2, kStepPrevious = 3, kStepLast = 1, kStepChild = 5 };

HGLOBAL CreateDocumentData(HWND window);
void FreeDocumentData(HGLOBAL handle);
HGLOBAL GetWindowDocumentData(HWND window);
int WindowHasDocumentView(HWND window);
HGLOBAL CopyDocumentDataToWindow(HGLOBAL source, HWND window);
void BindDocumentData(AJoin *join, HWND window, HGLOBAL view, HGLOBAL handle);
HGLOBAL FindDocumentOfView(HGLOBAL view);
HWND FindDocumentWindow(HWND window, uint32_t direction);
uint16_t GetViewMeasureUnit(HWND window);
uint16_t FindObjectOrderIndex(uint16_t objectIndex);
int IsMainViewWindow(HWND window);
// The number of open document windows whose document data holds join.
int CountDocumentsOfJoin(AJoin *join);
// The name of the menu list a view shows unless it names another of its
// own (ViewData::menuName): the default menus' (text 309).
std::string DefaultMenuName();
