// The edit control: typing, selection by keys and mouse, the clipboard,
// undo, limits, password and read-only modes, multi-line layout.
#include <gtest/gtest.h>

#include <string>

#include "control_host.h"
#include "platform/testkit/user_kit.h"

using namespace usertest;

namespace {

std::string Text(HWND h) {
    char buf[512];
    int n = GetWindowTextA(h, buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(n));
}

std::pair<DWORD, DWORD> Sel(HWND h) {
    DWORD a = 0, b = 0;
    SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
}

void Chord(UINT mod, UINT key) {
    testkit::KeyDown(mod);
    testkit::KeyPress(key);
    testkit::KeyUp(mod);
}

std::string Clipboard() {
    std::string s;
    if (OpenClipboard(HWND())) {
        HGLOBAL g = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value());
        if (g) {
            s = static_cast<const char *>(GlobalLock(g));
            GlobalUnlock(g);
        }
        CloseClipboard();
    }
    return s;
}

TEST(EditControl, MultiLineSelectionClipboardAndUndo) {
    HWND host = MakeHost();
    HWND e = MakeControl(host, "Edit", "", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, 10, 10, 10, 200, 80);
    SetFocus(e);
    testkit::TypeText("first line\nsecond");
    testkit::PumpUntilIdle();
    EXPECT_EQ("first line\r\nsecond", Text(e));
    EXPECT_EQ(2, SendMessageA(e, EM_GETLINECOUNT, 0, 0));
    EXPECT_EQ(12, SendMessageA(e, EM_LINEINDEX, 1, 0));
    EXPECT_EQ(6, SendMessageA(e, EM_LINELENGTH, 12, 0));
    EXPECT_EQ(1, SendMessageA(e, EM_LINEFROMCHAR, 14, 0));
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    std::vector<int> codes = Host().Codes(10);
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_CHANGE), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_UPDATE), codes.end());

    // Shift+Home selects to the start of the line; Ctrl+C copies.
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_HOME);
    testkit::KeyUp(VK_SHIFT);
    Chord(VK_CONTROL, 'C');
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::pair<DWORD, DWORD>{12, 18}), Sel(e));
    EXPECT_EQ("second", Clipboard());

    // Up moves to the line above; Ctrl+End to the end; paste there.
    testkit::KeyPress(VK_UP);
    testkit::KeyPress(VK_END);
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::pair<DWORD, DWORD>{10, 10}), Sel(e));
    Chord(VK_CONTROL, 'V');
    testkit::PumpUntilIdle();
    EXPECT_EQ("first linesecond\r\nsecond", Text(e));

    // Undo takes the paste back; undo again puts it back.
    EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
    Chord(VK_CONTROL, 'Z');
    testkit::PumpUntilIdle();
    EXPECT_EQ("first line\r\nsecond", Text(e));
    SendMessageA(e, WM_UNDO, 0, 0);
    EXPECT_EQ("first linesecond\r\nsecond", Text(e));

    // Typing replaces the selection, as one undo step however long.
    SendMessageA(e, EM_SETSEL, 0, 5);
    testkit::TypeText("last");
    testkit::PumpUntilIdle();
    EXPECT_EQ("last linesecond\r\nsecond", Text(e));
    SendMessageA(e, EM_UNDO, 0, 0);
    EXPECT_EQ("first linesecond\r\nsecond", Text(e));

    // Cut, and Delete / Backspace over a line break as a whole.
    SendMessageA(e, EM_SETSEL, 10, 16);
    SendMessageA(e, WM_CUT, 0, 0);
    EXPECT_EQ("second", Clipboard());
    EXPECT_EQ("first line\r\nsecond", Text(e));
    SendMessageA(e, EM_SETSEL, 10, 10);
    testkit::KeyPress(VK_DELETE);
    testkit::PumpUntilIdle();
    EXPECT_EQ("first linesecond", Text(e));
    testkit::TypeText("\n");
    testkit::KeyPress(VK_BACK);
    testkit::PumpUntilIdle();
    EXPECT_EQ("first linesecond", Text(e));

    // A click places the caret; a double click selects the word.
    POINT p;
    LRESULT pos = SendMessageA(e, EM_POSFROMCHAR, 3, 0);
    p = POINT{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos))};
    testkit::Click(e, p.x + 1, p.y + 3);
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::pair<DWORD, DWORD>{3, 3}), Sel(e));
    pos = SendMessageA(e, EM_POSFROMCHAR, 8, 0); // elsewhere: no third click of the one before
    testkit::DoubleClick(e, static_cast<int16_t>(LOWORD(pos)) + 1, p.y + 3);
    testkit::PumpUntilIdle();
    EXPECT_EQ((std::pair<DWORD, DWORD>{6, 16}), Sel(e)); // "first linesecond": the word after the blank

    // EM_REPLACESEL, EM_GETLINE.
    SendMessageA(e, EM_SETSEL, 0, -1);
    SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("a\r\nbb\r\nccc"));
    char line[8] = {};
    *reinterpret_cast<WORD *>(line) = sizeof line;
    EXPECT_EQ(3, SendMessageA(e, EM_GETLINE, 2, reinterpret_cast<LPARAM>(line)));
    EXPECT_EQ("ccc", std::string(line, 3));
    SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
    DestroyWindow(host);
}

TEST(EditControl, WrappingScrollingAndTheFormattingRectangle) {
    HWND host = MakeHost();
    HWND e = MakeControl(host, "Edit", "", ES_MULTILINE | WS_VSCROLL, 10, 10, 10, 80, 40);
    SetWindowTextA(e, "one two three four five six seven eight nine ten");
    int wrapped = static_cast<int>(SendMessageA(e, EM_GETLINECOUNT, 0, 0));
    EXPECT_GT(wrapped, 2); // words wrap at the width
    // Every wrapped line starts at a word.
    for (int i = 1; i < wrapped; ++i) {
        LRESULT at = SendMessageA(e, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
        char buf[64];
        GetWindowTextA(e, buf, sizeof buf);
        EXPECT_EQ(' ', buf[at - 1]) << i;
    }
    // The caret at the end scrolls the last line into view.
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(-2), static_cast<LPARAM>(-2));
    SendMessageA(e, EM_SCROLLCARET, 0, 0);
    EXPECT_GT(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_GT(GetScrollPos(e, SB_VERT), 0);
    SendMessageA(e, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(0, SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0));

    // A wider formatting rectangle wraps fewer lines.
    RECT r{0, 0, 400, 40};
    SendMessageA(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
    RECT got{};
    SendMessageA(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(400, got.right);
    EXPECT_LT(SendMessageA(e, EM_GETLINECOUNT, 0, 0), wrapped);
    DestroyWindow(host);
}

TEST(EditControl, LimitsPasswordReadOnlyAndStyles) {
    HWND host = MakeHost();
    struct Case {
        DWORD style;
        const char *typed;
        const char *text;
    };
    const Case cases[] = {
        {ES_UPPERCASE, "Abc", "ABC"},  {ES_LOWERCASE, "AbC", "abc"},    {ES_NUMBER, "1a2", "12"},
        {ES_READONLY, "xyz", "start"}, {0, "line\nbreak", "linebreak"}, // a single-line edit ignores Enter
    };
    for (const Case &c : cases) {
        HWND e = MakeControl(host, "Edit", c.style == ES_READONLY ? "start" : "", c.style, 20, 10, 10, 150, 20);
        SetFocus(e);
        testkit::TypeText(c.typed);
        testkit::PumpUntilIdle();
        EXPECT_EQ(c.text, Text(e)) << c.style;
        DestroyWindow(e);
    }

    HWND e = MakeControl(host, "Edit", "", ES_PASSWORD, 21, 10, 10, 150, 20);
    EXPECT_EQ('*', SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0));
    SendMessageA(e, EM_LIMITTEXT, 4, 0);
    Host().Clear();
    SetFocus(e);
    testkit::TypeText("secret");
    testkit::PumpUntilIdle();
    EXPECT_EQ("secr", Text(e));
    std::vector<int> codes = Host().Codes(21);
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
    // A password never goes to the clipboard.
    OpenClipboard(host);
    EmptyClipboard();
    CloseClipboard();
    SendMessageA(e, EM_SETSEL, 0, -1);
    SendMessageA(e, WM_COPY, 0, 0);
    EXPECT_EQ("", Clipboard());
    // WM_SETTEXT is not held to the limit, and resets undo and the modify flag.
    SetWindowTextA(e, "longer text");
    EXPECT_EQ("longer text", Text(e));
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    SendMessageA(e, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLongA(e, GWL_STYLE) & ES_READONLY);
    DestroyWindow(host);
}

} // namespace

namespace {

TEST(EditControl, SingleLineScrollsToTheCaret) {
    HWND host = MakeHost();
    HWND e = MakeControl(host, "Edit", "", ES_AUTOHSCROLL, 22, 10, 10, 60, 20);
    SetFocus(e);
    testkit::TypeText("a rather long line of text that does not fit");
    testkit::PumpUntilIdle();
    // The caret's position stays inside the field: the text moved left.
    LRESULT end = SendMessageA(e, EM_POSFROMCHAR, 44, 0);
    LRESULT start = SendMessageA(e, EM_POSFROMCHAR, 0, 0);
    EXPECT_LT(static_cast<int16_t>(LOWORD(end)), 62);
    EXPECT_LT(static_cast<int16_t>(LOWORD(start)), 0);
    testkit::KeyPress(VK_HOME);
    testkit::PumpUntilIdle();
    start = SendMessageA(e, EM_POSFROMCHAR, 0, 0);
    EXPECT_GE(static_cast<int16_t>(LOWORD(start)), 0);
    DestroyWindow(host);
}

} // namespace
