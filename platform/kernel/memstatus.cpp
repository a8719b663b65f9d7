// GlobalMemoryStatus from /proc/meminfo, with the optional cap.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/memory.h"

namespace {

struct MemInfo {
    uint64_t total = 0, available = 0, swap_total = 0, swap_free = 0;
};

MemInfo ReadMemInfo() {
    MemInfo m;
    uint64_t free_kb = 0, cached_kb = 0;
    bool have_available = false;
    if (FILE *f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            char key[64];
            unsigned long long kb = 0;
            if (std::sscanf(line, "%63[^:]: %llu", key, &kb) != 2)
                continue;
            uint64_t bytes = static_cast<uint64_t>(kb) * 1024;
            if (!std::strcmp(key, "MemTotal"))
                m.total = bytes;
            else if (!std::strcmp(key, "MemAvailable")) {
                m.available = bytes;
                have_available = true;
            } else if (!std::strcmp(key, "MemFree"))
                free_kb = bytes;
            else if (!std::strcmp(key, "Cached"))
                cached_kb = bytes;
            else if (!std::strcmp(key, "SwapTotal"))
                m.swap_total = bytes;
            else if (!std::strcmp(key, "SwapFree"))
                m.swap_free = bytes;
        }
        std::fclose(f);
    }
    if (!have_available)
        m.available = free_kb + cached_kb;
    if (m.available > m.total)
        m.available = m.total;
    return m;
}

// KESTRANE_MEMORY_CAP in bytes; 0 when unset or not a number.
uint64_t Cap() {
    const char *text = std::getenv("KESTRANE_MEMORY_CAP");
    if (!text || !*text)
        return 0;
    char *end = nullptr;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text)
        return 0;
    uint64_t scale = 1;
    switch (*end) {
    case 'k':
    case 'K':
        scale = 1ull << 10;
        ++end;
        break;
    case 'm':
    case 'M':
        scale = 1ull << 20;
        ++end;
        break;
    case 'g':
    case 'G':
        scale = 1ull << 30;
        ++end;
        break;
    default:
        break;
    }
    if (*end != '\0' || n > UINT64_MAX / scale)
        return 0;
    return n * scale;
}

DWORD Clamp(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(v); }

} // namespace

KST_API void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
    if (!lpBuffer)
        return;
    MemInfo m = ReadMemInfo();
    if (uint64_t cap = Cap()) {
        if (m.total > cap)
            m.total = cap;
        if (m.available > cap)
            m.available = cap;
    }
    const uint64_t kVirtual = 0x80000000ull; // a 32-bit program's user address space
    lpBuffer->dwLength = sizeof(MEMORYSTATUS);
    lpBuffer->dwMemoryLoad = m.total ? static_cast<DWORD>((m.total - m.available) * 100 / m.total) : 0;
    lpBuffer->dwTotalPhys = Clamp(m.total);
    lpBuffer->dwAvailPhys = Clamp(m.available);
    lpBuffer->dwTotalPageFile = Clamp(m.total + m.swap_total);
    lpBuffer->dwAvailPageFile = Clamp(m.available + m.swap_free);
    lpBuffer->dwTotalVirtual = Clamp(kVirtual);
    lpBuffer->dwAvailVirtual = Clamp(m.available < kVirtual ? m.available : kVirtual);
}
