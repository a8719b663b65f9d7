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
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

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

namespace {

// The field being typed in, range 1: only its selection is searched (an
// occurrence starting past the selection's end is not found), the walk
// moves one byte at a time, a replacement goes into the editor and the
// search goes on right after it.
TEST_F(TextScanDialogTest, TheSelectionOfTheFieldBeingTypedIn) {
    const struct {
        const char *what;
        const char *text;
        int selStart, selEnd;
        const char *find, *with;
        std::vector<int> buttons; // the set-up's button, then the progress dialog's
        const char *typed;
        std::string result;
    } cases[] = {
        {"past the selection",
         "one two one",
         0,
         7,
         "one",
         "1",
         {kFindReplaceReplaceAll},
         "1 two one",
         "One occurrence was replaced."},
        {"overlapping occurrences",
         "aaa",
         0,
         3,
         "aa",
         "b",
         {kFindReplaceFind, kFindReplaceFind, kFindReplaceFind},
         "aaa",
         "The search has finished."},
        {"on after a replacement",
         "aaa",
         0,
         3,
         "aa",
         "b",
         {kFindReplaceFind, kFindReplaceReplace},
         "ba",
         "The search has finished."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HWND editor =
            CreateWindowExA(0, "EDIT", c.text, WS_POPUP, 0, 0, 200, 20, HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(editor);
        SendMessageA(editor, EM_SETSEL, WPARAM(c.selStart), LPARAM(c.selEnd));
        doc_.focusObject = 1; // NAME
        doc_.focusEditWindow = editor;
        g_scanBoxes = ScanBoxes{};
        testkit::Respond("set-up",
                         [&c] { FillIn(c.find, c.with, kFindReplaceRangeFirst, false, false, c.buttons[0]); });
        for (size_t i = 1; i < c.buttons.size(); ++i)
            testkit::Respond("progress", [button = c.buttons[i]] { testkit::PressButton(button); });
        RunTextScanDialog(kScanBrowse);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        char typed[64] = {};
        GetWindowTextA(editor, typed, sizeof typed);
        EXPECT_STREQ(typed, c.typed);
        EXPECT_EQ(g_scanBoxes.texts, (std::vector<std::string>{c.result}));
        doc_.focusObject = 0;
        doc_.focusEditWindow = HWND();
        DestroyWindow(editor);
    }
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Ada|first memo", "Bob|", "Cy|"})) << "typing is not stored";
}

// The set-up dialog's ranges by origin: range 2's caption, which ranges
// can be chosen or are shown, the memo-only box, and the range checked.
TEST_F(TextScanDialogTest, TheRangesOfferedByOrigin) {
    struct Seen {
        std::string range2;
        bool firstEnabled, thirdShown, fourthShown, fourthEnabled, optionShown, optionEnabled;
        int checked;
    };
    auto Describe = [](const Seen &s) {
        return s.range2 + " " + std::to_string(s.firstEnabled) + std::to_string(s.thirdShown) +
               std::to_string(s.fourthShown) + std::to_string(s.fourthEnabled) + std::to_string(s.optionShown) +
               std::to_string(s.optionEnabled) + " " + std::to_string(s.checked);
    };
    const struct {
        const char *what;
        uint16_t origin;
        uint16_t focus;
        uint16_t viewFlags;
        Seen seen;
    } cases[] = {
        {"browse, no field", kScanBrowse, 0, 0, {"The current &record", false, true, true, false, true, true, 111}},
        {"browse, a field", kScanBrowse, 1, 0, {"The current &record", true, true, true, true, true, false, 110}},
        {"browse, a record list",
         kScanBrowse,
         1,
         0x0200,
         {"The &whole view", false, false, false, true, true, true, 112}},
        {"design", kScanDesign, 0, 0, {"&All text objects", false, false, false, true, false, true, 111}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc_.focusObject = c.focus;
        doc_.modeWord = c.origin == kScanDesign ? kModeDesign : kModeRecordsShown;
        view_.viewFlags = uint16_t(kViewKindForm | c.viewFlags);
        Seen seen{};
        testkit::Respond("look, then cancel", [&seen] {
            HWND d = testkit::ActiveDialog();
            auto shown = [d](int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; };
            auto enabled = [d](int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; };
            seen.range2 = testkit::ControlText(kFindReplaceRangeFirst + 1);
            seen.firstEnabled = enabled(kFindReplaceRangeFirst);
            seen.thirdShown = shown(kFindReplaceRangeFirst + 2);
            seen.fourthShown = shown(kFindReplaceRangeLast);
            seen.fourthEnabled = enabled(kFindReplaceRangeLast);
            seen.optionShown = shown(kFindReplaceOption);
            seen.optionEnabled = enabled(kFindReplaceOption);
            for (int id = kFindReplaceRangeFirst; id <= kFindReplaceRangeLast; ++id)
                if (IsDlgButtonChecked(d, id) == BST_CHECKED)
                    seen.checked = id;
            testkit::PressButton(kFindReplaceCancel);
        });
        RunTextScanDialog(c.origin);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(Describe(seen), Describe(c.seen));
        EXPECT_TRUE(g_scanBoxes.texts.empty());
    }
    doc_.focusObject = 0;
    doc_.modeWord = kModeRecordsShown;
    view_.viewFlags = kViewKindForm;
}

} // namespace
