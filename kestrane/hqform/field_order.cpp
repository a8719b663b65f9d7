// Building the per-table lists of field IDs in the join's display order.
#include "kestrane/hqform/field_order.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/lstr.h"
#include "zvsqry01/join_support.h"

namespace {

// blocks[0]: this header followed by count field IDs.
struct OrderedList {
    uint16_t count; // the number of fields the list was built for
    uint16_t mode;  // the order mode it was built with
};
constexpr size_t kOrderedHeader = sizeof(OrderedList);
FieldID *Ids(OrderedList *l) { return reinterpret_cast<FieldID *>(reinterpret_cast<char *>(l) + kOrderedHeader); }

OrderedList *Ordered(ATableDescriptor *t) { return static_cast<OrderedList *>(t->blocks[0]); }
FieldID *Custom(ATableDescriptor *t) { return static_cast<FieldID *>(t->blocks[1]); }

struct SortRecord {
    FieldID id;
    uint32_t type;
    const char *name;
};

bool ByName(const SortRecord &a, const SortRecord &b) { return lstrcmpA(a.name, b.name) < 0; }
bool ByTypeThenName(const SortRecord &a, const SortRecord &b) {
    return a.type != b.type ? a.type < b.type : ByName(a, b);
}

} // namespace

int32_t OrderTableFields(const std::vector<FieldID> *rows, AJoin *join, TableID table, uint32_t flags) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t)
        return 0;
    const uint16_t mode = join->flags & kJoinFlagFieldOrder;
    const uint16_t n = t->fieldCount;
    OrderedList *old = Ordered(t);
    if (Custom(t) && (flags & kOrderForgetCustom)) {
        joincore::HeapFree(t->blocks[1]);
        t->blocks[1] = nullptr;
        if (mode == kFieldOrderCustom && old)
            old->count = 0;
    }
    if (n == 0)
        return 0;
    const bool stale = !old || old->count != n || (flags & kOrderForce);
    if (old && old->mode == mode && !stale && flags != kOrderRebuild)
        return 0;

    // Everything new is made before anything old is let go, so that a
    // shortage leaves the table's lists as they were.
    SortRecord *work = new (std::nothrow) SortRecord[n];
    if (!work)
        return kOrderNoMemory;
    for (uint16_t k = 0; k < n; ++k)
        work[k] = {MakeFieldID(table, static_cast<uint16_t>(k + 1)), t->fields[k].desc.type, t->fields[k].desc.name};
    OrderedList *list = old;
    if (stale)
        list = static_cast<OrderedList *>(joincore::HeapAlloc(join->subHeap, kOrderedHeader + n * sizeof(FieldID)));
    FieldID *custom = Custom(t);
    const bool newCustom = mode == kFieldOrderCustom && (!custom || !old || old->count != n);
    if (newCustom)
        custom = static_cast<FieldID *>(joincore::HeapAlloc(join->subHeap, n * sizeof(FieldID)));
    if (!list || (newCustom && !custom)) {
        if (list != old)
            joincore::HeapFree(list);
        if (newCustom)
            joincore::HeapFree(custom);
        delete[] work;
        return kOrderNoMemory;
    }

    if (mode == kFieldOrderByName || (mode == kFieldOrderByType && IsPseudoTable(table)))
        std::sort(work, work + n, ByName);
    else if (mode == kFieldOrderByType)
        std::sort(work, work + n, ByTypeThenName);
    for (uint16_t k = 0; k < n; ++k)
        Ids(list)[k] = work[k].id;
    delete[] work;
    if (mode == kFieldOrderCustom) {
        if (newCustom)
            std::memcpy(custom, Ids(list), n * sizeof(FieldID));
        if (rows && (flags == kOrderRebuild || flags == kOrderRowsOnRebuild)) {
            uint16_t taken = 0;
            for (FieldID id : *rows)
                if (taken < n && (id >> 16) == table)
                    custom[taken++] = id;
            std::fill(custom + taken, custom + n, FieldID{0});
        }
        std::memcpy(Ids(list), custom, n * sizeof(FieldID));
    }
    if (list != old) {
        joincore::HeapFree(old);
        t->blocks[0] = list;
    }
    if (newCustom && custom != Custom(t)) {
        joincore::HeapFree(t->blocks[1]);
        t->blocks[1] = custom;
    }
    list->count = n;
    list->mode = mode;
    return 0;
}

std::vector<FieldID> OrderedTableFields(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    OrderedList *list = t ? Ordered(t) : nullptr;
    return list ? std::vector<FieldID>(Ids(list), Ids(list) + list->count) : std::vector<FieldID>();
}

void MarkFieldOrderCustom(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (t && Ordered(t))
        Ordered(t)->mode = kFieldOrderCustom;
}

int32_t FieldDisplayOrder(AJoin *join, uint16_t table, uint32_t *out, int32_t room) {
    if (OrderTableFields(nullptr, join, table, 0) != 0)
        return 0;
    const std::vector<FieldID> ids = OrderedTableFields(join, table);
    const int32_t n = std::min<int32_t>(room, int32_t(ids.size()));
    std::copy(ids.begin(), ids.begin() + n, out);
    return n;
}
