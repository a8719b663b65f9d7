// The default-value and validation pages on a table of goods: the kinds
// each field type offers, the serial number's checks, an option of a kind
// the type refuses stored as none, and the validation's value list and
// range checks.
#include <gtest/gtest.h>

#include <memory>

#include "kestrane/find/default_values.h"
#include "kestrane/find/field_validation.h"
#include "kestrane/query/data_pages.h"
#include "kestrane/query/tests/page_owner.h"

namespace data_pages_test {

using page_test::Ask;
using page_test::ClickItem;
using page_test::SetText;

class DataPagesTest : public page_test::PageTest {
  protected:
    void TearDown() override {
        FreeDefaultOption(owner_.state.defaultValue);
        FreeValidationOption(owner_.state.validation);
        PageTest::TearDown();
    }
};

TEST_F(DataPagesTest, EachTypeOffersOnlyItsKindsOfDefaultValue) {
    struct Case {
        int32_t type;
        std::vector<int> off; // radios disabled
    } cases[] = {
        {145, {}},                        // text: every kind
        {144, {204, 205, 206, 207}},      // number: no dates or times
        {146, {203, 205, 207}},           // date: no serial number, no times
        {147, {203, 204, 206}},           // time: no serial number, no dates
        {148, {203, 204, 205, 206, 207}}, // true/false
    };
    for (const Case &c : cases) {
        owner_.rowType = c.type;
        auto page = std::make_unique<ADefaultValuePage>(&owner_);
        ASSERT_TRUE(page->window);
        for (int radio = kDefaultNone; radio <= kDefaultLast; ++radio) {
            const bool off = std::find(c.off.begin(), c.off.end(), radio) != c.off.end();
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(page->window, radio)) != 0, !off) << c.type << " " << radio;
        }
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page->window, kDefaultStepEntry)) != 0, c.type == 145 || c.type == 144);
    }
}

TEST_F(DataPagesTest, ASerialNumberNeedsAWholeStartAndAStepOtherThanZero) {
    owner_.rowType = 144;
    auto page = std::make_unique<ADefaultValuePage>(&owner_);
    HWND w = page->window;
    ShowWindow(w, SW_SHOW);
    ClickItem(w, 203);
    ASSERT_FALSE(owner_.texts.empty());
    EXPECT_EQ(owner_.texts.back(), (std::pair<int, std::string>{kOptionDefaultValue, "Serial number"}));
    struct Case {
        const char *start, *step, *message;
    } refused[] = {
        {"5", "0", "Type a whole number from -2147483648 to 2147483647 other than 0 as the step."},
        {"5", "x", "Type a whole number from -2147483648 to 2147483647 other than 0 as the step."},
        {"2147483648", "1", "Type a whole number from -2147483648 to 2147483647 as the start."},
        {"", "1", "Type a whole number from -2147483648 to 2147483647 as the start."},
    };
    for (const auto &c : refused) {
        Boxes().clear();
        SetText(w, kDefaultStartEntry, c.start);
        SetText(w, kDefaultStepEntry, c.step);
        EXPECT_EQ(Ask(w, FDM_VALIDATEPAGE), 0) << c.start << "/" << c.step;
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1], c.message);
        EXPECT_EQ(owner_.state.defaultValue, nullptr);
        EXPECT_EQ(owner_.state.rowStored, 0);
    }
    SetText(w, kDefaultStartEntry, "-5");
    SetText(w, kDefaultStepEntry, "2");
    owner_.changes.clear();
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    ASSERT_NE(owner_.state.defaultValue, nullptr);
    EXPECT_EQ(owner_.state.defaultValue->kind, kDefaultSerial);
    EXPECT_EQ(owner_.state.defaultValue->nextValue, -5);
    EXPECT_EQ(owner_.state.defaultValue->increment, 2);
    EXPECT_EQ(owner_.changes, std::vector<int>{kOptionDefaultValue});
    EXPECT_EQ(owner_.state.rowStored, 1);
}

TEST_F(DataPagesTest, AKindTheTypeRefusesShowsAsNoneAndLeavingStoresNone) {
    const int32_t serial[2] = {1, 1};
    owner_.state.defaultValue = CreateDefaultOption(kDefaultSerial, serial);
    owner_.rowType = 146; // a date field offers no serial number
    auto page = std::make_unique<ADefaultValuePage>(&owner_);
    ShowWindow(page->window, SW_SHOW);
    EXPECT_EQ(IsDlgButtonChecked(page->window, kDefaultNone), BST_CHECKED);
    EXPECT_EQ(Ask(page->window, FDM_LEAVEPAGE), 1);
    EXPECT_EQ(owner_.state.defaultValue, nullptr);
    EXPECT_FALSE(IsWindowVisible(page->window));
    // A typed value comes back when the page loads again.
    owner_.rowType = 145;
    owner_.state.defaultValue = CreateDefaultOption(kDefaultText, "N/A");
    Ask(page->window, FDM_LOADPAGE);
    EXPECT_EQ(IsDlgButtonChecked(page->window, 202), BST_CHECKED);
    char text[32] = {};
    GetDlgItemTextA(page->window, kDefaultValueEntry, text, sizeof text);
    EXPECT_STREQ(text, "N/A");
    EXPECT_EQ(page->pending, 0);
}

TEST_F(DataPagesTest, AValueListMayNotBeEmptyAndARangeNeedsBothEnds) {
    auto page = std::make_unique<AValidationPage>(&owner_);
    HWND w = page->window;
    ShowWindow(w, SW_SHOW);
    ClickItem(w, kCheckList);
    EXPECT_EQ(owner_.texts.back(), (std::pair<int, std::string>{kOptionValidation, "validation described"}));
    // Storing takes an empty list; validating refuses it.
    EXPECT_EQ(Ask(w, FDM_VALIDATEPAGE), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Add at least one value to the list.");
    for (const char *value : {"North", "South"}) {
        SetText(w, kCheckListEntry, value);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kCheckListAdd)));
        ClickItem(w, kCheckListAdd);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kCheckListAdd))) << value; // in the list now
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kCheckListRemove)));
    }
    SetText(w, kCheckRangeFrom, "A");
    EXPECT_EQ(IsDlgButtonChecked(w, kCheckRange), BST_CHECKED);
    Boxes().clear();
    EXPECT_EQ(Ask(w, FDM_VALIDATEPAGE), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Type both ends of the range.");
    SetText(w, kCheckRangeTo, "M");
    EXPECT_EQ(Ask(w, FDM_VALIDATEPAGE), 1);
    owner_.changes.clear();
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    ValidationOption *option = owner_.state.validation;
    ASSERT_NE(option, nullptr);
    ASSERT_NE(option->list, nullptr);
    ASSERT_EQ(ValueBlockCount(option->list), 2);
    EXPECT_STREQ(reinterpret_cast<const char *>(GetArrayItem(option->list, 0)), "North");
    ASSERT_NE(option->range, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(GetArrayItem(option->range, 1)), "M");
    EXPECT_EQ(owner_.changes, std::vector<int>{kOptionValidation});
    // Loading the stored option shows it again.
    Ask(w, FDM_LOADPAGE);
    EXPECT_EQ(SendDlgItemMessageA(w, kCheckListBox, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(IsDlgButtonChecked(w, kCheckRange), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(w, kCheckFormula), BST_UNCHECKED);
}

TEST_F(DataPagesTest, AFormulaOrALookupWithoutItsPartIsRefused) {
    auto page = std::make_unique<AValidationPage>(&owner_);
    HWND w = page->window;
    ShowWindow(w, SW_SHOW);
    SetText(w, kCheckFormulaEntry, "PRICE >");
    EXPECT_EQ(IsDlgButtonChecked(w, kCheckFormula), BST_CHECKED);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(owner_.state.validation, nullptr);
    EXPECT_EQ(owner_.state.rowStored, 0);
    SetText(w, kCheckFormulaEntry, "");
    EXPECT_EQ(IsDlgButtonChecked(w, kCheckFormula), BST_UNCHECKED);
    ClickItem(w, kCheckLookup);
    EXPECT_EQ(Ask(w, FDM_VALIDATEPAGE), 0);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "The formula is not valid. Correct it before going on.");
    EXPECT_EQ(Boxes()[1], "Choose the field whose values an entry must match.");
}

} // namespace data_pages_test
