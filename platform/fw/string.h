// The framework's string: a counted, zero-terminated single-byte text.
//
// The text never holds a zero byte before its end: ReleaseBuffer cuts at the
// first one. Positions and counts are in bytes; a position or count outside
// the text is clamped, never an error.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/api.h"
#include "platform/base/types.h"

class KST_EXPORT FwString {
  public:
    FwString() = default;
    FwString(const char *text);   // null: empty
    FwString(char ch, int count); // count copies of ch (none for count <= 0)
    FwString(const FwString &) = default;
    FwString(FwString &&) = default;
    FwString &operator=(const FwString &) = default;
    FwString &operator=(FwString &&) = default;
    FwString &operator=(const char *text);
    ~FwString() = default;

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    const char *c_str() const { return text_.c_str(); }
    operator const char *() const { return text_.c_str(); }
    char GetAt(int index) const;

    FwString &operator+=(const FwString &other);
    FwString &operator+=(const char *text);
    FwString &operator+=(char ch);
    friend KST_EXPORT FwString operator+(const FwString &a, const FwString &b);
    friend KST_EXPORT FwString operator+(const FwString &a, const char *b);

    // The collation of the system's comparisons (lstrcmpA, lstrcmpiA):
    // negative, 0 or positive.
    int Compare(const char *text) const;
    int CompareNoCase(const char *text) const;

    bool operator==(const char *text) const;
    bool operator==(const FwString &other) const { return text_ == other.text_; }

    // A writable buffer of at least minLength bytes plus the terminator; the
    // caller ends with ReleaseBuffer, which takes the length up to the first
    // zero byte.
    char *GetBuffer(int minLength);
    void ReleaseBuffer();

    FwString Left(int count) const;
    FwString Mid(int first) const;
    FwString Mid(int first, int count) const;
    // Offset of the first occurrence of text at or after start, -1 when none.
    int Find(const char *text, int start = 0) const;
    int Find(char ch, int start = 0) const;

    void Empty() { text_.clear(); }
    void TrimLeft();  // removes leading blanks (space and tab)
    void TrimRight(); // removes trailing blanks

    // Loads the string of that id from the framework's resource module
    // (FwSetResourceModule). False, and the string unchanged, when missing.
    bool LoadStringId(UINT id);

  private:
    std::string text_;
};

// The module whose string table FwString::LoadStringId reads (null: the main
// program's own resources).
KST_EXPORT void FwSetResourceModule(HMODULE module);
KST_EXPORT HMODULE FwGetResourceModule();
