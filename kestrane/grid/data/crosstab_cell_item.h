// The display item of a crosstab's cells: the value of a summary field for
// the group the cell's row and column positions name. One item, embedded
// in the crosstab range, serves every cell; it is called with the row item
// and the column item of the cell (crosstab axis items, each linked to its
// position). Crosstab cells are not edited.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/grid/model/display_items.h"

class ACrosstabRange;
class AGridAxisItem;

class ACrosstabCellItem : public VDisplayItem {
  public:
    explicit ACrosstabCellItem(ACrosstabRange *owner = nullptr) : range(owner) {}

    int32_t IsActiveObject() const override { return 1; }
    int32_t IsFieldObject() const override { return 0; }
    // The summary value of the cell (itemA the row item) into the shared
    // text buffer; always 1.
    int32_t GetCellText(VItem *itemA, VItem *itemB, const VCellFormat *format) override;
    const char *GetTextOrNull(VItem *itemA, VItem *itemB) override;
    // A summary item's label or formula text; 0 for other cells.
    int32_t GetEditText(VItem *itemA, VItem *itemB, char *buffer, int32_t bufferSize, int32_t mode,
                        std::string *holder) override;
    uint16_t DefaultAlignment(VItem *) override { return kAlignDefaultNumber; }
    int32_t Paint(HDC dc, GridViewHost *view, int32_t x, int32_t y, VItem *rowItem, VItem *columnItem) override;
    int32_t SetCellText(VItem *, VItem *, const char *) override { return 1; }
    // The formats of every level's current item of both positions, the
    // row's first, merged by priority into scratch; answers scratch.
    const VCellFormat *GetEffectiveFormat(GridViewHost *view, VItem *rowItem, VItem *columnItem,
                                          VCellFormat *scratch) override;
    HGLOBAL GetTextBlock() override { return CurrentTextBlock(); }

    // The binding of the summary cell for the total levels of the two
    // items' positions; 0 without a matrix or an empty entry.
    static uint32_t SummaryBinding(const ACrosstabRange *range, VItem *itemA, VItem *itemB);
    // The cell's value as a number (the missing-number value when it has
    // none or no record to read).
    double SummaryValue(VItem *itemA, VItem *itemB);

    ACrosstabRange *range; // not owned

  private:
    // Formats the summary field of kind into the shared buffer with option.
    void FormatSummary(AGridAxisItem *summary, int32_t kind, int32_t option, VItem *itemA, VItem *itemB);
};
