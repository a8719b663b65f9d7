// The status bar along the bottom of the main frame: drawn by the status-bar
// module (optional module 1), whose entries are bound by ordinal; the
// program chooses the panes of the current view (layouts in resource 27000,
// widths from texts 13001 + row) and answers what each pane shows
// (status_panes.cpp). A module that is missing, or lacks an entry, leaves
// the program without a bar: every call here then does nothing and the
// height is 0.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int kStatusPaneCount = 23; // pane numbers 0-22
// AJoin::optionWord: the document shows the status bar (its views' activation
// shows or hides the bar by it).
constexpr uint16_t kJoinStatusBarShown = 0x40;

// Binds the module and creates the bar in the frame with the first layout;
// 1 when the bar exists. Setting 589 (default 1) at 0 leaves it hidden.
int CreateStatusBar(HWND frame);
// The bar in the window an outside container gives a document active in
// place there (the main bar is made first when there is none); 1 when it
// exists. While the current document is embedded in a container
// (AJoin::optionWord 0x1000) and the main frame is hidden it is the bar
// that serves: its height, its showing and hiding, its panes.
int CreateInPlaceStatusBar(HWND window);
// Destroys the bars and unloads the module; it is never made again.
void DestroyStatusBar();
// A later main frame of the same process (tests make one each) may make a
// bar again after DestroyStatusBar or a failed attempt.
void AllowStatusBarAgain();
bool IsStatusBarMissing();
// 1 shows, 0 hides, -1 answers whether the bar is visible.
int ShowStatusBar(int mode);
// The main frame's status-bar command (1529): shows a hidden bar, hides a
// shown one, and the current document keeps the new state for its views.
// Without a bar nothing changes.
void ToggleStatusBar();
// The bar's height while it is shown, else 0.
int16_t GetStatusBarHeight();
// Places the bar along the bottom of the frame's client area.
void PositionStatusBar();
// After a view or mode change: the panes of the layout key, rebuilt only
// when the key changed.
void RefreshStatusBarForView(uint16_t layoutKey);
// Shows the current bar (the in-place bar or the main one) as it stands;
// 0 without a bar.
int ShowCurrentStatusBar();
uint16_t StatusLayoutKey();
// The module asks the pane's text again.
void UpdateStatusPane(int pane);
// The pane number (1-22) of a pane handle of the current layout, 0 when none.
int PaneNumberOfHandle(uintptr_t pane);
// The width of the pane in the current layout, 0 when it is not in it.
int32_t GetPaneWidth(int pane);
// The module's text width (its units).
int32_t StatusTextWidth(const char *text);
// The bar handle (tests read the panes through the module's test entries).
uintptr_t StatusBarHandle();
uintptr_t InPlaceStatusBarHandle();

// What a pane shows and does: filled by status_panes.cpp.
struct StatusPaneAnswers {
    void (*text)(int pane, char *buffer, int size);
    int (*click)(int pane);
    // The pane's picture (a bitmap the bar shows; 0 none).
    uint32_t (*icon)(int pane);
    // The pane's list: its count and current index (-1 none), item i's text,
    // and the choice of item index (-1 none) with its text.
    int (*listInfo)(int pane, int32_t *current);
    int (*itemText)(int pane, int index, char *buffer, int size);
    int (*chosen)(int pane, int index, const char *text);
};
StatusPaneAnswers &StatusPanes();
