// The named find and sort list: the entries it shows (the document's named
// finds and its current unnamed find or sort), the states of its buttons,
// and what rename, copy and delete do to the find table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/find/stored_finds.h"

// Flags of an entry (its item data in the list).
enum : uint32_t {
    kEntryHasFind = 1,  // a duplicates key, a library find, a top/lowest key or requests by form
    kEntryHasSort = 2,  // a sort order
    kEntryFormFind = 4, // requests entered by form
};

// Messages and strings of the list.
enum : int32_t {
    kFindNameReservedMessage = 55696,  // argument: the name
    kConfirmFindDeleteMessage = 32915, // argument: the name
    kFindCannotBeDeletedMessage = 32917,
    kFindUsedByMacroMessage = 32919, // argument: the name
};

struct NamedFindEntry {
    std::string name;     // the find's name, or string 9687
    uint32_t flags = 0;   // kEntry...
    uint16_t find = 0;    // the find's number; 0: the current state's sort alone
    bool current = false; // the current unnamed find or sort (string 9687)
};

// The flags a stored find shows with.
uint32_t StoredFindEntryFlags(const StoredFind *find);

// The entries of join's list: the current unnamed find or sort first (when
// the found set has one), then every named find in table order.
std::vector<NamedFindEntry> CollectNamedFindEntries(AJoin *join);

// The sort of join's found set (null without one).
const KeyExpression *CurrentFoundSetSort(AJoin *join);

// Control ids of the list dialog.
enum : int {
    kNamedFindClose = 1,
    kNamedFindSort = 1000,
    kNamedFindNew = 1001,
    kNamedFindCopy = 1002,
    kNamedFindDelete = 1003,
    kNamedFindRun = 1004,
    kNamedFindNameEdit = 1005,
    kNamedFindList = 1006,
    kNamedFindEdit = 1007,
};

// Which command buttons are enabled.
struct NamedFindButtons {
    bool sort = false, create = true, copy = false, remove = false, run = false, edit = false;
};
// The buttons for the selected entries (indexes into entries); with none
// selected, `create` keeps its state.
void UpdateNamedFindButtons(const std::vector<NamedFindEntry> &entries, const std::vector<size_t> &selected,
                            NamedFindButtons *buttons);

// Checks a new name as the name dialog does: 0 when it may be taken; the
// message shown otherwise (55689 a name in use, 55696 a reserved name), -1
// for an empty name (nothing shown).
int32_t CheckNewFindName(AJoin *join, const char *name);

// Renames the entry to name (the current join's). fromEnter: an empty name
// beeps and a reserved one shows 55689. A name in use shows 55689. The
// current entry names its find (taking the current sort when it has none)
// or, holding only a sort, becomes a new find of kind 0 with the sort.
// The renamed find's number; 0 when nothing was renamed (the entry's own
// name again is no change and answers its number without a message).
uint16_t RenameNamedFindEntry(const NamedFindEntry &entry, const char *name, bool fromEnter);

// A copy of the entry under name (checked as CheckNewFindName checks it):
// the new find's number, 0 when refused or failed.
uint16_t CopyNamedFindEntry(const NamedFindEntry &entry, const char *name);

// Deletes the entry's name after the questions: 32915 (No keeps it); a find
// a macro refers to beeps and asks 32919 (No keeps it); a find that may not
// lose its name (the current one, or an entry without a name) shows 32917.
// True when the name was taken away.
bool DeleteNamedFindEntry(const NamedFindEntry &entry);

// The macros' references to finds, and how the list runs a named find.
struct NamedFindListHooks {
    // Calls visit(context, reference) for every find number a macro holds;
    // the visitor may change the number. Empty until macros exist: it
    // visits nothing.
    void (*forEachMacroFindReference)(AJoin *join, void (*visit)(void *context, uint16_t *find),
                                      void *context); // filled by nobody yet
    // Performs the find called name and answers its status; empty: the
    // find subsystem's RunNamedFind.
    int32_t (*runNamedFind)(const char *name); // filled in program/program.cpp
};
NamedFindListHooks &NamedFindListServices();
// Whether a macro refers to find n of join.
bool MacroRefersToFind(AJoin *join, uint16_t n);
// The macros' references to find from now refer to find to; how many.
int32_t MoveMacroFindReferences(AJoin *join, uint16_t from, uint16_t to);
