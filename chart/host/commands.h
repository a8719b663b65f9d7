// The chart's own menu commands (10000-10031) that the engine acts on by
// name: the chart menu's fixed items, the data-sheet commands and the
// style commands of list A. The menu templates, the selection by command
// and the help ids are tables of these numbers (menus.cpp, mouse.cpp,
// menus_help.cpp).
#pragma once

#include <cstdint>

constexpr uint32_t CHT_CMD_FIRST = 10000;
constexpr uint32_t CHT_CMD_PROPERTIES = 10001;
constexpr uint32_t CHT_CMD_STYLE = 10002;  // opens list A
constexpr uint32_t CHT_CMD_OBJECT = 10003; // the current object, by its menu name
constexpr uint32_t CHT_CMD_AXES = 10006;   // carries list B of the axes where a template says so
// The data: the chart's own data sheet window, its second window, the
// host's data range.
constexpr uint32_t CHT_CMD_DATA_SHEET = 10013;
constexpr uint32_t CHT_CMD_DATA_SHEET_SECOND = 10014;
constexpr uint32_t CHT_CMD_DATA_RANGE = 10015;
// List A: the properties palette, the chart saved as a style, the default
// style set, a style file chosen from the style directory.
constexpr uint32_t CHT_CMD_FORMAT = 10016;
constexpr uint32_t CHT_CMD_SAVE_AS_STYLE = 10017;
constexpr uint32_t CHT_CMD_SET_DEFAULT_STYLE = 10018;
constexpr uint32_t CHT_CMD_CHOOSE_STYLE_FILE = 10019;
