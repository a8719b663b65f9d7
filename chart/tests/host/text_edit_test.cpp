// In-place text editing through the test host: the clustered bar chart
// opened on a window of its own and painted once, its title clicked, then
// edits started by LibMessage and typed into through the edit window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/layout/layout_units.h"
#include "chart/model/designator.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kKeyDown = 256, kChar = 258, kDoubleClick = 515, kKillFocus = 8;
constexpr uint32_t kF2 = 113, kEnter = 13, kEscape = 27, kShiftKey = 16;
constexpr uint32_t kMultiLine = 0x4; // the edit's multi-line style bit

class TextEdit : public charttest::HostChartWindow {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChartWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(ClickTitle());
        title_before = Text();
        ASSERT_NE(title_before, "unread");
        ASSERT_FALSE(title_before.empty());
    }
    int32_t Send(uint32_t message, uintptr_t wparam, intptr_t lparam = 0) {
        const ChtMessageRecord m = {Handle(window), message, wparam, lparam};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    // The title's first line selected by a click on it.
    void ClickTitle() {
        const ChtRect32 title = Box(chart->title_rect);
        const int32_t x = (title.left + title.right) / 2, y = (title.top + title.bottom) / 2;
        const intptr_t at = intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
        EXPECT_EQ(Send(513, 0, at), 1);
        EXPECT_EQ(Send(514, 0, at), 1);
        ASSERT_EQ(chart->selected_kind, ChtObjTitle);
    }
    // The selection's text as LibProperty reads it.
    std::string Text() {
        char text[600] = "unread";
        ChtPropertyRecord read[2] = {{CHT_PROP_TEXT, sizeof text, 0, 0, reinterpret_cast<intptr_t>(text)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, read), CHT_LIB_OK);
        return text;
    }
    // The open edit window (none: a null window).
    HWND Edit() const { return FindWindowExA(window, HWND(), "ZSEDITD31", nullptr); }
    std::string EditText() {
        char text[600] = {};
        GetWindowTextA(Edit(), text, sizeof text);
        return text;
    }
    // What the edit has selected: start and end.
    std::pair<uint32_t, uint32_t> EditSelection() {
        const uint32_t packed = uint32_t(SendMessageA(Edit(), 176, 0, 0));
        return {packed & 0xFFFF, packed >> 16};
    }
    void Type(const std::string &text) {
        for (char c : text)
            SendMessageA(Edit(), kChar, WPARAM(uint8_t(c)), 0);
    }
    void Key(uint32_t key) { SendMessageA(Edit(), kKeyDown, key, 0); }

    std::string title_before;
};

TEST_F(TextEdit, AnEditStartsOverTheSelectedTitle) {
    struct Case {
        const char *how;
        uint32_t message;
        uintptr_t code;
        bool replaced;     // the character typed replaced the text
        bool caret_at_end; // else everything selected
    } cases[] = {
        {"F2", kKeyDown, kF2, false, true},
        {"typing q", kChar, 'q', true, false},
        {"double click", kDoubleClick, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        ClickTitle();
        ASSERT_FALSE(bool(Edit()));
        EXPECT_EQ(Send(c.message, c.code), 1);
        ASSERT_TRUE(bool(Edit()));
        EXPECT_EQ(GetFocus(), Edit());
        EXPECT_FALSE(uint32_t(GetWindowLongA(Edit(), GWL_STYLE)) & kMultiLine);
        const auto [start, end] = EditSelection();
        if (c.replaced) {
            EXPECT_EQ(EditText(), "q");
            EXPECT_EQ(start, 1u);
            EXPECT_EQ(end, 1u);
        } else {
            EXPECT_EQ(EditText(), title_before);
            EXPECT_EQ(end, uint32_t(title_before.size()));
            EXPECT_EQ(start, c.caret_at_end ? end : 0u);
        }
        // Further characters reaching the chart go to the edit.
        EXPECT_EQ(Send(kChar, 'z'), 1);
        EXPECT_EQ(EditText().back(), 'z');
        Key(kEscape);
        EXPECT_FALSE(bool(Edit()));
        EXPECT_EQ(Text(), title_before);
    }
}

TEST_F(TextEdit, KeysThatStartNothing) {
    ClickTitle();
    for (uintptr_t code : {uintptr_t(kEnter), uintptr_t(kEscape), uintptr_t(43)}) {
        EXPECT_EQ(Send(kChar, code), 0) << code;
        EXPECT_FALSE(bool(Edit())) << code;
    }
    // Without a window to draw on nothing starts.
    const uint32_t own = chart->host_window;
    chart->host_window = 0;
    EXPECT_EQ(Send(kKeyDown, kF2), 0);
    EXPECT_FALSE(bool(Edit()));
    chart->host_window = own;
    // Without a selection nothing has a text to edit.
    Select(0, uint16_t(CHT_INDEX_NONE), 0x1FFF);
    EXPECT_EQ(Send(kKeyDown, kF2), 1);
    EXPECT_FALSE(bool(Edit()));
}

TEST_F(TextEdit, EnterWritesTheTextBackAndTheChartIsLaidOutAgain) {
    ClickTitle();
    const int32_t width_before = chart->title_rect.w;
    const uint16_t changes = chart->change_counter;
    EXPECT_EQ(Send(kKeyDown, kF2), 1);
    Type(" and a much longer ending");
    Key(kEnter);
    EXPECT_FALSE(bool(Edit()));
    EXPECT_EQ(GetFocus(), window); // given back to the chart's window
    EXPECT_EQ(Text(), title_before + " and a much longer ending");
    EXPECT_NE(chart->change_counter, changes);
    Repaint();
    EXPECT_GT(chart->title_rect.w, width_before);
}

TEST_F(TextEdit, ACommittedEditIsUndoneLikeAnyTextChange) {
    ASSERT_EQ(Set(14, 1), CHT_STATE_DONE); // undo on
    const size_t first = host.undo_records.size();
    EXPECT_EQ(Send(kChar, 'U'), 1);
    Key(kEnter);
    EXPECT_EQ(Text(), "U");
    ASSERT_GT(host.undo_records.size(), first);
    const std::vector<void *> records(host.undo_records.begin() + ptrdiff_t(first), host.undo_records.end());
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        ASSERT_EQ(host.lib().LibUndo(chart, *r), CHT_LIB_OK);
    EXPECT_EQ(Text(), title_before);
}

TEST_F(TextEdit, EnterOnAnUnchangedTextSetsNothing) {
    ClickTitle();
    const uint16_t changes = chart->change_counter;
    EXPECT_EQ(Send(kDoubleClick, 0), 1);
    ASSERT_TRUE(bool(Edit()));
    Key(kEnter);
    EXPECT_FALSE(bool(Edit()));
    EXPECT_EQ(chart->change_counter, changes);
    EXPECT_EQ(Text(), title_before);
}

TEST_F(TextEdit, TheTextIsLimitedTo255Characters) {
    ClickTitle();
    EXPECT_EQ(Send(kChar, 'a'), 1);
    Type(std::string(299, 'b'));
    EXPECT_EQ(EditText().size(), 255u);
    Key(kEnter);
    EXPECT_EQ(Text(), "a" + std::string(254, 'b'));
}

TEST_F(TextEdit, LosingTheFocusThrowsTheEditAwayUnlessTheEditTakesIt) {
    ClickTitle();
    EXPECT_EQ(Send(kChar, 'x'), 1);
    const HWND edit = Edit();
    ASSERT_TRUE(bool(edit));
    // The focus going to the edit itself leaves it open.
    EXPECT_EQ(Send(kKillFocus, Handle(edit)), 1);
    EXPECT_TRUE(bool(Edit()));
    // Going anywhere else throws it away.
    EXPECT_EQ(Send(kKillFocus, 0), 1);
    EXPECT_FALSE(bool(Edit()));
    EXPECT_EQ(Text(), title_before);
}

TEST_F(TextEdit, CommandsAndSelectionChangesCommitTheEdit) {
    struct Case {
        const char *how;
        uint32_t message;
        uintptr_t wparam;
        intptr_t lparam;
    } cases[] = {
        {"edit control's focus notice", 273, 99, intptr_t(0x200) << 16},
        {"chart sized", 5, 0, 0},
        {"painted after a layout", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        ClickTitle();
        EXPECT_EQ(Send(kChar, 'T'), 1);
        Type(c.how);
        if (c.message) {
            Send(c.message, c.wparam, c.lparam);
        } else {
            chart->needs_layout = 1;
            Repaint();
        }
        EXPECT_FALSE(bool(Edit()));
        EXPECT_EQ(Text(), std::string("T") + c.how);
        Repaint();
    }
    // A click elsewhere selects something new: the edit is committed.
    ClickTitle();
    EXPECT_EQ(Send(kChar, 'N'), 1);
    const ChtRect32 legend = Box(chart->legend_rect);
    const intptr_t at = intptr_t((uint32_t(uint16_t(legend.bottom - 3)) << 16) | uint16_t(legend.right - 4));
    Send(513, 0, at);
    Send(514, 0, at);
    EXPECT_FALSE(bool(Edit()));
    ClickTitle();
    EXPECT_EQ(Text(), "N");
}

TEST_F(TextEdit, TheEditLiesOverTheTextAndInsideTheChart) {
    ClickTitle();
    const ChtRect32 title = Box(chart->title_rect);
    EXPECT_EQ(Send(kKeyDown, kF2), 1);
    ASSERT_TRUE(bool(Edit()));
    RECT r{};
    GetWindowRect(Edit(), &r);
    MapWindowPoints(HWND(), window, reinterpret_cast<LPPOINT>(&r), 2);
    // Over the title's middle, a little wider than its text, about one and
    // a half lines high.
    const int32_t x = (title.left + title.right) / 2, y = (title.top + title.bottom) / 2;
    EXPECT_LT(r.left, x);
    EXPECT_GT(r.right, x);
    EXPECT_LT(r.top, y);
    EXPECT_GT(r.bottom, y);
    EXPECT_LE(r.left, title.left + 8);
    const int32_t height = r.bottom - r.top;
    EXPECT_GT(height, 10);
    EXPECT_LT(height, title.bottom - title.top + 40);
    Key(kEscape);

    // The title moved into the chart's bottom right corner: the edit's box,
    // reaching beyond the right of the text, is cut at the chart's edge.
    const auto point = [](int32_t px, int32_t py) {
        return intptr_t((uint32_t(uint16_t(int16_t(py))) << 16) | uint16_t(int16_t(px)));
    };
    Send(513, 0, point(x, y));
    for (int i = 1; i <= 4; ++i)
        Send(512, 0, point(x + 400 * i / 4, y + 400 * i / 4));
    Send(514, 0, point(x + 400, y + 400));
    Repaint();
    ClickTitle();
    const ChtRect32 moved = Box(chart->title_rect);
    const ChtRect32 frame = chart->element_list.frame;
    ASSERT_GE(moved.right, frame.right - 8);
    EXPECT_EQ(Send(kKeyDown, kF2), 1);
    ASSERT_TRUE(bool(Edit()));
    GetWindowRect(Edit(), &r);
    MapWindowPoints(HWND(), window, reinterpret_cast<LPPOINT>(&r), 2);
    EXPECT_EQ(r.right, frame.right);
    EXPECT_LT(r.left, moved.left + 8);
    EXPECT_LE(r.bottom, frame.bottom);
    Key(kEscape);
}

TEST_F(TextEdit, LegendEntriesOfTheOwnSheetOpenTheSheetElseAMultiLineEdit) {
    // The chart's own sheet holds the series names: the data window opens
    // over it instead of an edit.
    std::string opened;
    testkit::Respond("the data window", [&] {
        char caption[64] = "";
        GetWindowTextA(testkit::ActiveDialog(), caption, sizeof caption);
        opened = caption;
        testkit::PressButton(2); // Cancel
    });
    Select(ChtObjLegend, 1, 0);
    EXPECT_EQ(Send(kDoubleClick, 0), 1);
    EXPECT_EQ(opened, "Chart Data");
    EXPECT_FALSE(bool(Edit()));

    // The same entry of a chart on host data the host holds no range for:
    // edited in place, on several lines; Shift+Enter reaches the control.
    chart->sheet_flags = uint8_t(chart->sheet_flags & ~CHT_SHEET_OWN_DATA);
    Select(ChtObjLegend, 1, 0);
    EXPECT_EQ(Send(kDoubleClick, 0), 1);
    ASSERT_TRUE(bool(Edit()));
    EXPECT_TRUE(uint32_t(GetWindowLongA(Edit(), GWL_STYLE)) & kMultiLine);
    Type("one");
    Key(kShiftKey);
    Key(kEnter);
    SendMessageA(Edit(), kChar, kEnter, 0);
    SendMessageA(Edit(), 257, kShiftKey, 0);
    ASSERT_TRUE(bool(Edit()));
    Type("two");
    EXPECT_EQ(EditText(), "one\r\ntwo");
    Key(kEnter);
    EXPECT_FALSE(bool(Edit()));
}

TEST_F(TextEdit, EditCommandsGoToTheOpenEdit) {
    const auto command = [&](uintptr_t id) { return Send(273, id); };
    EXPECT_EQ(Send(kDoubleClick, 0), 1);
    ASSERT_TRUE(bool(Edit()));
    EXPECT_EQ(command(768), 1); // cut: the whole text, selected
    EXPECT_EQ(EditText(), "");
    EXPECT_EQ(command(770), 1); // paste
    EXPECT_EQ(EditText(), title_before);
    Key(kEscape);
    // Without an edit a cut is not the chart's.
    EXPECT_EQ(command(768), 0);
    EXPECT_EQ(Text(), title_before);
}

TEST_F(TextEdit, AStyleChangeGivesTheEditTheNewFont) {
    EXPECT_EQ(Send(kKeyDown, kF2), 1);
    ASSERT_TRUE(bool(Edit()));
    const LRESULT before = SendMessageA(Edit(), 0x31, 0, 0); // the edit's font
    EXPECT_NE(before, 0);
    EXPECT_EQ(Set(CHT_PROP_FONT_SIZE, 30), CHT_STATE_DONE); // the title's font size
    ASSERT_TRUE(bool(Edit()));
    EXPECT_NE(SendMessageA(Edit(), 0x31, 0, 0), before);
    Key(kEscape);
}

class TextEditWithoutControl : public TextEdit {
  protected:
    void SetUp() override {
        files.edit_control = false;
        TextEdit::SetUp();
    }
};

TEST_F(TextEditWithoutControl, AMissingEditLibraryIsToldOverTheText) {
    ClickTitle();
    std::string title, text;
    testkit::Respond("the missing library", [&] {
        const HWND box = testkit::ActiveDialog();
        char caption[80] = {};
        GetWindowTextA(box, caption, sizeof caption);
        title = caption;
        text = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Send(kKeyDown, kF2), 0);
    EXPECT_EQ(title, "Couldn't load ZVEDR10.DLL");
    EXPECT_EQ(text, title_before);
    EXPECT_FALSE(bool(FindWindowExA(window, HWND(), nullptr, nullptr)));
}

// The sample chart as a flat pie of its first series.
class PieTextEdit : public TextEdit {
  protected:
    ChtInstance *MakeChart() override {
        ChtInstance *c = charttest::CreateSampleChart(host, &handle);
        if (c) {
            c->kind = CHT_KIND_PIE;
            c->variant = 13;
        }
        return c;
    }
};

TEST_F(PieTextEdit, ALegendEntryWithoutTextShowsItsSliceNumber) {
    // The first category's label emptied; then the chart taken as one on
    // host data the host holds no range for, so that its legend entries are
    // edited in place.
    Select(ChtObjLegend, 1, 0);
    EXPECT_EQ(Set(CHT_PROP_TEXT, reinterpret_cast<intptr_t>(""), 1), CHT_STATE_DONE);
    Repaint();
    Select(ChtObjLegend, 1, 1);
    const std::string second = Text();
    ASSERT_FALSE(second.empty());
    chart->sheet_flags = uint8_t(chart->sheet_flags & ~CHT_SHEET_OWN_DATA);
    struct Case {
        uint16_t entry;
        std::string shown;
    } cases[] = {{0, "Slice 1"}, {1, second}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        Select(ChtObjLegend, 1, c.entry);
        EXPECT_EQ(Send(kKeyDown, kF2), 1);
        ASSERT_TRUE(bool(Edit()));
        EXPECT_EQ(EditText(), c.shown);
        Key(kEscape);
    }
}

} // namespace
