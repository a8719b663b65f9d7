// What the icon-bar sources share: the button table's rows, the bar windows'
// messages and the settings of the bars.
#pragma once

#include <cstdint>
#include <cstring>

#include "kestrane/chrome/icon_bars.h"
#include "platform/user/user.h"

struct DocumentData;

namespace iconbars {

// A row of the button table: 28 bytes, little-endian.
constexpr size_t kRowSize = 28;
constexpr uint16_t kAlternateOffset = 30; // a tool's alternate command id

inline uint16_t Word(const uint8_t *row, size_t at) { return uint16_t(row[at] | row[at + 1] << 8); }
inline uint32_t Long(const uint8_t *row, size_t at) {
    return uint32_t(row[at]) | uint32_t(row[at + 1]) << 8 | uint32_t(row[at + 2]) << 16 | uint32_t(row[at + 3]) << 24;
}
inline void SetLong(uint8_t *row, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        row[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline uint16_t RowCommand(const uint8_t *row) { return Word(row, 0); }
inline uint32_t RowLatchedAtStart(const uint8_t *row) { return Long(row, 2); }
inline uint32_t RowToggle(const uint8_t *row) { return Long(row, 6); }
inline uint32_t RowStyle(const uint8_t *row) { return Long(row, 10); }
inline uint32_t RowHasAlternate(const uint8_t *row) { return Long(row, 14); }
inline uint32_t RowAlternateActive(const uint8_t *row) { return Long(row, 18); }
inline void SetRowAlternateActive(uint8_t *row, bool on) { SetLong(row, 18, on ? 1 : 0); }
inline uint16_t RowTwin(const uint8_t *row) { return Word(row, 22); }
inline uint16_t RowGroup(const uint8_t *row) { return Word(row, 24); }
inline uint16_t RowCheckable(const uint8_t *row) { return Word(row, 26); }

// The rows of the table up to the end row (command 0) or the copy's end.
template <class Fn> void ForEachRow(AIconBarManager *r, Fn fn) {
    if (!r || !r->buttonTable)
        return;
    for (size_t at = 0; at + kRowSize <= r->buttonTableSize; at += kRowSize) {
        uint8_t *row = r->buttonTable + at;
        if (RowCommand(row) == 0)
            break;
        fn(row);
    }
}

inline LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return window ? SendMessageA(window, message, wParam, lParam) : 0;
}
inline WPARAM BarParam(int32_t barId) { return WPARAM(uint32_t(barId)); }
inline bool IsVisible(HWND window, int32_t barId) {
    return window && barId && (Send(window, zvicno72::kIbmBarState, BarParam(barId)) & zvicno72::kBarVisible);
}

// The window the bars belong to: the main frame's client window, else the
// frame.
HWND BarClientWindow();
// The size of one button of a manager window, stepping to a first button
// when none is current.
bool ButtonSize(HWND window, SIZE *size);
// The frame's drawing-bar property: 1 shown by the user, -1 hidden with the
// view, 0 closed.
int32_t DrawingBarProperty();
void SetDrawingBarProperty(int32_t value);

// The command of the OLE-control tools (their number text tells which).
constexpr uint16_t kOleControlTool = 3426;

const DocumentData *CurrentDocument();
uint16_t CurrentModeWord();

// Forgets the enabled states pushed into the bars (the record goes).
void FreeEnableCaches();

// Settings of the bars.
constexpr int32_t kKeyBarsWanted = 590;
constexpr int32_t kKeyDisplayOption = 843;
constexpr int32_t kSectionBars = 376;
constexpr int32_t kKeyDocking = 377;
constexpr int32_t kKeyIconType = 378;
constexpr int32_t kKeyDrawingPlace = 841;

} // namespace iconbars
