// Linked controls: linking, the text flowing on when a control is full and
// back when room opens up, transfer records, a paste longer than one
// control, and the keyboard and mouse across a chain.
#include <cstring>

#include "outside/tx_rtf/txnative.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "textctl/tests/selection_fixture.h"
#include "textctl/tests/test_host.h"
#include "textctl/txtransfer.h"

namespace txtest {
namespace {

constexpr int kWidth = 120, kHeight = 40; // two lines of the default font

class ChainTest : public TextControlTest {
  protected:
    // n visible controls side by side, each linked to the next.
    std::vector<HWND> Chain(int n, int w = kWidth, int h = kHeight) {
        std::vector<HWND> c;
        for (int i = 0; i < n; i++) {
            c.push_back(Create(10 + i * (w + 10), 10, w, h));
            EXPECT_TRUE(c.back());
            ShowWindow(c.back(), SW_SHOWNA);
        }
        for (int i = 0; i + 1 < n; i++)
            EXPECT_EQ(SendMessageA(c[i], TXM_LINKNEXT, static_cast<WPARAM>(c[i + 1].Value()), 0), 2);
        return c;
    }
    // The chain's whole text: each control's text and the separator that
    // stands between it and the next.
    static std::string Whole(const std::vector<HWND> &chain) {
        std::string s;
        for (HWND c : chain) {
            Locked cd(c);
            s += tx::TxReadText(cd.get());
            if (cd->separator)
                s += cd->separator;
        }
        return s;
    }
    static char Separator(HWND c) {
        Locked cd(c);
        return cd->separator;
    }
    // Characters typed into whichever control holds the focus.
    static void TypeInto(const std::string &text) {
        for (char ch : text) {
            SendMessageA(GetFocus(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
            testkit::PumpUntilIdle();
        }
    }
    static uint16_t EndState(HWND c) { return Lines(c).endRecord.clip; }
};

TEST_F(ChainTest, LinkingRefusesSelfOtherClassesSecondLinksAndLoops) {
    HWND a = Create(10, 10, kWidth, kHeight), b = Create(140, 10, kWidth, kHeight),
         c = Create(270, 10, kWidth, kHeight);
    ASSERT_TRUE(a && b && c);
    struct Case {
        const char *what;
        HWND from, to;
        DWORD error;
    };
    const Case before[] = {
        {"to itself", a, a, 0x11902},              // 1602
        {"to another class", a, parent_, 0x11901}, // 1601
    };
    for (const Case &k : before) {
        GetErrorCode();
        EXPECT_EQ(SendMessageA(k.from, TXM_LINKNEXT, static_cast<WPARAM>(k.to.Value()), 0), 0) << k.what;
        EXPECT_EQ(GetErrorCode(), k.error) << k.what;
    }
    // A lower limit and auto-grow go when a control is linked.
    SendMessageA(a, TXM_SETLIMITTEXT, 100, 0);
    SendMessageA(a, TXM_SETOPTIONS, 0x40, 0);
    ASSERT_EQ(SendMessageA(a, TXM_LINKNEXT, static_cast<WPARAM>(b.Value()), 0), 2);
    {
        Locked cd(a);
        EXPECT_EQ(cd->textLimit, 65534);
        EXPECT_FALSE(cd->styleFlags & 0x40);
        EXPECT_EQ(cd->nextControl, b);
    }
    ASSERT_EQ(SendMessageA(b, TXM_LINKNEXT, static_cast<WPARAM>(c.Value()), 0), 2);
    EXPECT_EQ(SendMessageA(a, TXM_CHAINQUERY, 10, 0), 3);
    const Case after[] = {
        {"to a control that has a predecessor", c, b, 0x11902},
        {"a second successor", a, c, 0x11902},
        {"a loop", c, a, 0x11902},
    };
    for (const Case &k : after) {
        GetErrorCode();
        EXPECT_EQ(SendMessageA(k.from, TXM_LINKNEXT, static_cast<WPARAM>(k.to.Value()), 0), 0) << k.what;
        EXPECT_EQ(GetErrorCode(), k.error) << k.what;
    }
    // Unlinked: the text ends at the first control.
    EXPECT_EQ(SendMessageA(a, TXM_LINKNEXT, 0, 0), 1);
    EXPECT_EQ(EndState(a), tx::kEndText);
    EXPECT_EQ(SendMessageA(b, TXM_CHAINQUERY, 4, 0), 0);
    EXPECT_EQ(SendMessageA(a, TXM_CHAINQUERY, 10, 0), 1);
}

TEST_F(ChainTest, TypingIntoAFullControlMovesTheLastWordAndTheCaretIntoTheNext) {
    std::vector<HWND> c = Chain(3);
    SetFocus(c[0]);
    const std::string first = "one two three four five six seven eight";
    TypeInto(first);
    EXPECT_EQ(Whole(c), first);
    // The space at the break stands between the two texts and shows in
    // neither.
    const std::string a = Text(c[0]), b = Text(c[1]);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(Separator(c[0]), ' ');
    EXPECT_NE(a.back(), ' ');
    EXPECT_NE(b.front(), ' ');
    EXPECT_EQ(EndState(c[0]), tx::kEndNext);
    // The caret went with the word it was in.
    EXPECT_EQ(GetFocus(), c[1]);
    EXPECT_EQ(SelOf(c[1]), (Sel{static_cast<uint16_t>(b.size()), static_cast<uint16_t>(b.size())}));
    // Words typed now in the first control's first line push more words on;
    // the second control draws the words it received.
    testkit::DcJournal journal;
    LineJournal().clear();
    SetFocus(c[0]);
    SendMessageA(c[0], TXM_SETSEL, 0, MAKELPARAM(3, 3));
    TypeInto(" zero and more words");
    EXPECT_EQ(Whole(c), "one zero and more words two three four five six seven eight");
    EXPECT_EQ(GetFocus(), c[0]);
    EXPECT_NE(Text(c[1]), b);

    // Lines are composed off-screen: the words were drawn, and the second
    // control received a line's bitmap.
    bool drewWords = false;
    for (const std::string &t : journal.Texts())
        drewWords = drewWords || t.find("six") != std::string::npos;
    EXPECT_TRUE(drewWords);
    size_t blits = 0;
    for (const KstJournalEntry &e : journal.Entries(c[1]))
        blits += e.kind == KstJournalKind::BitBlt;
    EXPECT_GT(blits, 0u);
    EXPECT_FALSE(LineJournal().empty());
}

TEST_F(ChainTest, DeletingInTheFirstPullsTheSecondsFirstWordsBack) {
    std::vector<HWND> c = Chain(3);
    SetFocus(c[0]);
    const std::string text = "alpha beta gamma delta epsilon zeta eta";
    TypeInto(text);
    ASSERT_EQ(Whole(c), text);
    const std::string second = Text(c[1]);
    ASSERT_FALSE(second.empty());
    // "beta " goes: the second's first word comes back when it fits.
    SetFocus(c[0]);
    SendMessageA(c[0], TXM_SETSEL, 0, MAKELPARAM(11, 6));
    SendMessageA(c[0], WM_CLEAR, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Whole(c), "alpha gamma delta epsilon zeta eta");
    EXPECT_GT(Text(c[0]).size(), std::string("alpha gamma").size());
    EXPECT_LT(Text(c[1]).size(), second.size());
    // Deleting everything in the first pulls all the text back there.
    SendMessageA(c[0], TXM_SETSEL, 0, MAKELPARAM(Text(c[0]).size(), 0));
    SendMessageA(c[0], WM_CLEAR, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Whole(c), Text(c[0]) + std::string(Separator(c[0]) ? 1 : 0, Separator(c[0])) + Text(c[1]) +
                            std::string(Separator(c[1]) ? 1 : 0, Separator(c[1])) + Text(c[2]));
    EXPECT_FALSE(Text(c[0]).empty());
}

TEST_F(ChainTest, ARefusedOverflowKeepsEveryCharacterInTheSender) {
    std::vector<HWND> c = Chain(2);
    tx::TxState().refuseTransfers = true;
    SendMessageA(c[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two three four five six seven"));
    tx::TxState().refuseTransfers = false;
    EXPECT_EQ(Text(c[0]), "one two three four five six seven");
    EXPECT_EQ(Text(c[1]), "");
    EXPECT_EQ(GetErrorCode(), 0x11F04u); // 1988
    // The next pass tries again.
    SendMessageA(c[0], TXM_SETSEL, 0, MAKELPARAM(0, 0));
    SetFocus(c[0]);
    TypeInto("x");
    EXPECT_EQ(Whole(c), "xone two three four five six seven");
    EXPECT_FALSE(Text(c[1]).empty());
}

TEST_F(ChainTest, APasteLongerThanAControlCanHoldParksTheRestAndFillsTheChain) {
    std::vector<HWND> c = Chain(3);
    std::string text;
    for (int i = 0; text.size() < 70000; i++)
        text += "w" + std::to_string(i) + " ";
    text.resize(70000);
    ASSERT_TRUE(OpenClipboard(parent_));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    SetFocus(c[0]);
    SendMessageA(c[0], WM_PASTE, 0, 0);
    testkit::PumpUntilIdle();
    // Each control holds what fits; the last holds the rest, up to its
    // limit, and keeps what is left waiting.
    EXPECT_LT(Text(c[0]).size(), 1000u);
    EXPECT_LT(Text(c[1]).size(), 1000u);
    EXPECT_EQ(Text(c[2]).size(), 65534u);
    std::string waiting;
    {
        Locked last(c[2]);
        ASSERT_TRUE(last->pendingTransfer);
        const auto *p = static_cast<const uint8_t *>(GlobalLock(last->pendingTransfer));
        txtransfer::Pending pending;
        ASSERT_TRUE(txtransfer::DecodePending(p, GlobalSize(last->pendingTransfer), &pending));
        GlobalUnlock(last->pendingTransfer);
        EXPECT_TRUE(pending.plain);
        waiting = pending.text;
    }
    EXPECT_TRUE(Whole(c) + waiting == text); // in order, nothing lost or doubled
}

TEST_F(ChainTest, ACollapseStartedInTheMiddlePutsLaterCaretsAtTheirStartsAndEarlierAtTheirEnds) {
    std::vector<HWND> c = Chain(4);
    SendMessageA(c[0], WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("one two three four five six seven eight nine ten eleven twelve "
                                          "thirteen fourteen fifteen sixteen seventeen eighteen nineteen"));
    testkit::PumpUntilIdle();
    for (HWND w : c) {
        ASSERT_GE(Text(w).size(), 3u);
        SendMessageA(w, TXM_SETSEL, 0, MAKELPARAM(3, 1));
    }
    // The third collapses its selection and tells its neighbours.
    SendMessageA(c[2], TXM_SETSEL, 0, MAKELPARAM(2, 2));
    PostMessageA(c[1], TXM_CHAINCLEARSEL, static_cast<WPARAM>(c[2].Value()), 0);
    PostMessageA(c[3], TXM_CHAINCLEARSEL, static_cast<WPARAM>(c[2].Value()), 0);
    testkit::PumpUntilIdle();
    auto end = [&](HWND w) { return static_cast<uint16_t>(Text(w).size()); };
    EXPECT_EQ(SelOf(c[0]), (Sel{end(c[0]), end(c[0])}));
    EXPECT_EQ(SelOf(c[1]), (Sel{end(c[1]), end(c[1])}));
    EXPECT_EQ(SelOf(c[2]), (Sel{2, 2}));
    EXPECT_EQ(SelOf(c[3]), (Sel{0, 0}));
}

// A transfer record of a block of text and a pending block of plain text.
HLOCAL Record(HWND from, const char *text, const char *pending, uint16_t flags) {
    HWND scratch = from;
    {
        Locked cd(scratch);
        tx::TxReplaceText(cd.get(), static_cast<int>(std::strlen(text)), text, false);
    }
    txtransfer::Record rec;
    {
        Locked cd(scratch);
        rec.block = tx::TxBuildTransferBlock(cd.get(), 0, cd->textLength, 0, 0).Value();
    }
    txtransfer::Pending p;
    p.text = pending;
    std::vector<uint8_t> bytes;
    txtransfer::EncodePending(p, &bytes);
    rec.pending = tx::TxBlockOf(GMEM_MOVEABLE, bytes).Value();
    rec.count = static_cast<uint16_t>(std::strlen(text));
    rec.flags = flags;
    HLOCAL h = LocalAlloc(LMEM_ZEROINIT, txtransfer::kRecordSize);
    txtransfer::EncodeRecord(rec, static_cast<uint8_t *>(LocalLock(h)));
    LocalUnlock(h);
    return h;
}

TEST_F(ChainTest, APendingBlockMeetingAWaitingOneKeepsBothTextsInOrder) {
    HWND scratch = Create(10, 100, 200, 40);
    HWND target = Create(10, 10, 400, 60);
    {
        // The target waits with text of its own.
        Locked cd(target);
        txtransfer::Pending waiting;
        waiting.text = "[waiting]";
        std::vector<uint8_t> bytes;
        txtransfer::EncodePending(waiting, &bytes);
        cd->pendingTransfer = tx::TxBlockOf(GMEM_MOVEABLE, bytes);
    }
    EXPECT_EQ(SendMessageA(target, TXM_APPLYTRANSFER,
                           static_cast<WPARAM>(Record(scratch, "moved", "[received]", txtransfer::kOverflow).Value()),
                           0),
              1);
    EXPECT_EQ(Text(target), "moved[waiting][received]");
    Locked cd(target);
    EXPECT_FALSE(cd->pendingTransfer);
}

TEST_F(ChainTest, ABadBlockOrANullRecordIsRefusedAndFreed) {
    HWND target = Create(10, 10, 400, 60);
    EXPECT_EQ(SendMessageA(target, TXM_APPLYTRANSFER, 0, 0), 0);
    // A block whose runs do not cover its text.
    txnative::Piece piece;
    piece.text = "abc";
    piece.section.fonts.resize(1);
    piece.section.runs.resize(1);
    piece.section.runs[0].font = 1;
    piece.section.runs[0].length = 2;
    std::vector<uint8_t> bytes;
    txtransfer::EncodeBlock(piece, &bytes);
    txtransfer::Record rec;
    rec.block = tx::TxBlockOf(GMEM_MOVEABLE, bytes).Value();
    rec.flags = txtransfer::kOverflow;
    HLOCAL h = LocalAlloc(LMEM_ZEROINIT, txtransfer::kRecordSize);
    txtransfer::EncodeRecord(rec, static_cast<uint8_t *>(LocalLock(h)));
    LocalUnlock(h);
    GetErrorCode();
    EXPECT_EQ(SendMessageA(target, TXM_APPLYTRANSFER, static_cast<WPARAM>(h.Value()), 0), 0);
    EXPECT_EQ(GetErrorCode(), 0x11900u); // 1600
    EXPECT_EQ(Text(target), "");
}

TEST_F(ChainTest, ARecordPostedToAControlThatGoesIsFreed) {
    HWND scratch = Create(10, 100, 200, 40);
    HWND target = Create(10, 10, 400, 60);
    PostMessageA(target, TXM_APPLYTRANSFER,
                 static_cast<WPARAM>(Record(scratch, "lost", "also lost", txtransfer::kOverflow).Value()), 0);
    DestroyWindow(target);
    testkit::PumpUntilIdle(); // the sanitizers' leak check sees what was not freed
}

TEST_F(ChainTest, RightAtTheEndMovesIntoTheNextAndShiftClickSelectsAcrossTheChain) {
    std::vector<HWND> c = Chain(3, 200, 60);
    SendMessageA(c[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>("first"));
    SendMessageA(c[1], WM_SETTEXT, 0, reinterpret_cast<LPARAM>("second"));
    SendMessageA(c[2], WM_SETTEXT, 0, reinterpret_cast<LPARAM>("third"));
    SetFocus(c[0]);
    SendMessageA(c[0], TXM_SETSEL, 0, MAKELPARAM(5, 5));
    Notifications().clear();
    SendMessageA(c[0], WM_KEYDOWN, VK_RIGHT, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), c[1]);
    EXPECT_EQ(SelOf(c[1]), (Sel{0, 0}));
    EXPECT_TRUE(Notified(TXN_FOCUSNEXT));
    // From the first control, a Shift-click in the third selects across all
    // three: the rest of the first, the whole second, the third up to the
    // click.
    SetFocus(c[0]);
    SendMessageA(c[0], TXM_SETSEL, 0, MAKELPARAM(2, 2));
    testkit::KeyDown(VK_SHIFT);
    testkit::Click(c[2], 150, 5); // past the end of "third"
    testkit::PumpUntilIdle();
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), c[2]);
    EXPECT_EQ(SelOf(c[0]), (Sel{5, 2}));
    EXPECT_EQ(SelOf(c[1]), (Sel{6, 0}));
    EXPECT_EQ(SelOf(c[2]), (Sel{5, 0}));
    EXPECT_EQ(SendMessageA(c[2], TXM_CHAINQUERY, 5, 0), static_cast<LRESULT>(c[0].Value()));
    // Copied: one piece per control, the separators joining the plain text.
    SendMessageA(c[2], WM_COPY, 0, 0);
    ASSERT_TRUE(OpenClipboard(parent_));
    HANDLE native = GetClipboardData(tx::TxState().cfNative);
    ASSERT_TRUE(native);
    HGLOBAL nh = HGLOBAL::FromValue(native.Value());
    std::vector<txnative::Piece> pieces;
    EXPECT_TRUE(txnative::DecodeClipboardBlock(static_cast<const uint8_t *>(GlobalLock(nh)), GlobalSize(nh), &pieces));
    GlobalUnlock(nh);
    HGLOBAL th = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value());
    const std::string plain = static_cast<const char *>(GlobalLock(th));
    GlobalUnlock(th);
    CloseClipboard();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "rst");
    EXPECT_EQ(pieces[1].text, "second");
    EXPECT_EQ(pieces[2].text, "third");
    EXPECT_EQ(plain, "rstsecondthird");
    // Delete over it clears each part, from the last control back.
    SendMessageA(c[2], WM_CLEAR, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Whole(c), "fi");
    EXPECT_EQ(Text(c[1]), "");
    EXPECT_EQ(Text(c[2]), "");
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

// Keys queued for the first control before the text and the focus flowed
// on into the next one reach the control that holds the focus: none is
// lost.
TEST_F(ChainTest, KeysQueuedBeforeTheFocusFlowedOnAreNotLost) {
    std::vector<HWND> c = Chain(3);
    SetFocus(c[0]);
    const std::string text = "one two three four five six seven eight nine ten";
    for (char ch : text)
        PostMessageA(c[0], WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Whole(c), text);
    EXPECT_EQ(GetFocus(), c[1]);
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

// A paragraph that goes on across a seam changes as one: aligning it from
// the second control aligns its part in the first, and nothing beyond it.
TEST_F(ChainTest, AParagraphFormatReachesAcrossTheSeamItGoesOnAt) {
    std::vector<HWND> c = Chain(2, kWidth, 60);
    SendMessageA(c[0], WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("head\none two three four five six seven eight nine ten eleven"));
    testkit::PumpUntilIdle();
    ASSERT_FALSE(Text(c[1]).empty());
    ASSERT_EQ(Separator(c[0]), ' ');
    SetFocus(c[1]);
    SendMessageA(c[1], TXM_SETSEL, 0, MAKELPARAM(1, 1));
    SendMessageA(c[1], TXM_SETALIGNMENT, 3, 0); // centred
    testkit::PumpUntilIdle();
    // The alignment bits of each paragraph of a control.
    auto alignments = [](HWND w) {
        Locked cd(w);
        std::vector<uint16_t> out;
        for (const tx::TxParaRun &p : tx::TxReadParaRuns(cd.get())) {
            uint8_t f[tx::kParaFormatSize];
            EXPECT_TRUE(tx::TxParagraphFormatData(p.format, f));
            out.push_back(static_cast<uint16_t>((f[0] | f[1] << 8) & tx::kAlignMask));
        }
        return out;
    };
    // "head" is a paragraph of its own; the next goes on in the second.
    EXPECT_EQ(alignments(c[0]), (std::vector<uint16_t>{tx::kAlignLeft, tx::kAlignCentre}));
    EXPECT_EQ(alignments(c[1]), std::vector<uint16_t>{tx::kAlignCentre});
}

} // namespace
} // namespace txtest
