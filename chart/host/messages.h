// Host messages and chart commands: the window messages LibMessage passes
// on, the commands of the host's menus and tool bar (as command messages or
// through the command hook LibOpen installs), the tool-bar table of general
// commands, on/off switches and chart-type presets, and the style-file
// commands with their registry settings.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Window messages the chart takes.
constexpr uint32_t CHT_MSG_SIZE = 5;
constexpr uint32_t CHT_MSG_ACTIVATE = 6;
constexpr uint32_t CHT_MSG_KILL_FOCUS = 8;
constexpr uint32_t CHT_MSG_SETTINGS = 26;
constexpr uint32_t CHT_MSG_KEY_DOWN = 256;
constexpr uint32_t CHT_MSG_CHAR = 258;
constexpr uint32_t CHT_MSG_COMMAND = 273;
constexpr uint32_t CHT_MSG_MENU_POPUP = 279;
constexpr uint32_t CHT_MSG_MOUSE_MOVE = 512;
constexpr uint32_t CHT_MSG_CANCEL_MODE = 31;
constexpr uint32_t CHT_MSG_CAPTURE_CHANGED = 533;

// Messages the engine sends the host's tool window: the command id of the
// pressed tool, a switch's tool pressed (1: release its partner), a tool
// released.
constexpr uint32_t CHT_TOOL_COMMAND_ID = 1038;
constexpr uint32_t CHT_TOOL_SWITCHED = 1040;
constexpr uint32_t CHT_TOOL_RELEASE = 1042;

// One entry of the tool-bar command table: a general command (-1), an
// on/off switch (-2) or the chart-type preset to apply.
constexpr int32_t CHT_TOOL_GENERAL = -1;
constexpr int32_t CHT_TOOL_SWITCH = -2;
struct ChtToolCommand {
    uint16_t id;
    int32_t value;
};
// The table, ended by id 65535 with value -1.
extern const ChtToolCommand chToolCommands[];

// The work of LibMessage: the handled flag (16 bits).
int32_t chHandleMessage(ChtInstance *chart, const ChtMessageRecord *message, const ChtDeviceInfo *device,
                        const ChtGeometry *geometry);
// A command of the chart menu, carried out by the routine its row of the
// table beside it names (messages.cpp); 0 when the command was taken, 1
// when it is not the chart's.
int32_t chMenuCommand(ChtInstance *chart, uint32_t command);
// Command messages (273): the handled flag.
int32_t chHandleCommand(ChtInstance *chart, const ChtMessageRecord *message, const ChtDeviceInfo *device);
// A tool-bar command: 1 when the table has it and it was carried out.
int32_t chToolCommand(uint32_t command, ChtInstance *chart, uint32_t tool_window);

// The chart command hook the host installs at LibOpen.
intptr_t chCommandHook(uint32_t window, uint32_t tool_window, uint32_t kind, intptr_t reserved, uintptr_t instance,
                       int32_t *handled);
