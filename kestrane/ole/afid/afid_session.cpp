// Sessions: creation and destruction, host requests, the service table and
// the class-list queries.
#include "kestrane/ole/afid/afid_session.h"

#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance.h"
#include "kestrane/ole/afid/afid_paint.h"
#include "kestrane/ole/afid/afid_registry.h"

namespace {

// The memory services a session asks the host for (ids 7-14).
constexpr uint32_t kMemoryServiceIds[] = {7, 8, 9, 10, 11, 12, 13, 14, 0};
constexpr int kBasicMemoryServices = 6;

} // namespace

AfidSession::AfidSession(AfidHostCallback callback, const char *prefix, uint32_t flags)
    : AfidObject(this), classes_(this), instances_(this), callback_(callback) {
    AfidServiceFn reply[8] = {};
    HostRequest(nullptr, AM_GETSERVICES, reinterpret_cast<intptr_t>(kMemoryServiceIds),
                reinterpret_cast<intptr_t>(reply));
    bool all = true;
    for (int i = 0; i < kBasicMemoryServices; ++i)
        all = all && reply[i];
    // A partial set is not used: mixing the host's allocator with ours
    // would hand blocks to the wrong free.
    if (all) {
        memory_.allocate = reinterpret_cast<AfidAllocateFn>(reply[0]);
        memory_.reallocate = reinterpret_cast<AfidReallocateFn>(reply[1]);
        memory_.lock = reinterpret_cast<AfidLockFn>(reply[2]);
        memory_.unlock = reinterpret_cast<AfidUnlockFn>(reply[3]);
        memory_.size = reinterpret_cast<AfidSizeFn>(reply[4]);
        memory_.free = reinterpret_cast<AfidFreeFn>(reply[5]);
    } else {
        memory_ = AfidDefaultMemoryServices();
    }
    memory_.kept13 = reply[6];
    memory_.kept14 = reply[7];
    instances_.MakeSentinel();
    classes_.MakeSentinel();
    if (flags & AFID_SESSION_LOAD_REGISTRY) {
        if (!AfidGuarded([&] { AfidLoadRegistry(this, prefix); })) {
            ClearClasses();
            AfidReraise();
        }
    }
}

AfidSession::~AfidSession() {
    accepting_ = false;
    while (instances_.previous() != &instances_)
        delete static_cast<AfidInstance *>(instances_.previous());
    accepting_ = true;
    ClearClasses();
}

AfidHostCallback AfidSession::SetCallback(AfidHostCallback callback) {
    const AfidHostCallback previous = callback_;
    callback_ = callback;
    return previous;
}

intptr_t AfidSession::HostRequest(AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second) {
    return callback_ ? callback_(this, instance, code, first, second) : 0;
}

void AfidSession::FillServices(const uint32_t *ids, AfidServiceFn *reply) {
    for (size_t i = 0; ids[i]; ++i) {
        const uint32_t id = ids[i] & 0xFFFF;
        if ((id >= AFID_SVC_OPEN_CURRENT && id <= AFID_SVC_CLOSE) || id == AFID_SVC_FILE_NAME) {
            reply[i] = AfidStreamService(id);
        } else if (id >= AFID_SVC_ALLOCATE && id <= AFID_SVC_FREE) {
            const AfidServiceFn services[] = {
                reinterpret_cast<AfidServiceFn>(memory_.allocate), reinterpret_cast<AfidServiceFn>(memory_.reallocate),
                reinterpret_cast<AfidServiceFn>(memory_.lock),     reinterpret_cast<AfidServiceFn>(memory_.unlock),
                reinterpret_cast<AfidServiceFn>(memory_.size),     reinterpret_cast<AfidServiceFn>(memory_.free)};
            reply[i] = services[id - AFID_SVC_ALLOCATE];
        }
    }
}

intptr_t AfidSession::InstanceRequest(AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second) {
    code &= 0xFFFF;
    if (code == AM_GET_CREATE_DATA) {
        // The component received its context data when it was created.
        if (first)
            *reinterpret_cast<intptr_t *>(first) = 0;
        if (second)
            *reinterpret_cast<intptr_t *>(second) = 0;
        return 1;
    }
    if (code == AM_GETSERVICES) {
        if (!HostRequest(instance, code, first, second))
            return 0;
        if (first && second)
            FillServices(reinterpret_cast<const uint32_t *>(first), reinterpret_cast<AfidServiceFn *>(second));
        return 1;
    }
    // While a paint runs, its draw request object answers the drawing
    // requests.
    if (instance && instance->draw_request && AfidDrawRequest::IsDrawingCode(code))
        return instance->draw_request->Request(instance, code, first, second);
    return HostRequest(instance, code, first, second);
}

void AfidSession::SetProperties(AfidPropertyEntry *list) {
    for (AfidPropertyEntry *entry = list; entry && entry->id; ++entry) {
        entry->answer = AFID_ANSWERED;
        if (entry->id == AFID_SESSION_PROP_BLOCK_SIZE)
            block_size_ = uint32_t(entry->value);
        else if (entry->id == AFID_SESSION_PROP_STREAMS && entry->value)
            std::memcpy(&streams_, reinterpret_cast<const void *>(entry->value), sizeof streams_);
        else
            entry->answer = AFID_NOT_KNOWN;
    }
}

uintptr_t AfidSession::AllocateData(uint32_t size) {
    const uintptr_t handle = memory_.allocate(0, size);
    if (!handle)
        AfidRaise(AFID_ERR_NO_MEMORY);
    return handle;
}

void *AfidSession::LockData(uintptr_t handle) {
    void *pointer = memory_.lock(0, handle);
    if (!pointer)
        AfidRaise(AFID_ERR_NO_MEMORY);
    return pointer;
}

// ---- Classes ------------------------------------------------------------------------------

void AfidSession::AddClass(AfidComponentClass *record) { record->AppendTo(&classes_); }

void AfidSession::AddInstance(AfidInstance *instance) { instance->AppendTo(&instances_); }

AfidComponentClass *AfidSession::NextClass(AfidComponentClass *cursor) {
    AfidListNode *next = cursor ? cursor->next() : classes_.next();
    return next == &classes_ || !next ? nullptr : static_cast<AfidComponentClass *>(next);
}

AfidComponentClass *AfidSession::ClassWithName(const char *name) {
    for (AfidComponentClass *c = NextClass(nullptr); c; c = NextClass(c))
        if (AfidSameText(c->name.c_str(), name))
            return c;
    return nullptr;
}

AfidComponentClass *AfidSession::ClassWithContextFormat(const char *format) {
    for (AfidComponentClass *c = NextClass(nullptr); c; c = NextClass(c))
        if (AfidSameText(c->context_format.c_str(), format))
            return c;
    return nullptr;
}

AfidComponentClass *AfidSession::ClassForDataFormat(const char *data_format, const char *preferred_context,
                                                    int32_t mode) {
    AfidComponentClass *candidate = nullptr;
    for (AfidComponentClass *c = NextClass(nullptr); c; c = NextClass(c)) {
        if (!c->HasDataFormat(data_format, mode))
            continue;
        if (!candidate) {
            candidate = c;
            continue;
        }
        const bool preferred = preferred_context ? AfidSameText(c->context_format.c_str(), preferred_context)
                                                 : c->HasDataFormat(c->context_format.c_str(), 1);
        if (preferred)
            candidate = c;
    }
    if (!candidate)
        AfidRaise(AFID_ERR_NO_CLASS);
    return candidate;
}

void AfidSession::ClearClasses() {
    while (classes_.next() && classes_.next() != &classes_)
        delete static_cast<AfidComponentClass *>(classes_.next());
}
