// The relational options dialog (see relational_options.h).
#include "kestrane/macro/dialogs/relational_options.h"

#include <cstdio>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr size_t kCaptionMax = 256;

// The option words being edited; one dialog at a time.
struct RelationalRecord {
    const char *first = nullptr;
    const char *second = nullptr;
    uint16_t *firstOptions = nullptr;
    uint16_t *secondOptions = nullptr;
};
RelationalRecord *&OpenRelational() {
    static RelationalRecord *record = nullptr;
    return record;
}

// The control's text is a template with two %s: it becomes itself
// formatted with a then b.
void FormatCaption(HWND dialog, int id, const char *a, const char *b) {
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return;
    char pattern[kCaptionMax] = {}, text[kCaptionMax] = {};
    GetWindowTextA(control, pattern, sizeof pattern);
    // Only %s conversions are honoured; any other % is shown as it stands.
    size_t out = 0;
    int used = 0;
    for (size_t i = 0; pattern[i] && out + 1 < sizeof text; ++i) {
        if (pattern[i] == '%' && pattern[i + 1] == 's' && used < 2) {
            const char *arg = used++ == 0 ? a : b;
            for (size_t k = 0; arg && arg[k] && out + 1 < sizeof text; ++k)
                text[out++] = arg[k];
            ++i;
            continue;
        }
        text[out++] = pattern[i];
    }
    text[out] = 0;
    SetWindowTextA(control, text);
}

void CheckFromBit(HWND dialog, int id, uint16_t word, uint16_t bit) {
    CheckDlgButton(dialog, id, (word & bit) ? BST_CHECKED : BST_UNCHECKED);
}
uint16_t BitFromCheck(HWND dialog, int id, uint16_t word, uint16_t bit) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? uint16_t(word | bit) : uint16_t(word & ~bit);
}

} // namespace

INT_PTR CALLBACK RelationalOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    RelationalRecord *r = OpenRelational();
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog, AppState().mainFrame);
        if (!r)
            return 1;
        FormatCaption(dialog, kRelFirstCaptionA, r->second, r->first);
        FormatCaption(dialog, kRelFirstCaptionB, r->second, r->first);
        FormatCaption(dialog, kRelSecondCaptionA, r->first, r->second);
        FormatCaption(dialog, kRelSecondCaptionB, r->first, r->second);
        CheckFromBit(dialog, kRelFirstBit1, *r->firstOptions, 0x2);
        CheckFromBit(dialog, kRelFirstBit0, *r->firstOptions, 0x1);
        CheckFromBit(dialog, kRelSecondBit1, *r->secondOptions, 0x2);
        CheckFromBit(dialog, kRelSecondBit0, *r->secondOptions, 0x1);
        return 1;
    case kMsgHelpContextQuery:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, kRelationalOptionsDialog);
        return kRelationalOptionsDialog;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (r) {
                uint16_t a = *r->firstOptions, b = *r->secondOptions;
                a = BitFromCheck(dialog, kRelFirstBit1, a, 0x2);
                a = BitFromCheck(dialog, kRelFirstBit0, a, 0x1);
                b = BitFromCheck(dialog, kRelSecondBit1, b, 0x2);
                b = BitFromCheck(dialog, kRelSecondBit0, b, 0x1);
                *r->firstOptions = a;
                *r->secondOptions = b;
            }
            EndDialog(dialog, 1);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return 1;
        case kRelHelpButton:
            PostMessageA(AppState().mainFrame, WM_COMMAND, IDM_HELP_COMMAND, 0);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

int32_t RunRelationalOptionsDialog(const char *first, const char *second, uint16_t *firstOptions,
                                   uint16_t *secondOptions) {
    if (!firstOptions || !secondOptions)
        return 0;
    RelationalRecord record{first, second, firstOptions, secondOptions};
    RelationalRecord *outer = OpenRelational();
    OpenRelational() = &record;
    const INT_PTR rc = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kRelationalOptionsDialog),
                                              GetMessageParentWindow(), RelationalOptionsDlgProc, 0);
    OpenRelational() = outer;
    return rc == 1 ? 1 : 0;
}

bool RunLinkOptionsForJoinDialog(HWND, const char *first, const char *second, uint16_t *firstOptions,
                                 uint16_t *secondOptions) {
    return RunRelationalOptionsDialog(first, second, firstOptions, secondOptions) == 1;
}
