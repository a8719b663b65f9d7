// Where an object's scripts live inside its document's script storage, and
// the storages and streams the runtime reads and writes them through.
//
// Each object's key (its storage key, escaped) names its elements: under
// the document's script root, the storages of its outermost ancestor down to
// its parent are nested, and the parent's storage (the root for an object
// without ancestors) holds the object's streams key + ".s" (source), ".o"
// (compiled) and ".e" (event handlers), and its own storage key (children).
//
// Sub-storages of a compound file open only once at a time, so the storages
// along a path are shared through a cache keyed by the ancestor's native
// object and the root they were opened under. Each opener keeps a holder
// list of the cache records it took; releasing the list lets go of them.
// A holder list handed to an open stream entry lives as long as the entry
// (and the entries cloned from it: the list counts them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/macro/scripthost/script_object.h"
#include "platform/ole/storage.h"

struct AJoin;

// Storage keys longer than this after escaping have no storage path.
constexpr size_t kStorageKeyMax = 80;
// A path deeper than this (an ancestor chain that loops) is no path.
constexpr size_t kMaxStoragePathDepth = 64;
constexpr char kScriptEscapePrefix[] = "A3Q47";
constexpr DWORD kScriptStorageMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 18
constexpr DWORD kScriptCreateMode = kScriptStorageMode | STGM_CREATE;        // 4114
constexpr HRESULT kStorageNotFound = static_cast<HRESULT>(0x80030002);       // STG_E_FILENOTFOUND
constexpr HRESULT kScriptGeneralFailure = static_cast<HRESULT>(0x80004005);  // E_FAIL
constexpr HRESULT kScriptInvalidArgument = static_cast<HRESULT>(0x80070057); // E_INVALIDARG

// Rewrites name: each of the twelve characters ":\'()!@#$%^/" becomes
// "A3Q47" and its index (0-11), and the character before it is dropped
// (stored names were made so; they must keep matching). The number of
// characters replaced, or -1 when the name grew past 80 characters from at
// most 80.
int32_t EscapeStorageName(std::string *name);

// The escaped storage keys k0 (the object) .. kn (its outermost ancestor);
// empty when a key is missing or grows too long (message 33004 then).
std::vector<std::string> BuildObjectStoragePath(ScriptObjectNode *object);

// Whether name, escaped, names the scripts of another child of the
// object's parent (compound-file names ignore case).
bool StorageKeyTaken(ScriptObjectNode *object, const char *name);

// ---- Storage cache ----------------------------------------------------------

struct StorageCacheRecord;
// The cache records one opener holds, shared by the stream entries cloned
// from one another (holders counts them).
struct StorageHolders {
    std::vector<StorageCacheRecord *> records;
    int32_t holders = 1;
};
StorageHolders *NewStorageHolders();
// One holder fewer; the last one releases every record it took and frees
// the list.
void ReleaseStorageHolders(StorageHolders *holders);
// The cached storage of the object's ancestor depth levels up under root
// (taken into holders), or null.
IStorage *FindCachedStorage(ScriptObjectNode *object, int depth, IStorage *root, StorageHolders *holders);
// Files storage (one reference of its own) for that ancestor; 1 when it
// went into the cache (an ancestor without a native object keeps it only in
// holders), 0 otherwise.
int32_t CacheStorage(ScriptObjectNode *object, int depth, IStorage *root, IStorage *storage, StorageHolders *holders);
// Number of records in the cache (for checks).
size_t CachedStorageCount();

// Opens the storages k(n-1) .. k1 under *storage (the document's script
// root on entry, the storage of k1 on success; it belongs to holders). A
// missing storage is made unless readOnly. 0 or an OLE status.
HRESULT OpenObjectStoragePath(const std::vector<std::string> &names, StorageHolders *holders, IStorage **storage,
                              bool readOnly, DWORD mode, ScriptObjectNode *object);

// ---- Stream entries -----------------------------------------------------------

// An open script stream handed to the runtime: whose script it holds, the
// stream, the storages its path keeps open, and its kind (1 source).
struct ScriptStreamEntry {
    ScriptObjectNode *object = nullptr;
    IStream *stream = nullptr;
    StorageHolders *holders = nullptr;
    uint32_t flag = 0;
};
// Files the entry in the list of its object and kind (once); 1.
int32_t AddStreamEntry(ScriptStreamEntry *entry);
ScriptStreamEntry *FirstStreamEntry(ScriptObjectNode *object, uint32_t flag);
// A new entry on a clone of the stream, at its start, sharing the holders.
ScriptStreamEntry *CloneStreamEntry(ScriptStreamEntry *entry);
// Unfiles the entry and releases its stream and holders; frees it when
// deleteEntry.
void DestroyStreamEntry(ScriptStreamEntry *entry, bool deleteEntry);
size_t OpenStreamEntryCount();
// Whether entry is one the host filed and has not destroyed.
bool IsOpenStreamEntry(const ScriptStreamEntry *entry);

// ---- Object streams -----------------------------------------------------------

// The document's script root of an object (through its runtime key), or
// null.
IStorage *ObjectScriptRoot(ScriptObjectNode *object);

// The runtime's request: kind 1 the source stream, else the compiled one;
// write 0 reads. *out gets a filed entry on success. 0 or an OLE status
// (the compound file's not-found status for a stream never written).
HRESULT OpenObjectScriptStream(ScriptObjectNode *object, uint32_t kind, uint32_t write, ScriptStreamEntry **out);
// Removes the object's three streams and its storage. The status of
// opening its path.
HRESULT DeleteObjectScripts(ScriptObjectNode *object);
// Copies sourceKey + suffix of source into targetKey + suffix of target.
HRESULT CopyObjectScriptStream(const char *sourceKey, const char *targetKey, const char *suffix, IStorage *source,
                               IStorage *target, DWORD mode);
// Copies the object's streams and its storage from source to destination
// (from sourceName's elements when given, else the object's own name).
void CopyObjectScripts(IStorage *source, IStorage *destination, ScriptObjectNode *object, const char *sourceName);
// The object's scripts carried outside any document (the companion of
// copied design objects): Export copies them from the object's place in its
// document's store to the root of companion, under the object's own key;
// Import copies what companion's root keeps under key (a name, escaped
// here) into the object's place in its document's store.
void ExportObjectScripts(ScriptObjectNode *object, IStorage *companion);
void ImportObjectScripts(ScriptObjectNode *object, IStorage *companion, const char *key);

// Wide element names of the compound file.
std::u16string StorageElementName(const std::string &name);
