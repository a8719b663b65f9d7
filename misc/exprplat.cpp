// The expression library's calls into the platform stand-in.
//
// Each group is switched on by misc/CMakeLists.txt once the platform piece it
// needs is part of the build (KX_HAVE_*). Until then a minimal fallback of our
// own serves: a private block table for memory, the built-in text modules of
// builtin_res.cpp for resource modules, an ASCII-only case fold for collation,
// no registry and no settings.
#include "misc/exprplat.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "misc/builtin_res.h"

#if KX_HAVE_TIME
#include "platform/kernel/time.h"
#else
#include <ctime>
#endif
#if KX_HAVE_MEMORY
#include "platform/kernel/memory.h"
#endif
#if KX_HAVE_RESOURCES
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#endif
#if KX_HAVE_COLLATE
#include "platform/base/codepage.h"
#include "platform/base/collate.h"
#include "platform/base/lstr.h"
#endif
#if KX_HAVE_REGISTRY
#include "platform/kernel/registry.h"
#endif

namespace kx {

// ---------------------------------------------------------------------------
// Memory.
#if KX_HAVE_MEMORY
HGLOBAL MemGlobalAlloc(uint32_t size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
void *MemGlobalLock(HGLOBAL h) { return GlobalLock(h); }
void MemGlobalUnlock(HGLOBAL h) { GlobalUnlock(h); }
void MemGlobalFree(HGLOBAL h) { GlobalFree(h); }
HGLOBAL MemGlobalReAlloc(HGLOBAL h, uint32_t size) { return GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT); }
HLOCAL MemLocalAlloc(uint32_t size) { return LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size); }
void *MemLocalLock(HLOCAL h) { return LocalLock(h); }
void MemLocalUnlock(HLOCAL h) { LocalUnlock(h); }
void MemLocalFree(HLOCAL h) { LocalFree(h); }
#else
// Fallback block table: handle = index + 1.
namespace {
struct Block {
    void *p = nullptr;
    uint32_t size = 0;
};
std::vector<Block> &Blocks() {
    static std::vector<Block> blocks;
    return blocks;
}
uint32_t NewBlock(uint32_t size) {
    void *p = std::calloc(1, size ? size : 1);
    if (!p)
        return 0;
    auto &b = Blocks();
    for (size_t i = 0; i < b.size(); ++i)
        if (!b[i].p) {
            b[i].p = p;
            b[i].size = size;
            return static_cast<uint32_t>(i + 1);
        }
    b.push_back(Block{p, size});
    return static_cast<uint32_t>(b.size());
}
void *BlockOf(uint32_t h) {
    auto &b = Blocks();
    return (h && h <= b.size()) ? b[h - 1].p : nullptr;
}
void FreeBlock(uint32_t h) {
    auto &b = Blocks();
    if (h && h <= b.size()) {
        std::free(b[h - 1].p);
        b[h - 1].p = nullptr;
    }
}
} // namespace
HGLOBAL MemGlobalAlloc(uint32_t size) { return HGLOBAL::FromValue(NewBlock(size)); }
void *MemGlobalLock(HGLOBAL h) { return BlockOf(h.Value()); }
void MemGlobalUnlock(HGLOBAL) {}
void MemGlobalFree(HGLOBAL h) { FreeBlock(h.Value()); }
HGLOBAL MemGlobalReAlloc(HGLOBAL h, uint32_t size) {
    void *old = BlockOf(h.Value());
    if (!old)
        return nullptr;
    // Always move, as a movable block may: callers must follow the address.
    uint32_t oldSize = Blocks()[h.Value() - 1].size;
    uint32_t nh = NewBlock(size);
    if (!nh)
        return nullptr;
    std::memcpy(BlockOf(nh), BlockOf(h.Value()), oldSize < size ? oldSize : size);
    FreeBlock(h.Value());
    return HGLOBAL::FromValue(nh);
}
HLOCAL MemLocalAlloc(uint32_t size) { return HLOCAL::FromValue(NewBlock(size)); }
void *MemLocalLock(HLOCAL h) { return BlockOf(h.Value()); }
void MemLocalUnlock(HLOCAL) {}
void MemLocalFree(HLOCAL h) { FreeBlock(h.Value()); }
#endif

// ---------------------------------------------------------------------------
// Resource modules.
#if KX_HAVE_RESOURCES
HMODULE LoadResourceModule(const char *name) { return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_AS_DATAFILE); }
void FreeResourceModule(HMODULE module) {
    if (module)
        FreeLibrary(module);
}
int32_t LoadStr(HMODULE module, uint32_t id, char *buffer, int32_t size) {
    return LoadStringA(module, id, buffer, size);
}
const uint8_t *FindResourceBytes(HMODULE module, uint32_t type, uint32_t id, uint32_t *size) {
    HRSRC r = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
    if (!r)
        return nullptr;
    HGLOBAL g = LoadResource(module, r);
    if (!g)
        return nullptr;
    const void *p = LockResource(g);
    if (!p)
        return nullptr;
    *size = SizeofResource(module, r);
    return static_cast<const uint8_t *>(p);
}
#else
HMODULE LoadResourceModule(const char *name) { return HMODULE::FromValue(BuiltinModuleOpen(name)); }
void FreeResourceModule(HMODULE) {}
int32_t LoadStr(HMODULE module, uint32_t id, char *buffer, int32_t size) {
    if (size <= 0)
        return 0;
    const char *s = BuiltinModuleString(module.Value(), id);
    if (!s) {
        buffer[0] = 0;
        return 0;
    }
    size_t n = strnlen(s, static_cast<size_t>(size - 1));
    std::memcpy(buffer, s, n);
    buffer[n] = 0;
    return static_cast<int32_t>(n);
}
const uint8_t *FindResourceBytes(HMODULE module, uint32_t type, uint32_t id, uint32_t *size) {
    return BuiltinModuleData(module.Value(), type, id, size);
}
#endif

// ---------------------------------------------------------------------------
// Text services.
#if KX_HAVE_COLLATE
int32_t CompareNoCase(const char *a, const char *b) { return lstrcmpiA(a, b); }
int32_t CompareNoCaseN(const char *a, int32_t alen, const char *b, int32_t blen) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, alen, b, blen) - 2;
}
void ToOemBuffer(char *text, uint32_t length) { CharToOemBuffA(text, text, length); }
void UpperCase(char *text) { CharUpperA(text); }
#else
namespace {
int Fold(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    return c;
}
} // namespace
int32_t CompareNoCase(const char *a, const char *b) {
    return CompareNoCaseN(a, static_cast<int32_t>(std::strlen(a)), b, static_cast<int32_t>(std::strlen(b)));
}
int32_t CompareNoCaseN(const char *a, int32_t alen, const char *b, int32_t blen) {
    int32_t n = alen < blen ? alen : blen;
    for (int32_t i = 0; i < n; ++i) {
        int x = Fold(static_cast<unsigned char>(a[i])), y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return alen == blen ? 0 : (alen < blen ? -1 : 1);
}
void ToOemBuffer(char *, uint32_t) {}
void UpperCase(char *text) {
    for (; *text; ++text)
        *text = static_cast<char>(Fold(static_cast<unsigned char>(*text)));
}
#endif

// ---------------------------------------------------------------------------
// Time.
void LocalDate(uint32_t *year, uint32_t *month, uint32_t *day) {
#if KX_HAVE_TIME
    SYSTEMTIME st;
    GetLocalTime(&st);
    *year = st.wYear;
    *month = st.wMonth;
    *day = st.wDay;
#else
    time_t now = time(nullptr);
    struct tm tmv;
    localtime_r(&now, &tmv);
    *year = static_cast<uint32_t>(tmv.tm_year + 1900);
    *month = static_cast<uint32_t>(tmv.tm_mon + 1);
    *day = static_cast<uint32_t>(tmv.tm_mday);
#endif
}

// ---------------------------------------------------------------------------
// Registry and settings.
int32_t ReadYearRange(int32_t *value, bool *opened) {
#if KX_HAVE_REGISTRY
    HKEY key;
    LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Zorva\\Y2K", 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS) {
        *opened = false;
        return status;
    }
    *opened = true;
    DWORD type = 0, size = sizeof(DWORD);
    DWORD v = 0;
    status = RegQueryValueExA(key, "Range", nullptr, &type, reinterpret_cast<LPBYTE>(&v), &size);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && size == sizeof(DWORD))
        *value = static_cast<int32_t>(v);
    else if (status == ERROR_SUCCESS)
        status = ERROR_INVALID_DATA;
    return status;
#else
    (void)value;
    *opened = false;
    return 2; // ERROR_FILE_NOT_FOUND: no registry in this build
#endif
}

bool ReadPathSetting(char *buffer, uint32_t size) {
    // The settings module is not part of the build yet: no "Path".
    if (size)
        buffer[0] = 0;
    return false;
}

} // namespace kx
