// Between the paper files (paper.cpp) and the paper dialog (paperdlg.cpp).
#pragma once

#include <vector>

#include "book/print/print_private.h"

// Built-in size n (string 600 + n): its metric flag, and its width and
// height into the caller's; 0 x 0 with error 41 when the string is missing.
int32_t PaperBuiltinSize(uint32_t n, int32_t *width, int32_t *height);
// The built-in sizes from 0 up to the first the language module lacks.
std::vector<BuiltinSize> PaperBuiltinSizes();
// Writes the paper's file (a new table entry and file name for a new name);
// 0 with a pending error when a file step fails.
int32_t PaperSave(HWND window, const PAPER &paper, LPCSTR name);
// Deletes the name's table entry and its file (a file of the layouts
// folder only).
int32_t PaperRemoveEntry(HWND window, LPCSTR name);
