// Text-file layouts: layouts made from fields, the rows of the layout grid
// read back (starts raised, widths cut, missing cells), the start shift,
// and the two dialogs answered through the responder queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/datadlg/textlayout.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/tests/box_texts.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"

namespace {

FieldDescriptor Field(const char *name, uint32_t type, int32_t width, int32_t decimals = -1) {
    FieldDescriptor d{};
    d.type = type;
    d.width = width;
    d.decimals = decimals;
    std::strncpy(d.name, name, sizeof d.name - 1);
    return d;
}

FixedFieldInfo Entry(const uint8_t *layout, int i) {
    FixedFieldInfo f{};
    DecodeFixedFieldInfo(layout + size_t(i) * kFixedFieldInfoSize, &f);
    return f;
}

TEST(TextLayout, WidthsOfExportedFieldsAndTheirStarts) {
    const FieldDescriptor fields[] = {Field("PRICE", kFieldNumber, 8, 2), Field("NAME", kFieldText, 20),
                                      Field("BORN", kFieldDate, 0),       Field("AT", kFieldTime, 0),
                                      Field("COUNT", kFieldNumber, 0, 0), Field("LONGDATE", kFieldDate, 12),
                                      Field("NOTE", kFieldMemo, 10)};
    const int n = int(std::size(fields));
    uint8_t *layout = MakeFixedLayoutFromFields(fields, n);
    ASSERT_NE(layout, nullptr);
    const int32_t widths[] = {11, 20, 10, 13, 10, 12, 10};
    int32_t start = 1;
    for (int i = 0; i < n; ++i) {
        const FixedFieldInfo f = Entry(layout, i);
        EXPECT_STREQ(f.name, fields[i].name);
        EXPECT_EQ(f.type, fields[i].type);
        EXPECT_EQ(f.width, widths[i]) << i;
        EXPECT_EQ(f.start, start) << i;
        start += widths[i];
    }
    EXPECT_EQ(Entry(layout, 2).start, 32);
    // Types follow the fields; a renamed entry is told.
    FieldDescriptor again[] = {Field("PRICE", kFieldText, 8), Field("NAME", kFieldText, 20)};
    EXPECT_FALSE(CopyLayoutTypesAndCompareNames(again, 2, layout));
    EXPECT_EQ(Entry(layout, 0).type, uint32_t(kFieldText));
    std::strcpy(again[1].name, "name");
    EXPECT_TRUE(CopyLayoutTypesAndCompareNames(again, 2, layout));
    EXPECT_EQ(FreeFixedLayout(layout), 0);
    EXPECT_EQ(MakeFixedLayoutFromFields(fields, 0), nullptr);
}

TEST(TextLayout, ShownWidthsAndStartsOneAfterAnother) {
    const FieldDescriptor fields[] = {Field("A", kFieldText, 5), Field("B", kFieldMemo, 10),
                                      Field("C", kFieldMemo2, 10), Field("D", kFieldNumber, 4)};
    uint8_t *layout = MakeFixedLayoutFromFields(fields, 4);
    ASSERT_NE(layout, nullptr);
    FixedFieldInfo d = Entry(layout, 3);
    d.width = 0;
    EncodeFixedFieldInfo(d, layout + 3 * kFixedFieldInfoSize);
    NormaliseFixedLayout(layout, 4);
    const int32_t widths[] = {5, kLayoutMemoWidth, 0, kLayoutNumberWidth};
    const int32_t starts[] = {1, 6, 1030, 1030};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Entry(layout, i).width, widths[i]) << i;
        EXPECT_EQ(Entry(layout, i).start, starts[i]) << i;
    }
    // A layout read from a file with numbers no cell holds: kept to six
    // digits (the sums of starts and widths cannot overflow).
    for (int i = 0; i < 4; ++i) {
        FixedFieldInfo e = Entry(layout, i);
        e.type = kFieldText;
        e.start = i == 0 ? -7 : 2000000000;
        e.width = i == 1 ? -3 : 2100000000;
        EncodeFixedFieldInfo(e, layout + i * kFixedFieldInfoSize);
    }
    NormaliseFixedLayout(layout, 4);
    const int32_t bigWidths[] = {999999, 0, 999999, 999999};
    const int32_t bigStarts[] = {1, 999999, 999999, 999999};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Entry(layout, i).width, bigWidths[i]) << i;
        EXPECT_EQ(Entry(layout, i).start, bigStarts[i]) << i;
    }
    FreeFixedLayout(layout);
}

int32_t TypeOf(const std::string &name) {
    static const char *names[] = {"Number", "Text", "Date", "Time", "Memo", "Yes/No"};
    for (int t = 0; t < 6; ++t)
        if (name == names[t])
            return t;
    return -1;
}

TEST(TextLayout, RowsReadBackRaiseStartsAndCutWidths) {
    DriverInfo driver{};
    for (DriverTypeLimits &t : driver.types)
        t = DriverTypeLimits{0xFFFF, 0xFFFF, 0xFFFF, 255, 1, 1, 0};
    driver.types[kFieldText].maxLength = 255;
    std::vector<LayoutRow> rows = {{"NAME", "Text", "1", "300"},
                                   {"", "Text", "9", "9"}, // no name: skipped
                                   {"TOWN", "Text", "100", "20"},
                                   {"PRICE", "Number", "50", "8"},
                                   {"BORN", "Date", "", "10"}};
    std::vector<FixedFieldInfo> entries;
    int32_t column = -1;
    ASSERT_EQ(ReadLayoutRows(rows, TypeOf, &driver, 0, &entries, &column), 0);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].width, 255); // cut to the driver's limit
    EXPECT_EQ(entries[1].start, 256); // raised past the cut first field
    EXPECT_EQ(entries[2].start, 276); // overlapping: moved up
    EXPECT_EQ(entries[3].start, 284); // empty: after the one before
    EXPECT_EQ(entries[3].type, uint32_t(kFieldDate));
    // Refusals, each with its message.
    struct Case {
        std::vector<LayoutRow> rows;
        uint32_t needed;
        int32_t message, column;
    };
    const Case cases[] = {
        {{{"A", "", "1", "5"}}, 0, kMsgLayoutMissing, kLayoutType},
        {{{"A", "Text", "1", ""}}, 0, kMsgLayoutMissing, kLayoutWidth},
        {{{"A", "Text", "1", "0"}}, 0, kMsgLayoutMissing, kLayoutWidth},
        {{{"A", "Text", "1", "x"}}, 0, kMsgLayoutMissing, kLayoutWidth},
        {{{"", "Text", "1", "5"}}, 0, kMsgLayoutEmpty, -1},
        {{{"A", "Text", "1", "5"}}, 2, kMsgLayoutTooFew, -1},
    };
    for (const Case &c : cases) {
        column = -1;
        EXPECT_EQ(ReadLayoutRows(c.rows, TypeOf, nullptr, c.needed, &entries, &column), c.message);
        EXPECT_EQ(column, c.column);
    }
}

TEST(TextLayout, WideningARowShiftsTheStartsAfterIt) {
    std::vector<LayoutRow> rows = {{"A", "Text", "1", "5"},  {"B", "Text", "6", "5"},  {"C", "Text", "11", "10"},
                                   {"D", "Text", "21", "4"}, {"E", "Text", "25", "4"}, {"", "", "", ""}};
    rows[2].width = "15"; // row 3 widened by 5
    RenumberLayoutStarts(&rows, 2, kLayoutWidth, 10);
    EXPECT_EQ(rows[0].start, "1");
    EXPECT_EQ(rows[2].start, "11");
    EXPECT_EQ(rows[3].start, "26");
    EXPECT_EQ(rows[4].start, "30");
    EXPECT_EQ(rows[5].start, "16"); // empty: the edited row's start + 5
    // A start moved back by 3.
    rows[1].start = "3";
    RenumberLayoutStarts(&rows, 1, kLayoutStart, 6);
    EXPECT_EQ(rows[2].start, "8");
    EXPECT_EQ(rows[4].start, "27");
    EXPECT_TRUE(LayoutNameUsedElsewhere({{"A", "", "", ""}, {"A", "", "", ""}}, 1));
    EXPECT_FALSE(LayoutNameUsedElsewhere({{"", "", "", ""}, {"", "", "", ""}}, 1));
    EXPECT_EQ(LayoutCellNumber(" 42 "), 42);
    EXPECT_EQ(LayoutCellNumber("1234567"), -1);
    EXPECT_EQ(LayoutCellNumber("-3"), -1);
}

class TextDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(true)); }
    void TearDown() override { datadlg_test::StopDialogShell(); }
};

TEST_F(TextDialogTest, DelimitedOptionsRefuseAQuoteAndTakeATypedCharacter) {
    DelimitedTextOptions o;
    o.separator = ';';
    testkit::Respond("delimited: quote, then a typed character", [] {
        HWND dialog = GetActiveWindow();
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSeparatorSemicolon), UINT(BST_CHECKED));
        SetDlgItemTextA(dialog, kSeparatorEdit, "\"");
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSeparatorOther), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSeparatorSemicolon), UINT(BST_UNCHECKED));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(IsWindow(dialog)); // still open
        testkit::TypeInto(kSeparatorEdit, "|");
        CheckDlgButton(dialog, kTextChoiceSecond, BST_CHECKED);
        CheckDlgButton(dialog, kTextChoiceFirst, BST_UNCHECKED);
        CheckDlgButton(dialog, kTextOptionCheck, BST_CHECKED);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunDelimitedOptionsDialog(&o), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find('"'), std::string::npos) << Boxes()[0];
    EXPECT_EQ(o.separator, '|');
    EXPECT_EQ(o.firstChoice, 1u);
    EXPECT_EQ(o.option, 1u);
    // Cancel changes nothing.
    testkit::Respond("delimited: cancel", [] {
        CheckRadioButton(GetActiveWindow(), kSeparatorComma, kSeparatorSemicolon, kSeparatorTab);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunDelimitedOptionsDialog(&o), 0);
    EXPECT_EQ(o.separator, '|');
}

HWND LayoutGrid() { return GetDlgItem(GetActiveWindow(), kLayoutGrid); }
std::string GridCell(int column, int row) {
    std::string text;
    SendMessageA(LayoutGrid(), kGwGetText, GridMakeLong(column, row), LPARAM(&text));
    return text;
}
void SetGridCell(int column, int row, const char *text) {
    HWND grid = LayoutGrid();
    SendMessageA(grid, kGwColumn, WPARAM(column), 1);
    SendMessageA(grid, kGwRow, WPARAM(row), 1);
    SendMessageA(grid, kGwSetText, 0, LPARAM(text));
}

TEST_F(TextDialogTest, TheLayoutDialogShowsALayoutAndReadsItBack) {
    const FieldDescriptor fields[] = {Field("PRICE", kFieldNumber, 8, 2), Field("NAME", kFieldText, 20),
                                      Field("BORN", kFieldDate, 0)};
    FixedTextOptions o;
    o.layout = MakeFixedLayoutFromFields(fields, 3);
    o.entries = o.count = 3;
    testkit::Respond("layout: rows, a name twice, an overlap", [] {
        HWND grid = LayoutGrid();
        ASSERT_TRUE(grid);
        EXPECT_TRUE(IsGridWindow(grid));
        EXPECT_EQ(SendMessageA(grid, kGwCount, 1, 0), kLayoutColumns);
        EXPECT_EQ(SendMessageA(grid, kGwCount, 0, 0), 3 + 1 + kLayoutSpareRows);
        EXPECT_EQ(GridCell(kLayoutName, 1), "NAME");
        EXPECT_EQ(GridCell(kLayoutType, 1), "Text");
        EXPECT_EQ(GridCell(kLayoutStart, 2), "32");
        EXPECT_EQ(GridCell(kLayoutWidth, 0), "11");
        EXPECT_EQ(GridCell(kLayoutStart, 3), "42"); // the column after the last field
        EXPECT_EQ(GridCell(kLayoutStart, 3 + kLayoutSpareRows), "42");
        // Two rows named alike cannot be confirmed.
        SetGridCell(kLayoutName, 2, "NAME");
        SendMessageA(grid, kGwShowCurrent, 0, 0);
        SendMessageA(GetParent(grid), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(IsWindow(GetParent(grid)));
        // A start inside the field before moves up on OK.
        SetGridCell(kLayoutName, 2, "BORN");
        SetGridCell(kLayoutStart, 2, "20");
        SendMessageA(grid, kGwShowCurrent, 0, 0);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunFixedLayoutDialog(&o, 0), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("NAME"), std::string::npos) << Boxes()[0];
    ASSERT_EQ(o.count, 3u);
    ASSERT_NE(o.layout, nullptr);
    EXPECT_EQ(Entry(o.layout, 2).start, 32);
    EXPECT_EQ(Entry(o.layout, 2).type, uint32_t(kFieldDate));
    EXPECT_EQ(Entry(o.layout, 0).width, 11);

    // An export that needs four fields is refused with three (the layout
    // of three is never read as four).
    Boxes().clear();
    ASSERT_EQ(o.entries, 3u);
    o.count = 4;
    testkit::Respond("layout: too few, then cancel", [] {
        SendMessageA(GetActiveWindow(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Boxes().size(), 1u);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunFixedLayoutDialog(&o, 0), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("4"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(o.count, 0u);
    EXPECT_NE(o.layout, nullptr); // an export keeps its layout
    FreeFixedLayout(o.layout);
}

TEST_F(TextDialogTest, ANewLayoutStartsWithOneTextRowAtColumnOne) {
    FixedTextOptions o;
    testkit::Respond("layout: empty", [] {
        EXPECT_EQ(SendMessageA(LayoutGrid(), kGwCount, 0, 0), 1 + kLayoutSpareRows);
        EXPECT_EQ(GridCell(kLayoutType, 0), "Text");
        EXPECT_EQ(GridCell(kLayoutStart, 0), "1");
        SendMessageA(GetActiveWindow(), WM_COMMAND, IDOK, 0); // no field: refused
        EXPECT_EQ(Boxes().size(), 1u);
        SetGridCell(kLayoutName, 0, "CODE");
        SetGridCell(kLayoutWidth, 0, "6");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunFixedLayoutDialog(&o, 1), 1);
    ASSERT_EQ(o.count, 1u);
    EXPECT_STREQ(Entry(o.layout, 0).name, "CODE");
    EXPECT_EQ(Entry(o.layout, 0).start, 1);
    EXPECT_EQ(Entry(o.layout, 0).width, 6);
    EXPECT_EQ(Entry(o.layout, 0).type, uint32_t(kFieldText));
    FreeFixedLayout(o.layout);
}

// The grid's notices drive the start shift and the name check: an edited
// width moves the later starts once the user leaves the cell.
TEST_F(TextDialogTest, LeavingAWidenedCellShiftsTheLaterStarts) {
    const FieldDescriptor fields[] = {Field("A", kFieldText, 5), Field("B", kFieldText, 5), Field("C", kFieldText, 10),
                                      Field("D", kFieldText, 4)};
    FixedTextOptions o;
    o.layout = MakeFixedLayoutFromFields(fields, 4);
    o.entries = 4;
    testkit::Respond("layout: widen C by 5", [] {
        HWND dialog = GetActiveWindow();
        HWND grid = LayoutGrid();
        const LPARAM atWidth = LPARAM(GridMakeLong(kLayoutWidth, 2));
        SendMessageA(dialog, kGwnCellMoved, WPARAM(grid.Value()), LPARAM(GridMakeLong(kLayoutName, 2)));
        SendMessageA(dialog, kGwnCellMoved, WPARAM(grid.Value()), atWidth);
        SetGridCell(kLayoutWidth, 2, "15");
        SendMessageA(dialog, kGwnEditLostFocus, WPARAM(grid.Value()), 0);
        EXPECT_EQ(GridCell(kLayoutStart, 3), "21"); // not before the cell is left
        SendMessageA(dialog, kGwnCellMoved, WPARAM(grid.Value()), LPARAM(GridMakeLong(kLayoutName, 3)));
        EXPECT_EQ(GridCell(kLayoutStart, 3), "26");
        EXPECT_EQ(GridCell(kLayoutStart, 4), "30");
        EXPECT_EQ(GridCell(kLayoutStart, 2), "11");
        EXPECT_EQ(GridCell(kLayoutStart, 1), "6");
        // A name used twice keeps the user in its row.
        SetGridCell(kLayoutName, 3, "A");
        SendMessageA(dialog, kGwnCellMoved, WPARAM(grid.Value()), LPARAM(GridMakeLong(kLayoutName, 4)));
        EXPECT_EQ(Boxes().size(), 1u);
        testkit::PumpUntilIdle();
        EXPECT_EQ(SendMessageA(grid, kGwRow, WPARAM(-2), 0), 3);
        SetGridCell(kLayoutName, 3, "D");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunFixedLayoutDialog(&o, 0), 1);
    ASSERT_EQ(o.entries, 4u);
    EXPECT_EQ(Entry(o.layout, 2).width, 15);
    EXPECT_EQ(Entry(o.layout, 3).start, 26);
    FreeFixedLayout(o.layout);
}

} // namespace
