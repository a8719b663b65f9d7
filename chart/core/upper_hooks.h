// What the engine's lower parts ask of its upper parts, filled once by the
// top when the module starts (chInstallUpperHooks, chart/host/upper_hooks.h).
// An empty slot does the least: nothing is read or set, no menu is made,
// no edit is committed, no dialog shows.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

struct ChtUpperHooks {
    // The property dispatchers' entries (chart/props/prop_entry.cpp), for
    // the data coupling: one record got or set for a designator.
    int32_t (*property_get)(ChtInstance *chart, ChtPropertyRecord *record, uint32_t designator);
    int32_t (*property_set)(ChtInstance *chart, ChtPropertyRecord *record, uint32_t designator, int32_t undo);
    // The chart menu made again for the chart's state (chart/host/menus.cpp).
    uint32_t (*update_chart_menu)(ChtInstance *chart);
    // The in-place text edit (chart/host/text_edit.cpp): the chart's edit
    // committed; the edit's font refreshed after a style change.
    void (*commit_text_edit)(ChtInstance *chart);
    void (*refresh_edit_font)(void);
    // The dialogs of properties 0xA50E (range options) and 0xAF04 (another
    // style; its property status) (chart/host/dialog_range.cpp,
    // dialog_style.cpp).
    int32_t (*range_options_dialog)(ChtInstance *chart);
    int32_t (*make_another_style)(ChtInstance *chart);
    // Help for the chart over a window, in a host language
    // (chart/host/menus_help.cpp), for the data sheet's help notices.
    int32_t (*help_for_chart)(ChtInstance *chart, uint32_t window, const char *language);
    // The data sheet's notices to paste data into and to load the host's
    // data into the chart's sheet (chart/host/sheet_window.cpp); 1.
    int32_t (*paste_sheet_data)(ChtInstance *chart, void *argument);
    int32_t (*load_sheet_data)(ChtInstance *chart, void *argument, int32_t second);
    // Visible of an object (type, index, item) of the current chart set to
    // the value; the second argument names the chart asking
    // (chart/props/own_set.cpp, fv_visible).
    void (*set_visible)(int32_t value, intptr_t chart, int32_t type, int32_t index, int32_t item);
};
// The table in the module state.
ChtUpperHooks &chUpperHooks();
