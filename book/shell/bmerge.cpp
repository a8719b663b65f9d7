// File > Merge (command 1007): the changes of a replica of the open book
// brought into it. The record store compares the two files table by table
// into deltas, the review dialog ("MERGING") lets the user choose, the
// store applies them and MergeCallback keeps the open book in step. The
// "MERGE" dialog names the file, from the five merged last or by browsing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/customize.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "alm32b/transfer.h"
#include "book/shell/dialogkit.h"
#include "book/shell/file_private.h"
#include "book/shell/merge_private.h"
#include "book/shell/shell_private.h"
#include "alm32b/sectlist.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/paint.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kMergeTemplate[] = "MERGE", kMergingTemplate[] = "MERGING";
constexpr int kIdRecent = 256, kIdBookName = 258, kIdBrowse = 108, kIdChanged = 37744, kIdAdded = 37745,
              kIdDeleted = 37746;
constexpr int kIdTabs = 101, kIdNote = 201, kIdPage1Note = 108, kIdHidden = 104, kIdSelectAll = 106, kIdClearAll = 107;
constexpr int kIdOtherChanged = 203, kIdBookChanged = 207, kIdAllBook = 205, kIdAllOther = 206, kIdAddedList = 305,
              kIdDeletedList = 402;
constexpr int kPage1Controls[] = {108, 204, 203, 208, 207, 205, 206};
constexpr int kPage2Controls[] = {304, 305};
constexpr int kPage3Controls[] = {401, 402};
constexpr uint32_t kProbeKind = 16;
constexpr UINT kMsgNotReplicas = 4431, kMsgNothing = 4432, kMsgSameFile = 4434, kMsgContext = 13007, kFilter = 4430,
               kTitle = 22, kTabTexts = 4400, kPageNotes[3] = {4410, 4412, 4413}, kPage1Extra = 4411;
constexpr UINT kMsgCommand2 = 1161;
constexpr char kRecentFormat[] = "MergeFile%d";
constexpr uint32_t kRecentStore = 1;
constexpr uint32_t kErrDialog = 5;
constexpr size_t kDescriptionSize = 129;

std::vector<MERGESTATE *> &States() {
    static std::vector<MERGESTATE *> states;
    return states;
}

MERGESTATE *StateOf(HWND window) {
    for (MERGESTATE *m : States())
        if (m->window == window)
            return m;
    return nullptr;
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

bool RowFlags(MEMREC *row, uint32_t *flags) {
    *flags = 0;
    const void *v = RsGetField(row, BOOK_SECTION_FIELD_HEURISTICS);
    if (v && RsGetFieldSize(row, BOOK_SECTION_FIELD_HEURISTICS) == static_cast<int32_t>(sizeof *flags))
        std::memcpy(flags, v, sizeof *flags);
    return true;
}

void Settle(RSDELTA *d) { d->flags |= MERGE_SETTLED; }

// ---- "MERGE" --------------------------------------------------------------

INT_PTR CALLBACK Merge_DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    HWND owner = GetParent(dialog);
    MERGESTATE *m = StateOf(owner);
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        if (!m || !MergeMRU_Load(m)) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        MergeMRU_FillList(Item(dialog, kIdRecent), m);
        CheckDlgButton(dialog, kIdChanged, m->review[0] ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kIdAdded, m->review[1] ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kIdDeleted, m->review[2] ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemTextA(dialog, kIdBookName, m->bookName);
        return TRUE;
    case WM_COMMAND:
        if (!m || HIWORD(wParam) != 0)
            break;
        switch (LOWORD(wParam)) {
        case IDOK:
            m->review[0] = IsDlgButtonChecked(dialog, kIdChanged) == BST_CHECKED;
            m->review[1] = IsDlgButtonChecked(dialog, kIdAdded) == BST_CHECKED;
            m->review[2] = IsDlgButtonChecked(dialog, kIdDeleted) == BST_CHECKED;
            GetDlgItemTextA(dialog, kIdRecent, m->otherName, sizeof m->otherName);
            EndDialog(dialog, IDOK);
            break;
        case IDCANCEL:
            MergeMRU_Close(m);
            EndDialog(dialog, 0);
            break;
        case kIdBrowse: {
            char name[RS_PATH_SIZE] = "";
            DialogBrowseFile(dialog, kFilter, kTitle, name, sizeof name);
            SetDlgItemTextA(dialog, kIdRecent, name);
            break;
        }
        default:
            break;
        }
        result = TRUE;
        break;
    case WM_ENTERIDLE:
        SendMessageA(owner, message, wParam, 0);
        break;
    default:
        break;
    }
    if (IsWindow(dialog))
        DialogAfterMessage(dialog, owner, message, wParam);
    return result;
}

// ---- "MERGING" --------------------------------------------------------------

struct Review {
    HWND dialog{};
    MERGESTATE *merge = nullptr;
    bool busy = false; // a selection handler runs: the others keep still
};
DialogRecords<Review> &Reviews() {
    static DialogRecords<Review> reviews;
    return reviews;
}

int ListOfPage(int page) { return page == 1 ? kIdOtherChanged : page == 2 ? kIdAddedList : kIdDeletedList; }

void ShowPage(HWND dialog, MERGESTATE *m, int page) {
    const std::pair<const int *, size_t> pages[3] = {{kPage1Controls, std::size(kPage1Controls)},
                                                     {kPage2Controls, std::size(kPage2Controls)},
                                                     {kPage3Controls, std::size(kPage3Controls)}};
    for (int p = 1; p <= 3; ++p)
        for (size_t i = 0; i < pages[p - 1].second; ++i)
            ShowWindow(Item(dialog, pages[p - 1].first[i]), p == page ? SW_SHOW : SW_HIDE);
    if (page < 1 || page > 3)
        return;
    char format[256] = "", text[512] = "";
    LoadStringA(g.hResources, kPageNotes[page - 1], format, sizeof format);
    PlFormatText(text, sizeof text, format, m->bookName);
    SetDlgItemTextA(dialog, kIdNote, text);
    if (page == 1) {
        LoadStringA(g.hResources, kPage1Extra, text, sizeof text);
        SetDlgItemTextA(dialog, kIdPage1Note, text);
    }
}

void Describe(HWND window, MEMREC *record, char *buffer) {
    buffer[0] = '\0';
    if (!record)
        return;
    DESCRIBEREQUEST describe{};
    describe.section = Book_GetSectionHandlerFromRecord(window, record);
    describe.record = record;
    describe.buffer = buffer;
    describe.size = kDescriptionSize - 1;
    describe.kind = DESCRIBE_LINK;
    if (PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&describe), nullptr,
                             nullptr) == PUMP_FAILED)
        PlClearError();
}

void AddItem(HWND list, RSDELTA *d, MEMREC *record, HWND window) {
    char text[kDescriptionSize];
    Describe(window, record, text);
    LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text[0] ? text : "?"));
    if (i >= 0)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(d));
}

RSDELTA *ItemDelta(HWND list, int i) {
    return reinterpret_cast<RSDELTA *>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}

bool Selected(HWND list, int i) { return SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0; }
void Select(HWND list, int i, bool on) { SendMessageA(list, LB_SETSEL, on ? TRUE : FALSE, i); }
int Count(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

void OnOtherChanged(HWND dialog) {
    HWND other = Item(dialog, kIdOtherChanged), book = Item(dialog, kIdBookChanged);
    for (int i = 0; i < Count(other); ++i) {
        RSDELTA *d = ItemDelta(other, i);
        if (!d)
            continue;
        d->flags &= ~static_cast<uint32_t>(MERGE_BOTH);
        if (Selected(other, i)) {
            d->flags &= ~static_cast<uint32_t>(MERGE_SETTLED);
            Select(book, i, false);
        } else {
            d->flags |= MERGE_SETTLED;
            Select(book, i, true);
        }
    }
}

void OnBookChanged(HWND dialog) {
    HWND other = Item(dialog, kIdOtherChanged), book = Item(dialog, kIdBookChanged);
    for (int i = 0; i < Count(book); ++i) {
        RSDELTA *d = ItemDelta(book, i);
        if (!d)
            continue;
        if (Selected(book, i)) {
            if (Selected(other, i))
                d->flags = (d->flags & ~static_cast<uint32_t>(MERGE_SETTLED)) | MERGE_BOTH;
            else
                d->flags = (d->flags | MERGE_SETTLED) & ~static_cast<uint32_t>(MERGE_BOTH);
        } else {
            d->flags &= ~static_cast<uint32_t>(MERGE_SETTLED | MERGE_BOTH);
            if (!Selected(other, i))
                Select(other, i, true);
        }
    }
}

void OnSingleList(HWND list) {
    for (int i = 0; i < Count(list); ++i)
        if (RSDELTA *d = ItemDelta(list, i))
            d->flags = Selected(list, i) ? d->flags & ~static_cast<uint32_t>(MERGE_SETTLED) : d->flags | MERGE_SETTLED;
}

void Notify(HWND dialog, int list) {
    SendMessageA(dialog, kMsgCommand2, MAKEWPARAM(list, LBN_SELCHANGE),
                 static_cast<LPARAM>(Item(dialog, list).Value()));
}

void SelectEvery(HWND dialog, int list, bool on) {
    HWND l = Item(dialog, list);
    for (int i = 0; i < Count(l); ++i)
        Select(l, i, on);
    Notify(dialog, list);
}

bool InitReview(HWND dialog, Review *r) {
    MERGESTATE *m = r->merge;
    r->dialog = dialog;
    if (m->addedSections)
        EnableWindow(Item(dialog, IDCANCEL), FALSE);
    HWND tabs = Item(dialog, kIdTabs);
    for (int page = 1; page <= 3; ++page) {
        char text[64] = "";
        LoadStringA(g.hResources, kTabTexts + static_cast<UINT>(page - 1), text, sizeof text);
        if (!PlAddTab(tabs, text, page))
            return false;
    }
    for (int page = 1; page <= 3; ++page) {
        if (m->review[page - 1]) {
            bool current = PlGetCurrentTab(tabs) == page;
            PlRemoveTab(tabs, page);
            if (current)
                PlSelectTab(tabs, page % 3 + 1);
            continue;
        }
        for (RSDELTA *d = m->deltas; d; d = d->next) {
            if (MergeDeltaKind(d) != static_cast<uint32_t>(page) || (d->flags & (MERGE_SETTLED | MERGE_NOREVIEW)))
                continue;
            if (page == 1) {
                AddItem(Item(dialog, kIdOtherChanged), d, d->other, m->window);
                AddItem(Item(dialog, kIdBookChanged), d, d->record, m->window);
            } else {
                AddItem(Item(dialog, ListOfPage(page)), d, page == 2 ? d->other : d->record, m->window);
            }
        }
        HWND list = Item(dialog, ListOfPage(page));
        for (int i = 0; i < Count(list); ++i)
            Select(list, i, true);
    }
    SetDlgItemTextA(dialog, 204, m->otherName);
    SetDlgItemTextA(dialog, 304, m->otherName);
    SetDlgItemTextA(dialog, 401, m->otherName);
    SetDlgItemTextA(dialog, 208, m->bookName);
    ShowPage(dialog, m, PlGetCurrentTab(tabs));
    ShowWindow(Item(dialog, kIdHidden), SW_HIDE);
    EnableWindow(Item(dialog, kIdHidden), FALSE);
    return true;
}

} // namespace

BOOL Merging_OnMeasureItem(HWND dialog, MEASUREITEMSTRUCT *measure) {
    if (!measure || measure->itemID == UINT(-1))
        return TRUE;
    return Book_OnMeasureItem(GetDlgItem(dialog, int(measure->CtlID)), measure);
}

BOOL Merging_OnDrawItem(HWND dialog, DRAWITEMSTRUCT *draw) {
    if (!draw || draw->itemID == UINT(-1))
        return TRUE;
    HDC dc = draw->hDC;
    HWND list = draw->hwndItem;
    const RECT &item = draw->rcItem;
    if (draw->itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &item);
        return TRUE;
    }
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    if (!ShellFillRow(dc, list, item, selected))
        return FALSE;
    auto *d = reinterpret_cast<RSDELTA *>(draw->itemData);
    // The other book's record in the lists of its changes and additions,
    // the book's own in the others.
    const int id = int(draw->CtlID);
    MEMREC *record = !d ? nullptr : (id == kIdOtherChanged || id == kIdAddedList) ? d->other : d->record;
    if (!record)
        return TRUE;
    HWND window = BookGetBookWindow(dialog);
    ShellRowColours colours(dc, selected);
    PSECTIONINST section = Book_GetSectionHandlerFromRecord(window, record);
    PSECTIONTYPE type = section ? section->type : nullptr;
    int32_t textLeft =
        type ? ShellDrawRowPicture(window, dc, item, type->hResources, type->newEntryBitmap) : item.left + 2;
    if (textLeft < 0)
        textLeft = item.left + 2;
    char text[kDescriptionSize];
    Describe(window, record, text);
    HGDIOBJ font = HGDIOBJ::FromValue(uint32_t(SendMessageA(list, WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    RECT box{textLeft, item.top, item.right, item.bottom};
    DrawTextA(dc, text, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (old)
        SelectObject(dc, old);
    return TRUE;
}

namespace {

INT_PTR CALLBACK MergingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND owner = GetParent(dialog);
    if (message == WM_MEASUREITEM || message == PUMP_MSG_MEASUREITEM2) {
        Merging_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        Merging_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        auto *r = reinterpret_cast<Review *>(lParam);
        if (!r || !InitReview(dialog, r))
            EndDialog(dialog, -1);
        return TRUE;
    }
    Review *r = Reviews().Of(dialog);
    INT_PTR result = 0;
    if ((message == WM_COMMAND || message == kMsgCommand2) && r) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        result = TRUE;
        if (id == IDOK && code == 0) {
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL && code == 0) {
            EndDialog(dialog, r->merge->addedSections ? IDOK : IDCANCEL);
        } else if (id == kIdTabs && code == PL_TN_SELCHANGE) {
            ShowPage(dialog, r->merge, PlGetCurrentTab(Item(dialog, kIdTabs)));
        } else if (code == LBN_SELCHANGE && !r->busy) {
            r->busy = true;
            if (id == kIdOtherChanged)
                OnOtherChanged(dialog);
            else if (id == kIdBookChanged)
                OnBookChanged(dialog);
            else if (id == kIdAddedList || id == kIdDeletedList)
                OnSingleList(Item(dialog, id));
            r->busy = false;
        } else if (code == 0 && (id == kIdSelectAll || id == kIdClearAll)) {
            SelectEvery(dialog, ListOfPage(PlGetCurrentTab(Item(dialog, kIdTabs))), id == kIdSelectAll);
        } else if (code == 0 && id == kIdAllBook) {
            SelectEvery(dialog, kIdBookChanged, true);
        } else if (code == 0 && id == kIdAllOther) {
            SelectEvery(dialog, kIdOtherChanged, true);
        }
    }
    if (IsWindow(dialog))
        DialogAfterMessage(dialog, owner, message, wParam);
    return result;
}

// ---- The command ------------------------------------------------------------

struct Merge {
    HWND window{};
    PBOOKINST inst = nullptr;
    MERGESTATE *state = nullptr;
    DIRCACHE *cache = nullptr;
    VIRTUALFILE vf{};
    MEMFILE *other = nullptr;
    HPLPROGRESS progress = 0;
    bool update = false, wait = false;
    ~Merge() {
        if (update)
            RsEndFileUpdate(inst->hFile, FALSE);
        if (progress)
            PlCloseProgress(progress);
        if (state) {
            RsFreeDeltaList(state->deltas);
            state->deltas = nullptr;
        }
        if (other)
            RsAbandonFile(other);
        if (cache)
            RsReleaseSessionObject(cache);
        RsReleaseFileName(&vf);
        if (state) {
            MergeMRU_Close(state);
            auto &list = States();
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i] == state) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            delete state;
        }
        if (wait)
            PlEndWait();
    }
};

int32_t Message(Merge &r, UINT id, UINT style) {
    char text[2 * RS_PATH_SIZE + 8];
    std::snprintf(text, sizeof text, "%s", r.state->otherName);
    // The texts name both files: the other file, then the book.
    char format[512] = "", shown[1024] = "";
    LoadStringA(g.hResources, id, format, sizeof format);
    PlFormatText(shown, sizeof shown, format, text, r.state->bookName);
    return MessageBoxA(r.window, shown, g.pszAppName, style);
}

int32_t RunMerge(Merge &r) {
    HWND window = r.window;
    PBOOKINST inst = r.inst;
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
    r.state = new (std::nothrow) MERGESTATE{};
    if (!r.state)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(MERGESTATE)));
    r.state->window = window;
    States().push_back(r.state);
    if (RsGetFileNameText(ShellOpenFile(inst), r.state->bookName, sizeof r.state->bookName) < 0)
        return 0;
    INT_PTR answer = DialogBoxParamA(g.hResources, kMergeTemplate, window, Merge_DlgProc, 0);
    if (answer != IDOK)
        return answer == 0 ? 2 : 0;
    r.cache = RsNewSessionObject(inst->pSession);
    r.vf.kind = RS_VF_KIND;
    if (!RsSetFileNameText(&r.vf, r.cache, r.state->otherName))
        return 0;
    int32_t same = 1;
    if (!RsCompareFiles(ShellOpenFile(inst), r.cache, &r.vf, &same))
        return 0;
    if (same == 0) {
        Message(r, kMsgSameFile, MB_ICONSTOP);
        return 1;
    }
    // The other file must be reachable before it is opened.
    RSPROBE *probe = RsProbeFile(window, 0, inst->pSession, r.cache, &r.vf, kProbeKind, 0, 1);
    if (!probe)
        return 0;
    RsReleaseProbe(probe);
    static const uint32_t kAccepted[] = {RS_VERSION_CURRENT, 0};
    r.other = RsOpenFileInSession(window, &r.vf, kAccepted, inst->pSession, r.cache, RS_OPEN_MODE, RS_OPEN_SHARE);
    if (!r.other)
        return 0;
    if (!MergeMRU_Save(window, r.state))
        return 0;
    switch (RsAreReplicas(r.other, inst->hFile)) {
    case 0:
        return 0;
    case RS_NOT_REPLICAS:
        Message(r, kMsgNotReplicas, MB_ICONSTOP);
        return 1;
    default:
        break;
    }
    // Replicas never meet here (the store answers that no two books are);
    // what follows is the merge as the store would run it.
    if (!RsHasMergeChanges(r.other, inst->hFile)) {
        if (PlIsErrorPending())
            return 0;
        Message(r, kMsgNothing, MB_ICONINFORMATION);
        return 1;
    }
    return 0;
}

} // namespace

// ---- Recent merge files -------------------------------------------------------

int32_t MergeMRU_Load(MERGESTATE *m) {
    if (!m->recent) {
        m->recent = static_cast<char *>(std::calloc(MERGE_RECENT_COUNT, RS_PATH_SIZE));
        if (!m->recent)
            return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(MERGE_RECENT_COUNT * RS_PATH_SIZE));
    }
    std::memset(m->recent, 0, MERGE_RECENT_COUNT * RS_PATH_SIZE);
    size_t used = 0;
    for (int n = 1; n <= MERGE_RECENT_COUNT; ++n) {
        char value[16];
        std::snprintf(value, sizeof value, kRecentFormat, n);
        char name[RS_PATH_SIZE * 2] = "";
        PlReadSetting(g.pszSettingsKey, value, "", name, sizeof name, g.pszIniFile, kRecentStore);
        if (!name[0])
            break;
        // A stored name too long for its place is passed over.
        size_t length = std::strlen(name);
        if (length >= RS_PATH_SIZE)
            continue;
        std::memcpy(m->recent + used, name, length + 1);
        used += length + 1;
    }
    return 1;
}

void MergeMRU_FillList(HWND combo, MERGESTATE *m) {
    const char *p = m->recent;
    for (int n = 0; p && n < MERGE_RECENT_COUNT && *p; ++n, p += std::strlen(p) + 1)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
}

int32_t MergeMRU_Save(HWND window, MERGESTATE *m) {
    if (!PlWriteSetting(g.pszSettingsKey, "MergeFile1", m->otherName, g.pszIniFile, kRecentStore))
        return 0;
    VIRTUALFILE chosen{RS_VF_KIND, HGLOBAL{}, 0};
    if (!RsSetFileNameText(&chosen, nullptr, m->otherName))
        return 0;
    int written = 1;
    bool ok = true;
    const char *p = m->recent;
    for (int n = 0; ok && p && n < MERGE_RECENT_COUNT && *p && written < MERGE_RECENT_COUNT;
         ++n, p += std::strlen(p) + 1) {
        VIRTUALFILE old{RS_VF_KIND, HGLOBAL{}, 0};
        int32_t same = 1;
        ok = RsSetFileNameText(&old, nullptr, p) && RsCompareFiles(&chosen, nullptr, &old, &same);
        RsReleaseFileName(&old);
        if (ok && same != 0) {
            char value[16];
            std::snprintf(value, sizeof value, kRecentFormat, ++written);
            ok = PlWriteSetting(g.pszSettingsKey, value, p, g.pszIniFile, kRecentStore) != 0;
        }
    }
    RsReleaseFileName(&chosen);
    PumpRaiseObjectEvent(window, BE_PROFILECHANGE, 0, reinterpret_cast<LPARAM>(g.pszSettingsKey), nullptr, nullptr);
    return ok ? 1 : 0;
}

void MergeMRU_Close(MERGESTATE *m) {
    std::free(m->recent);
    m->recent = nullptr;
}

int32_t ShowMergingDialogBox(HWND window, MERGESTATE *m) {
    if (!PlRegisterTabControl())
        return PlReportError(kErrDialog);
    Review r;
    r.merge = m;
    Reviews().Add(&r);
    INT_PTR answer =
        DialogBoxParamA(g.hResources, kMergingTemplate, window, MergingDlgProc, reinterpret_cast<LPARAM>(&r));
    Reviews().Remove(&r);
    if (answer == -1)
        return PlReportError(kErrDialog);
    return answer == IDOK ? 1 : 2;
}

int32_t Merge_AddSection(HWND, MERGESTATE *m, RSDELTA *d) {
    m->addedSections = 1;
    MEMREC *row = d->record;
    uint32_t type = 0;
    const void *t = RsGetField(row, BOOK_SECTION_FIELD_TYPE);
    const char *name = static_cast<const char *>(RsGetField(row, BOOK_SECTION_FIELD_NAME));
    if (!t || !name)
        return 0;
    std::memcpy(&type, t, sizeof type);
    int32_t sequence = RsCountRecords(RsGetRecordTable(row)) - 1;
    if (!RsSetField(row, BOOK_SECTION_FIELD_SEQUENCE, &sequence, 1))
        return 0;
    if (type == DBID_DIVIDER)
        return 1;
    return RsAddTableFromOther(RsGetTableFile(RsGetRecordTable(row)), m->other, name) ? 1 : 0;
}

int32_t CALLBACK MergeCallback(HWND window, RSDELTA *d) {
    MERGESTATE *m = StateOf(window);
    PBOOKINST inst = BookGetInstance(window);
    if (!m || !inst || !d)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "MergeCallback");
    const uint32_t kind = MergeDeltaKind(d);
    const bool sectionsRow =
        d->record && RsGetRecordTable(d->record) && RsGetRecordTable(d->record) == inst->hSectionsTable;
    auto harmless = [d]() {
        if (PlGetPendingError() != RS_ERROR_READ_ONLY)
            return 0;
        PlClearError();
        Settle(d);
        return 1;
    };
    switch (kind) {
    case MERGE_CHANGED:
    case MERGE_ADDED:
        if (sectionsRow && kind == MERGE_CHANGED) {
            Settle(d);
            return 1;
        }
        if (sectionsRow) {
            uint32_t flags = 0;
            RowFlags(d->record, &flags);
            if (flags & BOOK_SECTION_INCLUDED) {
                Settle(d);
                return 1;
            }
            return Merge_AddSection(window, m, d) ? 2 : 0;
        } else {
            if (!d->record || !Book_GetSectionFromRecord(window, d->record))
                return 2;
            RECORDADDREQUEST add{};
            add.record = d->record;
            add.word6 = add.word7 = add.word9 = 1;
            add.focused = 1;
            switch (PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr)) {
            case PUMP_FAILED:
                return harmless();
            case PUMP_HANDLED:
                Settle(d);
                return 1;
            default:
                return RsIsRecordStored(d->record) ? 1 : 2;
            }
        }
    case MERGE_DELETED: {
        if (sectionsRow) {
            Settle(d);
            return 1;
        }
        PSECTIONINST s = d->record ? Book_GetSectionFromRecord(window, d->record) : nullptr;
        if (!s)
            return 2;
        RECORDDELETEREQUEST del{s, d->record, 1, 0};
        switch (PumpRaiseObjectEvent(window, BE_RECORDDELETE, 0, reinterpret_cast<LPARAM>(&del), nullptr, nullptr)) {
        case PUMP_FAILED:
            return harmless();
        case PUMP_HANDLED:
            Settle(d);
            return 1;
        default:
            return 1;
        }
    }
    default:
        return 1;
    }
}

void MergeRegister(MERGESTATE *merge, BOOL on) {
    auto &list = States();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == merge) {
            if (!on)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    if (on)
        list.push_back(merge);
}

int32_t Book_ShowFileMergeDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block ? block->hwnd : HWND{};
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Book_ShowFileMergeDialog");
    int32_t result = 0;
    {
        Merge r;
        r.window = window;
        r.inst = inst;
        result = RunMerge(r);
    }
    if (!result && PlIsErrorPending()) {
        PlReportErrorWithContext(g.hResources, kMsgContext);
        PlShowPendingError(window);
    }
    return result;
}
