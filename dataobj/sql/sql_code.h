// The instructions of the expression library's compiled code that the SQL
// layer writes (conditions and result columns) and reads back (a result
// column that is one field reference). The numbers are the expression
// library's own; the SQL sources name them here only.
#pragma once

#include <cstdint>

namespace dataobj::sql {

// Opcodes.
inline constexpr uint8_t kOpNot = 5;
inline constexpr uint8_t kOpAnd = 6;
inline constexpr uint8_t kOpOr = 7;
inline constexpr uint8_t kOpAdd = 10;
inline constexpr uint8_t kOpSub = 11;
inline constexpr uint8_t kOpMul = 12;
inline constexpr uint8_t kOpDiv = 13;
inline constexpr uint8_t kOpNeg = 14;
inline constexpr uint8_t kOpCall = 15;   // u16 function, u16 argument count
inline constexpr uint8_t kOpNumber = 16; // f64
inline constexpr uint8_t kOpText = 17;   // u8 n, n bytes, NUL
inline constexpr uint8_t kOpField = 21;  // u8 type, u32 FieldID, u16 size
inline constexpr uint8_t kOpDate = 27;   // u32 day number
inline constexpr uint8_t kOpTime = 28;   // u32 hundredths

// The bytes of a field reference: opcode, type byte, FieldID, size.
inline constexpr uint32_t kFieldRefLength = 8;

// Functions.
inline constexpr uint16_t kFnIsBlank = 24;
inline constexpr uint16_t kFnInList = 106;
inline constexpr uint16_t kFnBetween = 107;
inline constexpr uint16_t kFnLike = 108;

} // namespace dataobj::sql
