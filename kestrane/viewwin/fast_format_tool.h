// The format painter of a document: picking a look up from the selected
// design objects or the selected area of the current view, and ending the
// tool. The document data holds the picked-up style (formatPainter, an
// AFastFormatTempStyle the document owns; null while the tool is off).
#pragma once

#include <cstdint>

struct DocumentData;
class AFastFormatTempStyle;

// The tool button of the format painter.
constexpr uint16_t kFastFormatToolCommand = 3410;
// The set-cursor message's hit word: client area, mouse move.
constexpr uint32_t kCursorClientMouseMove = 0x2000001;

// What the tool asks of the subsystems above it; an empty slot does nothing.
struct FastFormatToolHooks {
    // The tool button shown latched (post: latched at the next idle time).
    void (*selectToolButton)(uint16_t command, int post); // filled in program/program.cpp
    // When the current view is a grid view holding its own copy of the
    // selection's formats, that copy is dropped and 1 answered; else 0.
    int (*dropHeldGridFormats)(); // filled in grid/view/view_formats.cpp
};
FastFormatToolHooks &FastFormatToolServices();

// The document's fast-format style (null when the tool is off).
AFastFormatTempStyle *HeldFastFormat(DocumentData *document);
// Starts the tool from the current view's selection, or ends it when a
// style is held already; the view window's cursor is refreshed either way.
void PickUpFastFormat(DocumentData *document);
// Ends the tool (a grid view's own format copy goes first).
void DropFastFormat(DocumentData *document);
// The document's style is freed with its data (the view services' slot).
void InstallFastFormatTool();
