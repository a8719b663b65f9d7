// File > Archive (command 1010): the entries of one section, all or those up
// to a date, move into the section of the same name and type of another
// book file (made when missing), and the book file may be compacted after.
// The archive file is committed before the book file: entries that left
// the book are always kept somewhere.
#include <cstdlib>
#include <cstring>

#include "alm32b/customize.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/sectlist.h"
#include "alm32b/tables.h"
#include "alm32b/transfer.h"
#include "book/shell/dialogkit.h"
#include "book/shell/file_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTemplate[] = "ARCHIVE";
constexpr int kIdAll = 102, kIdUpTo = 103, kIdDate = 104, kIdFile = 106, kIdCompact = 107, kIdBrowse = 108,
              kIdSections = 1539, kIdHelp = 99;
constexpr UINT kMsgNotABook = 30200, kMsgNothing = 30201, kMsgSameFile = 30202, kMsgNoExclusive = 30204,
               kMsgCompactAnyway = 30205, kFilter = 30206, kMsgInUse = 30207, kCaptionCompact = 30021, kTitle = 22;
constexpr uint32_t kHelpFile = 21;
constexpr INT_PTR kHelpTopic = 1040;
constexpr char kSetting[] = "ArchiveFile";
constexpr char kExtension[] = "AL4";
constexpr uint32_t kErrFailed = 1, kErrVf = 4, kErrNoFile = RS_ERROR_NO_FILE, kErrNotBook = RS_ERROR_NOT_A_BOOK,
                   kErr90 = 90, kErrWrite = RS_ERROR_WRITE, kErrCancelled = 13;
constexpr WPARAM kDateKind = 0xc804;
constexpr UINT kMsgMeasure2 = 1162;
constexpr int kDateChanged = 300;
constexpr int32_t kDateTyped = 2; // a longer text in the date control is a date being typed

struct ArchiveState {
    HWND dialog{};
    HWND window{};
    char file[RS_PATH_SIZE] = "";
    uint32_t kind = BOOK_COPY_UP_TO;
    BOOL compact = FALSE;
    DATETIME date{};
    PSECTIONINST chosen = nullptr;
    VIRTUALFILE archive{};
    VIRTUALFILE book{};
    DIRCACHE *cache = nullptr;
};

DialogRecords<ArchiveState> &States() {
    static DialogRecords<ArchiveState> states;
    return states;
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void EnableOk(HWND dialog, const ArchiveState *s) { EnableWindow(Item(dialog, IDOK), s->file[0] ? TRUE : FALSE); }

PSECTIONINST Content(PSECTIONINST s) {
    if (s && s->fDivider && s->typeData)
        return static_cast<PDIVIDERDATA>(s->typeData)->divided;
    return s;
}

// The date of a selected entry of the chosen section, when its key is a
// date; false when a selected object belongs to no section.
bool DateFromSelection(HWND window, ArchiveState *s, PSECTIONINST content) {
    PSELECTENTRY cursor = nullptr;
    for (PSELECTDATA d = PumpQueryObjectSelectFirstEx(window, nullptr, &cursor); d;
         d = PumpQueryObjectSelectNextEx(window, nullptr, &cursor)) {
        PSECTIONINST of = d->record ? Book_GetSectionFromRecord(window, d->record) : nullptr;
        if (!of)
            return false;
        if (of != content)
            continue;
        COPYKEYREQUEST key{content, 0};
        if (PumpRaiseObjectEvent(window, BE_COPYKEYFIELD, 0, reinterpret_cast<LPARAM>(&key), nullptr, nullptr) ==
            PUMP_FAILED)
            return false;
        const void *value = key.keyField ? RsGetField(d->record, key.keyField) : nullptr;
        if (value && RsGetFieldType(content->mainTable, key.keyField) == RS_FIELD_DATETIME &&
            RsGetFieldSize(d->record, key.keyField) == static_cast<int32_t>(sizeof s->date))
            std::memcpy(&s->date, value, sizeof s->date);
        return true;
    }
    return true;
}

PSECTIONINST ChosenEntry(HWND dialog) {
    HWND list = Item(dialog, kIdSections);
    LRESULT i = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (i == CB_ERR)
        return nullptr;
    return reinterpret_cast<PSECTIONINST>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}

bool InitDialog(HWND dialog, ArchiveState *s) {
    s->dialog = dialog;
    BookGetProfileString(g.pszSettingsKey, kSetting, "", s->file, sizeof s->file, 0);
    SECTIONLISTREQUEST request{};
    request.control = Item(dialog, kIdSections);
    request.selectCurrent = 1;
    request.flagMask = 0x80;
    request.excludeMarked = 1;
    if (PumpRaiseObjectEvent(s->window, BE_FILLSECTIONCOMBOBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                             nullptr) == PUMP_FAILED)
        return false;
    // Before the first section (on the front cover) none is at or before
    // the page: the first listed is chosen.
    if (SendMessageA(request.control, CB_GETCURSEL, 0, 0) == CB_ERR)
        SendMessageA(request.control, CB_SETCURSEL, 0, 0);
    PSECTIONINST chosen = ChosenEntry(dialog);
    if (!chosen)
        return PlIsErrorPending() ? false : PlReportError(kErrFailed, "section") && false;
    if (!DateFromSelection(s->window, s, Content(chosen)))
        return false;
    HWND date = Item(dialog, kIdDate);
    SendMessageA(date, PL_DM_SETKIND, kDateKind, 1);
    HWND inner = HWND::FromValue(static_cast<uint32_t>(SendMessageA(date, PL_DM_GETINNER, 0, 0)));
    SendMessageA(inner, PL_DM_SETDATE, 0, reinterpret_cast<LPARAM>(&s->date));
    SendMessageA(date, PL_DM_REFRESH, 0, 0);
    CheckRadioButton(dialog, kIdAll, kIdUpTo, static_cast<int>(s->kind));
    SetDlgItemTextA(dialog, kIdFile, s->file);
    EnableOk(dialog, s);
    return true;
}

// OK: the archive file is named and is not the open book; the choices go
// into the state. False keeps the dialog open.
bool Accept(HWND dialog, ArchiveState *s) {
    GetDlgItemTextA(dialog, kIdFile, s->file, sizeof s->file);
    if (!s->file[0])
        return false;
    if (!RsSetFileNameText(&s->archive, s->cache, s->file))
        return false;
    LPCSTR extension = RsGetNamePart(&s->archive, RS_PART_EXTENSION);
    if (extension == RS_PART_ERROR)
        return false;
    if (!extension || !*extension) {
        if (!RsSetNamePart(&s->archive, RS_PART_EXTENSION, kExtension) ||
            RsGetFileNameText(&s->archive, s->file, sizeof s->file) < 0)
            return false;
        SetDlgItemTextA(dialog, kIdFile, s->file);
    }
    int32_t same = 1;
    if (!RsCompareFiles(&s->book, s->cache, &s->archive, &same))
        return false;
    if (same == 0) {
        ShellMessage(dialog, kMsgSameFile, MB_ICONEXCLAMATION, s->file);
        return false;
    }
    s->kind = static_cast<uint32_t>(PlGetCheckedRadio(dialog, kIdAll, kIdUpTo));
    HWND inner = HWND::FromValue(static_cast<uint32_t>(SendMessageA(Item(dialog, kIdDate), PL_DM_GETINNER, 0, 0)));
    if (s->kind == BOOK_COPY_UP_TO && SendMessageA(inner, PL_DM_GETINNER, 0, reinterpret_cast<LPARAM>(&s->date)) == -1)
        return PlReportError(PL_ERROR_BAD_DATE, "") && false;
    s->compact = IsDlgButtonChecked(dialog, kIdCompact) == BST_CHECKED;
    s->chosen = ChosenEntry(dialog);
    if (!s->chosen)
        return false;
    BookWriteProfileString(s->window, g.pszSettingsKey, kSetting, s->file, 0);
    EndDialog(dialog, IDOK);
    return true;
}

void Browse(HWND dialog) {
    char name[RS_PATH_SIZE] = "";
    if (DialogBrowseFile(dialog, kFilter, kTitle, name, sizeof name))
        SetDlgItemTextA(dialog, kIdFile, name);
}

void OnCommand(HWND dialog, ArchiveState *s, int id, int code) {
    switch (id) {
    case IDOK:
        if (code == 0)
            Accept(dialog, s);
        return;
    case IDCANCEL:
        if (code == 0)
            EndDialog(dialog, IDCANCEL);
        return;
    case kIdHelp:
        if (code == 0)
            PlShowDialogHelp(dialog);
        return;
    case kIdBrowse:
        if (code == 0)
            Browse(dialog);
        return;
    case kIdFile:
        if (code == EN_CHANGE || code == EN_KILLFOCUS) {
            GetDlgItemTextA(dialog, kIdFile, s->file, sizeof s->file);
            EnableOk(dialog, s);
        }
        return;
    case kIdDate:
        if (code == PL_DN_INVALID) {
            PlShowPendingError(dialog);
        } else if (code == kDateChanged ||
                   (code == EN_CHANGE && SendMessageA(Item(dialog, kIdDate), PL_DM_GETLENGTH, 0, 0) > kDateTyped)) {
            if (IsDlgButtonChecked(dialog, kIdUpTo) != BST_CHECKED)
                CheckRadioButton(dialog, kIdAll, kIdUpTo, kIdUpTo);
        }
        return;
    default:
        return;
    }
}

INT_PTR CALLBACK ArchiveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND owner = GetParent(dialog);
    INT_PTR result = 0;
    if (message == WM_INITDIALOG) {
        auto *s = reinterpret_cast<ArchiveState *>(lParam);
        if (!InitDialog(dialog, s)) {
            if (PlIsErrorPending())
                PlShowPendingError(owner);
            EndDialog(dialog, -1);
        }
        return TRUE;
    }
    ArchiveState *s = States().Of(dialog);
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic))
        return TRUE;
    switch (message) {
    case WM_COMMAND:
        if (s)
            OnCommand(dialog, s, LOWORD(wParam), HIWORD(wParam));
        result = TRUE;
        break;
    case WM_MEASUREITEM:
    case kMsgMeasure2:
        if (wParam == static_cast<WPARAM>(kIdSections))
            Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        result = TRUE;
        break;
    case WM_DRAWITEM: {
        auto *draw = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
        if (wParam == static_cast<WPARAM>(kIdSections) && draw && draw->itemID != static_cast<UINT>(-1))
            Book_OnDrawItem(dialog, draw);
        result = TRUE;
        break;
    }
    default:
        break;
    }
    if (IsWindow(dialog))
        DialogAfterMessage(dialog, owner, message, wParam);
    return result;
}

// Report modes made quiet for the command, given back at its end.
struct Quiet {
    QuietErrors errors{kErrNotBook, kErrNoFile, kErr90, RS_ERROR_MISSING};
};

// Everything the command holds, given back on every way out in reverse.
struct Run {
    HWND window{};
    PBOOKINST inst = nullptr;
    ArchiveState *state = nullptr;
    MEMFILE *archive = nullptr;
    bool archiveUpdate = false, bookUpdate = false;
    PSECTIONINST included = nullptr;
    MEMTABLE *locked = nullptr;
    bool exclusive = false;
    ~Run() {
        if (archiveUpdate)
            RsEndFileUpdate(archive, FALSE);
        if (bookUpdate)
            RsEndFileUpdate(inst->hFile, FALSE);
        if (included)
            Book_DeleteSection(window, included, FALSE);
        if (archive)
            RsCloseFile(archive);
        if (exclusive)
            RsReleaseExclusive(inst->hFile);
        if (locked)
            RsUnlockTable(locked);
        if (state) {
            States().Remove(state);
            if (state->cache)
                RsReleaseSessionObject(state->cache);
            RsReleaseFileName(&state->archive);
            RsReleaseFileName(&state->book);
            delete state;
        }
    }
};

// Steps 7 on: the archive file opened (or made), the section found or
// made there and included, the records moved, both files committed.
int32_t Move(Run &r, ArchiveState *s, int32_t *moved) {
    HWND window = r.window;
    PBOOKINST inst = r.inst;
    static const uint32_t kAccepted[] = {RS_VERSION_CURRENT, 0};
    r.archive = RsOpenFile(window, &s->archive, kAccepted, inst->pSession, s->cache, RS_OPEN_MODE, RS_OPEN_SHARE, "");
    // No file there (the store says 102 where nothing is at the place).
    if (!r.archive && (PlGetPendingError() == kErrNoFile || PlGetPendingError() == RS_ERROR_MISSING)) {
        PlClearError();
        if (!Book_CreateEmptyFile(window, inst, &s->archive))
            return 0;
        r.archive =
            RsOpenFile(window, &s->archive, kAccepted, inst->pSession, s->cache, RS_OPEN_MODE, RS_OPEN_SHARE, "");
    }
    if (!r.archive)
        return 0;
    const char *name = static_cast<const char *>(RsGetField(s->chosen->record, BOOK_SECTION_FIELD_NAME));
    PSECTIONINST content = Content(s->chosen);
    uint32_t type = TransferAssociatedType(inst->hSectionsTable, s->chosen->record);
    if (!type && content)
        type = content->dwSectionType;
    if (!name || !type)
        return PlReportError(kErrFailed, "section");
    r.included = GetSectionFromFile(window, inst, r.archive, s->chosen, &s->archive, name, type, TRUE);
    if (!r.included)
        return PlIsErrorPending() ? 0 : PlReportError(kErrFailed, name);
    if (r.included == s->chosen) {
        r.included = nullptr;
        return 0;
    }
    if (!RsBeginFileUpdate(r.archive, 0))
        return 0;
    r.archiveUpdate = true;
    if (!RsBeginFileUpdate(inst->hFile, 0))
        return 0;
    r.bookUpdate = true;
    *moved = Book_CopyRecords(window, r.included, s->chosen, s->kind, &s->date, TRUE);
    if (*moved < 0)
        return 0;
    r.archiveUpdate = false;
    if (!RsEndFileUpdate(r.archive, TRUE))
        return 0;
    r.bookUpdate = false;
    if (!RsEndFileUpdate(inst->hFile, TRUE))
        return 0;
    // The archive first: a failure between the two commits leaves the
    // entries in both files, never in neither.
    if (!RsFlushFile(r.archive) || !RsFlushFile(inst->hFile))
        return 0;
    PSECTIONINST included = r.included;
    r.included = nullptr;
    if (!Book_DeleteSection(window, included, FALSE) || !RsFlushFile(r.archive) || !RsFlushFile(inst->hFile))
        return 0;
    return 2;
}

int32_t Archive(HWND window, PBOOKINST inst) {
    switch (PumpRaiseObjectEvent(window, BE_CHECKSAVE, 0, 0, nullptr, nullptr)) {
    case PUMP_FAILED:
        return 0;
    case PUMP_HANDLED:
        return 2;
    default:
        break;
    }
    if (!RsFlushFile(inst->hFile))
        return 0;
    Run r;
    r.window = window;
    r.inst = inst;
    auto *s = new (std::nothrow) ArchiveState;
    if (!s)
        return 2;
    r.state = s;
    s->window = window;
    PlGetNow(&s->date);
    s->archive.kind = RS_VF_KIND;
    if (!ShellCopyFileName(&s->book, ShellOpenFile(inst)))
        return PlReportError(kErrVf, 12u), 0;
    s->cache = RsNewSessionObject(inst->pSession);
    States().Add(s);
    if (!PlRegisterDateControl())
        return 0;
    for (;;) {
        INT_PTR answer = DialogBoxParamA(g.hResources, kTemplate, window, ArchiveDlgProc, reinterpret_cast<LPARAM>(s));
        if (answer == -1)
            return 0;
        if (answer != IDOK)
            return 1;
        PSECTIONINST content = Content(s->chosen);
        if (!content || !content->mainTable)
            return PlReportError(kErrFailed, "section"), 0;
        if (RsLockTable(content->mainTable) != 1) {
            PlClearError();
            ShellMessage(window, kMsgInUse, MB_ICONEXCLAMATION, nullptr);
            return 1;
        }
        r.locked = content->mainTable;
        std::unique_ptr<QuietErrors> quietWrite;
        if (s->compact) {
            quietWrite = std::make_unique<QuietErrors>(std::initializer_list<uint32_t>{kErrWrite});
            int32_t exclusive = RsTakeExclusive(inst->hFile);
            if (exclusive == -1)
                return 0;
            if (exclusive == 0) {
                ShellMessage(window, kMsgNoExclusive, MB_ICONEXCLAMATION, nullptr);
                return 0;
            }
            r.exclusive = true;
        }
        int32_t moved = 0;
        int32_t result = Move(r, s, &moved);
        if (!r.archive && PlGetPendingError() == kErrNotBook) {
            PlClearError();
            ShellMessage(window, kMsgNotABook, MB_ICONEXCLAMATION, s->file);
            RsUnlockTable(r.locked);
            r.locked = nullptr;
            if (r.exclusive)
                RsReleaseExclusive(inst->hFile);
            r.exclusive = false;
            continue;
        }
        if (result != 2)
            return 0;
        bool compact = s->compact != FALSE;
        if (moved == 0) {
            if (compact)
                compact = ShellMessage(window, kMsgCompactAnyway, MB_YESNO | MB_ICONQUESTION, nullptr) == IDYES;
            else
                ShellMessage(window, kMsgNothing, MB_ICONINFORMATION, nullptr);
        }
        if (compact) {
            RsUnlockTable(r.locked);
            r.locked = nullptr;
            if (!Archive_CompactBookFile(window, inst->pSession, s->cache, inst->hFile))
                return 0;
        }
        return 2;
    }
}

} // namespace

int32_t Book_OnArchive(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block ? block->hwnd : HWND{};
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Book_OnArchive");
    Quiet quiet;
    PlBeginWait();
    int32_t result = Archive(window, inst);
    PlEndWait();
    if (!result && PlIsErrorPending())
        PlShowPendingError(window);
    return result;
}

int32_t Archive_CompactBookFile(HWND window, SESSION *session, DIRCACHE *cache, MEMFILE *file) {
    char format[RS_PATH_SIZE] = "", name[RS_PATH_SIZE] = "", caption[2 * RS_PATH_SIZE] = "";
    LoadStringA(g.hResources, kCaptionCompact, format, sizeof format);
    VIRTUALFILE vf{};
    if (!RsGetFileName(file, &vf))
        return 0;
    RsGetFileNameText(&vf, name, sizeof name);
    RsReleaseFileName(&vf);
    PlFormatText(caption, sizeof caption, format, name);
    HPLPROGRESS progress = PlOpenProgress(window, caption, 0, 100, FALSE);
    BOOL ok = RsCompactFile(progress, file, session, cache, Archive_RepairCallback, 0);
    if (ok && progress)
        PlSetProgress(progress, 100);
    if (progress)
        PlCloseProgress(progress);
    return ok ? 1 : 0;
}

int32_t Archive_RepairCallback(uint32_t progress, uint8_t kind, uint16_t, int32_t value, MEMFILE *file) {
    if (kind != 0)
        return 1;
    PlSetProgress(progress, value);
    constexpr UINT kLowMemory = 0x41;
    MSG msg;
    while (PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        // A commit while the rebuild runs is not possible: the rebuild is
        // a transaction of its own, so a low-memory message only goes on.
        if (msg.message == kLowMemory && file)
            (void)file;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (PlIsProgressCancelled(progress))
        return PlReportError(kErrCancelled), 0;
    return 1;
}

int32_t Transfer_OnFileOpen(HWND window, MEMFILE *file) {
    if (g.StorageKind == BOOK_STORAGE_GROUPWARE || RsGetStorageMode() == 1)
        return 1;
    const uint32_t level = RsGetFileLevel(file);
    if (level >= BOOK_LEVEL_FULL && !PumpAddEventTransientCommandEvent(window, BOOK_CMD_ARCHIVE, PUMP_POS_END, nullptr,
                                                                       Book_OnArchive, nullptr, BE_FILECLOSED))
        return 0;
    if (level == BOOK_LEVEL_FULL &&
        !PumpAddEventTransientCommandEvent(window, BOOK_CMD_MERGE, PUMP_POS_END, nullptr, Book_ShowFileMergeDialog,
                                           nullptr, BE_FILECLOSED))
        return 0;
    return 1;
}
