// The checks of stored query items (see stored_page_items.h).
#include "kestrane/query/stored_page_items.h"

#include <algorithm>

#include "kestrane/query/condition_ops.h"
#include "platform/base/byteio.h"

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

namespace {

// A reader that never passes the end it was given.
struct BoundedBytes {
    const uint8_t *at;
    size_t left;
    bool Take16(uint16_t *v) {
        if (left < 2)
            return false;
        *v = kst::LoadLE16(at);
        at += 2;
        left -= 2;
        return true;
    }
    bool Take32(uint32_t *v) {
        if (left < 4)
            return false;
        *v = kst::LoadLE32(at);
        at += 4;
        left -= 4;
        return true;
    }
    bool TakeText(std::string *text) {
        uint16_t n = 0;
        if (!Take16(&n) || left < n)
            return false;
        text->assign(reinterpret_cast<const char *>(at), n);
        at += n;
        left -= n;
        return true;
    }
};

constexpr size_t kEntryHeaderSize = 12; // length, field, kind, operator, value count

bool ReadOneEntry(BoundedBytes body, RequestFieldEntry *entry) {
    uint32_t field = 0;
    uint16_t kind = 0, op = 0, values = 0;
    if (!body.Take32(&field) || !body.Take16(&kind) || !body.Take16(&op) || !body.Take16(&values))
        return false;
    if ((kind != 1 && kind != 2) || op >= kConditionOperatorCount)
        return false;
    // Every value takes at least four bytes: a count larger than the rest
    // of the entry cannot be right.
    if (size_t(values) * 4 > body.left)
        return false;
    entry->field = field;
    entry->kind = kind;
    entry->op = op;
    entry->values.reserve(values);
    for (uint16_t i = 0; i < values; ++i) {
        uint16_t texts = 0;
        if (!body.Take16(&texts) || texts < 1 || texts > 2)
            return false;
        std::vector<std::string> value(texts);
        for (std::string &text : value)
            if (!body.TakeText(&text))
                return false;
        entry->values.push_back(std::move(value));
    }
    return body.left == 0;
}

} // namespace

bool ReadRequestFieldEntries(const uint8_t *bytes, size_t length, std::vector<RequestFieldEntry> *entries) {
    entries->clear();
    BoundedBytes all{bytes, bytes ? length : 0};
    while (all.left > 0) {
        uint16_t entryLength = 0;
        if (!all.Take16(&entryLength) || entryLength < kEntryHeaderSize || size_t(entryLength) - 2 > all.left) {
            entries->clear();
            return false;
        }
        const BoundedBytes body{all.at, size_t(entryLength) - 2};
        RequestFieldEntry entry;
        if (!ReadOneEntry(body, &entry)) {
            entries->clear();
            return false;
        }
        entries->push_back(std::move(entry));
        all.at += body.left;
        all.left -= body.left;
    }
    return true;
}
