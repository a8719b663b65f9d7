// The value-list definition dialog: the typed list stored in grid order,
// refused values keep it open, and a field's values (or those of the field
// shown in its place) fill the grid.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/chrome/value_list_dialog.h"
#include "kestrane/chrome/value_list_field_box.h"
#include "kestrane/chrome/value_list_fill.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/find/value_lists.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

using Strings = std::vector<std::string>;

int g_boxes = 0;

class ValueListDialogTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        InstallValueListCursor();
        // The printer is set up once per process, when text is first
        // measured; a note that its library is missing is none of this
        // dialog's boxes, so it is set up before they are counted.
        MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) { return int(IDOK); };
        GetPrinterInfoDC();
        g_boxes = 0;
        MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) {
            ++g_boxes;
            return int(IDNO);
        };
        record_.field = records_test::kCustName;
    }
    void TearDown() override {
        if (dialog_)
            DestroyWindow(dialog_);
        ValueListDialogServices() = ValueListDialogHooks{};
        MessageHooks() = ShellMessageHooks{};
        FieldListHooks() = FieldListServices{};
        if (record_.block)
            GlobalFree(record_.block);
        LanguageRecordsTest::TearDown();
    }
    void Open() {
        dialog_ = CreateDialogParamA(AppState().languageModule, MAKEINTRESOURCEA(IDD_VALUE_LIST), HWND(),
                                     ValueListDialogProc, LPARAM(&record_));
        ASSERT_TRUE(dialog_);
        ASSERT_TRUE(record_.grid);
        ShowWindow(dialog_, SW_SHOW);
    }
    std::string Cell(int32_t row) {
        std::string text;
        SendMessageA(record_.grid, kGwGetText, GridMakeLong(0, row), LPARAM(&text));
        return text;
    }
    // Sets a cell as a finished edit would (the open editor closed first).
    void Type(int32_t row, const char *text) {
        SendMessageA(record_.grid, kGwEndEdit, 0, 0);
        SendMessageA(record_.grid, kGwRow, WPARAM(row), 1);
        SendMessageA(record_.grid, kGwSetText, 0, LPARAM(text));
    }
    int32_t Rows() { return int32_t(SendMessageA(record_.grid, kGwCount, 0, 0)); }
    // The non-empty cells from the top.
    Strings Typed() {
        Strings out;
        for (int32_t i = 0; i < Rows(); ++i)
            if (!Cell(i).empty())
                out.push_back(Cell(i));
        return out;
    }
    Strings Stored() {
        const auto *p = static_cast<const uint8_t *>(GlobalLock(record_.block));
        const int count = p[0] | p[1] << 8, stride = p[2] | p[3] << 8;
        Strings out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(reinterpret_cast<const char *>(p + 4 + i * stride));
        GlobalUnlock(record_.block);
        return out;
    }
    void Choose(int id, uint32_t field) {
        HWND combo = GetDlgItem(dialog_, id);
        for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i)
            if (uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0)) == field)
                SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
        SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(combo.Value()));
    }
    void Press(int id) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    bool Ended() { return !IsWindowVisible(dialog_); }
    bool Checked(int id) { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }

    ValueListRecord record_;
    HWND dialog_{};
};

TEST_F(ValueListDialogTest, TypedValuesAreStoredInGridOrderWithoutEmptyRows) {
    Open();
    // An empty list starts with empty rows to type into.
    EXPECT_EQ(Typed(), Strings{});
    EXPECT_GE(Rows(), 1);
    EXPECT_EQ(Rows(), std::max<int32_t>(record_.rowsThatFit, 1));
    Type(0, "Oslo");
    Type(1, "Bergen");
    Type(3, "Arendal");
    Press(IDOK);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(record_.kind, kValueListFixed);
    EXPECT_EQ(Stored(), (Strings{"Oslo", "Bergen", "Arendal"}));
    const auto *p = static_cast<const uint8_t *>(GlobalLock(record_.block));
    EXPECT_EQ(p[2] | p[3] << 8, 8); // the stride follows "Arendal"
    GlobalUnlock(record_.block);
    DestroyWindow(dialog_);

    // Opened again the list comes back in the grid; emptied, it stores
    // no list at all.
    Open();
    EXPECT_EQ(Typed(), (Strings{"Oslo", "Bergen", "Arendal"}));
    EXPECT_EQ(Cell(3), "");
    for (int32_t row : {0, 1, 2})
        Type(row, "");
    Press(IDOK);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(record_.kind, kValueListNone);
}

TEST_F(ValueListDialogTest, InsertAndDeleteMoveTheTypedRows) {
    Open();
    Type(0, "a");
    Type(1, "b");
    SendMessageA(record_.grid, kGwRow, 1, 1);
    Press(kVlInsertRow);
    Type(1, "new");
    EXPECT_EQ(Typed(), (Strings{"a", "new", "b"}));
    SendMessageA(record_.grid, kGwRow, 0, 1);
    Press(kVlDeleteRow);
    EXPECT_EQ(Typed(), (Strings{"new", "b"}));
    EXPECT_TRUE(Checked(kVlFixed));
}

TEST_F(ValueListDialogTest, ARefusedValueKeepsTheDialogOpenUnlessAccepted) {
    ValueListDialogServices().checkValue = [](uint32_t, const char *text) {
        return std::string(text) == "x" ? int32_t(32979) : int32_t(0);
    };
    Open();
    Type(0, "1");
    Type(1, "x");
    Press(IDOK);
    EXPECT_EQ(g_boxes, 1);
    EXPECT_FALSE(Ended());
    EXPECT_EQ(record_.kind, kValueListNone);
    EXPECT_EQ(Typed(), (Strings{"1", "x"}));
    // Answered Yes, the value is kept anyway.
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) { return 6; };
    Press(IDOK);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(Stored(), (Strings{"1", "x"}));
}

TEST_F(ValueListDialogTest, ANumberFieldRefusesTextButNotNumbers) {
    record_.field = records_test::kCustId; // the installed check reads the field's type
    Open();
    Type(0, "12");
    Press(IDOK);
    EXPECT_EQ(g_boxes, 0);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(Stored(), Strings{"12"});
    DestroyWindow(dialog_);
    Open();
    Type(1, "twelve");
    Press(IDOK);
    EXPECT_EQ(g_boxes, 1);
    EXPECT_FALSE(Ended());
}

TEST_F(ValueListDialogTest, AFieldsValuesOrThoseOfTheFieldShownFillTheGrid) {
    Open();
    Press(kVlLowerPart);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, kVlLowerPart)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kVlValueField)));
    Choose(kVlValueField, records_test::kCustId);
    EXPECT_TRUE(Checked(kVlFromField));
    EXPECT_EQ(Typed().size(), 3u);
    EXPECT_NE(Typed()[0], "Ada");
    CheckDlgButton(dialog_, kVlShowOther, BST_CHECKED);
    Press(kVlShowOther);
    Choose(kVlDisplayField, records_test::kCustName);
    EXPECT_EQ(Typed(), (Strings{"Ada", "Bob", "Cy"}));
    record_.checkState = 0;
    CheckDlgButton(dialog_, kVlCheck, BST_CHECKED);
    Press(IDOK);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(record_.kind, kValueListFromField);
    EXPECT_EQ(record_.valueField, records_test::kCustId);
    EXPECT_EQ(record_.displayField, records_test::kCustName);
    EXPECT_EQ(record_.checkState, 1u);
}

std::string DisplayName(AJoin *join, uint32_t field) {
    char name[64] = {};
    JoinFieldDisplayName(join, field, name, sizeof name, 0);
    return name;
}

// The lookup pair: only the items of the orders whose customer is the
// customer shown. Button 200 is offered once the lookup is on; OK in the
// sub-dialog turns it on, Cancel keeps it, 201 cleared drops the pair.
TEST_F(ValueListDialogTest, TheLookupPairIsChosenInItsSubDialog) {
    record_.lookupOffered = 1;
    Open();
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog_, kVlLookup)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, kVlLookupOn)));
    Press(kVlLowerPart);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kVlLookupOn)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, kVlLookup)));
    Choose(kVlTable, uint32_t(records_test::kOrders) << 16);
    Choose(kVlValueField, records_test::kOrderItem);

    std::vector<uint32_t> sources;
    std::string caption, pair;
    testkit::Respond("the lookup", [&] {
        HWND d = testkit::ActiveDialog();
        ASSERT_TRUE(GetDlgItem(d, 400));
        HWND source = GetDlgItem(d, 128);
        for (LRESULT i = 0; i < SendMessageA(source, CB_GETCOUNT, 0, 0); ++i)
            sources.push_back(uint32_t(SendMessageA(source, CB_GETITEMDATA, WPARAM(i), 0)));
        char text[256] = {};
        GetDlgItemTextA(d, 3, text, sizeof text);
        caption = text;
        auto choose = [d](int id, uint32_t data) {
            HWND combo = GetDlgItem(d, id);
            for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i)
                if (uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0)) == data)
                    SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(combo.Value()));
        };
        choose(128, records_test::kOrderCust);
        choose(125, uint32_t(records_test::kCustomers) << 16);
        choose(126, records_test::kCustId);
        GetDlgItemTextA(d, 400, text, sizeof text);
        pair = text;
        testkit::PressButton(IDOK);
    });
    // Checking 201 asks the sub-dialog.
    CheckDlgButton(dialog_, kVlLookupOn, BST_CHECKED);
    Press(kVlLookupOn);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(sources,
              (std::vector<uint32_t>{records_test::kOrderId, records_test::kOrderCust, records_test::kOrderItem}));
    // The title names the value table as the definition shows it.
    char table[64] = {}, expected[256] = {};
    GetDlgItemTextA(dialog_, kVlTable, table, sizeof table);
    std::snprintf(expected, sizeof expected, LoadTextString(IDS_LOOKUP_TITLE).c_str(), table);
    EXPECT_NE(std::string(table), "");
    EXPECT_EQ(caption, expected);
    std::snprintf(expected, sizeof expected, LoadTextString(IDS_LOOKUP_PAIR).c_str(),
                  DisplayName(join_, records_test::kOrderItem).c_str(),
                  DisplayName(join_, records_test::kOrderCust).c_str(),
                  DisplayName(join_, records_test::kCustId).c_str());
    EXPECT_EQ(pair, expected);
    EXPECT_TRUE(Checked(kVlLookupOn));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kVlLookup)));
    EXPECT_EQ(record_.lookupSource, records_test::kOrderCust);
    EXPECT_EQ(record_.lookupTarget, records_test::kCustId);

    // Cancelled, the sub-dialog keeps the pair and the lookup on; it opens
    // on the pair.
    uint32_t shownSource = 0, shownTarget = 0;
    testkit::Respond("the lookup again", [&] {
        HWND d = testkit::ActiveDialog();
        shownSource = uint32_t(
            SendDlgItemMessageA(d, 128, CB_GETITEMDATA, WPARAM(SendDlgItemMessageA(d, 128, CB_GETCURSEL, 0, 0)), 0));
        shownTarget = uint32_t(
            SendDlgItemMessageA(d, 126, CB_GETITEMDATA, WPARAM(SendDlgItemMessageA(d, 126, CB_GETCURSEL, 0, 0)), 0));
        testkit::PressButton(IDCANCEL);
    });
    Press(kVlLookup);
    EXPECT_EQ(shownSource, records_test::kOrderCust);
    EXPECT_EQ(shownTarget, records_test::kCustId);
    EXPECT_TRUE(Checked(kVlLookupOn));
    EXPECT_EQ(record_.lookupTarget, records_test::kCustId);
    Press(IDOK);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(record_.valueField, records_test::kOrderItem);
    EXPECT_EQ(record_.lookupSource, records_test::kOrderCust);

    // Cleared, 201 drops the pair.
    DestroyWindow(dialog_);
    Open();
    EXPECT_TRUE(Checked(kVlLookupOn));
    CheckDlgButton(dialog_, kVlLookupOn, BST_UNCHECKED);
    Press(kVlLookupOn);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, kVlLookup)));
    EXPECT_EQ(record_.lookupSource, kValueListNoField);
    EXPECT_EQ(record_.lookupTarget, kValueListNoField);
}

TEST_F(ValueListDialogTest, ARecordWithoutAFieldOpensNothing) {
    for (uint32_t field : {0u, kValueListNoField}) {
        record_.field = field;
        EXPECT_EQ(RunValueListDialog(&record_), 0);
        EXPECT_FALSE(record_.dialog);
    }
}

// A field box's list through the definition record: a fixed list's block
// passes to the box, a field's list goes into its slots, no list clears it.
TEST(FieldBoxValueList, TheRecordsListIsKeptOnTheBox) {
    std::vector<uint8_t> data(kFieldDataPrefix + kFbLabel + 8, 0);
    DesignObject box{};
    box.kindData = reinterpret_cast<uintptr_t>(data.data());
    SetFieldDataWord(&box, kFbFieldId, records_test::kCustName);
    for (uint32_t i = 0; i < 4; ++i)
        SetFieldDataWord(&box, kFbListFieldIds + 4 * i, kNoField);

    ValueListRecord r;
    ReadFieldBoxValueList(&box, &r);
    EXPECT_EQ(r.field, records_test::kCustName);
    EXPECT_EQ(r.kind, kValueListNone);
    const uint8_t block[] = {2, 0, 3, 0, 'a', 0, 0, 'b', 'c', 0};
    r.kind = kValueListFixed;
    r.block = GlobalAlloc(GMEM_MOVEABLE, sizeof block);
    std::memcpy(GlobalLock(r.block), block, sizeof block);
    GlobalUnlock(r.block);
    const uint32_t given = r.block.Value();
    StoreFieldBoxValueList(&box, &r);
    EXPECT_FALSE(r.block);
    EXPECT_EQ(FieldDataWord(&box, kFbValueList), given);
    EXPECT_EQ(GetFieldObjectListKind(&box), uint32_t(kFieldListCombo));

    // Read back, the block is a copy with the same values.
    ValueListRecord back;
    ReadFieldBoxValueList(&box, &back);
    EXPECT_EQ(back.kind, kValueListFixed);
    ASSERT_TRUE(back.block);
    EXPECT_NE(back.block.Value(), given);
    ASSERT_EQ(GlobalSize(back.block), sizeof block);
    EXPECT_EQ(std::memcmp(GlobalLock(back.block), block, sizeof block), 0);
    GlobalUnlock(back.block);
    GlobalFree(back.block);

    // A field's values: the box's block goes, the slots take the fields and
    // the lookup pair (the limit field and its source).
    box.flags = uint16_t((box.flags & ~kFieldListKind) | kFieldListBox);
    r.kind = kValueListFromField;
    r.valueField = records_test::kCustId;
    r.displayField = records_test::kCustName;
    r.lookupSource = records_test::kCustId;
    r.lookupTarget = records_test::kCustName;
    StoreFieldBoxValueList(&box, &r);
    EXPECT_EQ(FieldDataWord(&box, kFbValueList), 0u);
    EXPECT_EQ(GetFieldObjectListKind(&box), uint32_t(kFieldListBox)); // the chosen kind stays
    ReadFieldBoxValueList(&box, &back);
    EXPECT_EQ(back.kind, kValueListFromField);
    EXPECT_EQ(back.valueField, records_test::kCustId);
    EXPECT_EQ(back.displayField, records_test::kCustName);
    EXPECT_EQ(back.lookupSource, records_test::kCustId);
    EXPECT_EQ(back.lookupTarget, records_test::kCustName);
    EXPECT_EQ(FieldDataWord(&box, kFbListFieldIds + 8), records_test::kCustId);
    EXPECT_EQ(FieldDataWord(&box, kFbListFieldIds + 12), records_test::kCustName);
    // Half a pair is none.
    r.lookupTarget = kValueListNoField;
    StoreFieldBoxValueList(&box, &r);
    EXPECT_EQ(FieldDataWord(&box, kFbListFieldIds + 8), kNoField);
    EXPECT_EQ(FieldDataWord(&box, kFbListFieldIds + 12), kNoField);

    r.kind = kValueListNone;
    StoreFieldBoxValueList(&box, &r);
    EXPECT_EQ(GetFieldObjectListKind(&box), 0u);
    EXPECT_EQ(box.flags & kFieldListKind, 0);
    ReadFieldBoxValueList(&box, &back);
    EXPECT_EQ(back.kind, kValueListNone);
}

} // namespace
