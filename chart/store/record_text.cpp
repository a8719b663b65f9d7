// Texts inside record bodies: UCS-2 on the stream, ANSI (code page 1252) in
// the data sheet (sections.h).
#include <cstring>

#include "chart/store/record_io.h"
#include "platform/base/codepage.h"

namespace {
constexpr UINT kAnsiPage = 1252;
constexpr uint32_t kMostChars = 256;
} // namespace

uint32_t chPutRecordText(uint8_t *out, uint32_t room, const char *text) {
    WCHAR wide[kMostChars] = {};
    const int n = text && text[0]
                      ? MultiByteToWideChar(kAnsiPage, 0, text, int(std::strlen(text)), wide, int(kMostChars - 1))
                      : 0;
    const uint32_t chars = n > 0 ? uint32_t(n) : 0;
    if (room < 2)
        return 0;
    const uint32_t fit = chars < (room - 2) / 2 ? chars : (room - 2) / 2;
    for (uint32_t i = 0; i < fit; ++i)
        chPut16(out + 2 * i, wide[i]);
    chPut16(out + 2 * fit, 0);
    return 2 * fit + 2;
}

uint32_t chGetRecordText(const uint8_t *body, uint32_t size, bool wide, char *out, uint32_t out_size) {
    if (!out || out_size == 0)
        return 0;
    out[0] = 0;
    if (!wide) {
        uint32_t n = 0;
        while (n < size && body[n])
            ++n;
        const uint32_t keep = n < out_size - 1 ? n : out_size - 1;
        std::memcpy(out, body, keep);
        out[keep] = 0;
        return n < size ? n + 1 : n;
    }
    WCHAR text[kMostChars];
    uint32_t n = 0;
    while (2 * n + 1 < size && chGet16(body + 2 * n) != 0) {
        if (n < kMostChars - 1)
            text[n] = chGet16(body + 2 * n);
        ++n;
    }
    const uint32_t taken = 2 * n + 1 < size ? 2 * n + 2 : size; // no NUL: the rest of the body
    const uint32_t chars = n < kMostChars - 1 ? n : kMostChars - 1;
    const int made =
        chars ? WideCharToMultiByte(kAnsiPage, 0, text, int(chars), out, int(out_size - 1), nullptr, nullptr) : 0;
    out[made > 0 ? made : 0] = 0;
    return taken;
}
