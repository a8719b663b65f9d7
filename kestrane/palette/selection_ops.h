// Operations of the palette on the whole selection: the copy of the tab
// order and of the selected objects kept while a tab-order change may
// still be refused.
#pragma once

#include <cstdint>

// Frees the kept copy and keeps a new one of the current view's tab-order
// chain and selection; 1, or 0 without memory (then none is kept). The
// argument is not used.
int TakeTabOrderSnapshot(intptr_t unused);

// Applies the format of the hidden display-format dialog to the selection
// when it differs from the one in effect: table objects take it, and so do
// the field boxes whose field types the dialog's kind word covers (a
// picture field's box keeps its own). Returns 1 when a format was applied;
// 0 when nothing changed, or at once for a non-zero flag.
int ApplyPaletteFormatToSelection(int flag);

// Lays out and repaints the current view after a palette change; the
// selected area stays selected (and marked) when keepArea is set. 1 when
// there was nothing to lay out (no document or view, or a view drawn
// directly), else 0.
int RefreshViewAfterPalette(int keepArea);

// The script object that stands for the selection: none until the design
// things have script objects of their own.
void *GetSelectionScriptObject();
