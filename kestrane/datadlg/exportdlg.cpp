// The export dialog (see exportdlg.h): the family's save dialog with the
// field lists of template 32737 and a hook of its own, which passes what it
// does not handle to the family's.
#include "kestrane/datadlg/exportdlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/datadlg/filetypes.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/savefile.h"
#include "kestrane/datadlg/textlayout.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int kNoticeLowMemory = 3; // HandleEmergencyMessages: the low-memory box
constexpr Templates kExportFileTemplates{32472, kExportDialog};
constexpr uint32_t kTextKindFixed = 1; // DriverInfo::textOptionsKind: fixed-length text
constexpr uint32_t kNoFieldLimit = 0xFFFF;
constexpr int kNameRoom = 256;
// Types of the export dialog: drivers that create tables, of both file
// classes; the drivers that copy on the server too when the document has
// a table they can copy from.
constexpr uint32_t kExportFileTypeFlags = 0x14000003u;
constexpr uint32_t kTypesServerCopy = 0x100000u;
constexpr int32_t kCapabilityServerQuery = 65;

struct ExportDialogState : OpenFileDialogState {
    AJoin *join = nullptr;
    AExportSpec *spec = nullptr;
    uint32_t recordChoice = 0;
    ATableSource chosen{};
    std::vector<FieldID> fields; // the fields exported, when confirmed
};

ExportDialogState *StateOf(HWND dialog) { return static_cast<ExportDialogState *>(OpenDialogStateOf(dialog)); }

LRESULT Send(HWND dialog, int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return SendDlgItemMessageA(dialog, id, message, w, l);
}

std::string DisplayName(AJoin *join, FieldID field) {
    char name[kNameRoom] = {};
    JoinFieldDisplayName(join, field, name, sizeof name, JoinGetTableCount(join) > 1 ? 1 : 0);
    return name;
}

bool AddChosen(HWND dialog, AJoin *join, FieldID field) {
    const LRESULT at = Send(dialog, kExportChosen, LB_ADDSTRING, 0, LPARAM(DisplayName(join, field).c_str()));
    if (at < 0) {
        HandleEmergencyMessages(kNoticeLowMemory);
        return false;
    }
    Send(dialog, kExportChosen, LB_SETITEMDATA, WPARAM(at), LPARAM(field));
    return true;
}

std::vector<FieldID> ChosenFields(HWND dialog) {
    std::vector<FieldID> out;
    const int32_t n = int32_t(Send(dialog, kExportChosen, LB_GETCOUNT));
    for (int32_t i = 0; i < n; ++i)
        out.push_back(FieldID(uint32_t(Send(dialog, kExportChosen, LB_GETITEMDATA, WPARAM(i)))));
    return out;
}

const DriverInfo *SelectedDriver(const ExportDialogState *s) {
    const FileTypeEntry *type = SelectedFileType(s);
    const AppStateBlock &app = AppState();
    if (!type || (type->kind != kTypeDriver && type->kind != kTypeServerCopyDriver) || !app.driverTable ||
        type->data >= uint32_t(app.driverCount))
        return nullptr;
    return &app.driverTable[type->data];
}

void FillFields(HWND dialog, ExportDialogState *s) {
    const LRESULT at = Send(dialog, kExportTables, CB_GETCURSEL);
    const LRESULT data = at >= 0 ? Send(dialog, kExportTables, CB_GETITEMDATA, WPARAM(at)) : 0;
    const TableID table = data > 0 ? TableID(uint32_t(data) >> 16) : 1;
    Send(dialog, kExportFields, LB_RESETCONTENT);
    if (!IsTableRestricted(s->join, table))
        FillJoinFieldList(s->join, table, dialog, kExportFields, 0);
    EnableWindow(GetDlgItem(dialog, kExportAdd), FALSE);
}

void AddSelected(HWND dialog, ExportDialogState *s) {
    const int32_t n = int32_t(Send(dialog, kExportFields, LB_GETCOUNT));
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < n; ++i)
        if (Send(dialog, kExportFields, LB_GETSEL, WPARAM(i)) > 0)
            rows.push_back(i);
    if (rows.empty())
        return;
    if (const DriverInfo *driver = SelectedDriver(s)) {
        const int32_t limit = DriverFieldLimit(*driver);
        const int32_t have = int32_t(Send(dialog, kExportChosen, LB_GETCOUNT));
        if (limit >= 0 && have + int32_t(rows.size()) > limit) {
            ShowMessageById(kMsgExportTooManyFields, MB_OK | MB_ICONEXCLAMATION, driver->displayName, limit);
            return;
        }
    }
    SendMessageA(GetDlgItem(dialog, kExportChosen), WM_SETREDRAW, FALSE, 0);
    for (int32_t i : rows)
        if (!AddChosen(dialog, s->join, FieldID(uint32_t(Send(dialog, kExportFields, LB_GETITEMDATA, WPARAM(i))))))
            break;
    SendMessageA(GetDlgItem(dialog, kExportChosen), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(GetDlgItem(dialog, kExportChosen), nullptr, TRUE);
}

void RemoveSelected(HWND dialog) {
    for (int32_t i = int32_t(Send(dialog, kExportChosen, LB_GETCOUNT)) - 1; i >= 0; --i)
        if (Send(dialog, kExportChosen, LB_GETSEL, WPARAM(i)) > 0)
            Send(dialog, kExportChosen, LB_DELETESTRING, WPARAM(i));
    EnableWindow(GetDlgItem(dialog, kExportRemove), FALSE);
}

void Initialise(HWND dialog, ExportDialogState *s) {
    FillTableList(s->join, GetDlgItem(dialog, kExportTables), 0);
    // The current table's entry (the list leaves out restricted tables).
    const TableID current = s->spec->currentTable ? s->spec->currentTable : 1;
    const LRESULT entries = Send(dialog, kExportTables, CB_GETCOUNT);
    LRESULT chosen = 0;
    for (LRESULT i = 0; i < entries; ++i)
        if (TableID(uint32_t(Send(dialog, kExportTables, CB_GETITEMDATA, WPARAM(i))) >> 16) == current)
            chosen = i;
    Send(dialog, kExportTables, CB_SETCURSEL, WPARAM(chosen));
    for (const FieldMapRow &row : s->spec->rows)
        if (row.source != kFieldNone && row.source != 0 && JoinGetField(s->join, row.source) &&
            !IsTableRestricted(s->join, FieldTable(row.source)))
            if (!AddChosen(dialog, s->join, row.source))
                break;
    FillFields(dialog, s);
    EnableWindow(GetDlgItem(dialog, kExportRemove), FALSE);
    const bool foundSet = (s->recordChoice & kExportFoundSetThere) != 0;
    CheckRadioButton(dialog, kExportFoundSet, kExportAllRecords,
                     foundSet && (s->recordChoice & kExportChooseFoundSet) ? kExportFoundSet : kExportAllRecords);
    EnableWindow(GetDlgItem(dialog, kExportFoundSet), foundSet ? TRUE : FALSE);
}

const DriverInfo *DriverAt(int32_t index) {
    const AppStateBlock &app = AppState();
    return app.driverTable && index >= 0 && index < app.driverCount ? &app.driverTable[index] : nullptr;
}

// A driver on a connection carries the server-copy mark: its tables can be
// copied on their server.
bool CarriesServerCopyMark(const DriverInfo *driver) { return driver && driver->options != 0; }

// Whether a table of the join lies on a driver with the server-copy mark
// that takes queries: then the types that copy on the server are offered.
bool HasServerCopySource(AJoin *join) {
    for (uint16_t i = 1; i <= JoinGetTableCount(join); ++i) {
        const ATableDescriptor *t = JoinGetTable(join, i);
        if (t && CarriesServerCopyMark(DriverAt(t->driverIndex)) &&
            XIsSupported(t->driverIndex, kCapabilityServerQuery))
            return true;
    }
    return false;
}

// An export copied on the server: the fields come from one table on a
// driver with the server-copy mark, and a found set exported there may be
// sorted and found on that table alone. 0 when the rules hold, else the
// message told.
int32_t CheckServerCopyExport(const ExportDialogState *s, const std::vector<FieldID> &fields) {
    const TableID table = FieldTable(fields.front());
    const char *name = JoinGetTableName(s->join, table);
    int32_t message = 0;
    for (FieldID f : fields)
        if (FieldTable(f) != table)
            message = kMsgExportServerOneTable;
    const ATableDescriptor *t = JoinGetTable(s->join, table);
    if (!message && (!t || !CarriesServerCopyMark(DriverAt(t->driverIndex))))
        message = kMsgExportServerNeedsConnection;
    int32_t inFind = 0, inSort = 0;
    if (!message && s->recordChoice == 1 && FoundSetReferencedTables(s->join, &inFind, &inSort)) {
        if (inSort == -1)
            message = kMsgExportSortSeveralTables;
        else if (inSort != 0 && inSort != int32_t(table))
            message = kMsgExportSortOtherTable;
        else if (inFind == -1)
            message = kMsgExportFindSeveralTables;
        else if (inFind != 0 && inFind != int32_t(table))
            message = kMsgExportFindOtherTable;
    }
    if (message)
        ShowMessageById(message, MB_OK | MB_ICONEXCLAMATION, name ? name : "");
    return message;
}

// Found records copied on the server: a sort of the found set, or one the
// find carries, is not carried along; the user is told and the export
// goes on.
void WarnSortNotCarried(const ExportDialogState *s) {
    const StoredFindHooks &h = StoredFindServices();
    uint16_t findNumber = 0;
    const KeyExpression *key = nullptr;
    TableID main = 0;
    if (!h.foundSet || !h.foundSet(s->join, &findNumber, &key, &main))
        return;
    const StoredFind *find = findNumber ? JoinStoredFind(s->join, findNumber) : nullptr;
    if (key || (find && find->sortKey))
        ShowMessageById(kMsgExportSortNotCarried, MB_OK | MB_ICONINFORMATION);
}

// The field entries of the join behind fields, as descriptors.
std::vector<FieldDescriptor> Descriptors(AJoin *join, const std::vector<FieldID> &fields) {
    std::vector<FieldDescriptor> out;
    for (FieldID f : fields)
        if (const AFieldEntry *e = JoinGetField(join, f))
            out.push_back(e->desc);
    return out;
}

// Whether the type chosen stores the field of a list item (its item data).
bool ExportFieldStored(HWND dialog, uint32_t item) {
    const ExportDialogState *s = StateOf(dialog);
    const DriverInfo *driver = s ? SelectedDriver(s) : nullptr;
    if (!driver)
        return true;
    return DriverStoresType(*driver, JoinGetFieldType(s->join, FieldID(item)));
}

// The field lists draw a field the chosen type cannot store greyed; the
// type box's lines are told apart by the kinds of their entries.
void DrawExportField(HWND dialog, DRAWITEMSTRUCT *item) {
    const ExportDialogState *s = StateOf(dialog);
    std::vector<uint8_t> kinds;
    if (s)
        for (size_t i = 1; i < s->typeTable.size(); ++i)
            kinds.push_back(uint8_t(s->typeTable[i].kind));
    DrawImportFieldItem(dialog, item, kinds.data(), kinds.size(), ExportFieldStored);
}

bool IsFieldList(UINT id) { return id == kExportFields || id == kExportChosen; }

// The checks of a confirmed name: 0 to accept, 1 to keep the dialog open.
int32_t CheckExport(HWND dialog, ExportDialogState *s) {
    if (s->acceptState == kAcceptRefuseOnce || s->acceptState == kAcceptTakeNext)
        return AcceptChosenName(s);
    s->recordChoice = IsDlgButtonChecked(dialog, kExportFoundSet) == BST_CHECKED ? 1 : 0;
    std::vector<FieldID> fields = ChosenFields(dialog);
    if (fields.empty()) {
        ShowMessageById(kMsgExportNoField, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    for (FieldID f : fields)
        if (IsTableRestricted(s->join, FieldTable(f))) {
            ShowMessageById(IDS_TABLE_RESTRICTED, MB_OK | MB_ICONEXCLAMATION, JoinGetTableName(s->join, FieldTable(f)));
            return 1;
        }
    // A copy on the server takes every field as it is; its own rules hold.
    const FileTypeEntry *type = SelectedFileType(s);
    const bool serverCopy = type && type->kind == kTypeServerCopyDriver;
    if (serverCopy && CheckServerCopyExport(s, fields) != 0)
        return 1;
    const DriverInfo *driver = serverCopy ? nullptr : SelectedDriver(s);
    if (driver) {
        std::vector<uint16_t> types;
        for (FieldID f : fields)
            types.push_back(JoinGetFieldType(s->join, f));
        const size_t supported = SupportedFieldTypes(*driver, types);
        if (supported == 0) {
            ShowMessageById(kMsgExportNoneSupported, MB_OK | MB_ICONEXCLAMATION, driver->displayName);
            return 1;
        }
        if (supported < types.size() &&
            ShowMessageById(kMsgExportSomeUnsupported, MB_YESNO | MB_ICONQUESTION, driver->displayName) != IDYES)
            return 1;
        // Only the fields the type stores are exported.
        std::vector<FieldID> kept;
        for (size_t i = 0; i < fields.size(); ++i)
            if (DriverStoresType(*driver, types[i]))
                kept.push_back(fields[i]);
        fields.swap(kept);
    }
    // A fixed-length target: the stored layout when it has the same fields,
    // else one made from them; the layout dialog asked on accepting the
    // name starts from it.
    FixedTextOptions &fixed = s->fixedOptions;
    if (driver && driver->textOptionsKind == kTextKindFixed) {
        const std::vector<FieldDescriptor> d = Descriptors(s->join, fields);
        const bool keep = fixed.layout && fixed.entries == d.size() &&
                          !CopyLayoutTypesAndCompareNames(d.data(), int32_t(d.size()), fixed.layout);
        if (!keep) {
            FreeFixedLayout(fixed.layout);
            fixed.layout = MakeFixedLayoutFromFields(d.data(), int32_t(d.size()));
            fixed.entries = fixed.layout ? uint32_t(d.size()) : 0;
            if (!fixed.layout) {
                HandleEmergencyMessages(kNoticeLowMemory);
                return 1;
            }
        }
        fixed.count = uint32_t(d.size());
    } else {
        FreeFixedLayout(fixed.layout);
        fixed.layout = nullptr;
        fixed.entries = 0;
    }
    if (const int32_t refused = AcceptChosenName(s))
        return refused;
    if (serverCopy && s->recordChoice == 1)
        WarnSortNotCarried(s);
    s->fields = fields;
    return 0;
}

} // namespace

int32_t DriverFieldLimit(const DriverInfo &driver) {
    const int32_t limit = int32_t(driver.word494);
    return limit < 0 || uint32_t(limit) >= kNoFieldLimit ? -1 : limit;
}

bool DriverStoresType(const DriverInfo &driver, uint16_t type) {
    return type <= kFieldMemo2 && driver.types[type].supported;
}

size_t SupportedFieldTypes(const DriverInfo &driver, const std::vector<uint16_t> &types) {
    size_t n = 0;
    for (uint16_t t : types)
        n += DriverStoresType(driver, t) ? 1 : 0;
    return n;
}

UINT_PTR CALLBACK ExportDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT fileNameOK = RegisterWindowMessageA(FILEOKSTRINGA);
    if (message == WM_INITDIALOG) {
        const UINT_PTR r = SaveDialogHook(dialog, message, wParam, lParam);
        if (ExportDialogState *s = StateOf(dialog))
            Initialise(dialog, s);
        return r;
    }
    if (message == WM_MEASUREITEM && IsFieldList(UINT(wParam))) {
        MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 1;
    }
    if (message == WM_DRAWITEM && IsFieldList(UINT(wParam))) {
        DrawExportField(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return 1;
    }
    ExportDialogState *s = StateOf(dialog);
    if (!s)
        return SaveDialogHook(dialog, message, wParam, lParam);
    if (message == fileNameOK)
        return UINT_PTR(CheckExport(dialog, s));
    if (message == kMsgHelpContextQuery) {
        SetWindowLongA(dialog, DWL_MSGRESULT, kExportDialog); // the answer of a sent message
        return kExportDialog;
    }
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case kExportTables:
            if (code == CBN_SELCHANGE)
                FillFields(dialog, s);
            return 1;
        case cmb1:
            // The field lists are drawn by the type: drawn again.
            if (code == CBN_SELCHANGE || code == CBN_SELENDOK || code == CBN_CLOSEUP) {
                InvalidateRect(GetDlgItem(dialog, kExportFields), nullptr, TRUE);
                InvalidateRect(GetDlgItem(dialog, kExportChosen), nullptr, TRUE);
            }
            break;
        case kExportFields:
            if (code == LBN_SELCHANGE)
                EnableWindow(GetDlgItem(dialog, kExportAdd), Send(dialog, kExportFields, LB_GETSELCOUNT) > 0);
            else if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, kExportAdd)))
                AddSelected(dialog, s);
            return 1;
        case kExportAdd:
            AddSelected(dialog, s);
            return 1;
        case kExportRemove:
            RemoveSelected(dialog);
            return 1;
        case kExportChosen:
            if (code == LBN_SELCHANGE)
                EnableWindow(GetDlgItem(dialog, kExportRemove), Send(dialog, kExportChosen, LB_GETSELCOUNT) > 0);
            else if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, kExportRemove)))
                RemoveSelected(dialog);
            return 1;
        default:
            break;
        }
    }
    return SaveDialogHook(dialog, message, wParam, lParam);
}

int32_t RunExportFileDialog(AJoin *join, AExportSpec *spec, uint32_t recordChoice) {
    if (!join || !spec)
        return 0;
    ExportDialogState s;
    s.join = join;
    s.spec = spec;
    s.recordChoice = recordChoice;
    s.chosen.driverIndex = -1;
    s.result = &s.chosen;
    DelimitedTextOptions &text = s.delimitedOptions;
    FixedTextOptions &fixed = s.fixedOptions;
    text.separator = char(spec->delimited.separator ? spec->delimited.separator : ',');
    text.firstChoice = spec->delimited.firstChoice;
    text.option = spec->delimited.option;
    // A stored layout of the same fields is kept.
    if (!spec->fixed.fields.empty()) {
        fixed.layout = FixedLayoutEntries(spec->fixed);
        fixed.entries = fixed.layout ? uint32_t(spec->fixed.fields.size()) : 0;
        fixed.firstChoice = spec->fixed.firstChoice;
        fixed.option = spec->fixed.option;
    }
    DialogRequest request;
    request.typeFlags = kExportFileTypeFlags | (HasServerCopySource(join) ? kTypesServerCopy : 0);
    request.title = kTitleExport;
    request.templates = kExportFileTemplates;
    request.defaultDriver = spec->targetDriver;
    request.hook = ExportDialogHook;
    char name[kSourceNameLength + 1] = {};
    std::strncpy(name, spec->targetName.c_str(), kSourceNameLength);
    const int32_t ok = RunFileDialogOf(request, name, &s);
    if (ok) {
        spec->targetDriver = s.chosen.driverIndex;
        spec->targetName = s.chosen.fullName[0] ? s.chosen.fullName : name;
        spec->recordChoice = s.recordChoice;
        spec->rows.clear();
        for (FieldID f : s.fields)
            spec->rows.push_back(FieldMapRow{f, kFieldNone});
        spec->delimited.separator = uint8_t(text.separator);
        spec->delimited.firstChoice = text.firstChoice;
        spec->delimited.option = text.option;
        FixedLayoutFromEntries(fixed.layout, fixed.entries, &spec->fixed);
        spec->fixed.firstChoice = fixed.firstChoice;
        spec->fixed.option = fixed.option;
        CloseTableSource(&s.chosen);
    }
    return ok;
}
