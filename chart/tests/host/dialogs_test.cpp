// The engine's own dialogs driven through the test host: the chart-type
// dialog of a new chart and the range-options dialog, each announced to the
// host before it opens and after it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "chart/core/engine.h"
#include "chart/core/property_ids.h"
#include "chart/host/chart_defaults.h"
#include "chart/host/menus.h"
#include "chart/layout/series_records.h"
#include "chart/style/element_styles.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/registry.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "zglo11/zglo11_elements.h"

namespace charttest {
namespace {

constexpr const char *kDefaultsKey = "Software\\Zorva\\Components\\Chart\\2.2";

// A value of the user's chart defaults ("" when missing).
std::string DefaultSetting(const char *value) {
    char text[CHT_PATH_BYTES] = "";
    chReadRegistryString(HKEY_CURRENT_USER, kDefaultsKey, value, text, sizeof text);
    return text;
}

constexpr int kHelpButton = 103, kStyleList = 105, kPreviewFrame = 107, kHostColoursBox = 108, kMakeDefaultBox = 110,
              kRangeChoice = 0x7B;

// The style file dialog answered: the name typed in dir and the new file's
// making confirmed, or the dialog cancelled without a name.
void AnswerStyleFileDialog(const std::string &dir, const char *typed) {
    testkit::Respond("the file name", [dir, typed] {
        if (typed)
            testkit::ChooseFile(dir + "/" + typed);
        else
            testkit::PressButton(IDCANCEL);
    });
    if (typed) // the file dialog asks before creating a new file
        testkit::Respond("create it", [] { testkit::PressButton(IDYES); });
}

// The host saw exactly one dialog open, then its close, and nothing of a
// dialog after that.
void ExpectOneDialogAnnounced(const ChartTestHost &host) {
    const auto &codes = host.codes;
    const auto open = std::find(codes.begin(), codes.end(), CHT_HOST_DIALOG_OPENING);
    const auto closed = std::find(codes.begin(), codes.end(), CHT_HOST_DIALOG_CLOSED);
    ASSERT_NE(open, codes.end());
    ASSERT_NE(closed, codes.end());
    EXPECT_LT(open, closed);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CHT_HOST_DIALOG_OPENING), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CHT_HOST_DIALOG_CLOSED), 1);
}

// The help topic of the chart's state, as the host asks for it.
uint32_t StateTopic(ChartTestHost &host, ChtInstance *chart) {
    ChtHelpReply reply = {};
    ChtParamPropertyRecord r[2] = {{CHT_PARAM_HELP_INFO, 0, 0, 0, reinterpret_cast<intptr_t>(&reply), 1, 0}, {}};
    EXPECT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
    return reply.topic;
}

class ChartTypeDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CopyEngineFiles());
        ASSERT_TRUE(host.Load());
        host.extended_colors = 1;
        chart = host.CreateLocked(&handle);
        ASSERT_NE(chart, nullptr);
    }
    void TearDown() override {
        testkit::ClearResponses();
        if (chart)
            host.Destroy(handle, chart);
    }
    intptr_t Get(uint16_t id) {
        ChtPropertyRecord list[2] = {{id, 0, 0, 0, 0}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        EXPECT_EQ(list[0].state, CHT_STATE_DONE) << std::hex << id;
        return list[0].value;
    }
    uintptr_t FirstSeriesFill() {
        const auto *record = reinterpret_cast<const ChtSeriesRecord *>(chart->series.data);
        uintptr_t colour = ~uintptr_t(0);
        EXPECT_EQ(WSMSElemQuery(chart->style_pool, record->styles.fill, CHT_ELEM_FILL_COLOUR, &colour), 0);
        return colour;
    }

    ChartTestHost host;
    uintptr_t handle = 0;
    ChtInstance *chart = nullptr;
};

// The host's colour scheme offered in box 108 (checked when the host has
// one, hidden when not), kept or declined; Cancel ends the activation.
TEST_F(ChartTypeDialogTest, TheHostColoursAreOfferedAndTheChoiceKept) {
    struct Case {
        const char *name;
        bool host_scheme;
        bool untick;
        int button;
        int32_t result;
        bool box_shown;
        intptr_t host_colours; // read back after OK
    };
    const Case cases[] = {
        {"a scheme kept", true, false, IDOK, CHT_LIB_OK, true, 1},
        {"a scheme declined", true, true, IDOK, CHT_LIB_OK, true, 0},
        {"no scheme", false, false, IDOK, CHT_LIB_OK, false, 0},
        {"cancelled", true, false, IDCANCEL, CHT_LIB_CANCELLED, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!chart) {
            chart = host.CreateLocked(&handle);
            ASSERT_NE(chart, nullptr);
        }
        host.codes.clear();
        host.colours_returned.clear();
        host.colour_table.assign(c.host_scheme ? 2048 : 0, 0);
        bool shown = false, box_shown = false, checked = false;
        uint32_t topic = 0;
        testkit::Respond(c.name, [&] {
            HWND dialog = testkit::ActiveDialog();
            shown = dialog != HWND();
            topic = StateTopic(host, chart);
            box_shown = IsWindowVisible(GetDlgItem(dialog, kHostColoursBox));
            checked = IsDlgButtonChecked(dialog, kHostColoursBox) == BST_CHECKED;
            if (c.untick)
                testkit::PressButton(kHostColoursBox);
            testkit::PressButton(c.button);
        });
        EXPECT_EQ(host.lib().LibActivate(chart, CHT_ACTIVATE_NEW), c.result);
        EXPECT_TRUE(shown);
        EXPECT_EQ(box_shown, c.box_shown);
        EXPECT_EQ(checked, c.host_scheme);
        EXPECT_EQ(host.colours_returned.empty(), !c.host_scheme); // the block asked for is handed back
        ExpectOneDialogAnnounced(host);
        EXPECT_EQ(chart->dialogs.type_open, 0);
        EXPECT_EQ(topic, 3001u); // the chart-type dialog's own help topic
        EXPECT_EQ(chart->dialog_window, 0u);
        if (c.result == CHT_LIB_OK) {
            EXPECT_EQ(Get(CHT_PROP_USE_TINTWISE_COLORS), c.host_colours);
            // The new chart's styles, made after the dialog, keep the host's
            // colours when they were chosen: the first series fills with the
            // scheme's first series colour.
            EXPECT_EQ(FirstSeriesFill() == 280, c.host_colours == 1);
        }
        host.Destroy(handle, chart);
        chart = nullptr;
    }
}

// A style chosen from list 105 becomes the new chart's style file (its
// name + the default extension in the style directory) and is loaded, the
// host's colours kept over it (box 108 left checked); Help passes the
// request to the host without closing the dialog.
TEST_F(ChartTypeDialogTest, AChosenStyleIsTheNewChartsStyleFile) {
    host.colour_table.assign(2048, 0);
    const std::string dir = testkit::TempDir() + "/styles";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string style = std::string(KESTRANE_CHART_TEST_DATA) + "/chart_style.bin";
    for (const char *name : {"alpha.kcs", "beta.kcs"})
        ASSERT_EQ(std::system(("cp '" + style + "' '" + dir + "/" + name + "'").c_str()), 0);
    // The style directory is the user's.
    chWriteChartSetting("Style Directory", (dir + "/").c_str());
    testkit::Respond("choose beta", [&] {
        testkit::PressButton(kHelpButton);
        testkit::ChooseItem(kStyleList, "beta");
        testkit::PressButton(IDOK);
    });
    const int32_t result = host.lib().LibActivate(chart, CHT_ACTIVATE_NEW);
    RegDeleteKeyA(HKEY_CURRENT_USER, kDefaultsKey);
    ASSERT_EQ(result, CHT_LIB_OK);
    EXPECT_EQ(host.count(CHT_HOST_HELP), 1);
    EXPECT_EQ(std::string(chart->style_settings.file_path), dir + "/beta.kcs");
    // Read back as the place of the chart's style file in its directory.
    const intptr_t place = Get(CHT_PROP_STYLE_FILES);
    EXPECT_TRUE(place == 1 || place == 2) << place;
    EXPECT_EQ(Get(CHT_PROP_USE_TINTWISE_COLORS), 1);
    EXPECT_EQ(FirstSeriesFill(), 280u);
}

// The user's defaults are loaded when the dialog opens: the default style
// file becomes the chart's and the default subtype (a pie) its chart style.
TEST_F(ChartTypeDialogTest, ANewChartStartsFromTheDefaults) {
    constexpr const char *kKey = kDefaultsKey;
    const std::string dir = testkit::TempDir() + "/defaults/";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string style = std::string(KESTRANE_CHART_TEST_DATA) + "/chart_style.bin";
    for (const char *name : {"other.kcs", "PIES.kcs"}) // the default found whatever its case
        ASSERT_EQ(std::system(("cp '" + style + "' '" + dir + name + "'").c_str()), 0);
    HKEY key{};
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);
    const auto set = [&](const char *value, const std::string &text) {
        RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()), DWORD(text.size() + 1));
    };
    set("Style Directory", dir);
    set("Default Style", "pies.kcs");
    set("Default Type", "CHT_TYPE_STYLE_13");
    RegCloseKey(key);
    testkit::Respond("confirm", [&] { testkit::PressButton(IDOK); });
    const int32_t result = host.lib().LibActivate(chart, CHT_ACTIVATE_NEW);
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    ASSERT_EQ(result, CHT_LIB_OK);
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), 13);
    EXPECT_EQ(std::string(chart->style_settings.file_path), dir + "pies.kcs");
    EXPECT_EQ(chart->style_settings.dialog_subtype, 13);
}

// The colours seen in a window, sampled on a grid of 8 x 8 pixels.
size_t ColoursShown(HWND window) {
    RECT box = {};
    GetClientRect(window, &box);
    HDC dc = GetDC(window);
    std::set<COLORREF> colours;
    for (int y = 0; y < box.bottom; y += 8)
        for (int x = 0; x < box.right; x += 8)
            colours.insert(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return colours.size();
}

// The preview frame shows the new chart's style drawn by the engine (more
// than a blank frame's colours), and again after the palette's notice that
// the style changed.
TEST_F(ChartTypeDialogTest, ThePreviewShowsTheChartStyle) {
    size_t shown = 0, again = 0;
    testkit::Respond("look at the preview", [&] {
        HWND dialog = testkit::ActiveDialog();
        HWND frame = GetDlgItem(dialog, kPreviewFrame);
        shown = ColoursShown(frame);
        InvalidateRect(frame, nullptr, TRUE);
        UpdateWindow(frame); // the frame alone: blank
        SendMessageA(dialog, WM_USER + 1, 0, 0);
        again = ColoursShown(frame);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(host.lib().LibActivate(chart, CHT_ACTIVATE_NEW), CHT_LIB_OK);
    EXPECT_GT(shown, 3u);
    EXPECT_EQ(again, shown);
}

class RangeOptionsDialogTest : public HostChartProps {
  protected:
    void TearDown() override {
        testkit::ClearResponses();
        HostChartProps::TearDown();
    }
};

// The dialog opens on the entry of the chart's SeriesParse; OK sets the
// chosen one, Cancel changes nothing.
TEST_F(RangeOptionsDialogTest, TheChosenEntrySetsSeriesParse) {
    struct Case {
        const char *name;
        intptr_t start;
        const char *opens_on;
        const char *choose; // null: keep
        int button;
        intptr_t after;
    };
    const Case cases[] = {
        {"rows kept", 1, "Rows", nullptr, IDOK, 1},
        {"rows to columns", 1, "Rows", "Columns", IDOK, 0},
        {"columns to rows", 0, "Columns", "Rows", IDOK, 1},
        {"cancelled", 0, "Columns", "Rows", IDCANCEL, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Set(CHT_PROP_SERIES_PARSE, c.start), CHT_STATE_DONE);
        ASSERT_EQ(Get(CHT_PROP_SERIES_PARSE), c.start);
        host.codes.clear();
        std::string opened;
        testkit::Respond(c.name, [&] {
            opened = testkit::ControlText(kRangeChoice);
            if (c.choose)
                testkit::ChooseItem(kRangeChoice, c.choose);
            testkit::PressButton(c.button);
        });
        EXPECT_EQ(Set(CHT_PROP_RANGE_OPTIONS_DIALOG, 0), CHT_STATE_DONE);
        EXPECT_EQ(opened, c.opens_on);
        ExpectOneDialogAnnounced(host);
        EXPECT_EQ(Get(CHT_PROP_SERIES_PARSE), c.after);
    }
}

// The preview shows the entry's picture: the first series' cells (red) run
// across for series in rows and down for series in columns.
TEST_F(RangeOptionsDialogTest, ThePreviewShowsTheEntrysPicture) {
    struct Case {
        intptr_t parse;
        const char *golden;
        bool across;
    };
    const Case cases[] = {{1, "range_options_rows.png", true}, {0, "range_options_columns.png", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        ASSERT_EQ(Set(CHT_PROP_SERIES_PARSE, c.parse), CHT_STATE_DONE);
        RECT red = {10000, 10000, -1, -1};
        testkit::Respond(c.golden, [&] {
            testkit::PumpUntilIdle();
            HWND dialog = testkit::ActiveDialog();
            RECT frame = {};
            GetWindowRect(GetDlgItem(dialog, kPreviewFrame), &frame);
            MapWindowPoints(HWND(), dialog, reinterpret_cast<LPPOINT>(&frame), 2);
            HDC dc = GetDC(dialog);
            for (int y = frame.top; y < frame.bottom; ++y)
                for (int x = frame.left; x < frame.right; ++x)
                    if (GetPixel(dc, x, y) == RGB(192, 0, 0)) {
                        red = {std::min(red.left, LONG(x)), std::min(red.top, LONG(y)),
                               std::max(red.right, LONG(x + 1)), std::max(red.bottom, LONG(y + 1))};
                    }
            ReleaseDC(dialog, dc);
            HDC window_dc = GetWindowDC(dialog);
            EXPECT_TRUE(
                testkit::MatchesGolden(window_dc, std::string(KESTRANE_CHART_TEST_DATA) + "/" + c.golden, {16, 400}));
            ReleaseDC(dialog, window_dc);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Set(CHT_PROP_RANGE_OPTIONS_DIALOG, 0), CHT_STATE_DONE);
        ASSERT_GT(red.right, red.left);
        EXPECT_EQ(red.right - red.left > red.bottom - red.top, c.across);
    }
}

// The another-style dialog (property 0xAF04): OK asks for the file name;
// a name without a full stop gets the default extension, one with a full
// stop is kept; the chart is saved there as a style file and that file is
// the chart's style file. A cancelled file dialog or Cancel saves nothing.
TEST_F(RangeOptionsDialogTest, AnotherStyleIsSavedUnderTheChosenName) {
    struct Case {
        const char *name;
        int button;        // of the another-style dialog
        const char *typed; // into the file dialog; null: cancel it
        const char *saved; // the file expected, null: none
    };
    const Case cases[] = {
        {"a name without extension", IDOK, "mine", "mine.kcs"},
        {"a name with a full stop", IDOK, "their.sty", "their.sty"},
        {"the file dialog cancelled", IDOK, nullptr, nullptr},
        {"cancelled", IDCANCEL, nullptr, nullptr},
    };
    const std::string dir = testkit::TempDir() + "/another";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
        std::snprintf(chart->style_settings.file_path, sizeof chart->style_settings.file_path, "%s/start.kcs",
                      dir.c_str());
        host.codes.clear();
        testkit::Respond(c.name, [&] { testkit::PressButton(c.button); });
        if (c.button == IDOK)
            AnswerStyleFileDialog(dir, c.typed);
        EXPECT_EQ(Set(CHT_PROP_ANOTHER_STYLE, 0), CHT_STATE_DONE);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        ExpectOneDialogAnnounced(host);
        EXPECT_EQ(chart->style_settings.dialog_subtype & 0x8000, 0);
        const std::string expected = c.saved ? dir + "/" + c.saved : dir + "/start.kcs";
        EXPECT_EQ(std::string(chart->style_settings.file_path), expected);
        EXPECT_EQ(std::ifstream(expected).good(), c.saved != nullptr);
    }
}

// Box 110 of the another-style dialog makes the style the default: the
// file chosen, or the chart's style file when the file dialog is
// cancelled; without the box the defaults stay.
TEST_F(RangeOptionsDialogTest, TheMakeDefaultBoxSavesTheDefaults) {
    struct Case {
        const char *name;
        bool box;
        const char *typed; // null: the file dialog cancelled
        const char *style; // the default style afterwards
    };
    const Case cases[] = {
        {"a new style made the default", true, "mine", "mine.kcs"},
        {"the file dialog cancelled", true, nullptr, "start.kcs"},
        {"without the box", false, "other", "keep.kcs"},
    };
    const std::string dir = testkit::TempDir() + "/made_default";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 5), CHT_STATE_DONE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chWriteChartSetting("Default Style", "keep.kcs");
        chWriteChartSetting("Default Type", "CHT_TYPE_BAR");
        std::snprintf(chart->style_settings.file_path, sizeof chart->style_settings.file_path, "%s/start.kcs",
                      dir.c_str());
        chart->style_settings.dialog_subtype = 5;
        testkit::Respond(c.name, [&] {
            if (c.box)
                testkit::PressButton(kMakeDefaultBox);
            testkit::PressButton(IDOK);
        });
        AnswerStyleFileDialog(dir, c.typed);
        EXPECT_EQ(Set(CHT_PROP_ANOTHER_STYLE, 0), CHT_STATE_DONE);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(DefaultSetting("Default Style"), c.style);
        EXPECT_EQ(DefaultSetting("Default Type"), c.box ? "CHT_TYPE_STYLE_5" : "CHT_TYPE_BAR");
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, kDefaultsKey);
}

// The chart command that saves the chart as another style runs the same
// dialog: handled when the style was saved.
TEST_F(RangeOptionsDialogTest, TheAnotherStyleCommandSavesTheStyle) {
    const std::string dir = testkit::TempDir() + "/command";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    struct Case {
        const char *typed; // null: the file dialog cancelled
        int32_t handled;
    };
    for (const Case &c : {Case{nullptr, 0}, Case{"command", 1}}) {
        SCOPED_TRACE(c.typed ? c.typed : "cancelled");
        host.codes.clear();
        testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
        AnswerStyleFileDialog(dir, c.typed);
        HeadlessDevice device(500, 375);
        const ChtMessageRecord m = {0, 273, 10017, 0};
        EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), c.handled);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        ExpectOneDialogAnnounced(host);
    }
    EXPECT_TRUE(std::ifstream(dir + "/command.kcs").good());
}

// Help asked while the another-style dialog is up names that dialog, and
// the style file chooser inside it its own topic; after both, the chart's.
TEST_F(RangeOptionsDialogTest, HelpFollowsTheOpenStyleDialog) {
    uint32_t in_dialog = 0, in_chooser = 0;
    testkit::Respond("OK", [&] {
        in_dialog = StateTopic(host, chart);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the file name", [&] {
        in_chooser = StateTopic(host, chart);
        testkit::PressButton(IDCANCEL);
    });
    HeadlessDevice device(500, 375);
    const ChtMessageRecord m = {0, 273, 10017, 0};
    EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(in_dialog, 3027u);
    EXPECT_EQ(in_chooser, 3026u);
    chart->help_context = 0;
    EXPECT_EQ(StateTopic(host, chart), 10u);
}

// The command that chooses a style file: without style settings in the
// registry the chooser starts in the engine's own directory; a chosen name
// without a full stop takes the style extension, becomes the chart's style
// file and is written back; with settings it starts in their directory, and
// a cancel changes nothing.
TEST_F(RangeOptionsDialogTest, AStyleFileIsChosenFromTheStyleDirectory) {
    constexpr const char *kKey = "Software\\Zorva\\Components\\Chart\\2.2";
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    char own[CHT_PATH_BYTES] = "";
    chModuleDirectory(chModule().own_module, own, sizeof own);
    const std::string dir = testkit::TempDir() + "/chosen/";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const auto registry = [&](const char *value) {
        char text[CHT_PATH_BYTES] = "";
        chReadRegistryString(HKEY_CURRENT_USER, kKey, value, text, sizeof text);
        return std::string(text);
    };
    const auto command = [&] {
        HeadlessDevice device(500, 375);
        const ChtMessageRecord m = {0, 273, 10019, 0};
        EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), 1);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(chart->style_settings.dialog_subtype & CHT_STYLE_DIALOG_BUSY, 0);
        EXPECT_EQ(chart->dialogs.file_dialog_open, 0);
    };
    std::string started;
    uint32_t topic = 0;
    testkit::Respond("choose mine", [&] {
        started = testkit::ControlText(stc1);
        topic = StateTopic(host, chart);
        testkit::ChooseFile(dir + "mine");
    });
    command();
    EXPECT_EQ(started, std::string(own));
    EXPECT_EQ(topic, 3026u); // the chooser's own help topic
    EXPECT_EQ(std::string(chart->style_settings.file_path), dir + "mine.kcs");
    EXPECT_EQ(registry("Style Directory"), dir);
    EXPECT_EQ(registry("Default Style"), "mine.kcs");

    testkit::Respond("cancel", [&] {
        started = testkit::ControlText(stc1);
        testkit::PressButton(IDCANCEL);
    });
    command();
    EXPECT_EQ(started, dir);
    EXPECT_EQ(std::string(chart->style_settings.file_path), dir + "mine.kcs");
    EXPECT_EQ(registry("Default Style"), "mine.kcs");
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

} // namespace
} // namespace charttest
