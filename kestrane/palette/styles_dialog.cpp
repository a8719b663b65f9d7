// The Styles dialog.
#include "kestrane/palette/styles_dialog.h"

#include "kestrane/palette/style_dialog.h"

#include <string>
#include <vector>

#include "zvsqry01/join.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/winmgr/app.h"
#include "platform/base/lstr.h"
#include "platform/fw/exception.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace {

// The palette controls notify their dialog with this message, laid out as
// WM_COMMAND.
constexpr UINT kControlNotice = 1058;
constexpr UINT kDeleteQuestionStyle = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;

// The Styles dialogs running, innermost last (a style dialog may be open
// over one).
std::vector<AStylesDlg *> &RunningStylesDialogs() {
    static std::vector<AStylesDlg *> running;
    return running;
}

AStylesDlg *StylesDialogOf(HWND window) {
    for (AStylesDlg *d : RunningStylesDialogs())
        if (d->window == window)
            return d;
    return nullptr;
}

void EnableStylesButton(HWND dialog, int id, bool on) {
    if (HWND control = GetDlgItem(dialog, id))
        EnableWindow(control, on);
}

std::string SelectedStyleName(HWND list) {
    const LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT length = item < 0 ? -1 : SendMessageA(list, LB_GETTEXTLEN, WPARAM(item), 0);
    if (length < 0)
        return std::string();
    std::string text(size_t(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, WPARAM(item), LPARAM(text.data()));
    text.resize(size_t(length));
    return text;
}

int32_t RunStyleEditor(AStyleArray *array, AJoin *join, int32_t index, HWND parent) {
    StyleEditor editor = StyleEditorSlot();
    if (!editor)
        return -1;
    return editor(array, join, AStyleRef{int16_t(index), kDocumentArray}, parent, kStyleDialogTemplate);
}

} // namespace

StyleEditor &StyleEditorSlot() {
    static StyleEditor editor = RunStyleDialog;
    return editor;
}

AStylesDlg::AStylesDlg(AJoin *j, uint16_t templateId, HWND parentWindow)
    : AModalDialog(templateId, StylesDlgProc, parentWindow), join(j) {
    RunningStylesDialogs().push_back(this);
}

AStylesDlg::~AStylesDlg() {
    auto &running = RunningStylesDialogs();
    for (auto it = running.begin(); it != running.end(); ++it)
        if (*it == this) {
            running.erase(it);
            break;
        }
}

AStyleArray *AStylesDlg::Styles() const { return GetStyleArray(kDocumentArray, join, true); }

void AStylesDlg::FillList() { FillStyleArrayControl(GetDlgItem(window, kStylesList), Styles(), false); }

BOOL AStylesDlg::OnInitDialog() {
    HWND plain = GetDlgItem(window, kStylesPlainButton), shell = GetDlgItem(window, kStylesShellButton);
    if (plain && shell)
        ::DestroyWindow((GetApplication()->lookFlags & kLookNewShell) ? plain : shell);
    FillList();
    SendMessageA(GetDlgItem(window, kStylesList), LB_SETCURSEL, 0, 0);
    OnSelChange();
    return TRUE;
}

void AStylesDlg::OnSelChange() {
    const int32_t data = GetSelectedItemData(GetDlgItem(window, kStylesList));
    selectedRef = data < 0 ? AStyleRef{} : StyleRefFromLong(data);
    if (selectedRef.IsNone()) {
        for (int id : {kStylesDelete, kStylesDuplicate, kStylesModify})
            EnableStylesButton(window, id, false);
        return;
    }
    const bool isDefault = selectedRef == AStyleRef{0, kDocumentArray};
    EnableStylesButton(window, kStylesDelete, !isDefault);
    EnableStylesButton(window, kStylesModify, !isDefault);
    EnableStylesButton(window, kStylesDuplicate, true);
    const AStyleArrayArray *arrays = JoinStyleArrays(join, false);
    if (const AStyleSheet *style = arrays ? arrays->StyleAt(selectedRef) : nullptr)
        SetDlgItemTextA(window, kStylesDescription, style->description.c_str());
}

void AStylesDlg::ShowEdited(int32_t result) {
    FillList();
    HWND list = GetDlgItem(window, kStylesList);
    const int32_t ref = MakeStyleRef(result, kDocumentArray);
    if (ref == kNoStyle)
        SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    else
        SelectListItemByData(list, uint32_t(ref));
    OnSelChange();
}

void AStylesDlg::OnModify() {
    HWND button = GetDlgItem(window, kStylesModify);
    if (!button || !IsWindowEnabled(button) || selectedRef.IsNone())
        return;
    const int32_t result = RunStyleEditor(Styles(), join, selectedRef.index, window);
    if (result >= 0)
        ShowEdited(StyleRefFromLong(result).index);
}

void AStylesDlg::EditAdded(int32_t index) {
    const int32_t result = RunStyleEditor(Styles(), join, index, window);
    if (result < 0) {
        // The element goes; one in the middle leaves its slot empty again,
        // so that the styles after it keep their indices.
        AStyleArray *styles = Styles();
        if (index == styles->Count() - 1)
            styles->RemoveStyleAt(index);
        else
            styles->SetSlot(index, nullptr);
        return;
    }
    // A style kept is new to the document even when the style dialog
    // changed nothing in it.
    join->changed = 1;
    GetApplication()->RequestCommandStateUpdate();
    ShowEdited(StyleRefFromLong(result).index);
}

void AStylesDlg::AddAndEdit(const AStyleSheet &style) {
    int32_t index = -1;
    try {
        index = Styles()->AddStyle(style);
        if (index >= 0)
            EditAdded(index);
    } catch (const FwException &) {
        // What the command built is gone with the stack; a style already
        // added stays, the list shows it and the document keeps it.
        if (index >= 0)
            join->changed = 1;
        ShowEdited(selectedRef.IsNone() ? -1 : selectedRef.index);
    }
}

void AStylesDlg::OnNew() {
    AStyleArray *styles = Styles();
    if (!styles)
        return;
    try {
        AddAndEdit(MakeNewStyleFromSettings(styles->MakeUniqueStyleName(std::string())));
    } catch (const FwException &) {
    }
}

void AStylesDlg::OnDuplicate() {
    AStyleArray *styles = Styles();
    const AStyleSheet *source = styles && !selectedRef.IsNone() ? styles->StyleAt(selectedRef.index) : nullptr;
    if (!source)
        return;
    try {
        AStyleSheet copy = *source;
        const std::string format = LoadTextString(IDS_VIEW_COPY_NAME);
        std::string text(format.size() + copy.name.size() + 1, '\0');
        wsprintfA(text.data(), format.c_str(), copy.name.c_str());
        text.resize(std::char_traits<char>::length(text.c_str()));
        copy.name = styles->MakeUniqueStyleName(text);
        AddAndEdit(copy);
    } catch (const FwException &) {
    }
}

void AStylesDlg::OnDelete() {
    HWND list = GetDlgItem(window, kStylesList);
    const std::string name = SelectedStyleName(list);
    if (ShowMessageById(IDS_STYLE_DELETE_CONFIRM, kDeleteQuestionStyle, name.c_str()) != IDYES)
        return;
    AStyleArray *styles = Styles();
    const int32_t index = styles ? styles->FindStyleByName(name) : -1;
    if (index <= 0)
        return; // the Default style stays
    styles->DeleteStyle(index);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    FillList();
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    SendMessageA(list, LB_SETCURSEL, WPARAM(at < count ? at : at - 1), 0);
    OnSelChange();
    join->changed = 1;
    GetApplication()->RequestCommandStateUpdate();
}

INT_PTR CALLBACK StylesDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AStylesDlg *d = message == WM_COMMAND || message == kControlNotice ? StylesDialogOf(window) : nullptr;
    if (d) {
        const int id = LOWORD(wParam), notice = HIWORD(wParam);
        if (id == kStylesList && notice == LBN_SELCHANGE) {
            d->OnSelChange();
            return 1;
        }
        if (id == kStylesList && notice == LBN_DBLCLK) {
            d->OnModify();
            return 1;
        }
        if (notice == 0) {
            switch (id) {
            case kStylesModify:
                d->OnModify();
                return 1;
            case kStylesNew:
                d->OnNew();
                return 1;
            case kStylesDuplicate:
                d->OnDuplicate();
                return 1;
            case kStylesDelete:
                d->OnDelete();
                return 1;
            default:
                break;
            }
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

int32_t RunStylesDlg(AJoin *join) {
    if (!join)
        return kNoStyle;
    AStylesDlg dialog(join);
    const INT_PTR result = dialog.DoModal();
    return result != 0 ? StyleRefToLong(dialog.selectedRef) : kNoStyle;
}
