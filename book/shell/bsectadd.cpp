// Adding a section: the "ADDSECTION" dialog, the add without a dialog that
// the file converter uses, and reading the section list again afterwards.
// Both adds run the same steps inside one update of the book file: the name
// check, a free table name, the section type's creation of the records and
// tables (event 5343), the new list and its order numbers.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/customize.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/sectlist.h"
#include "alm32b/tables.h"
#include "book/shell/file_private.h"
#include "book/shell/sectdlg_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kAddTemplate[] = "ADDSECTION";
constexpr int kTypeCombo = 800, kNameEdit = 801;
constexpr UINT kHelpAdd = 240;
constexpr UINT kMsgNoTableName = 8102;
constexpr int32_t kFirstSequence = 2;
constexpr int kTableNameTries = 4096;
constexpr uint32_t kUserNameSize = 256;

struct AddContext {
    HWND dialog{};
    DIRCACHE *cache{};
    PSECTIONINST after{}; // the section the new one follows
    int32_t sequence = 0;
};
using Contexts = SectionDialogContexts<AddContext>;

int32_t Sequence(MEMREC *record) {
    const void *value = record ? RsGetField(record, BOOK_SECTION_FIELD_SEQUENCE) : nullptr;
    int32_t n = 0;
    if (value && RsGetFieldSize(record, BOOK_SECTION_FIELD_SEQUENCE) == static_cast<int32_t>(sizeof n))
        std::memcpy(&n, value, sizeof n);
    return n;
}

// The new section's order number: one after the position's (at least 2),
// moved past the dividers joined to the one that has it. -1 on failure.
int32_t NewSequence(PBOOKINST inst, PSECTIONINST position) {
    int32_t sequence = kFirstSequence;
    if (position && position->record && Sequence(position->record) + 1 > sequence)
        sequence = Sequence(position->record) + 1;
    for (;;) {
        MEMREC *found = RsFindRecord(inst->hSectionsTable, BOOK_SECTION_FIELD_SEQUENCE, &sequence, sizeof sequence);
        if (found == RS_FAILED_RECORD)
            return -1;
        if (!found)
            return sequence;
        const void *value = RsGetField(found, BOOK_SECTION_FIELD_HEURISTICS);
        uint32_t flags = 0;
        if (value && RsGetFieldSize(found, BOOK_SECTION_FIELD_HEURISTICS) == static_cast<int32_t>(sizeof flags))
            std::memcpy(&flags, value, sizeof flags);
        RsReleaseRecord(found, 0);
        if (!(flags & BOOK_SECTION_JOINED))
            return sequence;
        ++sequence;
    }
}

// The first of the name, the name + "0", + "1" ... (hexadecimal, 80
// characters at most) that no table of the file has: 1 found, 0 failure,
// -1 every candidate taken.
int32_t FreeTableName(MEMFILE *file, const char *name, char (&table)[kSectionNameRead + 1]) {
    std::snprintf(table, sizeof table, "%s", name);
    for (int attempt = 0; attempt < kTableNameTries; ++attempt) {
        if (attempt > 0)
            std::snprintf(table, sizeof table, "%s%x", name, static_cast<unsigned>(attempt - 1));
        MEMTABLE *open = RsOpenTable(file, table);
        if (open == RS_FAILED_TABLE)
            return 0;
        if (!open)
            return 1;
        RsCloseTable(open, 0);
    }
    return -1;
}

// After a rolled-back add: sections read in for records that the rollback
// took away leave the list again (their handlers end first).
void DropUnstoredSections(HWND window, PBOOKINST inst) {
    std::vector<MEMREC *> stored;
    int32_t count = RsCountRecords(inst->hSectionsTable);
    for (int32_t k = 0; k < count; ++k) {
        MEMREC *r = RsFetchRecord(inst->hSectionsTable, 0, k);
        if (!r || r == RS_FAILED_RECORD)
            break;
        stored.push_back(r);
    }
    bool dropped = false;
    for (PSECTIONINST s = inst->pFirstSection; s;) {
        PSECTIONINST next = s->next;
        bool kept = std::any_of(stored.begin(), stored.end(),
                                [s](MEMREC *r) { return s->record && RsCompareIds(s->record, r) == 0; });
        if (!kept) {
            if (!dropped)
                PumpRaiseObjectEvent(window, BE_REMOVESECTIONS, 0, 0, nullptr, nullptr);
            dropped = true;
            Book_PurgeRebuildList(window, s);
            ShellFreeSection(window, inst, s);
        }
        s = next;
    }
    for (MEMREC *r : stored)
        RsReleaseRecord(r, 0);
    if (dropped)
        Customize_Rebuild(window);
}

// The steps both adds share. dialog: the dialog's path (wait cursor,
// reopening and rebuilding the book); otherwise the list is read again
// without a rebuild. Message boxes go to owner.
bool AddSection(HWND window, HWND owner, DIRCACHE *cache, LPCSTR name, uint32_t type, int32_t sequence, bool dialog) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile || !inst->hSectionsTable)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book") != 0;
    char userName[kUserNameSize] = "", fileName[kFileNameSize] = "";
    if (RsGetUserName(cache, userName, sizeof userName) < 0 ||
        RsGetFileNameText(ShellOpenFile(inst), fileName, sizeof fileName) < 0)
        return false;
    if (SectionDialogNameTaken(window, name, nullptr))
        return false;
    char table[kSectionNameRead + 1] = "";
    int32_t free = FreeTableName(inst->hFile, name, table);
    if (free == 0)
        return false;
    if (free < 0) {
        // Nothing is made when no table name is left.
        ShellMessage(owner, kMsgNoTableName, MB_OK | MB_ICONINFORMATION, name);
        return false;
    }
    if (!RsBeginFileUpdate(inst->hFile, 0))
        return false;
    if (dialog)
        PlBeginWait();
    SECTIONCREATEREQUEST request{};
    request.file = inst->hFile;
    request.sections = inst->hSectionsTable;
    request.sequence = sequence;
    request.sectionType = type;
    request.name = name;
    request.userName = userName;
    request.vf = ShellOpenFile(inst);
    request.displayName = fileName;
    request.session = cache;
    request.tableName = table;
    bool ok = PumpRaiseObjectEvent(window, BE_ADDNAMEDSECTION, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                                   nullptr) != PUMP_FAILED;
    bool reread = ok;
    if (ok && dialog) {
        ok = Customize_ReopenSections(window, sequence) != nullptr;
    } else if (ok) {
        // The list read again must hold what the type made.
        ok = Book_OnSubFileOpen(window, inst->hSectionsTable, FALSE);
        bool found = false;
        for (PSECTIONINST s = inst->pFirstSection; ok && s && !found; s = s->next)
            found = Sequence(s->record) == sequence && s->fDivider;
        if (ok && !found) {
            PlReportError(RS_ERROR_FAILED, name);
            ok = false;
        }
    }
    ok = ok && Customize_Renumber(window);
    ok = RsEndFileUpdate(inst->hFile, ok ? TRUE : FALSE) && ok;
    if (!ok && reread)
        DropUnstoredSections(window, inst); // the list read again no longer matches the file
    if (dialog)
        PlEndWait();
    return ok;
}

INT_PTR CALLBACK AddSectionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (SectionDialogHelp(message, lParam, kHelpAdd))
        return TRUE;
    switch (message) {
    case WM_MEASUREITEM:
    case PUMP_MSG_MEASUREITEM2:
        Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        Book_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_INITDIALOG: {
        auto *c = reinterpret_cast<AddContext *>(lParam);
        c->dialog = dialog;
        // Every listable type (the store has no list mode whose type would
        // be left out).
        TYPELISTREQUEST request{};
        request.control = GetDlgItem(dialog, kTypeCombo);
        request.word2 = 1;
        if (PumpRaiseObjectEvent(BookGetBookWindow(dialog), BE_FILLTYPECOMBOBOX, 0, reinterpret_cast<LPARAM>(&request),
                                 nullptr, nullptr) == PUMP_FAILED) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        SendDlgItemMessageA(dialog, kNameEdit, EM_LIMITTEXT, kSectionNameLimit, 0);
        return TRUE;
    }
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    AddContext *c = Contexts::Find(dialog);
    if (!c)
        return FALSE;
    char name[kSectionNameRead + 1] = "";
    switch (LOWORD(wParam)) {
    case kNameEdit:
        if (HIWORD(wParam) == EN_CHANGE) {
            GetDlgItemTextA(dialog, kNameEdit, name, sizeof name);
            EnableWindow(GetDlgItem(dialog, IDOK), name[0] != '\0');
        }
        return TRUE;
    case IDOK: {
        LRESULT item = SendDlgItemMessageA(dialog, kTypeCombo, CB_GETCURSEL, 0, 0);
        auto *type = item < 0 ? nullptr
                              : reinterpret_cast<PSECTIONTYPE>(SendDlgItemMessageA(dialog, kTypeCombo, CB_GETITEMDATA,
                                                                                   static_cast<WPARAM>(item), 0));
        GetDlgItemTextA(dialog, kNameEdit, name, sizeof name);
        if (!type || type == reinterpret_cast<PSECTIONTYPE>(CB_ERR) || type->magic != BOOK_SECTION_TYPE_MAGIC ||
            !name[0])
            return TRUE;
        if (AddSection(BookGetBookWindow(dialog), dialog, c->cache, name, type->dwSectionType, c->sequence, true))
            EndDialog(dialog, 1);
        else if (PlGetPendingError())
            PlShowPendingError(dialog);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, 2);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int32_t SectionDialogNewSequence(PBOOKINST inst, PSECTIONINST position) { return NewSequence(inst, position); }

int32_t ShowAddSectionDialogBox(const SECTIONREQUEST *request, PSECTIONSELECTION selection) {
    if (!request || !selection)
        return 0;
    if (int32_t r = SectionDialogEndEditing(request->owner); r != 1)
        return r;
    HWND window = BookGetBookWindow(request->owner);
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->pSession || !inst->hSectionsTable)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book"), 0;
    AddContext c;
    c.cache = RsNewSessionObject(inst->pSession);
    if (!c.cache)
        return 0;
    // Never after the back cover: before it.
    c.after = selection->section;
    if (c.after && (c.after == inst->backCover || c.after->dwSectionType == DBID_BACKCOVER))
        c.after = c.after->previous;
    c.sequence = NewSequence(inst, c.after);
    int32_t result = c.sequence < 0 ? 0 : Contexts::Run(request->owner, kAddTemplate, AddSectionDlgProc, &c);
    RsReleaseSessionObject(c.cache);
    return result;
}

BOOL AddNamedSection_NoRebuild(HWND window, LPCSTR name, uint32_t type, int32_t sequence) {
    PBOOKINST inst = BookGetInstance(window);
    if (!name || !inst || !inst->pSession)
        return FALSE;
    DIRCACHE *cache = RsNewSessionObject(inst->pSession);
    if (!cache)
        return FALSE;
    bool ok = AddSection(window, window, cache, name, type, sequence, false);
    RsReleaseSessionObject(cache);
    return ok ? TRUE : FALSE;
}

PSECTIONINST Customize_ReopenSections(HWND window, int32_t sequence) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !Book_OnSubFileOpen(window, inst->hSectionsTable, FALSE))
        return nullptr;
    PSECTIONINST found = nullptr;
    for (PSECTIONINST s = inst->pFirstSection; s && !found; s = s->next)
        if (s->record && Sequence(s->record) == sequence)
            found = s;
    if (!found)
        PlReportError(RS_ERROR_FAILED, "section");
    Customize_Rebuild(window);
    return found;
}
