// The chart menu in the host's menu bar, the host's edit commands, the
// current object's menu name and the chart's pop-up of commands.
#include "chart/host/menus.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/host/commands.h"
#include "chart/core/engine.h"
#include "chart/draw/series_points.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/store/chart_style_fields.h"
#include "platform/user/menu.h"

namespace {

constexpr uint32_t kSeparator = 0xFFFFFFFFu;
constexpr uint32_t kSeparatorFlags = MF_SEPARATOR;
constexpr uint32_t kPopupFlags = MF_POPUP;

// A template's entry: a command id (or a separator), its flags, and its
// sub-list (0 none, 1 list A, 2 list B).
struct MenuEntry {
    uint32_t id;
    uint32_t flags;
    uint8_t sub;
};
constexpr uint8_t kNoSub = 0, kSubA = 1; // list B hangs under the axes item

constexpr MenuEntry kHead[] = {
    {CHT_CMD_PROPERTIES, 0, kNoSub}, {CHT_CMD_STYLE, kPopupFlags, kSubA}, {kSeparator, kSeparatorFlags, kNoSub}};
constexpr uint32_t kSubListA[] = {CHT_CMD_FORMAT, CHT_CMD_SAVE_AS_STYLE, CHT_CMD_SET_DEFAULT_STYLE,
                                  CHT_CMD_CHOOSE_STYLE_FILE};

struct Template {
    const uint32_t *ids; // behind the head; the axes item carries list B where marked
    int count;
    bool with_sub_b;
};
constexpr uint32_t kStandard[] = {10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011};
constexpr uint32_t k3D[] = {10003, 10004, 10005, 10006, 10007, 10009, 10010, 10011};
constexpr uint32_t kScatterCombination[] = {10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010};
constexpr uint32_t kRadar[] = {10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010};
constexpr uint32_t kPie[] = {10003, 10004, 10005, 10024, 10026, 10025, 10027, 10009, 10010};
constexpr uint32_t kDoughnut[] = {10003, 10004, 10005, 10028, 10029, 10025, 10030, 10009, 10010};
constexpr uint32_t kNumberGrid[] = {10003, 10004, 10010, 10011, 10012};

template <size_t N> constexpr Template Make(const uint32_t (&ids)[N], bool sub_b) { return {ids, int(N), sub_b}; }

constexpr int kTextBytes = 256;
constexpr uint32_t kNameLimit = 127;

// The object menu names by object type 0-22.
constexpr uint16_t kObjectNames[23] = {10050, 10051, 10052, 10058, 10059, 10060, 10053, 10054,
                                       10055, 10056, 10065, 10066, 10067, 10050, 10050, 10050,
                                       10057, 10057, 10057, 10057, 10057, 10050, 10061};

ChtModuleState &Module() { return chModule(); }

intptr_t MenuRequest(ChtInstance *chart, intptr_t selector, ChtMenuRequest *request) {
    return chCallHost(chart, CHT_HOST_MENUS, selector, reinterpret_cast<intptr_t>(request));
}

uint16_t *KeptId(ChtInstance *chart, uint16_t kind) {
    switch (kind) {
    case CHT_MENU_KIND_CUT:
        return &chart->edit_commands[0];
    case CHT_MENU_KIND_COPY:
        return &chart->edit_commands[1];
    case CHT_MENU_KIND_PASTE:
        return &chart->edit_commands[2];
    case CHT_MENU_KIND_CLEAR:
        return &chart->edit_commands[3];
    default:
        return nullptr;
    }
}

bool OwnSheet(const ChtInstance *chart) { return (chart->sheet_flags & CHT_SHEET_OWN_DATA) != 0; }

// Series with data plotted against the second value axis.
bool HasSecondAxisSeries(ChtInstance *chart) {
    for (int32_t s = 0; s < int32_t(chart->series.count); ++s) {
        const ChtSeriesRecord *series = chSeriesAt(chart, s);
        if (series && series->has_data && (series->attrs[0] & CHT_SERIES_SECOND_AXIS))
            return true;
    }
    return false;
}

Template Choose(const ChtInstance *chart, uint32_t state) {
    if (state & CHT_MENU_RADAR)
        return Make(kRadar, false);
    if (state & CHT_MENU_PIE)
        return chIsDoughnutChart(chart) ? Make(kDoughnut, false) : Make(kPie, false);
    if (state & CHT_MENU_NUMBER_GRID)
        return Make(kNumberGrid, false);
    if (state & (CHT_MENU_SCATTER | CHT_MENU_COMBINATION))
        return Make(kScatterCombination, true);
    if (state & CHT_MENU_3D)
        return Make(k3D, true);
    return Make(kStandard, true);
}

void ItemText(ChtInstance *chart, uint32_t id, char *text) {
    if (id == CHT_CMD_OBJECT)
        chObjectMenuText(chart, text, kTextBytes);
    else
        chLoadResString(id, text, kTextBytes);
}

void AppendItem(ChtInstance *chart, HMENU menu, uint32_t id, uint32_t flags) {
    char text[kTextBytes] = "";
    ItemText(chart, id, text);
    AppendMenuA(menu, MF_STRING | flags, id, text);
}

void AppendSubList(ChtInstance *chart, HMENU menu, uint32_t id, const uint32_t *ids, int count) {
    HMENU popup = CreatePopupMenu();
    char text[kTextBytes] = "";
    ItemText(chart, id, text);
    AppendMenuA(menu, kPopupFlags, popup.Value(), text);
    for (int i = 0; i < count; ++i)
        AppendItem(chart, popup, ids[i], 0);
}

void AppendDataItems(ChtInstance *chart, HMENU menu) {
    if (OwnSheet(chart)) {
        AppendItem(chart, menu, CHT_CMD_DATA_SHEET, 0);
        AppendItem(chart, menu, CHT_CMD_DATA_SHEET_SECOND, 0);
    } else {
        AppendItem(chart, menu, CHT_CMD_DATA_RANGE, 0);
    }
}

} // namespace

uint32_t chMenuStateBits(ChtInstance *chart) {
    uint32_t bits = 0;
    switch (chart->kind) {
    case CHT_KIND_RADAR:
        bits |= CHT_MENU_RADAR;
        break;
    case CHT_KIND_NUMBER_GRID:
        bits |= CHT_MENU_NUMBER_GRID;
        break;
    case CHT_KIND_PIE:
        bits |= CHT_MENU_PIE;
        break;
    case CHT_KIND_SCATTER:
        bits |= CHT_MENU_SCATTER;
        break;
    case CHT_KIND_COMBINATION:
        bits |= CHT_MENU_COMBINATION;
        break;
    default:
        break;
    }
    if (ch3DFlags(chart) & CHT_3D_TRUE)
        bits |= CHT_MENU_3D;
    const uint32_t others = CHT_MENU_RADAR | CHT_MENU_NUMBER_GRID | CHT_MENU_PIE | CHT_MENU_SCATTER;
    if (!(bits & others)) {
        if (HasSecondAxisSeries(chart))
            bits |= CHT_MENU_SECOND_AXIS;
        if ((bits & CHT_MENU_3D) && !(chChartFlags(chart) & CHT_FLAGS_STACKING))
            bits |= CHT_MENU_3D_UNSTACKED;
    }
    return bits;
}

void chFillChartMenu(ChtInstance *chart, HMENU menu, uint32_t state) {
    const Template t = Choose(chart, state);
    for (const MenuEntry &e : kHead) {
        if (e.id == kSeparator)
            AppendMenuA(menu, kSeparatorFlags, 0, nullptr);
        else if (e.sub == kSubA)
            AppendSubList(chart, menu, e.id, kSubListA, int(sizeof kSubListA / sizeof kSubListA[0]));
        else
            AppendItem(chart, menu, e.id, e.flags);
    }
    for (int i = 0; i < t.count; ++i) {
        const uint32_t id = t.ids[i];
        if (id == CHT_CMD_AXES && t.with_sub_b) {
            uint32_t sub_b[4] = {10020, 10021, 0, 0};
            int n = 2;
            if (state & CHT_MENU_SECOND_AXIS)
                sub_b[n++] = 10022;
            if (state & CHT_MENU_3D_UNSTACKED)
                sub_b[n++] = 10023;
            AppendSubList(chart, menu, id, sub_b, n);
        } else {
            AppendItem(chart, menu, id, 0);
        }
    }
    AppendMenuA(menu, kSeparatorFlags, 0, nullptr);
    AppendDataItems(chart, menu);
}

intptr_t chCreateChartMenu(ChtInstance *chart) {
    HMENU menu = CreatePopupMenu();
    chart->host_menu = menu.Value();
    const uint32_t state = chMenuStateBits(chart);
    chart->menu_state = (chart->menu_state & ~CHT_MENU_STATE_BITS) | state;
    chFillChartMenu(chart, menu, state);
    Module().menu_inserted = 1;
    char title[kTextBytes] = "";
    chLoadResString(CHT_STR_MENU_TITLE, title, kTextBytes);
    ChtMenuRequest request = {CHT_MENU_KIND_CHART, 0, menu.Value(), title};
    return MenuRequest(chart, CHT_MENU_INSERT, &request);
}

int32_t chRemoveChartMenu(ChtInstance *chart) {
    if (chart->host_menu) {
        ChtMenuRequest request = {CHT_MENU_KIND_CHART, 0, chart->host_menu, nullptr};
        MenuRequest(chart, CHT_MENU_REMOVE, &request);
        // Out of the host's bar the menu is nobody's: it goes with its
        // pop-ups.
        HMENU menu = HMENU::FromValue(chart->host_menu);
        if (IsMenu(menu))
            DestroyMenu(menu);
        chart->host_menu = 0;
        chart->menu_state &= ~uint32_t(0x1FF);
    }
    Module().menu_inserted = 0;
    return 1;
}

uint32_t chUpdateChartMenu(ChtInstance *chart) {
    const uint32_t changed = (chMenuStateBits(chart) ^ chart->menu_state) & CHT_MENU_STATE_BITS;
    if (changed && chart->host_menu && Module().menu_inserted) {
        chRemoveChartMenu(chart);
        chCreateChartMenu(chart);
    }
    chart->menu_state &= ~CHT_MENU_PALETTE_REFRESHED;
    return changed;
}

uint32_t chSetEditCommand(ChtInstance *chart, uint16_t kind, intptr_t state) {
    ChtMenuRequest request = {kind, 0, 0, nullptr};
    const uint32_t id = uint32_t(MenuRequest(chart, CHT_MENU_INSERT, &request)) & 0xFFFF;
    if (id) {
        request.value = id;
        MenuRequest(chart, state, &request);
    }
    return id;
}

void chTakeEditCommands(ChtInstance *chart) {
    for (uint16_t kind : {CHT_MENU_KIND_CUT, CHT_MENU_KIND_COPY, CHT_MENU_KIND_PASTE, CHT_MENU_KIND_CLEAR})
        *KeptId(chart, kind) = uint16_t(chSetEditCommand(chart, kind, CHT_MENU_UNAVAILABLE));
}

void chSetEditCommandState(ChtInstance *chart, uint16_t kind, int32_t available) {
    const uint16_t *id = KeptId(chart, kind);
    if (!id || !*id)
        return;
    ChtMenuRequest request = {kind, 0, *id, nullptr};
    MenuRequest(chart, available ? CHT_MENU_AVAILABLE : CHT_MENU_UNAVAILABLE, &request);
}

uint16_t chEditCommandId(const ChtInstance *chart, uint16_t kind) {
    const uint16_t *id = KeptId(const_cast<ChtInstance *>(chart), kind);
    return id ? *id : 0;
}

uint32_t chObjectMenuName(ChtInstance *chart, uint32_t size, char *buffer) {
    const uint32_t type = chDesignatorType(chSelectionDesignator(chart));
    uint32_t id = 10050;
    if (type < sizeof kObjectNames / sizeof kObjectNames[0])
        id = kObjectNames[type];
    else if (type >= 23 && type <= 25)
        id = chIsDoughnutChart(chart) ? 10063 : 10062;
    else if (type >= 64 && type <= 104)
        id = 10064;
    if (buffer && size)
        chLoadResString(id, buffer, int32_t(size));
    return id;
}

void chObjectMenuText(ChtInstance *chart, char *output, uint32_t size) {
    if (!output || !size)
        return;
    output[0] = 0;
    char name[kNameLimit + 1] = "";
    chObjectMenuName(chart, sizeof name, name);
    char format[kTextBytes] = "";
    chLoadResString(CHT_STR_OBJECT_ITEM, format, kTextBytes);
    // The format's first "%s" takes the name; nothing else of the text is
    // read as a conversion.
    std::string text(format);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(output, text.data(), n);
    output[n] = 0;
}

HMENU chCommandsPopup(ChtInstance *chart) {
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return menu;
    AppendItem(chart, menu, CHT_CMD_PROPERTIES, 0);
    AppendDataItems(chart, menu);
    return menu;
}

HMENU chDestroyMenu(HMENU menu) {
    if (!IsMenu(menu))
        return menu;
    while (DeleteMenu(menu, 0, MF_BYPOSITION)) {
    }
    DestroyMenu(menu);
    return menu;
}
