// The clipboard: cut, copy and paste with formats, plain text, the limits,
// TXM_REPLACESEL and the cleared block.
#include <cstring>

#include "outside/tx_rtf/txnative.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user_hooks.h"
#include "textctl/tests/selection_fixture.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

HGLOBAL Block(const void *data, size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), data, n);
    GlobalUnlock(h);
    return h;
}

// Puts formats on the clipboard as another program would.
void PutOnClipboard(HWND owner, std::initializer_list<std::pair<UINT, std::string>> formats) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    for (const auto &f : formats)
        SetClipboardData(f.first, Block(f.second.data(), f.second.size()));
    CloseClipboard();
}

class ClipboardTest : public TextControlTest {
  protected:
    HWND Focused(const char *text) {
        HWND c = Create(10, 10, 300, 100);
        EXPECT_TRUE(c);
        ShowWindow(c, SW_SHOWNA);
        SetFocus(c);
        SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        testkit::PumpUntilIdle();
        return c;
    }
};

TEST_F(ClipboardTest, CutThenPasteRestoresTextAndFormats) {
    HWND c = Focused("plain red");
    Select(c, 9, 6);
    SendMessageA(c, TXM_SETCOLOR, 0, RGB(200, 0, 0));
    const std::string runs = Runs(c);
    EXPECT_EQ(runs, "(1,6) (7,3)");
    // Shift+Delete cuts.
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_DELETE);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "plain ");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Shift+Insert pastes it back, colour and all.
    Notifications().clear();
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_INSERT);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "plain red");
    EXPECT_EQ(Runs(c), runs);
    EXPECT_EQ(std::vector<tx::TxCharRun>(tx::TxReadRuns(Locked(c).get()))[1].color, RGB(200, 0, 0));
    EXPECT_TRUE(Notified(TXN_BEFOREPASTE));
    EXPECT_TRUE(Notified(TXN_PASTE));
    EXPECT_EQ(SendMessageA(c, TXM_GETPASTESIZE, 0, 0), 3);
    // Ctrl+Insert copies: the plain text has CR LF for a paragraph end.
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a\nb"));
    Select(c, 3, 0);
    testkit::KeyDown(VK_CONTROL);
    testkit::KeyPress(VK_INSERT);
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(OpenClipboard(c));
    HGLOBAL h = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value());
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(h)), "a\r\nb");
    GlobalUnlock(h);
    CloseClipboard();
    EXPECT_EQ(Text(c), "a\nb");
}

TEST_F(ClipboardTest, PlainTextOldNativeBlocksAndTheLimit) {
    HWND c = Focused("xy");
    Select(c, 1, 1);
    // Plain text only: CR LF becomes one line feed.
    PutOnClipboard(c, {{CF_TEXT, std::string("a\r\nb", 5)}});
    EXPECT_EQ(SendMessageA(c, WM_PASTE, 0, 0), 2);
    EXPECT_EQ(Text(c), "xa\nby");
    // A native block of version 300 pastes as the plain text beside it.
    std::string old("\x2C\x01\x01\x00", 4);
    PutOnClipboard(c, {{tx::TxState().cfNative, old}, {CF_TEXT, std::string("Q", 2)}});
    Select(c, 0, 0);
    EXPECT_EQ(SendMessageA(c, WM_PASTE, 0, 0), 2);
    EXPECT_EQ(Text(c), "Qxa\nby");
    // Rich text only, and no filter library: nothing is pasted.
    PutOnClipboard(c, {{tx::TxState().cfRtf, std::string("{\\rtf1 hi}", 11)}});
    EXPECT_EQ(SendMessageA(c, WM_PASTE, 0, 0), 1);
    EXPECT_EQ(Text(c), "Qxa\nby");
    // Over a limit of 100: refused with a beep.
    SendMessageA(c, TXM_SETLIMITTEXT, 100, 0);
    const int beeps = KstUserBeeps(nullptr);
    PutOnClipboard(c, {{CF_TEXT, std::string(100, 'z') + '\0'}});
    EXPECT_EQ(SendMessageA(c, WM_PASTE, 0, 0), 1);
    EXPECT_EQ(KstUserBeeps(nullptr), beeps + 1);
    EXPECT_EQ(Text(c), "Qxa\nby");
}

TEST_F(ClipboardTest, ReplaceSelReplacesExactlyTheSelection) {
    HWND c = Focused("one two three");
    for (Sel sel : {Sel{7, 4}, Sel{4, 7}}) {
        SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two three"));
        Select(c, sel.caret, sel.anchor);
        EXPECT_EQ(SendMessageA(c, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("2\r\n")), 2);
        EXPECT_EQ(Text(c), "one 2\n three");
        EXPECT_EQ(SelOf(c), (Sel{6, 6}));
    }
    EXPECT_EQ(SendMessageA(c, TXM_REPLACESEL, 0, 0), 0);
}

TEST_F(ClipboardTest, TheClearedBlockGoesBackWithItsFormats) {
    HWND c = Focused("keep gone");
    Select(c, 9, 5);
    SendMessageA(c, TXM_SETCOLOR, 0, RGB(0, 0, 200));
    const std::string runs = Runs(c);
    SendMessageA(c, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(c), "keep ");
    SendMessageA(c, TXM_REINSERTCLEARED, 0, 0);
    EXPECT_EQ(Text(c), "keep gone");
    EXPECT_EQ(Runs(c), runs);
    // Used once: nothing more to put back.
    SendMessageA(c, TXM_REINSERTCLEARED, 0, 0);
    EXPECT_EQ(Text(c), "keep gone");
}

// Two controls joined as a chain would join them (the links set directly:
// linking itself is not this file's concern), the selection running from
// the first into the second.
TEST_F(ClipboardTest, ACopyAcrossAChainTakesOnePiecePerControl) {
    for (char separator : {' ', '\n'}) {
        HWND a = Focused("first part");
        HWND b = Create(10, 120, 300, 100);
        ASSERT_TRUE(b);
        SendMessageA(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("second part"));
        Select(b, 6, 0);
        SendMessageA(b, TXM_SETCOLOR, 0, RGB(0, 90, 0));
        {
            Locked la(a), lb(b);
            la->nextControl = b;
            la->separator = separator;
            lb->prevControl = a;
        }
        Select(a, 10, 6);
        SetFocus(a);
        ASSERT_EQ(SendMessageA(a, WM_COPY, 0, 0), 1);
        ASSERT_TRUE(OpenClipboard(a));
        HGLOBAL text = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value());
        HGLOBAL native = HGLOBAL::FromValue(GetClipboardData(tx::TxState().cfNative).Value());
        // The separator joins the parts unconverted: a bare line feed.
        EXPECT_EQ(std::string(static_cast<const char *>(GlobalLock(text))), std::string("part") + separator + "second");
        GlobalUnlock(text);
        std::vector<txnative::Piece> pieces;
        const auto *p = static_cast<const uint8_t *>(GlobalLock(native));
        EXPECT_TRUE(txnative::DecodeClipboardBlock(p, GlobalSize(native), &pieces));
        GlobalUnlock(native);
        CloseClipboard();
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].text, std::string("part") + separator);
        EXPECT_EQ(pieces[1].text, "second");
        // Pasted into an unchained control: the pieces one after the other,
        // with their formats.
        HWND d = Focused("");
        Notifications().clear();
        EXPECT_EQ(SendMessageA(d, WM_PASTE, 0, 0), 2);
        std::vector<LRESULT> sizes; // each piece's length, asked for while it is announced
        for (const Notification &n : Notifications())
            if (n.code == TXN_BEFOREPASTE)
                sizes.push_back(n.pasteSize);
        EXPECT_EQ(sizes, (std::vector<LRESULT>{5, 6}));
        EXPECT_EQ(Text(d), std::string("part") + separator + "second");
        const std::vector<tx::TxCharRun> runs = tx::TxReadRuns(Locked(d).get());
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].color, RGB(0, 90, 0));
        EXPECT_EQ(runs[1].length, 6);
        EXPECT_EQ(tx::TxReadParaRuns(Locked(d).get()).size(), separator == '\n' ? 2u : 1u);
        {
            Locked la(a), lb(b);
            la->nextControl = lb->prevControl = HWND();
            la->separator = 0;
        }
        for (HWND w : {a, b, d})
            DestroyWindow(w);
    }
}

} // namespace
} // namespace txtest
