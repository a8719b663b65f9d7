// Host messages and chart commands (messages.h).
#include "chart/host/messages.h"

#include <cstring>

#include "chart/host/chart_defaults.h"
#include "chart/host/commands.h"
#include "chart/core/property_ids.h"
#include "chart/draw/drag_geometry.h"
#include "chart/host/mouse.h"
#include "chart/core/engine.h"
#include "chart/host/dialogs.h"
#include "chart/host/paint.h"
#include "chart/host/palette_link.h"
#include "chart/host/menus.h"
#include "chart/host/seam_model.h"
#include "chart/host/text_edit.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/store/number_format.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/registry.h"
#include "platform/user/messages.h"

namespace {

constexpr uint32_t kKeyF1 = 112, kKeyF2 = 113, kKeyEscape = 27;
constexpr uint32_t kDoubleClick = 515;
constexpr uint32_t kEditNotice = 99;
constexpr uint32_t kEditNoticeHigh = 0x200;
constexpr uint32_t kHelpContents = 551;
constexpr uint32_t kFirstToolCommand = 10000, kLastToolCommand = 16000;
constexpr uint32_t kHookMenu = 2, kHookTool = 8;

constexpr uint32_t kDialogAnotherStyle = 4098;

// The on/off switches: the object whose Visible property a command sets
// (or flips), the property, and the command of the pair's other button.
enum class Action { Flip, On, Off };
struct Switch {
    uint16_t id;
    uint32_t designator;
    uint16_t property;
    Action action;
    uint16_t partner;
};
constexpr Switch kSwitches[] = {
    {10301, 0x504, CHT_PROP_VISIBLE, Action::Flip, 10302}, // the value axis's major gridlines
    {10302, 0x503, CHT_PROP_VISIBLE, Action::Flip, 10301}, // the category axis's
    {10305, 9, CHT_PROP_VISIBLE, Action::On, 10304},       // note
    {10304, 9, CHT_PROP_VISIBLE, Action::Off, 10305},
    {10307, 2, CHT_PROP_VISIBLE, Action::On, 10306}, // legend
    {10306, 2, CHT_PROP_VISIBLE, Action::Off, 10307},
    {10309, 16, CHT_PROP_TABLE_VISIBLE, Action::On, 10308}, // data table
    {10308, 16, CHT_PROP_TABLE_VISIBLE, Action::Off, 10309},
    {10310, 1, CHT_PROP_VISIBLE, Action::On, 10311}, // title
    {10311, 1, CHT_PROP_VISIBLE, Action::Off, 10310},
};

int32_t GetNumber(uint32_t designator, uint16_t id, bool *ok) {
    ChtPropRequest list[2] = {{id, 0, 0, 0, 0}, {}};
    chGetProperties(designator, list);
    *ok = list[0].state == CHT_PROP_DONE;
    return int32_t(int16_t(list[0].value & 0xFFFF));
}

void SetNumber(uint32_t designator, uint16_t id, intptr_t value) {
    ChtPropRequest list[2] = {{id, 0, 0, 0, value}, {}};
    chSetProperties(designator, list, 1);
}

void SelectTheChart() { SetNumber(CHT_DESIGNATOR_CHART, CHT_PROP_SELECTION_TYPE, 0); }

// The data sheet's window for the host window; a change of data is told.
void OpenSheet(ChtInstance *chart, int32_t second) {
    if (chRunSheetWindow(chart, chart->host_window, second) && !second) {
        chCallHost(chart, CHT_HOST_CHANGED, 0, 0);
        chart->change_counter = uint16_t(chart->change_counter + 1);
    }
}

// The chart's style file chosen from the style directory.
void ChooseStyleFile(ChtInstance *chart) {
    char directory[CHT_STYLE_PATH_BYTES] = {}, style[CHT_STYLE_PATH_BYTES] = {};
    if (!chReadRegistryString(HKEY_CURRENT_USER, CHT_STYLE_KEY, CHT_STYLE_DIRECTORY_VALUE, directory,
                              sizeof directory) ||
        !chReadRegistryString(HKEY_CURRENT_USER, CHT_STYLE_KEY, CHT_DEFAULT_STYLE_VALUE, style, sizeof style)) {
        chModuleDirectory(chModule().own_module, directory, sizeof directory);
        style[0] = 0;
    }
    chart->style_settings.dialog_subtype |= CHT_STYLE_DIALOG_BUSY;
    char name[CHT_STYLE_PATH_BYTES] = {};
    if (chChooseStyleFile(chart, directory, name) && name[0]) {
        if (!std::strchr(name, '.')) {
            char extension[16] = {};
            chLoadResString(CHT_STR_STYLE_EXTENSION, extension, sizeof extension);
            if (std::strlen(name) + std::strlen(extension) < sizeof name)
                std::strcat(name, extension);
        }
        char path[CHT_STYLE_PATH_BYTES] = {};
        if (std::strlen(directory) + std::strlen(name) < sizeof path) {
            std::strcpy(path, directory);
            std::strcat(path, name);
            std::strcpy(chart->style_settings.file_path, path);
            chWriteChartSetting(CHT_STYLE_DIRECTORY_VALUE, directory);
            chWriteChartSetting(CHT_DEFAULT_STYLE_VALUE, name);
            chPaletteNotify(chart, CHT_PROP_STYLE_FILES);
        }
    }
    chart->style_settings.dialog_subtype &= uint16_t(~CHT_STYLE_DIALOG_BUSY);
}

bool IsIntl(intptr_t text) {
    const char *s = reinterpret_cast<const char *>(text);
    return s && lstrcmpiA(s, "intl") == 0;
}

} // namespace

const ChtToolCommand chToolCommands[] = {
    {10300, CHT_TOOL_GENERAL},
    {10303, CHT_TOOL_GENERAL},
    {10335, CHT_TOOL_GENERAL},
    {10331, CHT_TOOL_GENERAL},
    {10301, CHT_TOOL_SWITCH},
    {10302, CHT_TOOL_SWITCH},
    {10311, CHT_TOOL_SWITCH},
    {10304, CHT_TOOL_SWITCH},
    {10306, CHT_TOOL_SWITCH},
    {10308, CHT_TOOL_SWITCH},
    {10310, CHT_TOOL_SWITCH},
    {10305, CHT_TOOL_SWITCH},
    {10307, CHT_TOOL_SWITCH},
    {10309, CHT_TOOL_SWITCH},
    {10312, 0},
    {10313, 1},
    {10314, 3},
    {10315, 4},
    {10321, 5},
    {10322, 6},
    {10323, 8},
    {10324, 9},
    {10340, 2},
    {10341, 7},
    {10316, 10},
    {10317, 11},
    {10318, 12},
    {10319, 13},
    {10320, 14},
    {10325, 15},
    {10326, 16},
    {10327, 17},
    {10328, 18},
    {10329, 19},
    {10330, 20},
    {10332, 21},
    {10333, 22},
    {10334, 23},
    {10338, 27},
    {10339, 26},
    {10337, 25},
    {10336, 28},
    {65535, -1},
};

int32_t chToolCommand(uint32_t command, ChtInstance *chart, uint32_t tool_window) {
    if (!chart)
        return 0;
    const ChtToolCommand *entry = nullptr;
    for (const ChtToolCommand *t = chToolCommands; t->id != 65535; ++t)
        if (t->id == command)
            entry = t;
    if (!entry)
        return 0;
    ChtChartScope scope(chart);
    if (entry->value == CHT_TOOL_GENERAL) {
        switch (command) {
        case 10300:
            SelectTheChart();
            chPaletteShow(chart);
            break;
        case 10303:
            OpenSheet(chart, 0);
            break;
        case 10331: {
            const uint8_t k = chart->kind;
            const uint16_t sub = chart->variant;
            if (sub != 20 && (k == 1 || k == 3 || sub == 2 || sub == 10 || sub == 11 || sub == 12)) {
                bool ok = false;
                const int32_t v = GetNumber(CHT_DESIGNATOR_CHART, CHT_PROP_CHART_ORIENTATION, &ok);
                if (ok)
                    SetNumber(CHT_DESIGNATOR_CHART, CHT_PROP_CHART_ORIENTATION, v ? 0 : 1);
            }
            break;
        }
        default: // 10335
            chPaletteShow(chart);
            chart->palette_flags[0] |= 0x01;
            SelectTheChart();
            break;
        }
        return 1;
    }
    if (entry->value == CHT_TOOL_SWITCH) {
        for (const Switch &s : kSwitches) {
            if (s.id != command)
                continue;
            bool ok = false;
            const int32_t now = GetNumber(s.designator, s.property, &ok);
            const int32_t next = s.action == Action::Flip ? (now ? 0 : 1) : (s.action == Action::On ? 1 : 0);
            SetNumber(s.designator, s.property, next);
            const HWND tool = HWND(tool_window);
            if (tool_window && SendMessageA(tool, CHT_TOOL_SWITCHED, command, 0) == 1)
                SendMessageA(tool, CHT_TOOL_RELEASE, s.partner, 0);
            break;
        }
        return 1;
    }
    // A chart-type preset: a refresh the palette's own request left open
    // is ended, so that the palette shows the new type.
    chart->palette_in_progress = 0;
    SetNumber(CHT_DESIGNATOR_CHART, CHT_PROP_CHART_STYLE, entry->value);
    SelectTheChart();
    return 1;
}

intptr_t chCommandHook(uint32_t, uint32_t tool_window, uint32_t kind, intptr_t, uintptr_t instance, int32_t *handled) {
    if (kind != kHookMenu && kind != kHookTool) {
        if (handled)
            *handled = 1;
        return 1;
    }
    const uint32_t command = tool_window ? uint32_t(SendMessageA(HWND(tool_window), CHT_TOOL_COMMAND_ID, 0, 0)) : 0;
    int32_t answer = 0;
    if (command >= kFirstToolCommand && command <= kLastToolCommand) {
        ChtInstance *chart = reinterpret_cast<ChtInstance *>(instance);
        ChtChartScope scope(chart);
        answer = chToolCommand(command, chart, tool_window);
    }
    if (handled)
        *handled = answer;
    return 1;
}

namespace {

// The routines that carry out the chart menu's commands.
enum class MenuRoutine : uint8_t {
    Select,       // select the command's object (mouse.h)
    DataWindow,   // the data sheet's window: answers 1 until the data window, its grid, cell
                  // editing and the sheet clipboard are built
    SecondSheet,  // the data sheet's second window: likewise
    Palette,      // the properties palette on the chart
    AnotherStyle, // the another-style dialog, then the style saved (dialogs.h)
    DefaultStyle, // the default-style dialog: answers 1 until the default chart style and the
                  // remaining dialogs are built
    StyleFile,    // the style file chooser over the style directory
};
struct MenuCommandRow {
    uint16_t first, last;
    MenuRoutine routine;
};
// Every command of the menu templates (10000-10031) and the object
// commands of the pop-ups (10050-10067), by the routine that carries it
// out; an id in no row is not the chart's and the host carries on.
constexpr MenuCommandRow kMenuCommands[] = {
    {10000, 10012, MenuRoutine::Select},
    {CHT_CMD_DATA_SHEET, CHT_CMD_DATA_SHEET, MenuRoutine::DataWindow},
    {CHT_CMD_DATA_SHEET_SECOND, CHT_CMD_DATA_SHEET_SECOND, MenuRoutine::SecondSheet},
    {CHT_CMD_DATA_RANGE, CHT_CMD_FORMAT, MenuRoutine::Palette},
    {CHT_CMD_SAVE_AS_STYLE, CHT_CMD_SAVE_AS_STYLE, MenuRoutine::AnotherStyle},
    {CHT_CMD_SET_DEFAULT_STYLE, CHT_CMD_SET_DEFAULT_STYLE, MenuRoutine::DefaultStyle},
    {CHT_CMD_CHOOSE_STYLE_FILE, CHT_CMD_CHOOSE_STYLE_FILE, MenuRoutine::StyleFile},
    {10020, 10031, MenuRoutine::Select},
    {10050, 10067, MenuRoutine::Select},
};

} // namespace

int32_t chMenuCommand(ChtInstance *chart, uint32_t command) {
    const MenuCommandRow *row = nullptr;
    for (const MenuCommandRow &r : kMenuCommands)
        if (command >= r.first && command <= r.last)
            row = &r;
    if (!row || !chart)
        return 1;
    switch (row->routine) {
    case MenuRoutine::Select:
        return chSelectByCommand(chart, command) ? 0 : 1;
    case MenuRoutine::DataWindow:
    case MenuRoutine::SecondSheet: {
        ChtChartScope scope(chart);
        OpenSheet(chart, row->routine == MenuRoutine::SecondSheet ? 1 : 0);
        return 0;
    }
    case MenuRoutine::Palette:
        chPaletteShow(chart);
        chart->palette_flags[0] |= command == CHT_CMD_DATA_RANGE ? 0x02 : 0x01;
        SelectTheChart();
        return 0;
    case MenuRoutine::AnotherStyle: {
        chCallHost(chart, CHT_HOST_DIALOG_OPENING, 0, 0);
        const bool saved = chRunStyleDialog(chart, kDialogAnotherStyle);
        chCallHost(chart, CHT_HOST_DIALOG_CLOSED, 0, 0);
        chInvalidateAndRelayout(chart, 0);
        return saved ? 0 : 1;
    }
    case MenuRoutine::DefaultStyle:
        chRunSetDefaultDialog(chart);
        return 0;
    case MenuRoutine::StyleFile:
        ChooseStyleFile(chart);
        return 0;
    }
    return 1;
}

int32_t chHandleCommand(ChtInstance *chart, const ChtMessageRecord *message, const ChtDeviceInfo *) {
    const uint32_t command = uint32_t(message->wparam & 0xFFFF);
    if (chEditCommand(chart, command))
        return 1;
    switch (command) {
    case kEditNotice:
        if ((uint32_t(message->lparam) >> 16) != kEditNoticeHigh)
            break;
        chCommitTextEdit(chart);
        return 1;
    case kHelpContents:
        if (chart->host_storage == 0)
            chHelpContents(chart, message->hwnd, chModule().host_language);
        return 1;
    default:
        break;
    }
    return chMenuCommand(chart, command) == 0 ? 1 : 0;
}

int32_t chHandleMessage(ChtInstance *chart, const ChtMessageRecord *message, const ChtDeviceInfo *device,
                        const ChtGeometry *geometry) {
    if (!chart || !message)
        return 0;
    ChtChartScope scope(chart);
    const HDC dc = device ? HDC(device->output_dc) : HDC();
    const int32_t saved = dc ? SaveDC(dc) : 0;
    chInPlaceGeometry(chart);
    int32_t handled = 0;
    switch (message->message) {
    case CHT_MSG_SIZE:
    case 276:
    case 277: {
        const ChtRect32 before = chart->chart_rect;
        if (geometry)
            chSetupGeometry(chart, device, geometry);
        chCommitTextEdit(chart);
        const ChtRect32 &after = chart->chart_rect;
        const bool same_size = after.right - after.left == before.right - before.left &&
                               after.bottom - after.top == before.bottom - before.top;
        if (same_size && (after.left != before.left || after.top != before.top) && !chart->needs_layout)
            chShiftElements(chart, after.left - before.left, after.top - before.top);
        break;
    }
    case CHT_MSG_ACTIVATE:
        if (chart->opened && chart->open_mode == 0 && chart->window_active != uint32_t(message->wparam)) {
            if (message->lparam)
                chart->second_window = uint32_t(message->lparam);
        }
        chart->window_active = uint32_t(message->wparam);
        break;
    case CHT_MSG_KILL_FOCUS:
        chEndInPlaceEdit(uint32_t(message->wparam), nullptr, 0);
        handled = 1;
        break;
    case CHT_MSG_SETTINGS:
        if (message->wparam == 0 && IsIntl(message->lparam)) {
            chIntlReset();
            handled = 1;
        }
        break;
    case CHT_MSG_KEY_DOWN:
        if (message->wparam == kKeyEscape && chDragState().state != CHT_DRAG_IDLE) {
            handled = chMouseCancel(chart);
        } else if (message->wparam == kKeyF1) {
            chHelpForChart(chart, message->hwnd, chModule().host_language);
            handled = 1;
        } else if (message->wparam == kKeyF2) {
            handled = chBeginInPlaceEdit(chart, message, device);
        }
        break;
    case CHT_MSG_CHAR:
    case kDoubleClick:
        handled = chBeginInPlaceEdit(chart, message, device);
        break;
    case CHT_MSG_COMMAND:
        handled = chHandleCommand(chart, message, device);
        break;
    case CHT_MSG_MENU_POPUP:
        chUpdateChartMenu(chart);
        break;
    case CHT_MSG_MOUSE_MOVE:
        handled = chMouseMove(chart, message);
        break;
    case CHT_MSG_CANCEL_MODE:
    case CHT_MSG_CAPTURE_CHANGED:
        handled = chMouseCancel(chart);
        break;
    case 513:
    case 516:
        handled = chMouseDown(chart, message);
        break;
    case 514:
    case 517:
        handled = chMouseUp(chart, message);
        break;
    default:
        break;
    }
    if (saved)
        RestoreDC(dc, saved);
    return int32_t(uint16_t(handled));
}
