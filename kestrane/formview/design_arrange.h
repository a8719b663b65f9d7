// The Arrange commands of the design view: aligning the selection, its
// place in the drawing order and Select All. Each command that changes
// objects first makes the selection's former state the undo entry.
#pragma once

#include <cstdint>

// Alignment flags: horizontal 0x08 left, 0x10 centres, 0x20 right; vertical
// 0x100 top, 0x200 centres, 0x400 bottom; 0x80 / 0x1000 no horizontal /
// vertical gap.
void AlignSelection(uint16_t flags);
// The alignment flags of commands 4272-4277; 0 for another command.
uint16_t AlignFlagsOfCommand(unsigned command);

// The selected objects move to the front, the back, or one step, keeping
// their order among themselves.
void BringSelectionToFront();
void SendSelectionToBack();
void MoveSelectionForward();
void MoveSelectionBackward();

// Makes the selected objects one group (two or more), selected; takes every
// selected group apart, its members staying selected.
void GroupSelection();
void UngroupSelection();

// Selects every object (the pointer tool) or every object of the current
// tool's kind; the undo entry is cleared.
void SelectAllCommand();

// Shows the tab order's badges (the order kept on the view window so that
// it can be given back) or, when they are shown, hides them and lets the
// kept order go. Everything is deselected and the undo entry cleared.
void ToggleTabOrderDisplay();
// Design switches between the layout alone and the layout with the
// current record's data (the tab order's badges, when shown, stay).
void ToggleDesignDrawing();
