// Which events of a document's objects have script handlers. Raising an
// event costs a call into the engine, so each object (by the native object
// its script object is registered under) keeps the list of event ids its
// scripts handle: read from the object's ".e" stream on first use, changed
// as the runtime compiles handlers in or out, written back when the
// document's scripts are saved.
//
// ".e" layout, little-endian: count n (signed 32 bits), then n ids of 32
// bits in list order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ole/storage.h"

struct AJoin;

using EventHandlerList = std::vector<int32_t>;

// The ".e" bytes as a list: false when the count is missing or the bytes
// hold fewer ids than it says (a negative count is an empty list).
bool DecodeEventHandlerList(const uint8_t *data, size_t size, EventHandlerList *out);
std::vector<uint8_t> EncodeEventHandlerList(const EventHandlerList &list);

// The object's list (made and read on first use), or null: no object, no
// per-document record, no script storage, or a stream that does not hold
// what its count says (asked again next time).
EventHandlerList *GetObjectEventHandlerList(AJoin *document, void *native);
bool ObjectHasEventHandler(AJoin *document, void *native, int32_t event);
// Appends event unless the list has it; nothing without a list.
void AddObjectEventHandler(AJoin *document, void *native, int32_t event);
// Removes every occurrence of event; nothing without a list.
void RemoveObjectEventHandler(AJoin *document, void *native, int32_t event);
// Writes the lists of the objects that have script objects into storage,
// creating the storages along their paths: 0 or the first failure's status.
HRESULT SaveEventHandlerLists(AJoin *document, IStorage *storage);
// Drops every list of the document (the map stays).
void FreeEventHandlerLists(AJoin *document);
