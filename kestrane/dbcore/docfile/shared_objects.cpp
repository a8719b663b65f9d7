// Shared objects of a document (records of tags 8 and 13; see docfile.h):
// the join's ordered array of them, the handlers subsystems claim tags with,
// and the reader and writer that keep unclaimed bodies byte for byte.
#include <mutex>
#include <new>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docfile_state.h"
#include "kestrane/dbcore/docfile/join_records.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"

namespace docfile {

namespace {

struct SharedEntry {
    uint16_t tag;
    void *object;                  // null: an unclaimed body, kept in bytes
    SharedObjectHandlers handlers; // those the object was made with
    std::vector<uint8_t> bytes;
};
struct SharedObjects {
    std::vector<SharedEntry> entries;
};

bool IsSharedTag(uint16_t tag) { return tag == kTagSharedObject || tag == kTagSharedObject13; }

// Claims by tag (index 0: tag 8, 1: tag 13).
std::mutex g_lock;
SharedObjectHandlers g_claims[2];
bool g_claimed[2];
int Slot(uint16_t tag) { return tag == kTagSharedObject ? 0 : 1; }

bool Claim(uint16_t tag, SharedObjectHandlers *out) {
    std::lock_guard<std::mutex> g(g_lock);
    if (!IsSharedTag(tag) || !g_claimed[Slot(tag)])
        return false;
    *out = g_claims[Slot(tag)];
    return true;
}

void ReleaseArray(AJoin *, void *table) {
    auto *array = static_cast<SharedObjects *>(table);
    if (!array)
        return;
    for (SharedEntry &e : array->entries)
        if (e.object)
            e.handlers.release(e.object, e.handlers.context);
    delete array;
}

SharedObjects *Array(AJoin *join, bool create) {
    JoinDocumentPart *part = JoinDocument(join);
    if (!part)
        return nullptr;
    auto *array = static_cast<SharedObjects *>(part->slots[kSlotSharedObjects]);
    if (!array && create) {
        array = new (std::nothrow) SharedObjects;
        if (!array)
            return nullptr;
        // The join frees what a document leaves in its slots through the
        // slot's release.
        JoinHostHooks &h = JoinHooks();
        if (!h.freeSlot[kSlotSharedObjects])
            h.freeSlot[kSlotSharedObjects] = ReleaseArray;
        part->slots[kSlotSharedObjects] = array;
    }
    return array;
}

int32_t ReadShared(DocLoadContext *ctx, uint16_t tag, uint32_t bodyLength, void *) {
    SharedObjects *array = Array(ctx->doc->join, true);
    if (!array)
        return kDocNoMemory;
    SharedEntry entry{tag, nullptr, {}, {}};
    if (Claim(tag, &entry.handlers)) {
        if (int32_t rc = entry.handlers.read(ctx, tag, bodyLength, &entry.object, entry.handlers.context))
            return rc;
        if (!entry.object)
            return kDocFormatError;
    } else {
        // The header said how long the body is; the stream holds it whole.
        try {
            entry.bytes.resize(bodyLength);
        } catch (const std::bad_alloc &) {
            return kDocNoMemory;
        }
        if (int32_t rc = StreamReadBytes(ctx->main, entry.bytes.data(), bodyLength))
            return rc;
    }
    try {
        array->entries.push_back(std::move(entry));
    } catch (const std::bad_alloc &) {
        if (entry.object)
            entry.handlers.release(entry.object, entry.handlers.context);
        return kDocNoMemory;
    }
    return kDocOk;
}

int32_t WriteShared(DocSaveContext *ctx, void *) {
    SharedObjects *array = Array(ctx->doc->join, false);
    if (!array)
        return kDocOk;
    for (SharedEntry &e : array->entries) {
        int32_t rc;
        if (e.object) {
            rc = e.handlers.write(ctx, e.tag, e.object, e.handlers.context);
        } else {
            rc = StreamBeginRecord(ctx->main, static_cast<uint32_t>(e.bytes.size()), e.tag);
            if (rc == kDocOk)
                rc = StreamWriteBytes(ctx->main, e.bytes.data(), static_cast<uint32_t>(e.bytes.size()));
        }
        if (rc)
            return rc;
    }
    return kDocOk;
}

} // namespace

void FreeSharedObjects(AJoin *join) {
    JoinDocumentPart *part = JoinDocument(join);
    if (!part || !part->slots[kSlotSharedObjects])
        return;
    ReleaseArray(join, part->slots[kSlotSharedObjects]);
    part->slots[kSlotSharedObjects] = nullptr;
}

void RegisterSharedObjectRecords() {
    RegisterDocumentWriter(kWriteOrderSharedObjects, WriteShared, nullptr);
    RegisterDocumentReader(kTagSharedObject, ReadShared, nullptr);
    RegisterDocumentReader(kTagSharedObject13, ReadShared, nullptr);
}

} // namespace docfile

using namespace docfile;

int32_t RegisterSharedObjectHandlers(uint16_t tag, const SharedObjectHandlers *handlers) {
    if (!IsSharedTag(tag) || !handlers || !handlers->read || !handlers->write || !handlers->release)
        return -1;
    std::lock_guard<std::mutex> g(g_lock);
    if (g_claimed[Slot(tag)])
        return -1;
    g_claims[Slot(tag)] = *handlers;
    g_claimed[Slot(tag)] = true;
    return 0;
}

void UnregisterSharedObjectHandlers(uint16_t tag) {
    if (!IsSharedTag(tag))
        return;
    std::lock_guard<std::mutex> g(g_lock);
    g_claimed[Slot(tag)] = false;
    g_claims[Slot(tag)] = SharedObjectHandlers{};
}

int32_t SharedObjectCount(AJoin *join) {
    SharedObjects *array = Array(join, false);
    return array ? static_cast<int32_t>(array->entries.size()) : 0;
}

void *GetSharedObject(AJoin *join, int32_t n, uint16_t *tag) {
    if (tag)
        *tag = 0;
    SharedObjects *array = Array(join, false);
    if (!array || n < 1 || static_cast<size_t>(n) > array->entries.size())
        return nullptr;
    const SharedEntry &e = array->entries[static_cast<size_t>(n - 1)];
    if (tag)
        *tag = e.tag;
    return e.object;
}

int32_t AddSharedObject(AJoin *join, uint16_t tag, void *object) {
    SharedEntry entry{tag, object, {}, {}};
    if (!object || !Claim(tag, &entry.handlers))
        return 0;
    SharedObjects *array = Array(join, true);
    if (!array)
        return 0;
    try {
        array->entries.push_back(std::move(entry));
    } catch (const std::bad_alloc &) {
        return 0;
    }
    return static_cast<int32_t>(array->entries.size());
}
