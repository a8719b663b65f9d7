#include "kestrane/grid/model/positions.h"

#include <cstdlib>
#include <cstring>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/viewsvc/docdata.h"

// ---------------------------------------------------------------------------
// VPos

VPos *VPos::Assign(const VPos &other) {
    if (other.AxisKind() != AxisKind())
        return nullptr;
    axis = other.axis;
    flags = other.flags;
    return this;
}

uint16_t VPos::AxisKind() const { return axis ? axis->Kind() : 0; }

VPos *VPos::MakeForAxis(VAxis *owner) const {
    if (!owner)
        return nullptr;
    switch (owner->Kind()) {
    case kKindListAxis:
        return AcceptsKind(kKindListAxis) ? Clone() : new VListPos(static_cast<VListAxis *>(owner));
    case kKindRecordAxis:
        return AcceptsKind(kKindRecordAxis) ? Clone() : new VRecordPos(owner);
    default:
        return nullptr;
    }
}

int32_t VPos::IsEqual(VPos &other) { return GetIndex() == other.GetIndex(); }
int32_t VPos::IsLess(VPos &other) { return GetIndex() < other.GetIndex(); }
int32_t VPos::IsGreater(VPos &other) { return GetIndex() > other.GetIndex(); }
int32_t VPos::IsLessOrEqual(VPos &other) { return GetIndex() <= other.GetIndex(); }
int32_t VPos::IsGreaterOrEqual(VPos &other) { return GetIndex() >= other.GetIndex(); }

int32_t VPos::Forward(int32_t n) {
    if (AtEnd() || n <= 0)
        return 0;
    int32_t done = 0;
    while (!AtEnd() && done < n) {
        Next();
        if (AtEnd())
            break;
        ++done;
    }
    return done;
}

int32_t VPos::Back(int32_t n) {
    if (AtStart() || n <= 0)
        return 0;
    int32_t done = 0;
    while (!AtStart() && done < n) {
        Previous();
        ++done;
    }
    return done;
}

int32_t VPos::IsLast() {
    if (AtEnd())
        return 0;
    std::unique_ptr<VPos> probe(Clone());
    if (!probe)
        return 0;
    probe->Next();
    return probe->AtEnd() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// VRecordPos

namespace {

// The document's new record while its change is pending: it is not in the
// found set yet, so the rows show it after the found set's last record.
AJoinRecord *PendingNewRecord(const AJoinRecord *like) {
    const DocumentData *doc = Doc();
    auto *r = doc ? static_cast<AJoinRecord *>(doc->editState.record) : nullptr;
    if (!r || r->findMode || !JoinRecordIsNew(r) || !IsTableRecordChanged(r->mainTable, r))
        return nullptr;
    if (like && (like->join != r->join || like->size != r->size))
        return nullptr;
    return r;
}

// Find mode: a row's record is a request row of the find being edited,
// numbered from 1 up to the request count; it is never empty nor new, and
// stepping moves its number.
bool IsRequestRow(const AJoinRecord *r) { return r && r->findMode; }
bool RowIsEmpty(AJoinRecord *r) { return !IsRequestRow(r) && JoinRecordIsEmpty(r); }
bool RowIsNew(AJoinRecord *r) { return !IsRequestRow(r) && JoinRecordIsNew(r); }

// Moves a request row to number (kept within the rows): whether it moved.
bool SetRequestNumber(AJoinRecord *r, int32_t number) {
    const int32_t count = GridRequestRowCount();
    number = number < 1 ? 1 : (number > count ? count : number);
    if (r->requestNumber == number)
        return false;
    r->requestNumber = number;
    return true;
}

int32_t ReadFirstRow(AJoinRecord *r) {
    if (!IsRequestRow(r))
        return ReadFirstRecordForObject(r, FocusTable(r));
    SetRequestNumber(r, 1);
    return 1;
}
int32_t ReadLastRow(AJoinRecord *r) {
    if (!IsRequestRow(r))
        return ReadLastRecordForObject(r, FocusTable(r));
    SetRequestNumber(r, GridRequestRowCount());
    return 1;
}
int32_t ReadNextRow(AJoinRecord *r) {
    return IsRequestRow(r) ? SetRequestNumber(r, r->requestNumber + 1) : ReadNextRecordForObject(r, FocusTable(r));
}
int32_t ReadPrevRow(AJoinRecord *r) {
    return IsRequestRow(r) ? SetRequestNumber(r, r->requestNumber - 1) : ReadPrevRecordForObject(r, FocusTable(r));
}
// Moves by up to distance rows: the signed number moved.
int32_t MoveRows(AJoinRecord *r, int32_t distance) {
    if (!IsRequestRow(r))
        return MoveRecords(r, FocusTable(r), distance);
    const int32_t before = r->requestNumber;
    SetRequestNumber(r, before + distance);
    return r->requestNumber - before;
}

// Copies the pending new record into record (allocated when missing); true
// when there is one.
bool TakePendingNewRecord(AJoinRecord *&record) {
    if (IsRequestRow(record))
        return false;
    AJoinRecord *pending = PendingNewRecord(record);
    if (!pending)
        return false;
    if (!record)
        record = AllocJoinRecord(pending->join, pending->kind);
    if (!record || record->size != pending->size)
        return false;
    std::memcpy(record, pending, pending->size);
    return true;
}

} // namespace

VRecordPos::VRecordPos(VAxis *owner) : VPos(owner) { flags = kPosAtStart; }

VRecordPos::~VRecordPos() { record = static_cast<AJoinRecord *>(FreeIfSet(record)); }

void VRecordPos::NotifyAxis() {
    if (axis)
        axis->PositionMoved(this);
}

VPos *VRecordPos::Clone() const {
    auto *c = new VRecordPos(axis);
    c->flags = flags;
    c->index = index;
    c->word = word;
    c->rowNumber = rowNumber;
    c->summaryLevel = summaryLevel;
    if (record) {
        // A plain copy of the block: FreeIfSet frees what AllocJoinRecord
        // made, so copies are made the same way.
        c->record = AllocJoinRecord(record->join, record->kind);
        if (c->record && c->record->size == record->size)
            std::memcpy(c->record, record, record->size);
        else
            c->record = static_cast<AJoinRecord *>(FreeIfSet(c->record));
    }
    return c;
}

VPos *VRecordPos::Assign(const VPos &other) {
    if (!VPos::Assign(other))
        return nullptr;
    const auto &o = static_cast<const VRecordPos &>(other);
    if (!o.record) {
        record = static_cast<AJoinRecord *>(FreeIfSet(record));
    } else {
        if (record && record->size != o.record->size)
            record = static_cast<AJoinRecord *>(FreeIfSet(record));
        if (!record)
            record = AllocJoinRecord(o.record->join, o.record->kind);
        if (record && record->size == o.record->size)
            std::memcpy(record, o.record, o.record->size);
        else
            record = static_cast<AJoinRecord *>(FreeIfSet(record));
    }
    word = o.word;
    index = o.index;
    rowNumber = o.rowNumber;
    summaryLevel = o.summaryLevel;
    return this;
}

int32_t VRecordPos::StepForward() {
    // No summary levels: no summary row is ever entered.
    bool moved = false;
    if (!record && (flags & kPosAtStart)) {
        record = NewViewRecord();
        if (record && !ReadFirstRow(record)) {
            // An empty found set: the record stays empty.
        }
    }
    if (record) {
        // Nothing follows a new record; the pending new record follows the
        // found set's last.
        if (!RowIsEmpty(record) && !RowIsNew(record) && (ReadNextRow(record) || TakePendingNewRecord(record))) {
            ++rowNumber;
            summaryLevel = 0;
            moved = true;
        }
    } else if (!(flags & kPosLastReached)) {
        ++rowNumber;
        moved = true;
    }
    if (moved)
        ++index;
    return moved ? 1 : 0;
}

int32_t VRecordPos::StepBack() {
    if ((flags & kPosEstimated) && index == 0)
        index = rowNumber = 1;
    summaryLevel = 0;
    if (!record && (flags & kPosLastReached))
        GetViewRecordBuffer();
    bool moved = false;
    if (record && RowIsNew(record)) {
        // Before a new record stands the found set's last.
        if (ReadLastRecordForObject(record, FocusTable(record))) {
            --rowNumber;
            moved = true;
        }
    } else if (record) {
        if (!RowIsEmpty(record) && ReadPrevRow(record)) {
            --rowNumber;
            moved = true;
        }
    } else if (index != 0) {
        --rowNumber;
        moved = true;
    }
    if (moved)
        --index;
    return moved ? 1 : 0;
}

void VRecordPos::Next() {
    if (axis && (flags & kPosLastReached) && index + 1 < axis->CellCount() && axis->CountIsKnown())
        flags &= static_cast<uint16_t>(~kPosLastReached);
    if (!record || (!RowIsEmpty(record) && !(flags & kPosLastReached))) {
        if (!record && (flags & kPosAtStart))
            GetViewRecordBuffer();
        if (record && RowIsEmpty(record)) {
            flags = static_cast<uint16_t>((flags & ~kPosLastReached) | kPosAtEnd);
            return;
        }
        if (StepForward()) {
            flags &= static_cast<uint16_t>(~kPosAtStart);
            return;
        }
    }
    flags = static_cast<uint16_t>((flags & ~kPosLastReached) | kPosAtEnd);
}

void VRecordPos::Previous() {
    if (flags & kPosAtStart)
        return;
    StepBack();
    flags &= static_cast<uint16_t>(~(kPosAtEnd | kPosLastReached));
    if (StepBack()) {
        StepForward();
    } else {
        rowNumber = index = 0;
        flags = static_cast<uint16_t>((flags & ~kPosEstimated) | kPosAtStart);
    }
}

int32_t VRecordPos::Forward(int32_t n) {
    if (!record)
        GetViewRecordBuffer();
    if (!record || RowIsEmpty(record))
        return VPos::Forward(n);
    if (n <= 0)
        return 0;
    const int32_t moved = std::abs(MoveRows(record, n));
    index += moved;
    rowNumber += moved;
    NotifyAxis();
    if (moved < n)
        flags |= kPosLastReached;
    if (moved)
        flags &= static_cast<uint16_t>(~kPosAtStart);
    return moved;
}

int32_t VRecordPos::Back(int32_t n) {
    if (!record || RowIsEmpty(record))
        return VPos::Back(n);
    if (n <= 0)
        return 0;
    const int32_t moved = std::abs(MoveRows(record, -n));
    index -= moved;
    rowNumber -= moved;
    NotifyAxis();
    if (moved < n) {
        flags |= kPosAtStart;
    } else if (StepBack()) {
        StepForward();
    } else {
        flags |= kPosAtStart;
    }
    if (flags & kPosAtStart) {
        flags &= static_cast<uint16_t>(~kPosEstimated);
        index = rowNumber = 0;
    }
    if (moved)
        flags &= static_cast<uint16_t>(~(kPosAtEnd | kPosLastReached));
    return moved;
}

void VRecordPos::First() {
    // A held record is read again at the first record: a position at start
    // must stand on the first record, never on where it was before.
    if (record && !ReadFirstRow(record))
        record = static_cast<AJoinRecord *>(FreeIfSet(record));
    flags = static_cast<uint16_t>((flags & ~(kPosAtEnd | kPosLastReached)) | kPosAtStart);
    index = rowNumber = 0;
    summaryLevel = 0;
    summaryRecord = nullptr;
}

void VRecordPos::Last() {
    flags &= static_cast<uint16_t>(~(kPosAtStart | kPosAtEnd));
    if (record && RowIsEmpty(record)) {
        index = rowNumber = 0;
    } else if (GridInFindMode()) {
        // The last request row lies the request count less one after the
        // first.
        record = static_cast<AJoinRecord *>(FreeIfSet(record));
        flags &= static_cast<uint16_t>(~kPosEstimated);
        index = rowNumber = GridRequestRowCount() - 1;
    } else {
        record = static_cast<AJoinRecord *>(FreeIfSet(record));
        if (axis && !axis->CountIsKnown())
            NotifyAxis(); // the axis may learn its count from the found set
        const int32_t count = axis ? axis->CellCount() : 0;
        index = count > 0 ? count - 1 : 0;
        if (axis && !axis->CountIsKnown())
            flags |= kPosEstimated;
        rowNumber = index;
        if (axis && !axis->CountIsKnown())
            NotifyAxis();
    }
    if (index == 0)
        flags |= kPosAtStart;
    flags |= kPosLastReached;
    summaryLevel = 0;
    summaryRecord = nullptr;
}

int32_t VRecordPos::SameSubPosition(const VPos &other) const {
    if (other.AxisKind() != kKindRecordAxis)
        return 0;
    const auto &o = static_cast<const VRecordPos &>(other);
    const int32_t mine = summaryRecord ? summaryLevel : -1;
    const int32_t theirs = o.summaryRecord ? o.summaryLevel : -1;
    return mine == theirs;
}

void VRecordPos::SetRecord(const AJoinRecord *recordData) {
    record = static_cast<AJoinRecord *>(FreeIfSet(record));
    if (recordData) {
        record = AllocJoinRecord(recordData->join, recordData->kind);
        if (record && record->size == recordData->size)
            std::memcpy(record, recordData, recordData->size);
        else
            record = static_cast<AJoinRecord *>(FreeIfSet(record));
    }
    const DocumentData *doc = Doc();
    int32_t number = 0;
    if (doc && doc->foundSet)
        number = static_cast<AFoundSet *>(doc->foundSet)->currentRecord;
    flags &= static_cast<uint16_t>(~(kPosAtStart | kPosAtEnd | kPosEstimated));
    if (doc && number == -1) {
        const int32_t count = axis ? axis->CellCount() : 0;
        index = rowNumber = count / 2;
        flags |= kPosEstimated;
    } else {
        index = rowNumber = doc && number > 0 ? number - 1 : 0;
    }
    if (index == 0 && !(flags & kPosEstimated))
        flags |= kPosAtStart;
}

VRecordPos *VRecordPos::UpdateIfOnRecord(AJoinRecord *recordData, const AJoinRecord *newRecordData, const VPos *other) {
    if (!record || !recordData || !JoinRecordsEqual(record, recordData, FocusTable(record)))
        return nullptr;
    if (other)
        Assign(*other);
    else
        SetRecord(newRecordData);
    return this;
}

AJoinRecord *VRecordPos::GetViewRecordBuffer() {
    if (!record && (flags & (kPosAtStart | kPosLastReached))) {
        // The last row is the pending new record when there is one; the
        // first is too when the found set is empty.
        if ((flags & kPosLastReached) && TakePendingNewRecord(record))
            return record;
        record = NewViewRecord();
        if (record) {
            const int32_t read = (flags & kPosLastReached) ? ReadLastRow(record) : ReadFirstRow(record);
            // An empty found set: the row is a new record or holds none.
            AFoundSet *set = record->foundSet;
            if (!read && !TakePendingNewRecord(record) && set && set->listed && FoundSetRecordCount(set) == 0)
                FetchTablePart(record, record->mainTable);
        }
    }
    return record;
}

int32_t VRecordPos::Compare(VRecordPos &a, VRecordPos &b) {
    const bool aEst = a.flags & kPosEstimated, bEst = b.flags & kPosEstimated;
    if (!aEst && !bEst)
        return a.index - b.index;
    if (!a.record || !b.record)
        return -1;
    // From the one with the larger index; the other order when that fails.
    const bool aLater = a.index >= b.index;
    VRecordPos &later = aLater ? a : b, &earlier = aLater ? b : a;
    int32_t distance = CompareJoinRecords(later.record, earlier.record);
    bool swapped = false;
    if (distance == -1) {
        distance = CompareJoinRecords(earlier.record, later.record);
        if (distance == -1)
            return -1;
        swapped = true;
    }
    // "first" lies distance records after "second".
    VRecordPos &first = swapped ? earlier : later, &second = swapped ? later : earlier;
    if (distance == 0) {
        if (first.flags & kPosEstimated) {
            first.index = second.index;
            first.rowNumber = second.rowNumber;
            first.flags = second.flags;
        } else if (second.flags & kPosEstimated) {
            second.index = first.index;
            second.rowNumber = first.rowNumber;
            second.flags = first.flags;
        }
    } else if (!(first.flags & kPosEstimated) && (second.flags & kPosEstimated)) {
        second.index = second.rowNumber = first.index - distance;
        second.flags &= static_cast<uint16_t>(~kPosEstimated);
    } else if (first.flags & kPosEstimated && !(second.flags & kPosEstimated)) {
        first.index = first.rowNumber = second.index + distance;
        first.flags &= static_cast<uint16_t>(~kPosEstimated);
    }
    return &first == &a ? distance : -distance;
}

int32_t VRecordPos::IsEqual(VPos &other) {
    if (other.AxisKind() != kKindRecordAxis)
        return VPos::IsEqual(other);
    auto &o = static_cast<VRecordPos &>(other);
    if ((flags & kPosEstimated) || (o.flags & kPosEstimated))
        return record && o.record && JoinRecordsEqual(record, o.record, FocusTable(record));
    return GetIndex() == o.GetIndex();
}

namespace {
int32_t RecordOrder(VRecordPos &a, VPos &b) {
    if (b.AxisKind() != kKindRecordAxis)
        return a.GetIndex() - b.GetIndex();
    return VRecordPos::Compare(a, static_cast<VRecordPos &>(b));
}
} // namespace

int32_t VRecordPos::IsLess(VPos &other) { return RecordOrder(*this, other) < 0; }
int32_t VRecordPos::IsGreater(VPos &other) { return RecordOrder(*this, other) > 0; }
int32_t VRecordPos::IsLessOrEqual(VPos &other) { return RecordOrder(*this, other) < 1; }
int32_t VRecordPos::IsGreaterOrEqual(VPos &other) { return RecordOrder(*this, other) >= 0; }

// ---------------------------------------------------------------------------
// VRange, VCellCorners, VCellRangeBase

VRange::VRange(const VPos *x, const VPos *y) : first(x ? x->Clone() : nullptr), second(y ? y->Clone() : nullptr) {}

VRange::~VRange() {
    delete first;
    delete second;
}

void VRange::Set(const VPos *x, const VPos *y) {
    if (!x) {
        delete first;
        delete second;
        first = second = nullptr;
        return;
    }
    auto put = [](VPos *&held, const VPos *given) {
        if (!given)
            return;
        if (!held || !held->Assign(*given)) {
            delete held;
            held = given->Clone();
        }
    };
    put(first, x);
    put(second, y);
}

int32_t VRange::Matches(const VRange &other) const {
    if (!first || !other.first)
        return 0;
    if (!first->IsEqual(*other.first))
        return 0;
    if (!second || !other.second)
        return second == other.second;
    return second->IsEqual(*other.second);
}

VCellCorners::~VCellCorners() {
    delete startX;
    delete startY;
    delete endX;
    delete endY;
}

VCellRangeBase::VCellRangeBase(const VPos *x, const VPos *y) : anchor(x, y) {
    corners.startX = x ? x->Clone() : nullptr;
    corners.endX = x ? x->Clone() : nullptr;
    corners.startY = y ? y->Clone() : nullptr;
    corners.endY = y ? y->Clone() : nullptr;
    refX = x ? x->Clone() : nullptr;
    refY = y ? y->Clone() : nullptr;
}

VCellRangeBase::~VCellRangeBase() {
    delete refX;
    delete refY;
}

void VCellRangeBase::SetCell(const VPos *x, const VPos *y) {
    anchor.Set(nullptr, nullptr);
    anchor.first = x ? x->Clone() : nullptr;
    anchor.second = y ? y->Clone() : nullptr;
    auto reset = [](VPos *&slot, const VPos *p) {
        delete slot;
        slot = p ? p->Clone() : nullptr;
    };
    reset(corners.startX, x);
    reset(corners.endX, x);
    reset(corners.startY, y);
    reset(corners.endY, y);
    reset(refX, x);
    reset(refY, y);
}
