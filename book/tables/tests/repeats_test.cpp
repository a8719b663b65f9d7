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

// ---- "REPEATING": the pattern of a repeating entry -------------------------------------

namespace {

constexpr int kKind = 101, kDetail = 102, kItems = 103, kCustomDate = 104, kAdd = 105, kStart = 110, kEnd = 111,
              kCount = 113, kUnit = 114, kUntil = 120, kFor = 121;

std::string Short(const DATETIME &d) {
    char text[64] = "";
    PlFormatDate(&d, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text);
    return text;
}

int Count(int id, UINT message) {
    return static_cast<int>(SendDlgItemMessageA(testkit::ActiveDialog(), id, message, 0, 0));
}

bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), id)) != FALSE; }

bool Checked(int id) { return IsDlgButtonChecked(testkit::ActiveDialog(), id) == BST_CHECKED; }

std::vector<std::string> ComboItems(int id) {
    std::vector<std::string> items;
    for (int i = 0; i < Count(id, CB_GETCOUNT); ++i) {
        char text[64] = "";
        SendDlgItemMessageA(testkit::ActiveDialog(), id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// A click on an item of the list: its selection turned over.
void ToggleItem(int item) {
    HWND dialog = testkit::ActiveDialog();
    const LRESULT on = SendDlgItemMessageA(dialog, kItems, LB_GETSEL, static_cast<WPARAM>(item), 0);
    SendDlgItemMessageA(dialog, kItems, LB_SETSEL, on ? FALSE : TRUE, item);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kItems, LBN_SELCHANGE),
                 static_cast<LPARAM>(GetDlgItem(dialog, kItems).Value()));
}

template <typename T> T Field(MEMREC *r, uint32_t field) {
    T v{};
    if (RsGetFieldSize(r, field) == static_cast<int32_t>(sizeof v))
        std::memcpy(&v, RsGetField(r, field), sizeof v);
    return v;
}

class RepeatDialog : public BookTables {
  protected:
    void SetUp() override {
        BookTables::SetUp();
        NewBook();
        ASSERT_EQ(Repeat_OnDefaultNew(window_, inst_.hFile), 1);
        ASSERT_EQ(Repeat_OnFileOpen(window_, inst_.hFile), 1);
        const FIELDDEF fields[] = {{4, "Repeat Kind", RS_FIELD_TEXT, 1},
                                   {6, "Date", RS_FIELD_DATETIME, 1},
                                   {8, "Text", RS_FIELD_TEXT, 1},
                                   {9, "Repeat Of", RS_FIELD_DWORD, 1}};
        ASSERT_TRUE(RsCreateTable(inst_.hFile, "Diary", 0x100));
        diary_ = Open("Diary");
        ASSERT_TRUE(diary_);
        ASSERT_EQ(RsDefineFields(diary_, fields, 4), 4);
        entry_ = RsNewRecord(diary_);
        const uint32_t zero = 0;
        ASSERT_TRUE(RsSetField(entry_, 6, &monday_, 1) && RsSetField(entry_, 8, "Gym", -1) &&
                    RsSetField(entry_, 9, &zero, 1) && RsWriteRecord(entry_));
    }
    void TearDown() override {
        testkit::ClearResponses();
        if (repeat_)
            RsDiscardRepeat(&repeat_, 0, 0);
        if (entry_)
            RsReleaseRecord(entry_, 0);
        if (diary_)
            RsCloseTable(diary_, 0);
        Repeat_OnFileClose(window_, inst_.hFile);
        BookTables::TearDown();
    }
    int32_t Show(BOOL readOnly = FALSE) {
        return ShowRepeatsDialogBoxEx(window_, entry_, &repeat_, &monday_, "Calendar", readOnly);
    }
    // The days the entry shows on in April 2024 once the pattern is committed.
    std::vector<std::string> Committed() {
        EXPECT_EQ(RsLockRecord(entry_), 1);
        EXPECT_EQ(Repeats_Commit(window_, entry_, &repeat_, nullptr, nullptr, "Gym", 0, 0), RS_REPEAT_DONE)
            << PlGetPendingError();
        MEMREC *linked = RsGetFirstLinked(entry_, RS_LINK_REPEAT);
        std::vector<std::string> days;
        if (!linked || linked == RS_FAILED_RECORD)
            return days;
        const DATETIME first{2024, 4, 1, 0, 0, 0, 0}, last{2024, 4, 30, 0, 0, 0, 0};
        DATETIME out[40];
        const int32_t n = RsExpandRepeat(linked, &first, &last, out, 40);
        for (int32_t i = 0; i < n; ++i)
            days.push_back(std::to_string(out[i].month) + "-" + std::to_string(out[i].day));
        RsReleaseRecord(linked, 0);
        return days;
    }
    DATETIME monday_{2024, 4, 1, 10, 0, 0, 0};
    MEMTABLE *diary_ = nullptr;
    MEMREC *entry_ = nullptr;
    MEMREC *repeat_ = nullptr;
};

// A new pattern is weekly on the entry's weekday. Two weeks from the Monday
// end on the second Sunday; the count's unit names follow the count.
TEST_F(RepeatDialog, ADurationGivesTheEndAndTheUnitNamesFollowTheCount) {
    std::string kind, start, endTwoWeeks;
    std::vector<std::string> unitsOne, unitsTwo, unitsZero;
    bool forChecked = false;
    int mondayChosen = 0;
    testkit::Respond("two weeks", [&] {
        kind = testkit::ControlText(kKind);
        start = testkit::ControlText(kStart);
        mondayChosen = static_cast<int>(SendDlgItemMessageA(testkit::ActiveDialog(), kItems, LB_GETSEL, 1, 0));
        testkit::TypeInto(kCount, "1");
        testkit::PumpUntilIdle();
        unitsOne = ComboItems(kUnit);
        testkit::TypeInto(kCount, "2");
        testkit::PumpUntilIdle();
        unitsTwo = ComboItems(kUnit);
        testkit::ChooseItem(kUnit, "weeks");
        testkit::PumpUntilIdle();
        forChecked = Checked(kFor) && !Checked(kUntil);
        endTwoWeeks = testkit::ControlText(kEnd);
        testkit::TypeInto(kCount, "0");
        testkit::PumpUntilIdle();
        unitsZero = ComboItems(kUnit);
        testkit::TypeInto(kCount, "2");
        testkit::PumpUntilIdle();
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(Show(), 1) << PlGetPendingError();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(kind, "Weekly");
    EXPECT_EQ(start, Short(monday_));
    EXPECT_NE(mondayChosen, 0);
    EXPECT_EQ(unitsOne, (std::vector<std::string>{"day", "week", "month", "year"}));
    EXPECT_EQ(unitsTwo, (std::vector<std::string>{"days", "weeks", "months", "years"}));
    EXPECT_EQ(unitsZero, unitsTwo); // 0 leaves the names as they were
    EXPECT_TRUE(forChecked);
    EXPECT_EQ(endTwoWeeks, Short(DATETIME{2024, 4, 14, 0, 0, 0, 0}));
    ASSERT_TRUE(repeat_);
    EXPECT_EQ(Field<uint16_t>(repeat_, 7), 1);
    EXPECT_EQ(Field<uint16_t>(repeat_, 8), 2);
    EXPECT_EQ(Field<uint16_t>(repeat_, 9), 1);
    EXPECT_EQ(Committed(), (std::vector<std::string>{"4-1", "4-8"}));
    EXPECT_FALSE(repeat_);
}

TEST_F(RepeatDialog, ChosenDatesBeforeTheStartAreRefusedAndLaterOnesMoveTheEnd) {
    std::string told, endAfter;
    int listedBefore = 0, listedAfter = 0;
    testkit::Respond("chosen dates", [&] {
        testkit::ChooseItem(kKind, "On chosen dates");
        testkit::PumpUntilIdle();
        listedBefore = Count(kItems, LB_GETCOUNT); // the entry's own date
        testkit::TypeInto(kEnd, Short(DATETIME{2024, 4, 20, 0, 0, 0, 0}));
        testkit::PumpUntilIdle();
        testkit::TypeInto(kCustomDate, Short(DATETIME{2024, 3, 25, 0, 0, 0, 0}));
        testkit::PumpUntilIdle();
        testkit::PressButton(kAdd);
    });
    testkit::Respond("before the start", [&] {
        told = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("after the end", [&] {
        EXPECT_EQ(Count(kItems, LB_GETCOUNT), listedBefore);
        testkit::TypeInto(kCustomDate, Short(DATETIME{2024, 4, 24, 0, 0, 0, 0}));
        testkit::PumpUntilIdle();
        testkit::PressButton(kAdd);
        testkit::PumpUntilIdle();
        listedAfter = Count(kItems, LB_GETCOUNT);
        endAfter = testkit::ControlText(kEnd);
        EXPECT_FALSE(Enabled(kAdd)); // the date is listed now
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(Show(), 1) << PlGetPendingError();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(listedBefore, 1);
    EXPECT_EQ(told, "A custom date cannot come before the start date.");
    EXPECT_EQ(listedAfter, 2);
    EXPECT_EQ(endAfter, Short(DATETIME{2024, 4, 24, 0, 0, 0, 0}));
    EXPECT_EQ(RsGetFieldSize(repeat_, 11), static_cast<int32_t>(2 * sizeof(DATETIME)));
    EXPECT_EQ(Committed(), (std::vector<std::string>{"4-1", "4-24"}));
}

// OK waits for a complete pattern: kinds 1-3 need a chosen item.
TEST_F(RepeatDialog, OkNeedsAChosenItem) {
    const struct {
        const char *kind;
        bool okAtFirst;
    } cases[] = {{"Daily", true},
                 {"Weekly", true},
                 {"Monthly on days", false},
                 {"Monthly on weekdays", false},
                 {"Yearly", true}};
    for (const auto &c : cases) {
        bool okAtFirst = false, okWithout = true, okWith = false;
        std::string detail;
        testkit::Respond(c.kind, [&] {
            testkit::ChooseItem(kKind, c.kind);
            testkit::PumpUntilIdle();
            detail = testkit::ControlText(kDetail);
            okAtFirst = Enabled(IDOK);
            if (Count(kItems, LB_GETCOUNT) > 0) {
                if (Count(kItems, LB_GETSELCOUNT) > 0)
                    ToggleItem(1);
                okWithout = Enabled(IDOK);
                ToggleItem(2);
                okWith = Enabled(IDOK);
            } else {
                okWithout = false;
                okWith = Enabled(IDOK);
            }
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Show(), 2) << c.kind;
        EXPECT_FALSE(repeat_) << c.kind; // the dropped pattern
        EXPECT_EQ(okAtFirst, c.okAtFirst) << c.kind;
        EXPECT_FALSE(okWithout) << c.kind;
        EXPECT_TRUE(okWith) << c.kind;
        EXPECT_EQ(detail.rfind("Every ", 0), 0u) << c.kind;
    }
    EXPECT_EQ(RsCountRecords(RsGetRepeatTable(Repeats_GetRepeatTable(window_))), 0);
}

TEST_F(RepeatDialog, TheReadOnlyFormOnlyShows) {
    std::vector<int> enabled;
    testkit::Respond("look", [&] {
        for (int id : {kKind, kDetail, kItems, kStart, kEnd, kCount, kUnit, kUntil, kFor, 130, 150, kAdd, 106, 1})
            if (Enabled(id))
                enabled.push_back(id);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Show(TRUE), 2);
    EXPECT_EQ(enabled, std::vector<int>{});
}

// A change made on one day of a weekly series, answered "this one" through
// the question: only that day moves.
TEST_F(RepeatDialog, ChangingOneOccurrenceAsksAndMovesOnlyThatDay) {
    testkit::Respond("weekly", [] { testkit::PressButton(IDOK); });
    ASSERT_EQ(Show(), 1);
    EXPECT_EQ(Committed(), (std::vector<std::string>{"4-1", "4-8", "4-15", "4-22", "4-29"}));
    std::string caption;
    testkit::Respond("this one", [&] {
        char text[128] = "";
        GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
        caption = text;
        testkit::PressButton(REPEAT_ANSWER_THIS);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(RsLockRecord(entry_), 1);
    const DATETIME occurrence{2024, 4, 15, 0, 0, 0, 0}, moved{2024, 4, 16, 10, 0, 0, 0};
    ASSERT_TRUE(RsSetField(entry_, 6, &moved, 1));
    MEMREC *exception = nullptr;
    EXPECT_EQ(Repeats_Commit(window_, entry_, nullptr, &occurrence, &exception, "Gym", 0, 0), RS_REPEAT_DONE);
    EXPECT_EQ(caption, "Change Gym");
    ASSERT_TRUE(exception);
    EXPECT_EQ(Field<DATETIME>(exception, 6).day, 16);
    EXPECT_STREQ(static_cast<const char *>(RsGetField(exception, 4)), "3");
    RsReleaseRecord(exception, 0);
    EXPECT_EQ(Field<DATETIME>(entry_, 6).day, 1);
    ASSERT_EQ(RsLockRecord(entry_), 1);
    EXPECT_EQ(Committed(), (std::vector<std::string>{"4-1", "4-8", "4-22", "4-29"}));
}

} // namespace
