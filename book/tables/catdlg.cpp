// The category dialogs: "CATAGORZ" gives the selected entries a set of
// categories, "CATEGORY" adds, renames, deletes and gives symbols to the
// book's categories, "RENAMECATEGORY" asks for a new name. A rename or a
// delete is carried into the category list (field 2) of every entry of
// every section, as one undo step, so that no entry names a category the
// book no longer has.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/links.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "alm32b/turn.h"
#include "book/tables/categories_private.h"
#include "book/common/common.h"
#include "book/tables/tables_private.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kText = 112, kList = 113, kSymbols = 115, kAdd = 116, kRename = 117, kDelete = 118;
constexpr int kRenameOld = 100, kRenameNew = 101;
constexpr int kTextLimit = 128;
constexpr size_t kReadSize = 256;
constexpr int kSymbolCount = 89; // 0 (none) to 88
constexpr uint32_t kEntryCategories = 2, kCategoryName = 2, kCategorySymbol = 3;
constexpr uint32_t kTakesCategories = 0x1u; // bit 0 of a section's flag word
constexpr UINT kMsgNameUsed = 1520, kMsgDelete = 1521, kMsgDeleteShared = 1525, kStrClose = 1702;
constexpr LONG kHelpCategorize = 1060, kHelpCategory = 320, kHelpRename = 700;
constexpr UINT kPrivateMeasure = 1162, kPrivateSelChange = 1161;
constexpr int32_t kSharedStorage = 2;

struct CategorizeDialog {
    HWND dialog{};
    HWND owner{};
    bool textBusy = false, listBusy = false;
};
struct CategoryDialog {
    HWND dialog{};
    HWND owner{};
    bool textBusy = false, listBusy = false;
};
struct RenameDialog {
    HWND dialog{};
    HWND owner{};
    char *name = nullptr; // 256 bytes
    int32_t accepted = 0;
};

OpenDialogList<CategorizeDialog> &Categorizes() {
    static OpenDialogList<CategorizeDialog> list;
    return list;
}
OpenDialogList<CategoryDialog> &Categories() {
    static OpenDialogList<CategoryDialog> list;
    return list;
}
OpenDialogList<RenameDialog> &Renames() {
    static OpenDialogList<RenameDialog> list;
    return list;
}

std::string ItemText(HWND list, int i) {
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0)
        return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Ends a category dialog with result, its list's items closed first.
void EndListDialog(HWND dialog, INT_PTR result) {
    Comcat_CloseListboxItems(GetDlgItem(dialog, kList));
    EndDialog(dialog, result);
}

std::string ControlText(HWND dialog, int id) {
    char text[kReadSize] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The parts of a text split at the list separator, each part's leading
// blanks skipped.
std::vector<std::string> Parts(const std::string &text) {
    std::vector<std::string> parts;
    const char separator = PlGetListSeparator();
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        const std::string part = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        parts.emplace_back(PlSkipBlanks(part.c_str()));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    return parts;
}

bool StartsWithName(const std::string &text) { return !text.empty() && text[0] != ' ' && text[0] != '\t'; }

// The list form of a text: each separator with the separators and blanks
// that follow it becomes one zero; the list ends with an empty name.
std::string ListForm(const std::string &text) {
    const char separator = PlGetListSeparator();
    std::string list;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != separator) {
            list += text[i];
            continue;
        }
        list += '\0';
        while (i + 1 < text.size() && (text[i + 1] == separator || text[i + 1] == ' '))
            ++i;
    }
    list += '\0';
    return list; // the final zero of c_str() ends the list
}

std::vector<int> Selected(HWND list) {
    const LRESULT n = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> items(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
    return items;
}

// The text brought in line with the list's selection (kept: parts the list
// does not know and parts selected; then the selected items not yet named).
void TextFromList(HWND dialog, bool multiple) {
    HWND list = GetDlgItem(dialog, kList);
    std::vector<std::string> kept;
    for (const std::string &part : Parts(ControlText(dialog, kText))) {
        if (part.empty())
            continue;
        const LRESULT at =
            SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(part.c_str()));
        const bool selected = at >= 0 && (multiple ? SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(at), 0) > 0
                                                   : SendMessageA(list, LB_GETCURSEL, 0, 0) == at);
        if (at < 0 || selected)
            kept.push_back(part);
    }
    std::vector<int> chosen;
    if (multiple) {
        chosen = Selected(list);
    } else {
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at >= 0)
            chosen.push_back(static_cast<int>(at));
    }
    for (int i : chosen) {
        const std::string name = ItemText(list, i);
        bool named = false;
        for (const std::string &k : kept)
            named = named || std::strcmp(k.c_str(), name.c_str()) == 0;
        if (!named)
            kept.push_back(name);
    }
    std::string text;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i)
            text += PlGetListSeparator();
        text += kept[i];
    }
    SetDlgItemTextA(dialog, kText, text.c_str());
}

// The item whose text equals name exactly (case counting), or -1.
int ExactItem(HWND list, const std::string &name) {
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (std::strcmp(ItemText(list, i).c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

// Names of the text the book does not know become categories with symbol;
// each is added to the list with its record. False when one cannot be made.
bool CreateUnknown(HWND dialog, HWND owner, const std::string &text, uint16_t symbol, std::string *first) {
    PBOOKINST inst = TablesInstance(owner);
    MEMTABLE *t = inst ? inst->tables.categories : nullptr;
    if (!t || t == RS_FAILED_TABLE)
        return PlReportError(kTablesErrFailed) && false;
    HWND list = GetDlgItem(dialog, kList);
    for (const std::string &part : Parts(text)) {
        if (part.empty() || Comcat_CheckNewCatNameAgainstCurrentCatNames(owner, part.c_str()))
            continue;
        MEMREC *r = RsNewRecord(t);
        if (!r || r == RS_FAILED_RECORD)
            return false;
        if (!RsSetField(r, kCategoryName, part.c_str(), -1) || !RsSetField(r, kCategorySymbol, &symbol, 1) ||
            !RsWriteRecord(r)) {
            RsReleaseRecord(r, 0);
            return false;
        }
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part.c_str()));
        if (at < 0) {
            RsReleaseRecord(r, 0);
            return false;
        }
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(r));
        if (first && first->empty())
            *first = part;
    }
    return true;
}

bool TakesCategories(PSECTIONINST section) {
    uint32_t flags = 0;
    return section && BookGetSectionFlags(section, &flags) && (flags & kTakesCategories);
}

// Stores a changed entry through its section (event 5474).
int32_t StoreEntry(HWND window, MEMREC *record) {
    RECORDADDREQUEST add{};
    add.record = record;
    add.word7 = 1;
    add.word8 = 1;
    return PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr);
}

// ---- "CATAGORZ" ------------------------------------------------------------------------------

bool SetCategorizeOk(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDOK), StartsWithName(ControlText(dialog, kText)) ? TRUE : FALSE);
    return true;
}

// Selects in the list what every selected entry has; false when an entry's
// category is not among the items.
bool SelectFromEntries(CategorizeDialog *d) {
    HWND list = GetDlgItem(d->dialog, kList);
    PSELECTENTRY cursor = nullptr;
    PSELECTDATA entry = PumpQueryObjectSelectFirstEx(d->owner, nullptr, &cursor);
    if (!entry || !entry->record)
        return !PlIsErrorPending();
    PSECTIONINST section = Book_GetSectionFromRecord(d->owner, entry->record);
    uint32_t flags = 0;
    if (!section || !BookGetSectionFlags(section, &flags))
        return false;
    std::vector<std::string> names = CategoryNames(entry->record, kEntryCategories);
    if (!(flags & kTakesCategories) || names.empty())
        return true;
    for (const std::string &name : names) {
        const LRESULT at =
            SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        if (at < 0)
            return false;
        SendMessageA(list, LB_SETSEL, TRUE, at);
    }
    while ((entry = PumpQueryObjectSelectNextEx(d->owner, nullptr, &cursor)) != nullptr) {
        if (!entry->record)
            continue;
        section = Book_GetSectionFromRecord(d->owner, entry->record);
        if (!section || !BookGetSectionFlags(section, &flags))
            return false;
        if (!(flags & kTakesCategories)) {
            SendMessageA(list, LB_SETSEL, FALSE, -1);
            return true;
        }
        names = CategoryNames(entry->record, kEntryCategories);
        if (names.empty())
            return true;
        for (int i : Selected(list)) {
            const std::string text = ItemText(list, i);
            bool held = false;
            for (const std::string &name : names)
                held = held || std::strcmp(name.c_str(), text.c_str()) == 0;
            if (!held)
                SendMessageA(list, LB_SETSEL, FALSE, i);
        }
    }
    return true;
}

bool InitCategorize(HWND dialog, CategorizeDialog *d) {
    d->dialog = dialog;
    SendDlgItemMessageA(dialog, kText, EM_LIMITTEXT, kTextLimit, 0);
    if (!Comcat_ListBoxAddItems(GetDlgItem(dialog, kList)) || !SelectFromEntries(d))
        return false;
    TextFromList(dialog, true);
    return SetCategorizeOk(dialog);
}

void ListFromText(HWND dialog) {
    HWND list = GetDlgItem(dialog, kList);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (const std::string &part : Parts(ControlText(dialog, kText))) {
        const int at = ExactItem(list, part);
        if (at >= 0)
            SendMessageA(list, LB_SETSEL, TRUE, at);
    }
}

void CategorizeOk(CategorizeDialog *d) {
    const std::string text = ControlText(d->dialog, kText);
    const std::string list = ListForm(text);
    bool ok = CreateUnknown(d->dialog, d->owner, text, 0, nullptr);
    PSELECTENTRY cursor = nullptr;
    PSELECTDATA entry = ok ? PumpQueryObjectSelectFirstEx(d->owner, nullptr, &cursor) : nullptr;
    bool first = true;
    // One user action: the entries' changes form one undo step.
    if (entry)
        PumpRaiseObjectEvent(d->owner, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
    for (; ok && entry; entry = PumpQueryObjectSelectNextEx(d->owner, nullptr, &cursor)) {
        MEMREC *record = entry->record;
        PSECTIONINST section = record ? Book_GetSectionFromRecord(d->owner, record) : nullptr;
        if (!section) {
            ok = false;
            break;
        }
        if (!TakesCategories(section)) {
            if (first)
                break;
            continue;
        }
        ok = Book_LockRecord2(d->owner, record, nullptr) &&
             RsSetField(record, kEntryCategories, list.c_str(), static_cast<int32_t>(list.size()));
        ok = ok && StoreEntry(d->owner, record) != PUMP_FAILED;
        first = false;
    }
    EndListDialog(d->dialog, 1);
}

INT_PTR CALLBACK CategorizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    CategorizeDialog *d = Categorizes().Of(dialog);
    if (message == g.helpMessage && g.helpMessage)
        return TablesAnswerHelp(dialog, lParam, kHelpCategorize);
    INT_PTR handled = FALSE;
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<CategorizeDialog *>(lParam);
        if (!InitCategorize(dialog, d)) {
            EndListDialog(dialog, -1);
        }
        return TRUE;
    case WM_MEASUREITEM:
    case kPrivateMeasure:
        return Category_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
    case WM_DRAWITEM:
        if (wParam == static_cast<WPARAM>(kList))
            return Category_OnCategoryItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        break;
    case WM_COMMAND:
        if (!d)
            break;
        switch (LOWORD(wParam)) {
        case kList:
            if (HIWORD(wParam) == LBN_SELCHANGE && !d->listBusy && !d->textBusy) {
                d->listBusy = true;
                TextFromList(dialog, true);
                d->listBusy = !SetCategorizeOk(dialog);
            }
            break;
        case kText:
            if (HIWORD(wParam) == EN_CHANGE && !d->listBusy && !d->textBusy) {
                d->textBusy = true;
                ListFromText(dialog);
                d->textBusy = !SetCategorizeOk(dialog);
            }
            break;
        case IDOK:
            CategorizeOk(d);
            InvalidateRect(d->owner, nullptr, FALSE);
            break;
        case IDCANCEL:
            EndListDialog(dialog, 2);
            InvalidateRect(d->owner, nullptr, FALSE);
            break;
        default:
            break;
        }
        handled = TRUE;
        break;
    case WM_SYSCOMMAND:
        if (TablesCancelOnClose(dialog, wParam))
            return TRUE;
        break;
    default:
        break;
    }
    if (handled && PlIsErrorPending())
        PlShowPendingError(IsWindow(dialog) ? dialog : d ? d->owner : HWND());
    return handled;
}

// ---- "RENAMECATEGORY" ---------------------------------------------------------------------

INT_PTR CALLBACK RenameCategoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    RenameDialog *d = Renames().Of(dialog);
    if (message == g.helpMessage && g.helpMessage)
        return TablesAnswerHelp(dialog, lParam, kHelpRename);
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<RenameDialog *>(lParam);
        d->dialog = dialog;
        SetDlgItemTextA(dialog, kRenameOld, d->name);
        SetDlgItemTextA(dialog, kRenameNew, d->name);
        SendDlgItemMessageA(dialog, kRenameNew, EM_LIMITTEXT, kTextLimit, 0);
        return TRUE;
    case kTablesEnterIdle:
        return SendMessageA(GetParent(dialog), message, wParam, lParam);
    case WM_COMMAND:
        if (!d)
            break;
        switch (LOWORD(wParam)) {
        case kRenameNew:
            EnableWindow(GetDlgItem(dialog, IDOK), StartsWithName(ControlText(dialog, kRenameNew)) ? TRUE : FALSE);
            break;
        case IDOK: {
            const std::string typed = ControlText(dialog, kRenameNew);
            std::snprintf(d->name, kReadSize, "%s", typed.c_str());
            if (Comcat_CheckNewCatNameAgainstCurrentCatNames(d->owner, d->name)) {
                PlMessageBox(dialog, g.hResources, nullptr, kMsgNameUsed, MB_OK, d->name);
                SendDlgItemMessageA(dialog, kRenameNew, EM_SETSEL, 0, -1);
                SetFocus(GetDlgItem(dialog, kRenameNew));
                break;
            }
            d->accepted = 1;
            EndDialog(dialog, 1);
            break;
        }
        case IDCANCEL:
            d->accepted = 0;
            EndDialog(dialog, 2);
            break;
        default:
            break;
        }
        return TRUE;
    case WM_SYSCOMMAND:
        if (TablesCancelOnClose(dialog, wParam))
            return TRUE;
        break;
    default:
        break;
    }
    return FALSE;
}

// ---- "CATEGORY" ---------------------------------------------------------------------------

uint16_t ChosenSymbol(HWND dialog) {
    HWND combo = GetDlgItem(dialog, kSymbols);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    const LRESULT symbol = at >= 0 ? SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) : 0;
    return symbol > 0 && symbol < kSymbolCount ? static_cast<uint16_t>(symbol) : 0;
}

MEMREC *SelectedRecord(HWND dialog, int *index = nullptr) {
    HWND list = GetDlgItem(dialog, kList);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index)
        *index = static_cast<int>(at);
    if (at < 0)
        return nullptr;
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<MEMREC *>(data);
}

uint16_t SymbolOf(MEMREC *r) {
    uint16_t symbol = 0;
    if (r && RsGetFieldSize(r, kCategorySymbol) == static_cast<int32_t>(sizeof symbol))
        std::memcpy(&symbol, RsGetField(r, kCategorySymbol), sizeof symbol);
    return symbol < kSymbolCount ? symbol : 0;
}

void SetCategoryButtons(HWND dialog, HWND owner) {
    HWND list = GetDlgItem(dialog, kList);
    MEMREC *selected = SelectedRecord(dialog);
    SendDlgItemMessageA(dialog, kSymbols, CB_SETCURSEL, selected ? SymbolOf(selected) : 0, 0);
    const std::string text = ControlText(dialog, kText);
    const bool named = StartsWithName(text);
    bool anyKnown = false;
    for (const std::string &part : Parts(text))
        anyKnown = anyKnown || (!part.empty() && Comcat_CheckNewCatNameAgainstCurrentCatNames(owner, part.c_str()));
    EnableWindow(GetDlgItem(dialog, IDOK), named ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kAdd), named && !anyKnown ? TRUE : FALSE);
    int at = -1;
    SelectedRecord(dialog, &at);
    EnableWindow(GetDlgItem(dialog, kRename), at >= 0 && ItemText(list, at) == text ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kDelete), at >= 0 ? TRUE : FALSE);
}

void MarkChanged(HWND dialog) {
    const std::string close = BookLoadText(kStrClose);
    if (!close.empty())
        SetDlgItemTextA(dialog, IDCANCEL, close.c_str());
}

bool InitCategory(HWND dialog, CategoryDialog *d) {
    d->dialog = dialog;
    SendDlgItemMessageA(dialog, kText, EM_LIMITTEXT, kTextLimit, 0);
    if (!Comcat_ListBoxAddItems(GetDlgItem(dialog, kList)))
        return false;
    HWND combo = GetDlgItem(dialog, kSymbols);
    for (int symbol = 0; symbol < kSymbolCount; ++symbol) {
        char label[8];
        std::snprintf(label, sizeof label, "%d", symbol);
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), symbol);
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SetCategoryButtons(dialog, d->owner);
    return true;
}

void RebuildShownPages(HWND owner) {
    PBOOKINST inst = TablesInstance(owner);
    if (!inst)
        return;
    PlBeginWait();
    if (inst->pLeftSection)
        BookReconstructPages(owner, inst->pLeftSection, -1);
    if (inst->pRightSection && inst->pRightSection != inst->pLeftSection)
        BookReconstructPages(owner, inst->pRightSection, -1);
    BookReconstructWindow(owner);
    PlEndWait();
}

bool OnAdd(CategoryDialog *d) {
    std::string first;
    if (!CreateUnknown(d->dialog, d->owner, ControlText(d->dialog, kText), ChosenSymbol(d->dialog), &first))
        return false;
    HWND list = GetDlgItem(d->dialog, kList);
    SetFocus(list);
    const int at = ExactItem(list, first);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SetCategoryButtons(d->dialog, d->owner);
    MarkChanged(d->dialog);
    return true;
}

bool OnSymbol(CategoryDialog *d) {
    MEMREC *r = SelectedRecord(d->dialog);
    if (!r)
        return true;
    const uint16_t symbol = ChosenSymbol(d->dialog);
    if (RsLockRecord(r) != 1)
        return false;
    if (!RsSetField(r, kCategorySymbol, &symbol, 1) || !RsWriteRecord(r)) {
        RsUnlockRecord(r);
        return false;
    }
    InvalidateRect(GetDlgItem(d->dialog, kList), nullptr, TRUE);
    RebuildShownPages(d->owner);
    MarkChanged(d->dialog);
    return true;
}

bool OnRename(CategoryDialog *d) {
    const std::string text = ControlText(d->dialog, kText);
    int at = -1;
    MEMREC *r = SelectedRecord(d->dialog, &at);
    if (!StartsWithName(text) || !r)
        return true;
    char name[kReadSize];
    std::snprintf(name, sizeof name, "%s", text.c_str());
    int32_t accepted = 0;
    const int32_t shown = ShowRenameCategoryDialogBox(d->dialog, name, &accepted);
    if (shown == 0)
        return false;
    if (!accepted)
        return true;
    HWND list = GetDlgItem(d->dialog, kList);
    const std::string old = ItemText(list, at);
    const uint16_t symbol = ChosenSymbol(d->dialog);
    MEMTABLE *t = TablesInstance(d->owner) ? TablesInstance(d->owner)->tables.categories : nullptr;
    if (!t || t == RS_FAILED_TABLE || !RsBeginTableUpdate(t, 0))
        return false;
    PumpRaiseObjectEvent(d->owner, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
    bool ok = RsLockRecord(r) == 1;
    ok = ok && Undo_AddNewRecord(d->owner, r) && RsSetField(r, kCategoryName, name, -1) &&
         RsSetField(r, kCategorySymbol, &symbol, 1) && RsWriteRecord(r);
    RsEndTableUpdate(t, ok ? TRUE : FALSE);
    ok = ok && Category_ChangeNameInAllEntries(d->owner, old.c_str(), name);
    if (!ok)
        return false;
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    const LRESULT now = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(now), reinterpret_cast<LPARAM>(r));
    SetDlgItemTextA(d->dialog, kText, name);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(now), 0);
    SetCategoryButtons(d->dialog, d->owner);
    RebuildShownPages(d->owner);
    MarkChanged(d->dialog);
    return true;
}

bool OnDelete(CategoryDialog *d) {
    if (!StartsWithName(ControlText(d->dialog, kText)))
        return true;
    HWND list = GetDlgItem(d->dialog, kList);
    const int at = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    MEMREC *r = SelectedRecord(d->dialog);
    if (at < 0 || !r)
        return true;
    const std::string name = ItemText(list, at);
    const bool shared = RsGetStorageMode() == kSharedStorage;
    const int answer = PlMessageBox(d->dialog, g.hResources, nullptr, shared ? kMsgDeleteShared : kMsgDelete,
                                    shared ? MB_YESNO | MB_ICONEXCLAMATION : MB_YESNO, name.c_str());
    if (answer != IDYES)
        return true;
    MEMTABLE *t = TablesInstance(d->owner) ? TablesInstance(d->owner)->tables.categories : nullptr;
    if (!t || t == RS_FAILED_TABLE)
        return false;
    // One undo step: the entries' lists and the category record.
    PumpRaiseObjectEvent(d->owner, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
    PlBeginWait();
    bool ok = Category_ChangeNameInAllEntries(d->owner, name.c_str(), nullptr) && RsBeginTableUpdate(t, 0);
    if (ok) {
        ok = RsLockRecord(r) == 1 && Undo_AddDeletedRecord(d->owner, r) && RsDeleteRecord(r);
        RsEndTableUpdate(t, ok ? TRUE : FALSE);
    }
    PlEndWait();
    if (!ok)
        return false;
    RsReleaseRecord(r, 0);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    SetDlgItemTextA(d->dialog, kText, "");
    SendDlgItemMessageA(d->dialog, kSymbols, CB_SETCURSEL, 0, 0);
    SetCategoryButtons(d->dialog, d->owner);
    SetFocus(list);
    SendMessageA(list, LB_SETCARETINDEX, 0, 0);
    RebuildShownPages(d->owner);
    MarkChanged(d->dialog);
    return true;
}

void CategoryOk(CategoryDialog *d) {
    const std::string text = ControlText(d->dialog, kText);
    const uint16_t symbol = ChosenSymbol(d->dialog);
    Category_PutNewSymbolOnOK(d->dialog, text.c_str(), symbol);
    CreateUnknown(d->dialog, d->owner, text, symbol, nullptr);
    Comcat_CloseListboxItems(GetDlgItem(d->dialog, kList));
    RebuildShownPages(d->owner);
    EndDialog(d->dialog, 1);
}

void TextChanged(CategoryDialog *d) {
    HWND dialog = d->dialog;
    const std::string text = ControlText(dialog, kText);
    EnableWindow(GetDlgItem(dialog, kSymbols), StartsWithName(text) ? TRUE : FALSE);
    if (!d->textBusy && !d->listBusy) {
        d->textBusy = true;
        HWND list = GetDlgItem(dialog, kList);
        const int at = ExactItem(list, text);
        if (at >= 0)
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        else
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        d->textBusy = false;
    }
    SetCategoryButtons(dialog, d->owner);
}

INT_PTR CALLBACK CategoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    CategoryDialog *d = Categories().Of(dialog);
    if (message == g.helpMessage && g.helpMessage)
        return TablesAnswerHelp(dialog, lParam, kHelpCategory);
    bool ok = true, handled = false;
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<CategoryDialog *>(lParam);
        if (!InitCategory(dialog, d)) {
            EndListDialog(dialog, -1);
        }
        return TRUE;
    case kTablesEnterIdle:
        return SendMessageA(GetParent(dialog), message, wParam, lParam);
    case WM_MEASUREITEM:
    case kPrivateMeasure:
        return CatDlg_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
    case WM_DRAWITEM: {
        auto *draw = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
        if (draw && draw->itemID == static_cast<UINT>(-1))
            return TRUE;
        return Category_OnDrawItem(dialog, draw);
    }
    case WM_COMMAND:
    case kPrivateSelChange:
        if (!d)
            break;
        handled = true;
        switch (LOWORD(wParam)) {
        case kList:
            if (HIWORD(wParam) == LBN_SELCHANGE && !d->listBusy && !d->textBusy) {
                d->listBusy = true;
                TextFromList(dialog, false);
                SetCategoryButtons(dialog, d->owner);
                d->listBusy = false;
            }
            break;
        case kText:
            if (HIWORD(wParam) == EN_CHANGE)
                TextChanged(d);
            break;
        case kSymbols:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                ok = OnSymbol(d);
            break;
        case kAdd:
            ok = OnAdd(d);
            break;
        case kRename:
            ok = OnRename(d);
            break;
        case kDelete:
            ok = OnDelete(d);
            break;
        case IDOK:
            CategoryOk(d);
            InvalidateRect(d->owner, nullptr, FALSE);
            break;
        case IDCANCEL:
            EndListDialog(dialog, 2);
            InvalidateRect(d->owner, nullptr, FALSE);
            break;
        default:
            break;
        }
        break;
    case WM_SYSCOMMAND:
        if (TablesCancelOnClose(dialog, wParam))
            return TRUE;
        break;
    default:
        break;
    }
    if (handled && (!ok || PlIsErrorPending()))
        PlShowPendingError(IsWindow(dialog) ? dialog : d->owner);
    return handled ? TRUE : FALSE;
}

// One entry's list with old renamed to name (null: removed). 1 when
// nothing needed changing or the change was stored.
int32_t ChangeOne(HWND window, MEMREC *record, LPCSTR old, LPCSTR name) {
    std::vector<std::string> names = CategoryNames(record, kEntryCategories);
    bool found = false;
    std::string list;
    for (const std::string &n : names) {
        if (!found && std::strcmp(n.c_str(), old) == 0) {
            found = true;
            if (name)
                list.append(name).push_back('\0');
            continue;
        }
        list.append(n).push_back('\0');
    }
    if (!found)
        return 1;
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    if (!TakesCategories(section))
        return 1;
    list.push_back('\0');
    if (RsLockRecord(record) != 1 ||
        !RsSetField(record, kEntryCategories, list.data(), static_cast<int32_t>(list.size())))
        return 0;
    const int32_t stored = StoreEntry(window, record);
    if (!name)
        Book_AddSectionToDeferredRebuildList(window, section);
    return stored != PUMP_FAILED ? 1 : 0;
}

} // namespace

BOOL ChangeCategoryNameInRecord(HWND window, MEMREC *record, LPCSTR oldName, LPCSTR newName, int32_t) {
    if (!record || !oldName)
        return FALSE;
    return ChangeOne(TablesBookWindowOf(window), record, oldName, newName) ? TRUE : FALSE;
}

BOOL Category_ChangeNameInAllEntries(HWND window, LPCSTR oldName, LPCSTR newName) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !oldName)
        return FALSE;
    HWND book = TablesBookWindowOf(window);
    if (newName)
        PlBeginWait();
    bool ok = true;
    for (PSECTIONINST s = inst->pFirstSection; ok && s; s = s->next) {
        MEMTABLE *t = s->mainTable;
        if (!t || t == RS_FAILED_TABLE || s->fDivider)
            continue;
        // Records are collected first: a store may move them in the order.
        std::vector<MEMREC *> records;
        if (!RsBeginTableUpdate(t, 0))
            return FALSE;
        MEMREC *r = RsFetchRecord(t, 0, RS_FETCH_FIRST);
        for (; r && r != RS_FAILED_RECORD; r = RsFetchRecord(t, 0, RS_FETCH_NEXT))
            records.push_back(r);
        ok = r != RS_FAILED_RECORD;
        for (MEMREC *record : records) {
            if (newName)
                PlStepWait(0);
            ok = ok && ChangeCategoryNameInRecord(book, record, oldName, newName, 1);
            RsReleaseRecord(record, 0);
        }
        RsEndTableUpdate(t, ok ? TRUE : FALSE);
    }
    if (newName)
        PlEndWait();
    return ok ? TRUE : FALSE;
}

BOOL Category_PutNewSymbolOnOK(HWND window, LPCSTR name, uint32_t symbol) {
    MEMTABLE *t = TablesInstance(window) ? TablesInstance(window)->tables.categories : nullptr;
    if (!t || t == RS_FAILED_TABLE || !name)
        return FALSE;
    MEMREC *r = RsFindRecord(t, kCategoryName, name, static_cast<uint32_t>(std::strlen(name) + 1));
    if (r == RS_FAILED_RECORD)
        PlClearError();
    if (!r || r == RS_FAILED_RECORD)
        return TRUE;
    const auto value = static_cast<uint16_t>(symbol & 0xFFFFu);
    bool ok = RsLockRecord(r) == 1 && RsSetField(r, kCategorySymbol, &value, 1) && RsWriteRecord(r);
    RsReleaseRecord(r, 0);
    return ok ? TRUE : FALSE;
}

int32_t ShowRenameCategoryDialogBox(HWND owner, LPSTR name, int32_t *accepted) {
    if (!name)
        return 0;
    RenameDialog state;
    state.owner = TablesBookWindowOf(owner);
    state.name = name;
    const int32_t result = TablesDialogResult(Renames().Run(&state, "RENAMECATEGORY", owner, RenameCategoryDlgProc));
    if (result == 1 && accepted)
        *accepted = state.accepted;
    return result;
}

int32_t CALLBACK ShowCategorizeDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesShowBookDialog(block, Categorizes(), "CATAGORZ", CategorizeDlgProc);
}

int32_t CALLBACK ShowCategoryDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesShowBookDialog(block, Categories(), "CATEGORY", CategoryDlgProc);
}
