// The table fields dialog (see table_fields.h).
#include "kestrane/assist/table_fields.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/byteio.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/driver_vector.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int kFieldsText = 101, kFieldsList = 102, kAddButton = 3, kRemoveButton = 4;
constexpr size_t kNameOffset = 12, kNameBytes = 33;
constexpr size_t kIntroMax = 144;

struct FieldsRun {
    AJoin *join;
    TableID table;
    std::vector<uint8_t> *records;
    size_t count; // records on entry; the new one is record count
    int32_t driver;
    bool canAdd;
};
FieldsRun *&OpenFields() {
    static FieldsRun *open = nullptr;
    return open;
}

uint32_t MarkOf(const FieldsRun &run, size_t i) {
    return kst::LoadLE32(run.records->data() + i * kTableWriteFieldSize + kKeepMarkOffset);
}
void SetMark(FieldsRun &run, size_t i, uint32_t mark) {
    kst::StoreLE32(run.records->data() + i * kTableWriteFieldSize + kKeepMarkOffset, mark);
}
std::string NameOf(const FieldsRun &run, size_t i) {
    const char *name = reinterpret_cast<const char *>(run.records->data() + i * kTableWriteFieldSize + kNameOffset);
    return std::string(name, strnlen(name, kNameBytes - 1));
}

// The name of the new field: text 241, numbered 0, 1, ... while the table
// has a field of that name.
std::string NewFieldName(const FieldsRun &run) {
    const std::string base = LoadTextString(IDS_NEW_FIELD_NAME).substr(0, kNameBytes - 1);
    std::string name = base;
    for (int n = 0; JoinFindFieldByName(run.join, name.c_str(), run.table) != 0 && n < 100000; ++n)
        name = (base + std::to_string(n)).substr(0, kNameBytes - 1);
    return name;
}

void PostSelectionChange(HWND dialog) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFieldsList, LBN_SELCHANGE),
                 LPARAM(GetDlgItem(dialog, kFieldsList).Value()));
}

void ShowButton(HWND dialog, int id, bool shown) {
    HWND button = GetDlgItem(dialog, id);
    EnableWindow(button, shown ? TRUE : FALSE);
    ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
}

bool Initialise(HWND dialog, FieldsRun &run) {
    HWND frame = AppState().mainFrame;
    CenterWindowOver(dialog, frame && IsWindowVisible(frame) ? frame : HWND());
    ShowButton(dialog, kRemoveButton, false);
    ShowButton(dialog, kAddButton, run.canAdd);
    char intro[kIntroMax + 1] = {};
    if (LoadTextQuiet(IDS_TABLE_FIELDS_INTRO, intro, sizeof intro) == 0)
        return false;
    std::string table = JoinGetTableName(run.join, run.table) ? JoinGetTableName(run.join, run.table) : "";
    if (table.empty()) {
        const ATableDescriptor *t = JoinGetTable(run.join, run.table);
        const std::string path = t ? t->path : "";
        const size_t slash = path.find_last_of("\\/");
        table = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    for (char &c : table)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const MsgArg args[] = {MsgArg(table.c_str())};
    char text[512] = {};
    FormatMessageText(intro, args, 1, text, sizeof text);
    SetDlgItemTextA(dialog, kFieldsText, text);
    HWND list = GetDlgItem(dialog, kFieldsList);
    for (size_t i = 0; i < run.count; ++i) {
        const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(NameOf(run, i).c_str()));
        if (item < 0)
            continue;
        SendMessageA(list, LB_SETITEMDATA, WPARAM(item), LPARAM(i));
        if (MarkOf(run, i) == kKeepShow)
            SendMessageA(list, LB_SETSEL, TRUE, item);
    }
    PostSelectionChange(dialog);
    return true;
}

void AddField(HWND dialog, FieldsRun &run) {
    HWND list = GetDlgItem(dialog, kFieldsList);
    const std::string name = NewFieldName(run);
    const LRESULT item = SendMessageA(list, LB_INSERTSTRING, 0, LPARAM(name.c_str()));
    if (item == LB_ERRSPACE) {
        HandleEmergencyMessages(3);
        return;
    }
    if (item < 0) {
        ShowMessageById(IDS_RESOURCE_DAMAGED, MB_OK | MB_ICONHAND);
        return;
    }
    // The record behind the last one: kept only when OK finds it selected.
    run.records->resize((run.count + 1) * kTableWriteFieldSize, 0);
    uint8_t *r = run.records->data() + run.count * kTableWriteFieldSize;
    std::memset(r, 0, kTableWriteFieldSize);
    const DriverInfo *drivers = JoinHooks().drivers;
    const uint32_t kind =
        drivers && run.driver >= 0 && run.driver < JoinHooks().driverCount ? drivers[run.driver].kind : 0;
    kst::StoreLE32(r + 4, kind);
    std::memcpy(r + kNameOffset, name.c_str(), name.size() + 1);
    SendMessageA(list, LB_SETITEMDATA, WPARAM(item), LPARAM(run.count));
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, item);
    PostSelectionChange(dialog);
    ShowButton(dialog, kAddButton, false);
    ShowButton(dialog, kRemoveButton, true);
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    SetFocus(list);
}

void RemoveField(HWND dialog, FieldsRun &run) {
    HWND list = GetDlgItem(dialog, kFieldsList);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (size_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)) == run.count) {
            SendMessageA(list, LB_DELETESTRING, WPARAM(i), 0);
            break;
        }
    run.records->resize(run.count * kTableWriteFieldSize);
    PostSelectionChange(dialog);
    ShowButton(dialog, kRemoveButton, false);
    ShowButton(dialog, kAddButton, run.canAdd);
}

int32_t Confirm(HWND dialog, FieldsRun &run) {
    HWND list = GetDlgItem(dialog, kFieldsList);
    int32_t result = kTableFieldsConfirmed;
    bool added = false;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const size_t record = size_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0));
        const bool selected = SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0;
        if (record >= run.count) {
            added = selected;
            if (selected) {
                SetMark(run, record, kKeepNew);
                result = kTableFieldsConfirmedWithNew;
            }
        } else {
            SetMark(run, record, selected ? kKeepYes : kKeepNo);
        }
    }
    if (!added)
        run.records->resize(run.count * kTableWriteFieldSize);
    return result;
}

INT_PTR CALLBACK TableFieldsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    FieldsRun *run = OpenFields();
    if (!run)
        return FALSE;
    if (message == WM_INITDIALOG) {
        if (!Initialise(dialog, *run))
            EndDialog(dialog, kTableFieldsCancelled);
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kFieldsList:
        if (code == LBN_SELCHANGE) {
            // A table needs at least one field with the drivers of this
            // program.
            const bool any = SendDlgItemMessageA(dialog, kFieldsList, LB_GETSELCOUNT, 0, 0) > 0;
            EnableWindow(GetDlgItem(dialog, IDOK), any ? TRUE : FALSE);
            if (!any)
                SetFocus(GetDlgItem(dialog, kFieldsList));
        } else if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, IDOK))) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        return TRUE;
    case kAddButton:
        AddField(dialog, *run);
        return TRUE;
    case kRemoveButton:
        RemoveField(dialog, *run);
        return TRUE;
    case IDOK:
        EndDialog(dialog, Confirm(dialog, *run));
        return TRUE;
    case IDCANCEL:
        run->records->resize(run->count * kTableWriteFieldSize);
        EndDialog(dialog, kTableFieldsCancelled);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int32_t RunTableFieldsDialog(AJoin *join, TableID table, std::vector<uint8_t> *records) {
    const ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || !records)
        return kTableFieldsCancelled;
    FieldsRun run{join, table, records, records->size() / kTableWriteFieldSize, t->driverIndex, false};
    records->resize(run.count * kTableWriteFieldSize);
    run.canAdd = t->driverIndex >= 0 && XIsSupported(t->driverIndex, kSlotAlterTable) != 0;
    FieldsRun *outer = OpenFields();
    OpenFields() = &run;
    const INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_TABLE_FIELDS),
                                                  GetMessageParentWindow(), TableFieldsProc, 0);
    OpenFields() = outer;
    return result > 0 ? int32_t(result) : kTableFieldsCancelled;
}

bool TableFieldsDialogHook(AJoin *join, TableID table, std::vector<uint8_t> *records) {
    return RunTableFieldsDialog(join, table, records) != kTableFieldsCancelled;
}
