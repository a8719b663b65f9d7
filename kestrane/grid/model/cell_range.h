// Cell ranges: a block of cells between two corners with the display items
// of the cells that carry formats of their own, and the format services of
// a grid selection (gather the common format, apply a change to cells,
// rows or columns).
//
// Ownership of the display items: the range does not delete the items of
// cellItems, and its copies share them. Whoever owns the range's source
// (the grid data, or the view holding the selection) owns them: it frees
// them once, through FreeCellItems, before the last range sharing them
// goes.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "kestrane/grid/model/cell_format.h"
#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/model/positions.h"

// What agrees among the gathered cells.
struct FormatAgreement {
    FontAgreement font;
    uint32_t line;
    uint32_t fill;
    uint32_t text;
    uint16_t option; // bits 1 << field type of the cells seen
};

// A format change: the source format with the new values, which font
// members change, and the mask (cell_format.h's kChange* bits).
struct FormatChange {
    const VCellFormat *source;
    FontChanges font;
    uint16_t mask;
};

// Stored display items of a range are bounded by this count.
constexpr uint16_t kMaxStoredCellItems = 0x7FFF;

class VCellRange : public VCellRangeBase {
  public:
    VCellRange() = default;
    VCellRange(const VPos *x, const VPos *y) : VCellRangeBase(x, y) {}
    // Frees the display items only when it made them itself (read or
    // copied onto other axes) and nobody took them over.
    ~VCellRange() override;

    VCellRangeBase *Clone() const override;
    VDisplayItem *SharedDisplayItem() override { return &sharedItem; }
    VDisplayItem *DisplayItemAt(VPos *row, VPos *column) override;
    void AddDisplayItem(VDisplayItem *item) override { cellItems.push_back(item); }
    // common: a VCellFormat; agreement: a FormatAgreement; mask: in and out
    // (the first-call bit is cleared).
    void GatherFormat(GridViewHost *view, VCellFormat *common, void *agreement, uint16_t *mask) override;
    // changes: a FormatChange (its source and mask are the ones given).
    void ApplyFormat(GridViewHost *view, const VCellFormat *source, const void *changes, uint16_t mask) override;
    uint16_t Kind() const override { return kKindCellRange; }
    int32_t Write(ATypedArchive &ar) const override;

    // Reads the stored items; their positions are put on the axes by
    // Reseat.
    static int32_t Read(ATypedArchive &ar, VCellRange **out);
    // Reads the stored items into this empty range (which then owns them).
    int32_t ReadRangePart(ATypedArchive &ar);
    // Gives copy clones of this range's positions and shares its items.
    void CloneInto(VCellRange *copy) const;
    // Gives copy its own copies of this range's items, over other axes.
    void CopyItemsInto(VCellRange *copy, VAxis *columns, VAxis *rows) const;
    // Puts the anchor, corners, references and the stored items' positions
    // on the two axes.
    void Reseat(VAxis *columns, VAxis *rows);
    // Frees the display items (for the owner of the range's source).
    void FreeCellItems();
    // A new range over other axes holding its own copies of this range's
    // display items (formats cloned, positions re-made by index): for a
    // deep copy of a grid, whose copy must not share items with the source.
    VCellRange *CopyOnto(VAxis *columns, VAxis *rows) const;

    std::list<VDisplayItem *> cellItems; // not owned (see above)
    VDisplayItem sharedItem;
    // Set by Read and CopyOnto: the items are this range's until its owner
    // frees them (FreeCellItems), so a range dropped on a reading error
    // leaves nothing behind.
    bool ownsItems = false;

  private:
    struct StoredCell {
        int32_t column;
        int32_t row;
    };
    std::list<StoredCell> stored_; // indexes of items read, until Reseat
};

// Steps (column, row) through the range row by row; the display item of
// the cell reached, or null when the walk is over.
VDisplayItem *NextCellInRange(VCellRangeBase *range, std::unique_ptr<VPos> *column, std::unique_ptr<VPos> *row,
                              bool first);
void AccumulateCommonFormat(const VCellFormat &format, VCellFormat *common, FormatAgreement *agreement, uint16_t *mask,
                            VItem *rowItem, VItem *columnItem);
void AccumulateCommonColours(const VCellFormat &format, VCellFormat *common, FormatAgreement *agreement, uint16_t mask);
void ApplyAxisSelectionFormat(VAxis *axis, GridViewHost *view, const VCellFormat &source, const FontChanges &changes,
                              uint16_t mask);
void GatherAxisSelectionFormat(VAxis *axis, GridViewHost *view, VCellFormat *common, FormatAgreement *agreement,
                               uint16_t *mask);
// Every item of the axis's selected span (from its start to its end) takes
// value through the items' value setter (a crosstab item's summary kind;
// argument: the setter's variant flag). Nothing without a whole span.
void SpanApplyItemValue(VAxis *axis, GridViewHost *view, int32_t value, int32_t argument);
// Every item of the axis's selected span asked for its value through the
// items' value query (argument: the query's variant flag): whether any
// answered; out gets their common value, 0xFFFF when they differ.
bool SpanItemValue(VAxis *axis, GridViewHost *view, int32_t *out, int32_t argument);
