// Query items (see query_items.h). Members by tag:
//   0 condition texts: texts          8 text list: texts
//   1 find duplicates: fields, flag   9 links: words (table/field pairs)
//   2 find fields: fields             10 fields: fields
//   3 find count: choice, value, fields[0]   11 tables: texts (paths), texts2 (names), kinds, words, words2
//   4 find formula, 5 conditions: text (formula)   12 sort: fields, words (directions)
//   6 find SQL: flag (the conditions item it refers to), text   13 definition: text
//   7 table sort: table, text (sort key)   14 field condition: fields, text   15 named condition: texts
//   16 query text: flag (edited), text (SQL)
#include "kestrane/dbcore/query_items.h"

#include <new>

AQueryItem *NewQueryItem(uint16_t tag) {
    if (tag >= kQueryTagCount)
        return nullptr;
    return new (std::nothrow) AQueryItem(static_cast<QueryItemTag>(tag));
}

void DeleteQueryItem(AQueryItem *item) { delete item; }

bool AQueryItem::CheckJoinChange(AJoin *join, int32_t mode, FieldIdMapper map, void *context) {
    if (mode == 1) {
        if (!map)
            return fields.empty();
        for (FieldID &f : fields) {
            if (f == kFieldNone || f == 0)
                continue;
            const FieldID to = map(f, context);
            if (to == kFieldNone || to == 0)
                return false;
            f = to;
        }
        return true;
    }
    if (mode == 2) {
        // Fields the join no longer holds go; a find-fields item also drops
        // the "none" field and memo and picture fields, which it cannot use.
        std::vector<FieldID> kept;
        for (FieldID f : fields) {
            const uint16_t type = JoinGetFieldType(join, f);
            if (type == 0xFFFF)
                continue;
            if (tag_ == kQueryFindFields && (f == kFieldNone || type == kFieldMemo || type == kJoinTypePicture))
                continue;
            kept.push_back(f);
        }
        const bool hadFields = !fields.empty();
        fields.swap(kept);
        return !hadFields || !fields.empty();
    }
    return true;
}
