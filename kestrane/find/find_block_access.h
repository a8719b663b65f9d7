// The words of a criteria FindBlock that the find subsystem reads and
// writes itself (the layout is the data-access library's interface,
// zvsqry01/find.h): header counts, the grid and the parts.
#pragma once

#include <cstdint>

#include "platform/base/byteio.h"
#include "zvsqry01/find.h"
#include "zvsqry01/join.h"

namespace findblock {

enum : uint32_t {
    kSize = 0,
    kKind = 4,
    kParts = 252,
    kRequests = 254,
    kRows = 256,
    kGrid = 260,
    kValueTop = 264,
    kPartOp = 0,
    kPartCase = 1,
    kPartChain = 2,
    kPartField = 4,
    kPartTable = 6,
    kPartOperand1 = 8,
    kPartOperand2 = 20,
    kOperandType = 0,
    kOperandBlank = 3,
    kOperandValue = 4,
};
constexpr uint32_t kCriteriaKind = 1;
constexpr uint16_t kChainEndBit = 0x80;

inline uint16_t Rd16(const uint8_t *b, uint32_t at) { return kst::LoadLE16(b + at); }
inline uint32_t Rd32(const uint8_t *b, uint32_t at) { return kst::LoadLE32(b + at); }
inline void Wr16(uint8_t *b, uint32_t at, uint16_t v) { kst::StoreLE16(b + at, v); }

inline bool IsCriteriaFind(const uint8_t *b) { return b && Rd32(b, kKind) == kCriteriaKind; }
inline uint16_t PartCount(const uint8_t *b) { return Rd16(b, kParts); }
inline uint8_t *PartOf(uint8_t *b, uint32_t n) { return b + kFndHeaderSize + kFndPartSize * n; }
inline const uint8_t *PartOf(const uint8_t *b, uint32_t n) { return b + kFndHeaderSize + kFndPartSize * n; }
// The FieldID a part's condition is on.
inline FieldID PartField(const uint8_t *p) {
    return (uint32_t(Rd16(p, kPartTable)) << 16) | uint32_t(Rd16(p, kPartField) + 1u);
}

} // namespace findblock
