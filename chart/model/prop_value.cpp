// The value word of a request read as a number or a pointer; doubles and
// texts exchanged through the caller's buffer.
#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/model/prop_request.h"

bool chPropIsNumber(uint16_t id, intptr_t value) {
    // Bits 16 and up all 0 or all 1: -65536..65535.
    if (value >= -65536 && value <= 65535)
        return true;
    const uint32_t group = id >> 8;
    if (group == 3 || group == 4 || group == 6)
        return true;
    if ((group == 5 && id != CHT_PROP_FONT_FACE_NAME) || id == CHT_PROP_FONT_SIZE_ALIAS)
        return true;
    return false;
}

int32_t chPropShort(const ChtPropRequest *request) { return int16_t(uint16_t(request->value & 0xFFFF)); }

uint32_t chPropWord(const ChtPropRequest *request) { return uint32_t(request->value) & 0xFFFF; }

void *chPropPointer(const ChtPropRequest *request) {
    if (chPropIsNumber(request->id, request->value))
        return nullptr;
    return reinterpret_cast<void *>(request->value);
}

ChtPropStatus chPropReadDouble(const ChtPropRequest *request, double *out) {
    const void *p = chPropPointer(request);
    if (!p)
        return CHT_PROP_MISSING;
    std::memcpy(out, p, sizeof *out);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropWriteDouble(ChtPropRequest *request, double value) {
    void *p = chPropPointer(request);
    if (!p)
        return CHT_PROP_MISSING;
    std::memcpy(p, &value, sizeof value);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropWriteText(const ChtInstance *chart, ChtPropRequest *request, const char *text) {
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    const bool wide = chart && chart->text_in_unicode;
    const size_t needed = wide ? 2 * length + 2 : length + 1;
    // No buffer or a short one: the size needed is told, nothing is copied.
    void *p = chPropPointer(request);
    if (!p || needed > request->size) {
        request->size = uint16_t(needed > 0xFFFF ? 0xFFFF : needed);
        return p ? CHT_PROP_TOO_SMALL : CHT_PROP_MISSING;
    }
    if (wide) {
        // 8-bit characters widened one by one; the buffer need not be aligned.
        auto *out = static_cast<unsigned char *>(p);
        for (size_t i = 0; i <= length; ++i) {
            const uint16_t c = static_cast<unsigned char>(text[i]);
            std::memcpy(out + 2 * i, &c, 2);
        }
    } else {
        std::memcpy(p, text, length + 1);
    }
    return CHT_PROP_DONE;
}

ChtPropStatus chPropReadText(const ChtInstance *chart, const ChtPropRequest *request, char *out, size_t out_size) {
    if (!out || out_size == 0)
        return CHT_PROP_MISSING;
    out[0] = 0;
    if (request->value == 0)
        return CHT_PROP_DONE;
    const void *p = chPropPointer(request);
    if (!p)
        return CHT_PROP_MISSING;
    size_t n = 0;
    if (chart && chart->text_in_unicode) {
        const auto *in = static_cast<const unsigned char *>(p);
        for (; n + 1 < out_size; ++n) {
            uint16_t c;
            std::memcpy(&c, in + 2 * n, 2);
            if (!c)
                break;
            out[n] = char(c < 0x100 ? c : '?');
        }
    } else {
        const char *in = static_cast<const char *>(p);
        for (; n + 1 < out_size && in[n]; ++n)
            out[n] = in[n];
    }
    out[n] = 0;
    return CHT_PROP_DONE;
}
