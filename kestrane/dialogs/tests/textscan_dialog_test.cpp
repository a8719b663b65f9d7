// Find and replace over a form in browse: Replace All across every record
// changes exactly the fields that hold the text and counts them; match
// case and whole text; read-only fields stay; Cancel in the progress
// dialog stops without a result; nothing found says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrane/dialogs/textscan_dialog.h"
#include "kestrane/formview/tests/textscan_fixture.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

namespace {

using namespace textscan_test;

// The message boxes shown (text, caption), and the answer to the Replace
// All question.
struct ScanBoxes {
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    int confirm = IDYES;
    int asked = 0;
};
ScanBoxes g_scanBoxes;

int RecordScanBox(HWND, const char *text, const char *caption, UINT style) {
    if ((style & MB_TYPEMASK) == MB_YESNO) {
        ++g_scanBoxes.asked;
        return g_scanBoxes.confirm;
    }
    g_scanBoxes.texts.push_back(text ? text : "");
    g_scanBoxes.captions.push_back(caption ? caption : "");
    return IDOK;
}

class TextScanDialogTest : public TextScanFormTest {
  protected:
    void SetUp() override {
        TextScanFormTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        kept_ = MessageHooks();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = RecordScanBox;
        g_scanBoxes = ScanBoxes{};
    }
    void TearDown() override {
        MessageHooks() = kept_;
        testkit::ClearResponses();
        TextScanFormTest::TearDown();
    }
    // The set-up dialog filled in: the text, the replacement, the range's
    // radio button and the option boxes, then the button pressed.
    static void FillIn(const std::string &find, const std::string &with, int range, bool matchCase, bool whole,
                       int button) {
        testkit::TypeInto(kFindReplaceFindText, find);
        testkit::TypeInto(kFindReplaceReplacement, with);
        testkit::PressButton(range);
        if (matchCase)
            testkit::PressButton(kFindReplaceMatchCase);
        if (whole)
            testkit::PressButton(kFindReplaceWholeText);
        testkit::PressButton(button);
    }
    ShellMessageHooks kept_{};
};

// Replace All across every record (the range of every record, or of the
// current field in every record): exactly the fields holding the text
// change, and the result box counts them.
TEST_F(TextScanDialogTest, ReplaceAllChangesExactlyTheFieldsThatHoldTheText) {
    const struct {
        const char *what;
        const char *find, *with;
        int range;
        bool matchCase, whole, readOnlyName;
        uint16_t focus; // the object with the focus (0 none)
        std::vector<std::string> stored;
        std::string result;
    } cases[] = {
        {"any case, every record",
         "O",
         "0",
         112,
         false,
         false,
         false,
         0,
         {"Ada|first mem0", "B0b|", "Cy|"},
         "2 occurrences were replaced."},
        {"match case",
         "B",
         "R",
         112,
         true,
         false,
         false,
         0,
         {"Ada|first memo", "Rob|", "Cy|"},
         "One occurrence was replaced."},
        {"match case finds no lower case",
         "MEMO",
         "x",
         112,
         true,
         false,
         false,
         0,
         {"Ada|first memo", "Bob|", "Cy|"},
         "The text was not found."},
        {"whole text",
         "bob",
         "Robert",
         112,
         false,
         true,
         false,
         0,
         {"Ada|first memo", "Robert|", "Cy|"},
         "One occurrence was replaced."},
        {"whole text is not a part",
         "memo",
         "x",
         112,
         false,
         true,
         false,
         0,
         {"Ada|first memo", "Bob|", "Cy|"},
         "The text was not found."},
        {"a read-only field stays",
         "a",
         "4",
         112,
         false,
         false,
         true,
         0,
         {"Ada|first memo", "Bob|", "Cy|"},
         "The text was not found."},
        {"the focus field in every record",
         "o",
         "0",
         113,
         false,
         false,
         false,
         1,
         {"Ada|first memo", "B0b|", "Cy|"},
         "One occurrence was replaced."},
        {"a memo beside a read-only field",
         "i",
         "I",
         112,
         false,
         false,
         true,
         0,
         {"Ada|fIrst memo", "Bob|", "Cy|"},
         "One occurrence was replaced."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Fresh());
        SetReadOnly(kCustName, c.readOnlyName);
        doc_.focusObject = c.focus;
        g_scanBoxes = ScanBoxes{};
        testkit::Respond(c.what,
                         [&c] { FillIn(c.find, c.with, c.range, c.matchCase, c.whole, kFindReplaceReplaceAll); });
        RunTextScanDialog(kScanBrowse);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(g_scanBoxes.asked, 1);
        EXPECT_EQ(g_scanBoxes.texts, (std::vector<std::string>{c.result}));
        EXPECT_EQ(g_scanBoxes.captions, (std::vector<std::string>{"Find and Replace"}));
        EXPECT_EQ(Stored(), c.stored);
    }
}

// Find stops at the first occurrence; Cancel in the progress dialog ends
// the search without a result box and without a change. No to the Replace
// All question leaves the set-up dialog open.
TEST_F(TextScanDialogTest, CancelStopsWithoutAResult) {
    bool progressShown = false;
    testkit::Respond("find o", [] { FillIn("o", "0", 112, false, false, kFindReplaceFind); });
    testkit::Respond("cancel at the first occurrence", [&progressShown] {
        progressShown = testkit::ControlText(kFindReplaceFindText) == "o";
        testkit::PressButton(kFindReplaceCancel);
    });
    RunTextScanDialog(kScanBrowse);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(g_scanBoxes.texts.empty());

    g_scanBoxes.confirm = IDNO;
    testkit::Respond("replace all, then No", [] { FillIn("o", "0", 112, false, false, kFindReplaceReplaceAll); });
    testkit::Respond("cancel the set-up", [] { testkit::PressButton(kFindReplaceCancel); });
    RunTextScanDialog(kScanBrowse);
    EXPECT_EQ(g_scanBoxes.asked, 1);
    EXPECT_TRUE(g_scanBoxes.texts.empty());
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Ada|first memo", "Bob|", "Cy|"}));
}

// Find Next past every occurrence ends with the search-ended text, not a
// count; Replace on one of them changes that one alone.
TEST_F(TextScanDialogTest, FindNextAndReplaceOneByOne) {
    testkit::Respond("find o", [] { FillIn("o", "0", 112, false, false, kFindReplaceFind); });
    testkit::Respond("skip the memo's o", [] { testkit::PressButton(kFindReplaceFind); });
    testkit::Respond("replace Bob's o", [] { testkit::PressButton(kFindReplaceReplace); });
    RunTextScanDialog(kScanBrowse);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(g_scanBoxes.texts, (std::vector<std::string>{"The search has finished."}));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Ada|first memo", "B0b|", "Cy|"}));
}

} // namespace
