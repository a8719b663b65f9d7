// The type-information requests of LibClassGenPurpose: the descriptor
// handed out (1000), nothing released (1001), and the lookups of classes,
// properties, methods, events, enumerations and enumeration members by
// number (1002) and by name (1003).
#include <strings.h>

#include <cstring>

#include "chart/model/script_classes.h"
#include "chart/script/script_requests.h"

namespace {

constexpr int32_t kFound = 0;
constexpr int32_t kNotFound = 1;

// The enumeration records with the id a2 points to (every record when a2
// is null), in table order; a visitor that answers true stops the walk.
template <typename Visit> void EnumsOf(const uint32_t *id, Visit visit) {
    for (int32_t i = 0; i < CHT_ENUM_COUNT; ++i) {
        const ChtEnumInfo *e = chEnumAt(i);
        if (id && e->id != *id)
            continue;
        if (visit(*e))
            return;
    }
}

uint16_t ValueAt(const ChtEnumInfo &e, uint32_t position) {
    if (e.member_values)
        return e.member_values[position];
    return uint16_t(position + ((e.flags & CHT_ENUM_FROM_ONE) ? 1 : 0));
}

// The name of a value: a record without a value list answers at once by
// position (null past its end); one with a list answers when it holds the
// value.
const char *NameOfValue(const uint32_t *id, intptr_t value) {
    const char *name = nullptr;
    EnumsOf(id, [&](const ChtEnumInfo &e) {
        if (!e.member_values) {
            const intptr_t position = value - ((e.flags & CHT_ENUM_FROM_ONE) ? 1 : 0);
            if (position >= 0 && position < intptr_t(e.member_count))
                name = e.member_names[position];
            return true;
        }
        for (uint32_t k = 0; k < e.member_count; ++k)
            if (intptr_t(e.member_values[k]) == value) {
                name = e.member_names[k];
                return true;
            }
        return false;
    });
    return name;
}

// The value of a member name: the first match among the records; with an id
// only its first record is searched.
bool ValueOfName(const uint32_t *id, const char *name, uint16_t *value) {
    bool found = false;
    EnumsOf(id, [&](const ChtEnumInfo &e) {
        for (uint32_t k = 0; k < e.member_count && !found; ++k)
            if (strcasecmp(e.member_names[k], name) == 0) {
                *value = ValueAt(e, k);
                found = true;
            }
        return found || id != nullptr;
    });
    return found;
}

const ChtEnumInfo *EnumById(const uint32_t *id) {
    const ChtEnumInfo *found = nullptr;
    if (id)
        EnumsOf(id, [&](const ChtEnumInfo &e) { return (found = &e) != nullptr; });
    return found;
}

const ChtEnumInfo *EnumByName(const char *name) {
    for (int32_t i = 0; i < CHT_ENUM_COUNT; ++i)
        if (strcasecmp(chEnumAt(i)->name, name) == 0)
            return chEnumAt(i);
    return nullptr;
}

// The class a2 names (its identifier), CHT_NO_CLASS for none, -2 when no
// class has that identifier.
int32_t ScopeClass(intptr_t a2) {
    if (!a2)
        return CHT_NO_CLASS;
    const int32_t n = chClassByIdentifier(reinterpret_cast<const ChtClassId *>(a2));
    return n < 0 ? -2 : n;
}

const void *ByNumber(uint8_t selector, intptr_t a2, intptr_t a4) {
    const uint32_t key = uint32_t(a4);
    switch (selector) {
    case CHT_LOOKUP_CLASS: {
        const int32_t n = a2 ? chClassByIdentifier(reinterpret_cast<const ChtClassId *>(a2)) : -1;
        return n < 0 ? nullptr : chClassAt(n);
    }
    case CHT_LOOKUP_PROPERTY:
        return ScopeClass(a2) == -2 ? nullptr : chClassProperty(ScopeClass(a2), key);
    case CHT_LOOKUP_METHOD:
        return ScopeClass(a2) == -2 ? nullptr : chClassMethod(ScopeClass(a2), key);
    case CHT_LOOKUP_EVENT:
        return ScopeClass(a2) == -2 ? nullptr : chClassEvent(ScopeClass(a2), key);
    case CHT_LOOKUP_ENUMERATION:
        return EnumById(reinterpret_cast<const uint32_t *>(a2));
    default: // CHT_LOOKUP_ENUM_VALUE
        return NameOfValue(reinterpret_cast<const uint32_t *>(a2), a4);
    }
}

const void *ByName(uint8_t selector, intptr_t a2, const char *name) {
    const size_t length = std::strlen(name);
    switch (selector) {
    case CHT_LOOKUP_CLASS: {
        const int32_t n = chClassByName(name);
        return n < 0 ? nullptr : chClassAt(n);
    }
    case CHT_LOOKUP_PROPERTY:
        return ScopeClass(a2) == -2 ? nullptr : chClassPropertyByName(ScopeClass(a2), name, length);
    case CHT_LOOKUP_METHOD:
        return ScopeClass(a2) == -2 ? nullptr : chClassMethodByName(ScopeClass(a2), name, length, 0);
    case CHT_LOOKUP_EVENT:
        return ScopeClass(a2) == -2 ? nullptr : chClassEventByName(ScopeClass(a2), name, length);
    default: // CHT_LOOKUP_ENUMERATION
        return EnumByName(name);
    }
}

int32_t Lookup(int32_t code, const intptr_t args[5]) {
    const uint8_t selector = uint8_t(args[2]);
    if (reinterpret_cast<const ChtTypeInfo *>(args[0]) != chTypeInfo() || selector > CHT_LOOKUP_ENUM_VALUE)
        return kNotFound;
    const char *name = reinterpret_cast<const char *>(args[3]);
    if (code == CHT_TYPEINFO_BY_NAME && selector == CHT_LOOKUP_ENUM_VALUE) {
        uint16_t value = 0;
        const bool found = name && ValueOfName(reinterpret_cast<const uint32_t *>(args[1]), name, &value);
        if (args[4])
            *reinterpret_cast<uint16_t *>(args[4]) = found ? value : 0;
        return found ? kFound : kNotFound;
    }
    const void *found = nullptr;
    if (code == CHT_TYPEINFO_BY_NUMBER)
        found = ByNumber(selector, args[1], args[3]);
    else if (name)
        found = ByName(selector, args[1], name);
    if (args[4])
        *reinterpret_cast<const void **>(args[4]) = found;
    return found ? kFound : kNotFound;
}

} // namespace

int32_t chTypeInfoRequest(int32_t code, const intptr_t args[5]) {
    switch (code) {
    case CHT_TYPEINFO_GET:
        if (args[0])
            *reinterpret_cast<const ChtTypeInfo **>(args[0]) = chTypeInfo();
        return kFound;
    case CHT_TYPEINFO_RELEASE:
        return kFound;
    case CHT_TYPEINFO_BY_NUMBER:
    case CHT_TYPEINFO_BY_NAME:
        return Lookup(code, args);
    default:
        return -1;
    }
}
