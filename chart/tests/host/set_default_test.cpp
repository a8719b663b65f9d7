// The set-default dialog of the chart command: the user's style files
// listed with the default selected, the chosen style and the chart's type
// stored as the defaults on OK and nothing stored on the ways out; the
// properties palette's default-chart page placed in it when the palette
// offers one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/core/engine.h"
#include "chart/core/property_ids.h"
#include "chart/host/chart_defaults.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace charttest {
namespace {

constexpr const char *kKey = "Software\\Zorva\\Components\\Chart\\2.2";
constexpr int kStyleList = 105;
constexpr uint32_t kSetDefaultCommand = 10018;

std::string ReadSetting(const char *value) {
    char text[525] = "";
    HKEY key{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    DWORD size = sizeof text - 1, type = 0;
    if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE *>(text), &size) != ERROR_SUCCESS)
        text[0] = 0;
    RegCloseKey(key);
    return text;
}

std::vector<std::string> ListEntries(HWND dialog) {
    std::vector<std::string> entries;
    const LRESULT count = SendDlgItemMessageA(dialog, kStyleList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[525] = "";
        SendDlgItemMessageA(dialog, kStyleList, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

std::string SelectedEntry(HWND dialog) {
    const LRESULT index = SendDlgItemMessageA(dialog, kStyleList, LB_GETCURSEL, 0, 0);
    char text[525] = "";
    if (index >= 0)
        SendDlgItemMessageA(dialog, kStyleList, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}

class SetDefaultDialogTest : public HostChartProps {
  protected:
    void SetUp() override {
        // A palette of the host's, which refuses the page unless a test's
        // responder takes it.
        host.supply_info = true;
        ASSERT_NO_FATAL_FAILURE(HostChartProps::SetUp());
        dir = testkit::TempDir() + "/default_styles/";
        ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
        const std::string style = std::string(KESTRANE_CHART_TEST_DATA) + "/chart_style.bin";
        for (const char *name : {"alpha.kcs", "beta.kcs"})
            ASSERT_EQ(std::system(("cp '" + style + "' '" + dir + name + "'").c_str()), 0);
        chWriteChartSetting(CHT_STYLE_DIRECTORY_VALUE, dir.c_str());
        chWriteChartSetting(CHT_DEFAULT_STYLE_VALUE, "ALPHA.kcs");
        chWriteChartSetting(CHT_DEFAULT_TYPE_VALUE, "CHT_TYPE_BAR");
    }
    void TearDown() override {
        testkit::ClearResponses();
        RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
        HostChartProps::TearDown();
    }
    int32_t RunCommand() {
        HeadlessDevice device(500, 375);
        const ChtMessageRecord m = {0, 273, kSetDefaultCommand, 0};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }

    std::string dir;
};

// The dialog lists the style directory with the default style selected
// (found whatever its letter case); OK stores the chosen style and the
// chart's own type, every other way out stores nothing.
TEST_F(SetDefaultDialogTest, OkStoresTheChosenStyleAndTheChartsType) {
    enum class Out { Ok, Cancel, EscapeReleased, Closed };
    struct Case {
        const char *name;
        Out out;
        const char *style; // the settings afterwards
        const char *type;
    };
    const Case cases[] = {
        {"OK", Out::Ok, "beta.kcs", "CHT_TYPE_STYLE_5"},
        {"Cancel", Out::Cancel, "ALPHA.kcs", "CHT_TYPE_BAR"},
        {"Escape released", Out::EscapeReleased, "ALPHA.kcs", "CHT_TYPE_BAR"},
        {"closed", Out::Closed, "ALPHA.kcs", "CHT_TYPE_BAR"},
    };
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 5), CHT_STATE_DONE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chWriteChartSetting(CHT_DEFAULT_STYLE_VALUE, "ALPHA.kcs");
        chWriteChartSetting(CHT_DEFAULT_TYPE_VALUE, "CHT_TYPE_BAR");
        host.codes.clear();
        std::vector<std::string> entries;
        std::string selected;
        uint16_t open = 0, subtype = 0;
        testkit::Respond(c.name, [&] {
            HWND dialog = testkit::ActiveDialog();
            entries = ListEntries(dialog);
            selected = SelectedEntry(dialog);
            open = chart->dialogs.set_default_open;
            subtype = chart->style_settings.dialog_subtype;
            testkit::ChooseItem(kStyleList, "beta");
            switch (c.out) {
            case Out::Ok:
                testkit::PressButton(IDOK);
                break;
            case Out::Cancel:
                testkit::PressButton(IDCANCEL);
                break;
            case Out::EscapeReleased:
                SendMessageA(dialog, WM_KEYUP, VK_ESCAPE, 0);
                break;
            case Out::Closed:
                SendMessageA(dialog, WM_CLOSE, 0, 0);
                break;
            }
        });
        EXPECT_EQ(RunCommand(), 1);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<std::string>{"alpha", "beta"}));
        EXPECT_EQ(selected, "alpha");
        EXPECT_EQ(open, 1);
        EXPECT_EQ(subtype, 5);
        if (c.out == Out::Ok) {
            EXPECT_EQ(std::string(chart->style_settings.file_path), dir + "beta.kcs");
        }
        EXPECT_EQ(ReadSetting(CHT_DEFAULT_STYLE_VALUE), c.style);
        EXPECT_EQ(ReadSetting(CHT_DEFAULT_TYPE_VALUE), c.type);
        EXPECT_EQ(chart->dialogs.set_default_open, 0);
        EXPECT_EQ(chart->dialog_window, 0u);
        EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), CHT_HOST_DIALOG_OPENING), 1);
        EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), CHT_HOST_DIALOG_CLOSED), 1);
    }
}

// Without a style directory of the user's, the engine's own directory is
// listed, and OK records it along with the default, so that the style is
// found again.
TEST_F(SetDefaultDialogTest, AFirstChoiceRecordsTheDirectoryListed) {
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    testkit::Respond("OK", [&] { testkit::PressButton(IDOK); });
    EXPECT_EQ(RunCommand(), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    std::string recorded = ReadSetting(CHT_STYLE_DIRECTORY_VALUE);
    std::replace(recorded.begin(), recorded.end(), '\\', '/');
    ASSERT_GE(recorded.size(), 9u);
    EXPECT_EQ(recorded.substr(recorded.size() - 9), "/program/") << recorded;
    EXPECT_EQ(ReadSetting(CHT_DEFAULT_TYPE_VALUE), "CHT_TYPE_BAR");
}

// A palette that offers the default-chart page: the page opened over the
// dialog with the style dialog's link block, the dialog titled and sized
// by it, the style files it names put into the list, its close closing the
// dialog and the block given back.
TEST_F(SetDefaultDialogTest, ThePalettesPageIsHostedAndGivenBack) {
    ChtPalettePageOpen opened = {};
    std::vector<intptr_t> released;
    host.info_responder = [&](int32_t code, intptr_t argument) -> intptr_t {
        switch (code) {
        case CHT_PALETTE_OPEN_PAGE:
            opened = *reinterpret_cast<const ChtPalettePageOpen *>(argument);
            return 1;
        case CHT_PALETTE_RELEASE_PAGE:
            released.push_back(argument);
            return 1;
        case CHT_PALETTE_PAGE_INFO: {
            auto *info = reinterpret_cast<const ChtPalettePageInfo *>(argument);
            if (info->item == CHT_PALETTE_PAGE_CAPTION) {
                const char16_t caption[] = u"New Charts";
                std::memcpy(info->buffer, caption, sizeof caption);
                return 1;
            }
            return info->item == CHT_PALETTE_PAGE_WIDTH ? 300 : info->item == CHT_PALETTE_PAGE_HEIGHT ? 200 : 0;
        }
        default:
            return 0;
        }
    };
    char title[64] = "";
    RECT box = {};
    LONG child_style = 0;
    std::vector<std::string> entries;
    testkit::Respond("the page", [&] {
        HWND dialog = testkit::ActiveDialog();
        ASSERT_NE(opened.callback, nullptr);
        GetWindowTextA(dialog, title, sizeof title);
        GetWindowRect(dialog, &box);
        child_style = GetWindowLongA(GetDlgItem(dialog, kStyleList), GWL_STYLE);
        const char16_t names[] = u"first\0second\0";
        opened.callback(opened.link, CHT_PALETTE_CB_SET_OBJECT, reinterpret_cast<intptr_t>(names));
        entries = ListEntries(dialog);
        opened.callback(opened.link, CHT_PALETTE_CB_CLOSED, 0); // the page closed
    });
    EXPECT_EQ(RunCommand(), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    host.info_responder = nullptr;
    EXPECT_EQ(opened.page, 2001);
    EXPECT_EQ(opened.kind, 5);
    EXPECT_EQ(opened.one, 1);
    EXPECT_STREQ(title, "New Charts");
    EXPECT_EQ(box.right - box.left, 310);
    EXPECT_EQ(box.bottom - box.top, 230);
    EXPECT_EQ(child_style & 0x06000000, 0x06000000);
    EXPECT_EQ(entries, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(uintptr_t(released[0]), opened.link);
    EXPECT_EQ(chart->dialogs.set_default_open, 0);
    EXPECT_EQ(chart->dialog_window, 0u);
    // The chart was made known to the palette.
    EXPECT_TRUE(std::any_of(host.info_requests.begin(), host.info_requests.end(),
                            [](const auto &r) { return r.first == CHT_PALETTE_REGISTER; }));
}

// A chart the host makes with data of its own (no chart-type dialog)
// starts from the defaults: their type drawn (the bar default as the
// clustered bar chart always was), their style file named. A style file
// that is missing, is no style file or breaks off part-way leaves the
// built-in style, silently.
TEST_F(SetDefaultDialogTest, ANewChartStartsFromTheDefaults) {
    const std::string style = std::string(KESTRANE_CHART_TEST_DATA) + "/chart_style.bin";
    ASSERT_EQ(std::system(("head -c 900 '" + style + "' > '" + dir + "cut.kcs'").c_str()), 0);
    ASSERT_EQ(
        std::system(("cp '" + std::string(KESTRANE_CHART_TEST_DATA) + "/binary.bin' '" + dir + "other.kcs'").c_str()),
        0);
    struct Case {
        const char *type;
        const char *style;
        intptr_t subtype;
        const char *golden;
    };
    const Case cases[] = {
        {"CHT_TYPE_BAR", "missing.kcs", 0, "clustered_bars_500x375"},
        {"CHT_TYPE_STYLE_10", "missing.kcs", 10, "default_lines_500x375"},
        {"CHT_TYPE_STYLE_10", "other.kcs", 10, "default_lines_500x375"},
        {"CHT_TYPE_STYLE_10", "cut.kcs", 10, "default_lines_500x375"},
        {"CHT_TYPE_STYLE_10", "beta.kcs", 10, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.style);
        chWriteChartSetting(CHT_DEFAULT_TYPE_VALUE, c.type);
        chWriteChartSetting(CHT_DEFAULT_STYLE_VALUE, c.style);
        host.Destroy(handle, chart);
        chart = CreateClusteredBarChart(host, &handle);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), c.subtype);
        EXPECT_EQ(std::string(chart->style_settings.file_path), dir + c.style);
        if (c.golden) {
            HeadlessDevice device(500, 375);
            testkit::DcJournal journal;
            ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
            ExpectGoldenPaint(device.dc, journal.Entries(device.dc), c.golden,
                              "# The clustered bar chart made new with the line default\n");
        }
    }
}

// The dialog over the two style files, the default selected and the
// preview drawn, for a person to look at.
TEST_F(SetDefaultDialogTest, PictureOfTheDialog) {
    testkit::Respond("look", [&] {
        HWND dialog = testkit::ActiveDialog();
        testkit::PumpUntilIdle();
        HDC dc = GetWindowDC(dialog);
        EXPECT_TRUE(
            testkit::MatchesGolden(dc, std::string(KESTRANE_CHART_TEST_DATA) + "/set_default_dialog.png", {16, 200}));
        ReleaseDC(dialog, dc);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunCommand(), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

} // namespace
} // namespace charttest
