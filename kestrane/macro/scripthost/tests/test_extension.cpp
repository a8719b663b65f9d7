// A version 1 script extension for the host's tests: it answers the version
// request and writes every other message it gets, with its two values, to
// the call journal ("test extension message 2 <p1> <p2>").
#include <cstdint>
#include <cstdio>

#include "zscript/engine.h"
#include "zscript/extension.h"

namespace {

int32_t MsgProc(uint32_t message, intptr_t p1, intptr_t p2) {
    if (message == ZSX_MSG_VERSION) {
        reinterpret_cast<ZsxEntryRecord *>(p1)->version = ZSX_VERSION_1;
        return 0;
    }
    char line[96];
    std::snprintf(line, sizeof line, "test extension message %u %llx %llx", message,
                  static_cast<unsigned long long>(p1), static_cast<unsigned long long>(p2));
    ZsJournalWrite(line);
    return 0;
}

} // namespace

KST_API ZsxEntryRecord *ZsxEntryPoint(ZsxEntryRecord *record) {
    record->version = ZSX_VERSION_1;
    record->proc = &MsgProc;
    return record;
}
