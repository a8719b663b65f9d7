// The address layouts, read through bounded offsets.
#include "kestrane/assist/mailres.h"

#include <algorithm>
#include <cstring>

#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/resources.h"

namespace {

constexpr size_t kAddressNameSize = 30, kAddressPictureOffset = 30, kAddressLayoutWordOffset = 32,
                 kAddressCountOffset = 36;
constexpr size_t kAddressSlotOffset = 0, kAddressLineOffset = 4, kAddressFlagsOffset = 8, kAddressRectOffset = 10;
constexpr int32_t kAddressResourceData = 10;
// A record with more entries than this cannot be a real layout; taking its
// count as is would let 40 + 26 n wrap.
constexpr uint32_t kAddressMostEntries = 0x7FFF;

uint32_t AddressGet32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t AddressGet16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// The bytes of a type-10 resource of the language module; empty when it
// is missing.
std::string LoadSeparatorTable(int32_t id) {
    ARCData data(id, kAddressResourceData);
    if (!data.Found())
        return {};
    try {
        data.Load();
    } catch (...) {
        return {};
    }
    if (!data.Data())
        return {};
    return std::string(reinterpret_cast<const char *>(data.Data()), data.Size());
}

} // namespace

AMailAssistantRes::AMailAssistantRes()
    : before_(LoadSeparatorTable(IDR_SEPARATORS_BEFORE)), after_(LoadSeparatorTable(IDR_SEPARATORS_AFTER)) {}

AMailAssistantRes::AMailAssistantRes(const AMailAssistantRes &other)
    : bytes_(other.bytes_), current_(other.current_), before_(LoadSeparatorTable(IDR_SEPARATORS_BEFORE)),
      after_(LoadSeparatorTable(IDR_SEPARATORS_AFTER)) {
    std::memcpy(slots_, other.slots_, sizeof slots_);
}

AMailAssistantRes &AMailAssistantRes::Assign(const AMailAssistantRes &other) {
    if (this == &other)
        return *this;
    bytes_ = other.bytes_;
    current_ = 0;
    before_ = other.before_;
    after_ = other.after_;
    return *this;
}

void AMailAssistantRes::Open(int32_t id, int32_t type) {
    ARCData data;
    data.Find(id, type);
    data.Load();
    SetBytes(data.Data(), data.Size());
}

void AMailAssistantRes::SetBytes(const uint8_t *data, size_t size) {
    bytes_.assign(data, data ? data + size : data);
    current_ = 0;
}

void AMailAssistantRes::SetSeparators(const std::string &before, const std::string &after) {
    before_ = before;
    after_ = after;
}

size_t AMailAssistantRes::RecordSize(size_t offset) const {
    const size_t length = bytes_.size();
    if (offset > length || length - offset < kAddressRecordHead)
        return 0;
    const uint8_t *record = bytes_.data() + offset;
    if (record[0] == 0 || !std::memchr(record, 0, kAddressNameSize))
        return 0;
    const uint32_t count = AddressGet32(record + kAddressCountOffset);
    if (count > kAddressMostEntries)
        return 0;
    const size_t size = kAddressRecordHead + kAddressEntrySize * count;
    return length - offset < size ? 0 : size;
}

bool AMailAssistantRes::Valid() const { return RecordSize(current_) != 0; }

void AMailAssistantRes::Reset() { current_ = 0; }

void AMailAssistantRes::Advance(int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        const size_t size = RecordSize(current_);
        if (!size)
            return;
        current_ += size;
    }
}

std::string AMailAssistantRes::GetName() const {
    if (!Valid())
        return {};
    return reinterpret_cast<const char *>(bytes_.data() + current_);
}

int32_t AMailAssistantRes::GetEntryCount() const {
    return Valid() ? int16_t(AddressGet16(bytes_.data() + current_ + kAddressCountOffset)) : 0;
}

int32_t AMailAssistantRes::GetLayoutWord() const {
    return Valid() ? int16_t(AddressGet16(bytes_.data() + current_ + kAddressLayoutWordOffset)) : 0;
}

uint16_t AMailAssistantRes::GetPicture() const {
    return Valid() ? AddressGet16(bytes_.data() + current_ + kAddressPictureOffset) : 0;
}

const uint8_t *AMailAssistantRes::Entry(int32_t i) const {
    if (i < 0 || i >= GetEntryCount())
        return nullptr;
    return bytes_.data() + current_ + kAddressRecordHead + kAddressEntrySize * size_t(i);
}

int32_t AMailAssistantRes::GetEntryLine(int32_t i) const {
    const uint8_t *e = Entry(i);
    return e ? int16_t(AddressGet16(e + kAddressLineOffset)) : 0;
}

uint16_t AMailAssistantRes::EntryFlags(int32_t i) const {
    const uint8_t *e = Entry(i);
    return e ? AddressGet16(e + kAddressFlagsOffset) : 0;
}

bool AMailAssistantRes::Separator(const std::string &table, int index, std::string *text) {
    const size_t at = kSeparatorSize * size_t(index);
    if (at >= table.size()) {
        text->clear();
        return false;
    }
    const size_t room = std::min(kSeparatorSize, table.size() - at);
    const char *p = table.data() + at;
    const void *end = std::memchr(p, 0, room);
    text->assign(p, end ? static_cast<const char *>(end) - p : room);
    return true;
}

bool AMailAssistantRes::GetTextBefore(int32_t i, std::string *text) const {
    const uint16_t flags = EntryFlags(i);
    if (!(flags & kAddressTextBefore))
        return false;
    return Separator(before_, (flags >> 4) & 0x0F, text);
}

bool AMailAssistantRes::GetTextAfter(int32_t i, std::string *text) const {
    const uint16_t flags = EntryFlags(i);
    if (!(flags & kAddressTextAfter))
        return false;
    return Separator(after_, flags & 0x0F, text);
}

RECT AMailAssistantRes::GetEntryRect(int32_t i) const {
    const uint8_t *e = Entry(i);
    if (!e)
        return RECT{};
    const uint8_t *r = e + kAddressRectOffset;
    return RECT{int32_t(AddressGet32(r)), int32_t(AddressGet32(r + 4)), int32_t(AddressGet32(r + 8)),
                int32_t(AddressGet32(r + 12))};
}

int32_t AMailAssistantRes::GetEntrySlot(int32_t i) const {
    const uint8_t *e = Entry(i);
    return e ? int16_t(AddressGet16(e + kAddressSlotOffset)) : -1;
}

FieldID AMailAssistantRes::SlotField(int32_t slot) const {
    return slot >= 0 && slot < kAddressSlotCount ? slots_[slot] : 0;
}

FieldID AMailAssistantRes::GetSlotField(int32_t i) const { return SlotField(GetEntrySlot(i)); }

void AMailAssistantRes::SetSlotField(int32_t i, FieldID field) {
    const int32_t slot = GetEntrySlot(i);
    if (slot >= 0 && slot < kAddressSlotCount)
        slots_[slot] = field;
}

FieldID AMailAssistantRes::NextAssignedField(int32_t *i) {
    const int32_t n = GetEntryCount();
    *i = 0;
    for (int32_t tries = 0; tries < n; ++tries) {
        if (cursor_ < 0 || cursor_ >= n)
            cursor_ = 0;
        *i = cursor_;
        const FieldID field = GetSlotField(cursor_);
        cursor_ = cursor_ + 1 >= n ? 0 : cursor_ + 1;
        if (field)
            return field;
    }
    return 0;
}

int32_t AMailAssistantRes::CountAssignedFields() const {
    int32_t count = 0;
    for (int32_t i = GetEntryCount() - 1; i >= 0; --i)
        if (GetSlotField(i))
            ++count;
    return count;
}
