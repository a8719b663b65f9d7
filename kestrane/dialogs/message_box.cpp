// The program's message box.
#include "kestrane/dialogs/message_box.h"

#include <algorithm>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/help.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

namespace {

// The property atoms the box keeps its font, icon and help id under.
constexpr int kFontAtom = 1, kIconAtom = 17, kHelpIdAtom = 18;

constexpr UINT kButtonMask = 0x0F, kIconMask = 0xF0, kDefaultMask = 0xF00;
constexpr UINT kDefaultSecond = 0x100, kDefaultThird = 0x200;
constexpr UINT kIconQuestionBits = 0x20, kIconExclamationBits = 0x30, kIconInformationBits = 0x40;

constexpr int kMinimumTextHeight = 40;
constexpr int kTextLeft = 52;
constexpr int kMargin = 8;
constexpr int kIconLeft = 12, kIconTop = 8;
constexpr int kWidthPercent = 50;
constexpr int kTextWidthExtra = 64;
constexpr int kTextRightGap = 66;
constexpr int kBoxHeightExtra = 32;
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_WORDBREAK; // 1040

// The help ids that have a topic of their own.
constexpr uint16_t kTopics[] = {
    32781, 32782, 32783, 32790, 32885, 32886, 32888, 32952, 32982, 32983, 32984, 32985, 32986, 33010, 33011,
    33012, 33013, 33016, 33057, 33136, 33357, 55546, 55548, 55552, 55553, 55554, 55588, 55590, 55592, 55593,
    55630, 55633, 55634, 55635, 55636, 55642, 59420, 59482, 59492, 60435, 60521, 64484, 64485, 64533,
};

struct MessageBoxRecord {
    std::string text;
    const char *caption;
    UINT style;
    uint16_t helpId;
    const char *firstLabel;
    const char *secondLabel;
    uint32_t helpFlag;
    bool iconOwned = false;
    // A style without icon bits shows no icon (script boxes); the
    // program's own messages always show one.
    bool iconOnlyWhenAsked = false;
};

struct ButtonList {
    int ids[4];
    int count;
};

ButtonList ButtonsFor(UINT style, bool help) {
    switch (style & kButtonMask) {
    case MB_OKCANCEL:
        return {{IDOK, IDCANCEL, kHelpButtonId}, 3};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, IDRETRY, IDIGNORE, kHelpButtonId}, 4};
    case MB_YESNOCANCEL:
        return {{IDYES, IDNO, IDCANCEL, kHelpButtonId}, 4};
    case MB_YESNO:
        return {{IDYES, IDNO, kHelpButtonId}, 3};
    case MB_RETRYCANCEL:
        return {{IDRETRY, IDCANCEL, kHelpButtonId}, 3};
    default:
        return help ? ButtonList{{IDOK, kHelpButtonId}, 2} : ButtonList{{IDOK}, 1};
    }
}

LPCSTR AtomKey(int value) {
    ATOM atom = PropertyAtomByValue(value);
    return atom ? MAKEINTATOM(atom) : nullptr;
}

bool HasButton(const ButtonList &list, int id) {
    return std::find(list.ids, list.ids + list.count, id) != list.ids + list.count;
}

HICON BoxIcon(UINT style, bool *owned) {
    UINT bits = style & kIconMask;
    LPCSTR system = bits == kIconInformationBits   ? IDI_ASTERISK
                    : bits == kIconExclamationBits ? IDI_EXCLAMATION
                    : bits == kIconQuestionBits    ? IDI_QUESTION
                                                   : IDI_HAND;
    *owned = false;
    bool explorer = Dialogs().hooks.useExplorerFileDialog && Dialogs().hooks.useExplorerFileDialog();
    if (!explorer) {
        uint16_t id = bits == kIconInformationBits   ? kIconInformation
                      : bits == kIconExclamationBits ? kIconExclamation
                      : bits == kIconQuestionBits    ? kIconQuestion
                                                     : kIconStop;
        // The language module carries no icons yet: its ids fall back to the
        // system icon of the same kind.
        if (HICON own = LoadIconA(AppState().languageModule, MAKEINTRESOURCEA(id))) {
            *owned = true;
            return own;
        }
    }
    return LoadIconA(HINSTANCE(), system);
}

RECT ChildRect(HWND dialog, HWND child) {
    RECT r{};
    if (!child)
        return r;
    GetWindowRect(child, &r);
    MapPointsFromScreen(dialog, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

void LayOut(HWND dialog, const ButtonList &buttons) {
    HWND textControl = GetDlgItem(dialog, IDC_BOX_TEXT);
    HDC dc = textControl ? GetDC(textControl) : HDC();
    if (!dc)
        return;
    RECT client{};
    GetClientRect(dialog, &client);
    RECT button = ChildRect(dialog, GetDlgItem(dialog, buttons.ids[0]));
    HWND note = GetDlgItem(dialog, IDC_BOX_NOTE);
    RECT noteRect = ChildRect(dialog, note);

    HFONT textFont = HFONT(SendMessageA(textControl, WM_GETFONT, 0, 0));
    if (note) {
        LOGFONTA from{};
        if (textFont)
            GetObjectA(textFont, sizeof from, &from);
        LOGFONTA plain{};
        plain.lfHeight = from.lfHeight;
        plain.lfPitchAndFamily = from.lfPitchAndFamily;
        lstrcpynA(plain.lfFaceName, from.lfFaceName, LF_FACESIZE);
        plain.lfWeight = FW_NORMAL;
        plain.lfCharSet = DEFAULT_CHARSET;
        plain.lfQuality = PROOF_QUALITY;
        HFONT made = CreateFontIndirectA(&plain);
        SendMessageA(note, WM_SETFONT, WPARAM(made.Value()), 0);
        if (LPCSTR key = AtomKey(kFontAtom))
            SetPropA(dialog, key, HANDLE::FromValue(made.Value()));
    }

    HGDIOBJ old = textFont ? SelectObject(dc, textFont) : HGDIOBJ();
    int limit = (GetSystemMetrics(SM_CXSCREEN) * kWidthPercent / 100 - 48) * 8 / 10;
    RECT measure{0, 0, limit, 0};
    char text[4096] = {};
    GetWindowTextA(textControl, text, sizeof text);
    DrawTextA(dc, text, -1, &measure, kMeasureFlags);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(textControl, dc);

    int textWidth = (measure.right - measure.left) * 10 / 8;
    int textHeight = measure.bottom - measure.top;
    int boxHeight = textHeight, offset = 0;
    if (textHeight < kMinimumTextHeight) {
        boxHeight = kMinimumTextHeight;
        offset = (kMinimumTextHeight - textHeight) / 2;
    }
    int buttonWidth = button.right - button.left, buttonHeight = button.bottom - button.top;
    int width = std::max({int(noteRect.right - noteRect.left), textWidth + kTextWidthExtra,
                          (buttonWidth + kMargin) * (buttons.count + 1)});
    int height = boxHeight + buttonHeight + GetSystemMetrics(SM_CYCAPTION) + kBoxHeightExtra;
    SetWindowPos(dialog, HWND(), 0, 0, width, height, SWP_NOZORDER | SWP_NOREDRAW);
    RECT newClient{};
    GetClientRect(dialog, &newClient);
    textWidth = std::max(textWidth, width - kTextRightGap);
    MoveWindow(textControl, kTextLeft, offset + kMargin, textWidth, textHeight, FALSE);

    int start = (width - buttons.count * (buttonWidth + kMargin) - kMargin) / 2 + 1;
    for (int i = 0; i < buttons.count; ++i)
        if (HWND b = GetDlgItem(dialog, buttons.ids[i]))
            MoveWindow(b, start + i * (buttonWidth + kMargin), newClient.bottom - buttonHeight - kMargin, buttonWidth,
                       buttonHeight, FALSE);
    if (note)
        MoveWindow(note, 0, noteRect.top + newClient.bottom - client.bottom, newClient.right,
                   noteRect.bottom - noteRect.top, FALSE);
    if (HWND icon = GetDlgItem(dialog, IDC_BOX_ICON)) {
        RECT r = ChildRect(dialog, icon);
        MoveWindow(icon, kIconLeft, kIconTop, r.right - r.left, r.bottom - r.top, FALSE);
    }
}

void InitBox(HWND dialog, MessageBoxRecord *record) {
    UINT buttonsBits = record->style & kButtonMask;
    if (buttonsBits >= 1 && buttonsBits <= 5) {
        if (record->firstLabel && GetDlgItem(dialog, IDYES))
            SetDlgItemTextA(dialog, IDYES, record->firstLabel);
        if (record->secondLabel && GetDlgItem(dialog, IDNO))
            SetDlgItemTextA(dialog, IDNO, record->secondLabel);
    } else if (record->firstLabel) {
        SetDlgItemTextA(dialog, IDOK, record->firstLabel);
    }
    SetWindowLongPtrA(dialog, GWL_USERDATA, LONG_PTR(record));
    if (record->caption)
        SetWindowTextA(dialog, record->caption);
    if (LPCSTR key = AtomKey(kHelpIdAtom))
        SetPropA(dialog, key, HANDLE::FromValue(record->helpId));
    SetDlgItemTextA(dialog, IDC_BOX_TEXT, record->text.c_str());

    ButtonList buttons = ButtonsFor(record->style, record->helpFlag != 0);
    int defaultIndex = 0;
    if ((record->style & kDefaultMask) == kDefaultThird && buttons.count >= 4)
        defaultIndex = 2;
    else if ((record->style & kDefaultMask) == kDefaultSecond && buttons.count >= 3)
        defaultIndex = 1;
    int defaultId = buttons.ids[defaultIndex];

    const bool noIcon = record->iconOnlyWhenAsked && !(record->style & kIconMask);
    HICON icon = noIcon ? HICON() : BoxIcon(record->style, &record->iconOwned);
    LayOut(dialog, buttons);
    SendDlgItemMessageA(dialog, IDC_BOX_ICON, STM_SETICON, WPARAM(icon.Value()), 0);
    if (LPCSTR key = AtomKey(kIconAtom))
        SetPropA(dialog, key, HANDLE::FromValue(icon.Value()));
    // Without the help file a Help button would do nothing: it is grey.
    if (HWND help = GetDlgItem(dialog, kHelpButtonId); help && !HelpFileInstalled())
        EnableWindow(help, FALSE);
    SendMessageA(dialog, DM_SETDEFID, WPARAM(defaultId), 0);
    SetForegroundWindow(dialog);
    SetFocus(GetDlgItem(dialog, defaultId));
    HWND frame = AppState().mainFrame;
    CenterWindowOver(dialog, frame && IsWindowVisible(frame) ? GetMessageParentWindow() : HWND());
}

// Cancel (also Escape) in a box without a Cancel button.
int CancelAnswer(const MessageBoxRecord &record) {
    ButtonList buttons = ButtonsFor(record.style, record.helpFlag != 0);
    if (HasButton(buttons, IDCANCEL))
        return IDCANCEL;
    if (HasButton(buttons, IDNO))
        return record.secondLabel ? IDCANCEL : IDNO;
    if (HasButton(buttons, IDABORT))
        return IDABORT;
    return IDOK;
}

void PostHelpCommand() {
    HWND frame = AppState().mainFrame;
    if (frame && IsWindow(frame))
        PostMessageA(frame, WM_COMMAND, IDM_HELP_COMMAND, LPARAM(GetDlgItem(frame, IDM_HELP_COMMAND).Value()));
}

} // namespace

std::string DoubleAmpersands(const char *text) {
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        out.push_back(*p);
        if (*p == '&')
            out.push_back('&');
    }
    return out;
}

uint16_t MessageBoxTemplate(UINT style, bool help) {
    switch (style & kButtonMask) {
    case MB_OKCANCEL:
        return IDD_BOX_OK_CANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDD_BOX_ABORT_RETRY_IGNORE;
    case MB_YESNOCANCEL:
        return IDD_BOX_YES_NO_CANCEL;
    case MB_YESNO:
        return IDD_BOX_YES_NO;
    case MB_RETRYCANCEL:
        return IDD_BOX_RETRY_CANCEL;
    default:
        return help ? IDD_BOX_OK_HELP : IDD_BOX_OK;
    }
}

uint32_t MessageBoxHelpAnswer(uint32_t helpId) {
    for (uint16_t topic : kTopics)
        if (topic == helpId)
            return helpId;
    return kGeneralHelpTopic;
}

int ShowAppMessageBox(HWND owner, const char *text, const char *caption, UINT style, uint32_t helpId) {
    return RunMessageDialog(owner, text, caption, style, helpId, nullptr, nullptr, true);
}

int ShowPlainStyleMessageBox(HWND owner, const char *text, const char *caption, UINT style) {
    MessageBoxRecord record;
    record.text = DoubleAmpersands(text);
    record.caption = caption;
    record.style = style;
    record.helpId = 0;
    record.firstLabel = nullptr;
    record.secondLabel = nullptr;
    record.helpFlag = 0;
    record.iconOnlyWhenAsked = true;
    return int(RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(MessageBoxTemplate(style, false)),
                                      owner, MessageDialogProc, LPARAM(&record)));
}

int RunMessageDialog(HWND owner, const char *text, const char *caption, UINT style, uint32_t helpId,
                     const char *firstLabel, const char *secondLabel, bool helpAllowed) {
    uint16_t help = uint16_t(helpId & 0xFFFF);
    MessageBoxRecord record;
    record.text = DoubleAmpersands(text);
    record.caption = caption;
    record.style = style;
    record.helpId = help == kNoHelpId ? 0 : help;
    record.firstLabel = firstLabel;
    record.secondLabel = secondLabel;
    record.helpFlag = helpAllowed && help != kNoHelpId ? 1 : 0;
    uint16_t templateId = MessageBoxTemplate(style, record.helpFlag != 0);
    return int(RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(templateId), owner, MessageDialogProc,
                                      LPARAM(&record)));
}

int ShowComposedMessageBox(int32_t textId, int32_t firstLabelId, int32_t secondLabelId, int32_t captionId) {
    const std::string text = LoadTextString(textId), first = LoadTextString(firstLabelId),
                      second = LoadTextString(secondLabelId), caption = LoadTextString(captionId);
    if (text.empty() || first.empty() || second.empty())
        return 0;
    const HWND owner = MessageHooks().messageParentWindow ? MessageHooks().messageParentWindow() : HWND();
    switch (RunMessageDialog(owner, text.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION, kNoHelpId,
                             first.c_str(), second.c_str(), false)) {
    case IDYES:
        return 1;
    case IDNO:
        return 2;
    default:
        return 0;
    }
}

INT_PTR CALLBACK MessageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *record = reinterpret_cast<MessageBoxRecord *>(GetWindowLongPtrA(window, GWL_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        if (lParam)
            InitBox(window, reinterpret_cast<MessageBoxRecord *>(lParam));
        return 0;
    case WM_DESTROY: {
        LPCSTR fontKey = AtomKey(kFontAtom), iconKey = AtomKey(kIconAtom), helpKey = AtomKey(kHelpIdAtom);
        if (fontKey) {
            HANDLE font = RemovePropA(window, fontKey);
            if (font)
                DeleteObject(HGDIOBJ::FromValue(font.Value()));
        }
        // The icons are the window system's shared ones: nothing to destroy.
        if (iconKey)
            RemovePropA(window, iconKey);
        if (helpKey)
            RemovePropA(window, helpKey);
        return 0;
    }
    case WM_SETCURSOR:
        if (AppState().languageModule) {
            SetCursor(LoadCursorA(HINSTANCE(), IDC_ARROW));
            return 1;
        }
        return 0;
    case WM_HELP:
        PostHelpCommand();
        return 0;
    case WM_COMMAND:
        if (wParam == WPARAM(kHelpButtonId)) {
            PostHelpCommand();
            return 1;
        }
        if (wParam >= IDOK && wParam <= IDNO) {
            int answer = int(wParam);
            if (answer == IDCANCEL && record)
                answer = CancelAnswer(*record);
            EndDialog(window, answer);
            return 1;
        }
        return 0;
    case kMsgHelpContextQuery: {
        LPCSTR key = AtomKey(kHelpIdAtom);
        // A dialog procedure answers through the result word.
        SetWindowLongA(window, DWL_MSGRESULT, LONG(MessageBoxHelpAnswer(key ? GetPropA(window, key).Value() : 0)));
        return 1;
    }
    default:
        return 0;
    }
}
