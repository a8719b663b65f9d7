// A new document from a template: numbered names, the name list of the
// conflict question, and a template of two tables (ORDERS with its memo
// file, ITEMS) made into a document in the work folder: beside files of
// the same names (new names, replace, cancel) and with a copy that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestrane/datadlg/template_doc.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/datadlg/tests/document_files.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/settings.h"

namespace {

using structure_test::Column;

TEST(RenamePath, FolderAndNumber) {
    const struct {
        const char *folder;
        const char *path;
        const char *number;
        const char *renamed;
    } cases[] = {
        {"/t/", "/tpl/ORDERS.DBF", "1", "/t/ORDERS1.DBF"},
        {"/t", "/tpl/ORDERS.DBT", nullptr, "/t/ORDERS.DBT"},
        {nullptr, "/d/CUSTOMERS.DBF", "12", "/d/CUSTOM12.DBF"},
        {nullptr, "/d/ABCDEFGH.DBF", "1", "/d/ABCDEFG1.DBF"},
        {nullptr, "/d/ABCDEFG.DBF", "12", "/d/ABCDEFG12.DBF"},
        {nullptr, "/d/ORDERS", "3", "/d/ORDERS3"}, // no extension: the number goes last
        {"/t/", "ITEMS.DBF", "", "/t/ITEMS.DBF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RenamePath(c.folder, c.path, c.number), c.renamed) << c.path;
}

class TemplateDocumentTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        CreateDirectoryA(Path("tpl").c_str(), nullptr);
        CreateDirectoryA(Path("work").c_str(), nullptr);
        SetWorkDirectory((Path("work") + "/").c_str());
        ASSERT_NO_FATAL_FAILURE(Create("tpl/ORDERS.DBF",
                                       {Column("ID", kFieldNumber, 8), Column("NOTE", kFieldMemo, 10)},
                                       {{{"ID", "1"}, {"NOTE", "first"}}}));
        ASSERT_NO_FATAL_FAILURE(Create("tpl/ITEMS.DBF", {Column("ID", kFieldNumber, 8)}, {{{"ID", "5"}}}));
        ASSERT_TRUE(Exists(Path("tpl/ORDERS.DBT")));
        // The template: a document of the two tables.
        ASSERT_NO_FATAL_FAILURE(SaveTemplate("tpl/Sales.mpr", {"tpl/ORDERS.DBF", "tpl/ITEMS.DBF"}));
    }
    // Writes a template document of tables at name (paths in the test folder).
    void SaveTemplate(const std::string &name, const std::vector<std::string> &tables) {
        join_ = CreateDocumentJoin(Path(name).c_str(), 0);
        ASSERT_NE(join_, nullptr);
        for (size_t i = 0; i < tables.size(); ++i)
            ASSERT_EQ(AddTable(tables[i]), TableID(i + 1));
        ADocumentFile doc;
        doc.join = join_;
        ASSERT_EQ(SaveDocumentFile(&doc, Path(name).c_str()), 0);
        doc.join = nullptr;
        JoinFree(join_, 1);
        join_ = nullptr;
    }
    void TearDown() override {
        TablesTest::TearDown();
        datadlg_test::StopDialogShell();
    }
    static std::vector<std::string> FilesIn(const std::string &dir) { return datadlg_test::FolderFiles(dir); }
    static std::vector<std::string> TablesOf(const std::string &path) { return datadlg_test::DocumentTablePaths(path); }
};

TEST_F(TemplateDocumentTest, NameListsOfTheQuestion) {
    const std::string sep = std::string(1, IntlListSeparator()) + " ";
    const std::string andText = LoadTextString(kTextNameListAnd), orText = LoadTextString(kTextNameListOr);
    ASSERT_FALSE(andText.empty());
    const struct {
        std::vector<std::string> names;
        uint32_t options;
        std::string list;
    } cases[] = {
        {{}, kNameListAnd, ""},
        {{"A"}, kNameListAnd, "A"},
        {{"A", "B", "C"}, kNameListAnd, "A" + sep + "B " + andText + " C"},
        {{"A", "B"}, 0, "A " + orText + " B"},
        {{"A", "B"}, kNameListQuoted | kNameListPlain, "\"A\"" + sep + "\"B\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JoinNameList(c.names, c.options), c.list) << c.list;
}

TEST_F(TemplateDocumentTest, NewDocumentInTheWorkFolder) {
    std::string created;
    ASSERT_EQ(CreateDocumentFromTemplate(Path("tpl/Sales.mpr").c_str(), nullptr, &created), 1)
        << (Boxes().empty() ? "" : Boxes()[0]);
    EXPECT_EQ(created, Path("work/sales.ksr"));
    EXPECT_EQ(FilesIn(Path("work")), (std::vector<std::string>{"ITEMS.DBF", "ORDERS.DBF", "ORDERS.DBT", "sales.ksr"}));
    EXPECT_EQ(TablesOf(created), (std::vector<std::string>{Path("work/ORDERS.DBF"), Path("work/ITEMS.DBF")}));
    EXPECT_EQ(Read(Path("work/ORDERS.DBF"))[0].at("NOTE"), "first");
    // The template is left as it was.
    EXPECT_EQ(TablesOf(Path("tpl/Sales.mpr")),
              (std::vector<std::string>{Path("tpl/ORDERS.DBF"), Path("tpl/ITEMS.DBF")}));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

TEST_F(TemplateDocumentTest, ExistingFilesAskFirst) {
    struct Case {
        const char *name;
        int button;
        int32_t result;
        std::vector<std::string> files;
    } cases[] = {
        {"cancel", 104, 0, {"ORDERS.DBF"}},
        {"new names", 102, 1, {"ITEMS1.DBF", "ORDERS.DBF", "ORDERS1.DBF", "ORDERS1.DBT", "sales1.ksr"}},
        {"replace", 103, 1, {"ITEMS.DBF", "ORDERS.DBF", "ORDERS.DBT", "sales.ksr"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &f : FilesIn(Path("work")))
            DeleteFileA(Path("work/" + f).c_str());
        ASSERT_TRUE(CopyFileA(Path("tpl/ITEMS.DBF").c_str(), Path("work/ORDERS.DBF").c_str(), FALSE));
        std::string names;
        testkit::Respond("the question", [&] {
            names = testkit::ControlText(101);
            testkit::PressButton(c.button);
        });
        std::string created;
        EXPECT_EQ(CreateDocumentFromTemplate(Path("tpl/Sales.mpr").c_str(), nullptr, &created), c.result);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_NE(names.find("ORDERS.DBF"), std::string::npos) << names;
        EXPECT_EQ(names.find("ITEMS"), std::string::npos) << names;
        EXPECT_EQ(FilesIn(Path("work")), c.files);
        if (c.button == 102) {
            EXPECT_EQ(TablesOf(created), (std::vector<std::string>{Path("work/ORDERS1.DBF"), Path("work/ITEMS1.DBF")}));
        }
        if (c.button == 103) {
            EXPECT_EQ(Read(Path("work/ORDERS.DBF")).size(), 1u);
        }
    }
}

TEST_F(TemplateDocumentTest, AFailedCopyRemovesEveryCopy) {
    // The third file (the second table) cannot be copied: a folder has its
    // name in the target folder.
    ASSERT_TRUE(CreateDirectoryA(Path("work/ITEMS.DBF").c_str(), nullptr));
    std::string created;
    EXPECT_EQ(CreateDocumentFromTemplate(Path("tpl/Sales.mpr").c_str(), Path("work/new.ksr").c_str(), &created), 0);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(FilesIn(Path("work")), std::vector<std::string>{"ITEMS.DBF"});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("ITEMS.DBF could not be copied"), std::string::npos) << Boxes()[0];
}

// A template of three tables whose third cannot be copied whole (a folder
// has the name of its memo file): the copies of all three go again.
TEST_F(TemplateDocumentTest, AFailureOnTheThirdTableRemovesTheCopiesOfAllThree) {
    ASSERT_NO_FATAL_FAILURE(Create("tpl/NOTES.DBF", {Column("ID", kFieldNumber, 8), Column("TEXT", kFieldMemo, 10)},
                                   {{{"ID", "1"}, {"TEXT", "memo"}}}));
    ASSERT_NO_FATAL_FAILURE(SaveTemplate("tpl/Three.mpr", {"tpl/ORDERS.DBF", "tpl/ITEMS.DBF", "tpl/NOTES.DBF"}));
    ASSERT_TRUE(CreateDirectoryA(Path("work/NOTES.DBT").c_str(), nullptr));
    std::string created;
    EXPECT_EQ(CreateDocumentFromTemplate(Path("tpl/Three.mpr").c_str(), Path("work/new.ksr").c_str(), &created), 0);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(FilesIn(Path("work")), std::vector<std::string>{"NOTES.DBT"});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("NOTES.DBT could not be copied"), std::string::npos) << Boxes()[0];
}

} // namespace
