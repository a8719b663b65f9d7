// The stored object list of a rich-text field: the stream
// "OBJECT_LIST_300" in the field's storage. Little-endian throughout:
//
//   count N (4), running storage number (4), then N entries of
//   the 56-byte object record (its first word, the size, is 56),
//   the name's length L in characters (4) and L 16-bit characters.
//
// The record's pointer words (object, storage, client site) are written as
// 0 and cleared when read. This layer only turns bytes into entries and
// back; the wrapper (rtfwrap.cpp) reads and writes the stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ole/com.h"

namespace richtext {

constexpr uint32_t kObjectRecordSize = 56;
constexpr const char kObjectListStream[] = "OBJECT_LIST_300";

// One stored object as the list holds it. On this system no object server
// exists, so every entry stays such a record: kept and written back as read.
struct StoredObject {
    std::array<uint8_t, kObjectRecordSize> record{};
    std::u16string name; // the sub-storage holding the object's data
};

struct ObjectList {
    uint32_t running = 0; // the number the next new object's storage name takes after
    std::vector<StoredObject> objects;
};

// Reads a list. S_OK; STG_E_ACCESSDENIED at an entry whose size word is not
// 56, STG_E_READFAULT where the bytes run out before what a count or length
// promises. On a failure the entries before the bad one are in *list.
HRESULT DecodeObjectList(const uint8_t *data, size_t size, ObjectList *list);

// The bytes of a list.
std::vector<uint8_t> EncodeObjectList(const ObjectList &list);

// A new object's storage name: "Obj#" and the number in lower-case hex.
std::u16string ObjectStorageName(uint32_t number);

} // namespace richtext
