// Network files in the running program with the stand-in network library
// (its remote location a folder): the save options choose the save kind and
// the document type offered, a stored kind preselects its entry, the saved
// document lands in the remote folder, and a second open of one remote file
// keeps it under an "INT" name of its own and says so. Remote names never
// lead out of the working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/services/net_files.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

namespace fs = std::filesystem;

// Controls of the stand-in's dialogs.
constexpr int kStandInList = 100, kStandInName = 101;

bool IsCompoundFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, sizeof magic);
    return in && std::string(magic, 8) == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

class NetFilesTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        // The bars' modules too: a missing one is reported in a box.
        for (const char *f : {"zvneto01.so", "zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
        dir_ = fs::path(testkit::TempDir()) / "net";
        remote_ = dir_ / "remote";
        work_ = dir_ / "work";
        fs::create_directories(remote_);
        fs::create_directories(work_);
        ASSERT_TRUE(WritePrivateProfileStringA("Network", "Folder", remote_.string().c_str(), "zvneto01.ini"));
        SetWorkDirectory(work_.string().c_str());
        fs::copy_file(fs::path(KST_DOCUMENT_CORE_DATA) / "Customers.dbf", dir_ / "Customers.dbf",
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(OpenDocumentFile((dir_ / "Customers.dbf").string().c_str()));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc());
    }
    void TearDown() override {
        UnloadNetLibrary();
        RunningProgramTest::TearDown();
    }
    static uint16_t OfferedIndex() {
        char list[64] = {};
        uint16_t index = 9;
        NetTypeListCallBack(nullptr, list, nullptr, &index);
        return index;
    }

    fs::path dir_, remote_, work_;
};

TEST_F(NetFilesTest, SaveKindsAndTheTypeOffered) {
    ASSERT_EQ(LoadNetLibrary(), 1);
    ASSERT_TRUE(FindCommand(IDM_NET_SAVE)->enabled(IDM_NET_SAVE));
    struct Case {
        int item; // 0: the box cleared
        uint32_t kind;
        uint16_t index;
    } cases[] = {
        {0, 5, 1}, {709, 5, 1}, {710, 4, 0}, {711, 3, 0}, {712, 2, 0}, {713, 1, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const std::string name = "case" + std::to_string(n++) + ".KSR";
        testkit::Respond("options", [&c] {
            HWND dialog = testkit::ActiveDialog();
            if (c.item == 0) {
                if (IsDlgButtonChecked(dialog, kNetSaveKindBox) == BST_CHECKED)
                    testkit::PressButton(kNetSaveKindBox);
            } else {
                if (IsDlgButtonChecked(dialog, kNetSaveKindBox) != BST_CHECKED)
                    testkit::PressButton(kNetSaveKindBox);
                HWND kinds = GetDlgItem(dialog, kNetSaveKinds);
                for (LRESULT i = 0; i < SendMessageA(kinds, CB_GETCOUNT, 0, 0); ++i)
                    if (SendMessageA(kinds, CB_GETITEMDATA, WPARAM(i), 0) == c.item)
                        SendMessageA(kinds, CB_SETCURSEL, WPARAM(i), 0);
            }
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the network library's save", [&name] {
            testkit::TypeInto(kStandInName, name);
            testkit::KeyPress(VK_RETURN); // the library's default button
        });
        EXPECT_EQ(SaveDocumentToNetwork(), 0);
        EXPECT_EQ(OfferedIndex(), c.index);
        EXPECT_TRUE(IsCompoundFile(remote_ / name)) << name;
    }
    // Nothing of the saves is left in the temporary directory.
    char temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    for (const auto &entry : fs::directory_iterator(temp))
        EXPECT_NE(entry.path().filename().string().rfind("INT", 0), 0u) << entry.path();
}

TEST_F(NetFilesTest, AStoredKindSelectsItsEntry) {
    struct Case {
        uint32_t storedKind;
        LRESULT selected;
    } cases[] = {{4, 709}, {2, 711}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedKind);
        ADocumentFile *doc = FindOpenDocument(Doc()->join);
        ASSERT_NE(doc, nullptr);
        doc->settings.saveOptionWord = c.storedKind << 16;
        LRESULT selected = 0;
        testkit::Respond("look and cancel", [&selected] {
            HWND kinds = GetDlgItem(testkit::ActiveDialog(), kNetSaveKinds);
            const LRESULT at = SendMessageA(kinds, CB_GETCURSEL, 0, 0);
            selected = at >= 0 ? SendMessageA(kinds, CB_GETITEMDATA, WPARAM(at), 0) : -1;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(SaveDocumentToNetwork(), kNetUnavailable);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(NetFilesTest, ASecondOpenKeepsTheFileUnderANewName) {
    testkit::Respond("options", [] { testkit::PressButton(IDOK); });
    testkit::Respond("save", [] {
        testkit::TypeInto(kStandInName, "Shared.KSR");
        testkit::KeyPress(VK_RETURN);
    });
    ASSERT_EQ(SaveDocumentToNetwork(), 0);
    ASSERT_TRUE(fs::exists(remote_ / "Shared.KSR"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        testkit::Respond("choose", [] {
            testkit::ChooseItem(kStandInList, "Shared.KSR");
            testkit::KeyPress(VK_RETURN);
        });
        std::string told;
        if (round == 1)
            testkit::Respond("told", [&told] {
                // The program's message box: its texts are its children's.
                for (HWND c = GetWindow(testkit::ActiveDialog(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                    char text[512] = {};
                    GetWindowTextA(c, text, sizeof text);
                    told += text;
                }
                testkit::PressButton(IDOK);
            });
        EXPECT_EQ(OpenNetworkFile(), 0);
        testkit::PumpUntilIdle();
        if (round == 1) {
            EXPECT_NE(told.find("Shared.KSR"), std::string::npos) << told;
            EXPECT_NE(told.find("INT"), std::string::npos) << told;
        }
    }
    int copies = 0, renamed = 0;
    for (const auto &entry : fs::directory_iterator(work_)) {
        const std::string name = entry.path().filename().string();
        if (name == "Shared.KSR")
            ++copies;
        if (name.rfind("INT", 0) == 0) {
            ++renamed;
            EXPECT_EQ(entry.path().extension().string(), ".KSR");
            EXPECT_TRUE(IsCompoundFile(entry.path()));
        }
        EXPECT_EQ(name.rfind("NET", 0), std::string::npos) << "the retrieved copy is moved, not left";
    }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(renamed, 1);
}

TEST(NetFileName, RemoteNamesStayInTheWorkingDirectory) {
    struct Case {
        const char *remote, *name;
    } cases[] = {
        {"a/../../x.KST", "x.KST"},
        {"server\\share\\y.KSR", "y.KSR"},
        {"plain.KST", "plain.KST"},
        {"a/..", ""},
        {"a\\.", ""},
        {"dir/", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NetFileName(c.remote), c.name) << c.remote;
}

} // namespace
