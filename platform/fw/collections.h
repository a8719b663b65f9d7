// The framework's collections: arrays of pointers, objects, words, double
// words and strings, maps from strings and from pointers to pointers, and a
// list. Indexes are ints; an index outside the array reads as a null or zero
// element and is never written (SetAtGrow grows the array instead).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fw/object.h"
#include "platform/fw/string.h"

template <class T> class FwArray {
  public:
    int GetSize() const { return static_cast<int>(items_.size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    void SetSize(int size) { items_.resize(size > 0 ? static_cast<size_t>(size) : 0); }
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
        items_.push_back(value);
        return GetUpperBound();
    }
    void InsertAt(int index, const T &value) {
        if (index < 0)
            return;
        if (index >= GetSize())
            SetAtGrow(index, value);
        else
            items_.insert(items_.begin() + index, value);
    }
    void RemoveAt(int index, int count = 1) {
        if (!IsValidIndex(index) || count <= 0)
            return;
        int end = index + count > GetSize() ? GetSize() : index + count;
        items_.erase(items_.begin() + index, items_.begin() + end);
    }
    void RemoveAll() { items_.clear(); }
    T *GetData() { return items_.data(); }

  private:
    std::vector<T> items_;
};

using FwPtrArray = FwArray<void *>;
using FwObArray = FwArray<FwObject *>;
using FwWordArray = FwArray<uint16_t>;
using FwDWordArray = FwArray<uint32_t>;
using FwStringArray = FwArray<FwString>;

// A map with a block size hint (the number of entries to make room for at
// once), kept for callers that set it.
template <class K, class V> class FwMap {
  public:
    explicit FwMap(int blockSize = 10) { SetBlockSize(blockSize); }
    void SetBlockSize(int blockSize) {
        if (blockSize > 0)
            map_.reserve(static_cast<size_t>(blockSize));
    }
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
};

using FwMapStringToPtr = FwMap<std::string, void *>;
using FwMapPtrToPtr = FwMap<void *, void *>;

template <class T> class FwList {
  public:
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
};

using FwPtrList = FwList<void *>;
