// The repeating panel dialog: views of no or both kinds refused without a
// dialog, the line limits with and without a main table, too many fields
// refused as a whole, the returned block (record and field ids), the
// palette colour control over 311, and the sort key freed when "sorted" is
// unchecked or the dialog cancelled (the leak checker watches the keys).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/chrome/repeating_panel.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/key.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

using namespace records_test;

std::vector<std::string> g_repeatTexts;
std::vector<int32_t> g_repeatReleased;

uint32_t ReadBlockValue(const uint8_t *p, uint32_t at, int size) {
    uint32_t v = 0;
    std::memcpy(&v, p + at, size_t(size));
    return v;
}

class RepeatingPanelTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        // No colour control unless a test installs one (a started program
        // leaves its own, which binds the properties palette).
        PanelColourControls() = PanelColourControlHooks{};
        g_repeatTexts.clear();
        g_repeatReleased.clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_repeatTexts.push_back(text ? text : "");
            return IDOK;
        };
    }
    void TearDown() override {
        PanelColourControls() = PanelColourControlHooks{};
        MessageHooks() = ShellMessageHooks{};
        testkit::ClearResponses();
        LanguageRecordsTest::TearDown();
    }
    static void Command(HWND d, int id, int code = 0) {
        SendMessageA(d, WM_COMMAND, MAKELONG(id, code), LPARAM(GetDlgItem(d, id).Value()));
    }
    // In the field chooser: the first field offered becomes the key, OK.
    static void ChooseFirstKeyField() {
        char text[256] = {};
        SendDlgItemMessageA(testkit::ActiveDialog(), kChooserFields, LB_GETTEXT, 0, LPARAM(text));
        testkit::ChooseItem(kChooserFields, text);
        testkit::PressButton(kChooserAdd);
        testkit::PressButton(IDOK);
    }
    // Every field of the table offered goes to the chosen list.
    static void AddAll(HWND d) {
        SendDlgItemMessageA(d, 401, LB_SELITEMRANGE, TRUE, MAKELONG(0, 0xFFFF));
        Command(d, 403);
    }
};

TEST_F(RepeatingPanelTest, AViewOfNoOrBothKindsIsRefusedWithoutADialog) {
    for (uint16_t bits : {uint16_t(0), uint16_t(0x30)}) {
        SCOPED_TRACE(bits);
        g_repeatTexts.clear();
        bool opened = false;
        testkit::Respond("must not open", [&] {
            opened = true;
            PostMessageA(testkit::ActiveDialog(), WM_COMMAND, IDCANCEL, 0);
        });
        RepeatingPanelDefinition out;
        EXPECT_EQ(RunRepeatingPanelDialog({bits, kCustomers, kRepeatingNoColour}, kCustomers, &out), -3);
        EXPECT_FALSE(opened);
        ASSERT_EQ(g_repeatTexts.size(), 1u);
        EXPECT_NE(g_repeatTexts[0].find("repeating panel cannot"), std::string::npos) << g_repeatTexts[0];
        EXPECT_FALSE(out.block);
        testkit::ClearResponses();
    }
}

// 25 lines: accepted with a main table; without one refused with the limit
// 5 and the dialog kept open.
TEST_F(RepeatingPanelTest, LinesAreCheckedAgainstTheMainTablesLimit) {
    struct Case {
        TableID mainTable;
        bool accepted;
    };
    for (const Case c : {Case{kCustomers, true}, Case{0, false}}) {
        SCOPED_TRACE(c.mainTable);
        g_repeatTexts.clear();
        bool stayed = false;
        UINT startLines = 0;
        testkit::Respond("25 lines, all fields, OK", [&] {
            HWND d = testkit::ActiveDialog();
            startLines = GetDlgItemInt(d, 350, nullptr, FALSE);
            AddAll(d);
            SetDlgItemInt(d, 350, 25, FALSE);
            Command(d, IDOK);
            stayed = testkit::ActiveDialog() == d && IsWindow(d);
            if (stayed)
                Command(d, IDCANCEL);
        });
        RepeatingPanelDefinition out;
        const int answer = RunRepeatingPanelDialog({0x10, c.mainTable, kRepeatingNoColour}, kCustomers, &out);
        EXPECT_EQ(startLines, 5u);
        EXPECT_EQ(answer, c.accepted ? 1 : 0);
        EXPECT_EQ(stayed, !c.accepted);
        if (c.accepted) {
            ASSERT_TRUE(out.block);
            kst::Locked<uint8_t> p(out.block);
            EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingLinesAt, 2), 25u);
            EXPECT_TRUE(g_repeatTexts.empty());
        } else {
            ASSERT_EQ(g_repeatTexts.size(), 1u);
            EXPECT_NE(g_repeatTexts[0].find("1 to 5 "), std::string::npos) << g_repeatTexts[0];
            EXPECT_FALSE(out.block);
        }
        if (out.block)
            GlobalFree(out.block);
    }
}

TEST_F(RepeatingPanelTest, FiveHundredMoreFieldsOnTwentyAreRefusedAsAWhole) {
    LRESULT held = -1;
    bool none = false;
    testkit::Respond("20 chosen, 500 offered and selected, add, then OK empty", [&] {
        HWND d = testkit::ActiveDialog();
        HWND from = GetDlgItem(d, 401), to = GetDlgItem(d, 402);
        for (int i = 0; i < 20; ++i)
            SendMessageA(to, LB_SETITEMDATA, WPARAM(SendMessageA(to, LB_ADDSTRING, 0, LPARAM("held"))), kCustId);
        SendMessageA(from, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < 500; ++i)
            SendMessageA(from, LB_SETITEMDATA, WPARAM(SendMessageA(from, LB_ADDSTRING, 0, LPARAM("more"))), kCustName);
        SendMessageA(from, LB_SELITEMRANGE, TRUE, MAKELONG(0, 499));
        Command(d, 403);
        held = SendMessageA(to, LB_GETCOUNT, 0, 0);
        SendMessageA(to, LB_RESETCONTENT, 0, 0);
        SetDlgItemInt(d, 350, 3, FALSE);
        for (int press = 0; press < 3; ++press) // the first two only beep
            Command(d, IDOK);
        none = IsWindow(d) != FALSE;
        Command(d, IDCANCEL);
    });
    RepeatingPanelDefinition out;
    EXPECT_EQ(RunRepeatingPanelDialog({0x20, kCustomers, kRepeatingNoColour}, kCustomers, &out), 0);
    EXPECT_EQ(held, 20);
    EXPECT_TRUE(none) << "OK with no field keeps the dialog";
    ASSERT_EQ(g_repeatTexts.size(), 2u) << testing::PrintToString(g_repeatTexts);
    EXPECT_NE(g_repeatTexts[0].find("512"), std::string::npos) << g_repeatTexts[0];
    EXPECT_NE(g_repeatTexts[1].find("at least one field"), std::string::npos) << g_repeatTexts[1];
}

// The second kind on the orders table: option 315 off, the palette's colour
// (a click on it checks 310), the chosen fields in list order and the key
// handed over; the colour control released with the dialog.
TEST_F(RepeatingPanelTest, TheBlockCarriesTheAnswersAndTheColourControlsChoice) {
    PanelColourControls().create = [](HWND owner, uint16_t id, const RECT &r, uint32_t rgb) {
        EXPECT_EQ(rgb, 0x00FF00u);
        EXPECT_EQ(id, 311);
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        owner, HMENU::FromValue(900), HINSTANCE{}, nullptr);
        return int32_t(7);
    };
    PanelColourControls().window = [](int32_t slot) {
        return slot == 7 ? GetDlgItem(testkit::ActiveDialog(), 900) : HWND{};
    };
    PanelColourControls().rgb = [](int32_t slot) { return slot == 7 ? 0x02123456u : 0u; };
    PanelColourControls().release = [](int32_t slot) { g_repeatReleased.push_back(slot); };
    bool placeHidden = false, colourOn = false;
    UINT startLines = 99;
    std::vector<uint32_t> chosen;
    testkit::Respond("choose, sort, colour, OK", [&] {
        HWND d = testkit::ActiveDialog();
        placeHidden = !IsWindowVisible(GetDlgItem(d, 311));
        AddAll(d);
        SendDlgItemMessageA(d, 402, LB_SETSEL, TRUE, 0);
        Command(d, 404); // the first goes, the others keep their order
        HWND list = GetDlgItem(d, 402);
        for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
            chosen.push_back(uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
        startLines = GetDlgItemInt(d, 350, nullptr, FALSE);
        SetDlgItemInt(d, 350, 4, FALSE);
        CheckDlgButton(d, 315, BST_UNCHECKED);
        Command(d, 311);
        colourOn = IsDlgButtonChecked(d, 310) == BST_CHECKED;
        testkit::Respond("the first field as the key", ChooseFirstKeyField);
        CheckDlgButton(d, 312, BST_CHECKED);
        Command(d, 312);
        Command(d, IDOK);
    });
    RepeatingPanelDefinition out;
    ASSERT_EQ(RunRepeatingPanelDialog({0x20, kOrders, 0x00FF00}, kOrders, &out), 1);
    EXPECT_TRUE(placeHidden);
    EXPECT_EQ(startLines, 0u) << "only the first kind starts with 5 lines";
    EXPECT_TRUE(colourOn);
    EXPECT_EQ(g_repeatReleased, std::vector<int32_t>{7});
    ASSERT_TRUE(out.block);
    ASSERT_GE(chosen.size(), 2u);
    EXPECT_EQ(GlobalSize(out.block), kRepeatingPanelRecordSize + 4 * chosen.size());
    {
        kst::Locked<uint8_t> p(out.block);
        EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingColourAt, 4), 0x123456u);
        EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingMainTableAt, 2), uint32_t(kOrders));
        EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingKindAt, 2), uint32_t(kRepeatingSecondKind));
        EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingOptionsAt, 2),
                  uint32_t(kRepeatingOption315Off | kRepeatingColourOn));
        EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingTableAt, 2), uint32_t(kOrders));
        EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingLinesAt, 2), 4u);
        EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingCountAt, 2), uint32_t(chosen.size()));
        EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingSortedAt, 4), 1u);
        for (size_t i = 0; i < chosen.size(); ++i)
            EXPECT_EQ(ReadBlockValue(p.get(), kRepeatingPanelRecordSize + 4 * uint32_t(i), 4), chosen[i]) << i;
    }
    GlobalFree(out.block);
    ASSERT_TRUE(out.sortKey);
    uint32_t field = 0;
    int32_t direction = 0;
    ASSERT_EQ(GetSortField(out.sortKey, &field, &direction, 0), 0);
    EXPECT_EQ(FieldTable(FieldID(field)), kOrders);
    exprDelS(out.sortKey);
}

// A key made, then "sorted" unchecked: checking it again finds no key and
// asks for one; Cancel then frees that second key.
TEST_F(RepeatingPanelTest, UncheckingSortedAndCancelFreeTheKey) {
    bool sortedAfterKey = false, sortedAfterUncheck = true, askedAgain = false;
    testkit::Respond("key, uncheck, check again, Cancel", [&] {
        HWND d = testkit::ActiveDialog();
        testkit::Respond("a key", ChooseFirstKeyField);
        Command(d, 313);
        sortedAfterKey = IsDlgButtonChecked(d, 312) == BST_CHECKED;
        CheckDlgButton(d, 312, BST_UNCHECKED);
        Command(d, 312);
        sortedAfterUncheck = IsDlgButtonChecked(d, 312) == BST_CHECKED;
        testkit::Respond("asked again", [&] {
            askedAgain = true;
            ChooseFirstKeyField();
        });
        CheckDlgButton(d, 312, BST_CHECKED);
        Command(d, 312);
        Command(d, IDCANCEL);
    });
    RepeatingPanelDefinition out;
    EXPECT_EQ(RunRepeatingPanelDialog({0x10, kCustomers, kRepeatingNoColour}, kCustomers, &out), 0);
    EXPECT_TRUE(sortedAfterKey);
    EXPECT_FALSE(sortedAfterUncheck);
    EXPECT_TRUE(askedAgain);
    EXPECT_FALSE(out.sortKey);
    EXPECT_FALSE(out.block);
}

} // namespace
