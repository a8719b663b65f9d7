// What the pages may take from a stored item: as many rows as every array
// the rows index holds, a count item's values in range.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrane/query/stored_page_items.h"

namespace stored_page_items_test {

std::unique_ptr<AQueryItem> Item(uint16_t tag) { return std::unique_ptr<AQueryItem>(NewQueryItem(tag)); }

TEST(StoredPageItems, RowsAreThoseEveryArrayHolds) {
    const struct {
        uint16_t tag;
        size_t texts, texts2, words, kinds, fields, text;
        size_t rows;
    } cases[] = {
        {kQueryLinks, 8, 0, 0, 2, 0, 0, 2},
        {kQueryLinks, 7, 0, 0, 2, 0, 0, 1},
        {kQueryLinks, 8, 0, 0, 1, 0, 0, 1},
        {kQueryFields, 3, 2, 0, 0, 0, 0, 2},
        {kQuerySort, 3, 3, 1, 0, 0, 0, 1},
        {kQueryFindFields, 0, 0, 0, 0, 3, 0, 3},
        {kQueryFindCount, 0, 0, 0, 0, 0, 0, 0},
        {kQueryFindCount, 0, 0, 0, 0, 2, 0, 1},
        {kQueryFindConditions, 0, 0, 0, 0, 0, 10, 1},
        {kQueryFindConditions, 0, 0, 0, 0, 0, 1024, 0},
        {kQueryFindConditions, 0, 0, 0, 0, 0, 0, 0},
        {kQueryFindFormula, 0, 0, 0, 0, 0, 5000, 1},
        {kQueryNamedCondition, 4, 0, 0, 0, 0, 0, 4},
        {kQueryTables, 5, 5, 5, 5, 5, 5, 0},
    };
    for (const auto &c : cases) {
        auto item = Item(c.tag);
        item->texts.resize(c.texts);
        item->texts2.resize(c.texts2);
        item->words.resize(c.words);
        item->kinds.resize(c.kinds);
        item->fields.resize(c.fields);
        item->text.assign(c.text, 'x');
        EXPECT_EQ(StoredItemRows(*item), c.rows) << "tag " << c.tag << " texts " << c.texts << " text " << c.text;
    }
}

TEST(StoredPageItems, ACountItemsValuesAreKeptInRange) {
    const struct {
        uint8_t choice;
        int32_t value;
        bool read;
        int32_t kept;
    } cases[] = {
        {0, 5, true, 5},  {0, 0, true, 1},   {2, -9, true, 1},  {1, 150, true, 100},
        {3, -1, true, 0}, {1, 40, true, 40}, {4, 10, false, 0}, {255, 10, false, 0},
    };
    for (const auto &c : cases) {
        auto item = Item(kQueryFindCount);
        item->choice = c.choice;
        item->value = c.value;
        StoredCount count;
        EXPECT_EQ(ReadStoredCount(*item, &count), c.read) << int(c.choice);
        if (c.read) {
            EXPECT_EQ(count.value, c.kept) << int(c.choice) << " " << c.value;
            EXPECT_EQ(count.field, 0u);
        }
    }
    StoredCount count;
    EXPECT_FALSE(ReadStoredCount(*Item(kQueryFindFields), &count));
}

} // namespace stored_page_items_test
