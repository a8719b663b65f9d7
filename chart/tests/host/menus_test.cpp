// The chart's menu in a host's menu bar, the host's edit commands, the edit
// state and text walk requests, and help, through the test host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/layout/layout_units.h"
#include "chart/data/data_block.h"
#include "chart/data/param_props.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/help.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kMenuPopup = 279, kCommand = 273, kKeyDown = 256, kDoubleClick = 515;
constexpr uint16_t kCut = 0x7102, kCopy = 0x7103, kPaste = 0x7104, kClear = 0x7120;
constexpr int kWidth = 500, kHeight = 375;

HWND MakeWindow(const char *cls) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, "chart", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
}

uint32_t Handle(HWND w) { return uint32_t(uintptr_t(w.Value())); }

// A menu as text: command ids, "(...)" around a pop-up's items, "|" for a
// separator.
std::string MenuText(HMENU menu) {
    std::ostringstream s;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (i)
            s << ' ';
        if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) {
            s << '|';
        } else if (HMENU sub = GetSubMenu(menu, i)) {
            s << '(' << MenuText(sub) << ')';
        } else {
            s << GetMenuItemID(menu, i);
        }
    }
    return s.str();
}

std::string ItemText(HMENU menu, UINT id) {
    char text[256] = {};
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

class ChartMenus : public charttest::HostChartProps {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChartProps::SetUp());
        host.menu_bar = CreateMenu();
        window = MakeWindow("ChartMenusWindow");
        ASSERT_TRUE(bool(window));
    }
    void TearDown() override {
        HostChartProps::TearDown();
        chart = nullptr;
        if (window)
            DestroyWindow(window);
        DestroyMenu(host.menu_bar);
    }
    void Open(int32_t mode = 0) {
        const uint32_t windows[2] = {Handle(window), 0};
        ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, mode), CHT_LIB_OK);
    }
    int32_t Send(uint32_t message, uintptr_t wparam, intptr_t lparam = 0) {
        const ChtMessageRecord m = {Handle(window), message, wparam, lparam};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    // The chart menu in the host's bar, as text ("" when there is none).
    std::string Shown() {
        HMENU menu = GetSubMenu(host.menu_bar, 0);
        return menu ? MenuText(menu) : "";
    }
    // Request 20 for a command: {state, value}.
    std::pair<uint16_t, intptr_t> EditState(uint32_t command) {
        ChtParamPropertyRecord r[2] = {{CHT_PARAM_EDIT_STATE, 0, 0, 0, 0, 0, int32_t(command)}, {}};
        EXPECT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
        return {r[0].state, r[0].value};
    }
    // Request 47 into buf: the record after the call.
    ChtParamPropertyRecord NextText(char *buf, uint16_t size, int32_t parameter = 0) {
        ChtParamPropertyRecord r[2] = {{CHT_PARAM_NEXT_TEXT, size, 0, 0, reinterpret_cast<intptr_t>(buf), parameter, 0},
                                       {}};
        buf[0] = 0;
        EXPECT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
        return r[0];
    }

    // LibGenPurpose with arguments A and B; the status, the result in *result.
    int32_t GenPurpose(int32_t code, intptr_t a, intptr_t b, intptr_t *result) {
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, code, a, b, 0, 0, 0, result);
    }

    HWND window{};
    charttest::HeadlessDevice device{kWidth, kHeight};
};

const char *const kHead = "10001 (10016 10017 10018 10019) |";
const char *const kOwnSheet = "| 10013 10014";

TEST_F(ChartMenus, TheMenuComesWithAnInPlaceOpeningAndGoesAtClose) {
    Open(2);
    EXPECT_EQ(GetMenuItemCount(host.menu_bar), 0); // no menu without the in-place opening
    EXPECT_TRUE(host.menu_requests.empty());
    ASSERT_EQ(host.lib().LibClose(chart, nullptr, nullptr, 0), CHT_LIB_OK);

    Open(0);
    ASSERT_EQ(GetMenuItemCount(host.menu_bar), 1);
    EXPECT_EQ(Shown(),
              std::string(kHead) + " 10003 10004 10005 (10020 10021) 10007 10008 10009 10010 10011 " + kOwnSheet);
    HMENU menu = GetSubMenu(host.menu_bar, 0);
    ASSERT_FALSE(host.menu_requests.empty());
    EXPECT_EQ(host.menu_requests.front().title, "&Chart");
    EXPECT_EQ(ItemText(menu, 10003), "Chart...");
    EXPECT_EQ(ItemText(menu, 10001), "Chart &Properties...");
    // The host's edit commands were taken, all unavailable.
    for (uint16_t id : {kCut, kCopy, kPaste, kClear})
        EXPECT_EQ(host.command_states[id], 3) << id;

    ASSERT_EQ(host.lib().LibClose(chart, nullptr, nullptr, 0), CHT_LIB_OK);
    EXPECT_EQ(GetMenuItemCount(host.menu_bar), 0);
    EXPECT_EQ(host.menu_requests_of(6, 1), 1);
    EXPECT_FALSE(IsMenu(menu)); // the removed menu is gone with its pop-ups
    EXPECT_TRUE(host.unexpected.empty());
}

// Activation messages: a chart opened in place keeps the state, and with a
// change of state the second window the message names; a stand-alone chart
// only keeps the state.
TEST_F(ChartMenus, AnInPlaceChartTakesItsSecondWindowWithAnActivation) {
    struct Step {
        uintptr_t active;
        intptr_t second;
        uint32_t kept; // the second window after the message
    };
    struct Case {
        int32_t mode;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {2, {{1, 4242, 0}, {0, 5151, 0}}},
        {0, {{1, 4242, 4242}, {1, 5151, 4242}, {0, 0, 4242}, {1, 6161, 6161}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        Open(c.mode);
        chart->second_window = 0;
        chart->window_active = 0;
        for (const Step &s : c.steps) {
            EXPECT_EQ(Send(6, s.active, s.second), 0);
            EXPECT_EQ(chart->window_active, uint32_t(s.active));
            EXPECT_EQ(chart->second_window, s.kept);
        }
        ASSERT_EQ(host.lib().LibClose(chart, nullptr, nullptr, 0), CHT_LIB_OK);
    }
}

// A host without a menu bar refuses the chart menu: the engine asks for no
// edit command and keeps the edit messages' numbers; the menu is offered
// again when the kind changes, and the chart closes.
TEST_F(ChartMenus, AHostThatTakesNoMenuIsAskedForNoEditCommands) {
    DestroyMenu(host.menu_bar);
    host.menu_bar = HMENU();
    Open(0);
    EXPECT_EQ(host.menu_requests_of(1, 1), 1);
    for (uint16_t kind : {2, 3, 4, 32})
        EXPECT_EQ(host.menu_requests_of(1, kind), 0) << kind;
    // The commands keep the edit messages' numbers.
    EXPECT_EQ(chart->edit_commands[0], 768);
    EXPECT_EQ(chart->edit_commands[3], 771);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 13), CHT_STATE_DONE); // a pie
    EXPECT_EQ(Send(kMenuPopup, 0), 0);
    EXPECT_EQ(host.menu_requests_of(1, 1), 2);
    for (uint16_t kind : {2, 3, 4, 32})
        EXPECT_EQ(host.menu_requests_of(1, kind), 0) << kind;
    EXPECT_EQ(host.lib().LibClose(chart, nullptr, nullptr, 0), CHT_LIB_OK);
}

TEST_F(ChartMenus, EachKindOfChartHasItsMenu) {
    struct Case {
        int32_t style;
        const char *items; // between the head and the data items
    } cases[] = {
        {0, "10003 10004 10005 (10020 10021) 10007 10008 10009 10010 10011"},
        {20, "10003 10004 10005 (10020 10021 10023) 10007 10009 10010 10011"}, // 3D bars
        {35, "10003 10004 10005 (10020 10021) 10007 10009 10010 10011"},       // 3D stacked bars
        {13, "10003 10004 10005 10024 10026 10025 10027 10009 10010"},         // pie
        {26, "10003 10004 10005 10006 10007 10008 10009 10010"},               // radar
        {41, "10003 10004 10005 10028 10029 10025 10030 10009 10010"},         // doughnut
        {27, "10003 10004 10005 (10020 10021) 10007 10008 10009 10010"},       // scatter
        {25, "10003 10004 10005 (10020 10021) 10007 10008 10009 10010"},       // high-low
        {28, "10003 10004 10010 10011 10012"},                                 // number grid
    };
    Open(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        Select(ChtObjChart);
        EXPECT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        EXPECT_EQ(GetMenuItemCount(host.menu_bar), 1);
        EXPECT_EQ(Shown(), std::string(kHead) + " " + c.items + " " + kOwnSheet);
    }
}

TEST_F(ChartMenus, SecondAxisSeriesAddTheirAxisTo3DBars) {
    Open(0);
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    Paint();
    Select(ChtObjSeries, 1);
    ASSERT_EQ(Set(CHT_PROP_USE_2Y_AXIS, 1), CHT_STATE_DONE); // the menu made again at once
    EXPECT_EQ(Shown(),
              std::string(kHead) + " 10003 10004 10005 (10020 10021 10022 10023) 10007 10009 10010 10011 " + kOwnSheet);
}

TEST_F(ChartMenus, OnlyAChangeOfKindRebuildsTheMenu) {
    Open(0);
    const int inserts = host.menu_requests_of(1, 1);
    Select(ChtObjTitle, 1);
    char title[] = "Sales";
    EXPECT_EQ(Set(CHT_PROP_TEXT, reinterpret_cast<intptr_t>(title)), CHT_STATE_DONE);
    EXPECT_EQ(Send(kMenuPopup, 0), 0);
    EXPECT_EQ(host.menu_requests_of(6, 1), 0);
    EXPECT_EQ(host.menu_requests_of(1, 1), inserts);

    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 13), CHT_STATE_DONE); // to a pie
    EXPECT_EQ(Send(kMenuPopup, 0), 0);
    EXPECT_EQ(host.menu_requests_of(6, 1), 1);
    EXPECT_EQ(host.menu_requests_of(1, 1), inserts + 1);
    EXPECT_EQ(GetMenuItemCount(host.menu_bar), 1);
}

TEST_F(ChartMenus, TheObjectNameFollowsTheSelection) {
    struct Case {
        int32_t style;
        uint8_t type;
        const char *name;
        intptr_t id;
    } cases[] = {
        {0, ChtObjChart, "Chart", 10050},          {0, ChtObjTitle, "Title", 10051},
        {0, ChtObjSeries, "Series", 10053},        {13, ChtObjPieSlices, "Pies", 10062},
        {41, ChtObjPieSlices, "Doughnuts", 10063},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        Select(c.type);
        char name[127] = "unread";
        intptr_t result = 0;
        EXPECT_EQ(GenPurpose(28, reinterpret_cast<intptr_t>(name), 0, &result), 0);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(result, c.id);
        EXPECT_EQ(GenPurpose(29, 0, 0, &result), 0);
        EXPECT_EQ(result, c.id);
    }
}

TEST_F(ChartMenus, ThePopupOfCommandsIsMadeAndDestroyed) {
    intptr_t result = 0;
    EXPECT_EQ(GenPurpose(19, 0, 0, &result), 0);
    HMENU popup = HMENU::FromValue(uint32_t(result));
    ASSERT_TRUE(IsMenu(popup));
    EXPECT_EQ(MenuText(popup), "10001 10013 10014");
    EXPECT_EQ(GenPurpose(27, result, 0, &result), 0);
    EXPECT_FALSE(IsMenu(popup));
}

TEST_F(ChartMenus, EditCommandStatesBySelection) {
    Open(0);
    Paint();
    struct Case {
        const char *what;
        uint8_t type;
        uint16_t index;
        uint32_t command;
        uint16_t state;
        intptr_t value;
    } cases[] = {
        {"nothing: cut", ChtObjChart, 0, kCut, 2, 0},
        {"nothing: copy", ChtObjChart, 0, kCopy, 2, 0},
        {"nothing: paste", ChtObjChart, 0, kPaste, 2, 0},
        {"nothing: clear", ChtObjChart, 0, kClear, 2, 0},
        {"series: cut", ChtObjSeries, 1, kCut, 2, 0},
        {"series: clear", ChtObjSeries, 1, kClear, 2, 1},
        {"title: clear", ChtObjTitle, 0, kClear, 2, 1},
        {"title: the edit message's number", ChtObjTitle, 0, 771, 1, 0},
        {"no command", ChtObjTitle, 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.type, c.index);
        const auto [state, value] = EditState(c.command);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(ChartMenus, AnOpenInPlaceEditMakesCutCopyAndPasteAvailable) {
    // Opened without the in-place geometry: the commands keep the edit
    // messages' numbers (768-771); the host's own ids still get the states.
    Open(2);
    ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    // The title selected by a click on it.
    const ChtRect32 title = chUnitsRectToDevice({chart->title_rect.x, chart->title_rect.y},
                                                {chart->title_rect.w, chart->title_rect.h}, chart->element_list.frame);
    const intptr_t at =
        intptr_t((uint32_t(uint16_t((title.top + title.bottom) / 2)) << 16) | uint16_t((title.left + title.right) / 2));
    EXPECT_EQ(Send(513, 0, at), 1);
    EXPECT_EQ(Send(514, 0, at), 1);
    ASSERT_EQ(chart->selected_kind, ChtObjTitle);
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(Send(kDoubleClick, 0), 1); // the whole title selected in the edit
    const HWND edit = FindWindowExA(window, HWND(), "ZSEDITD31", nullptr);
    ASSERT_TRUE(bool(edit));
    // The host's commands follow the edit's selection at its next key up.
    EXPECT_EQ(host.command_states[kCut], 3);
    SendMessageA(edit, 257, 16, 0);
    EXPECT_EQ(EditState(768), std::make_pair(uint16_t(2), intptr_t(1)));
    EXPECT_EQ(EditState(769), std::make_pair(uint16_t(2), intptr_t(1)));
    EXPECT_EQ(EditState(770), std::make_pair(uint16_t(2), intptr_t(0))); // no text to paste
    EXPECT_EQ(EditState(771), std::make_pair(uint16_t(2), intptr_t(1)));
    EXPECT_EQ(host.command_states[kCut], 2);
    EXPECT_EQ(host.command_states[kPaste], 3);
    EXPECT_EQ(host.command_states[kClear], 2);

    ASSERT_TRUE(OpenClipboard(window));
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(text), "abc", 4);
    GlobalUnlock(text);
    SetClipboardData(1, HANDLE(text));
    CloseClipboard();
    EXPECT_EQ(EditState(770), std::make_pair(uint16_t(2), intptr_t(1)));

    // While the chart's second sheet is in use, copy goes to the sheet
    // window (none runs here) instead of the edit.
    const auto clip_text = [&] {
        std::string t;
        if (!OpenClipboard(window))
            return t;
        HGLOBAL h = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value());
        if (const char *p = static_cast<const char *>(GlobalLock(h)))
            t = p;
        GlobalUnlock(h);
        CloseClipboard();
        return t;
    };
    chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET, true);
    ASSERT_EQ(chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET), 1);
    EXPECT_EQ(Send(WM_COMMAND, 769), 1);
    EXPECT_EQ(clip_text(), "abc");
    chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET, false);
    EXPECT_EQ(Send(WM_COMMAND, 769), 1);
    EXPECT_NE(clip_text(), "abc");

    // The edit ended: cut, copy and paste unavailable again, clear too for
    // a title that can be hidden.
    EXPECT_EQ(Send(8, 0), 1);
    EXPECT_FALSE(bool(FindWindowExA(window, HWND(), "ZSEDITD31", nullptr)));
    EXPECT_EQ(EditState(768), std::make_pair(uint16_t(2), intptr_t(0)));
    EXPECT_EQ(EditState(770), std::make_pair(uint16_t(2), intptr_t(0)));
    EXPECT_EQ(host.command_states[kCut], 3);
    EXPECT_EQ(host.command_states[kPaste], 3);
    EXPECT_EQ(host.command_states[kClear], 3);
}

TEST_F(ChartMenus, TheTextWalkGivesEachTextOnceInOrder) {
    char buf[300];
    std::vector<std::string> texts;
    ChtParamPropertyRecord r = NextText(buf, sizeof buf, 1);
    for (int i = 0; i < 40 && r.parameter == 1; ++i) {
        EXPECT_EQ(r.state, CHT_STATE_DONE);
        texts.push_back(buf);
        r = NextText(buf, sizeof buf);
    }
    EXPECT_EQ(r.state, CHT_STATE_DONE);
    EXPECT_EQ(r.value, 0); // the walk ended
    const std::vector<std::string> expected = {"Alpha", "Beta", "Gamma", "Q1", "Q2", "Q3", "Q4"};
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - long(expected.size()), texts.end()), expected);
    // Done: nothing more until the walk starts again.
    EXPECT_EQ(NextText(buf, sizeof buf).parameter, 0);
    r = NextText(buf, sizeof buf, 1);
    EXPECT_EQ(r.parameter, 1);
    EXPECT_EQ(std::string(buf), texts.front());
    // Any other parameter is refused.
    EXPECT_EQ(NextText(buf, sizeof buf, 2).state, CHT_STATE_UNKNOWN);

    // A series named by a single blank has no legend text to give.
    char blank[] = " ";
    ChtDataLabelRequest label = {2, 0, blank};
    ChtParamPropertyRecord set[2] = {
        {CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(&label), CHT_DATA_SERIES_LABEL, 0}, {}};
    ASSERT_EQ(host.lib().LibParamPropertySet(chart, set), CHT_LIB_OK);
    std::vector<std::string> again;
    for (r = NextText(buf, sizeof buf, 1); again.size() < 40 && r.parameter == 1; r = NextText(buf, sizeof buf))
        again.push_back(buf);
    EXPECT_EQ(again.size(), texts.size() - 1);
    EXPECT_EQ(std::find(again.begin(), again.end(), "Beta"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "Gamma"), again.end());
}

TEST_F(ChartMenus, ATooSmallRecordKeepsTheWalkAndAWriteBackReplacesTheText) {
    Select(ChtObjTitle, 1);
    char title[] = "Sales";
    ASSERT_EQ(Set(CHT_PROP_TEXT, reinterpret_cast<intptr_t>(title)), CHT_STATE_DONE);
    char buf[300];
    ChtParamPropertyRecord r = NextText(buf, 3, 1);
    EXPECT_EQ(r.state, CHT_STATE_TOO_SMALL);
    EXPECT_EQ(r.size, 256);
    r = NextText(buf, sizeof buf);
    EXPECT_EQ(r.parameter, 1);
    EXPECT_STREQ(buf, "Sales");
    // The host writes the text back through the deferred property.
    char replaced[] = "Revenue";
    ChtPropertyRecord back = {CHT_PROP_DEFERRED, 0, 0, 0, reinterpret_cast<intptr_t>(replaced)};
    ASSERT_EQ(host.lib().LibPropertySet(chart, &back), CHT_LIB_OK);
    EXPECT_EQ(back.state, CHT_STATE_DONE);
    char read[64] = {};
    ChtPropertyRecord list[2] = {{CHT_PROP_TEXT, sizeof read, 0, 0, reinterpret_cast<intptr_t>(read)}, {}};
    Select(ChtObjTitle, 1);
    ASSERT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
    EXPECT_STREQ(read, "Revenue");
}

class ChartHelp : public ChartMenus {};

TEST_F(ChartHelp, F1OpensTheTopicOfTheChartsState) {
    struct Case {
        uint16_t context;
        ULONG_PTR topic;
    } cases[] = {{0, 10}, {750, 2071}, {1200, 2121}, {109, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.context);
        chart->help_context = c.context;
        const int before = KstHelpRequestCount();
        EXPECT_EQ(Send(kKeyDown, 112), 1);
        EXPECT_EQ(KstHelpRequestCount(), before + 1);
        const KstHelpRequest last = KstLastHelpRequest();
        EXPECT_EQ(last.command, UINT(HELP_CONTEXT));
        EXPECT_EQ(last.data, c.topic);
        EXPECT_EQ(last.window, window);
        ASSERT_GE(last.file.size(), 12u);
        EXPECT_EQ(last.file.substr(last.file.size() - 12), "zchr22en.hlp");
    }
}

TEST_F(ChartHelp, ContentsOfAStandAloneChartAndF1RightAfterThem) {
    chart->host_storage = 1; // a chart kept by the host: no contents
    int before = KstHelpRequestCount();
    EXPECT_EQ(Send(kCommand, 551), 1);
    EXPECT_EQ(KstHelpRequestCount(), before);

    chart->host_storage = 0;
    chart->help_context = 750;
    EXPECT_EQ(Send(kCommand, 551), 1);
    EXPECT_EQ(KstHelpRequestCount(), before + 1);
    EXPECT_EQ(KstLastHelpRequest().data, 10u);
    EXPECT_EQ(Send(kKeyDown, 112), 1); // right after the contents: nothing
    EXPECT_EQ(KstHelpRequestCount(), before + 1);
    EXPECT_EQ(Send(kKeyDown, 112), 1);
    EXPECT_EQ(KstHelpRequestCount(), before + 2);
    EXPECT_EQ(KstLastHelpRequest().data, 2071u);
    // The last stand-alone chart going closes the viewer.
    host.Destroy(handle, chart);
    chart = nullptr;
    EXPECT_EQ(KstLastHelpRequest().command, UINT(HELP_QUIT));
}

TEST_F(ChartHelp, HelpInformationByKind) {
    struct Reply {
        HMODULE library;
        uint32_t topic;
        uint16_t command_help;
        uint16_t command_kind;
    };
    struct Case {
        int32_t style;
        int32_t kind, id;
        uint32_t topic;
        uint16_t help, command_kind;
    } cases[] = {
        {0, 4, 0, 4101, 0, 0},         {13, 4, 0, 4071, 0, 0},        {27, 4, 0, 4111, 0, 0},
        {41, 4, 0, 4001, 0, 0},        {0, 2, 10002, 10, 1002, 2002}, {0, 2, 10017, 10, 1020, 2002},
        {0, 2, 10005, 10, 1009, 2001}, {0, 2, 10500, 10, 1004, 2001}, {0, 2, 9999, 10, 0, 0},
        {0, 3, 10002, 10, 0, 0},       {0, 1, 0, 2131, 0, 0},
    };
    chart->help_context = 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.kind << " " << c.id);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        Reply reply = {};
        ChtParamPropertyRecord r[2] = {{CHT_PARAM_HELP_INFO, 0, 0, 0, reinterpret_cast<intptr_t>(&reply), c.kind, c.id},
                                       {}};
        ASSERT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
        EXPECT_EQ(r[0].state, CHT_STATE_DONE);
        EXPECT_TRUE(bool(reply.library));
        EXPECT_EQ(reply.topic, c.topic);
        EXPECT_EQ(reply.command_help, c.help);
        EXPECT_EQ(reply.command_kind, c.command_kind);
    }
}

TEST_F(ChartHelp, LanguageTextsAnswerBySizeAndBuffer) {
    // The help file's path: asked without a buffer, with exactly its length
    // (too small for the end), then with room.
    ChtPropertyRecord r[2] = {{15, 0, 0, 0, 0}, {}};
    ASSERT_EQ(host.lib().LibProperty(nullptr, r), CHT_LIB_OK);
    EXPECT_EQ(r[0].state, CHT_STATE_NO_BUFFER);
    const uint16_t needed = r[0].size;
    ASSERT_GT(needed, 12);
    std::vector<char> path(needed + 8, 'x');
    r[0] = {15, uint16_t(needed - 1), 0, 0, reinterpret_cast<intptr_t>(path.data())};
    ASSERT_EQ(host.lib().LibProperty(nullptr, r), CHT_LIB_OK);
    EXPECT_EQ(r[0].state, CHT_STATE_TOO_SMALL);
    EXPECT_EQ(r[0].size, needed);
    EXPECT_EQ(path[0], 'x');
    r[0] = {15, needed, 0, 0, reinterpret_cast<intptr_t>(path.data())};
    ASSERT_EQ(host.lib().LibProperty(nullptr, r), CHT_LIB_OK);
    EXPECT_EQ(r[0].state, CHT_STATE_DONE);
    EXPECT_EQ(std::strlen(path.data()), size_t(needed - 1));
    EXPECT_EQ(std::string(path.data()).substr(needed - 13), "zchr22en.hlp");

    // A number: its value, the state left at 1.
    r[0] = {16, 0, 0, 0, 0};
    ASSERT_EQ(host.lib().LibProperty(nullptr, r), CHT_LIB_OK);
    EXPECT_EQ(r[0].value, 1033);
    EXPECT_EQ(r[0].state, CHT_STATE_UNKNOWN);

    // Through the general-purpose request 40, with the chart.
    char text[32] = {};
    ChtParamPropertyRecord t = {17, sizeof text, 0, 0, reinterpret_cast<intptr_t>(text), 0, 0};
    intptr_t result = 0;
    EXPECT_EQ(GenPurpose(40, reinterpret_cast<intptr_t>(&t), 0, &result), 0);
    EXPECT_EQ(t.state, CHT_STATE_DONE);
    EXPECT_STREQ(text, "Chart");
    t = {13, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GenPurpose(40, reinterpret_cast<intptr_t>(&t), 0, &result), 0); // 13 only with a selector
    EXPECT_EQ(t.state, CHT_STATE_UNKNOWN);
}

} // namespace
