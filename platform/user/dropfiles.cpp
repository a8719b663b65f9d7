// Drop handles in the CF_HDROP layout, read field by field with bounds
// checks.
#include "platform/user/dropfiles.h"

#include <cstring>

#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/user/window.h"

namespace {

constexpr UINT kCountFiles = 0xFFFFFFFFu;
constexpr size_t kOffsetFiles = 0, kOffsetX = 4, kOffsetY = 8, kOffsetNonClient = 12, kOffsetWide = 16;

// A locked drop block: its bytes and size; empty when the handle is none.
class DropBlock {
  public:
    explicit DropBlock(HDROP drop) : mem_(HGLOBAL::FromValue(drop.Value())) {
        if (!mem_)
            return;
        size_ = GlobalSize(mem_);
        bytes_ = static_cast<const uint8_t *>(GlobalLock(mem_));
        if (!bytes_)
            size_ = 0;
    }
    ~DropBlock() {
        if (bytes_)
            GlobalUnlock(mem_);
    }
    DropBlock(const DropBlock &) = delete;
    DropBlock &operator=(const DropBlock &) = delete;

    bool Readable() const { return bytes_ && size_ >= kKstDropFilesRecordSize; }
    uint32_t Word(size_t offset) const { return kst::LoadLE32(bytes_ + offset); }

    // The names; false when the block does not read.
    bool Names(std::vector<std::string> *names) const {
        if (!Readable() || Word(kOffsetWide) != 0)
            return false;
        size_t at = Word(kOffsetFiles);
        if (at < kKstDropFilesRecordSize || at > size_)
            return false;
        for (;;) {
            const void *end = std::memchr(bytes_ + at, 0, size_ - at);
            if (!end)
                return false;
            size_t length = static_cast<const uint8_t *>(end) - (bytes_ + at);
            if (length == 0)
                return true;
            names->emplace_back(reinterpret_cast<const char *>(bytes_ + at), length);
            at += length + 1;
        }
    }

  private:
    HGLOBAL mem_;
    const uint8_t *bytes_ = nullptr;
    size_t size_ = 0;
};

} // namespace

KST_API void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
    if (!IsWindow(hWnd))
        return;
    LONG ex = GetWindowLongA(hWnd, GWL_EXSTYLE);
    SetWindowLongA(hWnd, GWL_EXSTYLE, fAccept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

KST_API UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
    DropBlock block(hDrop);
    std::vector<std::string> names;
    if (!block.Names(&names))
        return 0;
    if (iFile == kCountFiles)
        return static_cast<UINT>(names.size());
    if (iFile >= names.size())
        return 0;
    const std::string &name = names[iFile];
    if (!lpszFile)
        return static_cast<UINT>(name.size());
    if (cch == 0)
        return 0;
    size_t n = name.size() < cch - 1 ? name.size() : cch - 1;
    std::memcpy(lpszFile, name.data(), n);
    lpszFile[n] = '\0';
    return static_cast<UINT>(n);
}

KST_API BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt) {
    DropBlock block(hDrop);
    if (!block.Readable() || !lppt)
        return FALSE;
    lppt->x = static_cast<LONG>(block.Word(kOffsetX));
    lppt->y = static_cast<LONG>(block.Word(kOffsetY));
    return block.Word(kOffsetNonClient) == 0;
}

KST_API void DragFinish(HDROP hDrop) {
    if (hDrop)
        GlobalFree(HGLOBAL::FromValue(hDrop.Value()));
}

KST_EXPORT HDROP KstMakeDrop(const std::vector<std::string> &names, POINT pt, BOOL nonClient) {
    size_t size = kKstDropFilesRecordSize + 1;
    for (const std::string &n : names)
        size += n.size() + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!mem)
        return HDROP();
    auto *bytes = static_cast<uint8_t *>(GlobalLock(mem));
    if (!bytes) {
        GlobalFree(mem);
        return HDROP();
    }
    kst::StoreLE32(bytes + kOffsetFiles, kKstDropFilesRecordSize);
    kst::StoreLE32(bytes + kOffsetX, static_cast<uint32_t>(pt.x));
    kst::StoreLE32(bytes + kOffsetY, static_cast<uint32_t>(pt.y));
    kst::StoreLE32(bytes + kOffsetNonClient, nonClient ? 1u : 0u);
    kst::StoreLE32(bytes + kOffsetWide, 0);
    size_t at = kKstDropFilesRecordSize;
    for (const std::string &n : names) {
        std::memcpy(bytes + at, n.data(), n.size());
        at += n.size() + 1;
    }
    GlobalUnlock(mem);
    return HDROP::FromValue(mem.Value());
}
