// "__SHOWTHRU": for each section that shows the entries of others, the
// sections it shows (by the ids of their dividers); created with every new
// book with the default sources of its first calendar, opened and closed
// with it; and the questions the section types ask of it. What a section
// draws from its sources is the section type's.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/sectlist.h"
#include "book/tables/tables_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__SHOWTHRU";
constexpr uint32_t kFieldTarget = 2, kFieldSources = 3;
constexpr uint32_t kIdSize = 8;
constexpr uint32_t kTypeCalendar = 256;
constexpr uint32_t kSourceTypes[] = {768, 1792, 1536, 512};
constexpr uint32_t kEventEach = 6236, kEventEachOther = 6237, kEventNone = 6244, kEventNoneOther = 6245;
constexpr uint32_t kCommandShowThru = 5002;
constexpr uint32_t kLevelReadOnly = 2;
// The dialog's events: fill the sources that can show into a type, and the
// further settings of a target.
constexpr uint32_t kEventFillSources = BE_COSTCODEQUERY, kEventMoreSettings = BE_COSTCODEQUERY2;
constexpr int kTargets = 101, kSources = 102, kMore = 103;
constexpr UINT kPrivateMeasure = 1162, kPrivateCommand = 1161;
const FIELDDEF kFields[] = {
    {2, "Show into", RS_FIELD_ID | RS_FIELD_ORDERED_KEY, 1},
    {3, "From", RS_FIELD_ID | RS_FIELD_LIST, 1},
};

} // namespace

int32_t ShowThru_OnDefaultNew(HWND, MEMFILE *file) {
    return TablesCreateClosed(file, kTable, BOOK_TABLE_SHOWTHRU, kFields, std::size(kFields), kTablesErrFailed);
}

namespace {

MEMTABLE *Table(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    MEMTABLE *t = inst ? inst->tables.showThru : nullptr;
    return t && t != RS_FAILED_TABLE ? t : nullptr;
}

bool IsSourceType(uint32_t type) {
    return std::find(std::begin(kSourceTypes), std::end(kSourceTypes), type) != std::end(kSourceTypes);
}

// The divider section's record (cached in the instance: looked up once);
// null for none, RS_FAILED_RECORD on a failure.
MEMREC *RecordOf(HWND window, PSECTIONINST divider) {
    if (divider->showThrough != RS_FAILED_RECORD && divider->showThrough)
        return divider->showThrough;
    MEMTABLE *t = Table(window);
    if (!t)
        return nullptr;
    MEMREC *r = RsFindRecord(t, kFieldTarget, divider->uniqueId, kIdSize);
    if (r != RS_FAILED_RECORD)
        divider->showThrough = r;
    return r;
}

// The sources' ids of a record, whole ids only.
std::vector<const uint8_t *> SourceIds(MEMREC *r) {
    std::vector<const uint8_t *> ids;
    const auto *bytes =
        r && r != RS_FAILED_RECORD ? static_cast<const uint8_t *>(RsGetField(r, kFieldSources)) : nullptr;
    const int32_t size = bytes ? RsGetFieldSize(r, kFieldSources) : 0;
    for (int32_t at = 0; at + static_cast<int32_t>(kIdSize) <= size; at += kIdSize)
        ids.push_back(bytes + at);
    return ids;
}

// The first section of the book with that id.
PSECTIONINST SectionWithId(HWND window, const uint8_t *id) {
    PBOOKINST inst = TablesInstance(window);
    for (PSECTIONINST s = inst ? inst->pFirstSection : nullptr; s; s = s->next)
        if (std::memcmp(s->uniqueId, id, kIdSize) == 0)
            return s;
    return nullptr;
}

} // namespace

int32_t ShowThru_CreateDefault(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    MEMTABLE *t = Table(window);
    if (!inst || !t)
        return 1;
    PSECTIONINST target = nullptr;
    std::vector<uint8_t> sources;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        if (s->fDivider)
            continue;
        if (!target && s->dwSectionType == kTypeCalendar)
            target = s;
        PSECTIONINST divider = IsSourceType(s->dwSectionType) ? BookGetDividerFromSection(window, s) : nullptr;
        if (divider)
            sources.insert(sources.end(), divider->uniqueId, divider->uniqueId + kIdSize);
    }
    PSECTIONINST targetDivider = target ? BookGetDividerFromSection(window, target) : nullptr;
    if (!targetDivider || sources.empty())
        return 1;
    Book_AddSectionToDeferredRebuildListEx(window, target, 1);
    MEMREC *r = RsFindRecord(t, kFieldTarget, targetDivider->uniqueId, kIdSize);
    if (r == RS_FAILED_RECORD)
        return 1;
    const bool stored = r != nullptr;
    if (!r)
        r = RsNewRecord(t);
    if (!r || r == RS_FAILED_RECORD)
        return 1;
    const bool ok =
        (!stored || RsLockRecord(r) == 1) && RsSetField(r, kFieldTarget, targetDivider->uniqueId, kIdSize) &&
        RsSetField(r, kFieldSources, sources.data(), static_cast<int32_t>(sources.size())) && RsWriteRecord(r);
    if (!ok && RsIsRecordStored(r) && RsIsRecordLocked(r))
        RsUnlockRecord(r);
    RsReleaseRecord(r, 0);
    return 1;
}

int32_t ShowThru_DoesRecordShowThruIntoSection(HWND window, MEMREC *record, PSECTIONINST target) {
    PSECTIONINST own = record ? Book_GetSectionFromRecord(window, record) : nullptr;
    if (!own || !target || own == target)
        return 0;
    PSECTIONINST targetDivider = BookGetDividerFromSection(window, target);
    PSECTIONINST sourceDivider = BookGetDividerFromSection(window, own);
    if (!targetDivider || !sourceDivider)
        return 0;
    MEMREC *r = RecordOf(window, targetDivider);
    for (const uint8_t *id : SourceIds(r))
        if (SectionWithId(window, id) == sourceDivider)
            return 1;
    return 0;
}

int32_t ShowThru_IsSectionShownInto(HWND window, PSECTIONINST section) {
    PSECTIONINST divider = section ? BookGetDividerFromSection(window, section) : nullptr;
    return divider && !SourceIds(RecordOf(window, divider)).empty() ? 1 : 0;
}

int32_t ShowThru_CheckRecordChange(HWND window, MEMREC *record) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    PSECTIONINST left = inst->pLeftSection, right = inst->pRightSection;
    if (left && ShowThru_DoesRecordShowThruIntoSection(window, record, left) &&
        !Book_AddSectionToDeferredRebuildList(window, left))
        return 0;
    if (right && right != left && ShowThru_DoesRecordShowThruIntoSection(window, record, right) &&
        !Book_AddSectionToDeferredRebuildList(window, right))
        return 0;
    return 1;
}

int32_t ShowThru_RaiseEvent(HWND window, uint32_t event, PSHOWTHRUREQUEST request) {
    if (!request)
        return PlReportError(kTablesErrMissing, "request"), 0;
    PSECTIONINST divider = request->target ? BookGetDividerFromSection(window, request->target) : nullptr;
    if (!divider)
        return 0;
    MEMREC *r = RecordOf(window, divider);
    if (r == RS_FAILED_RECORD)
        return 0;
    const std::vector<const uint8_t *> ids = SourceIds(r);
    if (ids.empty()) {
        // No sources: the two list events have their own word for that.
        const uint32_t none = event == kEventEach ? kEventNone : event == kEventEachOther ? kEventNoneOther : 0;
        return !none || PumpRaiseObjectEvent(window, none, 0, reinterpret_cast<LPARAM>(request), nullptr, nullptr) ? 1
                                                                                                                   : 0;
    }
    bool matched = false;
    for (const uint8_t *id : ids) {
        PSECTIONINST source = SectionWithId(window, id);
        if (!source)
            continue;
        matched = true;
        auto *data = source->fDivider ? static_cast<PDIVIDERDATA>(source->typeData) : nullptr;
        request->source = data && data->divided ? data->divided : source;
        if (!PumpRaiseObjectEvent(window, event, 0, reinterpret_cast<LPARAM>(request), nullptr, nullptr))
            return 0;
    }
    // Sources that are all gone: the event once, for the target's tab.
    if (!matched) {
        request->source = divider;
        if (!PumpRaiseObjectEvent(window, event, 0, reinterpret_cast<LPARAM>(request), nullptr, nullptr))
            return 0;
    }
    return 1;
}

int32_t ShowThru_OnFileOpen(HWND window, MEMFILE *) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !PumpPrepareForStateChange(window))
        return 0;
    bool ok = TablesOpen(inst->hFile, kTable, kTablesErrFailed, &inst->tables.showThru);
    // A book the user may change offers the dialog (command 5002) until it
    // closes.
    if (ok && RsGetFileLevel(RsGetTableFile(inst->tables.showThru)) > kLevelReadOnly)
        ok = PumpAddEventTransientCommandEvent(BookGetBookWindow(window) ? BookGetBookWindow(window) : window,
                                               kCommandShowThru, PUMP_POS_END, nullptr, ShowShowThruDialogBox, nullptr,
                                               BE_FILECLOSED) != FALSE;
    PumpFinishedStateChange(window, ok);
    return ok ? 1 : 0;
}

int32_t ShowThru_OnFileClose(HWND window, MEMFILE *) {
    if (PBOOKINST inst = TablesInstance(window))
        TablesClose(&inst->tables.showThru);
    return 1;
}

int32_t ShowThru_FillSectionListbox(HWND window, PSECTIONINST section, HWND control, BOOL combo) {
    PSECTIONINST divider = section ? BookGetDividerFromSection(window, section) : nullptr;
    MEMTABLE *t = Table(window);
    if (!divider || !t)
        return 0;
    SendMessageA(control, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    MEMREC *r = RsFindRecord(t, kFieldTarget, divider->uniqueId, kIdSize);
    if (r == RS_FAILED_RECORD)
        return 0;
    if (!r)
        return 1;
    if (!RsGetField(r, kFieldSources) && RsGetFieldSize(r, kFieldSources) != 0) {
        RsReleaseRecord(r, 0);
        return 0;
    }
    for (const uint8_t *id : SourceIds(r))
        if (PSECTIONINST source = SectionWithId(window, id)) {
            const LRESULT at =
                SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(source));
            if (at >= 0)
                SendMessageA(control, combo ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(at),
                             reinterpret_cast<LPARAM>(source));
        }
    RsReleaseRecord(r, 0);
    return 1;
}

// ---- "SHOWTHRU": the sources of a target section ----------------------------------------

namespace {

struct ShowThruDialog {
    HWND dialog{};
    HWND owner{};
};

OpenDialogList<ShowThruDialog> &ShowThruDialogs() {
    static OpenDialogList<ShowThruDialog> open;
    return open;
}

PSECTIONINST ChosenTarget(HWND dialog) {
    const LRESULT at = SendDlgItemMessageA(dialog, kTargets, CB_GETCURSEL, 0, 0);
    const LRESULT data =
        at >= 0 ? SendDlgItemMessageA(dialog, kTargets, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) : 0;
    return data && data != CB_ERR ? reinterpret_cast<PSECTIONINST>(data) : nullptr;
}

// The sections that can show into the target, those it shows selected.
void OnTargetChange(ShowThruDialog *d) {
    HWND dialog = d->dialog;
    HWND list = GetDlgItem(dialog, kSources);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EnableWindow(GetDlgItem(dialog, kMore), FALSE);
    PSECTIONINST target = ChosenTarget(dialog);
    if (!target)
        return;
    // The sections offered are a divider's: the type asked for is that of
    // the section it divides.
    auto *divided = target->fDivider ? static_cast<PDIVIDERDATA>(target->typeData) : nullptr;
    const uint32_t type = divided && divided->dividedType ? divided->dividedType->dwSectionType : target->dwSectionType;
    SHOWTHRUFILLREQUEST fill{list, type, GetDlgItem(dialog, kMore)};
    PumpRaiseObjectEvent(d->owner, kEventFillSources, 0, reinterpret_cast<LPARAM>(&fill), nullptr, nullptr);
    PSECTIONINST divider = BookGetDividerFromSection(d->owner, target);
    MEMTABLE *t = Table(d->owner);
    MEMREC *r = divider && t ? RsFindRecord(t, kFieldTarget, divider->uniqueId, kIdSize) : nullptr;
    if (r == RS_FAILED_RECORD)
        return;
    const std::vector<const uint8_t *> ids = SourceIds(r);
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        auto *source = reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        PSECTIONINST sourceDivider = source ? BookGetDividerFromSection(d->owner, source) : nullptr;
        for (const uint8_t *id : ids)
            if (sourceDivider && std::memcmp(sourceDivider->uniqueId, id, kIdSize) == 0)
                SendMessageA(list, LB_SETSEL, TRUE, i);
    }
    if (r)
        RsReleaseRecord(r, 0);
}

// Writes the chosen target's sources: the selected items in list order.
bool SaveSources(ShowThruDialog *d) {
    HWND dialog = d->dialog;
    PSECTIONINST target = ChosenTarget(dialog);
    PSECTIONINST divider = target ? BookGetDividerFromSection(d->owner, target) : nullptr;
    MEMTABLE *t = Table(d->owner);
    if (!divider || !t)
        return PlReportError(kTablesErrFailed) != 0 && false;
    std::vector<uint8_t> ids;
    HWND list = GetDlgItem(dialog, kSources);
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0)
            continue;
        auto *source = reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        PSECTIONINST sourceDivider = source ? BookGetDividerFromSection(d->owner, source) : nullptr;
        if (sourceDivider)
            ids.insert(ids.end(), sourceDivider->uniqueId, sourceDivider->uniqueId + kIdSize);
    }
    // The target's answer is looked up again; its pages rebuilt.
    if (divider->showThrough && divider->showThrough != RS_FAILED_RECORD)
        RsReleaseRecord(divider->showThrough, 0);
    divider->showThrough = RS_FAILED_RECORD;
    Book_AddSectionToDeferredRebuildList(d->owner, divider);
    // The divided section's pages are the ones that show the sources.
    if (auto *data = divider->fDivider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr; data && data->divided)
        Book_AddSectionToDeferredRebuildList(d->owner, data->divided);
    MEMREC *r = RsFindRecord(t, kFieldTarget, divider->uniqueId, kIdSize);
    if (r == RS_FAILED_RECORD)
        return false;
    const bool stored = r != nullptr;
    if (!r)
        r = RsNewRecord(t);
    if (!r || r == RS_FAILED_RECORD)
        return false;
    const bool ok =
        (!stored || RsLockRecord(r) == 1) && RsSetField(r, kFieldTarget, divider->uniqueId, kIdSize) &&
        RsSetField(r, kFieldSources, ids.empty() ? nullptr : ids.data(), static_cast<int32_t>(ids.size())) &&
        RsWriteRecord(r);
    if (!ok && RsIsRecordStored(r) && RsIsRecordLocked(r))
        RsUnlockRecord(r);
    RsReleaseRecord(r, 0);
    return ok;
}

bool InitShowThru(HWND dialog, ShowThruDialog *d) {
    d->dialog = dialog;
    SECTIONLISTREQUEST request{GetDlgItem(dialog, kTargets), 0, 1, 0, 16, 0, 0, 0};
    if (!PumpRaiseObjectEvent(d->owner, BE_FILLSECTIONCOMBOBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                              nullptr))
        return false;
    SendMessageA(dialog, kPrivateCommand, MAKEWPARAM(kTargets, CBN_SELCHANGE),
                 static_cast<LPARAM>(GetDlgItem(dialog, kTargets).Value()));
    return true;
}

INT_PTR CALLBACK ShowThruDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ShowThruDialog *d = ShowThruDialogs().Of(dialog);
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<ShowThruDialog *>(lParam);
        if (!InitShowThru(dialog, d))
            EndDialog(dialog, -1);
        return TRUE;
    case WM_MEASUREITEM:
    case kPrivateMeasure:
        Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return FALSE;
    case WM_DRAWITEM:
        Book_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_COMMAND:
    case kPrivateCommand:
        if (!d)
            break;
        if (LOWORD(wParam) == kTargets && HIWORD(wParam) == CBN_SELCHANGE) {
            OnTargetChange(d);
        } else if (LOWORD(wParam) == kMore) {
            SHOWTHRUREQUEST more{nullptr, nullptr, {static_cast<uintptr_t>(dialog.Value()), 0, 0, 0}};
            PSECTIONINST target = ChosenTarget(dialog);
            PSECTIONINST divider = target ? BookGetDividerFromSection(d->owner, target) : nullptr;
            auto *data = divider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
            more.target = data && data->divided ? data->divided : target;
            PumpRaiseObjectEvent(d->owner, kEventMoreSettings, 0, reinterpret_cast<LPARAM>(&more), nullptr, nullptr);
        } else if (LOWORD(wParam) == IDOK) {
            if (SaveSources(d))
                EndDialog(dialog, IDOK);
            else
                PlShowPendingError(dialog);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    case WM_SYSCOMMAND:
        TablesCloseAsCancel(dialog, wParam);
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

int32_t CALLBACK ShowShowThruDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    ShowThruDialog state;
    state.owner = BookGetBookWindow(block->hwnd) ? BookGetBookWindow(block->hwnd) : block->hwnd;
    const INT_PTR result = ShowThruDialogs().Run(&state, "SHOWTHRU", state.owner, ShowThruDlgProc);
    if (result == -1) {
        PlReportError(kTablesErrDialog);
        return PUMP_FAILED;
    }
    return result == IDOK ? PUMP_HANDLED : PUMP_CONTINUE;
}
