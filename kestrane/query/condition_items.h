// The saved forms of one condition: a field condition of the find
// assistant (by field ID) and a named condition of the query assistant (by
// table and field name), each with its operator row and operand rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/query_items.h"

// How a condition joins the ones before it.
enum : uint16_t { kConnectorFirst = 0, kConnectorAnd = 1, kConnectorOr = 2 };

class AConditionItemBase : public AQueryItem {
  public:
    using AQueryItem::AQueryItem;
    uint16_t connector = kConnectorFirst;
    uint16_t operatorIndex = 0;              // row of the operator table
    std::vector<std::string> firstOperands;  // one per filled row
    std::vector<std::string> secondOperands; // the range's second cells; empty strings elsewhere
};

// Field ID in fields[0].
class AFieldConditionItem : public AConditionItemBase {
  public:
    AFieldConditionItem() : AConditionItemBase(kQueryFieldCondition) {}
    AQueryItem *CloneVirtual() const override { return new AFieldConditionItem(*this); }
    FieldID Field() const { return fields.empty() ? kFieldNone : fields[0]; }
};

class ANamedConditionItem : public AConditionItemBase {
  public:
    ANamedConditionItem() : AConditionItemBase(kQueryNamedCondition) {}
    AQueryItem *CloneVirtual() const override { return new ANamedConditionItem(*this); }
    std::string tableName, fieldName;
};

// The description item of a find made of condition pages: the pages' saved
// forms in order (kept while the document is open) and their descriptions
// (texts, what the document file keeps).
class AConditionListItem : public AQueryItem {
  public:
    AConditionListItem() : AQueryItem(kQueryConditionTexts) {}
    AConditionListItem(const AConditionListItem &other) : AQueryItem(other) {
        for (const auto &c : other.conditions)
            conditions.emplace_back(c ? c->CloneVirtual() : nullptr);
    }
    AConditionListItem &operator=(const AConditionListItem &) = delete;
    AQueryItem *CloneVirtual() const override { return new AConditionListItem(*this); }
    std::vector<std::unique_ptr<AQueryItem>> conditions;
};
