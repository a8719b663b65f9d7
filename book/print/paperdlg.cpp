// The paper dialog (template "PAPER"): a named paper type edited in the
// measurements of the sheet, its margins, the page cells and the margins
// inside them, saved to its paper file. It runs as a modal dialog of its
// own (ShowPaperDialogBox) or as the paper page of the tabbed print set-up
// (ShowPaperDialogBoxInit / Term), whose OK, Apply, Add and Remove buttons
// it then uses.
#include <algorithm>
#include <cstring>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "book/print/paper_private.h"
#include "book/print/paperdlg.h"
#include "book/print/print_private.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

// One open paper dialog or page, on the module's list.
struct PaperInstance {
    PaperInstance *next, *prev;
    HWND dialog;
    PAPER paper;
    char name[PAPER_NAME_SIZE + 1];
    int32_t updating; // the dialog fills its own controls: edit notices are passed over
};

namespace {

enum : int {
    kPageFrame = 98,
    kHelp = 99,
    kName = 101,
    kSheetHeight = 102,
    kPageTop = 103,
    kAdd = 105,
    kPreview = 107,
    kScale = 109,
    kSheetWidth = 117,
    kMetric = 120,
    kInches = 121,
    kSetupControl = 122,
    kSheetTop = 123,
    kSheetLeft = 124,
    kSheetRight = 125,
    kSheetBottom = 126,
    kColumns = 134,
    kRows = 135,
    kCellWidth = 137,
    kCellHeight = 138,
    kPageLeft = 143,
    kPageRight = 146,
    kPageBottom = 148,
    kRemove = 160,
    kPrintPaperBox = 203,
    kApply = 311,
    kLayoutPaperBox = 404,
};
constexpr UINT kPageActivate = 5344;
constexpr UINT kStrClose = 1702;
constexpr int kNameLimit = 79;
constexpr int32_t kScaleLow = 50, kScaleHigh = 200;
constexpr UINT kPreviewCount = 0x146, kPreviewSelect = 0x14E;

// The measurements in tenths of a millimetre, by control.
struct Field {
    int id;
    int32_t PAPER::*member;
};
const Field kFields[] = {
    {kSheetWidth, &PAPER::nSheetWidth}, {kSheetHeight, &PAPER::nSheetHeight}, {kSheetLeft, &PAPER::nSheetLeft},
    {kSheetTop, &PAPER::nSheetTop},     {kSheetRight, &PAPER::nSheetRight},   {kSheetBottom, &PAPER::nSheetBottom},
    {kPageLeft, &PAPER::nPageLeft},     {kPageTop, &PAPER::nPageTop},         {kPageRight, &PAPER::nPageRight},
    {kPageBottom, &PAPER::nPageBottom}, {kCellWidth, &PAPER::nCellWidth},     {kCellHeight, &PAPER::nCellHeight},
};
const int kSheetMarginIds[] = {kSheetLeft, kSheetTop, kSheetRight, kSheetBottom};
const int kPageMarginIds[] = {kPageLeft, kPageTop, kPageRight, kPageBottom};

PrintState &S() { return P(); }

bool Link(PaperInstance *inst) {
    for (PaperInstance *i = S().paperInstances; i; i = i->next)
        if (i == inst)
            return PlReportError(kErrList) != 0;
    inst->next = S().paperInstances;
    inst->prev = nullptr;
    if (inst->next)
        inst->next->prev = inst;
    S().paperInstances = inst;
    return true;
}

void Unlink(PaperInstance *inst) {
    bool linked = false;
    for (PaperInstance *i = S().paperInstances; i && !linked; i = i->next)
        linked = i == inst;
    if (!linked) {
        PlReportError(kErrList);
        return;
    }
    (inst->prev ? inst->prev->next : S().paperInstances) = inst->next;
    if (inst->next)
        inst->next->prev = inst->prev;
    inst->next = inst->prev = nullptr;
}

PaperInstance *Find(HWND dialog) {
    for (PaperInstance *i = S().paperInstances; i; i = i->next)
        if (i->dialog == dialog)
            return i;
    return nullptr;
}

// The window holding OK, Cancel, Apply, Add and Remove: the set-up window
// for the tabbed page.
HWND Buttons(HWND dialog) { return S().paperTabbed ? GetParent(dialog) : dialog; }

HWND Book(HWND dialog) { return BookGetBookWindow(dialog); }

bool Metric(HWND dialog) { return IsDlgButtonChecked(dialog, kMetric) == BST_CHECKED; }

void Preview(HWND dialog, PaperInstance *inst) {
    SendDlgItemMessageA(dialog, kPreview, kPreviewShow, 0, reinterpret_cast<LPARAM>(&inst->paper));
}

void ShowField(HWND dialog, PaperInstance *inst, const Field &f) {
    PlSetMetricField(dialog, f.id, inst->paper.*f.member, Metric(dialog));
    SendDlgItemMessageA(dialog, f.id, EM_SETMODIFY, FALSE, 0);
}

void ShowId(HWND dialog, PaperInstance *inst, int id) {
    for (const Field &f : kFields)
        if (f.id == id)
            ShowField(dialog, inst, f);
}

// With one column the cell is as wide as the sheet inside its margins and
// its box is disabled; with more the user's width stands. Rows likewise.
void CellRule(HWND dialog, PaperInstance *inst) {
    PAPER &p = inst->paper;
    ++inst->updating;
    if (p.nColumns <= 1) {
        p.nCellWidth = (p.nSheetWidth - p.nSheetLeft - p.nSheetRight) / std::max(p.nColumns, 1);
        ShowId(dialog, inst, kCellWidth);
    }
    EnableWindow(GetDlgItem(dialog, kCellWidth), p.nColumns > 1);
    if (p.nRows <= 1) {
        p.nCellHeight = (p.nSheetHeight - p.nSheetTop - p.nSheetBottom) / std::max(p.nRows, 1);
        ShowId(dialog, inst, kCellHeight);
    }
    EnableWindow(GetDlgItem(dialog, kCellHeight), p.nRows > 1);
    --inst->updating;
}

void ShowMeasurements(HWND dialog, PaperInstance *inst) {
    ++inst->updating;
    for (const Field &f : kFields)
        ShowField(dialog, inst, f);
    SetDlgItemInt(dialog, kColumns, static_cast<UINT>(inst->paper.nColumns), FALSE);
    SetDlgItemInt(dialog, kRows, static_cast<UINT>(inst->paper.nRows), FALSE);
    CellRule(dialog, inst);
    --inst->updating;
}

void ShowPaper(HWND dialog, PaperInstance *inst) {
    ++inst->updating;
    Preview(dialog, inst);
    SetDlgItemInt(dialog, kScale, static_cast<UINT>(inst->paper.nScale), FALSE);
    CheckRadioButton(dialog, kMetric, kInches, inst->paper.bMetric ? kMetric : kInches);
    SendDlgItemMessageA(dialog, kName, CB_LIMITTEXT, kNameLimit, 0);
    ShowMeasurements(dialog, inst);
    Preview(dialog, inst);
    --inst->updating;
}

// Reads one measurement, or the column or row count, after the user typed it.
void ReadField(HWND dialog, PaperInstance *inst, int id) {
    PAPER &p = inst->paper;
    ++inst->updating;
    if (id == kColumns || id == kRows) {
        UINT n = GetDlgItemInt(dialog, id, nullptr, FALSE);
        int32_t count = n == 0 ? 1 : static_cast<int32_t>(std::min<UINT>(n, INT16_MAX));
        SetDlgItemInt(dialog, id, static_cast<UINT>(count), FALSE);
        if (id == kColumns) {
            p.nColumns = count;
            p.nCellWidth = (p.nSheetWidth - p.nSheetLeft - p.nSheetRight) / count;
            ShowId(dialog, inst, kCellWidth);
        } else {
            p.nRows = count;
            p.nCellHeight = (p.nSheetHeight - p.nSheetTop - p.nSheetBottom) / count;
            ShowId(dialog, inst, kCellHeight);
        }
    } else {
        for (const Field &f : kFields) {
            if (f.id != id)
                continue;
            int32_t v = PlGetMetricField(dialog, id, Metric(dialog));
            if (v >= 0)
                p.*f.member = v;
            ShowField(dialog, inst, f);
        }
    }
    SendDlgItemMessageA(dialog, id, EM_SETMODIFY, FALSE, 0);
    CellRule(dialog, inst);
    --inst->updating;
    Preview(dialog, inst);
}

// Values typed but not read yet (OK pressed with Enter while an edit still
// has the focus) count as well.
void ReadModified(HWND dialog, PaperInstance *inst) {
    for (const Field &f : kFields)
        if (SendDlgItemMessageA(dialog, f.id, EM_GETMODIFY, 0, 0))
            ReadField(dialog, inst, f.id);
    for (int id : {kColumns, kRows})
        if (SendDlgItemMessageA(dialog, id, EM_GETMODIFY, 0, 0))
            ReadField(dialog, inst, id);
}

// The index of the name in a sorted combo box, by halving; -1 when the box
// is empty, an item cannot be read or the name is absent.
int FindName(HWND box, LPCSTR name) {
    int low = 0, high = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0)) - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        char item[PAPER_NAME_SIZE + 1];
        LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(middle), 0);
        if (length < 0 || length > static_cast<LRESULT>(PAPER_NAME_SIZE) ||
            SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(middle), reinterpret_cast<LPARAM>(item)) < 0)
            return -1;
        int order = lstrcmpiA(item, name);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

void NameText(HWND dialog, LPSTR name) {
    name[0] = 0;
    GetDlgItemTextA(dialog, kName, name, PAPER_NAME_SIZE + 1);
}

void UpdateButtons(HWND dialog) {
    HWND buttons = Buttons(dialog);
    char name[PAPER_NAME_SIZE + 1];
    NameText(dialog, name);
    bool named = name[0] != 0;
    EnableWindow(GetDlgItem(buttons, IDOK), named);
    if (S().paperTabbed)
        EnableWindow(GetDlgItem(buttons, kApply), named);
    HWND box = GetDlgItem(dialog, kName);
    int at = named ? FindName(box, name) : -1;
    EnableWindow(GetDlgItem(buttons, kAdd), at < 0 && named);
    EnableWindow(GetDlgItem(buttons, kRemove),
                 at >= 0 && SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) == 0);
}

void SelectByName(HWND box, LPCSTR name) {
    LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    if (at >= 0)
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// The tabbed page's paper is chosen on the print page and the layout page
// too.
void PassOn(HWND dialog) {
    if (!S().paperTabbed)
        return;
    char name[PAPER_NAME_SIZE + 1];
    NameText(dialog, name);
    if (S().paperPrintPage)
        SelectByName(GetDlgItem(S().paperPrintPage, kPrintPaperBox), name);
    for (HWND page = GetWindow(GetParent(dialog), GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
        if (HWND box = GetDlgItem(page, kLayoutPaperBox))
            SelectByName(box, name);
}

void SetCloseText(HWND dialog) {
    if (LPSTR close = BookLoadString(g.hResources, kStrClose)) {
        SetDlgItemTextA(Buttons(dialog), IDCANCEL, close);
        BookFreeString(close);
    }
}

// Adds the name to a box when missing and selects it.
void ListName(HWND box, LPCSTR name) {
    int at = FindName(box, name);
    if (at < 0)
        at = static_cast<int>(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)));
    if (at < 0)
        return;
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessageA(box, CB_SETITEMDATA, static_cast<WPARAM>(at), 0);
}

enum class SaveForm { Ok, Apply, Add };

bool Save(HWND dialog, PaperInstance *inst, SaveForm form) {
    ReadModified(dialog, inst);
    PAPER &p = inst->paper;
    p.dwMagic = PAPER_MAGIC;
    p.bMetric = Metric(dialog) ? 1 : 0;
    // The scale box keeps its value between 50 and 200 percent.
    UINT scale = GetDlgItemInt(dialog, kScale, nullptr, FALSE) & 0xFFFF;
    p.nScale = std::clamp(static_cast<int32_t>(scale), kScaleLow, kScaleHigh);
    NameText(dialog, inst->name);
    if (!inst->name[0]) {
        PlReportFileError(kErrOpen, "", nullptr, "");
        return false;
    }
    if (!PaperSave(Book(dialog), p, inst->name))
        return false;
    ListName(GetDlgItem(dialog, kName), inst->name);
    UpdateButtons(dialog);
    if (S().paperTabbed && S().paperPrintPage)
        ListName(GetDlgItem(S().paperPrintPage, kPrintPaperBox), inst->name);
    if (form == SaveForm::Add)
        SetCloseText(dialog);
    return true;
}

void LoadAndShow(HWND dialog, PaperInstance *inst, LPCSTR name) {
    if (name && RepLoadPaper(Book(dialog), &inst->paper, name))
        lstrcpynA(inst->name, name, sizeof inst->name);
    ShowPaper(dialog, inst);
}

void End(HWND dialog, int32_t code) {
    S().paperEndCode = code;
    if (S().paperTabbed)
        DestroyWindow(dialog);
    else
        EndDialog(dialog, code);
}

BOOL OnInit(HWND dialog, PaperInstance *inst) {
    S().paperPage = dialog;
    PlEndWait();
    S().paperFirstActivation = true;
    inst->dialog = dialog;
    int32_t range[4] = {kScaleLow, kScaleHigh, 1, 1};
    SendDlgItemMessageA(dialog, kScale, kPreviewShow, 0, reinterpret_cast<LPARAM>(range));
    HWND box = GetDlgItem(dialog, kName);
    if (S().paperTabbed) {
        for (int id : {kAdd, kRemove, kHelp})
            DestroyWindow(GetDlgItem(dialog, id));
        S().paperPageShown = false;
        HWND frame = GetDlgItem(dialog, kPageFrame);
        SetWindowLongA(frame, GWL_STYLE, GetWindowLongA(frame, GWL_STYLE) | 1);
        if (!Paper_FillPaperBox(box, TRUE, nullptr))
            End(dialog, -1);
        return TRUE;
    }
    DestroyWindow(GetDlgItem(dialog, kPageFrame));
    if (!Paper_FillPaperBox(box, TRUE, inst->name)) {
        EndDialog(dialog, -1);
        return TRUE;
    }
    ShowPaper(dialog, inst);
    // Filling the name box is a change of it: the buttons follow the name
    // it now shows (OK stays usable on a paper that is already listed).
    UpdateButtons(dialog);
    SetFocus(box);
    return FALSE;
}

void OnActivate(HWND dialog, PaperInstance *inst, WPARAM wParam) {
    auto *printPage = reinterpret_cast<HWND *>(wParam);
    S().paperPrintPage = printPage ? *printPage : HWND();
    char name[PAPER_NAME_SIZE + 1] = "";
    if (S().paperPrintPage) {
        HWND box = GetDlgItem(S().paperPrintPage, kPrintPaperBox);
        LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
        if (at >= 0 && SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) <= PAPER_NAME_SIZE)
            SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
    }
    EnableWindow(GetDlgItem(GetParent(dialog), kSetupControl), FALSE);
    if (std::strcmp(name, inst->name) != 0 || S().paperFirstActivation) {
        S().paperFirstActivation = false;
        RepLoadPaper(Book(dialog), &inst->paper, name);
        Paper_FillPaperBox(GetDlgItem(dialog, kName), TRUE, name);
        lstrcpynA(inst->name, name, sizeof inst->name);
        ShowPaper(dialog, inst);
    }
    UpdateButtons(dialog);
    SetFocus(GetDlgItem(dialog, kName));
    S().paperPageShown = true;
}

// The preview took a change the user dragged: show that field or group.
void OnPreviewChange(HWND dialog, PaperInstance *inst) {
    SendDlgItemMessageA(dialog, kPreview, kPreviewTake, 0, reinterpret_cast<LPARAM>(&inst->paper));
    auto what = static_cast<uint32_t>(SendDlgItemMessageA(dialog, kPreview, kPreviewChange, 0, 0));
    uint32_t kind = LOWORD(what), which = HIWORD(what);
    ++inst->updating;
    if (kind == 0 && which < 4) {
        ShowId(dialog, inst, kSheetMarginIds[which]);
        CellRule(dialog, inst);
    } else if (kind == 1) {
        ShowId(dialog, inst, which == 0 ? kCellWidth : kCellHeight);
    } else if (kind == 2) {
        for (int id : kPageMarginIds)
            ShowId(dialog, inst, id);
    }
    --inst->updating;
}

bool IsMeasurement(int id) {
    if (id == kColumns || id == kRows)
        return true;
    return std::any_of(std::begin(kFields), std::end(kFields), [id](const Field &f) { return f.id == id; });
}

BOOL OnCommand(HWND dialog, PaperInstance *inst, int id, int code) {
    switch (id) {
    case IDOK: {
        bool saved = S().paperTabbed && !S().paperPageShown ? true : Save(dialog, inst, SaveForm::Ok);
        if (saved)
            End(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        End(dialog, IDCANCEL);
        return TRUE;
    case kName:
        if (code == CBN_SELCHANGE) {
            HWND box = GetDlgItem(dialog, kName);
            LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
            char name[PAPER_NAME_SIZE + 1] = "";
            if (at >= 0 && SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) <= PAPER_NAME_SIZE &&
                SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name)) >= 0)
                LoadAndShow(dialog, inst, name);
        }
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
            UpdateButtons(dialog);
            PassOn(dialog);
        }
        return TRUE;
    case kAdd:
        Save(dialog, inst, SaveForm::Add);
        return TRUE;
    case kPreview:
        OnPreviewChange(dialog, inst);
        return TRUE;
    case kMetric:
    case kInches:
        if (code == BN_CLICKED)
            ShowMeasurements(dialog, inst);
        return TRUE;
    case kRemove:
        PaperRemovePaper(dialog);
        return TRUE;
    case kApply:
        if (!S().paperTabbed) {
            Save(dialog, inst, SaveForm::Apply);
        } else if (S().paperPageShown) {
            HWND buttons = Buttons(dialog);
            const int kept[] = {kAdd, kRemove, kSetupControl};
            BOOL enabled[3];
            for (int i = 0; i < 3; ++i)
                enabled[i] = IsWindowEnabled(GetDlgItem(buttons, kept[i]));
            Save(dialog, inst, SaveForm::Apply);
            for (int i = 0; i < 3; ++i)
                EnableWindow(GetDlgItem(buttons, kept[i]), enabled[i]);
        }
        return TRUE;
    default:
        break;
    }
    if ((id == kSheetHeight || id == kSheetWidth) && code == EN_CHANGE && !inst->updating) {
        LRESULT count = SendDlgItemMessageA(dialog, kPreview, kPreviewCount, 0, 0);
        SendDlgItemMessageA(dialog, kPreview, kPreviewSelect, static_cast<WPARAM>(count - 1), 0);
    }
    if (IsMeasurement(id) && code == EN_KILLFOCUS && !inst->updating &&
        SendDlgItemMessageA(dialog, id, EM_GETMODIFY, 0, 0))
        ReadField(dialog, inst, id);
    return FALSE;
}

INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *inst = reinterpret_cast<PaperInstance *>(lParam);
        return inst ? OnInit(dialog, inst) : FALSE;
    }
    PaperInstance *inst = Find(dialog);
    if (!inst)
        return FALSE;
    if (message == WM_COMMAND || message == PUMP_MSG_COMMAND2)
        return OnCommand(dialog, inst, LOWORD(wParam), HIWORD(wParam));
    if (message == kPageActivate) {
        OnActivate(dialog, inst, wParam);
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR CALLBACK PaperDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PrintDialogFrame(dialog, message, wParam, lParam, kHelpPaperDialog, Handle);
}

int32_t PaperRemovePaper(HWND dialog) {
    PaperInstance *inst = Find(dialog);
    HWND box = GetDlgItem(dialog, kName);
    char name[PAPER_NAME_SIZE + 1];
    NameText(dialog, name);
    int at = name[0] ? FindName(box, name) : -1;
    if (!inst || at < 0)
        return 1;
    SendMessageA(box, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    Preview(dialog, inst);
    PaperRemoveEntry(Book(dialog), name);
    auto count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
    int select = std::min(at, count - 1);
    if (select >= 0)
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
    char selected[PAPER_NAME_SIZE + 1] = "";
    if (select >= 0)
        SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(select), reinterpret_cast<LPARAM>(selected));
    if (S().paperTabbed) {
        HWND printBox = S().paperPrintPage ? GetDlgItem(S().paperPrintPage, kPrintPaperBox) : HWND();
        int printAt = printBox ? FindName(printBox, name) : -1;
        if (printAt >= 0) {
            SendMessageA(printBox, CB_DELETESTRING, static_cast<WPARAM>(printAt), 0);
            int printCount = static_cast<int>(SendMessageA(printBox, CB_GETCOUNT, 0, 0));
            if (printCount > 0)
                SendMessageA(printBox, CB_SETCURSEL, static_cast<WPARAM>(std::min(printAt, printCount - 1)), 0);
        }
        if (count == 0) {
            if (printBox)
                SetWindowTextA(printBox, "");
            RepLoadPaperDefaults(&inst->paper);
            inst->name[0] = 0;
            ShowPaper(dialog, inst);
        } else {
            LoadAndShow(dialog, inst, selected);
            PassOn(dialog);
        }
        S().layoutPaperListStale = true;
    } else if (count == 0) {
        RepLoadPaperDefaults(&inst->paper);
        inst->name[0] = 0;
        ShowPaper(dialog, inst);
        EnableWindow(GetDlgItem(dialog, kAdd), FALSE);
        EnableWindow(GetDlgItem(dialog, kRemove), FALSE);
    } else {
        LoadAndShow(dialog, inst, selected);
    }
    SetFocus(box);
    LPSTR close = BookLoadString(g.hResources, kStrClose);
    if (!close)
        return 0;
    SetDlgItemTextA(Buttons(dialog), IDCANCEL, close);
    BookFreeString(close);
    return 1;
}

int32_t ShowPaperDialogBox(HWND owner, LPSTR name) {
    auto *inst = static_cast<PaperInstance *>(PrintAlloc(sizeof(PaperInstance)));
    if (!inst)
        return 0;
    if (!Link(inst)) {
        PrintFree(inst);
        return 0;
    }
    bool loaded = !name || !name[0] ? (RepLoadPaperDefaults(&inst->paper), true)
                                    : RepLoadPaper(BookGetBookWindow(owner), &inst->paper, name) != 0;
    int32_t result = 0;
    if (loaded && PaperPreviewClass()) {
        if (name)
            lstrcpynA(inst->name, name, sizeof inst->name);
        INT_PTR ended = DialogBoxParamA(g.hResources, "PAPER", owner, PaperDlgProc, reinterpret_cast<LPARAM>(inst));
        if (ended != -1) {
            if (name)
                lstrcpynA(name, inst->name, PAPER_NAME_SIZE);
            result = ended == IDCANCEL ? 2 : 1;
        }
    }
    Unlink(inst);
    PrintFree(inst);
    return result;
}

int32_t ShowPaperDialogBoxInit(PPAPERPAGE page) {
    if (!page)
        return 0;
    auto *inst = static_cast<PaperInstance *>(PrintAlloc(sizeof(PaperInstance)));
    if (!inst)
        return 0;
    LPCSTR name = page->pszPaperName ? page->pszPaperName : "";
    bool loaded =
        !name[0] ? (RepLoadPaperDefaults(&inst->paper), true) : RepLoadPaper(page->hwndBook, &inst->paper, name) != 0;
    if (!loaded || !PaperPreviewClass() || !Link(inst)) {
        PrintFree(inst);
        return 0;
    }
    lstrcpynA(inst->name, name, sizeof inst->name);
    page->pInstance = inst;
    S().paperTabbed = true;
    S().paperEndCode = 0;
    return 1;
}

int32_t ShowPaperDialogBoxTerm(PPAPERPAGE page) {
    auto *inst = page ? static_cast<PaperInstance *>(page->pInstance) : nullptr;
    if (inst) {
        if (page->pszPaperName)
            lstrcpynA(page->pszPaperName, inst->name, PAPER_NAME_SIZE);
        Unlink(inst);
        PrintFree(inst);
        page->pInstance = nullptr;
    }
    S().paperTabbed = false;
    S().paperPrintPage = HWND();
    S().paperPage = HWND();
    return S().paperEndCode == IDCANCEL ? 2 : 1;
}
