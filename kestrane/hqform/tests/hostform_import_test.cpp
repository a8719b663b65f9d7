// A host query's table opened in the running program: its driver (the test
// driver DBTHOSTQ.DLL, of the host-query kind) names a form file, which
// is imported as the document's report view and then deleted; a table
// whose driver names no form, and a text file of the delimited text
// driver, open as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/formview/objtable.h"
#include "kestrane/hqform/hostform_formats.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/winhooks.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;

// A line with fields put at their positions.
std::string At(std::string line, size_t position, const std::string &field) {
    if (line.size() < position + field.size())
        line.resize(position + field.size(), ' ');
    line.replace(position, field.size(), field);
    return line;
}
std::string Column(const std::string &type, const std::string &heading, const std::string &usage,
                   const std::string &edit) {
    std::string row = At("", 0, "C");
    row = At(row, 2, type), row = At(row, 10, heading), row = At(row, 51, usage), row = At(row, 59, "0");
    row = At(row, 66, "12"), row = At(row, 72, edit), row = At(row, 82, "DEFAULT"), row = At(row, 91, "DEFAULT");
    return row;
}
std::string TextRow(int number, const std::string &text) {
    return At(At(At(At("", 0, "R"), 2, std::to_string(number)), 7, "CENTER"), 14, text);
}

// The form of the sales: break on TOWN, NAME, the sum of AMOUNT, a page
// heading and a final text.
std::string SalesForm() {
    return "H QMF FORM\n"
           "T 1110 003 001\n" +
           Column("CHAR", "Town", "BREAK1", "C") + "\n" + Column("CHAR", "Name", "", "C") + "\n" +
           Column("NUMERIC", "Amount", "SUM", "L2") + "\n" + "T 1210 001 001\n" + TextRow(1, "Sales by town") + "\n" +
           "T 1410 001 001\n" + TextRow(1, "Total") + "\n" + "V 1402 001 1\n" + "E\n";
}

class HostFormImportTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        for (const char *f : {"zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        // The host query driver, under the name the program loads.
        fs::copy_file(fs::path(testkit::BuildBinDir()) / "hqthostq.so", fs::path(testkit::ProgramDir()) / "dbthostq.so",
                      fs::copy_options::overwrite_existing);
        dir_ = fs::path(testkit::TempDir()) / "hostquery";
        fs::create_directories(dir_);
        fs::copy_file(fs::path(KST_HQFORM_DATA) / "sales.hqt", dir_ / "sales.hqt",
                      fs::copy_options::overwrite_existing);
        form_ = dir_ / "sales.qcf";
        RunningProgramTest::SetUp();
    }
    void TearDown() override {
        unsetenv("KST_TEST_HOST_FORM");
        RunningProgramTest::TearDown();
        std::remove((testkit::ProgramDir() + "/dbthostq.so").c_str());
    }
    void WriteForm(const std::string &text) {
        std::ofstream(form_, std::ios::binary) << text;
        setenv("KST_TEST_HOST_FORM", form_.string().c_str(), 1);
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (uint16_t i = 1; ObjectAt(i); ++i) {
            DesignObject *o = ObjectAt(i);
            if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == 6)
                out.push_back(TextBlockText(TextBlockOf(o)));
        }
        return out;
    }
    static bool Has(const std::vector<std::string> &texts, const std::string &text) {
        for (const std::string &t : texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
    fs::path dir_, form_;
};

// The form becomes the report view shown, with its heading, and the form
// file is gone.
TEST_F(HostFormImportTest, AHostQuerysTableOpensAsTheReportOfItsForm) {
    WriteForm(SalesForm());
    ASSERT_TRUE(OpenDocumentFile((dir_ / "sales.hqt").string().c_str()));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc() && View());
    EXPECT_TRUE(View()->viewFlags & kViewKindReport);
    EXPECT_TRUE(Has(Texts(), "Sales by town"));
    EXPECT_FALSE(fs::exists(form_));
    // The document holds its first form and the report.
    EXPECT_EQ(JoinGetViewCount(Doc()->join), 2);
}

// The page number and date parts are made unless a heading line holds
// their item.
TEST_F(HostFormImportTest, HeadingItemsReplaceTheSeparateDateAndPageParts) {
    const struct Case {
        const char *heading;
        bool pagePart, datePart;
    } cases[] = {
        {"Sales by town", true, true},
        {"Sales page &PAGE", false, true},
        {"Sales of &DATE", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        std::string form = SalesForm();
        form.replace(form.find("Sales by town"), 13, c.heading);
        WriteForm(form);
        ASSERT_TRUE(OpenDocumentFile((dir_ / "sales.hqt").string().c_str()));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc() && View() && (View()->viewFlags & kViewKindReport));
        const std::vector<std::string> texts = Texts();
        const std::string date = StoredMarkerText(DateMarkerId, 1, DateDisplayFormatNumber(Doc()->join));
        int dateParts = 0;
        for (const std::string &t : texts)
            dateParts += t == date;
        EXPECT_EQ(Has(texts, "Page <<#>>"), c.pagePart) << ::testing::PrintToString(texts);
        EXPECT_EQ(dateParts, c.datePart ? 1 : 0) << ::testing::PrintToString(texts);
        EXPECT_EQ(Has(texts, "Sales"), true);
    }
}

// A form asking for a crosstab (ACROSS, GROUP and a summary) is laid out
// as a report of its group and summary columns: no box shows the across
// column's field, the group and the summary have theirs.
TEST_F(HostFormImportTest, ACrosstabFormBecomesAReportWithoutItsAcrossColumn) {
    WriteForm("H QMF FORM\nT 1110 003 001\n" + Column("CHAR", "Town", "GROUP", "C") + "\n" +
              Column("CHAR", "Name", "ACROSS", "C") + "\n" + Column("NUMERIC", "Amount", "SUM", "L2") + "\nE\n");
    ASSERT_TRUE(OpenDocumentFile((dir_ / "sales.hqt").string().c_str()));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc() && View() && (View()->viewFlags & kViewKindReport));
    std::vector<FieldID> shown;
    for (uint16_t i = 1; ObjectAt(i); ++i)
        if (DesignObject *o = ObjectAt(i); o->proc)
            if (const auto f = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)); f != 0)
                shown.push_back(f);
    auto has = [&shown](FieldID f) { return std::find(shown.begin(), shown.end(), f) != shown.end(); };
    EXPECT_TRUE(has(MakeFieldID(1, 1)));
    EXPECT_FALSE(has(MakeFieldID(1, 2)));
    EXPECT_FALSE(fs::exists(form_));
}

// When the import fails the new document goes again and the open fails
// with a message; the program goes on with the documents it had.
TEST_F(HostFormImportTest, AFailedImportClosesTheDocumentAndFailsTheOpen) {
    WriteForm(SalesForm());
    const int before = OpenDocumentCount();
    WindowHooks().tableDocumentShown = [](AJoin *) { return int32_t(1); };
    bool told = false;
    testkit::Respond("the message that the table cannot be opened", [&told] {
        told = true;
        testkit::PressButton(IDOK);
    });
    EXPECT_FALSE(OpenDocumentFile((dir_ / "sales.hqt").string().c_str()));
    testkit::PumpUntilIdle();
    EXPECT_TRUE(told);
    EXPECT_EQ(OpenDocumentCount(), before);
    EXPECT_TRUE(fs::exists(form_));
}

// A form file that cannot be read is an empty form: the design step still
// makes a report view, and a name that is no file stays. A table whose driver names no form opens with its
// form only.
TEST_F(HostFormImportTest, AMissingFormStillMakesAViewAndNoNameMakesNone) {
    setenv("KST_TEST_HOST_FORM", (dir_ / "absent.qcf").string().c_str(), 1);
    ASSERT_TRUE(OpenDocumentFile((dir_ / "sales.hqt").string().c_str()));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc() && View());
    EXPECT_TRUE(View()->viewFlags & kViewKindReport);
    EXPECT_EQ(JoinGetViewCount(Doc()->join), 2);

    // A name that is no regular file reads as an empty form too, and is
    // never deleted.
    const fs::path folder = dir_ / "folder.qcf";
    fs::create_directories(folder);
    setenv("KST_TEST_HOST_FORM", folder.string().c_str(), 1);
    ASSERT_TRUE(OpenDocumentFile((dir_ / "sales.hqt").string().c_str()));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc() && View());
    EXPECT_TRUE(View()->viewFlags & kViewKindReport);
    EXPECT_TRUE(fs::is_directory(folder));

    unsetenv("KST_TEST_HOST_FORM");
    ASSERT_TRUE(OpenDocumentFile((dir_ / "sales.hqt").string().c_str()));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc() && View());
    EXPECT_FALSE(View()->viewFlags & kViewKindReport);
    EXPECT_EQ(JoinGetViewCount(Doc()->join), 1);
}

// Without the host query driver: a text file opens through the delimited
// text driver, which names no form, so nothing is imported and a form file
// named by the environment stays.
class TextTableOpenTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        for (const char *f : {"zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
    }
    void TearDown() override {
        unsetenv("KST_TEST_HOST_FORM");
        RunningProgramTest::TearDown();
    }
};

TEST_F(TextTableOpenTest, ATextFileOpensWithoutAnImport) {
    const fs::path dir = fs::path(testkit::TempDir()) / "texttable";
    fs::create_directories(dir);
    const fs::path form = dir / "towns.qcf";
    std::ofstream(form) << SalesForm();
    setenv("KST_TEST_HOST_FORM", form.string().c_str(), 1);
    std::ofstream(dir / "towns.txt") << "Bonn,10\nUlm,7\n";
    ASSERT_TRUE(OpenDocumentFile((dir / "towns.txt").string().c_str()));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc() && View());
    EXPECT_FALSE(View()->viewFlags & kViewKindReport);
    EXPECT_EQ(JoinGetViewCount(Doc()->join), 1);
    EXPECT_TRUE(fs::exists(form));
}

} // namespace
