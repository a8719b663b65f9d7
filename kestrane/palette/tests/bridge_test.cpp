// The bridge: the palette's lifecycle through the component stand-in, the
// once-only report of a missing module, the hide setting, the selection
// context and the chart client path.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kestrane/datadlg/dataready.h"
#include "kestrane/palette/callback.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/app.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

using RowTextFn = int32_t (*)(int32_t, char *, int32_t, char *, int32_t);
using RowCountFn = int32_t (*)();

// The value shown in the palette row of this name ("" when there is none).
std::string RowValue(const char *name) {
    auto count = reinterpret_cast<RowCountFn>(GetProcAddress(Bridge().module, "ZvuiDriverRowCount"));
    auto text = reinterpret_cast<RowTextFn>(GetProcAddress(Bridge().module, "ZvuiDriverRowText"));
    if (!count || !text)
        return "";
    for (int32_t i = 0; i < count(); ++i) {
        char n[64], v[64];
        text(i, n, sizeof n, v, sizeof v);
        if (std::string(n) == name)
            return v;
    }
    return "";
}

int g_panelQueries = 0;
intptr_t CountingViewGet(RequestContext *c) {
    if (c->request->id == kPanelSetProperty) {
        ++g_panelQueries;
        c->request->value = 12;
        c->request->status = kRequestAnswered;
    }
    return 0;
}

int g_reports = 0;
std::string g_reportText;
int HeardBox(HWND, const char *text, const char *, UINT, uint32_t) {
    ++g_reports;
    g_reportText = text ? text : "";
    return IDOK;
}

class BridgeTest : public PaletteTest {};

} // namespace

TEST_F(BridgeTest, ThePaletteIsShownRefreshedHiddenAndEndedWithTheModule) {
    PaletteHandlers().view.get = CountingViewGet;
    SyncPropertiesPalette(0);
    ShowPropertiesPalette();
    PaletteBridge &b = Bridge();
    ASSERT_NE(b.paletteId, -1);
    EXPECT_NE(b.clientId, -1);
    EXPECT_EQ(b.clientActive, 1u);
    HWND palette = b.paletteWindow;
    ASSERT_TRUE(IsWindow(palette));
    EXPECT_TRUE(IsWindowVisible(palette));
    EXPECT_EQ(b.shown, 1);
    // The component's own colour set was copied when it registered us.
    EXPECT_EQ(b.paletteColours[0], -2);
    EXPECT_EQ(b.paletteColours[15], 239);
    // Its rows were read through the callback: the view's panel set, in
    // words.
    EXPECT_EQ(RowValue("Object"), "Field being drawn");
    EXPECT_EQ(HeldPaletteWindow(), palette);

    HidePropertiesPalette();
    EXPECT_FALSE(IsWindowVisible(palette));
    EXPECT_EQ(b.shown, 0);
    EXPECT_FALSE(HeldPaletteWindow());
    // Hidden, a refresh still lets the handlers follow the selection.
    const int before = g_panelQueries;
    RefreshPropertiesPalette();
    EXPECT_EQ(g_panelQueries, before + 1);

    ShowPropertiesPalette();
    EXPECT_TRUE(IsWindowVisible(palette));
    ReleasePropertiesPalette();
    EXPECT_FALSE(IsWindow(palette));
    EXPECT_FALSE(b.module);
    EXPECT_EQ(b.paletteId, -1);
    EXPECT_EQ(PaletteCommand(zvuir21::kShow, 0), -1);
    // Released twice is harmless.
    ReleasePropertiesPalette();
}

namespace {
int32_t g_iconBarOption = 0;
} // namespace

// The icon-bar display option goes with the registration (flag 2) and,
// when it changes, to the registered palette as its attribute 1.
TEST_F(BridgeTest, TheIconBarOptionGoesWithTheRegistrationAndItsChanges) {
    using OptionFn = int32_t (*)(uint32_t *);
    for (int32_t option : {0, 1}) {
        g_iconBarOption = option;
        PaletteBridgeServices().iconBarOption = [] { return g_iconBarOption; };
        PaletteIconBarOptionChanged(1); // nothing created yet: nothing sent
        CreatePropertiesPalette();
        ASSERT_NE(Bridge().paletteId, -1);
        auto read = reinterpret_cast<OptionFn>(GetProcAddress(Bridge().module, "ZvuiDriverClientOption"));
        ASSERT_TRUE(read);
        uint32_t flags = 0;
        EXPECT_EQ(read(&flags), 0);
        EXPECT_EQ(flags, option ? 6u : 4u);
        PaletteIconBarOptionChanged(1);
        EXPECT_EQ(read(&flags), 1);
        PaletteIconBarOptionChanged(0);
        EXPECT_EQ(read(&flags), 0);
        ReleasePropertiesPalette();
    }
    PaletteBridgeServices().iconBarOption = nullptr;
}

TEST_F(BridgeTest, TheSettingKeepsAHiddenPaletteFromHidingButNotAShownOne) {
    ASSERT_TRUE(testkit::WriteFile(testkit::SettingsDir() + "/KESTRANE.INI", "[General]\nTempStopQuickpaneHide=1\n"));
    CloseSettings();
    CreatePropertiesPalette();
    ASSERT_NE(Bridge().paletteId, -1);
    // Not shown: nothing happens (the chart flag stays as it was).
    Bridge().chartInPlaceActive = true;
    HidePropertiesPalette();
    EXPECT_TRUE(Bridge().chartInPlaceActive);
    ShowPropertiesPalette();
    HWND palette = Bridge().paletteWindow;
    HidePropertiesPalette();
    EXPECT_FALSE(IsWindowVisible(palette));
    EXPECT_FALSE(Bridge().chartInPlaceActive);
    CloseSettings();
}

TEST_F(BridgeTest, TheSelectionGivesTheContextsKindAndNumber) {
    struct Case {
        const char *what;
        int selected; // rectangles selected of three
        uint16_t area, edited;
        uint16_t kind, object;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, kSelectView, 0},    {"one", 1, 0, 0, kSelectOne, 1},
        {"several", 3, 0, 0, kSelectSeveral, 3}, {"area", 0, 3, 0, kSelectArea, 3},
        {"edited", 0, 0, 2, kSelectEdited, 2},
    };
    for (const Case &c : cases) {
        data_->selectionCount = 0;
        data_->selectedArea = c.area;
        doc_->editState.editObjectIndex = c.edited;
        doc_->editState.activeEditor = c.edited ? 1 : 0;
        for (uint16_t n = 1; n <= 3; ++n) {
            if (data_->objectTable->lastObject < n)
                Add(kKindRectangle, false);
            data_->objectTable->records[n].selected = 0;
        }
        for (int n = 1; n <= c.selected; ++n)
            Select(uint16_t(n));
        SyncPropertiesPalette(0);
        EXPECT_EQ(Bridge().context.kind, c.kind) << c.what;
        EXPECT_EQ(Bridge().context.object, c.object) << c.what;
        EXPECT_EQ(Bridge().context.viewData, viewHandle_) << c.what;
        EXPECT_EQ(Bridge().context.mode, kModeDesign) << c.what;
    }
    // A group, and one object's part flags as the extra word.
    data_->selectedArea = 0;
    doc_->editState = DocumentEditState{};
    for (uint16_t n = 1; n <= 3; ++n)
        data_->objectTable->records[n].selected = 0;
    data_->selectionCount = 0;
    const uint16_t g = Group({1, 2});
    SyncPropertiesPalette(0);
    EXPECT_EQ(Bridge().context.kind, kSelectGroup);
    EXPECT_EQ(Bridge().context.object, g);
    data_->objectTable->records[g].selected = 0;
    data_->selectionCount = 0;
    data_->objectTable->records[3].kindWords[1] = 0x21;
    Select(3);
    SyncPropertiesPalette(0);
    EXPECT_EQ(Bridge().context.kind, kSelectOne);
    EXPECT_EQ(Bridge().context.extra, 0x21u);
}

TEST_F(BridgeTest, TheSameSelectionRefreshesOnlyWhenForced) {
    PaletteHandlers().view.get = CountingViewGet;
    Add(kKindRectangle, true);
    SyncPropertiesPalette(0);
    // The rectangle's handlers have not come: the view's answer is asked
    // once the selection is the view again.
    PaletteHandlers().family[kFamilyShape].get = CountingViewGet;
    const int first = g_panelQueries;
    SyncPropertiesPalette(0);
    EXPECT_EQ(g_panelQueries, first);
    SyncPropertiesPalette(1);
    EXPECT_EQ(g_panelQueries, first + 1);
    // Another selection counts as a change.
    data_->objectTable->records[1].selected = 0;
    data_->selectionCount = 0;
    SyncPropertiesPalette(0);
    EXPECT_EQ(Bridge().context.kind, kSelectView);
    EXPECT_EQ(g_panelQueries, first + 2);
}

TEST_F(BridgeTest, AFieldBoxAmongFlowObjectsIsTheOneObject) {
    doc_->stateFlags = kStateFlowLayout;
    Add(kKindText, true, RECT{0, 0, 10, 10}, kAreaContainerBody);
    const uint16_t box = Add(kKindFieldBox, true, RECT{0, 0, 10, 10}, kAreaContainerBody);
    EXPECT_EQ(CanUseSelectedObject(), box);
    SyncPropertiesPalette(0);
    EXPECT_EQ(Bridge().context.kind, kSelectOne);
    EXPECT_EQ(Bridge().context.object, box);
    // A second field box: no single object, the two are several.
    Add(kKindFieldBox, true, RECT{0, 0, 10, 10}, kAreaContainerBody);
    EXPECT_EQ(CanUseSelectedObject(), 0);
    SyncPropertiesPalette(0);
    EXPECT_EQ(Bridge().context.kind, kSelectSeveral);
    EXPECT_EQ(Bridge().context.object, 3);
}

namespace {
std::vector<APropertiesPaletteBase *> g_connections;
} // namespace

// The connection object is handed on at the bind and taken back (null) at
// the release; a second bind of a bound module hands nothing on.
TEST_F(BridgeTest, TheConnectionIsHandedOnAtTheBindAndTakenBackAtTheRelease) {
    const PaletteBridgeHooks kept = PaletteBridgeServices();
    g_connections.clear();
    PaletteBridgeServices().connectionChanged = [](APropertiesPaletteBase *c) { g_connections.push_back(c); };
    ASSERT_EQ(BindPropertiesPalette(), 1);
    EXPECT_EQ(BindPropertiesPalette(), 1);
    ASSERT_EQ(g_connections.size(), 1u);
    EXPECT_EQ(g_connections[0], Bridge().connection);
    ReleasePropertiesPalette();
    ReleasePropertiesPalette();
    EXPECT_EQ(g_connections, (std::vector<APropertiesPaletteBase *>{g_connections[0], nullptr}));
    PaletteBridgeServices() = kept;
}

TEST_F(BridgeTest, AMissingModuleIsReportedOncePerRun) {
    ASSERT_EQ(std::remove((testkit::ProgramDir() + "/zvuir21.so").c_str()), 0);
    g_reports = 0;
    const ShellMessageHooks kept = MessageHooks();
    MessageHooks().messageBoxWithHelp = HeardBox;
    int &reports = g_reports;
    std::string &text = g_reportText;
    CreatePropertiesPalette();
    EXPECT_EQ(reports, 1);
    EXPECT_NE(text.find(LoadTextString(798)), std::string::npos) << text;
    EXPECT_EQ(Bridge().paletteId, -1);
    EXPECT_FALSE(Bridge().connection);
    // Later creates, shows and controls find no module and ask nobody.
    CreatePropertiesPalette();
    ShowPropertiesPalette();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(PaletteCommand(zvuir21::kShow, 0), -1);
    MessageHooks() = kept;
}

TEST_F(BridgeTest, TheFrameCommandShowsThePaletteInDesignAndHidesItWhenDataIsNotReady) {
    PaletteFrameCommand(0);
    HWND palette = Bridge().paletteWindow;
    ASSERT_TRUE(IsWindow(palette));
    EXPECT_TRUE(IsWindowVisible(palette));
    EXPECT_EQ(GetFocus(), palette);
    // The focus inside the palette goes back to the view.
    PaletteFrameCommand(0);
    EXPECT_EQ(GetFocus(), view_);
    // Idle work after a request: the context follows, the request is cleared.
    GetApplication()->RequestPaletteRefresh();
    PaletteIdleRefresh();
    EXPECT_FALSE(GetApplication()->PendingIdleRequests() & kIdlePaletteRefresh);
    // Data that may not be used now (temporary copies): the palette hides,
    // and the user is told why.
    AJoin join{};
    join.flags = kJoinTemporaryCopies;
    data_->join = &join;
    g_reports = 0;
    const ShellMessageHooks kept = MessageHooks();
    MessageHooks().messageBoxWithHelp = HeardBox;
    PaletteFrameCommand(0);
    MessageHooks() = kept;
    EXPECT_FALSE(IsWindowVisible(palette));
    EXPECT_EQ(Bridge().shown, 0);
    EXPECT_GE(g_reports, 1);
    data_->join = nullptr;
}

namespace {
// The pages the component was told to open, in order.
std::vector<uint32_t> g_describedPages;
intptr_t DescribeRecorder(intptr_t user, int32_t code, intptr_t argument) {
    const intptr_t answer = PaletteCallback(user, code, argument);
    if (code == zvuir21::kCbDescribe)
        g_describedPages.push_back(reinterpret_cast<const uint32_t *>(argument)[zvuir21::kDescribePage]);
    return answer;
}
} // namespace

// The design view's palette command: enabled in design mode only; the
// context follows the selection, the palette shows and opens the design
// page, once.
TEST_F(BridgeTest, TheDesignCommandShowsThePaletteOnItsDesignPage) {
    doc_->modeWord = 0;
    EXPECT_FALSE(DesignPalettePageEnabled());
    doc_->modeWord = kModeDesign;
    EXPECT_TRUE(DesignPalettePageEnabled());
    Add(kKindRectangle, false);
    Select(1);
    g_describedPages.clear();
    Bridge().callback = DescribeRecorder;
    OpenDesignPalettePage();
    const PaletteBridge &b = Bridge();
    EXPECT_EQ(b.context.kind, kSelectOne);
    EXPECT_EQ(b.context.object, 1);
    ASSERT_TRUE(IsWindow(b.paletteWindow));
    EXPECT_TRUE(IsWindowVisible(b.paletteWindow));
    EXPECT_EQ(b.shown, 1);
    ASSERT_FALSE(g_describedPages.empty());
    EXPECT_EQ(g_describedPages.front(), 32393u);
    // A later refresh keeps the page the component is on.
    RefreshPropertiesPalette();
    EXPECT_NE(g_describedPages.back(), 32393u);
    EXPECT_EQ(b.pageToOpen, 0u);
}

namespace {
int g_chartCalls = 0;
int32_t g_chartCode = -1;
intptr_t g_chartUser = 0;
intptr_t ChartCallback(intptr_t user, int32_t code, intptr_t) {
    ++g_chartCalls;
    g_chartCode = code;
    g_chartUser = user;
    return 7;
}
} // namespace

TEST_F(BridgeTest, ASelectedChartHasThePaletteThroughItsOwnClient) {
    Add(kKindChart, true);
    SyncPropertiesPalette(0);
    CreatePropertiesPalette();
    ASSERT_TRUE(ContextIsChart());
    PaletteBridge &b = Bridge();
    // The chart's registration is held, not passed on.
    zvuir21::Registration chart{};
    chart.callback = ChartCallback;
    chart.userValue = 5;
    EXPECT_EQ(PaletteCommand(zvuir21::kRegister, reinterpret_cast<intptr_t>(&chart)), 1);
    EXPECT_EQ(b.chartCallback, ChartCallback);
    EXPECT_EQ(b.chartUserValue, 5);
    // Shown and hidden through the chart path.
    EXPECT_EQ(PaletteCommand(zvuir21::kShow, 0), 1);
    EXPECT_EQ(b.shown, 1);
    EXPECT_TRUE(IsWindowVisible(b.paletteWindow));
    // Active in place, every code goes to the chart's callback.
    b.chartInPlaceActive = true;
    g_chartCalls = 0;
    PropertyRequest r;
    r.id = 5;
    EXPECT_EQ(PaletteCallback(0, zvuir21::kCbGet, reinterpret_cast<intptr_t>(&r)), 7);
    EXPECT_EQ(g_chartCalls, 1);
    EXPECT_EQ(g_chartCode, zvuir21::kCbGet);
    EXPECT_EQ(g_chartUser, 5);
    EXPECT_EQ(r.status, kRequestNotAvailable); // the program did not answer it
    // Not active in place: the program answers again.
    b.chartInPlaceActive = false;
    PaletteCallback(0, zvuir21::kCbGet, reinterpret_cast<intptr_t>(&r));
    EXPECT_EQ(g_chartCalls, 1);
    EXPECT_EQ(PaletteCommand(zvuir21::kHide, 0), 1);
    EXPECT_EQ(b.shown, 0);
    // The chart's end: the chart client is forgotten.
    EXPECT_EQ(PaletteCommand(zvuir21::kEnd, 0), 1);
    EXPECT_FALSE(b.chartCallback);
    EXPECT_NE(b.paletteId, -1); // the program's client stays
}

TEST_F(BridgeTest, TheComponentAnswersOtherCallersAsTheInertModuleDid) {
    ASSERT_EQ(BindPropertiesPalette(), 1);
    PaletteComponentEntryFn entry = nullptr;
    ASSERT_EQ(GetPaletteEntry(zvuir21::kEntryOrdinal, &entry), 1);
    // A registration record of another layout (its fourth word a name) is
    // not taken, and nothing is written into it.
    struct OtherRecord {
        uintptr_t link, value;
        void *callback;
        const char *name;
        int32_t one;
    } other{1, 2, nullptr, "**", 1};
    const OtherRecord kept = other;
    EXPECT_EQ(entry(zvuir21::kRegister, reinterpret_cast<intptr_t>(&other)), 0);
    EXPECT_EQ(std::memcmp(&other, &kept, sizeof other), 0);
    for (uint32_t command : {uint32_t(zvuir21::kShow), uint32_t(zvuir21::kRefresh), uint32_t(zvuir21::kHide),
                             uint32_t(zvuir21::kEnd), 27u})
        EXPECT_EQ(entry(command, 0), 0) << command;
    EXPECT_EQ(GetPaletteEntry(9, &entry), 0);
    EXPECT_FALSE(entry);
}
