// Including a section of another book file: the dialogs "INCLUDE" and
// "ADDCALENDAR" (a calendar joined to the current calendar group). The
// other file is loaded a second after the user stopped typing its name (or
// at once after Browse): opened, its dividers that are not included
// themselves listed (calendars only for "ADDCALENDAR"), a free name
// proposed; OK makes the included section's records in this book.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/customize.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/sectlist.h"
#include "alm32b/tables.h"
#include "alm32b/transfer.h"
#include "book/common/common.h"
#include "book/shell/sectdlg_private.h"
#include "platform/base/lstr.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

enum : int { kFileName = 101, kSections = 102, kBrowse = 103, kChooser = 104, kNewName = 105 };
constexpr UINT kTimer = 100, kTypingDelay = 1000;
constexpr UINT kPrivateCommand = 1161;
constexpr UINT kHelpInclude = 480, kHelpCalendar = 1530;
// (String 22 is the file links' browse title: this title has an id of its own.)
constexpr UINT kStrTitle = 30208, kStrFilter = 23;
constexpr UINT kMsgGroupwareInclude = 8103, kMsgGroupwareCalendar = 8104, kMsgPassword = 52003;
constexpr uint32_t kErrBrowse = 53, kErrNoMemory = 3;
constexpr uint32_t kFeatureChooser = 5;
constexpr uint32_t kStorageGroupware = 1;
constexpr int32_t kNameSize = 260;
constexpr char kIncludeSectionsTable[] = "__SECTIONS";
constexpr uint32_t kUserNameSize = 80;
// The older file formats an upgrade opens.
constexpr uint32_t kFormatOldest = 0x66099620u, kFormatOlder = 0x66099622u, kFormatOld = 0x66099630u;
constexpr UINT kMsgNoInformation = 11046, kMsgOlder = 11308, kMsgUpgradeRefused = 11031;
constexpr uint32_t kCodeNoAccess = 44;
constexpr uint32_t kBrowseFlags = 0x1804; // hide read-only, path and file must exist
// The report codes a load keeps pending instead of showing.
constexpr uint32_t kQuietCodes[] = {68, 54, 18, 45, 102, 120};
constexpr uint32_t kCodeBadValue = 54, kCodeNoFile = 18, kCodeOlder = 102, kCodePassword = 120;

struct IncludeContext {
    HWND dialog{};
    std::vector<PSECTIONINST> candidates;
    PSECTIONINST position{};
    VIRTUALFILE vf{};
    MEMTABLE *otherSections{};
    MEMFILE *other{};
    DIRCACHE *cache{};
    int32_t lookup = 0;
    int32_t sequence = 0;
    bool typing = false;
    char file[kNameSize] = "";
    char server[kNameSize] = "";
    char database[kNameSize] = "";
    bool calendar = false;
};
using Contexts = SectionDialogContexts<IncludeContext>;

HWND Book(HWND dialog) { return BookGetBookWindow(dialog); }

void StopTyping(IncludeContext *c) {
    if (c->typing)
        PlStopTimer(c->dialog, kTimer);
    c->typing = false;
}

void FreeCandidates(IncludeContext *c) {
    if (c->dialog)
        SendDlgItemMessageA(c->dialog, kSections, LB_RESETCONTENT, 0, 0);
    for (PSECTIONINST s : c->candidates) {
        if (s->record)
            RsReleaseRecord(s->record, 0);
        delete s;
    }
    c->candidates.clear();
}

void CloseOther(IncludeContext *c) {
    if (c->otherSections)
        RsCloseTable(c->otherSections, 0);
    c->otherSections = nullptr;
    if (c->other)
        RsCloseFile(c->other);
    c->other = nullptr;
}

uint32_t Word(MEMREC *record, uint32_t field) {
    uint32_t v = 0;
    const void *p = RsGetField(record, field);
    if (p && RsGetFieldSize(record, field) >= int32_t(sizeof v))
        std::memcpy(&v, p, sizeof v);
    return v;
}

PSECTIONTYPE TypeOf(HWND window, uint32_t type) {
    PBOOKINST inst = BookGetInstance(window);
    for (PSECTIONTYPE t = inst ? inst->pSectionTypes : nullptr; t; t = t->next)
        if (t->dwSectionType == type)
            return t;
    return nullptr;
}

// The name in 101 as the file's descriptor: false ends the load without a
// message (a folder, a descriptor that cannot be made).
bool NameTheFile(IncludeContext *c, HWND window, const char *text) {
    if (!std::strchr(text, '!'))
        lstrcpynA(c->file, text, sizeof c->file);
    if (!c->file[0])
        return false; // a groupware server's database: never here
    if (!RsSetFileNameText(&c->vf, c->cache, c->file)) {
        PlClearError();
        return false;
    }
    int32_t database = 0;
    RsIsDatabaseFile(&c->vf, &database);
    if (database)
        return true;
    auto empty = [](LPCSTR part) { return !part || part == RS_PART_ERROR || !*part; };
    const bool bare = empty(RsGetNamePart(&c->vf, RS_PART_DIRECTORY)) && empty(RsGetNamePart(&c->vf, RS_PART_DRIVE));
    if (!bare) {
        const size_t n = std::strlen(c->file);
        return !(n && (c->file[n - 1] == '\\' || c->file[n - 1] == '/' || c->file[n - 1] == ':'));
    }
    // A bare name is looked for in the book-files folder.
    char folder[kNameSize + 2] = "";
    if (!UserSetup_GetAlmFilesPath(window, folder))
        return false;
    std::string inFolder = folder;
    if (!inFolder.empty() && inFolder.back() != '\\' && inFolder.back() != '/')
        inFolder += '\\';
    inFolder += c->file;
    VIRTUALFILE where{};
    bool ok = RsSetFileNameText(&where, c->cache, inFolder.c_str());
    for (uint32_t part : {uint32_t(RS_PART_DIRECTORY), uint32_t(RS_PART_DRIVE)}) {
        if (!ok)
            break;
        LPCSTR text = RsGetNamePart(&where, part);
        ok = text != RS_PART_ERROR && RsSetNamePart(&c->vf, part, text);
    }
    RsReleaseFileName(&where);
    return ok;
}

// Lists the other file's dividers that may be included; false on failure.
bool ListCandidates(IncludeContext *c, HWND window) {
    c->otherSections = RsOpenTable(c->other, kIncludeSectionsTable);
    if (!c->otherSections || c->otherSections == RS_FAILED_TABLE) {
        c->otherSections = nullptr;
        return false;
    }
    PBOOKINST inst = BookGetInstance(window);
    HWND list = GetDlgItem(c->dialog, kSections);
    for (int32_t at = RS_FETCH_FIRST;; at = RS_FETCH_NEXT) {
        PlStepWait(0);
        MEMREC *r = RsFetchRecord(c->otherSections, BOOK_SECTION_FIELD_SEQUENCE, at);
        if (!r)
            break;
        if (r == RS_FAILED_RECORD)
            return false;
        const uint32_t kind = Word(r, BOOK_SECTION_FIELD_TYPE);
        const uint32_t flags = Word(r, BOOK_SECTION_FIELD_HEURISTICS);
        // (An older divider without an "Associated Type" has its content
        // row's type.)
        const uint32_t associated =
            kind == DBID_DIVIDER && !(flags & BOOK_SECTION_INCLUDED) ? TransferAssociatedType(c->otherSections, r) : 0;
        PSECTIONTYPE type = associated ? TypeOf(window, associated) : nullptr;
        if (!type || (c->calendar && associated != DBID_DIARY)) {
            RsReleaseRecord(r, 0);
            continue;
        }
        auto *s = new (std::nothrow) SECTIONINST{};
        if (!s) {
            RsReleaseRecord(r, 0);
            return PlReportError(kErrNoMemory, uint32_t(sizeof(SECTIONINST))) != 0;
        }
        s->check = BOOK_SECTION_CHECK;
        s->dwSectionType = kind;
        const void *id = RsGetField(r, 0);
        if (id && RsGetFieldSize(r, 0) == int32_t(sizeof s->uniqueId))
            std::memcpy(s->uniqueId, id, sizeof s->uniqueId);
        s->record = r;
        s->type = type;
        s->file = c->other;
        s->session = inst ? inst->pSession : nullptr;
        c->candidates.push_back(s);
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(s));
    }
    return true;
}

// The file loader: runs a second after the last key in 101, or at once
// after a Browse.
void LoadFile(IncludeContext *c) {
    HWND dialog = c->dialog, window = Book(dialog);
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    StopTyping(c);
    FreeCandidates(c);
    CloseOther(c);
    int32_t modes[std::size(kQuietCodes)];
    for (size_t i = 0; i < std::size(kQuietCodes); ++i)
        modes[i] = PlSetReportMode(kQuietCodes[i], PL_REPORT_QUIET);
    bool failed = false; // a failure whose pending error is shown at the end
    char text[kNameSize] = "";
    GetDlgItemTextA(dialog, kFileName, text, sizeof text);
    PBOOKINST inst = BookGetInstance(window);
    VIRTUALFILE own{};
    int32_t differ = 1;
    if (!inst || !NameTheFile(c, window, text)) {
        // Nothing to load, no message.
    } else if (inst->hFile && RsGetFileName(inst->hFile, &own) && RsCompareFiles(&c->vf, c->cache, &own, &differ) &&
               differ == 0) {
        // The book's own file lists nothing.
    } else {
        static const uint32_t kAccepted[] = {RS_VERSION_CURRENT, 0};
        PlBeginWait();
        c->other =
            RsOpenFileInSession(window, &c->vf, kAccepted, inst->pSession, c->cache, RS_OPEN_MODE, RS_OPEN_SHARE);
        PlEndWait();
        if (!c->other) {
            PlSetReportMode(kCodeOlder, modes[4]);
            const uint32_t code = PlGetPendingError();
            if (code == kCodeOlder && RsGetStorageMode() == int32_t(kStorageGroupware)) {
                // An older database: upgraded when the user agrees, then
                // opened again.
                PlClearError();
                char name[RS_PATH_SIZE] = "";
                RsGetFileFullName(&c->vf, 0, name);
                LPCSTR title = RsGetNamePart(&c->vf, RS_PART_TITLE);
                int32_t database = 0;
                RsIsDatabaseFile(&c->vf, &database);
                const int32_t answer =
                    // (String 11307 is File Open's offer to make a book: one
                    // question serves files and databases.)
                    PlMessageBox(dialog, g.hResources, g.pszAppName, kMsgOlder, MB_YESNO | MB_ICONEXCLAMATION,
                                 database && title && title != RS_PART_ERROR ? title : name);
                if (answer == IDYES && Include_UpgradeFile(window, inst, c->cache, &c->vf)) {
                    PlBeginWait();
                    c->other = RsOpenFileInSession(window, &c->vf, kAccepted, inst->pSession, c->cache, RS_OPEN_MODE,
                                                   RS_OPEN_SHARE);
                    PlEndWait();
                    failed = !c->other || !ListCandidates(c, window);
                } else if (answer == IDYES && PlGetPendingError() == kCodeNoAccess) {
                    PlClearError();
                    PlMessageBox(dialog, g.hResources, g.pszAppName, kMsgUpgradeRefused, MB_OK | MB_ICONSTOP, "");
                }
            } else if (code == kCodeBadValue || code == kCodeOlder) {
                PlClearError();
            } else if (code == kCodePassword) {
                PlClearError();
                if (RsGetStorageMode() == int32_t(kStorageGroupware)) {
                    char name[RS_PATH_SIZE] = "";
                    RsGetFileFullName(&c->vf, 0, name);
                    PlMessageBox(dialog, g.hResources, g.pszAppName, kMsgPassword, MB_OK | MB_ICONINFORMATION, name);
                }
            } else if (code != kCodeNoFile) {
                failed = code != 0;
            }
        } else {
            PlBeginWait();
            failed = !ListCandidates(c, window);
            PlEndWait();
            if (!failed) {
                SendDlgItemMessageA(dialog, kSections, LB_SETCURSEL, 0, 0);
                SendMessageA(dialog, kPrivateCommand, MAKEWPARAM(kSections, LBN_SELCHANGE), 0);
            }
        }
    }
    RsReleaseFileName(&own);
    for (size_t i = 0; i < std::size(kQuietCodes); ++i)
        PlSetReportMode(kQuietCodes[i], modes[i]);
    if (failed && PlIsErrorPending()) {
        SetActiveWindow(dialog);
        PlShowPendingError(dialog);
    }
}

// A name for the selected candidate that no divider of the book has: its
// own, else "name:1", "name:2" ...
void ProposeName(IncludeContext *c) {
    HWND dialog = c->dialog;
    const LRESULT at = SendDlgItemMessageA(dialog, kSections, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    auto *s = reinterpret_cast<PSECTIONINST>(SendDlgItemMessageA(dialog, kSections, LB_GETITEMDATA, WPARAM(at), 0));
    const std::string name = SectionDialogName(s);
    std::string proposed = name;
    HWND window = Book(dialog);
    for (int n = 1; Customize_IsSectionNameFree(window, proposed.c_str()) == 0; ++n) {
        char text[kNameSize] = "";
        std::snprintf(text, sizeof text, "%s:%d", name.c_str(), n);
        proposed = text;
    }
    SetDlgItemTextA(dialog, kNewName, proposed.c_str());
}

void Browse(IncludeContext *c) {
    HWND dialog = c->dialog, window = Book(dialog);
    if (RsGetStorageMode() == int32_t(kStorageGroupware)) {
        // The groupware database chooser: a local file, or a server's
        // database written as server + "!!" + database.
        if (QKFOpen_Open(dialog, c->file, c->server, c->database, c->cache) != 1)
            return;
        if (c->file[0] || c->file[1]) {
            SetDlgItemTextA(dialog, kFileName, c->file[0] ? c->file : c->file + 1);
        } else {
            const std::string both = std::string(c->server) + "!!" + c->database;
            SetDlgItemTextA(dialog, kFileName, both.c_str());
            EnableWindow(GetDlgItem(dialog, kFileName), FALSE);
        }
        StopTyping(c);
        SendMessageA(dialog, WM_TIMER, kTimer, 0);
        return;
    }
    std::string filter = BookLoadText(kStrFilter);
    const std::string title = BookLoadText(kStrTitle);
    if (!filter.empty()) {
        const char separator = filter.back();
        for (char &ch : filter)
            if (ch == separator)
                ch = '\0';
    }
    filter.push_back('\0');
    char folder[kNameSize + 2] = "";
    UserSetup_GetAlmFilesPath(window, folder);
    char file[kNameSize] = "";
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = dialog;
    open.lpstrFilter = filter.c_str();
    open.nFilterIndex = 1;
    open.lpstrFile = file;
    open.nMaxFile = sizeof file;
    open.lpstrInitialDir = folder;
    open.lpstrTitle = title.c_str();
    open.Flags = kBrowseFlags;
    if (!GetOpenFileNameA(&open)) {
        if (DWORD error = CommDlgExtendedError()) {
            PlReportError(kErrBrowse, uint32_t(error));
            PlShowPendingError(dialog);
        }
        return;
    }
    lstrcpynA(c->file, file, sizeof c->file);
    SetDlgItemTextA(dialog, kFileName, file);
    StopTyping(c);
    SendMessageA(dialog, WM_TIMER, kTimer, 0);
}

void Ok(IncludeContext *c) {
    HWND dialog = c->dialog, window = Book(dialog);
    PlBeginWait();
    char name[kNameSize] = "";
    GetDlgItemTextA(dialog, kNewName, name, sizeof name);
    const LRESULT at = SendDlgItemMessageA(dialog, kSections, LB_GETCURSEL, 0, 0);
    auto *s =
        at < 0 ? nullptr
               : reinterpret_cast<PSECTIONINST>(SendDlgItemMessageA(dialog, kSections, LB_GETITEMDATA, WPARAM(at), 0));
    PBOOKINST inst = BookGetInstance(window);
    bool done = false;
    if (SectionDialogNameTaken(window, name, nullptr)) {
        PlShowPendingError(dialog);
    } else if (s && inst) {
        done = CreateIncludedSectionFlags(window, inst->hSectionsTable, s->record, &c->vf, c->lookup, c->position,
                                          &c->sequence, name, nullptr, TRUE,
                                          c->calendar ? BOOK_SECTION_GROUPED | BOOK_SECTION_JOINED : 0) != 0;
        if (!done)
            PlShowPendingError(dialog);
    }
    PlEndWait();
    if (done) {
        FreeCandidates(c);
        StopTyping(c);
        EndDialog(dialog, IDOK);
    }
}

INT_PTR IncludeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT help) {
    if (SectionDialogHelp(message, lParam, help))
        return TRUE;
    HWND parent = GetParent(dialog);
    switch (message) {
    case WM_MEASUREITEM:
    case PUMP_MSG_MEASUREITEM2:
        Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        Book_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_INITDIALOG: {
        auto *c = reinterpret_cast<IncludeContext *>(lParam);
        c->dialog = dialog;
        EnableWindow(GetDlgItem(dialog, kChooser), RsHasFeature(kFeatureChooser));
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        SendDlgItemMessageA(dialog, kNewName, EM_LIMITTEXT, kSectionNameLimit, 0);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kTimer)
            if (IncludeContext *c = Contexts::Find(dialog))
                LoadFile(c);
        return TRUE;
    case WM_COMMAND:
    case kPrivateCommand:
        break;
    default:
        return FALSE;
    }
    IncludeContext *c = Contexts::Find(dialog);
    if (!c)
        return FALSE;
    const int id = LOWORD(DWORD(wParam)), code = HIWORD(DWORD(wParam));
    switch (id) {
    case kFileName:
        if (code == EN_CHANGE) {
            StopTyping(c);
            c->typing = PlStartTimer(dialog, kTimer, kTypingDelay) != FALSE;
        }
        break;
    case kBrowse:
        Browse(c);
        break;
    case kChooser:
        if (RsChooseDatabase(c->cache, dialog, kFileName))
            SendMessageA(dialog, WM_TIMER, kTimer, 0);
        else
            PlShowPendingError(dialog);
        break;
    case kSections:
        if (code == LBN_SELCHANGE)
            ProposeName(c);
        break;
    case kNewName:
        if (code == EN_CHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, kNewName)) > 0);
        break;
    case IDOK:
        Ok(c);
        break;
    case IDCANCEL:
        FreeCandidates(c);
        StopTyping(c);
        EndDialog(dialog, IDCANCEL);
        break;
    default:
        break;
    }
    if (message == WM_COMMAND && id == IDOK && parent && IsWindow(parent) && !IsWindow(dialog))
        UpdateWindow(parent);
    return TRUE;
}

} // namespace

int32_t Include_UpgradeFile(HWND window, PBOOKINST inst, DIRCACHE *cache, VIRTUALFILE *vf) {
    if (!inst || !vf)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Include_UpgradeFile");
    char user[kUserNameSize + 1] = "";
    RsGetUserName(cache, user, sizeof user);
    static const uint32_t kOlder[] = {kFormatOldest, kFormatOlder, kFormatOld, RS_VERSION_CURRENT, 0};
    if (!RsPrepareConversion(vf, inst->pSession, cache) || !RsCreateFile(vf, RS_VERSION_CURRENT, inst->pSession, cache))
        return 0;
    MEMFILE *file = RsOpenFile(window, vf, kOlder, inst->pSession, cache, RS_OPEN_MODE, RS_OPEN_SHARE, "");
    if (!file)
        return 0;
    char info[RS_FILE_INFO_SIZE] = "";
    if (!RsReadFileInfo(file, info, sizeof info)) {
        RsAbandonFile(file);
        return 0;
    }
    if (!info[0]) {
        PlMessageBox(window, g.hResources, g.pszAppName, kMsgNoInformation, MB_OK | MB_ICONINFORMATION, "");
        RsAbandonFile(file);
        return 0;
    }
    char kept[kNameSize] = "";
    lstrcpynA(kept, info, sizeof kept);
    bool ok = RsBeginFileUpdate(file, 0) != FALSE;
    if (ok) {
        MEMTABLE *sections = nullptr;
        ok = Custom_OnDefaultNew(window, file) && Repeat_OnDefaultNew(window, file) &&
             ShowThru_OnDefaultNew(window, file) && (sections = Book_CreateSectionTable(file)) != nullptr &&
             sections != RS_FAILED_TABLE;
        if (ok) {
            DEFAULTNEWINFO made{file, sections, 1, 0, nullptr, user, vf, kept, cache, 0, nullptr};
            ok = PumpRaiseObjectEvent(window, BE_DEFAULTNEW, 0, LPARAM(&made), nullptr, nullptr) != PUMP_FAILED;
        }
        if (sections && sections != RS_FAILED_TABLE)
            RsCloseTable(sections, 0);
        ok = RsEndFileUpdate(file, ok ? TRUE : FALSE) && ok;
    }
    ok = ok && RsFlushFile(file);
    RsAbandonFile(file);
    return ok && RsFinishConversion(vf, inst->pSession, cache) ? 1 : 0;
}

int32_t Customize_IsSectionNameFree(HWND window, LPCSTR name) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !name)
        return -1;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        if (!s->fDivider)
            continue;
        if (!s->record || !RsGetField(s->record, BOOK_SECTION_FIELD_NAME))
            return -1;
        if (SectionDialogName(s) == name)
            return 0;
    }
    return 1;
}

INT_PTR CALLBACK IncludeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return IncludeProc(dialog, message, wParam, lParam, kHelpInclude);
}

INT_PTR CALLBACK AddCalendarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return IncludeProc(dialog, message, wParam, lParam, kHelpCalendar);
}

int32_t ShowIncludeDialogBox(const SECTIONREQUEST *request, PSECTIONSELECTION selection) {
    if (!request || !selection)
        return 0;
    HWND window = BookGetBookWindow(request->owner);
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->pSession || !inst->hSectionsTable)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    if (RsGetStorageMode() == int32_t(kStorageGroupware)) {
        PlMessageBox(request->owner, g.hResources, g.pszAppName,
                     request->calendar ? kMsgGroupwareCalendar : kMsgGroupwareInclude, MB_OK | MB_ICONINFORMATION, "");
        return 2;
    }
    if (int32_t r = SectionDialogEndEditing(window); r != 1)
        return r;
    IncludeContext c;
    c.position = selection->section;
    if (c.position && (c.position == inst->backCover || c.position->dwSectionType == DBID_BACKCOVER))
        c.position = c.position->previous;
    c.sequence = SectionDialogNewSequence(inst, c.position);
    if (c.sequence < 0)
        return 0;
    c.cache = RsNewSessionObject(inst->pSession);
    if (!c.cache)
        return 0;
    c.lookup = c.sequence;
    c.calendar = request->calendar != 0;
    const int32_t r = Contexts::Run(request->owner, c.calendar ? "ADDCALENDAR" : "INCLUDE",
                                    c.calendar ? AddCalendarDlgProc : IncludeDlgProc, &c);
    c.dialog = HWND{};
    FreeCandidates(&c);
    StopTyping(&c);
    CloseOther(&c);
    RsReleaseSessionObject(c.cache);
    RsReleaseFileName(&c.vf);
    return r;
}
