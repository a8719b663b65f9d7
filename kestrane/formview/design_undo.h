// The document's one level of undo and the Cut, Copy, Paste and Undo
// commands of the design view.
//
// Design edits keep the former state of what they change in the objects'
// transfer format; undo puts it back and keeps what it removed, so a second
// undo redoes. The slot lives in the document data and owns its block.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Undo kinds (DocumentData::undoKind).
enum : uint16_t {
    kUndoNone = 0,
    kUndoObjects = 1,    // the buffer: former objects in the transfer format
    kUndoSelection = 2,  // no buffer: undo removes the selection
    kUndoFlow = 3,       // a flow-layout change, by its value
    kUndoFieldValue = 4, // the buffer: a field's undo block
};
// Field types whose undo block holds the old value's own block.
constexpr uint16_t kUndoMemoType = 4, kUndoPictureType = 6;

// Replaces the document's undo state: kind 0 means 1 with a block, 2
// without. Nothing without a current document (the block is freed).
void SetUndoState(HGLOBAL block, uint16_t kind);
// A flow-layout change undone by shifting the columns from the
// selection's left by offset (each undo flips its sign).
void SetFlowUndo(int32_t offset);
// Frees the buffer (a field value's old block with it) and the undo
// scripts; the kind becomes 0.
void ClearUndoState();
// The same for a given document (its data is being freed).
struct DocumentData;
void FreeDocumentUndo(DocumentData *doc);
uint16_t UndoKind();
HGLOBAL UndoBuffer();
// The undo scripts' block as a property of the document window (null
// removes it); the property's block is the slot's (without a document
// window the block is freed).
void SetUndoScript(HWND documentWindow, HGLOBAL block);
// Takes the undo scripts out of the document window (the caller owns them
// then); null when there are none.
HGLOBAL TakeUndoScript(HWND documentWindow);

// The view's display rebuilt with the document kept where it stood: its
// top placement is scrolled into sight again afterwards (an undone or
// pasted chart, or a calculated value that reads its area anew).
void RefreshAfterChartUndo();

// Edit commands' codes passed to an object being edited.
enum : uint32_t { kEditCut = 768, kEditCopy = 769, kEditPaste = 770, kEditUndo = 772 };
// Cut (768) or Copy (769) of the design selection.
void CutCopyCommand(uint32_t code);
// Undo of the design view's last edit; the edited object's answer when
// one is being edited, else 1.
intptr_t UndoCommand();

// Whether the design view takes the edit command (IDM_UNDO, IDM_CUT,
// IDM_COPY, IDM_PASTE, IDM_SELECT_ALL) now: in design, Undo with an undo
// entry, Cut and Copy with a selection, Paste with design objects on the
// clipboard, Select All always.
bool DesignEditCommandEnabled(UINT id);
