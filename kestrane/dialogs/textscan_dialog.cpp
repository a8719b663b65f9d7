// Find and replace in the text of the current view.
#include "kestrane/dialogs/textscan_dialog.h"

#include <cstring>
#include <new>
#include <string>

#include "kestrane/dialogs/help.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/worksheet_scan.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

// The scan's option word as the dialog starts it: the bound object's
// wrapper is updated after a replacement.
constexpr uint16_t kDialogScanFlags = kScanFlagUpdateWrapper;
constexpr int kLowMemoryMessage = 3;

// The controls of the dialog that is open and the button last pressed:
// one set for both dialogs, filled by whichever opens.
struct FindReplaceControls {
    HWND findText, replacement;
    HWND range[4];
    HWND matchCase, wholeText, option;
    HWND find, replace, replaceAll, cancel;
    uint16_t pressed;
    FindReplaceState *state; // the run the open dialog serves
};
FindReplaceControls &Controls() {
    static FindReplaceControls c{};
    return c;
}

void FetchControls(HWND dialog) {
    FindReplaceControls &c = Controls();
    c.findText = GetDlgItem(dialog, kFindReplaceFindText);
    c.replacement = GetDlgItem(dialog, kFindReplaceReplacement);
    for (int i = 0; i < 4; ++i)
        c.range[i] = GetDlgItem(dialog, kFindReplaceRangeFirst + i);
    c.matchCase = GetDlgItem(dialog, kFindReplaceMatchCase);
    c.wholeText = GetDlgItem(dialog, kFindReplaceWholeText);
    c.option = GetDlgItem(dialog, kFindReplaceOption);
    c.find = GetDlgItem(dialog, kFindReplaceFind);
    c.replace = GetDlgItem(dialog, kFindReplaceReplace);
    c.replaceAll = GetDlgItem(dialog, kFindReplaceReplaceAll);
    c.cancel = GetDlgItem(dialog, kFindReplaceCancel);
}

void Enable(HWND control, bool on) {
    if (control)
        EnableWindow(control, on ? TRUE : FALSE);
}

// Horizontally centred over the parent's window, level with its top.
void PlaceOverParent(HWND dialog) {
    HWND parent = GetParent(dialog);
    if (!parent)
        parent = AppState().mainFrame;
    RECT over{}, own{};
    if (!parent || !GetWindowRect(parent, &over) || !GetWindowRect(dialog, &own))
        return;
    const int width = own.right - own.left;
    const int left = over.left + ((over.right - over.left) - width) / 2;
    SetWindowPos(dialog, HWND(), left, over.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsOrigin1(const FindReplaceState *s) { return s->origin == kScanBrowse; }
bool RangeTwoUnavailable(const FindReplaceState *s) { return (s->scan.flags & kScanFlagEveryRecord) != 0; }
bool HasSelection(const FindReplaceState *s) { return (s->scan.flags & kScanFlagSelection) != 0; }

// Box 130 as ranges 1 and 4 of the field editor leave it: unchecked and
// disabled; other ranges show the option bit.
void ShowOptionForRange(FindReplaceState *s) {
    FindReplaceControls &c = Controls();
    if (!IsOrigin1(s))
        return;
    const bool narrow = s->scan.scope == kScanScopeCurrent || s->scan.scope == kScanScopeOneObject;
    SendMessageA(c.option, BM_SETCHECK, !narrow && (s->scan.flags & kScanFlagMemoOnly) ? BST_CHECKED : BST_UNCHECKED,
                 0);
    Enable(c.option, !narrow);
}

void SetUpRanges(HWND dialog, FindReplaceState *s) {
    FindReplaceControls &c = Controls();
    int32_t caption = kMsgRangeOtherView;
    if (s->origin == kScanDesign)
        caption = kMsgRangeFormView;
    else if (IsOrigin1(s) && !RangeTwoUnavailable(s))
        caption = kMsgRangeFieldEditor;
    const std::string text = LoadTextString(caption);
    if (!text.empty() && c.range[1])
        SetWindowTextA(c.range[1], text.c_str());
    Enable(c.range[0], HasSelection(s) && !(IsOrigin1(s) && RangeTwoUnavailable(s)));
    const bool wide = IsOrigin1(s) && !RangeTwoUnavailable(s);
    for (int i = 2; i < 4; ++i)
        if (c.range[i])
            ShowWindow(c.range[i], wide ? SW_SHOW : SW_HIDE);
    if (wide)
        Enable(c.range[3], HasSelection(s));
    SendMessageA(c.option, BM_SETCHECK, (s->scan.flags & kScanFlagMemoOnly) ? BST_CHECKED : BST_UNCHECKED, 0);
    Enable(c.option, true);
    if (s->origin == kScanDesign && c.option)
        ShowWindow(c.option, SW_HIDE);
    ShowOptionForRange(s);
    const uint16_t scope = s->scan.scope;
    if (scope >= 1 && scope <= 4)
        CheckRadioButton(dialog, kFindReplaceRangeFirst, kFindReplaceRangeLast, kFindReplaceRangeFirst + scope - 1);
}

// A range radio button chosen.
void ChooseRange(HWND dialog, FindReplaceState *s, int id) {
    switch (id - kFindReplaceRangeFirst + 1) {
    case 1:
        s->scan.scope = kScanScopeCurrent;
        break;
    case 2:
        if (!RangeTwoUnavailable(s))
            s->scan.scope = kScanScopeAll;
        break;
    case 3:
        s->scan.scope = kScanScopeRecords;
        break;
    case 4:
        s->scan.scope = kScanScopeOneObject;
        break;
    default:
        return;
    }
    ShowOptionForRange(s);
    // A range that is not available leaves the one chosen before checked.
    CheckRadioButton(dialog, kFindReplaceRangeFirst, kFindReplaceRangeLast, kFindReplaceRangeFirst + s->scan.scope - 1);
}

bool IsButtonCommand(int id) {
    return id == kFindReplaceFind || id == kFindReplaceReplace || id == kFindReplaceReplaceAll ||
           id == kFindReplaceCancel;
}

// What both dialogs do with a press: a button's command is remembered,
// closing the window is Cancel. TRUE when taken.
INT_PTR TakeButton(UINT message, WPARAM wParam) {
    if (message == WM_CLOSE) {
        Controls().pressed = kFindReplaceCancel;
        return TRUE;
    }
    if (message == WM_COMMAND && IsButtonCommand(LOWORD(wParam))) {
        Controls().pressed = LOWORD(wParam);
        return TRUE;
    }
    return FALSE;
}

// A dialog opening: the run it serves, its controls, its place.
FindReplaceState *OpenDialog(HWND dialog, LPARAM lParam) {
    auto *s = reinterpret_cast<FindReplaceState *>(lParam);
    Controls().state = s;
    FetchControls(dialog);
    PlaceOverParent(dialog);
    return s;
}

INT_PTR CALLBACK SetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        FindReplaceState *s = OpenDialog(dialog, lParam);
        SendMessageA(Controls().findText, EM_LIMITTEXT, kFindReplaceTextBytes - 1, 0);
        SendMessageA(Controls().replacement, EM_LIMITTEXT, kFindReplaceTextBytes - 1, 0);
        if (s)
            SetUpRanges(dialog, s);
        return FALSE;
    }
    case WM_COMMAND: {
        FindReplaceState *s = Controls().state;
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (!s)
            return FALSE;
        if (id == kFindReplaceFindText && code == EN_CHANGE) {
            GetDlgItemTextA(dialog, kFindReplaceFindText, s->findText, kFindReplaceTextBytes);
            const bool any = s->findText[0] != 0;
            Enable(Controls().find, any);
            Enable(Controls().replaceAll, any);
            return TRUE;
        }
        if (id >= kFindReplaceRangeFirst && id <= kFindReplaceRangeLast && code == BN_CLICKED) {
            ChooseRange(dialog, s, id);
            return TRUE;
        }
        if (id == kFindReplaceHelp && code == BN_CLICKED) {
            ShowContextHelp(kFindReplaceSetupTemplate);
            return TRUE;
        }
        if (id == kFindReplaceOption && code == BN_CLICKED) {
            s->scan.flags ^= kScanFlagMemoOnly;
            SendMessageA(Controls().option, BM_SETCHECK,
                         (s->scan.flags & kScanFlagMemoOnly) ? BST_CHECKED : BST_UNCHECKED, 0);
            return TRUE;
        }
        return TakeButton(message, wParam);
    }
    default:
        return TakeButton(message, wParam);
    }
}

int32_t ProgressCaption(const FindReplaceState *s) {
    switch (s->scan.scope) {
    case kScanScopeCurrent:
        return kMsgProgressSelection;
    case kScanScopeAll:
        return s->origin == kScanBound ? kMsgProgressObject : kMsgProgressRecord;
    default:
        return kMsgProgressRecords;
    }
}

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        if (FindReplaceState *s = OpenDialog(dialog, lParam)) {
            SetDlgItemTextA(dialog, kFindReplaceFindText, s->findText);
            SetDlgItemTextA(dialog, kFindReplaceReplacement, s->replaceText);
            const std::string caption = LoadTextString(ProgressCaption(s));
            if (!caption.empty())
                SetWindowTextA(dialog, caption.c_str());
        }
        return FALSE;
    }
    default:
        return TakeButton(message, wParam);
    }
}

// The text lower-cased (code page 1252) from offset from on.
void LowerFrom(std::string *text, size_t from) {
    if (from < text->size())
        CharLowerBuffA(text->data() + from, DWORD(text->size() - from));
}

// The result box: the message's text under caption 8674, information icon.
void ShowResultBox(const FindReplaceState *s) {
    int32_t id = kMsgNothingFound;
    if (s->matchCount != 0)
        id = s->resultCode != kFindReplaceReplaceAll ? kMsgSearchEnded
             : s->matchCount == 1                    ? kMsgReplacedOne
                                                     : kMsgReplacedCount;
    const std::string format = LoadTextString(id);
    if (format.empty()) {
        ShowInternalError(id);
        return;
    }
    char text[512];
    const MsgArg count(s->matchCount);
    FormatMessageText(format.c_str(), &count, id == kMsgReplacedCount ? 1 : 0, text, sizeof text);
    std::string caption = LoadTextString(kMsgFindReplaceCaption);
    HWND owner = GetMessageParentWindow();
    const UINT style = MB_OK | MB_ICONINFORMATION;
    const ShellMessageHooks &h = MessageHooks();
    if (h.messageBoxWithHelp)
        h.messageBoxWithHelp(owner, text, caption.c_str(), style, kNoHelpId);
    else if (h.messageBox)
        h.messageBox(owner, text, caption.c_str(), style);
    else
        ShowAppMessageBox(owner, text, caption.c_str(), style, kNoHelpId);
}

} // namespace

AModalState *NewScanModalState() {
    auto *state = new (std::nothrow) AModalState();
    if (state)
        AModalState::BeginModal(state, MainFrameHelpContext(), HWND());
    return state;
}

void DeleteScanModalState(AModalState *state) {
    if (!state)
        return;
    AModalState::End(state);
    delete state;
}

uint16_t WaitForFindReplaceButton(HWND dialog, int first) {
    FindReplaceControls &c = Controls();
    const bool on = !first;
    Enable(c.find, on);
    Enable(c.replace, on);
    Enable(c.replaceAll, on);
    if (on) {
        SendMessageA(dialog, DM_SETDEFID, kFindReplaceFind, 0);
        if (c.find)
            SetFocus(c.find);
    }
    c.pressed = 0;
    for (;;) {
        if (!PumpDialogMessages(dialog) || !IsWindow(dialog)) {
            c.pressed = kFindReplaceCancel;
            break;
        }
        if (c.pressed == kFindReplaceReplaceAll &&
            ShowMessageById(kMsgConfirmReplaceAll, MB_YESNO | MB_ICONQUESTION) != IDYES)
            c.pressed = 0;
        if (c.pressed)
            break;
        WaitMessage();
    }
    Enable(c.find, false);
    Enable(c.replace, false);
    Enable(c.replaceAll, false);
    return c.pressed;
}

int FindReplaceInText(void *argument) {
    auto *s = static_cast<FindReplaceState *>(argument);
    if (!s)
        return 0;
    if (!PumpDialogMessages(s->dialog) || Controls().pressed == kFindReplaceCancel) {
        // Cancel while every occurrence was being replaced: no result box.
        s->resultCode = kFindReplaceCancel;
        return 0;
    }
    TextScanState &scan = s->scan;
    const size_t wanted = strnlen(s->findText, sizeof s->findText);
    if (!scan.text || wanted == 0)
        return 1;
    const bool matchCase = s->searchFlags & kSearchMatchCase;
    const bool whole = s->searchFlags & kSearchWholeText;
    const size_t start =
        scan.scope == kScanScopeCurrent ? size_t(std::max<int32_t>(scan.selectionStart, 0)) : size_t(0);
    std::string copy(scan.text);
    if (!matchCase)
        LowerFrom(&copy, start);
    const std::string find(s->findText, wanted);
    const size_t replacementLength = strnlen(s->replaceText, sizeof s->replaceText);
    for (size_t at = start; at < copy.size();) {
        if (whole && at != start)
            break;
        if (scan.scope == kScanScopeCurrent && scan.selectionLength > 0 && at > size_t(scan.selectionEnd))
            break;
        if (copy.compare(at, wanted, find) != 0 || (whole && at + wanted != copy.size())) {
            ++at;
            continue;
        }
        ++s->matchCount;
        if (s->resultCode != kFindReplaceReplaceAll) {
            scan.foundStart = int32_t(at);
            scan.foundEnd = int32_t(at + wanted);
            ShowFoundText(&scan);
            EnableWindow(s->dialog, TRUE);
            s->resultCode = WaitForFindReplaceButton(s->dialog, 0);
            EndScanObjectEdit(&scan);
        }
        if (s->resultCode == kFindReplaceCancel)
            return 0;
        if (s->resultCode != kFindReplaceReplace && s->resultCode != kFindReplaceReplaceAll) {
            ++at;
            continue;
        }
        scan.replaceStart = int32_t(at);
        scan.replaceEnd = int32_t(at + wanted);
        std::memcpy(scan.replacement, s->replaceText, sizeof scan.replacement);
        if (!ReplaceFoundText(&scan) || !scan.text) {
            // The record's walk goes on with the next record; what was
            // replaced so far stays.
            TextScanStopWord() = 1;
            return 0;
        }
        copy.assign(scan.text);
        if (!matchCase)
            LowerFrom(&copy, start);
        at += replacementLength;
    }
    return 1;
}

void RunTextScanDialog(uint16_t origin) {
    auto *s = new (std::nothrow) FindReplaceState{};
    if (!s) {
        HandleEmergencyMessages(kLowMemoryMessage);
        return;
    }
    s->origin = origin;
    // Other views: the cells of the worksheet shown (closed when done).
    struct BoundCells {
        WorksheetScanObject cells;
        ~BoundCells() { CloseWorksheetScan(&cells); }
    } bound;
    if (origin == kScanBound && OpenWorksheetScan(&bound.cells, CurrentGridView()))
        s->scan.boundObject = &bound.cells;
    if (!BeginTextScan(&s->scan, origin, kDialogScanFlags)) {
        delete s;
        return;
    }
    AModalState *modal = NewScanModalState();
    HWND parent = GetMessageParentWindow();
    Controls() = FindReplaceControls{};
    s->dialog = CreateDialogFromResource(AppState().languageModule, MAKEINTRESOURCEA(kFindReplaceSetupTemplate), parent,
                                         SetupDialogProc, reinterpret_cast<LPARAM>(s));
    bool cleanUpOnly = false;
    if (s->dialog) {
        ShowWindow(s->dialog, SW_SHOW);
        if (Controls().findText)
            SetFocus(Controls().findText);
        s->resultCode = WaitForFindReplaceButton(s->dialog, 1);
        if (s->resultCode != kFindReplaceCancel) {
            GetDlgItemTextA(s->dialog, kFindReplaceFindText, s->findText, kFindReplaceTextBytes);
            GetDlgItemTextA(s->dialog, kFindReplaceReplacement, s->replaceText, kFindReplaceTextBytes);
            if (IsDlgButtonChecked(s->dialog, kFindReplaceMatchCase) == BST_CHECKED)
                s->searchFlags |= kSearchMatchCase;
            else
                CharLowerBuffA(s->findText, DWORD(strnlen(s->findText, sizeof s->findText)));
            if (IsDlgButtonChecked(s->dialog, kFindReplaceWholeText) == BST_CHECKED)
                s->searchFlags |= kSearchWholeText;
            HWND setup = s->dialog;
            HWND progress =
                CreateDialogFromResource(AppState().languageModule, MAKEINTRESOURCEA(kFindReplaceProgressTemplate),
                                         GetParent(setup), ProgressDialogProc, reinterpret_cast<LPARAM>(s));
            DestroyWindow(setup);
            s->dialog = progress;
            if (!progress) {
                cleanUpOnly = true;
            } else {
                ShowWindow(progress, SW_SHOW);
                EnableWindow(progress, TRUE);
                Enable(Controls().find, false);
                Enable(Controls().replace, false);
                Enable(Controls().replaceAll, false);
                Enable(Controls().cancel, true);
                RunTextScan(&s->scan, s, FindReplaceInText);
            }
        }
    }
    if (!cleanUpOnly) {
        if (HWND frame = AppState().mainFrame)
            EnableWindow(frame, TRUE);
        if (s->dialog && IsWindow(s->dialog))
            DestroyWindow(s->dialog);
        s->dialog = HWND();
        if (s->resultCode != kFindReplaceCancel)
            ShowResultBox(s);
    }
    DeleteScanModalState(modal);
    FinishInPlaceScan(&s->scan);
    ClearUndoState();
    Controls() = FindReplaceControls{};
    delete s;
    if (HWND frame = AppState().mainFrame)
        RedrawWindow(frame, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
