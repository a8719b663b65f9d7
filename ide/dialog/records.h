// Pieces of the stored form of edited dialogs: little-endian words over a
// ZSXStorage, the item header (id, name in the length-prefixed UCS-2 form,
// class GUID) and the reference set of an item. Every count and length read
// is checked against the bytes the stream holds before anything is
// allocated; a record that ends inside its fields is malformed (4).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zscript/value.h"

namespace zsdo {

class StorageObject;

// Status values of records.
enum : int32_t {
    kRecordOk = 1,
    kRecordPastBlock = 3,
    kRecordMalformed = 4,
    kRecordNoMemory = 5,
};

int32_t writeWord(StorageObject *stream, uint32_t value);
// 4 when fewer than four bytes are left.
int32_t readWord(StorageObject *stream, uint32_t *value);
int32_t writeGuid(StorageObject *stream, const ZsClassId &guid);
int32_t readGuid(StorageObject *stream, ZsClassId *guid);
// The length-prefixed UCS-2 form: the number of units with the terminator,
// then the units (an empty name: the count 1 and a terminator).
int32_t writeWideName(StorageObject *stream, const std::u16string &name);
int32_t readWideName(StorageObject *stream, std::u16string *name);

int32_t writeItemHeader(StorageObject *stream, uint32_t id, const std::u16string &name, const ZsClassId &guid);
int32_t readItemHeader(StorageObject *stream, uint32_t *id, std::u16string *name, ZsClassId *guid);

// The values an item refers to: slots with 0 for free ones.
class ReferenceSet {
  public:
    static constexpr size_t kGrowth = 16;
    // No change when present; else the first free slot, else the capacity
    // grows by 16.
    void add(uint32_t value);
    void remove(uint32_t value);
    void clear();
    size_t count() const { return count_; }
    size_t capacity() const { return slots_.size(); }
    bool contains(uint32_t value) const;
    const std::vector<uint32_t> &slots() const { return slots_; }
    // The count, then every non-zero entry in slot order.
    int32_t write(StorageObject *stream) const;
    // Clears, reads the count (more than the stream holds: 4), then the
    // entries into the first slots.
    int32_t read(StorageObject *stream);

  private:
    std::vector<uint32_t> slots_;
    size_t count_ = 0;
};

} // namespace zsdo
