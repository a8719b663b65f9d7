// Continued text: the chain of linked controls, the text flowing from one
// page's box into the next, the chain-wide export, editing and drawing.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "kestrane/objects/continued_text.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kestrane/viewsvc/zoom.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

using drawing_test::DrawingTest;

// The objects of the five pages (page n at slot n - 1), as the form view's
// page lookup finds them.
DesignObject *g_pages[kContinuedPagesMax];
int g_shownPage = 0;
std::vector<DesignObject *> g_edited;

class ContinuedTextTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        OpenDocument();
        ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
        ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
        join_.subHeap = AllocSubSeg(1, 0);
        ASSERT_NE(join_.subHeap, 0);
        AppState().currentJoin = &join_;
        POINT origin{0, 0};
        SetAreaOrigin(&origin);
        Doc().modeWord = kModeDesign;
        Doc().currentFormPage = 1;
        std::memset(g_pages, 0, sizeof g_pages);
        g_shownPage = 0;
        g_edited.clear();
        ObjectServices().continuedTextObject = [](uint16_t page) {
            return page >= 1 && page <= kContinuedPagesMax ? g_pages[page - 1] : nullptr;
        };
        ObjectServices().showFormPage = [](uint16_t page) {
            g_shownPage = page;
            ::Doc()->currentFormPage = page;
            return 1;
        };
        ObjectServices().editPageObject = [](DesignObject *o) { g_edited.push_back(o); };
    }
    void TearDown() override {
        for (DesignObject &o : objects_)
            if (o.proc)
                SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
        ObjectServices() = ObjectServiceHooks{};
        UnbindTextControlLibrary();
        AppState().currentJoin = nullptr;
        DisposeSubSeg(join_.subHeap);
        DrawingTest::TearDown();
    }
    // The first page's object over rect with a plain text, and the later
    // pages' objects.
    DesignObject *MakeLetter(const std::string &text, RECT rect = RECT{0, 0, 48000, 14400}) {
        objects_.emplace_back();
        DesignObject *first = &objects_.back();
        first->proc = ContinuedTextObjectProc;
        first->style.font = FontSpec{240, uint16_t(DefaultFaceIndex()), 0};
        CreateRecord record = ProcessCreateRecord();
        record.rect = rect;
        EXPECT_EQ(SendObjectMessage(first, ObjMsgCreate, 0, uintptr_t(&record)), 1);
        EXPECT_TRUE(ContinuedTextChainOf(first));
        EXPECT_TRUE(SetTextBlock(first, MakePlainTextBlock(text, TextBlockHeader{})));
        g_pages[0] = first;
        for (uint16_t page = 2; page <= kContinuedPagesMax; ++page) {
            objects_.emplace_back();
            DesignObject *later = &objects_.back();
            later->proc = ContinuedTextObjectProc;
            later->rect = first->rect;
            g_pages[page - 1] = later;
            EXPECT_FALSE(ContinuedTextChainOf(later));
        }
        return first;
    }
    static std::string Words(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? " word" : "word") + std::to_string(i);
        return s;
    }
    static uint16_t PagesReached(const DesignObject *first) {
        uint16_t n = 0;
        while (n < kContinuedPagesMax && ContinuedPageTextLength(first, uint16_t(n + 1)) > 0)
            ++n;
        return n;
    }
    // The chain's whole content as the export of its first control gives
    // it, as plain text.
    static std::string Exported(const DesignObject *first) {
        HWND c = ContinuedTextChainOf(first)->controls[0];
        const auto size = size_t(SendMessageA(c, TXM_GETSAVESIZE, 1, 0));
        std::vector<uint8_t> native(size + 64);
        if (!size || !SendMessageA(c, TXM_SAVEMEMORY, 1, reinterpret_cast<LPARAM>(native.data())))
            return "<none>";
        const std::vector<uint8_t> block = MakeRichTextBlock(native, TextBlockHeader{kTextRich, 0, 0});
        return TextBlockText(block.data());
    }

    AJoin join_{};
    std::deque<DesignObject> objects_;
};

TEST_F(ContinuedTextTest, TextFlowsFromOneBoxIntoTheNextAndPagesFollowIt) {
    const struct {
        const char *name;
        int words;
        uint16_t atLeast, atMost;
    } cases[] = {
        {"fits on page 1", 3, 1, 1},
        {"runs onto later pages", 60, 2, kContinuedPagesMax},
    };
    for (const auto &c : cases) {
        DesignObject *first = MakeLetter(Words(c.words));
        ASSERT_TRUE(LoadContinuedText(first, kConvertToDisplay, nullptr)) << c.name;
        testkit::PumpUntilIdle();
        const uint16_t reached = PagesReached(first);
        EXPECT_GE(reached, c.atLeast) << c.name;
        EXPECT_LE(reached, c.atMost) << c.name;
        // Nothing lost or doubled: the pages' parts joined by line feeds
        // hold every word in order.
        std::string joined = Exported(first);
        for (char &ch : joined)
            if (ch == '\n')
                ch = ' ';
        EXPECT_EQ(joined, Words(c.words)) << c.name;
        const ContinuedTextChain *chain = ContinuedTextChainOf(first);
        EXPECT_EQ(chain->state, kChainDisplayMarkers) << c.name;
        EXPECT_EQ(GetDlgCtrlID(chain->controls[1]), kTextControlId - 1) << c.name;
    }
}

TEST_F(ContinuedTextTest, TheJoinedExportPutsOneLineFeedBetweenTwoPages) {
    DesignObject *first = MakeLetter("x");
    ASSERT_TRUE(LoadContinuedText(first, kConvertToDisplay, nullptr));
    const ContinuedTextChain *chain = ContinuedTextChainOf(first);
    // Two pages' contents set directly (the second control unlinked from
    // the third so that nothing flows on).
    SetWindowTextA(chain->controls[0], "Dear");
    SetWindowTextA(chain->controls[1], "friend");
    testkit::PumpUntilIdle();
    const std::string joined = Exported(first);
    EXPECT_NE(joined.find("Dear"), std::string::npos);
    EXPECT_NE(joined.find("friend"), std::string::npos);
    EXPECT_EQ(std::count(joined.begin(), joined.end(), '\n'), 1) << joined;
    EXPECT_GT(SendMessageA(chain->controls[0], TXM_GETSAVESIZE, 1, 0),
              SendMessageA(chain->controls[0], TXM_GETSAVESIZE, 0, 0));
}

TEST_F(ContinuedTextTest, AnEditOfAnyPageStoresTheWholeTextOnPageOne) {
    const std::string text = Words(60);
    DesignObject *first = MakeLetter(text);
    ASSERT_EQ(SendObjectMessage(first, ObjMsgEdit, 0x01, uintptr_t(&Doc().editState)), 1);
    ContinuedTextChain *chain = ContinuedTextChainOf(first);
    EXPECT_EQ(chain->state, kChainEditing);
    EXPECT_EQ(Doc().editState.activeEditor, chain->controls[0].Value());
    EXPECT_TRUE(IsWindowVisible(chain->controls[0]));
    EXPECT_EQ(SendObjectMessage(first, ObjMsgEdit, 0x01, uintptr_t(&Doc().editState)), 0) << "one edit at a time";
    // Typing at the start of page 1 pushes words on.
    SendMessageA(chain->controls[0], TXM_SETSEL, 0, 0);
    SendMessageA(chain->controls[0], TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Hello "));
    testkit::PumpUntilIdle();
    ASSERT_EQ(SendObjectMessage(first, ObjMsgEdit, 0x04, uintptr_t(&Doc().editState)), 1);
    EXPECT_EQ(Doc().editState.activeEditor, 0u);
    EXPECT_FALSE(IsWindowVisible(chain->controls[0]));
    EXPECT_EQ(chain->state, kChainDisplayMarkers);
    // Stored as one text: the pages' parts joined by the blanks the text
    // broke at, never by line breaks.
    EXPECT_EQ(TextBlockText(TextBlockOf(first)), "Hello " + text);
    // A later page's edit runs on the same chain and stores on page 1.
    Doc().currentFormPage = 2;
    ASSERT_EQ(SendObjectMessage(g_pages[1], ObjMsgEdit, 0x01, uintptr_t(&Doc().editState)), 1);
    EXPECT_EQ(Doc().editState.activeEditor, chain->controls[1].Value());
    ASSERT_EQ(SendObjectMessage(g_pages[1], ObjMsgEdit, 0x04, uintptr_t(&Doc().editState)), 1);
    EXPECT_EQ(TextBlockOf(g_pages[1]), nullptr);
    EXPECT_FALSE(TextBlockText(TextBlockOf(first)).empty());
}

TEST_F(ContinuedTextTest, TheCaretRunningOverAnEdgeTurnsThePage) {
    DesignObject *first = MakeLetter(Words(60));
    ASSERT_TRUE(LoadContinuedText(first, kConvertToDisplay, nullptr));
    ContinuedTextChain *chain = ContinuedTextChainOf(first);
    const struct {
        uint16_t from;
        uint32_t code;
        uint16_t to;
    } cases[] = {{2, TXN_FOCUSNEXT, 3}, {3, TXN_FOCUSPREV, 2}, {1, TXN_FOCUSPREV, 0}};
    for (const auto &c : cases) {
        Doc().currentFormPage = c.from;
        g_shownPage = 0;
        g_edited.clear();
        EXPECT_EQ(ContinuedTextNotify(chain->controls[c.from - 1], c.code), 1);
        EXPECT_EQ(g_shownPage, c.to) << c.from;
        if (c.to) {
            ASSERT_EQ(g_edited.size(), 1u) << c.from;
            EXPECT_EQ(g_edited[0], g_pages[c.to - 1]);
            EXPECT_EQ(g_pages[c.to - 1]->selected, 1);
        } else {
            EXPECT_TRUE(g_edited.empty());
        }
    }
    HWND stranger = CreateTextControlWindow(AppState().currentViewWindow, 500, RECT{0, 0, 50, 50});
    EXPECT_EQ(ContinuedTextNotify(stranger, TXN_FOCUSNEXT), 0) << "not a control of the chain";
    DestroyWindow(stranger);
}

TEST_F(ContinuedTextTest, AfterAPasteThePageHoldingTheCaretIsShown) {
    DesignObject *first = MakeLetter(Words(60));
    ASSERT_TRUE(LoadContinuedText(first, kConvertToDisplay, nullptr));
    testkit::PumpUntilIdle();
    ContinuedTextChain *chain = ContinuedTextChainOf(first);
    ASSERT_GT(ContinuedPageTextLength(first, 2), 3u);
    // The paste starts on page 2, three characters in; page 1 is shown when
    // the control reports the paste.
    Doc().currentFormPage = 2;
    SendMessageA(chain->controls[1], TXM_SETSEL, 0, MAKELONG(3, 3));
    SendMessageA(chain->controls[1], WM_PASTE, 0, 0);
    Doc().currentFormPage = 1;
    g_shownPage = 0;
    g_edited.clear();
    EXPECT_EQ(ContinuedTextNotify(chain->controls[0], TXN_PASTE), 1);
    EXPECT_EQ(g_shownPage, 2);
    ASSERT_EQ(g_edited.size(), 1u);
    EXPECT_EQ(g_edited[0], g_pages[1]);
    EXPECT_EQ(LOWORD(SendMessageA(chain->controls[1], TXM_GETSEL, 0, 0)), 3);
    // Without a paste before it the report changes nothing.
    g_shownPage = 0;
    EXPECT_EQ(ContinuedTextNotify(chain->controls[0], TXN_PASTE), 1);
    EXPECT_EQ(g_shownPage, 0);
}

TEST_F(ContinuedTextTest, BrowseReloadsTheMergedTextOncePerRecord) {
    DesignObject *first = MakeLetter("Dear");
    Doc().modeWord = kModeRecordsShown;
    ContinuedTextChain *chain = ContinuedTextChainOf(first);
    const struct {
        int32_t record;
        bool reloads;
    } steps[] = {{1, true}, {1, false}, {2, true}, {2, false}};
    for (const auto &s : steps) {
        Doc().shownRecordNumber = s.record;
        // A text put into the control only survives the draw when no reload
        // happened.
        if (chain->controls[0])
            SetWindowTextA(chain->controls[0], "mark");
        SendObjectMessage(first, ObjMsgPaint, 0, 0);
        char text[16] = "";
        GetWindowTextA(chain->controls[0], text, sizeof text);
        EXPECT_EQ(std::string(text), s.reloads ? "Dear" : "mark") << s.record;
        EXPECT_EQ(chain->state, kChainMerged);
        EXPECT_EQ(chain->recordStamp, s.record);
    }
}

TEST_F(ContinuedTextTest, ANamedStyleReachesEveryPageFromTheLast) {
    static std::vector<std::pair<uint16_t, int32_t>> applied;
    static std::vector<uint16_t> selected;
    applied.clear();
    selected.clear();
    DesignObject *first = MakeLetter("Dear");
    ASSERT_TRUE(LoadContinuedText(first, kConvertToDisplay, nullptr));
    ObjectServices().selectViewPage = [](uint16_t page) { selected.push_back(page); };
    ObjectServices().applyStyle = [](DesignObject *o, int32_t ref, void *) {
        for (uint16_t p = 1; p <= kContinuedPagesMax; ++p)
            if (g_pages[p - 1] == o)
                applied.emplace_back(p, ref);
    };
    Doc().currentFormPage = 3;
    ApplyStyleToContinuedText(0x00010002);
    const std::vector<std::pair<uint16_t, int32_t>> order{
        {5, 0x00010002}, {4, 0x00010002}, {3, 0x00010002}, {2, 0x00010002}, {1, 0x00010002}};
    EXPECT_EQ(applied, order);
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), 3) << "the page shown is selected again";
    for (DesignObject *p : g_pages)
        EXPECT_EQ(p->styleRef, 0x00010002);
    EXPECT_EQ(ContinuedTextChainOf(first)->state, kChainDisplayMarkers) << "reloaded by the repaint";
}

std::vector<WPARAM> g_frameCommands;
WNDPROC g_keptFrameProc = nullptr;
LRESULT CALLBACK CommandRecordingFrame(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND)
        g_frameCommands.push_back(wp);
    return CallWindowProcA(g_keptFrameProc, w, m, wp, lp);
}

TEST_F(ContinuedTextTest, AHostDrawingInPlaceSwitchesToBrowseForTheDraw) {
    DesignObject *first = MakeLetter("Dear");
    HWND view = AppState().currentViewWindow;
    HWND frame = AppState().mainFrame;
    g_keptFrameProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CommandRecordingFrame));
    const struct {
        uintptr_t inEdit;
        uint16_t mode;
        std::vector<WPARAM> commands;
        uintptr_t after;
    } cases[] = {
        {1, kModeDesign, {4322, 4321}, 0},
        {2, kModeDesign, {4321}, 0},
        {0, kModeDesign, {}, 0},
        {1, kModeRecordsShown, {}, 1},
    };
    for (const auto &c : cases) {
        Doc().modeWord = c.mode;
        if (c.inEdit)
            SetPropA(view, "InEdit", HANDLE::FromValue(uint32_t(c.inEdit)));
        g_frameCommands.clear();
        EXPECT_EQ(SendObjectMessage(first, ObjMsgPaint, 0, 0), 1);
        EXPECT_EQ(g_frameCommands, c.commands) << c.inEdit << " " << c.mode;
        EXPECT_EQ(GetPropA(view, "InEdit").Value(), c.after) << c.inEdit << " " << c.mode;
        RemovePropA(view, "InEdit");
    }
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_keptFrameProc));
}

TEST_F(ContinuedTextTest, DestroyingThePageOneObjectTakesItsControlsAlong) {
    DesignObject *first = MakeLetter("Dear");
    ASSERT_TRUE(LoadContinuedText(first, kConvertToDisplay, nullptr));
    const ContinuedTextChain chain = *ContinuedTextChainOf(first);
    SendObjectMessage(first, ObjMsgDestroy, 0, 0);
    first->proc = nullptr;
    EXPECT_FALSE(ContinuedTextChainOf(first));
    for (HWND c : chain.controls)
        EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(ContinuedPageTextLength(first, 1), 0u);
}

} // namespace
