// Saved import mappings run only from the folder of saved imports: a
// missing file, a file elsewhere (also in a folder whose name differs only in
// case), a link out of the folder and a name that climbs out of it with ".."
// are refused with their messages. What an import tells through the
// document core's hooks: a value the table cannot take (asked at the
// first, counted at the end) and a table that could not be altered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/datadlg/exchange_hooks.h"
#include "kestrane/datadlg/savefile.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/tests/box_texts.h"
#include "platform/testkit/testkit.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_ran;
int32_t RecordRun(const char *path, const char *, HWND) {
    g_ran.push_back(path);
    return 1;
}

TEST(SavedImport, OnlyFromTheFolderOfSavedImports) {
    ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
    g_ran.clear();
    runSavedImport = RecordRun;
    const fs::path root = testkit::TempDir();
    const fs::path saved = root / "saved", other = root / "other", shouted = root / "SAVED";
    fs::create_directories(saved);
    fs::create_directories(other);
    fs::create_directories(shouted); // another folder on a disk that tells case apart
    for (const fs::path &p : {saved / "in.mpr", other / "out.mpr", shouted / "in.mpr"})
        std::ofstream(p) << "x";
    fs::create_symlink(other / "out.mpr", saved / "link.mpr");
    SetSecondaryDataDirectory(saved.string().c_str());

    struct Case {
        std::string path;
        int32_t result;
        const char *told; // a word of the message, or null
    };
    const Case cases[] = {
        {(saved / "in.mpr").string(), 1, nullptr},
        {(saved / "gone.mpr").string(), 0, "cannot be found"},
        {(other / "out.mpr").string(), 0, "not in the folder"},
        {(saved / "link.mpr").string(), 0, "not in the folder"},
        {(shouted / "in.mpr").string(), 0, "not in the folder"},
        {(saved / ".." / "other" / "out.mpr").string(), 0, "not in the folder"},
    };
    for (const Case &c : cases) {
        Boxes().clear();
        EXPECT_EQ(RunSavedImport(c.path.c_str(), "target"), c.result) << c.path;
        if (c.told) {
            ASSERT_EQ(Boxes().size(), 1u) << c.path;
            EXPECT_NE(Boxes()[0].find(c.told), std::string::npos) << Boxes()[0];
        } else {
            EXPECT_TRUE(Boxes().empty()) << c.path;
        }
    }
    EXPECT_EQ(g_ran, (std::vector<std::string>{(saved / "in.mpr").string()}));
    runSavedImport = nullptr;
    datadlg_test::StopDialogShell();
}

class ExchangeHooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        InstallExchangeHooks();
    }
    void TearDown() override {
        StructureHooksTable() = StructureHooks{};
        datadlg_test::StopDialogShell();
    }
};

TEST_F(ExchangeHooksTest, UnconvertedValuesAndFailedAltersAreToldInWords) {
    const StructureHooks &h = StructureHooksTable();
    ASSERT_TRUE(h.stopAtUnconverted && h.unconvertedLeftBlank && h.reportDbError);
    UnconvertedValues first;
    first.count = 1;
    first.firstRecord = 3;
    first.field = "SINCE";
    first.text = "someday";
    first.file = "export.csv";
    // The recorded box answers OK, which is no Yes: the import stops.
    EXPECT_TRUE(h.stopAtUnconverted(nullptr, first));
    UnconvertedValues all = first;
    all.count = 4;
    h.unconvertedLeftBlank(nullptr, all);
    h.reportDbError(nullptr, kAlterFailed, "people.dbf");
    ASSERT_EQ(Boxes().size(), 3u);
    for (const char *word : {"Record 3", "export.csv", "someday", "SINCE"})
        EXPECT_NE(Boxes()[0].find(word), std::string::npos) << Boxes()[0];
    for (const char *word : {"4 values", "record 3", "SINCE"})
        EXPECT_NE(Boxes()[1].find(word), std::string::npos) << Boxes()[1];
    EXPECT_NE(Boxes()[2].find("people.dbf could not be changed"), std::string::npos) << Boxes()[2];
}

} // namespace
