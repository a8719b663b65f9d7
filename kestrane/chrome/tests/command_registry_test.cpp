// The program's commands within the user's reach: every command the
// running program handles has a place (a menu model's entry, a context
// menu's, a key, an icon-bar button, a status pane's list, a documented
// gesture) or is listed as internal with its reason; every entry of every
// menu model is handled.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_items.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/program/command_places.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/res/resource.h"
#include "platform/user/accel.h"
#include "platform/user/menu.h"

namespace {

// The menu models of the language module that carry commands (the typed
// icons' and sort orders' models carry icon numbers).
constexpr uint16_t kCommandModels[] = {
    IDR_MENU_DEFAULT,
    IDR_MENU_ALTERNATE,
    IDR_ACTION_BAR_DOCK_MENU,
    IDR_CONTEXT_NO_VIEW,
    IDR_CONTEXT_FORM_OBJECT,
    IDR_CONTEXT_GRID,
    IDR_CONTEXT_WORKSHEET,
    IDR_CONTEXT_DESIGN_CHART,
    IDR_CONTEXT_LABELS_SELECTION,
    IDR_CONTEXT_LABELS,
    IDR_CONTEXT_PAGES_SELECTION,
    IDR_CONTEXT_CHART_SELECTION,
    IDR_CONTEXT_CHART,
    IDR_CONTEXT_PAGES,
    IDR_CONTEXT_COLUMNS_SELECTION,
    IDR_CONTEXT_COLUMNS,
    IDR_CONTEXT_REPORT_SELECTION,
    IDR_CONTEXT_DESIGN,
    IDR_CONTEXT_DESIGN_SELECTION,
    IDR_CONTEXT_FORM,
    IDR_CONTEXT_CHART_EDIT,
    IDR_CONTEXT_LABELS_EDIT,
    IDR_CONTEXT_PANEL_SELECTION,
    IDR_CONTEXT_PAGES_EDIT,
    IDR_CONTEXT_COLUMNS_EDIT,
    IDR_CONTEXT_REPORT_AREA,
    IDR_CONTEXT_REPORT_EDIT,
    IDR_CONTEXT_REPEATING_PANEL,
    IDR_CONTEXT_FORM_EDIT,
};

// Ids that only open a submenu.
bool IsSubmenuId(int32_t id) {
    return id == IDM_ORDINARY_MENU || id == IDM_WINDOW_MENU || id == IDM_RECENT_MENU || id == IDM_VIEWS ||
           id == IDM_MACROS_MENU || id == IDM_VIEW_MENU || id == IDM_ROUTING_MENU;
}

void CollectEntries(const AMenuList &list, uint16_t model, std::map<int32_t, uint16_t> *entries) {
    for (size_t i = 0; i < list.GetCount(); ++i) {
        AMenuItem *item = list.FindIndex(i);
        const int32_t id = item->GetCommandId();
        if (auto *sub = dynamic_cast<ASubMenu *>(item); sub && sub->subList)
            CollectEntries(*sub->subList, model, entries);
        if (id != IDM_SEPARATOR && id != 0 && !IsSubmenuId(id))
            entries->emplace(id, model);
    }
}

// Every command entry of the models: id -> the first model that has it.
std::map<int32_t, uint16_t> ModelEntries() {
    std::map<int32_t, uint16_t> entries;
    for (uint16_t model : kCommandModels) {
        AMenuList list;
        EXPECT_TRUE(list.LoadMenu(model)) << model;
        CollectEntries(list, model, &entries);
    }
    return entries;
}

void CollectMenu(HMENU menu, std::set<UINT> *ids) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i))
            CollectMenu(sub, ids);
        else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != UINT(-1))
            ids->insert(id);
    }
}

// The places besides the models: the start-up bar, the keys, the icon bars'
// buttons, the mode pane's list and what every context menu gets inserted.
std::set<UINT> OtherPlaces() {
    std::set<UINT> ids;
    const HMODULE module = AppState().languageModule;
    if (HMENU bar = LoadMenuA(module, MAKEINTRESOURCEA(IDM_MAIN_MENU))) {
        CollectMenu(bar, &ids);
        DestroyMenu(bar);
    }
    if (HACCEL keys = LoadAcceleratorsA(module, MAKEINTRESOURCEA(IDA_PROGRAM_KEYS))) {
        std::vector<ACCEL> table(size_t(CopyAcceleratorTableA(keys, nullptr, 0)));
        CopyAcceleratorTableA(keys, table.data(), int(table.size()));
        for (const ACCEL &a : table)
            ids.insert(a.cmd);
    }
    // The icon bars' button table: rows of 28 bytes, the command first, a
    // row with command 0 last.
    constexpr size_t kRow = 28;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_ICON_BUTTONS), RT_RCDATA)) {
        const auto *bytes = static_cast<const uint8_t *>(LockResource(LoadResource(module, found)));
        const size_t size = SizeofResource(module, found);
        for (size_t at = 0; bytes && at + kRow <= size; at += kRow) {
            const UINT id = UINT(bytes[at] | bytes[at + 1] << 8);
            if (!id)
                break;
            ids.insert(id);
        }
    }
    for (UINT id : {IDM_DESIGN_MODE, IDM_BROWSE_MODE, IDM_PREVIEW_MODE, IDM_FIND})
        ids.insert(id); // the mode pane's list
    for (UINT id : {IDM_CUT, IDM_COPY, IDM_PASTE})
        ids.insert(id); // inserted into every context menu
    for (UINT id : {IDM_VALUE_LIST, IDM_CHECK_BOXES, IDM_RADIO_BUTTONS, IDM_FIELD_BOX})
        ids.insert(id); // a field box's value list and presentations in its context menu
    for (UINT id = IDM_RECENT_FIRST; id <= IDM_RECENT_LAST; ++id)
        ids.insert(id); // the File menu's recent files
    for (UINT id = IDM_VIEW_BASE + 1; id <= IDM_VIEW_LAST; ++id)
        ids.insert(id); // the Views submenu
    for (UINT id = IDM_ZOOM_LEVEL_FIRST; id <= IDM_ZOOM_LEVEL_LAST; ++id)
        ids.insert(id);         // the zoom pane's list
    ids.insert(IDM_MACRO_MORE); // the last entry of a full macro submenu
    return ids;
}

bool IsInternal(UINT id) {
    size_t count = 0;
    const InternalCommand *table = InternalCommands(&count);
    for (size_t i = 0; i < count; ++i)
        if (id >= table[i].first && id <= table[i].last)
            return true;
    return false;
}

using CommandRegistryTest = winmgr_test::RunningProgramTest;

TEST_F(CommandRegistryTest, EveryHandledCommandHasAPlaceOrIsInternalWithAReason) {
    const std::map<int32_t, uint16_t> entries = ModelEntries();
    const std::set<UINT> places = OtherPlaces();
    std::vector<UINT> unreachable;
    for (UINT id = kCommandRangeFirst; id <= kCommandRangeLast; ++id) {
        const CommandEntry *entry = FindCommand(id);
        if (!entry || !entry->handler || IsSubmenuId(int32_t(id)))
            continue;
        if (!entries.count(int32_t(id)) && !places.count(id) && !IsInternal(id))
            unreachable.push_back(id);
    }
    std::string list;
    for (UINT id : unreachable)
        list += " " + std::to_string(id);
    EXPECT_TRUE(unreachable.empty()) << "handled but in no menu, key, bar or internal table:" << list;
    // Every internal row says why.
    size_t count = 0;
    const InternalCommand *table = InternalCommands(&count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_LE(table[i].first, table[i].last);
        EXPECT_GT(std::strlen(table[i].reason), 10u) << table[i].first;
    }
}

TEST_F(CommandRegistryTest, EveryEntryOfEveryMenuModelIsHandled) {
    std::vector<std::string> dead;
    for (const auto &[id, model] : ModelEntries()) {
        const CommandEntry *entry = id > 0 ? FindCommand(UINT(id)) : nullptr;
        // Ids outside the checked range run without an entry only where the
        // frame has its own handler; the models carry none of those.
        if (!entry || !entry->handler)
            dead.push_back(std::to_string(id) + " (model " + std::to_string(model) + ")");
    }
    std::string list;
    for (const std::string &d : dead)
        list += " " + d;
    EXPECT_TRUE(dead.empty()) << "menu entries nothing handles:" << list;
}

// The commands the open chart's component carries out itself are
// unavailable to the program; their neighbours keep the default answer.
TEST_F(CommandRegistryTest, TheChartComponentsOwnCommandsAreUnavailable) {
    for (UINT id : {10301u, 10312u, 10316u, 10317u, 10319u, 10321u, 10328u, 10330u}) {
        EXPECT_EQ(IsCommandAvailable(id), 0) << id;
        EXPECT_FALSE(RunCommand(id, 0)) << id;
    }
    for (UINT id : {10300u, 10302u, 10331u})
        EXPECT_EQ(IsCommandAvailable(id), 1) << id;
}

} // namespace
