// Query items: the parts of a stored query definition a table or a find
// keeps (field lists, conditions, SQL texts, ...). Each item knows its tag,
// copies itself and checks itself after a change of the join's structure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

// Tags of the query-item classes.
enum QueryItemTag : uint16_t {
    kQueryConditionTexts = 0,
    kQueryFindDuplicates = 1,
    kQueryFindFields = 2,
    kQueryFindCount = 3,
    kQueryFindFormula = 4,
    kQueryFindConditions = 5,
    kQueryFindSql = 6,
    kQueryTableSort = 7,
    kQueryTextList = 8,
    kQueryLinks = 9,
    kQueryFields = 10,
    kQueryTables = 11,
    kQuerySort = 12,
    kQueryDefinition = 13,
    kQueryFieldCondition = 14,
    kQueryNamedCondition = 15,
    kQueryText = 16,
    kQueryTagCount = 17,
};

// Maps a FieldID of the join before a change to the one after it; kFieldNone
// when the field is gone.
using FieldIdMapper = FieldID (*)(FieldID old, void *context);

// One query item. Which members an item uses depends on its tag (see the
// table in query_items.cpp); the rest stay empty. The stored form is the
// document file's (it writes and reads these members).
class AQueryItem {
  public:
    explicit AQueryItem(QueryItemTag tag) : tag_(tag) {}
    virtual ~AQueryItem() = default;
    QueryItemTag Tag() const { return tag_; }
    virtual AQueryItem *CloneVirtual() const { return new AQueryItem(*this); }
    // After a join change: mode 1 remaps the item's fields through the
    // mapper (false when one cannot be mapped), mode 2 drops what is no
    // longer usable (false when the item became empty and should go).
    virtual bool CheckJoinChange(AJoin *join, int32_t mode, FieldIdMapper map, void *context);

    std::vector<FieldID> fields;     // 1, 2, 3, 10, 12, 14: field IDs
    std::vector<uint32_t> words;     // 9, 11, 12: word arrays (links: pairs; sort: directions)
    std::vector<uint32_t> words2;    // 11: the second word array
    std::vector<uint16_t> kinds;     // 11: table kinds
    std::vector<std::string> texts;  // 0, 8, 11 (paths), 15: texts
    std::vector<std::string> texts2; // 11: table names
    std::string text;                // 4, 5 (formula text), 6, 13, 16 (SQL text), 7 (sort key text)
    uint32_t flag = 0;               // 1 flag, 6 reference to the conditions item, 16 edited flag
    uint8_t choice = 0;              // 3
    int32_t value = 0;               // 3
    TableID table = 0;               // 7

  private:
    QueryItemTag tag_;
};

// A new item of the tag; null for an unknown tag.
AQueryItem *NewQueryItem(uint16_t tag);
// Deletes an item (null allowed).
void DeleteQueryItem(AQueryItem *item);
