// Result type and byte size of compiled code, without a record: the code is
// walked with the value stack holding a type and a size per entry.
#include <algorithm>

#include "misc/exprcode.h"
#include "misc/exprstate.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"

namespace kx {

namespace {

// Width of an entry where a function turns it into text.
int32_t DisplayWidth(const StackValue &e) {
    switch (e.type) {
    case EXPR_NUMBER:
        return 20;
    case EXPR_TEXT:
        return e.size;
    case EXPR_DATE:
        return 15;
    case EXPR_TIME:
        return 30;
    case EXPR_BOOL:
        return 4;
    default:
        return 0;
    }
}

bool IsTextType(int32_t t) { return t == EXPR_TEXT || t == EXPR_LONGTEXT; }

void Set(StackValue &e, int32_t type, int32_t size) {
    e.type = type;
    e.size = size;
}

// Function rules: args points at the first of n argument entries; the result
// goes into args[0].
void FunctionResult(int32_t fn, StackValue *args, int32_t n) {
    static const int kNumber[] = {0,  1,  2,  3,  4,  5,  6,  10, 12, 14, 15, 16, 18, 19, 21, 22, 26,
                                  28, 29, 32, 33, 34, 36, 37, 38, 41, 42, 45, 46, 47, 48, 49, 50, 51,
                                  52, 57, 59, 60, 62, 63, 66, 67, 68, 71, 72, 73, 74, 75, 76, 77};
    static const int kBool[] = {24, 27, 39, 69, 70, 83, 85, 106, 107, 108};
    static const int kLikeFirst[] = {25, 30, 31, 40, 44, 55, 56, 58, 110, 111};
    StackValue &r = args[0];
    StackValue first = n > 0 ? args[0] : StackValue{};
    auto in = [fn](const int *list, size_t count) { return std::find(list, list + count, fn) != list + count; };
    if (in(kNumber, std::size(kNumber))) {
        Set(r, EXPR_NUMBER, 8);
    } else if (fn == 8) {
        Set(r, EXPR_TEXT, 2);
    } else if (fn == 11 || fn == 54 || fn == 82) {
        Set(r, EXPR_DATE, 4);
    } else if (fn == 53 || fn == 78 || fn == 81) {
        Set(r, EXPR_TIME, 4);
    } else if (fn == 13 || fn == 35) {
        Set(r, EXPR_TEXT, 10);
    } else if (fn == 17 || fn == 84 || fn == 109 || fn == 112) {
        Set(r, EXPR_TEXT, 255);
    } else if (fn == 79) {
        Set(r, EXPR_TEXT, 52);
    } else if (in(kBool, std::size(kBool)) || (fn >= 113 && fn <= 122)) {
        Set(r, EXPR_BOOL, 2);
    } else if (fn == 61 || fn == 64 || fn == 65) {
        const int32_t lastType = n > 0 ? args[n - 1].type : EXPR_NUMBER;
        if (lastType == EXPR_DATE || lastType == EXPR_TIME)
            Set(r, lastType, 4);
        else
            Set(r, EXPR_NUMBER, 8);
    } else if (in(kLikeFirst, std::size(kLikeFirst))) {
        if (!IsTextType(first.type))
            Set(r, EXPR_TEXT, DisplayWidth(first));
    } else if (fn == 9) {
        int32_t sum = 0, before = 0;
        bool longText = false;
        for (int32_t i = 0; i < n; ++i) {
            if (args[i].type == EXPR_LONGTEXT && !longText) {
                longText = true;
                before = sum;
            }
            sum += DisplayWidth(args[i]);
        }
        if (longText)
            Set(r, EXPR_LONGTEXT, 1 + before);
        else
            Set(r, EXPR_TEXT, sum);
    } else if (fn == 7 || fn == 23) {
        const StackValue a = fn == 7 ? args[0] : args[1];
        const StackValue b = fn == 7 ? args[1] : args[2];
        if (b.type == EXPR_LONGTEXT)
            r = b;
        else if (a.type == EXPR_TEXT || (b.type == EXPR_TEXT && a.type != EXPR_LONGTEXT))
            Set(r, EXPR_TEXT, std::max(DisplayWidth(a), DisplayWidth(b)));
        else
            r = a;
    } else if (fn == 20) {
        if (first.type != EXPR_LONGTEXT) {
            int32_t w = DisplayWidth(first);
            Set(r, EXPR_TEXT, w == 0 ? 1 : w * (256 / w) + 1);
        }
    } else if (fn == 43) {
        if (args[0].type == EXPR_LONGTEXT || args[3].type == EXPR_LONGTEXT)
            Set(r, EXPR_LONGTEXT, 4);
        else
            Set(r, EXPR_TEXT, DisplayWidth(args[3]) + DisplayWidth(args[0]) - 1);
    } else if (fn == 80) {
        int32_t w = n >= 2 ? std::max(DisplayWidth(args[n - 2]), DisplayWidth(args[n - 1]))
                           : (n == 1 ? DisplayWidth(args[0]) : 0);
        Set(r, EXPR_TEXT, 24 + w);
    }
    r.slot = -1;
}

} // namespace

int32_t TypeOf(const uint8_t *code, size_t size, int32_t *type, int32_t *typeSize) {
    if (!code || !gExprLibrary.stack)
        return EXPR_ERR_SYNTAX;
    const int32_t entryDepth = gExprLibrary.depth;
    int32_t status = 0;
    auto avail = [&] { return gExprLibrary.depth - entryDepth; };
    auto push = [&](int32_t t, int32_t s) {
        if (gExprLibrary.depth >= kStackEntries) {
            status = EXPR_ERR_STACK;
            return;
        }
        StackValue &e = gExprLibrary.stack[gExprLibrary.depth++];
        e = StackValue{};
        e.slot = -1;
        Set(e, t, s);
    };
    size_t pos = 0;
    bool done = false;
    while (!done && status == 0) {
        // Every operator checks its operands first: the walk never pops
        // below the depth it started at.
        KST_ASSERT(avail() >= 0 && gExprLibrary.depth <= kStackEntries);
        uint32_t len = InstrLength(code, size, pos);
        if (len == 0) {
            status = EXPR_ERR_SYNTAX;
            break;
        }
        const uint8_t *in = code + pos;
        switch (in[0]) {
        case kOpEnd:
            if (avail() < 1) {
                status = EXPR_ERR_SYNTAX;
                break;
            }
            *type = gExprLibrary.stack[gExprLibrary.depth - 1].type;
            *typeSize = gExprLibrary.stack[gExprLibrary.depth - 1].size;
            done = true;
            break;
        case kOpLt:
        case kOpGt:
        case kOpLe:
        case kOpGe:
        case kOpAnd:
        case kOpOr:
        case kOpEq:
        case kOpNe:
        case kOpAdd:
        case kOpSub:
        case kOpMul:
        case kOpDiv: {
            if (avail() < 2) {
                status = EXPR_ERR_SYNTAX;
                break;
            }
            StackValue b = gExprLibrary.stack[--gExprLibrary.depth];
            StackValue &a = gExprLibrary.stack[gExprLibrary.depth - 1];
            if (in[0] == kOpAdd) {
                if (b.type == EXPR_DATE || (b.type != EXPR_TIME && a.type == EXPR_DATE))
                    Set(a, EXPR_DATE, 4);
                else if (b.type == EXPR_TIME || a.type == EXPR_TIME)
                    Set(a, EXPR_TIME, 4);
                else
                    Set(a, EXPR_NUMBER, 8);
            } else if (in[0] == kOpSub) {
                if (b.type == EXPR_DATE)
                    Set(a, a.type == EXPR_DATE ? EXPR_NUMBER : EXPR_DATE, a.type == EXPR_DATE ? 8 : 4);
                else if (b.type == EXPR_TIME)
                    Set(a, a.type == EXPR_TIME ? EXPR_NUMBER : EXPR_TIME, a.type == EXPR_TIME ? 8 : 4);
                else if (a.type == EXPR_DATE || a.type == EXPR_TIME)
                    Set(a, a.type, 4);
                else
                    Set(a, EXPR_NUMBER, 8);
            } else if (in[0] == kOpMul || in[0] == kOpDiv) {
                Set(a, EXPR_NUMBER, 8);
            } else {
                Set(a, EXPR_BOOL, 2);
            }
            break;
        }
        case kOpNot:
        case kOpNeg:
            if (avail() < 1) {
                status = EXPR_ERR_SYNTAX;
                break;
            }
            if (in[0] == kOpNot)
                Set(gExprLibrary.stack[gExprLibrary.depth - 1], EXPR_BOOL, 2);
            else
                Set(gExprLibrary.stack[gExprLibrary.depth - 1], EXPR_NUMBER, 8);
            break;
        case kOpCall: {
            const int32_t fn = LoadLE16(in + 1);
            const int32_t argc = LoadLE16(in + 3);
            if (fn >= EXPR_FUNCTION_COUNT || argc > avail() || (kArgCounts[fn] != -1 && kArgCounts[fn] != argc)) {
                status = EXPR_ERR_SYNTAX;
                break;
            }
            if ((fn >= 86 && fn <= 105) || fn > 110)
                break; // not evaluated locally: the stack stays as it is
            if (argc == 0) {
                push(EXPR_NUMBER, 8);
                if (status == 0)
                    FunctionResult(fn, &gExprLibrary.stack[gExprLibrary.depth - 1], 0);
                break;
            }
            StackValue *args = &gExprLibrary.stack[gExprLibrary.depth - argc];
            FunctionResult(fn, args, argc);
            gExprLibrary.depth -= argc - 1;
            break;
        }
        case kOpNumber:
            push(EXPR_NUMBER, 8);
            break;
        case kOpText:
        case kOpNumPicture:
        case kOpDatePicture:
            push(EXPR_TEXT, in[1] + 1);
            break;
        case kOpField: {
            int32_t t = in[1];
            if (t > 5) {
                status = EXPR_ERR_FIELDTYPE;
                break;
            }
            int32_t s = t == EXPR_NUMBER ? 8 : t == EXPR_TEXT ? LoadLE16(in + 6) : t == EXPR_BOOL ? 2 : 4;
            push(t, s);
            break;
        }
        case kOpDate:
            push(EXPR_DATE, 4);
            break;
        case kOpTime:
            push(EXPR_TIME, 4);
            break;
        default:
            break; // 22 steps over its own 3 bytes only
        }
        pos += len;
    }
    gExprLibrary.depth = entryDepth;
    return status;
}

} // namespace kx

KSTREXPR_API int32_t exprType(const uint8_t *code, int32_t *type, int32_t *size) {
    int32_t t = 0, s = 0;
    int32_t st = kx::TypeOf(code, static_cast<size_t>(-1) / 2, &t, &s);
    if (st == 0) {
        if (type)
            *type = t;
        if (size)
            *size = s;
    }
    return st;
}
