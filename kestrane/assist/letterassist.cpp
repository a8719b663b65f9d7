// The form-letter assistant (see letterassist.h).
#include "kestrane/assist/letterassist.h"

#include <algorithm>
#include <vector>

#include "kestrane/assist/labelfields.h"
#include "kestrane/assist/partkit.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/fw/exception.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kLetterNameLimit = 79;
constexpr int kLetterTextRoom = 4096;
constexpr int32_t kLetterFieldNameRoom = 256;
constexpr UINT kLetterCodeSelChange = 1;
// The letter's text takes the Standard style.
constexpr int32_t kLetterStyleIndex = 1;
// The letter kind's index among the kinds' default-name counters.
constexpr int kLetterCounterIndex = 0;
// The envelope: No. 10 (9 1/2 x 4 1/8 in, paper code 20) in thousandths of
// an inch, fed landscape; the address starts at 40 % of its width and
// height.
constexpr int32_t kEnvelopeUnit = 5, kEnvelopeWidth = 9500, kEnvelopeHeight = 4125;
constexpr uint16_t kEnvelopePaperCode = 20;
constexpr int kEnvelopeLandscape = 2;
constexpr int32_t kEnvelopeAddressPercent = 40;

ALetterAssistantDialog *LetterAssistantDialogOf(HWND window) {
    return dynamic_cast<ALetterAssistantDialog *>(
        reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
}

} // namespace

ALetterAssistant::ALetterAssistant(AJoin *join_) : AAssistant(join_) {
    MakeUniqueViewName(join, kViewKindMultiPage, &name, nullptr);
}

std::unique_ptr<AAssistant> ALetterAssistant::Clone() const { return std::make_unique<ALetterAssistant>(*this); }

LetterText ALetterAssistant::ComposeLetter() {
    LetterText letter;
    WriteAddressLines(address ? &*address : nullptr, join, &letter);
    WriteSalutation(salutation, firstField, secondField, closing, &letter);
    WriteBlankLine(&letter);
    if (!body.empty())
        WriteTextBlock(body, &letter);
    return letter;
}

int32_t ALetterAssistant::CreateEnvelopeView() {
    LabelLayout layout{};
    HGLOBAL none{};
    layout.devMode = GetPrinterDevMode(&none);
    SetPrinterOrientation(layout.devMode, kEnvelopeLandscape);
    layout.unit = kEnvelopeUnit;
    layout.labelWidth = std::max(kEnvelopeWidth, kEnvelopeHeight);
    layout.labelHeight = std::min(kEnvelopeWidth, kEnvelopeHeight);
    layout.paperCode = kEnvelopePaperCode;
    layout.rows = 1;
    const std::string letterName = name;
    name = LoadTextString(IDS_ENVELOPE_NAME) + letterName;
    HWND window{};
    bool current = false;
    const HGLOBAL handle = MakeNewViewCurrent(kViewKindLabelSheet, &window, &current, &layout);
    name = letterName;
    ViewData *view = View();
    if (!handle || !current || !view)
        return int32_t(handle.Value());
    auto *root = static_cast<PanelContainer *>(view->rootContainer);
    if (!root)
        return int32_t(handle.Value());
    ApplyStyleToContainer(StyleRefOf(kLetterStyleIndex), root, join);
    root->tableNumber = uint16_t(ChooseMainTable(false));
    const AreaRef area{kAreaContainerBody, root};
    SetAreaOriginFromRef(area);
    RECT r = GetAreaRect(area);
    r.left += (r.right - r.left) * kEnvelopeAddressPercent / 100;
    r.top += (r.bottom - r.top) * kEnvelopeAddressPercent / 100;
    LetterText text;
    WriteAddressLines(address ? &*address : nullptr, join, &text);
    const uint16_t markers = text.HasMarkers() ? uint16_t(kTextFieldMarkers | kTextAnyMarkers) : uint16_t(0);
    AddTextObject(area, r, kLetterStyleIndex, text.Shown(join), text.Stored(), markers);
    if (ViewData *v = View())
        RecomputeViewLayout(v);
    FinishNewView(window);
    return int32_t(handle.Value());
}

int32_t ALetterAssistant::CreateView() {
    // The envelope is made first: the letter's view is the one left shown.
    if (envelope)
        CreateEnvelopeView();
    HWND window{};
    bool current = false;
    const HGLOBAL handle = MakeNewViewCurrent(kViewKindMultiPage, &window, &current);
    if (!handle)
        return 0;
    ViewData *view = View();
    if (!current || !view)
        return int32_t(handle.Value());
    auto *root = static_cast<PanelContainer *>(view->rootContainer);
    if (!root)
        return int32_t(handle.Value());
    ApplyStyleToContainer(StyleRefOf(kLetterStyleIndex), root, join);
    root->tableNumber = uint16_t(ChooseMainTable(true));
    // The letter fills the body: one text object holding every part.
    const AreaRef area{kAreaContainerBody, root};
    SetAreaOriginFromRef(area);
    const RECT body = GetAreaRect(area);
    const LetterText letter = ComposeLetter();
    const uint16_t markers = letter.HasMarkers() ? uint16_t(kTextFieldMarkers | kTextAnyMarkers) : uint16_t(0);
    AddTextObject(area, body, kLetterStyleIndex, letter.Shown(join), letter.Stored(), markers);
    if (join && join->viewCounters[kLetterCounterIndex] < 0xFFFF)
        ++join->viewCounters[kLetterCounterIndex];
    if (ViewData *v = View())
        RecomputeViewLayout(v);
    FinishNewView(window);
    return int32_t(handle.Value());
}

ALetterTextPage::ALetterTextPage(AMailAssistantDialog *owner_, uint16_t templateId)
    : ASubDialog(templateId, SubDialogProc, BaseDialog::GetHwnd(owner_)), owner(owner_) {
    CreateModeless(templateId, SubDialogProc, BaseDialog::GetHwnd(owner_));
}

BOOL ALetterTextPage::OnInitDialog() {
    SetDlgItemTextA(window, IDC_LETTER_SALUTATION, LoadTextString(IDS_LETTER_SALUTATION).c_str());
    SetDlgItemTextA(window, IDC_LETTER_CLOSING, ",");
    FillFields();
    return TRUE;
}

void ALetterTextPage::FillFields() {
    HWND combo = GetDlgItem(window, IDC_LETTER_FIELD);
    const int32_t chosen = ChosenField();
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const std::string none = LoadTextString(IDS_LETTER_NO_FIELD);
    LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(none.c_str()));
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(kLetterNoField));
    SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
    ALabelFieldsPage *fields = owner ? owner->fields : nullptr;
    if (!fields)
        return;
    // The fields placed in the address, in slot order.
    AMailAssistantRes &layouts = fields->layouts;
    const int32_t placed = layouts.CountAssignedFields();
    layouts.ResetFieldCursor();
    for (int32_t k = 0; k < placed; ++k) {
        int32_t entry = 0;
        const FieldID field = layouts.NextAssignedField(&entry);
        char name[kLetterFieldNameRoom] = {};
        if (JoinFieldDisplayName(owner->join, field, name, sizeof name, 0) <= 0)
            continue;
        at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name));
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(int32_t(field)));
        if (int32_t(field) == chosen)
            SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
    }
}

int32_t ALetterTextPage::ChosenField() const {
    HWND combo = GetDlgItem(window, IDC_LETTER_FIELD);
    const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR)
        return kLetterNoField;
    return int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0));
}

std::string ALetterTextPage::ControlText(int id) const {
    std::vector<char> text(kLetterTextRoom, '\0');
    GetDlgItemTextA(window, id, text.data(), kLetterTextRoom);
    return text.data();
}

ALetterAssistantDialog::ALetterAssistantDialog(AAssistant *controller_, AJoin *join_, HWND owner)
    : AMailAssistantDialog(controller_, join_, owner, IDD_ASSIST_LETTER, LetterAssistantDialogProc),
      letter(dynamic_cast<ALetterAssistant *>(controller_)) {}

ALetterAssistantDialog::~ALetterAssistantDialog() {
    if (text) {
        text->DestroyWindow();
        delete text;
    }
}

BOOL ALetterAssistantDialog::OnInitDialog() {
    FillPageList({IDS_PAGE_LETTER_ADDRESS, IDS_PAGE_LETTER_TEXT});
    try {
        fields = new ALabelFieldsPage(this, IDD_PAGE_LETTER_ADDRESS);
        text = new ALetterTextPage(this, IDD_PAGE_LETTER_TEXT);
    } catch (const FwResourceException &) {
        ShowMessageById(IDS_RESOURCE_DAMAGED, MB_ICONSTOP);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    PlacePages({fields, text});
    StartWithName(kLetterNameLimit, kViewKindMultiPage);
    UpdateButtons();
    return TRUE;
}

void ALetterAssistantDialog::ShowPage() {
    HWND list = GetDlgItem(window, IDC_ASSIST_PAGE_LIST);
    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR || !fields || !text)
        return;
    const int32_t which = int32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(sel), 0));
    if (which == IDS_PAGE_LETTER_ADDRESS) {
        ShowWindow(text->window, SW_HIDE);
        ShowWindow(fields->window, SW_SHOW);
    } else if (which == IDS_PAGE_LETTER_TEXT) {
        ShowWindow(fields->window, SW_HIDE);
        text->FillFields();
        ShowWindow(text->window, SW_SHOW);
    }
}

int32_t ALetterAssistantDialog::Exchange(int32_t direction) {
    (void)direction;
    return 1;
}

void ALetterAssistantDialog::OnOK() {
    if (!fields || !text || !controller)
        return;
    HWND entry = GetDlgItem(window, IDC_ASSIST_NAME);
    char typed[kLetterNameLimit + 1] = {};
    GetWindowTextA(entry, typed, sizeof typed);
    const std::string name = TrimBlanks(typed);
    if (FindViewByName(name.c_str())) {
        ShowRepeatedMessageById(window, IDS_VIEW_NAME_TAKEN, MB_ICONINFORMATION, name.c_str(), 0);
        SendMessageA(entry, EM_SETSEL, 0, -1);
        SetFocus(window);
        return;
    }
    controller->name = name;
    AMailAssistantRes &layouts = fields->layouts;
    std::vector<FieldID> chosen;
    const int32_t placed = layouts.CountAssignedFields();
    layouts.ResetFieldCursor();
    for (int32_t k = 0; k < placed; ++k) {
        int32_t i = 0;
        chosen.push_back(layouts.NextAssignedField(&i));
    }
    if (letter) {
        letter->address.emplace(layouts);
        letter->salutation = text->ControlText(IDC_LETTER_SALUTATION);
        letter->firstField = text->ChosenField();
        letter->secondField = kLetterNoField;
        letter->closing = text->ControlText(IDC_LETTER_CLOSING);
        letter->body = text->ControlText(IDC_PAGE_TEXT);
        letter->envelope = IsDlgButtonChecked(text->window, IDC_LETTER_ENVELOPE) == BST_CHECKED;
    }
    controller->CollectTables(chosen);
    controller->SetMainTable(uint16_t(controller->ChooseMainTable(true)));
    EndDialog(IDOK);
}

INT_PTR CALLBACK LetterAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_ASSIST_PAGE_LIST && HIWORD(wParam) == kLetterCodeSelChange) {
        if (ALetterAssistantDialog *dialog = LetterAssistantDialogOf(window)) {
            dialog->ShowPage();
            dialog->OnControlNotify(LOWORD(wParam), HIWORD(wParam));
            return 1;
        }
    }
    return AssistantDialogProc(window, message, wParam, lParam);
}
