// Fields and tables by name and names by identifier (name_lookups.h).
#include "kestrane/scriptobj/name_lookups.h"

#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

// Room for a display name: a table name, a period and a field name, each
// possibly quoted.
constexpr int32_t kDisplayNameRoom = 80;

bool IsJoinField(AJoin *join, FieldID field) {
    JoinFieldDescription d{};
    return field && (field & 0xFFFF) && JoinGetTable(join, FieldTable(field)) && JoinDescribeField(join, field, &d);
}

// Runs lookup with the join of the view's data block, locked meanwhile;
// what lookup answers for no join when the handle gives none.
template <typename Lookup> auto WithViewJoin(HGLOBAL view, Lookup lookup) {
    auto *data = view ? static_cast<ViewData *>(GlobalLock(view)) : nullptr;
    auto answer = lookup(data ? data->join : nullptr);
    if (data)
        GlobalUnlock(view);
    return answer;
}

} // namespace

FieldID JoinFieldIdByName(AJoin *join, const std::string &name, TableID table) {
    if (!join || name.empty())
        return 0;
    FieldID field = 0;
    if (table) {
        field = JoinFindFieldByName(join, name.c_str(), table);
        if (table != kTableAllPseudo && FieldTable(field) != table)
            field = 0;
    } else if (ResolveQualifiedFieldName(name.c_str(), join, 0, &field) != 0) {
        field = 0;
    }
    return IsJoinField(join, field) ? field : 0;
}

std::string JoinFieldNameString(AJoin *join, FieldID field) {
    char name[kDisplayNameRoom] = {};
    if (!join || !IsJoinField(join, field) || JoinFieldDisplayName(join, field, name, kDisplayNameRoom, 0) < 0)
        return {};
    return name;
}

std::string JoinTableNameString(AJoin *join, TableID table) {
    const char *name = join && table && table != kTableNone ? JoinGetTableName(join, table) : nullptr;
    return name ? name : "";
}

TableID JoinTableNumberByName(const std::string &name, AJoin *join) {
    return join && !name.empty() ? JoinFindTableByName(join, name.c_str()) : TableID(0);
}

std::string ViewTableName(HGLOBAL view, TableID table) {
    return WithViewJoin(view, [table](AJoin *join) { return JoinTableNameString(join, table); });
}

std::string ViewFieldName(HGLOBAL view, FieldID field) {
    return WithViewJoin(view, [field](AJoin *join) {
        JoinFieldDescription d{};
        return join && IsJoinField(join, field) && JoinDescribeField(join, field, &d) ? std::string(d.name)
                                                                                      : std::string();
    });
}

FieldID ViewFieldIdByName(HGLOBAL view, const std::string &name, TableID table) {
    return WithViewJoin(view, [&name, table](AJoin *join) { return JoinFieldIdByName(join, name, table); });
}

TableID ViewTableNumberByName(HGLOBAL view, const std::string &name) {
    return WithViewJoin(view, [&name](AJoin *join) { return JoinTableNumberByName(name, join); });
}
