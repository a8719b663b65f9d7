#include "kestrane/grid/data/grid_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/data/field_widths.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/model/grid_store.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/gdi/text.h"

namespace {

// The library's process-wide state.
struct GridDataState {
    int32_t lostOldCells = 0;
    GridDataHooks hooks{};
};
GridDataState &State() {
    static GridDataState s;
    return s;
}

constexpr int32_t kFieldNameWork = 256;
constexpr int32_t kDisplayNameOption = 2;
constexpr int32_t kFallbackCharPixels = 7;
constexpr int32_t kFallbackLinePixels = 16;
constexpr int32_t kRowLinesExtra = 3;

// Metrics of the default drawing style's font, in the logical units of the
// drawing context they were measured in (document units: twips at 100 %).
struct GridMetrics {
    int32_t line;    // tmHeight + tmExternalLeading
    int32_t average; // average character width
};
GridMetrics DefaultMetrics() {
    VCellFormat defaults;
    SelectDrawStyle(defaults.style, kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    GridMetrics m{tm.tmHeight + tm.tmExternalLeading, tm.tmAveCharWidth};
    // Without a measured font: a screen font's size in pixels.
    if (m.line <= 0)
        m.line = kFallbackLinePixels * ZoomDivisor();
    if (m.average <= 0)
        m.average = kFallbackCharPixels * ZoomDivisor();
    return m;
}

// Default row height: p x ((line - 1) / p + 3), p the units per pixel.
int32_t DefaultRowHeight(const GridMetrics &m) {
    const int32_t p = ZoomDivisor();
    return p * ((m.line - 1) / p + kRowLinesExtra);
}

// Column widths: the widest text of each field (its name and its values in
// the first records of the found set), at least its display width in
// average characters (room for a value longer than those read), and 6
// pixels.
std::vector<int32_t> ColumnWidths(const std::vector<FieldID> &fields, const std::vector<int32_t> &displayWidths,
                                  const GridMetrics &m) {
    std::vector<int32_t> widths =
        MeasureFieldWidths(fields.data(), int32_t(fields.size()), true, kMeasuredRecords, m.average);
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(widths[i], std::max(displayWidths[i], 0) * m.average) + kHeadingPadPixels * ZoomDivisor();
    return widths;
}

int32_t ReadSummaryCellValue(ATypedArchive &ar, std::unique_ptr<AGridSummaryCell> *out) {
    return ReadOptionalValue(ar, out);
}

// Reads a typed value that must be of class T with one of the given kinds.
template <class T> int32_t ReadPart(ATypedArchive &ar, std::initializer_list<uint16_t> kinds, std::unique_ptr<T> *out) {
    ATypedObject *object = nullptr;
    if (int32_t rc = ar.ReadValue(&object))
        return rc;
    std::unique_ptr<ATypedObject> owned(object);
    if (!object)
        return kDocFormatError;
    auto *typed = dynamic_cast<T *>(object);
    if (!typed || std::find(kinds.begin(), kinds.end(), typed->Kind()) == kinds.end())
        return kDocFormatError;
    owned.release();
    out->reset(typed);
    return kDocOk;
}

int32_t ReadSummaryCell(ATypedArchive &ar, ATypedObject **out) {
    AGridSummaryCell *made = nullptr;
    if (int32_t rc = AGridSummaryCell::Read(ar, &made))
        return rc;
    *out = made;
    return kDocOk;
}

int32_t ReadCrosstabRange(ATypedArchive &ar, ATypedObject **out) {
    ACrosstabRange *made = nullptr;
    if (int32_t rc = ACrosstabRange::Read(ar, &made))
        return rc;
    *out = made;
    return kDocOk;
}

int32_t ReadGridData(ATypedArchive &ar, ATypedObject **out) {
    auto made = std::unique_ptr<AGridData>(new (std::nothrow) AGridData());
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->ReadFromArchive(ar))
        return rc;
    *out = made.release();
    return kDocOk;
}

} // namespace

// ---------------------------------------------------------------------------
// Summary cells

int32_t AGridSummaryCell::Write(ATypedArchive &ar) const {
    ar.WriteWord(static_cast<uint16_t>(breakFields.size()));
    for (FieldID f : breakFields)
        ar.WriteDword(f);
    ar.WriteDword(binding);
    return ar.Status();
}

int32_t AGridSummaryCell::Read(ATypedArchive &ar, AGridSummaryCell **out) {
    uint16_t count = 0;
    if (int32_t rc = ar.ReadWord(&count))
        return rc;
    if (count > kMaxBreakFields)
        return kDocFormatError;
    auto made = std::unique_ptr<AGridSummaryCell>(new (std::nothrow) AGridSummaryCell());
    if (!made)
        return kDocNoMemory;
    made->breakFields.resize(count);
    for (FieldID &f : made->breakFields)
        ar.ReadDword(&f);
    if (GridReadVersion() >= kVersionWideBinding) {
        ar.ReadDword(&made->binding);
    } else {
        uint16_t narrow = 0;
        ar.ReadWord(&narrow);
        made->binding = narrow;
    }
    if (int32_t rc = ar.Status())
        return rc;
    *out = made.release();
    return kDocOk;
}

SummaryMatrix *NewSummaryMatrix() {
    auto *m = new (std::nothrow) SummaryMatrix();
    if (m)
        m->resize(kSummaryMatrixCells);
    return m;
}

// ---------------------------------------------------------------------------
// AGridData

AGridData::AGridData(VAxis *columnPart, VAxis *rowPart, VCellRangeBase *cellRange, SummaryMatrix *cells,
                     int32_t ownsParts)
    : owns(ownsParts), columns(columnPart), rows(rowPart), range(cellRange), matrix(cells) {}

AGridData::~AGridData() {
    if (owns)
        ReleaseParts();
}

void AGridData::ReleaseParts() {
    delete rows;
    delete columns;
    rows = columns = nullptr;
    if (auto *r = dynamic_cast<VCellRange *>(range))
        r->FreeCellItems(); // the owner frees the range's display items once
    delete range;
    range = nullptr;
    delete matrix;
    matrix = nullptr;
}

void AGridData::MakeRange() {
    VPos *x = columns ? columns->FirstPosition() : nullptr;
    std::unique_ptr<VPos> xCopy(x ? x->Clone() : nullptr);
    VPos *y = rows ? rows->FirstPosition() : nullptr;
    range = new VCellRange(xCopy.get(), y);
}

namespace {

// The first field box of the current view that shows field with a list.
DesignObject *ListFieldObjectOf(FieldID field) {
    const ObjectTableDescriptor *table = CurrentObjectTable();
    for (uint16_t i = 1; table && i <= table->highestIndex && i != 0; ++i) {
        DesignObject *o = ObjectAt(i);
        if (o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjField &&
            FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == field && GetFieldObjectListKind(o))
            return o;
    }
    return nullptr;
}

// A column made for a field that the current view (the form a grid is made
// from) shows in a list field box takes that box's list settings.
void TakeFieldObjectLists(VAxis *columns) {
    auto *list = dynamic_cast<VListAxis *>(columns);
    if (!list || !CurrentObjectTable())
        return;
    for (VItem *item : list->items) {
        auto *column = dynamic_cast<VColumn *>(item);
        if (!column || !column->fieldId || column->fieldId == kNoFieldId)
            continue;
        if (DesignObject *box = ListFieldObjectOf(column->fieldId))
            column->SetListFromFieldObject(box, 0);
    }
}

} // namespace

AGridData *AGridData::FromFieldList(const AFieldIDArray &fields) {
    AJoin *join = CurrentJoin();
    DocumentData *doc = Doc();
    // Built at 100 %: the zoom divisor is forced and restored at the end.
    const int32_t savedZoom = doc ? doc->zoomDivisor : 0;
    if (doc)
        doc->zoomDivisor = kZoomHundredPercent;
    const GridMetrics m = DefaultMetrics();
    auto *grid = new AGridData(new VListAxis(), new VRecordAxis(DefaultRowHeight(m)), nullptr, NewSummaryMatrix(), 1);
    // The fields that have a display name, each with its name and its
    // display width.
    std::vector<FieldID> shown;
    std::vector<std::string> names;
    std::vector<int32_t> chars;
    for (int32_t i = 0; join && i < fields.GetSize(); ++i) {
        const FieldID f = fields.GetAt(i);
        char name[kFieldNameWork] = {};
        if (JoinFieldDisplayName(join, f, name, kFieldNameWork, kDisplayNameOption) <= 0 || !name[0])
            continue;
        name[kFieldNameWork - 1] = '\0';
        JoinFieldDescription d{};
        shown.push_back(f);
        names.emplace_back(name);
        chars.push_back(JoinDescribeField(join, f, &d) ? d.displayWidth : 0);
    }
    const std::vector<int32_t> widths = ColumnWidths(shown, chars, m);
    for (size_t i = 0; i < shown.size(); ++i)
        grid->columns->AppendOutermost(new VColumn(shown[i], names[i].c_str(), widths[i]));
    TakeFieldObjectLists(grid->columns);
    grid->MakeRange();
    if (doc)
        doc->zoomDivisor = savedZoom;
    return grid;
}

AGridData *AGridData::FromViewFields(const FieldID *fields, int32_t count) {
    AJoin *join = CurrentJoin();
    const GridMetrics m = DefaultMetrics();
    auto *grid = new AGridData(new VListAxis(), new VRecordAxis(DefaultRowHeight(m)), nullptr, NewSummaryMatrix(), 1);
    std::vector<FieldID> shown;
    std::vector<std::string> names;
    std::vector<int32_t> chars;
    auto add = [&](JoinFieldDescription &d) {
        d.name[sizeof d.name - 1] = '\0';
        shown.push_back(d.id);
        names.emplace_back(d.name);
        chars.push_back(d.displayWidth);
    };
    if (join && fields) {
        for (int32_t i = 0; i < count; ++i) {
            JoinFieldDescription d{};
            if (!JoinDescribeField(join, fields[i], &d))
                break;
            add(d);
        }
    } else if (join) {
        int32_t position = 0;
        JoinFieldDescription d{};
        while (DescribeJoinFieldsForLayout(join, &position, &d))
            add(d);
    }
    const std::vector<int32_t> widths = ColumnWidths(shown, chars, m);
    for (size_t i = 0; i < shown.size(); ++i)
        grid->columns->AppendOutermost(new VColumn(shown[i], names[i].c_str(), widths[i]));
    TakeFieldObjectLists(grid->columns);
    grid->MakeRange();
    return grid;
}

AGridData *AGridData::FromViewFields() { return FromViewFields(nullptr, 0); }

AGridData *AGridData::Clone(const AGridData &source) {
    auto *grid = new AGridData();
    grid->owns = 1;
    grid->columns = source.columns ? source.columns->Clone() : nullptr;
    grid->rows = source.rows ? source.rows->Clone() : nullptr;
    if (source.matrix) {
        grid->matrix = NewSummaryMatrix();
        for (int i = 0; grid->matrix && i < kSummaryMatrixCells; ++i)
            if (const auto &cell = (*source.matrix)[i])
                (*grid->matrix)[i] = std::make_unique<AGridSummaryCell>(*cell);
    }
    if (auto *x = dynamic_cast<const ACrosstabRange *>(source.range))
        grid->range = x->CopyOnto(grid->columns, grid->rows, grid->matrix);
    else if (auto *r = dynamic_cast<const VCellRange *>(source.range))
        grid->range = r->CopyOnto(grid->columns, grid->rows);
    grid->changeCounter = source.changeCounter;
    grid->gridFlags = source.gridFlags;
    grid->title = source.title;
    return grid;
}

void AGridData::ShareParts(const AGridData &source) {
    columns = source.columns;
    rows = source.rows;
    range = source.range;
    matrix = source.matrix;
    changeCounter = source.changeCounter;
    gridFlags = source.gridFlags;
    title = source.title;
    owns = 0;
}

int32_t AGridData::WriteToArchive(ATypedArchive &ar) const {
    ar.WriteValue(columns);
    ar.WriteValue(rows);
    ar.WriteValue(range);
    if (!matrix) {
        ar.WriteWord(0);
    } else {
        ar.WriteWord(kKindSummaryMatrix);
        for (int i = 0; i < kSummaryMatrixCells; ++i)
            ar.WriteValue(i < static_cast<int>(matrix->size()) ? (*matrix)[i].get() : nullptr);
    }
    ar.WriteWord(changeCounter);
    ar.WriteWord(gridFlags);
    ar.WriteString(title.c_str());
    return ar.Status();
}

int32_t AGridData::ReadFromArchive(ATypedArchive &ar) {
    const uint32_t version = GridReadVersion();
    std::unique_ptr<VAxis> columnPart;
    std::unique_ptr<VAxis> rowPart;
    std::unique_ptr<VCellRange> cellRange;
    // The parts must be of the classes their slots take: a table grid's
    // list axis, record axis and cell range, or a crosstab's two axes and
    // crosstab range. Anything else is a format error, never used as the
    // wrong type.
    if (int32_t rc = ReadPart(ar, {kKindListAxis, kKindGridAxis}, &columnPart))
        return rc;
    const bool crosstab = columnPart->Kind() == kKindGridAxis;
    if (int32_t rc = ReadPart(ar, {crosstab ? kKindGridAxis : kKindRecordAxis}, &rowPart))
        return rc;
    if (int32_t rc = ReadPart(ar, {crosstab ? kKindCrosstabRange : kKindCellRange}, &cellRange))
        return rc;
    auto fail = [&cellRange](int32_t rc) {
        cellRange->FreeCellItems();
        return rc;
    };
    uint16_t marker = 0;
    if (int32_t rc = ar.ReadWord(&marker))
        return fail(rc);
    std::unique_ptr<SummaryMatrix> cells;
    int32_t dropped = 0;
    if (marker == kKindSummaryMatrix) {
        cells.reset(NewSummaryMatrix());
        if (!cells)
            return fail(kDocNoMemory);
        const int side = version >= kVersionSixBySix ? kSummaryMatrixSide : kOldSummaryMatrixSide;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                std::unique_ptr<AGridSummaryCell> cell;
                if (int32_t rc = ReadSummaryCellValue(ar, &cell))
                    return fail(rc);
                if (!cell)
                    continue;
                if (r < kSummaryMatrixSide && c < kSummaryMatrixSide)
                    (*cells)[r * kSummaryMatrixSide + c] = std::move(cell);
                else
                    ++dropped; // no place in the 6 x 6 matrix
            }
    } else if (marker != 0) {
        return fail(kDocFormatError);
    }
    uint16_t counter = 0, flags = 0;
    std::string text;
    if (version >= kVersionGridWords) {
        ar.ReadWord(&counter);
        ar.ReadWord(&flags);
        ar.ReadString(&text);
        if (int32_t rc = ar.Status())
            return fail(rc);
    }
    if (owns)
        ReleaseParts();
    cellRange->Reseat(columnPart.get(), rowPart.get());
    columns = columnPart.release();
    rows = rowPart.release();
    range = cellRange.release();
    matrix = cells.release();
    if (auto *crosstabRange = dynamic_cast<ACrosstabRange *>(range))
        crosstabRange->matrix = matrix;
    changeCounter = counter;
    gridFlags = flags;
    title = std::move(text);
    printWidth = printHeight = 0;
    droppedOldCells = dropped;
    State().lostOldCells += dropped;
    owns = 1;
    return kDocOk;
}

void AGridData::ClearSummaryCells() {
    if (matrix)
        for (auto &cell : *matrix)
            cell.reset();
}

void AGridData::NotifyParts(int32_t code, void *data) {
    if (rows)
        rows->Broadcast(code, data);
    if (columns)
        columns->Broadcast(code, data);
    if (range)
        range->Notify(code, data);
}

void RegisterGridDataRecords() {
    RegisterGridModelRecords();
    RegisterTypedFactory(kKindGridData, ReadGridData);
    RegisterTypedFactory(kKindSummaryCell, ReadSummaryCell);
    RegisterTypedFactory(kKindCrosstabRange, ReadCrosstabRange);
}

GridDataHooks &GridDataServices() { return State().hooks; }

int32_t GridDataLostOldCells() { return State().lostOldCells; }
void ResetGridDataLostOldCells() { State().lostOldCells = 0; }
