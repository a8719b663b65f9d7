// A dialog with standard controls, used through the X server: the control
// values show what the X input did, and the X server shows the dialog's own
// pixels.
#include <cstring>
#include <vector>

#include "platform/x11/tests/x11_fixture.h"
#include "platform/testkit/screenshot.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace {

using namespace x11test;

constexpr int kNameId = 101;
constexpr int kCheckId = 102;

struct DialogSeen {
    int ok = 0;
    std::string name;
    UINT checked = 0;
};
DialogSeen g_dialog;

INT_PTR CALLBACK DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            char name[64];
            GetDlgItemTextA(h, kNameId, name, sizeof name);
            g_dialog.name = name;
            g_dialog.checked = IsDlgButtonChecked(h, kCheckId);
            ++g_dialog.ok;
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// A DLGTEMPLATE in memory: an edit, a check box and an OK button.
std::vector<uint16_t> Template() {
    std::vector<uint16_t> t;
    auto dword = [&](uint32_t v) {
        t.push_back(static_cast<uint16_t>(v));
        t.push_back(static_cast<uint16_t>(v >> 16));
    };
    auto text = [&](const char *s) {
        while (*s)
            t.push_back(static_cast<uint16_t>(*s++));
        t.push_back(0);
    };
    auto align = [&] {
        if (t.size() % 2)
            t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT);
    dword(0);
    t.insert(t.end(), {3, 20, 20, 180, 80, 0, 0});
    text("Person");
    t.push_back(8);
    text("MS Sans Serif");
    align();
    struct Item {
        DWORD style;
        short x, y, cx, cy;
        WORD id;
        WORD cls;
        const char *title;
    };
    const Item items[] = {
        {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 100, 14, kNameId, 0x81, ""},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 30, 100, 12, kCheckId, 0x80, "Member"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 120, 55, 50, 14, IDOK, 0x80, "OK"},
    };
    for (const Item &it : items) {
        dword(it.style);
        dword(0);
        t.insert(t.end(), {static_cast<uint16_t>(it.x), static_cast<uint16_t>(it.y), static_cast<uint16_t>(it.cx),
                           static_cast<uint16_t>(it.cy), it.id, 0xFFFF, it.cls});
        text(it.title);
        t.push_back(0); // no creation data
        align();
    }
    return t;
}

class X11DialogTest : public X11Test {};

TEST_F(X11DialogTest, ControlsOfADialogAreUsedThroughTheXServer) {
    std::vector<uint16_t> t = Template();
    HWND dlg =
        CreateDialogIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), HWND(), DialogProc, 0);
    ASSERT_TRUE(dlg);
    // The loop of a modeless dialog: its keyboard interface runs here.
    auto pump = [dlg] {
        MSG m;
        while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
            if (IsWindow(dlg) && IsDialogMessageA(dlg, &m))
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    };
    ASSERT_TRUE(
        PumpUntil([&] { return KstDisplayX11WindowOf(dlg) != 0 && Viewable(KstDisplayX11WindowOf(dlg)); }, pump));

    // Click into the edit, type, move on with Tab, tick with the space bar,
    // and press OK with Enter.
    RECT edit;
    GetWindowRect(GetDlgItem(dlg, kNameId), &edit);
    ASSERT_EQ(
        Run("xdotool mousemove " + std::to_string(edit.left + 5) + " " + std::to_string(edit.top + 5) + " click 1"), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == GetDlgItem(dlg, kNameId); }, pump));
    ASSERT_EQ(Run("xdotool type --delay 5 'Ada Lovelace'"), 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            char s[64];
            GetDlgItemTextA(dlg, kNameId, s, sizeof s);
            return std::strcmp(s, "Ada Lovelace") == 0;
        },
        pump));
    ASSERT_EQ(Run("xdotool key Tab"), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == GetDlgItem(dlg, kCheckId); }, pump));
    ASSERT_EQ(Run("xdotool key space"), 0);
    ASSERT_TRUE(PumpUntil([&] { return IsDlgButtonChecked(dlg, kCheckId) == BST_CHECKED; }, pump));
    ASSERT_EQ(Run("xdotool key Return"), 0);
    ASSERT_TRUE(PumpUntil([] { return g_dialog.ok == 1; }, pump));
    EXPECT_EQ(g_dialog.name, "Ada Lovelace");
    EXPECT_EQ(g_dialog.checked, static_cast<UINT>(BST_CHECKED));

    // A click on the check box through the X server takes the tick away.
    RECT check;
    GetWindowRect(GetDlgItem(dlg, kCheckId), &check);
    ASSERT_EQ(Run("xdotool mousemove " + std::to_string(check.left + 6) + " " +
                  std::to_string((check.top + check.bottom) / 2) + " click 1"),
              0);
    ASSERT_TRUE(PumpUntil([&] { return IsDlgButtonChecked(dlg, kCheckId) == BST_UNCHECKED; }, pump));

    // The X server shows what the dialog's own pixels are.
    ASSERT_TRUE(KstDisplayX11Sync(2000));
    std::string dir = testkit::TempDir();
    char cmd[512];
    std::snprintf(cmd, sizeof cmd, "xwd -silent -id 0x%lx | xwdtopnm 2>/dev/null | pnmtopng > '%s/x.png'",
                  KstDisplayX11WindowOf(dlg), dir.c_str());
    ASSERT_EQ(Run(cmd), 0);
    ASSERT_TRUE(testkit::Screenshot(dlg, dir + "/own.png"));
    int xw, xh, ow, oh;
    std::vector<uint32_t> xp, op;
    ASSERT_TRUE(testkit::ReadPng(dir + "/x.png", &xw, &xh, &xp));
    ASSERT_TRUE(testkit::ReadPng(dir + "/own.png", &ow, &oh, &op));
    ASSERT_EQ(xw, ow);
    ASSERT_EQ(xh, oh);
    size_t differ = 0;
    for (size_t i = 0; i < xp.size(); ++i)
        differ += (xp[i] & 0xFFFFFF) != (op[i] & 0xFFFFFF);
    EXPECT_EQ(differ, 0u);
    DestroyWindow(dlg);
}

struct ModalSeen {
    HWND dlg;
    std::string name;
};
ModalSeen g_modal;

INT_PTR CALLBACK ModalProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        g_modal.dlg = h;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            char name[64];
            GetDlgItemTextA(h, kNameId, name, sizeof name);
            g_modal.name = name;
            EndDialog(h, LOWORD(wp));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

TEST_F(X11DialogTest, AModalDialogsLoopWakesForInputFromTheXServer) {
    std::vector<uint16_t> t = Template();
    g_modal = ModalSeen{};
    // Each answer runs when the dialog's loop has nothing to do: it sends
    // input through the X server and waits until the backend has queued it.
    testkit::Respond("click into the name", [&] {
        for (int i = 0;
             i < 400 && !(KstDisplayX11WindowOf(g_modal.dlg) && Viewable(KstDisplayX11WindowOf(g_modal.dlg))); ++i)
            KstDisplayX11Sync(1000);
        RECT edit;
        GetWindowRect(GetDlgItem(g_modal.dlg, kNameId), &edit);
        Run("xdotool mousemove " + std::to_string(edit.left + 5) + " " + std::to_string(edit.top + 5) + " click 1");
        KstDisplayX11Sync(2000);
    });
    testkit::Respond("type a name", [&] {
        Run("xdotool type --delay 5 'Grace Hopper'");
        KstDisplayX11Sync(2000);
    });
    testkit::Respond("press Enter", [&] {
        Run("xdotool key Return");
        KstDisplayX11Sync(2000);
    });
    EXPECT_EQ(IDOK,
              DialogBoxIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), HWND(), ModalProc, 0));
    EXPECT_EQ(g_modal.name, "Grace Hopper");
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

} // namespace
