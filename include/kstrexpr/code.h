// KSTREXPR: working with compiled code without running it.
//
// Walkers answer questions about ExprCode (which fields it reads, whether it
// compares with case, whether it holds a summary function); the display
// shows code as formula text again, or as a condition tree; the summary
// accumulators aggregate the argument of a formula's summary function over
// records.
//
// Code handed to these functions comes from exprParse or has passed
// exprCheckCode: every walker steps over each instruction by its length.
#pragma once

#include <cstdint>

#include "kstrexpr/kstrexpr.h"

// ---------------------------------------------------------------------------
// Walkers.

// The callbacks ExprFieldCallback and ExprCaseCallback are declared in
// kstrexpr/kstrexpr.h.

KSTREXPR_API int32_t exprFindFld(uint8_t *code, ExprFieldCallback callback, void *value);
KSTREXPR_API int32_t exprUsesFld(const uint8_t *code, uint32_t fieldId);
// 0 and the FieldID when the code is exactly one field reference; else -3001.
KSTREXPR_API int32_t GetExprField(const uint8_t *code, uint32_t *fieldId);
// 1 case-sensitive marker, 0 case-insensitive, -1 no marker.
KSTREXPR_API int32_t exprIsCaseSens(const uint8_t *code);
KSTREXPR_API int32_t exprSetCase(uint8_t *code, ExprCaseCallback callback, void *value);
// The function number of the first summary call (61 to 68), or 0.
KSTREXPR_API int32_t exprGetSummaryFunction(const uint8_t *code);
// As exprFindFld; the first call of a function whose value depends on more
// than the record (42, 54, 61 to 68, 78, 85) ends the walk with its number.
KSTREXPR_API int32_t exprFindFldSpecial(uint8_t *code, ExprFieldCallback callback, void *value);
// Prepares the format pictures of code read back from storage; oldPictures
// nonzero leaves compiled number pictures alone. Returns 0.
KSTREXPR_API int32_t exprFmtCvt(uint8_t *code, int32_t oldPictures);

// One operand of a condition's AND chain: the bytes [start, end) of the
// code, which run alone (after the code's case marker, before an end)
// leave the operand's true/false value. quiet is 1 when running them can
// fail only in the field callback: they read numbers, dates, times and
// true/false values (fields and constants) through comparisons, logic and
// arithmetic only.
struct ExprAndOperand {
    uint32_t start;
    uint32_t end;
    int32_t quiet;
};
// The operands of code (checked within size bytes) whose result is an AND,
// the operands of nested ANDs taken in their place, in the order the code
// runs them: A AND B AND C, (A AND B) AND C and A AND (B AND C) all give A,
// B, C. Their AND, each blank or false operand making it false, is the
// code's result, and running them in order meets the code's first failure.
// Returns their count, or 0 when code is damaged, its result is no AND, an
// operand is no comparison, NOT or OR, the code holds a summary, a call
// that leaves its arguments or a case marker after its first byte, needs
// more than half the value stack, or its operands are more than room.
KSTREXPR_API int32_t exprAndOperands(const uint8_t *code, uint32_t size, ExprAndOperand *operands, int32_t room);

// The case marker, the first byte of every code: whether the code's text
// comparisons take case into account (a field it reads compares so).
enum ExprCaseMarker : uint8_t {
    EXPR_CASE_SENSITIVE = 24,
    EXPR_CASE_INSENSITIVE = 25,
};

// The comparison operators as code stores them.
enum ExprComparisonOp : uint8_t {
    EXPR_CMP_LT = 1,
    EXPR_CMP_GT = 2,
    EXPR_CMP_LE = 3,
    EXPR_CMP_GE = 4,
    EXPR_CMP_EQ = 8,
    EXPR_CMP_NE = 9,
};

// The evaluator's order of two numbers: -1, 0, 1, a blank before every
// number and two blanks equal; numbers closer than 1e-10 are equal.
inline int32_t exprNumberOrder(double a, bool aBlank, double b, bool bBlank) {
    if (aBlank || bBlank)
        return aBlank && bBlank ? 0 : (aBlank ? -1 : 1);
    const double d = a - b;
    if (d <= 1e-10 && d >= -1e-10)
        return 0;
    return d < 0 ? -1 : 1;
}

// Whether comparison op holds for two values in order (-1, 0, 1).
inline bool exprOrderHolds(uint8_t op, int32_t order) {
    switch (op) {
    case EXPR_CMP_LT:
        return order == -1;
    case EXPR_CMP_GT:
        return order == 1;
    case EXPR_CMP_LE:
        return order != 1;
    case EXPR_CMP_GE:
        return order != -1;
    case EXPR_CMP_EQ:
        return order == 0;
    default:
        return order != 0;
    }
}

// A comparison of a number field with a number constant, either first.
struct ExprNumberComparison {
    uint32_t field; // its FieldID
    uint8_t op;     // an ExprComparisonOp
    uint8_t constantFirst;
    double constant;
};
// 1 when code, run from its case marker to its end opcode (within size
// bytes), is exactly such a comparison (parentheses aside), filling *out;
// else 0.
KSTREXPR_API int32_t exprNumberComparison(const uint8_t *code, uint32_t size, ExprNumberComparison *out);
// The comparison's true/false result for a value of its field, as running
// its code gives it (the result itself is never blank).
inline bool exprNumberComparisonHolds(const ExprNumberComparison &c, double value, bool blank) {
    const int32_t order = c.constantFirst ? exprNumberOrder(c.constant, false, value, blank)
                                          : exprNumberOrder(value, blank, c.constant, false);
    return exprOrderHolds(c.op, order);
}

// ---------------------------------------------------------------------------
// Display.

// Writes the display name of a field at `at`, NUL-terminated, in at most
// *room bytes; a nonzero result is returned by the display.
typedef int32_t (*ExprDisplayFieldCallback)(uint32_t fieldId, int32_t *room, char *at, void *context);

// Writes the formula text of code into buffer. room: in, the bytes
// available; out, the bytes still free after the text. 0; -2000 out of room
// (or more than 40 pending items); -2003 malformed code; a callback's result.
KSTREXPR_API int32_t exprDisplay(const uint8_t *code, int32_t *room, char *buffer, ExprDisplayFieldCallback callback,
                                 void *context);

// A node of a condition tree: operators (kind 1 OR, 2 AND, 3 =, 4 <>, 5 >,
// 6 >=, 7 <, 8 <=) over leaves of text (kind 0).
struct ExprTreeNode {
    virtual ~ExprTreeNode() { delete[] text; }
    uint8_t kind = 0;
    char *text = nullptr; // leaf text; in an operator node only after parentheses
    ExprTreeNode *left = nullptr;
    ExprTreeNode *right = nullptr;
};

KSTREXPR_API int32_t exprCreateTree(const uint8_t *code, ExprDisplayFieldCallback callback, void *context,
                                    ExprTreeNode **tree);
KSTREXPR_API void exprDestroyTree(ExprTreeNode *root);

// ---------------------------------------------------------------------------
// Summary accumulators. The area is the caller's; each summary call of the
// code keeps its accumulator at the offset in its instruction (sizes in
// ExprLocale summarySizeTable). The field callback and data are exprEval's.
//
// The summary functions by number, and the layouts of their accumulators
// (little-endian, from the accumulator's offset):
//   average            sum at 0 (8: a double, or for dates and times a signed
//                      64-bit integer), count at 8 (4; the date and time marks)
//   count, total       one double at 0
//   minimum, maximum   kind at 0 (4: 0 none, 1 number, 2 time, 4 date), value
//                      at 4 (8: a double, or a date or time in its first 4)
//   std. deviation,    sum at 0 (8), sum of squares at 8 (8), count at 16 (4)
//   variance
//   net present value  sum at 0 (8), count at 8 (4)
enum ExprSummaryFunction : uint16_t {
    EXPR_SUM_AVERAGE = 61,
    EXPR_SUM_COUNT = 62,
    EXPR_SUM_TOTAL = 63,
    EXPR_SUM_MINIMUM = 64,
    EXPR_SUM_MAXIMUM = 65,
    EXPR_SUM_STDDEV = 66,
    EXPR_SUM_VARIANCE = 67,
    EXPR_SUM_NPV = 68,
};
constexpr uint32_t EXPR_SUM_COUNT_AT = 8;         // average and net present value: the count
constexpr uint32_t EXPR_SUM_SQUARES_AT = 8;       // std. deviation and variance: the sum of squares
constexpr uint32_t EXPR_SUM_SPREAD_COUNT_AT = 16; // std. deviation and variance: the count
constexpr uint32_t EXPR_SUM_EXTREME_VALUE_AT = 4; // minimum and maximum: the value after the kind
constexpr uint32_t EXPR_SUM_DATE_MARK = 1u << 30; // in an average's count: it sums dates
constexpr uint32_t EXPR_SUM_TIME_MARK = 1u << 31; // in an average's count: it sums times
KSTREXPR_API int32_t exprSumInit(const uint8_t *code, void *area);
KSTREXPR_API int32_t exprSumInc(const uint8_t *code, FieldValueCallback fieldCallback, void *area, void *data);
KSTREXPR_API int32_t exprSumDec(const uint8_t *code, FieldValueCallback fieldCallback, void *area, void *data);

#define EXPR_ERR_SUMMARY (-2007)   // summary call misplaced in the code
#define EXPR_ERR_MALFORMED (-2003) // display: code does not end with one item
