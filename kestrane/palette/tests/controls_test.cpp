// The colour table and the palette-drawn controls: colour indices and
// values, colour and step controls in a dialog, their keys and focus.
#include "kestrane/palette/colours.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "outside/kstrdax/palette.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"

using namespace palette_fixture;

namespace {

using DriverSetFn = int32_t (*)(uint16_t, intptr_t);

class ControlsTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        owner_ = CreateWindowExA(0, "PaletteTestWindow", "Owner", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, frame_,
                                 HMENU(), HINSTANCE(), nullptr);
    }
    void Pump() {
        MSG msg{};
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    SIZE SizeOf(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    HWND owner_;
};

} // namespace

TEST_F(ControlsTest, ColourIndicesAndValuesMeetInTheTable) {
    EXPECT_EQ(GetPaletteColorRgb(kNoColourIndex), kNoColourValue);
    EXPECT_EQ(GetNearestPaletteColorIndex(kNoColourValue), kNoColourIndex);
    EXPECT_EQ(GetNearestPaletteColorIndex(0x04000000), kNoColourIndex);
    // 0x03FFFFFF is looked up as white: its first entry.
    EXPECT_EQ(GetNearestPaletteColorIndex(0x03FFFFFF), 15);
    EXPECT_EQ(GetPaletteColorRgb(9), 0x020000FFu);
    EXPECT_EQ(GetPaletteColorRgb(239), 0x02EEEEEEu);
    for (int32_t i = 0; i <= kHighestColourIndex; ++i) {
        const uint32_t rgb = GetPaletteColorRgb(i);
        EXPECT_EQ(GetPaletteColorRgb(GetNearestPaletteColorIndex(rgb)), rgb) << i;
    }
    HGLOBAL table = GetPaletteColorTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(static_cast<const LOGPALETTE *>(GlobalLock(table))->palNumEntries, 240);
    GlobalUnlock(table);

    // A palette of more entries never answers above 239.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 250 * sizeof(PALETTEENTRY));
    auto *big = reinterpret_cast<LOGPALETTE *>(block.data());
    big->palVersion = 0x300;
    big->palNumEntries = 250;
    big->palPalEntry[245] = PALETTEENTRY{1, 2, 3, 0};
    for (int i = 0; i < 245; ++i)
        big->palPalEntry[i] = PALETTEENTRY{200, 200, 200, 0};
    PaletteState *s = PaletteStateBlock();
    RP_DeletePalette(s->colourPalette);
    s->colourPalette = RP_CreatePalette(reinterpret_cast<const tagLOGPALETTE *>(big));
    EXPECT_EQ(GetNearestPaletteColorIndex(0x02030201), kHighestColourIndex);
}

TEST_F(ControlsTest, ColourControlsTakeTenSlotsAndReuseAFreedOne) {
    for (int32_t i = 0; i < kColourSlotCount; ++i)
        ASSERT_EQ(CreatePaletteColorControl(owner_, uint16_t(600 + i), 10, 10 + 20 * i, 200, 40), i);
    EXPECT_EQ(CreatePaletteColorControl(owner_, 611, 0, 0, 10, 10), -1);
    HWND w = GetPaletteColorWindow(3);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(GetParent(w), owner_);
    EXPECT_EQ(GetDlgCtrlID(w), 32363);
    EXPECT_EQ(GetPropA(w, kControlTypeProperty).Value(), uint32_t(kColourControlType));
    EXPECT_EQ(GetPropA(w, kControlSlotProperty).Value(), 3u);
    // The palette font sizes them, not the caller.
    const SIZE first = SizeOf(GetPaletteColorWindow(0));
    EXPECT_NE(first.cx, 200);
    EXPECT_EQ(first.cx, SizeOf(w).cx);
    EXPECT_EQ(first.cy, SizeOf(w).cy);

    EXPECT_EQ(DestroyPaletteColorControl(3), 3);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(GetPaletteColorWindow(3));
    EXPECT_EQ(DestroyPaletteColorControl(3), 3); // free now: nothing to do
    EXPECT_EQ(DestroyPaletteColorControl(12), 12);
    EXPECT_EQ(CreatePaletteColorControl(owner_, 700, 0, 0, 10, 10), 3);

    // The value: set shows it in the control, the owner hears of a change
    // only through the palette; a gone owner hears nothing.
    EXPECT_EQ(SetPaletteColorValue(3, 129), 129);
    char text[16] = "";
    GetWindowTextA(GetPaletteColorWindow(3), text, sizeof text);
    EXPECT_STREQ(text, "129");
    EXPECT_EQ(SetPaletteColorValue(12, 5), 0);
    EXPECT_EQ(NotifyPaletteColorOwner(3, 0), 1);
    DestroyWindow(owner_);
    EXPECT_EQ(NotifyPaletteColorOwner(3, 0), 0);
    MSG msg{};
    Pump();
    EXPECT_FALSE(PeekMessageA(&msg, HWND(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

TEST_F(ControlsTest, StepControlsAreFixedSizeAndStepWithTheArrows) {
    for (int32_t i = 0; i < kStepSlotCount; ++i)
        ASSERT_EQ(CreatePaletteStepControl(owner_, uint16_t(800 + i), 0, 20 * i, 200, 40), i);
    EXPECT_EQ(CreatePaletteStepControl(owner_, 805, 0, 0, 10, 10), -1);
    HWND w = GetPaletteStepWindow(2);
    ASSERT_TRUE(w);
    EXPECT_EQ(SizeOf(w).cx, 81);
    EXPECT_EQ(SizeOf(w).cy, 17);
    EXPECT_EQ(GetDlgCtrlID(w), 32332);
    EXPECT_EQ(SendMessageA(w, WM_GETDLGCODE, 0, 0), 0x1);
    DestroyPaletteStepControl(1);
    EXPECT_EQ(CreatePaletteStepControl(owner_, 801, 0, 0, 10, 10), 1);

    struct Case {
        UINT key;
        int32_t from, to;
    };
    for (const Case &c : {Case{VK_LEFT, 0, 0}, Case{VK_RIGHT, 0, 1}, Case{VK_RIGHT, 3, 3}, Case{VK_LEFT, 3, 2},
                          Case{VK_RIGHT, 5, 5}, Case{VK_LEFT, 5, 5}}) {
        SetPaletteStepValue(2, c.from);
        EXPECT_EQ(SendMessageA(w, WM_KEYDOWN, c.key, 0), 0);
        EXPECT_EQ(GetPaletteStepValue(2), c.to) << c.key << " from " << c.from;
    }
    // The palette stores a value out of the arrows' range as it comes.
    auto set = reinterpret_cast<DriverSetFn>(GetProcAddress(Bridge().module, "ZvuiDriverSet"));
    ASSERT_TRUE(set);
    set(2102, 5);
    EXPECT_EQ(GetPaletteStepValue(2), 5);
    // Other keys and typing do nothing.
    EXPECT_EQ(SendMessageA(w, WM_KEYDOWN, VK_UP, 0), 1);
    EXPECT_EQ(SendMessageA(w, WM_CHAR, 'a', 0), 1);
    Pump();
    EXPECT_EQ(GetPaletteStepValue(2), 5);
}

TEST_F(ControlsTest, TypingInAColourControlClicksItOnce) {
    const int32_t slot = CreatePaletteColorControl(owner_, 600, 0, 0, 10, 10);
    ASSERT_GE(slot, 0);
    HWND w = GetPaletteColorWindow(slot);
    SetPaletteColorValue(slot, 40);
    EXPECT_EQ(SendMessageA(w, WM_GETDLGCODE, 0, 0), 0x80);
    EXPECT_EQ(SendMessageA(w, WM_CHAR, 'q', 0), 0);
    MSG posted{};
    while (PeekMessageA(&posted, w, 0, 0, PM_REMOVE))
        DispatchMessageA(&posted);
    // The click moved the value one step and told the owner once.
    EXPECT_EQ(GetPaletteColorByIndex(slot), 41);
    MSG msg{};
    EXPECT_TRUE(PeekMessageA(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 600u);
    EXPECT_FALSE(PeekMessageA(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // Destroyed with its window, the marks go.
    DestroyPaletteColorControl(slot);
    EXPECT_FALSE(IsWindow(w));
}

// A click on a colour control's drop button lists the named colours; the
// tenth (red) chosen with the keys becomes its value and the owner hears
// of it. A step control takes the position under a click.
TEST_F(ControlsTest, TheDropButtonListsTheNamedColoursAndAStepTakesTheClickedPosition) {
    const int32_t slot = CreatePaletteColorControl(owner_, 600, 0, 0, 10, 10);
    ASSERT_GE(slot, 0);
    HWND w = GetPaletteColorWindow(slot);
    SetPaletteColorValue(slot, 0);
    RECT rc{};
    GetClientRect(w, &rc);
    testkit::Respond("red from the list of colours", [] {
        for (int i = 0; i < 10; ++i)
            testkit::KeyPress(VK_DOWN);
        testkit::KeyPress(VK_RETURN);
    });
    SetFocus(w); // the keys of the answer go to the focus
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 3, 4));
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(rc.right - 3, 4));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(GetPaletteColorByIndex(slot), 9);
    EXPECT_EQ(GetPaletteColorRgb(9) & 0xFFFFFF, 0x0000FFu);
    MSG msg{};
    EXPECT_TRUE(PeekMessageA(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    DestroyPaletteColorControl(slot);

    const int32_t step = CreatePaletteStepControl(owner_, 801, 0, 0, 10, 10);
    ASSERT_GE(step, 0);
    HWND s = GetPaletteStepWindow(step);
    GetClientRect(s, &rc);
    for (int position = 0; position < 4; ++position) {
        const int x = rc.right * (2 * position + 1) / 8;
        SendMessageA(s, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        SendMessageA(s, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
        EXPECT_EQ(GetPaletteStepValue(step), position);
    }
    DestroyPaletteStepControl(step);
}
