// Object script storage: names, paths, the storage cache, open stream
// entries and the object streams (script_storage.h).
#include "kestrane/macro/scripthost/script_storage.h"

#include <algorithm>
#include <map>
#include <utility>

#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "platform/base/codepage.h"
#include "platform/base/lstr.h"

namespace {

// The characters an element name cannot hold; the index is the escape's.
constexpr char kSpecialCharacters[] = ":\\'()!@#$%^/";
constexpr size_t kSpecialCount = sizeof kSpecialCharacters - 1;
static_assert(kSpecialCount == 12);
constexpr const char *kScriptSuffixes[] = {".o", ".s", ".e"};

// One storage of a path, shared by every opener under the same root.
using CacheKey = std::pair<void *, IStorage *>;

struct StorageState {
    std::map<CacheKey, StorageCacheRecord *> cache;
    // Open stream entries by kind (0 compiled, 1 source), then object.
    std::map<ScriptObjectNode *, std::vector<ScriptStreamEntry *>> entries[2];
};

StorageState &Stg() {
    static StorageState state;
    return state;
}

ScriptObjectNode *Ancestor(ScriptObjectNode *object, int depth) {
    for (int i = 0; object && i < depth; ++i)
        object = object->GetParent();
    return object;
}

size_t EntryMap(uint32_t flag) { return flag == 1 ? 1 : 0; }

} // namespace

struct StorageCacheRecord {
    IStorage *storage = nullptr;
    int32_t uses = 0;
    CacheKey key{nullptr, nullptr}; // null native: not in the cache
};

std::u16string StorageElementName(const std::string &name) {
    std::u16string out;
    if (name.empty())
        return out;
    const int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), int(name.size()), nullptr, 0);
    if (n <= 0)
        return out;
    std::vector<WCHAR> wide(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), int(name.size()), wide.data(), n);
    for (WCHAR c : wide)
        out.push_back(static_cast<char16_t>(c));
    return out;
}

namespace {

const OLECHAR *Ole(const std::u16string &name) { return reinterpret_cast<const OLECHAR *>(name.c_str()); }

} // namespace

int32_t EscapeStorageName(std::string *name) {
    const size_t before = name->size();
    int32_t count = 0;
    for (size_t at = name->find_first_of(kSpecialCharacters); at != std::string::npos;
         at = name->find_first_of(kSpecialCharacters)) {
        const size_t index = std::string_view(kSpecialCharacters).find((*name)[at]);
        // The character before the escaped one goes too: names stored so
        // far were written that way.
        const size_t keep = at == 0 ? 0 : at - 1;
        *name = name->substr(0, keep) + kScriptEscapePrefix + std::to_string(index) + name->substr(at + 1);
        ++count;
    }
    if (name->size() > kStorageKeyMax && before <= kStorageKeyMax)
        return -1;
    return count;
}

std::vector<std::string> BuildObjectStoragePath(ScriptObjectNode *object) {
    std::vector<std::string> names;
    for (ScriptObjectNode *o = object; o; o = o->GetParent()) {
        std::string key;
        if (o->GetStorageKey(&key) <= 0 || key.empty())
            return {};
        if (EscapeStorageName(&key) == -1) {
            ShowMessageById(IDS_STORAGE_KEY_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
            return {};
        }
        names.push_back(std::move(key));
        // A chain that loops is no path.
        if (names.size() > kMaxStoragePathDepth)
            return {};
    }
    return names;
}

bool StorageKeyTaken(ScriptObjectNode *object, const char *name) {
    if (!object || !object->parent || !name)
        return false;
    std::string wanted = name;
    EscapeStorageName(&wanted);
    for (ScriptObjectNode *sibling = object->parent->firstChild; sibling; sibling = sibling->nextSibling) {
        std::string key;
        if (sibling == object || sibling->GetStorageKey(&key) <= 0)
            continue;
        EscapeStorageName(&key);
        if (lstrcmpiA(key.c_str(), wanted.c_str()) == 0)
            return true;
    }
    return false;
}

// ---- Storage cache ------------------------------------------------------------

StorageHolders *NewStorageHolders() { return new StorageHolders; }

void ReleaseStorageHolders(StorageHolders *holders) {
    if (!holders || --holders->holders > 0)
        return;
    // Inner storages go before the outer ones they were opened in.
    for (auto it = holders->records.rbegin(); it != holders->records.rend(); ++it) {
        StorageCacheRecord *record = *it;
        if (--record->uses > 0)
            continue;
        if (record->key.first)
            Stg().cache.erase(record->key);
        record->storage->Release();
        delete record;
    }
    delete holders;
}

IStorage *FindCachedStorage(ScriptObjectNode *object, int depth, IStorage *root, StorageHolders *holders) {
    ScriptObjectNode *ancestor = Ancestor(object, depth);
    void *native = ancestor ? ancestor->GetNativeObject() : nullptr;
    if (!native || !holders)
        return nullptr;
    auto it = Stg().cache.find(CacheKey{native, root});
    if (it == Stg().cache.end())
        return nullptr;
    ++it->second->uses;
    holders->records.push_back(it->second);
    return it->second->storage;
}

int32_t CacheStorage(ScriptObjectNode *object, int depth, IStorage *root, IStorage *storage, StorageHolders *holders) {
    if (!storage || !holders)
        return 0;
    ScriptObjectNode *ancestor = Ancestor(object, depth);
    void *native = ancestor ? ancestor->GetNativeObject() : nullptr;
    auto *record = new StorageCacheRecord;
    record->storage = storage;
    storage->AddRef();
    record->uses = 1;
    holders->records.push_back(record);
    if (!native || Stg().cache.count(CacheKey{native, root}))
        return 0;
    record->key = CacheKey{native, root};
    Stg().cache[record->key] = record;
    return 1;
}

size_t CachedStorageCount() { return Stg().cache.size(); }

HRESULT OpenObjectStoragePath(const std::vector<std::string> &names, StorageHolders *holders, IStorage **storage,
                              bool readOnly, DWORD mode, ScriptObjectNode *object) {
    size_t n = 0;
    while (n < names.size() && !names[n].empty())
        ++n;
    if (n == 0 || !storage || !*storage)
        return kScriptGeneralFailure;
    IStorage *root = *storage;
    IStorage *current = root;
    for (size_t i = n - 1; i >= 1; --i) {
        const int depth = static_cast<int>(i);
        if (IStorage *cached = FindCachedStorage(object, depth, root, holders)) {
            current = cached;
            continue;
        }
        const std::u16string name = StorageElementName(names[i]);
        IStorage *next = nullptr;
        HRESULT hr = current->OpenStorage(Ole(name), nullptr, mode, nullptr, 0, &next);
        if (hr == kStorageNotFound && !readOnly)
            hr = current->CreateStorage(Ole(name), mode | STGM_CREATE, 0, 0, &next);
        if (FAILED(hr))
            return hr;
        CacheStorage(object, depth, root, next, holders);
        next->Release();
        current = next;
    }
    *storage = current;
    return S_OK;
}

// ---- Stream entries -----------------------------------------------------------

int32_t AddStreamEntry(ScriptStreamEntry *entry) {
    auto &list = Stg().entries[EntryMap(entry->flag)][entry->object];
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
    return 1;
}

ScriptStreamEntry *FirstStreamEntry(ScriptObjectNode *object, uint32_t flag) {
    auto &map = Stg().entries[EntryMap(flag)];
    auto it = map.find(object);
    return it == map.end() || it->second.empty() ? nullptr : it->second.front();
}

ScriptStreamEntry *CloneStreamEntry(ScriptStreamEntry *entry) {
    if (!entry || !entry->stream)
        return nullptr;
    IStream *clone = nullptr;
    if (FAILED(entry->stream->Clone(&clone)) || !clone)
        return nullptr;
    LARGE_INTEGER start{};
    clone->Seek(start, STREAM_SEEK_SET, nullptr);
    auto *copy = new ScriptStreamEntry{entry->object, clone, entry->holders, entry->flag};
    if (copy->holders)
        ++copy->holders->holders;
    AddStreamEntry(copy);
    return copy;
}

void DestroyStreamEntry(ScriptStreamEntry *entry, bool deleteEntry) {
    if (!entry)
        return;
    auto &map = Stg().entries[EntryMap(entry->flag)];
    if (auto it = map.find(entry->object); it != map.end()) {
        auto &list = it->second;
        list.erase(std::remove(list.begin(), list.end(), entry), list.end());
        if (list.empty())
            map.erase(it);
    }
    if (entry->stream)
        entry->stream->Release();
    ReleaseStorageHolders(entry->holders);
    *entry = ScriptStreamEntry{};
    if (deleteEntry)
        delete entry;
}

size_t OpenStreamEntryCount() {
    size_t n = 0;
    for (const auto &map : Stg().entries) {
        for (const auto &[object, list] : map)
            n += list.size();
    }
    return n;
}

bool IsOpenStreamEntry(const ScriptStreamEntry *entry) {
    if (!entry)
        return false;
    for (const auto &map : Stg().entries) {
        for (const auto &[object, list] : map) {
            if (std::find(list.begin(), list.end(), entry) != list.end())
                return true;
        }
    }
    return false;
}

// ---- Object streams -----------------------------------------------------------

IStorage *ObjectScriptRoot(ScriptObjectNode *object) {
    if (!object)
        return nullptr;
    DocumentScripts *scripts = GetDocumentScripts(static_cast<AJoin *>(object->GetRuntimeKey()), false);
    return scripts ? scripts->storage : nullptr;
}

HRESULT OpenObjectScriptStream(ScriptObjectNode *object, uint32_t kind, uint32_t write, ScriptStreamEntry **out) {
    if (!out)
        return kScriptInvalidArgument;
    *out = nullptr;
    if (!object || !IsScriptObjectRegistered(object))
        return kScriptGeneralFailure;
    IStorage *storage = ObjectScriptRoot(object);
    if (!storage)
        return kScriptGeneralFailure;
    const uint32_t flag = kind == 1 ? 1 : 0;
    StorageHolders *holders = NewStorageHolders();
    const std::vector<std::string> names = BuildObjectStoragePath(object);
    HRESULT hr = OpenObjectStoragePath(names, holders, &storage, write == 0, kScriptStorageMode, object);
    if (FAILED(hr)) {
        ReleaseStorageHolders(holders);
        return hr;
    }
    // A second reader of the same stream shares the open one: the element
    // cannot be opened twice.
    if (write == 0) {
        if (ScriptStreamEntry *open = FirstStreamEntry(object, flag)) {
            ReleaseStorageHolders(holders);
            *out = CloneStreamEntry(open);
            return *out ? S_OK : kScriptGeneralFailure;
        }
    }
    const std::u16string name = StorageElementName(names[0] + (flag == 1 ? ".s" : ".o"));
    IStream *stream = nullptr;
    hr = write == 0 ? storage->OpenStream(Ole(name), nullptr, kScriptStorageMode, 0, &stream)
                    : storage->CreateStream(Ole(name), kScriptCreateMode, 0, 0, &stream);
    if (FAILED(hr) || !stream) {
        ReleaseStorageHolders(holders);
        return FAILED(hr) ? hr : kScriptGeneralFailure;
    }
    auto *entry = new ScriptStreamEntry{object, stream, holders, flag};
    AddStreamEntry(entry);
    *out = entry;
    return S_OK;
}

HRESULT DeleteObjectScripts(ScriptObjectNode *object) {
    IStorage *storage = ObjectScriptRoot(object);
    if (!storage)
        return kScriptGeneralFailure;
    StorageHolders *holders = NewStorageHolders();
    const std::vector<std::string> names = BuildObjectStoragePath(object);
    HRESULT hr = OpenObjectStoragePath(names, holders, &storage, false, kScriptStorageMode, object);
    if (SUCCEEDED(hr)) {
        for (const char *suffix : kScriptSuffixes)
            storage->DestroyElement(Ole(StorageElementName(names[0] + suffix)));
        storage->DestroyElement(Ole(StorageElementName(names[0])));
    }
    ReleaseStorageHolders(holders);
    return hr;
}

HRESULT CopyObjectScriptStream(const char *sourceKey, const char *targetKey, const char *suffix, IStorage *source,
                               IStorage *target, DWORD mode) {
    if (!sourceKey || !targetKey || !suffix || !source || !target)
        return kScriptInvalidArgument;
    IStream *from = nullptr;
    HRESULT hr = source->OpenStream(Ole(StorageElementName(std::string(sourceKey) + suffix)), nullptr, mode, 0, &from);
    if (FAILED(hr))
        return hr;
    const std::u16string name = StorageElementName(std::string(targetKey) + suffix);
    target->DestroyElement(Ole(name));
    IStream *to = nullptr;
    hr = target->CreateStream(Ole(name), mode | STGM_CREATE, 0, 0, &to);
    if (SUCCEEDED(hr)) {
        ULARGE_INTEGER all;
        all.QuadPart = ~0ull;
        hr = from->CopyTo(to, all, nullptr, nullptr);
        to->Release();
    }
    from->Release();
    return hr;
}

namespace {

// The streams fromKey + suffix of from and the storage fromKey (the
// children's scripts) copied into to under toKey.
void CopyScriptElements(IStorage *from, const std::string &fromKey, IStorage *to, const std::string &toKey) {
    for (const char *suffix : kScriptSuffixes)
        CopyObjectScriptStream(fromKey.c_str(), toKey.c_str(), suffix, from, to, kScriptStorageMode);
    IStorage *children = nullptr;
    if (FAILED(from->OpenStorage(Ole(StorageElementName(fromKey)), nullptr, kScriptStorageMode, nullptr, 0, &children)))
        return;
    const std::u16string own = StorageElementName(toKey);
    to->DestroyElement(Ole(own));
    IStorage *copy = nullptr;
    if (SUCCEEDED(to->CreateStorage(Ole(own), kScriptCreateMode, 0, 0, &copy))) {
        children->CopyTo(0, nullptr, nullptr, copy);
        copy->Release();
    }
    children->Release();
}

// Whether storage keeps a stream or the children's storage under key.
bool HasScriptElements(IStorage *storage, const std::string &key) {
    for (const char *suffix : kScriptSuffixes) {
        IStream *stream = nullptr;
        if (SUCCEEDED(
                storage->OpenStream(Ole(StorageElementName(key + suffix)), nullptr, kScriptStorageMode, 0, &stream))) {
            stream->Release();
            return true;
        }
    }
    IStorage *children = nullptr;
    if (FAILED(storage->OpenStorage(Ole(StorageElementName(key)), nullptr, kScriptStorageMode, nullptr, 0, &children)))
        return false;
    children->Release();
    return true;
}

// The object's escaped key path and its document's script root; false
// when it has no scripts to move.
bool ObjectScriptPlace(ScriptObjectNode *object, std::vector<std::string> *names, IStorage **root) {
    if (!object || !IsScriptObjectRegistered(object))
        return false;
    *root = ObjectScriptRoot(object);
    *names = BuildObjectStoragePath(object);
    return *root && !names->empty();
}

} // namespace

void CopyObjectScripts(IStorage *source, IStorage *destination, ScriptObjectNode *object, const char *sourceName) {
    if (!source || !destination || !object || !IsScriptObjectRegistered(object))
        return;
    const std::vector<std::string> names = BuildObjectStoragePath(object);
    if (names.empty())
        return;
    StorageHolders *holders = NewStorageHolders();
    IStorage *from = source;
    IStorage *to = destination;
    if (SUCCEEDED(OpenObjectStoragePath(names, holders, &from, true, kScriptStorageMode, object)) &&
        SUCCEEDED(OpenObjectStoragePath(names, holders, &to, false, kScriptStorageMode, object))) {
        std::string sourceKey = sourceName && *sourceName ? sourceName : names[0];
        if (sourceName && *sourceName)
            EscapeStorageName(&sourceKey);
        CopyScriptElements(from, sourceKey, to, names[0]);
    }
    ReleaseStorageHolders(holders);
}

void ExportObjectScripts(ScriptObjectNode *object, IStorage *companion) {
    std::vector<std::string> names;
    IStorage *from = nullptr;
    if (!companion || !ObjectScriptPlace(object, &names, &from))
        return;
    StorageHolders *holders = NewStorageHolders();
    if (SUCCEEDED(OpenObjectStoragePath(names, holders, &from, true, kScriptStorageMode, object)))
        CopyScriptElements(from, names[0], companion, names[0]);
    ReleaseStorageHolders(holders);
}

void ImportObjectScripts(ScriptObjectNode *object, IStorage *companion, const char *key) {
    if (!companion || !key || !*key || !object || !IsScriptObjectRegistered(object))
        return;
    std::string sourceKey = key;
    if (EscapeStorageName(&sourceKey) < 0 || !HasScriptElements(companion, sourceKey))
        return;
    // Scripts that arrive give the document a script store when it has
    // none yet.
    IStorage *to = DocumentScriptRoot(static_cast<AJoin *>(object->GetRuntimeKey()));
    const std::vector<std::string> names = BuildObjectStoragePath(object);
    if (!to || names.empty())
        return;
    StorageHolders *holders = NewStorageHolders();
    if (SUCCEEDED(OpenObjectStoragePath(names, holders, &to, false, kScriptStorageMode, object)))
        CopyScriptElements(companion, sourceKey, to, names[0]);
    ReleaseStorageHolders(holders);
}
