// The tests' host.
#include "kestrane/ole/afid/tests/afid_test_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "zvcher22/chart_component.h"

namespace afidtest {

namespace {

TestHost *g_current = nullptr;

TestHost &Host() { return *g_current; }

// The host's own memory services (a counted allocator).
uintptr_t HostAllocate(uintptr_t, uint32_t size) {
    Host().host_allocations += 1;
    auto *raw = static_cast<uint8_t *>(std::calloc(1, size + 16));
    if (!raw)
        return 0;
    std::memcpy(raw, &size, sizeof size);
    return reinterpret_cast<uintptr_t>(raw + 16);
}
uintptr_t HostReallocate(uintptr_t, uintptr_t, uint32_t) { return 0; }
void *HostLock(uintptr_t, uintptr_t handle) { return reinterpret_cast<void *>(handle); }
void HostUnlock(uintptr_t, uintptr_t, int32_t) {}
uint32_t HostSize(uintptr_t, uintptr_t handle) {
    uint32_t size = 0;
    std::memcpy(&size, reinterpret_cast<uint8_t *>(handle) - 16, sizeof size);
    return size;
}
void HostFree(uintptr_t, uintptr_t handle) {
    if (handle)
        std::free(reinterpret_cast<uint8_t *>(handle) - 16);
}

intptr_t StreamOpen(uintptr_t, intptr_t token, int32_t access) {
    HostStreamData &s = Host().stream(token);
    s.open = true;
    s.access = access;
    s.position = 0;
    if (access == 2)
        s.bytes.clear();
    return 1;
}

int32_t StreamRead(uintptr_t, intptr_t token, void *buffer, int32_t count) {
    HostStreamData &s = Host().stream(token);
    if (!s.open || count < 0)
        return -1;
    const size_t take = std::min(size_t(count), s.bytes.size() - std::min(s.position, s.bytes.size()));
    if (take)
        std::memcpy(buffer, s.bytes.data() + s.position, take);
    s.position += take;
    return int32_t(take);
}

int32_t StreamWrite(uintptr_t, intptr_t token, const void *buffer, int32_t count) {
    HostStreamData &s = Host().stream(token);
    if (!s.open || s.access != 2 || count < 0)
        return -1;
    if (s.position + size_t(count) > s.bytes.size())
        s.bytes.resize(s.position + size_t(count));
    if (count)
        std::memcpy(s.bytes.data() + s.position, buffer, size_t(count));
    s.position += size_t(count);
    return count;
}

int32_t StreamSeek(uintptr_t, intptr_t token, int32_t offset, int32_t method) {
    HostStreamData &s = Host().stream(token);
    const int64_t base = method == 0 ? 0 : method == 1 ? int64_t(s.position) : int64_t(s.bytes.size());
    const int64_t at = base + offset;
    if (at < 0)
        return -1;
    s.position = size_t(at);
    return int32_t(at);
}

intptr_t StreamClose(uintptr_t, intptr_t token) {
    Host().stream(token).open = false;
    return Host().fail_close ? 0 : 1;
}

intptr_t StreamRelease(uintptr_t, intptr_t) {
    Host().releases += 1;
    return Host().fail_release ? 0 : 1;
}

intptr_t StreamClone(uintptr_t, intptr_t token, intptr_t *out) {
    *out = Host().NewStream(Host().stream(token).bytes);
    return 1;
}

bool CopyText(intptr_t buffer, const std::string &text) {
    if (text.empty() || !buffer)
        return false;
    std::memcpy(reinterpret_cast<char *>(buffer), text.c_str(), text.size() + 1);
    return true;
}

} // namespace

const AfidHostStreamCallbacks TestHost::kStreamCallbacks = {&StreamOpen,  &StreamRead,    &StreamWrite, &StreamSeek,
                                                            &StreamClose, &StreamRelease, &StreamClone};

TestHost::TestHost() { g_current = this; }

TestHost::~TestHost() {
    if (g_current == this)
        g_current = nullptr;
}

TestHost *TestHost::current() { return g_current; }

int TestHost::count(uint32_t code) const {
    return int(std::count_if(requests.begin(), requests.end(), [&](const Request &r) { return r.code == code; }));
}

intptr_t TestHost::NewStream(const std::vector<uint8_t> &bytes) {
    const intptr_t token = next_token_++;
    streams_[token].bytes = bytes;
    return token;
}

AfidSession *TestHost::CreateSession(uint32_t flags, const char *prefix) {
    AfidSession *session = AFIDRealCreateSession(&TestHost::Callback, prefix, flags);
    if (session)
        AFIDSetSessionLongProperty(session, AFID_SESSION_PROP_STREAMS,
                                   reinterpret_cast<intptr_t>(&TestHost::kStreamCallbacks));
    return session;
}

intptr_t TestHost::Callback(AfidSession *session, AfidInstance *instance, uint32_t code, intptr_t first,
                            intptr_t second) {
    TestHost &h = Host();
    h.requests.push_back({code, first, second});
    switch (code) {
    case AM_GETSERVICES: {
        if (!session)
            return h.answer_probe ? 1 : 0;
        if (!h.answer_services)
            return 0;
        const auto *ids = reinterpret_cast<const uint32_t *>(first);
        auto *reply = reinterpret_cast<AfidServiceFn *>(second);
        const AfidServiceFn memory[] = {
            reinterpret_cast<AfidServiceFn>(&HostAllocate), reinterpret_cast<AfidServiceFn>(&HostReallocate),
            reinterpret_cast<AfidServiceFn>(&HostLock),     reinterpret_cast<AfidServiceFn>(&HostUnlock),
            reinterpret_cast<AfidServiceFn>(&HostSize),     reinterpret_cast<AfidServiceFn>(&HostFree)};
        for (size_t i = 0; ids[i]; ++i) {
            const uint32_t id = ids[i];
            if (id >= 7 && id <= 12 && h.own_memory && !(h.leave_one_memory_service && id == 12))
                reply[i] = memory[id - 7];
            else if (id == 13)
                reply[i] = reinterpret_cast<AfidServiceFn>(&HostLock); // any entry of the host's
        }
        return 1;
    }
    case AM_REPORT_ERROR_GET_REAL_INST:
        return h.report_get_real;
    case AM_REPORT_ERROR_ACTIVATE:
        return h.report_activate;
    case AM_GET_APP_DIR:
        return CopyText(first, h.app_dir) ? 1 : 0;
    case AM_GET_SHARED_DIR:
        return CopyText(first, h.shared_dir) ? 1 : 0;
    case AM_GET_TOOLS_INI_FILE_SPEC:
        return CopyText(first, h.ini_path) ? 1 : 0;
    case AM_GET_TBL_FILE_SPEC:
        return CopyText(first, h.tbl_path) ? 1 : 0;
    case CHT_HOST_NAME:
        return CopyText(first, h.host_name) ? 1 : 0;
    case CHT_HOST_STORAGE:
        return h.host_storage;
    default:
        return h.other ? h.other(&h, instance, code, first, second) : 0;
    }
}

} // namespace afidtest
