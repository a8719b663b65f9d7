// The evaluator: runs ExprCode against one record on the process-wide value
// stack. Field values come from the caller's callback, texts live in the
// string pool or where they lie (in the code, in the callback's storage), and
// nothing is allocated per evaluation.
//
// Stored code may be damaged: every read stays inside the code, and an
// operator without its operands, a call without its arguments or an end with
// other than one value stops the run with -2002 instead of ending the process.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kstrexpr/code.h"
#include "misc/exprcode.h"
#include "misc/exprplat.h"
#include "misc/exprstate.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"

namespace kx {

StackValue *Push(int32_t type) {
    if (!gExprLibrary.stack || gExprLibrary.depth >= kStackEntries) {
        if (gExprLibrary.evalStatus == 0)
            gExprLibrary.evalStatus = EXPR_ERR_STACK;
        return nullptr;
    }
    KST_ASSERT(gExprLibrary.depth >= 0);
    StackValue *sv = &gExprLibrary.stack[gExprLibrary.depth++];
    std::memset(sv, 0, sizeof *sv);
    sv->type = type;
    sv->slot = -1;
    return sv;
}

void ReleaseText(StackValue *sv) {
    if (sv->type == EXPR_TEXT && sv->slot >= 0) {
        PoolFreeSlot(sv->slot);
        sv->slot = -1;
    }
}

void PopRelease() {
    if (gExprLibrary.depth <= 0)
        return;
    KST_ASSERT(gExprLibrary.depth <= kStackEntries);
    ReleaseText(&gExprLibrary.stack[gExprLibrary.depth - 1]);
    --gExprLibrary.depth;
}

namespace {

int32_t Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

int32_t CompareTexts(const StackValue *a, const StackValue *b) {
    if (!gExprLibrary.caseFlag)
        return Sign(
            CompareNoCaseN(a->text, static_cast<int32_t>(a->textLength), b->text, static_cast<int32_t>(b->textLength)));
    // With case: both in the OEM code page, byte by byte, shorter first on a tie.
    char small[2][256];
    std::vector<char> big[2];
    const StackValue *v[2] = {a, b};
    char *t[2];
    for (int i = 0; i < 2; ++i) {
        if (v[i]->textLength < sizeof small[i]) {
            t[i] = small[i];
        } else {
            big[i].resize(v[i]->textLength);
            t[i] = big[i].data();
        }
        if (v[i]->textLength)
            std::memcpy(t[i], v[i]->text, v[i]->textLength);
        ToOemBuffer(t[i], v[i]->textLength);
    }
    uint32_t n = a->textLength < b->textLength ? a->textLength : b->textLength;
    int r = n ? std::memcmp(t[0], t[1], n) : 0;
    if (r != 0)
        return r < 0 ? -1 : 1;
    return a->textLength == b->textLength ? 0 : (a->textLength < b->textLength ? -1 : 1);
}

// Compares two entries of one kind, blanks first.
int32_t CompareSame(const StackValue *a, const StackValue *b, int32_t kind) {
    if (kind == EXPR_BOOL) {
        bool x = !a->blank && a->v.b != 0, y = !b->blank && b->v.b != 0;
        return x == y ? 0 : (x ? 1 : -1);
    }
    if (a->blank || b->blank)
        return a->blank && b->blank ? 0 : (a->blank ? -1 : 1);
    switch (kind) {
    case EXPR_NUMBER:
        return exprNumberOrder(a->v.num, false, b->v.num, false);
    case EXPR_TEXT:
        return CompareTexts(a, b);
    default:
        return a->v.u32 == b->v.u32 ? 0 : (a->v.u32 < b->v.u32 ? -1 : 1);
    }
}

} // namespace

// The comparison of the relational operators, converting operands in place,
// decided by B's type and then A's. Returns -1, 0, 1; an entry of a type the
// stack never carries sets -2002 and compares equal.
int32_t CompareValues(StackValue *a, StackValue *b) {
    switch (b->type) {
    case EXPR_NUMBER:
        if (a->type == EXPR_TEXT) {
            ToText(b);
            return CompareSame(a, b, EXPR_TEXT);
        }
        ToNumber(a);
        return CompareSame(a, b, EXPR_NUMBER);
    case EXPR_TEXT:
        if (a->type == EXPR_TEXT)
            return CompareSame(a, b, EXPR_TEXT);
        if (a->type == EXPR_DATE) {
            ToDateValue(b);
            return CompareSame(a, b, EXPR_DATE);
        }
        if (a->type == EXPR_TIME) {
            ToTimeValue(b);
            return CompareSame(a, b, EXPR_TIME);
        }
        ToText(a);
        return CompareSame(a, b, EXPR_TEXT);
    case EXPR_DATE:
    case EXPR_TIME:
        if (a->type == EXPR_TEXT) {
            CoerceTo(a, b->type);
            return CompareSame(a, b, b->type);
        }
        if (a->type == b->type)
            return CompareSame(a, b, b->type);
        ToNumber(a);
        ToNumber(b);
        return CompareSame(a, b, EXPR_NUMBER);
    case EXPR_BOOL:
        if (a->type == EXPR_TEXT) {
            ToText(b);
            return CompareSame(a, b, EXPR_TEXT);
        }
        if (a->type == EXPR_BOOL)
            return CompareSame(a, b, EXPR_BOOL);
        ToNumber(a);
        ToNumber(b);
        return CompareSame(a, b, EXPR_NUMBER);
    default:
        if (gExprLibrary.evalStatus == 0)
            gExprLibrary.evalStatus = EXPR_ERR_SYNTAX;
        return 0;
    }
}

namespace {

void SetBool(StackValue *sv, bool v) {
    ReleaseText(sv);
    sv->type = EXPR_BOOL;
    sv->blank = 0;
    sv->v.b = v ? 1 : 0;
}

void SetNumber(StackValue *sv, double d) {
    ReleaseText(sv);
    sv->type = EXPR_NUMBER;
    sv->blank = 0;
    sv->v.num = d;
}

// Date and time integer steps: a blank B counts 0, a blank A takes B or -B.
void IntegerStep(StackValue *a, const StackValue *b, int32_t type, bool subtract) {
    int64_t bv = b->blank ? 0 : static_cast<int64_t>(b->v.u32);
    int64_t r;
    if (a->blank)
        r = subtract ? -bv : bv;
    else
        r = subtract ? static_cast<int64_t>(a->v.u32) - bv : static_cast<int64_t>(a->v.u32) + bv;
    if (type == EXPR_TIME) {
        r %= static_cast<int64_t>(EXPR_DAY_TICKS);
        if (r < 0)
            r += EXPR_DAY_TICKS;
    }
    a->type = type;
    a->blank = 0;
    a->v.u32 = static_cast<uint32_t>(r);
}

void NumberStep(StackValue *a, const StackValue *b, bool subtract) {
    double bv = b->blank ? 0.0 : b->v.num;
    double r;
    if (a->blank)
        r = subtract ? -bv : bv;
    else
        r = subtract ? a->v.num - bv : a->v.num + bv;
    SetNumber(a, r);
}

void AddSub(StackValue *a, StackValue *b, bool subtract) {
    if (b->type == EXPR_NUMBER || b->type == EXPR_TEXT || b->type == EXPR_BOOL) {
        ToNumber(b);
        if (a->type == EXPR_DATE || a->type == EXPR_TIME) {
            int32_t t = a->type;
            CoerceTo(b, t);
            IntegerStep(a, b, t, subtract);
        } else {
            ToNumber(a);
            NumberStep(a, b, subtract);
        }
        return;
    }
    const int32_t t = b->type; // date or time
    if (subtract && a->type == t) {
        ToNumber(a);
        ToNumber(b);
        NumberStep(a, b, true);
        return;
    }
    if (a->type != t) {
        ToNumber(a);
        CoerceTo(a, t);
    }
    IntegerStep(a, b, t, subtract);
}

} // namespace

namespace {

// The length of each instruction that its opcode alone gives, 0 for those
// whose length is read from the instruction (InstrLength): the loop below
// takes it from here without a second branch on the opcode.
constexpr std::array<uint8_t, 256> kFixedLengths = [] {
    std::array<uint8_t, 256> t{};
    t.fill(1);
    t[kOpCall] = t[kOpText] = t[kOpNumPicture] = t[kOpDatePicture] = 0;
    t[kOpNumber] = 9;
    t[kOpField] = 8;
    t[kOpSkip] = 3;
    t[kOpDate] = t[kOpTime] = 5;
    return t;
}();

// Runs the instructions of code from `start`. Normally up to the end opcode,
// which pops the result; in argument mode (a summary function's argument)
// up to `stop`, leaving the argument values on the stack: an end opcode, a
// skip marker or a summary call met there is misplaced (-2007).
int32_t Run(const uint8_t *code, size_t size, size_t start, size_t stop, ExprResult *result, FieldValueCallback cb,
            void *summaryArea, void *context, bool argument) {
    if (!code || (!result && !argument))
        return EXPR_ERR_SYNTAX;
    if (!gExprLibrary.stack || !PoolReady())
        return EXPR_ERR_STACK;
    const int32_t entryDepth = gExprLibrary.depth;
    const int32_t outerStatus = gExprLibrary.evalStatus;
    const int32_t outerCase = gExprLibrary.caseFlag;
    void *const outerContext = gExprLibrary.evalContext;
    gExprLibrary.evalStatus = 0;
    gExprLibrary.caseFlag = 0;
    gExprLibrary.evalContext = context;
    auto avail = [&] { return gExprLibrary.depth - entryDepth; };
    auto fail = [&](int32_t st) {
        if (gExprLibrary.evalStatus == 0)
            gExprLibrary.evalStatus = st;
    };

    size_t pos = start;
    bool done = false;
    if (argument)
        gExprLibrary.caseFlag = code[0] == kCaseSensitive ? 1 : 0;
    while (!done && gExprLibrary.evalStatus == 0) {
        // Every operator checks its operands first: the run never pops
        // below the depth it started at.
        KST_ASSERT(avail() >= 0 && gExprLibrary.depth <= kStackEntries);
        if (argument && pos >= stop)
            break;
        uint32_t len = 0;
        if (pos < size) {
            len = kFixedLengths[code[pos]];
            len = len == 0 ? InstrLength(code, size, pos) : len <= size - pos ? len : 0;
        }
        if (len == 0) {
            fail(EXPR_ERR_SYNTAX);
            break;
        }
        const uint8_t *in = code + pos;
        switch (in[0]) {
        case kOpEnd: {
            if (argument) {
                fail(EXPR_ERR_SUMMARY);
                break;
            }
            if (avail() != 1) {
                fail(EXPR_ERR_SYNTAX);
                break;
            }
            StackValue *top = &gExprLibrary.stack[gExprLibrary.depth - 1];
            result->type = top->type;
            result->blank = top->blank ? 1 : 0;
            switch (top->type) {
            case EXPR_NUMBER:
                result->size = 8;
                result->value = &top->v;
                break;
            case EXPR_TEXT:
                result->size = static_cast<int32_t>(top->textLength);
                result->value = top->text;
                break;
            case EXPR_BOOL:
                result->size = 2;
                result->value = &top->v;
                break;
            default:
                result->size = 4;
                result->value = &top->v;
                break;
            }
            if (top->blank)
                result->size = 0;
            done = true;
            break;
        }
        case kOpLt:
        case kOpGt:
        case kOpLe:
        case kOpGe:
        case kOpEq:
        case kOpNe: {
            if (avail() < 2) {
                fail(EXPR_ERR_SYNTAX);
                break;
            }
            StackValue *b = &gExprLibrary.stack[gExprLibrary.depth - 1];
            StackValue *a = &gExprLibrary.stack[gExprLibrary.depth - 2];
            const bool v = exprOrderHolds(in[0], CompareValues(a, b));
            PopRelease();
            SetBool(a, v);
            break;
        }
        case kOpNot: {
            if (avail() < 1) {
                fail(EXPR_ERR_SYNTAX);
                break;
            }
            StackValue *a = ToBool(&gExprLibrary.stack[gExprLibrary.depth - 1]);
            SetBool(a, a->blank ? true : a->v.b == 0);
            break;
        }
        case kOpAnd:
        case kOpOr: {
            if (avail() < 2) {
                fail(EXPR_ERR_SYNTAX);
                break;
            }
            StackValue *b = ToBool(&gExprLibrary.stack[gExprLibrary.depth - 1]);
            StackValue *a = ToBool(&gExprLibrary.stack[gExprLibrary.depth - 2]);
            bool av = a->v.b != 0, bv = b->v.b != 0, r;
            if (in[0] == kOpAnd)
                r = !a->blank && !b->blank && av && bv;
            else if (a->blank && b->blank)
                r = false;
            else if (a->blank)
                r = bv;
            else if (b->blank)
                r = av;
            else
                r = av || bv;
            PopRelease();
            SetBool(a, r);
            break;
        }
        case kOpAdd:
        case kOpSub:
        case kOpMul:
        case kOpDiv: {
            if (avail() < 2) {
                fail(EXPR_ERR_SYNTAX);
                break;
            }
            StackValue *b = &gExprLibrary.stack[gExprLibrary.depth - 1];
            StackValue *a = &gExprLibrary.stack[gExprLibrary.depth - 2];
            if (in[0] == kOpAdd || in[0] == kOpSub) {
                AddSub(a, b, in[0] == kOpSub);
            } else {
                ToNumber(a);
                ToNumber(b);
                if (in[0] == kOpMul) {
                    SetNumber(a, (a->blank || b->blank) ? 0.0 : a->v.num * b->v.num);
                } else if (b->blank || b->v.num == 0.0) {
                    a->type = EXPR_NUMBER;
                    a->blank = 1;
                } else {
                    SetNumber(a, a->blank ? 0.0 : a->v.num / b->v.num);
                }
            }
            PopRelease();
            break;
        }
        case kOpNeg: {
            if (avail() < 1) {
                fail(EXPR_ERR_SYNTAX);
                break;
            }
            StackValue *a = ToNumber(&gExprLibrary.stack[gExprLibrary.depth - 1]);
            SetNumber(a, a->blank ? 0.0 : -a->v.num);
            break;
        }
        case kOpCall: {
            const int32_t fn = LoadLE16(in + 1);
            const int32_t argc = LoadLE16(in + 3);
            if (IsSummaryFunction(static_cast<uint32_t>(fn))) {
                if (argument) {
                    fail(EXPR_ERR_SUMMARY);
                    break;
                }
                if (!gSummaryResult) {
                    fail(EXPR_ERR_NOTOFFERED);
                    break;
                }
                if (!summaryArea) {
                    fail(EXPR_ERR_NOSUMMARY);
                    break;
                }
                const int32_t before = gExprLibrary.depth;
                gSummaryResult(fn, static_cast<const uint8_t *>(summaryArea) + LoadLE16(in + 5));
                if (gExprLibrary.evalStatus == 0 && gExprLibrary.depth != before + 1)
                    fail(EXPR_ERR_SYNTAX);
                break;
            }
            if (fn >= EXPR_FUNCTION_COUNT || argc > avail() || (kArgCounts[fn] != -1 && kArgCounts[fn] != argc)) {
                fail(EXPR_ERR_SYNTAX);
                break;
            }
            const int32_t before = gExprLibrary.depth;
            if (!CallFunction(fn, argc, context)) {
                fail(EXPR_ERR_NOTOFFERED);
                break;
            }
            const bool local = !((fn >= 86 && fn <= 105) || fn > 110);
            if (gExprLibrary.evalStatus == 0 && local && gExprLibrary.depth != before - argc + 1)
                fail(EXPR_ERR_SYNTAX);
            break;
        }
        case kOpNumber: {
            StackValue *sv = Push(EXPR_NUMBER);
            if (sv)
                sv->v.num = LoadLEDouble(in + 1);
            break;
        }
        case kOpText:
        case kOpNumPicture:
        case kOpDatePicture: {
            StackValue *sv = Push(EXPR_TEXT);
            if (sv) {
                sv->text = reinterpret_cast<const char *>(in + 2);
                sv->textLength = in[1];
                sv->blank = in[1] == 0;
            }
            break;
        }
        case kOpField: {
            const int32_t type = in[1];
            const uint32_t id = LoadLE32(in + 2);
            const uint32_t fsize = LoadLE16(in + 6);
            if (type > EXPR_BOOL || type < 0) {
                fail(EXPR_ERR_FIELD);
                break;
            }
            StackValue *sv = Push(type == EXPR_LONGTEXT ? EXPR_TEXT : type);
            if (!sv)
                break;
            const int32_t idx = gExprLibrary.depth - 1;
            int32_t blank = 0;
            int32_t r;
            const uint32_t compactions = gExprLibrary.compactions;
            if (type == EXPR_TEXT) {
                int32_t slot = -1;
                if (PoolEnsureRoom(fsize + 1) != 0 || (slot = PoolNewSlot()) < 0) {
                    sv->blank = 1;
                    fail(EXPR_ERR_FULL);
                    break;
                }
                char *buf = gExprLibrary.pool + gExprLibrary.poolUsed;
                std::memset(buf, 'A', fsize);
                buf[fsize] = 0;
                gExprLibrary.poolUsed += fsize + 1;
                sv->slot = slot;
                sv->text = buf;
                char *given = buf;
                void *vp = &given;
                r = cb ? cb(id, reinterpret_cast<void **>(vp), &blank, context) : -1;
                sv = &gExprLibrary.stack[idx];
                if (gExprLibrary.compactions != compactions)
                    RepointStackTexts();
                const char *own = PoolSlotText(slot);
                if (given != buf || !own) {
                    PoolFreeSlot(slot);
                    sv->slot = -1;
                    sv->text = given ? given : "";
                    sv->textLength = static_cast<uint32_t>(std::strlen(sv->text));
                } else {
                    sv->text = own;
                    sv->textLength = static_cast<uint32_t>(strnlen(own, fsize));
                }
                if (sv->textLength == 0)
                    blank = 1;
            } else if (type == EXPR_LONGTEXT) {
                ExprLongText lt{nullptr, 0};
                void *vp = &lt;
                r = cb ? cb(id, &vp, &blank, context) : -1;
                sv = &gExprLibrary.stack[idx];
                if (r == 0 && lt.length > 65535) {
                    fail(EXPR_ERR_FIELD);
                    break;
                }
                if (lt.length && lt.text && lt.text[lt.length - 1] == 0)
                    --lt.length;
                if (!lt.text)
                    lt.length = 0;
                sv->text = lt.text ? lt.text : "";
                sv->textLength = lt.length;
                if (lt.length == 0)
                    blank = 1;
            } else {
                void *vp = &sv->v;
                r = cb ? cb(id, &vp, &blank, context) : -1;
                sv = &gExprLibrary.stack[idx];
                if (gExprLibrary.compactions != compactions)
                    RepointStackTexts();
            }
            sv->blank = blank ? 1 : 0;
            if (r != 0)
                fail(EXPR_ERR_FIELD);
            break;
        }
        case kOpSkip: {
            if (argument) {
                fail(EXPR_ERR_SUMMARY);
                break;
            }
            size_t n = LoadLE16(in + 1);
            if (n > size - pos - len) {
                fail(EXPR_ERR_SYNTAX);
                break;
            }
            len += static_cast<uint32_t>(n);
            break;
        }
        case kOpDate:
        case kOpTime: {
            StackValue *sv = Push(in[0] == kOpDate ? EXPR_DATE : EXPR_TIME);
            if (sv)
                sv->v.u32 = LoadLE32(in + 1);
            break;
        }
        case kCaseSensitive:
            gExprLibrary.caseFlag = 1;
            break;
        default:
            break; // 18, 19, 20, 25 and unknown opcodes: nothing
        }
        if (!done)
            pos += len;
    }
    int32_t status = gExprLibrary.evalStatus;
    // Pop what this run pushed. The result entry's value stays readable: the
    // stack array is not cleared, and a text result's slot is given up. An
    // argument run that succeeded leaves its values for the caller.
    if (!argument || status != 0)
        while (gExprLibrary.depth > entryDepth)
            PopRelease();
    gExprLibrary.evalStatus = outerStatus;
    gExprLibrary.caseFlag = outerCase;
    gExprLibrary.evalContext = outerContext;
    return status;
}

} // namespace

int32_t Evaluate(const uint8_t *code, size_t size, ExprResult *result, FieldValueCallback cb, void *summaryArea,
                 void *context) {
    return Run(code, size, 0, size, result, cb, summaryArea, context, false);
}

int32_t EvaluateArgument(const uint8_t *code, size_t size, size_t from, size_t to, FieldValueCallback cb,
                         void *context) {
    return Run(code, size, from, to, nullptr, cb, nullptr, context, true);
}

} // namespace kx

KSTREXPR_API int32_t exprEval(const uint8_t *code, ExprResult *result, FieldValueCallback fieldCallback,
                              void *summaryArea, void *context) {
    // The caller's code carries no size: it ends with its end opcode. Stored
    // code is checked once with exprCheckCode when it is read.
    return kx::Evaluate(code, static_cast<size_t>(-1) / 2, result, fieldCallback, summaryArea, context);
}
