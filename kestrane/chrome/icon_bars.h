// The icon bars: the program's side of the icon-bar manager (optional
// module 0, window class "MgrZVS72_C"). One state record owns the manager
// windows (main bars, drawing bar, script bar, in-place bar), their callback
// records, the button table and the tool groups' latched commands; the bar
// files and icon libraries are handed to the manager from here, and the
// icon set (context) follows the active view.
#pragma once

#include <cstdint>

#include "outside/zvicno72/zvicno72.h"
#include "platform/base/types.h"
#include "platform/fw/collections.h"

// A bar the manager reported (notification 20); new nodes go to the head
// and stay until the program ends.
struct ListedBar {
    ListedBar *next;
    int32_t barId;
    int32_t visible; // as last seen
};

constexpr int kToolGroupCount = 28;
constexpr int32_t kIconSetReady = 0xFFFF; // windows made, no kind applied yet

struct AIconBarManager {
    zvicno72::Callbacks *mainCallbacks;
    zvicno72::Callbacks *drawingCallbacks;
    zvicno72::Callbacks *scriptCallbacks;
    zvicno72::Callbacks *inPlaceCallbacks;
    uint32_t *latched;                      // kToolGroupCount entries, low 16 bits: the latched command
    uint8_t *buttonTable;                   // writable copy of the button-table resource
    FwMap<uint16_t, uint8_t *> *commandMap; // command id -> row
    HGLOBAL buttonTableResource;
    HMODULE managerModule;
    HWND mainBarsWindow;
    int32_t mainBarId;
    ListedBar *listedBars;
    HWND drawingWindow;
    int32_t drawingBarId;
    HWND scriptWindow;
    int32_t inPlaceBarId;
    HWND inPlaceWindow;
    int32_t mainRelayoutGuard;
    int32_t scriptRelayoutGuard;
    int32_t iconSetKind;    // 0: bars not initialised; kIconSetReady; else the kind applied
    uint8_t iconType;       // 0, 2 or 3
    size_t buttonTableSize; // bytes of the copy
};

// The record (null until made, or after a failed attempt).
AIconBarManager *IconBarManager();

// What the bars ask of the documents and OLE (filled by the program; tests
// set them directly). Empty entries answer false.
struct IconBarHooks {
    // The design selection lies in a container's own area.
    bool (*selectionInContainerArea)(); // filled in program/command_places.cpp
    // The current document is an embedded document active in place.
    bool (*embeddedActiveInPlace)(); // filled by nobody yet
    // The tool number of the OLE control being inserted; -1 for none.
    int32_t (*insertionToolNumber)(); // filled by nobody yet
    // The display option was changed by the user's customisation.
    void (*displayOptionChanged)(int32_t option); // filled in program/program.cpp
};
IconBarHooks &IconBarServices();

// ---- the record and the manager windows
int32_t EnsureIconBarManager(int32_t value);
int32_t CreateIconBarManagerState();
int32_t DestroyIconBarManager(int32_t value);
// After a failed creation the attempt is not repeated; tests start again.
void AllowIconBarManagerAgain();
int32_t CreateIconBarWindows();
int32_t CreateIconBarManager(HWND parent);
AIconBarManager *CreateIconBar(int which); // 0 main bar, 1 drawing bar
int32_t AttachScriptBar(HWND host);
void ReleaseWindowBar(HWND host);
LRESULT RelayoutScriptBar(int32_t value);
LRESULT RelayoutMainBars(int32_t value);
LRESULT RelayoutFrame();
// The folder of a bar kind's files (0 main, 1 drawing, 2 script, 3
// in-place) sent with 0x1009; the text in buffer (260 characters). 0 when
// the path would be longer than the buffer (refused, never cut).
LRESULT BuildBarFileDirectory(HWND window, int which, char *buffer);
bool GetBarBaseDirectory(char *buffer);

// ---- the icon set of the active view
int32_t ComputeIconSetKind(uint16_t mode);
int32_t ContextNumberOfKind(int32_t kind);
void SetMainBarContext(uint16_t mode);
void SelectIconSet(uint16_t mode);
// Bars wanted: the open database's option, else setting 590 (default 1).
bool IconBarsWanted();
// The join option bit of a document that wants the icon bars (a new
// document takes it from setting 590).
constexpr uint16_t kJoinIconBars = 0x80;

// ---- small operations
int32_t EnableIconBars(int which, int32_t enable);
HWND GetMainBarWindow();
LRESULT GetBarDisplayOption();
LRESULT SelectMainBarButton(uint16_t command);
int32_t LoadIconLibrary(int type, int force);
int32_t LoadDrawingBarIconLibrary(int type);

// ---- visibility, lists and the docked space
int32_t ToggleIconBars(const char *name);
void ShowListedBars();
void HideListedBars();
void ShowDrawingBar();
void ToggleDrawingBar();
int32_t IsIconBarShown(int which);
int32_t IsIconBarFloating(int which);
LRESULT NextMainBarDefinition(int32_t value);
// {count, current (-1 none), count names of 31 characters}; the caller frees
// it with std::free.
struct IconBarNameList {
    int32_t count;
    int32_t current;
    char names[1][31];
};
IconBarNameList *GetIconBarNameList();
LRESULT CustomizeIconBars();
void GetIconBarInsets(RECT *rect);
int32_t FindContextBar();
int32_t CreateContextBar();
int32_t IsContextBarShown();
int32_t ShowContextBar(int show);
int32_t SetContextBarOption(intptr_t value);

// ---- the notification procedures (entry 7 of the callback records)
int32_t MainBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer);
int32_t DrawingBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer);
int32_t ScriptBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer);
int32_t InPlaceBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer);
int32_t DefaultBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer);
// The context-name table (13 records) the main bars are given.
const zvicno72::ContextName *ContextNameTable();

// ---- buttons, tool groups and idle-time states
void RequestIconStateUpdate();
void UpdateIconBarsForView();
LRESULT UpdateIconBarButtonStates();
LRESULT UpdateInPlaceBarButtonStates();
LRESULT UpdateDrawingBarStates(int32_t value);
void SelectToolButton(uint16_t command, int post);
void OnBarButtonClick(uint16_t command, uint16_t code);
void OnBarButtonDoubleClick(uint16_t command, uint16_t code);
uint8_t *LookupButtonRow(uint16_t command);
uint16_t GetLatchedCommand(int group);
uint16_t SetLatchedCommand(int group, uint16_t command);
int GetCommandGroup(uint16_t command);
LRESULT PressBarButton(HWND window, uint16_t command);
LRESULT ReleaseBarButton(HWND window, uint16_t command);
LRESULT SetButtonAlternate(HWND window, uint16_t command);
LRESULT ClearButtonAlternate(HWND window, uint16_t command);
// The idle handler of the icon-states request (both refreshes).
void ServeIconStatesRequest();

// The frame's layout, the idle requests and the toggle command (1542) use
// the bars.
void InstallIconBars();
