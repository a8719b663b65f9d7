// The program's part of a join: what only a document has (its views, its
// privilege set and password, the per-document objects of later
// subsystems). The data-access library's query contexts have none
// (AJoin::document is null there).
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_passwords.h"
#include "kestrane/shell/containers.h"

struct PrivilegeSet;

// Per-document tables of later subsystems that live and die with the join.
// Each owner puts its table in its slot and registers the slot's release in
// JoinHooks().freeSlot; the join frees what is left when it is freed.
enum JoinDocumentSlot : int {
    kSlotDisplayFormats, // display-format table
    kSlotStoredFinds,    // stored finds and named find/sort entries
    kSlotNamedTexts,     // named-text list
    kSlotScriptStorage,  // script storage
    kSlotStyleArrays,    // style arrays
    kSlotSignature,      // signature record
    kSlotSharedObjects,  // shared-object array
    kSlotRecordHolders,  // script-side record holders and their found sets
    kSlotTypefaceMap,    // kept typeface map
    kSlotOpenStorage,    // the document file's storage kept open for deferred reading
    kSlotLastRecords,    // copies of the last record stored into each table (default values)
    kJoinDocumentSlotCount
};

struct JoinDocumentPart {
    AHandleList views;                  // view-data handles in display order
    PrivilegeSet *privileges = nullptr; // null: no privilege set
    JoinPasswordHash password;          // the document password (a salted hash, never the secret)
    bool passwordChanged = false;
    void *documentInfo = nullptr; // made and freed through JoinHooks()
    void *macroArray = nullptr;
    void *menuListMap = nullptr;
    void *slots[kJoinDocumentSlotCount] = {};
    // The found set the document's windows show (DocumentFoundSet makes it
    // on first use); freed with the join.
    struct AFoundSet *foundSet = nullptr;
    // The join's other found sets (JoinCreateFoundSetObject), each owned
    // here until it is released; freed with the join.
    std::set<struct AFoundSet *> ownFoundSets;
    // Parts of the document's file this program could not read (an object
    // of a kind it does not know): the document refuses to be saved, so
    // nothing of the file is lost; the user is told once.
    uint32_t unreadParts = 0;
    bool unreadReported = false;
    // Aliases read from the document whose owner is a view of it, until the
    // views are read and the owner references resolved: the alias's place
    // in the join's alias list and the stored view number (1-based). Their
    // owner stays 0 meanwhile.
    struct PendingAliasOwner {
        uint16_t alias;
        int16_t view;
    };
    std::vector<PendingAliasOwner> pendingAliasOwners;
};

// The document part of a join; null for a query context or null join.
inline JoinDocumentPart *JoinDocument(AJoin *join) { return join ? join->document : nullptr; }

// Sets the document password from length bytes (0: none); kept as a salted
// hash, the changed flag set. 0, -1 (no document part, bad length) or -1000.
int32_t SetJoinPassword(AJoin *join, int32_t length, const char *bytes);
// Whether text is the document password (no password: only the empty text).
bool CheckJoinPassword(AJoin *join, const char *text);
