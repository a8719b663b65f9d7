// The quick-view picture of a document ("QUICKVIEW"): a metafile with the
// extent and mapping mode it was rendered for.
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/join_records.h"
#include "platform/base/byteio.h"

using namespace docfile;

namespace {
constexpr uint32_t kPreviewHeader = 16;
constexpr uint64_t kMaxPreviewSize = 16u << 20;
} // namespace

int32_t WriteStoragePreview(IStorage *root, HMETAFILE picture, int32_t width, int32_t height, int32_t mapMode) {
    if (!root || !picture)
        return kDocShortWrite;
    const UINT size = GetMetaFileBitsEx(picture, 0, nullptr);
    if (size == 0 || size > kMaxPreviewSize)
        return kDocFormatError;
    std::vector<uint8_t> bytes(kPreviewHeader + size);
    kst::StoreLE32(bytes.data(), static_cast<uint32_t>(width));
    kst::StoreLE32(bytes.data() + 4, static_cast<uint32_t>(height));
    kst::StoreLE32(bytes.data() + 8, static_cast<uint32_t>(mapMode));
    kst::StoreLE32(bytes.data() + 12, size);
    if (GetMetaFileBitsEx(picture, size, bytes.data() + kPreviewHeader) != size)
        return kDocFormatError;
    return WriteStreamBytes(root, "QUICKVIEW", bytes.data(), bytes.size());
}

HMETAFILE ReadStoragePreview(IStorage *root, int32_t *width, int32_t *height, int32_t *mapMode) {
    *width = *height = 0;
    if (mapMode)
        *mapMode = 0;
    std::vector<uint8_t> bytes;
    if (!root || ReadStreamBytes(root, "QUICKVIEW", kMaxPreviewSize, &bytes) != kDocOk)
        return HMETAFILE{};
    kst::ByteReader r(bytes.data(), bytes.size());
    int32_t w = 0, h = 0, mm = 0;
    uint32_t size = 0;
    r.I32(&w);
    r.I32(&h);
    r.I32(&mm);
    r.U32(&size);
    const uint8_t *bits = r.ok() ? r.View(size) : nullptr;
    if (!bits || size == 0)
        return HMETAFILE{};
    HMETAFILE picture = SetMetaFileBitsEx(size, bits);
    if (picture) {
        *width = w;
        *height = h;
        if (mapMode)
            *mapMode = mm;
    }
    return picture;
}
