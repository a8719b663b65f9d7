// The operands of a condition's top-level AND chain, found by walking the
// code as a stack machine: each value on the walk's stack remembers the
// bytes that made it, and each AND the two values it joined. Also the
// recognition of an operand that compares a number field with a constant.
#include <vector>

#include "kstrexpr/code.h"
#include "misc/exprcode.h"
#include "misc/exprstate.h"

namespace kx {

namespace {

// A value the walk made: the bytes [start, end) of the code that push it,
// the opcode that made it last, and for an AND the values it joined.
struct Node {
    uint32_t start = 0, end = 0;
    uint8_t op = 0;
    int32_t left = -1, right = -1;
};

// The deepest stack a split code may need: far below the evaluator's, so
// that an operand overflows it neither on its own nor after the values the
// whole code keeps below it.
constexpr size_t kSplitDepth = kStackEntries / 2;

// Comparisons, NOT, AND and OR leave a true/false value that is never blank.
bool Logical(uint8_t op) { return op >= kOpLt && op <= kOpNe; }
bool Comparison(uint8_t op) { return Logical(op) && op != kOpNot && op != kOpAnd && op != kOpOr; }

// Whether running code[start, end) can fail only in a field callback: it
// pushes numbers, dates, times and true/false values only (no text, whose
// conversions and comparisons take pool room; no function call).
bool Quiet(const uint8_t *code, uint32_t start, uint32_t end) {
    for (uint32_t pos = start; pos < end; pos += InstrLength(code, end, pos)) {
        const uint8_t op = code[pos];
        if (op == kOpField) {
            const uint8_t type = code[pos + 1];
            if (type != EXPR_NUMBER && type != EXPR_DATE && type != EXPR_TIME && type != EXPR_BOOL)
                return false;
        } else if (!IsBinaryOp(op) && op != kOpNot && op != kOpNeg && op != kOpNumber && op != kOpDate &&
                   op != kOpTime && op != kOpGroup && op != kOpArgSep && op != kOpNoArgs) {
            return false;
        }
    }
    return true;
}

void Collect(const std::vector<Node> &nodes, int32_t at, std::vector<int32_t> *out) {
    if (nodes[static_cast<size_t>(at)].op == kOpAnd) {
        Collect(nodes, nodes[static_cast<size_t>(at)].left, out);
        Collect(nodes, nodes[static_cast<size_t>(at)].right, out);
    } else {
        out->push_back(at);
    }
}

int32_t AndOperands(const uint8_t *code, uint32_t size, ExprAndOperand *operands, int32_t room) {
    uint32_t length = 0;
    if (!operands || room < 2 || CheckCode(code, size, &length) != 0)
        return 0;
    std::vector<Node> nodes;
    std::vector<int32_t> stack; // indexes into nodes
    for (uint32_t pos = 1; pos < length;) {
        const uint32_t len = InstrLength(code, length, pos);
        const uint8_t op = code[pos];
        Node n;
        n.start = pos;
        n.end = pos + len;
        n.op = op;
        if (op == kOpEnd)
            break;
        if (IsBinaryOp(op)) {
            n.right = stack.back();
            stack.pop_back();
            n.left = stack.back();
            stack.pop_back();
            n.start = nodes[static_cast<size_t>(n.left)].start;
        } else if (op == kOpNot || op == kOpNeg) {
            n.left = stack.back();
            stack.pop_back();
            n.start = nodes[static_cast<size_t>(n.left)].start;
        } else if (op == kOpCall) {
            const uint32_t fn = LoadLE16(code + pos + 1);
            const uint32_t argc = LoadLE16(code + pos + 3);
            // A summary reads its argument behind a skip, and these leave
            // their arguments on the stack: no operand spans them.
            if (IsSummaryFunction(fn) || (fn >= 86 && fn <= 105) || fn > 110)
                return 0;
            if (argc > 0) {
                n.start = nodes[static_cast<size_t>(stack[stack.size() - argc])].start;
                stack.resize(stack.size() - argc);
            }
        } else if (op == kOpSkip || op == kCaseSensitive || op == kCaseInsensitive) {
            // A case marker inside the code would hold for the operands
            // after it, which run on their own here.
            return 0;
        } else if (!IsPushOp(op)) {
            // Display marks and unknown opcodes do nothing when run: they
            // go with the value before them.
            if (!stack.empty())
                nodes[static_cast<size_t>(stack.back())].end = pos + len;
            pos += len;
            continue;
        }
        nodes.push_back(n);
        stack.push_back(static_cast<int32_t>(nodes.size() - 1));
        if (stack.size() > kSplitDepth)
            return 0;
        pos += len;
    }
    if (stack.size() != 1 || nodes[static_cast<size_t>(stack[0])].op != kOpAnd)
        return 0;
    std::vector<int32_t> parts;
    Collect(nodes, stack[0], &parts);
    if (parts.size() > static_cast<size_t>(room))
        return 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Node &n = nodes[static_cast<size_t>(parts[i])];
        if (!Logical(n.op))
            return 0;
        operands[i].start = n.start;
        operands[i].end = n.end;
        operands[i].quiet = Quiet(code, n.start, n.end) ? 1 : 0;
    }
    return static_cast<int32_t>(parts.size());
}

int32_t NumberComparison(const uint8_t *code, uint32_t size, ExprNumberComparison *out) {
    if (!code || !out || size < 2 || (code[0] != kCaseSensitive && code[0] != kCaseInsensitive))
        return 0;
    // The two values, then the operator, then the end; parentheses do
    // nothing when run.
    int32_t values = 0, fields = 0;
    ExprNumberComparison c{};
    for (uint32_t pos = 1; pos < size;) {
        const uint32_t len = InstrLength(code, size, pos);
        if (len == 0)
            return 0;
        const uint8_t op = code[pos];
        if (op == kOpGroup) {
        } else if (values < 2 && op == kOpField) {
            if (code[pos + 1] != EXPR_NUMBER || fields++)
                return 0;
            c.field = LoadLE32(code + pos + 2);
            c.constantFirst = values == 1;
            ++values;
        } else if (values < 2 && op == kOpNumber) {
            c.constant = LoadLEDouble(code + pos + 1);
            ++values;
        } else if (values == 2 && c.op == 0 && Comparison(op)) {
            c.op = op;
        } else if (op == kOpEnd && c.op != 0 && fields == 1) {
            *out = c;
            return 1;
        } else {
            return 0;
        }
        pos += len;
    }
    return 0;
}

} // namespace
} // namespace kx

KSTREXPR_API int32_t exprAndOperands(const uint8_t *code, uint32_t size, ExprAndOperand *operands, int32_t room) {
    return kx::AndOperands(code, size, operands, room);
}

KSTREXPR_API int32_t exprNumberComparison(const uint8_t *code, uint32_t size, ExprNumberComparison *out) {
    return kx::NumberComparison(code, size, out);
}
