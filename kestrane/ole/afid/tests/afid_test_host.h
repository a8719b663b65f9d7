// A host for the framework's tests and fuzz targets: answers the host
// callback from fields a test sets, keeps the requests it saw, and serves
// host streams over byte vectors.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kestrane/ole/afid/afid_api.h"

namespace afidtest {

struct HostStreamData {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    bool open = false;
    int32_t access = 0;
};

struct Request {
    uint32_t code;
    intptr_t first;
    intptr_t second;
};

class TestHost {
  public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    // The callback the sessions get (answers from the current host).
    static intptr_t Callback(AfidSession *session, AfidInstance *instance, uint32_t code, intptr_t first,
                             intptr_t second);

    // A session with the host's stream callbacks registered; null on failure.
    AfidSession *CreateSession(uint32_t flags = 0, const char *prefix = "Kestrane");

    // Answers.
    bool answer_probe = true;              // the creation probe (65514 with no session)
    bool answer_services = true;           // 65514 from a session or component
    bool own_memory = false;               // give the six memory services of this host
    bool leave_one_memory_service = false; // ... but leave the free service out
    intptr_t report_get_real = 0;          // 65470
    intptr_t report_activate = 0;          // 65469
    std::string app_dir;                   // 65398 (empty: not answered)
    std::string shared_dir;                // 65399
    std::string ini_path;                  // 65481
    std::string tbl_path;                  // 65480
    std::string host_name = "Kestrane";    // 65487, the engine's host name
    intptr_t host_storage = 1;             // 65500
    // Called for a request no field answers; its answer is returned.
    intptr_t (*other)(TestHost *host, AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second) = nullptr;

    std::vector<Request> requests;
    int count(uint32_t code) const;
    // Counts of the host's own memory services.
    int host_allocations = 0;

    // Host streams: a token per vector.
    intptr_t NewStream(const std::vector<uint8_t> &bytes = {});
    HostStreamData &stream(intptr_t token) { return streams_[token]; }
    bool fail_release = false;
    bool fail_close = false;
    int releases = 0;

    static TestHost *current();
    static const AfidHostStreamCallbacks kStreamCallbacks;

  private:
    std::map<intptr_t, HostStreamData> streams_;
    intptr_t next_token_ = 1;
};

} // namespace afidtest
