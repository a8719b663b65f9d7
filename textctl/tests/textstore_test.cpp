// The text store: edits at the caret with the character and paragraph runs
// expected after each, and injected failures that change nothing.
#include <functional>

#include "platform/user/user_hooks.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

using namespace tx;

class TextStore : public TextControlTest {
  protected:
    void SetUp() override {
        TextControlTest::SetUp();
        c_ = Create(10, 10, 400, 200);
        ASSERT_TRUE(c_);
    }
    // Colours a range [from, to) of characters.
    void Colour(uint16_t from, uint16_t to, uint32_t color) {
        Locked cd(c_);
        uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
        cd->selAnchor = from;
        cd->selCaret = to;
        ASSERT_EQ(TxApplyCharFormat(cd.get(), nullptr, 0, TX_OFFSET_UNCHANGED, color, TX_ID_UNCHANGED, nullptr), 0);
        cd->selCaret = caret;
        cd->selAnchor = anchor;
    }
    uint32_t Type(char ch) {
        Locked cd(c_);
        return TxInsertChar(cd.get(), ch);
    }
    HWND c_;
};

TEST_F(TextStore, TypingIntoAnEmptyControlFillsTheEmptyRun) {
    EXPECT_EQ(Type('a'), 2u);
    EXPECT_EQ(Runs(c_), "(1,1)");
    EXPECT_EQ(Text(c_), "a");
    EXPECT_EQ(ParaRuns(c_), "[1,2]");
    Locked cd(c_);
    EXPECT_EQ(cd->selCaret, 1);
    EXPECT_EQ(cd->netChange, 1);
    EXPECT_TRUE(cd->stateFlags & kStateTypedOne);
}

TEST_F(TextStore, ColourChangesSplitAndMergeAndDeletesMergeAgreeingNeighbours) {
    Insert(c_, "abcdef");
    Colour(2, 4, RGB(255, 0, 0));
    EXPECT_EQ(Runs(c_), "(1,2) (3,2) (5,2)");
    Colour(2, 4, TX_COLOR_AUTOMATIC);
    EXPECT_EQ(Runs(c_), "(1,6)");
    // Delete the whole middle run: its neighbours agree and merge.
    Colour(2, 3, RGB(0, 0, 255));
    EXPECT_EQ(Runs(c_), "(1,2) (3,1) (4,3)");
    Select(c_, 3, 3);
    EXPECT_EQ(Type(8), 2u); // backspace
    EXPECT_EQ(Text(c_), "abdef");
    EXPECT_EQ(Runs(c_), "(1,5)");
    Locked cd(c_);
    EXPECT_EQ(TxFontRefCount(TxReadRuns(cd.get())[0].font), 1);
}

TEST_F(TextStore, AFormatSetWithAnEmptySelectionGoesToTheNextCharacters) {
    Insert(c_, "ab");
    {
        Locked cd(c_);
        ASSERT_EQ(TxSetTypingFormat(cd.get(), nullptr, TX_OFFSET_UNCHANGED, RGB(0, 128, 0), TX_ID_UNCHANGED, 0,
                                    TX_ID_UNCHANGED, nullptr),
                  0);
    }
    EXPECT_EQ(Runs(c_), "(1,2) (3,0)");
    Type('c');
    Type('d');
    EXPECT_EQ(Runs(c_), "(1,2) (3,2)");
    Locked cd(c_);
    EXPECT_EQ(TxReadRuns(cd.get())[1].color, RGB(0, 128, 0));
}

TEST_F(TextStore, LineFeedsSplitTheParagraphRunIntoRunsOfOneFormat) {
    Insert(c_, "ab");
    Select(c_, 1, 1);
    Insert(c_, "x\ny\nz");
    EXPECT_EQ(Text(c_), "ax\ny\nzb");
    EXPECT_EQ(ParaRuns(c_), "[1,3] [4,5] [6,8]");
    Locked cd(c_);
    std::vector<TxParaRun> p = TxReadParaRuns(cd.get());
    EXPECT_EQ(p[0].format, p[2].format);
    EXPECT_EQ(TxParaRefCount(p[0].format), 3);
    // Deleting across a line feed merges the paragraphs again.
    cd->selCaret = cd->selAnchor = 4; // after "ax\ny"
    ASSERT_EQ(TxReplaceText(cd.get(), -2, nullptr, false), 0);
    EXPECT_EQ(TxReadText(cd.get()), "ax\nzb");
    EXPECT_EQ(cd->paraRunCount, 2);
    EXPECT_EQ(TxParaRefCount(p[0].format), 2);
    cd->selCaret = cd->selAnchor = 3;
    ASSERT_EQ(TxReplaceText(cd.get(), -1, nullptr, false), 0);
    EXPECT_EQ(TxReadText(cd.get()), "axzb");
    EXPECT_EQ(cd->paraRunCount, 1);
    EXPECT_EQ(TxParaRefCount(p[0].format), 1);
    EXPECT_EQ(TxReadParaRuns(cd.get())[0].last, 5);
}

TEST_F(TextStore, TheTextLimitRefusesOneMoreCharacterWithABeep) {
    Insert(c_, "abc");
    {
        Locked cd(c_);
        cd->textLimit = 3;
    }
    UINT last = 0;
    int beeps = KstUserBeeps(&last);
    EXPECT_EQ(Type('d'), 0u);
    EXPECT_EQ(KstUserBeeps(&last), beeps + 1);
    EXPECT_EQ(Text(c_), "abc");
    EXPECT_EQ(Runs(c_), "(1,3)");
}

TEST_F(TextStore, ControlCodesAreIgnored) {
    Insert(c_, "ab");
    for (char ch : {'\x01', '\x0A', '\x1E', '\x1F'})
        EXPECT_EQ(Type(ch), 0u);
    EXPECT_EQ(Text(c_), "ab");
}

TEST_F(TextStore, EachInjectedFailureLeavesTextAndRunsAsTheyWere) {
    Insert(c_, "abcdef");
    Colour(2, 4, RGB(255, 0, 0));
    const std::string text = Text(c_), runs = Runs(c_), paras = ParaRuns(c_);
    struct {
        const char *what;
        std::function<uint16_t(TXControlData *)> edit;
        uint16_t error;
    } cases[] = {
        {"grow the text", [](TXControlData *cd) { return TxReplaceText(cd, 2, "xy", false); }, kErrTextGrow},
        {"grow the paragraph runs", [](TXControlData *cd) { return TxReplaceText(cd, 2, "x\n", false); },
         kErrParaRefused},
        {"split for a format",
         [](TXControlData *cd) {
             cd->selAnchor = 1;
             cd->selCaret = 2;
             return TxApplyCharFormat(cd, nullptr, 0, 40, TX_COLOR_UNCHANGED, TX_ID_UNCHANGED, nullptr);
         },
         kErrSplit},
        {"grow for a run",
         [](TXControlData *cd) {
             cd->selAnchor = cd->selCaret = 1;
             return TxInsertRun(cd, TxReadRuns(cd)[0].font, 2, 0, 40, TX_COLOR_UNCHANGED, TX_ID_UNCHANGED, 0,
                                TX_ID_UNCHANGED);
         },
         kErrRunGrow},
    };
    for (auto &k : cases) {
        Locked cd(c_);
        cd->selCaret = cd->selAnchor = 1;
        TxFailAllocation(k.what == cases[1].what ? 2 : 1);
        EXPECT_EQ(k.edit(cd.get()), k.error) << k.what;
        TxFailAllocation(0);
        cd->selCaret = cd->selAnchor = 1;
        EXPECT_EQ(TxReadText(cd.get()), text) << k.what;
    }
    EXPECT_EQ(Runs(c_), runs);
    EXPECT_EQ(ParaRuns(c_), paras);
}

} // namespace
} // namespace txtest
