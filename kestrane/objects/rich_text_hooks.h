// Rich text of PicturePlus fields (values tagged "VRTF"): the four hooks
// the PicturePlus procedure calls for them, filled with the program's own
// and replaceable by the outside export library "KSRRTEXT.DLL" (bound once
// from the program directory; its "InitRX" gets the services table and the
// hooks). The viewing libraries "KSRTX.DLL" and "KSRTXVLM.DLL" are bound
// from the program directory on first use; when either is missing (or
// refuses the language) the failed flag is set and the hooks stay passive,
// so the PicturePlus procedure alone draws and handles the field.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

using RichTextPaintFn = void (*)(DesignObject *object, HGLOBAL valueBlock, uint32_t paintFlags, uintptr_t data);
using RichTextEditFrameFn = ObjectResult (*)(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
using RichTextPreFn = ObjectResult (*)(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data,
                                       void **stateOut, int *handledOut);
using RichTextPostFn = ObjectResult (*)(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data,
                                        void *state, ObjectResult result);
struct RichTextHookTable {
    RichTextPaintFn paint;         // 0: a "VRTF" value painted
    RichTextEditFrameFn editFrame; // 1: non-zero: the frame is drawn again around the edit frame
    RichTextPreFn pre;             // 2: on entry; handled skips the procedure's own handling
    RichTextPostFn post;           // 3: on exit; the final result
};
RichTextHookTable &RichTextHooks();

// The value of a PicturePlus field for the paint or message data (the
// PicturePlus procedure fills it); null: no value.
using RichTextValueFn = HGLOBAL (*)(DesignObject *object, uintptr_t data);
RichTextValueFn &RichTextValueSource();
// Hands a value of the source back (null: the source keeps its values).
using RichTextValueReleaseFn = void (*)(DesignObject *object, HGLOBAL value);
RichTextValueReleaseFn &RichTextValueRelease();
// Whether a value block is tagged "VRTF" (at offset 10).
bool IsRichTextValue(HGLOBAL value);
// The parts of a stored rich-text value that the viewing library's note is
// made from: behind the tag, the note data (from offset 23: a 16-bit word,
// a 32-bit word, a one-byte flag and the flag's text up to offset 40), then
// a table of 34-byte entries (their count at offset 46) and 8 bytes more,
// then the remaining bytes. Every part lies inside the value.
struct RichTextBlock {
    const uint8_t *noteData;
    size_t noteSize;
    uint16_t word;
    uint32_t longWord;
    uint8_t flag;
    const uint8_t *text;
    size_t textSize;
    const uint8_t *table;
    uint16_t tableEntries;
    size_t tableSize;
    const uint8_t *rest;
    size_t restSize;
};
// The parts of the size bytes of a value; false when it is not tagged
// "VRTF" or its table does not fit in it.
bool ReadRichTextBlock(const uint8_t *bytes, size_t size, RichTextBlock *out);

// The program's own hooks.
void RichTextPaintHook(DesignObject *object, HGLOBAL valueBlock, uint32_t paintFlags, uintptr_t data);
ObjectResult RichTextEditFrameHook(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
ObjectResult RichTextPreHook(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data, void **stateOut,
                             int *handledOut);
ObjectResult RichTextPostHook(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data, void *state,
                              ObjectResult result);

// A rich-text control of the viewing library (null, and the failed flag
// set, when the libraries cannot be bound).
HWND BindRichTextLibraries(HWND parent, uint16_t identifier, uintptr_t data);
bool RichTextLibrariesFailed();
// The program's initialisation of the export binding: changes nothing.
int RichTextInitDefault(void **services, RichTextHookTable *hooks);
// The binding of the export library: its module (0 none) and the tried
// flag (1 once binding was attempted); the program keeps one.
struct RichTextBinding {
    HMODULE module;
    uint32_t tried;
};
RichTextBinding &RichTextExportBinding();
// Binds "KSRRTEXT.DLL" once per binding record (the tried flag); without
// the library, its "InitRX" or with "InitRX" answering 0 the program's
// hooks stay.
void BindRichTextExport(RichTextBinding &binding = RichTextExportBinding());
bool RichTextExportTried();
// At shut-down: frees the module when one is bound and clears the handle.
void FreeRichTextExport(RichTextBinding &binding = RichTextExportBinding());
// Forgets every binding and puts the program's hooks back (for a restart).
void ResetRichText();
constexpr int kRichTextServiceCount = 25;
// The services table handed to the export library, in its fixed order:
// window point mapping, the area hit test, the program directory, a
// field's value, an area's rectangle, the painting guard, the shared
// rectangle, text extents in millimetres, the drawing style, the language
// code text, the drawing, view, print, mapping and alternate contexts' and
// main frame's words, heap blocks made and freed, the current document's
// word, document rectangles to device ones (at the zoom and at 100 %), a
// field set from a block, the menu bar rebuilt, the colour key and the
// typeface lookup of the writer.
struct RichTextServices {
    void *entry[kRichTextServiceCount];
};
void FillRichTextServices(RichTextServices *services);
// The 1-based place of a colour in the writer's colour table, added at its
// end when absent (0 when its 256 places are taken); cleared per document
// (each rich-text header starts a new table).
constexpr int kColourKeysMax = 256;
int RegisterColourKey(uint32_t colour);
void ClearColourKeys();
// The colours numbered so far (number n is entry n - 1).
const std::vector<uint32_t> &ColourKeys();
// 1 while a rich-text value is painted.
uint32_t &RichTextPaintGuard();
