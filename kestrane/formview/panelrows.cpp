// The rows of a form's repeating panels (see panelrows.h).
#include "kestrane/formview/panelrows.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kPanelBarWidth = 12; // client pixels
// The ids of the panels' bars roll over within their own range.
constexpr int32_t kPanelBarFirstId = 15000, kPanelBarLastId = 15100;
int32_t g_lastBarId = kPanelBarFirstId;

int32_t NextBarId() {
    if (++g_lastBarId > kPanelBarLastId)
        g_lastBarId = kPanelBarFirstId;
    return g_lastBarId;
}

PanelContainer *Root() {
    const ViewData *v = View();
    return v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
}

// The master record's ID, which the panels' top rows belong to.
void MasterId(AJoinRecord *record, uint8_t out[16]) {
    std::memset(out, 0, 16);
    const JoinRecordPartHead *p = record ? JoinRecordPart(record, record->mainTable) : nullptr;
    if (p && p->state == kPartLoaded)
        std::memcpy(out, p->recordId, std::min<size_t>(16, kJoinRecordIdRoom));
}

// The panels' rows start again at the top for another master record.
void SyncMaster(DocumentData *d, AJoinRecord *record) {
    uint8_t id[16];
    MasterId(record, id);
    if (std::memcmp(id, d->panelMasterId, sizeof id) == 0)
        return;
    std::memcpy(d->panelMasterId, id, sizeof id);
    for (auto &rows : d->panelRows) {
        rows.topRow = 0;
        rows.count = 0;
        rows.flags = 0;
        rows.cursorIdSize = 0;
    }
    d->focusRow = 0;
}

TableID PanelTable(const PanelContainer *k) { return TableID(k->tableNumber); }

// A record whose part of table holds no record: the empty row.
AJoinRecord *EmptyRowRecord(AJoinRecord *record, TableID table) {
    AJoinRecord *e = CopyOfRecord(record);
    JoinRecordPartHead *p = e ? JoinRecordPart(e, table) : nullptr;
    if (!p) {
        FreeIfSet(e);
        return nullptr;
    }
    p->state = kPartNoRecord;
    p->flags = 0;
    InvalidateDependentParts(e, table);
    return e;
}

bool OnSameRecord(AJoinRecord *a, AJoinRecord *b, TableID table) {
    JoinRecordPartHead *pa = JoinRecordPart(a, table), *pb = JoinRecordPart(b, table);
    return pa && pb && pa->state == kPartLoaded && pb->state == kPartLoaded && pa->idSize == pb->idSize &&
           std::memcmp(pa->recordId, pb->recordId, std::min<size_t>(pa->idSize, kJoinRecordIdRoom)) == 0;
}

// The panel's rectangle in the client pixels of the view window.
RECT PanelClientRect(PanelContainer *k) {
    RECT r = DocRectToDevice(k->rect);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// Steps the work record through the related records of table.
bool Step(AJoinRecord *w, TableID table, bool first) {
    const int32_t moved = first ? ReadFirstRecordForObject(w, table) : ReadNextRecordForObject(w, table);
    return moved && !TableRecordAbsent(w, table);
}

// The panel's rows of the current record as the document keeps them;
// null for a panel that is none of the root's or another record.
DocumentData::PanelRows *KeptRows(AJoinRecord *record, PanelContainer *k) {
    DocumentData *d = Doc();
    const int slot = PanelSlot(k);
    if (!d || slot < 0 || !record || record != CurrentRecord())
        return nullptr;
    SyncMaster(d, record);
    return &d->panelRows[slot];
}

// The record cursor kept where the work record stands on row.
void KeepCursor(DocumentData::PanelRows &rows, AJoinRecord *work, TableID table, uint16_t row) {
    const JoinRecordPartHead *p = JoinRecordPart(work, table);
    if (!p || p->state != kPartLoaded || p->idSize == 0 || p->idSize > sizeof rows.cursorId) {
        rows.cursorIdSize = 0;
        return;
    }
    std::memcpy(rows.cursorId, p->recordId, p->idSize);
    rows.cursorIdSize = uint16_t(p->idSize);
    rows.cursorRow = row;
}

// Puts the work record (a copy of record) on the panel's related row row:
// from the kept cursor when it stands on row or above, else from the first
// related record; the cursor is then kept on row. false when the related
// records end before row.
bool ToRow(AJoinRecord *record, AJoinRecord *work, PanelContainer *k, uint16_t row) {
    const TableID table = PanelTable(k);
    DocumentData::PanelRows *rows = KeptRows(record, k);
    uint16_t at = 0;
    bool more = false;
    if (rows && rows->cursorIdSize && rows->cursorRow <= row) {
        // A kept record that cannot be read (gone since) is no cursor.
        more = ReadRecordIntoPart(work, rows->cursorId, table, kReadPlain, nullptr) && !TableRecordAbsent(work, table);
        if (more)
            at = rows->cursorRow;
        else
            rows->cursorIdSize = 0;
    }
    if (!more)
        more = Step(work, table, true);
    for (; more && at < row; ++at)
        more = Step(work, table, false);
    if (more && rows)
        KeepCursor(*rows, work, table, row);
    return more;
}

} // namespace

bool IsFormRepeatingPanel(const PanelContainer *k) {
    const ViewData *v = View();
    const DocumentData *d = Doc();
    if (!k || !v || !d || !k->parent || k->parent != Root() || !(k->layout & kLayoutRepeating))
        return false;
    if (!(v->viewFlags & kViewKindForm) || (v->viewFlags & kViewKindWorksheet))
        return false;
    return (d->modeWord & kModeRecordsShown) && !(d->modeWord & (kModeFind | kModeDesign));
}

int PanelSlot(const PanelContainer *k) {
    const PanelContainer *root = Root();
    if (!k || !root || k->parent != root)
        return -1;
    for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i)
        if (root->children[i] == k)
            return i;
    return -1;
}

uint16_t PanelVisibleRows(const PanelContainer *k) {
    const uint16_t rows = k ? uint16_t(k->layout & kLayoutRowMask) : 0;
    return rows ? rows : 1;
}

uint16_t PanelTopRow(const PanelContainer *k) {
    DocumentData *d = Doc();
    const int slot = PanelSlot(k);
    if (!d || slot < 0)
        return 0;
    SyncMaster(d, CurrentRecord());
    return d->panelRows[slot].topRow;
}

int32_t PanelRowOffset(const PanelContainer *k, uint16_t shown) { return int32_t(shown) * ContainerRowHeight(k); }

bool VisitPanelRows(AJoinRecord *record, PanelContainer *k, const std::function<bool(const PanelRow &)> &visit) {
    if (!record || !k || !JoinRecordPart(record, PanelTable(k)))
        return true;
    const TableID table = PanelTable(k);
    // Another record than the one on screen (a printed one) shows from its
    // first related row.
    const uint16_t top = record == CurrentRecord() ? PanelTopRow(k) : 0, visible = PanelVisibleRows(k);
    RecordCopy work(CopyOfRecord(record));
    if (!work.record)
        return true; // short of memory: nothing to show rather than a wrong row
    JoinRecordPartHead *own = JoinRecordPart(record, table);
    if (own && own->state == kPartNotLoaded)
        FetchTablePart(record, table);
    // The rows from the top row on: the cursor kept on the top row saves
    // reading the rows above it again at every paint.
    uint16_t row = top;
    bool more = ToRow(record, work.record, k, top);
    if (!more && top > 0) {
        // Fewer rows than the top row names (some went): counted again.
        for (row = 0, more = Step(work.record, table, true); more && row < top; more = Step(work.record, table, false))
            ++row;
    }
    for (; more && row < top + visible; more = Step(work.record, table, false), ++row) {
        // The row the current record stands on shows its values as typed.
        AJoinRecord *shown = OnSameRecord(record, work.record, table) ? record : work.record;
        if (!visit(PanelRow{row, uint16_t(row - top), shown, false}))
            return false;
    }
    if (row < top || row >= top + visible)
        return true;
    // The empty row: the current record's new related record while it is
    // being typed, else a row without a record.
    if (RecordPartIsNew(record, table))
        return visit(PanelRow{row, uint16_t(row - top), record, true});
    RecordCopy empty(EmptyRowRecord(record, table));
    if (!empty.record)
        return true;
    return visit(PanelRow{row, uint16_t(row - top), empty.record, true});
}

namespace {

// The related records of the panel counted, up to limit.
uint32_t CountRows(AJoinRecord *record, PanelContainer *k, uint32_t limit) {
    if (!record || !k || !JoinRecordPart(record, PanelTable(k)))
        return 0;
    RecordCopy work(CopyOfRecord(record));
    uint32_t count = 0;
    if (work.record)
        for (bool more = Step(work.record, PanelTable(k), true); more && count < limit;
             more = Step(work.record, PanelTable(k), false))
            ++count;
    return count;
}

} // namespace

uint32_t CountPanelRecords(AJoinRecord *record, PanelContainer *k) { return CountRows(record, k, 0xFFFF); }

int32_t CurrentPanelRow(AJoinRecord *record, PanelContainer *k) {
    if (!record || !k)
        return -1;
    const TableID table = PanelTable(k);
    JoinRecordPartHead *own = JoinRecordPart(record, table);
    if (!own || own->state != kPartLoaded)
        return -1;
    RecordCopy work(CopyOfRecord(record));
    if (!work.record)
        return -1;
    int32_t row = 0;
    for (bool more = Step(work.record, table, true); more && row < 0xFFFF;
         more = Step(work.record, table, false), ++row)
        if (OnSameRecord(record, work.record, table))
            return row;
    return -1;
}

bool MoveCurrentRecordToRow(AJoinRecord *target, PanelContainer *k, uint16_t row) {
    DocumentData *d = Doc();
    AJoinRecord *current = CurrentRecord();
    if (!d || !current || !target || !k)
        return false;
    const TableID table = PanelTable(k);
    // Another row's record: what was typed in this one is written first.
    const bool same = target == current || OnSameRecord(current, target, table) ||
                      (RecordPartIsNew(current, table) && TableRecordAbsent(target, table));
    if (!same) {
        if (HasPendingChange(current) && !CommitCurrentRecord(0, 0))
            return false;
        current = CurrentRecord();
        if (!current)
            return false;
        if (!CopyJoinRecordPart(current, target, table))
            return false;
        InvalidateDependentParts(current, table);
    }
    // A tab stop reached in the current record (not a row hit) stands on
    // the row the record's part is on: a stored record's row, else the
    // empty row after the related records.
    if (target == CurrentRecord()) {
        const int32_t at = CurrentPanelRow(target, k);
        row = at >= 0 ? uint16_t(at) : uint16_t(std::min<uint32_t>(CountPanelRecords(target, k), 0xFFFF));
    }
    if ((d = Doc()) != nullptr)
        d->focusRow = row;
    return true;
}

AJoinRecord *PanelRowRecord(AJoinRecord *record, PanelContainer *k, uint16_t row) {
    DocumentData *d = Doc();
    const int slot = PanelSlot(k);
    if (!d || !record || slot < 0 || !JoinRecordPart(record, PanelTable(k)))
        return nullptr;
    const TableID table = PanelTable(k);
    AJoinRecord *copy = CopyOfRecord(record);
    if (!copy)
        return nullptr;
    uint16_t at = 0;
    bool more = Step(copy, table, true);
    for (; more && at < row; ++at)
        more = Step(copy, table, false);
    if (!more) {
        FreeIfSet(copy);
        if (at != row)
            return nullptr; // past the empty row
        // The empty row: the current record's new related record, else none.
        copy = RecordPartIsNew(record, table) ? CopyOfRecord(record) : EmptyRowRecord(record, table);
        if (!copy)
            return nullptr;
    }
    // The row comes into the panel.
    SyncMaster(d, CurrentRecord());
    DocumentData::PanelRows &rows = d->panelRows[slot];
    const uint16_t visible = PanelVisibleRows(k);
    const uint16_t top = row < rows.topRow              ? row
                         : row >= rows.topRow + visible ? uint16_t(row - visible + 1)
                                                        : rows.topRow;
    if (top != rows.topRow) {
        rows.topRow = top;
        if (rows.scrollBar)
            SetScrollPos(rows.scrollBar, SB_CTL, top, TRUE);
        if (HWND w = AppState().currentViewWindow) {
            RECT r = PanelClientRect(k);
            InvalidateRect(w, &r, TRUE);
        }
    }
    return copy;
}

bool InstanceHoldsEditRow(const RecordInstance &instance) {
    if (!IsFormRepeatingPanel(instance.container))
        return true;
    const DocumentData *d = Doc();
    return d && d->focusContainer == instance.container && d->focusRow == instance.row;
}

// ---------------------------------------------------------------------------
// Scroll bars

namespace {

// The range of the top row: 0 when every related record shows.
int32_t TopRowRange(uint32_t count, uint16_t visible) {
    // The empty row counts: a full panel scrolls one further to offer it.
    const uint32_t rows = count + 1;
    return rows > visible ? int32_t(rows - visible) : 0;
}

// The top row's range with the count as it is known: a count that is an
// estimate leaves two panels' worth of rows to scroll into.
int32_t RowsRange(const DocumentData::PanelRows &rows, uint16_t visible) {
    if (rows.flags & kPanelCountEstimate)
        return std::min<int32_t>(int32_t(rows.count) + 2 * visible, 0xFFFF);
    return TopRowRange(rows.count, visible);
}

// A panel's related records are counted only so far: past three panels'
// worth of rows the count is an estimate, made exact as scrolling reaches
// the end.
void CountPanel(DocumentData::PanelRows &rows, AJoinRecord *record, PanelContainer *k, uint16_t visible) {
    const uint32_t limit = 3u * visible;
    // Counted again after a record was shown or written: the related
    // records may have changed under the kept cursor.
    rows.cursorIdSize = 0;
    const uint32_t n = CountRows(record, k, limit + 1);
    rows.count = uint16_t(std::min<uint32_t>(n, 0xFFFF));
    rows.flags = n > limit ? kPanelCountEstimate : 0;
}

// The rows up to the last shown when the top row is top are read: an end
// before it makes the count exact; rows reaching an estimate raise it.
void ReadRowsThrough(DocumentData::PanelRows &rows, AJoinRecord *record, PanelContainer *k, uint16_t visible,
                     int32_t top) {
    if (!(rows.flags & kPanelCountEstimate))
        return;
    const uint32_t wanted = uint32_t(top) + visible;
    const uint32_t read = CountRows(record, k, wanted);
    if (read < wanted) {
        rows.count = uint16_t(std::min<uint32_t>(read, 0xFFFF));
        rows.flags = 0;
    } else if (read >= rows.count) {
        rows.count = uint16_t(std::min<uint32_t>(read + 2u * visible, 0xFFFF));
    }
}

void DestroyBar(DocumentData::PanelRows &rows) {
    if (rows.scrollBar && IsWindow(rows.scrollBar))
        DestroyWindow(rows.scrollBar);
    rows.scrollBar = HWND();
}

void SetUpBar(DocumentData *d, PanelContainer *k, int slot, AJoinRecord *record, bool recount) {
    DocumentData::PanelRows &rows = d->panelRows[slot];
    const uint16_t visible = PanelVisibleRows(k);
    if (recount || rows.count == 0)
        CountPanel(rows, record, k, visible);
    ReadRowsThrough(rows, record, k, visible, rows.topRow);
    const int32_t range = RowsRange(rows, visible);
    if (rows.topRow > range)
        rows.topRow = uint16_t(range);
    if (range == 0 || d->zoomDivisor != kZoomHundredPercent || !d->window) {
        DestroyBar(rows);
        return;
    }
    const RECT place = PanelClientRect(k);
    const int32_t height = std::max<int32_t>(place.bottom - place.top - 2, 1);
    if (!rows.scrollBar || !IsWindow(rows.scrollBar)) {
        int32_t id = NextBarId();
        for (int tries = 0; GetDlgItem(d->window, id) && tries <= kPanelBarLastId - kPanelBarFirstId; ++tries)
            id = NextBarId();
        rows.scrollBar =
            CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, place.right, place.top + 1,
                            kPanelBarWidth, height, d->window, HMENU::FromValue(uint32_t(id)), HINSTANCE(), nullptr);
        if (!rows.scrollBar)
            return;
    } else {
        // Moved only when its place changed: a paint sets the bars up.
        RECT now{};
        GetWindowRect(rows.scrollBar, &now);
        MapWindowPoints(HWND(), d->window, reinterpret_cast<POINT *>(&now), 2);
        if (now.left != place.right || now.top != place.top + 1 || now.bottom - now.top != height)
            MoveWindow(rows.scrollBar, place.right, place.top + 1, kPanelBarWidth, height, TRUE);
    }
    int low = 0, high = 0;
    GetScrollRange(rows.scrollBar, SB_CTL, &low, &high);
    if (high != range)
        SetScrollRange(rows.scrollBar, SB_CTL, 0, range, FALSE);
    if (GetScrollPos(rows.scrollBar, SB_CTL) != rows.topRow)
        SetScrollPos(rows.scrollBar, SB_CTL, rows.topRow, TRUE);
}

} // namespace

void RemovePanelScrollBars() {
    if (DocumentData *d = Doc())
        for (auto &rows : d->panelRows)
            DestroyBar(rows);
}

void SetUpPanelScrollBars(bool recount) {
    DocumentData *d = Doc();
    PanelContainer *root = Root();
    if (!d)
        return;
    AJoinRecord *record = CurrentRecord();
    if (record)
        SyncMaster(d, record);
    for (uint16_t i = 0; i < kContainerChildMax; ++i) {
        PanelContainer *k = root && i < root->childCount ? root->children[i] : nullptr;
        if (!record || !IsFormRepeatingPanel(k) || (k->pageNumber != 0 && k->pageNumber != d->currentFormPage)) {
            DestroyBar(d->panelRows[i]);
            continue;
        }
        SetUpBar(d, k, i, record, recount);
    }
}

PanelContainer *PanelOfScrollBar(HWND bar) {
    DocumentData *d = Doc();
    PanelContainer *root = Root();
    if (!d || !root || !bar)
        return nullptr;
    for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i)
        if (d->panelRows[i].scrollBar == bar)
            return root->children[i];
    return nullptr;
}

int ScrollRepeatingPanel(PanelContainer *k, int code, int32_t position) {
    DocumentData *d = Doc();
    const int slot = PanelSlot(k);
    if (!d || slot < 0 || !d->panelRows[slot].scrollBar)
        return 0;
    DocumentData::PanelRows &rows = d->panelRows[slot];
    const int32_t visible = PanelVisibleRows(k);
    int32_t range = RowsRange(rows, uint16_t(visible));
    int32_t n = rows.topRow;
    switch (code) {
    case SB_LINEUP:
        --n;
        break;
    case SB_LINEDOWN:
        ++n;
        break;
    case SB_PAGEUP:
        n -= visible;
        break;
    case SB_PAGEDOWN:
        n += visible;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        n = position;
        break;
    case SB_TOP:
        n = 0;
        break;
    case SB_BOTTOM:
        n = range;
        break;
    default:
        return 0;
    }
    n = std::clamp<int32_t>(n, 0, range);
    if (rows.flags & kPanelCountEstimate) {
        AJoinRecord *record = CurrentRecord();
        if (n == range) {
            // To the end: the related records are counted whole.
            rows.count = uint16_t(std::min<uint32_t>(CountPanelRecords(record, k), 0xFFFF));
            rows.flags = 0;
        } else if (n > rows.topRow) {
            ReadRowsThrough(rows, record, k, uint16_t(visible), n);
        }
        if (!(rows.flags & kPanelCountEstimate))
            n = std::min<int32_t>(n, TopRowRange(rows.count, uint16_t(visible)));
        const int32_t now = RowsRange(rows, uint16_t(visible));
        if (now != range) {
            range = now;
            SetScrollRange(rows.scrollBar, SB_CTL, 0, range, FALSE);
        }
    }
    if (n == rows.topRow)
        return 0;
    rows.topRow = uint16_t(n);
    SetScrollPos(rows.scrollBar, SB_CTL, n, TRUE);
    if (HWND w = AppState().currentViewWindow) {
        RECT r = PanelClientRect(k);
        InvalidateRect(w, &r, TRUE);
    }
    // The focus field's edit follows its row, or hides with it.
    if (d->focusObject && d->focusContainer == k)
        PlaceFocusEditControl();
    return 1;
}
