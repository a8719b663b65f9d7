// A groupware bridge for tests: the table's slots over an in-memory runtime
// (a server list, status texts, memory handles, replication noted in a
// log). Built three times: table version 1, version 2, and a module without
// the table's entry.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/api.h"
#include "vlthnk3x/groupware_procs.h"

namespace {

struct Runtime {
    std::string log;
    std::vector<std::vector<uint8_t>> blocks; // handle n is blocks[n - 1]
    int starts = 0;
};
Runtime &R() {
    static Runtime runtime;
    return runtime;
}

void Note(const std::string &line) { R().log += line + "\n"; }

intptr_t Start() {
    ++R().starts;
    Note("start");
    return 0;
}
intptr_t Stop() {
    Note("stop");
    return 0;
}
// Slot 92: (unused, address of a 16-bit handle): the servers "Alpha" and
// "Beta" as a counted list.
intptr_t ServerList(uintptr_t, uintptr_t handle) {
    const char *names[] = {"Alpha", "Beta"};
    std::vector<uint8_t> block = {2, 0};
    for (const char *n : names) {
        block.push_back(uint8_t(std::strlen(n)));
        block.push_back(0);
    }
    for (const char *n : names)
        block.insert(block.end(), n, n + std::strlen(n));
    R().blocks.push_back(block);
    *reinterpret_cast<uint16_t *>(handle) = uint16_t(R().blocks.size());
    return 0;
}
intptr_t StatusText(uintptr_t, uintptr_t code, uintptr_t buffer, uintptr_t size) {
    std::snprintf(reinterpret_cast<char *>(buffer), size_t(size), "Groupware status %u", unsigned(code));
    return 0;
}
intptr_t Lock(uintptr_t handle) {
    return handle && handle <= R().blocks.size() ? reinterpret_cast<intptr_t>(R().blocks[handle - 1].data()) : 0;
}
intptr_t Unlock(uintptr_t) { return 0; }
intptr_t Free(uintptr_t handle) {
    if (handle && handle <= R().blocks.size())
        R().blocks[handle - 1].clear();
    return 0;
}
// Slot 110: (empty text, server, options, 1, file, unused, result block).
intptr_t Replicate(uintptr_t, uintptr_t server, uintptr_t options, uintptr_t, uintptr_t file, uintptr_t, uintptr_t) {
    Note("replicate " + std::string(reinterpret_cast<const char *>(server)) + " " +
         reinterpret_cast<const char *>(file) + " " + std::to_string(options & 0xFFFF));
    return 0;
}

} // namespace

// The module without the table's entry exports it under another name.
#ifdef FAKE_BRIDGE_NO_ENTRY
#define FAKE_BRIDGE_ENTRY GetOtherProcsInternal
#else
#define FAKE_BRIDGE_ENTRY GetVelumProcsInternal
#endif

KST_API int32_t FAKE_BRIDGE_ENTRY(GroupwareProcTable *table) {
    if (!table)
        return -1;
    std::memset(table, 0, sizeof *table);
    table->words[0] = FAKE_BRIDGE_VERSION;
    table->words[1] = reinterpret_cast<uintptr_t>(&Start);
    table->words[2] = reinterpret_cast<uintptr_t>(&Stop);
    table->words[92] = reinterpret_cast<uintptr_t>(&ServerList);
    table->words[99] = reinterpret_cast<uintptr_t>(&StatusText);
    table->words[101] = reinterpret_cast<uintptr_t>(&Lock);
    table->words[103] = reinterpret_cast<uintptr_t>(&Free);
    table->words[106] = reinterpret_cast<uintptr_t>(&Unlock);
    table->words[110] = reinterpret_cast<uintptr_t>(&Replicate);
    return 0;
}

// What the runtime was asked, one line each; and its clearing.
KST_API const char *FakeBridgeLog() { return R().log.c_str(); }
KST_API void FakeBridgeReset() { R() = Runtime{}; }
