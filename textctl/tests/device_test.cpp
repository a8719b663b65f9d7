// A new reference device: TXM_DEVICECHANGED measures the fonts again on it
// and lays the text out afresh; TXM_CLIPBOARDDEVICECHANGED re-binds the
// clipboard's native block, which stays readable, and refuses a damaged one.
#include <algorithm>
#include <cstring>

#include "outside/tx_rtf/txnative.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/user_kit.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

constexpr const char *kPrinter = "PDF Printer,KSTPDF,PDF:"; // 300 dpi

std::vector<int32_t> WidthsOfFirstRun(HWND c) {
    std::vector<int32_t> w(256);
    EXPECT_TRUE(tx::TxFontWidths(tx::TxReadRuns(Locked(c).get()).at(0).font, w.data()));
    return w;
}

std::string ClipboardBytes(HWND owner, UINT format) {
    EXPECT_TRUE(OpenClipboard(owner));
    HGLOBAL h = HGLOBAL::FromValue(GetClipboardData(format).Value());
    std::string s;
    if (const char *p = h ? static_cast<const char *>(GlobalLock(h)) : nullptr) {
        s.assign(p, GlobalSize(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return s;
}

TEST_F(TextControlTest, ANewReferenceDeviceMeasuresTheFontsAgainAndRelaysTheText) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Measured again\non the printer"));
    Relayout(c);
    const std::string runs = Runs(c);
    const std::vector<int32_t> screen = WidthsOfFirstRun(c);
    ASSERT_EQ(GetDeviceCaps(tx::TxState().refContext, LOGPIXELSX), 96);
    WriteProfileStringA("windows", "device", kPrinter);
    LineJournal().clear();
    SIZE size{5, 5};
    EXPECT_EQ(SendMessageA(c, TXM_DEVICECHANGED, 0, reinterpret_cast<LPARAM>(&size)), 1);
    EXPECT_GT(size.cx, 0); // the window size the text needs
    EXPECT_GT(size.cy, 0);
    EXPECT_LT(size.cy, 100);
    EXPECT_EQ(GetDeviceCaps(tx::TxState().refContext, LOGPIXELSX), 300);
    const std::vector<int32_t> printer = WidthsOfFirstRun(c);
    EXPECT_NE(printer, screen); // whole pixels of another size
    EXPECT_FALSE(LineJournal().empty());
    EXPECT_EQ(Lines(c).lines.size(), 2u);
    EXPECT_EQ(Text(c), "Measured again\non the printer");
    EXPECT_EQ(Runs(c), runs);
    // Back to the screen: the first measures again.
    WriteProfileStringA("windows", "device", nullptr);
    EXPECT_EQ(SendMessageA(c, TXM_DEVICECHANGED, 0, 0), 1);
    EXPECT_EQ(WidthsOfFirstRun(c), screen);
}

TEST_F(TextControlTest, TheClipboardBlockIsReboundAndStaysReadable) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SetFocus(c);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("copy me"));
    Select(c, 7, 0);
    ASSERT_EQ(SendMessageA(c, WM_COPY, 0, 0), 1);
    const std::string before = ClipboardBytes(c, tx::TxState().cfNative);
    WriteProfileStringA("windows", "device", kPrinter);
    Fm(KSTRCHFM_TEST_RESET);
    EXPECT_EQ(SendMessageA(c, TXM_CLIPBOARDDEVICECHANGED, 0, 0), 1);
    const std::vector<int> journal = FmJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), 9), journal.end()); // each record checked by the module
    const std::string after = ClipboardBytes(c, tx::TxState().cfNative);
    std::vector<txnative::Piece> pieces;
    ASSERT_TRUE(txnative::DecodeClipboardBlock(reinterpret_cast<const uint8_t *>(after.data()), after.size(), &pieces));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, "copy me");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(ClipboardBytes(c, CF_TEXT), std::string("copy me", 8));
    // Pasting it still works.
    Select(c, 7, 7);
    EXPECT_EQ(SendMessageA(c, WM_PASTE, 0, 0), 2);
    EXPECT_EQ(Text(c), "copy mecopy me");
    // A block whose font count runs past it: refused, the clipboard as it was.
    std::string damaged = after;
    const size_t section = 2 + 2 + 4 + 8 + 4; // version, count, length, "copy me" and zero, section length
    damaged[section + 2] = static_cast<char>(0x7F);
    ASSERT_TRUE(OpenClipboard(c));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, damaged.size());
    std::memcpy(GlobalLock(h), damaged.data(), damaged.size());
    GlobalUnlock(h);
    SetClipboardData(tx::TxState().cfNative, h);
    CloseClipboard();
    GetErrorCode();
    EXPECT_EQ(SendMessageA(c, TXM_CLIPBOARDDEVICECHANGED, 0, 0), 0);
    EXPECT_EQ(GetErrorCode(), tx::TxEncodeError(1287));
    EXPECT_EQ(ClipboardBytes(c, tx::TxState().cfNative), damaged);
}

} // namespace
} // namespace txtest
