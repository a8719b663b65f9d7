// The default handler's setters (options, zoom, rotation, read-only, limits,
// the text block, the selection) and the query messages.
#include <cstring>

#include "platform/testkit/user_kit.h"
#include "textctl/tests/selection_fixture.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

LRESULT Send(HWND c, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(c, m, w, l); }
LPARAM Str(const char *s) { return reinterpret_cast<LPARAM>(s); }

class DefaultHandlerTest : public TextControlTest {
  protected:
    HWND Shown(const char *text) {
        HWND c = Create(10, 10, 300, 120);
        EXPECT_TRUE(c);
        ShowWindow(c, SW_SHOWNA);
        Send(c, WM_SETTEXT, 0, Str(text));
        testkit::PumpUntilIdle();
        return c;
    }
};

TEST_F(DefaultHandlerTest, TextLinesAndLimitsAreReported) {
    HWND c = Shown("hello\nworld");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Send(c, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, "hel");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_EQ(Send(c, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    char whole[32];
    EXPECT_EQ(Send(c, WM_GETTEXT, sizeof whole, reinterpret_cast<LPARAM>(whole)), 11);
    EXPECT_STREQ(whole, "hello\nworld");
    EXPECT_EQ(Send(c, WM_GETTEXTLENGTH), 11);
    EXPECT_EQ(Send(c, TXM_GETTEXTLENGTH), 11);
    EXPECT_EQ(Send(c, TXM_GETLINECOUNT), 2);
    EXPECT_EQ(Send(c, TXM_LINEINDEX, 1), 6);
    EXPECT_EQ(Send(c, TXM_LINEINDEX, 2), 0x10000);
    EXPECT_EQ(Send(c, TXM_LINEFROMCHAR, 3), 1);
    EXPECT_EQ(Send(c, TXM_LINEFROMCHAR, 7), 2);
    EXPECT_EQ(Send(c, TXM_LINEFROMCHAR, 11), 0);
    // The caret's line and column; the selection, caret low.
    Send(c, TXM_SETSEL, 0, MAKELPARAM(8, 6));
    EXPECT_EQ(Send(c, TXM_GETSEL), MAKELONG(8, 6));
    EXPECT_EQ(Send(c, TXM_GETCARETLINECOL), MAKELONG(2, 2));
    // Line rectangles in twips; the line at a point.
    RECT r{1, 1, 1, 1};
    const LRESULT top = Send(c, TXM_GETLINERECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_GT(top, 0);
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
    EXPECT_EQ(Send(c, TXM_GETLINERECT, 5, reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_TRUE(IsRectEmpty(&r));
    POINT below{5, static_cast<LONG>(top / 15 + 2)};
    EXPECT_EQ(Send(c, TXM_LINEFROMPOINT, 0, reinterpret_cast<LPARAM>(&below)), 2);
    POINT above{5, 1};
    EXPECT_EQ(Send(c, TXM_LINEFROMPOINT, 0, reinterpret_cast<LPARAM>(&above)), 1);
    // Limits: the text limit 1..65534, the line limit kept plus one.
    EXPECT_EQ(Send(c, TXM_GETLIMITS), MAKELONG(65534, 65534));
    EXPECT_EQ(Send(c, TXM_SETLIMITTEXT, 0), 1);
    EXPECT_EQ(LOWORD(Send(c, TXM_GETLIMITS)), 1);
    Send(c, TXM_SETLIMITTEXT, 70000);
    EXPECT_EQ(LOWORD(Send(c, TXM_GETLIMITS)), 65534);
    EXPECT_EQ(Send(c, TXM_SETLINELIMIT, 0), 1);
    EXPECT_EQ(HIWORD(Send(c, TXM_GETLIMITS)), 1);
    Send(c, TXM_SETLINELIMIT, 70000);
    EXPECT_EQ(HIWORD(Send(c, TXM_GETLIMITS)), 65534);
    // The extent of the text, three pixels more each way.
    const LRESULT extent = Send(c, TXM_GETEXTENT);
    EXPECT_GT(LOWORD(extent), 3);
    EXPECT_GT(HIWORD(extent), 3);
}

TEST_F(DefaultHandlerTest, OptionsApplyInOrderAndStopAtARefusal) {
    HWND c = Shown("abc");
    // Only the border option: every other bit reports its partner.
    Send(c, TXM_SETOPTIONS, 0x0001 | 0x2000 | 0x4000 | 0x0200 | 0x0400 | 0x0800 | 0x1000);
    EXPECT_EQ(Send(c, TXM_GETOPTIONS), 0x7E01);
    LONG limits = -1;
    Send(c, TXM_GETOPTIONS, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_NE(limits, -1);
    // With a next control, auto-grow is refused and the rows after it wait.
    HWND other = Create(10, 200, 300, 60);
    Locked(c)->nextControl = other;
    EXPECT_EQ(Send(c, TXM_SETOPTIONS, 0x0004 | 0x0040 | 0x0010), 0);
    const LRESULT options = Send(c, TXM_GETOPTIONS);
    EXPECT_TRUE(options & 0x0004);
    EXPECT_FALSE(options & 0x0040);
    EXPECT_FALSE(options & 0x0010);
    // Keeping the selection visible cannot be switched off in a chain.
    Send(c, TXM_SETOPTIONS, 0x0020);
    EXPECT_EQ(Send(c, TXM_SETOPTIONS, 0x0400 | 0x0010), 0);
    EXPECT_FALSE(Send(c, TXM_GETOPTIONS) & 0x0010);
    Locked(c)->nextControl = HWND();
    // Alone again: auto-grow with limits raised to the control's own size.
    EXPECT_EQ(Send(c, TXM_SETOPTIONS, 0x0040, MAKELPARAM(10, 10)), 1);
    EXPECT_TRUE(Send(c, TXM_GETOPTIONS) & 0x0040);
    EXPECT_GE(Locked(c)->maxWidth, 300);
    EXPECT_GE(Locked(c)->maxHeight, 120);
}

TEST_F(DefaultHandlerTest, ZoomRotationAndTheEditableRange) {
    HWND c = Shown("one two");
    EXPECT_EQ(Send(c, TXM_GETZOOM), 100);
    EXPECT_EQ(Send(c, TXM_SETZOOM, 5), 1);
    EXPECT_EQ(Send(c, TXM_GETZOOM), 10);
    EXPECT_EQ(Send(c, TXM_SETZOOM, 300), 1);
    EXPECT_EQ(Send(c, TXM_GETZOOM), 250);
    RECT wr{};
    GetWindowRect(c, &wr);
    EXPECT_EQ(wr.right - wr.left, 750);
    // A rectangle that would pass 16-bit coordinates: 897, nothing changes.
    Send(c, TXM_SETZOOM, 100);
    Locked(c)->windowRect.right = 14000;
    EXPECT_EQ(Send(c, TXM_SETZOOM, 250), 0);
    EXPECT_EQ(Send(c, TXM_GETZOOM), 100);
    EXPECT_EQ(GetErrorCode(), tx::TxEncodeError(897));
    Locked(c)->windowRect.right = 310;
    // Rotation: the font module is told once, the text laid out again.
    Fm(KSTRCHFM_TEST_RESET);
    EXPECT_EQ(Send(c, TXM_SETROTATION, 900), 2);
    EXPECT_EQ(Send(c, TXM_SETROTATION, 900), 1);
    EXPECT_EQ(Send(c, TXM_GETROTATION), 900);
    EXPECT_EQ(FmJournal(), std::vector<int>{KSTRCHFM_COMMAND14});
    Send(c, TXM_SETROTATION, 0);
    // Both ends of a range in shown text: 3, with high word 1.
    EXPECT_EQ(Send(c, TXM_QUERYRANGE, 0, MAKELPARAM(1, 5)), MAKELONG(3, 1));
    EXPECT_EQ(SelOf(c), (Sel{0, 0}));
}

TEST_F(DefaultHandlerTest, ReadOnlyTheTextBlockAndSelectingAll) {
    HWND c = Shown("abcdef");
    SetFocus(c);
    testkit::PumpUntilIdle();
    POINT caret{};
    EXPECT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(Send(c, TXM_SETREADONLY, 1), 1);
    EXPECT_FALSE(GetCaretPos(&caret));
    // Editing is refused; clicks are still reported.
    for (UINT m : {WM_CHAR, WM_CLEAR, WM_CUT, WM_COPY, WM_PASTE})
        EXPECT_EQ(Send(c, m, 'x'), 0) << m;
    EXPECT_EQ(TextControlTest::Text(c), "abcdef");
    EXPECT_EQ(Send(c, TXM_SETREADONLY, 0x8000), 1);
    EXPECT_TRUE(GetCaretPos(&caret));
    // A text block: refused without a zero inside it (the caller keeps it),
    // taken over otherwise.
    HGLOBAL open = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(open), "xyz", 3);
    GlobalUnlock(open);
    EXPECT_EQ(Send(c, TXM_SETTEXTHANDLE, static_cast<WPARAM>(open.Value())), 0);
    EXPECT_EQ(GetErrorCode(), tx::TxEncodeError(1282));
    EXPECT_EQ(GlobalSize(open), 3u);
    GlobalFree(open);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(block), "wxyz", 5);
    GlobalUnlock(block);
    EXPECT_EQ(Send(c, TXM_SETTEXTHANDLE, static_cast<WPARAM>(block.Value())), 2);
    EXPECT_EQ(TextControlTest::Text(c), "wxyz");
    EXPECT_EQ(Send(c, TXM_GETTEXTHANDLE), static_cast<LRESULT>(block.Value()));
    // Selecting all from the start: caret 0, anchor at the end, no scroll.
    Notifications().clear();
    EXPECT_EQ(Send(c, TXM_SETSEL, 0, MAKELPARAM(0, 0xFFFF)), 1);
    EXPECT_EQ(SelOf(c), (Sel{0, 4}));
    testkit::PumpUntilIdle();
    for (const Notification &n : Notifications())
        EXPECT_TRUE(n.code < TXN_CARETLEFT || n.code > TXN_CARETBELOW) << n.code;
}

TEST_F(DefaultHandlerTest, TheFrameTheColourAndTheOffsetOfTheSelection) {
    HWND c = Shown("abc");
    Send(c, TXM_SETSEL, 0, MAKELPARAM(0, 3));
    COLORREF colour = 0x123456;
    EXPECT_EQ(Send(c, TXM_GETSELCOLOR, 0, reinterpret_cast<LPARAM>(&colour)), 1);
    EXPECT_EQ(colour, GetSysColor(COLOR_WINDOWTEXT));
    Send(c, TXM_SETSEL, 0, MAKELPARAM(1, 2));
    Send(c, TXM_SETCOLOR, 0, RGB(200, 0, 0));
    EXPECT_EQ(Send(c, TXM_GETSELCOLOR, 0, reinterpret_cast<LPARAM>(&colour)), 2);
    EXPECT_EQ(colour, RGB(200, 0, 0));
    EXPECT_EQ(Send(c, TXM_GETTEXTCOLOR, 0, reinterpret_cast<LPARAM>(&colour)), 0);
    EXPECT_EQ(SelOf(c), (Sel{1, 2}));
    EXPECT_EQ(Send(c, TXM_GETOFFSET), MAKELONG(2, 0));
    // The opaque control's one-pixel frame in the parent's brush.
    Send(c, TXM_SETOPTIONS, 0x0001 | 0x1000);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ParentBrush() = red;
    Send(c, WM_NCPAINT);
    HDC dc = GetWindowDC(c);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 299, 60), RGB(255, 0, 0));
    EXPECT_NE(GetPixel(dc, 5, 60), RGB(255, 0, 0));
    ReleaseDC(c, dc);
    ParentBrush() = HBRUSH();
    DeleteObject(red);
}

} // namespace
} // namespace txtest
