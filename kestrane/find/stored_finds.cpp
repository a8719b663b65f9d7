// Stored finds and the join's find table (see stored_finds.h).
#include "kestrane/find/stored_finds.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/chrome/field_chooser.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/find/find_block_access.h"
#include "kestrane/find/find_document.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/user/input.h"
#include "zvsqry01/find.h"

namespace {

using FindTable = FindDocumentData;

constexpr uint16_t kColumnsBeyondTables = 2;
constexpr int32_t kNoMemory = -1000;
constexpr UINT kBoxInformation = 64;

AJoin *AppJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

FindTable *TableOf(AJoin *join, bool make) { return FindDocumentOf(join, make); }

void FreeTable(AJoin *, void *table) {
    auto *t = static_cast<FindTable *>(table);
    for (StoredFind *f : t->finds)
        if (f) {
            FreeStoredFindParts(f);
            delete f;
        }
    FreeFormulaAnalysis(t->formulas);
    delete t;
}

// A slot can be taken again when it holds nothing: no use and no content,
// name or kind (a find just allocated has kind word 1 until its first use,
// so two allocations never share a slot).
bool IsFreeSlot(const StoredFind *f) {
    return !f || (f->useCount == 0 && f->kindWord == 0 && !f->name[0] && !StoredFindHasContent(f));
}

void CopyName(char *to, const char *from) {
    std::memset(to, 0, kStoredFindNameSize);
    if (from)
        std::strncpy(to, from, kStoredFindNameSize - 1);
}

KeyExpression *CopyKeyOrNull(const KeyExpression *key, bool *failed) {
    if (!key)
        return nullptr;
    KeyExpression *copy = CopyKeyExpression(key);
    if (!copy)
        *failed = true;
    return copy;
}

void FindsChanged(AJoin *join) {
    if (StoredFindServices().findsChanged)
        StoredFindServices().findsChanged(join);
    if (join)
        join->changed = 1;
}

bool CurrentFoundSet(AJoin *join, uint16_t *find, const KeyExpression **sortKey, TableID *mainTable) {
    *find = 0;
    *sortKey = nullptr;
    *mainTable = 0;
    const StoredFindHooks &h = StoredFindServices();
    return h.foundSet && h.foundSet(join, find, sortKey, mainTable);
}

uint16_t CurrentFindNumber(AJoin *join) {
    const StoredFindHooks &h = StoredFindServices();
    return h.currentFindNumber ? h.currentFindNumber(join) : 0;
}

// Both keys absent count as equal, one absent as different.
bool SortKeysEqual(const KeyExpression *a, const KeyExpression *b) {
    if (!a || !b)
        return !a && !b;
    return exprCmpS(a, b) == 0;
}

} // namespace

FindDocumentData *FindDocumentOf(AJoin *join, bool make) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return nullptr;
    auto *t = static_cast<FindDocumentData *>(doc->slots[kSlotStoredFinds]);
    if (!t && make) {
        t = new (std::nothrow) FindDocumentData;
        doc->slots[kSlotStoredFinds] = t;
    }
    return t;
}

StoredFindHooks &StoredFindServices() {
    static StoredFindHooks hooks{};
    return hooks;
}

bool StoredFindHasContent(const StoredFind *f) {
    return f && (f->duplicatesKey || f->compiledFind || f->sortKey || f->topNKey || f->requestGrid);
}

uint16_t JoinFindCount(AJoin *join) {
    const FindTable *t = TableOf(join, false);
    return t ? static_cast<uint16_t>(t->finds.size()) : 0;
}

StoredFind *JoinStoredFind(AJoin *join, uint16_t n) {
    FindTable *t = TableOf(join, false);
    if (!t || n == 0 || n > t->finds.size())
        return nullptr;
    return t->finds[n - 1u];
}

StoredFind *GetStoredFind(uint16_t n) { return JoinStoredFind(AppJoin(), n); }

uint16_t FindAllocate(AJoin *join, bool withGrid) {
    FindTable *t = TableOf(join, true);
    if (!t)
        return 0;
    size_t slot = 0;
    while (slot < t->finds.size() && !IsFreeSlot(t->finds[slot]))
        ++slot;
    if (slot >= 0xFFFE)
        return 0; // numbers 0xFFFF and beyond are no find numbers
    if (slot == t->finds.size()) {
        try {
            t->finds.push_back(nullptr);
        } catch (...) {
            return 0;
        }
    }
    StoredFind *&f = t->finds[slot];
    if (!f) {
        f = new (std::nothrow) StoredFind;
        if (!f)
            return 0;
    }
    f->kindWord = 1;
    if (withGrid) {
        f->requestGrid = NewRequestGrid(join, 1);
        if (!f->requestGrid) {
            delete f;
            f = nullptr;
            return 0;
        }
    }
    return static_cast<uint16_t>(slot + 1);
}

uint16_t FindAddRef(uint16_t n) { return JoinFindAddRef(AppJoin(), n); }

void FindRelease(uint16_t n) { JoinFindRelease(AppJoin(), n); }

uint16_t JoinFindAddRef(AJoin *join, uint16_t n) {
    if (n != kNoFind && n != kCurrentFind)
        if (StoredFind *f = JoinStoredFind(join, n))
            ++f->useCount;
    return n;
}

void JoinFindRelease(AJoin *join, uint16_t n) {
    if (n == kNoFind || n == kCurrentFind)
        return;
    StoredFind *f = JoinStoredFind(join, n);
    if (!f || f->useCount == 0)
        return;
    if (--f->useCount == 0)
        FreeStoredFindParts(f);
}

void FreeStoredFindParts(StoredFind *f) {
    if (!f)
        return;
    FreeRequestGrid(f->requestGrid);
    if (f->compiledFind)
        FndFree(f->compiledFind);
    if (f->duplicatesKey)
        exprDelS(f->duplicatesKey);
    if (f->sortKey)
        exprDelS(f->sortKey);
    if (f->queryItem)
        DeleteQueryItem(f->queryItem);
    if (f->topNKey)
        exprDelS(f->topNKey);
    *f = StoredFind{};
}

// ---------------------------------------------------------------------------
// Request grids.

FindRequestGrid *NewRequestGrid(AJoin *join, uint16_t rows) {
    auto *grid = new (std::nothrow) FindRequestGrid;
    if (!grid)
        return nullptr;
    grid->columnCount = static_cast<uint16_t>(JoinGetTableCount(join) + kColumnsBeyondTables);
    try {
        grid->rows.assign(rows, std::vector<FindRequestCell>(grid->columnCount));
    } catch (...) {
        delete grid;
        return nullptr;
    }
    return grid;
}

void FreeRequestGrid(FindRequestGrid *grid) { delete grid; }

int32_t RequestGridColumn(uint16_t columnCount, FieldID field) {
    if (columnCount < kColumnsBeyondTables)
        return -1;
    const TableID t = FieldTable(field);
    if (t == kTableAlias)
        return columnCount - 1;
    if (t >= kTableCalc)
        return columnCount - 2;
    if (t >= 1 && t < columnCount - 1u)
        return t - 1;
    return -1; // variables and tables beyond the grid
}

int32_t SetRequestCell(FindRequestGrid *grid, FieldID field, uint16_t row, const char *text) {
    if (!grid || row >= grid->rows.size() || FieldNumber(field) == 0)
        return 0;
    const int32_t column = RequestGridColumn(grid->columnCount, field);
    if (column < 0 || size_t(column) >= grid->rows[row].size())
        return 0;
    std::vector<std::string> &texts = grid->rows[row][size_t(column)].texts;
    const size_t slot = FieldNumber(field) - 1u;
    const bool given = text && *text;
    try {
        if (slot >= texts.size()) {
            if (!given)
                return 1;
            texts.resize(slot + 1);
        }
        texts[slot] = given ? text : "";
    } catch (...) {
        return 0;
    }
    return 1;
}

const char *GetRequestCell(const FindRequestGrid *grid, FieldID field, uint16_t row) {
    if (!grid || row >= grid->rows.size() || FieldNumber(field) == 0)
        return nullptr;
    const int32_t column = RequestGridColumn(grid->columnCount, field);
    if (column < 0 || size_t(column) >= grid->rows[row].size())
        return nullptr;
    const std::vector<std::string> &texts = grid->rows[row][size_t(column)].texts;
    const size_t slot = FieldNumber(field) - 1u;
    return slot < texts.size() && !texts[slot].empty() ? texts[slot].c_str() : nullptr;
}

int32_t FillRequestRowFromQuery(AJoin *join, FindRequestGrid *grid, uint16_t row, const uint8_t *compiledFind,
                                uint16_t request) {
    if (!join || !grid || !compiledFind)
        return -1;
    int32_t status = 0;
    for (int32_t n = 0; status == 0; ++n) {
        const uint16_t table = FndGetTableId(compiledFind, n);
        if (table == kTableNone || table == 0)
            break;
        const uint16_t fields = table == kTableAlias ? join->aliasCount : JoinGetFieldCount(join, table);
        for (uint16_t field = 0; field < fields && status == 0; ++field) {
            char *text = nullptr;
            status = FndDisplay(compiledFind, request, field, table, &text, join);
            if (status == 0 && text &&
                !SetRequestCell(grid, MakeFieldID(table, static_cast<uint16_t>(field + 1)), row, text))
                status = kNoMemory;
        }
    }
    return status;
}

int32_t FindRequestsFromQuery(AJoin *join, StoredFind *find, const uint8_t *compiledFind) {
    if (!find || !compiledFind)
        return -1;
    const uint16_t requests = kst::LoadLE16(compiledFind + findblock::kRequests);
    FindRequestGrid *grid = NewRequestGrid(join, requests);
    if (!grid)
        return kNoMemory;
    int32_t status = 0;
    for (uint16_t r = 0; r < requests && status == 0; ++r)
        status = FillRequestRowFromQuery(join, grid, r, compiledFind, r);
    if (status != 0) {
        FreeRequestGrid(grid);
        return status;
    }
    FreeRequestGrid(find->requestGrid);
    find->requestGrid = grid;
    return 0;
}

// ---------------------------------------------------------------------------
// Copies.

uint16_t FindDuplicate(AJoin *destination, AJoin *source, uint16_t n, bool asRequests) {
    const StoredFind *s = JoinStoredFind(source, n);
    if (!s)
        return 0;
    const uint16_t m = FindAllocate(destination, false);
    StoredFind *d = JoinStoredFind(destination, m);
    if (!d)
        return 0;
    bool failed = false;
    d->mainTable = s->mainTable;
    d->kindWord = s->kindWord;
    d->duplicatesKind = s->duplicatesKind;
    d->duplicatesKey = CopyKeyOrNull(s->duplicatesKey, &failed);
    if (!failed && s->compiledFind) {
        if (asRequests)
            failed = FindRequestsFromQuery(destination, d, s->compiledFind) != 0;
        else
            failed = (d->compiledFind = FndCopyList(s->compiledFind)) == nullptr;
    }
    if (!failed) {
        try {
            d->conditionFields = s->conditionFields;
        } catch (...) {
            failed = true;
        }
    }
    if (!failed)
        d->sortKey = CopyKeyOrNull(s->sortKey, &failed);
    CopyName(d->viewName, s->viewName);
    if (!failed && s->queryItem)
        failed = (d->queryItem = s->queryItem->CloneVirtual()) == nullptr;
    d->topNKind = s->topNKind;
    d->topNValue = s->topNValue;
    if (!failed)
        d->topNKey = CopyKeyOrNull(s->topNKey, &failed);
    if (failed) {
        FreeStoredFindParts(d);
        return 0;
    }
    return m;
}

uint16_t CopyFindToJoin(AJoin *destination, AJoin *source, uint16_t n) {
    if (n == kNoFind || n == kCurrentFind)
        return n;
    StoredFind *s = JoinStoredFind(source, n);
    if (!s)
        return 0;
    if (s->renumbering) {
        if (StoredFind *d = JoinStoredFind(destination, s->renumbering))
            ++d->useCount;
        return s->renumbering;
    }
    const uint16_t m = FindDuplicate(destination, source, n, false);
    StoredFind *d = JoinStoredFind(destination, m);
    if (!d)
        return 0;
    s->renumbering = m;
    ++d->useCount;
    if (s->name[0]) {
        char name[kStoredFindNameSize];
        CopyName(name, s->name);
        MakeUniqueFindName(destination, name);
        CopyName(d->name, name);
    }
    return m;
}

void CopyFindsToJoin(AJoin *destination, AJoin *source) {
    const uint16_t count = JoinFindCount(source);
    for (uint16_t n = 1; n <= count; ++n)
        if (StoredFind *s = JoinStoredFind(source, n))
            s->renumbering = 0;
    for (uint16_t n = 1; n <= count; ++n)
        if (const StoredFind *s = JoinStoredFind(source, n); s && s->useCount && s->name[0])
            CopyFindToJoin(destination, source, n);
    // Macros that refer to finds would carry theirs along here: the join
    // keeps no macros yet.
}

// ---------------------------------------------------------------------------
// Names.

uint16_t FindLookupByName(AJoin *join, const char *name) {
    if (!name)
        return 0;
    char current[41] = {};
    LoadLanguageString(kCurrentFindNameString, current, sizeof current);
    uint16_t find = 0;
    const KeyExpression *sortKey = nullptr;
    TableID mainTable = 0;
    const bool hasSet = CurrentFoundSet(join, &find, &sortKey, &mainTable);
    if (current[0] && std::strcmp(name, current) == 0)
        return hasSet ? find : 0;
    if (!name[0] && hasSet)
        if (const StoredFind *f = JoinStoredFind(join, find); f && f->useCount && !f->name[0])
            return find;
    const uint16_t count = JoinFindCount(join);
    for (uint16_t n = 1; n <= count; ++n)
        if (const StoredFind *f = JoinStoredFind(join, n); f && f->useCount && std::strcmp(f->name, name) == 0)
            return n;
    return 0;
}

uint16_t NameStoredFind(uint16_t n, const char *name, bool fromCurrent) {
    AJoin *join = AppJoin();
    char reserved[101] = {};
    LoadLanguageString(kReservedFindNameString, reserved, sizeof reserved);
    if (!name || !name[0]) {
        MessageBeep(0);
        return 0;
    }
    if (reserved[0] && std::strcmp(name, reserved) == 0) {
        ShowMessageById(kFindNameTakenMessage, kBoxInformation, name);
        return 0;
    }
    const uint16_t holder = FindLookupByName(join, name);
    if (holder && holder != n) {
        ShowMessageById(kFindNameTakenMessage, kBoxInformation, name);
        return 0;
    }
    if (holder == n && n)
        return n;
    uint16_t f = 0;
    const KeyExpression *sortKey = nullptr;
    TableID mainTable = 0;
    if (fromCurrent && CurrentFoundSet(join, &f, &sortKey, &mainTable)) {
        const StoredFind *current = JoinStoredFind(join, f);
        const bool differs =
            !(f != 0 && f == CurrentFindNumber(join) && SortKeysEqual(sortKey, current ? current->sortKey : nullptr));
        if (differs) {
            bool failed = false;
            if (f != 0) {
                n = FindDuplicate(join, join, f, false);
                if (StoredFind *copy = JoinStoredFind(join, n)) {
                    KeyExpression *key = CopyKeyOrNull(sortKey, &failed);
                    if (copy->sortKey)
                        exprDelS(copy->sortKey);
                    copy->sortKey = key;
                    if (failed) {
                        FreeStoredFindParts(copy);
                        n = 0;
                    }
                }
            } else if (sortKey) {
                n = FindAllocate(join, false);
                if (StoredFind *made = JoinStoredFind(join, n)) {
                    made->kindWord = 0;
                    made->mainTable = mainTable;
                    made->sortKey = CopyKeyOrNull(sortKey, &failed);
                    if (failed) {
                        FreeStoredFindParts(made);
                        n = 0;
                    }
                }
            } else {
                n = 0;
            }
        } else {
            n = f;
        }
        FindAddRef(n);
        FindRelease(f);
        if (StoredFindServices().setCurrentFind)
            StoredFindServices().setCurrentFind(join, n);
    }
    StoredFind *target = JoinStoredFind(join, n);
    if (!target)
        return 0;
    const bool wasNamed = target->name[0] != 0;
    if (!wasNamed)
        ++target->useCount; // the name holds a use
    CopyName(target->name, name);
    FindsChanged(join);
    return n;
}

void UnnameStoredFind(uint16_t n) {
    AJoin *join = AppJoin();
    StoredFind *f = JoinStoredFind(join, n);
    if (!f || !f->name[0])
        return;
    CopyName(f->name, nullptr);
    FindRelease(n);
    FindsChanged(join);
}

bool CanDeleteStoredFind(uint16_t n, bool beep) {
    AJoin *join = AppJoin();
    const StoredFind *f = JoinStoredFind(join, n);
    if (!f || !f->name[0]) {
        if (beep)
            MessageBeep(0);
        return false;
    }
    uint16_t current = 0;
    const KeyExpression *sortKey = nullptr;
    TableID mainTable = 0;
    return !(CurrentFoundSet(join, &current, &sortKey, &mainTable) && current == n);
}

void RenameFindViewReferences(AJoin *join, const char *newViewName, const char *oldViewName) {
    if (!oldViewName)
        return;
    const uint16_t count = JoinFindCount(join);
    for (uint16_t n = 1; n <= count; ++n)
        if (StoredFind *f = JoinStoredFind(join, n); f && strcasecmp(f->viewName, oldViewName) == 0)
            CopyName(f->viewName, newViewName);
}

void MakeUniqueFindName(AJoin *join, char *name) {
    if (!name)
        return;
    name[kStoredFindNameSize - 1] = 0;
    if (!FindLookupByName(join, name) || !name[0])
        return;
    const size_t length = std::strlen(name);
    size_t digits = length;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // Without trailing digits (or with digits only) a blank and 2 follow the
    // whole name; else its trailing number counts on.
    const bool appended = digits == length || digits == 0;
    const std::string stem(name, appended ? length : digits);
    const char *separator = appended ? " " : "";
    long number = appended ? 2 : std::strtol(name + digits, nullptr, 10);
    for (; number < 100000000; ++number) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%s%ld", separator, number);
        // A stem too long for the number is shortened; the number is never
        // cut (a cut number could name another find).
        const size_t room = kStoredFindNameSize - 1 - std::strlen(suffix);
        const std::string candidate = stem.substr(0, room) + suffix;
        if (!FindLookupByName(join, candidate.c_str())) {
            CopyName(name, candidate.c_str());
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The current find.

bool CurrentFindAcceptsRecord(AJoinRecord *record) {
    AJoin *join = AppJoin();
    uint16_t n = 0;
    const KeyExpression *sortKey = nullptr;
    TableID mainTable = 0;
    if (!CurrentFoundSet(join, &n, &sortKey, &mainTable))
        return true;
    StoredFind *f = JoinStoredFind(join, n);
    if (!f || !f->compiledFind)
        return true;
    return EvalFindOnRecord(f->compiledFind, record) != 0;
}

FieldID KeyPartField(KeyExpression *key, uint32_t part) {
    const uint8_t *code = nullptr;
    int32_t codeLength = 0, type = 0, size = 0, direction = 0;
    if (!key || exprPartS(key, part, &code, &codeLength, &type, &size, &direction) != 0 || !code)
        return kFieldNone;
    FieldID field = kFieldNone;
    exprFindFld(const_cast<uint8_t *>(code), GetReferencedField, &field);
    return field;
}

bool FieldTakesPartInCurrentFind(FieldID field) {
    AJoin *join = AppJoin();
    uint16_t n = 0;
    const KeyExpression *sortKey = nullptr;
    TableID mainTable = 0;
    if (!CurrentFoundSet(join, &n, &sortKey, &mainTable))
        return false;
    StoredFind *f = JoinStoredFind(join, n);
    const TableID table = FieldTable(field);
    if (!f || table == kTableVars)
        return false;
    const bool realTable = table >= 1 && table <= kJoinMaxTables;
    if (realTable && f->compiledFind) {
        const uint16_t requests = kst::LoadLE16(f->compiledFind + findblock::kRequests);
        for (uint16_t r = 0; r < requests; ++r) {
            char *text = nullptr;
            if (FndDisplay(f->compiledFind, r, uint16_t(FieldNumber(field) - 1), table, &text, join) != 0 || text)
                return true;
        }
    } else if (!realTable && f->compiledFind) {
        return true;
    }
    if (realTable && f->duplicatesKey)
        for (uint32_t p = 0; p < exprPartCountS(f->duplicatesKey); ++p)
            if (KeyPartField(f->duplicatesKey, p) == field)
                return true;
    return false;
}

// ---------------------------------------------------------------------------
// Compaction.

namespace {

// The compaction under way (one at a time, on the UI thread).
struct Compaction {
    FindTable *table = nullptr;
    uint16_t counter = 0;
};
Compaction &Compacting() {
    static Compaction c;
    return c;
}

// A holder's number through the compaction: a find with content gets one
// more use and keeps (or receives the next) new number; others map to 0.
uint16_t RenumberHeld(uint16_t n) {
    Compaction &c = Compacting();
    if (!c.table || n == kNoFind || n == kCurrentFind || n > c.table->finds.size())
        return n == kCurrentFind ? n : 0;
    StoredFind *f = c.table->finds[n - 1u];
    if (!StoredFindHasContent(f))
        return 0;
    if (!f->renumbering)
        f->renumbering = ++c.counter;
    ++f->useCount;
    return f->renumbering;
}

} // namespace

void CompactJoinFindTable(AJoin *join) {
    FindTable *t = TableOf(join, false);
    if (!t)
        return;
    Compaction &c = Compacting();
    c = Compaction{t, 0};
    for (StoredFind *f : t->finds) {
        if (!f)
            continue;
        const bool kept = f->name[0] && (f->duplicatesKey || f->compiledFind || f->sortKey || f->topNKey);
        f->useCount = kept ? 1 : 0;
        f->renumbering = kept ? ++c.counter : 0;
    }
    if (StoredFindServices().renumberHolders)
        StoredFindServices().renumberHolders(join, RenumberHeld);
    std::vector<StoredFind *> kept(c.counter, nullptr);
    for (StoredFind *&f : t->finds) {
        if (f && f->renumbering && f->renumbering <= kept.size()) {
            kept[f->renumbering - 1u] = f;
            f->renumbering = 0;
        } else if (f) {
            FreeStoredFindParts(f);
            delete f;
        }
        f = nullptr;
    }
    t->finds.swap(kept);
    c = Compaction{};
    if (StoredFindServices().findsChanged)
        StoredFindServices().findsChanged(join);
}

void CompactFindTable() { CompactJoinFindTable(AppJoin()); }

void InstallStoredFinds() {
    JoinHooks().freeSlot[kSlotStoredFinds] = FreeTable;
    InstallStoredFindRecords();
    // Finds read as requests (older documents) are compiled by the find
    // code; the field chooser asks it which fields can be sort keys.
    StoredFindServices().compileRequests = [](AJoin *join, StoredFind *find) {
        return FindCompileRequests(join, find, 0) ? 0 : -1;
    };
    FieldChooserServices().isFieldSortable = IsFieldSortable;
    // Fields removed or changed by a structure change: the finds follow.
    StructureHooksTable().fieldsChanged = RemapFindsAfterFieldChange;
}
