// Deleting the selected entries (event 5930): each stored entry goes to its
// section through event 5442, entries never stored are only deselected, and
// the focus moves on to what followed the focused entry.
#include <cstring>

#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/tables.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr WPARAM kCancelNothing = 0;
constexpr WPARAM kFocusAfterDelete = 12, kFocusAbove = 4; // directions of the next-focus question
constexpr uint32_t kOrderById = 0;

// What the handler took and began; the destructor gives back whatever is
// still held, so that every exit releases it.
class DeleteRun {
  public:
    explicit DeleteRun(HWND window, MEMFILE *file) : window_(window), file_(file) {}
    ~DeleteRun() {
        Finish(false);
        if (nextRecord)
            RsReleaseRecord(nextRecord, 0);
        if (nextHeading)
            PumpRemoveHeading(window_, nextHeading);
    }
    DeleteRun(const DeleteRun &) = delete;
    DeleteRun &operator=(const DeleteRun &) = delete;

    bool Begin(bool several) {
        PlBeginWait();
        waiting_ = true;
        if (!several)
            return true;
        PumpSetDeferSelChangeMessage(window_, TRUE);
        deferred_ = true;
        if (!RsBeginFileUpdate(file_, 0))
            return false;
        transaction_ = true;
        return true;
    }
    bool Freeze() { return (frozen_ = PumpFreezeObjectSelectStack(window_, nullptr) != 0); }

    // Thaws the selection, ends the transaction (keeping or dropping the
    // deletions) and lets the selection-change message through again.
    bool Finish(bool keep) {
        bool ok = true;
        if (frozen_)
            ok = PumpThawObjectSelectStack(window_, nullptr) && ok;
        if (transaction_)
            ok = RsEndFileUpdate(file_, keep ? TRUE : FALSE) && ok;
        if (deferred_) {
            PumpSetDeferSelChangeMessage(window_, FALSE);
            // The selection changes made while the message was held back
            // are told once now.
            ok = PumpRaiseObjectEvent(window_, PE_SELCHANGED, 0, 0, nullptr, nullptr) != PUMP_FAILED && ok;
        }
        if (waiting_)
            PlEndWait();
        frozen_ = transaction_ = deferred_ = waiting_ = false;
        return ok;
    }

    // Kept from the focus before the deletion.
    bool hadObject = false;
    POINT corner{};
    MEMTABLE *table = nullptr;
    int32_t position = 0; // the focused entry's place in its table (from 1); 0 unknown
    bool nextFound = false;
    MEMREC *nextRecord = nullptr;
    PHEADING nextHeading = nullptr;

  private:
    HWND window_;
    MEMFILE *file_;
    bool waiting_ = false, deferred_ = false, transaction_ = false, frozen_ = false;
};

// Step 2: what to focus afterwards, then no focus.
bool KeepFocus(HWND window, DeleteRun &run) {
    PUMPFOCUS focus = *PumpGetFocusObject(window);
    if (focus.object) {
        if (POBJECTDATA d = PumpObjectAttributes(focus.object)) {
            run.hadObject = true;
            run.corner = POINT{d->rect.left, d->rect.top};
        } else {
            focus.object = nullptr;
        }
    }
    if (focus.record && RsIsRecordStored(focus.record)) {
        run.table = RsGetRecordTable(focus.record);
        if (!(run.position = RsGetRecordPosition(focus.record, kOrderById)))
            return false;
    }
    if (focus.object && focus.record) {
        EVENTPARMBLOCK found{};
        if (!PumpPerformObjectEvent(window, PE_FINDNEXTFOCUS, kFocusAfterDelete, 0, focus.object, &found))
            return false;
        POBJECTDATA d = found.result ? PumpObjectAttributes(reinterpret_cast<POBJECTTREE>(found.result)) : nullptr;
        if (d) {
            run.nextFound = true;
            if (d->record && !(d->flags & OBJ_HEADINGBOUND)) {
                if (!RsAddRecordRef(reinterpret_cast<MEMREC *>(d->record)))
                    return false;
                run.nextRecord = reinterpret_cast<MEMREC *>(d->record);
            }
            if (d->heading) {
                uintptr_t key = 0;
                LPCSTR name = nullptr;
                if (!PumpGetHeadingInfo(window, d->heading, &key, &name) ||
                    !(run.nextHeading = PumpAddHeading(window, key, name)))
                    return false;
            }
        }
    }
    return PumpFocusObject(window, nullptr) != 0;
}

// Step 7: the entry or object after the deleted ones gets the focus.
bool Refocus(HWND window, DeleteRun &run) {
    if (run.nextFound) {
        if (run.nextRecord)
            return Book_FocusRecord(window, run.nextRecord);
        if (POBJECTTREE carrier = run.nextHeading ? PumpGetObjectFromHID(window, run.nextHeading) : nullptr)
            return Book_FocusObject(window, carrier);
    }
    if (!run.hadObject)
        return true;
    if (run.table && run.position > 0) {
        MEMREC *now = RsFetchRecord(run.table, kOrderById, run.position - 1);
        if (now == RS_FAILED_RECORD)
            return false;
        if (now) {
            bool ok = Book_FocusRecord(window, now);
            RsReleaseRecord(now, 0);
            return ok;
        }
    }
    EVENTPARMBLOCK found{};
    if (!PumpRaiseObjectEvent(window, PE_FINDNEXTFOCUS, kFocusAbove, 0, &run.corner, &found))
        return false;
    POBJECTTREE above = reinterpret_cast<POBJECTTREE>(found.result);
    return !above || Book_FocusObject(window, above);
}

} // namespace

int32_t CALLBACK Book_OnDelete(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Book_OnDelete");
    int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, kCancelNothing, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    if (!PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr))
        return PUMP_FAILED;
    DeleteRun run(window, inst->hFile);
    if (!KeepFocus(window, run))
        return PUMP_FAILED;
    bool several = PumpCountSelectedObjects(window) > 1;
    if (!run.Begin(several) || !run.Freeze())
        return PUMP_FAILED;
    RECORDDELETEREQUEST request{nullptr, nullptr, several || block->lParam ? 1u : 0u, 0};
    PSELECTENTRY cursor = nullptr;
    for (PSELECTDATA e = PumpQueryObjectSelectFirstEx(window, nullptr, &cursor); e;
         e = PumpQueryObjectSelectNextEx(window, nullptr, &cursor)) {
        MEMREC *record = e->record;
        if (!record)
            continue;
        uint32_t level = RsGetRecordAccess(record);
        if (level == 0)
            return PUMP_FAILED;
        if (level < BOOK_LEVEL_EDIT)
            return PlReportError(RS_ERROR_READ_ONLY, level, BOOK_LEVEL_EDIT);
        if (!RsIsRecordStored(record)) {
            if (!PumpDeselectRecord(window, record))
                return PUMP_FAILED;
            continue;
        }
        PSECTIONINST section = Book_GetSectionFromRecord(window, record);
        if (!section)
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "section of the entry");
        if (!ShowThru_CheckRecordChange(window, record))
            return PUMP_FAILED;
        request.section = section;
        request.record = record;
        int32_t deleted =
            PumpRaiseObjectEvent(window, BE_RECORDDELETE, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
        if (deleted == PUMP_FAILED)
            return PUMP_FAILED;
        if (deleted == PUMP_HANDLED) {
            // The section kept this entry: the deletion stops here, what was
            // deleted with it in one transaction comes back, and the kept
            // entry gets the focus.
            if (!RsAddRecordRef(record))
                return PUMP_FAILED;
            run.Finish(false);
            bool focused = Book_FocusRecord(window, record);
            RsReleaseRecord(record, 0);
            return focused ? PUMP_CONTINUE : PUMP_FAILED;
        }
    }
    if (!run.Finish(true) || !Refocus(window, run))
        return PUMP_FAILED;
    block->result = 1;
    return PUMP_HANDLED;
}
