// The note window classes and the note object, in the running program
// (headless): the painted note's shadow, face, bold title and body half a
// line below it; a text without a backslash draws the note only; a second
// registration keeps the standard procedure; the note object's five
// children and its title and body set afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/assist/notes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"

namespace notes_test {

class NotesTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        parent_ = CreateWindowExA(0, "static", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
        ASSERT_TRUE(parent_);
    }
    void TearDown() override {
        if (parent_ && IsWindow(parent_))
            DestroyWindow(parent_);
        ProgramTest::TearDown();
    }
    HWND Note(const char *text, int width, int height) {
        return CreateWindowExA(0, kYellowStickyClass, text, WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent_,
                               HMENU::FromValue(108), AppState().programInstance, nullptr);
    }
    // The note painted: what the journal recorded of its window.
    std::vector<KstJournalEntry> Paint(HWND note, testkit::DcJournal &journal) {
        InvalidateRect(note, nullptr, TRUE);
        UpdateWindow(note);
        return journal.Entries(note);
    }
    HWND parent_{};
};

TEST(StickyShadow, SevenPercentOfTheWidthAtLeastFive) {
    struct Case {
        int width, depth;
    } cases[] = {{60, 5}, {71, 5}, {72, 5}, {100, 7}, {200, 14}, {0, 5}};
    for (const Case &c : cases)
        EXPECT_EQ(StickyShadowDepth(c.width), c.depth) << c.width;
}

TEST(StickyText, SplitsAtTheFirstBackslash) {
    std::string title, body;
    EXPECT_EQ(SplitStickyText("Title\\Body\\more", &title, &body), 1);
    EXPECT_EQ(title, "Title");
    EXPECT_EQ(body, "Body\\more");
    EXPECT_EQ(SplitStickyText("no break", &title, &body), 0);
    EXPECT_TRUE(title.empty() && body.empty());
    EXPECT_EQ(SplitStickyText(nullptr, &title, &body), 0);
}

// The shadow and the face for notes 60 and 200 wide.
TEST_F(NotesTest, ThePaintedNoteHasItsShadowAndFace) {
    for (int width : {60, 200}) {
        SCOPED_TRACE(width);
        HWND note = Note("", width, 100);
        ASSERT_TRUE(note);
        testkit::DcJournal journal;
        std::vector<RECT> grey, yellow;
        for (const KstJournalEntry &e : Paint(note, journal))
            if (e.kind == KstJournalKind::FillRect && e.points.size() >= 2) {
                const RECT r{e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y};
                (e.color == kStickyGrey ? grey : yellow).push_back(r);
            }
        const int s = width == 60 ? 5 : 14;
        ASSERT_EQ(grey.size(), 1u);
        EXPECT_EQ(grey[0].left, s - 1);
        EXPECT_EQ(grey[0].top, s);
        EXPECT_EQ(grey[0].right, width);
        ASSERT_FALSE(yellow.empty());
        EXPECT_EQ(yellow[0].right, width - (s - 1));
        EXPECT_EQ(yellow[0].bottom, 100 - s);
        DestroyWindow(note);
    }
}

// Without a backslash nothing is written; with one the title is bold and
// the body, in normal weight, starts half a line below the title.
TEST_F(NotesTest, TheTitleBoldAndTheBodyHalfALineBelow) {
    HWND plain = Note("Just a text", 200, 100);
    {
        testkit::DcJournal journal;
        Paint(plain, journal);
        EXPECT_TRUE(journal.Texts(plain).empty());
    }
    HWND note = Note("Welcome\\Open a document", 200, 100);
    testkit::DcJournal journal;
    std::vector<KstJournalEntry> texts;
    for (const KstJournalEntry &e : Paint(note, journal))
        if (e.kind == KstJournalKind::Text)
            texts.push_back(e);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front().text, "Welcome");
    EXPECT_EQ(texts.back().text.rfind("Open", 0), 0u) << texts.back().text;
    const std::vector<LOGFONTA> fonts = journal.Fonts();
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].lfWeight, FW_BOLD);
    // The body's font: the title's size in normal weight.
    bool normal = false;
    for (size_t i = 1; i < fonts.size(); ++i)
        normal |= fonts[i].lfWeight == FW_NORMAL && fonts[i].lfHeight == fonts[0].lfHeight;
    EXPECT_TRUE(normal);
    const int lineHeight = -fonts[0].lfHeight;
    const int gap = texts.back().points[0].y - texts.front().points[0].y;
    EXPECT_GE(gap, lineHeight + lineHeight / 2 - 2) << gap;
}

TEST_F(NotesTest, ASecondRegistrationKeepsTheFirstProcedure) {
    WNDCLASSA before{};
    ASSERT_TRUE(GetClassInfoA(AppState().programInstance, kYellowStickyClass, &before));
    RegisterYellowStickyClass(AppState().programInstance);
    HWND note = Note("A\\B", 100, 60);
    ASSERT_TRUE(note);
    // Text still reaches the standard procedure beneath.
    char text[16] = "";
    GetWindowTextA(note, text, sizeof text);
    EXPECT_STREQ(text, "A\\B");
}

TEST_F(NotesTest, TheNoteObjectsChildrenAndTexts) {
    EXPECT_EQ(SetStickyText(parent_, "text"), 0);
    EXPECT_EQ(SetStickyTitle(HWND(), "text"), 0);
    HWND note = Note("Title\\Body", 200, 100);
    ASSERT_TRUE(note);
    ASSERT_EQ(CreateStickyFor(note, new RECT{0, 0, 200, 100}), 1);
    char text[32] = "";
    GetWindowTextA(note, text, sizeof text);
    EXPECT_STREQ(text, "");
    struct Case {
        int id;
        RECT r;
    } cases[] = {
        {kStickyShadowId, {4, 5, 200, 100}}, {kStickyFrameId, {0, 0, 196, 95}}, {kStickyFaceId, {1, 1, 195, 94}}};
    for (const Case &c : cases) {
        HWND child = StickyChild(parent_, c.id);
        ASSERT_TRUE(child) << c.id;
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(HWND(), note, reinterpret_cast<POINT *>(&r), 2);
        EXPECT_EQ(r.left, c.r.left) << c.id;
        EXPECT_EQ(r.top, c.r.top) << c.id;
        EXPECT_EQ(r.right, c.r.right) << c.id;
        EXPECT_EQ(r.bottom, c.r.bottom) << c.id;
    }
    // The title and text start where they are laid out: (9, 1) and x 9,
    // right edges at 187; the title as high as a title line, the text below.
    RECT title{}, body{};
    GetWindowRect(StickyChild(parent_, kStickyTitleId), &title);
    GetWindowRect(StickyChild(parent_, kStickyTextId), &body);
    MapWindowPoints(HWND(), note, reinterpret_cast<POINT *>(&title), 2);
    MapWindowPoints(HWND(), note, reinterpret_cast<POINT *>(&body), 2);
    EXPECT_EQ(title.left, 9);
    EXPECT_EQ(title.top, 1);
    EXPECT_EQ(title.right, 187);
    EXPECT_EQ(body.left, 9);
    EXPECT_EQ(body.right, 187);
    EXPECT_EQ(body.top, title.bottom);
    EXPECT_EQ(body.bottom, 94);
    GetWindowTextA(StickyChild(parent_, kStickyTitleId), text, sizeof text);
    EXPECT_STREQ(text, "Title");
    EXPECT_EQ(SetStickyText(parent_, "New body"), 1);
    GetWindowTextA(StickyChild(parent_, kStickyTextId), text, sizeof text);
    EXPECT_STREQ(text, "New body");
    EXPECT_EQ(FindFirstStickyChild(parent_), note);
    DestroyWindow(note);
    EXPECT_EQ(SetStickyText(parent_, "gone"), 0);
}

} // namespace notes_test
