#include "kestrane/grid/model/axes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

namespace {

constexpr int32_t kNameWork = 256;

// Line height (font height plus external leading) of a format's font.
int32_t LineHeight(const VCellFormat &f) {
    SelectDrawStyle(f.style, kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t h = tm.tmHeight + tm.tmExternalLeading;
    return h > 0 ? h : f.style.font.height;
}

} // namespace

int32_t GridTextWidth(HDC dc, const char *text) {
    if (!dc || !text)
        return 0;
    SIZE s{};
    GetTextExtentPoint32A(dc, text, static_cast<INT>(std::strlen(text)), &s);
    return s.cx;
}

// ---------------------------------------------------------------------------
// VAxis

VAxis::VAxis() = default;

VAxis::VAxis(const VAxis &other) : ATypedObject(), headerFormat(other.headerFormat), cellFormat(other.cellFormat) {
    extraWord = other.extraWord;
}

VPos *VAxis::PositionAt(int32_t index) {
    VPos *p = FirstPosition();
    while (p && !p->AtEnd() && p->GetIndex() < index) {
        const int32_t before = p->GetIndex();
        p->Next();
        if (p->GetIndex() == before)
            break;
    }
    return p;
}

void VAxis::Layout(VPos *position, int32_t newSize, GridViewHost *) {
    VItem *item = ItemAt(position);
    if (!item)
        return;
    item->SetSize(newSize);
    item->flags |= kItemResized;
    // A negative size passes its excess backwards onto earlier items.
    if (newSize < 0 && !position->AtStart()) {
        std::unique_ptr<VPos> walk(position->Clone());
        int32_t rest = newSize;
        VItem *after = item;
        while (rest < 0 && walk && !walk->AtStart() && walk->GetIndex() > 0) {
            walk->Previous();
            VItem *prev = ItemAt(walk.get());
            if (!prev || prev == after)
                break;
            rest += prev->GetDrawSize();
            prev->SetSize(rest);
            prev->flags |= kItemResized;
            after->SetSize(0);
            after->flags |= kItemResized;
            after = prev;
        }
        if (after->size < 0) {
            after->SetSize(0);
            after->flags |= kItemResized;
        }
    }
    // Resizing one selected item resizes every selected item.
    if (IsInSelection(position, 0) && span.start) {
        std::unique_ptr<VPos> walk(span.start->Clone());
        if (!walk)
            return;
        walk->SetLevel(position->GetLevel());
        for (;;) {
            if (VItem *it = ItemAt(walk.get())) {
                it->SetSize(newSize < 1 ? 0 : newSize);
                it->flags |= kItemResized;
            }
            if (!span.end || walk->IsGreaterOrEqual(*span.end) || walk->AtEnd())
                break;
            walk->Next();
            if (walk->AtEnd())
                break;
        }
    }
}

int32_t VAxis::IsInSelection(VPos *position, int32_t) {
    if (!span.start || !span.end)
        return 0;
    if (position)
        return span.start->IsLessOrEqual(*position) && position->IsLessOrEqual(*span.end);
    VPos *first = FirstPosition();
    if (!first)
        return 0;
    std::unique_ptr<VPos> firstCopy(first->Clone());
    VPos *last = LastPosition();
    if (!firstCopy || !last)
        return 0;
    return span.start->IsEqual(*firstCopy) && span.end->IsEqual(*last);
}

void VAxis::Broadcast(int32_t code, void *argument) {
    NotifyFormat(&headerFormat, code, argument);
    NotifyFormat(&cellFormat, code, argument);
}

int32_t VAxis::WriteToArchive(ATypedArchive &ar) const {
    headerFormat.VCellFormat::Write(ar);
    cellFormat.VCellFormat::Write(ar);
    return ar.Status();
}

int32_t VAxis::ReadAxisPart(ATypedArchive &ar) {
    if (int32_t rc = headerFormat.Read(ar))
        return rc;
    return cellFormat.Read(ar);
}

// ---------------------------------------------------------------------------
// VListPos

VListPos::VListPos(VListAxis *owner) : VPos(owner) {}

VListAxis *VListPos::ListAxis() const { return static_cast<VListAxis *>(axis); }

VPos *VListPos::Clone() const {
    auto *c = new VListPos(ListAxis());
    c->flags = flags;
    c->index = index;
    c->hasNode = hasNode;
    c->node = node;
    return c;
}

VPos *VListPos::Assign(const VPos &other) {
    if (other.AxisKind() != AxisKind() || !other.AcceptsKind(kKindListAxis))
        return nullptr;
    const auto &o = static_cast<const VListPos &>(other);
    axis = o.axis;
    flags = o.flags;
    hasNode = o.hasNode;
    node = o.node;
    index = o.index;
    return this;
}

void VListPos::Resync() {
    VListAxis *a = ListAxis();
    if (!a)
        return;
    if (a->items.empty())
        return;
    if (!hasNode) {
        node = a->items.begin();
        hasNode = true;
    }
    int32_t steps = 0;
    for (auto it = a->items.begin(); it != a->items.end() && it != node; ++it)
        ++steps;
    index = steps;
    flags = kPosAtStart | kPosAtEnd;
    if (index != 0)
        flags &= static_cast<uint16_t>(~kPosAtStart);
    if (index < a->CellCount())
        flags &= static_cast<uint16_t>(~kPosAtEnd);
}

void VListPos::Next() {
    VListAxis *a = ListAxis();
    if (!a || a->items.empty() || AtEnd())
        return;
    flags &= static_cast<uint16_t>(~kPosAtStart);
    a->NextItem(this);
    if (!hasNode) {
        flags |= kPosAtEnd;
        index = a->CellCount() - 1;
    }
}

void VListPos::Previous() {
    VListAxis *a = ListAxis();
    if (!a || a->items.empty() || AtStart())
        return;
    flags &= static_cast<uint16_t>(~kPosAtEnd);
    if (hasNode) {
        a->PreviousItem(this);
    } else {
        node = std::prev(a->items.end());
        hasNode = true;
        index = a->CellCount() - 1;
    }
}

void VListPos::First() {
    if (VListAxis *a = ListAxis())
        if (VPos *p = a->FirstPosition())
            Assign(*p);
}

void VListPos::Last() {
    if (VListAxis *a = ListAxis())
        if (VPos *p = a->LastPosition())
            Assign(*p);
}

int32_t VListPos::AtStart() const {
    VListAxis *a = ListAxis();
    if (!a || a->items.empty())
        return 1;
    if (flags & kPosAtEnd)
        return 0;
    return hasNode && *node == a->items.front();
}

int32_t VListPos::AtEnd() const {
    if (!hasNode)
        return 1;
    VListAxis *a = ListAxis();
    return !a || a->items.empty() || (flags & kPosAtEnd);
}

int32_t VListPos::SameItem(const VPos &other) const {
    if (!other.AcceptsKind(kKindListAxis))
        return 0;
    const auto &o = static_cast<const VListPos &>(other);
    if (hasNode != o.hasNode)
        return 0;
    return !hasNode || node == o.node;
}

void VListPos::CopyItem(const VPos &other) {
    if (!other.AcceptsKind(kKindListAxis))
        return;
    const auto &o = static_cast<const VListPos &>(other);
    hasNode = o.hasNode;
    node = o.node;
}

// ---------------------------------------------------------------------------
// VListAxis

void SetRaisedHeaderLook(VCellFormat *format) {
    format->style.fillColour = kPaletteSilver;
    format->borders[0].colour = kColourWhite;
    format->borders[1].colour = kColourWhite;
    format->borders[2].colour = kPaletteGrey;
    format->borders[3].colour = kPaletteGrey;
}

VListAxis::VListAxis() : position(this) { SetRaisedHeaderLook(&headerFormat); }

VListAxis::VListAxis(const VListAxis &other) : VAxis(other), position(this) {
    for (VItem *item : other.items)
        if (item)
            if (VItem *copy = item->Clone())
                items.push_back(copy);
}

VListAxis::VListAxis(const std::vector<FieldID> &fields) : VListAxis() {
    AJoin *join = CurrentJoin();
    if (!join)
        return;
    HDC dc = AppState().measuringDC;
    for (FieldID f : fields) {
        char name[kNameWork] = {};
        if (JoinFieldDisplayName(join, f, name, kNameWork, 0) <= 0 && !name[0])
            continue;
        name[kNameWork - 1] = '\0';
        const int32_t width = GridTextWidth(dc, name) + kHeadingPadPixels * ZoomDivisor();
        AppendOutermost(new VColumn(f, name, width));
    }
}

VListAxis::~VListAxis() { DeleteAllItems(); }

VPos *VListAxis::InsertInnermost(VItem *item) {
    items.push_front(item);
    position.hasNode = true;
    position.node = items.begin();
    position.index = 0;
    position.flags = kPosAtStart;
    return &position;
}

VPos *VListAxis::AppendOutermost(VItem *item) {
    items.push_back(item);
    position.hasNode = true;
    position.node = std::prev(items.end());
    position.index = CellCount() - 1;
    position.flags = position.index == 0 ? kPosAtStart : 0;
    return &position;
}

VPos *VListAxis::FirstPosition() {
    position.axis = this;
    position.index = 0;
    if (items.empty()) {
        position.hasNode = false;
        position.flags = kPosAtStart | kPosAtEnd;
    } else {
        position.hasNode = true;
        position.node = items.begin();
        position.flags = kPosAtStart;
    }
    return &position;
}

VPos *VListAxis::LastPosition() {
    position.axis = this;
    if (items.empty()) {
        position.hasNode = false;
        position.flags = kPosAtStart | kPosAtEnd;
        position.index = 0;
    } else {
        position.hasNode = true;
        position.node = std::prev(items.end());
        position.flags = 0;
        position.index = CellCount() - 1;
    }
    return &position;
}

VItem *VListAxis::NextItem(VPos *p) {
    auto *lp = static_cast<VListPos *>(p);
    if (!lp || !lp->AcceptsKind(kKindListAxis) || !lp->hasNode || lp->node == items.end()) {
        if (lp)
            lp->hasNode = false;
        return nullptr;
    }
    VItem *item = *lp->node;
    ++lp->node;
    if (lp->node == items.end())
        lp->hasNode = false;
    ++lp->index;
    return item;
}

VItem *VListAxis::PreviousItem(VPos *p) {
    auto *lp = static_cast<VListPos *>(p);
    if (!lp || !lp->AcceptsKind(kKindListAxis) || !lp->hasNode)
        return nullptr;
    VItem *item = *lp->node;
    if (lp->node == items.begin()) {
        lp->hasNode = false;
    } else {
        --lp->node;
    }
    --lp->index;
    return item;
}

VItem *VListAxis::ItemAt(VPos *p) {
    auto *lp = static_cast<VListPos *>(p);
    if (!lp || !lp->AcceptsKind(kKindListAxis) || !lp->hasNode || lp->node == items.end())
        return nullptr;
    return *lp->node;
}

void VListAxis::SetItemAt(VPos *p, VItem *item) {
    auto *lp = static_cast<VListPos *>(p);
    if (lp && lp->AcceptsKind(kKindListAxis) && lp->hasNode && lp->node != items.end())
        *lp->node = item;
}

VItem *VListAxis::RemoveAt(VPos *p) {
    auto *lp = static_cast<VListPos *>(p);
    if (!lp || !lp->AcceptsKind(kKindListAxis) || !lp->hasNode || lp->node == items.end())
        return nullptr;
    VItem *item = *lp->node;
    items.erase(lp->node);
    lp->hasNode = false;
    return item;
}

VPos *VListAxis::InsertBefore(VPos *p, VItem *item) {
    auto *lp = static_cast<VListPos *>(p);
    if (!lp || !lp->AcceptsKind(kKindListAxis))
        return nullptr;
    const int32_t at = lp->index;
    position.node = items.insert(lp->hasNode ? lp->node : items.end(), item);
    position.hasNode = true;
    position.index = at;
    position.flags = at == 0 ? kPosAtStart : 0;
    return &position;
}

VPos *VListAxis::InsertAfter(VPos *p, VItem *item) {
    auto *lp = static_cast<VListPos *>(p);
    if (!lp || !lp->AcceptsKind(kKindListAxis))
        return nullptr;
    const int32_t at = lp->index + 1;
    auto where = lp->hasNode ? std::next(lp->node) : items.end();
    position.node = items.insert(where, item);
    position.hasNode = true;
    position.index = at;
    position.flags = 0;
    return &position;
}

VPos *VListAxis::InsertAtPosition(VItem *item, VPos *p) {
    auto *lp = static_cast<VListPos *>(p);
    if (!lp || !lp->AcceptsKind(kKindListAxis) || !lp->hasNode)
        return nullptr;
    const int32_t at = lp->index;
    position.node = items.insert(lp->node, item);
    position.hasNode = true;
    position.index = at;
    return &position;
}

int32_t VListAxis::DefaultHeaderExtent() {
    int32_t h = LineHeight(headerFormat);
    for (VItem *item : items)
        if (item && item->GetHeaderFormat())
            h = std::max(h, LineHeight(*item->GetHeaderFormat()));
    return h;
}

int32_t VListAxis::HeaderSize() {
    int32_t h = 0;
    for (VItem *item : items)
        if (item && item->GetHeaderExtent() > h)
            h = item->GetHeaderExtent();
    return h ? h : DefaultHeaderExtent();
}

AFieldIDArray *VListAxis::SelectedFieldIds(AFieldIDArray *array) {
    if (!span.start || !span.end)
        return array;
    if (!array)
        array = new AFieldIDArray();
    std::unique_ptr<VPos> walk(span.start->Clone());
    while (walk && !walk->AtEnd()) {
        if (VItem *item = ItemAt(walk.get()))
            array->Add(item->GetFieldId());
        if (walk->IsGreaterOrEqual(*span.end))
            break;
        walk->Next();
    }
    return array;
}

void VListAxis::Broadcast(int32_t code, void *argument) {
    for (VItem *item : items)
        if (item)
            item->Notify(code, argument);
    VAxis::Broadcast(code, argument);
}

int32_t VListAxis::WriteToArchive(ATypedArchive &ar) const {
    VAxis::WriteToArchive(ar);
    ar.WriteWord(static_cast<uint16_t>(items.size()));
    for (VItem *item : items)
        ar.WriteValue(item);
    return ar.Status();
}

void VListAxis::DeleteAllItems() {
    for (VItem *item : items)
        delete item;
    RemoveAll();
    position.hasNode = false;
}

void VListAxis::FitToHeadings(bool horizontal) {
    HDC dc = AppState().viewDC;
    SelectDrawStyle(headerFormat.style, kSelectFont);
    const int32_t extent = DefaultHeaderExtent();
    for (VItem *item : items) {
        if (!item)
            continue;
        const int32_t width = GridTextWidth(dc, item->GetHeading()) + kHeadingPadPixels * ZoomDivisor();
        if (horizontal) {
            item->SetSize(width);
            item->SetHeaderExtent(static_cast<int16_t>(extent));
        } else {
            item->SetHeaderExtent(static_cast<int16_t>(width));
            item->SetSize(extent);
        }
        item->flags &= static_cast<uint16_t>(~(kItemResized | kItemMeasured));
    }
}

int32_t VListAxis::Read(ATypedArchive &ar, VListAxis **out) {
    auto made = std::unique_ptr<VListAxis>(new (std::nothrow) VListAxis());
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->ReadAxisPart(ar))
        return rc;
    uint16_t count = 0;
    if (int32_t rc = ar.ReadWord(&count))
        return rc;
    for (uint16_t i = 0; i < count; ++i) {
        ATypedObject *object = nullptr;
        if (int32_t rc = ar.ReadValue(&object))
            return rc;
        if (!object)
            continue;
        auto *item = dynamic_cast<VItem *>(object);
        if (!item) {
            delete object;
            return kDocFormatError;
        }
        made->AppendOutermost(item);
    }
    *out = made.release();
    return kDocOk;
}

// ---------------------------------------------------------------------------
// VRecordAxis

VRecordAxis::VRecordAxis(int32_t rowSize) : position(this), recordItem(rowSize) {
    recordItem.position = &position;
    summaryItems.reserve(kSummaryItemRoom);
}

VRecordAxis::VRecordAxis(const VRecordAxis &other)
    : VAxis(other), recordCount(other.recordCount), countKnown(other.countKnown), position(this),
      recordItem(other.recordItem.GetDrawSize()) {
    recordItem.position = &position;
}

VRecordAxis::~VRecordAxis() {
    for (VItem *item : summaryItems)
        delete item;
}

VPos *VRecordAxis::FirstPosition() {
    position.First();
    return &position;
}

VPos *VRecordAxis::LastPosition() {
    position.Last();
    return &position;
}

VItem *VRecordAxis::ItemAt(VPos *p) {
    if (!p || p->AxisKind() != kKindRecordAxis)
        return nullptr;
    if (p != &position)
        position.Assign(*p);
    UpdateRecordCount(&position);
    if (!position.summaryRecord)
        return &recordItem;
    return position.summaryLevel < summaryItems.size() ? summaryItems[position.summaryLevel] : nullptr;
}

VItem *VRecordAxis::NextItem(VPos *p) {
    VItem *item = ItemAt(p);
    if (p)
        p->Next();
    return item;
}

VItem *VRecordAxis::PreviousItem(VPos *p) { return ItemAt(p); }

void VRecordAxis::Layout(VPos *, int32_t newSize, GridViewHost *) {
    const int32_t pixel = ZoomDivisor();
    recordItem.SetSize(std::max(newSize, pixel));
    recordItem.flags |= kItemResized;
}

int32_t VRecordAxis::WriteToArchive(ATypedArchive &ar) const {
    VAxis::WriteToArchive(ar);
    recordItem.VItem::Write(ar);
    return ar.Status();
}

void VRecordAxis::UpdateRecordCount(VPos *p) {
    if (countKnown)
        return;
    if (GridInFindMode()) {
        SetRecordCount(GridRequestRowCount());
        return;
    }
    DocumentData *doc = Doc();
    auto *set = doc ? static_cast<AFoundSet *>(doc->foundSet) : nullptr;
    int32_t n = -1;
    if (set && GetFoundSetCount(set, &n, 0) == 1 && n >= 0) {
        recordCount = n;
        countKnown = 1;
        return;
    }
    auto *rp = p && p->AxisKind() == kKindRecordAxis ? static_cast<VRecordPos *>(p) : nullptr;
    if (rp && rp->record && !(rp->flags & kPosEstimated) && !JoinRecordIsEmpty(rp->record)) {
        AJoinRecord *scratch = AllocJoinRecord(rp->record->join, rp->record->kind);
        if (scratch && scratch->size == rp->record->size) {
            std::memcpy(scratch, rp->record, rp->record->size);
            if (!ReadNextRecordForObject(scratch, FocusTable(scratch))) {
                recordCount = rp->index + 1;
                countKnown = 1;
                rp->flags |= kPosLastReached;
            }
        }
        FreeIfSet(scratch);
    }
    if (!countKnown && rp) {
        const uint32_t grown = static_cast<uint32_t>(rp->index) * 3 / 2;
        if (grown >= static_cast<uint32_t>(recordCount))
            recordCount = static_cast<int32_t>(grown);
    }
}

void VRecordAxis::SetRecordCount(int32_t n) {
    if (n == -1) {
        recordCount = kRecordCountEstimate;
        countKnown = 0;
    } else {
        recordCount = n;
        countKnown = 1;
    }
}

void VRecordAxis::Reset() {
    position.record = static_cast<AJoinRecord *>(FreeIfSet(position.record));
    position.flags = kPosAtStart;
    position.index = position.rowNumber = 0;
    position.GetViewRecordBuffer();
    if (extraPosition && extraPosition->AxisKind() == kKindRecordAxis)
        extraPosition->Assign(position);
    span.start.reset();
    span.end.reset();
    DocumentData *doc = Doc();
    int32_t n = -1;
    if (GridInFindMode())
        SetRecordCount(GridRequestRowCount());
    else if (doc && doc->foundSet && GetFoundSetCount(static_cast<AFoundSet *>(doc->foundSet), &n, 0) == 1 && n >= 0)
        SetRecordCount(n);
}

int32_t VRecordAxis::Read(ATypedArchive &ar, VRecordAxis **out) {
    auto made = std::unique_ptr<VRecordAxis>(new (std::nothrow) VRecordAxis(0));
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->ReadAxisPart(ar))
        return rc;
    if (int32_t rc = made->recordItem.ReadItemPart(ar))
        return rc;
    *out = made.release();
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Services

void SpanDescription(VAxis *axis, char *buffer, int32_t length) {
    if (!buffer || length <= 0)
        return;
    buffer[0] = '\0';
    if (!axis || !axis->span.start)
        return;
    VItem *first = axis->ItemAt(axis->span.start.get());
    if (first)
        first->GetFieldName(buffer, length);
    if (!axis->span.end || axis->span.end->IsEqual(*axis->span.start))
        return;
    VItem *last = axis->ItemAt(axis->span.end.get());
    if (!last || last == first)
        return;
    const size_t used = std::strlen(buffer);
    if (used + 3 >= static_cast<size_t>(length))
        return;
    std::memcpy(buffer + used, "..", 3);
    last->GetFieldName(buffer + used + 2, length - static_cast<int32_t>(used) - 2);
}

namespace {
template <class Match> int32_t FindItem(VAxis *axis, VPos *position, Match match) {
    if (!axis || !position)
        return 0;
    VPos *first = axis->FirstPosition();
    if (!first || !position->Assign(*first))
        return 0;
    while (!position->AtEnd()) {
        if (VItem *item = axis->ItemAt(position); item && match(item))
            return 1;
        position->Next();
    }
    return 0;
}
} // namespace

int32_t FindItemByFieldId(VAxis *axis, FieldID field, VPos *position) {
    return FindItem(axis, position, [field](VItem *item) { return item->GetFieldId() == field; });
}

int32_t FindItemByHeading(VAxis *axis, const char *heading, VPos *position) {
    return FindItem(axis, position, [heading](VItem *item) {
        const char *h = item->GetHeading();
        return h && heading && lstrcmpiA(h, heading) == 0;
    });
}

void SetExtraPosition(VAxis *axis, const VPos *position) {
    if (!axis)
        return;
    if (!position) {
        axis->extraPosition.reset();
        return;
    }
    if (axis->extraPosition && axis->extraPosition->Assign(*position))
        return;
    axis->extraPosition.reset(position->Clone());
}
