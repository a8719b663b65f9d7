// The text drivers' interchange with the host: the open-options of the
// delimited driver and the field layouts of the fixed-length driver.
#pragma once

#include <cstdint>

#include "zvsqry01/types.h"
#include "platform/base/byteio.h"

// Delimited text: the first nine bytes of the open-options block hold the
// separator (byte 0), the OEM text flag (bytes 1-4) and the header flag
// (bytes 5-8). Records cannot be inserted into a table made by OpenTable
// (its file is open for reading only): InsertRecord answers -2008.
inline void SetDelimitedOptions(OpenOptions *o, char separator, int32_t oemText, int32_t header) {
    uint8_t b[20] = {};
    b[0] = static_cast<uint8_t>(separator);
    kst::StoreLE32(b + 1, static_cast<uint32_t>(oemText));
    kst::StoreLE32(b + 5, static_cast<uint32_t>(header));
    for (int i = 0; i < 5; ++i)
        o->word[i] = kst::LoadLE32(b + 4 * i);
    o->cacheSource = nullptr;
}

// One entry of a fixed-length layout, a 45-byte block:
//   0  33  field name, NUL-terminated, at most 32 characters
//   33  4  field type (FieldTypeCode)
//   37  4  start column, 1-based
//   41  4  width in characters
// Arrays of entries are counted in entries of 45 bytes.
constexpr size_t kFixedFieldInfoSize = 45;
struct FixedFieldInfo {
    char name[33];
    uint32_t type;
    int32_t start;
    int32_t width;
};
inline void EncodeFixedFieldInfo(const FixedFieldInfo &f, uint8_t *out) {
    for (int i = 0; i < 33; ++i)
        out[i] = static_cast<uint8_t>(f.name[i]);
    out[32] = 0;
    kst::StoreLE32(out + 33, f.type);
    kst::StoreLE32(out + 37, static_cast<uint32_t>(f.start));
    kst::StoreLE32(out + 41, static_cast<uint32_t>(f.width));
}
inline void DecodeFixedFieldInfo(const uint8_t *in, FixedFieldInfo *f) {
    for (int i = 0; i < 33; ++i)
        f->name[i] = static_cast<char>(in[i]);
    f->name[32] = 0;
    f->type = kst::LoadLE32(in + 33);
    f->start = static_cast<int32_t>(kst::LoadLE32(in + 37));
    f->width = static_cast<int32_t>(kst::LoadLE32(in + 41));
}

// The fixed-length driver's open-options block (FixedFieldSet): word 0 is
// the pointer word (non-zero while entries are attached), word 1 the number
// of entries, word 2 the OEM text flag, word 3 unused, word 4 the header flag;
// the entry array itself travels in the block's pointer member. On success
// OpenTable and CreateTable clear the pointer and set the count word to 13;
// the array stays the caller's.
inline uint8_t *FixedEntries(const OpenOptions *o) {
    return o->word[0] ? reinterpret_cast<uint8_t *>(o->cacheSource) : nullptr;
}
inline void SetFixedEntries(OpenOptions *o, uint8_t *entries, uint32_t count) {
    o->cacheSource = reinterpret_cast<CacheSource *>(entries);
    o->word[0] = entries ? 1 : 0;
    o->word[1] = count;
}

KST_API uint8_t *AllocFixedLengthFieldInfo(int32_t count);
KST_API uint8_t *ReAllocFixedLengthFieldInfo(uint8_t *entries, int32_t count);
KST_API int32_t FreeFixedLengthFieldInfo(uint8_t *entries);
// Proposes a layout from the first line of the file: one text field of width
// 10 per word, start columns 1, 11, 21 ...
KST_API int32_t ExtGetFixedFields(const char *path, OpenOptions *set);
