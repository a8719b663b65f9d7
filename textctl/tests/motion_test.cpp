// Caret motion over the stored lines: steps, goal x, clicks, word and line
// selection, and the hidden part of a clipped word.
#include "textctl/tests/selection_fixture.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

TEST_F(TextControlTest, CharacterWordAndLineEndStepsMoveOrExtend) {
    HWND c = Create(0, 0, 300, 200);
    ASSERT_TRUE(c);
    Insert(c, "one two\nthree four");
    Relayout(c);
    struct Case {
        Sel from;
        int code;
        uint32_t result;
        Sel to;
    };
    const std::vector<Case> cases = {
        {{18, 18}, 1, 0, {18, 18}},  // Right at the end of an unlinked control
        {{18, 10}, 1, 0, {18, 10}},  // ... leaves a selection alone
        {{0, 0}, 3, 0, {0, 0}},      // Left at the start
        {{2, 2}, 2, 1, {3, 2}},      // Shift+Right extends: the anchor stays
        {{3, 2}, 1, 1, {4, 4}},      // Right collapses
        {{7, 7}, 1, 2, {8, 8}},      // Right at a line's end goes to the next line
        {{8, 8}, 3, 2, {7, 7}},      // and Left back
        {{1, 1}, 17, 1, {4, 4}},     // next word
        {{5, 5}, 19, 1, {4, 4}},     // start of the current word
        {{4, 4}, 19, 1, {0, 0}},     // previous word
        {{10, 10}, 9, 1, {8, 8}},    // start of the line
        {{10, 10}, 12, 1, {18, 10}}, // end of the line, extending
        {{10, 10}, 15, 2, {0, 0}},   // start of the text
        {{1, 1}, 14, 2, {18, 1}},    // end of the text, extending
    };
    for (const Case &k : cases) {
        Select(c, k.from.caret, k.from.anchor);
        Relayout(c, tx::kModeCaret);
        EXPECT_EQ(Move(c, k.code), k.result) << "code " << k.code << " from " << k.from;
        EXPECT_EQ(SelOf(c), k.to) << "code " << k.code << " from " << k.from;
    }
    // Queries: the caret's line, the selection start's line, a position.
    Select(c, 12, 2);
    Relayout(c, tx::kModeCaret);
    Locked cd(c);
    EXPECT_EQ(tx::TxMoveCaret(c, cd.get(), nullptr, 29), 2u);
    EXPECT_EQ(tx::TxMoveCaret(c, cd.get(), nullptr, 28), 1u);
    EXPECT_EQ(tx::TxMoveCaret(c, cd.get(), nullptr, 31), 0u);
    EXPECT_EQ(static_cast<int32_t>(tx::TxMoveCaret(c, cd.get(), nullptr, 33)), tx::TxTextBottom(cd.get()));
    POINT origin{0, 60};
    EXPECT_EQ(tx::TxMoveCaret(c, cd.get(), &origin, 34), 9u);
}

TEST_F(TextControlTest, UpThenDownReturnsToTheGoalXAcrossAShorterLine) {
    HWND c = Create(0, 0, 300, 200);
    ASSERT_TRUE(c);
    Insert(c, "a long first line\nab\nanother long line");
    Relayout(c);
    Select(c, 33, 33); // "another long line": after "another long"
    Relayout(c, tx::kModeCaret);
    const int32_t x = Locked(c)->caretX;
    EXPECT_EQ(Move(c, 7), 2u);
    EXPECT_EQ(SelOf(c), (Sel{20, 20})); // the end of "ab"
    EXPECT_EQ(Locked(c)->caretLine, 2);
    EXPECT_EQ(Move(c, 5), 2u);
    EXPECT_EQ(SelOf(c), (Sel{33, 33}));
    EXPECT_EQ(Locked(c)->caretX, x);
    // Extending upwards keeps the anchor.
    EXPECT_EQ(Move(c, 8), 2u);
    EXPECT_EQ(SelOf(c), (Sel{20, 33}));
    // A horizontal move forgets the goal.
    Move(c, 3);
    EXPECT_EQ(tx::TxState().goalX, -1);
}

TEST_F(TextControlTest, ClicksPlaceTheCaretAndDoubleClicksSelectTheWord) {
    HWND c = Create(0, 0, 300, 200);
    ASSERT_TRUE(c);
    Insert(c, "alpha  beta  gamma\nsecond");
    Relayout(c);
    tx::TxLineTable t = Lines(c);
    // Below the last line: the end of the text.
    POINT below{100, t.lines[1].top + t.lines[1].height + 50};
    Move(c, 21, &below);
    EXPECT_EQ(SelOf(c), (Sel{25, 25}));
    // A click in the middle of "beta", then a double click there.
    Select(c, 0, 0);
    Relayout(c, tx::kModeCaret);
    Locked(c)->selCaret = 8;
    Relayout(c, tx::kModeCaret);
    POINT onBeta{Locked(c)->caretX + 20, t.lines[0].top + 10};
    Select(c, 0, 0);
    Relayout(c, tx::kModeCaret);
    EXPECT_EQ(Move(c, 21, &onBeta), 2u);
    EXPECT_EQ(SelOf(c).caret, SelOf(c).anchor);
    EXPECT_GE(SelOf(c).caret, 8);
    EXPECT_LE(SelOf(c).caret, 11);
    EXPECT_EQ(Move(c, 24, &onBeta), 2u);
    EXPECT_EQ(SelOf(c), (Sel{11, 7})); // "beta" without its spaces
    EXPECT_TRUE(Locked(c)->styleFlags & tx::kStyleWordSelection);
    EXPECT_EQ(Move(c, 24, &onBeta), 1u); // unchanged
    // A shift-click extends from the anchor; a line selection takes the line.
    POINT start{0, t.lines[0].top + 10};
    Move(c, 23, &start);
    EXPECT_EQ(SelOf(c), (Sel{0, 7}));
    Move(c, 25, &start);
    EXPECT_EQ(SelOf(c), (Sel{18, 0}));
}

TEST_F(TextControlTest, TheCaretNeverEntersTheHiddenPartOfAClippedWord) {
    HWND c = Create(0, 0, 80, 200);
    ASSERT_TRUE(c);
    Insert(c, "abcdefghijklmnopqrstuvwxyz0123456789 x");
    Relayout(c);
    tx::TxLineTable t = Lines(c);
    ASSERT_GE(t.lines.size(), 2u);
    const tx::TxLine l = t.lines[0];
    ASSERT_LT(l.visEnd, 36);
    Select(c, 0, 0);
    Relayout(c, tx::kModeCaret);
    EXPECT_EQ(Move(c, 11), 1u); // end of the shown part
    EXPECT_EQ(SelOf(c).caret, l.visEnd);
    EXPECT_EQ(Move(c, 1), 0u); // refused
    EXPECT_EQ(SelOf(c).caret, l.visEnd);
    EXPECT_EQ(Move(c, 17), 2u); // the next word skips the hidden part
    EXPECT_EQ(SelOf(c).caret, t.lines[1].first);
    // From the next line, Left is refused at the clipped line's end.
    Select(c, t.lines[1].first, t.lines[1].first);
    Relayout(c, tx::kModeCaret);
    EXPECT_EQ(Move(c, 3), 0u);
    // A double click selects only within the shown part.
    POINT p{100, l.top + 10};
    Select(c, 3, 3);
    Relayout(c, tx::kModeCaret);
    Move(c, 24, &p);
    EXPECT_EQ(SelOf(c), (Sel{l.visEnd, 0}));
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

// Only a click below the text of a control whose text ends there (or goes
// on in the next) is a placement from a point (0x8000); other clicks name
// the line and the goal.
TEST_F(TextControlTest, OnlyAClickBelowTheTextIsAPlacementFromAPoint) {
    HWND c = Create(0, 0, 300, 200);
    ASSERT_TRUE(c);
    Insert(c, "alpha\nbeta");
    Relayout(c);
    const tx::TxLineTable t = Lines(c);
    struct Case {
        const char *what;
        POINT at;
        uint16_t placement;
    };
    const Case cases[] = {
        {"below the text", {10, t.lines[1].top + t.lines[1].height + 30}, tx::kStatePointPlace},
        {"on the first line", {10, t.lines[0].top + 5}, tx::kStateGoalPlace},
        {"on the second line", {10, t.lines[1].top + 5}, tx::kStateGoalPlace},
    };
    for (const Case &k : cases) {
        Locked cd(c);
        cd->stateFlags = 0;
        POINT p = k.at;
        tx::TxMoveCaret(c, cd.get(), &p, 21);
        EXPECT_EQ(cd->stateFlags & (tx::kStatePointPlace | tx::kStateGoalPlace | tx::kStateGoalExtend), k.placement)
            << k.what;
        cd->stateFlags = tx::kInitialStateFlags;
    }
}

} // namespace
} // namespace txtest
