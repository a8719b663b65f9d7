// Event-handler lists of a document's objects (event_handlers.h).
#include "kestrane/scriptobj/event_handlers.h"

#include <algorithm>

#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/scriptobj/document_scripts.h"

namespace {

constexpr size_t kIdBytes = 4;
// A list stream larger than this is not read (no object has that many
// events).
constexpr uint64_t kMaxListStream = 64 * 1024;

int32_t ReadLe32(const uint8_t *p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteLe32(std::vector<uint8_t> &out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

const OLECHAR *OleName(const std::u16string &name) { return reinterpret_cast<const OLECHAR *>(name.c_str()); }

// The object's list from its ".e" stream: true with the list (empty when
// the storage or the stream is missing), false when the stream is damaged.
bool ReadListOf(ScriptObjectNode *object, IStorage *root, EventHandlerList *list) {
    const std::vector<std::string> names = BuildObjectStoragePath(object);
    if (names.empty())
        return true;
    StorageHolders *holders = NewStorageHolders();
    IStorage *storage = root;
    bool ok = true;
    if (SUCCEEDED(OpenObjectStoragePath(names, holders, &storage, true, kScriptStorageMode, object))) {
        IStream *stream = nullptr;
        if (SUCCEEDED(storage->OpenStream(OleName(StorageElementName(names[0] + ".e")), nullptr, kScriptStorageMode, 0,
                                          &stream))) {
            STATSTG stat{};
            ok = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart <= kMaxListStream;
            std::vector<uint8_t> bytes(ok ? size_t(stat.cbSize.QuadPart) : 0);
            ULONG read = 0;
            if (ok && !bytes.empty())
                ok = SUCCEEDED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)) && read == bytes.size();
            ok = ok && DecodeEventHandlerList(bytes.data(), bytes.size(), list);
            stream->Release();
        }
    }
    ReleaseStorageHolders(holders);
    return ok;
}

HRESULT WriteListOf(ScriptObjectNode *object, IStorage *root, const EventHandlerList &list) {
    const std::vector<std::string> names = BuildObjectStoragePath(object);
    if (names.empty())
        return kScriptGeneralFailure;
    StorageHolders *holders = NewStorageHolders();
    IStorage *storage = root;
    HRESULT hr = OpenObjectStoragePath(names, holders, &storage, false, kScriptStorageMode, object);
    if (SUCCEEDED(hr)) {
        const std::u16string name = StorageElementName(names[0] + ".e");
        storage->DestroyElement(OleName(name));
        IStream *stream = nullptr;
        hr = storage->CreateStream(OleName(name), kScriptCreateMode, 0, 0, &stream);
        if (SUCCEEDED(hr)) {
            const std::vector<uint8_t> bytes = EncodeEventHandlerList(list);
            ULONG written = 0;
            hr = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
            if (SUCCEEDED(hr) && written != bytes.size())
                hr = STG_E_MEDIUMFULL;
            stream->Release();
            if (FAILED(hr))
                storage->DestroyElement(OleName(name));
        }
    }
    ReleaseStorageHolders(holders);
    return hr;
}

} // namespace

bool DecodeEventHandlerList(const uint8_t *data, size_t size, EventHandlerList *out) {
    out->clear();
    if (!data || size < kIdBytes)
        return false;
    const int32_t count = ReadLe32(data);
    if (count <= 0)
        return true;
    // Bounded by what the bytes hold: a larger count is a damaged list.
    if (size_t(count) > (size - kIdBytes) / kIdBytes)
        return false;
    out->reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i)
        out->push_back(ReadLe32(data + kIdBytes * (i + 1)));
    return true;
}

std::vector<uint8_t> EncodeEventHandlerList(const EventHandlerList &list) {
    std::vector<uint8_t> out;
    out.reserve(kIdBytes * (list.size() + 1));
    WriteLe32(out, static_cast<int32_t>(list.size()));
    for (int32_t id : list)
        WriteLe32(out, id);
    return out;
}

EventHandlerList *GetObjectEventHandlerList(AJoin *document, void *native) {
    DocumentScriptObjects *objects = native ? FindDocumentScriptObjects(document) : nullptr;
    if (!objects)
        return nullptr;
    if (auto it = objects->handlers.find(native); it != objects->handlers.end())
        return it->second.get();
    DocumentScripts *scripts = GetDocumentScripts(document, false);
    if (!scripts || !scripts->storage)
        return nullptr;
    auto list = std::make_unique<EventHandlerList>();
    if (ScriptObjectNode *object = FindScriptObject(native)) {
        if (!ReadListOf(object, scripts->storage, list.get()))
            return nullptr;
    }
    EventHandlerList *result = list.get();
    objects->handlers[native] = std::move(list);
    return result;
}

bool ObjectHasEventHandler(AJoin *document, void *native, int32_t event) {
    const EventHandlerList *list = GetObjectEventHandlerList(document, native);
    return list && std::find(list->begin(), list->end(), event) != list->end();
}

void AddObjectEventHandler(AJoin *document, void *native, int32_t event) {
    EventHandlerList *list = GetObjectEventHandlerList(document, native);
    if (list && std::find(list->begin(), list->end(), event) == list->end())
        list->push_back(event);
}

void RemoveObjectEventHandler(AJoin *document, void *native, int32_t event) {
    if (EventHandlerList *list = GetObjectEventHandlerList(document, native))
        list->erase(std::remove(list->begin(), list->end(), event), list->end());
}

HRESULT SaveEventHandlerLists(AJoin *document, IStorage *storage) {
    DocumentScriptObjects *objects = FindDocumentScriptObjects(document);
    if (!objects || objects->handlers.empty() || !storage)
        return S_OK;
    HRESULT hr = S_OK;
    for (const auto &[native, list] : objects->handlers) {
        ScriptObjectNode *object = native && list ? FindScriptObject(native) : nullptr;
        if (!object)
            continue;
        hr = WriteListOf(object, storage, *list);
        if (FAILED(hr))
            break;
    }
    return hr;
}

void FreeEventHandlerLists(AJoin *document) {
    if (DocumentScriptObjects *objects = FindDocumentScriptObjects(document))
        objects->handlers.clear();
}
