// Arrays of field and table IDs that dialogs, lists and stored definitions
// pass around. Field-ID arrays grow five entries at a time. Out-of-range
// reads answer the "none" ID; out-of-range writes are ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

class AFieldIDArray {
  public:
    AFieldIDArray() = default;
    AFieldIDArray(const AFieldIDArray &) = default;
    AFieldIDArray &operator=(const AFieldIDArray &) = default;
    virtual ~AFieldIDArray() = default;

    int32_t GetSize() const { return static_cast<int32_t>(ids_.size()); }
    FieldID GetAt(int32_t index) const;
    void SetAt(int32_t index, FieldID id);
    // New entries are the "none" ID. false when the size is negative.
    bool SetSize(int32_t size);
    int32_t Add(FieldID id); // its index
    // The index of the first id at or after start, or -1.
    int32_t Find(FieldID id, int32_t start = 0) const;
    void RemoveAt(int32_t index, int32_t count = 1);
    void RemoveAll() { ids_.clear(); }
    void Assign(const AFieldIDArray &other) { *this = other; }
    const FieldID *Data() const { return ids_.data(); }
    bool operator==(const AFieldIDArray &o) const { return ids_ == o.ids_; }

  protected:
    void Grow(size_t wanted);
    std::vector<FieldID> ids_;
};

// Field IDs with one 32-bit data word each (an icon number, a mapping).
class AFieldDataArray : public AFieldIDArray {
  public:
    uint32_t GetData(int32_t index) const;
    void SetData(int32_t index, uint32_t data);
    int32_t Add(FieldID id, uint32_t data = 0);
    bool SetSize(int32_t size);
    void RemoveAt(int32_t index, int32_t count = 1);
    void RemoveAll() {
        AFieldIDArray::RemoveAll();
        data_.clear();
    }
    void Assign(const AFieldDataArray &other) { *this = other; }
    bool operator==(const AFieldDataArray &o) const { return AFieldIDArray::operator==(o) && data_ == o.data_; }

  private:
    std::vector<uint32_t> data_;
};

class ATableIDArray {
  public:
    int32_t GetSize() const { return static_cast<int32_t>(ids_.size()); }
    TableID GetAt(int32_t index) const; // kTableNone out of range
    int32_t Add(TableID id) {
        ids_.push_back(id);
        return GetSize() - 1;
    }
    int32_t Find(TableID id, int32_t start = 0) const;
    void RemoveAll() { ids_.clear(); }
    void Assign(const ATableIDArray &other) { *this = other; }
    bool operator==(const ATableIDArray &o) const { return ids_ == o.ids_; }

  private:
    std::vector<TableID> ids_;
};

// The join's fields with the new-field mark, as an array.
void CollectMarkedFields(AJoin *join, AFieldIDArray *out);
// The mask of 1 << type of the array's fields (see the join's FieldArrayTypeMask).
uint32_t FieldArrayTypeMask(const AFieldIDArray &fields, AJoin *join);
