// The about box (template 32764) and the start-up splash screen (template
// 32722): a palette-managed picture with six lines of text and the version
// drawn over it, which closes after two seconds (or at once on request),
// brings the main frame to the top and posts it 0x404 (the start goes on).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

INT_PTR ShowAboutBox();
INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Item 105's text with the version (a further ".0" while Alt is down).
BOOL FillVersionText(HWND dialog);
// The build stamp of a date written as "Jun  1 1999": " 6 1999" ("--" for
// a month that is none of the twelve).
void FormatBuildStamp(const char *date, char *out, size_t size);

INT_PTR CALLBACK SplashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Creates the splash window over the hidden frame; false when it could not
// be made (its picture missing or damaged): the caller posts 0x404 itself.
bool ShowSplashWindow();

// The splash picture's layout in its resource bytes: colour-table entries
// and image size; false when the bytes do not hold a whole picture.
struct SplashDibLayout {
    uint32_t colours;
    uint32_t imageSize;
};
bool MeasureSplashDib(const uint8_t *bytes, size_t size, SplashDibLayout *layout);

// The lines of the splash text in a client area lines high: the line of the
// first of the six texts, and the top of the version text.
int SplashFirstTextLine(int lines);
int SplashVersionTop(int clientHeight);
