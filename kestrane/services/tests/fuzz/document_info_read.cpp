// Document information from outside bytes: the format version and the
// tag-18 length (8 bytes), the length of "ROUTEINFO" (2 bytes) and its
// bytes, the rest "INFO"; both streams in a memory storage.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kestrane/services/document_info.h"
#include "platform/base/byteio.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/storage.h"

namespace {

void PutStream(IStorage *root, const char16_t *name, const uint8_t *data, size_t size) {
    IStream *s = nullptr;
    if (FAILED(root->CreateStream(reinterpret_cast<const OLECHAR *>(name),
                                  STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)))
        return;
    ULONG written = 0;
    if (size)
        s->Write(data, ULONG(size), &written);
    s->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 10)
        return 0;
    const uint32_t version = kst::LoadLE32(data);
    const uint32_t length = kst::LoadLE32(data + 4);
    size_t routeSize = kst::LoadLE16(data + 8);
    data += 10;
    size -= 10;
    if (routeSize > size)
        routeSize = size;
    ILockBytes *bytes = nullptr;
    IStorage *root = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)))
        return 0;
    if (SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root))) {
        if (routeSize)
            PutStream(root, u"ROUTEINFO", data, routeSize);
        PutStream(root, u"INFO", data + routeSize, size - routeSize);
        DocumentInfo info;
        const int32_t rc = ReadDocumentInfoStreams(root, length, version, &info);
        if (rc == kDocInfoOk && info.Routing.recipients.entries.size() > size)
            __builtin_trap();
        root->Release();
    }
    bytes->Release();
    return 0;
}
