// Turns the state of a condition page (table, field, operator, the rows of
// the value grid in use, the connector) into an SQL search condition, a
// description sentence, a saved condition item, or a condition written into
// the find being edited. The builder writes text only; it never reads data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrane/query/condition_items.h"
#include "kestrane/query/condition_ops.h"
#include "kestrane/query/sql_names.h"
#include "zvsqry01/join.h"

// The outputs, by kind.
enum ConditionTextKind : int32_t {
    kConditionSql = 0,         // search condition of a WHERE clause
    kConditionDescription = 1, // the sentence under the page
    kConditionFieldItem = 2,   // AFieldConditionItem
    kConditionFind = 3,        // written into the find being edited
    kConditionNamedItem = 4,   // ANamedConditionItem
};

struct ConditionRow {
    std::string first, second; // second: the range's to-cell
};

// What a page holds when a build starts.
struct ConditionState {
    bool queryPage = false;
    bool first = false;        // the first condition: no connector
    bool hasAndButton = false; // a next page: AND and OR buttons
    bool andChecked = true;
    std::string tableName; // T
    std::string fieldName; // F; empty: no field selected
    FieldID fieldId = kFieldNone;
    uint16_t fieldType = 0; // the join's field type (0 number ... 6 picture)
    int operatorRow = -1;   // row of the operator table; -1: none selected
    int32_t grid = kGridValueList;
    int32_t choiceKind = kChoiceMonths;
    std::vector<ConditionRow> rows;
    // SQL forms: naming of the table, the field's number for the driver's
    // rewrites, and the driver (null: a driver that answers nothing).
    SqlTableNaming naming;
    int32_t driverField = 0;
    ConditionDriver *driver = nullptr;
    // Find forms: the field's name as find formulas write it.
    std::string findFieldName;
    // A typed time becomes an escape-clause time literal before the
    // driver's rewrite (else a quoted text literal).
    bool timeEscape = true;
};

// Where a find page's condition goes: the find being edited.
class FindConditionSink {
  public:
    virtual ~FindConditionSink() = default;
    // Starts a new request of the find (an OR condition).
    virtual void NewRequest() = 0;
    // Sets text as field's condition in the current request.
    virtual void SetCondition(FieldID field, const std::string &text) = 0;
};

// Kinds 0 and 1; nullopt when no field or operator is selected, or nothing
// was filled.
std::optional<std::string> BuildConditionText(const ConditionState &state, int32_t kind);
// Kinds 2 and 4: a new item (DeleteQueryItem), null without field or operator.
AConditionItemBase *BuildConditionItem(const ConditionState &state, int32_t kind);
// Kind 3: writes the condition into the find; false when nothing was written.
bool WriteFindCondition(const ConditionState &state, FindConditionSink *sink);

// Each apostrophe doubled.
std::string DoubleApostrophes(const std::string &text);
