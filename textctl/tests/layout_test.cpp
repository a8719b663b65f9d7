// Line layout and the line table: breaks, tabs, spacing, clipped words,
// the line limit and hyphen marks.
#include <cstring>

#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

using tx::TxLine;

// The width of a string in the font of the control's first run, in twips.
int32_t Measure(HWND c, const std::string &s) {
    Locked cd(c);
    HDC ref = tx::TxState().refContext;
    HGDIOBJ old = SelectObject(ref, tx::TxDeviceFont(tx::TxReadRuns(cd.get())[0].font, tx::kFontDisplay));
    SIZE size{};
    GetTextExtentPoint32A(ref, s.data(), static_cast<int>(s.size()), &size);
    SelectObject(ref, old);
    return size.cx;
}

std::vector<int32_t> Advances(HWND c, const TxLine &line) {
    Locked cd(c);
    tx::TxStores st;
    tx::TxReadStores(cd.get(), &st);
    std::vector<int32_t> adv;
    EXPECT_EQ(tx::TxLineAdvances(cd.get(), st, tx::TxState().refContext, line, &adv), 0);
    return adv;
}

TEST_F(TextControlTest, LinesBreakAtTheFormatWidthBeforeTheWordThatWouldPassIt) {
    HWND c = Create(0, 0, 160, 400);
    ASSERT_TRUE(c);
    const std::string text = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu";
    Insert(c, text);
    Relayout(c);
    tx::TxStores st;
    tx::TxLineTable t = Lines(c, &st);
    ASSERT_GT(t.lines.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < t.lines.size(); i++) {
        const TxLine &l = t.lines[i];
        std::string s = text.substr(l.first, static_cast<size_t>(l.end - l.first));
        joined += s;
        EXPECT_NE(s[0], ' ') << i;
        EXPECT_LE(l.width, l.available) << i;
        if (i + 1 < t.lines.size()) {
            // The next word would not have fitted after this line's text.
            std::string next = text.substr(t.lines[i + 1].first);
            next = next.substr(0, next.find(' '));
            std::string kept = s.substr(0, s.find_last_not_of(' ') + 1);
            EXPECT_GT(Measure(c, kept + " " + next), l.available) << i;
            EXPECT_EQ(l.width, Measure(c, kept)) << i;
        }
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(t.endRecord.clip, tx::kEndText);
}

TEST_F(TextControlTest, TrailingSpacesHangAtTheBreakAndNeverPushTextDown) {
    HWND c = Create(0, 0, 100, 200);
    ASSERT_TRUE(c);
    Insert(c, "aaaa" + std::string(40, ' ') + "bbbb");
    Relayout(c);
    std::vector<std::string> lines = LineTexts(c);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "aaaa" + std::string(40, ' '));
    EXPECT_EQ(lines[1], "bbbb");
    EXPECT_EQ(Lines(c).lines[0].width, Measure(c, "aaaa"));
}

TEST_F(TextControlTest, ATabWithoutAStopOrBeyondTheEdgeBreaksTheLineBeforeIt) {
    struct Case {
        int width;
        std::vector<std::pair<int, int>> stops; // empty: the default stops every 1134 twips
        std::string text;
        std::vector<std::string> lines;
    };
    std::vector<std::pair<int, int>> fourteen;
    for (int i = 0; i < 14; i++)
        fourteen.push_back({1, 1000 + 100 * i});
    const std::vector<Case> cases = {
        {700, fourteen, "x" + std::string(15, '\t') + "y", {"x" + std::string(14, '\t'), "\ty"}},
        {700, fourteen, "x" + std::string(14, '\t') + "y", {"x" + std::string(14, '\t') + "y"}},
        {100, {}, "x\t\ty", {"x\t", "\ty"}},
    };
    for (const Case &k : cases) {
        HWND c = Create(0, 0, k.width, 200);
        ASSERT_TRUE(c);
        Insert(c, k.text);
        if (!k.stops.empty())
            SetTabs(c, k.stops);
        Relayout(c);
        EXPECT_EQ(LineTexts(c), k.lines) << k.text.size() << " at " << k.width;
        EXPECT_TRUE(Lines(c).lines[0].flags & tx::kLineHasTab);
        DestroyWindow(c);
    }
}

TEST_F(TextControlTest, ADecimalTabAlignsTheSeparatorAtItsStop) {
    HWND c = Create(0, 0, 400, 200);
    ASSERT_TRUE(c);
    const char sep = tx::TxState().decimalSeparator;
    Insert(c, std::string("\t12") + sep + "5\n\t1234" + sep + "75");
    SetTabs(c, {{4, 2000}});
    Relayout(c);
    tx::TxLineTable t = Lines(c);
    ASSERT_EQ(t.lines.size(), 2u);
    for (const TxLine &l : t.lines) {
        std::string s = Text(c).substr(l.first, static_cast<size_t>(l.end - l.first));
        uint16_t at = static_cast<uint16_t>(l.first + s.find(sep));
        int32_t x = tx::TxXOfPosition(l, Advances(c, l), at);
        EXPECT_NEAR(x, 2000, 15) << s;
    }
}

TEST_F(TextControlTest, LineSpacingIsAnAtLeastHeightInTwipsOrAPercentage) {
    HWND c = Create(0, 0, 300, 300);
    ASSERT_TRUE(c);
    Insert(c, "one\ntwo");
    Relayout(c);
    const TxLine natural = Lines(c).lines[1];
    ASSERT_EQ(natural.height, natural.ascent + natural.descent);
    ASSERT_LT(natural.height, 80);
    Select(c, 7, 0);
    SendMessageA(c, TXM_SETLINESPACING, 400, 1);
    for (const TxLine &l : Lines(c).lines)
        EXPECT_EQ(l.height, 80); // 400 twips are 80 vertical units
    EXPECT_EQ(Lines(c).lines[1].top, 80);
    SendMessageA(c, TXM_SETLINESPACING, 150, 0);
    EXPECT_EQ(Lines(c).lines[1].height, natural.height * 3 / 2);
}

TEST_F(TextControlTest, AWordWiderThanTheLineShowsItsEndItsMiddleOrItsStart) {
    const std::string word = "abcdefghijklmnopqrstuvwxyz0123456789";
    struct Case {
        WPARAM alignment;
        bool start, end; // which ends are hidden
    };
    for (const Case &k : {Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
        HWND c = Create(0, 0, 80, 100);
        ASSERT_TRUE(c);
        Insert(c, word);
        SendMessageA(c, TXM_SETALIGNMENT, k.alignment, 0);
        tx::TxLineTable t = Lines(c);
        ASSERT_EQ(t.lines.size(), 1u);
        const TxLine &l = t.lines[0];
        EXPECT_EQ(l.visFirst > l.first, k.start) << k.alignment;
        EXPECT_EQ(l.visEnd < l.end, k.end) << k.alignment;
        EXPECT_EQ(l.clip & tx::kHiddenMask, (l.visFirst - l.first) + (l.end - l.visEnd));
        EXPECT_LE(l.width, l.available);
        EXPECT_LE(Measure(c, word.substr(l.visFirst, static_cast<size_t>(l.visEnd - l.visFirst))), l.available);
        DestroyWindow(c);
    }
}

TEST_F(TextControlTest, WithALineLimitOfFiveNoLineHoldsMore) {
    HWND c = Create(0, 0, 600, 300);
    ASSERT_TRUE(c);
    Insert(c, "ab cd ef ghijklmnop q");
    {
        Locked cd(c);
        cd->lineLimit = 5;
    }
    Relayout(c);
    tx::TxStores st;
    tx::TxLineTable t = Lines(c, &st);
    ASSERT_GE(t.lines.size(), 3u);
    for (const TxLine &l : t.lines) {
        std::string shown = st.text.substr(l.visFirst, static_cast<size_t>(l.visEnd - l.visFirst));
        shown = shown.substr(0, shown.find_last_not_of(' ') + 1);
        EXPECT_LE(shown.size(), 5u) << shown;
    }
}

TEST_F(TextControlTest, AnOptionalHyphenShowsOnlyWhereTheLineBreaks) {
    const std::string text = std::string("xx hyph\x1F") + "enationenation";
    HWND narrow = Create(0, 0, 90, 200);
    ASSERT_TRUE(narrow);
    Insert(narrow, text);
    Relayout(narrow);
    tx::TxStores st;
    tx::TxLineTable t = Lines(narrow, &st);
    ASSERT_GE(t.lines.size(), 2u);
    EXPECT_EQ(st.text.substr(0, t.lines[0].end), "xx hyph\x1F");
    {
        Locked cd(narrow);
        std::string shown = tx::TxDisplayText(st, t.lines[0], cd.get(), true);
        EXPECT_EQ(shown.back(), '-');
    }
    EXPECT_EQ(t.lines[0].width, Measure(narrow, "xx hyph-"));
    HWND wide = Create(0, 0, 600, 200);
    Insert(wide, text);
    Relayout(wide);
    t = Lines(wide, &st);
    ASSERT_EQ(t.lines.size(), 1u);
    std::vector<int32_t> adv = Advances(wide, t.lines[0]);
    EXPECT_EQ(adv[7], 0); // the marker takes no room inside the line
    Locked cd(wide);
    EXPECT_EQ(tx::TxDisplayText(st, t.lines[0], cd.get(), true).find('-'), std::string::npos);
}

TEST_F(TextControlTest, LineRecordsRoundTripFieldByField) {
    TxLine l;
    l.para = 3;
    l.first = 517;
    l.ascent = 39;
    l.descent = 9;
    l.height = 80;
    l.flags = tx::kLineHasTab | 4;
    l.clip = tx::kAlignRight | 12;
    l.baseline = 70000;
    l.xStart = -20;
    l.top = 69950;
    l.width = 4000;
    uint8_t rec[tx::kLineRecordSize];
    tx::TxEncodeLine(l, rec);
    EXPECT_EQ(rec[2] | rec[3] << 8, 517);
    EXPECT_EQ(rec[10] | rec[11] << 8, 0x4000 | 12);
    EXPECT_EQ(rec[30] | rec[31] << 8 | rec[32] << 16 | rec[33] << 24, 69950 + 80);
    TxLine back = tx::TxDecodeLine(rec);
    EXPECT_EQ(back.para, 3);
    EXPECT_EQ(back.first, 517);
    EXPECT_EQ(back.ascent, 39);
    EXPECT_EQ(back.descent, 9);
    EXPECT_EQ(back.height, 80);
    EXPECT_EQ(back.flags, l.flags);
    EXPECT_EQ(back.clip, l.clip);
    EXPECT_EQ(back.baseline, 70000);
    EXPECT_EQ(back.xStart, -20);
    EXPECT_EQ(back.top, 69950);
    EXPECT_EQ(back.width, 4000);
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

struct HyphenCall {
    std::string word;
    int count, length, mode;
};
std::vector<HyphenCall> &HyphenCalls() {
    static std::vector<HyphenCall> calls;
    return calls;
}
LONG BreakAfterFour(LPSTR word, int count, int length, LPSTR out, int mode) {
    HyphenCalls().push_back({std::string(word, static_cast<size_t>(length)), count, length, mode});
    EXPECT_EQ(out[0], 0);
    return 4;
}

TEST_F(TextControlTest, TheHyphenationCallbackIsAskedOnlyWithTheOptionAndCleanWords) {
    HyphenCalls().clear();
    HWND c = Create(0, 0, 90, 300);
    ASSERT_TRUE(c);
    const std::string marked = std::string("abc\x1F") + "defghijklmnopqrstuvwxyzdefghij";
    Insert(c, "aa hyphenation " + marked + " " + std::string(100, 'x'));
    Relayout(c);
    // Stored without the option: not called.
    EXPECT_EQ(SendMessageA(c, TXM_SETCALLBACK, 0, reinterpret_cast<LPARAM>(&BreakAfterFour)), 2);
    Relayout(c);
    EXPECT_TRUE(HyphenCalls().empty());
    // With the option, laid out again from the line before the selection's.
    Select(c, 0, 0);
    Relayout(c, tx::kModeCaret);
    EXPECT_EQ(SendMessageA(c, TXM_SETCALLBACK, 1, reinterpret_cast<LPARAM>(&BreakAfterFour)), 2);
    ASSERT_FALSE(HyphenCalls().empty());
    bool sawMarked = false;
    for (const HyphenCall &k : HyphenCalls()) {
        EXPECT_LE(k.length, 80);
        EXPECT_EQ(k.word.find_first_of("\x1D\x1E\x1F"), std::string::npos) << k.word;
        EXPECT_EQ(k.mode, 0);
        sawMarked |= k.word == "abcdefghijklmnopqrstuvwxyzdefghij";
    }
    EXPECT_EQ(HyphenCalls()[0].word, "hyphenation");
    EXPECT_TRUE(sawMarked); // passed without its optional hyphen
    // The break after four characters became a hyphen point where the line
    // now ends, shown as a hyphen.
    EXPECT_EQ(Text(c).substr(0, 15), "aa hyph\x1E"
                                     "enation");
    tx::TxStores st;
    tx::TxLineTable t = Lines(c, &st);
    EXPECT_EQ(st.text.substr(t.lines[0].first, t.lines[0].end - t.lines[0].first), "aa hyph\x1E");
    Locked cd(c);
    EXPECT_EQ(tx::TxDisplayText(st, t.lines[0], cd.get(), true).back(), '-');
}

// The host's plain form of a respelled word: "xyyzw" for "xyzw", nothing
// for any other.
LONG Unhyphenate(LPSTR word, int count, int length, LPSTR out, int mode) {
    HyphenCalls().push_back({std::string(word, static_cast<size_t>(length)), count, length, mode});
    if (std::string(word) == "xyzw")
        std::strcpy(out, "xyyzw");
    return 0;
}

TEST_F(TextControlTest, TypingIntoAHyphenatedWordRestoresItsPlainForm) {
    HyphenCalls().clear();
    HWND c = Create(0, 0, 300, 100);
    ASSERT_TRUE(c);
    Insert(c, std::string("ab xy\x1Dzw hy\x1E"
                          "phen\x1F"
                          "ated q\x1Dr"));
    ShowWindow(c, SW_SHOWNA);
    SetFocus(c); // typed characters reach the focused control only
    Relayout(c);
    Locked(c)->hyphenCallback = &Unhyphenate;
    // Into the respelled word: the callback's form replaces it, the caret
    // keeps its three letters before it.
    Select(c, 7, 7);
    SendMessageA(c, WM_CHAR, 'k', 0);
    EXPECT_EQ(Text(c), std::string("ab xyykzw hy\x1E"
                                   "phen\x1F"
                                   "ated q\x1Dr"));
    ASSERT_EQ(HyphenCalls().size(), 1u);
    EXPECT_EQ(HyphenCalls()[0].word, "xyzw");
    EXPECT_EQ(HyphenCalls()[0].count, 2);
    EXPECT_EQ(HyphenCalls()[0].mode, 1);
    // A hyphen point goes without a call; the optional hyphen stays.
    Select(c, 15, 15);
    SendMessageA(c, WM_CHAR, 's', 0);
    EXPECT_EQ(Text(c), std::string("ab xyykzw hyphsen\x1F"
                                   "ated q\x1Dr"));
    EXPECT_EQ(HyphenCalls().size(), 1u);
    // An empty answer only takes the group mark out.
    Select(c, static_cast<uint16_t>(Text(c).size()), static_cast<uint16_t>(Text(c).size()));
    SendMessageA(c, WM_CHAR, 's', 0);
    EXPECT_EQ(Text(c), std::string("ab xyykzw hyphsen\x1F"
                                   "ated qrs"));
    EXPECT_EQ(HyphenCalls().size(), 2u);
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

// Only a paragraph's last line takes its space after: a line ended by a
// line break (11) does not.
TEST_F(TextControlTest, OnlyTheParagraphsLastLineTakesTheSpaceAfter) {
    HWND c = Create(0, 0, 300, 200);
    ASSERT_TRUE(c);
    Insert(c, "one\x0btwo\nthree");
    Select(c, 0, 0);
    int32_t after[5] = {0x8000, 0x8000, 0x8000, 0x8000, 400}; // 400 twips after
    ASSERT_EQ(SendMessageA(c, TXM_SETINDENTS, 0, reinterpret_cast<LPARAM>(after)), 2);
    Relayout(c);
    const tx::TxLineTable t = Lines(c);
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.lines[0].height, 57);      // "one" and the line break
    EXPECT_EQ(t.lines[1].height, 57 + 80); // "two", the paragraph's end
    EXPECT_EQ(t.lines[2].height, 57);      // another paragraph
}

} // namespace
} // namespace txtest
