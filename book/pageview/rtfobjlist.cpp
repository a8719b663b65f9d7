// The stored object list's bytes (see rtfobjlist.h). Every count and length
// is checked against the bytes left before anything is made of it.
#include "book/pageview/rtfobjlist.h"

#include <cstdio>

#include "platform/base/byteio.h"
#include "platform/ole/storage.h"

namespace richtext {

namespace {

constexpr size_t kHeaderSize = 8;
// Pointer words of the object record: IOleObject, IStorage, IOleClientSite.
constexpr size_t kPointerWords[] = {24, 28, 32};

} // namespace

HRESULT DecodeObjectList(const uint8_t *data, size_t size, ObjectList *list) {
    *list = ObjectList{};
    if (!data || size < kHeaderSize)
        return STG_E_READFAULT;
    const uint32_t count = kst::LoadLE32(data);
    list->running = kst::LoadLE32(data + 4);
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; i++) {
        if (size - at < kObjectRecordSize)
            return STG_E_READFAULT;
        if (kst::LoadLE32(data + at) != kObjectRecordSize)
            return STG_E_ACCESSDENIED;
        StoredObject o;
        std::copy(data + at, data + at + kObjectRecordSize, o.record.begin());
        for (size_t w : kPointerWords)
            kst::StoreLE32(o.record.data() + w, 0);
        at += kObjectRecordSize;
        if (size - at < 4)
            return STG_E_READFAULT;
        const uint32_t length = kst::LoadLE32(data + at);
        at += 4;
        if ((size - at) / 2 < length)
            return STG_E_READFAULT;
        o.name.resize(length);
        for (uint32_t k = 0; k < length; k++)
            o.name[k] = static_cast<char16_t>(kst::LoadLE16(data + at + 2 * k));
        at += 2 * static_cast<size_t>(length);
        list->objects.push_back(std::move(o));
    }
    return S_OK;
}

std::vector<uint8_t> EncodeObjectList(const ObjectList &list) {
    std::vector<uint8_t> out(kHeaderSize);
    kst::StoreLE32(out.data(), static_cast<uint32_t>(list.objects.size()));
    kst::StoreLE32(out.data() + 4, list.running);
    for (const StoredObject &o : list.objects) {
        const size_t at = out.size();
        out.resize(at + kObjectRecordSize + 4 + 2 * o.name.size());
        std::copy(o.record.begin(), o.record.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        kst::StoreLE32(out.data() + at, kObjectRecordSize);
        for (size_t w : kPointerWords)
            kst::StoreLE32(out.data() + at + w, 0);
        kst::StoreLE32(out.data() + at + kObjectRecordSize, static_cast<uint32_t>(o.name.size()));
        for (size_t k = 0; k < o.name.size(); k++)
            kst::StoreLE16(out.data() + at + kObjectRecordSize + 4 + 2 * k, static_cast<uint16_t>(o.name[k]));
    }
    return out;
}

std::u16string ObjectStorageName(uint32_t number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Obj#%x", number);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

} // namespace richtext
