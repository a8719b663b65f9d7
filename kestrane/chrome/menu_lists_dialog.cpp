// The menu lists dialog and the menu list editor (see menu_lists_dialog.h).
#include "kestrane/chrome/menu_lists_dialog.h"

#include <cstring>
#include <functional>

#include "kestrane/chrome/menu_items.h"
#include "kestrane/chrome/menu_lists_command.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "platform/base/lstr.h"
#include "platform/kernel/locked_block.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

AMenuListsDialog *g_menuListsDialog = nullptr;
AMenuListEditor *g_menuListEditor = nullptr;
// Set while an edit runs: a second one (a double click meanwhile) is ignored.
bool g_editingMenuList = false;

constexpr int kMenuDataType = 872, kKindData = 26401, kCommandData = 26402;
constexpr int kKindTitle = 9670, kMenuNameTitle = 9671, kCommandTitle = 9672, kEntryTitle = 9673, kNewMenuName = 9674,
              kSpecialMenuText = 9675;
constexpr int kMenuTextChars = 65, kMenuNameLimit = 32;
constexpr uint32_t kMenuGridStyle = 0x50802226u, kItemGridStyle = 0x50800226u;
constexpr int32_t kSpecialViewMenu = IDM_VIEW_MENU;

AJoin *MenuJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

int RowHeight() { return GetSystemMetrics(SM_CYHSCROLL) + 4; }

LRESULT Grid(HWND grid, UINT message, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(grid, message, w, l); }

void EnableControl(HWND window, int id, bool on) { EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE); }

// Each view of the current join whose menu bar is named from gets to's name.
void RenameViewMenus(const std::string &from, const std::string &to) {
    AJoin *join = MenuJoin();
    const int32_t n = join ? JoinGetViewCount(join) : 0;
    for (int32_t i = 1; i <= n; ++i) {
        kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(JoinGetView(join, i))));
        if (v && v->menuName && *v->menuName == from) {
            delete v->menuName;
            v->menuName = new std::string(to);
        }
    }
}

// Fills the combo box from a type-872 resource: records of a 16-bit id and
// a text, ended by id 0. false (message 32770) when it is missing.
bool FillFromMenuData(HWND combo, int id, bool leaveOutSpecial) {
    ARCData data(id, kMenuDataType);
    if (data.Found())
        data.Load();
    if (!data.IsLoaded()) {
        ShowMessageById(IDS_MENU_MODEL_MISSING, MB_OK | MB_ICONHAND);
        return false;
    }
    const uint8_t *p = data.Data(), *end = p + data.Size();
    while (p + 2 <= end) {
        const uint16_t command = uint16_t(p[0] | (p[1] << 8));
        p += 2;
        if (command == 0)
            break;
        const auto *text = reinterpret_cast<const char *>(p);
        const size_t length = strnlen(text, size_t(end - p));
        if (p + length >= end)
            break;
        p += length + 1;
        if (leaveOutSpecial && command >= IDM_WINDOW_MENU && command <= 860)
            continue;
        AddListEntry(combo, length ? text : " ", command);
    }
    return true;
}

// The text the drop-down shows for a value.
std::string ComboTextOf(HWND combo, uint32_t value) {
    const int32_t item = FindListItemByData(combo, value);
    if (item < 0)
        return std::string();
    char text[128] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(item), 0) < LRESULT(sizeof text))
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(text));
    return text;
}

// Writes a grid row: its value (data and the drop-down's text for it) in
// column 0 and, when given, the name in column 1; column 0 ends current.
void SetGridRow(HWND grid, int32_t row, int32_t value, const std::string &valueText, const std::string *name) {
    Grid(grid, kGwRow, WPARAM(row), 1);
    Grid(grid, kGwColumn, 0, 1);
    Grid(grid, kGwSetData, 0, LPARAM(value));
    Grid(grid, kGwSetText, 0, LPARAM(valueText.c_str()));
    if (name) {
        Grid(grid, kGwColumn, 1, 1);
        Grid(grid, kGwSetText, 0, LPARAM(name->c_str()));
        Grid(grid, kGwColumn, 0, 1);
    }
}

AMenuItem *MakeMenuItemForCommand(int32_t command) {
    if (command == IDM_SEPARATOR)
        return new AMenuSeparator;
    if (command >= IDM_MACRO_FIRST && command <= IDM_MACRO_FIRST + 255)
        return new AMacroCommand(int16_t(command - IDM_MACRO_FIRST), "", 0);
    if (command >= IDM_VIEW_BASE && command <= IDM_VIEW_BASE + 100) {
        AJoin *join = MenuJoin();
        std::string view;
        const int32_t position = command - IDM_VIEW_BASE + 1;
        if (join && position >= 1 && position <= JoinGetViewCount(join)) {
            kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(JoinGetView(join, position))));
            if (v)
                view = v->name;
        }
        return new AViewCommand(view, "", 0);
    }
    return new AMenuCommand("", command, 0);
}

ASubMenu *MakeSubmenuOfKind(int32_t kind) {
    return new ASubMenu(LoadTextString(kind == kSpecialViewMenu ? kSpecialMenuText : kNewMenuName), kind);
}

// The node at position i of the list.
std::list<AMenuItem *>::iterator NodeAt(AMenuList *list, int32_t i) {
    auto it = list->items.begin();
    std::advance(it, std::min<size_t>(size_t(std::max(i, 0)), list->items.size()));
    return it;
}

INT_PTR CALLBACK MenuListEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AMenuListEditor *e = message == WM_INITDIALOG ? nullptr : g_menuListEditor;
    if (e && e->window != window)
        e = nullptr;
    if (e) {
        switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case kMenuKindCombo:
                if (HIWORD(wParam) == CBN_SELCHANGE)
                    e->SetMenuKind();
                return 1;
            case kMenuCommandCombo:
                if (HIWORD(wParam) == CBN_SELCHANGE)
                    e->SetItemCommand();
                return 1;
            case kAddItemButton:
            case kDeleteItemButton:
            case kAddMenuButton:
            case kDeleteMenuButton:
                if (HIWORD(wParam) != 0)
                    break;
                if (LOWORD(wParam) == kAddItemButton)
                    e->AddItemRow();
                else if (LOWORD(wParam) == kDeleteItemButton)
                    e->DeleteItemRow();
                else if (LOWORD(wParam) == kAddMenuButton)
                    e->AddMenuRow();
                else
                    e->DeleteMenuRow();
                return 1;
            default:
                break;
            }
            break;
        case kGwnCellMoved:
            e->OnGridCellChanged(HWND::FromValue(uint32_t(wParam)), int32_t(HIWORD(lParam)));
            return 1;
        case kGwnEditChanged:
            return 1;
        case kGwnEditLostFocus:
            e->OnGridTextChanged(HWND::FromValue(uint32_t(wParam)));
            return 1;
        case kGwnEscape:
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
            return 1;
        case kGwnTriple:
            e->OnGridRowsMoved(HWND::FromValue(uint32_t(wParam)), reinterpret_cast<const uint16_t *>(lParam));
            return 1;
        case kGwnFlag:
            e->OnGridMoveEnded(HWND::FromValue(uint32_t(wParam)));
            return 1;
        default:
            break;
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

INT_PTR CALLBACK MenuListsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AMenuListsDialog *d = message == WM_INITDIALOG ? nullptr : g_menuListsDialog;
    if (d && d->window == window && message == WM_COMMAND) {
        const int id = LOWORD(wParam), notice = HIWORD(wParam);
        if (notice == 0 && id >= kMenuListNew && id <= kMenuListDelete) {
            if (id == kMenuListNew)
                d->NewMenuList();
            else if (id == kMenuListCopy)
                d->CopyMenuList();
            else if (id == kMenuListEdit)
                d->EditMenuList();
            else
                d->DeleteMenuList();
            return 1;
        }
        if (id == kMenuListNames && notice == LBN_DBLCLK) {
            d->EditMenuList();
            return 1;
        }
        if (id == kMenuListNames && notice == LBN_SELCHANGE) {
            d->UpdateMenuListButtons();
            return 1;
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

std::string SelectedName(HWND list) {
    const LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (item < 0 || SendMessageA(list, LB_GETTEXTLEN, WPARAM(item), 0) >= 256)
        return std::string();
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, WPARAM(item), LPARAM(text));
    return text;
}

} // namespace

bool IsSpecialMenuKind(int32_t kind) {
    return kind == IDM_VIEWS || kind == IDM_MACROS_MENU || kind == IDM_VIEW_MENU || kind == IDM_ROUTING_MENU;
}

// ---- the editor

AMenuListEditor::AMenuListEditor(AMenuListMap *map, AMenuList *edited, const std::string &proposedName,
                                 uint16_t editMode, AMenuList *source)
    : AModalDialog(kMenuListEditorTemplate, MenuListEditorProc, HWND()), documentMap(map), list(edited),
      sourceList(source), mode(editMode) {
    list->name = proposedName;
}

AMenuListEditor::~AMenuListEditor() = default;

BOOL AMenuListEditor::OnInitDialog() {
    // The grids take the drop-downs over as their cell editors.
    kindCombo = GetDlgItem(window, kMenuKindCombo);
    commandCombo = GetDlgItem(window, kMenuCommandCombo);
    FillCommandCombo(0);
    FillMenuKindCombo();
    // The grids take the places of their placeholders.
    auto place = [this](int placeholder, uint32_t style, int id) {
        HWND item = GetDlgItem(window, placeholder);
        RECT at{};
        GetWindowRect(item, &at);
        MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&at), 2);
        ShowWindow(item, SW_HIDE);
        EnableWindow(item, FALSE);
        HWND grid = CreateGridWindow(window, at, style);
        if (grid)
            SetWindowLongA(grid, GWL_ID, id);
        return grid;
    };
    itemGrid = place(kItemGridPlace, kItemGridStyle, kItemGrid);
    menuGrid = place(kMenuGridPlace, kMenuGridStyle, kMenuGrid);
    auto columns = [this](HWND grid, int label, int firstTitle, HWND combo) {
        if (!grid)
            return;
        RECT l{}, g{};
        GetWindowRect(GetDlgItem(window, label), &l);
        GetClientRect(grid, &g);
        const int first = l.right - l.left;
        const std::string title0 = LoadTextString(firstTitle), title1 = LoadTextString(firstTitle + 1);
        Grid(grid, kGwAddColumn, WPARAM(first), LPARAM(title0.c_str()));
        Grid(grid, kGwColumn, 0, 1);
        Grid(grid, kGwSetEditor, 1, LPARAM(combo.Value()));
        Grid(grid, kGwAddColumn, WPARAM(g.right - g.left - 22 - first), LPARAM(title1.c_str()));
        Grid(grid, kGwColumn, 1, 1);
        Grid(grid, kGwTextLimit, kMenuNameLimit);
        Grid(grid, kGwHeadingFont, 0, 0x2200008);
        Grid(grid, kGwCellFont, 0, 0x2100008);
        // A row made and taken away again sets the grid's heading and
        // columns up: without it the rows filled in below show no cells.
        Grid(grid, kGwAddRow, WPARAM(RowHeight()), 1);
        Grid(grid, kGwDeleteRow, kGwLastRow);
        ShowWindow(grid, SW_SHOW);
    };
    columns(menuGrid, kKindLabel, kKindTitle, kindCombo);
    columns(itemGrid, kCommandLabel, kCommandTitle, commandCombo);
    specialText = LoadTextString(kSpecialMenuText);
    SetDlgItemTextA(window, kMenuListNameEdit, list->name.c_str());
    FillMenuGrid();
    return TRUE;
}

namespace {

// Rebuilds the grid's rows from the list: each row the item's value (its
// kind or command, shown as the drop-down's text) and its name.
int32_t FillGridFromList(HWND grid, HWND combo, AMenuList *list, const std::string &specialText) {
    if (!grid)
        return 0;
    SendMessageA(grid, WM_SETREDRAW, FALSE, 0);
    while (Grid(grid, kGwCount) > 0 && Grid(grid, kGwDeleteRow, kGwLastRow))
        ;
    int32_t row = 0;
    for (const AMenuItem *item : list ? list->items : std::list<AMenuItem *>{}) {
        Grid(grid, kGwAddRow, WPARAM(RowHeight()), 1);
        const std::string &name = item->id == kSpecialViewMenu ? specialText : item->name;
        SetGridRow(grid, row, item->id, ComboTextOf(combo, uint32_t(item->id)), &name);
        ++row;
    }
    if (row > 0)
        Grid(grid, kGwHome);
    SendMessageA(grid, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(grid, nullptr, TRUE);
    return int32_t(Grid(grid, kGwCount));
}

} // namespace

bool AMenuListEditor::FillMenuKindCombo() { return FillFromMenuData(kindCombo, kKindData, false); }

bool AMenuListEditor::FillCommandCombo(uint32_t flag) {
    if (!FillFromMenuData(commandCombo, kCommandData, (flag & 1) != 0))
        return false;
    // The document's views that are not hidden, by position.
    if (AJoin *join = MenuJoin())
        for (int32_t i = 1; i <= JoinGetViewCount(join); ++i) {
            kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(JoinGetView(join, i))));
            if (v && !(v->viewFlags & kViewHiddenFlag))
                AddListEntry(commandCombo, v->name, uint32_t(IDM_VIEW_BASE + i));
        }
    return true;
}

ASubMenu *AMenuListEditor::CurrentMenu() const {
    if (currentMenuRow < 0 || size_t(currentMenuRow) >= list->items.size())
        return nullptr;
    AMenuItem *item = *NodeAt(list, currentMenuRow);
    return item->GetKind() == kKindSubMenu ? static_cast<ASubMenu *>(item) : nullptr;
}

void AMenuListEditor::FillMenuGrid() {
    const int32_t rows = FillGridFromList(menuGrid, kindCombo, list, specialText);
    currentMenuRow = 0;
    if (ASubMenu *first = CurrentMenu())
        ShowMenuItems(first);
    EnableControl(window, kDeleteMenuButton, rows > 1);
}

void AMenuListEditor::ShowMenuItems(ASubMenu *menu) {
    itemList = menu ? menu->subList : nullptr;
    int32_t count = 0;
    if (!menu || IsSpecialMenuKind(menu->id)) {
        itemList = nullptr;
        SendMessageA(itemGrid, WM_SETREDRAW, FALSE, 0);
        while (Grid(itemGrid, kGwCount) > 0 && Grid(itemGrid, kGwDeleteRow, kGwLastRow))
            ;
        SendMessageA(itemGrid, WM_SETREDRAW, TRUE, 0);
        EnableControl(window, kAddItemButton, false);
    } else {
        if (!itemList)
            itemList = menu->subList = new AMenuList;
        count = FillGridFromList(itemGrid, commandCombo, itemList, specialText);
        EnableControl(window, kAddItemButton, true);
        if (itemList->items.empty()) {
            AddItemRow();
            count = 1;
        }
        currentItemRow = 0;
    }
    EnableControl(window, kDeleteItemButton, count > 1);
    EnableWindow(itemGrid, TRUE);
}

void AMenuListEditor::OnGridCellChanged(HWND grid, int32_t row) {
    if (grid == itemGrid) {
        currentItemRow = row;
        activeGrid = kItemGrid;
        return;
    }
    if (grid != menuGrid || (mode & kEditMovingRows) || row == currentMenuRow)
        return;
    currentMenuRow = row;
    if (ASubMenu *menu = CurrentMenu())
        ShowMenuItems(menu);
    activeGrid = kMenuGrid;
}

void AMenuListEditor::OnGridTextChanged(HWND grid) {
    char text[kMenuTextChars + 1] = {};
    Grid(grid, kGwCopyText, kMenuTextChars, LPARAM(text));
    if (grid == menuGrid) {
        if (currentMenuRow >= 0 && size_t(currentMenuRow) < list->items.size())
            (*NodeAt(list, currentMenuRow))->name = text;
    } else if (grid == itemGrid && itemList && currentItemRow >= 0 && size_t(currentItemRow) < itemList->items.size()) {
        (*NodeAt(itemList, currentItemRow))->name = text;
    }
}

void AMenuListEditor::OnGridRowsMoved(HWND grid, const uint16_t *record) {
    AMenuList *moved = grid == menuGrid ? list : grid == itemGrid ? itemList : nullptr;
    if (!moved || !record)
        return;
    mode |= kEditMovingRows;
    auto &items = moved->items;
    const int32_t from = record[0], to = record[1], count = record[2];
    for (int32_t i = 0; i < count; ++i) {
        // Upwards the rows go in after the target row, one after another;
        // downwards each goes in before the row two above the target.
        const int32_t at = from > to ? from + i : from;
        if (at < 0 || size_t(at) >= items.size())
            break;
        auto node = NodeAt(moved, at);
        AMenuItem *item = *node;
        items.erase(node);
        if (from > to)
            items.insert(std::next(NodeAt(moved, std::min<int32_t>(to + i, int32_t(items.size()) - 1))), item);
        else
            items.insert(NodeAt(moved, to - 2), item);
    }
}

void AMenuListEditor::OnGridMoveEnded(HWND grid) {
    mode &= uint16_t(~kEditMovingRows);
    const auto row = int32_t(Grid(grid, kGwRow, WPARAM(-2)));
    if (grid == menuGrid)
        currentMenuRow = row;
    else if (grid == itemGrid)
        currentItemRow = row;
}

void AMenuListEditor::SetMenuKind() {
    HWND combo = kindCombo;
    const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (item < 0 || currentMenuRow < 0 || size_t(currentMenuRow) >= list->items.size())
        return;
    const auto kind = int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(item), 0));
    auto node = NodeAt(list, currentMenuRow);
    if ((*node)->GetKind() == kKindSubMenu && (*node)->id == kind)
        return;
    delete *node;
    ASubMenu *menu = MakeSubmenuOfKind(kind);
    *node = menu;
    SetGridRow(menuGrid, currentMenuRow, kind, ComboTextOf(kindCombo, uint32_t(kind)), &menu->name);
    ShowMenuItems(menu);
}

void AMenuListEditor::SetItemCommand() {
    HWND combo = commandCombo;
    const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (item < 0 || !itemList || currentItemRow < 0 || size_t(currentItemRow) >= itemList->items.size())
        return;
    char text[128] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(item), 0) < LRESULT(sizeof text))
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(text));
    auto command = int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(item), 0));
    const std::string shown = text;
    SetGridRow(itemGrid, currentItemRow, command, shown, &shown);
    // The views' entries count from 4701; their items from position 0.
    if (command > IDM_VIEW_BASE && command <= IDM_VIEW_LAST)
        --command;
    auto node = NodeAt(itemList, currentItemRow);
    delete *node;
    *node = MakeMenuItemForCommand(command);
    (*node)->name = text;
}

void AMenuListEditor::AddMenuRow() {
    ASubMenu *menu = MakeSubmenuOfKind(kOrdinaryMenu);
    list->AddTail(menu);
    const auto row = int32_t(list->items.size() - 1);
    Grid(menuGrid, kGwAddRow, WPARAM(RowHeight()), 1);
    SetGridRow(menuGrid, row, kOrdinaryMenu, ComboTextOf(kindCombo, kOrdinaryMenu), &menu->name);
    currentMenuRow = row;
    InvalidateRect(menuGrid, nullptr, TRUE);
    ShowMenuItems(menu);
    currentItemRow = -1;
    EnableControl(window, kDeleteMenuButton, true);
}

void AMenuListEditor::AddItemRow() {
    if (!itemList)
        return;
    const bool had = !itemList->items.empty();
    itemList->AddTail(new AMenuSeparator);
    EnableControl(window, kDeleteItemButton, had);
    const auto row = int32_t(itemList->items.size() - 1);
    Grid(itemGrid, kGwAddRow, WPARAM(RowHeight()), 1);
    SetGridRow(itemGrid, row, IDM_SEPARATOR, ComboTextOf(commandCombo, IDM_SEPARATOR), nullptr);
    EnableWindow(itemGrid, TRUE);
    InvalidateRect(itemGrid, nullptr, TRUE);
}

namespace {

// Removes the row's item from the list and the grid (a menu keeps one row):
// the new current row.
int32_t DeleteRow(HWND dialog, HWND grid, AMenuList *list, int32_t row, int button) {
    if (!list || row < 0 || size_t(row) >= list->items.size() || list->items.size() <= 1)
        return row;
    auto node = NodeAt(list, row);
    delete *node;
    list->items.erase(node);
    Grid(grid, kGwRow, WPARAM(row), 1);
    Grid(grid, kGwDeleteRow, 0);
    const auto count = int32_t(list->items.size());
    if (row == count)
        --row;
    EnableControl(dialog, button, count > 1);
    return row;
}

} // namespace

void AMenuListEditor::DeleteItemRow() {
    currentItemRow = DeleteRow(window, itemGrid, itemList, currentItemRow, kDeleteItemButton);
}

void AMenuListEditor::DeleteMenuRow() {
    currentMenuRow = DeleteRow(window, menuGrid, list, currentMenuRow, kDeleteMenuButton);
    if (ASubMenu *menu = CurrentMenu())
        ShowMenuItems(menu);
}

void AMenuListEditor::OnOK() {
    char text[kMenuTextChars + 1] = {};
    GetDlgItemTextA(window, kMenuListNameEdit, text, sizeof text);
    const char *name = text;
    while (*name == ' ')
        ++name;
    if (!*name) {
        ShowMessageById(kMsgMenuListNameEmpty, MB_OK | MB_ICONHAND);
        SetFocus(GetDlgItem(window, kMenuListNameEdit));
        return;
    }
    // A reserved name or another list of the document.
    AMenuList *other = FindMenuList(documentMap, name);
    if ((other && other != sourceList) || FindMenuList(GetMenuListMap(), name)) {
        ShowMessageById(kMsgMenuListNameInUse, MB_OK | MB_ICONHAND);
        return;
    }
    list->name = name;
    EndDialog(1);
}

INT_PTR RunMenuListEditor(AMenuListMap *map, AMenuList *list, const std::string &name, uint16_t mode,
                          AMenuList *source) {
    AMenuListEditor *outer = g_menuListEditor;
    auto *editor = new AMenuListEditor(map, list, name, mode, source);
    g_menuListEditor = editor;
    const INT_PTR result = editor->DoModal();
    g_menuListEditor = outer;
    delete editor;
    return result;
}

// ---- the dialog

AMenuListsDialog::AMenuListsDialog(AMenuListMap *map)
    : AModalDialog(kMenuListsTemplate, MenuListsDialogProc, HWND()), documentMap(map) {}

BOOL AMenuListsDialog::OnInitDialog() {
    HWND names = GetDlgItem(window, kMenuListNames);
    SetWindowLongA(names, GWL_STYLE, GetWindowLongA(names, GWL_STYLE) | LBS_SORT);
    EnsureMenuListMap();
    for (const auto &entry : *GetMenuListMap())
        SendMessageA(names, LB_ADDSTRING, 0, LPARAM(entry.first.c_str()));
    defaultName = LoadTextString(IDS_MENU_DEFAULT_NAME);
    alternateName = LoadTextString(IDS_MENU_ALTERNATE_NAME);
    for (const auto &entry : *documentMap)
        SendMessageA(names, LB_ADDSTRING, 0, LPARAM(entry.first.c_str()));
    SendMessageA(names, LB_SETCURSEL, 0, 0);
    UpdateMenuListButtons();
    return TRUE;
}

bool AMenuListsDialog::IsReservedName(const std::string &name) const {
    return name == defaultName || name == alternateName;
}

void AMenuListsDialog::UpdateMenuListButtons() {
    HWND names = GetDlgItem(window, kMenuListNames);
    const bool selected = SendMessageA(names, LB_GETCURSEL, 0, 0) >= 0;
    const std::string name = SelectedName(names);
    const bool own = selected && !IsReservedName(name);
    EnableControl(window, kMenuListEdit, own);
    EnableControl(window, kMenuListDelete, own);
    EnableControl(window, kMenuListCopy, selected);
}

std::string AMenuListsDialog::MakeUniqueMenuListName() const {
    const std::string format = LoadTextString(kTextMenuListNumbered);
    for (int n = 1; n < 100000; ++n) {
        char name[128] = {};
        wsprintfA(name, format.c_str(), n);
        if (!FindMenuList(documentMap, name))
            return name;
    }
    return std::string();
}

namespace {

// Files an accepted list under its own name and shows the name selected.
void FileNewList(AMenuListsDialog *d, AMenuList *list) {
    delete (*d->documentMap)[list->name];
    (*d->documentMap)[list->name] = list;
    HWND names = GetDlgItem(d->window, kMenuListNames);
    const LRESULT item = SendMessageA(names, LB_ADDSTRING, 0, LPARAM(list->name.c_str()));
    SendMessageA(names, LB_SETCURSEL, WPARAM(item), 0);
    d->changed = 1;
    d->UpdateMenuListButtons();
}

// Edits a new list under the first free name: filed when accepted, else
// destroyed.
void EditNewList(AMenuListsDialog *d, AMenuList *list, uint16_t mode) {
    if (RunMenuListEditor(d->documentMap, list, d->MakeUniqueMenuListName(), mode, nullptr) == 1)
        FileNewList(d, list);
    else
        delete list;
}

} // namespace

void AMenuListsDialog::NewMenuList() {
    auto *list = new AMenuList;
    list->AddHead(new ASubMenu(std::to_string(0), kOrdinaryMenu));
    EditNewList(this, list, kEditNewList);
}

void AMenuListsDialog::CopyMenuList() {
    const std::string name = SelectedName(GetDlgItem(window, kMenuListNames));
    AMenuList *source = FindMenuList(IsReservedName(name) ? GetMenuListMap() : documentMap, name);
    if (source)
        EditNewList(this, new AMenuList(*source), kEditCopiedList);
}

void AMenuListsDialog::EditMenuList() {
    if (g_editingMenuList || !IsWindowEnabled(GetDlgItem(window, kMenuListEdit)))
        return;
    HWND names = GetDlgItem(window, kMenuListNames);
    const std::string old = SelectedName(names);
    AMenuList *source = FindMenuList(documentMap, old);
    if (!source)
        return;
    g_editingMenuList = true;
    auto *copy = new AMenuList(*source);
    if (RunMenuListEditor(documentMap, copy, old, kEditList, source) == 1) {
        // The old list is no longer named by anything: it goes.
        documentMap->erase(old);
        delete source;
        (*documentMap)[copy->name] = copy;
        changed = 1;
        if (copy->name != old) {
            SendMessageA(names, LB_DELETESTRING, WPARAM(SendMessageA(names, LB_GETCURSEL, 0, 0)), 0);
            const LRESULT item = SendMessageA(names, LB_ADDSTRING, 0, LPARAM(copy->name.c_str()));
            SendMessageA(names, LB_SETCURSEL, WPARAM(item), 0);
        }
        RenameViewMenus(old, copy->name);
    } else {
        delete copy;
    }
    g_editingMenuList = false;
    UpdateMenuListButtons();
}

void AMenuListsDialog::DeleteMenuList() {
    HWND names = GetDlgItem(window, kMenuListNames);
    const LRESULT item = SendMessageA(names, LB_GETCURSEL, 0, 0);
    const std::string name = SelectedName(names);
    if (item < 0 || IsReservedName(name) || !FindMenuList(documentMap, name))
        return;
    if (ShowMessageById(kMsgDeleteMenuList, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RenameViewMenus(name, defaultName);
    delete (*documentMap)[name];
    documentMap->erase(name);
    SendMessageA(names, LB_DELETESTRING, WPARAM(item), 0);
    const LRESULT count = SendMessageA(names, LB_GETCOUNT, 0, 0);
    SendMessageA(names, LB_SETCURSEL, WPARAM(item < count ? item : count - 1), 0);
    changed = 1;
    UpdateMenuListButtons();
}

void AMenuListsDialog::OnOK() {
    if (changed) {
        GetApplication()->RequestCommandStateUpdate();
        if (AJoin *join = MenuJoin())
            join->changed = 1;
    }
    EndDialog(1);
}

AMenuListsDialog *CurrentMenuListsDialog() { return g_menuListsDialog; }
AMenuListEditor *CurrentMenuListEditor() { return g_menuListEditor; }

INT_PTR RunNamedDialog() {
    JoinDocumentPart *document = JoinDocument(MenuJoin());
    if (!document || g_menuListsDialog)
        return 0;
    if (!document->menuListMap)
        document->menuListMap = CreateMenuListMap();
    auto *dialog = new AMenuListsDialog(static_cast<AMenuListMap *>(document->menuListMap));
    g_menuListsDialog = dialog;
    const INT_PTR result = dialog->DoModal();
    g_menuListsDialog = nullptr;
    delete dialog;
    return result;
}

void RegisterMenuListsCommand() {
    RegisterCommand(IDM_MENU_LISTS, CommandEntry{[](UINT, LPARAM) { RunNamedDialog(); },
                                                 [](UINT) { return JoinDocument(MenuJoin()) != nullptr; }, nullptr});
}
