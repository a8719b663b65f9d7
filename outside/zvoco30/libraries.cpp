// Resource and dynamic libraries over the platform's module calls.
#include <string>

#include "outside/zvoco30/zvoco30.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"

namespace {

// The longest string a string table holds.
constexpr int kStringBytes = 4096;
constexpr DWORD kPathBytes = 1024;

LPCSTR Id(uint32_t id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id & 0xFFFF)); }

} // namespace

IResourceLibrary::~IResourceLibrary() = default;

IString IResourceLibrary::loadString(uint32_t id) const {
    std::string buffer(kStringBytes, '\0');
    int n = handle_ ? LoadStringA(handle_, id, buffer.data(), kStringBytes) : 0;
    if (n <= 0)
        throw IAccessError(("string " + std::to_string(id) + " not found").c_str(), id);
    buffer.resize(static_cast<size_t>(n));
    return IString(buffer);
}

HICON IResourceLibrary::loadIcon(uint32_t id) const {
    HICON h = handle_ ? LoadIconA(handle_, Id(id)) : nullptr;
    if (!h)
        throw IAccessError(("icon " + std::to_string(id) + " not found").c_str(), id);
    return h;
}

HBITMAP IResourceLibrary::loadBitmap(uint32_t id) const {
    HBITMAP h = handle_ ? LoadBitmapA(handle_, Id(id)) : nullptr;
    if (!h)
        throw IAccessError(("bitmap " + std::to_string(id) + " not found").c_str(), id);
    return h;
}

// The platform hands out a cursor handle even for a missing resource; a
// library's pointer must be there.
HCURSOR IResourceLibrary::loadPointer(uint32_t id) const {
    HCURSOR h = handle_ && FindResourceA(handle_, Id(id), RT_CURSOR) ? LoadCursorA(handle_, Id(id)) : nullptr;
    if (!h)
        throw IAccessError(("pointer " + std::to_string(id) + " not found").c_str(), id);
    return h;
}

IString IResourceLibrary::fileName() const {
    char path[kPathBytes];
    DWORD n = handle_ ? GetModuleFileNameA(handle_, path, kPathBytes) : 0;
    if (n == 0 || n >= kPathBytes)
        throw IAccessError("module file name not available");
    return IString(std::string(path, n));
}

IDynamicLibrary::IDynamicLibrary(const char *file_name) {
    handle_ = file_name ? LoadLibraryA(file_name) : nullptr;
    if (!handle_)
        throw IAccessError((std::string("cannot load ") + (file_name ? file_name : "")).c_str(), GetLastError());
    owned_ = true;
}

IDynamicLibrary::~IDynamicLibrary() {
    if (owned_ && handle_)
        FreeLibrary(handle_);
}
