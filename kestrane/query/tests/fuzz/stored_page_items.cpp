// Fuzz target: stored query items and stored request entries read from
// arbitrary bytes and checked as the query and find pages check them
// before restoring from them. Every row the check allows must be there in
// each array the page indexes by it, and a count item's values must be in
// range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kestrane/dbcore/stored_bodies.h"
#include "kestrane/query/condition_ops.h"
#include "kestrane/query/stored_page_items.h"

namespace {

// Touches what a page reads of row i (the sanitizer reports a read past
// an array's end).
size_t ReadRow(const AQueryItem &item, size_t i) {
    switch (item.Tag()) {
    case kQueryLinks:
        return item.texts[i * 4].size() + item.texts[i * 4 + 3].size() + item.kinds[i];
    case kQueryFields:
        return item.texts[i].size() + item.texts2[i].size();
    case kQuerySort:
        return item.texts[i].size() + item.texts2[i].size() + item.words[i];
    case kQueryFindDuplicates:
    case kQueryFindFields:
    case kQueryFindCount:
    case kQueryFieldCondition:
        return item.fields[i];
    case kQueryConditionTexts:
    case kQueryNamedCondition:
        return item.texts[i].size();
    default:
        return item.text.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The same bytes as a stored request's field entries: what is read is
    // in range, and nothing is read when it fails.
    std::vector<RequestFieldEntry> entries;
    const bool read = ReadRequestFieldEntries(data, size, &entries);
    if (!read && !entries.empty())
        std::abort();
    for (const RequestFieldEntry &e : entries) {
        if ((e.kind != 1 && e.kind != 2) || e.op < 0 || e.op >= kConditionOperatorCount)
            std::abort();
        for (const auto &value : e.values)
            if (value.empty() || value.size() > 2)
                std::abort();
    }
    size_t used = 0;
    AQueryItem *item = nullptr;
    if (ReadQueryItem(data, size, &used, &item) != kStoredOk || !item)
        return 0;
    volatile size_t sink = 0;
    const size_t rows = StoredItemRows(*item);
    for (size_t i = 0; i < rows; ++i)
        sink = sink + ReadRow(*item, i);
    if (item->Tag() == kQueryFindConditions && rows && item->text.size() > kStoredConditionTextMax)
        std::abort();
    StoredCount count;
    if (ReadStoredCount(*item, &count)) {
        if (count.choice < 0 || count.choice > 3)
            std::abort();
        const bool percent = count.choice == 1 || count.choice == 3;
        if (percent ? (count.value < 0 || count.value > 100) : count.value < 1)
            std::abort();
        if (count.field != (item->fields.empty() ? FieldID(0) : item->fields[0]))
            std::abort();
    } else if (item->Tag() == kQueryFindCount && item->choice <= 3) {
        std::abort();
    }
    delete item;
    return 0;
}
