// The delimited-text options dialog and the fixed-length layout dialog
// (see textlayout.h). The layout dialog edits its rows in a grid window;
// its state is one program-wide record, so one layout dialog runs at a
// time.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/textlayout.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"

namespace {

constexpr int kLowMemory = 3; // HandleEmergencyMessages: the low-memory box
constexpr int32_t kRowPadding = 4;
constexpr uint32_t kLayoutGridStyle = kGridVertScroll | kGridColumnResize;
// Posted to the layout dialog: the current cell goes back to a row whose
// name is used elsewhere (wParam the row).
constexpr UINT kMsgBackToRow = WM_APP + 1;
// An edit of the grid began or ended (the grid's edit-control notices).
constexpr UINT kGwnEditEnded = kGwnEditLostFocus;

// ---------------------------------------------------------------------------
// Delimited text.

char SeparatorOf(HWND dialog) {
    if (IsDlgButtonChecked(dialog, kSeparatorComma) == BST_CHECKED)
        return ',';
    if (IsDlgButtonChecked(dialog, kSeparatorSpace) == BST_CHECKED)
        return ' ';
    if (IsDlgButtonChecked(dialog, kSeparatorTab) == BST_CHECKED)
        return '\t';
    if (IsDlgButtonChecked(dialog, kSeparatorSemicolon) == BST_CHECKED)
        return ';';
    char typed[4] = {};
    GetDlgItemTextA(dialog, kSeparatorEdit, typed, sizeof typed);
    return typed[0];
}

void InitDelimited(HWND dialog, const DelimitedTextOptions &o) {
    int radio = kSeparatorOther;
    switch (o.separator) {
    case ',':
        radio = kSeparatorComma;
        break;
    case ' ':
        radio = kSeparatorSpace;
        break;
    case '\t':
        radio = kSeparatorTab;
        break;
    case ';':
        radio = kSeparatorSemicolon;
        break;
    default: {
        const char typed[2] = {o.separator, 0};
        SetDlgItemTextA(dialog, kSeparatorEdit, typed);
        break;
    }
    }
    SendDlgItemMessageA(dialog, kSeparatorEdit, EM_LIMITTEXT, 1, 0);
    CheckRadioButton(dialog, kSeparatorComma, kSeparatorSemicolon, radio);
    CheckRadioButton(dialog, kTextChoiceFirst, kTextChoiceSecond, o.firstChoice ? kTextChoiceSecond : kTextChoiceFirst);
    CheckDlgButton(dialog, kTextOptionCheck, o.option ? BST_CHECKED : BST_UNCHECKED);
}

// ---------------------------------------------------------------------------
// The layout dialog.

struct LayoutDialogState {
    HWND dialog{};
    HWND grid{};
    FixedTextOptions *options = nullptr;
    int32_t forImport = 0;
    int32_t row = -1;    // the row the user is in
    int32_t column = -1; // a start or width cell being edited, else -1
    int32_t number = -1; // its number before the edit
    bool shiftPending = false;
    std::vector<std::string> typeNames; // by type code, "" when not offered
};
LayoutDialogState &Layout() {
    static LayoutDialogState state;
    return state;
}

std::string TypeName(uint32_t type) {
    const auto &names = Layout().typeNames;
    return type < names.size() ? names[type] : std::string();
}
int32_t TypeOfName(const std::string &name) {
    const auto &names = Layout().typeNames;
    for (size_t t = 0; t < names.size(); ++t)
        if (!name.empty() && names[t] == name)
            return int32_t(t);
    return -1;
}

LRESULT Grid(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(Layout().grid, message, wParam, lParam);
}
int32_t RowCount() { return int32_t(Grid(kGwCount, 0)); }
std::string Cell(int32_t column, int32_t row) {
    std::string text;
    Grid(kGwGetText, GridMakeLong(column, row), LPARAM(&text));
    return text;
}
// Writes a cell without moving what the user sees.
void SetCell(int32_t column, int32_t row, const std::string &text) {
    Grid(kGwColumn, WPARAM(column), 1);
    Grid(kGwRow, WPARAM(row), 1);
    Grid(kGwSetText, 0, LPARAM(text.c_str()));
}
int32_t CurrentColumn() { return int32_t(Grid(kGwColumn, WPARAM(-2))); }
int32_t CurrentRow() { return int32_t(Grid(kGwRow, WPARAM(-2))); }
void GoTo(int32_t column, int32_t row) {
    Grid(kGwColumn, WPARAM(column), 1);
    Grid(kGwRow, WPARAM(row), 1);
}

std::vector<LayoutRow> ReadRows() {
    std::vector<LayoutRow> rows;
    const int32_t n = RowCount();
    for (int32_t r = 0; r < n; ++r)
        rows.push_back(
            LayoutRow{Cell(kLayoutName, r), Cell(kLayoutType, r), Cell(kLayoutStart, r), Cell(kLayoutWidth, r)});
    return rows;
}

// Rows up to at least row + 50.
void KeepSpareRows(int32_t row) {
    const int32_t column = CurrentColumn(), current = CurrentRow();
    bool added = false;
    while (RowCount() <= row + kLayoutSpareRows) {
        Grid(kGwAddRow, 0, 1);
        added = true;
    }
    if (added)
        GoTo(column, current);
}

void ApplyStartShift() {
    LayoutDialogState &s = Layout();
    if (!s.shiftPending)
        return;
    s.shiftPending = false;
    if (s.row < 0 || s.column < 0)
        return;
    const int32_t column = CurrentColumn(), current = CurrentRow();
    std::vector<LayoutRow> rows = ReadRows();
    const std::vector<LayoutRow> before = rows;
    RenumberLayoutStarts(&rows, size_t(s.row), s.column, s.number);
    for (size_t r = size_t(s.row) + 1; r < rows.size(); ++r)
        if (rows[r].start != before[r].start)
            SetCell(kLayoutStart, int32_t(r), rows[r].start);
    GoTo(column, current);
    InvalidateRect(s.grid, nullptr, TRUE);
    // The edited cell's number is the one later edits measure from.
    s.number = LayoutCellNumber(Cell(s.column, s.row));
}

void ShowDuplicate(const std::string &name) { ShowMessageById(kMsgLayoutNameTwice, MB_OK | MB_ICONSTOP, name.c_str()); }

// The rows of a layout (normalised) with the column after the last field
// in the start cells of the spare rows; without one, one text row at 1.
void FillLayoutRows() {
    LayoutDialogState &s = Layout();
    FixedTextOptions &o = *s.options;
    Grid(kGwClear, 1);
    int32_t next = 1;
    if (o.layout && o.entries) {
        NormaliseFixedLayout(o.layout, o.entries);
        const std::vector<LayoutRow> rows = LayoutRowsOf(o.layout, o.entries, TypeName);
        for (const LayoutRow &row : rows) {
            Grid(kGwAddRow, 0, 1);
            Grid(kGwColumn, kLayoutName, 1);
            Grid(kGwSetText, 0, LPARAM(row.name.c_str()));
            Grid(kGwColumn, kLayoutType, 1);
            Grid(kGwSetText, 0, LPARAM(row.type.c_str()));
            Grid(kGwColumn, kLayoutStart, 1);
            Grid(kGwSetText, 0, LPARAM(row.start.c_str()));
            Grid(kGwColumn, kLayoutWidth, 1);
            Grid(kGwSetText, 0, LPARAM(row.width.c_str()));
            next = LayoutCellNumber(row.start) + LayoutCellNumber(row.width);
        }
        const std::string after = std::to_string(next);
        for (int32_t i = 0; i <= kLayoutSpareRows; ++i) {
            Grid(kGwAddRow, 0, 1);
            Grid(kGwColumn, kLayoutStart, 1);
            Grid(kGwSetText, 0, LPARAM(after.c_str()));
        }
    } else {
        for (int32_t i = 0; i <= kLayoutSpareRows; ++i)
            Grid(kGwAddRow, 0, 1);
        SetCell(kLayoutType, 0, TypeName(kFieldText));
        SetCell(kLayoutStart, 0, "1");
    }
    Grid(kGwHome);
    Grid(kGwShowCurrent, 0);
    s.row = 0;
    s.column = -1;
    s.shiftPending = false;
}

bool InitLayout(HWND dialog) {
    LayoutDialogState &s = Layout();
    s.dialog = dialog;
    HWND placeholder = GetDlgItem(dialog, kLayoutPlaceholder);
    RECT area{};
    GetWindowRect(placeholder, &area);
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT *>(&area), 2);
    ShowWindow(placeholder, SW_HIDE);
    EnableWindow(placeholder, FALSE);
    // Row height: the dialog font's character height less its external
    // leading, plus four pixels; the grid holds whole rows.
    TEXTMETRICA tm{};
    if (HDC dc = GetDC(dialog)) {
        HGDIOBJ old = SelectObject(dc, HGDIOBJ::FromValue(uint32_t(SendMessageA(dialog, WM_GETFONT, 0, 0))));
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
    }
    const int32_t rowHeight = std::max<int32_t>(tm.tmHeight - tm.tmExternalLeading + kRowPadding, 1);
    area.bottom = area.top + (area.bottom - area.top) / rowHeight * rowHeight;
    RegisterGridWindowClass();
    s.grid = CreateGridWindow(dialog, area, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kLayoutGridStyle);
    if (!s.grid)
        return false;
    SetWindowLongA(s.grid, GWL_ID, kLayoutGrid);
    // The type names of the type cells.
    HWND types = GetDlgItem(dialog, kLayoutTypeBox);
    FillFieldTypeList(types, FixedLengthTextDriver());
    s.typeNames.assign(kFieldBool + 1, std::string());
    const int32_t offered = int32_t(SendMessageA(types, CB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < offered; ++i) {
        char name[64] = {};
        SendMessageA(types, CB_GETLBTEXT, WPARAM(i), LPARAM(name));
        const int32_t type = TypeIdToFieldType(int32_t(SendMessageA(types, CB_GETITEMDATA, WPARAM(i), 0)));
        if (type >= 0 && size_t(type) < s.typeNames.size())
            s.typeNames[size_t(type)] = name;
    }
    // Columns: the type column as wide as the type box, the start column as
    // control 103, the name column and the width column share the rest.
    RECT typeBox{}, startBox{};
    GetWindowRect(types, &typeBox);
    GetWindowRect(GetDlgItem(dialog, kLayoutStartBox), &startBox);
    const int32_t typeWidth = typeBox.right - typeBox.left;
    const int32_t startWidth = startBox.right - startBox.left;
    const int32_t nameWidth = std::max<int32_t>((area.right - area.left - typeWidth - startWidth) / 2, 20);
    const int32_t widths[kLayoutColumns] = {nameWidth, typeWidth, startWidth, -1};
    for (int32_t c = 0; c < kLayoutColumns; ++c) {
        char title[64] = {};
        LoadResString(kLayoutTitleIds[c], title, sizeof title);
        Grid(kGwAddColumn, WPARAM(widths[c]), LPARAM(title));
        if (c == kLayoutName)
            Grid(kGwTextLimit, kLayoutNameRoom);
        if (c == kLayoutType)
            Grid(kGwSetEditor, 1, LPARAM(types.Value()));
    }
    Grid(kGwAddRow, WPARAM(rowHeight), 1);
    FillLayoutRows();
    CheckRadioButton(dialog, kTextChoiceFirst, kTextChoiceSecond,
                     s.options->firstChoice ? kTextChoiceSecond : kTextChoiceFirst);
    CheckDlgButton(dialog, kTextOptionCheck, s.options->option ? BST_CHECKED : BST_UNCHECKED);
    if (!s.forImport)
        EnableWindow(GetDlgItem(dialog, kTextOptionCheck), FALSE);
    ShowWindow(s.grid, SW_SHOW);
    return true;
}

void OnCellMoved(int32_t column, int32_t row) {
    LayoutDialogState &s = Layout();
    KeepSpareRows(row);
    ApplyStartShift();
    if (row != s.row) {
        if (s.row >= 0 && LayoutNameUsedElsewhere(ReadRows(), size_t(s.row))) {
            ShowDuplicate(Cell(kLayoutName, s.row));
            PostMessageA(s.dialog, kMsgBackToRow, WPARAM(s.row), 0);
            return;
        }
        if (Cell(kLayoutName, row).empty() && Cell(kLayoutType, row).empty()) {
            const int32_t c = CurrentColumn(), r = CurrentRow();
            SetCell(kLayoutType, row, TypeName(kFieldText));
            GoTo(c, r);
        }
        s.row = row;
    }
    s.column = (column == kLayoutStart || column == kLayoutWidth) ? column : -1;
    s.number = s.column >= 0 ? LayoutCellNumber(Cell(column, row)) : -1;
}

// OK: the rows read into a new layout. False keeps the dialog open.
bool AcceptLayout() {
    LayoutDialogState &s = Layout();
    FixedTextOptions &o = *s.options;
    Grid(kGwEndEdit, 0);
    const std::vector<LayoutRow> rows = ReadRows();
    const int32_t current = CurrentRow();
    if (current >= 0 && LayoutNameUsedElsewhere(rows, size_t(current))) {
        ShowDuplicate(rows[size_t(current)].name);
        return false;
    }
    std::vector<FixedFieldInfo> entries;
    int32_t column = 0;
    const int32_t message = ReadLayoutRows(rows, TypeOfName, FixedLengthTextDriver(), o.count, &entries, &column);
    if (message == kMsgLayoutMissing) {
        char title[64] = {};
        LoadResString(kLayoutTitleIds[column], title, sizeof title);
        ShowMessageById(message, MB_OK | MB_ICONEXCLAMATION, title);
    } else if (message == kMsgLayoutTooFew) {
        ShowMessageById(message, MB_OK | MB_ICONEXCLAMATION, int32_t(o.count));
    } else if (message) {
        ShowMessageById(message, MB_OK | MB_ICONEXCLAMATION);
    }
    if (message) {
        InvalidateRect(s.grid, nullptr, TRUE);
        return false;
    }
    uint8_t *layout = AllocFixedLengthFieldInfo(int32_t(entries.size()));
    if (!layout) {
        HandleEmergencyMessages(kLowMemory);
        EndDialog(s.dialog, 0);
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        EncodeFixedFieldInfo(entries[i], layout + i * kFixedFieldInfoSize);
    FreeFixedLayout(o.layout);
    o.layout = layout;
    o.entries = o.count = uint32_t(entries.size());
    o.firstChoice = IsDlgButtonChecked(s.dialog, kTextChoiceSecond) == BST_CHECKED ? 1 : 0;
    o.option = IsDlgButtonChecked(s.dialog, kTextOptionCheck) == BST_CHECKED ? 1 : 0;
    return true;
}

void CancelLayout() {
    LayoutDialogState &s = Layout();
    s.options->count = 0;
    if (s.forImport) {
        FreeFixedLayout(s.options->layout);
        s.options->layout = nullptr;
        s.options->entries = 0;
    }
}

// Check box 113: the file's own layout read by the driver.
void ReadLayoutFromFile() {
    LayoutDialogState &s = Layout();
    ApplyStartShift();
    FixedTextOptions &o = *s.options;
    if (!o.fileName || IsDlgButtonChecked(s.dialog, kTextOptionCheck) != BST_CHECKED)
        return;
    OpenOptions set{};
    const int32_t rc = ExtGetFixedFields(o.fileName, &set);
    uint8_t *read = FixedEntries(&set);
    if (rc != 0 || !read || set.word[1] == 0) {
        FreeFixedLayout(read);
        DbErrorRecord error;
        error.code = rc ? rc : kDbNotAvailable;
        error.tableName = o.fileName;
        ReportDbError(&error);
        CheckDlgButton(s.dialog, kTextOptionCheck, BST_UNCHECKED);
        EnableWindow(GetDlgItem(s.dialog, kTextOptionCheck), FALSE);
        return;
    }
    FreeFixedLayout(o.layout);
    o.layout = read;
    o.entries = set.word[1];
    FillLayoutRows();
    InvalidateRect(s.grid, nullptr, TRUE);
}

} // namespace

INT_PTR CALLBACK DelimitedOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardHelpRequest(dialog, message, wParam))
        return 1;
    auto *o = reinterpret_cast<DelimitedTextOptions *>(GetWindowLongPtrA(dialog, GWL_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, GWL_USERDATA, LONG_PTR(lParam));
        if (lParam)
            InitDelimited(dialog, *reinterpret_cast<DelimitedTextOptions *>(lParam));
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == kSeparatorEdit && HIWORD(wParam) == EN_CHANGE &&
            GetWindowTextLengthA(GetDlgItem(dialog, kSeparatorEdit)) > 0) {
            CheckRadioButton(dialog, kSeparatorComma, kSeparatorSemicolon, kSeparatorOther);
            return 1;
        }
        if (LOWORD(wParam) == IDOK && o) {
            const char separator = SeparatorOf(dialog);
            if (separator == '"') {
                const char shown[2] = {separator, 0};
                ShowMessageById(kMsgSeparatorQuote, MB_OK | MB_ICONEXCLAMATION, shown);
                return 1;
            }
            o->separator = separator;
            o->firstChoice = IsDlgButtonChecked(dialog, kTextChoiceSecond) == BST_CHECKED ? 1 : 0;
            o->option = IsDlgButtonChecked(dialog, kTextOptionCheck) == BST_CHECKED ? 1 : 0;
            EndDialog(dialog, 1);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return 1;
        }
        return 0;
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWL_USERDATA, 0);
        return 0;
    default:
        return 0;
    }
}

INT_PTR CALLBACK FixedLayoutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LayoutDialogState &s = Layout();
    auto answer = [&](LRESULT value) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, LONG_PTR(value));
        return INT_PTR(1);
    };
    switch (message) {
    case WM_INITDIALOG:
        if (!InitLayout(dialog)) {
            HandleEmergencyMessages(kLowMemory);
            EndDialog(dialog, 0);
        }
        return 1;
    case kMsgHelpContextQuery:
        return answer(kFixedLayoutDialog);
    case kGwnCellMoved:
        OnCellMoved(int32_t(lParam & 0xFFFF), int32_t(uint32_t(lParam) >> 16));
        return answer(1);
    case kGwnEditChanged:
        return 1;
    case kGwnEditEnded:
        if (s.column == kLayoutStart || s.column == kLayoutWidth)
            s.shiftPending = true;
        return 1;
    case kGwnEscape:
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return 1;
    case kGwnAllowTab:
        return answer(1);
    case kMsgBackToRow:
        Grid(kGwColumn, kLayoutName, 1);
        Grid(kGwRow, wParam, 1);
        Grid(kGwShowCurrent, 0);
        s.row = int32_t(wParam);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (AcceptLayout())
                EndDialog(dialog, 1);
            return 1;
        case IDCANCEL:
            CancelLayout();
            EndDialog(dialog, 0);
            return 1;
        case kHelpButtonId:
            if (HWND main = AppState().mainFrame)
                PostMessageA(main, WM_COMMAND, IDM_HELP_COMMAND, 0);
            return 1;
        case kTextOptionCheck:
            if (s.forImport)
                ReadLayoutFromFile();
            return 1;
        default:
            return 0;
        }
    case WM_DESTROY:
        s.dialog = HWND();
        s.grid = HWND();
        return 0;
    default:
        return 0;
    }
}

int32_t RunDelimitedOptionsDialog(DelimitedTextOptions *options) {
    if (!options)
        return 0;
    return RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kDelimitedOptionsDialog),
                                  GetMessageParentWindow(), DelimitedOptionsDlgProc, LPARAM(options)) == 1
               ? 1
               : 0;
}

int32_t RunFixedLayoutDialog(FixedTextOptions *options, int32_t forImport) {
    LayoutDialogState &s = Layout();
    if (!options || s.dialog)
        return 0;
    s = LayoutDialogState{};
    s.options = options;
    s.forImport = forImport;
    const INT_PTR rc = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kFixedLayoutDialog),
                                              GetMessageParentWindow(), FixedLayoutDlgProc, 0);
    s = LayoutDialogState{};
    return rc == 1 ? 1 : 0;
}
