// The OLE context, the link store and task memory (ole_store.h).
#include "chart/data/ole_store.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "chart/core/engine.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/memory.h"
#include "platform/ole/hglobal.h"

namespace {

// A task block: its size ahead of the caller's bytes.
constexpr uint32_t kTaskHeader = 16;

constexpr DWORD kElementMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// "Link<number>" as the storage's characters.
struct ElementName {
    OLECHAR text[24] = {};
    explicit ElementName(uint32_t number) {
        char ansi[24];
        std::snprintf(ansi, sizeof ansi, "Link%u", unsigned(number));
        for (size_t i = 0; ansi[i]; ++i)
            text[i] = OLECHAR(uint8_t(ansi[i]));
    }
};

template <typename T> void Release(T *&object) {
    if (object)
        object->Release();
    object = nullptr;
}

// A compound file on a new block of global memory (bytes copied in when
// given); false with nothing made.
bool StorageOnMemory(const uint8_t *bytes, uint32_t length, IStorage **storage, ILockBytes **lock_bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length ? length : 1);
    if (!block)
        return false;
    if (bytes && length) {
        void *at = GlobalLock(block);
        if (!at) {
            GlobalFree(block);
            return false;
        }
        std::memcpy(at, bytes, length);
        GlobalUnlock(block);
    }
    ILockBytes *lb = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, &lb))) {
        GlobalFree(block);
        return false;
    }
    IStorage *stg = nullptr;
    const HRESULT made = bytes && length ? StgOpenStorageOnILockBytes(lb, nullptr, kElementMode, nullptr, 0, &stg)
                                         : StgCreateDocfileOnILockBytes(lb, kElementMode | STGM_CREATE, 0, &stg);
    if (FAILED(made)) {
        lb->Release();
        return false;
    }
    *storage = stg;
    *lock_bytes = lb;
    return true;
}

ChtOleLinkElement *NewElement(ChtOleLinkStore *store, void *object, uint32_t number, IStorage *element) {
    void *memory = chTaskAlloc(sizeof(ChtOleLinkElement), true);
    if (!memory)
        return nullptr;
    auto *e = new (memory) ChtOleLinkElement{nullptr, store->first, object, number, element};
    if (store->first)
        store->first->previous = e;
    store->first = e;
    return e;
}

void Unchain(ChtOleLinkStore *store, ChtOleLinkElement *e) {
    if (e->previous)
        e->previous->next = e->next;
    else
        store->first = e->next;
    if (e->next)
        e->next->previous = e->previous;
}

} // namespace

void *chTaskAlloc(uint32_t size, bool zero) {
    if (size > UINT32_MAX - kTaskHeader)
        return nullptr;
    auto *block = static_cast<uint8_t *>(chMEM_ALLOC(size + kTaskHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    if (zero)
        std::memset(block + kTaskHeader, 0, size);
    return block + kTaskHeader;
}

uint32_t chTaskSize(const void *block) {
    if (!block)
        return 0;
    uint32_t size = 0;
    std::memcpy(&size, static_cast<const uint8_t *>(block) - kTaskHeader, sizeof size);
    return size;
}

void chTaskFree(void *block) {
    if (block)
        chMEM_FREE(static_cast<uint8_t *>(block) - kTaskHeader);
}

void *chTaskRealloc(void *block, uint32_t size, bool zero_growth) {
    void *resized = chTaskAlloc(size, false);
    if (!resized)
        return nullptr;
    const uint32_t old = chTaskSize(block);
    const uint32_t kept = old < size ? old : size;
    if (block)
        std::memcpy(resized, block, kept);
    if (zero_growth && size > kept)
        std::memset(static_cast<uint8_t *>(resized) + kept, 0, size - kept);
    chTaskFree(block);
    return resized;
}

int32_t chEnvironmentSet(const char *name) {
    constexpr size_t kNameMost = 63;
    if (!name || std::strlen(name) > kNameMost)
        return 0;
    // The length (with room for the terminator when the value does not
    // fit), 0 for a missing or empty variable.
    char value[2];
    return GetEnvironmentVariableA(name, value, sizeof value) > 0 ? 1 : 0;
}

ChtOleContext *chOleContextCreate(void *data, uint32_t owner) {
    void *memory = chMEM_ALLOC(sizeof(ChtOleContext));
    return memory ? new (memory) ChtOleContext{1, data, owner} : nullptr;
}

void chOleContextDestroy(ChtOleContext *context) { chMEM_FREE(context); }

ChtOleLinkStore *chOleLinkStoreCreate(const ChtOleObjectOps *ops) {
    void *memory = chTaskAlloc(sizeof(ChtOleLinkStore), true);
    if (!memory)
        return nullptr;
    auto *store = new (memory) ChtOleLinkStore{};
    if (ops)
        store->ops = *ops;
    store->word = 1;
    return store;
}

void chOleLinkStoreFree(ChtOleLinkStore *store) {
    if (!store)
        return;
    while (ChtOleLinkElement *e = store->first) {
        Unchain(store, e);
        Release(e->element);
        if (store->ops.release && e->object)
            store->ops.release(e->object);
        chTaskFree(e);
    }
    Release(store->root);
    Release(store->root_bytes);
    Release(store->second);
    Release(store->second_bytes);
    chTaskFree(store);
}

int32_t chOleLinkStoreAdd(ChtOleLinkStore *store, void *object, uint32_t number, IStorage **out) {
    if (!store || !out)
        return 0;
    *out = nullptr;
    if (!store->root && !StorageOnMemory(nullptr, 0, &store->root, &store->root_bytes))
        return 0;
    IStorage *element = nullptr;
    if (FAILED(store->root->CreateStorage(ElementName(number).text, kElementMode | STGM_CREATE, 0, 0, &element)))
        return 0;
    if (!NewElement(store, object, number, element)) {
        element->Release();
        store->root->DestroyElement(ElementName(number).text);
        return 0;
    }
    *out = element;
    return 1;
}

int32_t chOleLinkStoreAddSaved(ChtOleLinkStore *store, void *object, uint32_t number, uint32_t *in_out_number,
                               IStorage **out) {
    if (!store || !out || !in_out_number || !store->root)
        return 0;
    *out = nullptr;
    const uint32_t taken = *in_out_number;
    if (store->second && FAILED(store->second->MoveElementTo(ElementName(number).text, store->root,
                                                             ElementName(taken).text, STGMOVE_MOVE)))
        return 0;
    IStorage *element = nullptr;
    if (FAILED(store->root->OpenStorage(ElementName(taken).text, nullptr, kElementMode, nullptr, 0, &element)))
        return 0;
    if (!NewElement(store, object, taken, element)) {
        element->Release();
        return 0;
    }
    *out = element;
    return 1;
}

ChtOleLinkElement *chOleLinkStoreFind(ChtOleLinkStore *store, void *object) {
    for (ChtOleLinkElement *e = store ? store->first : nullptr; e; e = e->next)
        if (e->object == object)
            return e;
    return nullptr;
}

int32_t chOleLinkStoreRemove(ChtOleLinkStore *store, void *object) {
    ChtOleLinkElement *e = chOleLinkStoreFind(store, object);
    if (!e || !store->root)
        return 0;
    Release(e->element);
    store->root->DestroyElement(ElementName(e->number).text);
    Unchain(store, e);
    chTaskFree(e);
    return 1;
}

void *chOleLinkStoreObjectOf(ChtOleLinkStore *store, uint32_t number) {
    for (ChtOleLinkElement *e = store ? store->first : nullptr; e; e = e->next)
        if (e->number == number)
            return e->object;
    return nullptr;
}

int32_t chOleLinkStoreLoad(ChtOleLinkStore *store, const uint8_t *bytes, uint32_t length) {
    if (!store)
        return 0;
    if (length == 0)
        return 1;
    if (!bytes)
        return 0;
    if (!store->root)
        return StorageOnMemory(bytes, length, &store->root, &store->root_bytes) ? 1 : 0;
    Release(store->second);
    Release(store->second_bytes);
    return StorageOnMemory(bytes, length, &store->second, &store->second_bytes) ? 1 : 0;
}

HGLOBAL chOleLinkStoreSave(ChtOleLinkStore *store) {
    if (!store || !store->root)
        return HGLOBAL();
    for (ChtOleLinkElement *e = store->first; e; e = e->next) {
        // Asked first: an object brings its display text up to date before
        // it is saved.
        if (e->object && store->ops.display_text) {
            char text[CHT_OLE_DISPLAY_TEXT_BYTES] = "";
            store->ops.display_text(e->object, text, sizeof text);
        }
        if (e->object && e->element && store->ops.save)
            store->ops.save(e->object, e->element);
        else if (e->element)
            e->element->Commit(STGC_DEFAULT);
    }
    store->root->Commit(STGC_ONLYIFCURRENT);
    HGLOBAL block{};
    if (FAILED(GetHGlobalFromILockBytes(store->root_bytes, &block)))
        return HGLOBAL();
    return block;
}

uint32_t chOleLinkStoreWord(const ChtOleLinkStore *store) { return store ? store->word : 0; }

void chOleLinkStoreSetWord(ChtOleLinkStore *store, uint32_t word) {
    if (store)
        store->word = word;
}

uint32_t chOleLinkStoreCount(ChtOleLinkStore *store) { return store ? ++store->counter : 0; }
