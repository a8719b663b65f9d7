// The found set (see found_set.h).
#include "kestrane/dbcore/found_set.h"

#include <new>

#include "kestrane/dbcore/join_host.h"
#include "xapi.h"

FoundSetHooks &FoundSetHooksTable() {
    static FoundSetHooks hooks{};
    return hooks;
}

AFoundSet *CreateFoundSet(AJoin *join, TableID mainTable) {
    if (!join || !JoinGetTable(join, mainTable))
        return nullptr;
    auto *set = new (std::nothrow) AFoundSet;
    if (!set)
        return nullptr;
    set->join = join;
    set->mainTable = mainTable;
    return set;
}

void FreeFoundSet(AFoundSet *set) {
    if (!set)
        return;
    if (set->findSortState && FoundSetHooksTable().freeState)
        FoundSetHooksTable().freeState(set, set->findSortState);
    delete set;
}

int32_t GetFoundSetCount(AFoundSet *set, int32_t *out, int32_t flag) {
    if (out)
        *out = -1;
    if (!set)
        return 0;
    if (FoundSetHooksTable().count && (flag || !set->exact)) {
        const int32_t n = FoundSetHooksTable().count(set, flag);
        if (n >= 0) {
            set->largestCount = n;
            set->exact = true;
        }
    } else if (!FoundSetHooksTable().count && (flag || set->largestCount < 0)) {
        // Without a find in force the found set is the whole table.
        int32_t n = -1;
        if (GetTableRecordCount(set, &n, flag) && n > set->largestCount) {
            set->largestCount = n;
            set->exact = true;
        }
    }
    if (out)
        *out = set->largestCount;
    return set->exact ? 1 : 0;
}

int32_t GetTableRecordCount(AFoundSet *set, int32_t *out, int32_t flag) {
    if (out)
        *out = -1;
    ATableDescriptor *t = set ? JoinGetTable(set->join, set->mainTable) : nullptr;
    if (!t)
        return 0;
    if ((flag || t->recordCount < 0) && t->handle) {
        const HostServices &h = JoinHooks().services;
        if (h.waitCursorOn)
            h.waitCursorOn();
        int32_t n = -1;
        if (XRecordCount(t->handle, &n, 1) != 0)
            n = -1;
        if (h.waitCursorOff)
            h.waitCursorOff();
        t->recordCount = n;
    }
    if (out)
        *out = t->recordCount;
    return t->recordCount >= 0 ? 1 : 0;
}
