// Keyword blocks: "THK" and a NUL, a 32-bit capacity, a 32-bit text length,
// then the text: entries of a key, " = " and a value, each after a carriage
// return, keys and values upper-cased.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "kestrane/objects/imgman_ops.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"

namespace {

constexpr size_t kKeywordHead = 12;
constexpr uint32_t kKeywordRoom = 53;

std::string Upper(const char *text) {
    std::string s = text ? text : "";
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The block's text, or false for a block that is no keyword block.
bool ReadKeywords(HGLOBAL block, std::string *text, uint32_t *capacity) {
    kst::Locked<uint8_t> p(block);
    size_t size = p ? GlobalSize(block) : 0;
    if (size < kKeywordHead || std::memcmp(p.get(), "THK", 4) != 0)
        return false;
    *capacity = kst::LoadLE32(p.get() + 4);
    uint32_t length = kst::LoadLE32(p.get() + 8);
    if (length > size - kKeywordHead)
        return false;
    text->assign(reinterpret_cast<const char *>(p.get() + kKeywordHead), length);
    return true;
}

// The offset of the key's entry (its carriage return), or npos. A key
// matches only at an entry's start.
size_t FindEntry(const std::string &text, const std::string &key) {
    std::string needle = "\r" + key + " =";
    return text.find(needle);
}

} // namespace

HGLOBAL KeywordBlockCreate(const char *text) {
    std::string upper = Upper(text);
    uint32_t capacity = text ? static_cast<uint32_t>(upper.size() + 3) : kKeywordRoom;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kKeywordHead + capacity);
    kst::Locked<uint8_t> p(block);
    if (!p)
        return nullptr;
    std::memcpy(p.get(), "THK", 4);
    kst::StoreLE32(p.get() + 4, capacity);
    kst::StoreLE32(p.get() + 8, static_cast<uint32_t>(upper.size()));
    std::memcpy(p.get() + kKeywordHead, upper.data(), upper.size());
    return block;
}

int KeywordBlockGet(HGLOBAL block, const char *key, char *value, size_t room) {
    std::string text;
    uint32_t capacity = 0;
    if (room)
        value[0] = 0;
    if (!ReadKeywords(block, &text, &capacity))
        return 1;
    std::string k = Upper(key);
    size_t at = FindEntry(text, k);
    if (at == std::string::npos)
        return 1;
    size_t start = std::min(text.size(), at + 1 + k.size() + 3); // past "=" and one more character
    size_t end = text.find('\r', start);
    std::string found = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (room) {
        size_t n = std::min(found.size(), room - 1);
        std::memcpy(value, found.data(), n);
        value[n] = 0;
    }
    return 0;
}

HGLOBAL KeywordBlockSet(HGLOBAL block, const char *key, const char *value) {
    std::string text;
    uint32_t capacity = 0;
    if (!ReadKeywords(block, &text, &capacity))
        return block;
    std::string k = Upper(key);
    size_t at = FindEntry(text, k);
    if (at != std::string::npos) {
        size_t end = text.find('\r', at + 1);
        text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    if (value)
        text += "\r" + k + " = " + Upper(value);
    if (text.size() + 5 > capacity) {
        capacity = static_cast<uint32_t>(text.size() + 55);
        HGLOBAL grown = GlobalReAlloc(block, kKeywordHead + capacity, GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!grown)
            return block;
        block = grown;
    }
    kst::Locked<uint8_t> p(block);
    if (!p)
        return block;
    kst::StoreLE32(p.get() + 4, capacity);
    kst::StoreLE32(p.get() + 8, static_cast<uint32_t>(text.size()));
    std::memcpy(p.get() + kKeywordHead, text.data(), text.size());
    return block;
}

void KeywordBlockFree(HGLOBAL block) {
    if (block)
        GlobalFree(block);
}
