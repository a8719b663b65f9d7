// Field and table lists of the join (see field_lists.h).
#include "kestrane/dialogs/field_lists.h"

#include <vector>

#include "kestrane/dbcore/privileges.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/shell/resources.h"
#include "platform/user/dialog.h"

namespace {

constexpr int kNameRoom = 80;
constexpr int32_t kNoneText = 161;
constexpr uint16_t kFormulaSummaryFlag = 0x0001; // the calculated field is a summary
constexpr uint32_t kTypeBits = 0x7F;

bool IsSummary(AJoin *join, FieldID field) {
    const CompiledExpressionRecord *f = JoinGetCalcFieldInfo(join, field);
    return f && (f->flags & kFormulaSummaryFlag);
}

// Whether field passes the filter (its table's own rules were applied by
// the caller).
bool Passes(AJoin *join, FieldID field, uint32_t filter) {
    const uint16_t type = JoinGetFieldType(join, field);
    if (type == kJoinTypeUnknown)
        return false;
    if (type <= kJoinTypePicture && (filter & kTypeBits & (1u << type)))
        return false;
    if ((filter & kFieldListNotMarked) && JoinGetFieldMapping(join, field) != 0)
        return false;
    if (FieldTable(field) == kTableCalc) {
        const bool summary = IsSummary(join, field);
        if ((filter & kFieldListNoSummary) && summary)
            return false;
        if ((filter & kFieldListSummariesOnly) && !summary)
            return false;
    }
    return true;
}

int32_t AddFields(AJoin *join, TableID table, HWND control, uint32_t filter, int32_t options) {
    int32_t added = 0;
    const uint16_t count = JoinGetFieldCount(join, table);
    std::vector<FieldID> order(count);
    const auto orderOf = DialogHooksTable().fieldDisplayOrder;
    const int32_t ordered = orderOf && count ? orderOf(join, table, order.data(), count) : 0;
    if (ordered <= 0)
        for (uint16_t n = 1; n <= count; ++n)
            order[n - 1] = MakeFieldID(table, n);
    else
        order.resize(size_t(ordered));
    for (const FieldID field : order) {
        if (!JoinGetField(join, field) || !Passes(join, field, filter))
            continue;
        char name[kNameRoom] = {};
        if (!control) { // counting only
            ++added;
            continue;
        }
        if (JoinFieldDisplayName(join, field, name, sizeof name, options) < 0)
            continue;
        if (AddListEntry(control, name, field) >= 0)
            ++added;
    }
    return added;
}

bool IsRealTable(TableID table) { return table >= 1 && table <= kJoinMaxTables; }

// The fields of table (and the pseudo-tables) that pass filter, added to
// control, or only counted when control is null.
int32_t AddJoinFields(AJoin *join, TableID table, HWND control, uint32_t filter) {
    if (!join)
        return 0;
    int32_t added = 0;
    if (!(filter & kFieldListSummariesOnly)) {
        if (table == 0) {
            for (TableID t = 1; t <= kJoinMaxTables; ++t)
                if (JoinGetTable(join, t))
                    added += AddFields(join, t, control, filter, 0);
        } else {
            const TableID first = IsRealTable(table) ? table : TableID(1);
            added += AddFields(join, first, control, filter, kDisplayNameBare);
        }
    }
    if (!(filter & kFieldListNoCalculated))
        added += AddFields(join, kTableCalc, control, filter, kDisplayNameBare);
    if (!(filter & (kFieldListNoVariables | kFieldListSummariesOnly)))
        added += AddFields(join, kTableVars, control, filter, kDisplayNameBare);
    return added;
}

} // namespace

int32_t FillJoinFieldList(AJoin *join, TableID table, HWND dialog, int controlId, uint32_t filter) {
    HWND control = GetDlgItem(dialog, controlId);
    if (!(filter & kFieldListKeepEntries) && !ResetListEntries(control))
        return kListOtherClass;
    if (filter & kFieldListFirstNone)
        AddListEntry(control, LoadTextString(kNoneText).c_str(), 0);
    return AddJoinFields(join, table, control, filter);
}

int32_t CountListableFields(AJoin *join, TableID table, uint32_t filter) {
    return AddJoinFields(join, table, nullptr, filter);
}

int32_t FillTableList(AJoin *join, HWND control, uint32_t options) {
    if (!ResetListEntries(control))
        return kListOtherClass;
    int32_t added = 0;
    for (TableID t = 1; join && t <= kJoinMaxTables; ++t) {
        const char *name = JoinGetTable(join, t) ? JoinGetTableName(join, t) : nullptr;
        if (name && !(options & kTableListRestrictedToo) && IsTableRestricted(join, t))
            continue;
        if (name && AddListEntry(control, name, uint32_t(t) << 16) >= 0)
            ++added;
    }
    return added;
}
