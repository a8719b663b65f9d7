// The properties palette link through the test host: the chart registered
// and the palette shown, the palette's requests answered through the client
// callback (properties read and set, option lists of font names and sizes,
// help, closing, the end of the link), change notices only for changes the
// palette did not make, the unregistration at LibClose (the host's palette
// hears request 4 alone; the engine's own is unregistered a second later
// unless the chart is opened again meanwhile).
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/dialog.h"
#include "zvcher22/chart_palette.h"

namespace {

constexpr uint16_t kShowPalette = 10016;

class PaletteLink : public charttest::HostChartProps {
  protected:
    void SetUp() override {
        host.supply_info = true;
        ASSERT_NO_FATAL_FAILURE(HostChartProps::SetUp());
    }
    int32_t Command(uint32_t id) {
        const ChtMessageRecord m = {0, 273, id, 0};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    // Shows the palette: the chart registers with the stand-in.
    void Show() {
        host.info_answer = 1;
        ASSERT_EQ(Command(kShowPalette), 1);
        ASSERT_EQ(chart->palette_registration, host.palette_id);
        ASSERT_NE(host.palette_client.callback, nullptr);
    }
    int32_t Call(int32_t request, intptr_t argument = 0) {
        return host.palette_client.callback(host.palette_client.link, request, argument);
    }
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> out;
        for (const auto &r : host.info_requests)
            out.push_back(r.first);
        return out;
    }
    // An option list read through the callback: first into a buffer too
    // small (the size needed comes back), then into one of that size.
    std::vector<uint8_t> ReadList(uint16_t id) {
        std::vector<uint8_t> block(8);
        ChtPaletteProperty p{id, 0, uint32_t(block.size()), block.data(), 0};
        Call(CHT_PALETTE_CB_GET, reinterpret_cast<intptr_t>(&p));
        EXPECT_EQ(p.state, CHT_STATE_TOO_SMALL);
        EXPECT_GT(p.size, sizeof(ChtPaletteListHead));
        block.resize(p.size);
        p = {id, 0, uint32_t(block.size()), block.data(), 0};
        Call(CHT_PALETTE_CB_GET, reinterpret_cast<intptr_t>(&p));
        EXPECT_EQ(p.state, CHT_STATE_DONE);
        return block;
    }
    charttest::HeadlessDevice device;
};

TEST_F(PaletteLink, ShowRegistersOnceThenShows) {
    host.info_answer = 0; // the palette does not show: no refresh
    ASSERT_EQ(Command(kShowPalette), 1);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{CHT_PALETTE_REGISTER, CHT_PALETTE_SHOW}));
    EXPECT_EQ(chart->palette_registration, 7);
    EXPECT_STREQ(host.palette_client.name, "**");
    EXPECT_EQ(host.palette_client.one, 1);
    EXPECT_EQ(host.palette_client.host_value, chart->host_value);
    EXPECT_NE(host.palette_client.link, 0u);

    host.info_requests.clear();
    host.info_answer = 1;
    ASSERT_EQ(Command(kShowPalette), 1);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{CHT_PALETTE_SHOW, CHT_PALETTE_REFRESH}));
}

// A chart command that selects an object refreshes the shown palette on
// it; a command that selects nothing does not.
TEST_F(PaletteLink, ASelectionByCommandRefreshesThePalette) {
    ASSERT_NO_FATAL_FAILURE(Show());
    struct Case {
        uint32_t command;
        int32_t handled;
        bool refreshed;
    } cases[] = {{10005, 1, true}, {10004, 1, true}, {10002, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        host.info_requests.clear();
        EXPECT_EQ(Command(c.command), c.handled);
        const std::vector<int32_t> codes = Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), CHT_PALETTE_REFRESH) > 0, c.refreshed);
    }
}

TEST_F(PaletteLink, PropertiesReadAndSetThroughTheCallback) {
    ASSERT_NO_FATAL_FAILURE(Show());
    host.info_requests.clear();
    ChtPaletteProperty p{CHT_PROP_BAR_OVERLAP_PERCENT, 0, 0, nullptr, 40};
    EXPECT_EQ(Call(CHT_PALETTE_CB_SET, reinterpret_cast<intptr_t>(&p)), 1);
    EXPECT_EQ(p.state, CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_BAR_OVERLAP_PERCENT), 40);

    ChtPaletteProperty read{CHT_PROP_BAR_OVERLAP_PERCENT, 0, 0, nullptr, 0};
    EXPECT_EQ(Call(CHT_PALETTE_CB_GET, reinterpret_cast<intptr_t>(&read)), 1);
    EXPECT_EQ(read.state, CHT_STATE_DONE);
    EXPECT_EQ(read.value, 40);

    // A refused value is told to the palette (request 27), unless the
    // palette made the change itself.
    ChtPaletteProperty refused{CHT_PROP_BAR_OVERLAP_PERCENT, 0, 0, nullptr, 150};
    Call(CHT_PALETTE_CB_SET, reinterpret_cast<intptr_t>(&refused));
    EXPECT_EQ(Get(CHT_PROP_BAR_OVERLAP_PERCENT), 40);
    EXPECT_TRUE(host.info_requests.empty());
    Set(CHT_PROP_BAR_OVERLAP_PERCENT, 150);
    ASSERT_EQ(host.info_requests.size(), 1u);
    EXPECT_EQ(host.info_requests[0], (std::pair<int32_t, intptr_t>{CHT_PALETTE_CHANGED, CHT_PROP_BAR_OVERLAP_PERCENT}));

    // Request 9 sets the property of the object it names (kind 3 only);
    // request 8 resets the palette's object.
    for (uint16_t kind : {uint16_t(2), CHT_PALETTE_OBJECT_KIND}) {
        ChtPaletteObjectProperty o{kind, 0, 0, 0, CHT_PROP_BAR_OVERLAP_PERCENT, kind * 10};
        EXPECT_EQ(Call(CHT_PALETTE_CB_SET_OBJECT, reinterpret_cast<intptr_t>(&o)), 1);
    }
    EXPECT_EQ(Get(CHT_PROP_BAR_OVERLAP_PERCENT), 30);
    Call(CHT_PALETTE_CB_RESET, reinterpret_cast<intptr_t>(&read));
    EXPECT_EQ(read.value, CHT_PALETTE_RESET_VALUE);
}

// The entries of an option list: texts and values.
std::vector<std::pair<std::u16string, int32_t>> Entries(const std::vector<uint8_t> &block) {
    std::vector<std::pair<std::u16string, int32_t>> out;
    ChtPaletteListHead head{};
    std::memcpy(&head, block.data(), sizeof head);
    EXPECT_EQ(head.count, head.count_again);
    EXPECT_EQ(head.one, 1u);
    size_t at = sizeof head;
    for (uint32_t i = 0; i < head.count && at < block.size(); ++i) {
        std::u16string text;
        char16_t c;
        while (std::memcpy(&c, block.data() + at, 2), at += 2, c != 0)
            text += c;
        int32_t value;
        std::memcpy(&value, block.data() + at, 4);
        out.push_back({text, value});
        at += CHT_PALETTE_ENTRY_TAIL;
    }
    EXPECT_EQ(at, block.size());
    return out;
}

std::u16string Lower(std::u16string s) {
    for (char16_t &c : s)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    return s;
}

TEST_F(PaletteLink, FontNamesAndSizesAsOptionLists) {
    ASSERT_NO_FATAL_FAILURE(Show());
    const auto names = Entries(ReadList(CHT_PALETTE_FONT_NAMES));
    ASSERT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].second, int32_t(i));
        EXPECT_NE(names[i].first[0], u'@');
        if (i > 0) {
            EXPECT_LT(Lower(names[i - 1].first), Lower(names[i].first));
        }
    }

    // The title's font is scalable: its sizes are the standard ones.
    Select(ChtObjTitle);
    const auto sizes = Entries(ReadList(CHT_PALETTE_FONT_SIZES));
    const int32_t standard[] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 30, 36, 48, 60};
    ASSERT_EQ(sizes.size(), std::size(standard));
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string digits = std::to_string(standard[i]);
        EXPECT_EQ(sizes[i].first, std::u16string(digits.begin(), digits.end()));
        EXPECT_EQ(sizes[i].second, standard[i]);
    }
}

TEST_F(PaletteLink, HelpClosingAndTheEndOfTheLink) {
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(Call(CHT_PALETTE_CB_HELP, 4711), 1);
    EXPECT_EQ(chart->help_context, 4711);
    EXPECT_EQ(host.count(CHT_HOST_HELP), 1);

    host.info_requests.clear();
    EXPECT_EQ(Call(CHT_PALETTE_CB_CLOSED), 1);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{CHT_PALETTE_HIDE, CHT_PALETTE_UNREGISTER}));
    EXPECT_EQ(chart->palette_registration, int16_t(0xFC18));
    EXPECT_EQ(chart->help_context, 0);

    EXPECT_EQ(Call(CHT_PALETTE_CB_END), 1);
    EXPECT_EQ(chart->palette_registration, -1);
    // While the palette served its request no refresh went back to it.
    EXPECT_EQ(Codes(), (std::vector<int32_t>{CHT_PALETTE_HIDE, CHT_PALETTE_UNREGISTER}));
}

TEST_F(PaletteLink, TheHelpFileByHostKind) {
    struct Case {
        const char *host_name;
        intptr_t storage;
        int32_t answer;
        const char *text;
    } cases[] = {
        {"Folianto", 1, 1, "folianto.ini"}, {"Cellix", 1, 0, ""}, // a host of no kind keeping the chart: no help file
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host_name);
        host.name = c.host_name;
        host.storage = c.storage;
        uintptr_t handle = 0;
        ChtInstance *other = host.CreateLocked(&handle);
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(host.lib().LibActivate(other, CHT_ACTIVATE_NEW), CHT_LIB_OK);
        const ChtMessageRecord m = {0, 273, kShowPalette, 0};
        host.lib().LibMessage(other, &m, &device.device, &device.geometry);
        ASSERT_EQ(other->palette_registration, host.palette_id);
        char text[CHT_PALETTE_HELP_FILE_CHARS + 1] = "unread";
        EXPECT_EQ(Call(CHT_PALETTE_CB_HELP_FILE, reinterpret_cast<intptr_t>(text)), c.answer);
        EXPECT_STREQ(text, c.text);
        host.Destroy(handle, other);
    }
}

TEST_F(PaletteLink, TheHostsPaletteHearsTheUnregistrationAlone) {
    const uint32_t windows[2] = {0, 0};
    ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 0), CHT_LIB_OK);
    ASSERT_NO_FATAL_FAILURE(Show());
    host.info_requests.clear();
    ASSERT_EQ(host.lib().LibClose(chart, nullptr, &device.device, 0), CHT_LIB_OK);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{CHT_PALETTE_UNREGISTER}));
    EXPECT_EQ(chart->palette_registration, -1);
}

// The engine's own palette: the user-interface library's stand-in takes
// every registration (id 0).
class OwnPaletteLink : public charttest::HostChartProps {
  protected:
    int32_t Open() {
        const uint32_t windows[2] = {0, 0};
        return host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 0);
    }
    int32_t Close() { return host.lib().LibClose(chart, nullptr, &device.device, 0); }
    charttest::HeadlessDevice device;
};

TEST_F(OwnPaletteLink, ReopenedWithinASecondTheChartStaysRegistered) {
    testkit::VirtualClock clock;
    ASSERT_EQ(Open(), CHT_LIB_OK);
    const ChtMessageRecord m = {0, 273, kShowPalette, 0};
    host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    ASSERT_EQ(chart->palette_registration, 0);
    ASSERT_EQ(Close(), CHT_LIB_OK);
    testkit::AdvanceAndPump(clock, 900);
    EXPECT_EQ(chart->palette_registration, 0); // waits for the timer
    ASSERT_EQ(Open(), CHT_LIB_OK);
    testkit::AdvanceAndPump(clock, 2000);
    EXPECT_EQ(chart->palette_registration, 0); // the timer was killed

    ASSERT_EQ(Close(), CHT_LIB_OK);
    testkit::AdvanceAndPump(clock, 990);
    EXPECT_EQ(chart->palette_registration, 0);
    testkit::AdvanceAndPump(clock, 20);
    EXPECT_EQ(chart->palette_registration, -1);
}

// Without the user-interface library every request answers -1 (each shows
// the library's message): the chart is not registered and works on.
class NoPaletteLibrary : public OwnPaletteLink {
  protected:
    NoPaletteLibrary() { files.ui_library = false; }
};

TEST_F(NoPaletteLibrary, TheChartWorksWithoutAPalette) {
    int boxes = 0;
    for (int i = 0; i < 3; ++i)
        testkit::Respond("missing UI library", [&] {
            ++boxes;
            testkit::PressButton(IDOK);
        });
    ASSERT_EQ(Open(), CHT_LIB_OK);
    const ChtMessageRecord m = {0, 273, kShowPalette, 0};
    EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), 1);
    // The registration, the show and, as the show's answer (-1) is not 0,
    // the refresh.
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(chart->palette_registration, -1);
    EXPECT_EQ(Close(), CHT_LIB_OK);                                    // nothing to unregister: no message
    EXPECT_EQ(Set(CHT_PROP_BAR_OVERLAP_PERCENT, 150), CHT_STATE_DONE); // refused: no notice to send
    EXPECT_EQ(Set(CHT_PROP_BAR_OVERLAP_PERCENT, 20), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_BAR_OVERLAP_PERCENT), 20);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

} // namespace

namespace {

using StyleCallbackFn = int32_t (*)(uintptr_t, int32_t, intptr_t);
using StyleBlockFn = uintptr_t (*)(ChtInstance *);

// The palette page of a style dialog calls back while the another-style
// dialog is open: the chart's own properties read and set, help, reset;
// only for a block of the page's marker; request 1 closes the dialog.
TEST_F(PaletteLink, TheStyleDialogsCallbackServesThePageWhileTheDialogIsOpen) {
    const auto callback =
        reinterpret_cast<StyleCallbackFn>(GetProcAddress(host.module(), "chStyleDialogPaletteCallback"));
    const auto make_block = reinterpret_cast<StyleBlockFn>(GetProcAddress(host.module(), "chMakeStylePageBlock"));
    ASSERT_NE(callback, nullptr);
    ASSERT_NE(make_block, nullptr);
    Show(); // the chart's own registration: a block of another marker
    Select(ChtObjSeries, 1);
    ChtPaletteProperty undo_before{CHT_PROP_UNDO_SETTING, 0, 0, nullptr, 0};
    ChtPaletteProperty undo_set{CHT_PROP_UNDO_SETTING, 0, 0, nullptr, 1};
    ChtPaletteProperty undo_after{CHT_PROP_UNDO_SETTING, 0, 0, nullptr, 0};
    ChtPaletteProperty reset{CHT_PROP_UNDO_SETTING, 0, 0, nullptr, 3};
    bool open = false, closed_by_page = false;
    uint16_t help_from_other_block = 0;
    testkit::Respond("the page calls back", [&] {
        const HWND dialog = testkit::ActiveDialog();
        open = dialog != HWND() && chart->dialog_window == uint32_t(uintptr_t(dialog.Value()));
        const uintptr_t block = make_block(chart);
        ASSERT_NE(block, 0u);
        EXPECT_EQ(callback(block, CHT_PALETTE_CB_GET, reinterpret_cast<intptr_t>(&undo_before)), 1);
        EXPECT_EQ(callback(block, CHT_PALETTE_CB_SET, reinterpret_cast<intptr_t>(&undo_set)), 1);
        EXPECT_EQ(callback(block, CHT_PALETTE_CB_GET, reinterpret_cast<intptr_t>(&undo_after)), 1);
        EXPECT_EQ(callback(block, CHT_PALETTE_CB_RESET, reinterpret_cast<intptr_t>(&reset)), 1);
        host.codes.clear();
        EXPECT_EQ(callback(block, CHT_PALETTE_CB_HELP, 41), 1);
        EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), CHT_HOST_HELP), 1);
        EXPECT_EQ(chart->help_context, 41);
        // The chart's own registration block is not the page's.
        EXPECT_EQ(callback(host.palette_client.link, CHT_PALETTE_CB_HELP, 99), 1);
        help_from_other_block = chart->help_context;
        EXPECT_EQ(callback(block, CHT_PALETTE_CB_CLOSED, 0), 1);
        closed_by_page = chart->dialog_window == 0;
        GlobalFree(HGLOBAL(uint32_t(block)));
    });
    EXPECT_EQ(Set(CHT_PROP_ANOTHER_STYLE, 0), CHT_STATE_DONE);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(open);
    EXPECT_EQ(undo_before.state, CHT_STATE_DONE);
    EXPECT_EQ(undo_before.value, 0);
    EXPECT_EQ(undo_set.state, CHT_STATE_DONE);
    EXPECT_EQ(undo_after.value, 1);
    EXPECT_EQ(reset.value, CHT_PALETTE_RESET_VALUE);
    EXPECT_EQ(help_from_other_block, 41);
    EXPECT_TRUE(closed_by_page);
    EXPECT_EQ(chart->style_settings.dialog_subtype & 0x8000, 0);
}

} // namespace
