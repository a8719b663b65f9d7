// The style and layout page.
#include "kestrane/assist/layoutpage.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistdlg.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int kNameLimit = kViewNameSize - 1;
constexpr UINT kCodeSelChange = 1, kCodeDoubleClick = 2, kCodeEditChange = 768;

// Busy while the page changes its own controls.
class Busy {
  public:
    explicit Busy(int32_t *flag) : flag_(flag) { *flag_ = 1; }
    ~Busy() { *flag_ = 0; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

  private:
    int32_t *flag_;
};

} // namespace

AStyleLayoutPage::AStyleLayoutPage(AAssistantDialog *owner_) : AAssistantPage(owner_, kPageLayout, IDD_PAGE_LAYOUT) {
    CreateModeless(IDD_PAGE_LAYOUT, AssistantPageProc, BaseDialog::GetHwnd(owner_));
}

BOOL AStyleLayoutPage::OnInitDialog() {
    if (HWND name = Control(IDC_ASSIST_NAME))
        SendMessageA(name, EM_LIMITTEXT, kNameLimit, 0);
    if (HWND styles = Control(IDC_ASSIST_STYLES); styles && owner && owner->style) {
        for (std::string name = owner->style->GetName(); !name.empty(); name = owner->style->GetName()) {
            SendMessageA(styles, CB_ADDSTRING, 0, LPARAM(name.c_str()));
            owner->style->Advance(1);
        }
    }
    if (HWND layouts = Control(IDC_ASSIST_LAYOUTS); layouts && owner && owner->description) {
        AAssistantDescRes *description = owner->description.get();
        for (; !description->IsEnd(); description->Advance(1))
            if (description->IsOffered())
                SendMessageA(layouts, LB_ADDSTRING, 0, LPARAM(description->GetName().c_str()));
    }
    return AAssistantPage::OnInitDialog();
}

void AStyleLayoutPage::ComeToFront() {
    if (IsWindowVisible(window))
        return;
    const int32_t index = owner->pages.FindPageIndexOfKind(kPageLayout, 0);
    if (index >= 0)
        owner->ShowPage(index);
    // Back and Next as on any step: the first page has no Back.
    owner->UpdateButtons();
}

int32_t AStyleLayoutPage::Refuse(int32_t messageId, const char *argument) {
    ShowMessageById(messageId, MB_ICONEXCLAMATION, argument);
    busy = 0;
    return 0;
}

int32_t AStyleLayoutPage::TransferData(int32_t *save) {
    if (!owner || !owner->controller)
        return 1;
    AAssistant *controller = owner->controller;
    const bool saving = save && *save;
    busy = 1;
    HWND entry = Control(IDC_ASSIST_NAME);
    if (entry) {
        if (saving) {
            // The whole text: a name longer than a view holds is refused,
            // never cut.
            std::vector<char> text(size_t(std::max(0, GetWindowTextLengthA(entry))) + 1, '\0');
            GetWindowTextA(entry, text.data(), int(text.size()));
            controller->name = TrimBlanks(text.data());
        } else {
            SetWindowTextA(entry, controller->name.c_str());
        }
    }
    std::vector<char> trimmed(controller->name.begin(), controller->name.end());
    trimmed.push_back('\0');
    controller->name = TrimBlanks(trimmed.data());
    if (saving) {
        if (controller->name.empty())
            return Refuse(IDS_VIEW_NAME_EMPTY, "");
        // A name to mend is mended on this page: it comes to the front.
        if (controller->name.size() > size_t(kNameLimit)) {
            ComeToFront();
            return Refuse(IDS_VIEW_NAME_EMPTY, "");
        }
        if (FindViewByName(controller->name.c_str())) {
            ComeToFront();
            return Refuse(IDS_VIEW_NAME_TAKEN, controller->name.c_str());
        }
    }
    if (HWND layouts = Control(IDC_ASSIST_LAYOUTS)) {
        if (saving) {
            const LRESULT sel = SendMessageA(layouts, LB_GETCURSEL, 0, 0);
            if (sel != LB_ERR)
                owner->SetSetting1(int32_t(sel));
        } else {
            SendMessageA(layouts, LB_SETCURSEL, WPARAM(owner->GetSetting1()), 0);
        }
    }
    if (owner->description) {
        owner->description->Rewind();
        owner->description->Advance(owner->GetSetting1());
    }
    if (HWND styles = Control(IDC_ASSIST_STYLES)) {
        const int32_t count = int32_t(SendMessageA(styles, CB_GETCOUNT, 0, 0));
        if (saving) {
            const LRESULT sel = SendMessageA(styles, CB_GETCURSEL, 0, 0);
            if (sel != CB_ERR)
                owner->SetSetting2(int32_t(sel));
        } else {
            if (count > 0 && owner->GetSetting2() >= count)
                owner->SetSetting2(count - 1);
            SendMessageA(styles, CB_SETCURSEL, WPARAM(owner->GetSetting2()), 0);
        }
    }
    if (owner->style) {
        owner->style->Rewind();
        owner->style->Advance(owner->GetSetting2());
    }
    if (saving) {
        controller->styleWord = owner->GetSetting2();
        if (const AAssistantDescRes *d = owner->description.get()) {
            controller->SetFitToScreen(d->GetFlagBit2() == 4);
            controller->SetOption1(d->GetFlagValue() == 1);
            controller->SetGridRect(d->GetReferenceRect());
            controller->SetOption2(d->GetOption());
        }
    }
    busy = 0;
    return 1;
}

int AStyleLayoutPage::PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) {
    if (message != WM_COMMAND || !owner)
        return AAssistantPage::PageMessage(message, wParam, lParam, result);
    *result = 0;
    if (busy)
        return 1;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    HWND layouts = Control(IDC_ASSIST_LAYOUTS);
    if (id == IDC_ASSIST_STYLES && code == kCodeSelChange) {
        Busy hold(&busy);
        owner->BuildPages();
    } else if (id == IDC_ASSIST_LAYOUTS && (code == kCodeSelChange || code == kCodeDoubleClick)) {
        const LRESULT sel = SendMessageA(layouts, LB_GETCURSEL, 0, 0);
        if (sel != LB_ERR)
            owner->SetSetting1(int32_t(sel));
        if (code == kCodeSelChange) {
            Busy hold(&busy);
            owner->BuildPages();
        } else if (IsWindowEnabled(GetDlgItem(owner->window, IDC_ASSIST_NEXT))) {
            owner->Next();
        }
    } else if (id != IDC_ASSIST_NAME || code != kCodeEditChange) {
        return AAssistantPage::PageMessage(message, wParam, lParam, result);
    }
    owner->OnControlNotify(id, int(code));
    return 1;
}
