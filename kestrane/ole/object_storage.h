// The storage of an OLE object on a form: a compound file in a global
// memory block, with the object's own storage "Object" in its root and,
// for objects that carry one, the stream "Annotation" (a 32-bit size, then
// that many bytes).
//
// A record opens such a block as storages, or makes an empty one; commits
// the storages back into the block; reads and writes the annotation. The
// block belongs to the record unless the record was opened on the caller's
// block or marked borrowed (flag bit 2).
//
// Blocks of the older object format (before compound files) are not
// converted: opening one answers null and leaves it with the caller, who
// keeps its bytes unchanged.
#pragma once

#include <cstdint>

#include "platform/ole/hglobal.h"
#include "platform/ole/storage.h"

// Flags of ObjectStorageRecord.
inline constexpr uint32_t kObjectStorageConverted = 0x1;
inline constexpr uint32_t kObjectStorageEmpty = 0x2;
inline constexpr uint32_t kObjectStorageBorrowed = 0x4;

// Flags of OpenObjectStorage.
inline constexpr uint32_t kOpenObjectStorageConvert = 0x1;
inline constexpr uint32_t kOpenObjectStorageTestFirst = 0x4;

struct ObjectStorageRecord {
    uint32_t flags = 0;
    HGLOBAL memory{};
    ILockBytes *lockBytes = nullptr;
    IStorage *rootStorage = nullptr;
    IStorage *objectStorage = nullptr;
};

// A new empty compound file on new memory with the storage "Object"
// created in it; null on any failure.
ObjectStorageRecord *CreateEmptyObjectStorage();
// The compound file in the caller's block with its storage "Object"
// opened; null when the block is no compound file (see above for older
// object blocks) or "Object" is missing. The block is never changed here.
ObjectStorageRecord *OpenObjectStorage(HGLOBAL memory, uint32_t flags);
// True when the block holds a compound file.
bool IsObjectStorageBlock(HGLOBAL memory);
// Commits "Object" and the root (retrying once with STGC_OVERWRITE on
// STG_E_MEDIUMFULL) and answers the block under them; 0 on failure.
HGLOBAL CommitObjectStorage(ObjectStorageRecord *record);
// Releases the storages and, unless the block is the caller's, frees it.
void DestroyObjectStorage(ObjectStorageRecord *record);
void MarkObjectStorageBorrowed(ObjectStorageRecord *record);

// Replaces the stream "Annotation" by the block's bytes, or removes it
// when block is null. A failed write removes the half-written stream.
HRESULT WriteAnnotation(ObjectStorageRecord *record, HGLOBAL block);
// The annotation in a new movable, zero-filled block; null when there is
// none or its size runs past the stream.
HGLOBAL ReadAnnotation(ObjectStorageRecord *record);

// Moves a stream to a 32-bit offset from the origin; the low half of the
// new position into *newPosition when given.
HRESULT SeekStream(IStream *stream, uint32_t offset, DWORD origin, uint32_t *newPosition);

// True for a block of the older object format: the text at byte 10 is
// "OLE" (with case) and the first 32-bit word exceeds the 16-bit word at
// byte 4 plus 4.
bool IsOlderObjectBlock(HGLOBAL memory);
