// New record and cancelling the record's edit (Escape) in form views.
//
// A new record is the found set's last record with its main part emptied:
// it shows blank fields, numbered one past the found set, and its change
// begins at once (the document core makes the empty part a new record of
// the main table). Escape drops it again and shows the record before it,
// which for the root container of a form is the found set's last.
#include <algorithm>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/user.h"

namespace {

// A source container that names none: the focus container or the root.
constexpr uintptr_t kNoSourceContainer = 0x10000;
// DocumentData::windowFlags: the window closes when its edit is cancelled.
constexpr uint32_t kCloseOnCancel = 0x02;

// Room beyond a field's width for its text (signs, separators, formats).
constexpr size_t kValueTextExtra = 256;

int32_t FoundSetCountOf(AJoinRecord *record) {
    int32_t n = -1;
    GetFoundSetCount(record ? record->foundSet : nullptr, &n, 0);
    return n;
}

} // namespace

int BeginNewMainPart(AJoinRecord *record, TableID main) {
    JoinRecordPartHead *p = JoinRecordPart(record, main);
    if (!p)
        return 0;
    int32_t message = 0;
    for (uint16_t n = 1; n <= p->fieldCount; ++n) {
        const FieldID field = MakeFieldID(main, n);
        if (!CheckFieldEditable(field, record, 0, &message))
            continue;
        int32_t status = 0;
        return EditFieldOfRecord(record, field, 0, &status) ? 1 : 0;
    }
    CheckFieldEditable(MakeFieldID(main, 1), record, 1, &message); // says why
    return 0;
}

bool DocumentInPreview(const DocumentData *d) {
    return ((d->stateFlags & kStatePreview) || (d->modeWord & kModePreview)) && !(d->modeWord & kModeFind);
}

void CopyMainFieldValues(AJoinRecord *target, AJoinRecord *source, TableID main) {
    JoinRecordPartHead *part = JoinRecordPart(source, main);
    if (!part)
        return;
    for (uint16_t n = 1; n <= part->fieldCount; ++n) {
        const FieldID field = MakeFieldID(main, n);
        int32_t message = 0;
        const AFieldEntry *entry = JoinGetField(source->join, field);
        if (!entry || !CheckFieldEditable(field, target, 0, &message))
            continue;
        if (entry->desc.type == kFieldMemo || entry->desc.type == kFieldMemo2) {
            uint32_t size = 0;
            HGLOBAL block = GetFieldValueHandle(field, source, &size);
            if (block && !SetRecordFieldFromHandle(field, target, block, size, 0))
                ReleaseFieldValueHandle(block, field, source);
            continue;
        }
        std::vector<char> text(size_t(std::max<int32_t>(entry->desc.width, 0)) + kValueTextExtra);
        if (GetFieldText(text.data(), int32_t(text.size()), field, 0, source) < 0)
            continue;
        FieldConversion conversion{};
        SetRecordFieldValue(target, field, text.data(), &conversion, 0);
    }
}

AJoinRecord *NewRecordCopy(TableID main) {
    DocumentData *d = Doc();
    if (!d || !d->join)
        return nullptr;
    AJoinRecord *copy = CopyOfRecord(CurrentRecord());
    if (!copy) {
        copy = AllocJoinRecord(d->join, kJoinRecordFull);
        if (!copy)
            return nullptr;
        auto *set = static_cast<AFoundSet *>(d->foundSet);
        JoinRecordSetFoundSet(copy, set && set->mainTable == main ? set : nullptr);
    }
    ReadLastRecordForObject(copy, main);
    JoinRecordPartHead *p = JoinRecordPart(copy, main);
    if (!p) {
        FreeIfSet(copy);
        return nullptr;
    }
    p->state = kPartNoRecord;
    p->flags = 0;
    InvalidateDependentParts(copy, main);
    return copy;
}

int NewRecordCommand(HWND window, UINT command, uintptr_t source) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || !d->join || DocumentInPreview(d) || (d->modeWord & kModeFind))
        return 0;
    ClearMarkedRecords(1);
    // A duplicate takes the values of the stored record on screen.
    const bool duplicate = command == IDM_DUPLICATE_RECORD;
    AJoinRecord *current = CurrentRecord();
    if (duplicate && (!current || JoinRecordIsEmpty(current) || JoinRecordIsNew(current)))
        return 0;
    if (!CommitCurrentRecord(1, 2))
        return 0;
    RecordCopy values(duplicate ? CopyOfRecord(CurrentRecord()) : nullptr);
    if (duplicate && !values.record)
        return 0;
    d = Doc();
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    PanelContainer *target = d->focusObject && d->focusContainer ? d->focusContainer : root;
    if (source && source != kNoSourceContainer)
        target = reinterpret_cast<PanelContainer *>(source);
    if (target != root || !IsFormView(v))
        return 0; // new rows of repeating panels and of reports come with their page layout
    const TableID main = ViewMainTable();
    AJoinRecord *copy = NewRecordCopy(main);
    if (!copy)
        return 0;
    const int32_t count = FoundSetCountOf(copy);
    d = Doc();
    if (!EndFocusFieldEdit(0)) {
        FreeIfSet(copy);
        return 0;
    }
    SetViewCurrentRecord(copy, 1);
    FreeIfSet(copy);
    d = Doc();
    if (!d || !BeginNewMainPart(CurrentRecord(), main)) {
        // The table takes no new record: the last record is shown again.
        if (AJoinRecord *current = CurrentRecord(); current && ReadLastRecordForObject(current, main)) {
            SetViewCurrentRecord(current, 1);
            SetShownRecordNumber(count);
        }
        return 0;
    }
    if (duplicate) {
        CopyMainFieldValues(CurrentRecord(), values.record, main);
        SetViewCurrentRecord(CurrentRecord(), 1);
    }
    SetShownRecordNumber(count >= 0 ? count + 1 : -1);
    SetRecordMoved();
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    d = Doc();
    if (d && ViewServices().selectIconSet)
        ViewServices().selectIconSet(d->modeWord);
    d = Doc();
    if (d && !d->focusObject && !(d->modeWord & kModeNoMacroRecording))
        TabToNextField();
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kPaneFind);
    return 0;
}

int CancelRecordEdit(HWND window) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return 0;
    if (EndFocusFieldEdit(1)) {
        AJoinRecord *current = CurrentRecord();
        int32_t reverted = 0;
        if (d->modeWord & kModeFind) {
            // The requests are dropped and find mode left; the view shows
            // the record it showed before find mode.
            RevertRecord(nullptr, &reverted);
            d = Doc();
            if (d && (d->modeWord & kModeFind))
                d->modeWord &= uint16_t(~kModeFind); // no find subsystem to leave it
            ShowRecordBeforeFind(window);
        } else if (current && IsFormView(v) && JoinRecordIsNew(current)) {
            // The new record is dropped: the record before it is shown.
            RevertRecord(current, &reverted);
            AJoinRecord *copy = CopyOfRecord(CurrentRecord());
            d = Doc();
            if (copy && ReadLastRecordForObject(copy, ViewMainTable())) {
                const int32_t shown = d->shownRecordNumber;
                SetViewCurrentRecord(copy, 1);
                if (shown > 0)
                    SetShownRecordNumber(shown - 1);
            } else if (d) {
                d->editState.record = FreeIfSet(d->editState.record); // the found set is empty
                d->focusObject = 0;
            }
            FreeIfSet(copy);
        } else if (current && IsFormView(v)) {
            RevertRecord(current, &reverted);
            if (reverted) {
                SetViewCurrentRecord(current, 1);
                if (RecordViewServices().notifyOleItems)
                    RecordViewServices().notifyOleItems(current);
            }
        }
        if (window)
            InvalidateRect(window, nullptr, TRUE);
    }
    RequestViewRefreshes();
    d = Doc();
    if (d && (d->windowFlags & kCloseOnCancel) && d->window)
        SendMessageA(d->window, WM_CLOSE, 0, 0);
    return 0;
}
