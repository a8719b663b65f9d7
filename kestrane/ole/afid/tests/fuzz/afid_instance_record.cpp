// The whole-instance record reader over arbitrary bytes, through a host
// stream: a record is loaded into a pending instance or refused.
#include <cstdint>
#include <vector>

#include "kestrane/ole/afid/afid_api.h"
#include "kestrane/ole/afid/tests/afid_test_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    afidtest::TestHost host;
    AfidSession *session = host.CreateSession();
    if (!session)
        return 0;
    const intptr_t token = host.NewStream(std::vector<uint8_t>(data, data + size));
    AfidInstance *instance = AFIDCreateFromStream(session, token);
    if (instance) {
        void *block = nullptr;
        uint32_t length = 0;
        AFIDGetContext(instance, &block, &length);
        AFIDFreeMemory(session, block);
        AFIDDestroyInstance(instance);
    }
    AFIDDestroySession(session);
    return 0;
}
