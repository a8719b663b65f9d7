// Grid data: the content description of every grid (worksheet views,
// crosstab views, the table object of forms and reports). It bundles the
// two parts of a grid (what runs across, what runs down), a cell range
// over them, the 6 x 6 matrix of summary cells of a crosstab, a change
// counter, grid flags and a title. The document stores it in the typed
// archive under tag 257.
//
// A crosstab grid has two crosstab axes (tag 262) and a crosstab range
// (tag 265); its summary cells name the break fields of every total of its
// rows and columns (crosstab_grid.cpp).
//
// Ownership: an owning grid (owns = 1) owns its parts, its range, the
// range's own display items, the matrix and its cells; a borrowing grid
// (owns = 0) wraps parts someone else keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/cell_range.h"

class AFieldIDArray;

// Summary matrix: entry (r, c) is word 6r + c.
constexpr int kSummaryMatrixSide = 6;
constexpr int kSummaryMatrixCells = kSummaryMatrixSide * kSummaryMatrixSide;
constexpr int kOldSummaryMatrixSide = 9;
// A cell holds at most ten break fields (five levels per axis).
constexpr uint16_t kMaxBreakFields = 10;

// Format versions of the stored grid.
constexpr uint32_t kVersionGridWords = 0x80000038;   // counter, flags and title stored
constexpr uint32_t kVersionSixBySix = 0x80000055;    // 6 x 6 matrix (else 9 x 9)
constexpr uint32_t kVersionWideBinding = 0x80000100; // 32-bit binding word (else 16-bit)

// Grid flags. The mark of a crosstab grid made from axes lies within the
// summary mode on purpose: such a grid binds its summary cells in mode 1,
// and its axes' measuring (which takes the grid flags) may bound the cell
// count by the record count (kMeasureRecordBound).
enum : uint16_t {
    kGridShowsTitle = 0x0001,
    kGridDatePart = 0x0004,
    kGridPageNumberPart = 0x0008,
    kGridFromAxes = 0x0100,
    kGridSummaryModeMask = 0x0300,
};

// The fields of one crosstab axis: its grouping fields (the last the
// innermost level), its summary fields (a summary level when the join
// knows any), and the heading and summary kind of its totals (none: the
// default heading; -1: the default kind).
struct CrosstabAxisFields {
    const FieldID *groups = nullptr;
    int32_t groupCount = 0;
    const FieldID *summaries = nullptr;
    int32_t summaryCount = 0;
    const char *totalHeading = nullptr;
    int32_t totalVariant = -1;
};

class AGridSummaryCell : public ATypedObject {
  public:
    AGridSummaryCell() = default;
    AGridSummaryCell(const AGridSummaryCell &) = default;
    uint16_t TypedTag() const override { return kKindSummaryCell; }
    int32_t Write(ATypedArchive &ar) const override;
    // Reads the body (after the tag) at the grid read version.
    static int32_t Read(ATypedArchive &ar, AGridSummaryCell **out);

    std::vector<FieldID> breakFields;
    uint32_t binding = 0; // a run-time reference, meaningless when read back
};

using SummaryMatrix = std::vector<std::unique_ptr<AGridSummaryCell>>; // kSummaryMatrixCells entries

class AGridData : public ATypedObject {
  public:
    AGridData() = default;
    // Wraps given parts (borrowing unless owns).
    AGridData(VAxis *columns, VAxis *rows, VCellRangeBase *range, SummaryMatrix *matrix, int32_t owns);
    ~AGridData() override;
    AGridData(const AGridData &) = delete;
    AGridData &operator=(const AGridData &) = delete;

    uint16_t TypedTag() const override { return kKindGridData; }
    int32_t Write(ATypedArchive &ar) const override { return WriteToArchive(ar); }
    int32_t WriteToArchive(ATypedArchive &ar) const;
    // Reads the body (after tag 257) at the document format version
    // (GridReadVersion). On failure nothing is kept.
    int32_t ReadFromArchive(ATypedArchive &ar);

    // A table grid over the fields of a field-ID array (fields without a
    // display name are skipped), each column as wide as its field's widest
    // text (its name and its values in the first records of the found set)
    // and 6 pixels. Null when short of memory.
    static AGridData *FromFieldList(const AFieldIDArray &fields);
    // A table grid over a counted list of fields (stopping at the first the
    // join cannot describe), or over every field of the current join.
    static AGridData *FromViewFields(const FieldID *fields, int32_t count);
    static AGridData *FromViewFields();
    // A crosstab grid: the column axis from columnFields, the row axis
    // from rowFields, each level with a total when withTotals; summary
    // field i of either axis gets kind summaryKinds[i] (none: the default
    // kind). A new zeroed matrix under a crosstab range; flags 0x100.
    // Null when an axis cannot be made.
    static AGridData *FromAxes(const CrosstabAxisFields &rowFields, const CrosstabAxisFields &columnFields,
                               const int32_t *summaryKinds, bool withTotals);
    // Deep copy (owning).
    static AGridData *Clone(const AGridData &source);
    // Shallow copy into this empty grid (never owning).
    void ShareParts(const AGridData &source);
    void ReleaseParts();

    // Crosstabs: one summary cell per combination of a row total (or
    // none) and a column total (or none) that the cells show, each naming
    // the break fields of the levels outside its totals.
    void BuildSummaryCells();
    void ClearSummaryCells();
    // The cell at (rowLevel + 1, columnLevel + 1) for a row total and a
    // column total (at rowLevel, columnLevel without one) made anew: the
    // first field of the row levels from the last down to rowLevel + 1
    // (down to 0 without a row total), then of the column levels likewise.
    void MakeSummaryCell(int32_t rowLevel, int32_t columnLevel, const VItem *rowTotal, const VItem *columnTotal);
    // Each cell's binding: the summary field of its break fields (through
    // GridDataServices), with the depth of its row level and the summary
    // mode of the flags.
    void BindSummaryCells();
    // callback(field, break fields or null, user data) for every shown
    // field: a table grid's columns; a crosstab's summary fields with the
    // break fields of every summary cell they are shown in (the cells
    // built and bound on the way).
    using ShownFieldCallback = void (*)(FieldID field, const std::vector<FieldID> *breaks, void *user);
    void ForEachShownField(ShownFieldCallback callback, void *user);
    // The option word (value & 0x7fff) of the cell format of every level's
    // first field item of field, on both axes of a crosstab.
    void SetItemOption(FieldID field, uint16_t value);
    void NotifyParts(int32_t code, void *data);
    // The crosstab axes' items count their values over the value source
    // of cell (0, 0) (the column axis first); nothing without that cell.
    void CountAxisValues();

    bool IsTableGrid() const { return columns && columns->Kind() == kKindListAxis && rows; }
    bool IsCrosstab() const {
        return columns && rows && (columns->Kind() == kKindGridAxis || rows->Kind() == kKindGridAxis);
    }

    int32_t owns = 0;
    VAxis *columns = nullptr;
    VAxis *rows = nullptr;
    VCellRangeBase *range = nullptr;
    SummaryMatrix *matrix = nullptr;
    uint16_t changeCounter = 0;
    uint16_t gridFlags = 0;
    std::string title;
    int32_t printWidth = 0;
    int32_t printHeight = 0;
    // Cells of an old 9 x 9 matrix in rows or columns 6-8 dropped when it
    // was read: such a document must not be saved by this build (its
    // saver asks GridDataLostOldCells), so nothing is lost.
    int32_t droppedOldCells = 0;

  private:
    // Makes a fresh range over the parts' first positions.
    void MakeRange();
};

// What grid data asks of the find layer above it; an empty slot answers 0
// (no binding, no value source: every field has one value).
struct GridDataHooks {
    // The calculated summary field (as a binding) whose break-field list
    // is breaks, with depth and summary mode stamped into it; 0 when none
    // matches.
    uint32_t (*findSummaryFieldByBreakList)(const FieldID *breaks, int32_t count, int32_t depth,
                                            int32_t mode); // filled in find/crosstab_services.cpp
    // The value source of a crosstab grouped by breaks (what the crosstab
    // hooks of the grid model read), valid while the found set lasts.
    const void *(*crosstabValueSource)(const FieldID *breaks, int32_t count); // filled in find/crosstab_services.cpp
};
GridDataHooks &GridDataServices();

// Registers tags 257, 265 and 276 with the grid model's tags.
void RegisterGridDataRecords();
// How many old-matrix cells the reads of this process have dropped; a
// document that read any refuses to be saved (nothing is lost).
int32_t GridDataLostOldCells();
void ResetGridDataLostOldCells();
// A new summary matrix of empty cells.
SummaryMatrix *NewSummaryMatrix();
