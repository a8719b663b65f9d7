// ExprCode decoding, encoding and checking (see exprcode.h).
#include "misc/exprcode.h"

#include "misc/exprstate.h"
#include "platform/base/byteio.h"

namespace kx {

bool IsSummaryFunction(uint32_t fn) { return fn < EXPR_FUNCTION_COUNT && kSummarySizes[fn] != 0; }

uint32_t InstrLength(const uint8_t *code, size_t size, size_t pos) {
    if (pos >= size)
        return 0;
    uint32_t len;
    switch (code[pos]) {
    case kOpCall:
        if (size - pos < 3)
            return 0;
        len = IsSummaryFunction(LoadLE16(code + pos + 1)) ? 7 : 5;
        break;
    case kOpNumber:
        len = 9;
        break;
    case kOpText:
    case kOpNumPicture:
    case kOpDatePicture:
        if (size - pos < 2)
            return 0;
        len = code[pos + 1] + 3u;
        if (len <= size - pos && code[pos + len - 1] != 0)
            return 0;
        break;
    case kOpField:
        len = 8;
        break;
    case kOpSkip:
        len = 3;
        break;
    case kOpDate:
    case kOpTime:
        len = 5;
        break;
    default:
        len = 1;
        break;
    }
    return len <= size - pos ? len : 0;
}

bool CodeHasField(const uint8_t *code, uint32_t from, uint32_t to) {
    for (uint32_t pos = from; pos < to;) {
        if (code[pos] == kOpField)
            return true;
        uint32_t len = InstrLength(code, to, pos);
        if (len == 0)
            return false;
        pos += len;
    }
    return false;
}

int32_t DecodeCode(const uint8_t *code, size_t size, std::vector<Instr> *out, uint32_t *length) {
    if (out)
        out->clear();
    if (!code)
        return EXPR_ERR_SYNTAX;
    ByteReader r(code, size);
    for (;;) {
        Instr in;
        if (!r.U8(&in.op))
            return EXPR_ERR_SYNTAX;
        switch (in.op) {
        case kOpCall:
            r.U16(&in.function);
            r.U16(&in.argCount);
            if (IsSummaryFunction(in.function))
                r.U16(&in.sumOffset);
            break;
        case kOpNumber:
            r.Double(&in.number);
            break;
        case kOpText:
        case kOpNumPicture:
        case kOpDatePicture: {
            uint8_t n = 0;
            r.U8(&n);
            const uint8_t *t = r.View(n);
            uint8_t nul = 1;
            r.U8(&nul);
            if (!r.ok() || nul != 0)
                return EXPR_ERR_SYNTAX;
            in.text.assign(t, t + n);
            break;
        }
        case kOpField:
            r.U8(&in.fieldType);
            r.U32(&in.fieldId);
            r.U16(&in.fieldSize);
            break;
        case kOpSkip:
            r.U16(&in.skip);
            break;
        case kOpDate:
        case kOpTime:
            r.U32(&in.value);
            break;
        default:
            break;
        }
        if (!r.ok())
            return EXPR_ERR_SYNTAX;
        if (out)
            out->push_back(std::move(in));
        if (in.op == kOpEnd && r.pos() > 1)
            break;
        if (in.op == kOpEnd) // byte 0 may not be the end
            return EXPR_ERR_SYNTAX;
    }
    if (length)
        *length = static_cast<uint32_t>(r.pos());
    return 0;
}

void EncodeCode(const std::vector<Instr> &in, std::vector<uint8_t> *out) {
    out->clear();
    ByteWriter w(out);
    for (const Instr &i : in) {
        w.U8(i.op);
        switch (i.op) {
        case kOpCall:
            w.U16(i.function);
            w.U16(i.argCount);
            if (IsSummaryFunction(i.function))
                w.U16(i.sumOffset);
            break;
        case kOpNumber:
            w.Double(i.number);
            break;
        case kOpText:
        case kOpNumPicture:
        case kOpDatePicture:
            w.U8(static_cast<uint8_t>(i.text.size()));
            w.Bytes(i.text.data(), i.text.size() > 255 ? 255 : i.text.size());
            w.U8(0);
            break;
        case kOpField:
            w.U8(i.fieldType);
            w.U32(i.fieldId);
            w.U16(i.fieldSize);
            break;
        case kOpSkip:
            w.U16(i.skip);
            break;
        case kOpDate:
        case kOpTime:
            w.U32(i.value);
            break;
        default:
            break;
        }
    }
}

namespace {

// Walks the code as the evaluator (jumpSkips) or the type walk (!jumpSkips)
// does, counting values: every operator must find its operands and the end
// exactly one value.
bool Simulate(const uint8_t *code, uint32_t length, bool jumpSkips) {
    int64_t depth = 0;
    uint32_t pos = 0;
    while (pos < length) {
        uint8_t op = code[pos];
        uint32_t len = InstrLength(code, length, pos);
        if (len == 0)
            return false;
        if (IsBinaryOp(op)) {
            if (depth < 2)
                return false;
            --depth;
            pos += len;
            continue;
        }
        if (IsPushOp(op)) {
            ++depth;
            pos += len;
            continue;
        }
        switch (op) {
        case kOpEnd:
            return depth == 1 && pos + 1 == length;
        case kOpNot:
        case kOpNeg:
            if (depth < 1)
                return false;
            break;
        case kOpCall: {
            uint32_t fn = LoadLE16(code + pos + 1);
            uint32_t argc = LoadLE16(code + pos + 3);
            if (fn >= EXPR_FUNCTION_COUNT)
                return false;
            if (kArgCounts[fn] != -1 && static_cast<uint32_t>(kArgCounts[fn]) != argc)
                return false;
            if ((fn >= 86 && fn <= 105) || fn > 110)
                break; // not evaluated here: the arguments stay
            if (IsSummaryFunction(fn) && jumpSkips) {
                ++depth; // its argument code was skipped
                break;
            }
            if (depth < argc)
                return false;
            depth = depth - argc + 1;
            break;
        }
        case kOpSkip:
            if (jumpSkips) {
                uint32_t n = LoadLE16(code + pos + 1);
                if (n > length - pos - len)
                    return false;
                len += n;
            }
            break;
        default:
            break;
        }
        pos += len;
    }
    return false;
}

} // namespace

int32_t CheckCode(const uint8_t *code, size_t size, uint32_t *length) {
    uint32_t len = 0;
    if (!code || size < 2 || (code[0] != kCaseSensitive && code[0] != kCaseInsensitive))
        return EXPR_ERR_SYNTAX;
    if (DecodeCode(code, size, nullptr, &len) != 0)
        return EXPR_ERR_SYNTAX;
    // A skip must land on an instruction boundary.
    std::vector<uint8_t> boundary(len + 1, 0);
    for (uint32_t pos = 0; pos < len;) {
        boundary[pos] = 1;
        pos += InstrLength(code, len, pos);
    }
    boundary[len] = 1;
    for (uint32_t pos = 0; pos < len;) {
        uint32_t l = InstrLength(code, len, pos);
        if (code[pos] == kOpSkip) {
            uint32_t to = pos + l + LoadLE16(code + pos + 1);
            if (to > len || !boundary[to])
                return EXPR_ERR_SYNTAX;
        }
        pos += l;
    }
    if (!Simulate(code, len, true) || !Simulate(code, len, false))
        return EXPR_ERR_SYNTAX;
    if (length)
        *length = len;
    return 0;
}

} // namespace kx

KSTREXPR_API int32_t exprCheckCode(const uint8_t *code, uint32_t size, uint32_t *codeLength) {
    return kx::CheckCode(code, size, codeLength);
}
