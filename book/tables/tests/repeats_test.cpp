// The question which occurrences of a repeating entry a change, delete,
// copy or move takes, answered through the dialog as a user would.
#include <string>

#include "book/tables/tests/tables_fixture.h"
#include "platform/user/controls/controls.h"

namespace {

class ChangeRepeat : public BookTables {
  protected:
    void TearDown() override {
        testkit::ClearResponses();
        BookTables::TearDown();
    }
    static std::string Caption() {
        char text[128] = "";
        GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
        return text;
    }
};

TEST_F(ChangeRepeat, TheChosenOptionIsTheAnswer) {
    const struct {
        BOOL variant;
        int press;
        const char *caption, *prompt;
    } cases[] = {
        {FALSE, 0, "Change Team meeting", "Change the repeating entry:"}, // OK on the preset first option
        {FALSE, REPEAT_ANSWER_ALL, "Change Team meeting", "Change the repeating entry:"},
        {TRUE, REPEAT_ANSWER_LATER, "Delete Team meeting", "Delete the repeating entry:"},
        {TRUE, IDCANCEL, "Delete Team meeting", "Delete the repeating entry:"},
    };
    for (const auto &c : cases) {
        std::string caption, prompt;
        testkit::Respond("answer", [&] {
            caption = Caption();
            prompt = testkit::ControlText(100);
            if (c.press)
                testkit::PressButton(c.press);
            if (c.press != IDCANCEL)
                testkit::PressButton(IDOK);
        });
        DATETIME date{2024, 4, 8, 0, 0, 0, 0};
        const int32_t got = ShowChangeRepeatDialogBox(window_, c.variant, &date, "Team meeting");
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(got, c.press == IDCANCEL ? 2 : c.press ? c.press : REPEAT_ANSWER_THIS) << c.press;
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(prompt, c.prompt);
        EXPECT_EQ(date.day, 8); // untouched without a date typed
    }
}

TEST_F(ChangeRepeat, ATypedDateChoosesFromThatDate) {
    const DATETIME want{2024, 5, 20, 0, 0, 0, 0};
    char text[64] = "";
    ASSERT_TRUE(PlFormatDate(&want, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text));
    testkit::Respond("type a date", [&] {
        testkit::TypeInto(200, text);
        testkit::PressButton(IDOK);
    });
    DATETIME date{};
    EXPECT_EQ(ShowChangeRepeatDialogBox(window_, FALSE, &date, "Gym"), REPEAT_ANSWER_FROM);
    EXPECT_EQ(PlCompareDays(&date, &want), 0);
}

TEST_F(ChangeRepeat, FromANonDateIsRefusedAndTheQuestionStays) {
    std::string told;
    testkit::Respond("from a non-date", [] {
        testkit::TypeInto(200, "soon");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the error", [&told] {
        told = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("still asked: cancel", [] { testkit::PressButton(IDCANCEL); });
    DATETIME date{2024, 4, 8, 0, 0, 0, 0};
    EXPECT_EQ(ShowChangeRepeatDialogBox(window_, FALSE, &date, "Gym"), 2);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(told, "Type a date for \"Occurrences from\", or choose another option.");
    EXPECT_EQ(date.day, 8);
    PlClearError();
}

TEST_F(ChangeRepeat, TheRoveFormShowsItsOwnCaptionAndPrompt) {
    std::string caption, prompt;
    testkit::Respond("look", [&] {
        caption = Caption();
        prompt = testkit::ControlText(100);
        testkit::PressButton(REPEAT_ANSWER_EARLIER);
        testkit::PressButton(IDOK);
    });
    DATETIME date{};
    EXPECT_EQ(ShowRoveRepeatDialogBox(window_, "Copy %s", 7, "Copy the repeating entry:", &date, "Gym"),
              REPEAT_ANSWER_EARLIER);
    EXPECT_EQ(caption, "Copy Gym");
    EXPECT_EQ(prompt, "Copy the repeating entry:");
}

TEST_F(ChangeRepeat, AMinimisedBookAnswersMinusOneWithoutAsking) {
    ShowWindow(window_, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window_));
    DATETIME date{};
    EXPECT_EQ(ShowChangeRepeatDialogBox(window_, FALSE, &date, "Gym"), -1);
    EXPECT_EQ(ShowRoveRepeatDialogBox(window_, "Move %s", 0, "Move:", &date, "Gym"), -1);
}

} // namespace
