// Coercions of a value-stack entry to another value type, in place. They
// never fail outright: a parse error or no room in the string pool leaves a
// blank value of the target type. A blank value only changes its type.
#include <cmath>
#include <cstring>
#include <string>

#include "misc/exprstate.h"
#include "misc/values.h"
#include "platform/base/check.h"

namespace kx {

namespace {

// The text of an entry as a terminated string (the parsers need one; the
// text may lie in the code, where nothing may be written).
std::string TextOf(const StackValue *sv) { return sv->text ? std::string(sv->text, sv->textLength) : std::string(); }

// Leaves a text entry: the value no longer refers to its pool text.
void DropText(StackValue *sv) {
    if (sv->slot >= 0)
        PoolFreeSlot(sv->slot);
    sv->slot = -1;
    sv->text = nullptr;
    sv->textLength = 0;
}

void Retype(StackValue *sv, int32_t type) {
    if (sv->type == EXPR_TEXT && type != EXPR_TEXT)
        DropText(sv);
    sv->type = type;
}

uint32_t Truncate(double d, double limit) {
    if (std::isnan(d))
        return 0;
    double t = std::trunc(d);
    if (t >= limit)
        t = limit;
    if (t < -2147483648.0)
        t = -2147483648.0;
    return static_cast<uint32_t>(static_cast<int64_t>(t));
}

// Places a produced text in the pool under a new slot. `write` fills at most
// room bytes at the pool's end and returns false on a conversion error.
template <typename W> void ProduceText(StackValue *sv, uint32_t want, bool useWhatIsLeft, W write) {
    sv->type = EXPR_TEXT;
    sv->slot = -1;
    sv->text = nullptr;
    sv->textLength = 0;
    uint32_t room = want;
    if (PoolEnsureRoom(want) != 0) {
        if (!useWhatIsLeft || !PoolReady()) {
            gExprLibrary.poolStatus = EXPR_ERR_FULL;
            sv->blank = 1;
            return;
        }
        room = gExprLibrary.poolCap - gExprLibrary.poolUsed;
        if (room > 32767)
            room = 32767;
        if (room < 2) {
            gExprLibrary.poolStatus = EXPR_ERR_FULL;
            sv->blank = 1;
            return;
        }
    }
    KST_ASSERT(room <= gExprLibrary.poolCap - gExprLibrary.poolUsed); // the room lies inside the pool
    char *at = gExprLibrary.pool + gExprLibrary.poolUsed;
    if (!write(at, room)) {
        sv->blank = 1;
        return;
    }
    int32_t slot = PoolNewSlot();
    if (slot < 0) {
        gExprLibrary.poolStatus = EXPR_ERR_FULL;
        sv->blank = 1;
        return;
    }
    uint32_t len = static_cast<uint32_t>(strnlen(at, room));
    KST_ASSERT(len < room); // a writer ends its text with its zero inside the room
    gExprLibrary.poolUsed += len + 1;
    sv->slot = slot;
    sv->text = at;
    sv->textLength = len;
    sv->blank = 0;
}

} // namespace

StackValue *ToNumber(StackValue *sv) {
    if (sv->type == EXPR_NUMBER)
        return sv;
    if (sv->blank) {
        Retype(sv, EXPR_NUMBER);
        return sv;
    }
    double d = 0;
    switch (sv->type) {
    case EXPR_TEXT: {
        std::string t = TextOf(sv);
        int32_t err = 0;
        d = ParseNumber(t.c_str(), 32, 32, &err);
        sv->blank = err;
        break;
    }
    case EXPR_DATE:
    case EXPR_TIME:
        d = sv->v.u32;
        break;
    case EXPR_BOOL:
        d = sv->v.b ? 1.0 : 0.0;
        break;
    default:
        break;
    }
    Retype(sv, EXPR_NUMBER);
    sv->v.num = d;
    return sv;
}

StackValue *ToDateValue(StackValue *sv) {
    if (sv->type == EXPR_DATE)
        return sv;
    if (sv->blank) {
        Retype(sv, EXPR_DATE);
        return sv;
    }
    uint32_t u = 0;
    switch (sv->type) {
    case EXPR_NUMBER:
        u = Truncate(sv->v.num, 2000000.0);
        break;
    case EXPR_TEXT: {
        std::string t = TextOf(sv);
        int32_t err = 0;
        u = ParseDate(t.c_str(), &err);
        sv->blank = err;
        break;
    }
    case EXPR_TIME:
        u = sv->v.u32;
        break;
    case EXPR_BOOL:
        u = sv->v.b ? 1 : 0;
        break;
    default:
        break;
    }
    Retype(sv, EXPR_DATE);
    sv->v.u32 = u;
    return sv;
}

StackValue *ToTimeValue(StackValue *sv) {
    if (sv->type == EXPR_TIME)
        return sv;
    if (sv->blank) {
        Retype(sv, EXPR_TIME);
        return sv;
    }
    uint32_t u = 0;
    switch (sv->type) {
    case EXPR_NUMBER:
        u = Truncate(sv->v.num, 8639999.0);
        break;
    case EXPR_TEXT: {
        std::string t = TextOf(sv);
        int32_t err = 0;
        u = ParseTime(t.c_str(), &err);
        sv->blank = err;
        break;
    }
    case EXPR_DATE:
        u = sv->v.u32 > 8639999u ? 8639999u : sv->v.u32;
        break;
    case EXPR_BOOL:
        u = sv->v.b ? 1 : 0;
        break;
    default:
        break;
    }
    Retype(sv, EXPR_TIME);
    sv->v.u32 = u;
    return sv;
}

StackValue *ToBool(StackValue *sv) {
    if (sv->type == EXPR_BOOL)
        return sv;
    if (sv->blank) {
        Retype(sv, EXPR_BOOL);
        return sv;
    }
    bool b = false;
    switch (sv->type) {
    case EXPR_NUMBER:
        b = sv->v.num > 1e-10 || sv->v.num < -1e-10;
        break;
    case EXPR_TEXT: {
        std::string t = TextOf(sv);
        b = ParseBool(t.c_str()) != 0;
        break;
    }
    case EXPR_DATE:
    case EXPR_TIME:
        b = sv->v.u32 != 0;
        break;
    default:
        break;
    }
    Retype(sv, EXPR_BOOL);
    sv->v.b = b ? 1 : 0;
    return sv;
}

StackValue *ToText(StackValue *sv) {
    if (sv->type == EXPR_TEXT)
        return sv;
    if (sv->blank) {
        sv->type = EXPR_TEXT;
        sv->slot = -1;
        sv->text = nullptr;
        sv->textLength = 0;
        return sv;
    }
    switch (sv->type) {
    case EXPR_NUMBER: {
        const double d = sv->v.num;
        ProduceText(sv, 129, true, [d](char *at, uint32_t room) {
            FormatNumber(d, static_cast<int32_t>(room), at);
            return true;
        });
        break;
    }
    case EXPR_DATE: {
        const uint32_t u = sv->v.u32;
        ProduceText(sv, 11, false, [u](char *at, uint32_t) {
            int32_t err = 0;
            FormatDate(u, 10, at, &err, 1);
            return err == 0;
        });
        break;
    }
    case EXPR_TIME: {
        const uint32_t u = sv->v.u32;
        // Room for the longest time text: "hh:mm:ss.hh", a space and a
        // suffix of up to eight characters, with its zero.
        ProduceText(sv, 32, false, [u](char *at, uint32_t room) {
            int32_t err = 0;
            FormatTime(u, static_cast<int32_t>(room), 3, at, &err);
            return err == 0;
        });
        break;
    }
    case EXPR_BOOL: {
        const ExprLocale &l = Loc();
        const char *word = sv->v.b ? l.trueText : l.falseText;
        size_t n = strnlen(word, 14);
        ProduceText(sv, static_cast<uint32_t>(n + 1), false, [word, n](char *at, uint32_t) {
            std::memcpy(at, word, n);
            at[n] = 0;
            return true;
        });
        break;
    }
    default:
        break;
    }
    return sv;
}

StackValue *CoerceTo(StackValue *sv, int32_t type) {
    switch (type) {
    case EXPR_NUMBER:
        return ToNumber(sv);
    case EXPR_TEXT:
        return ToText(sv);
    case EXPR_DATE:
        return ToDateValue(sv);
    case EXPR_TIME:
        return ToTimeValue(sv);
    case EXPR_BOOL:
        return ToBool(sv);
    default:
        return sv;
    }
}

} // namespace kx
