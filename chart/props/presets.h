// Chart presets: for each chart style six fixed combinations of legend,
// gridline, label, marker, 3D and table settings, applied as a whole as
// ordinary property sets through the set dispatcher. Each setting is chosen
// by one bit of a pair of 32-bit masks; a group is a pair of masks with its
// values, taken for the set bits of the first mask from bit 31 down, then
// for those of the second. Applying a preset applies the base group (every
// style), the style's own group and the preset's row of the style's preset
// group. Property 0xA011 of the chart is the preset.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

constexpr int32_t CHT_PRESET_COUNT = 6;

// A group: the two masks and the values of their set bits (a preset group
// holds six rows, one per preset).
struct ChtPresetGroup {
    uint32_t masks[2];
    const uint8_t *values;
};

// The groups of a chart style: its own group and its preset group (either
// null when the style has none). Styles above 28 have neither.
struct ChtPresetStyle {
    const ChtPresetGroup *style_group;
    const ChtPresetGroup *preset_group;
};
ChtPresetStyle chPresetStyle(int32_t style);
// The group every style applies first.
const ChtPresetGroup *chPresetBaseGroup(void);
// The number of values one application of a group takes: its set bits.
int32_t chPresetGroupWidth(const ChtPresetGroup *group);

// Applies preset 0-5 of the chart's style to the current chart: property
// notices held back meanwhile, the sets inside one undo group when undo is
// wanted; then the number is stored. Answers CHT_PROP_DONE, or
// CHT_PROP_BAD_VALUE for a preset above 5 (nothing changes). The set
// dispatcher records no undo entry of the preset number itself: given back,
// it would apply the earlier preset over the values the group puts back.
int32_t chApplyPreset(ChtInstance *chart, int32_t preset, int32_t undo);
// The preset the chart last applied (0 after a style is applied).
int32_t chCurrentPreset(const ChtInstance *chart);
// Applies one group, its values taken from `first` on.
void chApplyPresetGroup(ChtInstance *chart, const ChtPresetGroup *group, int32_t first, int32_t undo);
// One setting, by its bit of the first mask (second_mask 0) or the second.
// With set: the value (0-255) set on its object, or on every series in use;
// answers 0. Without: the setting's value read (from the first series in
// use for a setting of every series) when the read is done, else 0. A bit
// that selects no setting does nothing and answers 0.
int32_t chApplyPresetSetting(ChtInstance *chart, int32_t bit, int32_t value, int32_t set, int32_t undo,
                             int32_t second_mask);
