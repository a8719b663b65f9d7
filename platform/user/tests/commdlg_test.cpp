// The file dialogs answered through the test kit: choosing a file by name
// and from the list, moving between directories, the checks before a name
// is taken, hooks and custom templates, and the extended errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/dialog_ids.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace {

const char kFilter[] = "Text files\0*.txt\0All files\0*.*\0";

struct Files {
    std::string dir;
    std::string cwd;
    Files() {
        dir = testkit::TempDir() + "/cd" + std::to_string(++serial);
        std::string cmd = "mkdir -p '" + dir + "/sub' && touch '" + dir + "/a.txt' '" + dir + "/b.txt' '" + dir +
                          "/c.dat' '" + dir + "/sub/deep.txt'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
        char buf[MAX_PATH];
        GetCurrentDirectoryA(sizeof buf, buf);
        cwd = buf;
    }
    ~Files() { SetCurrentDirectoryA(cwd.c_str()); }
    static int serial;
};
int Files::serial = 0;

struct Ofn {
    OPENFILENAMEA o{};
    char file[MAX_PATH] = {};
    char title[64] = {};
    explicit Ofn(const Files &f, DWORD flags = 0) {
        o.lStructSize = sizeof o;
        o.lpstrFilter = kFilter;
        o.nFilterIndex = 1;
        o.lpstrFile = file;
        o.nMaxFile = sizeof file;
        o.lpstrFileTitle = title;
        o.nMaxFileTitle = sizeof title;
        o.lpstrInitialDir = f.dir.c_str();
        o.Flags = flags;
    }
};

std::string ListItems(int id) {
    HWND lb = GetDlgItem(testkit::ActiveDialog(), id);
    std::string out;
    int n = static_cast<int>(SendMessageA(lb, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[MAX_PATH];
        SendMessageA(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out += (i ? "," : "") + std::string(buf);
    }
    return out;
}

TEST(FileDialogs, OpenAnsweredWithAFileTypedOrChosen) {
    Files f;
    Ofn a(f, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    testkit::Respond("type b.txt", [&] {
        EXPECT_EQ("a.txt,b.txt", ListItems(lst1)); // the first filter's files
        EXPECT_EQ("[..],[sub]", ListItems(lst2));
        EXPECT_EQ(f.dir, testkit::ControlText(stc1));
        EXPECT_EQ("*.txt", testkit::ControlText(edt1)); // the pattern, as no name was given
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(testkit::ActiveDialog(), chx1)));
        testkit::ChooseFile("b.txt");
    });
    ASSERT_TRUE(GetOpenFileNameA(&a.o));
    EXPECT_EQ(f.dir + "/b.txt", a.file);
    EXPECT_EQ(f.dir.size() + 1, a.o.nFileOffset);
    EXPECT_EQ(f.dir.size() + 3, a.o.nFileExtension);
    EXPECT_STREQ("b.txt", a.title);
    EXPECT_EQ(0u, CommDlgExtendedError());
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    EXPECT_EQ(f.dir, cwd); // the directory chosen stays current

    // The second filter, a directory entered, a file picked from the list.
    Ofn b(f, OFN_FILEMUSTEXIST);
    testkit::Respond("all files", [&] { testkit::ChooseItem(cmb1, "All files"); });
    testkit::Respond("into sub", [&] {
        EXPECT_EQ("a.txt,b.txt,c.dat", ListItems(lst1));
        testkit::TypeInto(edt1, "sub");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("pick", [&] {
        EXPECT_EQ("deep.txt", ListItems(lst1));
        testkit::ChooseItem(lst1, "deep.txt");
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(GetOpenFileNameA(&b.o));
    EXPECT_EQ(f.dir + "/sub/deep.txt", b.file);
    EXPECT_EQ(2u, b.o.nFilterIndex);
}

TEST(FileDialogs, ChecksBeforeANameIsTaken) {
    Files f;
    // A missing file is refused with a message; Cancel then gives FALSE
    // and no error.
    Ofn a(f, OFN_FILEMUSTEXIST);
    std::string said;
    testkit::Respond("missing", [] { testkit::ChooseFile("nothere.txt"); });
    testkit::Respond("message", [&] {
        said = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_FALSE(GetOpenFileNameA(&a.o));
    EXPECT_NE(std::string::npos, said.find("nothere.txt"));
    EXPECT_EQ(0u, CommDlgExtendedError());

    // Saving over a file asks; the default extension is added. Without a
    // name the save dialog's name box starts empty (the open dialog's
    // shows the type's pattern), and stays so when the type changes.
    Ofn s(f, OFN_OVERWRITEPROMPT);
    s.o.lpstrDefExt = "txt";
    std::string startName = "?", afterType = "?";
    testkit::Respond("over a", [&] {
        startName = testkit::ControlText(edt1);
        testkit::ChooseItem(cmb1, "All files");
        afterType = testkit::ControlText(edt1);
        testkit::ChooseFile("a");
    });
    testkit::Respond("no", [] { testkit::PressButton(IDNO); });
    testkit::Respond("new name", [] { testkit::ChooseFile("fresh"); });
    ASSERT_TRUE(GetSaveFileNameA(&s.o));
    EXPECT_EQ(startName, "");
    EXPECT_EQ(afterType, "");
    EXPECT_EQ(f.dir + "/fresh.txt", s.file);
    EXPECT_FALSE(s.o.Flags & OFN_EXTENSIONDIFFERENT);

    // The buffer too small for the path.
    Ofn small(f);
    small.o.nMaxFile = 8;
    testkit::Respond("a.txt", [] { testkit::ChooseFile("a.txt"); });
    EXPECT_FALSE(GetOpenFileNameA(&small.o));
    EXPECT_EQ(static_cast<DWORD>(FNERR_BUFFERTOOSMALL), CommDlgExtendedError());
    WORD need;
    std::memcpy(&need, small.file, sizeof need);
    EXPECT_EQ(f.dir.size() + 7, need);

    Ofn bad(f);
    bad.o.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&bad.o));
    EXPECT_EQ(static_cast<DWORD>(CDERR_STRUCTSIZE), CommDlgExtendedError());
    Ofn notemplate(f, OFN_ENABLETEMPLATE);
    notemplate.o.lpTemplateName = "NOSUCHTEMPLATE";
    EXPECT_FALSE(GetOpenFileNameA(&notemplate.o));
    EXPECT_EQ(static_cast<DWORD>(CDERR_FINDRESFAILURE), CommDlgExtendedError());
    Ofn nohook(f, OFN_ENABLEHOOK);
    EXPECT_FALSE(GetOpenFileNameA(&nohook.o));
    EXPECT_EQ(static_cast<DWORD>(CDERR_NOHOOK), CommDlgExtendedError());
    // An initial name holding a character no file name has: not shown.
    for (const char *name : {"a|b.txt", "a<b.txt", "a\"b.txt", "a\tb.txt"}) {
        Ofn invalid(f);
        std::snprintf(invalid.file, sizeof invalid.file, "%s", name);
        EXPECT_FALSE(GetSaveFileNameA(&invalid.o)) << name;
        EXPECT_EQ(static_cast<DWORD>(FNERR_INVALIDFILENAME), CommDlgExtendedError()) << name;
    }
}

struct HookSeen {
    bool init_got_ofn = false;
    int fileok = 0;
    int lbsel = 0;
    bool extra_checked = false;
};
HookSeen *g_hook = nullptr;
LPOPENFILENAMEA g_ofn = nullptr;

UINT_PTR CALLBACK OpenHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    static UINT fileok = RegisterWindowMessageA(FILEOKSTRINGA);
    static UINT lbsel = RegisterWindowMessageA(LBSELCHSTRINGA);
    if (msg == WM_INITDIALOG) {
        g_hook->init_got_ofn =
            reinterpret_cast<LPOPENFILENAMEA>(lp) == g_ofn && reinterpret_cast<LPOPENFILENAMEA>(lp)->lCustData == 99;
        return TRUE;
    }
    if (msg == fileok) {
        g_hook->extra_checked = IsDlgButtonChecked(dlg, IDC_FILE_EXTRA) == BST_CHECKED;
        return ++g_hook->fileok == 1; // the first name is refused
    }
    if (msg == lbsel && wp == lst1)
        ++g_hook->lbsel;
    return 0;
}

TEST(FileDialogs, HookAndCustomTemplate) {
    Files f;
    Ofn a(f, OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_SHOWHELP);
    a.o.lpfnHook = OpenHook;
    a.o.lpTemplateName = MAKEINTRESOURCEA(IDD_FILECUSTOM);
    a.o.lCustData = 99;
    HookSeen seen;
    g_hook = &seen;
    g_ofn = &a.o;
    testkit::Respond("pick a", [&] {
        char title[32];
        GetWindowTextA(testkit::ActiveDialog(), title, sizeof title);
        EXPECT_STREQ("Open Table", title);
        testkit::ChooseItem(lst1, "a.txt");
        testkit::PressButton(IDC_FILE_EXTRA);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("again", [] { testkit::PressButton(IDOK); });
    ASSERT_TRUE(GetOpenFileNameA(&a.o));
    g_hook = nullptr;
    EXPECT_TRUE(seen.init_got_ofn);
    EXPECT_EQ(2, seen.fileok);
    EXPECT_GE(seen.lbsel, 1);
    EXPECT_TRUE(seen.extra_checked);
    EXPECT_EQ(f.dir + "/a.txt", a.file);
}

UINT_PTR CALLBACK ExplorerHook(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        g_hook->init_got_ofn = reinterpret_cast<LPOPENFILENAMEA>(lp) == g_ofn;
        return TRUE;
    }
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR *>(lp)->code == CDN_FILEOK) {
        // Refused once, through DWL_MSGRESULT.
        SetWindowLongA(dlg, DWL_MSGRESULT, ++g_hook->fileok == 1);
        return TRUE;
    }
    return 0;
}

TEST(FileDialogs, ExplorerStyleHookSeesNotifications) {
    Files f;
    Ofn a(f, OFN_EXPLORER | OFN_ENABLEHOOK);
    a.o.lpfnHook = ExplorerHook;
    HookSeen seen;
    g_hook = &seen;
    g_ofn = &a.o;
    testkit::Respond("a", [] { testkit::ChooseFile("a.txt"); });
    testkit::Respond("again", [] { testkit::PressButton(IDOK); });
    ASSERT_TRUE(GetSaveFileNameA(&a.o));
    g_hook = nullptr;
    EXPECT_TRUE(seen.init_got_ofn);
    EXPECT_EQ(2, seen.fileok);
}

TEST(FileDialogs, SeveralFilesChosen) {
    Files f;
    Ofn a(f, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    testkit::Respond("a and b", [] {
        testkit::ChooseItem(lst1, "a.txt");
        testkit::KeyDown(VK_CONTROL);
        testkit::ChooseItem(lst1, "b.txt");
        testkit::KeyUp(VK_CONTROL);
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(GetOpenFileNameA(&a.o));
    EXPECT_EQ(f.dir + " a.txt b.txt", a.file);
    EXPECT_EQ(f.dir.size() + 1, a.o.nFileOffset);

    // The explorer style: the directory and the names, each ended by a NUL.
    Ofn b(f, OFN_ALLOWMULTISELECT | OFN_EXPLORER);
    testkit::Respond("a and b", [] {
        testkit::ChooseItem(lst1, "a.txt");
        testkit::KeyDown(VK_SHIFT);
        testkit::ChooseItem(lst1, "b.txt");
        testkit::KeyUp(VK_SHIFT);
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(GetOpenFileNameA(&b.o));
    EXPECT_EQ(f.dir + std::string("\0a.txt\0b.txt\0\0", 14), std::string(b.file, f.dir.size() + 14));
}

TEST(FileDialogs, FileTitle) {
    char buf[16];
    EXPECT_EQ(0, GetFileTitleA("C:\\data\\orders.dbf", buf, sizeof buf));
    EXPECT_STREQ("orders.dbf", buf);
    EXPECT_EQ(11, GetFileTitleA("/data/orders.dbf", buf, 4));
    EXPECT_EQ(-1, GetFileTitleA("/data/*.dbf", buf, sizeof buf));
}

} // namespace
