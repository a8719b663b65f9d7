// The description and style resources, read through bounded offsets.
#include "kestrane/assist/assistres.h"

#include <cstring>

namespace {

constexpr size_t kRectOffset = 30, kFlagOffset = 46;
constexpr size_t kZoneOffset = 2, kValueOffset = 20;
constexpr size_t kStyleValuesOffset = 30, kLayoutListOffset = 100, kLayoutEntrySize = 4;

uint32_t Get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Get16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

RECT GetRect(const uint8_t *p) {
    return RECT{int32_t(Get32(p)), int32_t(Get32(p + 4)), int32_t(Get32(p + 8)), int32_t(Get32(p + 12))};
}

// The size of a list of entries from offset (each size bytes, the first
// 16 bits 0 ending the list) with its end word; 0 when it runs past length.
size_t ListSize(const uint8_t *bytes, size_t length, size_t offset, size_t size) {
    size_t at = offset;
    while (true) {
        if (at > length || length - at < sizeof(uint16_t))
            return 0;
        if (Get16(bytes + at) == 0)
            return at + sizeof(uint16_t) - offset;
        if (length - at < size)
            return 0;
        at += size;
    }
}

} // namespace

void AAssistantVariants::Open(int32_t id, int32_t type) {
    Find(id, type);
    SetBytes(Data(), Size());
}

void AAssistantVariants::SetBytes(const uint8_t *data, size_t size) {
    bytes_ = data;
    length_ = data ? size : 0;
    cursor_ = 0;
}

const uint8_t *AAssistantVariants::At(size_t offset, size_t count) const {
    if (!bytes_ || cursor_ > length_ || length_ - cursor_ < offset || length_ - cursor_ - offset < count)
        return nullptr;
    return bytes_ + cursor_ + offset;
}

bool AAssistantVariants::IsEnd() const { return !bytes_ || cursor_ >= length_ || bytes_[cursor_] == 0; }

void AAssistantVariants::Advance(int n) {
    for (int k = 0; k < n && !IsEnd(); ++k) {
        const size_t size = VariantSize(cursor_);
        cursor_ = size ? cursor_ + size : length_;
    }
}

std::string AAssistantVariants::GetName() const {
    if (IsEnd())
        return std::string();
    const size_t room = length_ - cursor_ < kAssistNameSize ? length_ - cursor_ : kAssistNameSize;
    const char *p = reinterpret_cast<const char *>(bytes_ + cursor_);
    return std::string(p, strnlen(p, room));
}

size_t AAssistantDescRes::VariantSize(size_t offset) const {
    const size_t records = offset + RecordsOffset();
    if (records > Length())
        return 0;
    const size_t list = ListSize(Bytes(), Length(), records, kAssistRecordSize);
    return list ? RecordsOffset() + list : 0;
}

int32_t AAssistantDescRes::GetFlagValue() const {
    const uint8_t *p = At(kFlagOffset, 2);
    return p ? Get16(p) & 3 : 0;
}

int32_t AAssistantDescRes::GetFlagBit2() const {
    const uint8_t *p = At(kFlagOffset, 2);
    return p ? Get16(p) & 4 : 0;
}

int32_t AAssistantDescRes::GetFlagBit3() const {
    const uint8_t *p = At(kFlagOffset, 2);
    return p && (Get16(p) & 8) ? 1 : 0;
}

RECT AAssistantDescRes::GetReferenceRect() const {
    const uint8_t *p = At(kRectOffset, 16);
    return p ? GetRect(p) : RECT{};
}

bool AAssistantDescRes::GetRecord(int n, AssistRecord *out) const {
    // Only a variant that ends inside the data has records.
    if (n < 0 || IsEnd() || VariantSize(Cursor()) == 0)
        return false;
    for (int i = 0;; ++i) {
        const size_t at = RecordsOffset() + size_t(i) * kAssistRecordSize;
        const uint8_t *p = At(at, sizeof(uint16_t));
        if (!p || Get16(p) == 0)
            return false;
        if (i < n)
            continue;
        p = At(at, kAssistRecordSize);
        if (!p)
            return false;
        if (out)
            *out = AssistRecord{Get16(p), GetRect(p + kZoneOffset), int16_t(Get16(p + kValueOffset))};
        return true;
    }
}

size_t AAssistantStyleRes::VariantSize(size_t offset) const {
    const size_t list = offset + kLayoutListOffset;
    if (list > Length())
        return 0;
    const size_t size = ListSize(Bytes(), Length(), list, kLayoutEntrySize);
    return size ? kLayoutListOffset + size : 0;
}

int32_t AAssistantStyleRes::GetStyleValue(int n) const {
    if (n < 0 || n >= kStyleValueCount)
        return 0;
    const uint8_t *p = At(kStyleValuesOffset + 2 * size_t(n), 2);
    return p ? int16_t(Get16(p)) : 0;
}

const uint8_t *AAssistantStyleRes::LayoutEntry(int i) const {
    if (i < 0 || IsEnd() || VariantSize(Cursor()) == 0)
        return nullptr;
    for (int k = 0; k <= i; ++k) {
        const uint8_t *p = At(kLayoutListOffset + size_t(k) * kLayoutEntrySize, kLayoutEntrySize);
        if (!p || Get16(p) == 0)
            return nullptr;
        if (k == i)
            return p;
    }
    return nullptr;
}

int32_t AAssistantStyleRes::GetLayoutValue(int i) const {
    const uint8_t *p = LayoutEntry(i);
    return p ? Get16(p) : 0;
}

int32_t AAssistantStyleRes::GetSampleBitmap(int i) const {
    const uint8_t *p = LayoutEntry(i);
    return p ? Get16(p + 2) : 0;
}
