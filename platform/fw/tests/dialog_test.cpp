// Dialog objects: modal and modeless dialogs from templates in memory, the
// OK and Cancel paths, a dialog's own procedure in front of the framework.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fw/dialog.h"
#include "platform/fw/exception.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"

namespace {

// A template without items: style, extended style, no items, position and
// size, no menu, the default class, the title.
std::vector<uint16_t> MakeTemplate(const char *title) {
    std::vector<uint16_t> t;
    auto dword = [&](uint32_t v) {
        t.push_back(static_cast<uint16_t>(v & 0xFFFF));
        t.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    dword(0);
    t.push_back(0);                     // items
    for (int16_t v : {10, 10, 120, 60}) // x, y, cx, cy
        t.push_back(static_cast<uint16_t>(v));
    t.push_back(0); // menu
    t.push_back(0); // class
    for (const char *p = title; *p; ++p)
        t.push_back(static_cast<uint8_t>(*p));
    t.push_back(0);
    return t;
}

LPCDLGTEMPLATEA AsTemplate(const std::vector<uint16_t> &t) { return reinterpret_cast<LPCDLGTEMPLATEA>(t.data()); }

class AskDialog : public FwDialog {
  public:
    BOOL OnInitDialog() override {
        ++inits;
        return TRUE;
    }
    void OnOK() override {
        // The first OK is refused (the user was told why); the dialog stays.
        try {
            if (refuseNext) {
                refuseNext = false;
                FwThrowUserException();
            }
            FwDialog::OnOK();
        } catch (const FwUserException &) {
            ++refusals;
        }
    }
    int inits = 0;
    int refusals = 0;
    bool refuseNext = true;
};

} // namespace

TEST(FwDialog, AModalDialogEndsThroughOkAndCancelAndARefusalKeepsItOpen) {
    std::vector<uint16_t> t = MakeTemplate("Ask");
    AskDialog dialog;
    testkit::Respond("press OK (refused)", [&] { dialog.SendMessage(WM_COMMAND, IDOK, 0); });
    testkit::Respond("press OK again", [&] {
        EXPECT_TRUE(IsWindowVisible(dialog.GetSafeHwnd())); // still open after the refusal
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModalIndirect(AsTemplate(t)), IDOK);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.refusals, 1);
    EXPECT_EQ(dialog.GetSafeHwnd(), HWND()); // unbound when the window went
    EXPECT_EQ(testkit::PendingResponses(), 0u);

    // Cancel ends it with IDCANCEL; a notification other than 0 is no OK.
    AskDialog again;
    testkit::Respond("a notification with id 1, then Cancel", [&] {
        again.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 5), 0);
        again.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(again.DoModalIndirect(AsTemplate(t)), IDCANCEL);
    EXPECT_EQ(again.refusals, 0);
}

namespace {

std::vector<std::string> g_own;

INT_PTR CALLBACK OwnProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_own.push_back("init " + std::to_string(lParam));
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 77) {
        g_own.push_back("77");
        return TRUE;
    }
    return FALSE;
}

} // namespace

TEST(FwDialog, AModelessDialogWithItsOwnProcedure) {
    std::vector<uint16_t> t = MakeTemplate("Own");
    FwWnd owner;
    RECT r{0, 0, 300, 200};
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r, nullptr, 0));
    AskDialog dialog;
    g_own.clear();
    ASSERT_TRUE(dialog.CreateIndirect(AsTemplate(t), &owner, &OwnProc, 4711));
    EXPECT_EQ(FwWnd::FromHandlePermanent(dialog.GetSafeHwnd()), &dialog);
    EXPECT_EQ(g_own, std::vector<std::string>{"init 4711"});
    EXPECT_EQ(dialog.inits, 0); // the own procedure took WM_INITDIALOG
    dialog.SendMessage(WM_COMMAND, 77, 0);
    EXPECT_EQ(g_own.back(), "77");
    // OK (after the refusal) ends a modeless dialog by destroying it.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd()));
    HWND h = dialog.GetSafeHwnd();
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(dialog.GetSafeHwnd(), HWND());
    owner.DestroyWindow();
}

TEST(FwFileDialog, AnOpenFileDialogAnsweredByTheTestKit) {
    const std::string dir = testkit::TempDir();
    ASSERT_TRUE(testkit::WriteFile(dir + "/notes.txt", "x"));
    ASSERT_TRUE(testkit::WriteFile(dir + "/other.dat", "y"));

    std::string initial = dir + "/";
    FwFileDialog open(TRUE, "txt", initial.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                      "Text files|*.txt|All files|*.*||");
    open.ofn.lpstrInitialDir = dir.c_str();
    testkit::Respond("choose notes.txt", [] { testkit::ChooseFile("notes.txt"); });
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(std::string(open.GetPathName()), dir + "/notes.txt");
    EXPECT_TRUE(open.GetFileName() == "notes.txt");
    EXPECT_TRUE(open.GetFileExt() == "txt");

    // Cancel, and a name that must exist but does not: both answer IDCANCEL.
    FwFileDialog cancelled(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All files|*.*");
    cancelled.ofn.lpstrInitialDir = dir.c_str();
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.GetPathName() == "");
}

TEST(FwFileDialog, ALongInitialNameIsCutAndTheFilterEndsItsList) {
    std::string longName(400, 'n');
    FwFileDialog save(FALSE, "kst", longName.c_str(), 0, "Documents|*.kst");
    EXPECT_EQ(save.GetPathName().GetLength(), 259);
    // "Documents\0*.kst\0\0": two strings, then the empty end of the list.
    const char *f = save.ofn.lpstrFilter;
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f, "Documents");
    EXPECT_STREQ(f + 10, "*.kst");
    EXPECT_EQ(f[16], '\0');
    EXPECT_EQ(save.ofn.lStructSize, sizeof(OPENFILENAMEA));
    EXPECT_EQ(save.ofn.nMaxFile, static_cast<DWORD>(MAX_PATH));
}
