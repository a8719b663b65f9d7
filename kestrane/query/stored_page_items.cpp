// The checks of stored query items (see stored_page_items.h).
#include "kestrane/query/stored_page_items.h"

#include <algorithm>

namespace {
constexpr size_t kLinkRowTexts = 4; // first table, first field, second table, second field
constexpr int32_t kLastChoice = 3;
bool IsPercent(int32_t choice) { return choice == 1 || choice == 3; }
} // namespace

size_t StoredItemRows(const AQueryItem &item) {
    switch (item.Tag()) {
    case kQueryLinks:
        return std::min(item.texts.size() / kLinkRowTexts, item.kinds.size());
    case kQueryFields:
        return std::min(item.texts.size(), item.texts2.size());
    case kQuerySort:
        return std::min({item.words.size(), item.texts.size(), item.texts2.size()});
    case kQueryFindDuplicates:
    case kQueryFindFields:
        return item.fields.size();
    case kQueryFindCount:
        return item.fields.empty() ? 0 : 1;
    case kQueryFindConditions:
        return item.text.empty() || item.text.size() > kStoredConditionTextMax ? 0 : 1;
    case kQueryFindFormula:
    case kQueryFindSql:
    case kQueryText:
        return item.text.empty() ? 0 : 1;
    case kQueryConditionTexts:
    case kQueryNamedCondition:
        return item.texts.size();
    case kQueryFieldCondition:
        return item.fields.empty() ? 0 : 1;
    default:
        return 0;
    }
}

bool ReadStoredCount(const AQueryItem &item, StoredCount *out) {
    if (item.Tag() != kQueryFindCount || item.choice > kLastChoice || !out)
        return false;
    out->choice = item.choice;
    out->value = IsPercent(out->choice) ? std::clamp(item.value, 0, 100) : std::max(1, item.value);
    out->field = item.fields.empty() ? FieldID(0) : item.fields[0];
    return true;
}
