// The chart's menus in its host, the host's edit commands, and help.
//
// While a chart is open in place it adds a menu of its own to the host's
// menu bar (host request 65515, the menu request) and keeps the host's cut,
// copy, paste and clear commands available or not. It opens the chart help
// file at the topic that fits the chart's state and answers the host's
// requests for help topics and for a few language texts.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "platform/base/types.h"

// The menu request's record (the second argument of request 65515; the
// first is the selector).
struct ChtMenuRequest {
    uint16_t kind; // 1 the chart menu; 2 cut, 3 copy, 4 paste, 32 clear
    uint16_t reserved;
    uint32_t value;    // the menu (kind 1); the host's command id (kinds 2-32)
    const char *title; // kind 1: the menu's title (at most 256 bytes); else null
};

constexpr uint16_t CHT_MENU_KIND_CHART = 1;
constexpr uint16_t CHT_MENU_KIND_CUT = 2;
constexpr uint16_t CHT_MENU_KIND_COPY = 3;
constexpr uint16_t CHT_MENU_KIND_PASTE = 4;
constexpr uint16_t CHT_MENU_KIND_CLEAR = 32;

// Selectors of the menu request.
constexpr intptr_t CHT_MENU_INSERT = 1; // the chart menu inserted; an edit command's id asked
constexpr intptr_t CHT_MENU_AVAILABLE = 2;
constexpr intptr_t CHT_MENU_UNAVAILABLE = 3;
constexpr intptr_t CHT_MENU_REMOVE = 6;

// Bits of the menu-state word (bit 5 is the palette-refreshed mark,
// CHT_MENU_PALETTE_REFRESHED of chart/core/instance.h).
constexpr uint32_t CHT_MENU_RADAR = 0x001;
constexpr uint32_t CHT_MENU_NUMBER_GRID = 0x002;
constexpr uint32_t CHT_MENU_PIE = 0x004;
constexpr uint32_t CHT_MENU_SECOND_AXIS = 0x008;
constexpr uint32_t CHT_MENU_3D_UNSTACKED = 0x010;
constexpr uint32_t CHT_MENU_SCATTER = 0x040;
constexpr uint32_t CHT_MENU_COMBINATION = 0x080;
constexpr uint32_t CHT_MENU_3D = 0x100;
constexpr uint32_t CHT_MENU_STATE_BITS = 0x1DF; // bits 0-4 and 6-8

// Language texts of the menus.
constexpr uint32_t CHT_STR_MENU_TITLE = 10000;
constexpr uint32_t CHT_STR_OBJECT_ITEM = 999; // "%s" format of item 10003

// The menu-state bits of the current chart.
uint32_t chMenuStateBits(ChtInstance *chart);
// Creates, fills and inserts the chart menu; the insert request's answer.
intptr_t chCreateChartMenu(ChtInstance *chart);
// Fills a menu from the template of the state bits.
void chFillChartMenu(ChtInstance *chart, HMENU menu, uint32_t state);
// Removes the chart menu from the host; 1.
int32_t chRemoveChartMenu(ChtInstance *chart);
// Rebuilds the menu when the state bits changed; the changed bits.
uint32_t chUpdateChartMenu(ChtInstance *chart);

// The host's edit commands: ids asked and kept (all made unavailable);
// one command's id asked and, when the host has one, its state set;
// the state of a kept command set.
void chTakeEditCommands(ChtInstance *chart);
uint32_t chSetEditCommand(ChtInstance *chart, uint16_t kind, intptr_t state);
void chSetEditCommandState(ChtInstance *chart, uint16_t kind, int32_t available);
// The instance's kept id of an edit kind (2, 3, 4, 32); 0 for another kind.
uint16_t chEditCommandId(const ChtInstance *chart, uint16_t kind);

// The current object's menu name (at most size bytes with its end); the
// language text id it came from.
uint32_t chObjectMenuName(ChtInstance *chart, uint32_t size, char *buffer);
// The text of menu item 10003 (buffer of at least 256 bytes).
void chObjectMenuText(ChtInstance *chart, char *output, uint32_t size);
// A new pop-up menu of the chart's commands.
HMENU chCommandsPopup(ChtInstance *chart);
// A menu's items deleted, then the menu destroyed; the menu.
HMENU chDestroyMenu(HMENU menu);

// Help (menus_help.cpp). The viewer's answer, or 0.
int32_t chHelpForChart(ChtInstance *chart, uint32_t window, const char *language);
int32_t chHelpContents(ChtInstance *chart, uint32_t window, const char *language);
void chCloseHelp(ChtInstance *chart, uint32_t window, const char *language);
// The text request record (op, size, state, value) of texts 15-18.
int32_t chLanguageText(ChtPropertyRecord *request, const char *language);
int32_t chParamLanguageText(ChtParamPropertyRecord *request, const char *language);
// The help information request 13: kind in parameter, id in parameter2, the
// reply record's address in value. 0.
struct ChtHelpReply {
    HMODULE library;
    uint32_t topic;
    uint16_t command_help;
    uint16_t command_kind;
};
int32_t chHelpInfo(ChtInstance *chart, ChtParamPropertyRecord *request, const char *language);
// The help topic of a help request's kind and id (kind 1: the chart's state).
uint32_t chHelpTopic(ChtInstance *chart, int32_t kind, int32_t id);
