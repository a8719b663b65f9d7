#include "kestrane/grid/model/cell_range.h"

#include <algorithm>
#include <new>

#include "kestrane/grid/model/axes.h"

namespace {

constexpr uint16_t kFieldTypeLimit = 6;

VItem *ItemOf(VAxis *axis, VPos *p) { return axis && p ? axis->ItemAt(p) : nullptr; }

// The format a shared-item cell shows for the selection services: the
// column's, else the row's, else the view's row axis default.
const VCellFormat *ItemFormat(GridViewHost *view, VItem *rowItem, VItem *columnItem) {
    if (columnItem && columnItem->GetCellFormat())
        return columnItem->GetCellFormat();
    if (rowItem && rowItem->GetCellFormat())
        return rowItem->GetCellFormat();
    if (view && view->RowAxis())
        return &view->RowAxis()->cellFormat;
    return nullptr;
}

bool SamePlace(VPos *a, VPos *b) {
    if (!a || !b)
        return a == b;
    return a->SameSubPosition(*b) && a->IsEqual(*b);
}

} // namespace

VCellRange::~VCellRange() {
    if (ownsItems)
        FreeCellItems();
}

VCellRangeBase *VCellRange::Clone() const {
    auto *c = new VCellRange();
    CloneInto(c);
    return c;
}

void VCellRange::CloneInto(VCellRange *c) const {
    c->anchor.first = anchor.first ? anchor.first->Clone() : nullptr;
    c->anchor.second = anchor.second ? anchor.second->Clone() : nullptr;
    c->corners.startX = corners.startX ? corners.startX->Clone() : nullptr;
    c->corners.startY = corners.startY ? corners.startY->Clone() : nullptr;
    c->corners.endX = corners.endX ? corners.endX->Clone() : nullptr;
    c->corners.endY = corners.endY ? corners.endY->Clone() : nullptr;
    c->refX = refX ? refX->Clone() : nullptr;
    c->refY = refY ? refY->Clone() : nullptr;
    c->cellItems = cellItems;
}

VDisplayItem *VCellRange::DisplayItemAt(VPos *row, VPos *column) {
    // A cell's own item stands at the same row and column: the same
    // sub-position (summary level or list node) and the same place.
    for (VDisplayItem *item : cellItems)
        if (item && SamePlace(item->ownRow.get(), row) && SamePlace(item->ownColumn.get(), column))
            return item;
    sharedItem.currentColumn = column;
    sharedItem.currentRow = row;
    return &sharedItem;
}

VDisplayItem *NextCellInRange(VCellRangeBase *range, std::unique_ptr<VPos> *column, std::unique_ptr<VPos> *row,
                              bool first) {
    if (!range)
        return nullptr;
    VCellCorners &c = range->corners;
    if (!c.startX || !c.startY || !c.endX || !c.endY)
        return nullptr;
    if (first) {
        column->reset(c.startX->Clone());
        row->reset(c.startY->Clone());
    } else {
        if (!*column || !*row)
            return nullptr;
        if ((*column)->IsGreaterOrEqual(*c.endX) || (*column)->AtEnd()) {
            if ((*row)->IsGreaterOrEqual(*c.endY) || (*row)->AtEnd())
                return nullptr;
            column->reset(c.startX->Clone());
            (*row)->Next();
            if ((*row)->AtEnd())
                return nullptr;
        } else {
            (*column)->Next();
            if ((*column)->AtEnd())
                return nullptr;
        }
    }
    if (!*column || !*row)
        return nullptr;
    return range->DisplayItemAt(row->get(), column->get());
}

void AccumulateCommonColours(const VCellFormat &format, VCellFormat *common, FormatAgreement *agreement,
                             uint16_t mask) {
    if (mask & kChangeFirstCall) {
        common->style.lineColour = format.style.lineColour;
        common->style.fillColour = format.style.fillColour;
        common->style.textColour = format.style.textColour;
        common->style.lineWidth = format.style.lineWidth;
        common->style.lineStyle = format.style.lineStyle;
        for (int i = 0; i < 4; ++i)
            common->borders[i] = format.borders[i];
        agreement->line = agreement->fill = agreement->text = 1;
        return;
    }
    if (common->style.lineColour != format.style.lineColour) {
        common->style.lineColour = kColourNone;
        agreement->line = 0;
    }
    if (common->style.fillColour != format.style.fillColour) {
        common->style.fillColour = kColourNone;
        agreement->fill = 0;
    }
    if (common->style.textColour != format.style.textColour) {
        common->style.textColour = kColourNone;
        agreement->text = 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (common->borders[i].colour != format.borders[i].colour)
            common->borders[i].colour = kColourNone;
        if (common->borders[i].width != format.borders[i].width)
            common->borders[i].width = 0;
    }
}

void AccumulateCommonFormat(const VCellFormat &format, VCellFormat *common, FormatAgreement *agreement, uint16_t *mask,
                            VItem *rowItem, VItem *columnItem) {
    const bool first = *mask & kChangeFirstCall;
    if (*mask & kChangeFont) {
        CommonFont cf{common->style.font.height, static_cast<int16_t>(common->style.font.typeface),
                      common->style.font.fontFlags};
        AccumulateCommonFont(format, &cf, &agreement->font, first);
        common->style.font.height = cf.height;
        common->style.font.typeface = static_cast<uint16_t>(cf.typeface);
        common->style.font.fontFlags = cf.fontFlags;
    }
    if (*mask & kChangeOption) {
        FieldID field = columnItem ? columnItem->GetFieldId() : 0;
        if ((field == 0 || field == kNoFieldId) && rowItem)
            field = rowItem->GetFieldId();
        uint16_t bit = 0;
        const bool hasField = field != 0 && field != kNoFieldId && CurrentJoin();
        if (hasField) {
            const uint16_t type = JoinGetFieldType(CurrentJoin(), field);
            if (type <= kFieldTypeLimit)
                bit = static_cast<uint16_t>(1u << type);
        }
        if (first) {
            common->option = format.option;
            agreement->option = hasField ? bit : 1;
        } else if (common->option != format.option) {
            common->option = 0;
            agreement->option = hasField ? static_cast<uint16_t>(agreement->option | bit) : 0;
        } else {
            agreement->option |= bit;
        }
    }
    if (*mask & kChangeColours)
        AccumulateCommonColours(format, common, agreement, *mask);
    // The frame bits: those every format has.
    if (*mask & kChangeFlagBits)
        common->flags = static_cast<uint16_t>((common->flags & ~0x000F) |
                                              (format.flags & (first ? 0x000F : common->flags) & 0x000F));
    *mask &= static_cast<uint16_t>(~kChangeFirstCall);
}

void VCellRange::GatherFormat(GridViewHost *view, VCellFormat *common, void *agreementOut, uint16_t *mask) {
    if (!view || !common || !agreementOut || !mask)
        return;
    auto *agreement = static_cast<FormatAgreement *>(agreementOut);
    std::unique_ptr<VPos> column, row;
    bool defaultSeen = false;
    for (VDisplayItem *item = NextCellInRange(this, &column, &row, true); item;
         item = NextCellInRange(this, &column, &row, false)) {
        VItem *columnItem = ItemOf(view->ColumnAxis(), column.get());
        VItem *rowItem = ItemOf(view->RowAxis(), row.get());
        const VCellFormat *f = nullptr;
        if (item != &sharedItem) {
            f = item->GetFormat();
        } else if (columnItem && columnItem->GetCellFormat()) {
            f = columnItem->GetCellFormat();
        } else if (rowItem && rowItem->GetCellFormat()) {
            f = rowItem->GetCellFormat();
        } else if (!defaultSeen && view->RowAxis()) {
            defaultSeen = true;
            f = &view->RowAxis()->cellFormat;
        }
        if (f)
            AccumulateCommonFormat(*f, common, agreement, mask, rowItem, columnItem);
    }
}

void VCellRange::ApplyFormat(GridViewHost *view, const VCellFormat *source, const void *changesIn, uint16_t mask) {
    if (!view || !source)
        return;
    const FontChanges changes = changesIn ? static_cast<const FormatChange *>(changesIn)->font : FontChanges{};
    std::unique_ptr<VPos> column, row;
    for (VDisplayItem *item = NextCellInRange(this, &column, &row, true); item;
         item = NextCellInRange(this, &column, &row, false)) {
        if (item != &sharedItem) {
            if (item->GetFormat())
                ApplyFormatChanges(item->GetFormat(), *source, changes, mask, 0);
            continue;
        }
        VItem *columnItem = ItemOf(view->ColumnAxis(), column.get());
        VItem *rowItem = ItemOf(view->RowAxis(), row.get());
        const VCellFormat *shown = ItemFormat(view, rowItem, columnItem);
        auto *own = shown ? new VCellFormat(*shown) : new VCellFormat();
        ApplyFormatChanges(own, *source, changes, mask, 0);
        AddDisplayItem(new VDisplayItem(row.get(), column.get(), own));
    }
}

int32_t VCellRange::Write(ATypedArchive &ar) const {
    uint16_t count = 0;
    for (VDisplayItem *item : cellItems)
        if (item && count < kMaxStoredCellItems)
            ++count;
    ar.WriteWord(count);
    uint16_t written = 0;
    for (VDisplayItem *item : cellItems) {
        if (!item || written == count)
            continue;
        ++written;
        ar.WriteLong(item->ownColumn ? item->ownColumn->GetIndex() : -1);
        ar.WriteLong(item->ownRow ? item->ownRow->GetIndex() : -1);
        ar.WriteValue(item->GetFormat());
    }
    return ar.Status();
}

int32_t VCellRange::Read(ATypedArchive &ar, VCellRange **out) {
    auto made = std::unique_ptr<VCellRange>(new (std::nothrow) VCellRange());
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->ReadRangePart(ar))
        return rc;
    *out = made.release();
    return kDocOk;
}

int32_t VCellRange::ReadRangePart(ATypedArchive &ar) {
    ownsItems = true;
    uint16_t count = 0;
    if (int32_t rc = ar.ReadWord(&count))
        return rc;
    if (count > kMaxStoredCellItems)
        return kDocFormatError;
    int32_t rc = kDocOk;
    for (uint16_t i = 0; i < count && rc == kDocOk; ++i) {
        StoredCell cell{};
        ar.ReadLong(&cell.column);
        ar.ReadLong(&cell.row);
        ATypedObject *object = nullptr;
        if ((rc = ar.Status()) != kDocOk || (rc = ar.ReadValue(&object)) != kDocOk)
            break;
        std::unique_ptr<ATypedObject> owned(object);
        VCellFormat *format = object ? dynamic_cast<VCellFormat *>(object) : nullptr;
        if (object && !format) {
            rc = kDocFormatError;
            break;
        }
        owned.release();
        cellItems.push_back(new VDisplayItem(nullptr, nullptr, format));
        stored_.push_back(cell);
    }
    if (rc != kDocOk)
        FreeCellItems();
    return rc;
}

void VCellRange::Reseat(VAxis *columns, VAxis *rows) {
    auto positionOn = [](VAxis *axis, int32_t index) -> VPos * {
        if (!axis || index < 0)
            return nullptr;
        if (axis->Kind() == kKindRecordAxis) {
            // Record rows are not read for this: the row stands by index.
            auto *p = new VRecordPos(axis);
            p->flags = index == 0 ? kPosAtStart : 0;
            p->index = p->rowNumber = index;
            return p;
        }
        VPos *p = axis->PositionAt(index);
        return p && p->GetIndex() == index && !p->AtEnd() ? p->Clone() : nullptr;
    };
    std::unique_ptr<VPos> x(positionOn(columns, 0)), y(positionOn(rows, 0));
    SetCell(x.get(), y.get());
    auto cell = stored_.begin();
    for (VDisplayItem *item : cellItems) {
        if (cell == stored_.end())
            break;
        item->ownColumn.reset(positionOn(columns, cell->column));
        item->ownRow.reset(positionOn(rows, cell->row));
        ++cell;
    }
    stored_.clear();
}

VCellRange *VCellRange::CopyOnto(VAxis *columns, VAxis *rows) const {
    auto *copy = new VCellRange();
    CopyItemsInto(copy, columns, rows);
    return copy;
}

void VCellRange::CopyItemsInto(VCellRange *copy, VAxis *columns, VAxis *rows) const {
    copy->ownsItems = true;
    for (VDisplayItem *item : cellItems) {
        if (!item)
            continue;
        VCellFormat *f = item->format ? item->format->Clone() : nullptr;
        copy->cellItems.push_back(new VDisplayItem(nullptr, nullptr, f));
        copy->stored_.push_back(StoredCell{item->ownColumn ? item->ownColumn->GetIndex() : -1,
                                           item->ownRow ? item->ownRow->GetIndex() : -1});
    }
    copy->Reseat(columns, rows);
}

void VCellRange::FreeCellItems() {
    for (VDisplayItem *item : cellItems)
        delete item;
    cellItems.clear();
}

void ApplyAxisSelectionFormat(VAxis *axis, GridViewHost *view, const VCellFormat &source, const FontChanges &changes,
                              uint16_t mask) {
    if (!axis || !axis->span.start || !axis->span.end || axis->Kind() == kKindRecordAxis || !view)
        return;
    const int32_t counter = view->RaiseFormatCounter();
    const bool crosstab = axis->Kind() == kKindGridAxis;
    const uint16_t headerPriority = crosstab ? static_cast<uint16_t>(counter) : 0;
    const uint16_t cellPriority = static_cast<uint16_t>(counter);
    const bool whole = axis->IsInSelection(nullptr, 0);
    const uint16_t headerMask = static_cast<uint16_t>(mask & ~kChangeLine);
    if (whole) {
        if (mask & kChangeHeader)
            ApplyFormatChanges(&axis->headerFormat, source, changes, headerMask, headerPriority);
        if (mask & kChangeCells)
            ApplyFormatChanges(&axis->cellFormat, source, changes, mask, cellPriority);
    }
    std::unique_ptr<VPos> walk(axis->span.start->Clone());
    while (walk && !walk->AtEnd()) {
        if (VItem *item = axis->ItemAt(walk.get())) {
            if (mask & kChangeHeader) {
                if (!item->GetHeaderFormat() && !whole)
                    item->SetHeaderFormat(new VCellFormat(axis->headerFormat));
                if (item->GetHeaderFormat())
                    ApplyFormatChanges(item->GetHeaderFormat(), source, changes, headerMask, headerPriority);
            }
            if (mask & kChangeCells) {
                if (!item->GetCellFormat() && !whole)
                    item->SetCellFormat(new VCellFormatEx(axis->cellFormat));
                if (item->GetCellFormat())
                    ApplyFormatChanges(item->GetCellFormat(), source, changes, mask, cellPriority);
            }
        }
        if (walk->IsGreaterOrEqual(*axis->span.end))
            break;
        walk->Next();
    }
    // Cell formats carried into the cells of the other axis.
    if (!(mask & kChangeCells) || crosstab)
        return;
    VCellRangeBase *selection = view->Selection();
    VAxis *other = axis == view->ColumnAxis() ? view->RowAxis() : view->ColumnAxis();
    if (!selection || !other)
        return;
    const bool axisIsColumns = axis == view->ColumnAxis();
    std::unique_ptr<VPos> a(axis->span.start->Clone());
    while (a && !a->AtEnd()) {
        VPos *otherFirst = other->FirstPosition();
        std::unique_ptr<VPos> b(otherFirst ? otherFirst->Clone() : nullptr);
        while (b && !b->AtEnd()) {
            VPos *column = axisIsColumns ? a.get() : b.get();
            VPos *row = axisIsColumns ? b.get() : a.get();
            VDisplayItem *item = selection->DisplayItemAt(row, column);
            if (item && item != selection->SharedDisplayItem() && item->GetFormat()) {
                ApplyFormatChanges(item->GetFormat(), source, changes, mask, 0);
            } else if (VItem *otherItem = other->ItemAt(b.get()); otherItem && otherItem->GetCellFormat()) {
                auto *own = new VCellFormat(*otherItem->GetCellFormat());
                ApplyFormatChanges(own, source, changes, mask, 0);
                selection->AddDisplayItem(new VDisplayItem(row, column, own));
            }
            const int32_t before = b->GetIndex();
            b->Next();
            if (b->GetIndex() == before && !b->AtEnd())
                break;
        }
        if (a->IsGreaterOrEqual(*axis->span.end))
            break;
        a->Next();
    }
}

void GatherAxisSelectionFormat(VAxis *axis, GridViewHost *, VCellFormat *common, FormatAgreement *agreement,
                               uint16_t *mask) {
    if (!axis || !axis->span.start || !axis->span.end || axis->Kind() == kKindRecordAxis || !common || !agreement ||
        !mask)
        return;
    const bool header = *mask & kChangeHeader;
    bool defaultSeen = false;
    std::unique_ptr<VPos> walk(axis->span.start->Clone());
    while (walk && !walk->AtEnd()) {
        if (VItem *item = axis->ItemAt(walk.get())) {
            const VCellFormat *f = header ? item->GetHeaderFormat() : item->GetCellFormat();
            if (!f && !defaultSeen) {
                defaultSeen = true;
                f = header ? &axis->headerFormat : &axis->cellFormat;
            }
            if (f)
                AccumulateCommonFormat(*f, common, agreement, mask, nullptr, item);
        }
        if (walk->IsGreaterOrEqual(*axis->span.end))
            break;
        walk->Next();
    }
}

void SpanApplyItemValue(VAxis *axis, GridViewHost *, int32_t value, int32_t argument) {
    if (!axis || !axis->span.start || !axis->span.end)
        return;
    std::unique_ptr<VPos> walk(axis->span.start->Clone());
    while (walk && !walk->AtEnd()) {
        if (VItem *item = axis->ItemAt(walk.get()))
            item->SetSummaryKind(value, argument);
        if (walk->IsGreaterOrEqual(*axis->span.end))
            break;
        walk->Next();
    }
}

bool SpanItemValue(VAxis *axis, GridViewHost *, int32_t *out, int32_t argument) {
    if (!axis || !axis->span.start || !axis->span.end)
        return false;
    bool answered = false;
    int32_t common = 0;
    std::unique_ptr<VPos> walk(axis->span.start->Clone());
    while (walk && !walk->AtEnd()) {
        int32_t value = 0;
        if (VItem *item = axis->ItemAt(walk.get()); item && item->GetSummaryKind(&value, argument)) {
            common = !answered || value == common ? value : 0xFFFF;
            answered = true;
        }
        if (walk->IsGreaterOrEqual(*axis->span.end))
            break;
        walk->Next();
    }
    if (answered && out)
        *out = common;
    return answered;
}

void FitItemSizes(VAxis *axis, GridViewHost *view) {
    if (!axis || !view || axis == view->ColumnAxis() || !view->ColumnAxis())
        return;
    VAxis *columns = view->ColumnAxis();
    VCellRangeBase *selection = view->Selection();
    const int32_t d = ZoomDivisor();
    VPos *first = axis->FirstPosition();
    std::unique_ptr<VPos> row(first ? first->Clone() : nullptr);
    while (row && !row->AtEnd()) {
        VItem *rowItem = axis->ItemAt(row.get());
        if (rowItem && !(rowItem->flags & kItemResized)) {
            int32_t tallest = 0;
            bool defaultSeen = false;
            VPos *cf = columns->FirstPosition();
            std::unique_ptr<VPos> column(cf ? cf->Clone() : nullptr);
            while (column && !column->AtEnd()) {
                VItem *columnItem = columns->ItemAt(column.get());
                const VCellFormat *f = nullptr;
                VDisplayItem *own = selection ? selection->DisplayItemAt(row.get(), column.get()) : nullptr;
                if (own && own->GetFormat())
                    f = own->GetFormat();
                else if (columnItem && columnItem->GetCellFormat())
                    f = columnItem->GetCellFormat();
                else if (rowItem->GetCellFormat())
                    f = rowItem->GetCellFormat();
                else if (!defaultSeen) {
                    defaultSeen = true;
                    f = &axis->cellFormat;
                }
                if (f) {
                    SelectDrawStyle(f->style, kSelectFont);
                    const TEXTMETRICA &tm = ReferenceFontMetrics();
                    const int32_t line = tm.tmHeight + tm.tmExternalLeading;
                    tallest = std::max(tallest, d * ((line + d - 1) / d + 3));
                }
                column->Next();
            }
            if (tallest > 0)
                rowItem->SetSize(tallest);
        }
        const int32_t before = row->GetIndex();
        row->Next();
        if (row->GetIndex() == before)
            break;
    }
}
