// The stream services a component gets through the service table (ids 1-6
// and 15). The component passes the instance it received at creation; the
// current stream is the one the instance's data is read from, the pending
// stream the one it writes while it saves. Every service runs under a guard
// and answers its failure value when anything raises.
#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance.h"
#include "kestrane/ole/afid/afid_session.h"
#include "kestrane/ole/afid/afid_stream.h"

namespace {

constexpr intptr_t kCurrent = 1; // "which": the current stream
constexpr intptr_t kPending = 2; // the pending data stream

AfidInstance *InstanceOf(uintptr_t host) { return reinterpret_cast<AfidInstance *>(host); }

AfidStream *CurrentStream(AfidInstance *instance) {
    AfidStream *stream = instance && instance->data_holder ? instance->data_holder->stream() : nullptr;
    if (!stream)
        AfidRaise(AFID_ERR_GENERAL);
    return stream;
}

AfidStream *PendingStream(AfidInstance *instance) {
    if (!instance || !instance->output_stream)
        AfidRaise(AFID_ERR_GENERAL);
    return instance->output_stream;
}

AfidStream *StreamFor(AfidInstance *instance, intptr_t which) {
    if (which == kCurrent)
        return CurrentStream(instance);
    if (which == kPending)
        return PendingStream(instance);
    AfidRaise(AFID_ERR_GENERAL);
}

intptr_t OpenCurrent(uintptr_t host) {
    intptr_t result = -1;
    AfidGuarded([&] {
        CurrentStream(InstanceOf(host))->Open(AFID_OPEN_READ);
        result = kCurrent;
    });
    return result;
}

intptr_t OpenPending(uintptr_t host) {
    intptr_t result = -1;
    AfidGuarded([&] {
        PendingStream(InstanceOf(host))->Open(AFID_OPEN_WRITE);
        result = kPending;
    });
    return result;
}

int32_t ReadService(uintptr_t host, intptr_t which, void *buffer, int32_t count) {
    int32_t result = -1;
    if (which != kCurrent || count < 0 || (count && !buffer))
        return -1;
    AfidGuarded([&] { result = CurrentStream(InstanceOf(host))->Read(buffer, count); });
    return result;
}

int32_t WriteService(uintptr_t host, intptr_t which, const void *buffer, int32_t count) {
    int32_t result = -1;
    if (which != kPending || count < 0 || (count && !buffer))
        return -1;
    AfidGuarded([&] {
        PendingStream(InstanceOf(host))->Write(buffer, count);
        result = count;
    });
    return result;
}

int32_t SeekService(uintptr_t host, intptr_t which, int32_t offset, int32_t method) {
    int32_t result = -1;
    if (method < AFID_SEEK_SET || method > AFID_SEEK_END)
        return -1;
    AfidGuarded([&] {
        AfidStream *stream = StreamFor(InstanceOf(host), which);
        stream->Seek(offset, method);
        result = stream->Tell();
    });
    return result;
}

// Typed as components call it (no answer).
void CloseService(uintptr_t host, intptr_t which) {
    AfidGuarded([&] { StreamFor(InstanceOf(host), which)->Close(); });
}

intptr_t FileNameService(uintptr_t host, char *buffer) {
    intptr_t result = 0;
    AfidGuarded([&] {
        const char *name = CurrentStream(InstanceOf(host))->FileName();
        if (name && buffer) {
            std::memcpy(buffer, name, std::strlen(name) + 1);
            result = 1;
        }
    });
    return result;
}

template <typename Fn> AfidServiceFn Service(Fn fn) { return reinterpret_cast<AfidServiceFn>(fn); }

} // namespace

AfidServiceFn AfidStreamService(uint32_t id) {
    switch (id) {
    case AFID_SVC_OPEN_CURRENT:
        return Service(&OpenCurrent);
    case AFID_SVC_OPEN_PENDING:
        return Service(&OpenPending);
    case AFID_SVC_READ:
        return Service(&ReadService);
    case AFID_SVC_WRITE:
        return Service(&WriteService);
    case AFID_SVC_SEEK:
        return Service(&SeekService);
    case AFID_SVC_CLOSE:
        return Service(&CloseService);
    case AFID_SVC_FILE_NAME:
        return Service(&FileNameService);
    default:
        return nullptr;
    }
}
