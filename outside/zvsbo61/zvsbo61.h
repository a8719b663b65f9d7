// ZVSBO61, the status-bar module (optional module 1 of the program), as a
// stand-in. A bar is a child window of the window it is created in; its
// panes are kept in the order they were added. The program binds the
// entries by ordinal; the callbacks it hands over answer what each pane
// shows.
//
// Units: a bar is kBarHeight pixels high; pane widths are pixels; the text
// width entry (ordinal 8) counts kCharWidth pixels per character.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

namespace zvsbo61 {

constexpr int32_t kBarHeight = 20;
constexpr int32_t kCharWidth = 7;

// The program's callback table: 26 native-width slots; these are the ones
// the bar calls (null slots are skipped).
constexpr int kCallbackSlots = 26;
constexpr int kSlotText = 0;      // (pane, buffer of 80+) -> 0
constexpr int kSlotIcon = 4;      // (pane, out x, out y) -> bitmap value, 0 none
constexpr int kSlotClick = 6;     // (pane) -> result
constexpr int kSlotListInfo = 10; // (pane, out current, out a, out b, out c) -> item count
constexpr int kSlotItemText = 12; // (pane, index, buffer) -> 1 when filled
constexpr int kSlotChosen = 16;   // (pane, index, text) -> 1 when handled

typedef int32_t (*PaneTextFn)(uintptr_t pane, char *buffer);
typedef uint32_t (*PaneIconFn)(uintptr_t pane, int32_t *x, int32_t *y);
typedef int32_t (*PaneClickFn)(uintptr_t pane);
typedef int16_t (*PaneListInfoFn)(uintptr_t pane, int32_t *current, int32_t *a, int32_t *b, int32_t *c);
typedef int32_t (*PaneItemTextFn)(uintptr_t pane, int32_t index, char *buffer);
typedef int32_t (*PaneChosenFn)(uintptr_t pane, int16_t index, const char *text);

// The entries' types, by ordinal.
typedef uintptr_t (*CreateBarFn)(uint32_t parent, int32_t tableSize, void *const *callbacks);                   // 2
typedef int32_t (*DestroyBarFn)(uintptr_t bar);                                                                 // 5
typedef int32_t (*PlaceBarFn)(uintptr_t bar, int32_t x, int32_t y, int32_t width, int32_t height);              // 3
typedef int32_t (*BarGeometryFn)(uintptr_t bar, int32_t *x, int32_t *y, int32_t *visible, int32_t *extra);      // 6
typedef int32_t (*TextWidthFn)(uintptr_t bar, const char *text);                                                // 8
typedef int32_t (*ShowBarFn)(uintptr_t bar);                                                                    // 4, 17
typedef int32_t (*CurrentBarFn)(uintptr_t bar, int32_t flag);                                                   // 7
typedef int32_t (*BarSizeFn)(uintptr_t bar, int32_t *record);                                                   // 10
typedef uintptr_t (*AddPaneFn)(uintptr_t bar, int32_t zero, uintptr_t previous, int32_t width, uint32_t style); // 11
typedef int32_t (*RemovePaneFn)(uintptr_t pane);                                                                // 14
typedef int32_t (*PaneFlagFn)(uintptr_t pane, int32_t flag); // 12, 15, 22
typedef int32_t (*UnusedEntryFn)();                          // 9, 13, 16, 19, 20, 27

} // namespace zvsbo61

// The environment variable ZVSBO61_TEST_FILE names a file that receives
// the texts of the last refreshed bar's panes, one a line, whenever a text
// is asked (end-to-end tests read it).
//
// Test entries (by name): the number of panes of a bar, the text pane i
// (0-based, in bar order) shows now (asked of the program when it was last
// refreshed; null past the end), whether pane i is enabled, a click on pane
// i (the program's click callback; 0 past the end), the bar's place and
// size in its parent's client coordinates.
extern "C" {
KST_API int32_t StatusBarTestPaneCount(uintptr_t bar);
KST_API const char *StatusBarTestPaneText(uintptr_t bar, int32_t index);
KST_API int32_t StatusBarTestPaneWidth(uintptr_t bar, int32_t index);
KST_API int32_t StatusBarTestClick(uintptr_t bar, int32_t index);
KST_API int32_t StatusBarTestShown(uintptr_t bar);
// The bitmap pane i shows (the program's answer, 0 none); the items of its
// list, one a line, and its current index (the count); a choice of item
// with its text handed to the program.
KST_API uint32_t StatusBarTestPaneIcon(uintptr_t bar, int32_t index);
KST_API int32_t StatusBarTestList(uintptr_t bar, int32_t index, int32_t *current, char *out, int32_t size);
KST_API int32_t StatusBarTestChoose(uintptr_t bar, int32_t index, int16_t item, const char *text);
}
