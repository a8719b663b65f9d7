// Script templates: descriptions from their comment lines, the folder's
// list, and the chooser (OK with the chosen text; no templates: no OK).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kestrane/macro/scripthost/runtime_callback.h"
#include "kestrane/macro/scripthost/script_templates.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_ids.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

TEST(ScriptTemplates, DescriptionsComeFromTheFirstOrThirdLine) {
    struct Case {
        std::string head;
        std::string description;
    };
    const Case cases[] = {
        {"'Shows a greeting\r\nSub Main\r\n", "Shows a greeting"},
        {"Sub Main\n' not this one\n'Counts the records\n", "Counts the records"},
        {"Sub Main\nEnd Sub\nx = 1\n", ""},
        {"", ""},
        // Only the first 512 bytes count.
        {"x\n" + std::string(520, ' ') + "\n'late\n", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TemplateDescription(c.head), c.description) << c.head;
}

class TemplateChooserTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        StartWith(false);
        folder_ = testkit::ProgramDir() + "/" + kScriptTemplateFolder;
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        ScriptHostTest::TearDown();
    }
    std::string folder_;
};

TEST_F(TemplateChooserTest, NoTemplatesLeaveOnlyCancel) {
    bool okEnabled = true;
    testkit::Respond("the template chooser", [&] {
        okEnabled = IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), IDOK));
        testkit::KeyPress(VK_ESCAPE);
    });
    std::string text = "left";
    EXPECT_EQ(ChooseScriptTemplate(&text), 2);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(text, "");
}

TEST_F(TemplateChooserTest, OkGivesTheChosenTemplatesText) {
    const std::string only = "'Greets\nSub Main\n    MsgBox \"Hello\"\nEnd Sub\n";
    ASSERT_TRUE(testkit::WriteFile(folder_ + "/GREET.TPL", only));
    ASSERT_TRUE(testkit::WriteFile(folder_ + "/PLAIN.TPL", "Sub Main\nEnd Sub\n"));
    std::vector<ScriptTemplate> templates = ListScriptTemplates(folder_);
    ASSERT_EQ(templates.size(), 2u);
    for (const ScriptTemplate &t : templates)
        EXPECT_EQ(t.description, t.path.find("GREET") != std::string::npos ? "Greets" : t.path);

    std::string listed;
    testkit::Respond("the template chooser", [&] {
        HWND list = GetDlgItem(testkit::ActiveDialog(), IDC_SCRIPT_TEMPLATE_LIST);
        char item[300] = {};
        SendMessageA(list, LB_GETTEXT, 0, LPARAM(item));
        listed = item;
        testkit::KeyPress(VK_RETURN);
    });
    std::string text;
    EXPECT_EQ(ChooseScriptTemplate(&text), 1);
    // The first item is selected at the start.
    EXPECT_EQ(listed, templates[0].description);
    EXPECT_EQ(text, templates[0].description == "Greets" ? only : std::string("Sub Main\nEnd Sub\n"));
}

// The runtime's request 43: the chosen template's text goes to the runtime
// for the module's editor; Cancel, or an empty template, sends nothing.
TEST_F(TemplateChooserTest, TheChosenTextGoesToTheRuntime) {
    const std::string text = "'Empty Sub\nSub Main\nEnd Sub\n";
    ASSERT_TRUE(testkit::WriteFile(folder_ + "/MAIN.TPL", text));
    auto inserts = [] {
        int n = 0;
        for (const std::string &line : JournalLines())
            n += line.rfind("runtime insert ", 0) == 0;
        return n;
    };
    int key = 0;
    testkit::Respond("the template chooser", [] { testkit::KeyPress(VK_ESCAPE); });
    EXPECT_EQ(ScriptRuntimeCallback(ScriptRuntime(), &key, kRuntimeInsertTemplate, 0, nullptr), 0);
    EXPECT_EQ(inserts(), 0);
    testkit::Respond("the template chooser", [] { testkit::KeyPress(VK_RETURN); });
    EXPECT_EQ(ScriptRuntimeCallback(ScriptRuntime(), &key, kRuntimeInsertTemplate, 0, nullptr), 0);
    std::vector<std::string> lines = JournalLines();
    EXPECT_GE(FindLine(lines, "runtime insert " + std::to_string(text.size()) + " bytes"), 0);

    ASSERT_TRUE(testkit::WriteFile(folder_ + "/MAIN.TPL", ""));
    testkit::Respond("the template chooser", [] { testkit::KeyPress(VK_RETURN); });
    ScriptRuntimeCallback(ScriptRuntime(), &key, kRuntimeInsertTemplate, 0, nullptr);
    EXPECT_EQ(inserts(), 1) << "an empty template inserts nothing";
}

} // namespace
} // namespace scripthost_test
