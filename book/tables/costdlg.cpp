// The cost dialogs: "COST2" charges the selected entries to a cost code and
// a customer (a name typed that the book lacks is added to its list);
// "COST1" keeps both lists, each rename or delete carried into every entry
// at once. The edit fields of "COST1" complete what is typed from their
// list box.
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "alm32b/turn.h"
#include "book/common/common.h"
#include "book/tables/tables_private.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

// "COST2"
constexpr int kCodeCombo = 101, kCustomerCombo = 103;
// "COST1": per list its edit field, list box and add, change, delete.
struct ListIds {
    int edit, list, add, change, remove;
    bool customers;
};
constexpr ListIds kCustomerIds{102, 104, 111, 112, 113, true};
constexpr ListIds kCodeIds{106, 109, 201, 202, 203, false};

constexpr int kTextLimit = 1000;
constexpr size_t kReadSize = 256;
constexpr uint32_t kFieldName = 2;
constexpr uint32_t kEntryCharged = 10, kEntryCostCode = 11, kEntryCustomer = 12;
constexpr uint32_t kSectionDated = 0x2;
constexpr UINT kStrClose = 1702;
constexpr LONG kHelpCost2 = 340, kHelpCost1 = 350;
constexpr UINT kPrivateCommand = 1161;

struct Cost2Dialog {
    HWND dialog{};
    HWND owner{};
    MEMREC *entry = nullptr;
};
struct Cost1Dialog {
    HWND dialog{};
    HWND owner{};
    bool customerBusy = false, codeBusy = false;
};
// An edit field completing from a list box.
struct AutoEdit {
    HWND edit{};
    WNDPROC previous = nullptr;
    HWND list{};
    bool busy = false;
};

OpenDialogList<Cost2Dialog> &Cost2s() {
    static OpenDialogList<Cost2Dialog> list;
    return list;
}
OpenDialogList<Cost1Dialog> &Cost1s() {
    static OpenDialogList<Cost1Dialog> list;
    return list;
}
std::vector<AutoEdit *> &AutoEdits() {
    static std::vector<AutoEdit *> edits;
    return edits;
}
AutoEdit *AutoEditOf(HWND edit) {
    for (AutoEdit *a : AutoEdits())
        if (a->edit == edit)
            return a;
    return nullptr;
}

MEMTABLE *CodeTable(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    return inst ? inst->tables.costCodes : nullptr;
}
MEMTABLE *CustomerTable(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    return inst ? inst->tables.customers : nullptr;
}
bool Usable(MEMTABLE *t) { return t && t != RS_FAILED_TABLE; }

std::string Text(HWND dialog, int id) {
    char text[kReadSize] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string FieldText(MEMREC *record, uint32_t field) {
    const auto *text = static_cast<const char *>(RsGetField(record, field));
    const int32_t size = text ? RsGetFieldSize(record, field) : 0;
    return size > 0 ? std::string(text, strnlen(text, static_cast<size_t>(size))) : std::string();
}

// Every name of the table into a combo box (combo) or a list box.
bool FillNames(MEMTABLE *t, HWND control, bool combo) {
    if (!Usable(t))
        return PlReportError(kTablesErrFailed) && false;
    MEMREC *r = RsFetchRecord(t, kFieldName, RS_FETCH_FIRST);
    for (; r && r != RS_FAILED_RECORD; r = RsFetchRecord(t, kFieldName, RS_FETCH_NEXT)) {
        const std::string name = FieldText(r, kFieldName);
        SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        RsReleaseRecord(r, 0);
    }
    return r != RS_FAILED_RECORD;
}

// Adds text to the table unless a record holds it (empty: nothing).
bool AddIfNew(MEMTABLE *t, const std::string &text) {
    if (text.empty())
        return true;
    MEMREC *r = RsFindRecord(t, kFieldName, text.c_str(), static_cast<uint32_t>(text.size() + 1));
    if (r == RS_FAILED_RECORD)
        return false;
    if (r)
        return RsReleaseRecord(r, 0) != FALSE;
    r = RsNewRecord(t);
    if (!r || r == RS_FAILED_RECORD)
        return false;
    const bool ok = RsSetField(r, kFieldName, text.c_str(), -1) && RsWriteRecord(r);
    RsReleaseRecord(r, 0);
    return ok;
}

// ---- "COST2" -----------------------------------------------------------------------------

bool InitCost2(HWND dialog, Cost2Dialog *d) {
    d->dialog = dialog;
    HWND code = GetDlgItem(dialog, kCodeCombo), customer = GetDlgItem(dialog, kCustomerCombo);
    SendMessageA(customer, CB_LIMITTEXT, kTextLimit, 0);
    SendMessageA(code, CB_LIMITTEXT, kTextLimit, 0);
    if (!FillNames(CodeTable(d->owner), code, true) || !FillNames(CustomerTable(d->owner), customer, true))
        return false;
    uint32_t charged = 0;
    if (RsGetFieldSize(d->entry, kEntryCharged) == static_cast<int32_t>(sizeof charged))
        std::memcpy(&charged, RsGetField(d->entry, kEntryCharged), sizeof charged);
    if (charged) {
        const std::string c = FieldText(d->entry, kEntryCostCode), u = FieldText(d->entry, kEntryCustomer);
        SendMessageA(code, CB_SETCURSEL,
                     static_cast<WPARAM>(SendMessageA(code, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(c.c_str()))),
                     0);
        SendMessageA(customer, CB_SETCURSEL,
                     static_cast<WPARAM>(SendMessageA(customer, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(u.c_str()))),
                     0);
    }
    const uint32_t access = RsGetTableAccess(CustomerTable(d->owner));
    if (access == 0)
        return false;
    if (access <= 2)
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    return true;
}

bool Cost2Ok(Cost2Dialog *d) {
    SendDlgItemMessageA(d->dialog, kCodeCombo, CB_SHOWDROPDOWN, FALSE, 0);
    const std::string code = Text(d->dialog, kCodeCombo), customer = Text(d->dialog, kCustomerCombo);
    if (!AddIfNew(CodeTable(d->owner), code) || !AddIfNew(CustomerTable(d->owner), customer))
        return false;
    const uint32_t charged = 1;
    return RsSetField(d->entry, kEntryCostCode, code.c_str(), -1) &&
           RsSetField(d->entry, kEntryCustomer, customer.c_str(), -1) &&
           RsSetField(d->entry, kEntryCharged, &charged, 1);
}

INT_PTR CALLBACK Cost2DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Cost2Dialog *d = Cost2s().Of(dialog);
    if (message == g.helpMessage && g.helpMessage)
        return TablesAnswerHelp(dialog, lParam, kHelpCost2);
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<Cost2Dialog *>(lParam);
        if (!InitCost2(dialog, d))
            EndDialog(dialog, -1);
        return TRUE;
    case WM_COMMAND:
        if (!d)
            break;
        if (LOWORD(wParam) == IDOK) {
            if (Cost2Ok(d))
                EndDialog(dialog, 1);
            else
                PlShowPendingError(dialog);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 2);
        }
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            EndDialog(dialog, 2);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// ---- "COST1" -----------------------------------------------------------------------------

int FirstSelected(HWND list) {
    const LRESULT cur = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (cur >= 0 || SendMessageA(list, LB_GETSELCOUNT, 0, 0) <= 0)
        return static_cast<int>(cur);
    int first = -1;
    SendMessageA(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first));
    return first;
}

std::string ItemText(HWND list, int i) {
    char text[kReadSize] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(kReadSize))
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
}

void Completed(AutoEdit *a, bool typed);

LRESULT CALLBACK DirEditSubClassProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    AutoEdit *a = AutoEditOf(edit);
    if (!a)
        return 0;
    WNDPROC previous = a->previous;
    switch (message) {
    case WM_CHAR: {
        if (wParam == '\b') {
            DWORD start = 0, end = 0;
            SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            if (start > 0 && start != end)
                SendMessageA(edit, EM_SETSEL, start - 1, end);
        }
        const LRESULT result = CallWindowProcA(previous, edit, message, wParam, lParam);
        if (wParam != '\b')
            Completed(a, true);
        return result;
    }
    case WM_SETTEXT: {
        const LRESULT result = CallWindowProcA(previous, edit, message, wParam, lParam);
        if (!a->busy)
            Completed(a, false);
        return result;
    }
    case WM_DESTROY: {
        auto &edits = AutoEdits();
        for (size_t i = 0; i < edits.size(); ++i)
            if (edits[i] == a) {
                edits.erase(edits.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        delete a;
        return CallWindowProcA(previous, edit, message, wParam, lParam);
    }
    default:
        return CallWindowProcA(previous, edit, message, wParam, lParam);
    }
}

// The text completed to the first list item beginning with it, the added
// part selected.
void Completed(AutoEdit *a, bool typed) {
    char text[kReadSize] = "";
    GetWindowTextA(a->edit, text, sizeof text);
    const size_t typedLength = std::strlen(text);
    if (!typedLength)
        return;
    const LRESULT at = SendMessageA(a->list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    const std::string item = at >= 0 ? ItemText(a->list, static_cast<int>(at)) : std::string();
    if (at >= 0 && item.size() > typedLength) {
        a->busy = true;
        SetWindowTextA(a->edit, item.c_str());
        a->busy = false;
        SendMessageA(a->edit, EM_SETSEL, typedLength, static_cast<LPARAM>(item.size()));
    } else if (!typed && at < 0) {
        SendMessageA(a->edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    }
}

bool MakeAutoEdit(HWND edit, HWND list) {
    auto *a = new AutoEdit;
    a->edit = edit;
    a->list = list;
    a->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DirEditSubClassProc)));
    if (!a->previous) {
        delete a;
        return false;
    }
    AutoEdits().push_back(a);
    return true;
}

void MarkChanged(HWND dialog) {
    const std::string close = BookLoadText(kStrClose);
    if (!close.empty())
        SetDlgItemTextA(dialog, IDCANCEL, close.c_str());
}

void ListSelectionChanged(HWND dialog, const ListIds &ids) {
    HWND list = GetDlgItem(dialog, ids.list);
    const int at = FirstSelected(list);
    if (at < 0) {
        EnableWindow(GetDlgItem(dialog, ids.add), FALSE);
        EnableWindow(GetDlgItem(dialog, ids.change), FALSE);
        EnableWindow(GetDlgItem(dialog, ids.remove), FALSE);
        SetDlgItemTextA(dialog, ids.edit, "");
        return;
    }
    EnableWindow(GetDlgItem(dialog, ids.add), FALSE);
    EnableWindow(GetDlgItem(dialog, ids.change), TRUE);
    EnableWindow(GetDlgItem(dialog, ids.remove), TRUE);
    SetDlgItemTextA(dialog, ids.edit, ItemText(list, at).c_str());
}

void EditChanged(Cost1Dialog *d, const ListIds &ids) {
    bool &busy = ids.customers ? d->customerBusy : d->codeBusy;
    if (busy)
        return;
    busy = true;
    HWND dialog = d->dialog, list = GetDlgItem(dialog, ids.list);
    const std::string text = Text(dialog, ids.edit);
    if (!text.empty()) {
        const LRESULT exact =
            SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        EnableWindow(GetDlgItem(dialog, ids.add), exact < 0 ? TRUE : FALSE);
        if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
            EnableWindow(GetDlgItem(dialog, ids.change), TRUE);
            EnableWindow(GetDlgItem(dialog, ids.remove), TRUE);
        }
        if (exact >= 0)
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(exact), 0);
    } else {
        EnableWindow(GetDlgItem(dialog, ids.add), FALSE);
        EnableWindow(GetDlgItem(dialog, ids.change), FALSE);
        EnableWindow(GetDlgItem(dialog, ids.remove), FALSE);
    }
    busy = false;
}

bool Known(HWND owner, const ListIds &ids, const std::string &text) {
    return ids.customers ? Cost1_CustCheckItOut(owner, text.c_str()) != 0
                         : Cost1_CostCheckItOut(owner, text.c_str()) != 0;
}

MEMTABLE *TableOf(HWND owner, const ListIds &ids) { return ids.customers ? CustomerTable(owner) : CodeTable(owner); }

void RebuildShown(HWND owner) {
    PBOOKINST inst = TablesInstance(owner);
    if (!inst)
        return;
    if (inst->pLeftSection)
        BookReconstructPages(owner, inst->pLeftSection, -1);
    if (inst->pRightSection && inst->pRightSection != inst->pLeftSection)
        BookReconstructPages(owner, inst->pRightSection, -1);
}

bool OnAdd(Cost1Dialog *d, const ListIds &ids) {
    const std::string text = Text(d->dialog, ids.edit);
    if (text.empty() || Known(d->owner, ids, text))
        return true;
    MEMTABLE *t = TableOf(d->owner, ids);
    if (!Usable(t) || !RsBeginTableUpdate(t, 0))
        return false;
    MEMREC *r = RsNewRecord(t);
    bool ok = r && r != RS_FAILED_RECORD && RsSetField(r, kFieldName, text.c_str(), -1) && RsWriteRecord(r);
    if (r && r != RS_FAILED_RECORD)
        RsReleaseRecord(r, 0);
    RsEndTableUpdate(t, ok ? TRUE : FALSE);
    if (!ok)
        return false;
    HWND list = GetDlgItem(d->dialog, ids.list);
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) {
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        ListSelectionChanged(d->dialog, ids);
    }
    SetFocus(GetDlgItem(d->dialog, ids.edit));
    SendDlgItemMessageA(d->dialog, ids.edit, EM_SETSEL, 0, -1);
    MarkChanged(d->dialog);
    return true;
}

bool OnChange(Cost1Dialog *d, const ListIds &ids) {
    const std::string text = Text(d->dialog, ids.edit);
    if (text.empty() || Known(d->owner, ids, text))
        return true;
    HWND list = GetDlgItem(d->dialog, ids.list);
    const int at = FirstSelected(list);
    if (at < 0)
        return true;
    const std::string old = ItemText(list, at);
    MEMTABLE *t = TableOf(d->owner, ids);
    if (!Usable(t) || !RsBeginTableUpdate(t, 0))
        return false;
    MEMREC *r = RsFindRecord(t, kFieldName, old.c_str(), static_cast<uint32_t>(old.size() + 1));
    bool ok = r != RS_FAILED_RECORD;
    if (ok && r) {
        ok = RsLockRecord(r) == 1 && RsSetField(r, kFieldName, text.c_str(), -1) && RsWriteRecord(r);
        RsReleaseRecord(r, 0);
        ok = ok && (ids.customers ? Cost1_CustUpdateSections(d->owner, old.c_str(), text.c_str())
                                  : Cost1_CostUpdateSections(d->owner, old.c_str(), text.c_str()));
    }
    RsEndTableUpdate(t, ok ? TRUE : FALSE);
    if (!ok || !r)
        return ok;
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    RebuildShown(d->owner);
    MarkChanged(d->dialog);
    return true;
}

bool OnDelete(Cost1Dialog *d, const ListIds &ids) {
    HWND list = GetDlgItem(d->dialog, ids.list);
    const int at = FirstSelected(list);
    if (at < 0)
        return true;
    const std::string old = ItemText(list, at);
    MEMTABLE *t = TableOf(d->owner, ids);
    if (!Usable(t) || !RsBeginTableUpdate(t, 0))
        return false;
    MEMREC *r = RsFindRecord(t, kFieldName, old.c_str(), static_cast<uint32_t>(old.size() + 1));
    bool ok = r != RS_FAILED_RECORD;
    if (ok && r) {
        ok = RsLockRecord(r) == 1 && RsDeleteRecord(r);
        RsReleaseRecord(r, 0);
        ok = ok && (ids.customers ? Cost1_CustDeleteSections(d->owner, old.c_str())
                                  : Cost1_CostDeleteSections(d->owner, old.c_str()));
    }
    RsEndTableUpdate(t, ok ? TRUE : FALSE);
    if (!ok)
        return false;
    if (r) {
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        if (count > 0) {
            const int next = at < count ? at : count - 1;
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
            SetDlgItemTextA(d->dialog, ids.edit, ItemText(list, next).c_str());
        } else {
            SetDlgItemTextA(d->dialog, ids.edit, "");
        }
        MarkChanged(d->dialog);
    }
    RebuildShown(d->owner);
    return true;
}

bool InitCost1(HWND dialog, Cost1Dialog *d) {
    d->dialog = dialog;
    for (const ListIds *ids : {&kCustomerIds, &kCodeIds}) {
        HWND list = GetDlgItem(dialog, ids->list);
        if (!FillNames(TableOf(d->owner, *ids), list, false))
            return false;
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        ListSelectionChanged(dialog, *ids);
        SendDlgItemMessageA(dialog, ids->edit, EM_LIMITTEXT, kTextLimit, 0);
        if (!MakeAutoEdit(GetDlgItem(dialog, ids->edit), list))
            return false;
    }
    const uint32_t access = RsGetTableAccess(CustomerTable(d->owner));
    if (access == 0)
        return false;
    if (access <= 2)
        for (int id : {IDOK, 111, 112, 113, 201, 202, 203})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    return true;
}

INT_PTR CALLBACK Cost1DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Cost1Dialog *d = Cost1s().Of(dialog);
    if (message == g.helpMessage && g.helpMessage)
        return TablesAnswerHelp(dialog, lParam, kHelpCost1);
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<Cost1Dialog *>(lParam);
        if (!InitCost1(dialog, d))
            EndDialog(dialog, -1);
        return TRUE;
    case kTablesEnterIdle:
        return SendMessageA(GetParent(dialog), message, wParam, lParam);
    case WM_COMMAND:
    case kPrivateCommand: {
        if (!d)
            break;
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        bool ok = true;
        for (const ListIds *ids : {&kCustomerIds, &kCodeIds}) {
            if (id == ids->list && code == LBN_SELCHANGE)
                ListSelectionChanged(dialog, *ids);
            else if (id == ids->edit && code == EN_CHANGE)
                EditChanged(d, *ids);
            else if (id == ids->add)
                ok = OnAdd(d, *ids);
            else if (id == ids->change)
                ok = OnChange(d, *ids);
            else if (id == ids->remove)
                ok = OnDelete(d, *ids);
        }
        if (id == IDOK)
            EndDialog(dialog, 1);
        else if (id == IDCANCEL)
            EndDialog(dialog, 2);
        if (!ok || PlIsErrorPending())
            PlShowPendingError(dialog);
        return TRUE;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            EndDialog(dialog, 2);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

int32_t ShowCost2DialogBox(HWND window, MEMREC *entry) {
    if (!entry)
        return 0;
    Cost2Dialog state;
    state.owner = TablesBookWindowOf(window);
    state.entry = entry;
    return TablesDialogResult(Cost2s().Run(&state, "COST2", state.owner, Cost2DlgProc));
}

int32_t CostCode_HandleCost2Dialog(HWND window) {
    HWND book = TablesBookWindowOf(window);
    PSELECTENTRY cursor = nullptr;
    PSELECTDATA entry = PumpQueryObjectSelectFirstEx(book, nullptr, &cursor);
    if (!entry || !entry->record)
        return PlIsErrorPending() ? 0 : 1;
    MEMREC *first = entry->record;
    if (!Book_LockRecord2(book, first, nullptr))
        return 0;
    const int32_t shown = ShowCost2DialogBox(book, first);
    if (shown != 1) {
        RsUnlockRecord(first);
        return shown == 2 ? 1 : 0;
    }
    // The change is one user action: it is an undo step of its own.
    PumpRaiseObjectEvent(book, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
    PSECTIONINST section = Book_GetSectionFromRecord(book, first);
    RECORDADDREQUEST add{};
    add.record = first;
    if (!section ||
        PumpRaiseObjectEvent(book, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr) == PUMP_FAILED)
        return 0;
    uint32_t charged = 1;
    const std::string code = FieldText(first, kEntryCostCode), customer = FieldText(first, kEntryCustomer);
    while ((entry = PumpQueryObjectSelectNextEx(book, nullptr, &cursor)) != nullptr) {
        if (!entry->record)
            continue;
        section = Book_GetSectionFromRecord(book, entry->record);
        uint32_t flags = 0;
        if (!section || !BookGetSectionFlags(section, &flags))
            return 0;
        if (!(flags & kSectionDated))
            continue;
        MEMREC *r = entry->record;
        if (!Book_LockRecord2(book, r, nullptr))
            return 0;
        add.record = r;
        if (!RsSetField(r, kEntryCharged, &charged, 1) || !RsSetField(r, kEntryCostCode, code.c_str(), -1) ||
            !RsSetField(r, kEntryCustomer, customer.c_str(), -1) ||
            PumpRaiseObjectEvent(book, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr) ==
                PUMP_FAILED) {
            RsUnlockRecord(r);
            return 0;
        }
    }
    return 1;
}

int32_t CALLBACK CostCode_OnCostCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = TablesBookWindowOf(block->hwnd);
    const int32_t ended = TablesEndBookMode(window);
    if (ended != 1)
        return ended;
    if (!CostCode_HandleCost2Dialog(window))
        TablesShowPendingError(window);
    return PUMP_CONTINUE;
}

int32_t CALLBACK ShowCost1DialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesShowBookDialog(block, Cost1s(), "COST1", Cost1DlgProc);
}
