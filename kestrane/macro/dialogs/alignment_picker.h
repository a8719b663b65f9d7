// The 3x3 alignment picker of the properties palette: the procedure the
// palette installs on its picture-alignment button. A click, a drag or an
// arrow key picks a column (left, centre, right) and a row (top, middle,
// bottom) and applies them to the selected objects' alignment bits.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Sets the column (wParam) and row (lParam) shown, applying nothing.
constexpr UINT kPickerSetCell = 1044;
// WM_COMMAND with wParam -1: the initial cell (column low, row high half of
// lParam); with wParam 1: the image, a cursor resource id in lParam's low
// half (0 keeps it).
constexpr WPARAM kPickerCreate = WPARAM(-1);
constexpr WPARAM kPickerImage = 1;
constexpr uint16_t kPickerDefaultImage = 29995;
// Alignment bits of a design object's flag word.
constexpr uint16_t kPickerFlagsMask = 0xF0;

LRESULT CALLBACK AlignmentPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The chosen cell (for tests and the palette): column and row, 0-2.
void AlignmentPickerCell(int32_t *column, int32_t *row);
