// What the grid model shares: its process-wide state (the shared cell-text
// buffer, the current text block), the hooks later subsystems fill, the
// view interface the model asks, and small helpers over the current
// document.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

class VAxis;
class VCellFormat;
class VCellRangeBase;
struct AJoinRecord;
struct DocumentData;

// Archive tags (and Kind answers) of the grid classes.
enum : uint16_t {
    kKindGridData = 257,
    kKindListAxis = 260,
    kKindRecordAxis = 261,
    kKindGridAxis = 262,
    kKindCellRangeBase = 263,
    kKindCellRange = 264,
    kKindCrosstabRange = 265,
    kKindItem = 272,
    kKindColumn = 273,
    kKindRecordItem = 274,
    kKindGridAxisItem = 275,
    kKindSummaryCell = 276,
    kKindSummaryMatrix = 277,
    kKindGridValueAttr = 279,
    kKindCellFormat = 278,
    kKindCellFormatEx = 280,
    kKindColumnList = 281,
};

// Render flags of a view (what the view is drawing for).
enum : uint32_t {
    kRenderOtherDevice = 0x0001,
    kRenderCopy = 0x0002,
    kRenderTextOutput = 0x0004,
    kRenderSharedStyleSelected = 0x0010,
    kRenderChangedCells = 0x0020,
    kRenderMeasuring = 0x0080,
};

// What a grid view answers to the model. The grid view window implements
// it; until windows come, tests give a fake.
class GridViewHost {
  public:
    virtual ~GridViewHost() = default;
    virtual uint32_t RenderFlags() const = 0;
    virtual void SetRenderFlags(uint32_t flags) = 0;
    virtual VAxis *ColumnAxis() = 0;
    virtual VAxis *RowAxis() = 0;
    // The view's own default cell format.
    virtual VCellFormat *DefaultCellFormat() = 0;
    virtual VCellRangeBase *Selection() = 0;
    // Raises the view's format counter by one and answers its new value.
    virtual int32_t RaiseFormatCounter() = 0;
    // The cell-colour hook: told the format of each cell painted.
    virtual void CellFormatUsed(const VCellFormat &) {}
    // Text output (render flag 0x0004).
    virtual void OutputText(const char *) {}
    virtual int32_t UsesPlainHeaders() { return 0; }
    virtual int32_t IsStandalone() { return 0; }
    virtual int32_t OverflowField() { return 0; }
    virtual HWND Window() { return nullptr; }
};

// Hooks of later subsystems.
struct GridModelHooks {
    // The table the current view's records move through (its focus
    // object); null: the record's main table.
    TableID (*focusTable)(AJoinRecord *record); // filled by nobody yet
    // The number of request rows of the find being edited; null: one.
    int32_t (*requestCount)(); // filled in grid/data/table_object.cpp
};
GridModelHooks &GridHooks();

// The shared cell-text buffer: 512 bytes, growing to a longer text + 20.
constexpr uint32_t kCellTextBufferSize = 512;
constexpr uint32_t kCellTextGrowth = 20;
// The formatter's size for one cell text.
constexpr int32_t kCellTextFormatSize = 256;

// Cell texts are returned as the shared buffer: a text is valid until the
// next cell is asked (every caller is on the user-interface thread).
char *CellTextBuffer();
uint32_t CellTextBufferSize();
// Makes the buffer hold at least size bytes (never shrinks).
void EnsureCellTextBuffer(uint32_t size);
// Copies text into the buffer, bounded by its size.
void SetCellTextBuffer(const char *text);
HGLOBAL CurrentTextBlock();
void SetCurrentTextBlock(HGLOBAL block);

// The current join (null without one; the current document is the view
// services' Doc()), the zoom divisor (application-state word 377; 1 when it
// is not set) and whether a view is current.
AJoin *CurrentJoin();
int32_t ZoomDivisor();
bool ViewIsCurrent();
// The document format version records are read with (word 15; the current
// version when no load is under way).
uint32_t GridReadVersion();
// The focus table of a record (GridHooks().focusTable, else its main
// table).
TableID FocusTable(AJoinRecord *record);
// A new composite record of the current join on the current document's
// found set; null without a join. In find mode it is the first request row
// of the find being edited.
AJoinRecord *NewViewRecord();
// Whether the current document is in find mode: a worksheet's rows are then
// the request rows of the find being edited, not records.
bool GridInFindMode();
// The number of request rows in find mode (GridHooks().requestCount, at
// least 1).
int32_t GridRequestRowCount();
