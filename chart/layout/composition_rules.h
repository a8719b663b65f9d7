// Chart composition rules: the table of 67 rules that measure, place or
// stretch the frame objects (title, note, legend, plot) relative to each
// other, the 135 recipes (ordered rule lists), the choice of the recipe
// from the three placement codes, and the life of the rule table.
#pragma once

#include <cstdint>

#include "chart/core/module_state.h"

// Area codes.
constexpr uint32_t CHT_AREA_FRAME = 1;
constexpr uint32_t CHT_AREA_TITLE = 2;
constexpr uint32_t CHT_AREA_NOTE = 4;
constexpr uint32_t CHT_AREA_LEGEND = 8;
constexpr uint32_t CHT_AREA_PLOT = 16;
constexpr uint32_t CHT_AREA_DATA = 32;

constexpr int32_t CHT_RULE_COUNT = 67;
constexpr int32_t CHT_RECIPE_COUNT = 135;
constexpr int32_t CHT_RECIPE_RULES = 16;
constexpr int32_t CHT_ERROR_NO_MEMORY = 333;
// The legend column of a legend placed inside the data area (bit 6 of its
// placement byte) or without text.
constexpr int32_t CHT_LEGEND_INSIDE = 8;
constexpr uint8_t CHT_LEGEND_INSIDE_BIT = 0x40;

// The constant tables (composition_tables.cpp); rule n is entry n - 1.
extern const ChtCompositionRule kChtRules[CHT_RULE_COUNT];
extern const uint8_t kChtRecipes[CHT_RECIPE_COUNT][CHT_RECIPE_RULES];

// Builds the engine's rule table from the chart heap: 0, or 333 when it
// cannot be had (no table then).
int32_t chBuildRuleTable();
int32_t chSetRecipeTable();
int32_t chFreeRuleTable();
// Rule n (1-67) of the engine's table; none without a table.
const ChtCompositionRule *chRule(int32_t n);
// The recipe row of three placement bytes (0-134).
int32_t chRecipeIndex(uint8_t note, uint8_t title, uint8_t legend, bool legend_has_text);
// The rule numbers of a row, up to the first 0; their count.
int32_t chRecipeRules(int32_t row, uint8_t out[CHT_RECIPE_RULES]);
