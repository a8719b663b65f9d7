// The filters dialogs: "FILTERS" lists the book's filters, applies the
// chosen one (or none), deletes one and leads to "NEWFILTER", which makes,
// edits or copies a filter as a grid of lines (section, field, test, value,
// connective). The grid shows section and field names; the record keeps
// tab ids and field numbers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/section.h"
#include "alm32b/sectlist.h"
#include "book/tables/filtergrid.h"
#include "book/tables/tables_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kName = 2, kSection = 3, kField = 4, kTest = 5, kValue = 6, kOp = 7, kLines = 8, kShow = 9;
constexpr size_t kIdSize = 8;
constexpr int kMaxLines = 20;
constexpr uint32_t kAnyField = 0xFFFFFFFFu;
constexpr int kAnyFieldType = RS_FIELD_TEXT;

// "FILTERS"
constexpr int kList = 101, kNew = 104, kEdit = 105, kCopy = 106, kDelete = 107;
// "NEWFILTER"
constexpr int kNameEdit = 107, kGrid = 101, kShowBox = 102, kInsertButton = 104, kDeleteButton = 105;
constexpr int kNameLimit = 30;

constexpr UINT kStrNoFilter = 26090, kStrAnyField = 26110, kStrAnyFieldName = 40002;
constexpr UINT kStrClose = 1702, kMsgDelete = 1522;
constexpr UINT kStrEditCaption = 26000, kStrCopyCaption = 26001, kStrFirstTitle = 26010;
constexpr UINT kStrAndItem = 26020, kStrOrItem = 26021;
constexpr UINT kMsgNoLine = 24050, kMsgField = 24051, kMsgTest = 24052, kMsgConnective = 24054, kMsgNameUsed = 24055,
               kMsgNoName = 24057;
constexpr UINT kFilterPrivateMeasure = 1162; // the book's own measure message
constexpr LONG kHelpFilters = 450, kHelpNew = 870, kHelpEdit = 1020, kHelpCopy = 1030;
constexpr uint32_t kAddressKind = 0x400;
constexpr char kSectionLibrary[] = "ALM32S.DLL", kFieldLabel[] = "AlsGetFieldLabel";

// The tests offered for a field, by its type: the first and last string.
struct TestRange {
    UINT first, last;
    int valueKind;
};
TestRange TestsFor(int type) {
    switch (type) {
    case RS_FIELD_BOOL:
        return {26060, 26061, 6};
    case RS_FIELD_TEXT:
        return {26040, 26047, 6};
    case RS_FIELD_DATETIME:
        return {26054, 26059, 4};
    case RS_FIELD_COLOUR:
        return {26062, 26063, 6};
    default:
        return {26048, 26053, 6};
    }
}

MEMTABLE *FilterTable(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    return inst ? inst->tables.filters : nullptr;
}

// A filter record found by its name: null none, RS_FAILED_RECORD failure.
MEMREC *FindByName(MEMTABLE *table, const char *name) {
    return RsFindRecord(table, kName, name, static_cast<uint32_t>(std::strlen(name) + 1));
}

bool ReadOnly(MEMTABLE *table) {
    const uint32_t access = RsGetTableAccess(table);
    return access == 1 || access == 2;
}

// The help query: the module and help file into its block, the topic as
// the message's result.
// ---- Field names of a section's entries -----------------------------------------------

struct SectionFields {
    PSECTIONINST section = nullptr;
    MEMTABLE *table = nullptr;
};

// The section whose tab has that name (case ignored), through the tab's
// divider link; empty when no tab has it.
SectionFields SectionNamed(HWND window, const char *name) {
    PBOOKINST inst = TablesInstance(window);
    for (PSECTIONINST s = inst ? inst->pFirstSection : nullptr; s && name; s = s->next) {
        if (!s->fDivider || !s->record)
            continue;
        const auto *tab = static_cast<const char *>(RsGetField(s->record, kName));
        if (!tab || lstrcmpiA(tab, name) != 0)
            continue;
        auto *data = static_cast<PDIVIDERDATA>(s->typeData);
        PSECTIONINST section = data ? data->divided : nullptr;
        return {section, section ? section->mainTable : nullptr};
    }
    return {};
}

using FieldLabel = int32_t (*)(PSECTIONINST, uint32_t, LPSTR, uint32_t);

// Calls back each field a user may choose, with its number and name.
template <typename Each> void ForEachField(const SectionFields &s, Each each) {
    if (!s.table)
        return;
    FieldLabel label = nullptr;
    if (RsGetTableType(s.table) == kAddressKind)
        if (HMODULE library = GetModuleHandleA(kSectionLibrary))
            label = reinterpret_cast<FieldLabel>(GetProcAddress(library, kFieldLabel));
    char name[256];
    for (uint32_t i = 0;; ++i) {
        name[0] = '\0';
        const int32_t more =
            label ? label(s.section, i, name, sizeof name) : RsGetFieldName(s.table, i, name, sizeof name);
        if (!more)
            return;
        if (!name[0] || RsIsFieldHidden(s.table, i))
            continue;
        each(i, name);
    }
}

// One line's stored field number as its name, or the name back as the
// number ("%u"); false when the item names nothing.
bool FieldToName(const SectionFields &s, const char *number, std::string *out) {
    uint32_t n = 0;
    if (!PlTextToUnsigned(number, &n))
        return false;
    if (n == kAnyField) {
        TablesString any = TablesLoadString(kStrAnyField);
        *out = any ? any.get() : "";
        return any != nullptr;
    }
    bool found = false;
    ForEachField(s, [&](uint32_t i, const char *name) {
        if (!found && i == n) {
            *out = name;
            found = true;
        }
    });
    return found;
}

bool NameToField(const SectionFields &s, const char *text, std::string *out) {
    TablesString any = TablesLoadString(kStrAnyField);
    if (any && lstrcmpiA(any.get(), text) == 0) {
        *out = std::to_string(kAnyField);
        return true;
    }
    bool found = false;
    ForEachField(s, [&](uint32_t i, const char *name) {
        if (!found && lstrcmpiA(name, text) == 0) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%u", i);
            *out = digits;
            found = true;
        }
    });
    return found;
}

// The items of a list form.
std::vector<std::string> Items(const char *list, uint32_t count) {
    std::vector<std::string> items;
    for (const char *p = list; p && *p && items.size() < count; p += std::strlen(p) + 1)
        items.emplace_back(p);
    return items;
}

std::string ListOf(const std::vector<std::string> &items) {
    std::string list;
    for (const std::string &item : items)
        list.append(item.c_str(), item.size() + 1);
    return list + '\0';
}

// Converts a field list line by line, each with its line's section name:
// to names (toNames) or back to numbers. False when a line's section is
// not found.
bool ConvertFields(HWND window, const std::vector<std::string> &sections, const std::vector<std::string> &fields,
                   bool toNames, std::string *list) {
    std::vector<std::string> out;
    for (size_t k = 0; k < fields.size() && k < sections.size(); ++k) {
        SectionFields s = SectionNamed(window, sections[k].c_str());
        if (!s.table)
            return false;
        std::string item;
        if (toNames ? FieldToName(s, fields[k].c_str(), &item) : NameToField(s, fields[k].c_str(), &item))
            out.push_back(item);
    }
    *list = ListOf(out);
    return true;
}

// ---- "NEWFILTER" ---------------------------------------------------------------------

struct NewFiltDialog {
    HWND dialog{};
    HWND owner{};
    LPSTR name = nullptr; // the caller's buffer
    uint32_t size = 0;
    int mode = 0;
    MEMREC *record = nullptr;
};

OpenDialogList<NewFiltDialog> &NewFiltDialogs() {
    static OpenDialogList<NewFiltDialog> list;
    return list;
}

HWND GridOf(HWND dialog) { return GetDlgItem(dialog, kGrid); }

HWND ColumnList(HWND grid, int column) {
    auto combo = HWND::FromValue(static_cast<uint32_t>(SendMessageA(grid, kGridColumnCombo, column, 0)));
    return combo ? HWND::FromValue(static_cast<uint32_t>(SendMessageA(combo, kGridSetCell, 0, 0))) : HWND{};
}

std::string Cell(HWND grid, int row, int column) {
    char text[kGridCellText] = "";
    if (SendMessageA(grid, kGridGetCell, static_cast<WPARAM>(row * kGridColumns + column),
                     reinterpret_cast<LPARAM>(text)) < 0)
        return std::string();
    return text;
}

LRESULT FindItem(HWND list, const std::string &text) {
    return text.empty() ? LB_ERR
                        : SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
}

// Fills the field and test lists for a row from its section and field cells.
void RefillRow(NewFiltDialog *d, int row) {
    HWND grid = GridOf(d->dialog);
    HWND sections = ColumnList(grid, 0), fields = ColumnList(grid, 1), tests = ColumnList(grid, 2);
    SendMessageA(fields, LB_RESETCONTENT, 0, 0);
    const std::string section = Cell(grid, row, 0);
    if (FindItem(sections, section) >= 0) {
        SectionFields s = SectionNamed(d->owner, section.c_str());
        ForEachField(s, [&](uint32_t i, const char *name) {
            LRESULT at = SendMessageA(grid, kGridAddChoice, 1, reinterpret_cast<LPARAM>(name));
            if (at >= 0)
                SendMessageA(fields, LB_SETITEMDATA, static_cast<WPARAM>(at), RsGetFieldType(s.table, i) & 0xff);
        });
        TablesString any = TablesLoadString(kStrAnyField);
        LRESULT at = any ? SendMessageA(grid, kGridAddChoice, 1, reinterpret_cast<LPARAM>(any.get())) : LB_ERR;
        if (at >= 0)
            SendMessageA(fields, LB_SETITEMDATA, static_cast<WPARAM>(at), kAnyFieldType);
    }
    SendMessageA(tests, LB_RESETCONTENT, 0, 0);
    const std::string field = Cell(grid, row, 1);
    const LRESULT at = FindItem(fields, field);
    if (at < 0)
        return;
    TablesString anyName = TablesLoadString(kStrAnyFieldName);
    TestRange range =
        anyName && lstrcmpiA(anyName.get(), field.c_str()) == 0
            ? TestRange{26064, 26066, 6}
            : TestsFor(static_cast<int>(SendMessageA(fields, LB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
    for (UINT id = range.first; id <= range.last; ++id)
        if (TablesString test = TablesLoadString(id))
            SendMessageA(grid, kGridAddChoice, 2, reinterpret_cast<LPARAM>(test.get()));
    SendMessageA(grid, kGridValueKind, 3, range.valueKind);
}

bool SetUpGrid(NewFiltDialog *d) {
    HWND grid = GridOf(d->dialog);
    SendMessageA(grid, kGridSetRows, kMaxLines, 0);
    for (int column = 0; column < kGridColumns; ++column) {
        const int32_t descriptor[5] = {column, column == 4 ? 12 : -1, column == 3 ? 0 : 1, 1, column == 0 ? 80 : 0};
        if (SendMessageA(grid, kGridAddColumn, 0, reinterpret_cast<LPARAM>(descriptor)) == -1)
            return false;
        TablesString title = TablesLoadString(kStrFirstTitle + static_cast<UINT>(column));
        if (!title)
            return false;
        SendMessageA(grid, kGridSetTitle, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(title.get()));
    }
    SECTIONLISTREQUEST request{};
    request.control = ColumnList(grid, 0);
    request.selectCurrent = 1;
    if (PumpRaiseObjectEvent(d->owner, BE_FILLSECTIONLISTBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                             nullptr) == PUMP_FAILED)
        return false;
    for (UINT id : {kStrAndItem, kStrOrItem}) {
        TablesString text = TablesLoadString(id);
        if (!text)
            return false;
        SendMessageA(grid, kGridAddChoice, 4, reinterpret_cast<LPARAM>(text.get()));
    }
    SendMessageA(grid, kGridFocusCell, 0, 0);
    return true;
}

bool FillGrid(NewFiltDialog *d) {
    MEMREC *r = d->record;
    HWND grid = GridOf(d->dialog);
    const auto *lines = static_cast<const uint16_t *>(RsGetField(r, kLines));
    const uint32_t count = lines && RsGetFieldSize(r, kLines) == 2 ? *lines : 0;
    const auto *ids = static_cast<const uint8_t *>(RsGetField(r, kSection));
    if (count && (!ids || RsGetFieldSize(r, kSection) < static_cast<int32_t>(count * kIdSize)))
        return PlReportError(kTablesErrDialog) != 0 && false;
    char *names = NewFilt_ConvertUNIDListToSectionNameStringList(d->owner, ids, count, FALSE);
    if (!names)
        return PlReportError(kTablesErrMemory) != 0 && false;
    const std::vector<std::string> sections = Items(names, count);
    SendMessageA(grid, kGridSetColumn, 0, reinterpret_cast<LPARAM>(names));
    std::free(names);
    std::string fields;
    const auto *stored = static_cast<const char *>(RsGetField(r, kField));
    ConvertFields(d->owner, sections, Items(stored, count), true, &fields);
    SendMessageA(grid, kGridSetColumn, 1, reinterpret_cast<LPARAM>(fields.c_str()));
    const uint32_t asStored[] = {kTest, kValue, kOp};
    for (int column = 2; column <= 4; ++column) {
        const std::string list = ListOf(Items(static_cast<const char *>(RsGetField(r, asStored[column - 2])), count));
        SendMessageA(grid, kGridSetColumn, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(list.c_str()));
    }
    return true;
}

bool SetCaption(HWND dialog, UINT id) {
    TablesString caption = TablesLoadString(id);
    return caption && SetWindowTextA(dialog, caption.get());
}

bool InitNewFilt(HWND dialog, NewFiltDialog *d) {
    d->dialog = dialog;
    SendDlgItemMessageA(dialog, kNameEdit, EM_LIMITTEXT, kNameLimit, 0);
    if (!SetUpGrid(d))
        return false;
    MEMTABLE *table = FilterTable(d->owner);
    if (!table)
        return false;
    if (d->mode == 0) {
        d->record = RsNewRecord(table);
        SetDlgItemTextA(dialog, kNameEdit, "");
    } else {
        if (!SetCaption(dialog, d->mode == 1 ? kStrEditCaption : kStrCopyCaption))
            return false;
        MEMREC *found = FindByName(table, d->name);
        if (!found || found == RS_FAILED_RECORD)
            return (found ? 0 : PlReportError(kTablesErrDialog)) != 0 && false;
        if (d->mode == 1) {
            if (RsLockRecord(found) != 1) {
                RsReleaseRecord(found, 0);
                return false;
            }
            d->record = found;
        } else {
            d->record = RsDuplicateRecord(found, table, 0);
            RsReleaseRecord(found, 0);
        }
        if (d->record && d->record != RS_FAILED_RECORD) {
            SetDlgItemTextA(dialog, kNameEdit, d->name);
            SendDlgItemMessageA(dialog, kNameEdit, EM_SETSEL, 0, -1);
            if (!FillGrid(d))
                return false;
        }
    }
    if (!d->record || d->record == RS_FAILED_RECORD) {
        d->record = nullptr;
        return false;
    }
    const void *show = RsGetField(d->record, kShow);
    if (show && RsGetFieldSize(d->record, kShow) != static_cast<int32_t>(sizeof(uint32_t)))
        return false;
    uint32_t shown = 0;
    if (show)
        std::memcpy(&shown, show, sizeof shown);
    CheckDlgButton(dialog, kShowBox, shown ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, kNameEdit)) > 0);
    return true;
}

void Refuse(NewFiltDialog *d, UINT message, const char *arg = nullptr) {
    PlMessageBox(d->dialog, g.hResources, g.pszAppName, message, MB_OK, arg);
}

void FocusCell(NewFiltDialog *d, int row, int column) {
    SetFocus(GridOf(d->dialog));
    SendMessageA(GridOf(d->dialog), kGridFocusCell, static_cast<WPARAM>(row * kGridColumns + column), 0);
}

void SelectName(NewFiltDialog *d) {
    SetFocus(GetDlgItem(d->dialog, kNameEdit));
    SendDlgItemMessageA(d->dialog, kNameEdit, EM_SETSEL, 0, -1);
}

// Whether a name is free for a new filter (case ignored).
bool NameInUse(MEMTABLE *table, const char *name) {
    bool used = false;
    for (int32_t at = RS_FETCH_FIRST; !used; at = RS_FETCH_NEXT) {
        MEMREC *r = RsFetchRecord(table, kName, at);
        if (!r || r == RS_FAILED_RECORD)
            break;
        const auto *other = static_cast<const char *>(RsGetField(r, kName));
        used = other && lstrcmpiA(other, name) == 0;
        RsReleaseRecord(r, 0);
    }
    return used;
}

// Checks the lines; the failing cell gets the focus.
bool CheckLines(NewFiltDialog *d, int lines) {
    HWND grid = GridOf(d->dialog);
    for (int row = 0; row < lines; ++row) {
        RefillRow(d, row);
        const struct {
            int column;
            UINT message;
        } checks[] = {{0, kMsgNoLine}, {1, kMsgField}, {2, kMsgTest}};
        for (const auto &c : checks)
            if (FindItem(ColumnList(grid, c.column), Cell(grid, row, c.column)) < 0) {
                Refuse(d, c.message);
                FocusCell(d, row, c.column);
                return false;
            }
        std::string op = Cell(grid, row, 4);
        if (op.empty() && row < lines - 1) {
            TablesString orText = TablesLoadString(kStrOrItem);
            op = orText ? orText.get() : "";
            SendMessageA(grid, kGridSetCell, static_cast<WPARAM>(row * kGridColumns + 4),
                         reinterpret_cast<LPARAM>(op.c_str()));
        }
        const bool fits = row == lines - 1 ? op.empty() : FindItem(ColumnList(grid, 4), op) >= 0;
        if (!fits) {
            Refuse(d, kMsgConnective);
            FocusCell(d, row, 4);
            return false;
        }
    }
    return true;
}

std::string GridColumn(HWND grid, int column) {
    const LRESULT size = SendMessageA(grid, kGridColumnListSize, static_cast<WPARAM>(column), 0);
    if (size <= 0)
        return std::string(1, '\0');
    std::string list(static_cast<size_t>(size), '\0');
    SendMessageA(grid, kGridColumnList, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(list.data()));
    return list;
}

bool SetList(MEMREC *r, uint32_t field, const std::string &list) {
    return RsSetField(r, field, list.data(), static_cast<int32_t>(list.size())) != FALSE;
}

// Writes the grid into the record, in field order; the first failing step
// ends the writing.
void WriteFilter(NewFiltDialog *d, int lines, const char *name) {
    HWND grid = GridOf(d->dialog);
    MEMREC *r = d->record;
    const std::string sections = GridColumn(grid, 0);
    bool ok = RsSetField(r, kName, name, -1) != FALSE;
    if (ok && d->name && d->size)
        lstrcpynA(d->name, name, static_cast<int>(d->size));
    uint8_t *ids =
        ok ? NewFilt_ConvertSectionNameStringListToUNIDList(d->owner, sections.c_str(), static_cast<uint32_t>(lines))
           : nullptr;
    ok = ok && ids && RsSetField(r, kSection, ids, static_cast<int32_t>(lines * kIdSize));
    std::free(ids);
    std::string fields;
    ok = ok &&
         ConvertFields(d->owner, Items(sections.c_str(), static_cast<uint32_t>(lines)),
                       Items(GridColumn(grid, 1).c_str(), static_cast<uint32_t>(lines)), false, &fields) &&
         SetList(r, kField, fields);
    ok = ok && SetList(r, kTest, GridColumn(grid, 2)) && SetList(r, kValue, GridColumn(grid, 3)) &&
         SetList(r, kOp, GridColumn(grid, 4));
    const auto count = static_cast<uint16_t>(lines);
    const uint32_t show = IsDlgButtonChecked(d->dialog, kShowBox) == BST_CHECKED ? 1 : 0;
    ok = ok && RsSetField(r, kLines, &count, 1) && RsSetField(r, kShow, &show, 1);
    if (ok)
        RsWriteRecord(r);
}

void OnNewFiltOk(NewFiltDialog *d) {
    HWND grid = GridOf(d->dialog);
    int lines = 0;
    for (int row = 0; row < kMaxLines; ++row)
        for (int column = 0; column < kGridColumns; ++column)
            if (!Cell(grid, row, column).empty())
                lines = row + 1;
    if (lines == 0) {
        Refuse(d, kMsgNoLine);
        FocusCell(d, 0, 0);
        return;
    }
    char name[kNameLimit + 2] = "";
    GetDlgItemTextA(d->dialog, kNameEdit, name, sizeof name);
    if (d->mode != 1) {
        if (!name[0]) {
            Refuse(d, kMsgNoName);
            SelectName(d);
            return;
        }
        if (NameInUse(FilterTable(d->owner), name)) {
            Refuse(d, kMsgNameUsed, name);
            SelectName(d);
            return;
        }
    }
    if (!CheckLines(d, lines))
        return;
    WriteFilter(d, lines, name);
    RsReleaseRecord(d->record, 0);
    d->record = nullptr;
    EndDialog(d->dialog, 1);
}

void DropFilter(NewFiltDialog *d) {
    if (!d->record)
        return;
    if (RsIsRecordStored(d->record) && RsIsRecordLocked(d->record))
        RsUnlockRecord(d->record); // its changes dropped
    RsReleaseRecord(d->record, 0);
    d->record = nullptr;
}

INT_PTR CALLBACK NewFiltDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    NewFiltDialog *d = NewFiltDialogs().Of(dialog);
    if (message == g.helpMessage && g.helpMessage) {
        const int mode = d ? d->mode : 0;
        return TablesAnswerHelp(dialog, lParam, mode == 1 ? kHelpEdit : mode == 2 ? kHelpCopy : kHelpNew);
    }
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<NewFiltDialog *>(lParam);
        if (!InitNewFilt(dialog, d)) {
            DropFilter(d);
            EndDialog(dialog, -1);
        }
        return FALSE;
    case kTablesEnterIdle:
        return SendMessageA(GetParent(dialog), message, wParam, lParam);
    case WM_MEASUREITEM:
    case kFilterPrivateMeasure:
        Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        Book_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_COMMAND:
    case PUMP_MSG_COMMAND2:
        if (!d)
            break;
        switch (LOWORD(wParam)) {
        case kGrid:
            if (HIWORD(wParam) == kGridMoved)
                RefillRow(d, static_cast<int>(SendMessageA(GridOf(dialog), kGridCurrentRow, 0, 0)));
            else if (HIWORD(wParam) == kGridError)
                PlShowPendingError(dialog);
            break;
        case kNameEdit:
            if (HIWORD(wParam) == EN_CHANGE)
                EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, kNameEdit)) > 0);
            break;
        case kInsertButton:
            SendMessageA(GridOf(dialog), kGridInsertRow, 0, 0);
            break;
        case kDeleteButton:
            SendMessageA(GridOf(dialog), kGridDeleteRow, 0, 0);
            break;
        case IDOK:
            OnNewFiltOk(d);
            break;
        case IDCANCEL:
            DropFilter(d);
            EndDialog(dialog, 2);
            break;
        default:
            break;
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

// ---- "FILTERS" -----------------------------------------------------------------------

struct FiltersDialog {
    HWND dialog{};
    HWND owner{};
    char name[kNameLimit + 2] = "";
    MEMREC *applying = nullptr;
    int testOnly = 0;
};

OpenDialogList<FiltersDialog> &FiltersDialogs() {
    static OpenDialogList<FiltersDialog> list;
    return list;
}

HWND FiltersList(HWND dialog) { return GetDlgItem(dialog, kList); }

std::string ItemText(HWND list, LRESULT item) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void SetButtons(FiltersDialog *d) {
    HWND dialog = d->dialog, list = FiltersList(dialog);
    LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) {
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        sel = 0;
    }
    MEMTABLE *table = FilterTable(d->owner);
    const bool readOnly = !table || ReadOnly(table);
    const bool named = sel != 0 && !readOnly;
    EnableWindow(GetDlgItem(dialog, kNew), !readOnly);
    for (int id : {kEdit, kCopy, kDelete})
        EnableWindow(GetDlgItem(dialog, id), named);
    if (named) {
        // The chosen filter must be readable.
        MEMREC *r = FindByName(table, ItemText(list, sel).c_str());
        if (r && r != RS_FAILED_RECORD) {
            RsGetField(r, kShow);
            RsReleaseRecord(r, 0);
        }
    }
}

bool InitFilters(HWND dialog, FiltersDialog *d) {
    d->dialog = dialog;
    HWND list = FiltersList(dialog);
    SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LBS_SORT);
    TablesString none = TablesLoadString(kStrNoFilter);
    if (!none || SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(none.get())) != 0)
        return PlReportError(kTablesErrDialog) != 0 && false;
    MEMTABLE *table = FilterTable(d->owner);
    if (!table)
        return false;
    for (int32_t at = RS_FETCH_FIRST;; at = RS_FETCH_NEXT) {
        MEMREC *r = RsFetchRecord(table, kName, at);
        if (r == RS_FAILED_RECORD)
            return false;
        if (!r)
            break;
        if (const auto *name = static_cast<const char *>(RsGetField(r, kName)))
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        RsReleaseRecord(r, 0);
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SetButtons(d);
    return true;
}

void RebuildMenu(FiltersDialog *d) {
    if (GetMenu(d->owner))
        Filter_BuildMenu(d->owner);
}

void ChangedSomething(HWND dialog) {
    if (TablesString close = TablesLoadString(kStrClose))
        SetDlgItemTextA(dialog, IDCANCEL, close.get());
}

void SelectName(HWND list, const char *name) {
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at < 0 ? 0 : at), 0);
}

void OnFiltersOk(FiltersDialog *d) {
    HWND list = FiltersList(d->dialog);
    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const std::string name = sel > 0 ? ItemText(list, sel) : std::string();
    RebuildMenu(d);
    MEMTABLE *table = FilterTable(d->owner);
    MEMREC *r = table ? FindByName(table, name.c_str()) : RS_FAILED_RECORD;
    if (!r) {
        PumpRaiseObjectEvent(d->owner, WM_COMMAND, BOOK_CMD_CLEARFILTERS, 0, nullptr, nullptr);
    } else if (r != RS_FAILED_RECORD) {
        d->applying = r;
        Filter_Apply(d->owner, r);
        RsReleaseRecord(r, 0);
        d->applying = nullptr;
    }
    EndDialog(d->dialog, 1);
}

void OnDelete(FiltersDialog *d) {
    HWND dialog = d->dialog, list = FiltersList(dialog);
    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel <= 0)
        return;
    const std::string name = ItemText(list, sel);
    if (PlMessageBox(dialog, g.hResources, g.pszAppName, kMsgDelete, MB_YESNOCANCEL, name.c_str()) != IDYES) {
        SetFocus(GetDlgItem(dialog, kDelete));
        return;
    }
    ChangedSomething(dialog);
    MEMREC *r = FindByName(FilterTable(d->owner), name.c_str());
    if (r == RS_FAILED_RECORD)
        return;
    if (r) {
        if (RsLockRecord(r) == 1)
            RsDeleteRecord(r);
        RsReleaseRecord(r, 0);
    }
    const LRESULT at =
        SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    if (at >= 0)
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    if (at < 0 || SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0) < 0)
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    SetFocus(list);
    SetButtons(d);
}

// New, Edit and Copy: "NEWFILTER" in that mode; the list follows a save.
void OnNewFilt(FiltersDialog *d, int mode) {
    HWND dialog = d->dialog, list = FiltersList(dialog);
    LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (mode != 0)
        lstrcpynA(d->name, ItemText(list, sel < 0 ? 0 : sel).c_str(), sizeof d->name);
    else
        d->name[0] = '\0';
    if (ShowNewFiltDialogBox(dialog, d->name, sizeof d->name, mode) != 1)
        return;
    ChangedSomething(dialog);
    if (mode == 1)
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(sel < 0 ? 0 : sel), 0);
    SelectName(list, d->name);
    SetButtons(d);
}

INT_PTR CALLBACK FiltersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FiltersDialog *d = FiltersDialogs().Of(dialog);
    if (message == g.helpMessage && g.helpMessage)
        return TablesAnswerHelp(dialog, lParam, kHelpFilters);
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<FiltersDialog *>(lParam);
        if (!InitFilters(dialog, d))
            EndDialog(dialog, -1);
        return TRUE;
    case kTablesEnterIdle:
        return SendMessageA(GetParent(dialog), message, wParam, lParam);
    case WM_COMMAND:
    case PUMP_MSG_COMMAND2:
        if (!d)
            break;
        switch (LOWORD(wParam)) {
        case kList:
            if (HIWORD(wParam) == LBN_DBLCLK)
                SendMessageA(dialog, PUMP_MSG_COMMAND2, IDOK, 0);
            else
                SetButtons(d);
            break;
        case kNew:
            OnNewFilt(d, 0);
            break;
        case kEdit:
            OnNewFilt(d, 1);
            break;
        case kCopy:
            OnNewFilt(d, 2);
            break;
        case kDelete:
            OnDelete(d);
            break;
        case IDOK:
            OnFiltersOk(d);
            break;
        case IDCANCEL:
            RebuildMenu(d);
            EndDialog(dialog, 2);
            break;
        default:
            break;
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

int32_t ShowNewFiltDialogBox(HWND owner, LPSTR name, uint32_t size, int32_t mode) {
    if (!name || !size || mode < 0 || mode > 2 || !FilterGridRegister())
        return 0;
    NewFiltDialog state;
    state.owner = TablesBookWindowOf(owner);
    state.name = name;
    state.size = size;
    state.mode = mode;
    return TablesDialogResult(NewFiltDialogs().Run(&state, "NEWFILTER", owner, NewFiltDlgProc));
}

int32_t CALLBACK ShowFiltersDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesShowBookDialog(block, FiltersDialogs(), "FILTERS", FiltersDlgProc);
}
