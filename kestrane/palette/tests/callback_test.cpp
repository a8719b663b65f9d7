// The callback, driven through the component stand-in as the palette window
// would drive it: the toggle, the controls' properties, lists, describe and
// the small codes.
#include <cstring>

#include "kestrane/palette/callback.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/shell/modules.h"
#include "platform/kernel/module.h"
#include "kestrane/winmgr/app.h"

using namespace palette_fixture;

namespace {

using DriverGetFn = int32_t (*)(uint16_t, intptr_t *, int32_t);
using DriverSetFn = int32_t (*)(uint16_t, intptr_t);

class CallbackTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        CreatePropertiesPalette();
        ASSERT_NE(Bridge().paletteId, -1);
        get_ = reinterpret_cast<DriverGetFn>(GetProcAddress(Bridge().module, "ZvuiDriverGet"));
        set_ = reinterpret_cast<DriverSetFn>(GetProcAddress(Bridge().module, "ZvuiDriverSet"));
        ASSERT_TRUE(get_ && set_);
    }
    intptr_t Get(uint16_t id, int32_t *status = nullptr) {
        intptr_t value = -99;
        const int32_t s = get_(id, &value, 0);
        if (status)
            *status = s;
        return value;
    }
    // A live control slot of the given kind, its owner this test's view.
    void LiveSlot(bool colour, int slot, uint16_t notify) {
        ASSERT_TRUE(EnsurePaletteState());
        PaletteState *s = PaletteStateBlock();
        PaletteControlSlot &p = colour ? s->colourSlots[slot] : s->stepSlots[slot];
        p.handle = 1000 + slot;
        p.owner = view_;
        p.notifyId = notify;
    }
    bool TakeCommand(WPARAM *id) {
        MSG msg{};
        if (!PeekMessageA(&msg, view_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            return false;
        *id = msg.wParam;
        return true;
    }
    DriverGetFn get_ = nullptr;
    DriverSetFn set_ = nullptr;
};

} // namespace

TEST_F(CallbackTest, Property290ReadsTheToggle) {
    set_(290, 5);
    EXPECT_EQ(Get(290), 289);
    EXPECT_EQ(set_(290, 288), kRequestAnswered);
    EXPECT_EQ(Get(290), 288);
    set_(290, 287);
    EXPECT_EQ(Get(290), 289);
}

TEST_F(CallbackTest, ControlPropertiesReadAndWriteTheirSlotsDirectly) {
    struct Case {
        bool colour;
        uint16_t property;
        int slot;
    };
    for (const Case &c : {Case{true, 2005, 5}, Case{false, 2103, 3}}) {
        LiveSlot(c.colour, c.slot, uint16_t(700 + c.slot));
        EXPECT_EQ(set_(c.property, 42), kRequestAnswered) << c.property;
        EXPECT_EQ(c.colour ? GetPaletteColorByIndex(c.slot) : GetPaletteStepValue(c.slot), 42) << c.property;
        int32_t status = 0;
        EXPECT_EQ(Get(c.property, &status), 42) << c.property;
        EXPECT_EQ(status, kRequestAnswered);
        WPARAM id = 0;
        ASSERT_TRUE(TakeCommand(&id)) << c.property;
        EXPECT_EQ(id, WPARAM(700 + c.slot));
    }
    // 2010 and 2105 name no control: answered with 0, nothing changes or
    // is posted.
    for (uint16_t property : {uint16_t(2010), uint16_t(2105)}) {
        int32_t status = 0;
        EXPECT_EQ(Get(property, &status), 0) << property;
        EXPECT_EQ(status, kRequestAnswered);
        EXPECT_EQ(set_(property, 9), kRequestAnswered);
    }
    WPARAM id = 0;
    EXPECT_FALSE(TakeCommand(&id));
    EXPECT_EQ(GetPaletteColorByIndex(5), 42);
    EXPECT_EQ(GetPaletteStepValue(3), 42);
    // A free slot reads 0 and its owner hears nothing; 2011 goes to the
    // dispatchers (not available here).
    EXPECT_EQ(Get(2004), 0);
    set_(2004, 3);
    EXPECT_FALSE(TakeCommand(&id));
    int32_t status = 0;
    Get(2011, &status);
    EXPECT_EQ(status, kRequestNotAvailable);
}

namespace {
uint8_t g_listBuffer[64];
intptr_t ListIntoBuffer(RequestContext *c) {
    std::memset(g_listBuffer, 0xEE, sizeof g_listBuffer);
    c->request->value = reinterpret_cast<intptr_t>(g_listBuffer);
    c->request->size = sizeof g_listBuffer;
    c->request->status = kRequestAnswered;
    return 0;
}
intptr_t CurrentIs7(RequestContext *c) {
    c->request->value = 7;
    c->request->status = kRequestAnswered;
    return 0;
}
} // namespace

TEST_F(CallbackTest, AListAnswerCarriesTheCurrentValueInItsSecondWord) {
    SyncPropertiesPalette(0);
    PaletteHandlers().view.list = ListIntoBuffer;
    intptr_t value = 0;
    EXPECT_EQ(get_(5, &value, 1), kRequestAnswered);
    EXPECT_EQ(value, reinterpret_cast<intptr_t>(g_listBuffer));
    // Nobody answers the current value: the word stays as it was.
    EXPECT_EQ(g_listBuffer[4], 0xEE);
    PaletteHandlers().view.get = CurrentIs7;
    get_(5, &value, 1);
    int32_t word = 0;
    std::memcpy(&word, g_listBuffer + 4, 4);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(g_listBuffer[8], 0xEE);
}

TEST_F(CallbackTest, DescribeGivesThePanelSetAndThePageToOpenOnce) {
    uint32_t record[zvuir21::kDescribeWords] = {};
    record[zvuir21::kDescribePage] = 5;
    PaletteCallback(kProgramUserValue, zvuir21::kCbDescribe, reinterpret_cast<intptr_t>(record));
    EXPECT_EQ(record[zvuir21::kDescribePanelSet], uint32_t(kNoPanelSet));
    EXPECT_EQ(record[zvuir21::kDescribeMark], 32399u);
    EXPECT_EQ(record[zvuir21::kDescribeModule], AppState().languageModule.Value());
    EXPECT_EQ(record[zvuir21::kDescribePage], 5u); // left as the component gave it
    Bridge().pageToOpen = 32307;
    PaletteCallback(kProgramUserValue, zvuir21::kCbDescribe, reinterpret_cast<intptr_t>(record));
    EXPECT_EQ(record[zvuir21::kDescribePage], 32307u);
    EXPECT_EQ(Bridge().pageToOpen, 0u);

    struct Case {
        uint32_t panelSet, page;
    };
    for (const Case &c : {Case{11, 32358}, Case{34, 32323}, Case{26, 32304}, Case{72, 32305}, Case{99, 1}}) {
        record[zvuir21::kDescribePanelSet] = c.panelSet;
        record[zvuir21::kDescribePage] = 1;
        OpenPaletteOnPageFlag() = true;
        MapPanelSetToPage(record);
        EXPECT_EQ(record[zvuir21::kDescribePage], c.page) << c.panelSet;
        EXPECT_FALSE(OpenPaletteOnPageFlag());
    }
}

TEST_F(CallbackTest, TheSmallCodesDoWhatTheyName) {
    PropertyRequest r;
    r.id = 3;
    PaletteCallback(0, zvuir21::kCbFixed, reinterpret_cast<intptr_t>(&r));
    EXPECT_EQ(r.value, 255);
    PaletteCallback(kProgramUserValue, zvuir21::kCbActiveClient, Bridge().clientId + 1);
    EXPECT_EQ(Bridge().clientActive, 0u);
    // Inactive, the next command makes the client active again first.
    PaletteCommand(zvuir21::kRefresh, 0);
    EXPECT_EQ(Bridge().clientActive, 1u);
    int32_t keys = 0;
    GetApplication()->SetPaletteKeyFlag(true);
    PaletteCallback(kProgramUserValue, zvuir21::kCbKeyboard, reinterpret_cast<intptr_t>(&keys));
    EXPECT_FALSE(GetApplication()->IsPaletteTakingKeys());
    GetApplication()->SetPaletteKeyFlag(true);
    char text[zvuir21::kTextBufferSize];
    std::memset(text, 'x', sizeof text);
    PaletteCallback(kProgramUserValue, zvuir21::kCbText, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(std::string(text), LoadTextString(634));
    EXPECT_FALSE(std::string(text).empty());
    // Hide through the callback.
    ShowPropertiesPalette();
    ASSERT_EQ(Bridge().shown, 1);
    PaletteCallback(kProgramUserValue, zvuir21::kCbHide, 0);
    EXPECT_EQ(Bridge().shown, 0);
}

namespace {
intptr_t AskForResync(RequestContext *c) {
    Bridge().shown = 2;
    c->request->status = kRequestAnswered;
    return kSetUnchanged;
}
} // namespace

TEST_F(CallbackTest, ASetHandlerAskingForAResyncGetsIt) {
    SyncPropertiesPalette(0);
    ShowPropertiesPalette();
    PaletteHandlers().view.set[0] = AskForResync;
    GetApplication()->RequestPaletteRefresh();
    EXPECT_EQ(set_(5, 1), kRequestAnswered);
    EXPECT_EQ(Bridge().shown, 1);
    // The forced sync ran (it clears the idle request).
    EXPECT_FALSE(GetApplication()->PendingIdleRequests() & kIdlePaletteRefresh);
}

// Help from the palette: a context's topic, or the contents for 0, through
// the help module.
TEST_F(CallbackTest, HelpAsksTheHelpModuleForATopicOrTheContents) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvhlpo11.so"));
    using WordFn = uint32_t (*)();
    struct Case {
        intptr_t argument;
        uint32_t command, data;
    } cases[] = {{4321, 1, 4321}, {0, 3, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(PaletteCallback(kProgramUserValue, zvuir21::kCbHelp, c.argument), 1);
        HMODULE help = GetModuleHandleA(HelperDllName(19));
        ASSERT_TRUE(help);
        auto command = reinterpret_cast<WordFn>(GetProcAddress(help, "HelpLastCommand"));
        auto data = reinterpret_cast<WordFn>(GetProcAddress(help, "HelpLastData"));
        ASSERT_TRUE(command && data);
        EXPECT_EQ(command(), c.command) << c.argument;
        EXPECT_EQ(data(), c.data) << c.argument;
    }
}
