// The privilege set of a document: named entries, each with its rights
// flags, a password (kept as a salted hash, see join_passwords.h) and the
// tables and views it may not see. The editor dialog and the login prompt
// belong to the program's dialogs; they reach this data through the
// functions below and the prompt hook.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_passwords.h"

// PrivilegeEntry::flags.
enum : uint32_t {
    kPrivilegeDesign = 0x2, // the rights word of a user who may log in to design
    kPrivilegeOwner = 0x4,  // only together with kPrivilegeDesign
    kPrivilegeFlag10 = 0x10,
};
// PrivilegeSet::flags.
enum : uint32_t {
    kPrivilegeSetStored = 0x1,  // stored after a change
    kPrivilegeSetNoLogin = 0x2, // recomputed by UpdatePrivilegeSetFlags: no entry has a password
};

struct PrivilegeEntry {
    uint32_t flags = 0;
    std::string name;                          // unique in its set, case ignored
    JoinPasswordHash password;                 // unset: no password
    std::vector<std::string> restrictedTables; // names, each once (case ignored)
    std::vector<std::string> restrictedViews;
};

struct PrivilegeSet {
    uint32_t flags = 0;
    std::vector<PrivilegeEntry *> entries;
    AJoin *join = nullptr;
    PrivilegeEntry *user = nullptr; // copy of the entry the current user logged in with, or null
};

// What a restriction names.
enum PrivilegeKeyKind : int32_t { kPrivilegeKeyTable = 0, kPrivilegeKeyView = 1 };

void InitPrivilegeSet(PrivilegeSet *set, AJoin *join);
// Frees the entries and the user entry and empties the set; flags bit 0
// also frees the set (made with new).
void ClearPrivilegeSet(PrivilegeSet *set, uint32_t flags);
void CopyPrivilegeSet(PrivilegeSet *dst, const PrivilegeSet &src);
void CopyPrivilegeEntry(PrivilegeEntry *dst, const PrivilegeEntry &src);
// Appends an entry (flags 0, no password): its index, or -1 when the name is
// empty or already used.
int32_t AddPrivilegeEntry(PrivilegeSet *set, const char *name);
// false for an index outside the set.
bool RemovePrivilegeEntry(PrivilegeSet *set, int32_t index);
// A copy named by format (one "%s", the entry's name), not yet in a set;
// null when the format is not a single %s.
PrivilegeEntry *DuplicatePrivilegeEntry(const PrivilegeEntry &entry, const char *format);
// Adds the four default entries named names[0..3]: design and owner rights,
// design rights, none, and one that may see no table of the set's join.
void AddDefaultPrivilegeEntries(PrivilegeSet *set, const char *const names[4]);
bool AnyEntryHasFlag2(const PrivilegeSet &set);
bool AnyEntryHasFlag4(const PrivilegeSet &set);
int32_t CountEntriesWithoutPassword(const PrivilegeSet &set);
int32_t RemoveEntriesWithoutPassword(PrivilegeSet *set);
// false when another entry than index has the name (case ignored).
bool IsPrivilegeNameUnique(const PrivilegeSet &set, const char *name, int32_t index);
// false when another entry than index has the password text.
bool IsPrivilegePasswordUnique(const PrivilegeSet &set, const char *text, int32_t index);
// Eight "?" when the entry has a password, else empty.
std::string GetPasswordPlaceholder(const PrivilegeEntry &entry);
// All "?" (the placeholder) keeps the password; empty removes it; anything
// else is confirmed (the confirm hook: the password dialog asks for it
// again) and hashed. 0, -999 when the confirmation failed or was cancelled
// (the password unchanged), or the status of HashPassword.
int32_t SetPrivilegePassword(PrivilegeEntry *entry, const char *text);
using PrivilegeConfirmHook = bool (*)(const char *text);
void SetPrivilegeConfirmHook(PrivilegeConfirmHook hook);
bool PrivilegeSetsEqual(const PrivilegeSet &a, const PrivilegeSet &b);
void UpdatePrivilegeSetFlags(PrivilegeSet *set);
// Logs in: the first entry whose password is text becomes the set's user
// entry (a copy). false when none matches.
bool LoginPrivilegeUser(PrivilegeSet *set, const char *text);
// The login prompt (dialog 32712): fills text (room bytes) and answers true,
// or false when cancelled; wrongPassword tells it to show message 33041
// first. Empty: no prompt (login fails).
using PrivilegePromptHook = bool (*)(char *text, int32_t room, bool wrongPassword);
void SetPrivilegePromptHook(PrivilegePromptHook hook);
// 1 when the set needs no login, or the logged-in user has design rights
// (after a login through the prompt when nobody is logged in and mayPrompt);
// 0 for a null set or a failed login.
int32_t CheckPrivilegeLogin(PrivilegeSet *set, int32_t mayPrompt);
// Nonzero when the join's privilege set restricts the named table or view
// for the logged-in user (no set or no user: nothing is restricted).
int32_t IsRestricted(AJoin *join, PrivilegeKeyKind kind, const char *name);
// Nonzero when the logged-in user may not use the join's table (its name is
// among the user's restricted tables). Restrictions are checks this program
// makes on the document; the table files themselves are not protected.
int32_t IsTableRestricted(AJoin *join, TableID table);
// 1 unless the join's privilege set denies the view.
int32_t CheckPrivilege(AJoin *join, const char *viewName);
// The join's privilege set, made when missing with make; null otherwise.
PrivilegeSet *JoinPrivilegeSet(AJoin *join, bool make);
