// Composition rules (composition_rules.h): the rule table's life and the
// choice of the recipe.
#include "chart/layout/composition_rules.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"

namespace {

constexpr uint8_t kPlacementMask = 0x0F;
constexpr uint8_t kNoteFirst = 5; // bottom left, centre, right: selections 0-2
constexpr uint8_t kNoteLast = 7;
constexpr int32_t kNoteCentre = 1;
constexpr uint8_t kTitleLast = 4;
constexpr int32_t kTitleCentre = 1;
constexpr uint8_t kLegendLast = 7;
constexpr int32_t kLegendRight = 4;
constexpr int32_t kPerNote = 45;
constexpr int32_t kPerTitle = 9;

} // namespace

int32_t chBuildRuleTable() {
    ChtEngineState &e = chModule().engine;
    if (e.rule_table)
        return 0;
    auto *table = static_cast<ChtCompositionRule *>(chMEM_ALLOC(sizeof kChtRules));
    if (!table) {
        e.last_alloc_error = CHT_ERROR_NO_MEMORY;
        return CHT_ERROR_NO_MEMORY;
    }
    std::memcpy(table, kChtRules, sizeof kChtRules);
    e.rule_table = table;
    return 0;
}

int32_t chSetRecipeTable() {
    chModule().engine.recipe_table = &kChtRecipes[0][0];
    return 0;
}

int32_t chFreeRuleTable() {
    ChtEngineState &e = chModule().engine;
    chMEM_FREE(e.rule_table);
    e.rule_table = nullptr;
    e.recipe_table = nullptr;
    return 0;
}

const ChtCompositionRule *chRule(int32_t n) {
    const ChtCompositionRule *table = chModule().engine.rule_table;
    if (!table || n < 1 || n > CHT_RULE_COUNT)
        return nullptr;
    return &table[n - 1];
}

int32_t chRecipeIndex(uint8_t note, uint8_t title, uint8_t legend, bool legend_has_text) {
    const uint8_t np = note & kPlacementMask, tp = title & kPlacementMask, lp = legend & kPlacementMask;
    const int32_t n = np >= kNoteFirst && np <= kNoteLast ? np - kNoteFirst : kNoteCentre;
    const int32_t t = tp <= kTitleLast ? tp : kTitleCentre;
    int32_t g;
    if ((legend & CHT_LEGEND_INSIDE_BIT) || !legend_has_text)
        g = CHT_LEGEND_INSIDE;
    else
        g = lp <= kLegendLast ? lp : kLegendRight;
    return n * kPerNote + t * kPerTitle + g;
}

int32_t chRecipeRules(int32_t row, uint8_t out[CHT_RECIPE_RULES]) {
    if (row < 0 || row >= CHT_RECIPE_COUNT)
        return 0;
    int32_t n = 0;
    while (n < CHT_RECIPE_RULES && kChtRecipes[row][n]) {
        out[n] = kChtRecipes[row][n];
        ++n;
    }
    return n;
}
