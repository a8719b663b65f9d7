// The page-list sheet (see page_list_sheet.h).
#include "kestrane/query/page_list_sheet.h"

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/query/owned_page.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kFirstCapacity = 8;
constexpr int kOriginIndent = 20; // from the page list's left edge, without a marker

// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(parent, &corners[0]);
    ScreenToClient(parent, &corners[1]);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

APageListSheet *SheetOfWindow(HWND window) { return dynamic_cast<APageListSheet *>(BoundDialogObject(window)); }

} // namespace

FW_IMPLEMENT_RUNTIME_CLASS(APageListSheet, ASuperDialog, 0xFFFF, FW_NOT_CREATABLE)

APageListSheet::APageListSheet(uint16_t templateId, DLGPROC procedure, HWND parentWindow)
    : ASuperDialog(templateId, procedure, parentWindow) {
    pages_.reserve(size_t(kFirstCapacity));
}

APageListSheet::~APageListSheet() = default; // the pages belong to the concrete sheet

BOOL APageListSheet::OnInitDialog() {
    pageList = GetDlgItem(window, kSheetPageList);
    titleControl = GetDlgItem(window, kSheetTitle);
    if (HWND rule = GetDlgItem(window, kSheetRule)) {
        // The rule is drawn in black, whatever the template's static kind.
        const LONG style = GetWindowLongA(rule, GWL_STYLE);
        SetWindowLongA(rule, GWL_STYLE, (style & ~LONG(SS_TYPEMASK)) | LONG(SS_BLACKRECT));
        InvalidateRect(rule, nullptr, TRUE);
        if (pageList)
            AlignWindowUnderControl(window, rule, pageList);
    }
    if (HWND marker = GetDlgItem(window, kSheetOriginMarker)) {
        pageOrigin.x = ChildRect(window, marker).left;
        ShowWindow(marker, SW_HIDE);
    } else if (pageList) {
        pageOrigin.x = ChildRect(window, pageList).left - 1 + kOriginIndent;
    }
    if (titleControl)
        pageOrigin.y = ChildRect(window, titleControl).bottom + 1;
    if (pageList)
        SendMessageA(pageList, LB_RESETCONTENT, 0, 0);
    return 1;
}

int32_t APageListSheet::InsertPage(int32_t i, ASheetPage *page) {
    if (i < 0 || i > count_ || !page)
        return -1;
    if (count_ == capacity_) {
        capacity_ *= 2;
        pages_.reserve(size_t(capacity_));
    }
    pages_.insert(pages_.begin() + i, page);
    ++count_;
    if (pageList) {
        const std::string title = page->PageTitle();
        SendMessageA(pageList, LB_INSERTSTRING, WPARAM(i), LPARAM(title.c_str()));
    }
    if (HWND w = BaseDialog::GetHwnd(page); w && window) {
        SetParent(w, window);
        SetWindowPos(w, HWND(), pageOrigin.x, pageOrigin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return i;
}

int32_t APageListSheet::AddPage(ASheetPage *page) { return InsertPage(count_, page); }

int32_t APageListSheet::InsertPageAfter(ASheetPage *p, ASheetPage *page) {
    const int32_t at = IndexOfPage(p);
    return InsertPage(at < 0 ? count_ : at + 1, page);
}

ASheetPage *APageListSheet::RemovePage(int32_t i) {
    if (i < 0 || i >= count_)
        return nullptr;
    ASheetPage *page = pages_[size_t(i)];
    if (HWND w = BaseDialog::GetHwnd(page))
        ShowWindow(w, SW_HIDE);
    pages_.erase(pages_.begin() + i);
    --count_;
    if (current_ > count_ - 1)
        current_ = count_ > 0 ? count_ - 1 : 0;
    if (pageList) {
        SendMessageA(pageList, LB_DELETESTRING, WPARAM(i), 0);
        SendMessageA(pageList, LB_SETCURSEL, WPARAM(current_), 0);
    }
    return page;
}

ASheetPage *APageListSheet::GetPage(int32_t i) const { return i >= 0 && i < count_ ? pages_[size_t(i)] : nullptr; }

int32_t APageListSheet::IndexOfPage(const ASheetPage *page) const {
    for (int32_t i = 0; i < count_; ++i)
        if (pages_[size_t(i)] == page)
            return i;
    return -1;
}

int32_t APageListSheet::SelectPage(int32_t i) {
    if (i < 0 || i >= count_)
        return current_;
    if (pageList)
        SendMessageA(pageList, LB_SETCURSEL, WPARAM(i), 0);
    ShowCurrentPage();
    return current_;
}

void APageListSheet::ShowCurrentPage() {
    const LRESULT selected = pageList ? SendMessageA(pageList, LB_GETCURSEL, 0, 0) : LRESULT(current_);
    if (selected < 0 || selected >= count_)
        return;
    if (ASheetPage *old = GetPage(current_); old && old != pages_[size_t(selected)])
        ShowWindow(BaseDialog::GetHwnd(old), SW_HIDE);
    current_ = int32_t(selected);
    ASheetPage *page = pages_[size_t(current_)];
    if (titleControl)
        SetWindowTextA(titleControl, page->PageLabel().c_str());
    ShowWindow(BaseDialog::GetHwnd(page), SW_SHOW);
    if (pageList)
        SetFocus(pageList);
    UpdateButtons();
}

bool APageListSheet::EntryEnabled(int32_t i) const {
    return pageList ? SendMessageA(pageList, kTabIsEnabled, WPARAM(i), 0) != 0 : true;
}

int32_t APageListSheet::SetEntryEnabled(int32_t i, bool enabled) {
    if (i < 0 || i >= count_)
        return -1;
    if (pageList)
        SendMessageA(pageList, kTabEnable, WPARAM(i), enabled ? 1 : 0);
    return i;
}

int32_t APageListSheet::DisablePage(int32_t i) { return SetEntryEnabled(i, false); }
int32_t APageListSheet::EnablePage(int32_t i) { return SetEntryEnabled(i, true); }

int32_t APageListSheet::GoNext() {
    if (current_ >= count_ - 1)
        return -1;
    for (int32_t i = current_ + 1; i < count_; ++i)
        if (EntryEnabled(i))
            return SelectPage(i);
    return -1;
}

int32_t APageListSheet::GoPrevious() {
    if (current_ <= 0)
        return -1;
    for (int32_t i = current_ - 1; i >= 0; --i)
        if (EntryEnabled(i))
            return SelectPage(i);
    return -1;
}

void APageListSheet::UpdateButtons() {
    bool before = false, after = false;
    for (int32_t i = 0; i < count_; ++i) {
        if (i == current_ || !EntryEnabled(i))
            continue;
        (i < current_ ? before : after) = true;
    }
    if (HWND previous = GetDlgItem(window, kSheetPrevious))
        EnableWindow(previous, before ? TRUE : FALSE);
    if (HWND next = GetDlgItem(window, kSheetNext))
        EnableWindow(next, after ? TRUE : FALSE);
}

void APageListSheet::RefreshPageLabels() {
    if (!pageList)
        return;
    for (int32_t i = 0; i < count_; ++i) {
        const std::string title = pages_[size_t(i)]->PageTitle();
        SendMessageA(pageList, kTabSetText, WPARAM(i), LPARAM(title.c_str()));
    }
}

INT_PTR CALLBACK PageListSheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        APageListSheet *sheet = SheetOfWindow(window);
        const int id = LOWORD(wParam);
        if (sheet && id == kSheetPageList && HIWORD(wParam) == kTabSelected) {
            sheet->ShowCurrentPage();
            return 1;
        }
        if (sheet && id == kSheetNext) {
            sheet->GoNext();
            return 1;
        }
        if (sheet && id == kSheetPrevious) {
            sheet->GoPrevious();
            return 1;
        }
    }
    return DefaultDialogProc(window, message, wParam, lParam);
}
