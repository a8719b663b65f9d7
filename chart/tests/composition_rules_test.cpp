// Composition rules: the tables, the choice of the recipe, the rule table's
// life with the first instance.
#include <gtest/gtest.h>

#include <vector>

#include "chart/core/module_state.h"
#include "chart/layout/composition_rules.h"
#include "chart/tests/engine_fixture.h"

TEST(ChartComposition, ANewChartsRecipe) {
    const int32_t row = chRecipeIndex(6, 1, 4, true);
    EXPECT_EQ(row, 58);
    uint8_t rules[CHT_RECIPE_RULES];
    const int32_t n = chRecipeRules(row, rules);
    EXPECT_EQ(std::vector<uint8_t>(rules, rules + n),
              (std::vector<uint8_t>{65, 59, 63, 22, 4, 9, 36, 39, 54, 50, 58, 1, 19, 13}));
    // The rules it measures and places with.
    EXPECT_EQ(kChtRules[65 - 1].references, 16383u); // title within 50 % ...
    EXPECT_EQ(kChtRules[65 - 1].margin, 6553u);      // ... by 20 %
    EXPECT_EQ(kChtRules[63 - 1].margin, 13106u);     // legend 50 % by 40 %
    EXPECT_EQ(kChtRules[22 - 1].operation, 0x212u);  // title top at the frame's top
    EXPECT_EQ(kChtRules[22 - 1].margin, 655u);       // plus 2 %
    EXPECT_EQ(kChtRules[58 - 1].operation, 0x5u);    // lay the plot out
}

TEST(ChartComposition, RecipeChoice) {
    // Bit 6 or no legend text: column 8 whatever the code.
    EXPECT_EQ(chRecipeIndex(6, 1, 4 | CHT_LEGEND_INSIDE_BIT, true), 1 * 45 + 1 * 9 + 8);
    EXPECT_EQ(chRecipeIndex(6, 1, 2, false), 1 * 45 + 1 * 9 + 8);
    // Codes out of range fall back to the centre choices and the right.
    EXPECT_EQ(chRecipeIndex(2, 6, 9, true), chRecipeIndex(6, 1, 4, true));
    EXPECT_EQ(chRecipeIndex(7, 4, 0x48, true), 134);
    EXPECT_EQ(chRecipeIndex(5, 0, 0, true), 0);
    // Every row is reachable, its rules are rule numbers, and a row runs
    // the plot's layout (rule 58).
    std::vector<bool> seen(CHT_RECIPE_COUNT);
    for (uint8_t note : {5, 6, 7})
        for (uint8_t title = 0; title <= 4; ++title)
            for (uint8_t legend = 0; legend <= 8; ++legend)
                seen[size_t(chRecipeIndex(note, title, legend == 8 ? 0x40 : legend, true))] = true;
    for (int32_t row = 0; row < CHT_RECIPE_COUNT; ++row) {
        EXPECT_TRUE(seen[size_t(row)]) << row;
        uint8_t rules[CHT_RECIPE_RULES];
        const int32_t n = chRecipeRules(row, rules);
        bool plot = false;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_GE(rules[i], 1);
            EXPECT_LE(rules[i], CHT_RULE_COUNT);
            plot = plot || rules[i] == 58;
        }
        EXPECT_TRUE(plot) << row;
    }
}

namespace {
class CompositionTable : public charttest::EngineParts {};
} // namespace

TEST_F(CompositionTable, BuiltOnceAndFreed) {
    EXPECT_EQ(chRule(1), nullptr);
    ASSERT_EQ(chBuildRuleTable(), 0);
    chSetRecipeTable();
    ASSERT_NE(chRule(67), nullptr);
    EXPECT_EQ(chRule(67)->margin, 9830u);
    EXPECT_EQ(chRule(0), nullptr);
    EXPECT_EQ(chRule(68), nullptr);
    EXPECT_NE(chModule().engine.recipe_table, nullptr);
    chFreeRuleTable();
    EXPECT_EQ(chRule(1), nullptr);
}
