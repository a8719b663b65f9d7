// The field-definition dialog: running, opening, the dispatch, the option
// area and its pages, OK (see field_definition.h).
#include "kestrane/hqform/field_definition.h"

#include <algorithm>
#include <cstring>

#include "kestrane/chrome/add_field_window.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_validation.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/hqform/field_option_text.h"
#include "kestrane/hqform/field_order.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kTextNameTitle = 9504, kTextTypeTitle = 9505, kTextSizeTitle = 9506, kTextPlaceholder = 9508;
constexpr int32_t kTextOptionsTitle = 9524, kTextCaption = 9519, kTextFirstOrder = 9509;
constexpr int32_t kMsgTableWithoutFields = 32871;
constexpr int kOrderEntries = 4;
constexpr uint32_t kGridStyle = 0x00806223; // border, fitted rows, column values, row selection, scroll bars
constexpr uint32_t kHeadingFont = 0x2200008, kCellFont = 0x2100008;
constexpr int32_t kNameLimit = 32, kOptionsLimit = 512, kMinSizeLimit = 5;
constexpr int32_t kRowPadding = 6, kColumnPadding = 2;
constexpr int32_t kAreaGap = 8, kCollapsedGap = 18;
constexpr uint32_t kTableListOneFile = 2;
// The printing mode in which the window prints itself, and its message.
constexpr uint16_t kPrintFieldListMode = 12;
constexpr UINT kMsgPrintFieldList = 1224;

struct TabTexts {
    int control;
    int32_t first, second; // second 0: one tab
};
constexpr TabTexts kTabs[] = {
    {kDefCalcTabs, 9517, 9518},  {kDefPictureTabs, 9515, 0}, {kDefMemoTabs, 9543, 0},
    {kDefVariableTabs, 9516, 0}, {kDefDataTabs, 9501, 9500},
};

int32_t TextWidth(HWND window, const std::string &text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ::FromValue(uint32_t(SendMessageA(window, WM_GETFONT, 0, 0))));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

int32_t TextHeight(HWND window) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ::FromValue(uint32_t(SendMessageA(window, WM_GETFONT, 0, 0))));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return tm.tmHeight;
}

RECT ChildRect(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

} // namespace

// ---- the object

AFieldDefinitionDialog::AFieldDefinitionDialog(HWND parentWindow, FieldDefinitionState *dialogState,
                                               FieldDefinitionParams *dialogParams)
    : ASuperDialog(kFieldDefinitionTemplate, FieldDefinitionDialogProc, parentWindow), state(dialogState),
      params(dialogParams) {}

AFieldDefinitionDialog::~AFieldDefinitionDialog() {
    ClearOptions();
    if (pictureData.classText)
        dfreeGFixed(pictureData.classText);
    for (auto &page : pages)
        page.reset();
}

std::string AFieldDefinitionDialog::DescribeValidation(const ValidationOption *option) {
    return ValidationOptionText(options.join, option);
}

BOOL AFieldDefinitionDialog::OnInitDialog() {
    state->flags = kDefInitialising;
    state->previousRow = state->currentRow = -1;
    state->changes = 0;
    options = FieldOptionState{};
    options.dialog = window;
    options.join = params->join;
    options.field = params->field;
    options.table = -1;
    options.documentJoin = params->documentJoin;
    options.rowStored = 1;
    const bool newDatabase = params->flags & kFieldDefNewDatabase;
    if (newDatabase) {
        const ATableDescriptor *table = JoinGetTable(params->join, params->table);
        char caption[256] = {};
        const MsgArg name(table ? table->name : "");
        FormatMessageText(LoadTextString(kTextCaption).c_str(), &name, 1, caption, sizeof caption);
        SetWindowTextA(window, caption);
    }
    for (const TabTexts &t : kTabs) {
        HWND box = GetDlgItem(window, t.control);
        for (int32_t id : {t.first, t.second})
            if (id)
                SendMessageA(box, LB_ADDSTRING, 0, LPARAM(LoadTextString(id).c_str()));
        SendMessageA(box, LB_SETCURSEL, 0, 0);
    }

    // The grid over its placeholder.
    const RECT area = ChildRect(window, kDefGridPlace);
    ShowWindow(GetDlgItem(window, kDefGridPlace), SW_HIDE);
    EnableWindow(GetDlgItem(window, kDefGridPlace), FALSE);
    RegisterGridWindowClass();
    state->grid = CreateGridWindow(window, area, WS_CHILD | WS_TABSTOP | kGridStyle);
    if (!state->grid) {
        HandleEmergencyMessages(3);
        EndDialog(0);
        return 0;
    }
    SetWindowLongA(state->grid, GWL_ID, kDefGrid);
    Grid(kGwHeadingFont, 0, kHeadingFont);
    Grid(kGwCellFont, 0, kCellFont);
    const RECT nameBox = ChildRect(window, kDefNameWidth), typeBox = ChildRect(window, kDefTypes),
               optionsBox = ChildRect(window, kDefOptionsWidth);
    // The type list becomes the grid's: it is kept by its window from here on.
    typeList = GetDlgItem(window, kDefTypes);
    std::string title = LoadTextString(kTextNameTitle);
    Grid(kGwAddColumn, WPARAM(nameBox.right - nameBox.left), LPARAM(title.c_str()));
    Grid(kGwTextLimit, kNameLimit);
    FillFieldTypeCombo();
    title = LoadTextString(kTextTypeTitle);
    Grid(kGwAddColumn, WPARAM(typeBox.right - typeBox.left + 1), LPARAM(title.c_str()));
    Grid(kGwSetEditor, 1, LPARAM(typeList.Value()));
    state->sizePlaceholder = LoadTextString(kTextPlaceholder);
    title = LoadTextString(kTextSizeTitle);
    const int32_t sizeWidth =
        std::max(TextWidth(window, "W" + title), TextWidth(window, "W" + state->sizePlaceholder)) + kColumnPadding;
    Grid(kGwAddColumn, WPARAM(sizeWidth), LPARAM(title.c_str()));
    Grid(kGwTextLimit, WPARAM(std::max<int32_t>(int32_t(state->sizePlaceholder.size()) + 1, kMinSizeLimit)));
    title = LoadTextString(kTextOptionsTitle);
    Grid(kGwAddColumn, WPARAM(optionsBox.right - optionsBox.left), LPARAM(title.c_str()));
    Grid(kGwTextLimit, kOptionsLimit);
    Grid(kGwMarkColumn);
    Grid(kGwAddRow, WPARAM(TextHeight(window) + kRowPadding), 1);
    Grid(kGwColumn, kColSize, 1);
    Grid(kGwColumnValue, 0, LPARAM(state->sizePlaceholder.c_str()));
    ShowWindow(state->grid, SW_SHOW);
    state->visibleRows = int32_t(Grid(kGwVisibleRows)) - 1;

    HWND order = GetDlgItem(window, kDefOrder);
    for (int i = 0; i < kOrderEntries; ++i)
        SendMessageA(order, CB_ADDSTRING, 0, LPARAM(LoadTextString(kTextFirstOrder + i).c_str()));
    state->orderMode = (params->join->flags & kOrderMask) >> 2;
    SendMessageA(order, CB_SETCURSEL, WPARAM(state->orderMode), 0);

    formulaData = AFormulaPageData{&options.join, &options.formula, nullptr, &options.summary, 0, 0};
    variableData = AVariablePageData{&options.join, &options.variableDefinition};
    pages[kPageFormula] = std::make_unique<AFormulaPage>(this, kFormulaOptionPageTemplate, &formulaData);
    pages[kPageSummary] = std::make_unique<ASummaryScopePage>(this, &formulaData);

    if (newDatabase) {
        for (int id : {kDefTables, kDefTablesLabel}) {
            ShowWindow(GetDlgItem(window, id), SW_HIDE);
            EnableWindow(GetDlgItem(window, id), FALSE);
        }
        HWND templates = GetDlgItem(window, kDefTemplates);
        if (FillTemplateCombo(templates, &state->templateList, &state->templates) != 1) {
            HandleEmergencyMessages(3);
            EndDialog(0);
            return 0;
        }
        state->templateIndex = 0;
        const int32_t chosen = params->templateNumber > 0 ? params->templateNumber - 1 : 0;
        SendMessageA(templates, CB_SETCURSEL, WPARAM(chosen), 0);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(kDefTemplates, CBN_SELCHANGE), LPARAM(templates.Value()));
        options.table = int16_t(params->table);
        OrderTableFields(nullptr, params->join, params->table, 0);
        FillFieldDefinitionList();
        ShowFieldCount();
    } else {
        for (int id : {kDefTemplates, kDefTemplatesLabel}) {
            ShowWindow(GetDlgItem(window, id), SW_HIDE);
            EnableWindow(GetDlgItem(window, id), FALSE);
        }
        HWND tables = GetDlgItem(window, kDefTables);
        FillTableList(params->join, tables, kTableListOneFile);
        const LRESULT count = SendMessageA(tables, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if ((uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(i), 0)) >> 16) == params->table)
                SendMessageA(tables, CB_SETCURSEL, WPARAM(i), 0);
        OnDefinitionTableChange();
    }
    int32_t firstRow = 0;
    const FieldID given = params->field ? *params->field : 0;
    if (given && given != kFieldDefNoField) {
        const int32_t row = FindRowById(given);
        if (row >= 0) {
            firstRow = row;
            state->rowType = int32_t(CellData(kColType, row));
        }
    }
    pages[kPageDefault] = std::make_unique<ADefaultValuePage>(this);
    pages[kPageValidation] = std::make_unique<AValidationPage>(this);
    pictureData = AObjectClassData{1, nullptr, 0, 0, 0};
    pages[kPagePicture] = std::make_unique<AObjectClassPage>(this, &pictureData);
    pages[kPageVariable] = std::make_unique<AVariableFieldPage>(this, &variableData);
    pages[kPageMemo] = std::make_unique<AEmptyOptionPage>(this);
    for (int32_t i = 0; i < kPageCount; ++i) {
        state->pages[size_t(i)] = BaseDialog::GetHwnd(pages[size_t(i)].get());
        if (!state->pages[size_t(i)]) {
            // Every later step expects all seven pages.
            HandleEmergencyMessages(3);
            EndDialog(0);
            return 0;
        }
        ShowWindow(state->pages[size_t(i)], SW_HIDE);
    }
    // The option area starts closed.
    RECT frame{};
    GetWindowRect(window, &frame);
    const RECT rule = ChildRect(window, kDefRule), button = ChildRect(window, kDefOptionsButton);
    RECT client{};
    GetClientRect(window, &client);
    const int32_t chrome = (frame.bottom - frame.top) - client.bottom;
    expandedHeight = rule.bottom + kAreaGap + chrome;
    collapsedHeight = button.bottom + kCollapsedGap + chrome;
    SetWindowPos(window, HWND(), 0, 0, frame.right - frame.left, collapsedHeight, SWP_NOMOVE | SWP_NOZORDER);
    for (const TabTexts &t : kTabs)
        ShowWindow(GetDlgItem(window, t.control), SW_HIDE);

    state->flags &= uint16_t(~kDefInitialising);
    state->currentRow = -1;
    state->shownPage = -1;
    SendMessageA(window, kGwnCellMoved, WPARAM(state->grid.Value()), LPARAM(GridMakeLong(kColName, firstRow)));
    return 0;
}

void AFieldDefinitionDialog::ShowPage(int32_t page) {
    if (page < 0 || page >= kPageCount)
        return;
    state->shownPage = page;
    HWND pageWindow = state->pages[size_t(page)];
    if (state->flags & kDefAreaOpen) {
        const RECT tabs = ChildRect(window, state->shownTabs);
        SetWindowPos(pageWindow, HWND(), tabs.left, tabs.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(pageWindow, SW_SHOW);
    }
    LPARAM block = 0;
    switch (page) {
    case kPageFormula:
    case kPageSummary:
        formulaData.lockState = uint16_t(options.optionFlags & kFieldFlagLinked);
        block = LPARAM(&formulaData);
        break;
    case kPagePicture:
        pictureData.restricted = (options.optionFlags & 0x0400) ? 0 : 1;
        block = LPARAM(&pictureData);
        break;
    case kPageVariable:
        block = LPARAM(&variableData);
        break;
    default:
        break;
    }
    SendMessageA(pageWindow, FDM_LOADPAGE, 0, block);
}

void AFieldDefinitionDialog::OnTabSelected(int32_t control) {
    HWND box = GetDlgItem(window, control);
    const int32_t tab = int32_t(SendMessageA(box, LB_GETCURSEL, 0, 0));
    int32_t page = kPageDefault;
    switch (control) {
    case kDefDataTabs:
        page = tab == 1 ? kPageValidation : kPageDefault;
        break;
    case kDefCalcTabs:
        page = tab == 1 ? kPageSummary : kPageFormula;
        break;
    case kDefPictureTabs:
        page = kPagePicture;
        break;
    case kDefVariableTabs:
        page = kPageVariable;
        break;
    default:
        page = kPageMemo;
        break;
    }
    if (page == state->shownPage)
        return;
    const bool twoTabs = control == kDefDataTabs || control == kDefCalcTabs;
    if (twoTabs && state->shownPage >= 0) {
        const int32_t back = tab == 1 ? 0 : 1;
        if (!CheckDefinitionRowName()) {
            SendMessageA(box, LB_SETCURSEL, WPARAM(back), 0);
            return;
        }
        if (!SendMessageA(state->pages[size_t(state->shownPage)], FDM_LEAVEPAGE, 0, 0)) {
            SendMessageA(box, LB_SETCURSEL, WPARAM(back), 0);
            return;
        }
        const FieldID field = CellData(kColName, state->currentRow);
        if (field)
            LoadFieldOptionCopies(field);
    }
    ShowPage(page);
}

int32_t AFieldDefinitionDialog::ShowOptionTabs(int32_t control, int32_t tab, UINT pageCode, FieldID field) {
    options.rowStored = 1;
    const int32_t before = state->shownTabs;
    if (before)
        ShowWindow(GetDlgItem(window, before), SW_HIDE);
    if (state->flags & kDefAreaOpen)
        ShowWindow(GetDlgItem(window, control), SW_SHOW);
    state->shownTabs = control;
    if (state->shownPage >= 0) {
        SendMessageA(state->pages[size_t(state->shownPage)], pageCode, 0, 0);
        ShowWindow(state->pages[size_t(state->shownPage)], SW_HIDE);
        state->shownPage = -1;
    }
    if (options.rowStored) {
        ClearOptions();
        if (field)
            LoadFieldOptionCopies(field);
        HWND box = GetDlgItem(window, control);
        SendMessageA(box, LB_SETCURSEL, WPARAM(tab), 0);
        OnTabSelected(control);
    }
    if (options.rowStored)
        return 1;
    ShowWindow(GetDlgItem(window, control), SW_HIDE);
    if (before && (state->flags & kDefAreaOpen))
        ShowWindow(GetDlgItem(window, before), SW_SHOW);
    state->shownTabs = before;
    return 0;
}

void AFieldDefinitionDialog::ExpandOptionArea() {
    for (int id : {kDefOrder, kDefTables, kDefTemplates})
        SendDlgItemMessageA(window, id, CB_SHOWDROPDOWN, FALSE, 0);
    SendMessageA(typeList, CB_SHOWDROPDOWN, FALSE, 0);
    RECT frame{};
    GetWindowRect(window, &frame);
    SetWindowPos(window, HWND(), 0, 0, frame.right - frame.left, expandedHeight, SWP_NOMOVE | SWP_NOZORDER);
    state->flags |= kDefAreaOpen;
    if (state->shownPage < 0) {
        SendDlgItemMessageA(window, kDefDataTabs, LB_SETCURSEL, 0, 0);
        state->shownTabs = state->shownTabs ? state->shownTabs : kDefDataTabs;
    }
    ShowWindow(GetDlgItem(window, state->shownTabs), SW_SHOW);
    if (state->shownPage >= 0) {
        const RECT tabs = ChildRect(window, state->shownTabs);
        HWND page = state->pages[size_t(state->shownPage)];
        SetWindowPos(page, HWND(), tabs.left, tabs.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(page, SW_SHOW);
    } else {
        OnTabSelected(state->shownTabs);
    }
    InvalidateRect(GetDlgItem(window, kDefCount), nullptr, TRUE);
}

void AFieldDefinitionDialog::CollapseOptionArea() {
    RECT frame{};
    GetWindowRect(window, &frame);
    SetWindowPos(window, HWND(), 0, 0, frame.right - frame.left, collapsedHeight, SWP_NOMOVE | SWP_NOZORDER);
    state->flags &= uint16_t(~kDefAreaOpen);
    if (state->shownTabs)
        ShowWindow(GetDlgItem(window, state->shownTabs), SW_HIDE);
    if (state->shownPage >= 0)
        ShowWindow(state->pages[size_t(state->shownPage)], SW_HIDE);
}

void AFieldDefinitionDialog::OnOptionTextUpdate(uint16_t kind, char *text) {
    if (!(state->flags & kDefInitialising) && state->currentRow >= 0) {
        const FieldID field = CellData(kColName, state->currentRow);
        const int32_t type = int32_t(CellData(kColType, state->currentRow));
        std::string shown = text ? text : "";
        const bool calcOrVariable = type == kTypeIdCalculated || type == kTypeIdVariable;
        if (field && (kind == kOptionDefaultValue || kind == kOptionValidation) && !calcOrVariable) {
            shown = kind == kOptionDefaultValue
                        ? JoinDescriptionTexts(shown, ValidationOptionText(options.join, options.validation))
                        : JoinDescriptionTexts(DefaultValueOptionText(options.defaultValue), shown);
        } else if (calcOrVariable && (kind == kOptionFormula || kind == kOptionSummary)) {
            shown = kind == kOptionFormula
                        ? JoinDescriptionTexts(shown,
                                               SummaryOptionText(options.join, static_cast<OwnerRef *>(options.summary),
                                                                 options.formula))
                        : JoinDescriptionTexts(CalcFormulaText(options.join, options.formula), shown);
        }
        SetCell(kColOptions, state->currentRow, shown);
    }
    FreeOptionText(text);
}

int32_t AFieldDefinitionDialog::OnOptionPageNotify(WPARAM command, LPARAM) {
    if (LOWORD(command) != kOptionChangedControl)
        return 1;
    const uint16_t kind = HIWORD(command);
    options.edited = 1;
    if (kind == kOptionObjectClass) {
        if (options.objectClass)
            dfreeGFixed(options.objectClass);
        options.objectClass = nullptr;
        if (pictureData.classText) {
            const size_t n = std::strlen(pictureData.classText) + 1;
            options.objectClass = static_cast<char *>(dallocGFixed(uint32_t(n)));
            if (options.objectClass)
                std::memcpy(options.objectClass, pictureData.classText, n);
        }
        options.optionFlags =
            uint16_t(pictureData.restricted ? options.optionFlags & ~0x0400 : options.optionFlags | 0x0400);
    }
    state->flags |= kDefRowChanged;
    const uint16_t flags = uint16_t((kind & 0xFF) | 0x0400 | ((kind >> 8) << 8));
    const FieldID field = state->currentRow >= 0 ? FieldID(CellData(kColName, state->currentRow)) : 0;
    const int32_t ok = field ? ModifyDefinitionField(flags) : AddDefinitionField(flags);
    if (ok)
        options.edited = 0;
    options.rowStored = ok;
    if ((state->flags & kDefRepaint) && !(state->flags & kDefRowChanging)) {
        InvalidateRect(state->grid, nullptr, TRUE);
        state->flags &= uint16_t(~kDefRepaint);
    }
    return 0;
}

void AFieldDefinitionDialog::OnOK() {
    if (!CheckShownOptionPage() || !CommitDefinitionRow(0)) {
        SetFocus(state->grid);
        return;
    }
    if (state->shownPage >= 0 && !(state->shownPage == kPageFormula && FormulaPageEmpty()) &&
        !SendMessageA(state->pages[size_t(state->shownPage)], FDM_LEAVEPAGE, 0, 0))
        return;
    const uint16_t tables = JoinGetTableCount(params->join);
    for (TableID t = 1; t <= tables; ++t) {
        if (CountListableFields(params->join, t, 0) > 0)
            continue;
        const ATableDescriptor *table = JoinGetTable(params->join, t);
        const char *name = table ? table->name : "";
        ShowMessageById(kMsgTableWithoutFields, MB_ICONEXCLAMATION, name, name);
        if (!(params->flags & kFieldDefNewDatabase)) {
            HWND list = GetDlgItem(window, kDefTables);
            const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i)
                if ((uint32_t(SendMessageA(list, CB_GETITEMDATA, WPARAM(i), 0)) >> 16) == t)
                    SendMessageA(list, CB_SETCURSEL, WPARAM(i), 0);
            OnDefinitionTableChange();
        } else {
            GoToCell(kColName, 0, true);
        }
        return;
    }
    if (state->orderMode == 3)
        OrderTableFields(nullptr, params->join, ShownTable(), kOrderRebuild);
    ClearOptions();
    if ((params->flags & kFieldDefNewDatabase) && params->templateText) {
        GetDlgItemTextA(window, kDefTemplates, params->templateText, int(kTemplateTextRoom));
    }
    EndDialog(1);
}

bool AFieldDefinitionDialog::PreTranslateMessage(MSG *msg) {
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        HWND focus = GetFocus();
        const bool inGrid = focus == state->grid || (focus && GetParent(focus) == state->grid);
        SetFocus(inGrid ? GetDlgItem(window, IDOK) : state->grid);
        return true;
    }
    return AModelessModalDialog::PreTranslateMessage(msg);
}

INT_PTR AFieldDefinitionDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case kMsgDeferredCommand: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        auto closed = [&](int control) {
            return (code == CBN_SELCHANGE && !SendDlgItemMessageA(window, control, CB_GETDROPPEDSTATE, 0, 0)) ||
                   code == CBN_CLOSEUP || code == CBN_SELENDOK;
        };
        switch (id) {
        case kDefTables:
            if (closed(id))
                OnDefinitionTableChange();
            return 1;
        case kDefOrder:
            if (closed(id))
                OnDefinitionOrderChange();
            return 1;
        case kDefTypes:
            if ((code == CBN_SELCHANGE && !SendMessageA(typeList, CB_GETDROPPEDSTATE, 0, 0)) || code == CBN_CLOSEUP)
                OnDefinitionTypeChange();
            return 1;
        case kDefTemplates:
            if (closed(id))
                OnDefinitionTemplateChange();
            return 1;
        case kDefDataTabs:
        case kDefPictureTabs:
        case kDefVariableTabs:
        case kDefMemoTabs:
        case kDefCalcTabs:
            if (code == kTabSelected)
                OnTabSelected(id);
            return 1;
        case kDefDelete:
            if (code == BN_CLICKED)
                DeleteDefinitionRow();
            return 1;
        case kDefInsert:
            if (code == BN_CLICKED)
                InsertDefinitionRow();
            return 1;
        case kDefPrint:
            // The document printing routine asks the dialog to draw
            // (message kMsgPrintFieldList): the field list is the grid alone.
            if (code == BN_CLICKED)
                PrintDocument(window, kPrintFieldListMode, nullptr);
            return 1;
        case kDefOptionsButton:
            if (code == BN_CLICKED) {
                if (state->flags & kDefAreaOpen)
                    CollapseOptionArea();
                else
                    ExpandOptionArea();
            }
            return 1;
        default:
            if (OnOptionPageNotify(wParam, lParam) == 0)
                return 1;
            return DefaultDialogProc(window, WM_COMMAND, wParam, lParam);
        }
    }
    case kMsgPrintFieldList: {
        // The document is started, its first page not: the grid draws into
        // the page open when it is asked and starts the next ones itself.
        const ATableDescriptor *table = ShownTable() ? JoinGetTable(params->join, ShownTable()) : nullptr;
        if (StartPrinterPage(HDC::FromValue(uint32_t(wParam))) > 0)
            Grid(kGwPrint, wParam, LPARAM(table ? table->name : ""));
        return 1;
    }
    case FDM_SETOPTIONTEXT:
        OnOptionTextUpdate(uint16_t(wParam), reinterpret_cast<char *>(lParam));
        SetWindowLongA(window, DWL_MSGRESULT, 1);
        return 1;
    case kGwnCellMoved:
        OnDefinitionCellChange(int32_t(LOWORD(uint32_t(lParam))), int32_t(HIWORD(uint32_t(lParam))));
        SetWindowLongA(window, DWL_MSGRESULT, 1);
        return 1;
    case kGwnEditChanged: {
        // An edit starts.
        state->flags |= kDefEditing;
        const int32_t row = state->currentRow;
        const int32_t column = int32_t(Grid(kGwColumn, WPARAM(-2)));
        if (row >= 0 && column != kColType && Cell(kColType, row).empty())
            ResetEmptyDefinitionRow(row);
        if (row >= 0 && row == RowCount() - 1)
            AppendEmptyRow();
        return 1;
    }
    case kGwnEditLostFocus:
        if (state->flags & kDefEditing) {
            state->flags |= kDefRowChanged;
            ++state->changes;
        }
        return 1;
    case kGwnEscape:
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return 1;
    case kGwnTriple:
        state->flags |= kDefRowMove;
        return 1;
    case kGwnFlag:
        state->flags &= uint16_t(~kDefRowMove);
        if (state->orderMode != 3) {
            state->orderMode = 3;
            SendDlgItemMessageA(window, kDefOrder, CB_SETCURSEL, 3, 0);
            params->join->flags = uint16_t((params->join->flags & ~kOrderMask) | kFieldOrderCustom);
        }
        if (CellData(kColName, RowCount() - 1))
            AppendEmptyRow();
        return 1;
    case kGwnCell:
        SetWindowLongA(window, DWL_MSGRESULT, 1);
        return 1;
    case kGwnAllowTab:
        SetWindowLongA(window, DWL_MSGRESULT, LONG(OnAllowTab(wParam, lParam)));
        return 1;
    default:
        return DefaultDialogProc(window, message, wParam, lParam);
    }
}

INT_PTR CALLBACK FieldDefinitionDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return DefaultDialogProc(window, message, wParam, lParam);
    auto *dialog = dynamic_cast<AFieldDefinitionDialog *>(BoundDialogObject(window));
    if (!dialog)
        return DefaultDialogProc(window, message, wParam, lParam);
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
        return DefaultDialogProc(window, message, wParam, lParam);
    return dialog->Dispatch(message, wParam, lParam);
}

// ---- running

void CopyFieldOptionRecords(AJoin *clone, AJoin *source) {
    const uint16_t tables = std::min(JoinGetTableCount(clone), JoinGetTableCount(source));
    std::vector<TableID> ids;
    for (TableID t = 1; t <= tables; ++t)
        ids.push_back(t);
    ids.push_back(kTableCalc);
    for (TableID t : ids) {
        ATableDescriptor *to = JoinGetTable(clone, t);
        const ATableDescriptor *from = JoinGetTable(source, t);
        if (!to || !from || !to->fields || !from->fields)
            continue;
        const uint16_t n = std::min(to->fieldCount, from->fieldCount);
        for (uint16_t i = 0; i < n; ++i) {
            AFieldEntry &d = to->fields[i];
            const AFieldEntry &s = from->fields[i];
            if (!d.desc.name[0] || std::strcmp(d.desc.name, s.desc.name) != 0)
                continue;
            if (s.defaultValue && !d.defaultValue)
                d.defaultValue = CopyDefaultOption(static_cast<const DefaultValueOption *>(s.defaultValue));
            if (s.validation && !d.validation)
                d.validation = CopyValidationOption(static_cast<const ValidationOption *>(s.validation));
            if (s.summaryDefinition && !d.summaryDefinition)
                d.summaryDefinition = CopyOwnerRefChain(static_cast<const OwnerRef *>(s.summaryDefinition));
        }
    }
}

void ReleaseFieldOptionRecords(AFieldEntry *entry) {
    if (!entry)
        return;
    FreeDefaultOption(static_cast<DefaultValueOption *>(entry->defaultValue));
    FreeValidationOption(static_cast<ValidationOption *>(entry->validation));
    FreeItemChain(static_cast<OwnerRef *>(entry->summaryDefinition));
    entry->defaultValue = entry->validation = entry->summaryDefinition = nullptr;
}

FieldID RunFieldDefinitionDialogOn(AJoin *join, FieldID *field, TableID table, uint16_t flags, AJoin *documentJoin,
                                   int32_t templateNumber, char *templateText,
                                   std::vector<std::pair<FieldID, FieldID>> *moved) {
    if (!join)
        return 0;
    if (documentJoin && documentJoin != join)
        CopyFieldOptionRecords(join, documentJoin);
    JoinShareLinkMarks(join);
    RegisterTabBoxClass(AppState().programInstance);
    FieldID none = 0;
    FieldDefinitionState state;
    FieldDefinitionParams params{join, field ? field : &none, table, flags, documentJoin, templateNumber, templateText};
    auto *dialog = new AFieldDefinitionDialog(GetMessageParentWindow(), &state, &params);
    const bool accepted = dialog->DoModal() == 1;
    if (moved)
        *moved = dialog->kindChanges;
    FreeTemplateList(&state.templateList, &state.templates);
    delete dialog;
    if (!accepted)
        return 0;
    if (*params.field == 0)
        *params.field = kFieldDefNoField;
    return *params.field;
}

FieldID RunFieldDefinitionDialog(FieldID field, TableID table, uint16_t flags) {
    DocumentData *d = Doc();
    AJoin *current = d ? d->join : nullptr;
    if (!current)
        return 0;
    // The fields are defined on the join's own tables: no table set is in
    // force afterwards, and the document's flag says so.
    d->displayFlags &= uint16_t(~kDisplayTemporaryTables);
    EndTemporaryTableSet(current);
    ClearJoinFieldMarks(current);
    for (TableID t = 1; t <= JoinGetTableCount(current); ++t)
        JoinRefreshIndexMarks(current, t);
    AJoin *clone = JoinClone(current, 1, 0);
    if (!clone) {
        HandleEmergencyMessages(3);
        return 0;
    }
    FieldID at = field;
    std::vector<std::pair<FieldID, FieldID>> moved;
    const FieldID result = RunFieldDefinitionDialogOn(clone, &at, table, flags, current, 0, nullptr, &moved);
    if (!result) {
        JoinFree(clone, 1);
        return 0;
    }
    LeaveCurrentRecord();
    ApplyFieldDefinitions(current, clone, moved);
    RefreshViewDisplay();
    // The fields made new show in the add-field window.
    ShowNewFields(current, result == kFieldDefNoField ? 0 : result);
    return result;
}

int32_t ApplyFieldDefinitions(AJoin *current, AJoin *clone, const std::vector<std::pair<FieldID, FieldID>> &moved) {
    if (!moved.empty()) {
        // The finds follow a field that changed kind before the old one
        // goes with the clone. Tables stay where they are: a find's main
        // table is kept, whatever its first field became.
        std::vector<TableID> mainTables;
        for (uint16_t n = 1; n <= JoinFindCount(current); ++n) {
            const StoredFind *find = JoinStoredFind(current, n);
            mainTables.push_back(find ? find->mainTable : 0);
        }
        RemapFindsAfterJoinChange(
            current,
            [](FieldID old, void *context) -> FieldID {
                for (const auto &[from, to] : *static_cast<const std::vector<std::pair<FieldID, FieldID>> *>(context))
                    if (from == old)
                        return to;
                return old;
            },
            const_cast<std::vector<std::pair<FieldID, FieldID>> *>(&moved));
        for (uint16_t n = 1; n <= JoinFindCount(current) && n <= mainTables.size(); ++n)
            if (StoredFind *find = JoinStoredFind(current, n))
                find->mainTable = mainTables[n - 1];
    }
    // The fields the dialog made stay marked new in current (the add-field
    // window lists them): found again by table and name.
    AFieldIDArray made;
    CollectMarkedFields(clone, &made);
    std::vector<std::pair<TableID, std::string>> madeNames;
    for (int32_t i = 0; i < made.GetSize(); ++i)
        if (const AFieldEntry *e = JoinGetField(clone, made.GetAt(i)))
            madeNames.emplace_back(FieldTable(made.GetAt(i)), e->desc.name);
    int32_t failures = 0;
    JoinApplyStructureChanges(current, clone, &failures);
    for (const auto &[table, name] : madeNames)
        if (AFieldEntry *e = JoinGetField(current, JoinFindFieldByName(current, name.c_str(), table)))
            e->flagByte |= kFieldNewMark;
    return failures;
}
