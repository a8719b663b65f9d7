// The program's containers and its string object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"
#include "platform/fw/collections.h"
#include "platform/fw/object.h"
#include "platform/fw/string.h"

// A growable array.
template <class T> class AGrowArray {
  public:
    int Size() const { return static_cast<int>(items_.size()); }
    // The element at index; an index outside the array throws
    // ABoundaryException (see ThrowBoundaryException).
    T &Element(int index);
    const T &Element(int index) const { return const_cast<AGrowArray *>(this)->Element(index); }
    int Add(const T &value) {
        items_.push_back(value);
        return Size() - 1;
    }
    void RemoveAll() { items_.clear(); }

  private:
    std::vector<T> items_;
};

[[noreturn]] void ThrowBoundaryException();

template <class T> T &AGrowArray<T>::Element(int index) {
    if (index < 0 || index >= Size())
        ThrowBoundaryException();
    return items_[static_cast<size_t>(index)];
}

// A hash map.
template <class K, class V, class H = std::hash<K>> class AHashMap {
  public:
    bool Lookup(const K &key, V *value) const {
        auto it = map_.find(key);
        if (it == map_.end())
            return false;
        if (value)
            *value = it->second;
        return true;
    }
    bool Contains(const K &key) const { return map_.count(key) != 0; }
    void Set(const K &key, const V &value) { map_[key] = value; }
    bool Remove(const K &key) { return map_.erase(key) != 0; }
    int Count() const { return static_cast<int>(map_.size()); }
    void Clear() { map_.clear(); }

  private:
    std::unordered_map<K, V, H> map_;
};

// A list of handles (or pointers) in nodes {next, item}, with a built-in
// iteration: GetNext answers the next item, 0 at the end, and the call after
// the end starts again at the head. Removed nodes go to a free list and are
// reused.
class AHandleList : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(AHandleList)
  public:
    using Item = uintptr_t;
    struct Node {
        Node *next;
        Item item;
    };

    AHandleList() = default;
    AHandleList(const AHandleList &) = delete;
    AHandleList &operator=(const AHandleList &) = delete;
    ~AHandleList() override;

    Node *AddTail(Item item);
    // The node holding item, searching from start (null: the head); null when absent.
    Node *FindNode(Item item, Node *start = nullptr) const;
    Node *InsertAfter(Node *node, Item item);  // null node: at the head
    Node *InsertBefore(Node *node, Item item); // null node: at the tail
    // Unlinks the node (which must be in this list) and keeps it as a free node.
    void RemoveNode(Node *node);
    // Removes the first node holding item; false when absent.
    bool FindAndRemoveHandle(Item item);
    bool Contains(Item item) const { return FindNode(item) != nullptr; }
    int Count() const { return count_; }
    Node *Head() const { return head_; }

    void ResetIteration() {
        cursor_ = nullptr;
        atEnd_ = false;
    }
    Item GetNext();

  private:
    Node *NewNode(Item item);

    Node *head_ = nullptr;
    Node *tail_ = nullptr;
    Node *free_ = nullptr;
    Node *cursor_ = nullptr; // the node GetNext answered last
    bool atEnd_ = false;
    int count_ = 0;
};

// The program's string object: a table of virtual operations holding only
// the destructor, then the framework string.
class AString {
  public:
    AString() = default;
    AString(const char *text) : s_(text) {}
    AString(char ch, int count) : s_(ch, count) {}
    AString(const AString &) = default;
    AString &operator=(const AString &) = default;
    AString &operator=(const char *text) {
        s_ = text;
        return *this;
    }
    virtual ~AString() = default;

    AString &operator+=(const AString &o) {
        s_ += o.s_;
        return *this;
    }
    AString &operator+=(const char *text) {
        s_ += text;
        return *this;
    }
    AString &operator+=(char ch) {
        s_ += ch;
        return *this;
    }
    friend AString operator+(const AString &a, const AString &b) {
        AString r(a);
        r += b;
        return r;
    }

    int GetLength() const { return s_.GetLength(); }
    const char *c_str() const { return s_.c_str(); }
    char *GetBuffer(int minLength) { return s_.GetBuffer(minLength); }
    void ReleaseBuffer() { s_.ReleaseBuffer(); }
    AString Left(int n) const { return AString(s_.Left(n).c_str()); }
    AString Mid(int first) const { return AString(s_.Mid(first).c_str()); }
    AString Mid(int first, int count) const { return AString(s_.Mid(first, count).c_str()); }
    int Find(const char *text) const { return s_.Find(text); }
    bool operator==(const char *text) const { return s_ == text; }
    // The text of a string id of the language resource module; false (and the
    // string unchanged) when missing.
    bool LoadStringId(UINT id) { return s_.LoadStringId(id); }
    void Trim() {
        s_.TrimLeft();
        s_.TrimRight();
    }
    // Offset of the last occurrence of ch, walking double-byte characters
    // whole; -1 when absent.
    int FindChar(char ch) const;

    FwString &Framework() { return s_; }
    const FwString &Framework() const { return s_; }

    // A new string holding the first string followed by the second.
    static AString *FromFrameworkString(const FwString &first, const FwString &second);

  private:
    FwString s_;
};

AString *NewStringObject(const char *text);
void AppendTextToString(FwString &string, const char *text);

// A pointer array that steps to the next or previous non-null element,
// wrapping at the ends; -1 when every element is null.
class APointerArray : public FwPtrArray {
  public:
    int NextNonNull(int index) const;
    int PreviousNonNull(int index) const;
};

// Cell texts in rows of string lists.
class TextTable : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(TextTable)
  public:
    TextTable() = default;
    ~TextTable() override;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return columns_; }
    bool IsUsable() const { return usable_; }
    // Copies the text of cell (row, column) into out; empty for a missing cell.
    void CellText(int row, int column, AString *out) const;
    // The first row to paste.
    virtual int FirstRow() const { return 0; }

    // Stores a copy of the text at (row, column), creating missing rows;
    // negative positions are refused. 1, or 0 when refused.
    int SetText(int row, int column, const char *text);

    // From a CF_TEXT block: rows end at CR LF or LF, cells at tabs.
    static TextTable *FromText(HGLOBAL block);
    // From a "TV Text" block: cells end at byte 3, rows at bytes 11 or 12,
    // the text at byte 0. A missing or unlockable block gives an empty table
    // marked unusable.
    static TextTable *FromTvText(HGLOBAL block);
    // The same over bytes (the block readers use these).
    static TextTable *FromTextBytes(const uint8_t *data, size_t size);
    static TextTable *FromTvTextBytes(const uint8_t *data, size_t size);

  private:
    std::vector<FwStringArray> rows_;
    int columns_ = 0;
    bool usable_ = true;
};

int SetTableText(TextTable *table, int row, int column, const char *text);

// In-place sort of count records of size bytes each.
void SortRecords(void *records, size_t count, size_t size, int (*compare)(const void *, const void *));

// Destroys and frees an object through its virtual destructor; nothing for null.
inline void DeleteObjectVirtual(FwObject *object) { delete object; }
