// The field-definition dialog over a stored table of goods: the rows it
// shows, adding a field and applying it to the file, Cancel leaving the
// file as it was, the checks of a row when it is left (names, sizes,
// stored data that could be lost), deleting, the calculated kind, and Tab
// at a row's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/find/default_values.h"
#include "kestrane/hqform/field_option_text.h"
#include "kestrane/hqform/field_order.h"
#include "kestrane/hqform/new_database.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/find/stored_finds.h"
#include "kstrexpr/key.h"
#include "kestrane/hqform/tests/field_definition_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/programs.h"

namespace fielddef_test {

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const FieldDescriptor *StoredField(AJoin *join, const char *name) {
    const FieldID id = JoinFindFieldByName(join, name, 1);
    const AFieldEntry *entry = id ? JoinGetField(join, id) : nullptr;
    return entry ? &entry->desc : nullptr;
}

TEST_F(FieldDefinitionTest, TheRowsShowTheTableAndAnEmptyRowForANewField) {
    testkit::Respond("rows", [] {
        ASSERT_EQ(Rows(), 4);
        EXPECT_EQ(CellText(kColName, 0), "NAME");
        EXPECT_EQ(CellText(kColType, 0), "Text");
        EXPECT_EQ(CellText(kColSize, 0), "20");
        EXPECT_EQ(CellText(kColSize, 1), "8.2");
        EXPECT_EQ(CellText(kColType, 2), "Memo");
        EXPECT_EQ(CellText(kColSize, 2), "Fixed");
        EXPECT_EQ(CellText(kColName, 3), "");
        char count[32] = {};
        GetDlgItemTextA(Dialog(), kDefCount, count, sizeof count);
        EXPECT_STREQ(count, "3 fields");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, OkAppliesANewFieldToTheFileAndCancelLeavesItAsItWas) {
    const std::string before = FileBytes(Path("goods.dbf"));
    testkit::Respond("a field typed, then cancelled", [] {
        MoveTo(kColName, 3);
        Edit(kColName, "REGION");
        Edit(kColSize, "12");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
    JoinFree(clone_, 1);
    clone_ = nullptr;
    EXPECT_EQ(FileBytes(Path("goods.dbf")), before);
    EXPECT_EQ(JoinFindFieldByName(join_, "REGION", 1), 0u);

    testkit::Respond("a field typed, OK", [] {
        MoveTo(kColName, 3);
        Edit(kColName, "REGION");
        EXPECT_EQ(CellText(kColType, 3), "Text"); // a new row starts as text of 10
        EXPECT_EQ(CellText(kColSize, 3), "10");
        Edit(kColSize, "12");
        testkit::PressButton(IDOK);
    });
    EXPECT_NE(RunExisting(), 0u);
    EXPECT_EQ(Apply(), 0);
    std::vector<std::string> names;
    const std::vector<structure_test::Row> rows = Read(Path("goods.dbf"), &names);
    EXPECT_EQ(names, (std::vector<std::string>{"NAME", "PRICE", "NOTE", "REGION"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("NAME"), "Tea");
    const FieldDescriptor *region = StoredField(join_, "REGION");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->width, 12);
    // The new field stays marked new in the document's join (the add-field
    // window lists the marked fields after the dialog).
    AFieldIDArray marked;
    CollectMarkedFields(join_, &marked);
    ASSERT_EQ(marked.GetSize(), 1);
    EXPECT_EQ(marked.GetAt(0), JoinFindFieldByName(join_, "REGION", 1));
}

TEST_F(FieldDefinitionTest, ARowIsCheckedWhenItIsLeft) {
    testkit::Respond("names and sizes", [] {
        // An untouched row in the middle goes silently.
        MoveTo(kColName, 1);
        Press(kDefInsert);
        EXPECT_EQ(Rows(), 5);
        MoveTo(kColName, 3);
        EXPECT_EQ(Rows(), 4);
        EXPECT_TRUE(Boxes().empty());
        // A second field of one name.
        MoveTo(kColName, 3);
        Edit(kColName, "price");
        MoveTo(kColName, 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "The field name price is used more than once. Give each field its own name.");
        // A field that lost its name.
        Edit(kColName, "REGION");
        MoveTo(kColName, 0);
        MoveTo(kColName, 0);
        Edit(kColName, "");
        MoveTo(kColName, 1);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1], "Give the field a name.");
        Edit(kColName, "NAME");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, SizesAreReadWithTheirDecimals) {
    testkit::Respond("sizes", [this] {
        struct Case {
            const char *name, *type, *size;
            int32_t width, decimals;
        } cases[] = {
            {"CODE", "Text", "10", 10, 0},
            {"RATE", "Number", "6.2", 6, 2},
            {"COUNT", "Number", "5.0", 5, 0},
        };
        for (const Case &c : cases) {
            const int32_t row = Rows() - 1;
            MoveTo(kColName, row);
            Edit(kColName, c.name);
            ChooseType(c.type);
            Edit(kColSize, c.size);
            EXPECT_EQ(CellText(kColSize, row), c.size);
            EXPECT_EQ(CellText(kColType, row), c.type);
            MoveTo(kColName, 0);
            const FieldDescriptor *made = StoredField(clone_, c.name);
            ASSERT_NE(made, nullptr) << c.name;
            EXPECT_EQ(made->width, c.width) << c.name;
            EXPECT_EQ(made->decimals, c.decimals) << c.name;
        }
        EXPECT_TRUE(Boxes().empty());
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, ShrinkingAStoredFieldAsksAndCancelKeepsTheOldSize) {
    Answers() = {IDCANCEL};
    testkit::Respond("shrink, cancel; change the type", [this] {
        MoveTo(kColName, 0);
        Edit(kColSize, "8");
        MoveTo(kColName, 1);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "Shortening this field can cut the data stored in it. Shorten it anyway?");
        EXPECT_EQ(StoredField(clone_, "NAME")->width, 20);
        // Still on the row, still changed: OK now shrinks it.
        Answers() = {IDOK};
        MoveTo(kColName, 1);
        EXPECT_EQ(StoredField(clone_, "NAME")->width, 8);
        // A type change of stored data asks too.
        ChooseType("Text");
        MoveTo(kColName, 0);
        ASSERT_EQ(Boxes().size(), 3u);
        EXPECT_EQ(Boxes()[2], "Changing this field can lose data stored in it. Change it anyway?");
        EXPECT_EQ(StoredField(clone_, "PRICE")->type, uint32_t(kFieldText));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, DeletingAStoredFieldAsksFirst) {
    Answers() = {IDCANCEL, IDOK};
    testkit::Respond("delete, cancel, delete", [this] {
        MoveTo(kColName, 1);
        Press(kDefDelete);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "Delete this field and all of its data?");
        EXPECT_NE(StoredField(clone_, "PRICE"), nullptr);
        Press(kDefDelete);
        EXPECT_EQ(StoredField(clone_, "PRICE"), nullptr);
        EXPECT_EQ(Rows(), 3);
        EXPECT_EQ(RowOf("PRICE"), -1);
        // A row not yet committed is only cleared.
        MoveTo(kColName, Rows() - 1);
        Edit(kColName, "DRAFT");
        Press(kDefDelete);
        EXPECT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(CellText(kColName, Rows() - 1), "");
        testkit::PressButton(IDOK);
    });
    EXPECT_NE(RunExisting(), 0u);
    EXPECT_EQ(Apply(), 0);
    std::vector<std::string> names;
    Read(Path("goods.dbf"), &names);
    EXPECT_EQ(names, (std::vector<std::string>{"NAME", "NOTE"}));
}

TEST_F(FieldDefinitionTest, ADataFieldTurnedCalculatedGetsTheFormulaZeroAndANewId) {
    testkit::Respond("to calculated", [this] {
        MoveTo(kColName, 1);
        ChooseType("Formula");
        MoveTo(kColName, 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "Changing this field can lose data stored in it. Change it anyway?");
        const FieldID now = DialogObject()->CellData(kColName, RowOf("PRICE"));
        ASSERT_NE(now, 0u);
        EXPECT_EQ(FieldTable(now), kTableCalc);
        EXPECT_EQ(DescribeCalcFieldFormula(clone_, now), "0");
        EXPECT_EQ(CellText(kColOptions, RowOf("PRICE")), "0");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
    ASSERT_EQ(moved_.size(), 1u);
    EXPECT_EQ(moved_[0].first, MakeFieldID(1, 2));
    EXPECT_EQ(FieldTable(moved_[0].second), kTableCalc);
}

TEST_F(FieldDefinitionTest, TabLeavesTheSizeForTheNextNameAndShiftTabGoesBack) {
    testkit::Respond("tab", [] {
        AFieldDefinitionDialog *d = DialogObject();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->OnAllowTab(0, GridMakeLong(kColSize, 0)), 0);
        EXPECT_EQ(G(kGwRow, WPARAM(-2)), 1);
        EXPECT_EQ(G(kGwColumn, WPARAM(-2)), kColName);
        EXPECT_EQ(d->OnAllowTab(kGwShiftTab, GridMakeLong(kColName, 1)), 0);
        EXPECT_EQ(G(kGwRow, WPARAM(-2)), 0);
        EXPECT_EQ(G(kGwColumn, WPARAM(-2)), kColSize);
        EXPECT_EQ(d->OnAllowTab(0, GridMakeLong(kColName, 1)), 1); // inside a row: the grid's own move
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

void ChooseTemplate(int index) {
    HWND templates = GetDlgItem(Dialog(), kDefTemplates);
    SendMessageA(templates, CB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kDefTemplates, CBN_SELCHANGE), LPARAM(templates.Value()));
}

TEST_F(FieldDefinitionTest, ANewDatabaseStartsFromItsTemplateAndAnotherTemplateAsksFirst) {
    ASSERT_TRUE(testkit::CopyFromBuild("KSTMPLEN.DAT"));
    Answers() = {IDNO, IDYES};
    testkit::Respond("templates", [] {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(Dialog(), kDefTables)));
        EXPECT_EQ(CellText(kColName, 0), "Title"); // the first template's fields
        ChooseTemplate(1);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "Replace the fields with those of the chosen template?");
        EXPECT_EQ(SendDlgItemMessageA(Dialog(), kDefTemplates, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(CellText(kColName, 0), "Title");
        ChooseTemplate(1);
        EXPECT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(CellText(kColName, 0), "OrderNo");
        EXPECT_EQ(CellText(kColSize, 4), "10.2");
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(CreateDatabaseTable(Path("orders.dbf").c_str(), 1), 1) << ::testing::PrintToString(Boxes());
    std::vector<std::string> names;
    Read(Path("orders.dbf"), &names);
    EXPECT_EQ(names,
              (std::vector<std::string>{"OrderNo", "Customer", "Ordered", "Shipped", "Amount", "Paid", "Remarks"}));

    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(CreateDatabaseTable(Path("none.dbf").c_str(), 1), 0);
    EXPECT_FALSE(Exists(Path("none.dbf")));
}

// A key sorting by one field of the join.
KeyExpression *SortKeyOf(AJoin *join, FieldID field) {
    CompiledExpressionRecord *rec = JoinCompileFieldExpression(join, field, 0);
    KeyExpression *key = nullptr;
    if (!rec || exprCreateS(&key) != 0 ||
        exprAddS(rec->code, int32_t(rec->codeLength), rec->resultType, rec->resultSize, 1, &key) != 0)
        key = nullptr;
    FreeCompiledExpression(rec);
    return key;
}

TEST_F(FieldDefinitionTest, AStoredFindFollowsAFieldThatChangedKind) {
    InstallStoredFinds();
    AppState().currentJoin = join_;
    const uint16_t n = FindAllocate(join_, false);
    ASSERT_NE(n, 0);
    StoredFind *find = JoinStoredFind(join_, n);
    ASSERT_NE(find, nullptr);
    find->mainTable = 1;
    find->sortKey = SortKeyOf(join_, MakeFieldID(1, 1)); // NAME, the table's first field
    ASSERT_NE(find->sortKey, nullptr);
    find->topNKind = kTopCount;
    find->topNValue = 5;
    find->topNKey = SortKeyOf(join_, MakeFieldID(1, 2)); // PRICE
    FindAddRef(n);
    ASSERT_EQ(NameStoredFind(n, "By name", false), n);
    // Cancel: the file and the find stay exactly as they were.
    const std::string bytes = FileBytes(Path("goods.dbf"));
    const KeyExpression *keyBefore = find->sortKey;
    testkit::Respond("NAME to calculated, Cancel", [] {
        MoveTo(kColName, 0);
        ChooseType("Formula");
        MoveTo(kColName, 1);
        testkit::PressButton(IDCANCEL);
    });
    ASSERT_EQ(RunExisting(), 0u);
    JoinFree(clone_, 1);
    clone_ = nullptr;
    moved_.clear();
    EXPECT_EQ(FileBytes(Path("goods.dbf")), bytes);
    find = JoinStoredFind(join_, FindLookupByName(join_, "By name"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->sortKey, keyBefore);
    uint32_t kept = 0;
    int32_t keptDirection = 0;
    ASSERT_EQ(GetSortField(find->sortKey, &kept, &keptDirection, 0), 0);
    EXPECT_EQ(kept, MakeFieldID(1, 1));
    testkit::Respond("NAME to calculated, OK", [] {
        MoveTo(kColName, 0);
        ChooseType("Formula");
        MoveTo(kColName, 1);
        testkit::PressButton(IDOK);
    });
    ASSERT_NE(RunExisting(), 0u);
    ASSERT_EQ(moved_.size(), 1u);
    const FieldID now = moved_[0].second;
    EXPECT_EQ(Apply(), 0);
    find = JoinStoredFind(join_, FindLookupByName(join_, "By name"));
    ASSERT_NE(find, nullptr);
    ASSERT_NE(find->sortKey, nullptr) << "the key on the field that changed kind was dropped";
    uint32_t field = 0;
    int32_t direction = 0;
    ASSERT_EQ(GetSortField(find->sortKey, &field, &direction, 0), 0);
    EXPECT_EQ(field, now);
    EXPECT_EQ(find->mainTable, 1) << "the table stays the find's";
    ASSERT_NE(find->topNKey, nullptr);
    ASSERT_EQ(GetSortField(find->topNKey, &field, &direction, 0), 0);
    EXPECT_EQ(field, MakeFieldID(1, 2));
    // The find table goes with the join; the hooks go back.
    JoinFree(join_, 1);
    join_ = nullptr;
    AppState().currentJoin = nullptr;
    StructureHooksTable() = StructureHooks{};
    StoredFindServices() = StoredFindHooks{};
}

TEST_F(FieldDefinitionTest, ALinkedFieldKeepsItsPlaceAndADraggedRowMakesTheOrderCustom) {
    ASSERT_NO_FATAL_FAILURE(Create("orders.dbf", {structure_test::Column("BUYER", kFieldText, 20)}, {}));
    ASSERT_EQ(AddTable("orders.dbf"), 2);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), 0, 0), nullptr);
    // The mark a field in a link carries (the link itself does not set it).
    JoinGetField(join_, MakeFieldID(1, 1))->flagWord |= kFieldFlagLinked;
    testkit::Respond("linked NAME", [this] {
        MoveTo(kColName, 0);
        Press(kDefDelete);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "A field that joins tables cannot be deleted.");
        EXPECT_NE(StoredField(clone_, "NAME"), nullptr);
        ChooseType("Yes/No");
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1], "A field that joins tables cannot become a Yes/No field.");
        EXPECT_EQ(CellText(kColType, 0), "Text");
        // A row dragged elsewhere: the view order becomes the custom one.
        EXPECT_EQ(SendDlgItemMessageA(Dialog(), kDefOrder, CB_GETCURSEL, 0, 0), 0);
        SendMessageA(Dialog(), kGwnTriple, WPARAM(GridOf().Value()), 0);
        SendMessageA(Dialog(), kGwnFlag, WPARAM(GridOf().Value()), 0);
        EXPECT_EQ(SendDlgItemMessageA(Dialog(), kDefOrder, CB_GETCURSEL, 0, 0), 3);
        EXPECT_EQ(clone_->flags & kOrderMask, kFieldOrderCustom);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, TheCalculatedTypeOpensTheFormulaPageWhoseFormulaTheFieldGets) {
    testkit::Respond("a calculated field", [this] {
        AFieldDefinitionDialog *d = DialogObject();
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->state->flags & kDefAreaOpen);
        MoveTo(kColName, 3);
        Edit(kColName, "TOTAL");
        ChooseType("Formula");
        EXPECT_TRUE(d->state->flags & kDefAreaOpen);
        EXPECT_EQ(d->state->shownPage, kPageFormula);
        HWND page = d->state->pages[kPageFormula];
        EXPECT_TRUE(IsWindowVisible(page));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(Dialog(), kDefCalcTabs)));
        SetFocus(GetDlgItem(page, kFormulaEntry));
        testkit::TypeText("PRICE * 2");
        testkit::PumpUntilIdle();
        MoveTo(kColName, 0);
        const FieldID total = JoinFindFieldByName(clone_, "TOTAL", kTableCalc);
        ASSERT_NE(total, 0u);
        EXPECT_EQ(DescribeCalcFieldFormula(clone_, total), "PRICE * 2");
        EXPECT_EQ(CellText(kColOptions, RowOf("TOTAL")), "PRICE * 2");
        EXPECT_EQ(d->state->shownPage, kPageDefault); // the text row's page
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
}

// The type list of a new row worked with the keyboard alone: opened, it
// shows every type from the first (Formula and Variable included); Return
// in it takes the type chosen, leaves the dialog open and shows the
// formula page at once.
TEST_F(FieldDefinitionTest, ReturnInTheOpenTypeListTakesTheTypeAndTheDialogStays) {
    testkit::Respond("the type list by keyboard", [] {
        AFieldDefinitionDialog *d = DialogObject();
        ASSERT_NE(d, nullptr);
        MoveTo(kColName, 3);
        Edit(kColName, "TOTAL");
        HWND types = d->typeList;
        // Tab from the name goes to the type cell, whose list takes the
        // keyboard there.
        testkit::KeyPress(VK_TAB);
        testkit::PumpUntilIdle();
        ASSERT_EQ(GetFocus(), types);
        SendMessageA(types, CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(SendMessageA(types, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(SendMessageA(types, CB_GETTOPINDEX, 0, 0), 0);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(SendMessageA(types, CB_GETCOMBOBOXINFO, 0, LPARAM(&info)));
        const LRESULT count = SendMessageA(types, CB_GETCOUNT, 0, 0);
        RECT list{};
        GetClientRect(info.hwndList, &list);
        EXPECT_GE(list.bottom, int(count * SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0)))
            << "the open list hides some of its " << count << " types";
        const LRESULT formula = SendMessageA(types, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Formula"));
        ASSERT_GE(formula, 0);
        SendMessageA(types, CB_SETCURSEL, WPARAM(formula), 0);
        MSG enter{};
        enter.hwnd = GetFocus();
        enter.message = WM_KEYDOWN;
        enter.wParam = VK_RETURN;
        if (!IsDialogMessageA(Dialog(), &enter)) {
            TranslateMessage(&enter);
            DispatchMessageA(&enter);
        }
        testkit::PumpUntilIdle();
        EXPECT_TRUE(IsWindowVisible(Dialog()));
        EXPECT_FALSE(SendMessageA(types, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(d->state->rowType, kTypeIdCalculated);
        EXPECT_EQ(d->state->shownPage, kPageFormula);
        EXPECT_TRUE(IsWindowVisible(d->state->pages[kPageFormula]));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

// Ctrl+Tab on the focus as the filter sees it, Ctrl held down; what the
// filter answered.
template <typename Filter> bool CtrlTab(Filter filter) {
    testkit::KeyDown(VK_CONTROL);
    testkit::PumpUntilIdle();
    MSG tab{};
    tab.hwnd = GetFocus();
    tab.message = WM_KEYDOWN;
    tab.wParam = VK_TAB;
    const bool taken = filter(&tab);
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
    return taken;
}

TEST_F(FieldDefinitionTest, CtrlTabGoesFromTheGridToOkAndBack) {
    testkit::Respond("ctrl+tab", [] {
        AFieldDefinitionDialog *d = DialogObject();
        ASSERT_NE(d, nullptr);
        SetFocus(GridOf());
        EXPECT_TRUE(CtrlTab([d](MSG *m) { return d->PreTranslateMessage(m); }));
        EXPECT_EQ(GetFocus(), GetDlgItem(Dialog(), IDOK));
        EXPECT_TRUE(CtrlTab([d](MSG *m) { return d->PreTranslateMessage(m); }));
        EXPECT_EQ(GetFocus(), GridOf());
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, AnotherOrderRebuildsTheRowsAndAFieldOfTheSecondTableOpensThere) {
    ASSERT_NO_FATAL_FAILURE(
        Create("orders.dbf",
               {structure_test::Column("QTY", kFieldNumber, 5), structure_test::Column("BUYER", kFieldText, 20)}, {}));
    ASSERT_EQ(AddTable("orders.dbf"), 2);
    testkit::Respond("by name", [] {
        EXPECT_EQ(CellText(kColName, 0), "NAME");
        HWND order = GetDlgItem(Dialog(), kDefOrder);
        SendMessageA(order, CB_SETCURSEL, 1, 0);
        SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kDefOrder, CBN_SELCHANGE), LPARAM(order.Value()));
        EXPECT_EQ(CellText(kColName, 0), "NAME");
        EXPECT_EQ(CellText(kColName, 1), "NOTE");
        EXPECT_EQ(CellText(kColName, 2), "PRICE");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
    JoinFree(clone_, 1);
    clone_ = JoinClone(join_, 1, 0);
    FieldID field = MakeFieldID(2, 2);
    testkit::Respond("at BUYER", [] {
        char table[64] = {};
        GetDlgItemTextA(Dialog(), kDefTables, table, sizeof table);
        EXPECT_STREQ(table, "orders.dbf");
        EXPECT_EQ(CellText(kColName, 0), "QTY");
        EXPECT_EQ(G(kGwRow, WPARAM(-2)), 1); // BUYER's row is current
        EXPECT_EQ(DialogObject()->state->currentRow, 1);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunFieldDefinitionDialogOn(clone_, &field, 2, 0, join_, 0, nullptr, &moved_), MakeFieldID(2, 2));
}

TEST_F(FieldDefinitionTest, ADriverWithoutNumberLengthsGivesNumbersNoDecimals) {
    // The driver's description as a driver without number lengths gives it.
    DriverTypeLimits &numbers = drivers_[driver_].types[kFieldNumber];
    const DriverTypeLimits saved = numbers;
    numbers.maxLength = kDriverNoLimit;
    numbers.maxDecimals = kDriverNoLimit;
    testkit::Respond("a number", [this] {
        EXPECT_EQ(CellText(kColSize, 1), "Fixed"); // PRICE shows no size
        MoveTo(kColName, 3);
        Edit(kColName, "QTY");
        ChooseType("Number");
        EXPECT_EQ(CellText(kColSize, 3), "Fixed");
        MoveTo(kColName, 0);
        const FieldDescriptor *qty = StoredField(clone_, "QTY");
        ASSERT_NE(qty, nullptr);
        EXPECT_EQ(qty->decimals, -1);
        EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
    numbers = saved;
}

TEST_F(FieldDefinitionTest, OkAppliesAChangedFieldToTheFileWithItsData) {
    Answers() = {IDOK};
    testkit::Respond("NAME shortened, OK", [] {
        MoveTo(kColName, 0);
        Edit(kColName, "TITLE");
        Edit(kColSize, "8");
        testkit::PressButton(IDOK);
    });
    EXPECT_NE(RunExisting(), 0u);
    ASSERT_EQ(Boxes().size(), 1u); // the shortening was confirmed
    EXPECT_EQ(Apply(), 0);
    std::vector<std::string> names;
    const std::vector<structure_test::Row> rows = Read(Path("goods.dbf"), &names);
    EXPECT_EQ(names, (std::vector<std::string>{"TITLE", "PRICE", "NOTE"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("TITLE"), "Tea");
    const FieldDescriptor *title = StoredField(join_, "TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->width, 8);
}

TEST_F(FieldDefinitionTest, ANameTheDriverWouldCutIsRefusedWhole) {
    testkit::Respond("a long name", [this] {
        MoveTo(kColName, 3);
        Edit(kColName, "LONGFIELDNAME"); // the driver keeps ten characters
        MoveTo(kColName, 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].find("cannot be used"), std::string::npos) << Boxes()[0];
        EXPECT_EQ(StoredField(clone_, "LONGFIELDN"), nullptr);
        EXPECT_EQ(DialogObject()->state->currentRow, 3); // still on the row
        EXPECT_EQ(CellText(kColName, 3), "LONGFIELDNAME");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, ASizeThatIsNoNumberOrHasTooManyDecimalsIsRefused) {
    testkit::Respond("bad sizes", [this] {
        struct Case {
            const char *type, *size, *message;
        } cases[] = {
            {"Text", "abc", "The size abc is not valid for this field."},
            {"Text", "999", "The size 999 is not valid for this field."}, // beyond the driver's 254
            {"Number", "8.16", "The size 8.16 has more decimals than this table allows."},
        };
        MoveTo(kColName, 3);
        Edit(kColName, "CODE");
        for (const Case &c : cases) {
            Boxes().clear();
            ChooseType(c.type);
            Edit(kColSize, c.size);
            MoveTo(kColName, 0);
            ASSERT_EQ(Boxes().size(), 1u) << c.size;
            EXPECT_EQ(Boxes()[0], c.message);
            EXPECT_EQ(StoredField(clone_, "CODE"), nullptr) << c.size;
        }
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, EnterInAnOptionPageStoresItAndTheDialogStaysOpen) {
    testkit::Respond("a default value", [this] {
        AFieldDefinitionDialog *d = DialogObject();
        ASSERT_NE(d, nullptr);
        MoveTo(kColName, 1); // PRICE
        Press(kDefOptionsButton);
        ASSERT_EQ(d->state->shownPage, kPageDefault);
        HWND page = d->state->pages[kPageDefault];
        EXPECT_TRUE(IsWindowVisible(page));
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(201, BN_CLICKED), LPARAM(GetDlgItem(page, 201).Value()));
        CheckRadioButton(page, kDefaultNone, kDefaultLast, 201);
        EXPECT_EQ(CellText(kColOptions, 1), "Previous record's value");
        // Enter: the page's command 1.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        EXPECT_TRUE(IsWindowVisible(Dialog()));
        const DefaultValueOption *option = GetFieldDefaultOption(clone_, MakeFieldID(1, 2));
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->kind, kDefaultLastValue);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
    EXPECT_EQ(GetFieldDefaultOption(join_, MakeFieldID(1, 2)), nullptr); // cancelled: the join as it was
}

TEST_F(FieldDefinitionTest, AFieldsOptionsShowAndStayWithItWhenItChanges) {
    DefaultValueOption *option = CreateDefaultOption(kDefaultLastValue, nullptr);
    ASSERT_EQ(SetFieldDefaultOption(option, JoinGetField(join_, MakeFieldID(1, 2))), 0);
    testkit::Respond("PRICE renamed", [] {
        EXPECT_EQ(CellText(kColOptions, 1), "Previous record's value");
        MoveTo(kColName, 1);
        Edit(kColName, "COST");
        testkit::PressButton(IDOK);
    });
    EXPECT_NE(RunExisting(), 0u);
    EXPECT_EQ(Apply(), 0);
    const FieldID cost = JoinFindFieldByName(join_, "COST", 1);
    ASSERT_NE(cost, 0u);
    const DefaultValueOption *kept = GetFieldDefaultOption(join_, cost);
    ASSERT_NE(kept, nullptr) << "the renamed field lost its default value";
    EXPECT_EQ(kept->kind, kDefaultLastValue);
}

TEST_F(FieldDefinitionTest, CtrlTabOnAnOptionPageGoesToTheGrid) {
    testkit::Respond("ctrl+tab on the default-value page", [] {
        AFieldDefinitionDialog *d = DialogObject();
        ASSERT_NE(d, nullptr);
        MoveTo(kColName, 1);
        Press(kDefOptionsButton);
        ASSERT_EQ(d->state->shownPage, kPageDefault);
        AOwnedSubDialog *page = d->pages[kPageDefault].get();
        SetFocus(GetDlgItem(page->window, kDefaultValueEntry));
        EXPECT_TRUE(CtrlTab([page](MSG *m) { return page->PreTranslateMessage(m); }));
        EXPECT_EQ(GetFocus(), GridOf());
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
}

TEST_F(FieldDefinitionTest, PrintPutsTheFieldListOnPaperUnderTheTableName) {
    // The PDF printer is the default one and writes into its folder.
    const std::string out = testkit::TempDir() + "/printed";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    const auto kept = PrintServices().runPrintDialog;
    PrintServices().runPrintDialog = [](PRINTDLGA *) -> BOOL { return TRUE; };
    std::vector<std::string> texts;
    testkit::Respond("print", [&texts] {
        testkit::DcJournal journal;
        Press(kDefPrint);
        texts = journal.Texts();
        EXPECT_TRUE(IsWindowVisible(Dialog())); // printing leaves the dialog open
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunExisting(), 0u);
    PrintServices().runPrintDialog = kept;
    const auto printed = [&texts](const std::string &t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    for (const char *text : {"goods.dbf", "NAME", "PRICE", "NOTE", "8.2", "Memo"})
        EXPECT_TRUE(printed(text)) << text << ::testing::PrintToString(texts);
    std::vector<std::string> pdfs;
    for (const auto &entry : std::filesystem::directory_iterator(out))
        if (entry.path().extension() == ".pdf")
            pdfs.push_back(entry.path().string());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
    // What was drawn is on the paper, not only in the journal: the page
    // holds the table's name and its fields.
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    int status = 0;
    const std::string paper = testkit::RunCommand("pdftotext -layout '" + pdfs[0] + "' -", &status);
    ASSERT_EQ(status, 0);
    for (const char *text : {"goods.dbf", "NAME", "PRICE", "Memo"})
        EXPECT_NE(paper.find(text), std::string::npos) << text << "\n" << paper;
}

// Fields are defined on the join's own tables: the document's table set
// ends before the dialog, and its flag with it, however the dialog ends.
TEST_F(FieldDefinitionTest, DefiningFieldsEndsTheDocumentsTableSetAndItsFlag) {
    // With a set in force, and with a flag left behind by a set already gone.
    for (const bool inForce : {true, false}) {
        SCOPED_TRACE(inForce);
        DocumentData doc{};
        doc.join = join_;
        AppState().currentDocumentData = &doc;
        if (inForce) {
            ASSERT_EQ(BeginTemporaryTableSet(join_, 1, 0), 0);
        }
        doc.displayFlags = kDisplayTemporaryTables | kDisplayRulers;
        testkit::Respond("the dialog", [this] {
            EXPECT_EQ(JoinTemporaryTableSet(join_), nullptr) << "ended before the dialog";
            EXPECT_FALSE(Doc()->displayFlags & kDisplayTemporaryTables);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(RunFieldDefinitionDialog(0, 1, 0), 0u);
        AppState().currentDocumentData = nullptr;
        EXPECT_EQ(JoinTemporaryTableSet(join_), nullptr);
        EXPECT_EQ(doc.displayFlags, kDisplayRulers) << "only the table-set flag goes";
    }
}

} // namespace fielddef_test
