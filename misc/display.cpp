// Display of ExprCode: the formula as one line of text (exprDisplay) and as a
// condition tree (exprCreateTree). Both read the code as a stack machine;
// operators put no parentheses of their own, only the group instruction does.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "kstrexpr/code.h"
#include "kstrexpr/text.h"
#include "misc/exprcode.h"
#include "misc/funcs.h"
#include "misc/values.h"
#include "platform/base/check.h"

namespace kx {

namespace {

constexpr size_t kMaxItems = 40;
constexpr size_t kUnbounded = static_cast<size_t>(-1) / 2;

std::string Keyword(int32_t i, const char *fallback) {
    const char *k = Loc().keywordTexts[i];
    if (!k || !k[0])
        return fallback;
    return std::string(" ") + k + " ";
}

// The connecting text of a two-operand instruction, or null.
std::string JoinText(uint8_t op) {
    switch (op) {
    case kOpLt:
        return " < ";
    case kOpGt:
        return " > ";
    case kOpLe:
        return " <= ";
    case kOpGe:
        return " >= ";
    case kOpEq:
        return " = ";
    case kOpNe:
        return " <> ";
    case kOpAdd:
        return " + ";
    case kOpSub:
        return " - ";
    case kOpMul:
        return " * ";
    case kOpDiv:
        return " / ";
    case kOpAnd:
        return Keyword(0, " and ");
    case kOpOr:
        return Keyword(2, " or ");
    case kOpArgSep:
        return std::string(1, Loc().listSeparator ? Loc().listSeparator : ',') + " ";
    default:
        return std::string();
    }
}

// A text constant quoted, pictures turned back into typed characters.
std::string QuotedConstant(const uint8_t *in) {
    std::string t(reinterpret_cast<const char *>(in + 2), in[1]);
    if (in[0] == kOpNumPicture) {
        ConvNumFmtFrm(t.data());
        t.resize(std::strlen(t.c_str()));
    } else if (in[0] == kOpDatePicture) {
        ConvDateFmtFrm(t.data());
        t.resize(std::strlen(t.c_str()));
    }
    std::string q = "'";
    for (char c : t) {
        q += c;
        if (c == '\'')
            q += '\'';
    }
    return q + "'";
}

// Text of a leaf instruction (number, text, date, time).
std::string LeafText(const uint8_t *in) {
    char buf[48];
    switch (in[0]) {
    case kOpNumber:
        FormatNumber(LoadLEDouble(in + 1), 41, buf);
        return buf;
    case kOpDate:
    case kOpTime: {
        // Date and time constants (stored code only) show as quoted text,
        // which reads back as the same value where it meets a date or time.
        int32_t err = 0;
        if (in[0] == kOpDate)
            FormatDate(LoadLE32(in + 1), 11, buf, &err, 1);
        else
            FormatTime(LoadLE32(in + 1), 32, 3, buf, &err);
        return err ? std::string("''") : std::string("'") + buf + "'";
    }
    default:
        return QuotedConstant(in);
    }
}

std::string FunctionName(uint32_t fn) {
    const char *n = fn < EXPR_FUNCTION_COUNT ? Loc().functionNames[fn] : nullptr;
    if (!n)
        return std::string();
    if (n[0] == 1)
        ++n;
    return n;
}

// Asks the field callback for a field's name in a scratch of `room` bytes.
int32_t FieldName(ExprDisplayFieldCallback cb, uint32_t id, int32_t room, void *context, std::string *out) {
    if (room <= 0)
        return EXPR_ERR_FULL;
    std::vector<char> buf(static_cast<size_t>(room) + 1, 0);
    int32_t r = room;
    int32_t st = cb ? cb(id, &r, buf.data(), context) : 0;
    if (st != 0)
        return st;
    buf[static_cast<size_t>(room)] = 0;
    *out = buf.data();
    return 0;
}

} // namespace

} // namespace kx

using namespace kx;

// The items lie one after another in the buffer, each followed by a NUL; the
// room accounting follows that layout (a join overwrites the NUL between two
// items, a new item needs its text and its NUL).
KSTREXPR_API int32_t exprDisplay(const uint8_t *code, int32_t *room, char *buffer, ExprDisplayFieldCallback callback,
                                 void *context) {
    if (!code || !room || !buffer)
        return EXPR_ERR_MALFORMED;
    const int64_t capacity = *room;
    std::vector<std::string> items;
    int64_t used = 0; // bytes of the item layout, NULs included
    auto emit = [&](int32_t status) {
        std::string all;
        for (const std::string &s : items)
            all += s;
        if (capacity > 0) {
            size_t n = std::min<size_t>(all.size(), static_cast<size_t>(capacity - 1));
            std::memcpy(buffer, all.data(), n);
            buffer[n] = 0;
        }
        return status;
    };
    auto push = [&](const std::string &t) {
        if (items.size() >= kMaxItems || used + static_cast<int64_t>(t.size()) + 1 > capacity)
            return false;
        items.push_back(t);
        used += static_cast<int64_t>(t.size()) + 1;
        return true;
    };
    for (size_t pos = 0;;) {
        const uint32_t len = InstrLength(code, kUnbounded, pos);
        if (len == 0)
            return emit(EXPR_ERR_MALFORMED);
        const uint8_t *in = code + pos;
        const uint8_t op = in[0];
        pos += len;
        switch (op) {
        case kOpEnd:
            if (items.size() != 1)
                return emit(EXPR_ERR_MALFORMED);
            *room = static_cast<int32_t>(capacity - used);
            return emit(0);
        case kOpLt:
        case kOpGt:
        case kOpLe:
        case kOpGe:
        case kOpEq:
        case kOpNe:
        case kOpAdd:
        case kOpSub:
        case kOpMul:
        case kOpDiv:
        case kOpAnd:
        case kOpOr:
        case kOpArgSep: {
            if (items.size() < 2)
                return emit(EXPR_ERR_MALFORMED);
            const std::string j = JoinText(op);
            if (used + static_cast<int64_t>(j.size()) - 1 > capacity)
                return emit(EXPR_ERR_FULL);
            std::string right = items.back();
            items.pop_back();
            items.back() += j + right;
            used += static_cast<int64_t>(j.size()) - 1;
            break;
        }
        case kOpNot:
        case kOpNeg:
        case kOpGroup:
        case kOpCall: {
            if (items.empty())
                return emit(EXPR_ERR_MALFORMED);
            std::string before, after;
            if (op == kOpNot)
                before = Keyword(1, " not ");
            else if (op == kOpNeg)
                before = " -";
            else if (op == kOpGroup)
                before = "(", after = ")";
            else
                before = FunctionName(LoadLE16(in + 1)) + "(", after = ")";
            const int64_t add = static_cast<int64_t>(before.size() + after.size());
            if (used + add > capacity)
                return emit(EXPR_ERR_FULL);
            items.back() = before + items.back() + after;
            used += add;
            break;
        }
        case kOpNoArgs:
            if (!push(std::string()))
                return emit(EXPR_ERR_FULL);
            break;
        case kOpNumber:
        case kOpText:
        case kOpNumPicture:
        case kOpDatePicture:
        case kOpDate:
        case kOpTime:
            if (!push(LeafText(in)))
                return emit(EXPR_ERR_FULL);
            break;
        case kOpField: {
            std::string name;
            int32_t st = FieldName(callback, LoadLE32(in + 2), static_cast<int32_t>(capacity - used), context, &name);
            if (st != 0)
                return emit(st);
            if (!push(name))
                return emit(EXPR_ERR_FULL);
            break;
        }
        default:
            break; // case markers, the summary skip (its argument shows), unknown
        }
    }
}

namespace {

char *HeapText(const std::string &s) {
    char *t = new char[s.size() + 1];
    std::memcpy(t, s.c_str(), s.size() + 1);
    return t;
}

std::string NodeText(const ExprTreeNode *n) { return n->text ? n->text : ""; }

void SetText(ExprTreeNode *n, const std::string &s) {
    delete[] n->text;
    n->text = HeapText(s);
}

ExprTreeNode *Leaf(const std::string &s) {
    ExprTreeNode *n = new ExprTreeNode;
    n->text = HeapText(s);
    return n;
}

} // namespace

// A tree of a long chain of ANDs or ORs is as deep as the chain is long, so it
// is freed from a list of pending nodes, never by recursion.
KSTREXPR_API void exprDestroyTree(ExprTreeNode *root) {
    std::vector<ExprTreeNode *> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        ExprTreeNode *n = pending.back();
        pending.pop_back();
        if (n->left)
            pending.push_back(n->left);
        if (n->right)
            pending.push_back(n->right);
        n->left = n->right = nullptr;
        delete n;
    }
}

KSTREXPR_API int32_t exprCreateTree(const uint8_t *code, ExprDisplayFieldCallback callback, void *context,
                                    ExprTreeNode **tree) {
    if (!code || !tree)
        return EXPR_ERR_MALFORMED;
    std::vector<ExprTreeNode *> stack;
    auto fail = [&](int32_t st) {
        for (ExprTreeNode *n : stack)
            exprDestroyTree(n);
        return st;
    };
    auto push = [&](ExprTreeNode *n) {
        if (stack.size() >= kMaxItems) {
            exprDestroyTree(n);
            return false;
        }
        stack.push_back(n);
        return true;
    };
    for (size_t pos = 0;;) {
        const uint32_t len = InstrLength(code, kUnbounded, pos);
        if (len == 0)
            return fail(EXPR_ERR_MALFORMED);
        const uint8_t *in = code + pos;
        const uint8_t op = in[0];
        pos += len;
        switch (op) {
        case kOpEnd:
            if (stack.size() != 1)
                return fail(EXPR_ERR_MALFORMED);
            *tree = stack[0];
            return 0;
        case kOpLt:
        case kOpGt:
        case kOpLe:
        case kOpGe:
        case kOpEq:
        case kOpNe:
        case kOpAnd:
        case kOpOr: {
            if (stack.size() < 2)
                return fail(EXPR_ERR_MALFORMED);
            static const uint8_t kKinds[] = {0, 7, 5, 8, 6, 0, 2, 1, 3, 4};
            KST_ASSERT(op < std::size(kKinds)); // the comparisons, AND and OR: opcodes 1 to 9
            ExprTreeNode *n = new ExprTreeNode;
            n->kind = kKinds[op];
            n->right = stack.back();
            stack.pop_back();
            n->left = stack.back();
            stack.back() = n;
            break;
        }
        case kOpAdd:
        case kOpSub:
        case kOpMul:
        case kOpDiv:
        case kOpArgSep: {
            if (stack.size() < 2)
                return fail(EXPR_ERR_MALFORMED);
            ExprTreeNode *right = stack.back();
            stack.pop_back();
            SetText(stack.back(), NodeText(stack.back()) + JoinText(op) + NodeText(right));
            exprDestroyTree(right);
            break;
        }
        case kOpNot:
        case kOpNeg:
        case kOpGroup:
        case kOpCall: {
            if (stack.empty())
                return fail(EXPR_ERR_MALFORMED);
            ExprTreeNode *n = stack.back();
            if (op == kOpNot)
                SetText(n, Keyword(1, " not ") + NodeText(n));
            else if (op == kOpNeg)
                SetText(n, " -" + NodeText(n));
            else if (op == kOpGroup)
                SetText(n, "(" + NodeText(n) + ")");
            else
                SetText(n, FunctionName(LoadLE16(in + 1)) + "(" + NodeText(n) + ")");
            break;
        }
        case kOpNoArgs:
            if (!push(Leaf(std::string())))
                return fail(EXPR_ERR_FULL);
            break;
        case kOpNumber:
        case kOpText:
        case kOpNumPicture:
        case kOpDatePicture:
        case kOpDate:
        case kOpTime:
            if (!push(Leaf(LeafText(in))))
                return fail(EXPR_ERR_FULL);
            break;
        case kOpField: {
            std::string name;
            int32_t st = FieldName(callback, LoadLE32(in + 2), 200, context, &name);
            if (st != 0)
                return fail(st);
            if (!push(Leaf(name)))
                return fail(EXPR_ERR_FULL);
            break;
        }
        default:
            break;
        }
    }
}
