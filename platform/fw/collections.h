// The framework's collections: arrays of pointers, objects, words, double
// words and strings with a growth step; maps from words to objects and to
// words, from strings to pointers and from pointers to pointers, with a
// block size; lists of pointers and of objects with a block size.
// Indexes are ints; an index outside the array reads as a null or zero
// element and is never written (SetAtGrow grows the array instead).
// Growth steps and block sizes say how much room is made at a time; they
// never change what the collection holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fw/object.h"
#include "platform/fw/string.h"

// The arrays, maps and lists are framework objects: each kind has its own
// runtime-class record, so program classes derive from them as from any
// framework class.
template <class T> class FwArray : public FwObject {
  public:
    int GetSize() const { return static_cast<int>(items_.size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    // Sets the size (new elements are null or zero) and, when growBy is
    // positive, the growth step: room is made growBy elements at a time.
    void SetSize(int size, int growBy = -1) {
        if (growBy > 0)
            growBy_ = growBy;
        size_t n = size > 0 ? static_cast<size_t>(size) : 0;
        MakeRoom(n);
        items_.resize(n);
    }
    int GetGrowBy() const { return growBy_; }
    // Room for how many elements is made now.
    int GetCapacity() const { return static_cast<int>(items_.capacity()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < GetSize(); }
    T GetAt(int index) const { return IsValidIndex(index) ? items_[static_cast<size_t>(index)] : T(); }
    void SetAt(int index, const T &value) {
        if (IsValidIndex(index))
            items_[static_cast<size_t>(index)] = value;
    }
    void SetAtGrow(int index, const T &value) {
        if (index < 0)
            return;
        if (index >= GetSize())
            SetSize(index + 1);
        items_[static_cast<size_t>(index)] = value;
    }
    int Add(const T &value) {
        MakeRoom(items_.size() + 1);
        items_.push_back(value);
        return GetUpperBound();
    }
    void InsertAt(int index, const T &value) {
        if (index < 0)
            return;
        if (index >= GetSize())
            SetAtGrow(index, value);
        else {
            MakeRoom(items_.size() + 1);
            items_.insert(items_.begin() + index, value);
        }
    }
    void RemoveAt(int index, int count = 1) {
        if (!IsValidIndex(index) || count <= 0)
            return;
        int end = index + count > GetSize() ? GetSize() : index + count;
        items_.erase(items_.begin() + index, items_.begin() + end);
    }
    void RemoveAll() { items_.clear(); }
    T *GetData() { return items_.data(); }
    T &operator[](int index) { return items_.at(static_cast<size_t>(index)); }

  private:
    // Grows the room in whole steps (the step, or an eighth of the size
    // when no step was set, at least 4).
    void MakeRoom(size_t wanted) {
        if (wanted <= items_.capacity())
            return;
        size_t step = growBy_ > 0 ? static_cast<size_t>(growBy_) : std::max<size_t>(4, items_.size() / 8);
        size_t room = items_.capacity();
        while (room < wanted)
            room += step;
        items_.reserve(room);
    }

    std::vector<T> items_;
    int growBy_ = 0;
};

#define FW_COLLECTION_CLASS(name, base)                                                                                \
    class KST_EXPORT name : public base {                                                                              \
        FW_DECLARE_RUNTIME_CLASS(name)                                                                                 \
    };
// Maps and lists take their block size when made.
#define FW_BLOCKED_COLLECTION_CLASS(name, base)                                                                        \
    class KST_EXPORT name : public base {                                                                              \
        FW_DECLARE_RUNTIME_CLASS(name)                                                                                 \
      public:                                                                                                          \
        explicit name(int blockSize = 10) : base(blockSize) {}                                                         \
    };

FW_COLLECTION_CLASS(FwPtrArray, FwArray<void *>)
FW_COLLECTION_CLASS(FwObArray, FwArray<FwObject *>)
FW_COLLECTION_CLASS(FwWordArray, FwArray<uint16_t>)
FW_COLLECTION_CLASS(FwDWordArray, FwArray<uint32_t>)
FW_COLLECTION_CLASS(FwStringArray, FwArray<FwString>)

// A map with a block size hint (the number of entries to make room for at
// once), kept for callers that set it.
template <class K, class V> class FwMap : public FwObject {
  public:
    explicit FwMap(int blockSize = 10) { SetBlockSize(blockSize); }
    void SetBlockSize(int blockSize) {
        if (blockSize > 0) {
            blockSize_ = blockSize;
            map_.reserve(static_cast<size_t>(blockSize));
        }
    }
    int GetBlockSize() const { return blockSize_; }
    int GetCount() const { return static_cast<int>(map_.size()); }
    bool Lookup(const K &key, V &value) const {
        auto it = map_.find(key);
        if (it == map_.end())
            return false;
        value = it->second;
        return true;
    }
    void SetAt(const K &key, const V &value) { map_[key] = value; }
    bool RemoveKey(const K &key) { return map_.erase(key) != 0; }
    void RemoveAll() { map_.clear(); }
    template <class F> void ForEach(F f) const {
        for (const auto &entry : map_)
            f(entry.first, entry.second);
    }

  private:
    std::unordered_map<K, V> map_;
    int blockSize_ = 10;
};

using FwMapStringToPtrBase = FwMap<std::string, void *>;
using FwMapPtrToPtrBase = FwMap<void *, void *>;
using FwMapWordToObBase = FwMap<uint16_t, FwObject *>;
using FwMapWordToWordBase = FwMap<uint16_t, uint16_t>;
FW_BLOCKED_COLLECTION_CLASS(FwMapStringToPtr, FwMapStringToPtrBase)
FW_BLOCKED_COLLECTION_CLASS(FwMapPtrToPtr, FwMapPtrToPtrBase)
FW_BLOCKED_COLLECTION_CLASS(FwMapWordToOb, FwMapWordToObBase)
FW_BLOCKED_COLLECTION_CLASS(FwMapWordToWord, FwMapWordToWordBase)

// A list; the block size is how many nodes are made at a time.
template <class T> class FwList : public FwObject {
  public:
    explicit FwList(int blockSize = 10) : blockSize_(blockSize > 0 ? blockSize : 10) {}
    int GetBlockSize() const { return blockSize_; }
    int GetCount() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    void AddTail(const T &value) { items_.push_back(value); }
    void AddHead(const T &value) { items_.push_front(value); }
    T RemoveHead() {
        if (items_.empty())
            return T();
        T v = items_.front();
        items_.pop_front();
        return v;
    }
    T RemoveTail() {
        if (items_.empty())
            return T();
        T v = items_.back();
        items_.pop_back();
        return v;
    }
    T GetHead() const { return items_.empty() ? T() : items_.front(); }
    T GetTail() const { return items_.empty() ? T() : items_.back(); }
    bool Contains(const T &value) const { return std::find(items_.begin(), items_.end(), value) != items_.end(); }
    bool Remove(const T &value) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (*it == value) {
                items_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAll() { items_.clear(); }
    template <class F> void ForEach(F f) const {
        for (const auto &v : items_)
            f(v);
    }

  private:
    std::list<T> items_;
    int blockSize_;
};

FW_BLOCKED_COLLECTION_CLASS(FwPtrList, FwList<void *>)
FW_BLOCKED_COLLECTION_CLASS(FwObList, FwList<FwObject *>)
