// Sizing: the edge zones of a point, a size start that claims the press and
// confines the pointer, the tracked rectangle, and the release lifting the
// confinement.
#include <vector>

#include "alm32b/foundation.h"
#include "book/engine/tests/engine_test_util.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"

using namespace enginetest;

namespace {

struct Track {
    uint32_t event;
    WPARAM wParam;
    RECT rect;
};
std::vector<Track> g_tracks;
size_t g_presses;
RECT g_limit{0, 0, 150, 100};

int32_t CALLBACK SeeTrack(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_tracks.push_back({b->event, b->wParam, reinterpret_cast<PFMSIZENOTICE>(b->lParam)->rect});
    return PUMP_CONTINUE;
}

int32_t CALLBACK SeePress(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_presses;
    return PUMP_CONTINUE;
}

int32_t CALLBACK SizeHit(PEVENTPARMBLOCK b, POBJECTTREE n, POBJECTDATA) {
    *reinterpret_cast<RECT *>(b->lParam) = g_limit;
    b->result = reinterpret_cast<LRESULT>(n);
    return PUMP_CONTINUE;
}

TEST(BookSizeZones, EdgesOfAPoint) {
    const RECT square{0, 0, 100, 100};
    struct Case {
        int x, y;
        uint32_t edges;
    } cases[] = {
        {10, 2, SZ_TOP | SZ_LEFT},
        {20, 2, SZ_TOP},
        {50, 50, 0},
        {98, 98, SZ_RIGHT | SZ_BOTTOM},
        {50, 97, SZ_BOTTOM},
        {2, 50, SZ_LEFT},
        {97, 5, SZ_TOP | SZ_RIGHT},
        {4, 50, 0},
        {11, 3, SZ_TOP | SZ_LEFT},
        {12, 3, SZ_TOP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(PumpFMEdgeZones(&square, c.x, c.y), c.edges);
    }
    const RECT thin{0, 0, 2, 100};
    EXPECT_EQ(PumpFMEdgeZones(&thin, 0, 0), 0u);
}

class BookSize : public EngineTest {
  protected:
    void SetUp() override {
        flags_ = FM_BUTTONS | FM_SELECTION | FM_SIZING;
        EngineTest::SetUp();
        g_tracks.clear();
        g_presses = 0;
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        ClipCursor(nullptr);
        ReleaseCapture();
        EngineTest::TearDown();
    }
};

TEST_F(BookSize, ASizeStartClaimsThePressAndTracksTheEdge) {
    OBJECTDATA sized = Data(PUMP_CLASS_PLAIN, 1, RECT{10, 10, 110, 110}, SZ_EDGES);
    POBJECTTREE node = PumpAppendChildObject(window_, PumpGetRootObject(window_), &sized, nullptr, nullptr);
    ASSERT_TRUE(node);
    ASSERT_TRUE(PumpAddObjectEvent(window_, node, PUMP_LIST_A, PUMP_POS_END, PE_SIZEHITTEST, SizeHit));
    // A button under the same point would take the press if nobody claimed it.
    OBJECTDATA button = Data(FM_CLASS_BUTTON, 2, RECT{15, 10, 40, 20}, FMF_SHAREDBITMAP);
    ASSERT_TRUE(PumpAppendChildObject(window_, node, &button, nullptr, nullptr));
    for (uint32_t e : {PE_SIZETRACK, PE_SIZEEND})
        ASSERT_TRUE(PumpAddEventEvent(window_, e, PUMP_POS_END, nullptr, SeeTrack, nullptr));
    ASSERT_TRUE(PumpAddEventEvent(window_, PE_BUTTONPRESSED, PUMP_POS_END, nullptr, SeePress, nullptr));

    testkit::MouseDown(30, 12); // 2 below the top, 20 from the left: the top edge
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_presses, 0u);
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right, g_limit.right - 1);
    testkit::MouseMove(30, 40);
    testkit::PumpUntilIdle();
    testkit::MouseUp(30, 40);
    testkit::PumpUntilIdle();
    ASSERT_EQ(g_tracks.size(), 3u);
    EXPECT_EQ(g_tracks[0].wParam, 1u);
    EXPECT_EQ(g_tracks[1].rect.top, 38); // the grab keeps the edge 2 above the pointer
    EXPECT_EQ(g_tracks[1].rect.bottom, 110);
    EXPECT_EQ(g_tracks[2].event, PE_SIZEEND);
    // The release lifts the confinement.
    GetClipCursor(&clip);
    EXPECT_GT(clip.right, g_limit.right);
}

} // namespace
