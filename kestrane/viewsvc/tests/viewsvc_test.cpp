// View services: document data, the current document, the document frame
// and the wait cursor, on a headless MDI frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/fw/mdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kFrameClass = "ViewsvcTestFrame";

struct Seen {
    std::vector<std::string> boxes;
    int depthInBox = -1;
    bool waitCursorInBox = false;
    int drawingResets = 0;
    HWND grid;
};
Seen g_seen;

int RecordBox(HWND, const char *text, const char *, UINT) {
    g_seen.boxes.push_back(text ? text : "");
    g_seen.depthInBox = AppState().waitCursorDepth;
    g_seen.waitCursorInBox = GetCursor() == LoadCursorA(HINSTANCE(), IDC_WAIT);
    return IDOK;
}

class ViewServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_seen = Seen{};
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        StartShellFoundation();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = RecordBox;
        MessageHooks().setWaitCursorDepth = SetWaitCursorDepth;
        ViewServices() = ViewServiceHooks{};
        ViewServices().resetDrawingObjects = [] { ++g_seen.drawingResets; };
        ResetCurrentState();

        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.cbWndExtra = kMainFrameExtraBytes;
        wc.lpszClassName = kFrameClass;
        RegisterClassA(&wc);
        frame_ = new FwMDIFrameWnd;
        RECT r{0, 0, 800, 600};
        ASSERT_TRUE(frame_->Create(kFrameClass, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r));
        AppState().mainFrame = frame_->GetSafeHwnd();
        AppState().mdiClient = frame_->GetClientWindow();
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        ReleaseCurrentDocument();
        StopViewServices();
        if (IsWindow(AppState().mainFrame))
            DestroyWindow(AppState().mainFrame);
        testkit::PumpUntilIdle();
        AppState().mainFrame = HWND();
        AppState().mdiClient = HWND();
        AppState().currentJoin = nullptr;
        delete AppState().openDocuments;
        AppState().openDocuments = nullptr;
        ViewServices() = ViewServiceHooks{};
        MessageHooks() = ShellMessageHooks{};
        StopShellFoundation();
        CloseSettings();
        FreeLanguageModule();
    }

    // A document frame with document data on its view window.
    HWND OpenFrame(HGLOBAL *data, AJoin *join = nullptr) {
        HWND frame = CreateDocumentFrame(1);
        EXPECT_TRUE(frame);
        HWND view = GetDlgItem(frame, kViewWindowId);
        EXPECT_TRUE(view);
        *data = CreateDocumentData(view);
        BindDocumentData(join, view, HGLOBAL(), *data);
        testkit::PumpUntilIdle();
        return frame;
    }

    FwMDIFrameWnd *frame_ = nullptr;
};

AJoin *FakeJoin(int n) { return reinterpret_cast<AJoin *>(static_cast<uintptr_t>(0x1000 * n)); }

} // namespace

TEST_F(ViewServicesTest, NewDocumentDataStartsInBrowseModeAtFullSizeOnPageOne) {
    HGLOBAL data;
    HWND frame = OpenFrame(&data);
    HWND view = GetDlgItem(frame, kViewWindowId);
    EXPECT_EQ(HGLOBAL(GetPropA(view, kDocumentDataProperty)), data);
    EXPECT_EQ(GetWindowDocumentData(frame), data); // through "ZIVEXhwd"
    EXPECT_TRUE(AppState().openDocuments->Contains(data.Value()));

    auto *d = static_cast<DocumentData *>(GlobalLock(data));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->zoomDivisor, 16);
    EXPECT_EQ(d->modeWord, kModeRecordsShown);
    EXPECT_EQ(d->currentPage, 1);
    EXPECT_EQ(d->currentFormPage, 1);
    EXPECT_EQ(d->gridSpacingX, 1920);
    EXPECT_EQ(d->gridSpacingY, 1920);
    EXPECT_EQ(d->scrollPages, 5);
    EXPECT_EQ(d->printCopies, 1);
    // Defaults: frames (585), margins (583), boundaries (319) on; rulers,
    // snap and design without data off.
    EXPECT_EQ(d->displayFlags, kDisplaySetting585 | kDisplaySetting583 | kDisplaySetting319);
    // The status bar's record counts show until a preference turns them off.
    EXPECT_EQ(d->optionWord, kOptionShowCounts);
    GlobalUnlock(data);
    EXPECT_EQ(WindowHasDocumentView(view), 0); // no join, no view

    DestroyWindow(frame);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(AppState().openDocuments->Contains(data.Value()));
}

TEST_F(ViewServicesTest, SettingsChooseTheDisplaySwitches) {
    ASSERT_TRUE(WriteIniInt(IDK_VIEW_SHOW_RULERS, 1));
    ASSERT_TRUE(WriteIniInt(IDK_VIEW_SNAP_TO_GRID, 1));
    ASSERT_TRUE(WriteIniInt(IDK_VIEW_DESIGN_DATA, 0));
    ASSERT_TRUE(WriteIniInt(IDK_VIEW_SHOW_FRAMES, 0));
    HGLOBAL data;
    OpenFrame(&data);
    auto *d = static_cast<DocumentData *>(GlobalLock(data));
    EXPECT_EQ(d->displayFlags, kDisplayRulers | kDisplaySnapToGrid | kDisplayDesignWithoutData | kDisplaySetting583 |
                                   kDisplaySetting319);
    GlobalUnlock(data);
}

TEST_F(ViewServicesTest, ADanglingViewWindowPropertyFindsNothing) {
    HWND plain =
        CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, AppState().mdiClient, HMENU(), HINSTANCE(), nullptr);
    HWND gone =
        CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, AppState().mdiClient, HMENU(), HINSTANCE(), nullptr);
    DestroyWindow(gone);
    SetPropA(plain, kViewWindowProperty, HANDLE(gone.Value()));
    EXPECT_FALSE(GetWindowDocumentData(plain));
    EXPECT_FALSE(GetWindowDocumentData(HWND()));
    EXPECT_FALSE(GetWindowDocumentData(gone));
}

TEST_F(ViewServicesTest, ActivatingAFrameMakesItsViewWindowCurrentOnce) {
    HGLOBAL data;
    HWND frame = OpenFrame(&data, FakeJoin(1));
    HWND view = GetDlgItem(frame, kViewWindowId);
    ReleaseCurrentDocument();

    EXPECT_EQ(ActivateDocumentWindow(frame), 1);
    AppStateBlock &st = AppState();
    EXPECT_EQ(st.currentViewWindow, view);
    EXPECT_EQ(st.currentDocumentWord, data.Value());
    EXPECT_NE(st.currentDocumentData, nullptr);
    EXPECT_EQ(st.currentJoin, FakeJoin(1));
    EXPECT_TRUE(st.viewDC);
    EXPECT_EQ(st.referenceDC, st.viewDC);
    HDC dc = st.viewDC;
    int resets = g_seen.drawingResets;

    // The current window again: nothing changes, the cache stays.
    EXPECT_EQ(ActivateDocumentWindow(frame), 0);
    EXPECT_EQ(ActivateDocumentWindow(view), 0);
    EXPECT_EQ(st.viewDC, dc);
    EXPECT_EQ(g_seen.drawingResets, resets);

    // A release keeps the join.
    ReleaseCurrentDocument();
    EXPECT_EQ(st.currentDocumentWord, 0u);
    EXPECT_EQ(st.currentDocumentData, nullptr);
    EXPECT_FALSE(st.currentViewWindow);
    EXPECT_FALSE(st.viewDC);
    EXPECT_EQ(st.currentJoin, FakeJoin(1));
    EXPECT_EQ(ActivateDocumentWindow(HWND()), 0); // nothing current: null is current already
}

// A print job draws on the printer's DC as the view's DC; another
// document's window made current meanwhile (its paint, pumped by the job's
// progress) leaves that DC to the job.
TEST_F(ViewServicesTest, AnotherDocumentMadeCurrentLeavesThePrintersDC) {
    HGLOBAL first, second;
    HWND printing = OpenFrame(&first, FakeJoin(1));
    HWND other = OpenFrame(&second, FakeJoin(2));
    ASSERT_EQ(ActivateDocumentWindow(printing), 1);
    AppStateBlock &st = AppState();
    const HDC window = st.viewDC;
    const HDC printer = CreateCompatibleDC(HDC());
    ASSERT_TRUE(printer);
    st.printDC = printer;
    st.viewDC = st.referenceDC = st.measuringDC = printer;
    ASSERT_EQ(ActivateDocumentWindow(other), 1);
    EXPECT_GT(GetDeviceCaps(printer, LOGPIXELSX), 0); // still there
    ASSERT_EQ(ActivateDocumentWindow(printing), 1);
    EXPECT_GT(GetDeviceCaps(printer, LOGPIXELSX), 0);
    st.viewDC = st.referenceDC = window;
    st.printDC = HDC();
    DeleteDC(printer);
    ReleaseCurrentDocument();
}

TEST_F(ViewServicesTest, AGridWindowSwitchesOnlyTheDrawingWindow) {
    HGLOBAL data;
    HWND frame = OpenFrame(&data, FakeJoin(2));
    ASSERT_EQ(ActivateDocumentWindow(frame), 1);
    HWND grid = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, GetDlgItem(frame, kViewWindowId),
                                HMENU(), HINSTANCE(), nullptr);
    g_seen.grid = grid;
    ViewServices().isGridWindow = [](HWND w) { return w == g_seen.grid; };
    EXPECT_EQ(ActivateDocumentWindow(grid), 1);
    EXPECT_EQ(AppState().currentViewWindow, grid);
    EXPECT_EQ(AppState().currentDocumentWord, data.Value()); // the document stays current
    EXPECT_EQ(AppState().currentJoin, FakeJoin(2));
}

TEST_F(ViewServicesTest, TheFrameGetsTheViewPaletteAndTheMappingOnce) {
    HGLOBAL data;
    OpenFrame(&data);
    HWND main = AppState().mainFrame;
    LONG_PTR values = GetWindowLongPtrA(main, kMainFrameValuesWord);
    ASSERT_NE(values, 0);
    EXPECT_NE(GetWindowLongPtrA(main, kMainFramePaletteWord), 0);
    auto *bytes = static_cast<const uint8_t *>(GlobalLock(HGLOBAL::FromValue(uint32_t(values))));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 16); // the count, then 16 values
    GlobalUnlock(HGLOBAL::FromValue(uint32_t(values)));
    // 96 pixels per inch: one pixel is 15 logical units.
    EXPECT_EQ(AppState().twipsPerPixel, 15);

    HGLOBAL second;
    OpenFrame(&second);
    EXPECT_EQ(GetWindowLongPtrA(main, kMainFrameValuesWord), values); // kept, not made again
}

TEST_F(ViewServicesTest, ASecondWindowTakesItsSourcesJoinNotTheCurrentOne) {
    HGLOBAL first;
    HWND frame = OpenFrame(&first, FakeJoin(3));
    HGLOBAL other;
    OpenFrame(&other, FakeJoin(4));
    ActivateDocumentWindow(frame);
    ReleaseCurrentDocument();
    AppState().currentJoin = FakeJoin(4); // the word names another document's join now

    HWND second =
        CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, AppState().mdiClient, HMENU(), HINSTANCE(), nullptr);
    HGLOBAL copy = CopyDocumentDataToWindow(first, second);
    ASSERT_TRUE(copy);
    auto *d = static_cast<DocumentData *>(GlobalLock(copy));
    EXPECT_EQ(d->join, FakeJoin(3));
    EXPECT_EQ(d->pageOffsetX, 0);
    EXPECT_EQ(d->window, second);
    GlobalUnlock(copy);
    FreeDocumentData(copy);
    EXPECT_FALSE(GetPropA(second, kDocumentDataProperty));
}

TEST_F(ViewServicesTest, WaitCursorNestsAndAMessageBoxDropsIt) {
    HCURSOR arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
    HCURSOR wait = LoadCursorA(HINSTANCE(), IDC_WAIT);
    SetCursor(arrow);
    WaitCursorOn();
    WaitCursorOn();
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(AppState().waitCursorDepth, 2);
    EXPECT_TRUE(ShouldShowWaitCursor());

    ShowMessageById(IDS_CANNOT_OPEN, MB_OK, "x");
    ASSERT_EQ(g_seen.boxes.size(), 1u);
    EXPECT_EQ(g_seen.depthInBox, 0);
    EXPECT_FALSE(g_seen.waitCursorInBox);
    EXPECT_EQ(AppState().waitCursorDepth, 2);
    EXPECT_EQ(GetCursor(), wait);

    WaitCursorOff();
    EXPECT_EQ(AppState().waitCursorDepth, 1);
    WaitCursorOff();
    EXPECT_EQ(AppState().waitCursorDepth, 0);
    WaitCursorOff(); // unbalanced: stays at 0
    EXPECT_EQ(AppState().waitCursorDepth, 0);
    EXPECT_FALSE(ShouldShowWaitCursor());
}

TEST_F(ViewServicesTest, SuppressionKeepsTheCursorButTheDepthCounts) {
    HCURSOR arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
    SetCursor(arrow);
    ASSERT_TRUE(PropertyAtom(kWaitSuppressAtomEntry));
    EXPECT_EQ(SuppressWaitCursor(), 1);
    EXPECT_EQ(SuppressWaitCursor(), 1);
    WaitCursorOn();
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(AppState().waitCursorDepth, 1);
    EXPECT_EQ(EndSuppressWaitCursor(), 0);
    EXPECT_EQ(EndSuppressWaitCursor(), 1);
    EXPECT_EQ(EndSuppressWaitCursor(), 1); // nothing left
    WaitCursorOff();
    EXPECT_EQ(AppState().waitCursorDepth, 0);
}

TEST_F(ViewServicesTest, AVisibleProgressGaugeTakesTheHourglassesPlace) {
    HWND gauge =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 30, HWND(), HMENU(), HINSTANCE(), nullptr);
    g_seen.grid = gauge;
    ViewServices().progressGaugeWindow = [] { return g_seen.grid; };
    WaitCursorOn();
    EXPECT_FALSE(ShouldShowWaitCursor());
    MoveWindow(gauge, -5000, -5000, 100, 30, FALSE); // off screen
    EXPECT_TRUE(ShouldShowWaitCursor());
    WaitCursorOff();
    DestroyWindow(gauge);
}

TEST_F(ViewServicesTest, DamagedColourResourcesAreReportedAndTheFrameIsNotMade) {
    for (const char *code : {"Z1", "Z2"}) {
        g_seen.boxes.clear();
        FreeLanguageModule();
        ASSERT_TRUE(testkit::CopyFromBuild(std::string("kestrane") + (code[1] == '1' ? "z1" : "z2") + ".res"));
        SetLanguageCodes(code, nullptr, nullptr);
        ASSERT_TRUE(LoadLanguageModule()) << code;
        EXPECT_FALSE(CreateDocumentFrame(1)) << code;
        ASSERT_EQ(g_seen.boxes.size(), 1u) << code;
        EXPECT_EQ(g_seen.boxes[0], "Damaged resource");
        EXPECT_EQ(GetWindowLongPtrA(AppState().mainFrame, kMainFrameValuesWord), 0);
        EXPECT_FALSE(GetWindow(AppState().mdiClient, GW_CHILD)); // the frame was taken down again
    }
    FreeLanguageModule();
    SetLanguageCodes("EN", nullptr, nullptr);
    ASSERT_TRUE(LoadLanguageModule());
}

namespace {
struct PaletteSeen {
    HWND window;
    int hides = 0;
};
PaletteSeen g_palette;
} // namespace

// Leaving design hides an open properties palette and remembers it; entering
// design with the reminder asks the main frame to open the palette again.
TEST_F(ViewServicesTest, DesignModeHidesThePaletteAndBringsItBack) {
    HGLOBAL data;
    HWND frame = OpenFrame(&data);
    HWND paletteStandIn =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(paletteStandIn);
    ViewServices().propertiesPaletteWindow = [] { return g_palette.window; };
    ViewServices().hidePropertiesPalette = [] {
        ++g_palette.hides;
        g_palette.window = HWND();
    };
    struct Case {
        const char *name;
        uint16_t from, to;
        int force;
        bool paletteOpen, flagBefore;
        bool flagAfter;
        int hides;
        bool reopenPosted;
    } cases[] = {
        {"design to browse, palette open", kModeDesign | kModeRecordsShown, kModeRecordsShown, 0, true, false, true, 1,
         false},
        {"design to browse, palette closed", kModeDesign | kModeRecordsShown, kModeRecordsShown, 0, false, true, false,
         0, false},
        {"design to preview, palette open", kModeDesign, kModeRecordsShown | kModePreview, 0, true, false, true, 1,
         false},
        {"browse to design, reminded", kModeRecordsShown, kModeDesign, 0, false, true, true, 0, true},
        {"browse to design, not reminded", kModeRecordsShown, kModeDesign, 0, true, false, false, 0, false},
        {"browse to preview, forced", kModeRecordsShown, kModeRecordsShown | kModePreview, 1, true, true, true, 0,
         false},
        {"design to design, forced", kModeDesign, kModeDesign, 1, true, false, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActivateDocumentWindow(frame);
        testkit::PumpUntilIdle();
        DocumentData *d = Doc();
        ASSERT_NE(d, nullptr);
        d->modeWord = c.from;
        d->displayFlags =
            uint16_t(c.flagBefore ? d->displayFlags | kDisplayPaletteReopen : d->displayFlags & ~kDisplayPaletteReopen);
        g_palette = PaletteSeen{c.paletteOpen ? paletteStandIn : HWND(), 0};
        EXPECT_EQ(SetDocumentViewMode(c.to, c.force), 1);
        ASSERT_NE(Doc(), nullptr);
        EXPECT_EQ((Doc()->displayFlags & kDisplayPaletteReopen) != 0, c.flagAfter);
        EXPECT_EQ(g_palette.hides, c.hides);
        MSG msg{};
        bool posted = false;
        while (PeekMessageA(&msg, AppState().mainFrame, kMsgProgramCommand, kMsgProgramCommand, PM_REMOVE))
            posted = posted || msg.wParam == IDM_PALETTE;
        EXPECT_EQ(posted, c.reopenPosted);
    }
    DestroyWindow(paletteStandIn);
}

// Leaving the record may close the document (the hook releases it here):
// the mode change then has no document to change and says so, and the
// document keeps its old mode.
TEST_F(ViewServicesTest, AModeChangeWhoseDocumentGoesStopsCleanly) {
    HGLOBAL data;
    HWND frame = OpenFrame(&data);
    ActivateDocumentWindow(frame);
    testkit::PumpUntilIdle();
    ASSERT_NE(Doc(), nullptr);
    Doc()->modeWord = kModeRecordsShown;
    ViewServices().leaveCurrentRecord = [] {
        ReleaseCurrentDocument();
        return 1;
    };
    EXPECT_EQ(SetDocumentViewMode(kModeDesign, 1), 0);
    kst::Locked<DocumentData> d(data);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->modeWord, kModeRecordsShown);
}
