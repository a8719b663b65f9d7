// A document's script storage and procedure list (script_document.h).
#include "kestrane/macro/scripthost/script_document.h"

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/macro/scripthost/document_trust.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/script_storage.h"

namespace {

constexpr DWORD kTemporaryMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE;
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kWriteMode = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;

void FreeDocumentScripts(AJoin *join, void *table) {
    ForgetDocumentTrust(join);
    auto *scripts = static_cast<DocumentScripts *>(table);
    if (!scripts)
        return;
    if (scripts->storage)
        scripts->storage->Release();
    delete scripts;
}

IStorage *NewTemporaryStorage() {
    IStorage *storage = nullptr;
    if (FAILED(StgCreateDocfile(nullptr, kTemporaryMode, 0, &storage)))
        return nullptr;
    return storage;
}

const OLECHAR *ScriptName() {
    static const std::u16string name = StorageElementName(kScriptStorageName);
    return reinterpret_cast<const OLECHAR *>(name.c_str());
}

int32_t SaveHook(IStorage *root, ADocumentFile *doc) { return doc ? SaveScriptStorage(doc->join, root) : 0; }
int32_t LoadHook(ADocumentFile *doc, IStorage *root) {
    // Only a storage that cannot be made fails the load.
    if (!doc || LoadScriptStorage(doc->join, root) != 0)
        return doc ? kDocFileNoMemory : 0;
    // Scripts read from a file wait for the user's answer before they run.
    NoteLoadedScripts(doc->join, doc->path.c_str(), DocumentScriptRoot(doc->join));
    return 0;
}

// A document saved here keeps its trust under its new path, and the tables
// it names outside its folder are the user's own choice.
void SavedHook(ADocumentFile *doc) {
    if (!doc || !doc->join)
        return;
    RememberSavedDocument(doc->join, doc->path.c_str());
    const std::string folder = DocumentFolderOf(doc->path);
    const uint16_t count = JoinGetTableCount(doc->join);
    for (TableID id = 1; id <= count; ++id) {
        const ATableDescriptor *t = JoinGetTable(doc->join, id);
        if (t && *t->path && !PathInFolder(t->path, folder))
            RememberOutsideTable(doc->path.c_str(), t->path);
    }
}

bool OutsideTableHook(const char *documentPath, const char *tablePath) {
    return AllowOutsideTable(documentPath, tablePath);
}

} // namespace

DocumentScripts *GetDocumentScripts(AJoin *join, bool make) {
    JoinDocumentPart *part = JoinDocument(join);
    if (!part)
        return nullptr;
    void *&slot = part->slots[kSlotScriptStorage];
    if (!slot && make)
        slot = new DocumentScripts;
    return static_cast<DocumentScripts *>(slot);
}

IStorage *DocumentScriptRoot(AJoin *join) {
    DocumentScripts *scripts = GetDocumentScripts(join, true);
    if (!scripts)
        return nullptr;
    if (!scripts->storage)
        scripts->storage = NewTemporaryStorage();
    return scripts->storage;
}

int32_t NewScriptStorage(AJoin *join) {
    DocumentScripts *scripts = GetDocumentScripts(join, true);
    if (!scripts)
        return 1;
    if (scripts->storage)
        scripts->storage->Release();
    scripts->storage = NewTemporaryStorage();
    return scripts->storage ? 0 : 1;
}

int32_t SaveScriptStorage(AJoin *join, IStorage *root) {
    // A document that never had scripts gets its empty storage now, so that
    // every saved document carries "SCRIPT".
    IStorage *storage = DocumentScriptRoot(join);
    if (!storage || !root)
        return 0;
    if (ScriptHooks().saveHandlerLists)
        ScriptHooks().saveHandlerLists(join, storage);
    IStorage *target = nullptr;
    if (FAILED(root->CreateStorage(ScriptName(), kWriteMode, 0, 0, &target)))
        return -2;
    HRESULT hr = storage->CopyTo(0, nullptr, nullptr, target);
    target->Release();
    if (FAILED(hr))
        return -2;
    // The digest is taken of a copy: the runtime may hold streams of the
    // document's own storage open.
    if (IStorage *copy = NewTemporaryStorage()) {
        if (SUCCEEDED(storage->CopyTo(0, nullptr, nullptr, copy)))
            NoteSavedScripts(join, copy);
        copy->Release();
    }
    return 0;
}

int32_t LoadScriptStorage(AJoin *join, IStorage *root) {
    IStorage *source = nullptr;
    if (!root || FAILED(root->OpenStorage(ScriptName(), nullptr, kReadMode, nullptr, 0, &source)))
        source = nullptr;
    DocumentScripts *scripts = GetDocumentScripts(join, true);
    IStorage *storage = scripts ? NewTemporaryStorage() : nullptr;
    if (scripts && scripts->storage)
        scripts->storage->Release();
    if (scripts)
        scripts->storage = storage;
    if (!storage) {
        if (source)
            source->Release();
        return -1;
    }
    if (source) {
        source->CopyTo(0, nullptr, nullptr, storage);
        source->Release();
    }
    if (ScriptHooks().freeHandlerLists)
        ScriptHooks().freeHandlerLists(join);
    RefreshScriptProcedureNames(join);
    return 0;
}

void InstallDocumentScriptStorage() {
    DocumentFileHooks files = DocumentHooks();
    files.saveScriptStorage = SaveHook;
    files.loadScriptStorage = LoadHook;
    files.documentSaved = SavedHook;
    files.allowOutsideTable = OutsideTableHook;
    SetDocumentFileHooks(&files);
    JoinHooks().freeSlot[kSlotScriptStorage] = FreeDocumentScripts;
}
