// A version 2 script extension for the tests: it reports its version, and
// on request 2 installs an error frame, asks the instance record to register
// a class it does not give (which the instance refuses, reporting the error
// into the frame) and removes the frame again. It counts the requests it was
// given (ZsxTestRequests).
#include <cstdint>

#include "zscript/extension.h"

namespace {

int32_t g_requests[4] = {0, 0, 0, 0};
int32_t g_register_answer = 0;
int32_t g_frame_error = 0;

int32_t Request(uint32_t request, intptr_t parameter) {
    if (request < 4)
        ++g_requests[request];
    switch (request) {
    case ZSX_MSG_QUERY:
        return parameter == 0 || parameter == 1 || parameter == 2 || parameter == 3 || parameter == 11 ||
                       parameter == 0x1000
                   ? 0
                   : 2;
    case ZSX_MSG_VERSION:
        reinterpret_cast<ZsxEntryRecordV2 *>(parameter)->version = ZSX_VERSION_2;
        return 0;
    case ZSX_MSG_INITIALISE: {
        auto *instance = reinterpret_cast<ZsxInstanceRecord *>(parameter);
        ZsxServiceObject *service = instance->runtime->service;
        ZsxErrorFrame frame{};
        service->ops->install_frame(service, &frame);
        g_register_answer = instance->register_class(instance, nullptr, 0);
        g_frame_error = frame.error;
        service->ops->remove_frame(service, &frame);
        return 0;
    }
    case ZSX_MSG_TERMINATE:
    case 11:
        return 0;
    default:
        return -1;
    }
}

} // namespace

KST_API ZsxEntryRecordV2 *ZSXEntryPoint(ZsxEntryRecordV2 *record) {
    record->version = ZSX_VERSION_1;
    record->proc = &Request;
    return record;
}

// How often request n came, and what the class registration answered.
KST_API int32_t ZsxTestRequests(int32_t n) {
    return n >= 0 && n < 4 ? g_requests[n] : n == -1 ? g_register_answer : g_frame_error;
}
