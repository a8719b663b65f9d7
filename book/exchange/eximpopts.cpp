// The import options dialog "IMPOPTS": the character set the imported
// texts are translated from (103), the first import option that travels
// with each record to the section type (101), and, for a delimited text
// file, whether its first line holds the field names (104). It reads and
// writes the import dialog record of the book window that owns it.
#include <string>

#include "alm32b/book.h"
#include "alm32b/exchange.h"
#include "alm32b/globals.h"
#include "alm32b/pump.h"
#include "book/exchange/exchange_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {
namespace impopts {

constexpr char kTemplate[] = "IMPOPTS";
constexpr int kFirstOption = 101, kCharacterSets = 103, kFirstLineNames = 104, kHelpButton = 99;
constexpr uint32_t kHelpImportOptions = 850, kHelpFileString = 21;
constexpr uint32_t kErrString = 41; // a string of the language module is missing (its id)

// The character sets offered: the language module's text and the set's
// identifier for the conversion library (0: no translation).
struct CharacterSet {
    uint16_t text, set;
};
constexpr CharacterSet kCharacterSetList[] = {{30299, 0}, {30300, 82}, {30301, 8},  {30302, 9},
                                              {30303, 2}, {30304, 11}, {30305, 13}, {30306, 14}};

PIMPORTDIALOG StateOfOptions(HWND dialog) {
    HWND owner = GetParent(dialog);
    PIMPORTDIALOG state = nullptr;
    for (HWND w = owner; w && !state; w = GetParent(w))
        state = Book_GetImportDialog(w);
    return state;
}

// The answer the book's help query is given in.
struct HelpAnswer {
    HINSTANCE module;
    uint32_t helpFile;
};

} // namespace impopts
} // namespace

int32_t ImportOptions_OnInitDialog(HWND dialog, WPARAM, LPARAM) {
    PIMPORTDIALOG state = impopts::StateOfOptions(dialog);
    if (!state)
        return 0;
    CheckDlgButton(dialog, impopts::kFirstOption, state->firstImportOption ? BST_CHECKED : BST_UNCHECKED);
    for (const impopts::CharacterSet &c : impopts::kCharacterSetList) {
        char text[512] = "";
        if (!LoadStringA(g.hResources, c.text, text, sizeof text)) {
            PlReportError(impopts::kErrString, static_cast<uint32_t>(c.text));
            return 0;
        }
        LRESULT at =
            SendDlgItemMessageA(dialog, impopts::kCharacterSets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0)
            return 0;
        SendDlgItemMessageA(dialog, impopts::kCharacterSets, CB_SETITEMDATA, static_cast<WPARAM>(at), c.set);
    }
    SendDlgItemMessageA(dialog, impopts::kCharacterSets, CB_SETCURSEL, static_cast<WPARAM>(state->characterSetIndex),
                        0);
    if (state->fileType && EXCHANGE_IS_TEXT_KIND(state->fileType->kind)) {
        EnableWindow(GetDlgItem(dialog, impopts::kFirstLineNames), TRUE);
        CheckDlgButton(dialog, impopts::kFirstLineNames, state->firstLineNamesImport ? BST_CHECKED : BST_UNCHECKED);
    }
    return 0;
}

int32_t ImportOptions_OnCommand(HWND dialog, int id, LPARAM, int) {
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return 0;
    }
    PIMPORTDIALOG state = impopts::StateOfOptions(dialog);
    if (id != IDOK || !state)
        return 0;
    LRESULT at = SendDlgItemMessageA(dialog, impopts::kCharacterSets, CB_GETCURSEL, 0, 0);
    state->characterSetIndex = static_cast<int32_t>(at);
    if (at < 0)
        return 0; // a character set must be chosen
    state->characterSet = static_cast<uint16_t>(
        SendDlgItemMessageA(dialog, impopts::kCharacterSets, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    state->firstImportOption = IsDlgButtonChecked(dialog, impopts::kFirstOption) == BST_CHECKED ? 1 : 0;
    state->firstLineNamesImport = IsDlgButtonChecked(dialog, impopts::kFirstLineNames) == BST_CHECKED ? 1 : 0;
    EndDialog(dialog, IDOK);
    return 0;
}

INT_PTR CALLBACK ImportOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    bool command = message == WM_COMMAND || message == PUMP_MSG_COMMAND2;
    if (command && HIWORD(wParam) == 0 && lParam) {
        HWND control = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (IsWindow(control))
            SetFocus(control);
    }
    if (command && LOWORD(wParam) == impopts::kHelpButton && HIWORD(wParam) == 0) {
        PlShowDialogHelp(dialog);
        return 0;
    }
    INT_PTR result = 0;
    if (g.helpMessage && message == g.helpMessage) {
        if (auto *answer = reinterpret_cast<impopts::HelpAnswer *>(lParam)) {
            answer->module = g.hResources;
            answer->helpFile = impopts::kHelpFileString;
        }
        return static_cast<INT_PTR>(impopts::kHelpImportOptions);
    } else if (message == WM_INITDIALOG) {
        result = ImportOptions_OnInitDialog(dialog, wParam, lParam);
    } else if (command) {
        result = ImportOptions_OnCommand(dialog, LOWORD(wParam), lParam, HIWORD(wParam));
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    if (PlIsErrorPending())
        PlShowDialogError(IsWindow(dialog) ? dialog : parent, IsWindow(dialog));
    if (command && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && parent)
        UpdateWindow(parent);
    return IsWindow(dialog) ? result : 0;
}

int32_t ShowImportOptions(HWND owner, LPARAM) {
    INT_PTR r = DialogBoxParamA(g.hResources, impopts::kTemplate, owner, ImportOptionsDlgProc, 0);
    return r == IDOK ? 1 : 2;
}
