// The tables and walks behind MapAnsiiAsciiCodePage (described in charmap.h).
#include "outside/kstrdax/charmap.h"

#include <array>
#include <cstddef>

#include "platform/base/codepage.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr char kUnknown = '?';

// WK1 text byte -> Unicode for 0x80-0xFF (kNone: no character).
constexpr uint16_t kWk1High[128] = {
    // 0x80: capital accents, then nothing
    0x0060,
    0x00B4,
    0x005E,
    0x00A8,
    0x007E,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    // 0x90: small accents, dotless i, then nothing
    0x0060,
    0x00B4,
    0x005E,
    0x00A8,
    0x007E,
    0x0131,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    // 0xA0
    0x0192,
    0x00A1,
    0x00A2,
    0x00A3,
    0x201E,
    0x00A5,
    0x20A7,
    0x00A7,
    0x00A4,
    0x00A9,
    0x00AA,
    0x00AB,
    0x0394,
    0x03C0,
    0x2265,
    0x00F7,
    // 0xB0
    0x00B0,
    0x00B1,
    0x00B2,
    0x00B3,
    0x201A,
    0x00B5,
    0x00B6,
    0x00B7,
    0x2122,
    0x00B9,
    0x00BA,
    0x00BB,
    0x00BC,
    0x00BD,
    0x2264,
    0x00BF,
    // 0xC0
    0x00C0,
    0x00C1,
    0x00C2,
    0x00C3,
    0x00C4,
    0x00C5,
    0x00C6,
    0x00C7,
    0x00C8,
    0x00C9,
    0x00CA,
    0x00CB,
    0x00CC,
    0x00CD,
    0x00CE,
    0x00CF,
    // 0xD0
    0x00D0,
    0x00D1,
    0x00D2,
    0x00D3,
    0x00D4,
    0x00D5,
    0x00D6,
    0x0152,
    0x00D8,
    0x00D9,
    0x00DA,
    0x00DB,
    0x00DC,
    0x00DD,
    0x00DE,
    0x00DF,
    // 0xE0
    0x00E0,
    0x00E1,
    0x00E2,
    0x00E3,
    0x00E4,
    0x00E5,
    0x00E6,
    0x00E7,
    0x00E8,
    0x00E9,
    0x00EA,
    0x00EB,
    0x00EC,
    0x00ED,
    0x00EE,
    0x00EF,
    // 0xF0
    0x00F0,
    0x00F1,
    0x00F2,
    0x00F3,
    0x00F4,
    0x00F5,
    0x00F6,
    0x0153,
    0x00F8,
    0x00F9,
    0x00FA,
    0x00FB,
    0x00FC,
    0x00FD,
    0x00FE,
    0x00FF,
};

// Look-alikes in WK1 text for ANSI characters it lacks (Unicode -> ASCII).
struct LookAlike {
    uint16_t from;
    char to;
};
constexpr LookAlike kWk1LookAlikes[] = {
    {0x0160, 'S'}, {0x0161, 's'},  {0x017D, 'Z'},  {0x017E, 'z'}, {0x0178, 'Y'}, {0x20AC, 'E'},
    {0x2026, '.'}, {0x2020, '+'},  {0x2021, '+'},  {0x02C6, '^'}, {0x2030, '%'}, {0x2039, '<'},
    {0x203A, '>'}, {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'}, {0x2022, '.'},
    {0x2013, '-'}, {0x2014, '-'},  {0x02DC, '~'},  {0x00A6, '|'}, {0x00AC, '-'}, {0x00AD, '-'},
    {0x00AE, 'R'}, {0x00AF, '-'},  {0x00B8, ','},  {0x00D7, 'x'}, {0x00A0, ' '},
};

struct Tables {
    std::array<char, 256> wk1_to_ansi{};
    std::array<char, 256> ansi_to_wk1{};
    std::array<char, 256> cp850_to_ansi{};
};

char UnicodeToAnsi(uint16_t u) {
    if (u == kNone)
        return kUnknown;
    WCHAR w = u;
    char c = kUnknown;
    if (WideCharToMultiByte(1252, 0, &w, 1, &c, 1, nullptr, nullptr) != 1)
        return kUnknown;
    return c;
}

uint16_t AnsiToUnicode(int b) {
    char c = static_cast<char>(b);
    WCHAR w = 0;
    MultiByteToWideChar(1252, 0, &c, 1, &w, 1);
    return w;
}

Tables Build() {
    Tables t;
    for (int b = 0; b < 256; ++b) {
        t.wk1_to_ansi[b] = b < 0x80 ? static_cast<char>(b) : UnicodeToAnsi(kWk1High[b - 0x80]);
        char c = static_cast<char>(b);
        WCHAR w = 0;
        MultiByteToWideChar(850, 0, &c, 1, &w, 1);
        t.cp850_to_ansi[b] = UnicodeToAnsi(w);
    }
    // ANSI -> WK1: the exact character where WK1 has it (the lowest byte
    // when the accents appear twice), else a look-alike, else '?'.
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80) {
            t.ansi_to_wk1[b] = static_cast<char>(b);
            continue;
        }
        uint16_t u = AnsiToUnicode(b);
        char out = kUnknown;
        bool found = false;
        for (int k = 0; k < 128 && !found; ++k) {
            if (kWk1High[k] == u) {
                out = static_cast<char>(0x80 + k);
                found = true;
            }
        }
        for (const LookAlike &l : kWk1LookAlikes)
            if (!found && l.from == u) {
                out = l.to;
                found = true;
            }
        t.ansi_to_wk1[b] = out;
    }
    return t;
}

const Tables &Get() {
    static const Tables tables = Build();
    return tables;
}

void MapBytes(char *text, const std::array<char, 256> &table) {
    for (char *p = text; *p; ++p)
        *p = table[static_cast<uint8_t>(*p)];
}

// WK3/WK4 text to ANSI; the write position never passes the read position.
void Wk3ToAnsi(char *text) {
    const Tables &t = Get();
    const uint8_t *in = reinterpret_cast<const uint8_t *>(text);
    size_t r = 0, w = 0;
    // The bytes after a prefix; false (and r at the NUL) when the text ends first.
    auto take = [&](size_t n, uint8_t *out) {
        for (size_t k = 0; k < n; ++k) {
            if (in[r] == 0)
                return false;
            out[k] = in[r++];
        }
        return true;
    };
    while (in[r] != 0) {
        uint8_t lead = in[r++];
        uint8_t extra[2] = {0, 0};
        char out;
        if (lead >= 0x80) {
            out = t.cp850_to_ansi[lead];
        } else if (lead == 0x01) {
            out = take(1, extra) && extra[0] >= 0x80 ? t.cp850_to_ansi[extra[0]] : kUnknown;
        } else if (lead == 0x0F) {
            out =
                take(1, extra) && extra[0] >= 0x20 && extra[0] <= 0x3F ? static_cast<char>(extra[0] - 0x20) : kUnknown;
        } else if (lead == 0x14) {
            out = take(2, extra) ? UnicodeToAnsi(static_cast<uint16_t>((extra[0] << 8) | extra[1])) : kUnknown;
        } else if ((lead >= 0x02 && lead <= 0x08) || lead == 0x0B) {
            take(1, extra);
            out = kUnknown;
        } else if (lead >= 0x10 && lead <= 0x13) {
            take(2, extra);
            out = kUnknown;
        } else {
            out = static_cast<char>(lead);
        }
        // A control character decoded from 0x0F 0x20 would end the text early.
        text[w++] = out == '\0' ? kUnknown : out;
    }
    text[w] = '\0';
}

} // namespace

KST_API int32_t MapAnsiiAsciiCodePage(char *text, int32_t mode) {
    if (!text)
        return -1;
    switch (mode) {
    case KSTRDAX_WORKBOOK_TO_ANSI:
    case KSTRDAX_ANSI_TO_WORKBOOK:
        return 0;
    case KSTRDAX_WK3_TO_ANSI:
        Wk3ToAnsi(text);
        return 0;
    case KSTRDAX_ANSI_TO_WK1:
        MapBytes(text, Get().ansi_to_wk1);
        return 0;
    case KSTRDAX_WK1_TO_ANSI:
        MapBytes(text, Get().wk1_to_ansi);
        return 0;
    default:
        return -1;
    }
}
