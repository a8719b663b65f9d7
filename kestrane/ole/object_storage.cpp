// Object storage on global memory and the "Annotation" stream.
#include "kestrane/ole/object_storage.h"

#include <cstring>

#include "kestrane/ole/ole_item_private.h"
#include "platform/kernel/memory.h"

namespace {

const OLECHAR *const kObjectName = OLESTR("Object");
const OLECHAR *const kAnnotationName = OLESTR("Annotation");

// Where the older object format keeps its "OLE" mark.
constexpr size_t kOlderMarkOffset = 10;

void ReleaseAll(ObjectStorageRecord *record) {
    if (record->objectStorage)
        record->objectStorage->Release();
    if (record->rootStorage)
        record->rootStorage->Release();
    if (record->lockBytes)
        record->lockBytes->Release();
    record->objectStorage = nullptr;
    record->rootStorage = nullptr;
    record->lockBytes = nullptr;
}

} // namespace

bool IsObjectStorageBlock(HGLOBAL memory) {
    if (!memory)
        return false;
    ILockBytes *bytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(memory, FALSE, &bytes)))
        return false;
    bool is = StgIsStorageILockBytes(bytes) == S_OK;
    bytes->Release();
    return is;
}

bool IsOlderObjectBlock(HGLOBAL memory) {
    if (!memory)
        return false;
    size_t size = GlobalSize(memory);
    if (size < kOlderMarkOffset + 4)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(GlobalLock(memory));
    if (!bytes)
        return false;
    bool older = std::memcmp(bytes + kOlderMarkOffset, "OLE", 4) == 0;
    uint32_t first = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    uint32_t word = static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8;
    GlobalUnlock(memory);
    return older && first > word + 4;
}

ObjectStorageRecord *CreateEmptyObjectStorage() {
    auto *record = new ObjectStorageRecord;
    record->flags = kObjectStorageEmpty;
    if (FAILED(CreateILockBytesOnHGlobal(HGLOBAL{}, FALSE, &record->lockBytes)) ||
        FAILED(GetHGlobalFromILockBytes(record->lockBytes, &record->memory)) ||
        FAILED(StgCreateDocfileOnILockBytes(record->lockBytes, kOleModeCreate, 0, &record->rootStorage)) ||
        FAILED(record->rootStorage->CreateStorage(kObjectName, kOleModeCreate, 0, 0, &record->objectStorage))) {
        DestroyObjectStorage(record);
        return nullptr;
    }
    return record;
}

ObjectStorageRecord *OpenObjectStorage(HGLOBAL memory, uint32_t flags) {
    if (!memory)
        return nullptr;
    if (!IsObjectStorageBlock(memory)) {
        // The older format would be converted here; no conversion exists,
        // so such a block stays with its caller, unread.
        (void)flags;
        return nullptr;
    }
    auto *record = new ObjectStorageRecord;
    record->flags = kObjectStorageBorrowed;
    record->memory = memory;
    if (FAILED(CreateILockBytesOnHGlobal(memory, FALSE, &record->lockBytes)) ||
        FAILED(
            StgOpenStorageOnILockBytes(record->lockBytes, nullptr, kOleModeOpen, nullptr, 0, &record->rootStorage)) ||
        FAILED(
            record->rootStorage->OpenStorage(kObjectName, nullptr, kOleModeOpen, nullptr, 0, &record->objectStorage))) {
        DestroyObjectStorage(record);
        return nullptr;
    }
    return record;
}

HGLOBAL CommitObjectStorage(ObjectStorageRecord *record) {
    if (!record || !record->lockBytes)
        return HGLOBAL{};
    if (record->objectStorage && FAILED(CommitStorageWithRetry(record->objectStorage)))
        return HGLOBAL{};
    if (record->rootStorage && FAILED(CommitStorageWithRetry(record->rootStorage)))
        return HGLOBAL{};
    if (FAILED(GetHGlobalFromILockBytes(record->lockBytes, &record->memory)))
        return HGLOBAL{};
    return record->memory;
}

void DestroyObjectStorage(ObjectStorageRecord *record) {
    if (!record)
        return;
    HGLOBAL memory{};
    if (!(record->flags & kObjectStorageBorrowed) && record->lockBytes)
        GetHGlobalFromILockBytes(record->lockBytes, &memory);
    ReleaseAll(record);
    if (memory)
        GlobalFree(memory);
    delete record;
}

void MarkObjectStorageBorrowed(ObjectStorageRecord *record) {
    if (record)
        record->flags |= kObjectStorageBorrowed;
}

HRESULT WriteAnnotation(ObjectStorageRecord *record, HGLOBAL block) {
    if (!record || !record->rootStorage)
        return S_OK;
    HRESULT removed = record->rootStorage->DestroyElement(kAnnotationName);
    if (removed != S_OK && removed != STG_E_FILENOTFOUND && removed != STG_E_INVALIDNAME)
        return removed;
    if (!block)
        return removed;
    IStream *stream = nullptr;
    HRESULT hr = record->rootStorage->CreateStream(kAnnotationName, kOleModeOpen, 0, 0, &stream);
    if (FAILED(hr))
        return hr;
    auto size = static_cast<uint32_t>(GlobalSize(block));
    uint8_t head[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
                       static_cast<uint8_t>(size >> 24)};
    ULONG written = 0;
    hr = stream->Write(head, 4, &written);
    if (SUCCEEDED(hr) && written == 4 && size) {
        const void *bytes = GlobalLock(block);
        hr = bytes ? stream->Write(bytes, size, &written) : E_FAIL;
        GlobalUnlock(block);
    }
    bool failed = FAILED(hr) || (size && written != size) || (!size && written != 4);
    stream->Release();
    if (failed)
        return WriteAnnotation(record, HGLOBAL{});
    return S_OK;
}

HGLOBAL ReadAnnotation(ObjectStorageRecord *record) {
    if (!record || !record->rootStorage)
        return HGLOBAL{};
    IStream *stream = nullptr;
    if (FAILED(record->rootStorage->OpenStream(kAnnotationName, nullptr, kOleModeRead, 0, &stream)))
        return HGLOBAL{};
    STATSTG stat{};
    uint8_t head[4];
    ULONG got = 0;
    HGLOBAL block{};
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(stream->Read(head, 4, &got)) && got == 4) {
        uint32_t size = static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
                        static_cast<uint32_t>(head[2]) << 16 | static_cast<uint32_t>(head[3]) << 24;
        // The size is outside data: never past what the stream holds.
        if (size <= stat.cbSize.QuadPart - 4)
            block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        if (block && size) {
            void *bytes = GlobalLock(block);
            HRESULT hr = stream->Read(bytes, size, &got);
            GlobalUnlock(block);
            if (FAILED(hr) || got != size) {
                GlobalFree(block);
                block = HGLOBAL{};
            }
        }
    }
    stream->Release();
    return block;
}

HRESULT SeekStream(IStream *stream, uint32_t offset, DWORD origin, uint32_t *newPosition) {
    if (!stream)
        return E_INVALIDARG;
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    HRESULT hr = stream->Seek(move, origin, &position);
    if (newPosition)
        *newPosition = position.u.LowPart;
    return hr;
}
