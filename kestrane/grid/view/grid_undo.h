// Undo records of grid views: one per view, made before a change and
// asked to restore when Edit > Undo runs. A record keeps a copy of the
// view's grid and where its four header panes stood (a change of layout or
// formats restores that); a content record also keeps the old texts of the
// changed cells (in the "TV Text" form) and the cell they start at, and
// restores only those.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/grid/model/positions.h"
#include "zvsqry01/join.h"
#include "platform/kernel/memory.h"

class AGridData;
class mmViewWin;
struct AJoinRecord;

class AGridUndoRecord {
  public:
    // A snapshot of view's grid and header positions.
    explicit AGridUndoRecord(mmViewWin *view);
    virtual ~AGridUndoRecord();
    AGridUndoRecord(const AGridUndoRecord &) = delete;
    AGridUndoRecord &operator=(const AGridUndoRecord &) = delete;

    // Puts the view back as it was recorded; 1 when something was restored.
    virtual int32_t Restore();
    virtual int32_t HoldsContents() const { return 0; }
    // The copy of the grid the record restores (told of field and format
    // renumbering as the view's own grid is).
    AGridData *SnapshotGrid() const { return grid_.get(); }

  protected:
    mmViewWin *view_;
    std::unique_ptr<AGridData> grid_;
    // The first positions of the column header panes, then of the row
    // header panes, as indexes on their axes (-1: none).
    int32_t headerIndexes_[4] = {-1, -1, -1, -1};
};

class AGridContentUndoRecord : public AGridUndoRecord {
  public:
    // Positions are copied; texts ("TV Text") is taken over.
    AGridContentUndoRecord(mmViewWin *view, const VPos *column, const VPos *row, HGLOBAL texts);
    ~AGridContentUndoRecord() override;

    // Writes the old texts back from the recorded cell; nothing when that
    // cell is no longer in the grid.
    int32_t Restore() override;
    int32_t HoldsContents() const override { return 1; }

  private:
    std::unique_ptr<VPos> column_, row_;
    HGLOBAL texts_;
};

// Edit > Undo of a grid view (command 4201): an open editor's own undo
// first, then the document's pending field change, then the view's undo
// record. 1 when something was undone.
int32_t UndoGridChange(mmViewWin *view);
// A cell's field value changed on record: the document's field undo is
// set and remembered as that record's (its ID in the field's table), so
// that Undo puts the old value back into that record alone, also after the
// record was written.
void NoteFieldUndoRecord(mmViewWin *view, AJoinRecord *record, FieldID field);
// Whether the document's field undo can act on the view's current record:
// the record being changed, or the one it was made on (written since).
bool FieldUndoApplies(mmViewWin *view);
