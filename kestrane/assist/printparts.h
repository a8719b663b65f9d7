// The worksheet print layout's title, date and page number made by the
// part assistants: each hook makes an owner-less part over the area it is
// given (the title as wide as its text, centred; the date in the area's
// left half, the page number right-aligned in its right half).
#pragma once

// Fills the grid print layout's part hooks. Each box is measured with the
// font of the style its text object takes.
void InstallPrintLayoutParts();
