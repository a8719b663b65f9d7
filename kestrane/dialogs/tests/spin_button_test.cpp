// The spin bitmap button on the virtual clock: which half a press takes,
// the accelerating repeat while it is held, a quick click, and loading its
// bitmaps.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/dialogs/spin_button.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/user.h"

namespace {

constexpr int kNormal = 27597, kUp = 27596, kDown = 27595;
constexpr int kSpinId = 549;

struct Heard {
    uint64_t at;
    WORD code;
};
std::vector<Heard> &Commands() {
    static std::vector<Heard> commands;
    return commands;
}
testkit::VirtualClock *g_clock = nullptr;

LRESULT CALLBACK ParentProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == kSpinId)
        Commands().push_back({g_clock->Now(), HIWORD(wParam)});
    return DefWindowProcA(h, message, wParam, lParam);
}

class SpinButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        clock_.SetAutoStep(0);
        g_clock = &clock_;
        Commands().clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "SpinTestParent";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "SpinTestParent", "spin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent_);
        button_ = CreateSpinButton(parent_, RECT{10, 10, 30, 30}, kSpinId, kNormal, kUp, kDown);
        ASSERT_NE(button_, nullptr);
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        DestroySpinButton(button_);
        DestroyWindow(parent_);
        testkit::PumpUntilIdle();
        g_clock = nullptr;
    }
    HWND Button() const { return button_->GetSafeHwnd(); }

    testkit::VirtualClock clock_;
    HWND parent_ = HWND();
    SpinBitmapButton *button_ = nullptr;
};

TEST_F(SpinButtonTest, TheDiagonalBelongsToTheFirstHalf) {
    RECT client{};
    GetClientRect(Button(), &client);
    struct Case {
        int x, y, part;
    } cases[] = {
        {2, 2, kUp},
        {int(client.right) / 2, int(client.right) - int(client.right) / 2, kUp}, // x + y = right edge
        {int(client.right) / 2 + 1, int(client.right) - int(client.right) / 2, kDown},
        {int(client.right) - 2, int(client.bottom) - 2, kDown},
    };
    EXPECT_EQ(GetSpinButtonPart(button_), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        clock_.Advance(1000); // apart, so no two clicks make a double click
        testkit::Click(Button(), c.x, c.y);
        testkit::PumpUntilIdle();
        EXPECT_EQ(GetSpinButtonPart(button_), c.part);
        EXPECT_EQ(button_->ShownPart(), kNormal);
    }
    EXPECT_EQ(GetSpinButtonPart(nullptr), 0);
}

TEST_F(SpinButtonTest, HoldingRepeatsFasterAndFaster) {
    POINT p{5, 5};
    ClientToScreen(Button(), &p);
    testkit::MouseDown(p.x, p.y);
    testkit::PumpUntilIdle();
    const uint64_t pressed = clock_.Now();
    EXPECT_EQ(button_->ShownPart(), kUp);
    testkit::AdvanceAndPump(clock_, 1200);
    std::vector<uint64_t> offsets;
    for (const Heard &h : Commands())
        offsets.push_back(h.at - pressed);
    const std::vector<uint64_t> expected = {300, 550, 750, 900, 1000, 1050, 1100, 1150, 1200};
    EXPECT_EQ(offsets, expected);
    testkit::MouseUp(p.x, p.y);
    testkit::PumpUntilIdle();
    // The release adds the button's own click; then nothing repeats.
    ASSERT_EQ(Commands().size(), expected.size() + 1);
    EXPECT_EQ(Commands().back().code, BN_CLICKED);
    testkit::AdvanceAndPump(clock_, 1000);
    EXPECT_EQ(Commands().size(), expected.size() + 1);
    EXPECT_EQ(button_->ShownPart(), kNormal);
}

TEST_F(SpinButtonTest, AQuickClickSendsOnlyTheClick) {
    POINT p{15, 15};
    ClientToScreen(Button(), &p);
    testkit::MouseDown(p.x, p.y);
    testkit::PumpUntilIdle();
    testkit::AdvanceAndPump(clock_, 120);
    testkit::MouseUp(p.x, p.y);
    testkit::PumpUntilIdle();
    testkit::AdvanceAndPump(clock_, 1000);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].code, BN_CLICKED);
    EXPECT_EQ(GetSpinButtonPart(button_), kDown);
}

TEST_F(SpinButtonTest, LoadingTheBitmaps) {
    struct Case {
        int normal, first, second;
        bool ok;
    } cases[] = {
        {kNormal, 0, kDown, true}, // no first image: only two are loaded
        {1, kUp, kDown, false},    // the normal bitmap is missing
        {kNormal, 1, kDown, false},
        {kNormal, kUp, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal << " " << c.first << " " << c.second);
        EXPECT_EQ(button_->LoadSpinButtonImages(c.normal, c.first, c.second), c.ok);
    }
    EXPECT_EQ(CreateSpinButton(parent_, RECT{40, 10, 60, 30}, kSpinId + 1, 1, kUp, kDown), nullptr);
    EXPECT_EQ(DestroySpinButton(nullptr), 0);
}

} // namespace
