// The expression library's calls into the platform stand-in and the settings
// module.
#include "misc/exprplat.h"

#include <cstring>
#include <string>

#include "outside/rgstio/rgstio.h"
#include "platform/base/codepage.h"
#include "platform/base/collate.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/time.h"
#include "platform/res/resource.h"

namespace kx {

// ---------------------------------------------------------------------------
// Memory.
HGLOBAL MemGlobalAlloc(uint32_t size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
void *MemGlobalLock(HGLOBAL h) { return GlobalLock(h); }
void MemGlobalUnlock(HGLOBAL h) { GlobalUnlock(h); }
void MemGlobalFree(HGLOBAL h) { GlobalFree(h); }
HGLOBAL MemGlobalReAlloc(HGLOBAL h, uint32_t size) { return GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT); }
HLOCAL MemLocalAlloc(uint32_t size) { return LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size); }
void *MemLocalLock(HLOCAL h) { return LocalLock(h); }
void MemLocalUnlock(HLOCAL h) { LocalUnlock(h); }
void MemLocalFree(HLOCAL h) { LocalFree(h); }

// ---------------------------------------------------------------------------
// Resource modules.
HMODULE LoadResourceModule(const char *name) { return LoadLibraryA(name); }

HMODULE LoadResourceFile(const std::string &directoryPrefix, const char *moduleName) {
    // The compiled resource file itself ("<prefix><stem>.res"): the module
    // loader takes a literal ".res" name as a resource module and never as
    // code, whatever else lies in that directory.
    std::string file = directoryPrefix + KstModuleFileStem(moduleName) + ".res";
    return LoadLibraryA(file.c_str());
}

void FreeResourceModule(HMODULE module) {
    if (module)
        FreeLibrary(module);
}

int32_t LoadStr(HMODULE module, uint32_t id, char *buffer, int32_t size) {
    if (size <= 0)
        return 0;
    int n = LoadStringA(module, id, buffer, size);
    if (n <= 0) {
        buffer[0] = 0;
        return 0;
    }
    return n;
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

// ---------------------------------------------------------------------------
// Text services.
int32_t CompareNoCase(const char *a, const char *b) { return lstrcmpiA(a, b); }

int32_t CompareNoCaseN(const char *a, int32_t alen, const char *b, int32_t blen) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, alen, b, blen) - CSTR_EQUAL;
}

void ToOemBuffer(char *text, uint32_t length) {
    if (length)
        CharToOemBuffA(text, text, length);
}

void UpperCase(char *text) { CharUpperA(text); }

int32_t CollationWeight(uint8_t c) { return kst::CollatePrimary(c); }

void LowerBuffer(char *text, uint32_t length) {
    if (length)
        CharLowerBuffA(text, length);
}

void UpperBuffer(char *text, uint32_t length) {
    if (length)
        CharUpperBuffA(text, length);
}

bool IsAlpha(char c) { return IsCharAlphaA(c) != FALSE; }
bool IsLeadByte(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }
int32_t CompareExact(const char *a, const char *b) { return lstrcmpA(a, b); }

void FromOemBuffer(char *text, uint32_t length) {
    if (length)
        OemToCharBuffA(text, text, length);
}

bool CharTypes(const char *text, int32_t length, uint16_t *types) {
    if (length <= 0)
        return true;
    return GetStringTypeA(LOCALE_USER_DEFAULT, CT_CTYPE1, text, length, types) != FALSE;
}

// ---------------------------------------------------------------------------
// Time.
void LocalDate(uint32_t *year, uint32_t *month, uint32_t *day) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    *year = st.wYear;
    *month = st.wMonth;
    *day = st.wDay;
}

void LocalTime(uint32_t *hour, uint32_t *minute, uint32_t *second, uint32_t *millis) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    *hour = st.wHour;
    *minute = st.wMinute;
    *second = st.wSecond;
    *millis = st.wMilliseconds;
}

uint32_t TickCount() { return GetTickCount(); }

// ---------------------------------------------------------------------------
// Registry and settings.
int32_t ReadYearRange(int32_t *value, bool *opened) {
    HKEY key;
    LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Zorva\\Y2K", 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS) {
        *opened = false;
        return status;
    }
    *opened = true;
    DWORD type = 0, size = sizeof(DWORD), v = 0;
    status = RegQueryValueExA(key, "Range", nullptr, &type, reinterpret_cast<LPBYTE>(&v), &size);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof(DWORD)))
        status = ERROR_INVALID_DATA;
    if (status == ERROR_SUCCESS)
        *value = static_cast<int32_t>(v);
    return status;
}

bool ReadPathSetting(char *buffer, uint32_t size) {
    if (size == 0)
        return false;
    buffer[0] = 0;
    char version[16];
    wsprintfA(version, "%d.%d", 97, 0);
    HRGST h = RgstOpen("Zorva", 0, "Kestrane", version, "KESTRANE.INI");
    if (!h)
        return false;
    RgstReadString(h, RGST_SCOPE_MACHINE, nullptr, "Path", "", buffer, size);
    RgstClose(h);
    return buffer[0] != 0;
}

} // namespace kx
