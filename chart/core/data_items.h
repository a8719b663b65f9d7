// Data items: the numbers by which the engine, the data sheet and the host
// name each piece of a chart's data (a series' values, its name, a line of
// the title, the category labels). A cell is an item and an index along it.
#pragma once

#include <cstdint>

// The values of series 1-30 (item = first + series number).
constexpr uint32_t CHT_ITEM_SERIES_FIRST = 1;
// The names of series 1-30 (item = names + series number - 1).
constexpr uint32_t CHT_ITEM_SERIES_NAMES = 121;
// A pie chart's items of series a: values a + 1, names a + 31, colours
// a + 61, labels a + 91. A pie's own other-slice text (item = this + pie number).
constexpr uint32_t CHT_ITEM_PIE_OWN_OTHER = 151;
// The title's and the note's three lines (item = first + line - 1).
constexpr uint32_t CHT_ITEM_TITLE_LINES = 211;
constexpr uint32_t CHT_ITEM_NOTE_LINES = 214;
// The pies' templates of the other slice and of the subtitle's total.
constexpr uint32_t CHT_ITEM_PIE_OTHER_TEMPLATE = 229;
constexpr uint32_t CHT_ITEM_PIE_TOTAL_TEMPLATE = 230;
// The category labels (or, on a scatter chart, the X values).
constexpr uint32_t CHT_ITEM_CATEGORIES = 233;
// The host's range being tried, and its whole range.
constexpr uint32_t CHT_ITEM_TRIAL_RANGE = 254;
constexpr uint32_t CHT_ITEM_WHOLE_RANGE = 255;
