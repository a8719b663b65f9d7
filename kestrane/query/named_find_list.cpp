#include "kestrane/query/named_find_list.h"

#include <cstring>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/find/stored_find_stream.h"
#include "platform/user/input.h"

namespace {

constexpr UINT kBoxInformation = 64;
constexpr UINT kBoxYesNoQuestion = 36;
constexpr int kAnswerNo = 7;

AJoin *ListJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

// The document's found set: its find, its sort; false without one.
bool ListFoundSet(AJoin *join, uint16_t *find, const KeyExpression **sortKey) {
    TableID mainTable = 0;
    *find = 0;
    *sortKey = nullptr;
    return StoredFindServices().foundSet && StoredFindServices().foundSet(join, find, sortKey, &mainTable);
}

std::string LanguageText(int32_t id) {
    char text[101] = {};
    LoadLanguageString(id, text, sizeof text);
    return text;
}

bool IsReservedFindName(const char *name) {
    const std::string current = LanguageText(kCurrentFindNameString);
    const std::string reserved = LanguageText(kReservedFindNameString);
    return (!current.empty() && current == name) || (!reserved.empty() && reserved == name);
}

} // namespace

const KeyExpression *CurrentFoundSetSort(AJoin *join) {
    uint16_t find = 0;
    const KeyExpression *sortKey = nullptr;
    return ListFoundSet(join, &find, &sortKey) ? sortKey : nullptr;
}

uint32_t StoredFindEntryFlags(const StoredFind *find) {
    if (!find)
        return 0;
    uint32_t flags = 0;
    if (find->duplicatesKey || find->compiledFind || find->topNKey || find->kindWord == 1)
        flags |= kEntryHasFind;
    if (find->sortKey)
        flags |= kEntryHasSort;
    if (find->kindWord == 1)
        flags |= kEntryFormFind;
    return flags;
}

std::vector<NamedFindEntry> CollectNamedFindEntries(AJoin *join) {
    std::vector<NamedFindEntry> entries;
    if (!join)
        return entries;
    uint16_t current = 0;
    const KeyExpression *sortKey = nullptr;
    if (ListFoundSet(join, &current, &sortKey)) {
        const StoredFind *find = JoinStoredFind(join, current);
        if (find && find->useCount && !find->name[0]) {
            NamedFindEntry entry{LanguageText(kCurrentFindNameString), StoredFindEntryFlags(find), current, true};
            if (sortKey)
                entry.flags |= kEntryHasSort;
            entries.push_back(std::move(entry));
        } else if (!find && sortKey) {
            entries.push_back({LanguageText(kCurrentFindNameString), kEntryHasSort, 0, true});
        }
    }
    const uint16_t count = JoinFindCount(join);
    for (uint16_t n = 1; n <= count; ++n)
        if (const StoredFind *find = JoinStoredFind(join, n); find && find->useCount && find->name[0])
            entries.push_back({find->name, StoredFindEntryFlags(find), n, false});
    return entries;
}

void UpdateNamedFindButtons(const std::vector<NamedFindEntry> &entries, const std::vector<size_t> &selected,
                            NamedFindButtons *buttons) {
    if (selected.size() == 1 && selected[0] < entries.size()) {
        const NamedFindEntry &entry = entries[selected[0]];
        *buttons = NamedFindButtons{};
        buttons->edit = (entry.flags & kEntryHasFind) != 0;
        buttons->sort = buttons->create = buttons->copy = buttons->run = true;
        buttons->remove = !entry.current;
    } else if (selected.size() > 1) {
        *buttons = NamedFindButtons{};
        buttons->create = false;
        buttons->remove = true;
    } else {
        const bool create = buttons->create;
        *buttons = NamedFindButtons{};
        buttons->create = create;
    }
}

int32_t CheckNewFindName(AJoin *join, const char *name) {
    if (!name || !name[0])
        return -1;
    if (IsReservedFindName(name)) {
        ShowMessageById(kFindNameReservedMessage, kBoxInformation, name);
        return kFindNameReservedMessage;
    }
    if (FindLookupByName(join, name)) {
        ShowMessageById(kFindNameTakenMessage, kBoxInformation, name);
        return kFindNameTakenMessage;
    }
    return 0;
}

uint16_t RenameNamedFindEntry(const NamedFindEntry &entry, const char *name, bool fromEnter) {
    if (!name || !name[0]) {
        if (fromEnter)
            MessageBeep(0);
        return 0;
    }
    if (!entry.current && entry.name == name)
        return entry.find;
    if (IsReservedFindName(name)) {
        if (fromEnter)
            ShowMessageById(kFindNameTakenMessage, kBoxInformation, name);
        return 0;
    }
    // Naming marks the join changed and the command states out of date.
    return entry.current ? NameStoredFind(0, name, true) : NameStoredFind(entry.find, name, false);
}

uint16_t CopyNamedFindEntry(const NamedFindEntry &entry, const char *name) {
    AJoin *join = ListJoin();
    if (CheckNewFindName(join, name) != 0)
        return 0;
    if (entry.current && !entry.find)
        return NameStoredFind(0, name, true);
    const uint16_t copy = FindDuplicate(join, join, entry.find, false);
    StoredFind *made = JoinStoredFind(join, copy);
    if (!made)
        return 0;
    uint16_t found = 0;
    const KeyExpression *sortKey = nullptr;
    if (entry.current && !made->sortKey && ListFoundSet(join, &found, &sortKey) && sortKey) {
        made->sortKey = CopyKeyExpression(sortKey);
        if (!made->sortKey) {
            FreeStoredFindParts(made);
            return 0;
        }
    }
    if (NameStoredFind(copy, name, false) != copy) {
        FreeStoredFindParts(made);
        return 0;
    }
    return copy;
}

bool DeleteNamedFindEntry(const NamedFindEntry &entry) {
    AJoin *join = ListJoin();
    if (ShowMessageById(kConfirmFindDeleteMessage, kBoxYesNoQuestion, entry.name.c_str()) == kAnswerNo)
        return false;
    if (entry.current || !CanDeleteStoredFind(entry.find, false)) {
        ShowMessageById(kFindCannotBeDeletedMessage, 0);
        return false;
    }
    if (MacroRefersToFind(join, entry.find)) {
        MessageBeep(0);
        if (ShowMessageById(kFindUsedByMacroMessage, kBoxYesNoQuestion, entry.name.c_str()) == kAnswerNo)
            return false;
    }
    UnnameStoredFind(entry.find);
    return true;
}

NamedFindListHooks &NamedFindListServices() {
    static NamedFindListHooks hooks{};
    return hooks;
}

bool MacroRefersToFind(AJoin *join, uint16_t n) {
    if (!NamedFindListServices().forEachMacroFindReference)
        return false;
    struct Search {
        uint16_t find;
        bool found;
    } search{n, false};
    NamedFindListServices().forEachMacroFindReference(
        join,
        [](void *context, uint16_t *find) {
            auto *s = static_cast<Search *>(context);
            s->found = s->found || s->find == *find;
        },
        &search);
    return search.found;
}

int32_t MoveMacroFindReferences(AJoin *join, uint16_t from, uint16_t to) {
    if (!NamedFindListServices().forEachMacroFindReference || from == to)
        return 0;
    struct Move {
        uint16_t from, to;
        int32_t moved;
    } move{from, to, 0};
    NamedFindListServices().forEachMacroFindReference(
        join,
        [](void *context, uint16_t *find) {
            auto *m = static_cast<Move *>(context);
            if (*find == m->from) {
                *find = m->to;
                ++m->moved;
            }
        },
        &move);
    return move.moved;
}
