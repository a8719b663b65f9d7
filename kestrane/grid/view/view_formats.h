// The formats of what is selected in a grid view: read for the properties
// palette and the style commands, changed by them (undoably, unless the
// view renders for a table object), and copied as a whole for a later
// paste (the format painter).
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/grid/model/cell_format.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/view/view_window.h"

struct DocumentData;

// What an entry reads or changes.
enum : uint32_t {
    kSelectionFont = 0x01,
    kSelectionColours = 0x02,
    kSelectionFlagBits = 0x04,
    kSelectionOption = 0x08,
    kSelectionWithHeaders = 0x10, // reading the font: the header formats too; changing: the headers only
};
// Colour flags of a change: which colours it sets.
enum : uint32_t {
    kSetLineColour = 0x0001,
    kSetFillColour = 0x0002,
    kSetShadowColour = 0x0004,
    kSetTextColour = 0x2000,
};
// A render flag of views that keep no undo state while their formats
// change (a table object's grid).
constexpr uint32_t kRenderFormatsWithoutUndo = 0x0040;

struct SelectionStyle {
    FontSpec font{};
    ObjectDrawStyle colours{}; // line, fill, text and shadow colour, line width and style
    uint16_t flagBits = 0;     // the low four bits of the format's first word
    uint16_t option = 0;
    uint16_t secondOption = 0;
};

// The common format of the selection: what asks for (one of the kSelection
// bits). 0 without axes, a selection or while the document redraws.
int32_t GetSelectionCellStyle(mmViewWin *view, uint32_t what, SelectionStyle *out);
// Sets what (kSelection bits) of style on the selection; colourFlags say
// which colours. 0 when nothing could be changed.
int32_t ApplySelectionCellStyle(mmViewWin *view, uint32_t what, const SelectionStyle &style, uint32_t colourFlags);

// A copy of the selection's formats: the header pair and the cell pair
// (each a common format and what agreed in it), each possibly none.
struct SelectionFormats {
    std::unique_ptr<VCellFormat> headerSource, cellSource;
    FormatAgreement headerAgreement{}, cellAgreement{};
};
std::unique_ptr<SelectionFormats> CopySelectionFormats(mmViewWin *view);
// Applies a copy onto the view's selection (undoably).
void PasteSelectionFormats(mmViewWin *view, const SelectionFormats &formats);
// The document's held copy of a worksheet selection's formats (the format
// painter of grids): taken over, the one held before deleted.
void HoldSelectionFormats(DocumentData *document, std::unique_ptr<SelectionFormats> formats);
const SelectionFormats *HeldSelectionFormats(const DocumentData *document);
// Unless the view is stand-alone, the current document's held copy is
// deleted and the command states are refreshed at the next idle time.
void DropHeldSelectionFormats(mmViewWin *view);
// The borders of the cell an item of level (0 for items without levels)
// paints next, kept in the view's drawState: while a row's cells are drawn (kRenderRowCells) a
// border comes from the item painted before when this one lies below that
// one's level, else from the item's cell format (the view's default cell
// format when it has none). A brush is made for a drawn border whose colour
// changed. 0 without a record axis, else the last brush made, else the
// view's address.
uintptr_t SelectCellDrawState(mmViewWin *view, const VItem *item, int16_t level);
// Deletes the brushes of the view's drawState and resets it (after every
// pane paint): its words 0, its colours none (0xFF000000).
void ReleaseCellDrawState(mmViewWin *view);
// The copy-format command: the held copy is dropped when the document
// holds one (and the view is not stand-alone), else the selection's formats
// become the document's held copy.
void ToggleHeldSelectionFormats(mmViewWin *view);
// The grid hooks of the held copy (pending, pasted onto a view, dropped),
// the format painter's drop while a worksheet is current, and the copy
// freed with the document data.
void InstallHeldSelectionFormats();
// Drops the view's cached common formats (the selection changed).
void DropSelectionFormatCache(mmViewWin *view);
