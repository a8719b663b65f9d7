// Display items: one stands for one cell of a grid view. It makes the
// cell's text from the record of its row and the field of its column,
// finds the cell's effective format, paints the cell, and hands out and
// stores edit text. One shared display item serves every cell without a
// format of its own; a cell with its own format gets its own item, kept by
// the cell range.
//
// Cell text: every display item writes into the one shared text buffer
// (grid_state.h), so a cell's text is valid until the next cell is asked;
// callers use (or copy) it at once. Copies into the buffer are bounded by
// its size, and the formatter gets at most 256 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/grid/model/cell_format.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/model/positions.h"
#include "kestrane/objects/object.h"
#include "kestrane/viewwin/cell_editor.h"

// Object command 87 (DoObjectCommand): what a cell's display item hands
// back: a copy of the cell's template, detached (no procedure, no kind
// data: its drawing style, flag word and rectangle), and, copied into
// record (the caller's, of the same join), the record of the cell's row.
struct CellTemplateRequest {
    DesignObject templ{};
    AJoinRecord *record = nullptr;
};
constexpr int32_t kObjectCommandTemplate = 87;

// What GetCellText found out about a cell.
struct CellTextInfo {
    bool error;     // the column's definition failed ("#ERR#")
    bool textBlock; // the text is in CurrentTextBlock()
    FieldID field;  // the field shown (0 none)
};

// Alignment words (font-flag bits, with 0x2000 marking a default).
constexpr uint16_t kAlignDefaultNumber = 0x3040;
constexpr uint16_t kAlignDefaultText = 0x3010;
constexpr uint16_t kAlignMask = 0x3870;
constexpr const char *kCellErrorText = "#ERR#";
// Buffer size the painted error marker (string 33585) is loaded with.
constexpr int kCellErrorMarkerSize = 4;
constexpr int32_t kCellTextInset = 3; // pixels
constexpr int32_t kFieldTableCalculated = 0x7FFF;
constexpr int32_t kFieldTableAlias = 0x7FFD;
// CreateEditor flags.
constexpr uint32_t kEditorMayFormula = 0x0002;

class VDisplayBase : public VObject {
  public:
    VDisplayBase();
    // The in-place editor of the cell (row, column) in site; null when the
    // cell opens none. flags bit 0x02: calculated columns may get the
    // formula editor.
    virtual VCellEditor *CreateEditor(GridViewHost *, CellEditSite *, VItem *, VItem *, uint32_t) { return nullptr; }
    virtual int32_t GetCellText(VItem *, VItem *, const VCellFormat *) { return 0; }
    virtual const char *GetTextOrNull(VItem *, VItem *) { return nullptr; }
    virtual int32_t GetEditText(VItem *, VItem *, char *, int32_t, int32_t, std::string *) { return 0; }
    virtual uint16_t DefaultAlignment(VItem *) { return 0; }
    virtual int32_t Paint(HDC dc, GridViewHost *view, int32_t x, int32_t y, VItem *rowItem, VItem *columnItem);
    virtual int32_t SetCellText(VItem *, VItem *, const char *) { return 0; }
    // A value handed to the cell (a chosen list entry's data word).
    virtual int32_t SetCellData(VItem *, VItem *, uint32_t) { return 0; }
    virtual VCellFormat *GetFormat() { return nullptr; }
    // The format a cell shows: built into scratch when it comes from the
    // items, else a format of the item or view (never null with a view).
    virtual const VCellFormat *GetEffectiveFormat(GridViewHost *view, VItem *rowItem, VItem *columnItem,
                                                  VCellFormat *scratch);
    virtual HGLOBAL GetTextBlock() { return nullptr; }
    // An object command for the cell's template (see VDisplayItem).
    virtual int32_t DoObjectCommand(GridViewHost *, int32_t, uintptr_t, AJoinRecord *) { return 0; }
};

class VDisplayItem : public VDisplayBase {
  public:
    VDisplayItem() = default;
    // A cell's own item: copies of both positions, format taken over.
    VDisplayItem(const VPos *row, const VPos *column, VCellFormat *format);
    ~VDisplayItem() override = default;

    int32_t IsActiveObject() const override { return 1; }
    VCellEditor *CreateEditor(GridViewHost *view, CellEditSite *site, VItem *rowItem, VItem *columnItem,
                              uint32_t flags) override;
    int32_t GetCellText(VItem *itemA, VItem *itemB, const VCellFormat *format) override;
    const char *GetTextOrNull(VItem *columnItem, VItem *rowItem) override;
    int32_t GetEditText(VItem *rowItem, VItem *columnItem, char *buffer, int32_t bufferSize, int32_t mode,
                        std::string *holder) override;
    uint16_t DefaultAlignment(VItem *columnItem) override;
    int32_t Paint(HDC dc, GridViewHost *view, int32_t x, int32_t y, VItem *rowItem, VItem *columnItem) override;
    int32_t SetCellText(VItem *rowItem, VItem *columnItem, const char *text) override;
    VCellFormat *GetFormat() override { return format.get(); }
    const VCellFormat *GetEffectiveFormat(GridViewHost *view, VItem *rowItem, VItem *columnItem,
                                          VCellFormat *scratch) override;
    HGLOBAL GetTextBlock() override { return CurrentTextBlock(); }
    // Hands an object command to the template of the cell's column, as a
    // form hands it to a field box: picture columns use the display
    // template (a picture field without frame or fill) given the column's
    // field, others the column's cell template. Code 87 (argument: a
    // CellTemplateRequest) hands a copy of the template and the row's
    // record out and answers 0; codes 24, 33, 39 and 45 run on the document's current
    // record (record), when its field may be changed; any other code runs
    // with the row's record as the document's current record, which is
    // written afterwards. The template is ended afterwards. The procedure's
    // answer, 0 when it did not run.
    int32_t DoObjectCommand(GridViewHost *view, int32_t code, uintptr_t argument, AJoinRecord *record) override;

    // What the last GetCellText of any item found.
    static const CellTextInfo &LastCellText();

    VPos *currentColumn = nullptr; // not owned
    VPos *currentRow = nullptr;
    std::unique_ptr<VPos> ownRow;
    std::unique_ptr<VPos> ownColumn;
    std::unique_ptr<VCellFormat> format;
};

// The alignment a cell is drawn with: the format's when it was set
// explicitly, else right for numbers and error cells, else left.
uint16_t CellAlignment(const VCellFormat &format, VItem *columnItem, bool errorCell);
// Whether a cell's text is drawn on one line (else the multi-line path):
// copies always, else text that is not a text block and holds no carriage
// return, line feed or tab.
bool CellTextOnOneLine(const char *text, bool textBlock, uint32_t renderFlags);

// Text wrapped over several lines in a cell: the rectangle it is drawn in
// (inset at the aligned side, moved down for middle and bottom alignment),
// the DrawText format, and the height left over (negative when the text is
// taller than the cell).
struct WrappedText {
    RECT block;
    UINT format;
    int32_t spare;
};
// Whether the cell, in whole lines times whole average characters, holds
// fewer characters than length.
bool CellHoldsFewerCharacters(HDC dc, const RECT &cell, size_t length);
WrappedText PlaceWrappedText(HDC dc, const char *text, int length, const RECT &cell, uint16_t align, int32_t inset,
                             int32_t pixel);
