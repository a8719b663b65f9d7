// The status bar over the stand-in module: the layouts chosen by the view's
// key, the pane widths, the room taken from the frame, what the panes show
// and what their clicks do.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrane/chrome/status_bar.h"
#include "kestrane/chrome/status_panes.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/winmgr/app.h"
#include "outside/zvsbo61/zvsbo61.h"
#include "zvsqry01/join.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

typedef int32_t (*PaneCountFn)(uintptr_t);
typedef const char *(*PaneTextFn)(uintptr_t, int32_t);
typedef int32_t (*PaneIntFn)(uintptr_t, int32_t);

// The pane order of the browse layout (rows 14-24) and of design (0-12).
const std::vector<int> kBrowsePanes = {1, 3, 15, 12, 16, 20, 18, 19, 11, 2};
const std::vector<int> kDesignPanes = {1, 3, 2, 10, 21};

class StatusBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvsbo61.so"));
        ASSERT_TRUE(LoadLanguageModule());
        ASSERT_TRUE(StartShellFoundation());
        frame_ = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
        ASSERT_TRUE(frame_);
        AppState().mainFrame = frame_;
        module_ = LoadLibraryA("ZVSBO61.DLL");
        ASSERT_TRUE(module_);
        count_ = reinterpret_cast<PaneCountFn>(GetProcAddress(module_, "StatusBarTestPaneCount"));
        text_ = reinterpret_cast<PaneTextFn>(GetProcAddress(module_, "StatusBarTestPaneText"));
        width_ = reinterpret_cast<PaneIntFn>(GetProcAddress(module_, "StatusBarTestPaneWidth"));
        click_ = reinterpret_cast<PaneIntFn>(GetProcAddress(module_, "StatusBarTestClick"));
        ASSERT_TRUE(count_ && text_ && width_ && click_);
        saved_ = StatusPanes();
        AllowStatusBarAgain();
    }
    void TearDown() override {
        StatusPanes() = saved_;
        DestroyStatusBar();
        if (module_)
            FreeLibrary(module_);
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        AppState().mainFrame = HWND();
        DestroyWindow(frame_);
        StopShellFoundation();
        FreeLanguageModule();
    }

    // Every pane shows "p" and its number; clicks are recorded.
    void AnswerWithNumbers() {
        StatusPanes().text = [](int pane, char *buffer, int size) { std::snprintf(buffer, size_t(size), "p%d", pane); };
        StatusPanes().click = [](int pane) {
            Clicks().push_back(pane);
            return 1;
        };
    }
    static std::vector<int> &Clicks() {
        static std::vector<int> clicks;
        return clicks;
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < count_(StatusBarHandle()); ++i)
            texts.push_back(text_(StatusBarHandle(), i));
        return texts;
    }
    static std::vector<std::string> Named(const std::vector<int> &panes) {
        std::vector<std::string> texts;
        for (int pane : panes)
            texts.push_back("p" + std::to_string(pane));
        return texts;
    }

    HWND frame_;
    HMODULE module_;
    PaneCountFn count_ = nullptr;
    PaneTextFn text_ = nullptr;
    PaneIntFn width_ = nullptr;
    PaneIntFn click_ = nullptr;
    StatusPaneAnswers saved_{};
};

TEST_F(StatusBarTest, LayoutFollowsTheViewKeyAndRebuildsOnlyOnAChange) {
    AnswerWithNumbers();
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    EXPECT_FALSE(IsStatusBarMissing());
    EXPECT_EQ(Texts(), Named(kBrowsePanes));
    // Widths are bar heights: the row's text (13015: "5") before the
    // row's own width (row 14: 3).
    EXPECT_EQ(width_(StatusBarHandle(), 0), 3 * zvsbo61::kBarHeight);
    EXPECT_EQ(width_(StatusBarHandle(), 1), 5 * zvsbo61::kBarHeight);
    EXPECT_EQ(GetPaneWidth(3), 5 * zvsbo61::kBarHeight);
    EXPECT_EQ(GetPaneWidth(10), 0);

    RefreshStatusBarForView(0x01);
    EXPECT_EQ(Texts(), Named(kDesignPanes));
    // The same key again: the panes stay (their texts are not asked anew).
    StatusPanes().text = [](int, char *buffer, int) { std::strcpy(buffer, "asked"); };
    RefreshStatusBarForView(0x01);
    EXPECT_EQ(Texts(), Named(kDesignPanes));
    UpdateStatusPane(10);
    EXPECT_EQ(Texts()[3], "asked");

    // A pane's click reaches the program with the pane's number.
    Clicks().clear();
    EXPECT_EQ(click_(StatusBarHandle(), 2), 1);
    EXPECT_EQ(Clicks(), std::vector<int>{2});
}

// Each pane is at least as wide as its text (the counts of a table of
// four million records, a long view name), so that no text runs into the
// pane after it; a short text keeps the layout's width.
TEST_F(StatusBarTest, PanesWidenToFitTheirTexts) {
    static std::string counts;
    char found[64];
    std::snprintf(found, sizeof found, LoadTextString(IDS_PANE_FOUND_OF).c_str(), 4000000, 4000000);
    counts = found;
    StatusPanes().text = [](int pane, char *buffer, int size) {
        const char *text = pane == 11 ? counts.c_str() : pane == 2 ? "Worksheet of all customer addresses" : "p";
        std::snprintf(buffer, size_t(size), "%s", text);
    };
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    HWND bar = GetWindow(frame_, GW_CHILD);
    ASSERT_TRUE(bar);
    HDC dc = GetDC(bar);
    const int panes = count_(StatusBarHandle());
    ASSERT_EQ(panes, int(kBrowsePanes.size()));
    for (int i = 0; i < panes; ++i) {
        const std::string text = text_(StatusBarHandle(), i);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size));
        // Two pixels of margin each side, as the bar paints.
        EXPECT_GE(width_(StatusBarHandle(), i), size.cx + 4) << "pane " << kBrowsePanes[size_t(i)] << " " << text;
        if (text == "p") // the layout's own width (row 14: 3 bar heights)
            EXPECT_EQ(width_(StatusBarHandle(), i),
                      i == 0 ? 3 * zvsbo61::kBarHeight : GetPaneWidth(kBrowsePanes[size_t(i)]));
    }
    ReleaseDC(bar, dc);
    // The counts pane grew past its layout width; a shorter count shrinks it back.
    const int countsAt = 8;
    ASSERT_EQ(kBrowsePanes[countsAt], 11);
    EXPECT_GT(width_(StatusBarHandle(), countsAt), GetPaneWidth(11));
    counts = "Found 7";
    UpdateStatusPane(11);
    EXPECT_EQ(width_(StatusBarHandle(), countsAt), GetPaneWidth(11));
}

TEST_F(StatusBarTest, HeightIsTakenOnlyWhileTheBarShows) {
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    EXPECT_EQ(ShowStatusBar(-1), 1);
    EXPECT_EQ(GetStatusBarHeight(), zvsbo61::kBarHeight);
    EXPECT_EQ(ShowCurrentStatusBar(), 1);
    // The bar lies along the bottom of the frame's client area.
    RECT client;
    GetClientRect(frame_, &client);
    HWND bar = GetWindow(frame_, GW_CHILD);
    ASSERT_TRUE(bar);
    RECT r;
    GetWindowRect(bar, &r);
    POINT p{r.left, r.top};
    ScreenToClient(frame_, &p);
    EXPECT_EQ(p.y, client.bottom - zvsbo61::kBarHeight);
    EXPECT_EQ(r.right - r.left, client.right);

    ShowStatusBar(0);
    EXPECT_EQ(GetStatusBarHeight(), 0);
    // Showing asks for the panes of the current view at the next idle
    // moment; hiding does not.
    AApplication *app = GetApplication();
    for (int i = 0; i < 32 && app->PendingIdleRequests(); ++i)
        app->IdleStep(0);
    ASSERT_EQ(app->PendingIdleRequests(), 0u);
    ShowStatusBar(0);
    EXPECT_EQ(app->PendingIdleRequests() & kIdleStatusBar, 0u);
    ShowStatusBar(1);
    EXPECT_NE(app->PendingIdleRequests() & kIdleStatusBar, 0u);
    EXPECT_EQ(GetStatusBarHeight(), zvsbo61::kBarHeight);
    DestroyStatusBar();
    EXPECT_EQ(GetStatusBarHeight(), 0);
    EXPECT_EQ(ShowCurrentStatusBar(), 0);
    // Once destroyed it is not made again in this run.
    EXPECT_EQ(CreateStatusBar(frame_), 0);
    EXPECT_FALSE(IsStatusBarMissing());
}

TEST_F(StatusBarTest, SettingOffStartsHiddenWithoutHeight) {
    ASSERT_TRUE(WriteProgramSettingInt(IDS_KEY_STATUS_BAR, 0));
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    EXPECT_EQ(ShowStatusBar(-1), 0);
    EXPECT_EQ(GetStatusBarHeight(), 0);
}

// A module that lacks one entry is not used: no bar, no height, and the
// calls that need a bar do nothing.
TEST_F(StatusBarTest, ModuleLackingAnEntryLeavesNoBar) {
    DestroyStatusBar();
    FreeLibrary(module_);
    module_ = HMODULE();
    AllowStatusBarAgain();
    std::filesystem::copy_file(testkit::BuildBinDir() + "/zvsbo61_short.so", testkit::ProgramDir() + "/zvsbo61.so",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(CreateStatusBar(frame_), 0);
    EXPECT_EQ(StatusBarHandle(), 0u);
    EXPECT_EQ(GetStatusBarHeight(), 0);
    EXPECT_EQ(ShowStatusBar(1), 0);
    UpdateStatusPane(12);
    RefreshStatusBarForView(0x01);
    EXPECT_EQ(ShowCurrentStatusBar(), 0);
    EXPECT_EQ(GetPaneWidth(3), 0);
    // One attempt per run: no second message.
    EXPECT_EQ(CreateStatusBar(frame_), 0);
}

// The panes' own answers over a document in design and in browse.
class StatusPanesTest : public StatusBarTest {
  protected:
    void SetUp() override {
        StatusBarTest::SetUp();
        InstallStatusPanes();
        doc_ = DocumentData{};
        view_ = ViewData{};
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
    }
    DocumentData doc_;
    ViewData view_;
};

TEST_F(StatusPanesTest, PositionPaneShowsSizeOrPlaceInHundredths) {
    doc_.modeWord = kModeDesign;
    view_.measureFlags = kMeasureUnitInches;
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    RefreshStatusBarForView(0x01);
    const char separator = IntlDecimalSeparator();
    const auto shown = [&](const char *format, const char *a, const char *b) {
        std::string x = a, y = b;
        for (char &c : x)
            c = c == '.' ? separator : c;
        for (char &c : y)
            c = c == '.' ? separator : c;
        char out[64];
        std::snprintf(out, sizeof out, format, x.c_str(), y.c_str());
        return std::string(out);
    };
    struct Case {
        RECT rect; // document units: 1152 = 5 hundredths of an inch
        bool place;
        const char *a, *b;
    };
    const Case cases[] = {
        {{0, 0, 23040, 11520}, false, "1.00", "0.50"},
        {{23040, 0, 0, 0}, false, "0.00", "0.00"}, // right < left: no negative size
        {{2304, 4608, 0, 0}, true, "0.10", "0.20"},
        {{-2304, 0, 0, 0}, true, "-0.10", "0.00"},
    };
    for (const Case &c : cases) {
        SetStatusModeBit(0x01, c.place);
        UpdateObjectPositionPanes(&c.rect);
        EXPECT_EQ(std::string(text_(StatusBarHandle(), 3)), shown(c.place ? "X %s  Y %s" : "W %s  H %s", c.a, c.b));
    }
    // A view measured in centimetres: an inch shows as 2.54.
    view_.measureFlags = 0x000C;
    SetStatusModeBit(0x01, false);
    const RECT inch{0, 0, 23040, 11520};
    UpdateObjectPositionPanes(&inch);
    EXPECT_EQ(std::string(text_(StatusBarHandle(), 3)), shown("W %s  H %s", "2.54", "1.27"));
}

TEST_F(StatusPanesTest, ModeAndRecordMovesOnce) {
    doc_.modeWord = kModeFind;
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    UpdateStatusPane(3);
    EXPECT_EQ(std::string(text_(StatusBarHandle(), 1)), LoadTextString(IDS_MODE_FIND));
    // Two quick clicks on the previous-record pane: one command waits.
    doc_.modeWord = kModeRecordsShown;
    click_(StatusBarHandle(), 2);
    click_(StatusBarHandle(), 2);
    int waiting = 0;
    MSG m;
    while (PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        waiting += LOWORD(m.wParam) == IDM_PREVIOUS_RECORD;
    EXPECT_EQ(waiting, 1);
}

// The document's options: the counts (pane 11, and pane 21 of a worksheet
// in design) show only when asked for; design names the preview with it.
TEST_F(StatusPanesTest, OptionWordGatesCountsAndNamesPreviewInDesign) {
    doc_.shownRecordNumber = 2;
    const std::string design = LoadTextString(IDS_MODE_DESIGN);
    const std::string designPreview = design + LoadTextString(IDS_PANE_SEPARATOR) + LoadTextString(IDS_PANE_PREVIEW);
    const std::string unknown = LoadTextString(IDS_PANE_UNKNOWN);
    const struct {
        uint16_t mode, viewFlags, options;
        int pane;
        std::string expected;
    } cases[] = {
        {kModeRecordsShown, 0, 0, 11, ""},
        {kModeRecordsShown, 0, kOptionShowCounts, 11, unknown},
        {kModeRecordsShown, 0, kOptionDesignPreview, 11, ""},
        {kModeDesign, kViewKindWorksheet, 0, 21, ""},
        {kModeDesign, kViewKindWorksheet, kOptionShowCounts, 21, unknown},
        {kModeDesign, 0, 0, 3, design},
        {kModeDesign, 0, kOptionDesignPreview, 3, designPreview},
        {kModeDesign, 0, kOptionShowCounts, 3, design},
        {kModeRecordsShown, 0, kOptionDesignPreview, 3, LoadTextString(IDS_MODE_BROWSE)},
    };
    for (const auto &c : cases) {
        doc_.modeWord = c.mode;
        doc_.optionWord = c.options;
        view_.viewFlags = c.viewFlags;
        char text[128] = "x";
        StatusPanes().text(c.pane, text, sizeof text);
        EXPECT_EQ(std::string(text), c.expected) << "pane " << c.pane << " options " << c.options;
    }
    EXPECT_NE(LoadTextString(IDS_PANE_PREVIEW), "");
}

// The record pane: the record's place in browse (none with the view's
// record switch set), the document's own value elsewhere, "List" for the
// views shown as lists.
TEST_F(StatusPanesTest, RecordPaneByModeAndView) {
    auto formatted = [](int32_t id, int32_t n) {
        char out[64];
        std::snprintf(out, sizeof out, LoadTextString(id).c_str(), n);
        return std::string(out);
    };
    const struct {
        uint16_t mode, viewFlags;
        int32_t shown;
        uint32_t recordSwitch;
        int16_t value;
        std::string expected;
    } cases[] = {
        {kModeFind, 0, 3, 0, 0, LoadTextString(IDS_PANE_NO_RECORD)},
        {kModeRecordsShown, 0, 3, 0, 0, formatted(IDS_PANE_RECORD, 3)},
        {kModeRecordsShown, 0, 3, 1, 0, LoadTextString(IDS_PANE_NO_RECORD)},
        {kModeRecordsShown, 0, 0, 0, 0, LoadTextString(IDS_PANE_NO_RECORD)},
        {kModeDesign, 0x02, 3, 0, 7, LoadTextString(IDS_PANE_LIST)},
        {kModeDesign, 0, 3, 0, 7, formatted(IDS_PANE_NUMBER, 7)},
        {kModePreview | kModeRecordsShown, 0x01, 3, 0, 1, LoadTextString(IDS_PANE_LIST)},
        {kModePreview | kModeRecordsShown, 0, 3, 0, 1, formatted(IDS_PANE_NUMBER, 1)},
        {kModePreview | kModeRecordsShown, 0x01, 3, 0, 2, formatted(IDS_PANE_NUMBER, 2)},
        {kModePreview | kModeRecordsShown, 0x10, 3, 0, 1, formatted(IDS_PANE_RECORD, 3)},
    };
    for (const auto &c : cases) {
        doc_.modeWord = c.mode;
        doc_.shownRecordNumber = c.shown;
        doc_.recordPaneValue = c.value;
        view_.viewFlags = c.viewFlags;
        view_.recordSwitch = c.recordSwitch;
        char text[128] = "";
        StatusPanes().text(12, text, sizeof text);
        EXPECT_EQ(std::string(text), c.expected) << "mode " << c.mode << " view " << c.viewFlags;
    }
    EXPECT_NE(LoadTextString(IDS_PANE_LIST), "");
}

} // namespace

namespace {

typedef uint32_t (*PaneIconFn)(uintptr_t, int32_t);
typedef int32_t (*PaneListFn)(uintptr_t, int32_t, int32_t *, char *, int32_t);
typedef int32_t (*PaneChooseFn)(uintptr_t, int32_t, int16_t, const char *);

class StatusListsTest : public StatusPanesTest {
  protected:
    void SetUp() override {
        StatusPanesTest::SetUp();
        icon_ = reinterpret_cast<PaneIconFn>(GetProcAddress(module_, "StatusBarTestPaneIcon"));
        list_ = reinterpret_cast<PaneListFn>(GetProcAddress(module_, "StatusBarTestList"));
        choose_ = reinterpret_cast<PaneChooseFn>(GetProcAddress(module_, "StatusBarTestChoose"));
        ASSERT_TRUE(icon_ && list_ && choose_);
    }
    std::vector<std::string> List(int index, int32_t *current) {
        char out[512] = "";
        const int32_t count = list_(StatusBarHandle(), index, current, out, sizeof out);
        std::vector<std::string> items;
        std::string all = out;
        for (size_t at = 0; at < all.size();) {
            const size_t end = all.find('\n', at);
            items.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        EXPECT_EQ(size_t(count), items.size());
        return items;
    }
    PaneIconFn icon_ = nullptr;
    PaneListFn list_ = nullptr;
    PaneChooseFn choose_ = nullptr;
};

// The zoom pane lists the six levels in design, none in browse; a choice
// of no item does nothing.
TEST_F(StatusListsTest, ZoomListOnlyInDesign) {
    doc_.modeWord = kModeDesign;
    doc_.zoomDivisor = 32;
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    RefreshStatusBarForView(0x01);
    int32_t current = 0;
    const std::vector<std::string> levels = List(0, &current);
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(current, 4);
    EXPECT_EQ(std::string(text_(StatusBarHandle(), 0)), levels[4]);
    EXPECT_EQ(choose_(StatusBarHandle(), 0, -1, ""), 0);
    doc_.modeWord = kModeRecordsShown;
    RefreshStatusBarForView(0x02);
    EXPECT_TRUE(List(0, &current).empty());
    EXPECT_EQ(current, -1);
    EXPECT_EQ(std::string(text_(StatusBarHandle(), 0)), "");
}

// While the macro recorder records, a zoom level or page chosen in a pane
// and a page turned from a pane are noted once per command posted;
// nothing is noted while it does not record.
TEST_F(StatusListsTest, MacroRecorderNotesZoomAndPageChoices) {
    struct Event {
        uint32_t kind, value;
        int32_t number;
        bool operator==(const Event &) const = default;
    };
    static std::vector<Event> events;
    static bool recording = true;
    events.clear();
    recording = true;
    const RecordViewHooks savedHooks = RecordViewServices();
    RecordViewServices().isMacroRecording = [] { return recording; };
    RecordViewServices().recordMacroEvent = [](uint32_t kind, uint32_t value, int32_t number) {
        events.push_back({kind, value, number});
    };
    doc_.modeWord = kModeDesign;
    doc_.zoomDivisor = 32;
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    RefreshStatusBarForView(0x01);
    EXPECT_EQ(choose_(StatusBarHandle(), 0, 2, ""), 1);

    doc_.modeWord = kModeRecordsShown;
    view_.viewFlags = kViewKindMultiPage;
    view_.pageCount = 3;
    doc_.currentFormPage = 1;
    RefreshStatusBarForView(0x02);
    const int previousPage = 5, page = 6, nextPage = 7;
    EXPECT_EQ(choose_(StatusBarHandle(), page, 2, "3"), 1);
    EXPECT_EQ(click_(StatusBarHandle(), nextPage), 1);
    EXPECT_EQ(click_(StatusBarHandle(), nextPage), 1); // waits already: not noted
    EXPECT_EQ(click_(StatusBarHandle(), previousPage), 1);
    const std::vector<Event> expected = {{20, 4352, 0}, {12, 540, 3}, {12, 530, 0}, {12, 520, 0}};
    EXPECT_EQ(events, expected);

    recording = false;
    MSG m;
    while (PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    EXPECT_EQ(choose_(StatusBarHandle(), page, 1, "2"), 1);
    EXPECT_EQ(click_(StatusBarHandle(), nextPage), 1);
    EXPECT_EQ(events.size(), expected.size());
    while (PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    RecordViewServices() = savedHooks;
}

// Browse: the record-move panes show their arrows, the counts pane an
// unknown count as "?".
TEST_F(StatusListsTest, RecordPanesPicturesAndUnknownCount) {
    doc_.modeWord = kModeRecordsShown;
    doc_.optionWord = kOptionShowCounts;
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    UpdateStatusPane(11);
    // The browse layout: zoom, mode, previous, record, next, the three page
    // panes, counts, view.
    const int previous = 2, record = 3, next = 4, counts = 8;
    EXPECT_NE(icon_(StatusBarHandle(), previous), 0u);
    EXPECT_NE(icon_(StatusBarHandle(), next), 0u);
    EXPECT_NE(icon_(StatusBarHandle(), previous), icon_(StatusBarHandle(), next));
    EXPECT_EQ(icon_(StatusBarHandle(), record), 0u);
    EXPECT_EQ(std::string(text_(StatusBarHandle(), counts)), LoadTextString(IDS_PANE_UNKNOWN));
}

// A click on the counts pane counts the found set again: an unknown count
// ("?") becomes the number counted.
TEST_F(StatusListsTest, CountsPaneClickCountsAgain) {
    static int recounts = 0;
    recounts = 0;
    const FoundSetHooks savedHooks = FoundSetHooksTable();
    FoundSetHooksTable().count = [](AFoundSet *, int32_t recount) {
        recounts += recount ? 1 : 0;
        return recount ? int32_t(7) : int32_t(-1);
    };
    AFoundSet set;
    doc_.foundSet = &set;
    doc_.modeWord = kModeRecordsShown;
    doc_.optionWord = kOptionShowCounts;
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    const int counts = 8;
    UpdateStatusPane(11);
    EXPECT_EQ(std::string(text_(StatusBarHandle(), counts)), LoadTextString(IDS_PANE_UNKNOWN));
    EXPECT_EQ(recounts, 0);
    EXPECT_EQ(click_(StatusBarHandle(), counts), 1);
    EXPECT_EQ(recounts, 1);
    char found[40];
    std::snprintf(found, sizeof found, LoadTextString(IDS_PANE_FOUND).c_str(), 7);
    EXPECT_EQ(std::string(text_(StatusBarHandle(), counts)), found);
    doc_.foundSet = nullptr;
    FoundSetHooksTable() = savedHooks;
}

// The page panes of a form over several pages: the page number, the list
// of pages with the current one, a choice turns the page; the turning
// panes show their arrows. A form of one page shows none of it.
TEST_F(StatusListsTest, PagePanesFollowAMultiPageForm) {
    static uint16_t chosen = 0;
    const ViewServiceHooks savedHooks = ViewServices();
    ViewServices().selectViewPage = [](HGLOBAL, uint16_t page) { chosen = page; };
    doc_.modeWord = kModeRecordsShown;
    view_.viewFlags = kViewKindMultiPage;
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    // The browse layout: page panes at 5 (previous), 6 (number), 7 (next).
    const int previousPage = 5, page = 6, nextPage = 7;
    struct Case {
        uint16_t pages, current;
        const char *text;
        std::vector<std::string> list;
        int32_t listCurrent;
    };
    const Case cases[] = {
        {3, 2, "2", {"1", "2", "3"}, 1},
        {1, 1, "", {}, -1},
    };
    for (const Case &c : cases) {
        view_.pageCount = c.pages;
        doc_.currentFormPage = c.current;
        for (int pane : {18, 19, 20})
            UpdateStatusPane(pane);
        EXPECT_EQ(std::string(text_(StatusBarHandle(), page)), c.text);
        int32_t current = 5;
        EXPECT_EQ(List(page, &current), c.list);
        EXPECT_EQ(current, c.listCurrent);
        EXPECT_EQ(icon_(StatusBarHandle(), previousPage) != 0, c.pages > 1);
        EXPECT_EQ(icon_(StatusBarHandle(), nextPage) != 0, c.pages > 1);
    }
    view_.pageCount = 3;
    chosen = 0;
    EXPECT_EQ(choose_(StatusBarHandle(), page, -1, ""), 0);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(choose_(StatusBarHandle(), page, 2, "3"), 1);
    EXPECT_EQ(chosen, 3);
    ViewServices() = savedHooks;
}

// A document embedded in a container: the bar in the container's window
// serves while the main frame is hidden, the panes move with it, and the
// main bar serves again once the frame shows.
TEST_F(StatusPanesTest, InPlaceBarServesWhileTheFrameIsHidden) {
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    auto shown = reinterpret_cast<int32_t (*)(uintptr_t)>(GetProcAddress(module_, "StatusBarTestShown"));
    ASSERT_TRUE(shown);
    HWND container = CreateWindowExA(0, "STATIC", "container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND(),
                                     HMENU(), HINSTANCE(), nullptr);
    HWND view = CreateWindowExA(0, "STATIC", "view", WS_CHILD, 0, 0, 10, 10, container, HMENU(), HINSTANCE(), nullptr);
    AJoin join{};
    join.optionWord = 0x1000;
    doc_.join = &join;
    doc_.modeWord = kModeRecordsShown;
    AppState().activeViewWindow = view;
    ASSERT_EQ(CreateInPlaceStatusBar(container), 1);
    const uintptr_t inPlace = InPlaceStatusBarHandle();
    ASSERT_NE(inPlace, 0u);
    EXPECT_EQ(CreateInPlaceStatusBar(container), 1);
    EXPECT_EQ(InPlaceStatusBarHandle(), inPlace);
    EXPECT_EQ(count_(inPlace), int32_t(kBrowsePanes.size()));
    EXPECT_EQ(count_(StatusBarHandle()), 0);

    struct Case {
        bool frameShown;
        uintptr_t serving, other;
    };
    const Case cases[] = {{false, inPlace, StatusBarHandle()}, {true, StatusBarHandle(), inPlace}};
    for (const Case &c : cases) {
        ShowWindow(frame_, c.frameShown ? SW_SHOW : SW_HIDE);
        RefreshStatusBarForView(0x01);
        EXPECT_EQ(count_(c.serving), int32_t(kDesignPanes.size())) << c.frameShown;
        EXPECT_EQ(count_(c.other), 0) << c.frameShown;
        EXPECT_EQ(GetStatusBarHeight(), zvsbo61::kBarHeight);
        ShowStatusBar(0);
        EXPECT_EQ(GetStatusBarHeight(), 0) << c.frameShown;
        EXPECT_EQ(shown(c.serving), 0) << c.frameShown;
        EXPECT_EQ(shown(c.other), 1) << c.frameShown;
        ShowStatusBar(1);
    }
    // Not embedded: the main bar serves even with the frame hidden.
    ShowWindow(frame_, SW_HIDE);
    join.optionWord = 0;
    RefreshStatusBarForView(0x01);
    EXPECT_EQ(count_(StatusBarHandle()), int32_t(kDesignPanes.size()));
    AppState().activeViewWindow = HWND();
    doc_.join = nullptr;
    DestroyStatusBar();
    EXPECT_EQ(InPlaceStatusBarHandle(), 0u);
    DestroyWindow(container);
}

// The view pane names the current view, whatever caption was made last.
TEST_F(StatusPanesTest, ViewPaneNamesTheCurrentView) {
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    for (const char *name : {"Form 1", "Overdue accounts"}) {
        std::snprintf(view_.name, sizeof view_.name, "%s", name);
        char text[80] = "x";
        StatusPanes().text(2, text, sizeof text);
        EXPECT_STREQ(text, name);
    }
}

// The design context pane: a form's and a report's selection, a
// worksheet's counts; nothing outside design.
TEST_F(StatusPanesTest, ContextPaneFollowsTheViewKind) {
    doc_.optionWord = kOptionShowCounts;
    ASSERT_EQ(CreateStatusBar(frame_), 1);
    SetStatusModeBit(0x01, false);
    const RECT rect{0, 0, 23040, 23040};
    UpdateObjectPositionPanes(&rect);
    char position[80], counts[80];
    StatusPanes().text(10, position, sizeof position);
    StatusPanes().text(11, counts, sizeof counts);
    ASSERT_NE(std::string(position), std::string(counts));
    struct Case {
        uint16_t mode, flags;
        std::string shown;
    };
    const Case cases[] = {
        {kModeDesign, kViewKindForm, position},      {kModeDesign, kViewKindReport, position},
        {kModeDesign, kViewKindWorksheet, counts},   {kModeRecordsShown, kViewKindForm, ""},
        {kModeRecordsShown, kViewKindWorksheet, ""},
    };
    for (const Case &c : cases) {
        doc_.modeWord = c.mode;
        view_.viewFlags = c.flags;
        char text[80] = "x";
        StatusPanes().text(21, text, sizeof text);
        EXPECT_EQ(std::string(text), c.shown) << c.mode << " " << c.flags;
    }
}

} // namespace
