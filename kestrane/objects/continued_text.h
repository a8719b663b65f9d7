// Continued text (kind 21): one text that flows across the pages of a form
// of several pages, as in a letter. Each page's body holds one object of
// the kind; the first page's object owns the text block and a chain of six
// linked formatted-text controls (one per page), in which the text
// overflows from one control into the next. Editing, drawing and merging go
// through the chain, and a later page exists only while the text reaches
// it.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

constexpr int kContinuedControls = 6;
constexpr uint16_t kContinuedPagesMax = 5;

// The chain's states and flags.
enum : uint8_t {
    kChainEditing = 1,
    kChainDisplayMarkers = 2,
    kChainMerged = 3,
};
enum : uint8_t {
    kChainCaretPageChange = 0x04,
    kChainControlsPlaced = 0x08,
    kChainRedrawChecked = 0x10,
};

// A block of the document's sub-heap, hanging from the first page's object.
struct ContinuedTextChain {
    ContinuedTextChain *self;
    int32_t recordStamp; // the record shown when the text was last merged
    uint8_t state;       // kChain*: 0 nothing loaded yet
    uint8_t chainFlags;
    HWND controls[kContinuedControls]; // page n uses slot n - 1
    const void *loadedBlock;           // the block the controls were loaded from
};

// The chain of a first page's object (null for a later page's).
ContinuedTextChain *ContinuedTextChainOf(const DesignObject *object);
// The characters the control of page n (1-based) holds; 0 without a chain
// or a control.
uint32_t ContinuedPageTextLength(const DesignObject *first, uint16_t page);
// Whether the chain of the first page's object is being edited.
bool ContinuedTextBeingEdited(const DesignObject *first);
// The first page's text into the chain (the controls made and placed on
// first use), its markers shown (kConvertToDisplay) or merged with record
// (kConvertMerge). False when there is no chain or no control.
bool LoadContinuedText(DesignObject *first, int mode, void *record);
// A named style applied to the continued text of the current view: the
// objects of pages 5 down to 1, the text loaded afresh when next drawn.
void ApplyStyleToContinuedText(int32_t styleRef);
// A notification of a control of the chain (from the view window's
// commands); 1 when control belongs to the chain.
ObjectResult ContinuedTextNotify(HWND control, uint32_t code);

ObjectResult ContinuedTextObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
