#include "platform/base/chartype.h"

#include <array>

namespace kst::chartype {
namespace {

struct Tables {
    std::array<uint16_t, 256> flags{};
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};
};

constexpr bool Undefined(int c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

constexpr Tables Build() {
    Tables t;
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = static_cast<uint8_t>(c);
        t.lower[c] = static_cast<uint8_t>(c);
    }
    auto pair = [&t](int up, int low) {
        t.upper[low] = static_cast<uint8_t>(up);
        t.lower[up] = static_cast<uint8_t>(low);
        t.flags[up] |= kUpper | kAlpha;
        t.flags[low] |= kLower | kAlpha;
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 0x20);
    pair(0x8A, 0x9A); // S caron
    pair(0x8C, 0x9C); // OE
    pair(0x8E, 0x9E); // Z caron
    pair(0x9F, 0xFF); // Y diaeresis
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            pair(c, c + 0x20);
    // Lower-case letters without a capital in this page.
    for (int c : {0x83, 0xAA, 0xB5, 0xBA, 0xDF})
        t.flags[c] |= kLower | kAlpha;
    for (int c = '0'; c <= '9'; ++c)
        t.flags[c] |= kDigit | kXDigit;
    for (int c = 'A'; c <= 'F'; ++c)
        t.flags[c] |= kXDigit, t.flags[c + 0x20] |= kXDigit;
    for (int c = 0x09; c <= 0x0D; ++c)
        t.flags[c] |= kSpace;
    for (int c : {0x09, 0x20, 0xA0})
        t.flags[c] |= kSpace | kBlank;
    for (int c = 0; c < 256; ++c) {
        if (c < 0x20 || c == 0x7F || Undefined(c))
            t.flags[c] |= kCntrl;
        else if (!(t.flags[c] & (kAlpha | kDigit | kSpace)))
            t.flags[c] |= kPunct;
        if (!Undefined(c))
            t.flags[c] |= kDefined;
    }
    return t;
}

constexpr Tables kTables = Build();

} // namespace

uint16_t Flags(uint8_t c) { return kTables.flags[c]; }
uint8_t ToUpper(uint8_t c) { return kTables.upper[c]; }
uint8_t ToLower(uint8_t c) { return kTables.lower[c]; }

} // namespace kst::chartype
