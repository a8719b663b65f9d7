// The value grid of the check-box and radio-button definition: columns by
// style, values from a field's list (at most 128), the blank last row and
// the rows read back for the buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dialogs/check_radio_dialog.h"
#include "kestrane/dialogs/check_radio_grid.h"
#include "kestrane/dialogs/tests/dialog_template.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

class CheckRadioGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "CheckRadioGridOwner";
        RegisterClassA(&wc);
        RegisterFieldEditClasses(HINSTANCE());
        owner_ = CreateWindowExA(0, "CheckRadioGridOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(owner_);
    }
    void TearDown() override { DestroyWindow(owner_); }

    ACheckRadioGrid Make(bool checkBoxes, uint16_t visibleRows = 4) {
        ACheckRadioGrid g;
        g.grid = CreateGridWindow(owner_, RECT{0, 0, 400, 200}, WS_CHILD | WS_VISIBLE | 0x6226);
        g.rowHeight = 16;
        g.visibleRows = visibleRows;
        const ACheckRadioColumn columns[3] = {{"On", 80}, {"Off", 80}, {"Label", 80}};
        AddCheckRadioColumns(g, checkBoxes, columns);
        return g;
    }
    static int32_t Rows(const ACheckRadioGrid &g) { return int32_t(SendMessageA(g.grid, kGwCount, 0, 0)); }
    static std::string Cell(const ACheckRadioGrid &g, int32_t column, int32_t row) {
        std::string text;
        SendMessageA(g.grid, kGwGetText, GridMakeLong(column, row), LPARAM(&text));
        return text;
    }
    static void Type(const ACheckRadioGrid &g, int32_t column, int32_t row, const char *text) {
        SendMessageA(g.grid, kGwRow, WPARAM(row), 1);
        SendMessageA(g.grid, kGwColumn, WPARAM(column), 1);
        SendMessageA(g.grid, kGwSetText, 0, LPARAM(text));
    }
    static std::vector<std::string> Values(int n) {
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i)
            v.push_back("v" + std::to_string(i));
        return v;
    }
    HWND owner_{};
};

TEST_F(CheckRadioGridTest, CheckBoxesHaveASecondValueColumnRadioButtonsDoNot) {
    const ACheckRadioGrid check = Make(true);
    EXPECT_EQ(SendMessageA(check.grid, kGwCount, 1, 0), 3);
    EXPECT_EQ(check.valueColumn, 0);
    EXPECT_EQ(check.secondColumn, 1);
    EXPECT_EQ(check.labelColumn, 2);
    const ACheckRadioGrid radio = Make(false);
    EXPECT_EQ(SendMessageA(radio.grid, kGwCount, 1, 0), 2);
    EXPECT_EQ(radio.secondColumn, -1);
    EXPECT_EQ(radio.labelColumn, 1);
    EXPECT_EQ(Rows(radio), 1);
}

TEST_F(CheckRadioGridTest, AFieldsListGivesAtMost128ValuesBelowOrFromTheFirstRow) {
    ACheckRadioGrid g = Make(true);
    EXPECT_EQ(AppendCheckRadioValues(g, Values(200)), 128);
    EXPECT_EQ(Rows(g), 129);
    EXPECT_EQ(Cell(g, 0, 0), "");
    EXPECT_EQ(Cell(g, 0, 1), "v0");
    EXPECT_EQ(Cell(g, 2, 1), "v0");
    EXPECT_EQ(Cell(g, 1, 1), "");
    EXPECT_EQ(Cell(g, 0, 128), "v127");

    EXPECT_EQ(RefillCheckRadioValues(g, Values(200)), 128);
    EXPECT_EQ(Rows(g), 128);
    EXPECT_EQ(Cell(g, 0, 0), "v0");
    EXPECT_EQ(Cell(g, 2, 127), "v127");
    EXPECT_EQ(SendMessageA(g.grid, kGwRow, WPARAM(-2), 0), 0);

    EXPECT_EQ(RefillCheckRadioValues(g, {}), 0);
    EXPECT_EQ(Rows(g), 1);
}

TEST_F(CheckRadioGridTest, TheGridKeepsOneBlankRowAfterTheLastTyped) {
    ACheckRadioGrid g = Make(true, 3);
    KeepBlankCheckRadioRow(g);
    EXPECT_EQ(Rows(g), 3);
    // Text only in the off-value of the last row counts too.
    Type(g, 1, 2, "N");
    KeepBlankCheckRadioRow(g);
    EXPECT_EQ(Rows(g), 4);
    EXPECT_EQ(SendMessageA(g.grid, kGwRow, WPARAM(-2), 0), 2);
    EXPECT_EQ(SendMessageA(g.grid, kGwColumn, WPARAM(-2), 0), 1);
    KeepBlankCheckRadioRow(g);
    EXPECT_EQ(Rows(g), 4);
    // Text on a row that is not the last adds nothing.
    Type(g, 0, 0, "Y");
    KeepBlankCheckRadioRow(g);
    EXPECT_EQ(Rows(g), 4);
}

TEST_F(CheckRadioGridTest, OnlyRowsWithTextBecomeButtons) {
    ACheckRadioGrid g = Make(true, 5);
    KeepBlankCheckRadioRow(g);
    EXPECT_TRUE(ReadCheckRadioRows(g).empty());
    Type(g, 0, 1, "Y");
    Type(g, 1, 1, "N");
    Type(g, 2, 3, "Label only");
    const std::vector<ACheckRadioRow> rows = ReadCheckRadioRows(g);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value, "Y");
    EXPECT_EQ(rows[0].second, "N");
    EXPECT_EQ(rows[0].label, "");
    EXPECT_EQ(rows[1].value, "");
    EXPECT_EQ(rows[1].label, "Label only");
    EXPECT_EQ(CheckRadioEmptyMessage(true), 33027u);
    EXPECT_EQ(CheckRadioEmptyMessage(false), 33028u);
}

TEST_F(CheckRadioGridTest, TheGridTakesTheListsPlaceWithColumnsFromTheStatics) {
    using dialogs_test::TemplateItem;
    for (const bool checkBoxes : {true, false}) {
        const std::vector<uint8_t> bytes = dialogs_test::DialogTemplateBytes(
            WS_POPUP | WS_VISIBLE, {TemplateItem{0x82, "Value", 700, 0}, TemplateItem{0x82, "Off value", 701, 0},
                                    TemplateItem{0x82, "Label", 702, 0}, TemplateItem{0x83, "", 666, 0, {}, 80}});
        HWND dialog = CreateDialogIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), owner_,
                                                 nullptr, 0);
        ASSERT_TRUE(dialog);
        ACheckRadioGrid g;
        g.rowHeight = 16;
        ASSERT_TRUE(CreateCheckRadioGrid(dialog, g, checkBoxes));
        HWND list = GetDlgItem(dialog, 666);
        EXPECT_FALSE(IsWindowVisible(list));
        EXPECT_FALSE(IsWindowEnabled(list));
        EXPECT_TRUE(IsWindowVisible(g.grid));
        RECT listAt{}, gridAt{};
        GetWindowRect(list, &listAt);
        GetWindowRect(g.grid, &gridAt);
        EXPECT_EQ(gridAt.top, listAt.top);
        EXPECT_EQ(gridAt.left, listAt.left);
        // The grid fits its height to whole rows when first shown.
        EXPECT_LE(gridAt.bottom, listAt.bottom);
        EXPECT_GT(gridAt.bottom, listAt.bottom - 20);
        for (int id : {700, 701, 702})
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, id))) << id;
        EXPECT_EQ(SendMessageA(g.grid, kGwCount, 1, 0), checkBoxes ? 3 : 2);
        EXPECT_EQ(Rows(g), 1);
        EXPECT_GT(g.visibleRows, 1);
        DestroyWindow(dialog);
    }
    ACheckRadioGrid none;
    const std::vector<uint8_t> bare =
        dialogs_test::DialogTemplateBytes(WS_POPUP, {dialogs_test::TemplateItem{0x82, "Value", 700, 0}});
    HWND dialog =
        CreateDialogIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(bare.data()), owner_, nullptr, 0);
    EXPECT_FALSE(CreateCheckRadioGrid(dialog, none, true));
    DestroyWindow(dialog);
}

// The language module's two templates: the grid over each with the
// columns of its style, and the texts of the title and the refusals.
TEST_F(CheckRadioGridTest, TheLanguageModulesTemplatesGiveTheirStylesColumns) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    HMODULE module = LoadLanguageModule();
    ASSERT_TRUE(module);
    for (const bool checkBoxes : {true, false}) {
        const int id = checkBoxes ? IDD_CHECK_VALUES : IDD_RADIO_VALUES;
        HWND dialog = CreateDialogParamA(HINSTANCE(module), MAKEINTRESOURCEA(id), owner_, nullptr, 0);
        ASSERT_TRUE(dialog) << id;
        ACheckRadioGrid g;
        g.rowHeight = 16;
        ASSERT_TRUE(CreateCheckRadioGrid(dialog, g, checkBoxes));
        EXPECT_EQ(SendMessageA(g.grid, kGwCount, 1, 0), checkBoxes ? 3 : 2);
        for (int control : {3, 102, 132, 190, 191, 192, 660})
            EXPECT_TRUE(GetDlgItem(dialog, control)) << id << " " << control;
        DestroyWindow(dialog);
    }
    EXPECT_NE(LoadTextString(IDS_CHECK_VALUES_TITLE).find("%s"), std::string::npos);
    EXPECT_NE(LoadTextString(IDS_RADIO_VALUES_TITLE).find("%s"), std::string::npos);
    EXPECT_FALSE(LoadTextString(CheckRadioEmptyMessage(true)).empty());
    EXPECT_FALSE(LoadTextString(CheckRadioEmptyMessage(false)).empty());
    FreeLanguageModule();
}

std::string g_shownText;
int HeardBox(HWND, const char *text, const char *, UINT, uint32_t) {
    g_shownText = text ? text : "";
    return IDOK;
}

// The dialog over the language module's template: the field's values below
// an empty first row, a blank row kept last, the title, OK refused while no
// row holds text and accepted with the rows read back.
TEST_F(CheckRadioGridTest, TheDialogRefusesOkWithoutValuesAndKeepsTheRowsWithText) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    HMODULE module = LoadLanguageModule();
    ASSERT_TRUE(module);
    const ShellMessageHooks kept = MessageHooks();
    MessageHooks().messageBoxWithHelp = HeardBox;
    for (const bool checkBoxes : {true, false}) {
        ACheckRadioDefinition d;
        d.checkBoxes = checkBoxes;
        d.fieldName = "A_VERY_LONG_FIELD_NAME";
        d.values = Values(200);
        HWND dialog =
            CreateDialogParamA(HINSTANCE(module), MAKEINTRESOURCEA(checkBoxes ? IDD_CHECK_VALUES : IDD_RADIO_VALUES),
                               owner_, CheckRadioDefinitionDialogProc, LPARAM(&d));
        ASSERT_TRUE(dialog);
        const ACheckRadioGrid &g = d.grid;
        EXPECT_EQ(Rows(g), 130);
        EXPECT_EQ(Cell(g, 0, 0), "");
        EXPECT_EQ(Cell(g, 0, 128), "v127");
        EXPECT_EQ(Cell(g, 0, 129), "");
        char title[64] = {};
        GetDlgItemTextA(dialog, 3, title, int(sizeof title));
        EXPECT_NE(std::string(title).find("A_VERY_LONG_FI"), std::string::npos);
        EXPECT_EQ(std::string(title).find("A_VERY_LONG_FIE"), std::string::npos);

        // Field values again: from the first row on, the grid homed.
        SendMessageA(dialog, WM_COMMAND, kCheckRadioFieldValues, 0);
        EXPECT_EQ(Cell(g, 0, 0), "v0");
        EXPECT_EQ(Cell(g, 0, 127), "v127");
        EXPECT_EQ(Rows(g), 128);
        EXPECT_EQ(SendMessageA(g.grid, kGwRow, WPARAM(-2), 0), 0);
        // A row inserted above the current one, and deleted again.
        SendMessageA(g.grid, kGwRow, 1, 1);
        SendMessageA(dialog, WM_COMMAND, kCheckRadioInsertRow, 0);
        EXPECT_EQ(Rows(g), 129);
        EXPECT_EQ(Cell(g, 0, 1), "");
        EXPECT_EQ(Cell(g, 0, 2), "v1");
        SendMessageA(dialog, WM_COMMAND, kCheckRadioDeleteRow, 0);
        EXPECT_EQ(Rows(g), 128);
        EXPECT_EQ(Cell(g, 0, 1), "v1");
        // Emptied row by row, OK is refused with the style's message.
        while (Rows(g) > 1)
            SendMessageA(g.grid, kGwDeleteRow, kGwLastRow, 0);
        Type(g, 0, 0, "");
        Type(g, g.labelColumn, 0, "");
        g_shownText.clear();
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(g_shownText, LoadTextString(CheckRadioEmptyMessage(checkBoxes)));
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_TRUE(d.rows.empty());

        Type(g, g.labelColumn, 0, "Only");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(d.rows.size(), 1u);
        EXPECT_EQ(d.rows[0].label, "Only");
        DestroyWindow(dialog);
    }
    MessageHooks() = kept;
    FreeLanguageModule();
}

} // namespace
