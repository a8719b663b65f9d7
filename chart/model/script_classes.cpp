// The lookups of the script type information: classes by identifier and
// name, properties, methods and events by id and by name in a class (its
// own groups, then its bases') or among all member groups.
#include "chart/model/script_classes.h"

#include <strings.h>

#include <cstring>

#include "chart/model/object_tree.h"

namespace {

// Where the records of one kind sit in a member group.
template <typename T> struct RecordKind {
    uint16_t ChtMemberGroup::*count;
    const T *ChtMemberGroup::*records;
};
constexpr RecordKind<ChtPropertyInfo> kProperties = {&ChtMemberGroup::property_count, &ChtMemberGroup::properties};
constexpr RecordKind<ChtMethodInfo> kMethods = {&ChtMemberGroup::method_count, &ChtMemberGroup::methods};
constexpr RecordKind<ChtMethodInfo> kEvents = {&ChtMemberGroup::event_count, &ChtMemberGroup::events};

bool SameName(const char *a, const char *name, size_t length) {
    return std::strlen(a) == length && strncasecmp(a, name, length) == 0;
}

// The class of each step up the base chain, the class itself first; a
// visitor that answers true stops the walk.
template <typename Visit> void UpBases(int32_t n, Visit visit) {
    for (int32_t depth = 0; n > 0 && n < CHT_CLASS_COUNT && depth < CHT_CLASS_COUNT; ++depth) {
        const ChtClassInfo *c = chClassAt(n);
        if (visit(*c))
            return;
        n = c->base;
    }
}

// The group of a key in class n (its own groups, then its bases'), or
// among all 69 groups for CHT_NO_CLASS.
const ChtMemberGroup *GroupOf(int32_t n, uint32_t key) {
    const ChtMemberGroup *found = nullptr;
    if (n == CHT_NO_CLASS) {
        for (int32_t i = 0; i < CHT_MEMBER_GROUPS && !found; ++i)
            if (chMemberGroupAt(i)->key == key)
                found = chMemberGroupAt(i);
        return found;
    }
    UpBases(n, [&](const ChtClassInfo &c) {
        for (uint16_t i = 0; i < c.group_count && !found; ++i)
            if (c.groups[i]->key == key)
                found = c.groups[i];
        return found != nullptr;
    });
    return found;
}

template <typename T> const T *ById(int32_t n, RecordKind<T> kind, uint32_t id) {
    const ChtMemberGroup *g = GroupOf(n, id >> 8);
    for (uint16_t i = 0; g && i < g->*kind.count; ++i)
        if ((g->*kind.records)[i].id == id)
            return &(g->*kind.records)[i];
    return nullptr;
}

// The first record of a group that the test accepts, or null.
template <typename T, typename Test> const T *FirstIn(const ChtMemberGroup *g, RecordKind<T> kind, Test test) {
    for (uint16_t i = 0; i < g->*kind.count; ++i)
        if (test((g->*kind.records)[i]))
            return &(g->*kind.records)[i];
    return nullptr;
}

// Each group in order (of the class and up its bases, or all 69).
template <typename T, typename Test> const T *ByTest(int32_t n, RecordKind<T> kind, Test test) {
    const T *found = nullptr;
    if (n == CHT_NO_CLASS) {
        for (int32_t i = 0; i < CHT_MEMBER_GROUPS && !found; ++i)
            found = FirstIn(chMemberGroupAt(i), kind, test);
        return found;
    }
    UpBases(n, [&](const ChtClassInfo &c) {
        for (uint16_t k = 0; k < c.group_count && !found; ++k)
            found = FirstIn(c.groups[k], kind, test);
        return found != nullptr;
    });
    return found;
}

} // namespace

ChtClassId chClassIdentifier(int32_t n) {
    const ChtClassId *id = n > 0 ? chClassIdAt(n) : nullptr;
    return id ? *id : ChtClassId{};
}

int32_t chClassByIdentifier(const ChtClassId *id) {
    for (int32_t n = 0; id && n < CHT_CLASS_COUNT; ++n)
        if (std::memcmp(chClassIdAt(n), id, sizeof *id) == 0)
            return n;
    return -1;
}

int32_t chClassByName(const char *name) {
    for (int32_t n = 0; name && n < CHT_CLASS_COUNT; ++n)
        if (strcasecmp(chClassAt(n)->name, name) == 0)
            return n;
    return -1;
}

int32_t chClassOfDesignator(uint32_t designator) {
    const ChtObjectNode *node = chObjectNodeAt(chObjectNodeOf(designator));
    return node ? node->class_number : 0;
}

bool chClassHasGroup(int32_t n, uint32_t key) { return n != CHT_NO_CLASS && GroupOf(n, key) != nullptr; }

const ChtPropertyInfo *chClassProperty(int32_t n, uint32_t id) { return ById(n, kProperties, id); }

const ChtMethodInfo *chClassMethod(int32_t n, uint32_t id) { return ById(n, kMethods, id); }

const ChtMethodInfo *chClassEvent(int32_t n, uint32_t id) { return ById(n, kEvents, id); }

const ChtPropertyInfo *chClassPropertyByName(int32_t n, const char *name, size_t length) {
    return ByTest(n, kProperties, [&](const ChtPropertyInfo &p) { return SameName(p.name, name, length); });
}

const ChtMethodInfo *chClassMethodByName(int32_t n, const char *name, size_t length, uint16_t argument_count) {
    return ByTest(n, kMethods, [&](const ChtMethodInfo &m) {
        return (argument_count == 0 || m.argument_count == argument_count) && SameName(m.name, name, length);
    });
}

const ChtMethodInfo *chClassEventByName(int32_t n, const char *name, size_t length) {
    return ByTest(n, kEvents, [&](const ChtMethodInfo &m) { return SameName(m.name, name, length); });
}

const ChtPropertyInfo *chFindPropertyInfo(uint16_t id) { return ById(CHT_NO_CLASS, kProperties, id); }

const ChtMethodInfo *chFindMethodInfo(uint16_t id) { return ById(CHT_NO_CLASS, kMethods, id); }
