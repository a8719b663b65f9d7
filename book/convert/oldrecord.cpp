// The older record read within its bounds, and the older tab list.
#include <cstring>

#include "book/convert/convert_private.h"

namespace convert {
namespace {

constexpr uint32_t kTabCount = 11, kTabTypes = 2513, kTabNames = 2713, kTabFiles = 3313, kFileSlots = 1013,
                   kFileSlot = 150;
constexpr int32_t kMaxTabs = 99; // the tab list's word arrays hold no more

} // namespace

OldRecord::OldRecord(const READBLOCK *block) {
    if (!block || block == RS_FAILED_READ)
        return;
    data_ = block->data;
    size_ = block->size;
    // The header's length bounds the record when it is shorter.
    uint32_t stated = U32(kOldLength);
    if (size_ >= kOldLength + 4 && stated < size_)
        size_ = stated;
}

uint8_t OldRecord::U8(uint32_t at) const { return at < size_ ? data_[at] : 0; }

uint16_t OldRecord::U16(uint32_t at) const {
    if (at >= size_ || size_ - at < 2)
        return 0;
    return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8);
}

uint32_t OldRecord::U32(uint32_t at) const {
    if (at >= size_ || size_ - at < 4)
        return 0;
    return static_cast<uint32_t>(data_[at]) | static_cast<uint32_t>(data_[at + 1]) << 8 |
           static_cast<uint32_t>(data_[at + 2]) << 16 | static_cast<uint32_t>(data_[at + 3]) << 24;
}

bool OldRecord::TextAt(uint32_t offset, std::string *text) const {
    text->clear();
    if (offset == 0 || offset >= size_)
        return false;
    const void *end = std::memchr(data_ + offset, 0, size_ - offset);
    if (!end)
        return false;
    text->assign(reinterpret_cast<const char *>(data_ + offset), static_cast<const uint8_t *>(end) - (data_ + offset));
    return true;
}

bool OldRecord::Text(uint32_t at, std::string *text) const { return TextAt(U16(at), text); }

DATETIME OldRecord::Date(uint32_t at) const {
    DATETIME d{};
    d.year = U16(at);
    d.month = U8(at + 2);
    d.day = U8(at + 3);
    d.hour = U8(at + 4);
    d.minute = U8(at + 5);
    return d;
}

std::vector<OldTab> ReadTabs(const OldRecord &list) {
    std::vector<OldTab> tabs;
    int32_t count = list.I16(kTabCount);
    if (count > kMaxTabs)
        count = kMaxTabs;
    for (int32_t i = 1; i <= count; ++i) {
        OldTab tab;
        tab.type = list.U16(kTabTypes + 2 * static_cast<uint32_t>(i));
        list.TextAt(list.U16(kTabNames + 2 * static_cast<uint32_t>(i)), &tab.name);
        if (tab.name.size() >= kNameSize)
            tab.name.resize(kNameSize - 1);
        uint16_t file = list.U16(kTabFiles + 2 * static_cast<uint32_t>(i));
        tab.included = file != 0;
        uint32_t slot = kFileSlots + kFileSlot * file;
        for (uint32_t b = 0; tab.included && b < kFileSlot - 1 && list.U8(slot + b); ++b)
            tab.includedFile += static_cast<char>(list.U8(slot + b));
        tabs.push_back(tab);
    }
    return tabs;
}

} // namespace convert
