// Screenshots: what a DC or a window shows, written as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace testkit {

// Writes the pixels of a DC (a memory DC's bitmap, the screen, or a window
// DC's part of the screen) to an 8-bit RGB PNG. False when the DC has no
// pixels or the file cannot be written.
bool Screenshot(HDC dc, const std::string &png_path);
// The same for a window, through the window system's DC provider (false
// while no window system is installed).
bool Screenshot(HWND window, const std::string &png_path);

// Writes 0x00RRGGBB pixels (row by row) as an 8-bit RGB PNG.
bool WritePng(const std::string &png_path, int width, int height, const std::vector<uint32_t> &pixels);

// Reads an 8-bit RGB or RGBA PNG back as 0x00RRGGBB pixels.
bool ReadPng(const std::string &png_path, int *width, int *height, std::vector<uint32_t> *pixels);

} // namespace testkit
