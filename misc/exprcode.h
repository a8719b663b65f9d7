// ExprCode: the stored byte code of a formula. Byte 0 is the case marker (25,
// or 24 when a referenced field compares text with case); instructions
// follow, each an opcode byte and little-endian operands; opcode 0 ends it.
//
// Everything here reads code within a given size: stored code comes from
// documents and may be damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kstrexpr/code.h"
#include "kstrexpr/kstrexpr.h"
#include "misc/exprbytes.h"

namespace kx {

enum Opcode : uint8_t {
    kOpEnd = 0,
    kOpLt = EXPR_CMP_LT, // the comparisons as kstrexpr/code.h names them
    kOpGt = EXPR_CMP_GT,
    kOpLe = EXPR_CMP_LE,
    kOpGe = EXPR_CMP_GE,
    kOpNot = 5,
    kOpAnd = 6,
    kOpOr = 7,
    kOpEq = EXPR_CMP_EQ,
    kOpNe = EXPR_CMP_NE,
    kOpAdd = 10,
    kOpSub = 11,
    kOpMul = 12,
    kOpDiv = 13,
    kOpNeg = 14,
    kOpCall = 15,   // u16 function, u16 argument count [, u16 summary offset]
    kOpNumber = 16, // f64
    kOpText = 17,   // u8 n, n bytes, NUL
    kOpGroup = 18,  // parentheses (display only)
    kOpArgSep = 19, // argument separator (display only)
    kOpNoArgs = 20, // empty argument list (display only)
    kOpField = 21,  // u8 type, u32 FieldID, u16 size
    kOpSkip = 22,   // u16 n: skip the next n bytes
    kOpNumPicture = 23,
    kCaseSensitive = EXPR_CASE_SENSITIVE,
    kCaseInsensitive = EXPR_CASE_INSENSITIVE,
    kOpDatePicture = 26,
    kOpDate = 27, // u32
    kOpTime = 28, // u32
};

// One decoded instruction.
struct Instr {
    uint8_t op = 0;
    uint8_t fieldType = 0;     // 21
    uint32_t fieldId = 0;      // 21
    uint16_t fieldSize = 0;    // 21
    uint16_t function = 0;     // 15
    uint16_t argCount = 0;     // 15
    uint16_t sumOffset = 0;    // 15 of a summary function
    uint16_t skip = 0;         // 22
    double number = 0;         // 16
    uint32_t value = 0;        // 27, 28
    std::vector<uint8_t> text; // 17, 23, 26 (without length byte and NUL)
};

// Operators that take two values and leave one (comparisons, AND, OR,
// arithmetic), and instructions that push a value of their own.
constexpr bool IsBinaryOp(uint8_t op) { return op >= kOpLt && op <= kOpDiv && op != kOpNot; }
constexpr bool IsPushOp(uint8_t op) {
    return op == kOpNumber || op == kOpText || op == kOpNumPicture || op == kOpDatePicture || op == kOpField ||
           op == kOpDate || op == kOpTime;
}

bool IsSummaryFunction(uint32_t fn);

// Length of the instruction at code[pos] within size bytes; 0 when it does
// not fit (or a text constant lacks its NUL).
uint32_t InstrLength(const uint8_t *code, size_t size, size_t pos);

// Whether the code between from and to (instruction boundaries) holds a
// field reference.
bool CodeHasField(const uint8_t *code, uint32_t from, uint32_t to);

// Decodes a whole code (case marker included as the first instruction) up to
// and including its end opcode. Returns 0 and the code's length, or -2002.
int32_t DecodeCode(const uint8_t *code, size_t size, std::vector<Instr> *out, uint32_t *length);
// Encodes instructions back into bytes.
void EncodeCode(const std::vector<Instr> &in, std::vector<uint8_t> *out);
// The full check of exprCheckCode.
int32_t CheckCode(const uint8_t *code, size_t size, uint32_t *length);

// Deepest nesting of groups, function calls and prefix operators (NOT, unary
// minus) that a formula may have; the compiler refuses a deeper formula as a
// syntax failure, as its bounded parse always has. The compiler's recursion
// follows this nesting (and, within one level, at most one frame per
// precedence level), so no formula text can exhaust the stack.
constexpr int32_t kMaxNesting = 147;

// Compiles a constant picture in place (functions 84 and 17): the text
// constant at `at` becomes opcode 23 or 26 with its picture codes. Installed
// by the picture module; without it the text constant stays as it is.
typedef int32_t (*PictureCompiler)(int32_t function, uint8_t *at);
extern PictureCompiler gPictureCompiler;

// The evaluator over code of a known size (exprEval passes no size).
int32_t Evaluate(const uint8_t *code, size_t size, ExprResult *result, FieldValueCallback cb, void *summaryArea,
                 void *context);
// Runs the instructions in [from, to) of code (a summary function's
// argument), leaving their values on the stack on success; -2007 for an end
// opcode, a skip marker or a summary call among them.
int32_t EvaluateArgument(const uint8_t *code, size_t size, size_t from, size_t to, FieldValueCallback cb,
                         void *context);
// The type walk over code of a known size.
int32_t TypeOf(const uint8_t *code, size_t size, int32_t *type, int32_t *typeSize);

} // namespace kx
