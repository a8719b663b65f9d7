// The data pane of crosstab views. It paints and hit-tests as the grid
// pane does, with three differences: its cells are never edited in place; a
// selection made at an inner level of a header (a quarter of a year, say)
// is shown again in every group of the outer level that the pane shows
// (each quarter of that kind in every shown year); and when the view is
// rendered as text the selected block is written into the view's table of
// cell texts with its row and column labels, instead of being inverted.
#pragma once

#include <cstdint>

#include "kestrane/grid/panes/grid_pane.h"

class VCrosstabHeaderPane;
class TextTable;

class ACrosstabPane : public AGridPane {
  public:
    ACrosstabPane(mmViewWin *owner, RECT *geometry, int32_t index) : AGridPane(owner, geometry, index) {}

    // Crosstab cells are not edited in place.
    int32_t BeginCellEdit(int32_t) override { return 0; }
    void DrawSelection(HDC dc) override;
    void OnSelectionChanged(const VCellCorners &range) override;
    // The block inverted, or in text rendering written into the view's
    // table of cell texts.
    virtual void RenderRange(HDC dc, const VCellCorners &range);

  private:
    // The crosstab header of this pane on axis (the column header for the
    // column axis), or null.
    VCrosstabHeaderPane *HeaderOn(VAxis *axis) const;
    // The axis whose header selection repeats (column axis first), or null.
    VAxis *RepeatingAxis() const;
    void WriteRangeText(const VCellCorners &range, TextTable *table);
};

// The panes a view builds: crosstab panes when it shows a crosstab, else
// the header (orientation 1: column) and data panes of worksheets.
VHeaderPane *MakeHeaderPane(mmViewWin *view, RECT *geometry, int32_t orientation);
AGridPane *MakeDataPane(mmViewWin *view, RECT *geometry, int32_t index);
