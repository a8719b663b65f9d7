// The macro definition dialog: its object, its procedure, the step grid,
// the step operations and the switching between macros (see
// macro_dialogs.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "platform/base/lstr.h"
#include <string>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/editor/step_texts.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/deferpos.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

using namespace macro_editor;

enum : int32_t {
    kTextActionCaption = 315,
    kTextDescriptionCaption = 316,
    kTextFirstKeyName = 432,
    kTextLastKeyName = 444,
    kMsgDiscardChanges = 32813,
    kMsgInvalidStep = 33094,
    kMsgSaveMacro = 33095,
    kMsgCannotSaveMacro = 33096,
};
constexpr UINT kMsgRemoveRowsPrinted = 1224;
constexpr uint16_t kPrintStepGrid = 0x44; // the window prints itself
constexpr UINT kStyleInvalidStep = 0x111;
constexpr UINT kStyleDiscard = 0x114;
constexpr UINT kStyleSaveMacro = 0x13;
constexpr UINT kStyleCannotSave = 0x11;
constexpr int32_t kActionNameMost = 39;
constexpr int32_t kCellTextRoom = 342;
constexpr int32_t kKeyNameMost = 20;
constexpr uint32_t kHeadingFont = 0x2200008, kCellFont = 0x2000008;
constexpr DWORD kKindComboStyle = 0x50810103;

AMacroDefinitionDialog *g_definitionDialog;

LRESULT Grid(HWND grid, UINT message, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(grid, message, w, l); }

std::string ActionName(int16_t kind) {
    if (kind < 0 || kind == kStepFillField || kind == kStepInternetTools || kind > kStepKindLast)
        return std::string();
    std::string name = LoadTextString(kStepCodeBase + kind);
    if (name.size() > size_t(kActionNameMost))
        name.resize(size_t(kActionNameMost));
    return name;
}

// The item of combo whose data is value, or -1.
int FindItemByData(HWND combo, LPARAM value) {
    const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0) == value)
            return i;
    return -1;
}

// Takes from's stored head (options, name, key, run-time words) and a copy
// of its steps.
void TakeHeadAndSteps(Macro30 *to, const Macro30 &from) {
    to->reserved0 = from.reserved0;
    to->options = from.options;
    to->reserved1 = from.reserved1;
    to->reserved2 = from.reserved2;
    std::memcpy(to->name, from.name, sizeof to->name);
    std::memcpy(to->reserved3, from.reserved3, sizeof to->reserved3);
    to->key = from.key;
    std::memcpy(to->runTime, from.runTime, sizeof to->runTime);
    SetMacroStepCount(to, 0, 0);
    for (int32_t i = from.Count() - 1; i >= 0; --i)
        SetMacroStep(to, i, &from.steps[size_t(i)]);
}

void DeleteArray(AMacroArray *array) {
    if (array)
        DeleteMacroArray(array);
}

} // namespace

// ---- the dialog object

static INT_PTR CALLBACK MacroDefinitionDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

AMacroDefinitionDialog::AMacroDefinitionDialog(AJoin *documentJoin, int32_t index, HWND parent)
    : ASuperDialog(kMacroDefinitionTemplate, MacroDefinitionDialogProc, parent), join(documentJoin),
      workingCopy(new Macro30()), macroIndex(index) {}

AMacroDefinitionDialog::~AMacroDefinitionDialog() {
    for (AMacroStepPage *&page : pages) {
        if (page && page->window)
            ::DestroyWindow(page->window);
        delete page;
        page = nullptr;
    }
    delete workingCopy;
    // A dialog never run leaves the document's array as it found it.
    if (savedMacros && join && JoinDocument(join)) {
        DeleteArray(static_cast<AMacroArray *>(JoinDocument(join)->macroArray));
        JoinDocument(join)->macroArray = savedMacros;
    }
}

AMacroStepPage *AMacroDefinitionDialog::CurrentPage() const {
    return currentKind >= 0 && currentKind < 32 ? pages[currentKind] : nullptr;
}

int32_t AMacroDefinitionDialog::GetCurrentStepKind() const {
    return currentStep >= 0 && currentStep < workingCopy->Count() ? workingCopy->steps[size_t(currentStep)].kind : -1;
}

BOOL AMacroDefinitionDialog::OnInitDialog() {
    ASuperDialog::OnInitDialog();
    HWND names = GetDlgItem(window, kDefinitionName);
    SetWindowLongA(names, GWL_STYLE, GetWindowLongA(names, GWL_STYLE) | CBS_SORT);
    FillMacroCombo(JoinMacroArray(join), names, 0);
    SendMessageA(names, CB_LIMITTEXT, kNameRoom - 1, 0);
    ShowWindow(GetDlgItem(window, kDefinitionPageArea), SW_HIDE);
    SetUpStepGrid();
    SendMessageA(names, CB_SETCURSEL, WPARAM(macroIndex == -1 ? -1 : FindItemByData(names, macroIndex)), 0);
    LoadSelectedMacro();
    if (parent && parent != AppState().mainFrame)
        ShowWindow(parent, SW_HIDE);
    return TRUE;
}

void AMacroDefinitionDialog::SetUpStepGrid() {
    HWND place = GetDlgItem(window, kDefinitionGridPlace);
    ShowWindow(place, SW_HIDE);
    RECT at{};
    GetWindowRect(place, &at);
    MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&at), 2);
    RECT kindSize{};
    GetClientRect(GetDlgItem(window, kDefinitionKindPlace), &kindSize);
    HDC dc = GetDC(window);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(window, dc);
    const int32_t rowHeight = metrics.tmHeight - metrics.tmExternalLeading + 4;
    HWND combo = kindCombo;
    if (!grid) {
        grid = CreateGridWindow(window, at, 0x40816226u & ~WS_VISIBLE);
        if (!grid)
            return;
        SetWindowLongA(grid, GWL_ID, kDefinitionGrid);
        combo = CreateWindowExA(0, "COMBOBOX", "", kKindComboStyle, 0, 0, kindSize.right, kindSize.bottom * 8, window,
                                HMENU::FromValue(kDefinitionKindCombo), HINSTANCE(), nullptr);
        kindCombo = combo;
    }
    const int32_t first = kindSize.right / 4 > 0 ? std::max<int32_t>(kindSize.right / 4, 1) : 1;
    const std::string action = LoadTextString(kTextActionCaption),
                      description = LoadTextString(kTextDescriptionCaption);
    Grid(grid, kGwAddColumn, WPARAM(first), LPARAM(action.c_str()));
    Grid(grid, kGwColumn, 0, 1);
    Grid(grid, kGwSetEditor, 1, LPARAM(combo.Value()));
    Grid(grid, kGwAddColumn, WPARAM((at.right - at.left) - first), LPARAM(description.c_str()));
    Grid(grid, kGwColumn, 1, 1);
    Grid(grid, kGwMarkColumn);
    Grid(grid, kGwAddRow, WPARAM(rowHeight), 1);
    Grid(grid, kGwHeadingFont, 0, kHeadingFont);
    Grid(grid, kGwCellFont, 0, kCellFont);
    Grid(grid, kGwColumn, 0, 1);
    if (SendMessageA(combo, CB_GETCOUNT, 0, 0) == 0)
        for (int32_t kind = kStepBrowse; kind <= kStepKeys; ++kind) {
            char name[64] = "";
            if (LoadTextQuiet(kStepCodeBase + kind, name, sizeof name) <= 0)
                continue;
            const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name));
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(item), kStepCodeBase + kind);
        }
    SendMessageA(combo, CB_SETITEMHEIGHT, WPARAM(-1), rowHeight);
    ShowWindow(grid, SW_SHOW);
    Grid(grid, kGwHome);
    Grid(grid, kGwShowCurrent, 1);
}

void AMacroDefinitionDialog::RedrawRow(int32_t row) {
    if (!grid || row < 0 || row >= workingCopy->Count())
        return;
    const MMSTEP &step = workingCopy->steps[size_t(row)];
    char detail[kStepDetailSize] = "";
    if (ActionName(step.kind).size() > 0)
        MakeStepDetailText(step, HWND(), detail);
    const std::string name = ActionName(step.kind);
    Grid(grid, kGwRow, WPARAM(row), 1);
    Grid(grid, kGwColumn, 0, 1);
    Grid(grid, kGwSetText, name.size() + 1, LPARAM(name.c_str()));
    Grid(grid, kGwColumn, 1, 1);
    Grid(grid, kGwSetText, std::strlen(detail) + 1, LPARAM(detail));
    Grid(grid, kGwColumn, 0, 1);
}

void AMacroDefinitionDialog::FillStepGrid() {
    SendMessageA(grid, WM_SETREDRAW, 0, 0);
    Grid(grid, kGwClear, 1);
    for (int32_t i = 0; i < workingCopy->Count(); ++i) {
        Grid(grid, kGwAddRow);
        RedrawRow(i);
    }
    if (workingCopy->Count() == 0 || workingCopy->steps.back().kind != kStepEmpty) {
        Grid(grid, kGwAddRow);
        SetMacroStep(workingCopy, workingCopy->Count(), nullptr);
    }
    currentStep = 0;
    ShowStepPage(workingCopy->steps[0]);
    Grid(grid, kGwRow, 0, 1);
    Grid(grid, kGwColumn, 0, 1);
    SendMessageA(grid, WM_SETREDRAW, 1, 0);
    Grid(grid, kGwShowCurrent, 1);
    InvalidateRect(GetDlgItem(window, kDefinitionPageArea), nullptr, TRUE);
    InvalidateRect(grid, nullptr, TRUE);
}

void AMacroDefinitionDialog::ChangeCurrentStepKind() {
    Grid(grid, kGwColumn, 0, 1);
    HWND combo = kindCombo;
    const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (item < 0 || currentStep < 0 || currentStep >= workingCopy->Count())
        return;
    const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, WPARAM(item), 0);
    if (data < kStepCodeBase || data > kStepCodeBase + 31)
        return;
    MMSTEP &step = workingCopy->steps[size_t(currentStep)];
    const int16_t kind = int16_t(data - kStepCodeBase);
    if (step.kind != kind) {
        SetMacroStepKind(&step, kind);
        step.join = join;
        modified = 1;
    }
    ShowStepPage(step);
    RedrawRow(currentStep);
    if (AMacroStepPage *page = CurrentPage())
        RefreshStepLine(page);
    SetFocus(combo);
    const int32_t rows = int32_t(Grid(grid, kGwCount));
    if (rows > 1 && currentStep != rows - 1)
        return;
    Grid(grid, kGwAddRow);
    Grid(grid, kGwRow, WPARAM(currentStep), 1);
    Grid(grid, kGwColumn, 0, 1);
    InvalidateRect(grid, nullptr, TRUE);
    SetMacroStep(workingCopy, workingCopy->Count(), nullptr);
}

void AMacroDefinitionDialog::ClearMacroSteps() {
    SetMacroStepCount(workingCopy, 1, 0);
    ResetMacroStep(&workingCopy->steps[0], kStepEmpty);
    FillStepGrid();
    modified = 1;
}

void AMacroDefinitionDialog::DeleteCurrentStep() {
    if (currentStep < 0 || currentStep >= workingCopy->Count())
        return;
    // The grid reports the row it takes out (0x1008), which removes the
    // step; a grid that did not report it leaves that to us.
    const int32_t before = workingCopy->Count();
    Grid(grid, kGwRow, WPARAM(currentStep), 1);
    Grid(grid, kGwDeleteRow);
    if (workingCopy->Count() == before)
        RemoveStepRows(GridMakeLong(currentStep, 1));
    if (workingCopy->Count() == 0 || workingCopy->steps.back().kind != kStepEmpty) {
        SetMacroStep(workingCopy, workingCopy->Count(), nullptr);
        Grid(grid, kGwAddRow);
    }
    currentStep = std::max(std::min(currentStep, workingCopy->Count() - 1), 0);
    ShowStepPage(workingCopy->steps[size_t(currentStep)]);
    Grid(grid, kGwRow, WPARAM(currentStep), 1);
    Grid(grid, kGwColumn, 0, 1);
    InvalidateRect(grid, nullptr, TRUE);
}

int32_t AMacroDefinitionDialog::ApplyStepRowMove(const uint16_t block[3]) {
    const int32_t first = block[0], target = block[1], count = block[2];
    const int32_t answer = MoveMacroSteps(workingCopy, first, target, count);
    if (answer != 0)
        return answer;
    if (currentStep >= 0)
        currentStep += (first > target ? target : target - count) - first;
    if (workingCopy->steps.back().kind != kStepEmpty) {
        SetMacroStep(workingCopy, workingCopy->Count(), nullptr);
        PostMessageA(grid, kGwAddRow, 0, 0);
    }
    InvalidateRect(grid, nullptr, TRUE);
    modified = 1;
    return 0;
}

int32_t AMacroDefinitionDialog::RemoveStepRows(uint32_t block) {
    const int32_t first = int32_t(block & 0xFFFF), count = int32_t(block >> 16);
    if (first < workingCopy->Count() && first + count <= workingCopy->Count())
        RemoveMacroSteps(workingCopy, first, count);
    modified = 1;
    return 1;
}

void AMacroDefinitionDialog::PrintMacroSteps() {
    Grid(grid, kGwEndEdit);
    if (AMacroStepPage *page = CurrentPage())
        RefreshStepLine(page);
    // The dialog prints itself: the print job hands it the printer (1224),
    // and the step grid prints its rows under the macro's name.
    PrintDocument(window, kPrintStepGrid, nullptr);
}

void AMacroDefinitionDialog::SetCurrentStepText(const char *text) {
    if (currentStep < 0)
        return;
    Grid(grid, kGwColumn, 1, 1);
    Grid(grid, kGwRow, WPARAM(currentStep), 1);
    Grid(grid, kGwSetText, std::strlen(text) + 1, LPARAM(text));
    Grid(grid, kGwColumn, 0, 1);
}

void AMacroDefinitionDialog::ShowStepPage(const MMSTEP &step) {
    const int32_t kind = step.kind;
    const bool pageless = kind < 0 || kind > 31 || kind == kStepFillField || kind == kStepInternetTools;
    AMacroStepPage *page = pageless ? nullptr : pages[kind];
    if (!pageless && !page) {
        page = MakeStepPage(int16_t(kind));
        if (page && page->Create(window)) {
            pages[kind] = page;
            page->owner = this;
            RECT area{};
            HWND place = GetDlgItem(window, kDefinitionPageArea);
            GetClientRect(place, &area);
            POINT corner{area.left + 3, area.top + 3};
            MapWindowPoints(place, window, &corner, 1);
            SetWindowPos(page->window, HWND(), corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            delete page;
            page = nullptr;
        }
    }
    if (!page) {
        // No page (an empty step, kinds 29 and 30, or a page still to come):
        // the page area stays blank.
        if (AMacroStepPage *shown = CurrentPage())
            ShowWindow(shown->window, SW_HIDE);
        RECT area{};
        HWND place = GetDlgItem(window, kDefinitionPageArea);
        GetClientRect(place, &area);
        MapWindowPoints(place, window, reinterpret_cast<POINT *>(&area), 2);
        RECT client{};
        GetClientRect(window, &client);
        area.left = 0;
        area.right = client.right;
        InvalidateRect(window, &area, TRUE);
        UpdateWindow(window);
        currentKind = -1;
        return;
    }
    if (kind != currentKind) {
        HWND focus = GetFocus();
        char className[32] = "";
        if (focus && GetClassNameA(focus, className, sizeof className) && lstrcmpiA(className, "COMBOBOX") == 0)
            SendMessageA(focus, CB_SHOWDROPDOWN, 0, 0);
        // One deferred positioning swaps the pages; when it cannot be made
        // the old page is hidden and the new one shown directly.
        AMacroStepPage *shown = CurrentPage();
        constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        HDWP swap = BeginDeferWindowPos(2);
        if (swap && shown)
            swap = DeferWindowPos(swap, shown->window, HWND(), 0, 0, 0, 0, kKeep | SWP_HIDEWINDOW);
        if (swap)
            swap = DeferWindowPos(swap, page->window, HWND(), 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW);
        if (!swap || !EndDeferWindowPos(swap)) {
            if (shown)
                ShowWindow(shown->window, SW_HIDE);
            ShowWindow(page->window, SW_SHOWNA);
        }
        currentKind = kind;
    }
    page->LoadFromStep(step);
    page->SetMacroContext(macroIndex == -1 ? kMacroNotStored : macroIndex, workingCopy->name);
    InvalidateRect(GetDlgItem(window, kDefinitionPageArea), nullptr, TRUE);
}

bool AMacroDefinitionDialog::RevertInvalidStep() {
    AMacroStepPage *page = CurrentPage();
    if (ShowMessageById(kMsgInvalidStep, kStyleInvalidStep) != IDOK) {
        if (page && page->errorControl) {
            SendMessageA(window, WM_NEXTDLGCTL, WPARAM(GetDlgItem(page->window, page->errorControl).Value()), 1);
            page->errorControl = 0;
        }
        return false;
    }
    MMSTEP &step = workingCopy->steps[size_t(currentStep)];
    SetMacroStepKind(&step, kStepEmpty);
    // A stored macro's step comes back as it is stored, the first one too.
    const AMacroArray *array = JoinMacroArray(join);
    if (const Macro30 *stored = macroIndex != -1 && array ? array->At(macroIndex) : nullptr;
        stored && currentStep < stored->Count())
        CopyMacroStep(&step, stored->steps[size_t(currentStep)]);
    RedrawRow(currentStep);
    return true;
}

int32_t AMacroDefinitionDialog::CommitCurrentStep() {
    HWND keys = GetDlgItem(window, kDefinitionKey);
    const LRESULT item = SendMessageA(keys, CB_GETCURSEL, 0, 0);
    const uint32_t key = item >= 0 ? uint32_t(SendMessageA(keys, CB_GETITEMDATA, WPARAM(item), 0)) : 0;
    if ((key & 0xFFFF) != workingCopy->key)
        modified = 1;
    workingCopy->key = uint16_t(key);
    AMacroStepPage *page = CurrentPage();
    if (!page || currentStep < 0 || currentStep >= workingCopy->Count())
        return 0;
    const int32_t result = page->StoreToStep(&workingCopy->steps[size_t(currentStep)]);
    if (result == -1)
        return -1;
    modified |= result & 1;
    char detail[kStepDetailSize] = "";
    MakeStepDetailText(workingCopy->steps[size_t(currentStep)], page->window, detail);
    SetCurrentStepText(detail);
    return result;
}

void AMacroDefinitionDialog::InsertStepAtCurrent() {
    if (CurrentPage() && currentStep >= 0) {
        Grid(grid, kGwEndEdit);
        const int32_t result = CurrentPage()->StoreToStep(&workingCopy->steps[size_t(currentStep)]);
        if (result == -1 && !RevertInvalidStep())
            return;
        if (result == 1)
            RedrawRow(currentStep);
    }
    if (currentStep == -1)
        currentStep = 0;
    MMSTEP empty;
    InsertMacroSteps(workingCopy, currentStep, &empty, 1);
    Grid(grid, kGwRow, WPARAM(currentStep), 1);
    Grid(grid, kGwColumn, 0, 1);
    Grid(grid, kGwInsertRow);
    RedrawRow(currentStep);
    ShowStepPage(workingCopy->steps[size_t(currentStep)]);
    InvalidateRect(grid, nullptr, TRUE);
    modified = 1;
}

bool AMacroDefinitionDialog::MoveToStepCell(uint32_t cell) {
    int32_t row = int32_t(cell >> 16), column = int32_t(cell & 0xFFFF);
    if (row == currentStep)
        return true;
    // The last row always holds the empty step: one given an action gets a
    // new empty row behind it.
    if (workingCopy->Count() == 0 || workingCopy->steps.back().kind != kStepEmpty) {
        SendMessageA(grid, WM_SETREDRAW, 0, 0);
        Grid(grid, kGwAddRow);
        Grid(grid, kGwRow, WPARAM(row), 1);
        Grid(grid, kGwColumn, WPARAM(column), 1);
        SendMessageA(grid, WM_SETREDRAW, 1, 0);
        InvalidateRect(grid, nullptr, TRUE);
        SetMacroStep(workingCopy, workingCopy->Count(), nullptr);
    }
    if (AMacroStepPage *page = CurrentPage(); page && currentStep >= 0 && currentStep < workingCopy->Count()) {
        const int32_t result = page->StoreToStep(&workingCopy->steps[size_t(currentStep)]);
        if (result == -1) {
            if (!RevertInvalidStep()) {
                Grid(grid, kGwRow, WPARAM(currentStep), 1);
                Grid(grid, kGwColumn, 0, 1);
                InvalidateRect(grid, nullptr, TRUE);
                return false;
            }
        } else if (result & 1) {
            RedrawRow(currentStep);
            modified = 1;
        }
    }
    row = std::min(row, std::max(workingCopy->Count() - 1, 0));
    currentStep = row;
    ShowStepPage(workingCopy->steps[size_t(row)]);
    return true;
}

int32_t AMacroDefinitionDialog::TabInGrid(WPARAM shift, uint32_t cell) {
    const int32_t row = int32_t(cell >> 16), column = int32_t(cell & 0xFFFF);
    int32_t next = row;
    if (!(shift & kGwShiftTab)) {
        if (row + 1 == int32_t(Grid(grid, kGwCount))) {
            SendMessageA(window, WM_NEXTDLGCTL, WPARAM(GetDlgItem(window, IDOK).Value()), 1);
            return 0;
        }
        if (column != 0)
            return 1;
        next = row + 1;
    } else {
        if (row == 0 && column == 0) {
            SendMessageA(window, WM_NEXTDLGCTL, WPARAM(GetDlgItem(window, kDefinitionName).Value()), 1);
            return 0;
        }
        if (column != 0)
            return 1;
        next = row - 1;
    }
    Grid(grid, kGwColumn, 0, 1);
    Grid(grid, kGwRow, WPARAM(next), 1);
    Grid(grid, kGwShowCurrent, 1);
    MoveToStepCell(GridMakeLong(0, next));
    return 0;
}

void AMacroDefinitionDialog::NameEdited() {
    char text[kNameRoom + 1] = "";
    GetWindowTextA(GetDlgItem(window, kDefinitionName), text, sizeof text);
    SetMacroName(workingCopy, Trimmed(text).c_str());
    const AMacroArray *array = JoinMacroArray(join);
    const Macro30 *stored = macroIndex != -1 && array ? array->At(macroIndex) : nullptr;
    if (!modified)
        modified = !stored || std::strcmp(stored->name, workingCopy->name) != 0;
    if (AMacroStepPage *page = CurrentPage())
        page->SetMacroContext(macroIndex == -1 ? kMacroNotStored : macroIndex, workingCopy->name);
    const int32_t found = FindMacroByName(join, workingCopy->name);
    EnableWindow(GetDlgItem(window, IDOK), workingCopy->name[0] != 0 && (found == -2 || found == macroIndex));
}

void AMacroDefinitionDialog::SwitchMacro() {
    const int32_t committed = CommitCurrentStep();
    HWND names = GetDlgItem(window, kDefinitionName);
    AMacroArray *array = JoinMacroArrayMade(join);
    if (modified || macroIndex == -1) {
        const int32_t found = FindMacroByName(join, workingCopy->name);
        const bool savable = workingCopy->name[0] != 0 && (found == -2 || found == macroIndex);
        int answer = ShowMessageById(savable ? kMsgSaveMacro : kMsgCannotSaveMacro,
                                     savable ? kStyleSaveMacro : kStyleCannotSave);
        if (!savable && answer == IDOK)
            answer = IDNO;
        if (answer == IDCANCEL) {
            SendMessageA(names, CB_SETCURSEL, WPARAM(macroIndex == -1 ? -1 : FindItemByData(names, macroIndex)), 0);
            SetWindowTextA(names, workingCopy->name);
            return;
        }
        if (answer == IDYES) {
            if (committed == -1 && ShowMessageById(kMsgInvalidStep, kStyleInvalidStep) != IDOK) {
                SetWindowTextA(names, workingCopy->name);
                return;
            }
            CompactMacroSteps(workingCopy);
            if (Macro30 *stored = macroIndex != -1 && array ? array->At(macroIndex) : nullptr) {
                if (std::strcmp(stored->name, workingCopy->name) != 0) {
                    const int old = FindItemByData(names, macroIndex);
                    if (old >= 0)
                        SendMessageA(names, CB_DELETESTRING, WPARAM(old), 0);
                    const LRESULT item = SendMessageA(names, CB_ADDSTRING, 0, LPARAM(workingCopy->name));
                    SendMessageA(names, CB_SETITEMDATA, WPARAM(item), macroIndex);
                }
                TakeHeadAndSteps(stored, *workingCopy);
            } else if (array) {
                auto *copy = new Macro30(*workingCopy);
                copy->join = join;
                macroIndex = array->Append(copy);
                ReplaceMacroReference(copy, int16_t(kMacroNotStored), int16_t(macroIndex));
                const LRESULT item = SendMessageA(names, CB_ADDSTRING, 0, LPARAM(workingCopy->name));
                SendMessageA(names, CB_SETITEMDATA, WPARAM(item), macroIndex);
            }
            GetApplication()->RequestCommandStateUpdate();
            if (join)
                join->changed = 1;
        }
    }
    LoadSelectedMacro();
    modified = 0;
}

void AMacroDefinitionDialog::LoadSelectedMacro() {
    HWND names = GetDlgItem(window, kDefinitionName);
    const LRESULT item = SendMessageA(names, CB_GETCURSEL, 0, 0);
    if (item >= 0)
        macroIndex = int32_t(SendMessageA(names, CB_GETITEMDATA, WPARAM(item), 0));
    const AMacroArray *array = JoinMacroArray(join);
    const Macro30 *stored = macroIndex != -1 && array ? array->At(macroIndex) : nullptr;
    if (!stored)
        SetWindowTextA(names, workingCopy->name);
    else
        TakeHeadAndSteps(workingCopy, *stored);
    for (MMSTEP &s : workingCopy->steps)
        s.join = join;
    workingCopy->join = join;
    FillStepGrid();
    FillMacroKeyCombo();
}

void AMacroDefinitionDialog::FillMacroKeyCombo() {
    HWND keys = GetDlgItem(window, kDefinitionKey);
    SendMessageA(keys, CB_RESETCONTENT, 0, 0);
    for (int32_t id = kTextFirstKeyName; id <= kTextLastKeyName; ++id) {
        char name[kKeyNameMost + 1] = "";
        if (LoadTextQuiet(id, name, sizeof name) <= 0)
            continue;
        const LRESULT item = SendMessageA(keys, CB_ADDSTRING, 0, LPARAM(name));
        SendMessageA(keys, CB_SETITEMDATA, WPARAM(item), id - kTextFirstKeyName);
    }
    const AMacroArray *array = JoinMacroArray(join);
    for (const Macro30 *m : array ? array->macros : std::vector<Macro30 *>{})
        if (m->key != 0 && std::strcmp(m->name, workingCopy->name) != 0)
            if (const int item = FindItemByData(keys, m->key); item >= 0)
                SendMessageA(keys, CB_DELETESTRING, WPARAM(item), 0);
    const int own = FindItemByData(keys, workingCopy->key);
    SendMessageA(keys, CB_SETCURSEL, WPARAM(workingCopy->key == 0 || own < 0 ? 0 : own), 0);
}

void AMacroDefinitionDialog::OnOKQuiet(int32_t quiet) {
    if (CommitCurrentStep() == -1 && !quiet) {
        if (ShowMessageById(kMsgInvalidStep, kStyleInvalidStep) == IDCANCEL)
            return;
        SetMacroStepKind(&workingCopy->steps[size_t(currentStep)], kStepEmpty);
    }
    if (workingCopy->key != 0) {
        const int32_t holder = FindMacroByKey(join, workingCopy->key);
        if (holder != -2 && (macroIndex == -1 || holder != macroIndex))
            workingCopy->key = 0;
    }
    CompactMacroSteps(workingCopy);
    AMacroArray *array = JoinMacroArrayMade(join);
    if (Macro30 *stored = macroIndex != -1 && array ? array->At(macroIndex) : nullptr) {
        TakeHeadAndSteps(stored, *workingCopy);
    } else if (array && workingCopy->number == 0) {
        auto *copy = new Macro30(*workingCopy);
        copy->join = join;
        macroIndex = array->Append(copy);
        ReplaceMacroReference(copy, int16_t(kMacroNotStored), int16_t(macroIndex));
    }
    DeleteArray(savedMacros);
    savedMacros = nullptr;
    GetApplication()->RequestCommandStateUpdate();
    if (join)
        join->changed = 1;
    EndDialog(macroIndex);
}

void AMacroDefinitionDialog::OnCancelQuiet(int32_t quiet) {
    if (!quiet && modified && ShowMessageById(kMsgDiscardChanges, kStyleDiscard) == IDNO)
        return;
    if (JoinDocumentPart *document = JoinDocument(join)) {
        DeleteArray(static_cast<AMacroArray *>(document->macroArray));
        document->macroArray = savedMacros;
    }
    savedMacros = nullptr;
    EndDialog(-1);
}

void AMacroDefinitionDialog::EndDialog(INT_PTR answer) {
    if (parent && parent != AppState().mainFrame)
        ShowWindow(parent, SW_SHOW);
    ASuperDialog::EndDialog(answer);
}

bool AMacroDefinitionDialog::PreTranslateMessage(MSG *msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) || msg->wParam != VK_TAB)
        return ASuperDialog::PreTranslateMessage(msg);
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (msg->message == WM_KEYUP && !ctrl)
        return ASuperDialog::PreTranslateMessage(msg);
    HWND focus = GetFocus();
    HWND names = GetDlgItem(window, kDefinitionName);
    const bool inNames = focus == names || (focus && GetParent(focus) == names);
    AMacroStepPage *page = CurrentPage();
    if ((!shift && focus == GetDlgItem(window, kDefinitionPrint)) || (shift && inNames)) {
        if (msg->message == WM_KEYDOWN) {
            if (page)
                SetFocus(page->window);
            else
                SendMessageA(window, WM_NEXTDLGCTL,
                             WPARAM(GetDlgItem(window, shift ? kDefinitionPrint : kDefinitionName).Value()), 1);
        }
        return true;
    }
    if ((!shift && !ctrl && inNames) || (shift && focus == GetDlgItem(window, IDOK))) {
        if (msg->message == WM_KEYDOWN)
            SetFocus(grid);
        return true;
    }
    if (ctrl && !shift && page && (focus == grid || (focus && IsChild(grid, focus)))) {
        if (msg->message == WM_KEYDOWN)
            SetFocus(page->window);
        return true;
    }
    return ASuperDialog::PreTranslateMessage(msg);
}

// ---- the procedure

static INT_PTR CALLBACK MacroDefinitionDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *d = message == WM_INITDIALOG ? nullptr
                                       : dynamic_cast<AMacroDefinitionDialog *>(
                                             reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
    if (!d)
        return DefaultDialogProc(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
    case kMsgCommandRelay: {
        const int id = LOWORD(wParam), notice = HIWORD(wParam);
        if (id == IDOK && notice == 0) {
            d->OnOK();
            return 1;
        }
        if (id == IDCANCEL && notice == 0) {
            d->OnCancel();
            return 1;
        }
        if (id == kDefinitionName && notice == CBN_SELCHANGE) {
            d->SwitchMacro();
            return 1;
        }
        if (id == kDefinitionName && notice == CBN_EDITCHANGE)
            d->NameEdited();
        if (notice == 0 && id == kDefinitionInsert) {
            d->InsertStepAtCurrent();
            return 1;
        }
        if (notice == 0 && id == kDefinitionDelete) {
            d->DeleteCurrentStep();
            return 1;
        }
        if (notice == 0 && id == kDefinitionClear) {
            d->ClearMacroSteps();
            return 1;
        }
        if (notice == 0 && id == kDefinitionPrint) {
            d->PrintMacroSteps();
            return 1;
        }
        if (id == kDefinitionKindCombo && notice == CBN_SELCHANGE) {
            d->ChangeCurrentStepKind();
            return 1;
        }
        break;
    }
    case kGwnCellMoved:
        SetWindowLongA(window, DWL_MSGRESULT, d->MoveToStepCell(uint32_t(lParam)) ? 1 : 0);
        return 1;
    case kGwnTriple:
        d->ApplyStepRowMove(reinterpret_cast<const uint16_t *>(lParam));
        return 1;
    case kGwnCell:
        SetWindowLongA(window, DWL_MSGRESULT, d->RemoveStepRows(uint32_t(lParam)));
        return 1;
    case kGwnAllowTab:
        SetWindowLongA(window, DWL_MSGRESULT, d->TabInGrid(wParam, uint32_t(lParam)));
        return 1;
    case kMsgRemoveRowsPrinted:
        // Also the print job's request to print the dialog (wParam the
        // printer; the document started, its first page not): the grid
        // prints its rows headed by the macro's name.
        d->RemoveStepRows(uint32_t(lParam));
        if (StartPrinterPage(HDC::FromValue(uint32_t(wParam))) > 0)
            Grid(d->grid, kGwPrint, wParam, LPARAM(d->workingCopy->name));
        return 1;
    default:
        break;
    }
    return DefaultDialogProc(window, message, wParam, lParam);
}

AMacroDefinitionDialog *CurrentMacroDefinitionDialog() { return g_definitionDialog; }

int32_t RunMacroDefinitionDialog(AJoin *join, int32_t macroIndex, const Macro30 *starting, HWND parent) {
    JoinDocumentPart *document = JoinDocument(join);
    if (!document)
        return -1;
    auto dialog = std::make_unique<AMacroDefinitionDialog>(join, macroIndex, parent);
    // The document's array becomes a copy the dialog may change; the array
    // as it was waits for Cancel. A copy that cannot be made changes nothing.
    auto *before = static_cast<AMacroArray *>(document->macroArray);
    AMacroArray *copy = before ? new (std::nothrow) AMacroArray(*before) : new (std::nothrow) AMacroArray(join);
    if (!copy)
        return -1;
    if (!before) {
        before = new (std::nothrow) AMacroArray(join);
        if (!before) {
            DeleteMacroArray(copy);
            return -1;
        }
    }
    dialog->savedMacros = before;
    document->macroArray = copy;
    if (starting) {
        TakeHeadAndSteps(dialog->workingCopy, *starting);
        dialog->workingCopy->number = 0;
    }
    struct QueueOff {
        int16_t was = SetMacroQueueEnabled(0);
        ~QueueOff() { SetMacroQueueEnabled(was); }
    } queueOff;
    struct Current {
        AMacroDefinitionDialog *was;
        explicit Current(AMacroDefinitionDialog *d) : was(std::exchange(g_definitionDialog, d)) {}
        ~Current() { g_definitionDialog = was; }
    } current(dialog.get());
    const INT_PTR result = dialog->RunModal();
    // A dialog that could not be made ended neither way: its destructor
    // puts the saved array back.
    return dialog->ended ? int32_t(result) : -1;
}
