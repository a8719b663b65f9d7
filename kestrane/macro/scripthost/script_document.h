// A document's scripts as the host keeps them: the temporary compound file
// every script read and write of the open document goes to (saved into the
// document file's "SCRIPT" storage, whose contents the runtime owns), and
// the list of the document's script procedures that macros name by index.
//
// The record hangs in the join's script-storage slot and is freed with the
// join.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ole/storage.h"

struct AJoin;
struct ADocumentFile;

constexpr char kScriptStorageName[] = "SCRIPT";

struct DocumentScripts {
    // The temporary storage (nameless, read-write, exclusive, deleted on
    // release); null until made.
    IStorage *storage = nullptr;
    // The public procedures of the Globals module after the last refresh,
    // in the runtime's order: macros that run a procedure keep its index.
    std::vector<std::string> procedures;
};

// The join's record (made when make and the join is a document's).
DocumentScripts *GetDocumentScripts(AJoin *join, bool make);
// The join's temporary storage, made on first use; null on failure.
IStorage *DocumentScriptRoot(AJoin *join);

// An empty temporary storage for the join: 0, or 1 when it cannot be made.
int32_t NewScriptStorage(AJoin *join);
// Lets the object model write its scripts, then copies the temporary
// storage into a new "SCRIPT" of root: 0, or -2.
int32_t SaveScriptStorage(AJoin *join, IStorage *root);
// Copies root's "SCRIPT" (when there is one) into a new temporary storage:
// 0, or -1 when the temporary storage cannot be made.
int32_t LoadScriptStorage(AJoin *join, IStorage *root);

// Gives the document file its save and load calls and the join its release
// of the record.
void InstallDocumentScriptStorage();
