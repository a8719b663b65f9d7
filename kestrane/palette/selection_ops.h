// Operations of the palette on the whole selection: the copy of the tab
// order and of the selected objects kept while a tab-order change may
// still be refused.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/kernel/memory.h"

// The palette's setters. Each walks the selected objects from start (the
// page's last object for the whole selection) back through the previous
// links; every selected object has its area made current, is redrawn
// before and after, and gets one object message with "set" (0x2000) in its
// flags and the change mask in their high half.
//
// The members of style that mask names (CopyStyleAttributes' mask), by
// message (the drawing style 7, or its second form); with no object
// selected the selected area takes them instead.
void ApplyStyleMaskToSelection(const ObjectDrawStyle &style, uint16_t mask, uint16_t start, uint16_t message);
// Message 72 with value.
void SetSelectionProperty72(uint32_t value, uint16_t start);
// Message 96 with value's bit 1; flags bit 1 puts that bit into the mask.
void SetSelectionProperty96(uint32_t value, uint32_t flags, uint16_t start);
// The frame-side bits (message 41, low five bits) under mask. With no
// object selected the selected area's flag word takes the low four bits
// instead (mask 0 standing for all four).
void SetSelectionFlags41(uint16_t value, uint16_t mask, uint16_t start);
// The label bits (message 42, bits 5-7) under mask.
void SetSelectionFlags42(uint16_t value, uint16_t mask, uint16_t start);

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
