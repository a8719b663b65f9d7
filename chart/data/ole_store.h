// The OLE context of the engine, the link store of a link list and task
// memory. The store keeps one storage element per OLE link object, named
// "Link<number>", in a compound file on global memory; the store's bytes
// are saved with the chart and loaded again. No OLE link object can be
// made on this platform (ole_links.h), so the objects the store keeps are
// the caller's, asked through the operations the store was made with.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/ole/storage.h"

// ---- Task memory ---------------------------------------------------------------

// Blocks of the engine's heap that know their size: zero-filled when asked;
// a resized block zero-fills what it grew by when asked. None on failure.
void *chTaskAlloc(uint32_t size, bool zero);
void *chTaskRealloc(void *block, uint32_t size, bool zero_growth);
uint32_t chTaskSize(const void *block);
void chTaskFree(void *block);

// Whether the environment variable is set and not empty: 1 or 0 (0 also
// for a name longer than 63 characters).
int32_t chEnvironmentSet(const char *name);

// ---- The OLE context -----------------------------------------------------------

struct ChtOleContext {
    uint32_t initialised; // the platform's OLE layer needs no start: 1
    void *data;
    uint32_t owner;
};
ChtOleContext *chOleContextCreate(void *data, uint32_t owner);
void chOleContextDestroy(ChtOleContext *context);

// ---- The link store ------------------------------------------------------------

// What the store asks of the objects it keeps (each entry may be null).
struct ChtOleObjectOps {
    // The object released once, when the store goes.
    void (*release)(void *object);
    // The object's display text into at most size bytes (terminated).
    void (*display_text)(void *object, char *buffer, uint32_t size);
    // The object saved into its element. 1, or 0.
    int32_t (*save)(void *object, IStorage *element);
};
// Bytes of the display text the store asks each object for when it saves.
constexpr uint32_t CHT_OLE_DISPLAY_TEXT_BYTES = 80;

struct ChtOleLinkElement {
    ChtOleLinkElement *previous;
    ChtOleLinkElement *next;
    void *object;
    uint32_t number;
    IStorage *element;
};

struct ChtOleLinkStore {
    IStorage *root;
    ILockBytes *root_bytes;
    IStorage *second; // loaded from saved bytes while a root exists
    ILockBytes *second_bytes;
    ChtOleLinkElement *first;
    ChtOleObjectOps ops;
    uint32_t word;
    uint32_t counter;
};

// A new store (its word 1) asking its objects through ops (none: the
// objects are only kept).
ChtOleLinkStore *chOleLinkStoreCreate(const ChtOleObjectOps *ops);
// Releases every element's object once, the storages and the store.
void chOleLinkStoreFree(ChtOleLinkStore *store);
// A new element "Link<number>" for object (the root made when missing),
// first in the store; its storage through out. 1, or 0 with the store as
// it was.
int32_t chOleLinkStoreAdd(ChtOleLinkStore *store, void *object, uint32_t number, IStorage **out);
// A saved element taken into the root: from the loaded (second) storage,
// element "Link<number>" moves into the root as "Link<*in_out_number>"
// and opens there. 1, or 0.
int32_t chOleLinkStoreAddSaved(ChtOleLinkStore *store, void *object, uint32_t number, uint32_t *in_out_number,
                               IStorage **out);
// The object's element destroyed and its record freed. 1, or 0.
int32_t chOleLinkStoreRemove(ChtOleLinkStore *store, void *object);
ChtOleLinkElement *chOleLinkStoreFind(ChtOleLinkStore *store, void *object);
void *chOleLinkStoreObjectOf(ChtOleLinkStore *store, uint32_t number);
// Saved bytes of a store taken in: as the root when there is none, else as
// the second storage. A length of 0 does nothing. 1, or 0.
int32_t chOleLinkStoreLoad(ChtOleLinkStore *store, const uint8_t *bytes, uint32_t length);
// Every element's object asked for its display text and saved into its
// element (an element without a saving object is committed as it is),
// then the root committed; the global memory beneath it (the store's own:
// the caller copies it). None without a root.
HGLOBAL chOleLinkStoreSave(ChtOleLinkStore *store);
uint32_t chOleLinkStoreWord(const ChtOleLinkStore *store);
void chOleLinkStoreSetWord(ChtOleLinkStore *store, uint32_t word);
// The counter after adding 1.
uint32_t chOleLinkStoreCount(ChtOleLinkStore *store);
