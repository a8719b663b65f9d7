// The shared application services: services, heaps and blocks, frames and
// assets, registry strings. See zvsso31.h for the contracts.
#include "outside/zvsso31/zvsso31.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "outside/zvsso31/script_services.h"
#include "platform/kernel/registry.h"

namespace {

constexpr uint32_t kFrameSave = 1;
constexpr uint32_t kFrameHandler = 2;

struct Asset {
    void *object;
    VKEAssetDestroy destroy;
    int32_t level;
};

struct OpenFrame {
    VKEFrame *frame;
    uint32_t id;
    std::vector<Asset> assets;
};

struct Block {
    uint32_t size;
    VKEHeap heap;
};

struct Heap {
    std::string name;
    std::unordered_set<void *> blocks;
};

// The services' process-wide state.
struct ServicesState {
    std::mutex mu;
    std::map<uint32_t, uint32_t> starts; // service code -> open starts
    std::unordered_map<void *, Block> blocks;
    std::map<VKEHeap, Heap> heaps;
    VKEHeap next_heap = 1;
    std::vector<OpenFrame> frames; // innermost last
    uint32_t next_frame = 1;
    zvsso31::ServiceObjectFn service_objects = nullptr;

    // The module's unload releases every block still allocated.
    ~ServicesState() {
        for (auto &b : blocks)
            std::free(b.first);
    }
};

ServicesState &State() {
    static ServicesState state;
    return state;
}

bool KnownService(uint32_t code) {
    return code == VKE_SERVICE_MEM || code == VKE_SERVICE_SAM || code == VKE_SERVICE_CLS || code == VKE_SERVICE_FILE ||
           code == VKE_SERVICE_DLIB || code == VKE_SERVICE_ESTR || code == VKE_SERVICE_IPC || code == VKE_SERVICE_PLAT;
}

// Destroys assets newest first, outside the lock: a destroy function may free
// blocks or open frames of its own.
void DestroyAssets(std::vector<Asset> &assets, bool all) {
    for (auto it = assets.rbegin(); it != assets.rend(); ++it) {
        if ((all || it->level == VKE_LEVEL_TEMPORARY) && it->destroy)
            it->destroy(it->object);
    }
}

int32_t BeginFrame(VKEFrame *frame, uint32_t kind) {
    if (!frame)
        return VKE_ERR_BAD_ARGUMENT;
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    std::memset(frame, 0, sizeof *frame);
    frame->id = s.next_frame++;
    if (frame->id == 0)
        frame->id = s.next_frame++;
    frame->kind = kind;
    s.frames.push_back(OpenFrame{frame, frame->id, {}});
    return VKE_OK;
}

// Pops the innermost frame (which must be `frame` when given) and destroys
// its assets: all of them when unwinding, else the temporary ones.
int32_t EndFrame(VKEFrame *frame, bool unwind) {
    ServicesState &s = State();
    OpenFrame top;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        if (s.frames.empty())
            return VKE_ERR_NO_FRAME;
        if (frame && (s.frames.back().frame != frame || frame->id != s.frames.back().id))
            return VKE_ERR_NO_FRAME;
        top = std::move(s.frames.back());
        s.frames.pop_back();
    }
    DestroyAssets(top.assets, unwind);
    int32_t code = top.frame->code;
    top.frame->id = 0;
    return code;
}

bool ReadString(HKEY root, const char *location, const char *name, std::string *out) {
    HKEY key;
    if (RegOpenKeyExA(root, location, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
    if (ok) {
        std::string value(size, '\0');
        ok =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size) == ERROR_SUCCESS;
        if (ok) {
            value.resize(std::min<size_t>(size, value.size()));
            value.resize(std::strlen(value.c_str()));
            *out = value;
        }
    }
    RegCloseKey(key);
    return ok;
}

} // namespace

namespace zvsso31 {

void InstallServiceObjects(ServiceObjectFn objects) {
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    s.service_objects = objects;
}

} // namespace zvsso31

KST_API VKEInterface *VKEServiceInit(uint32_t code) {
    if (!KnownService(code))
        return nullptr;
    ServicesState &s = State();
    {
        std::lock_guard<std::mutex> lock(s.mu);
        ++s.starts[code];
    }
    return s.service_objects ? s.service_objects(code) : nullptr;
}

KST_API int32_t VKEServiceTerm(uint32_t code) {
    if (!KnownService(code))
        return VKE_ERR_UNKNOWN_SERVICE;
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    uint32_t &n = s.starts[code];
    if (n == 0)
        return VKE_ERR_NOT_STARTED;
    --n;
    return VKE_OK;
}

KST_API int32_t VKEServiceGetRegistryString(const char *location, const char *name, char *buffer, uint32_t size) {
    if (!location || !buffer || size == 0)
        return VKE_ERR_BAD_ARGUMENT;
    buffer[0] = '\0';
    std::string value;
    if (!ReadString(HKEY_CURRENT_USER, location, name, &value) &&
        !ReadString(HKEY_LOCAL_MACHINE, location, name, &value))
        return VKE_ERR_NOT_FOUND;
    size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

KST_API VKEHeap VKESAMHeapCreate(uint32_t, const char *name, uint32_t) {
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    VKEHeap id = s.next_heap++;
    s.heaps[id].name = name ? name : "";
    return id;
}

KST_API int32_t VKESAMHeapDestroy(VKEHeap heap) {
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.heaps.find(heap);
    if (it == s.heaps.end())
        return VKE_ERR_BAD_ARGUMENT;
    for (void *b : it->second.blocks) {
        s.blocks.erase(b);
        std::free(b);
    }
    s.heaps.erase(it);
    return VKE_OK;
}

KST_API void *VKESAMBlkAlloc(VKEHeap heap, uint32_t size, uint32_t) {
    if (size > VKE_BLK_MAX_SIZE)
        return nullptr;
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto h = s.heaps.find(heap);
    if (heap != 0 && h == s.heaps.end())
        return nullptr;
    void *b = std::calloc(1, size ? size : 1);
    if (!b)
        return nullptr;
    s.blocks[b] = Block{size, heap};
    if (heap != 0)
        h->second.blocks.insert(b);
    return b;
}

KST_API uint32_t VKESAMBlkSize(const void *block) {
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.blocks.find(const_cast<void *>(block));
    return it == s.blocks.end() ? 0 : it->second.size;
}

KST_API void *VKESAMBlkResize(void *block, uint32_t size, uint32_t) {
    if (size > VKE_BLK_MAX_SIZE)
        return nullptr;
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.blocks.find(block);
    if (it == s.blocks.end())
        return nullptr;
    Block info = it->second;
    void *b = std::calloc(1, size ? size : 1);
    if (!b)
        return nullptr;
    std::memcpy(b, block, std::min(size, info.size));
    s.blocks.erase(it);
    std::free(block);
    s.blocks[b] = Block{size, info.heap};
    if (info.heap != 0) {
        auto &set = s.heaps[info.heap].blocks;
        set.erase(block);
        set.insert(b);
    }
    return b;
}

KST_API int32_t VKESAMBlkFree(void *block) {
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.blocks.find(block);
    if (it == s.blocks.end())
        return VKE_ERR_BAD_ARGUMENT;
    if (it->second.heap != 0) {
        auto h = s.heaps.find(it->second.heap);
        if (h != s.heaps.end())
            h->second.blocks.erase(block);
    }
    s.blocks.erase(it);
    std::free(block);
    return VKE_OK;
}

KST_API int32_t VKESAMSaveBegin(uint32_t, VKEFrame *frame) { return BeginFrame(frame, kFrameSave); }

KST_API int32_t VKESAMHandlerBegin(uint32_t, VKEFrame *frame) { return BeginFrame(frame, kFrameHandler); }

KST_API int32_t VKESAMSaveEnd(uint32_t, VKEFrame *frame) {
    if (!frame)
        return VKE_ERR_NO_FRAME;
    return EndFrame(frame, false);
}

KST_API int32_t VKESAMHandlerEnd(uint32_t) { return EndFrame(nullptr, true); }

KST_API int32_t VKESAMAssetSave(void *object, VKEAssetDestroy destroy, int32_t level) {
    if (level >= VKE_LEVEL_OWNED || level < 0)
        return VKE_OK;
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.frames.empty())
        return VKE_OK;
    s.frames.back().assets.push_back(Asset{object, destroy, level});
    return VKE_OK;
}

KST_API int32_t VKESAMException(int32_t code) {
    ServicesState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    if (!s.frames.empty())
        s.frames.back().frame->code = code;
    return code;
}
