// Lists of values of the value-list definition: filled from a counted
// block and from a field's distinct values, each ending with an empty
// chosen entry, and the block built back from a list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/chrome/value_list_fill.h"
#include "kestrane/find/value_lists.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/res/kestrane_messages.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

using Strings = std::vector<std::string>;

std::vector<WPARAM> g_notes;
LRESULT CALLBACK Parent(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgProgramCommand)
        g_notes.push_back(wParam);
    return DefWindowProcA(w, message, wParam, lParam);
}

class ValueListFillTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Parent;
        wc.lpszClassName = "ValueListFillParent";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "ValueListFillParent", "", WS_POPUP, 0, 0, 300, 300, HWND(), HMENU(), HINSTANCE(),
                                  nullptr);
        list_ = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 200, 200, parent_,
                                HMENU::FromValue(uint32_t(kValueListBoxId)), HINSTANCE(), nullptr);
        g_notes.clear();
        InstallValueListCursor();
    }
    void TearDown() override {
        FieldListHooks() = FieldListServices{};
        DestroyWindow(parent_);
        LanguageRecordsTest::TearDown();
    }
    Strings Entries() {
        Strings out;
        char text[256];
        for (LRESULT i = 0; i < SendMessageA(list_, LB_GETCOUNT, 0, 0); ++i) {
            SendMessageA(list_, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    static std::vector<uint8_t> Bytes(HGLOBAL h) {
        const auto *p = static_cast<const uint8_t *>(GlobalLock(h));
        std::vector<uint8_t> out(p, p + GlobalSize(h));
        GlobalUnlock(h);
        return out;
    }
    HWND parent_ = HWND(), list_ = HWND();
};

// The block of a whole list box keeps its empty entries in place, each at
// the stride of the longest entry; a given block is reused.
TEST_F(ValueListFillTest, AListBoxBlockHoldsEveryEntry) {
    for (const char *v : {"a", "", "bcd"})
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v));
    HGLOBAL block = StringBlockFromListBox(HGLOBAL(), list_);
    ASSERT_TRUE(block);
    std::vector<uint8_t> bytes = Bytes(block);
    ASSERT_EQ(bytes.size(), 4u + 3 * 4);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 3);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 4);
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes.data() + 4), "a");
    EXPECT_EQ(bytes[4 + 4], 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes.data() + 4 + 8), "bcd");
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    FillListFromStringBlock(list_, block);
    EXPECT_EQ(Entries(), (Strings{"a", "", "bcd", ""}));
    // An empty list box: no entries, and the block given is the one used.
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    HGLOBAL again = StringBlockFromListBox(block, list_);
    ASSERT_TRUE(again);
    bytes = Bytes(again);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 0);
    GlobalFree(again);
}

TEST_F(ValueListFillTest, ABlockComesBackWithAnEmptyChosenEntryAndGoesBackWithoutIt) {
    for (const char *v : {"Oslo", "", "Bergen", "Arendal"})
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v));
    // The block stops at the first empty entry: the values typed before it.
    HGLOBAL block = BuildStringBlock(HGLOBAL(), list_);
    ASSERT_TRUE(block);
    const std::vector<uint8_t> bytes = Bytes(block);
    ASSERT_EQ(bytes.size(), 4u + 1 * 5);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 1);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 5); // "Oslo" and its NUL
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    for (const char *v : {"a", "longest", "bb"})
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v));
    block = BuildStringBlock(block, list_); // the block reused
    const std::vector<uint8_t> three = Bytes(block);
    EXPECT_EQ(three[0] | three[1] << 8, 3);
    EXPECT_EQ(three[2] | three[3] << 8, 8); // the stride follows the longest value
    EXPECT_STREQ(reinterpret_cast<const char *>(three.data() + 4 + 8), "longest");
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    FillListFromStringBlock(list_, block);
    EXPECT_EQ(Entries(), (Strings{"a", "longest", "bb", ""}));
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(g_notes, std::vector<WPARAM>{MAKELONG(kValueListBoxId, 1)});
    // Only empty entries: a block of no values.
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    HGLOBAL none = BuildStringBlock(HGLOBAL(), list_);
    ASSERT_TRUE(none);
    EXPECT_EQ(Bytes(none)[0], 0);
    GlobalFree(none);
    GlobalFree(block);
}

TEST_F(ValueListFillTest, AFieldsValuesFillTheListInOrder) {
    SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old"));
    EXPECT_EQ(FillListFromFieldValues(list_, records_test::kCustName, 32996), 3);
    EXPECT_EQ(Entries(), (Strings{"Ada", "Bob", "Cy", ""}));
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(g_notes.size(), 1u);
    // More than one batch: each value once, in order across the batches.
    TableHandle *t = JoinGetTable(join_, records_test::kCustomers)->handle;
    Strings expected = {"Ada", "Bob", "Cy"};
    for (int i = 0; i < 25; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "N%02d", i);
        Insert(t, 100 + i, name, nullptr);
        expected.push_back(name);
    }
    EXPECT_EQ(FillListFromFieldValues(list_, records_test::kCustName, 32996), 28);
    expected.push_back("");
    EXPECT_EQ(Entries(), expected);
    // A memo lists nothing: only the empty entry is left.
    EXPECT_EQ(FillListFromFieldValues(list_, records_test::kCustNotes, 32996), 0);
    EXPECT_EQ(Entries(), (Strings{""}));
}

} // namespace
