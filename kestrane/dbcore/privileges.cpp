// The privilege set's data (see privileges.h).
#include "kestrane/dbcore/privileges.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "kestrane/dbcore/join_document.h"
#include "platform/base/lstr.h"

namespace {

bool SameName(const std::string &a, const char *b) { return lstrcmpiA(a.c_str(), b) == 0; }

PrivilegePromptHook &PromptHook() {
    static PrivilegePromptHook hook = nullptr;
    return hook;
}

PrivilegeConfirmHook &ConfirmHook() {
    static PrivilegeConfirmHook hook = nullptr;
    return hook;
}

bool HasPassword(const PrivilegeEntry *e) { return e->password.IsSet(); }

bool SameNameSets(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    if (a.size() != b.size())
        return false;
    for (const std::string &n : a) {
        bool found = false;
        for (const std::string &m : b)
            found = found || SameName(m, n.c_str());
        if (!found)
            return false;
    }
    return true;
}

bool EntriesEqual(const PrivilegeEntry &a, const PrivilegeEntry &b) {
    return a.flags == b.flags && a.name == b.name && a.password == b.password &&
           SameNameSets(a.restrictedTables, b.restrictedTables) && SameNameSets(a.restrictedViews, b.restrictedViews);
}

} // namespace

void InitPrivilegeSet(PrivilegeSet *set, AJoin *join) {
    if (!set)
        return;
    ClearPrivilegeSet(set, 0);
    set->flags = 0;
    set->join = join;
}

void ClearPrivilegeSet(PrivilegeSet *set, uint32_t flags) {
    if (!set)
        return;
    for (PrivilegeEntry *e : set->entries)
        delete e;
    set->entries.clear();
    delete set->user;
    set->user = nullptr;
    if (flags & 1)
        delete set;
}

void CopyPrivilegeEntry(PrivilegeEntry *dst, const PrivilegeEntry &src) {
    if (dst && dst != &src)
        *dst = src;
}

void CopyPrivilegeSet(PrivilegeSet *dst, const PrivilegeSet &src) {
    if (!dst || dst == &src)
        return;
    ClearPrivilegeSet(dst, 0);
    dst->flags = src.flags;
    dst->join = src.join;
    for (const PrivilegeEntry *e : src.entries)
        dst->entries.push_back(new PrivilegeEntry(*e));
    if (src.user)
        dst->user = new PrivilegeEntry(*src.user);
}

int32_t AddPrivilegeEntry(PrivilegeSet *set, const char *name) {
    if (!set || !name || !*name || !IsPrivilegeNameUnique(*set, name, -1))
        return -1;
    auto *e = new PrivilegeEntry;
    e->name = name;
    set->entries.push_back(e);
    return static_cast<int32_t>(set->entries.size() - 1);
}

bool RemovePrivilegeEntry(PrivilegeSet *set, int32_t index) {
    if (!set || index < 0 || static_cast<size_t>(index) >= set->entries.size())
        return false;
    delete set->entries[static_cast<size_t>(index)];
    set->entries.erase(set->entries.begin() + index);
    return true;
}

PrivilegeEntry *DuplicatePrivilegeEntry(const PrivilegeEntry &entry, const char *format) {
    // The format comes from the language module: it must hold exactly one
    // %s and no other conversion before it is used.
    if (!format)
        return nullptr;
    const char *at = std::strstr(format, "%s");
    if (!at)
        return nullptr;
    for (const char *p = format; *p; ++p)
        if (*p == '%' && p != at)
            return nullptr;
    auto *copy = new PrivilegeEntry(entry);
    copy->name.assign(format, static_cast<size_t>(at - format));
    copy->name += entry.name;
    copy->name += at + 2;
    return copy;
}

void AddDefaultPrivilegeEntries(PrivilegeSet *set, const char *const names[4]) {
    if (!set || !names)
        return;
    static const uint32_t flags[4] = {kPrivilegeDesign | kPrivilegeOwner, kPrivilegeDesign, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const int32_t n = AddPrivilegeEntry(set, names[i]);
        if (n < 0)
            continue;
        PrivilegeEntry *e = set->entries[static_cast<size_t>(n)];
        e->flags = flags[i];
        if (i == 3 && set->join)
            for (TableID t = 1; t <= JoinGetTableCount(set->join); ++t)
                if (const char *name = JoinGetTableName(set->join, t))
                    e->restrictedTables.emplace_back(name);
    }
}

bool AnyEntryHasFlag2(const PrivilegeSet &set) {
    for (const PrivilegeEntry *e : set.entries)
        if (e->flags & kPrivilegeDesign)
            return true;
    return false;
}

bool AnyEntryHasFlag4(const PrivilegeSet &set) {
    for (const PrivilegeEntry *e : set.entries)
        if (e->flags & kPrivilegeOwner)
            return true;
    return false;
}

int32_t CountEntriesWithoutPassword(const PrivilegeSet &set) {
    int32_t n = 0;
    for (const PrivilegeEntry *e : set.entries)
        n += HasPassword(e) ? 0 : 1;
    return n;
}

int32_t RemoveEntriesWithoutPassword(PrivilegeSet *set) {
    if (!set)
        return 0;
    int32_t removed = 0;
    for (size_t i = set->entries.size(); i-- > 0;)
        if (!HasPassword(set->entries[i])) {
            RemovePrivilegeEntry(set, static_cast<int32_t>(i));
            ++removed;
        }
    return removed;
}

bool IsPrivilegeNameUnique(const PrivilegeSet &set, const char *name, int32_t index) {
    if (!name)
        return false;
    for (size_t i = 0; i < set.entries.size(); ++i)
        if (static_cast<int32_t>(i) != index && SameName(set.entries[i]->name, name))
            return false;
    return true;
}

bool IsPrivilegePasswordUnique(const PrivilegeSet &set, const char *text, int32_t index) {
    const size_t n = text ? std::strlen(text) : 0;
    if (n == 0)
        return true;
    for (size_t i = 0; i < set.entries.size(); ++i)
        if (static_cast<int32_t>(i) != index && HasPassword(set.entries[i]) &&
            CheckPassword(set.entries[i]->password, text, n))
            return false;
    return true;
}

std::string GetPasswordPlaceholder(const PrivilegeEntry &entry) {
    return HasPassword(&entry) ? std::string(8, '?') : std::string();
}

int32_t SetPrivilegePassword(PrivilegeEntry *entry, const char *text) {
    if (!entry)
        return -1;
    const size_t n = text ? std::strlen(text) : 0;
    if (n > 0 && std::strspn(text, "?") == n)
        return 0; // the placeholder: unchanged
    if (n > 0 && ConfirmHook() && !ConfirmHook()(text))
        return -999;
    return HashPassword(text, n, &entry->password);
}

void SetPrivilegeConfirmHook(PrivilegeConfirmHook hook) { ConfirmHook() = hook; }

bool PrivilegeSetsEqual(const PrivilegeSet &a, const PrivilegeSet &b) {
    if (a.entries.size() != b.entries.size())
        return false;
    for (size_t i = 0; i < a.entries.size(); ++i)
        if (!EntriesEqual(*a.entries[i], *b.entries[i]))
            return false;
    return true;
}

void UpdatePrivilegeSetFlags(PrivilegeSet *set) {
    if (!set)
        return;
    bool anyPassword = false;
    for (const PrivilegeEntry *e : set->entries)
        anyPassword = anyPassword || HasPassword(e);
    if (anyPassword)
        set->flags &= ~kPrivilegeSetNoLogin;
    else
        set->flags |= kPrivilegeSetNoLogin;
}

bool LoginPrivilegeUser(PrivilegeSet *set, const char *text) {
    if (!set || !text)
        return false;
    const size_t n = std::strlen(text);
    for (const PrivilegeEntry *e : set->entries)
        if (HasPassword(e) && CheckPassword(e->password, text, n)) {
            delete set->user;
            set->user = new PrivilegeEntry(*e);
            return true;
        }
    return false;
}

void SetPrivilegePromptHook(PrivilegePromptHook hook) { PromptHook() = hook; }

int32_t CheckPrivilegeLogin(PrivilegeSet *set, int32_t mayPrompt) {
    if (!set)
        return 0;
    if (set->flags & kPrivilegeSetNoLogin)
        return 1;
    if (!set->user && mayPrompt && PromptHook()) {
        bool wrong = false;
        for (;;) {
            char text[256] = "";
            const bool given = PromptHook()(text, sizeof text, wrong);
            const bool ok = given && LoginPrivilegeUser(set, text);
            sodium_memzero(text, sizeof text); // a wipe the compiler may not drop
            if (!given || ok)
                break;
            wrong = true;
        }
    }
    return set->user && (set->user->flags & kPrivilegeDesign) ? 1 : 0;
}

int32_t IsRestricted(AJoin *join, PrivilegeKeyKind kind, const char *name) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || !doc->privileges || !doc->privileges->user || !name)
        return 0;
    const PrivilegeEntry *u = doc->privileges->user;
    for (const std::string &n : kind == kPrivilegeKeyTable ? u->restrictedTables : u->restrictedViews)
        if (SameName(n, name))
            return 1;
    return 0;
}

int32_t IsTableRestricted(AJoin *join, TableID table) {
    const char *name = join && JoinGetTable(join, table) ? JoinGetTableName(join, table) : nullptr;
    return name && IsRestricted(join, kPrivilegeKeyTable, name) ? 1 : 0;
}

int32_t CheckPrivilege(AJoin *join, const char *viewName) {
    return IsRestricted(join, kPrivilegeKeyView, viewName) ? 0 : 1;
}

PrivilegeSet *JoinPrivilegeSet(AJoin *join, bool make) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    if (!doc->privileges && make) {
        doc->privileges = new (std::nothrow) PrivilegeSet;
        if (doc->privileges)
            doc->privileges->join = join;
    }
    return doc->privileges;
}
