// ZVSCMO10 stand-in: set handles and conversions (zvscmo10.h).
#include "outside/zvscmo10/zvscmo10.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/codepage.h"

namespace {

constexpr size_t kMaxHandles = 64;
constexpr uint16_t kReplacement = '?';

struct ConversionState {
    std::mutex lock;
    uint16_t open_sets[kMaxHandles] = {}; // set identifier per handle - 1; 0 = free
};

ConversionState &State() {
    static ConversionState state;
    return state;
}

// The set identifier behind a handle, or 0.
uint16_t SetOf(CSMHandle handle) {
    ConversionState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (handle == 0 || handle > kMaxHandles)
        return 0;
    return s.open_sets[handle - 1];
}

// The code page of a single-byte set with tables; 0 for the others.
UINT CodePageOf(uint16_t set_id) {
    switch (set_id) {
    case CSM_SET_CP1252:
        return 1252;
    case CSM_SET_CP437:
        return 437;
    case CSM_SET_CP850:
        return 850;
    default:
        return 0;
    }
}

bool KnownSet(uint16_t set_id) {
    return set_id == CSM_SET_UCS2 || CodePageOf(set_id) != 0 || set_id == CSM_SET_JAPANESE ||
           set_id == CSM_SET_KOREAN || set_id == CSM_SET_CHINESE_TRADITIONAL || set_id == CSM_SET_CHINESE_SIMPLIFIED;
}

// The text as UCS-2 units, without the terminator.
std::vector<uint16_t> Decode(uint16_t set_id, const void *src, int32_t src_bytes) {
    std::vector<uint16_t> out;
    if (set_id == CSM_SET_UCS2) {
        const uint8_t *p = static_cast<const uint8_t *>(src);
        for (int32_t i = 0; src_bytes < 0 || i + 1 < src_bytes; i += 2) {
            uint16_t unit;
            std::memcpy(&unit, p + i, sizeof unit);
            if (unit == 0)
                break;
            out.push_back(unit);
        }
        return out;
    }
    const uint8_t *p = static_cast<const uint8_t *>(src);
    const UINT page = CodePageOf(set_id);
    for (int32_t i = 0; src_bytes < 0 || i < src_bytes; ++i) {
        if (p[i] == 0)
            break;
        if (page) {
            WCHAR wide = 0;
            const char byte = char(p[i]);
            out.push_back(MultiByteToWideChar(page, 0, &byte, 1, &wide, 1) == 1 ? wide : kReplacement);
        } else {
            out.push_back(p[i] < 0x80 ? p[i] : kReplacement);
        }
    }
    return out;
}

// Writes the units in the set's form into dst, cut at a character to leave
// room for the terminator. Returns the bytes written without the terminator.
int32_t Encode(uint16_t set_id, const std::vector<uint16_t> &units, void *dst, int32_t dst_bytes) {
    uint8_t *out = static_cast<uint8_t *>(dst);
    if (set_id == CSM_SET_UCS2) {
        const int32_t room = dst_bytes / 2 - 1;
        if (room < 0)
            return 0;
        int32_t n = 0;
        for (; n < room && size_t(n) < units.size(); ++n)
            std::memcpy(out + 2 * n, &units[n], 2);
        const uint16_t zero = 0;
        std::memcpy(out + 2 * n, &zero, 2);
        return 2 * n;
    }
    const int32_t room = dst_bytes - 1;
    if (room < 0)
        return 0;
    const UINT page = CodePageOf(set_id);
    int32_t n = 0;
    for (; n < room && size_t(n) < units.size(); ++n) {
        char byte = char(kReplacement);
        if (page) {
            const WCHAR wide = units[n];
            if (WideCharToMultiByte(page, 0, &wide, 1, &byte, 1, nullptr, nullptr) != 1)
                byte = char(kReplacement);
        } else if (units[n] < 0x80) {
            byte = char(units[n]);
        }
        out[n] = uint8_t(byte);
    }
    out[n] = 0;
    return n;
}

size_t UnitSize(uint16_t set_id) { return set_id == CSM_SET_UCS2 ? 2 : 1; }

} // namespace

KST_API int32_t CSMOpenCharSet(CSMHandle *handle, const uint16_t *, const char *, uint16_t set_id) {
    if (!handle)
        return CSM_ERR_BAD_ARGUMENT;
    *handle = 0;
    if (!KnownSet(set_id))
        return CSM_ERR_UNKNOWN_SET;
    ConversionState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t i = 0; i < kMaxHandles; ++i) {
        if (s.open_sets[i] == 0) {
            s.open_sets[i] = set_id;
            *handle = CSMHandle(i + 1);
            return CSM_OK;
        }
    }
    return CSM_ERR_NO_HANDLE;
}

KST_API int32_t CSMCloseCharSet(CSMHandle handle) {
    ConversionState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (handle == 0 || handle > kMaxHandles || s.open_sets[handle - 1] == 0)
        return CSM_ERR_UNKNOWN_SET;
    s.open_sets[handle - 1] = 0;
    return CSM_OK;
}

KST_API int32_t CSMConvert(CSMHandle from, CSMHandle to, uint16_t, const void *src, int32_t src_bytes, void *dst,
                           int32_t dst_bytes) {
    if (!dst || dst_bytes <= 0)
        return CSM_ERR_BAD_ARGUMENT;
    const uint16_t from_set = SetOf(from);
    const uint16_t to_set = SetOf(to);
    if (to_set == 0) {
        static_cast<uint8_t *>(dst)[0] = 0;
        return CSM_ERR_UNKNOWN_SET;
    }
    const std::vector<uint16_t> empty;
    if (!src || from_set == 0) {
        Encode(to_set, empty, dst, dst_bytes);
        return src ? CSM_ERR_UNKNOWN_SET : CSM_ERR_BAD_ARGUMENT;
    }
    return Encode(to_set, Decode(from_set, src, src_bytes), dst, dst_bytes);
}

KST_API uint32_t CSMStrLen(CSMHandle set, const void *text, uint32_t max_chars) {
    const uint16_t set_id = SetOf(set);
    if (!text || set_id == 0)
        return 0;
    const uint8_t *p = static_cast<const uint8_t *>(text);
    const size_t unit = UnitSize(set_id);
    uint32_t n = 0;
    for (; n < max_chars; ++n) {
        uint16_t value = p[n * unit];
        if (unit == 2)
            std::memcpy(&value, p + n * unit, 2);
        if (value == 0)
            break;
    }
    return n;
}

KST_API int32_t CSMStrNCpy(CSMHandle set, void *dst, int32_t dst_bytes, const void *src, uint32_t n) {
    const uint16_t set_id = SetOf(set);
    if (!dst || dst_bytes <= 0)
        return CSM_ERR_BAD_ARGUMENT;
    if (set_id == 0 || !src) {
        static_cast<uint8_t *>(dst)[0] = 0;
        if (dst_bytes > 1)
            static_cast<uint8_t *>(dst)[1] = 0;
        return set_id == 0 ? CSM_ERR_UNKNOWN_SET : CSM_ERR_BAD_ARGUMENT;
    }
    const size_t unit = UnitSize(set_id);
    const uint32_t room = uint32_t(size_t(dst_bytes) / unit);
    if (room == 0) {
        static_cast<uint8_t *>(dst)[0] = 0;
        return 0;
    }
    uint32_t length = CSMStrLen(set, src, n);
    if (length > room - 1)
        length = room - 1;
    std::memmove(dst, src, length * unit);
    std::memset(static_cast<uint8_t *>(dst) + length * unit, 0, unit);
    return int32_t(length);
}

KST_API int32_t CSMStrCpy(CSMHandle set, void *dst, int32_t dst_bytes, const void *src) {
    return CSMStrNCpy(set, dst, dst_bytes, src, UINT32_MAX);
}

KST_API int32_t CSMCodePageToSet(const uint32_t *pages, uint32_t count, uint16_t *set_id) {
    if (!pages || !set_id)
        return CSM_ERR_BAD_ARGUMENT;
    for (uint32_t i = 0; i < count; ++i) {
        switch (pages[i]) {
        case 1252:
            *set_id = CSM_SET_CP1252;
            return CSM_OK;
        case 437:
            *set_id = CSM_SET_CP437;
            return CSM_OK;
        case 850:
            *set_id = CSM_SET_CP850;
            return CSM_OK;
        default:
            break;
        }
    }
    return CSM_ERR_UNKNOWN_SET;
}

KST_API uint32_t CSMOpenSetCount(void) {
    ConversionState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    uint32_t n = 0;
    for (uint16_t id : s.open_sets)
        n += id != 0;
    return n;
}
