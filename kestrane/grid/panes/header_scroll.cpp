// Header panes: scrolling, bringing a position into view and the window of
// records kept around the visible rows of a worksheet.
#include "kestrane/grid/panes/header_pane.h"

#include <algorithm>
#include <cstdlib>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/grid/model/positions.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kMinRecordWindow = 10;

int32_t SizeAt(VAxis *axis, VPos *at) {
    VItem *item = axis ? axis->ItemAt(at) : nullptr;
    return item ? item->GetDrawSize() : 0;
}

} // namespace

int32_t VHeaderPane::OnScroll(MessageRecord &record) {
    if (!axis || !firstPosition || axis->IsLevelEmpty(0))
        return 0;
    std::unique_ptr<VPos> old(firstPosition->Clone());
    const int32_t p = TwipsPerPixel();
    const int32_t length = std::max(LengthTwips() - 2 * p, 0);
    UpdateWindow(HostWindow());
    const uint32_t code = record.wParam & 0xFFFF;
    VPos *first = firstPosition.get();
    int32_t delta = 0;
    bool ranOntoEnd = false;
    bool thumbOnRecords = false;
    auto passForward = [&](VPos *at) {
        delta -= SizeAt(axis, at);
        at->Next();
    };
    switch (code) {
    case kScrollLineBack:
        if (first->AtStart())
            break;
        do {
            first->Previous();
            delta = SizeAt(axis, first);
        } while (delta <= 0 && !first->AtStart());
        delta = std::max(delta, 0);
        break;
    case kScrollPageBack: {
        if (first->AtStart())
            break;
        const int32_t room = length - SizeAt(axis, first);
        while (!first->AtStart() && delta < room) {
            first->Previous();
            delta += std::max(SizeAt(axis, first), 0);
        }
        break;
    }
    case kScrollLineForward:
        if (first->AtEnd() || first->IsLast())
            break;
        do {
            passForward(first);
        } while (delta == 0 && !first->AtEnd());
        ranOntoEnd = first->AtEnd();
        break;
    case kScrollPageForward: {
        if (first->AtEnd() || first->IsLast())
            break;
        int32_t passed = 0, lastSize = 0;
        while (!first->AtEnd() && delta > -length) {
            lastSize = SizeAt(axis, first);
            passForward(first);
            ++passed;
        }
        if (delta < -length && passed >= 2 && !first->AtEnd()) {
            first->Previous();
            delta += lastSize;
        }
        ranOntoEnd = first->AtEnd();
        break;
    }
    case kScrollThumbReleased:
    case kScrollThumbTracking: {
        if (code == kScrollThumbTracking && !(orientation == 0 && view->IsStandalone()))
            break;
        const int32_t thumb = int32_t(record.wParam >> 16);
        const int32_t target = axis->CellCount() * thumb / 100;
        const int32_t current = first->GetIndex();
        const bool recordAxis = axis == view->GetRecordAxis() && !view->IsStandalone();
        if (recordAxis && !axis->CountIsKnown() && thumb >= kThumbAsksLast) {
            view->HandleCommand(HostWindow(), IDM_LAST_RECORD, 0, 0);
            return 0;
        }
        if (recordAxis && target != current) {
            WaitCursorOn();
            if (target < current)
                first->Back(current - target);
            else
                first->Forward(target - current);
            if (first->AtEnd()) {
                SetAllPositions(axis->LastPosition());
                first = firstPosition.get();
            }
            delta = target < current ? length + 1 : -(length + 1);
            thumbOnRecords = true;
            WaitCursorOff();
        } else {
            while (first->GetIndex() < target && !first->AtEnd())
                passForward(first);
            while (first->GetIndex() > target && !first->AtStart()) {
                first->Previous();
                delta += std::max(SizeAt(axis, first), 0);
            }
            ranOntoEnd = first->AtEnd();
        }
        break;
    }
    default:
        break;
    }
    if (ranOntoEnd) {
        SetAllPositions(axis->LastPosition());
        delta += SizeAt(axis, firstPosition.get());
    }
    if (delta == 0)
        return 0;
    const bool repaintAll =
        thumbOnRecords || (!view->IsStandalone() && view->IsSelectionInComposite() &&
                           (code == kScrollPageBack || code == kScrollPageForward || code == kScrollThumbReleased));
    const bool full = std::abs(delta) > length;
    HWND host = HostWindow();
    if (repaintAll) {
        RECT r = GetRectInRoot();
        InvalidateRect(host, &r, FALSE);
        for (AGridPane *pane : dataPanes)
            if (pane) {
                r = pane->GetRectInRoot();
                InvalidateRect(host, &r, FALSE);
            }
    } else if (full) {
        // Larger than the pane: everything is drawn again, nothing scrolls.
        InvalidateRect(host, nullptr, FALSE);
    } else {
        RECT r = GetRectInRoot();
        const int32_t px = delta / p;
        ScrollWindowEx(host, orientation ? px : 0, orientation ? 0 : px, &r, &r, HRGN(), nullptr, SW_INVALIDATE);
    }
    if (axis->Kind() == kKindRecordAxis)
        PrefetchRecords(0);
    if (!repaintAll && !full)
        for (AGridPane *pane : dataPanes)
            ScrollCellPane(pane, orientation ? delta : 0, orientation ? 0 : delta, 0);
    if (orientation)
        OffsetRect(&trackRect, delta, 0);
    else
        OffsetRect(&trackRect, 0, delta);
    OnScrolled(AppState().viewDC, old.get(), delta);
    UpdateWindow(host);
    return 1;
}

void VHeaderPane::ScrollCellPane(AGridPane *pane, int32_t dx, int32_t dy, int32_t update) {
    if (!pane)
        return;
    const RECT &g = pane->Geometry();
    if (g.right <= g.left || g.bottom <= g.top)
        return;
    const int32_t p = TwipsPerPixel();
    RECT r = pane->GetRectInRoot();
    ScrollWindowEx(HostWindow(), dx / p, dy / p, &r, &r, HRGN(), nullptr, SW_INVALIDATE);
    pane->ForwardToEditor(dx, dy);
    if (update)
        UpdateWindow(HostWindow());
}

int32_t VHeaderPane::EnsureVisible(VPos *position) {
    if (!position || !axis || !firstPosition)
        return 0;
    if (axis->RowItemSize() != 0)
        return ScrollToPosition(position, kSeatNoRepaint);
    if (position->GetIndex() < firstPosition->GetIndex()) {
        SetAllPositions(position);
        return 1;
    }
    std::unique_ptr<VPos> walk(position->Clone());
    walk->SetLevel(0);
    int32_t sum = SizeAt(axis, walk.get());
    const int32_t length = LengthTwips();
    while (sum < length && !walk->AtStart()) {
        walk->Previous();
        sum += std::max(SizeAt(axis, walk.get()), 0);
    }
    if (sum > length)
        walk->Next();
    if (firstPosition->GetIndex() < walk->GetIndex()) {
        SetAllPositions(walk.get());
        return 1;
    }
    return 0;
}

int32_t VHeaderPane::ScrollToPosition(VPos *position, uint32_t flags) {
    if (!axis || !position || axis->RowItemSize() == 0)
        return 0;
    const int32_t p = TwipsPerPixel();
    const int32_t rowPixels = std::max(axis->RowItemSize() / p, 1);
    const int32_t visible = LengthTwips() / p / rowPixels;
    const int32_t first = firstPosition ? firstPosition->GetIndex() : 0;
    const int32_t target = position->GetIndex();
    int32_t answer = 0;
    if (!(target >= first && target <= first + visible && axis->CountIsKnown())) {
        SetAllPositions(position);
        answer = 1;
        for (int32_t k = visible / 4; k >= 1 && !firstPosition->AtStart(); --k)
            firstPosition->Previous();
    }
    PrefetchRecords(1);
    std::unique_ptr<VPos> otherFirst;
    VRange cell;
    if (flags & kSeatBuildCell) {
        VAxis *other = orientation ? view->yAxis : view->xAxis;
        if (other && other->FirstPosition())
            otherFirst.reset(other->FirstPosition()->Clone());
        if (orientation)
            cell.Set(position, otherFirst.get());
        else
            cell.Set(otherFirst.get(), position);
    }
    if ((flags & kSeatMakeCurrent) && cell.first) {
        HWND host = HostWindow();
        SendMessageA(host, WM_SETREDRAW, 0, 0);
        VPane *pane = view->activePane && view->activePane->IsDataPane() ? view->activePane : view->panes[0];
        view->SetActivePane(pane, cell, 0, 0);
        SendMessageA(host, WM_SETREDRAW, 1, 0);
    }
    if (!(flags & kSeatNoRepaint)) {
        InvalidateRect(HostWindow(), nullptr, FALSE);
        UpdateScrollBars(view, 0, 1);
    }
    return answer;
}

void VHeaderPane::PrefetchRecords(int32_t force) {
    if (!axis || axis->Kind() != kKindRecordAxis || !firstPosition)
        return;
    const bool primary = this == view->FirstColumnHeader() || this == view->FirstRowHeader();
    const RECT &g = Geometry();
    if (!primary && (g.right <= g.left || g.bottom <= g.top))
        return;
    const int32_t rowHeight = std::max(axis->RowItemSize(), 1);
    const int32_t visible = PaneRectTwips(*this).bottom / rowHeight + 1;
    const int32_t window = std::max(2 * visible, kMinRecordWindow);
    const int32_t current = firstPosition->GetIndex();
    const int32_t start = std::max(current - (window - visible) / 3, 0);
    if (!force && current >= cacheStart && cacheStart + cacheCount >= current + visible)
        return;
    VHeaderPane *partner = nullptr;
    if (this == view->rowHeaders[0] || this == view->rowHeaders[1])
        partner = this == view->rowHeaders[0] ? view->rowHeaders[1] : view->rowHeaders[0];
    else
        partner = this == view->columnHeaders[0] ? view->columnHeaders[1] : view->columnHeaders[0];
    if (!force && !primary && partner)
        partner->PrefetchRecords(1);
    ReadRecordWindow(current - start, window, primary);
    cacheStart = start;
    cacheCount = uint16_t(window);
    if (!force && primary && partner)
        partner->PrefetchRecords(1);
}

void VHeaderPane::ReadRecordWindow(int32_t above, int32_t window, bool release) {
    const RecordViewHooks &h = RecordViewServices();
    if (!h.cacheKeepRecords || GridInFindMode() || !firstPosition || firstPosition->AxisKind() != kKindRecordAxis)
        return;
    AJoinRecord *shown = static_cast<VRecordPos *>(firstPosition.get())->GetViewRecordBuffer();
    if (!shown || JoinRecordIsEmpty(shown))
        return;
    // Two working records: the first steps back to the window's start (a
    // new record stands after the found set's last), the second walks the
    // window from there, each record read into the caches and kept.
    AJoinRecord *first = AllocJoinRecord(shown->join, kJoinRecordFull);
    AJoinRecord *last = AllocJoinRecord(shown->join, kJoinRecordFull);
    if (first && last) {
        CopyJoinRecordBody(first, shown);
        const TableID table = FocusTable(first);
        bool atFirst = false;
        if (JoinRecordIsNew(first)) {
            atFirst = !ReadLastRecordForFocus(first);
            --above;
        }
        for (; !atFirst && above > 0; --above)
            atFirst = !ReadPrevRecordForFocus(first);
        if (!JoinRecordIsEmpty(first) && !JoinRecordIsNew(first)) {
            CopyJoinRecordBody(last, first);
            for (int32_t n = 0; n < window; ++n) {
                h.cacheKeepRecords(last, last, table, false);
                if (n + 1 == window || !ReadNextRecordForObject(last, table))
                    break;
            }
            h.cacheKeepRecords(first, last, table, release);
        }
    }
    FreeIfSet(first);
    FreeIfSet(last);
}
