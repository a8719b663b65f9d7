// The formatting commands of the rich-text field being edited (the Text
// menu: font, bold, italic, underline, strike-out, plain, alignment,
// bullets, word wrap, the PARAGRAPH and TABS dialogs) and their check marks,
// set afresh at every opening of a menu of the book window so that they act
// on the field that has the focus, and only then.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/clipboard.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/richtext.h"
#include "book/pageview/rtfedit.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/help.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kCmdFont = 8000, kCmdLeft = 8001, kCmdRight = 8002, kCmdCentre = 8003, kCmdParagraph = 8004,
               kCmdWrap = 8005, kCmdBullet = 8006, kCmdPlain = 8007, kCmdBold = 8008, kCmdItalic = 8009,
               kCmdUnderline = 8010, kCmdStrike = 8011, kCmdTabs = 8012;
constexpr UINT kCmdInsertObject = 4003, kCmdPasteSpecial = 2007, kCmdPaste = 2004, kCmdObjectLinks = 2017;
constexpr DWORD kEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
constexpr uint32_t kErrDialogList = 69;
constexpr UINT kStrAlignFirst = 1066, kStrCentimetres = 1069, kStrTabRange = 953, kStrTabsFull = 954;
// Controls of the dialogs.
constexpr int kCtlLeft = 200, kCtlRight = 201, kCtlFirst = 202, kCtlAlign = 203;
constexpr int kCtlTab = 100, kCtlSet = 101, kCtlClear = 102, kCtlClearAll = 103, kCtlHelp = 99;
constexpr int kTwipsPerInch = 1440;
constexpr size_t kTextSize = 256;
constexpr int kHelpParagraph = 1340, kHelpTabs = 1330;
constexpr uint32_t kHelpFileString = 21;
constexpr LRESULT kFontDialogTopic = -1;
constexpr UINT kPrivateCommand = 1161; // a command posted by the dialog itself

struct Context {
    POBJECTTREE object;
    HWND window;
    CTsyRichEdit *control;
};

Context ContextOf(PSTATICEVENTDATA data) {
    return Context{reinterpret_cast<POBJECTTREE>(data->word3), HWND::FromValue(static_cast<uint32_t>(data->word4)),
                   reinterpret_cast<CTsyRichEdit *>(data->word5)};
}

UINT CommandOf(PEVENTPARMBLOCK block) { return LOWORD(block->wParam); }

CHARFORMATA SelectionFormat(HWND control) {
    CHARFORMATA f{};
    f.cbSize = sizeof f;
    SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
    return f;
}

PARAFORMAT SelectionParagraph(HWND control) {
    PARAFORMAT p{};
    p.cbSize = sizeof p;
    SendMessageA(control, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
    return p;
}

void ApplyParagraph(HWND control, PARAFORMAT p) {
    p.cbSize = sizeof p;
    SendMessageA(control, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
}

bool Checked(HWND window, UINT command) {
    return (GetMenuState(GetMenu(window), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void Check(HMENU bar, UINT command, bool on) {
    CheckMenuItem(bar, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

std::string RtfLoadText(UINT id) {
    char buf[kTextSize] = "";
    if (LoadStringA(g.hResources, id, buf, sizeof buf) <= 0)
        PlReportError(PL_ERROR_NO_STRING, id);
    return buf;
}

namespace {

// ---- commands ----

int32_t CALLBACK RTF_OnCharFormat(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    const Context c = ContextOf(data);
    const UINT command = CommandOf(block);
    CHARFORMATA f{};
    f.cbSize = sizeof f;
    if (command == kCmdPlain) {
        f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    } else {
        static const DWORD kBits[] = {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT};
        const DWORD bit = kBits[command - kCmdBold];
        f.dwMask = bit;
        f.dwEffects = Checked(block->hwnd, command) ? 0 : bit;
    }
    SendMessageA(c.window, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
    return PUMP_CONTINUE;
}

int32_t CALLBACK RTF_OnParaAlign(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PARAFORMAT p{};
    p.dwMask = PFM_ALIGNMENT;
    p.wAlignment = static_cast<WORD>(CommandOf(block) - kCmdLeft + PFA_LEFT);
    ApplyParagraph(ContextOf(data).window, p);
    return PUMP_CONTINUE;
}

int32_t CALLBACK RTF_OnParaBullet(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    const Context c = ContextOf(data);
    const CHARFORMATA f = SelectionFormat(c.window);
    PARAFORMAT p{};
    p.dwMask = PFM_NUMBERING | PFM_OFFSET;
    if (!Checked(block->hwnd, kCmdBullet)) {
        p.wNumbering = PFN_BULLET;
        p.dxOffset = RTF_BulletOffset(f.yHeight);
    }
    ApplyParagraph(c.window, p);
    return PUMP_CONTINUE;
}

int32_t CALLBACK RTF_OnWordWrap(PEVENTPARMBLOCK, PSTATICEVENTDATA data) {
    const Context c = ContextOf(data);
    if (c.control)
        c.control->SetWordWrap(c.control->wordWrap == 1 ? 0 : 1);
    return PUMP_CONTINUE;
}

void AnswerHelpQuery(LPARAM lParam) {
    if (auto *request = reinterpret_cast<BookHelpRequest *>(lParam)) {
        request->module = g.hResources;
        request->number = kHelpFileString;
        request->flag = 0;
    }
}

// The book window's answer to the help query while the font dialog runs:
// the help file, no topic of its own.
int32_t CALLBACK FontDialogHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->result || !block->lParam)
        return PUMP_CONTINUE;
    AnswerHelpQuery(block->lParam);
    block->result = kFontDialogTopic;
    return PUMP_CONTINUE;
}

int32_t CALLBACK RTF_ShowFontDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    const Context c = ContextOf(data);
    const CHARFORMATA f = SelectionFormat(c.window);
    HDC screen = GetDC(block->hwnd);
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(block->hwnd, screen);
    LOGFONTA lf{};
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = c.window;
    cf.hDC = mem;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    cf.iPointSize = f.yHeight / 2;
    cf.rgbColors = f.crTextColor;
    cf.nFontType = SCREEN_FONTTYPE;
    cf.hInstance = g.hInstance;
    lf.lfHeight = MulDiv(cf.iPointSize / 10, GetDeviceCaps(mem, LOGPIXELSY), 72);
    std::strncpy(lf.lfFaceName, f.szFaceName, sizeof lf.lfFaceName - 1);
    lf.lfCharSet = f.bCharSet;
    lf.lfPitchAndFamily = f.bPitchAndFamily;
    lf.lfWeight = (f.dwEffects & CFE_BOLD) ? FW_BOLD : FW_MEDIUM;
    lf.lfItalic = (f.dwEffects & CFE_ITALIC) != 0;
    lf.lfUnderline = (f.dwEffects & CFE_UNDERLINE) != 0;
    lf.lfStrikeOut = (f.dwEffects & CFE_STRIKEOUT) != 0;
    if (!(f.dwMask & CFM_SIZE))
        cf.Flags |= CF_NOSIZESEL;
    if (!(f.dwMask & CFM_FACE))
        cf.Flags |= CF_NOFACESEL;
    const DWORD full = CFM_COLOR | CFM_OFFSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    cf.Flags |= (f.dwMask & full) == full ? CF_EFFECTS : CF_NOSTYLESEL;
    int32_t result = PUMP_CONTINUE;
    PPUMPHANDLER help =
        g.helpMessage ? PumpAddEventEvent(block->hwnd, g.helpMessage, PUMP_POS_FRONT, nullptr, FontDialogHelp, nullptr)
                      : nullptr;
    const BOOL chosen = ChooseFontA(&cf);
    if (help)
        PumpRemoveEventEvent(block->hwnd, g.helpMessage, help);
    if (chosen) {
        CHARFORMATA n{};
        n.cbSize = sizeof n;
        n.dwEffects = (lf.lfWeight > FW_MEDIUM ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0);
        if (cf.Flags & CF_EFFECTS) {
            n.dwMask = 0xFFFFFFFF;
            n.dwEffects |= (lf.lfStrikeOut ? CFE_STRIKEOUT : 0) | (lf.lfUnderline ? CFE_UNDERLINE : 0);
            n.crTextColor = cf.rgbColors;
        } else {
            n.dwMask = 0xB0000013;
        }
        std::strncpy(n.szFaceName, lf.lfFaceName, sizeof n.szFaceName - 1);
        n.bCharSet = lf.lfCharSet;
        n.bPitchAndFamily = lf.lfPitchAndFamily;
        n.yHeight = cf.iPointSize * 2;
        SendMessageA(c.window, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&n));
    } else if (const DWORD error = CommDlgExtendedError()) {
        PlReportError(53, "ChooseFont", error);
        result = PUMP_FAILED;
    }
    DeleteDC(mem);
    SetFocus(c.window);
    return result;
}

// ---- the dialogs ----

struct DialogRecord {
    HWND dialog;
    CTsyRichEdit *control = nullptr;
    HWND controlWindow;
    PARAFORMAT format{};
    std::vector<int32_t> tabs;
};

// The records of the open dialogs, in the order they opened; a dialog
// finds its record by its window (its extra words hold 32 bits, no pointer).
std::vector<DialogRecord *> &OpenDialogs() {
    static std::vector<DialogRecord *> open;
    return open;
}

bool LinkDialog(DialogRecord *r) {
    std::vector<DialogRecord *> &open = OpenDialogs();
    if (std::find(open.begin(), open.end(), r) != open.end())
        return PlReportError(kErrDialogList) && false;
    open.push_back(r);
    return true;
}

void UnlinkDialog(DialogRecord *r) {
    std::vector<DialogRecord *> &open = OpenDialogs();
    auto at = std::find(open.begin(), open.end(), r);
    if (at == open.end())
        PlReportError(kErrDialogList);
    else
        open.erase(at);
}

DialogRecord *RecordOf(HWND dialog) {
    for (DialogRecord *r : OpenDialogs())
        if (r->dialog == dialog)
            return r;
    return nullptr;
}

std::string LengthText(int32_t twips) { return RTF_LengthToText(twips, true, RTF_UserUnits()); }

int32_t ReadLength(HWND dialog, int id) {
    char text[kTextSize] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return RTF_TextToLength(text, RTF_UserUnits());
}

// The frame both dialogs share: a control that sends a plain command takes
// the focus, help, the private command message read as a command, idle
// time for the owner, the close command, pending errors, the owner
// repainted once the dialog ends.
INT_PTR Frame(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int topic,
              INT_PTR (*handler)(HWND, UINT, WPARAM, LPARAM)) {
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam) {
        HWND from = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (IsWindow(from) && GetFocus() != from)
            SetFocus(from);
    }
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && LOWORD(wParam) == kCtlHelp) {
        PlShowHelpTopic(dialog, HELP_CONTEXT, static_cast<uint32_t>(topic));
        return 0;
    }
    if (message == WM_HELP)
        return 0;
    if (g.helpMessage && message == g.helpMessage) {
        // The book's help query: the language module, the help file's
        // string and, as the answer, the dialog's topic.
        AnswerHelpQuery(lParam);
        SetWindowLongA(dialog, DWL_MSGRESULT, topic);
        return TRUE;
    }
    HWND parent = GetParent(dialog);
    if (message == WM_ENTERIDLE) {
        if (parent)
            SendMessageA(parent, message, wParam, lParam);
        return 0;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (message == kPrivateCommand)
        message = WM_COMMAND;
    const INT_PTR result = handler(dialog, message, wParam, lParam);
    const bool alive = IsWindow(dialog);
    if (PlIsErrorPending())
        PlShowPendingError(alive ? dialog : parent);
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && parent && IsWindow(parent))
        UpdateWindow(parent);
    return alive ? result : 0;
}

INT_PTR ParaHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogRecord *r = RecordOf(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        r = reinterpret_cast<DialogRecord *>(lParam);
        r->dialog = dialog;
        for (UINT i = 0; i < 3; i++)
            SendDlgItemMessageA(dialog, kCtlAlign, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(RtfLoadText(kStrAlignFirst + i).c_str()));
        const PARAFORMAT &p = r->format;
        if (p.dwMask & PFM_RIGHTINDENT)
            SetDlgItemTextA(dialog, kCtlRight, LengthText(p.dxRightIndent).c_str());
        if ((p.dwMask & PFM_OFFSET) && (p.dwMask & PFM_STARTINDENT)) {
            SetDlgItemTextA(dialog, kCtlLeft, LengthText(p.dxStartIndent + p.dxOffset).c_str());
            SetDlgItemTextA(dialog, kCtlFirst, LengthText(-p.dxOffset).c_str());
        }
        if ((p.dwMask & PFM_ALIGNMENT) && p.wAlignment >= PFA_LEFT && p.wAlignment <= PFA_CENTER)
            SendDlgItemMessageA(dialog, kCtlAlign, CB_SETCURSEL, p.wAlignment - PFA_LEFT, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && r) {
            PARAFORMAT &p = r->format;
            p.dwMask = 0;
            if (GetWindowTextLengthA(GetDlgItem(dialog, kCtlRight)) > 0) {
                p.dwMask |= PFM_RIGHTINDENT;
                p.dxRightIndent = ReadLength(dialog, kCtlRight);
            }
            const int32_t left = ReadLength(dialog, kCtlLeft), first = ReadLength(dialog, kCtlFirst);
            p.dwMask |= PFM_STARTINDENT | PFM_OFFSET;
            p.dxStartIndent = left + first;
            p.dxOffset = -first;
            const LRESULT align = SendDlgItemMessageA(dialog, kCtlAlign, CB_GETCURSEL, 0, 0);
            if (align >= 0 && align <= 2) {
                p.dwMask |= PFM_ALIGNMENT;
                p.wAlignment = static_cast<WORD>(PFA_LEFT + align);
            }
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK ParaDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Frame(dialog, message, wParam, lParam, kHelpParagraph, ParaHandler);
}

void FillTabs(HWND dialog, const DialogRecord &r) {
    SendDlgItemMessageA(dialog, kCtlTab, CB_RESETCONTENT, 0, 0);
    for (int32_t t : r.tabs)
        SendDlgItemMessageA(dialog, kCtlTab, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LengthText(t).c_str()));
    EnableWindow(GetDlgItem(dialog, kCtlClearAll), !r.tabs.empty());
}

void TellTab(HWND dialog, UINT id) {
    char text[kTextSize * 2] = "";
    std::snprintf(text, sizeof text, RtfLoadText(id).c_str(), LengthText(kRtfTabLowest).c_str(),
                  LengthText(kRtfTabHighest).c_str());
    MessageBoxA(dialog, text, g.pszAppName, MB_ICONINFORMATION);
    SetFocus(GetDlgItem(dialog, kCtlTab));
}

// The Set step: the typed position into the list. False when refused (its
// message shown) or when the field is empty.
bool SetTyped(HWND dialog, DialogRecord *r) {
    char text[kTextSize] = "";
    GetDlgItemTextA(dialog, kCtlTab, text, sizeof text);
    if (!text[0])
        return false;
    switch (RTF_AddTab(&r->tabs, RTF_TextToLength(text, RTF_UserUnits()))) {
    case RtfTabAdd::kOutOfRange:
        TellTab(dialog, kStrTabRange);
        return false;
    case RtfTabAdd::kFull:
        TellTab(dialog, kStrTabsFull);
        return false;
    case RtfTabAdd::kPresent:
    case RtfTabAdd::kAdded:
        break;
    }
    FillTabs(dialog, *r);
    SetDlgItemTextA(dialog, kCtlTab, "");
    EnableWindow(GetDlgItem(dialog, kCtlSet), FALSE);
    return true;
}

INT_PTR TabsHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogRecord *r = RecordOf(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        r = reinterpret_cast<DialogRecord *>(lParam);
        r->dialog = dialog;
        const int count = std::clamp<int>(r->format.cTabCount, 0, MAX_TAB_STOPS);
        r->tabs.assign(r->format.rgxTabs, r->format.rgxTabs + count);
        EnableWindow(GetDlgItem(dialog, kCtlSet), FALSE);
        EnableWindow(GetDlgItem(dialog, kCtlClear), FALSE);
        FillTabs(dialog, *r);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!r)
            return FALSE;
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kCtlTab && code == CBN_EDITCHANGE) {
            const bool typed = GetWindowTextLengthA(GetDlgItem(dialog, kCtlTab)) > 0;
            EnableWindow(GetDlgItem(dialog, kCtlSet), typed);
            if (!typed)
                EnableWindow(GetDlgItem(dialog, kCtlClear), FALSE);
            return TRUE;
        }
        if (id == kCtlTab && code == CBN_SELCHANGE) {
            EnableWindow(GetDlgItem(dialog, kCtlClear), TRUE);
            return TRUE;
        }
        if (id == kCtlSet) {
            SetTyped(dialog, r);
            SetFocus(GetDlgItem(dialog, kCtlTab));
            return TRUE;
        }
        if (id == kCtlClear) {
            char text[kTextSize] = "";
            GetDlgItemTextA(dialog, kCtlTab, text, sizeof text);
            const LRESULT at = SendDlgItemMessageA(dialog, kCtlTab, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(text));
            if (at >= 0 && static_cast<size_t>(at) < r->tabs.size()) {
                r->tabs.erase(r->tabs.begin() + at);
                FillTabs(dialog, *r);
                SetDlgItemTextA(dialog, kCtlTab, text);
            }
            EnableWindow(GetDlgItem(dialog, kCtlClear), FALSE);
            EnableWindow(GetDlgItem(dialog, kCtlSet), TRUE);
            SetFocus(GetDlgItem(dialog, kCtlTab));
            return TRUE;
        }
        if (id == kCtlClearAll) {
            r->tabs.clear();
            FillTabs(dialog, *r);
            EnableWindow(GetDlgItem(dialog, kCtlClear), FALSE);
            SetFocus(GetDlgItem(dialog, kCtlTab));
            return TRUE;
        }
        if (id == IDOK) {
            // An empty field keeps the list as it stands and closes; a
            // refused position keeps the dialog open.
            char text[kTextSize] = "";
            GetDlgItemTextA(dialog, kCtlTab, text, sizeof text);
            if (text[0] && !SetTyped(dialog, r))
                return TRUE;
            PARAFORMAT &p = r->format;
            p.cTabCount = static_cast<SHORT>(r->tabs.size());
            std::copy(r->tabs.begin(), r->tabs.end(), p.rgxTabs);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK TabsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Frame(dialog, message, wParam, lParam, kHelpTabs, TabsHandler);
}

int32_t RunDialog(PSTATICEVENTDATA data, const char *name, DLGPROC proc, DWORD applyMask) {
    const Context c = ContextOf(data);
    DialogRecord r;
    r.control = c.control;
    r.controlWindow = c.window;
    r.format = SelectionParagraph(c.window);
    if (!LinkDialog(&r))
        return PUMP_FAILED;
    const INT_PTR answer = DialogBoxParamA(g.hResources, name, c.window, proc, reinterpret_cast<LPARAM>(&r));
    UnlinkDialog(&r);
    SetFocus(c.window);
    if (answer == IDOK) {
        PARAFORMAT p = r.format;
        if (applyMask)
            p.dwMask = applyMask;
        ApplyParagraph(c.window, p);
        return PUMP_CONTINUE;
    }
    return answer == IDCANCEL ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK ShowParaDialogBox(PEVENTPARMBLOCK, PSTATICEVENTDATA data) {
    return RunDialog(data, "PARAGRAPH", ParaDlgProc, 0);
}

int32_t CALLBACK ShowTabsDialogBox(PEVENTPARMBLOCK, PSTATICEVENTDATA data) {
    return RunDialog(data, "TABS", TabsDlgProc, PFM_TABSTOPS);
}

bool Register(HWND window, UINT command, const STATICEVENTDATA &context, PUMPEVENTPROC handler) {
    return PumpAddEventTransientCommandEvent(window, command, PUMP_POS_END, &context, handler, nullptr,
                                             BE_ENDRTFMENUINIT) != 0;
}

} // namespace

int32_t CALLBACK RTF_OnWM_INITMENU(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (PumpRaiseObjectEvent(window, BE_ENDRTFMENUINIT, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_CONTINUE;
    PBOOKINST inst = BookGetInstance(window);
    HWND edit = inst ? inst->hwndFocusEdit : HWND();
    char name[41] = "";
    if (!edit || !IsWindow(edit) || !GetClassNameA(edit, name, sizeof name) || lstrcmpiA(name, RICHEDIT_CLASSA) != 0)
        return PUMP_CONTINUE;
    CRTFList *node = FindRTFNode(edit);
    if (!node)
        return PUMP_CONTINUE;
    STATICEVENTDATA context{};
    context.word3 = reinterpret_cast<uintptr_t>(node->object);
    context.word4 = edit.Value();
    context.word5 = reinterpret_cast<uintptr_t>(node->control);
    HMENU bar = GetMenu(window);
    if (!Register(window, kCmdFont, context, RTF_ShowFontDialog))
        return PUMP_FAILED;
    for (UINT command = kCmdPlain; command <= kCmdStrike; command++)
        if (!Register(window, command, context, RTF_OnCharFormat))
            return PUMP_FAILED;
    const CHARFORMATA f = SelectionFormat(edit);
    bool any = false;
    static const DWORD kBits[] = {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT};
    for (UINT i = 0; i < 4; i++) {
        const bool on = (f.dwMask & kBits[i]) && (f.dwEffects & kBits[i]);
        Check(bar, kCmdBold + i, on);
        any = any || on;
    }
    Check(bar, kCmdPlain, !any && (f.dwMask & kEffects) == kEffects);
    for (UINT command : {kCmdLeft, kCmdRight, kCmdCentre})
        if (!Register(window, command, context, RTF_OnParaAlign))
            return PUMP_FAILED;
    if (!Register(window, kCmdBullet, context, RTF_OnParaBullet))
        return PUMP_FAILED;
    const PARAFORMAT p = SelectionParagraph(edit);
    Check(bar, kCmdBullet, (p.dwMask & PFM_NUMBERING) && p.wNumbering == PFN_BULLET);
    for (UINT i = 0; i < 3; i++)
        Check(bar, kCmdLeft + i, (p.dwMask & PFM_ALIGNMENT) && p.wAlignment == PFA_LEFT + i);
    if (!Register(window, kCmdParagraph, context, ShowParaDialogBox) ||
        !Register(window, kCmdWrap, context, RTF_OnWordWrap))
        return PUMP_FAILED;
    Check(bar, kCmdWrap, node->control && node->control->wordWrap == 1);
    if (!Register(window, kCmdTabs, context, ShowTabsDialogBox) ||
        !Register(window, kCmdInsertObject, context, RTFOLE_OnCreateOLEObject))
        return PUMP_FAILED;
    // Pasting follows what the clipboard holds that the field takes.
    const DWORD paste = node->control ? node->control->PasteTarget().GetState() : 0;
    if ((paste & kTsyPasteSpecial) && !Register(window, kCmdPasteSpecial, context, RTFOLE_OnPasteSpecial))
        return PUMP_FAILED;
    if ((paste & kTsyPastePlain) &&
        !PumpAddEventTransientCommandEvent(window, kCmdPaste, PUMP_POS_END, &context, Clipbrd_OnEditControlPaste,
                                           nullptr, BE_ENDMENUINIT))
        return PUMP_FAILED;
    if (node->control && node->control->ole && node->control->ole->GetLinkCount() >= 1 &&
        !Register(window, kCmdObjectLinks, context, RTFOLE_OnManageLinks))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

// ---- lengths and tabs ----

RtfUnits RTF_UserUnits() {
    RtfUnits u;
    u.inches = PlGetMeasureSystem() == 1;
    u.decimal = PlGetDecimalSeparator();
    if (!u.decimal)
        u.decimal = '.';
    u.negative = PlGetNegativeFormat();
    if (!u.inches)
        u.centimetres = RtfLoadText(kStrCentimetres);
    return u;
}

std::string RTF_LengthToText(int32_t twips, bool withUnit, const RtfUnits &units) {
    const int64_t s = twips < 0 ? -1 : 1;
    int64_t whole, fraction;
    std::string unit;
    if (units.inches) {
        const int64_t h = twips * s * 100 / kTwipsPerInch;
        whole = h / 100;
        fraction = h % 100;
        unit = "\"";
    } else {
        const int64_t h = twips * s * 25400 / kTwipsPerInch;
        whole = h / 10000;
        fraction = (h % 10000) / 100;
        unit = units.centimetres;
    }
    if (!withUnit)
        unit.clear();
    char buf[64];
    const char *sign = s < 0 ? "-" : "";
    if (units.negative != 0) {
        if (fraction)
            std::snprintf(buf, sizeof buf, "%s%lld%c%02lld%s", sign, static_cast<long long>(whole), units.decimal,
                          static_cast<long long>(fraction), unit.c_str());
        else
            std::snprintf(buf, sizeof buf, "%s%lld%s", sign, static_cast<long long>(whole), unit.c_str());
    } else if (s < 0) {
        if (fraction)
            std::snprintf(buf, sizeof buf, "(%lld%c%02lld)%s", static_cast<long long>(whole), units.decimal,
                          static_cast<long long>(fraction), unit.c_str());
        else
            std::snprintf(buf, sizeof buf, "(%lld)%s", static_cast<long long>(whole), unit.c_str());
    } else if (fraction) {
        std::snprintf(buf, sizeof buf, "%lld%c%02lld%s", static_cast<long long>(whole), units.decimal,
                      static_cast<long long>(fraction), unit.c_str());
    } else {
        std::snprintf(buf, sizeof buf, "%lld%s", static_cast<long long>(whole), unit.c_str());
    }
    return buf;
}

int32_t RTF_TextToLength(const char *text, const RtfUnits &units) {
    std::string t = text ? text : "";
    size_t at = t.find_first_not_of(' ');
    t = at == std::string::npos ? std::string() : t.substr(at);
    bool negative = false;
    auto trimEnd = [&] {
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
    };
    switch (units.negative) {
    case 0:
        if (!t.empty() && t[0] == '(') {
            negative = true;
            t.erase(0, 1);
        }
        trimEnd();
        if (!t.empty() && t.back() == ')')
            t.pop_back();
        break;
    case 3:
    case 4:
        trimEnd();
        if (!t.empty() && t.back() == '-') {
            negative = true;
            t.pop_back();
        }
        break;
    default:
        if (!t.empty() && t[0] == '-') {
            negative = true;
            t.erase(0, 1);
        }
        break;
    }
    at = t.find_first_not_of(' ');
    t = at == std::string::npos ? std::string() : t.substr(at);
    // Digits only, each part bounded, so that no value overflows.
    auto number = [](const std::string &s, size_t from, size_t *end) {
        int64_t v = 0;
        size_t i = from;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++)
            if (v < 100000000)
                v = v * 10 + (s[i] - '0');
        *end = i;
        return v;
    };
    size_t end = 0;
    const int64_t whole = number(t, 0, &end);
    int64_t fraction = 0;
    const size_t dot = t.find(units.decimal);
    if (dot != std::string::npos) {
        fraction = number(t, dot + 1, &end);
        while (fraction >= 100)
            fraction /= 100;
        if (fraction < 10 && dot + 1 < t.size() && t[dot + 1] != '0')
            fraction *= 10;
    }
    int64_t v = whole * 100 + fraction;
    v = units.inches ? v * kTwipsPerInch : v * 144000 / 254;
    if (v % 100)
        v += 100;
    v /= 100;
    v = std::min<int64_t>(v, INT32_MAX);
    return static_cast<int32_t>(negative ? -v : v);
}

RtfTabAdd RTF_AddTab(std::vector<int32_t> *tabs, int32_t twips) {
    if (twips <= kRtfTabLowest || twips >= kRtfTabHighest)
        return RtfTabAdd::kOutOfRange;
    if (tabs->size() >= kRtfMaxTabs)
        return RtfTabAdd::kFull;
    if (std::find(tabs->begin(), tabs->end(), twips) != tabs->end())
        return RtfTabAdd::kPresent;
    tabs->insert(std::upper_bound(tabs->begin(), tabs->end(), twips), twips);
    return RtfTabAdd::kAdded;
}
