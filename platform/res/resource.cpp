// The Win32-style resource calls over a module's compiled resource image.
//
// An HRSRC names (module, data offset, data size) in a handle table of ours.
// Finding the same resource again gives the same HRSRC, so callers that find
// a resource on every use (the expression compiler does, per compilation) do
// not grow the table. HRSRCs are never freed: there is one per distinct
// resource ever found.
//
// LoadResource's handle is the HRSRC's slot with 0xFF in the top byte. Handle
// tables never give a live id that generation, so such a handle never names a
// global-memory block by accident, and a block's handle is never taken for a
// resource. Every use goes back to the module's image (KstModuleResourceImage)
// and checks the range again, so a handle that outlives its module fails
// cleanly instead of pointing at freed memory.
#include "platform/res/resource.h"

#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/base/handle_table.h"
#include "platform/kernel/module.h"
#include "platform/res/resimage.h"

namespace {

using kst::res::ResKey;
using kst::res::ResourceSpan;

struct ResRef {
    HMODULE module;
    uint32_t offset;
    uint32_t size;
};

constexpr uint32_t kDataHandleTag = 0xFF000000u;
constexpr uint32_t kSlotMask = 0x00FFFFFFu;

struct ResState {
    kst::HandleTable<ResRef> table;
    std::mutex mu;                                                      // guards the maps
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> known; // (module, offset, size) -> HRSRC
    std::map<uint32_t, uint32_t> by_slot;                               // slot -> HRSRC
};

ResState &State() {
    static auto *state = new ResState(); // lives to the end of the process
    return *state;
}

bool ModuleImage(HMODULE module, const uint8_t **data, size_t *size) {
    *data = nullptr;
    *size = 0;
    return KstModuleResourceImage(module, data, size) != FALSE;
}

HRSRC Remember(HMODULE module, const ResourceSpan &span) {
    ResState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto key = std::make_tuple(module.Value(), span.offset, span.size);
    auto it = s.known.find(key);
    if (it != s.known.end())
        return HRSRC::FromValue(it->second);
    uint32_t id = s.table.Add(std::make_shared<ResRef>(ResRef{module, span.offset, span.size}));
    if (id == 0 || (id & kSlotMask) == kSlotMask) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    s.known.emplace(key, id);
    s.by_slot.emplace(id & kSlotMask, id);
    return HRSRC::FromValue(id);
}

// The data of a remembered resource, checked against its module's image now.
const uint8_t *DataOf(uint32_t hrsrc) {
    std::shared_ptr<ResRef> ref = State().table.Get(hrsrc);
    if (!ref) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const uint8_t *data;
    size_t size;
    if (!ModuleImage(ref->module, &data, &size) || static_cast<uint64_t>(ref->offset) + ref->size > size) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return data + ref->offset;
}

HRSRC Find(HMODULE module, LPCSTR type, LPCSTR name, int32_t language) {
    ResKey type_key, name_key;
    if (!kst::res::KeyFromArgument(type, &type_key)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!kst::res::KeyFromArgument(name, &name_key)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const uint8_t *data;
    size_t size;
    if (!ModuleImage(module, &data, &size))
        return nullptr; // the module layer set the error
    ResourceSpan span;
    if (uint32_t err = kst::res::FindInImage(data, size, type_key, name_key, language, &span)) {
        SetLastError(err);
        return nullptr;
    }
    return Remember(module, span);
}

} // namespace

KST_API HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    return Find(hModule, lpType, lpName, kst::res::kAnyLanguage);
}

KST_API HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
    return Find(hModule, lpType, lpName, wLanguage == 0 ? kst::res::kAnyLanguage : wLanguage);
}

KST_API HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
    if (!DataOf(hResInfo.Value()))
        return nullptr;
    return HGLOBAL::FromValue(kDataHandleTag | (hResInfo.Value() & kSlotMask));
}

KST_API LPVOID LockResource(HGLOBAL hResData) {
    uint32_t v = hResData.Value();
    if ((v & ~kSlotMask) != kDataHandleTag) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint32_t hrsrc = 0;
    {
        ResState &s = State();
        std::lock_guard<std::mutex> lock(s.mu);
        auto it = s.by_slot.find(v & kSlotMask);
        if (it != s.by_slot.end())
            hrsrc = it->second;
    }
    // Callers only read resources; the pointer is non-const by the signature.
    return const_cast<uint8_t *>(DataOf(hrsrc));
}

KST_API DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
    std::shared_ptr<ResRef> ref = State().table.Get(hResInfo.Value());
    if (!ref) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return ref->size;
}

KST_API BOOL FreeResource(HGLOBAL) { return FALSE; }

KST_API int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    lpBuffer[0] = '\0';
    const uint8_t *data;
    size_t size;
    if (!ModuleImage(hInstance, &data, &size))
        return 0;
    const uint8_t *text;
    size_t length;
    if (uint32_t err = kst::res::StringFromImage(data, size, uID, &text, &length)) {
        SetLastError(err);
        return 0;
    }
    size_t n = length < static_cast<size_t>(cchBufferMax - 1) ? length : static_cast<size_t>(cchBufferMax - 1);
    std::memcpy(lpBuffer, text, n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}
