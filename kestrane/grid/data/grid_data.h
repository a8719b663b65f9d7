// Grid data: the content description of every grid (worksheet views,
// crosstab views, the table object of forms and reports). It bundles the
// two parts of a grid (what runs across, what runs down), a cell range
// over them, the 6 x 6 matrix of summary cells of a crosstab, a change
// counter, grid flags and a title. The document stores it in the typed
// archive under tag 257.
//
// A stored crosstab grid (two crosstab axes, tag 262, and a crosstab
// range, tag 265) reads, copies and writes back; building one from field
// lists is not here yet (FromAxes answers null, the summary-cell
// operations find no crosstab to work on).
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

// Grid flags.
enum : uint16_t {
    kGridShowsTitle = 0x0001,
    kGridDatePart = 0x0004,
    kGridPageNumberPart = 0x0008,
    kGridFromAxes = 0x0100,
    kGridSummaryModeMask = 0x0300,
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
    // display name are skipped). Null when short of memory.
    static AGridData *FromFieldList(const AFieldIDArray &fields);
    // A table grid over a counted list of fields (stopping at the first the
    // join cannot describe), or over every field of the current join.
    static AGridData *FromViewFields(const FieldID *fields, int32_t count);
    static AGridData *FromViewFields();
    // Crosstab grids: not available yet (null).
    static AGridData *FromAxes(const AFieldIDArray *rowFields, const AFieldIDArray *columnFields, void *shared);
    // Deep copy (owning).
    static AGridData *Clone(const AGridData &source);
    // Shallow copy into this empty grid (never owning).
    void ShareParts(const AGridData &source);
    void ReleaseParts();

    void BuildSummaryCells();
    void ClearSummaryCells();
    void BindSummaryCells();
    // callback(field, break fields or null, user data) for every shown field.
    using ShownFieldCallback = void (*)(FieldID field, const std::vector<FieldID> *breaks, void *user);
    void ForEachShownField(ShownFieldCallback callback, void *user) const;
    void SetItemOption(FieldID field, uint16_t value);
    void NotifyParts(int32_t code, void *data);
    void CountAxisValues();

    bool IsTableGrid() const { return columns && columns->Kind() == kKindListAxis && rows; }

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

// Registers tags 257, 265 and 276 with the grid model's tags.
void RegisterGridDataRecords();
// How many old-matrix cells the reads of this process have dropped; a
// document that read any refuses to be saved (nothing is lost).
int32_t GridDataLostOldCells();
void ResetGridDataLostOldCells();
// A new summary matrix of empty cells.
SummaryMatrix *NewSummaryMatrix();
