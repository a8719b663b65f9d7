#include "kestrane/grid/model/grid_axis.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/styles/style_attrs.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/gdi/text.h"

namespace {

// An axis item made for a field of the join (null when the join cannot
// describe it), sized to its name.
AGridAxisItem *MakeFieldItem(FieldID field, uint16_t itemFlags, int32_t kind) {
    AJoin *join = CurrentJoin();
    JoinFieldDescription d{};
    if (!join || JoinDescribeField(join, field, &d) != 1)
        return nullptr;
    d.name[sizeof d.name - 1] = '\0';
    const int32_t width = GridTextWidth(AppState().measuringDC, d.name) + kHeadingPadPixels * ZoomDivisor();
    VColumn column(field, d.name, width);
    return new AGridAxisItem(column, itemFlags, kind);
}

} // namespace

AGridAxisItem *AGridAxis::AsAxisItem(VItem *item) {
    return item && item->Kind() == kKindGridAxisItem ? static_cast<AGridAxisItem *>(item) : nullptr;
}

AGridAxis::AGridAxis() : position(this) {
    SetRaisedHeaderLook(&headerFormat);
    for (auto &l : levels)
        l = std::make_unique<VListAxis>();
}

AGridAxis::AGridAxis(const AGridAxis &other)
    : VAxis(other), position(this), levelCount(other.levelCount), hasSummaryLevel(other.hasSummaryLevel),
      axisFlags(other.axisFlags) {
    for (int32_t i = 0; i < kGridAxisLevels; ++i)
        levels[i] = other.levels[i] ? std::make_unique<VListAxis>(*other.levels[i]) : std::make_unique<VListAxis>();
}

AGridAxis::~AGridAxis() {
    // Positions of the levels go before the lists they point into.
    for (auto &e : position.entries)
        e.position.reset();
    for (auto &l : levels)
        l.reset();
}

// ---------------------------------------------------------------------------
// Building

AGridAxisItem *AGridAxis::MakeTotalItem(const char *heading) {
    VColumn column(kNoFieldId, "", kTotalItemSize);
    auto *item = new AGridAxisItem(column, kAxisItemTotal, defaultSummaryKind);
    char text[kTotalHeadingRoom] = {};
    if (!heading) {
        LoadTextQuiet(kTotalHeadingText, text, sizeof text);
        heading = text;
    }
    item->SetHeading(heading);
    auto *format = new VCellFormat(headerFormat);
    format->style.font.fontFlags |= kFontItalic;
    item->SetHeaderFormat(format);
    return item;
}

AGridAxis *AGridAxis::BuildFromFields(const FieldID *groupFields, int32_t groupCount, const FieldID *summaryFields,
                                      int32_t summaryCount, bool withTotals, const int32_t *summaryKinds,
                                      const char *totalHeading, int32_t totalVariant) {
    auto axis = std::unique_ptr<AGridAxis>(new (std::nothrow) AGridAxis());
    if (!axis)
        return nullptr;
    SelectDrawStyle(axis->headerFormat.style, kSelectFont);
    // Without kinds a summary item sums a number field and counts any
    // other (a sum of text would be 0 everywhere), and a total uses the
    // kind of each summary item it totals.
    auto kindAt = [&](int32_t i) { return summaryKinds ? summaryKinds[i] : -1; };
    // The summary items share level 0, each appended from the last field
    // of the list to the first.
    for (int32_t i = summaryCount - 1; summaryFields && i >= 0; --i)
        if (AGridAxisItem *item = MakeFieldItem(summaryFields[i], kAxisItemSummary, kindAt(i)))
            axis->levels[0]->AppendOutermost(item);
    // Summary fields none of which the join knows make no summary level.
    axis->hasSummaryLevel = axis->levels[0]->items.empty() ? 0 : 1;
    const int32_t limit = axis->hasSummaryLevel ? kGridAxisLevels : kGridAxisLevels - 1;
    int32_t level = axis->hasSummaryLevel ? 1 : 0;
    // Grouping fields: the last is the innermost level.
    for (int32_t i = groupCount - 1; groupFields && i >= 0 && level < limit; --i) {
        AGridAxisItem *item = MakeFieldItem(groupFields[i], 0, kindAt(0));
        if (!item)
            continue;
        axis->levels[level]->AppendOutermost(item);
        if (withTotals) {
            axis->defaultSummaryKind = kindAt(0);
            AGridAxisItem *total = axis->MakeTotalItem(totalHeading);
            if (totalVariant >= 0)
                total->SetSummaryKind(totalVariant, 1);
            axis->levels[level]->AppendOutermost(total);
        }
        ++level;
    }
    axis->levelCount = static_cast<uint16_t>(level);
    axis->defaultSummaryKind = -1;
    axis->position.First();
    return axis.release();
}

// ---------------------------------------------------------------------------
// The level stack

void AGridAxis::InsertLevel(int32_t at, std::unique_ptr<VListAxis> list) {
    for (auto &e : position.entries)
        e.position.reset();
    for (int32_t i = kGridAxisLevels - 1; i > at; --i)
        levels[i] = std::move(levels[i - 1]);
    levels[at] = std::move(list);
    if (levelCount < kGridAxisLevels)
        ++levelCount;
    axisFlags |= kAxisLevelsChanged;
}

std::unique_ptr<VListAxis> AGridAxis::TakeLevel(int32_t at) {
    for (auto &e : position.entries)
        e.position.reset();
    std::unique_ptr<VListAxis> out = std::move(levels[at]);
    for (int32_t i = at; i < kGridAxisLevels - 1; ++i)
        levels[i] = std::move(levels[i + 1]);
    levels[kGridAxisLevels - 1] = std::make_unique<VListAxis>();
    if (levelCount > 0)
        --levelCount;
    axisFlags |= kAxisLevelsChanged;
    return out;
}

void AGridAxis::PushSummaryLevel(VListAxis *level) {
    InsertLevel(0, std::unique_ptr<VListAxis>(level ? level : new VListAxis()));
    hasSummaryLevel = 1;
    position.First();
}

VListAxis *AGridAxis::PopSummaryLevel() {
    if (!hasSummaryLevel)
        return nullptr;
    std::unique_ptr<VListAxis> out = TakeLevel(0);
    hasSummaryLevel = 0;
    position.First();
    return out.release();
}

AGridAxisItem *AGridAxis::FindItemInLevel(int32_t level, uint16_t mode) const {
    if (level < 0 || level >= levelCount || level >= kGridAxisLevels)
        return nullptr;
    for (VItem *v : levels[level]->items) {
        AGridAxisItem *item = AsAxisItem(v);
        if (!item)
            continue;
        if ((mode & kAxisItemTotal) ? item->IsTotal() : item->IsFieldItem())
            return item;
    }
    return nullptr;
}

AGridAxisItem *AGridAxis::FirstFieldItem(int32_t level) const { return FindItemInLevel(level, 0); }

int32_t AGridAxis::CountSummaryItems() const {
    if (!hasSummaryLevel)
        return 0;
    int32_t n = 0;
    for (VItem *v : levels[0]->items)
        if (AGridAxisItem *item = AsAxisItem(v); item && item->IsSummary())
            ++n;
    return n;
}

int32_t AGridAxis::CheckFieldsUsable(int32_t level, int32_t report) {
    if (level < 0 || level >= kGridAxisLevels)
        return 1;
    AJoin *join = CurrentJoin();
    for (VItem *v : levels[level]->items) {
        AGridAxisItem *item = AsAxisItem(v);
        if (!item || item->IsPureTotal())
            continue;
        const FieldID field = item->IsSummary() ? item->summarisedField : item->fieldId;
        bool usable = join && JoinGetFieldType(join, field) != 0xFFFF;
        if (usable && GridAxisItemHooks().isFieldSortable)
            usable = GridAxisItemHooks().isFieldSortable(join, field);
        if (!usable) {
            if (report)
                ShowMessageById(kUnusableFieldText, MB_ICONSTOP);
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The collection interface

int32_t AGridAxis::CellCount() {
    if (levelCount == 0)
        return 0;
    const int64_t start = hasSummaryLevel ? static_cast<int64_t>(levels[0]->items.size()) : 1;
    int64_t run = start;
    for (int32_t l = hasSummaryLevel ? 1 : 0; l < levelCount; ++l)
        for (VItem *v : levels[l]->items) {
            AGridAxisItem *item = AsAxisItem(v);
            if (!item)
                continue;
            if (item->IsTotal() || item->IsSummary())
                run += start;
            else
                run *= item->IsVisible();
            run = std::min<int64_t>(run, kAxisCellCountCap);
        }
    return static_cast<int32_t>(std::clamp<int64_t>(run, 0, kAxisCellCountCap));
}

int32_t AGridAxis::IsLevelEmpty(int32_t level) {
    const int32_t i = level > 0 ? level - 1 : 0;
    return i >= kGridAxisLevels || !levels[i] || levels[i]->items.empty() ? 1 : 0;
}

VPos *AGridAxis::InsertInnermost(VItem *v) {
    AGridAxisItem *item = AsAxisItem(v);
    const bool summary = item && item->IsSummary();
    if (hasSummaryLevel && summary) {
        if (AGridAxisItem *first = AsAxisItem(levels[0]->FirstItem()))
            if ((first->flags & kItemMeasured) || first->GetHeaderExtent() != item->GetHeaderExtent()) {
                item->SetHeaderExtent(first->GetHeaderExtent());
                item->flags |= kItemMeasured;
            }
        levels[0]->AppendOutermost(item);
    } else if (levelCount < 2 && levels[0]->items.empty()) {
        levels[0]->AppendOutermost(v);
        levelCount = 1;
    } else {
        auto list = std::make_unique<VListAxis>();
        list->AppendOutermost(v);
        InsertLevel(0, std::move(list));
    }
    axisFlags |= kAxisLevelsChanged;
    if (summary)
        hasSummaryLevel = 1;
    position.First();
    return &position;
}

VPos *AGridAxis::AppendOutermost(VItem *v) {
    AGridAxisItem *item = AsAxisItem(v);
    if (item && item->IsSummary()) {
        levels[0]->AppendOutermost(v);
        hasSummaryLevel = 1;
        levelCount = std::max<uint16_t>(levelCount, 1);
    } else if (levelCount < 2 && levels[0]->items.empty()) {
        levels[0]->AppendOutermost(v);
        levelCount = 1;
    } else if (levelCount < kGridAxisLevels) {
        levels[levelCount]->AppendOutermost(v);
        ++levelCount;
    }
    axisFlags |= kAxisLevelsChanged;
    position.First();
    return &position;
}

VPos *AGridAxis::FirstPosition() {
    position.axis = this;
    position.First();
    return &position;
}

VPos *AGridAxis::LastPosition() {
    FirstPosition();
    position.Last();
    return &position;
}

namespace {
AGridAxisPos *AsGridPos(VPos *p) {
    return p && p->AcceptsKind(kKindGridAxis) ? static_cast<AGridAxisPos *>(p) : nullptr;
}
} // namespace

VItem *AGridAxis::NextItem(VPos *p) {
    if (!p || p->AtEnd())
        return nullptr;
    VItem *item = ItemAt(p);
    p->Next();
    return item;
}

VItem *AGridAxis::PreviousItem(VPos *p) {
    if (p)
        p->Previous();
    return nullptr;
}

VPos *AGridAxis::PositionAt(int32_t index) {
    VPos *p = FirstPosition();
    while (!p->AtEnd() && p->GetIndex() < index)
        p->Next();
    return p;
}

void AGridAxis::PositionResync(VPos *p) {
    if (p)
        p->Resync();
}
void AGridAxis::PositionNext(VPos *p) {
    if (p)
        p->Next();
}
void AGridAxis::PositionPrevious(VPos *p) {
    if (p)
        p->Previous();
}
int32_t AGridAxis::PositionForward(VPos *p, int32_t n) { return p ? p->Forward(n) : 0; }

int32_t AGridAxis::ItemLevelOf(const AGridAxisPos &p) const {
    int32_t level = 0;
    if (p.depth > 0)
        level = p.depth - 1;
    else if (!hasSummaryLevel && p.totalLevel >= 0)
        level = p.totalLevel;
    if (level >= kGridAxisLevels || !p.EntryItem(level))
        return -1;
    return level;
}

AGridAxisPos *AGridAxis::OwnPosition(VPos *vp, int32_t *level) const {
    AGridAxisPos *p = AsGridPos(vp);
    if (!p || p->axis != this)
        return nullptr;
    *level = ItemLevelOf(*p);
    return *level < 0 ? nullptr : p;
}

VItem *AGridAxis::ItemAt(VPos *vp) {
    int32_t level = -1;
    AGridAxisPos *p = OwnPosition(vp, &level);
    if (!p)
        return nullptr;
    AGridAxisItem *item = p->EntryItem(level);
    item->positionLink = p;
    item->SetValueIndex(p->entries[level].valueIndex);
    return item;
}

VItem *AGridAxis::RemoveAt(VPos *vp) {
    int32_t level = -1;
    AGridAxisPos *p = OwnPosition(vp, &level);
    if (!p)
        return nullptr;
    VItem *item = levels[level]->RemoveAt(p->entries[level].position.get());
    if (AGridAxisItem *gone = AsAxisItem(item))
        gone->positionLink = nullptr;
    const bool summaryLevel = level == 0 && hasSummaryLevel;
    if (!summaryLevel && !FirstFieldItem(level))
        levels[level]->DeleteAllItems();
    axisFlags |= kAxisLevelsChanged;
    for (auto &e : position.entries)
        e.position.reset();
    position.First();
    return item;
}

VAxis *AGridAxis::RemoveLevel(int32_t level) {
    const int32_t i = level > 0 ? level - 1 : 0;
    if (i >= levelCount || !levels[i]->items.empty())
        return nullptr;
    TakeLevel(i);
    if (i == 0)
        hasSummaryLevel = 0;
    position.First();
    return this;
}

VPos *AGridAxis::InsertAround(VPos *vp, VItem *item, bool after) {
    AGridAxisPos *p = AsGridPos(vp);
    if (!p || p->axis != this || !item)
        return nullptr;
    int32_t level = ItemLevelOf(*p);
    if (level < 0)
        level = p->depth > 0 ? p->depth - 1 : 0;
    if (p->flags & kPosNewLevel) {
        auto list = std::make_unique<VListAxis>();
        list->AppendOutermost(item);
        const int32_t top = std::min<int32_t>(levelCount, kGridAxisLevels - 1);
        InsertLevel(std::min(level + (after ? 1 : 0), top), std::move(list));
    } else if (level < levelCount) {
        VListAxis *list = levels[level].get();
        VListPos *at = p->entries[level].position.get();
        if (at && at->axis == list) {
            if (after)
                list->InsertAfter(at, item);
            else
                list->InsertBefore(at, item);
        } else {
            list->AppendOutermost(item);
        }
    } else {
        return nullptr;
    }
    axisFlags |= kAxisLevelsChanged;
    position.First();
    return &position;
}

VPos *AGridAxis::InsertBefore(VPos *p, VItem *item) { return InsertAround(p, item, false); }
VPos *AGridAxis::InsertAfter(VPos *p, VItem *item) { return InsertAround(p, item, true); }

int32_t AGridAxis::LevelSize(int32_t level) {
    if (level == 0)
        return HeaderSize();
    const int32_t i = level - 1;
    if (i >= levelCount)
        return 0;
    AGridAxisItem *item = FirstFieldItem(i);
    if (!item && i == 0 && hasSummaryLevel)
        item = AsAxisItem(levels[0]->FirstItem());
    return item ? item->GetHeaderExtent() : 0;
}

int32_t AGridAxis::HeaderSize() {
    if (levels[0]->items.empty())
        return kAxisHeaderPixels * ZoomDivisor();
    int32_t sum = 0;
    const int32_t first = hasSummaryLevel && !(axisFlags & kAxisSummaryBand) ? 1 : 0;
    for (int32_t l = first; l < levelCount; ++l) {
        AGridAxisItem *item = FirstFieldItem(l);
        if (!item && l == 0)
            item = AsAxisItem(levels[0]->FirstItem());
        if (item)
            sum += item->GetHeaderExtent();
    }
    return sum;
}

int32_t AGridAxis::IsInSelection(VPos *p, int32_t mode) {
    if (!span.start)
        return 0;
    const bool whole = span.start->GetLevel() == 0 && (!span.end || span.end->GetLevel() == 0);
    if (!p)
        return whole ? 1 : 0;
    int32_t answer = whole ? 1 : VAxis::IsInSelection(p, 0);
    if (answer && !whole && (mode & 0x100)) {
        AGridAxisPos *at = AsGridPos(p);
        auto *start = AsGridPos(span.start.get());
        auto *end = AsGridPos(span.end.get());
        answer = at && start && end && at->Compare(*start) >= 0 && at->Compare(*end) <= 0;
    }
    return answer;
}

void AGridAxis::Broadcast(int32_t code, void *argument) {
    for (auto &l : levels)
        if (l)
            l->Broadcast(code, argument);
    if (code == kNotifyJoinChanged)
        for (int32_t l = levelCount - 1; l >= 0; --l)
            if (FirstFieldItem(l) && !CheckFieldsUsable(l, 0)) {
                levels[l]->DeleteAllItems();
                RemoveLevel(l + 1);
            }
    VAxis::Broadcast(code, argument);
}

void AGridAxis::RefreshItems() {
    for (int32_t l = 0; l < levelCount; ++l)
        for (VItem *item : levels[l]->items)
            if (item)
                item->UpdateFormatsFromValues();
}

// ---------------------------------------------------------------------------
// The stored form

int32_t AGridAxis::WriteToArchive(ATypedArchive &ar) const {
    VAxis::WriteToArchive(ar);
    ar.WriteWord(levelCount);
    ar.WriteWord(hasSummaryLevel);
    ar.WriteWord(axisFlags);
    for (int32_t l = 0; l < levelCount; ++l)
        ar.WriteValue(levels[l].get());
    return ar.Status();
}

int32_t AGridAxis::Read(ATypedArchive &ar, AGridAxis **out) {
    auto made = std::unique_ptr<AGridAxis>(new (std::nothrow) AGridAxis());
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->ReadAxisPart(ar))
        return rc;
    uint16_t count = 0, summary = 0, axisFlags = 0;
    ar.ReadWord(&count);
    ar.ReadWord(&summary);
    ar.ReadWord(&axisFlags);
    if (int32_t rc = ar.Status())
        return rc;
    int32_t filled = 0;
    for (uint16_t i = 0; i < count; ++i) {
        ATypedObject *object = nullptr;
        if (int32_t rc = ar.ReadValue(&object))
            return rc;
        std::unique_ptr<ATypedObject> owned(object);
        if (!object)
            break;
        auto *list = dynamic_cast<VListAxis *>(object);
        if (!list || list->Kind() != kKindListAxis)
            return kDocFormatError;
        // A level holds axis items only.
        for (VItem *item : list->items)
            if (!AsAxisItem(item))
                return kDocFormatError;
        owned.release();
        // Levels beyond the fifth are read and dropped.
        if (filled < kGridAxisLevels)
            made->levels[filled++].reset(list);
        else
            delete list;
    }
    made->levelCount = static_cast<uint16_t>(filled);
    made->hasSummaryLevel = summary ? 1 : 0;
    made->axisFlags = axisFlags;
    made->position.First();
    *out = made.release();
    return kDocOk;
}
