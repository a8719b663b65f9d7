// The global atom table.
#include "platform/base/atom.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxAtomName = 255;
constexpr ATOM kFirstStringAtom = 0xC000;
constexpr size_t kMaxStringAtoms = 0x10000 - kFirstStringAtom;

struct Entry {
    std::string name; // empty: free slot
    uint32_t uses = 0;
};

struct AtomState {
    std::mutex mu;
    std::vector<Entry> entries; // entry i is atom kFirstStringAtom + i
};

AtomState &State() {
    static auto *state = new AtomState();
    return *state;
}

// Code page 1252 letters to lower case.
unsigned char Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
        return 0x9A; // S caron
    case 0x8C:
        return 0x9C; // OE
    case 0x8E:
        return 0x9E; // Z caron
    case 0x9F:
        return 0xFF; // Y diaeresis
    default:
        return c;
    }
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// An integer atom given as MAKEINTATOM(n) or "#n": 1 and the value (0 when
// out of range); 0 when the name is a plain string.
int IntegerAtom(LPCSTR s, ATOM *atom) {
    unsigned long n = 0;
    if (IS_INTRESOURCE(s)) {
        n = LOWORD(s);
    } else if (s[0] == '#' && s[1] != '\0') {
        for (const char *p = s + 1; *p; ++p) {
            if (*p < '0' || *p > '9' || n >= MAXINTATOM)
                return 0; // "#abc" is an ordinary name
            n = n * 10 + static_cast<unsigned long>(*p - '0');
        }
    } else {
        return 0;
    }
    *atom = (n > 0 && n < MAXINTATOM) ? static_cast<ATOM>(n) : 0;
    return 1;
}

} // namespace

KST_API ATOM GlobalAddAtomA(LPCSTR lpString) {
    ATOM atom = 0;
    if (IntegerAtom(lpString, &atom)) {
        if (!atom)
            SetLastError(ERROR_INVALID_PARAMETER);
        return atom;
    }
    size_t len = strnlen(lpString, kMaxAtomName + 1);
    if (len == 0 || len > kMaxAtomName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string_view name(lpString, len);
    AtomState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    size_t free_slot = s.entries.size();
    for (size_t i = 0; i < s.entries.size(); ++i) {
        Entry &e = s.entries[i];
        if (e.uses == 0) {
            if (free_slot == s.entries.size())
                free_slot = i;
        } else if (SameName(e.name, name)) {
            ++e.uses;
            return static_cast<ATOM>(kFirstStringAtom + i);
        }
    }
    if (free_slot == s.entries.size()) {
        if (s.entries.size() >= kMaxStringAtoms) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        s.entries.emplace_back();
    }
    s.entries[free_slot].name.assign(name);
    s.entries[free_slot].uses = 1;
    return static_cast<ATOM>(kFirstStringAtom + free_slot);
}

KST_API ATOM GlobalFindAtomA(LPCSTR lpString) {
    ATOM atom = 0;
    if (IntegerAtom(lpString, &atom)) {
        if (!atom)
            SetLastError(ERROR_INVALID_PARAMETER);
        return atom;
    }
    size_t len = strnlen(lpString, kMaxAtomName + 1);
    if (len > 0 && len <= kMaxAtomName) {
        std::string_view name(lpString, len);
        AtomState &s = State();
        std::lock_guard<std::mutex> lock(s.mu);
        for (size_t i = 0; i < s.entries.size(); ++i)
            if (s.entries[i].uses && SameName(s.entries[i].name, name))
                return static_cast<ATOM>(kFirstStringAtom + i);
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}

KST_API UINT GlobalGetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize) {
    std::string name;
    if (nAtom == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (nAtom < MAXINTATOM) {
        name = "#" + std::to_string(nAtom);
    } else {
        AtomState &s = State();
        std::lock_guard<std::mutex> lock(s.mu);
        size_t i = nAtom - kFirstStringAtom;
        if (i >= s.entries.size() || s.entries[i].uses == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        name = s.entries[i].name;
    }
    if (!lpBuffer || nSize <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    size_t n = name.size() < static_cast<size_t>(nSize) ? name.size() : static_cast<size_t>(nSize) - 1;
    std::memcpy(lpBuffer, name.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<UINT>(n);
}

KST_API ATOM GlobalDeleteAtom(ATOM nAtom) {
    if (nAtom > 0 && nAtom < MAXINTATOM)
        return 0;
    AtomState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    size_t i = static_cast<size_t>(nAtom) - kFirstStringAtom;
    if (nAtom < kFirstStringAtom || i >= s.entries.size() || s.entries[i].uses == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nAtom;
    }
    if (--s.entries[i].uses == 0)
        s.entries[i].name.clear();
    return 0;
}
