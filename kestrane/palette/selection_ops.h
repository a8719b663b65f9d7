// Operations of the palette on the whole selection: the copy of the tab
// order and of the selected objects kept while a tab-order change may
// still be refused.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/kernel/memory.h"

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

// The script object that stands for the selection: of the one object or
// group; of a selected strip, container or panel; of the view when nothing
// is selected. Null without a current view, object table or palette state,
// for several objects or text being edited, and when the thing has none.
void *GetSelectionScriptObject();

// Where the program's script objects are looked up (an empty slot: none).
struct SelectionScriptHooks {
    // The script object registered for a design object.
    void *(*findObject)(DesignObject *object) = nullptr;
    // The script object of a part of view: a strip (codes 1-4, with its
    // container), a container (16, 17) or a container's panel.
    void *(*findPart)(HGLOBAL view, const AreaRef &area) = nullptr;
    // The script object of the view whose data is view.
    void *(*findView)(HGLOBAL view) = nullptr;
};
SelectionScriptHooks &SelectionScriptServices();
