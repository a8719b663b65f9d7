// The dialog manager: templates from compiled resources and from memory,
// the dialog procedure protocol, modal loops answered by the responder
// queue, keyboard navigation, the dialog-item calls and MessageBoxA.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/dialog_ids.h"
#include "platform/gdi/gdi.h"
#include "platform/res/resource.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_template.h"
#include "test_util.h"

using namespace usertest;

namespace {

// What the test dialog procedure saw.
struct Seen {
    LPARAM init_param = 0;
    int init_focus_arg = 0;
    std::vector<std::pair<int, int>> commands; // id, code
    std::string name_at_ok;
    int idle = 0;
};
Seen *g_seen = nullptr;
HELPINFO g_help{};

INT_PTR CALLBACK TestDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        if (g_seen) {
            g_seen->init_param = lp;
            g_seen->init_focus_arg = GetDlgCtrlID(HWND::FromValue(static_cast<uint32_t>(wp)));
        }
        SendDlgItemMessageA(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Pear"));
        SendDlgItemMessageA(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Apple"));
        SendDlgItemMessageA(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Fig"));
        SendDlgItemMessageA(dlg, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Red"));
        SendDlgItemMessageA(dlg, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Green"));
        SendDlgItemMessageA(dlg, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Blue"));
        CheckRadioButton(dlg, IDC_SMALL, IDC_LARGE, IDC_SMALL);
        return TRUE;
    case WM_COMMAND:
        if (g_seen)
            g_seen->commands.emplace_back(LOWORD(wp), HIWORD(wp));
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            char buf[64];
            GetDlgItemTextA(dlg, IDC_NAME, buf, sizeof buf);
            if (g_seen)
                g_seen->name_at_ok = buf;
            EndDialog(dlg, LOWORD(wp) == IDOK ? 100 + LOWORD(wp) : IDCANCEL);
        }
        return TRUE;
    case WM_USER + 7:
        SetWindowLongA(dlg, DWL_MSGRESULT, 42);
        return TRUE;
    case WM_HELP:
        g_help = *reinterpret_cast<HELPINFO *>(lp);
        return TRUE;
    default:
        return FALSE;
    }
}

// Dispatches what is queued, passing it through IsDialogMessageA first as a
// program's loop does for a modeless dialog.
void PumpDialog(HWND dlg) {
    MSG m;
    for (int n = 0; n < 10000 && PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE); ++n) {
        if (!IsDialogMessageA(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

void Keys(HWND dlg, std::initializer_list<UINT> keys) {
    for (UINT k : keys)
        testkit::KeyPress(k);
    PumpDialog(dlg);
}

void AltKey(HWND dlg, UINT k) {
    testkit::KeyDown(VK_MENU);
    testkit::KeyPress(k);
    testkit::KeyUp(VK_MENU);
    PumpDialog(dlg);
}

int FocusId() { return GetDlgCtrlID(GetFocus()); }

TEST(DialogTemplate, CompiledResourceReadsBack) {
    HRSRC rs = FindResourceA(HMODULE(), MAKEINTRESOURCEA(IDD_ALL), RT_DIALOG);
    ASSERT_TRUE(rs);
    const auto *p = static_cast<const uint8_t *>(LockResource(LoadResource(HMODULE(), rs)));
    DWORD size = SizeofResource(HMODULE(), rs);
    kst::user::DlgTemplate t;
    ASSERT_EQ(0, kst::user::ReadDialogTemplate(p, size, &t));
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(4711u, t.help_id);
    EXPECT_EQ("All Controls", t.title);
    EXPECT_TRUE(t.has_font);
    EXPECT_EQ(8, t.point_size);
    EXPECT_EQ("MS Sans Serif", t.face);
    ASSERT_EQ(15u, t.items.size());
    EXPECT_EQ(IDC_NAME, static_cast<int>(t.items[1].id));
    EXPECT_EQ(501u, t.items[1].help_id);
    EXPECT_EQ(std::string("Edit"), kst::user::DialogClassName(t.items[1].cls.ordinal));
    EXPECT_EQ("&Small", t.items[3].title.name);
    EXPECT_EQ(static_cast<uint32_t>(BS_AUTORADIOBUTTON), t.items[3].style & BS_TYPEMASK);

    // Every cut short of the whole is refused, never read past.
    for (DWORD n = 0; n < size; n += 3) {
        std::vector<uint8_t> part(p, p + n);
        EXPECT_EQ(-1, kst::user::ReadDialogTemplate(part.data(), part.size(), &t)) << n;
    }
    std::vector<uint8_t> bad(p, p + size);
    bad[0] = 2; // DLGTEMPLATEEX version 2
    EXPECT_EQ(-1, kst::user::ReadDialogTemplate(bad.data(), bad.size(), &t));
}

TEST(Dialogs, ModalFromResourceAnsweredByTheResponder) {
    HWND owner = MakeTop("Owner");
    testkit::PumpUntilIdle();
    Seen seen;
    g_seen = &seen;
    HWND dlg;
    testkit::Respond("type a name", [&] {
        dlg = testkit::ActiveDialog();
        EXPECT_FALSE(IsWindowEnabled(owner)); // the owner is disabled while the dialog runs
        EXPECT_EQ(IDC_NAME, FocusId());       // WM_INITDIALOG answered TRUE: the first tab stop
        testkit::TypeText("Ada");
    });
    testkit::Respond("choose and press OK", [&] {
        EXPECT_EQ("Ada", testkit::ControlText(IDC_NAME));
        testkit::ChooseItem(IDC_LIST, "Fig");
        testkit::PressButton(IDOK);
    });
    INT_PTR r = DialogBoxParamA(HINSTANCE(), MAKEINTRESOURCEA(IDD_ALL), owner, TestDlgProc, 77);
    g_seen = nullptr;
    EXPECT_EQ(101, r);
    EXPECT_EQ(77, seen.init_param);
    EXPECT_EQ(IDC_NAME, seen.init_focus_arg);
    EXPECT_EQ("Ada", seen.name_at_ok);
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(0u, testkit::PendingResponses());
    bool saw_list = false;
    for (auto [id, code] : seen.commands)
        saw_list = saw_list || (id == IDC_LIST && code == LBN_SELCHANGE);
    EXPECT_TRUE(saw_list);
    DestroyWindow(owner);
}

TEST(Dialogs, EnterIdleReachesTheOwnerAndEscapeCancels) {
    static int idle = 0;
    struct Owner {
        static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_ENTERIDLE && w == MSGF_DIALOGBOX)
                ++idle;
            return DefWindowProcA(h, m, w, l);
        }
    };
    WNDCLASSA wc{};
    wc.lpfnWndProc = Owner::Proc;
    wc.lpszClassName = "IdleOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "IdleOwner", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    idle = 0;
    testkit::Respond("escape", [] { testkit::KeyPress(VK_ESCAPE); });
    EXPECT_EQ(IDCANCEL, DialogBoxParamA(HINSTANCE(), MAKEINTRESOURCEA(IDD_SMALL), owner, TestDlgProc, 0));
    EXPECT_GE(idle, 1);
    DestroyWindow(owner);
    UnregisterClassA("IdleOwner", HINSTANCE());
}

TEST(Dialogs, KeyboardNavigationTabGroupsMnemonicsEnterEscape) {
    Seen seen;
    g_seen = &seen;
    HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCEA(IDD_ALL), HWND(), TestDlgProc, 0);
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(IsWindowVisible(dlg)); // no WS_VISIBLE in the template
    ShowWindow(dlg, SW_SHOW);
    PumpDialog(dlg);
    EXPECT_EQ(IDC_NAME, FocusId());

    // Tab visits the tab stops in order (the checked radio button of the
    // group, not the others) and wraps; Shift+Tab goes back.
    const int order[] = {IDC_SMALL, IDC_BOLD, IDC_ITALIC, IDC_LIST, IDC_COMBO, IDC_NOTES, IDOK, IDCANCEL, IDC_NAME};
    for (int id : order) {
        Keys(dlg, {VK_TAB});
        EXPECT_EQ(id, FocusId());
    }
    testkit::KeyDown(VK_SHIFT);
    Keys(dlg, {VK_TAB});
    testkit::KeyUp(VK_SHIFT);
    PumpDialog(dlg);
    EXPECT_EQ(IDCANCEL, FocusId());

    // Arrows move in the radio group and check the automatic radio buttons.
    SetFocus(GetDlgItem(dlg, IDC_SMALL));
    Keys(dlg, {VK_DOWN});
    EXPECT_EQ(IDC_MEDIUM, FocusId());
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, IDC_MEDIUM));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, IDC_SMALL));
    Keys(dlg, {VK_DOWN, VK_DOWN}); // wraps within the group
    EXPECT_EQ(IDC_SMALL, FocusId());
    Keys(dlg, {VK_UP});
    EXPECT_EQ(IDC_LARGE, FocusId());

    // Mnemonics: a label gives the focus to the control after it; a check
    // box is clicked; Alt is needed where the focus takes characters.
    AltKey(dlg, 'O');
    EXPECT_EQ(IDC_NOTES, FocusId());
    AltKey(dlg, 'N');
    EXPECT_EQ(IDC_NAME, FocusId());
    AltKey(dlg, 'B');
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, IDC_BOLD));
    EXPECT_EQ(IDC_BOLD, FocusId());
    Keys(dlg, {'B'}); // the check box takes no characters: plain letters work
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, IDC_BOLD));
    Keys(dlg, {VK_SPACE});
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, IDC_BOLD));

    // F1 asks for help with the focused control's help id from the template.
    EXPECT_EQ(4711u, GetWindowContextHelpId(dlg));
    SetFocus(GetDlgItem(dlg, IDC_NAME));
    g_help = HELPINFO{};
    Keys(dlg, {VK_F1});
    EXPECT_EQ(IDC_NAME, g_help.iCtrlId);
    EXPECT_EQ(501u, g_help.dwContextId);

    // A focused push button is the default; Enter presses it.
    SetFocus(GetDlgItem(dlg, IDC_NAME));
    seen.commands.clear();
    SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(GetDlgItem(dlg, IDCANCEL).Value()), TRUE);
    EXPECT_EQ(IDCANCEL, FocusId());
    EXPECT_EQ(static_cast<UINT>(BS_DEFPUSHBUTTON), GetWindowLongA(GetDlgItem(dlg, IDCANCEL), GWL_STYLE) & BS_TYPEMASK);
    EXPECT_EQ(static_cast<UINT>(BS_PUSHBUTTON), GetWindowLongA(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK);
    SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(GetDlgItem(dlg, IDC_NAME).Value()), TRUE);
    EXPECT_EQ(static_cast<UINT>(BS_DEFPUSHBUTTON), GetWindowLongA(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK);

    // Enter in the single-line edit is the default button; in the
    // multi-line edit (without ES_WANTRETURN) too; Escape is Cancel.
    Keys(dlg, {VK_RETURN});
    EXPECT_NE(seen.commands.end(),
              std::find(seen.commands.begin(), seen.commands.end(), std::make_pair(IDOK, BN_CLICKED)));
    EXPECT_FALSE(IsWindowVisible(dlg)); // EndDialog on a modeless dialog hides it
    EXPECT_TRUE(IsWindow(dlg));
    DestroyWindow(dlg);
    g_seen = nullptr;
}

std::vector<WPARAM> g_keysDown;
WNDPROC g_editProc = nullptr;

LRESULT CALLBACK WantsEveryKeyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETDLGCODE)
        return DLGC_WANTMESSAGE;
    if (msg == WM_KEYDOWN)
        g_keysDown.push_back(wp);
    return CallWindowProcA(g_editProc, h, msg, wp, lp);
}

// A control that wants every key gets Tab and the arrows too; the dialog
// moves nothing.
TEST(Dialogs, AControlWantingEveryKeyKeepsTabAndArrows) {
    HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCEA(IDD_ALL), HWND(), TestDlgProc, 0);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    PumpDialog(dlg);
    HWND name = GetDlgItem(dlg, IDC_NAME);
    g_editProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(name, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WantsEveryKeyProc)));
    SetFocus(name);
    for (UINT key : {VK_TAB, VK_DOWN, VK_UP, VK_RIGHT}) {
        g_keysDown.clear();
        Keys(dlg, {key});
        EXPECT_EQ(IDC_NAME, FocusId()) << key;
        EXPECT_EQ(g_keysDown, std::vector<WPARAM>{key}) << key;
    }
    DestroyWindow(dlg);
}

TEST(Dialogs, ProcedureProtocolAndItemCalls) {
    HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCEA(IDD_SMALL), HWND(), TestDlgProc, 0);
    ASSERT_TRUE(dlg);
    char cls[16];
    GetClassNameA(dlg, cls, sizeof cls);
    EXPECT_STREQ("#32770", cls);
    EXPECT_EQ(42, SendMessageA(dlg, WM_USER + 7, 0, 0)); // answered through DWL_MSGRESULT
    EXPECT_EQ(static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)), SendMessageA(dlg, DM_GETDEFID, 0, 0));

    struct IntCase {
        const char *text;
        BOOL is_signed;
        UINT value;
        BOOL ok;
    };
    const IntCase cases[] = {
        {"123", FALSE, 123, TRUE},
        {" 42 ", FALSE, 42, TRUE},
        {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"-5", FALSE, 0, FALSE},
        {"12a", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},
        {"4294967295", FALSE, 0xFFFFFFFFu, TRUE},
        {"4294967296", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},
    };
    for (const IntCase &c : cases) {
        SetDlgItemTextA(dlg, IDC_COUNT, c.text);
        BOOL ok = 2;
        EXPECT_EQ(c.value, GetDlgItemInt(dlg, IDC_COUNT, &ok, c.is_signed)) << c.text;
        EXPECT_EQ(c.ok, ok) << c.text;
    }
    SetDlgItemInt(dlg, IDC_COUNT, static_cast<UINT>(-17), TRUE);
    EXPECT_EQ("-17", [&] {
        char b[16];
        GetDlgItemTextA(dlg, IDC_COUNT, b, sizeof b);
        return std::string(b);
    }());
    EXPECT_FALSE(GetDlgItem(dlg, 999));
    EXPECT_EQ(0u, GetDlgItemTextA(dlg, 999, cls, sizeof cls));
    EXPECT_STREQ("", cls);

    // Dialog units: the "Helv" 8-point font's base units.
    RECT rc{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &rc));
    EXPECT_GT(rc.right, 3);
    EXPECT_GT(rc.bottom, 8);
    LONG base = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(base), 0);
    EXPECT_GT(HIWORD(base), 0);
    RECT cr;
    GetClientRect(dlg, &cr);
    EXPECT_EQ(MulDiv(120, rc.right, 4), cr.right);

    // DM_REPOSITION brings a dialog moved off the screen back.
    SetWindowPos(dlg, HWND(), 5000, -300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(dlg, DM_REPOSITION, 0, 0);
    RECT wr, area;
    GetWindowRect(dlg, &wr);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_EQ(area.right, wr.right);
    EXPECT_EQ(area.top, wr.top);

    // WM_CLOSE is Cancel.
    Seen seen;
    g_seen = &seen;
    SendMessageA(dlg, WM_CLOSE, 0, 0);
    testkit::PumpUntilIdle();
    ASSERT_FALSE(seen.commands.empty());
    EXPECT_EQ(IDCANCEL, seen.commands.back().first);
    g_seen = nullptr;
    DestroyWindow(dlg);
}

TEST(Dialogs, MemoryTemplateAndBadTemplates) {
    // A DLGTEMPLATE built in memory: one button of class ordinal 0x80.
    std::vector<uint16_t> t;
    auto d = [&](uint32_t v) {
        t.push_back(static_cast<uint16_t>(v));
        t.push_back(static_cast<uint16_t>(v >> 16));
    };
    d(WS_POPUP | WS_CAPTION);
    d(0);
    t.insert(t.end(), {1, 10, 10, 100, 40, 0, 0, 'M', 'e', 'm', 0});
    if (t.size() % 2)
        t.push_back(0);
    d(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP);
    d(0);
    t.insert(t.end(), {5, 5, 40, 14, IDOK, 0xFFFF, 0x80, 'G', 'o', 0, 0});
    testkit::Respond("enter", [] { testkit::KeyPress(VK_RETURN); });
    EXPECT_EQ(
        101, DialogBoxIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), HWND(), TestDlgProc, 0));

    // Ended while it starts: no loop runs, nothing is shown.
    auto ends_at_once = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG)
            EndDialog(dlg, -7);
        return msg == WM_INITDIALOG;
    };
    EXPECT_EQ(
        -7, DialogBoxIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), HWND(), ends_at_once, 0));
    EXPECT_EQ(0u, testkit::PendingResponses());

    EXPECT_EQ(-1, DialogBoxParamA(HINSTANCE(), MAKEINTRESOURCEA(9999), HWND(), TestDlgProc, 0));
    EXPECT_FALSE(CreateDialogParamA(HINSTANCE(), "NOSUCH", HWND(), TestDlgProc, 0));
    EXPECT_EQ(-1, DialogBoxIndirectParamA(HINSTANCE(), nullptr, HWND(), TestDlgProc, 0));
    // A control of a class nobody registered makes the dialog fail.
    std::vector<uint16_t> u(t.begin(), t.end());
    for (size_t i = 0; i + 1 < u.size(); ++i)
        if (u[i] == 0xFFFF && u[i + 1] == 0x80) {
            u[i + 1] = 0x99;
            break;
        }
    EXPECT_FALSE(
        CreateDialogIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(u.data()), HWND(), TestDlgProc, 0));
}

int g_class_proc_calls = 0;

LRESULT CALLBACK CustomDialogClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER + 7)
        ++g_class_proc_calls;
    return DefDlgProcA(h, msg, wp, lp);
}

TEST(Dialogs, TemplateOfItsOwnWindowClass) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CustomDialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "KstCustomDlg";
    ASSERT_TRUE(RegisterClassA(&wc));
    Seen seen;
    g_seen = &seen;
    HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCEA(IDD_CUSTOM), HWND(), TestDlgProc, 5);
    g_seen = nullptr;
    ASSERT_TRUE(dlg);
    char cls[32];
    GetClassNameA(dlg, cls, sizeof cls);
    EXPECT_STREQ("KstCustomDlg", cls);
    EXPECT_EQ(5, seen.init_param); // the dialog procedure runs under the class's
    EXPECT_EQ(42, SendMessageA(dlg, WM_USER + 7, 0, 0));
    EXPECT_EQ(1, g_class_proc_calls);
    DestroyWindow(dlg);
    UnregisterClassA("KstCustomDlg", HINSTANCE());
}

TEST(MessageBoxes, EachButtonAnswersItsId) {
    struct Case {
        UINT type;
        int press; // a button id, or 0 for Escape, -1 for Enter
        int result;
    };
    const Case cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OK, 0, IDOK},
        {MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {MB_OKCANCEL, 0, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, -1, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, IDABORT, IDABORT},
        {MB_ABORTRETRYIGNORE, IDRETRY, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, -1, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES, IDYES},
        {MB_YESNOCANCEL, IDNO, IDNO},
        {MB_YESNOCANCEL, 0, IDCANCEL},
        {MB_YESNO, IDNO, IDNO},
        {MB_YESNO, -1, IDYES},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDRETRY, IDRETRY},
    };
    HWND owner = MakeTop("Owner");
    for (const Case &c : cases) {
        std::string text;
        testkit::Respond("answer", [&] {
            text = testkit::ControlText(0xFFFF);
            if (c.press > 0)
                testkit::PressButton(c.press);
            else
                testkit::KeyPress(c.press == 0 ? VK_ESCAPE : VK_RETURN);
        });
        EXPECT_EQ(c.result, MessageBoxA(owner, "Save the changes?", "Kestrane", c.type)) << c.type << " " << c.press;
        EXPECT_EQ("Save the changes?", text);
    }
    // Escape does nothing where there is no Cancel: the box waits for Yes.
    testkit::Respond("escape", [] { testkit::KeyPress(VK_ESCAPE); });
    testkit::Respond("no", [] { testkit::PressButton(IDNO); });
    EXPECT_EQ(IDNO, MessageBoxA(owner, "Go on?", nullptr, MB_YESNO));
    UINT last = 0;
    int before = KstUserBeeps(&last);
    testkit::Respond("ok", [] {
        char title[32];
        GetWindowTextA(testkit::ActiveDialog(), title, sizeof title);
        EXPECT_STREQ("Error", title); // no caption given
        testkit::PressButton(IDOK);
    });
    MessageBoxA(owner, "Stop", nullptr, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(before + 1, KstUserBeeps(&last));
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), last);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

} // namespace
