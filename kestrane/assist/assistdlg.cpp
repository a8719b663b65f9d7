// The assistant dialog: building the pages of a layout, stepping through
// them and collecting the parts on Done.
#include "kestrane/assist/assistdlg.h"

#include <algorithm>
#include <vector>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/formassist.h"
#include "kestrane/assist/pageless.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr int kFaceRoom = 32;
constexpr int kPageInset = 4;
constexpr UINT kCodeClicked = 0, kCodeSelChange = 1, kCodeDoubleClick = 2, kCodeEditChange = 768;

// Kinds whose part is made by the dialog with no values, and kinds that
// make no part at all.
bool PlainPartKind(int32_t kind) { return kind == 0 || kind == 34 || kind == 37 || kind > 38; }
bool NoPartKind(int32_t kind) { return kind == kPageLayout || kind == 38; }
constexpr int32_t kBodyKind = 27;
constexpr int32_t kBodyStyleValue = 26;

uint16_t CurrentViewMainTable() {
    const auto *view = static_cast<const ViewData *>(AppState().currentViewData);
    const auto *root = view ? static_cast<const PanelContainer *>(view->rootContainer) : nullptr;
    return root && root->tableNumber ? root->tableNumber : 1;
}

} // namespace

AAssistantDialog *AssistantDialogOf(HWND window) {
    // The dialog framework binds the object to its window's user-data word.
    return dynamic_cast<AAssistantDialog *>(reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
}

AAssistantDialog::AAssistantDialog(AAssistant *controller_, uint16_t templateId, DLGPROC procedure, HWND owner,
                                   AJoin *join_, int32_t setting1_, int32_t setting2_)
    : ASuperDialog(templateId, procedure, owner), controller(controller_), join(join_), setting1(setting1_),
      setting2(setting2_) {
    if (!join)
        join = static_cast<AJoin *>(AppState().currentJoin);
    // Every step is listed from the start unless the setting (or the Shift
    // key, against the setting) asks for them as they are reached.
    const bool asReached = ReadIniInt(IDK_ASSIST_LISTING, 0) != 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    listedPage = asReached != shift ? 0 : -1;
}

AAssistantDialog::~AAssistantDialog() {
    ReleaseWindows();
    pages.DeleteAll();
    if (font)
        DeleteObject(font);
}

BOOL AAssistantDialog::OnInitDialog() {
    char face[kFaceRoom] = "";
    if (LoadTextQuiet(IDS_ASSIST_STEP_FACE, face, sizeof face) > 0) {
        HDC screen = GetDC(HWND());
        const int height = -8 * GetDeviceCaps(screen, LOGPIXELSY) / 72;
        ReleaseDC(HWND(), screen);
        font = CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, face);
        if (font)
            SendMessageA(GetDlgItem(window, IDC_ASSIST_STEPS), WM_SETFONT, WPARAM(font.Value()), 0);
    }
    if (std::unique_ptr<AAssistantPage> layout = CreateAssistantPage(this, kPageLayout))
        pages.InsertAt(0, std::move(layout));
    currentPage = 0;
    picture.Attach(GetDlgItem(window, IDC_ASSIST_PICTURE));
    if (AAssistantPage *layout = pages.GetAt(0)) {
        HWND list = layout->Control(IDC_ASSIST_LAYOUTS);
        const int32_t count = list ? int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0)) : 0;
        const int32_t chosen = std::max(0, std::min(GetSetting1(), count - 1));
        if (list)
            SendMessageA(list, LB_SETCURSEL, WPARAM(chosen), 0);
        SetSetting1(chosen);
    }
    BuildPages();
    const bool asReached = ReadIniInt(IDK_ASSIST_LISTING, 0) != 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    ShowWindow(GetDlgItem(window, IDC_ASSIST_BACK), asReached == control ? SW_SHOW : SW_HIDE);
    UpdateButtons();
    return TRUE;
}

void AAssistantDialog::BuildPages() {
    if (!description)
        return;
    description->Rewind();
    description->Advance(GetSetting1());
    if (style) {
        HWND styles = pages.GetAt(0) ? pages.GetAt(0)->Control(IDC_ASSIST_STYLES) : HWND();
        const LRESULT chosen = styles ? SendMessageA(styles, CB_GETCURSEL, 0, 0) : CB_ERR;
        style->Rewind();
        style->Advance(chosen == CB_ERR ? GetSetting2() : int32_t(chosen));
        // Sample bitmaps would show here; the styles carry none.
    }
    AAssistantPage *const current = CurrentPage();
    for (int32_t i = 0; i < pages.GetSize(); ++i)
        pages.GetAt(i)->used = false;
    picture.DeleteZones();
    HWND steps = GetDlgItem(window, IDC_ASSIST_STEPS);
    SendMessageA(steps, LB_RESETCONTENT, 0, 0);
    if (listedPage >= 1)
        listedPage = -1;
    const RECT reference = description->GetReferenceRect();
    const RECT sample = picture.SampleRect();
    int32_t placed = 0;
    AssistRecord record{};
    for (int n = 0; description->GetRecord(n, &record); ++n) {
        const int32_t at = pages.FindPageIndexOfKind(record.kind, 0);
        if (at >= 0) {
            if (at != placed)
                pages.Move(at, placed);
        } else {
            HWND focus = GetFocus();
            std::unique_ptr<AAssistantPage> page = CreateAssistantPage(this, record.kind);
            if (!page)
                continue;
            if (focus)
                SetFocus(focus);
            pages.InsertAt(placed, std::move(page));
        }
        AAssistantPage *page = pages.GetAt(placed);
        page->zone = record.zone;
        page->used = true;
        if (listedPage < 0 || listedPage >= placed) {
            const std::string name = LoadTextString(IDS_STEP_NAME_BASE + record.kind);
            const LRESULT item = SendMessageA(steps, LB_ADDSTRING, 0, LPARAM(name.c_str()));
            if (item >= 0)
                SendMessageA(steps, LB_SETITEMDATA, WPARAM(item), LPARAM(record.kind - 1));
        }
        if (record.kind < kPageLayout) {
            const int32_t refWidth = std::max(1, int32_t(reference.right - reference.left));
            const int32_t refHeight = std::max(1, int32_t(reference.bottom - reference.top));
            const int32_t width = sample.right - sample.left, height = sample.bottom - sample.top;
            RECT zone{sample.left + MulDiv(record.zone.left - reference.left, width, refWidth),
                      sample.top + MulDiv(record.zone.top - reference.top, height, refHeight),
                      sample.left + MulDiv(record.zone.right - reference.left, width, refWidth),
                      sample.top + MulDiv(record.zone.bottom - reference.top, height, refHeight)};
            picture.AddZone(zone, record.kind, false);
        }
        ++placed;
    }
    // Every page sits in the frame: inset a little, centred vertically.
    RECT frame{};
    HWND frameWindow = GetDlgItem(window, IDC_ASSIST_FRAME);
    GetWindowRect(frameWindow, &frame);
    MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&frame), 2);
    for (int32_t i = 0; i < pages.GetSize(); ++i) {
        HWND page = BaseDialog::GetHwnd(pages.GetAt(i));
        RECT r{};
        GetWindowRect(page, &r);
        const int32_t spare = (frame.right - frame.left) - (r.right - r.left);
        const int32_t inset = spare / 2 < kPageInset ? spare / 2 : kPageInset;
        const int32_t top = frame.top + ((frame.bottom - frame.top) - (r.bottom - r.top)) / 2;
        SetWindowPos(page, HWND(), frame.left + inset, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const bool several = placed >= 2;
    EnableWindow(GetDlgItem(window, IDC_ASSIST_NEXT), several);
    EnableWindow(GetDlgItem(window, IDC_ASSIST_BACK), several);
    // The current page by identity: the pages may have moved.
    int32_t index = -1;
    for (int32_t i = 0; i < pages.GetSize(); ++i)
        if (pages.GetAt(i) == current)
            index = i;
    if (current && !current->used)
        ShowWindow(BaseDialog::GetHwnd(current), SW_HIDE);
    if (index < 0 || !pages.GetAt(index)->used) {
        int32_t next = -1;
        for (int32_t k = 0; k < pages.GetSize() && next < 0; ++k) {
            const int32_t i = (std::max(index, 0) + k) % pages.GetSize();
            if (pages.GetAt(i)->used)
                next = i;
        }
        index = next;
    }
    currentPage = std::max(index, 0);
    if (AAssistantPage *page = CurrentPage(); page && page->used && !IsWindowVisible(BaseDialog::GetHwnd(page)))
        ShowWindow(BaseDialog::GetHwnd(page), SW_SHOW);
    ShowCurrentPage();
}

int32_t AAssistantDialog::StepFrom(int32_t index, int32_t step) const {
    for (int32_t i = index + step; i >= 0 && i < pages.GetSize(); i += step)
        if (pages.GetAt(i)->used)
            return i;
    return -1;
}

int32_t AAssistantDialog::CurrentStepIndex() const {
    int32_t n = 0;
    for (int32_t i = 0; i < currentPage && i < pages.GetSize(); ++i)
        n += pages.GetAt(i)->used ? 1 : 0;
    return n;
}

void AAssistantDialog::ShowPage(int32_t index) {
    AAssistantPage *target = pages.GetAt(index);
    if (!target)
        return;
    if (AAssistantPage *old = CurrentPage(); old && old != target)
        ShowWindow(BaseDialog::GetHwnd(old), SW_HIDE);
    currentPage = index;
    ShowWindow(BaseDialog::GetHwnd(target), SW_SHOW);
    ShowCurrentPage();
}

void AAssistantDialog::Next() {
    const int32_t next = StepFrom(currentPage, 1);
    if (next >= 0)
        ShowPage(next);
}

void AAssistantDialog::Back() {
    const int32_t back = StepFrom(currentPage, -1);
    if (back >= 0)
        ShowPage(back);
}

void AAssistantDialog::ShowCurrentPage() {
    AAssistantPage *page = CurrentPage();
    if (!page)
        return;
    HWND steps = GetDlgItem(window, IDC_ASSIST_STEPS);
    if (listedPage >= 0 && listedPage < currentPage) {
        const std::string name = LoadTextString(IDS_STEP_NAME_BASE + page->kind);
        const LRESULT item = SendMessageA(steps, LB_ADDSTRING, 0, LPARAM(name.c_str()));
        if (item >= 0)
            SendMessageA(steps, LB_SETITEMDATA, WPARAM(item), LPARAM(page->kind - 1));
        listedPage = currentPage;
    }
    const int32_t count = int32_t(SendMessageA(steps, LB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i)
        if (int32_t(SendMessageA(steps, LB_GETITEMDATA, WPARAM(i), 0)) == page->kind - 1)
            SendMessageA(steps, LB_SETCURSEL, WPARAM(i), 0);
    picture.ShowZoneOf(page->kind);
}

std::string AAssistantDialog::TypedName() const {
    HWND entry = GetDlgItem(window, IDC_ASSIST_NAME);
    if (!entry)
        if (AAssistantPage *layout = pages.FindPageOfKind(kPageLayout, 0))
            entry = layout->Control(IDC_ASSIST_NAME);
    if (!entry)
        return std::string();
    // The whole text: blanks before a name do not hide it.
    std::vector<char> text(size_t(std::max(0, GetWindowTextLengthA(entry))) + 1, '\0');
    GetWindowTextA(entry, text.data(), int(text.size()));
    return TrimBlanks(text.data());
}

void AAssistantDialog::UpdateButtons() {
    int32_t first = -1, last = -1;
    bool complete = true;
    for (int32_t i = 0; i < pages.GetSize(); ++i) {
        AAssistantPage *page = pages.GetAt(i);
        if (!page->used)
            continue;
        if (first < 0)
            first = i;
        last = i;
        if (complete && !page->IsComplete())
            complete = false;
    }
    // A view needs a name: with the name entry empty, Done stays off too.
    const bool hasNameEntry = GetDlgItem(window, IDC_ASSIST_NAME) || pages.FindPageOfKind(kPageLayout, 0);
    if (hasNameEntry && TypedName().empty())
        complete = false;
    auto enable = [this](int id, bool on) {
        HWND button = GetDlgItem(window, id);
        if (!button)
            return;
        if (!on && GetFocus() == button)
            SendMessageA(window, WM_NEXTDLGCTL, 0, 0);
        EnableWindow(button, on);
    };
    enable(IDOK, complete);
    enable(IDC_ASSIST_BACK, first >= 0 && currentPage != first);
    enable(IDC_ASSIST_NEXT, last >= 0 && currentPage != last);
}

void AAssistantDialog::OnControlNotify(int id, int code) {
    if (id == IDC_ASSIST_PICTURE) {
        const int32_t index = pages.FindPageIndexOfKind(code, 0);
        if (index >= 0 && pages.GetAt(index)->used)
            ShowPage(index);
        return;
    }
    if (code == int(kCodeClicked) || code == int(kCodeSelChange) || code == int(kCodeDoubleClick) ||
        code == int(kCodeEditChange))
        UpdateButtons();
}

int32_t AAssistantDialog::GetPageTable(int32_t kind) {
    AAssistantPage *page = pages.FindPageOfKind(kind, 0);
    if (!page)
        return 1;
    const AFieldIDArray chosen = page->ChosenFields();
    if (chosen.GetSize() > 0) {
        const int32_t table = int32_t(chosen.GetAt(chosen.GetSize() - 1) >> 16);
        if (table >= 1 && table <= 255)
            return table;
    }
    if (HWND list = page->Control(IDC_PAGE_FIELDS)) {
        const LRESULT caret = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
        if (caret != LB_ERR && SendMessageA(list, LB_GETSEL, WPARAM(caret), 0) > 0) {
            const int32_t table = int32_t(uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(caret), 0)) >> 16);
            if (table >= 1 && table <= 255)
                return table;
        }
    }
    if (HWND tables = page->Control(IDC_PAGE_TABLES)) {
        const LRESULT sel = SendMessageA(tables, CB_GETCURSEL, 0, 0);
        if (sel != CB_ERR)
            return int32_t(uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(sel), 0)) >> 16);
    }
    return kind == kPageSecondFields ? 2 : 1;
}

void AAssistantDialog::OnOK() {
    if (Exchange(1))
        EndDialog(IDOK);
}

int32_t AAssistantDialog::Exchange(int32_t direction) {
    if (!description || !controller)
        return 1;
    const bool saving = direction != 0;
    // Each save builds the parts anew (see the header).
    if (saving)
        controller->parts.DeleteAll();
    description->Rewind();
    description->Advance(GetSetting1());
    if (style) {
        style->Rewind();
        style->Advance(GetSetting2());
    }
    auto styleValue = [this](int n) { return style ? style->GetStyleValue(n) : 0; };
    int32_t result = 1;
    AssistRecord record{};
    for (int n = 0; description->GetRecord(n, &record); ++n) {
        try {
            AAssistantPage *page = pages.FindPageOfKind(record.kind, 0);
            if (page) {
                int32_t save = direction;
                if (!page->TransferData(&save))
                    result = 0;
            }
            if (!saving || NoPartKind(record.kind))
                continue;
            APartAssistantArray &parts = controller->parts;
            if (std::unique_ptr<APartAssistant> made = MakePagelessPart(record, controller, styleValue)) {
                parts.Add(std::move(made));
            } else if (PlainPartKind(record.kind)) {
                parts.Add(std::make_unique<APartAssistant>(record.kind, controller, &record.zone, -1, -1, -1));
            } else if (record.kind == kBodyKind) {
                controller->SetMainTable(CurrentViewMainTable());
                auto body = std::make_unique<ABodyPartAssistant>(record.kind, controller, &record.zone,
                                                                 styleValue(kBodyStyleValue), -1, nullptr);
                body->mainTable = uint16_t(controller->ChooseMainTable(false));
                parts.Add(std::move(body));
            } else if (record.kind == kPageRepeatFields) {
                std::unique_ptr<APartAssistant> part =
                    page ? page->CreatePartAssistant(controller, record.zone) : nullptr;
                // Before the first part of kind 29 or 31, else before the
                // last part; an empty list takes none (FindKind throws).
                int32_t at = parts.GetSize() - 1;
                for (int32_t k : {29, 31}) {
                    const int32_t found = parts.FindKind(k, 0);
                    if (found >= 0)
                        at = std::min(at, found);
                }
                if (part)
                    parts.InsertAt(at, std::move(part));
            } else if (page) {
                if (std::unique_ptr<APartAssistant> part = page->CreatePartAssistant(controller, record.zone))
                    parts.Add(std::move(part));
            }
        } catch (const ABoundaryException &) {
            // Only this record's handling ends.
        }
    }
    return result;
}

INT_PTR CALLBACK AssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AAssistantDialog *dialog = message == WM_COMMAND ? AssistantDialogOf(window) : nullptr;
    if (!dialog)
        return DefaultDialogProc(window, message, wParam, lParam);
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDOK || id == IDCANCEL)
        return DefaultDialogProc(window, message, wParam, lParam);
    if (id == IDC_ASSIST_NAME && code == kCodeEditChange)
        EnableWindow(GetDlgItem(window, IDOK), !dialog->TypedName().empty());
    else if (id == IDC_ASSIST_NEXT && code == kCodeClicked)
        dialog->Next();
    else if (id == IDC_ASSIST_BACK && code == kCodeClicked)
        dialog->Back();
    else if (id == IDC_ASSIST_LAYOUTS && code == kCodeDoubleClick) {
        if (IsWindowEnabled(GetDlgItem(window, IDC_ASSIST_NEXT)))
            dialog->Next();
    } else if (id == IDC_ASSIST_STEPS && code == kCodeSelChange) {
        HWND steps = GetDlgItem(window, IDC_ASSIST_STEPS);
        const LRESULT sel = SendMessageA(steps, LB_GETCURSEL, 0, 0);
        if (sel != LB_ERR) {
            const int32_t kind = int32_t(SendMessageA(steps, LB_GETITEMDATA, WPARAM(sel), 0)) + 1;
            const int32_t index = dialog->pages.FindPageIndexOfKind(kind, 0);
            if (index >= 0)
                dialog->ShowPage(index);
            SetFocus(steps);
        }
    }
    dialog->OnControlNotify(id, int(code));
    return 1;
}

namespace {

// The field list of the assistant's templates.
constexpr int kFieldListControl = 202;

std::unique_ptr<AListBox> WrapFieldList(HWND list) {
    if (!list)
        return nullptr;
    auto wrapper = std::make_unique<AListBox>();
    if (!wrapper->Attach(list))
        return nullptr;
    return wrapper;
}

} // namespace

std::unique_ptr<AListBox> AAssistantDialog::GetFieldListControl() {
    const HWND dialog = window;
    return WrapFieldList(dialog ? GetDlgItem(dialog, kFieldListControl) : HWND());
}

std::unique_ptr<AListBox> AAssistantDialog::CurrentPageFieldList() {
    AAssistantPage *page = pages.GetSize() > 0 ? CurrentPage() : nullptr;
    return page ? WrapFieldList(page->Control(kFieldListControl)) : nullptr;
}

void AAssistantDialog::OpenResources(std::unique_ptr<AAssistantDescRes> desc, int32_t descId, int32_t descType,
                                     int32_t styleId, int32_t styleType) {
    desc->Open(descId, descType);
    auto styles = std::make_unique<AAssistantStyleRes>();
    styles->Open(styleId, styleType);
    description = std::move(desc);
    style = std::move(styles);
}

void AAssistantDialog::RememberChoices(int32_t layoutSetting, int32_t styleSetting) {
    WriteIniInt(layoutSetting, GetSetting1());
    WriteIniInt(styleSetting, GetSetting2());
}
