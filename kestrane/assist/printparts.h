// The worksheet print layout's title, date and page number made by the
// part assistants: each hook makes an owner-less part over the area it is
// given (the title as wide as its text, centred; the date in the area's
// left half, the page number right-aligned in its right half).
#pragma once

// Fills the grid print layout's part hooks. The program does not install
// them yet: their boxes are measured with the default text font, so a
// title or page number in a larger style is cut; until then the grid's own
// layout parts stand in.
void InstallPrintLayoutParts();
