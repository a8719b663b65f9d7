// ExprCode decoding, encoding and checking (see exprcode.h).
#include "misc/exprcode.h"

#include <span>

#include "misc/exprstate.h"
#include "platform/base/byteio.h"

namespace kx {

bool IsSummaryFunction(uint32_t fn) { return fn < EXPR_FUNCTION_COUNT && kSummarySizes[fn] != 0; }

namespace {

// The operands of an instruction, in their stored order: this table is the
// one place that knows the operand layout; InstrLength, DecodeCode and
// EncodeCode each walk it.
enum class Part : uint8_t {
    Function,  // u16
    ArgCount,  // u16
    SumOffset, // u16, only after the number of a summary function
    Number,    // f64
    Text,      // u8 n, n bytes, NUL
    FieldType, // u8
    FieldId,   // u32
    FieldSize, // u16
    Skip,      // u16
    Value,     // u32
};

constexpr Part kCallParts[] = {Part::Function, Part::ArgCount, Part::SumOffset};
constexpr Part kNumberParts[] = {Part::Number};
constexpr Part kTextParts[] = {Part::Text};
constexpr Part kFieldParts[] = {Part::FieldType, Part::FieldId, Part::FieldSize};
constexpr Part kSkipParts[] = {Part::Skip};
constexpr Part kValueParts[] = {Part::Value};

std::span<const Part> PartsOf(uint8_t op) {
    switch (op) {
    case kOpCall:
        return kCallParts;
    case kOpNumber:
        return kNumberParts;
    case kOpText:
    case kOpNumPicture:
    case kOpDatePicture:
        return kTextParts;
    case kOpField:
        return kFieldParts;
    case kOpSkip:
        return kSkipParts;
    case kOpDate:
    case kOpTime:
        return kValueParts;
    default:
        return {};
    }
}

// The stored size of a part of fixed size (Text and SumOffset depend on the
// bytes: see InstrLength).
constexpr uint32_t FixedPartSize(Part p) {
    switch (p) {
    case Part::FieldType:
        return 1;
    case Part::FieldId:
    case Part::Value:
        return 4;
    case Part::Number:
        return 8;
    default:
        return 2;
    }
}

} // namespace

uint32_t InstrLength(const uint8_t *code, size_t size, size_t pos) {
    if (pos >= size)
        return 0;
    const size_t avail = size - pos;
    size_t len = 1;
    for (const Part p : PartsOf(code[pos])) {
        if (p == Part::Text) {
            if (avail < len + 1)
                return 0;
            len += code[pos + len] + 2u;
            if (len <= avail && code[pos + len - 1] != 0)
                return 0;
            continue;
        }
        if (p == Part::SumOffset) {
            // The function number stands right after the opcode.
            if (avail < 3)
                return 0;
            if (!IsSummaryFunction(LoadLE16(code + pos + 1)))
                continue;
        }
        len += FixedPartSize(p);
    }
    return len <= avail ? static_cast<uint32_t>(len) : 0;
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
        for (const Part p : PartsOf(in.op)) {
            switch (p) {
            case Part::Function:
                r.U16(&in.function);
                break;
            case Part::ArgCount:
                r.U16(&in.argCount);
                break;
            case Part::SumOffset:
                if (IsSummaryFunction(in.function))
                    r.U16(&in.sumOffset);
                break;
            case Part::Number:
                r.Double(&in.number);
                break;
            case Part::Text: {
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
            case Part::FieldType:
                r.U8(&in.fieldType);
                break;
            case Part::FieldId:
                r.U32(&in.fieldId);
                break;
            case Part::FieldSize:
                r.U16(&in.fieldSize);
                break;
            case Part::Skip:
                r.U16(&in.skip);
                break;
            case Part::Value:
                r.U32(&in.value);
                break;
            }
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
        for (const Part p : PartsOf(i.op)) {
            switch (p) {
            case Part::Function:
                w.U16(i.function);
                break;
            case Part::ArgCount:
                w.U16(i.argCount);
                break;
            case Part::SumOffset:
                if (IsSummaryFunction(i.function))
                    w.U16(i.sumOffset);
                break;
            case Part::Number:
                w.Double(i.number);
                break;
            case Part::Text:
                w.U8(static_cast<uint8_t>(i.text.size()));
                w.Bytes(i.text.data(), i.text.size() > 255 ? 255 : i.text.size());
                w.U8(0);
                break;
            case Part::FieldType:
                w.U8(i.fieldType);
                break;
            case Part::FieldId:
                w.U32(i.fieldId);
                break;
            case Part::FieldSize:
                w.U16(i.fieldSize);
                break;
            case Part::Skip:
                w.U16(i.skip);
                break;
            case Part::Value:
                w.U32(i.value);
                break;
            }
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
