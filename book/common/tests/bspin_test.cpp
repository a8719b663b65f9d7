// The book's spin field: the range record sets range and value, the up and
// down keys step within the range, a text outside it is put back when the
// field is left, and the parent hears of every change.
#include <gtest/gtest.h>

#include <string>

#include "alm32b/book.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

int g_spinChanges;

LRESULT CALLBACK SpinParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
        ++g_spinChanges;
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string Text(HWND field) {
    char text[32] = "";
    GetWindowTextA(field, text, sizeof text);
    return text;
}

class SpinField : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(BookRegisterSpinField());
        ASSERT_TRUE(BookRegisterSpinField()); // once is enough
        WNDCLASSA wc{};
        wc.lpfnWndProc = SpinParent;
        wc.lpszClassName = "SpinParent";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "SpinParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND{}, HMENU{},
                                  HINSTANCE{}, nullptr);
        field_ = CreateWindowExA(0, BOOK_SPIN_CLASS, "", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, parent_,
                                 HMENU::FromValue(612), HINSTANCE{}, nullptr);
        ASSERT_TRUE(field_);
        g_spinChanges = 0;
    }
    void TearDown() override { DestroyWindow(parent_); }
    LRESULT Range(int32_t minimum, int32_t maximum, int32_t value, int32_t step) {
        BOOKSPINRANGE r{minimum, maximum, value, step};
        return SendMessageA(field_, BOOK_SPIN_SETRANGE, 0, reinterpret_cast<LPARAM>(&r));
    }
    HWND parent_, field_;
};

} // namespace

TEST_F(SpinField, TheRangeRecordSetsTheValueWithinTheRange) {
    const struct {
        int32_t minimum, maximum, value;
        LRESULT answer;
        const char *shown;
    } cases[] = {
        {1, 99, 1, 1, "1"},   {1, 99, 150, 1, "99"}, {1, 99, -4, 1, "1"},
        {0, 1440, 5, 1, "5"}, {5, 1, 3, 0, "5"}, // a minimum above the maximum changes nothing
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Range(c.minimum, c.maximum, c.value, 1), c.answer) << c.value;
        EXPECT_EQ(Text(field_), c.shown) << c.value;
    }
    EXPECT_EQ(SendMessageA(field_, BOOK_SPIN_SETRANGE, 0, 0), 0);
    EXPECT_GT(g_spinChanges, 0);
}

TEST_F(SpinField, TheKeysStepWithinTheRange) {
    ASSERT_EQ(Range(1, 99, 97, 1), 1);
    const struct {
        UINT key;
        const char *shown;
    } steps[] = {{VK_UP, "98"}, {VK_UP, "99"}, {VK_UP, "99"}, {VK_DOWN, "98"}};
    for (const auto &s : steps) {
        SendMessageA(field_, WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(Text(field_), s.shown);
    }
    ASSERT_EQ(Range(0, 20, 10, 5), 1);
    for (const char *shown : {"5", "0", "0"}) {
        SendMessageA(field_, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(Text(field_), shown);
    }
    // A text that is no number steps from the minimum.
    SetWindowTextA(field_, "");
    SendMessageA(field_, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Text(field_), "0");
}

TEST_F(SpinField, LeavingTheFieldPutsItsTextBackIntoTheRange) {
    ASSERT_EQ(Range(1, 99, 1, 1), 1);
    const struct { const char *typed, *left; } cases[] = {{"150", "99"}, {"0", "1"}, {"", "1"}, {"42", "42"}};
    for (const auto &c : cases) {
        SetWindowTextA(field_, c.typed);
        SendMessageA(field_, WM_KILLFOCUS, 0, 0);
        EXPECT_EQ(Text(field_), c.left) << c.typed;
    }
}

// Without a range it is a plain edit box.
TEST_F(SpinField, WithoutARangeItIsAPlainEditBox) {
    SetWindowTextA(field_, "150");
    SendMessageA(field_, WM_KEYDOWN, VK_UP, 0);
    SendMessageA(field_, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(Text(field_), "150");
}
