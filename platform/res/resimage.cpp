// Lookup in a compiled resource image; see resformat.h for the layout.
#include "platform/res/resimage.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/res/resformat.h"

namespace kst::res {
namespace {

using namespace kst::resfmt;

constexpr uint16_t kSubLangNeutral = 0;
constexpr uint16_t PrimaryLang(uint16_t lang) { return static_cast<uint16_t>(lang & 0x3FF); }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A type or id field of a directory entry, decoded and checked.
struct FieldKey {
    bool is_name = false;
    uint16_t ordinal = 0;
    std::string_view name;
};

struct Entry {
    FieldKey type;
    FieldKey id;
    uint16_t language = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// The validated directory of an image. Valid only while the image bytes live.
class Directory {
  public:
    // Decodes and checks the header and every entry; false for a damaged image.
    bool Load(const uint8_t *data, size_t size) {
        data_ = data;
        ByteReader r(data, size);
        uint8_t magic[4];
        uint16_t version = 0, header_size = 0;
        uint32_t image_size = 0, count = 0, dir_offset = 0, entry_size = 0;
        r.Bytes(magic, 4);
        r.U16(&version);
        r.U16(&header_size);
        r.U32(&image_size);
        r.U32(&count);
        r.U32(&dir_offset);
        r.U32(&entry_size);
        if (!r.ok() || std::memcmp(magic, kMagic, 4) != 0 || version != kFormatVersion || header_size < kHeaderSize ||
            entry_size < kEntrySize || image_size > size || header_size > image_size)
            return false;
        size_ = image_size;
        // 64-bit arithmetic: count * entry_size cannot wrap.
        uint64_t dir_end = static_cast<uint64_t>(dir_offset) + static_cast<uint64_t>(count) * entry_size;
        if (dir_offset < header_size || dir_end > size_)
            return false;
        entries_.clear();
        entries_.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            ByteReader e(data_ + dir_offset + static_cast<size_t>(i) * entry_size, entry_size);
            uint32_t type = 0, id = 0;
            uint16_t flags = 0;
            Entry entry;
            e.U32(&type);
            e.U32(&id);
            e.U16(&entry.language);
            e.U16(&flags);
            e.U32(&entry.offset);
            e.U32(&entry.size);
            if (!e.ok() || !DecodeField(type, &entry.type) || !DecodeField(id, &entry.id) ||
                static_cast<uint64_t>(entry.offset) + entry.size > size_)
                return false;
            entries_.push_back(entry);
        }
        return true;
    }

    const std::vector<Entry> &entries() const { return entries_; }

  private:
    bool DecodeField(uint32_t v, FieldKey *out) const {
        if (!(v & kNameFlag)) {
            if (v == 0 || v > 0xFFFF)
                return false;
            out->is_name = false;
            out->ordinal = static_cast<uint16_t>(v);
            return true;
        }
        uint32_t at = v & ~kNameFlag;
        ByteReader r(data_, size_);
        uint16_t length = 0;
        if (!r.Seek(at) || !r.U16(&length) || length == 0 || length > kMaxNameLength)
            return false;
        const uint8_t *text = r.View(length);
        if (!text)
            return false;
        out->is_name = true;
        out->name = std::string_view(reinterpret_cast<const char *>(text), length);
        return true;
    }

    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    std::vector<Entry> entries_;
};

bool Matches(const FieldKey &field, const ResKey &key) {
    if (field.is_name != key.is_name)
        return false;
    if (!key.is_name)
        return field.ordinal == key.ordinal;
    if (field.name.size() != key.name.size())
        return false;
    for (size_t i = 0; i < key.name.size(); ++i)
        if (AsciiUpper(field.name[i]) != key.name[i])
            return false;
    return true;
}

} // namespace

bool KeyFromArgument(const char *arg, ResKey *out) {
    *out = ResKey{};
    uintptr_t bits = reinterpret_cast<uintptr_t>(arg);
    if ((bits >> 16) == 0) {
        // MAKEINTRESOURCE form; 0 is a null pointer, never a resource.
        if (bits == 0)
            return false;
        out->ordinal = static_cast<uint16_t>(bits);
        return true;
    }
    if (arg[0] == '#') {
        uint32_t v = 0;
        size_t i = 1;
        for (; arg[i] >= '0' && arg[i] <= '9'; ++i) {
            v = v * 10 + static_cast<uint32_t>(arg[i] - '0');
            if (v > 0xFFFF)
                return false;
        }
        if (i == 1 || arg[i] != '\0' || v == 0)
            return false;
        out->ordinal = static_cast<uint16_t>(v);
        return true;
    }
    size_t n = std::strlen(arg);
    if (n == 0 || n > kMaxNameLength)
        return false;
    out->is_name = true;
    out->name.resize(n);
    for (size_t i = 0; i < n; ++i)
        out->name[i] = AsciiUpper(arg[i]);
    return true;
}

uint32_t CheckImage(const uint8_t *data, size_t size) {
    Directory dir;
    return (data && dir.Load(data, size)) ? 0 : ERROR_BAD_FORMAT;
}

uint32_t FindInImage(const uint8_t *data, size_t size, const ResKey &type, const ResKey &id, int32_t language,
                     ResourceSpan *out) {
    Directory dir;
    if (!data || !dir.Load(data, size))
        return ERROR_BAD_FORMAT;

    // The candidates in order of preference; the first present wins.
    const Entry *best = nullptr;
    int best_rank = 0;
    bool type_seen = false, id_seen = false;
    for (const Entry &e : dir.entries()) {
        if (!Matches(e.type, type))
            continue;
        type_seen = true;
        if (!Matches(e.id, id))
            continue;
        id_seen = true;
        int rank;
        if (language == kAnyLanguage) {
            rank = e.language == 0 ? 3 : 1;
        } else {
            uint16_t want = static_cast<uint16_t>(language);
            if (e.language == want)
                rank = 3;
            else if (e.language == PrimaryLang(want) && PrimaryLang(want) != want)
                rank = 2; // primary language, neutral sub-language
            else if (e.language == kSubLangNeutral)
                rank = 1;
            else
                rank = 0;
        }
        if (rank > best_rank) {
            best = &e;
            best_rank = rank;
        }
    }
    if (!type_seen)
        return ERROR_RESOURCE_TYPE_NOT_FOUND;
    if (!id_seen)
        return ERROR_RESOURCE_NAME_NOT_FOUND;
    if (!best)
        return ERROR_RESOURCE_LANG_NOT_FOUND;
    out->offset = best->offset;
    out->size = best->size;
    out->language = best->language;
    return 0;
}

uint32_t StringFromImage(const uint8_t *data, size_t size, uint32_t id, const uint8_t **text, size_t *length) {
    *text = nullptr;
    *length = 0;
    ResKey type, block;
    type.ordinal = kTypeString;
    if (id > 0xFFFF) {
        // No such string can exist; still refuse a damaged image as such.
        uint32_t check = CheckImage(data, size);
        return check ? check : ERROR_RESOURCE_NAME_NOT_FOUND;
    }
    block.ordinal = StringBlockId(static_cast<uint16_t>(id));
    ResourceSpan span;
    if (uint32_t err = FindInImage(data, size, type, block, kAnyLanguage, &span))
        return err;
    ByteReader r(data + span.offset, span.size);
    uint32_t slot = id % kStringsPerBlock;
    for (uint32_t i = 0;; ++i) {
        uint16_t n = 0;
        if (!r.U16(&n))
            return ERROR_BAD_FORMAT;
        const uint8_t *bytes = r.View(n);
        if (!bytes && n != 0)
            return ERROR_BAD_FORMAT;
        if (i == slot) {
            if (n == 0)
                return ERROR_RESOURCE_NAME_NOT_FOUND;
            *text = bytes;
            *length = n;
            return 0;
        }
    }
}

} // namespace kst::res
