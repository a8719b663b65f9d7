// What a dialog page of the editor frame draws, and the frame's title: the
// editing grid over a page's background, aligned with the page's top and
// left edges, and the title formatted from the language library's pattern.
#pragma once

#include <cstdint>
#include <string>

#include "ide/dialog/editor.h"
#include "platform/base/types.h"

namespace zsdo {

// The grid's pen (the class library's colour 15, a pale grey).
constexpr uint32_t kGridColour = 0x00C0C0C0;

// Draws the grid into the update rectangle (platform coordinates) of a page
// pageHeight pixels high: horizontal lines from the top edge down every
// vertical spacing, vertical ones from the left edge every horizontal
// spacing. 1 when it drew, 0 when the grid is not shown; a spacing below
// one pixel draws no lines of its direction.
int32_t paintGrid(HDC dc, const RECT &update, int32_t pageHeight, const GridSettings &grid);

// The title buffer holds 516 bytes: the pattern's first "%s" takes the
// document's name, and a longer title is cut to 515 characters.
constexpr size_t kTitleBytes = 516;
std::string formatFrameTitle(const std::string &pattern, const std::string &documentName);

} // namespace zsdo
