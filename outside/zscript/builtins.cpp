// The built-in functions and statements, and the Err object.
#include "outside/zscript/builtins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "outside/zscript/convert.h"
#include "outside/zscript/datetime.h"
#include "outside/zscript/format.h"
#include "outside/zscript/interp.h"
#include "platform/base/lstr.h"
#include "platform/kernel/time.h"

namespace zs {

namespace {

constexpr BuiltinInfo kBuiltins[] = {
    {"MSGBOX", kBiMsgBox, 1, 3},
    {"MESSAGEBOX", kBiMsgBox, 1, 3},
    {"INPUTBOX", kBiInputBox, 1, 5},
    {"BEEP", kBiBeep, 0, 0},
    {"DOEVENTS", kBiDoEvents, 0, 0},
    {"SENDKEYS", kBiSendKeys, 1, 2},
    {"LEN", kBiLen, 1, 1},
    {"LEFT", kBiLeft, 2, 2},
    {"MID", kBiMid, 2, 3},
    {"RIGHT", kBiRight, 2, 2},
    {"INSTR", kBiInStr, 2, 3},
    {"UCASE", kBiUCase, 1, 1},
    {"LCASE", kBiLCase, 1, 1},
    {"TRIM", kBiTrim, 1, 1},
    {"STR", kBiStr, 1, 1},
    {"VAL", kBiVal, 1, 1},
    {"CSTR", kBiCStr, 1, 1},
    {"CINT", kBiCInt, 1, 1},
    {"CLNG", kBiCLng, 1, 1},
    {"CDBL", kBiCDbl, 1, 1},
    {"INT", kBiInt, 1, 1},
    {"FIX", kBiFix, 1, 1},
    {"ABS", kBiAbs, 1, 1},
    {"SQR", kBiSqr, 1, 1},
    {"CHR", kBiChr, 1, 1},
    {"ASC", kBiAsc, 1, 1},
    {"FORMAT", kBiFormat, 1, 2},
    {"NOW", kBiNow, 0, 0},
    {"DATE", kBiDate, 0, 0},
    {"DATESERIAL", kBiDateSerial, 3, 3},
    {"TIMESERIAL", kBiTimeSerial, 3, 3},
    {"YEAR", kBiYear, 1, 1},
    {"MONTH", kBiMonth, 1, 1},
    {"DAY", kBiDay, 1, 1},
    {"ERR", kBiErr, 0, 0},
};

// Characters of a text, 1-based and cut to its length, as Left, Mid and
// Right count them.
std::string_view Cut(std::string_view s, int64_t start, int64_t length) {
    if (start < 1)
        start = 1;
    if (start > static_cast<int64_t>(s.size()))
        return std::string_view();
    size_t from = static_cast<size_t>(start - 1);
    size_t n = static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(s.size() - from)));
    return s.substr(from, n);
}

// Int and Fix keep a whole number's type; other numbers become Doubles.
int32_t WholePart(const Value &v, bool floor_it, Value *out) {
    if (v.type == ZS_TYPE_INTEGER || v.type == ZS_TYPE_LONG || v.type == ZS_TYPE_BOOLEAN) {
        *out = v;
        return 0;
    }
    double d = 0;
    if (int32_t e = ToDouble(v, &d))
        return e;
    double r = floor_it ? std::floor(d) : std::trunc(d);
    *out = v.type == ZS_TYPE_SINGLE ? Value::Single(static_cast<float>(r))
           : v.type == ZS_TYPE_DATE ? Value::Date(r)
                                    : Value::Double(r);
    return 0;
}

// The first place at or after from where needle stands in hay, or npos; in
// time linear in their lengths, whatever the texts.
size_t Find(std::string_view hay, std::string_view needle, size_t from) {
    if (needle.empty())
        return from <= hay.size() ? from : std::string_view::npos;
    std::vector<size_t> fail(needle.size(), 0);
    for (size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k])
            k = fail[k - 1];
        if (needle[i] == needle[k])
            ++k;
        fail[i] = k;
    }
    for (size_t i = from, k = 0; i < hay.size(); ++i) {
        while (k > 0 && hay[i] != needle[k])
            k = fail[k - 1];
        if (hay[i] == needle[k] && ++k == needle.size())
            return i + 1 - needle.size();
    }
    return std::string_view::npos;
}

double Today(bool with_time) {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    double d = DayNumber(t.wYear, t.wMonth, t.wDay);
    if (with_time)
        d += DayFraction(t.wHour, t.wMinute, t.wSecond);
    return d;
}

} // namespace

const BuiltinInfo *FindBuiltin(std::string_view upper) {
    for (const BuiltinInfo &b : kBuiltins) {
        if (upper == b.name)
            return &b;
    }
    return nullptr;
}

const BuiltinInfo &BuiltinAt(int32_t id) {
    for (const BuiltinInfo &b : kBuiltins) {
        if (b.id == id)
            return b;
    }
    return kBuiltins[0];
}

int32_t Engine::MessageBox(const Value *args, size_t count, Value *out) {
    Value text, caption;
    int32_t style = 0;
    if (int32_t e = ToText(args[0], limits_.string_bytes, &text))
        return Raise(e);
    if (count > 1 && args[1].type != ZS_TYPE_OMITTED) {
        if (int32_t e = ToLong(args[1], &style))
            return Raise(e);
    }
    if (count > 2 && args[2].type != ZS_TYPE_OMITTED) {
        if (int32_t e = ToText(args[2], limits_.string_bytes, &caption))
            return Raise(e);
    }
    ZsMessageBoxRequest rec{};
    rec.text = text.s;
    rec.caption = caption.IsString() ? caption.s : nullptr;
    rec.style = static_cast<uint16_t>(style);
    if (int32_t e = Request(ZS_REQ_MESSAGE_BOX, 0, &rec))
        return e;
    *out = Value::Integer(rec.answer);
    return 0;
}

int32_t Engine::InputBox(const Value *args, size_t count, Value *out) {
    Value texts[3];
    int16_t where[2] = {-1, -1};
    for (size_t i = 0; i < count && i < 3; ++i) {
        if (args[i].type == ZS_TYPE_OMITTED)
            continue;
        if (int32_t e = ToText(args[i], limits_.string_bytes, &texts[i]))
            return Raise(e);
    }
    for (size_t i = 3; i < count; ++i) {
        if (args[i].type == ZS_TYPE_OMITTED)
            continue;
        if (int32_t e = ToInteger(args[i], &where[i - 3]))
            return Raise(e);
    }
    ZsInputBoxRequest rec{};
    rec.prompt = texts[0].s;
    rec.title = texts[1].IsString() ? texts[1].s : nullptr;
    rec.default_text = texts[2].IsString() ? texts[2].s : nullptr;
    rec.x = where[0];
    rec.y = where[1];
    if (int32_t e = Request(ZS_REQ_INPUT_BOX, 0, &rec)) {
        ZsStringRelease(rec.result);
        return e;
    }
    ZsString *s = rec.result ? rec.result : EmptyString();
    if (!s)
        return Raise(ZS_ERR_OUT_OF_MEMORY);
    *out = Value::AdoptString(s);
    return 0;
}

int32_t Engine::CallBuiltin(Frame &f, int32_t id, const std::vector<Expr *> &args, Value *out) {
    const BuiltinInfo &info = BuiltinAt(id);
    if (args.size() > info.max_args)
        return Raise(ZS_ERR_WRONG_ARGUMENTS);
    Value v[5];
    size_t n = args.size();
    for (size_t i = 0; i < n; ++i) {
        if (int32_t e = Eval(f, args[i], &v[i]))
            return e;
    }
    for (size_t i = 0; i < info.min_args; ++i) {
        if (i >= n || v[i].type == ZS_TYPE_OMITTED)
            return Raise(ZS_ERR_ARGUMENT_NOT_OPTIONAL);
    }
    uint32_t limit = limits_.string_bytes;
    auto text_result = [&](std::string_view s) -> int32_t {
        ZsString *z = NewString(s.data(), static_cast<uint32_t>(s.size()), limit);
        if (!z)
            return Raise(ZS_ERR_STRING_TOO_LONG);
        *out = Value::AdoptString(z);
        return 0;
    };
    // The text functions give Null for Null.
    bool null_in = n > 0 && v[0].type == ZS_TYPE_NULL;
    std::string s;
    switch (id) {
    case kBiMsgBox:
        return MessageBox(v, n, out);
    case kBiInputBox:
        return InputBox(v, n, out);
    case kBiBeep:
    case kBiDoEvents:
        *out = id == kBiDoEvents ? Value::Integer(0) : Value();
        return Request(id == kBiBeep ? ZS_REQ_BEEP : ZS_REQ_DO_EVENTS, 0, nullptr);
    case kBiSendKeys: {
        Value keys;
        bool wait = false;
        if (int32_t e = ToText(v[0], limit, &keys))
            return Raise(e);
        if (n > 1 && v[1].type != ZS_TYPE_OMITTED) {
            if (int32_t e = ToTruth(v[1], &wait))
                return Raise(e);
        }
        ZsSendKeysRequest rec{keys.s, static_cast<int16_t>(wait ? -1 : 0)};
        *out = Value();
        return Request(ZS_REQ_SEND_KEYS, 0, &rec);
    }
    case kBiErr:
        *out = Value::Long(err_number_);
        return 0;
    case kBiNow:
    case kBiDate:
        *out = Value::Date(Today(id == kBiNow));
        return 0;
    default:
        break;
    }
    if (null_in && (id == kBiLen || id == kBiLeft || id == kBiMid || id == kBiRight || id == kBiUCase ||
                    id == kBiLCase || id == kBiTrim || id == kBiInt || id == kBiFix || id == kBiAbs)) {
        *out = Value::Null();
        return 0;
    }
    switch (id) {
    case kBiLen:
        if (int32_t e = ToStdString(v[0], &s))
            return Raise(e);
        *out = Value::Long(static_cast<int32_t>(s.size()));
        return 0;
    case kBiLeft:
    case kBiRight:
    case kBiMid: {
        int32_t a = 0, b = INT32_MAX;
        if (int32_t e = ToStdString(v[0], &s))
            return Raise(e);
        if (int32_t e = ToLong(v[1], &a))
            return Raise(e);
        if (id == kBiMid && n > 2 && v[2].type != ZS_TYPE_OMITTED) {
            if (int32_t e = ToLong(v[2], &b))
                return Raise(e);
        }
        if (a < (id == kBiMid ? 1 : 0) || b < 0)
            return Raise(ZS_ERR_INVALID_CALL);
        std::string_view t(s);
        if (id == kBiLeft)
            return text_result(Cut(t, 1, a));
        if (id == kBiRight)
            return text_result(t.substr(t.size() - std::min<size_t>(t.size(), static_cast<size_t>(a))));
        return text_result(Cut(t, a, b));
    }
    case kBiInStr: {
        int32_t start = 1;
        const Value *hay = &v[0];
        const Value *needle = &v[1];
        if (n == 3) {
            if (int32_t e = ToLong(v[0], &start))
                return Raise(e);
            if (start < 1)
                return Raise(ZS_ERR_INVALID_CALL);
            hay = &v[1];
            needle = &v[2];
        }
        if (hay->type == ZS_TYPE_NULL || needle->type == ZS_TYPE_NULL) {
            *out = Value::Null();
            return 0;
        }
        std::string h, k;
        if (int32_t e = ToStdString(*hay, &h))
            return Raise(e);
        if (int32_t e = ToStdString(*needle, &k))
            return Raise(e);
        int32_t at = 0;
        if (static_cast<size_t>(start) <= h.size() + 1) {
            size_t found = Find(h, k, static_cast<size_t>(start - 1));
            at = found == std::string_view::npos ? 0 : static_cast<int32_t>(found + 1);
        }
        *out = Value::Long(at);
        return 0;
    }
    case kBiUCase:
    case kBiLCase:
        if (int32_t e = ToStdString(v[0], &s))
            return Raise(e);
        if (!s.empty()) {
            if (id == kBiUCase)
                CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
            else
                CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
        }
        return text_result(s);
    case kBiTrim: {
        if (int32_t e = ToStdString(v[0], &s))
            return Raise(e);
        size_t b = s.find_first_not_of(' ');
        if (b == std::string::npos)
            return text_result("");
        size_t e = s.find_last_not_of(' ');
        return text_result(std::string_view(s).substr(b, e - b + 1));
    }
    case kBiStr: {
        double d = 0;
        if (int32_t e = ToDouble(v[0], &d))
            return Raise(e);
        if (int32_t e = ToStdString(v[0].IsString() ? Value::Double(d) : v[0], &s))
            return Raise(e);
        return text_result(d >= 0 ? " " + s : s);
    }
    case kBiVal: {
        if (int32_t e = ToStdString(v[0], &s))
            return Raise(e);
        double d = 0;
        ParseNumber(s, false, &d);
        *out = Value::Double(d);
        return 0;
    }
    case kBiCStr:
        if (int32_t e = ToText(v[0], limit, out))
            return Raise(e);
        return 0;
    case kBiCInt:
    case kBiCLng:
    case kBiCDbl: {
        Value r = v[0];
        uint16_t type = id == kBiCInt ? ZS_TYPE_INTEGER : id == kBiCLng ? ZS_TYPE_LONG : ZS_TYPE_DOUBLE;
        if (int32_t e = Coerce(type, limit, &r))
            return Raise(e);
        *out = static_cast<Value &&>(r);
        return 0;
    }
    case kBiInt:
    case kBiFix:
        return Raise(WholePart(v[0], id == kBiInt, out));
    case kBiAbs: {
        if (v[0].type == ZS_TYPE_INTEGER || v[0].type == ZS_TYPE_LONG) {
            int64_t x = v[0].type == ZS_TYPE_INTEGER ? v[0].i : v[0].l;
            x = x < 0 ? -x : x;
            Value r = Value::Long(static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX)));
            if (v[0].type == ZS_TYPE_INTEGER ? x > 32767 : x > INT32_MAX)
                return Raise(ZS_ERR_OVERFLOW);
            *out = v[0].type == ZS_TYPE_INTEGER ? Value::Integer(static_cast<int16_t>(x)) : r;
            return 0;
        }
        double d = 0;
        if (int32_t e = ToDouble(v[0], &d))
            return Raise(e);
        *out = Value::Double(std::fabs(d));
        return 0;
    }
    case kBiSqr: {
        double d = 0;
        if (int32_t e = ToDouble(v[0], &d))
            return Raise(e);
        if (d < 0)
            return Raise(ZS_ERR_INVALID_CALL);
        *out = Value::Double(std::sqrt(d));
        return 0;
    }
    case kBiChr: {
        int32_t c = 0;
        if (int32_t e = ToLong(v[0], &c))
            return Raise(e);
        if (c < 0 || c > 255)
            return Raise(ZS_ERR_INVALID_CALL);
        char ch = static_cast<char>(c);
        return text_result(std::string_view(&ch, 1));
    }
    case kBiAsc:
        if (int32_t e = ToStdString(v[0], &s))
            return Raise(e);
        if (s.empty())
            return Raise(ZS_ERR_INVALID_CALL);
        *out = Value::Integer(static_cast<uint8_t>(s[0]));
        return 0;
    case kBiFormat: {
        std::string pattern;
        if (n > 1 && v[1].type != ZS_TYPE_OMITTED) {
            if (int32_t e = ToStdString(v[1], &pattern))
                return Raise(e);
        }
        if (int32_t e = FormatValue(v[0], pattern, &s))
            return Raise(e);
        return text_result(s);
    }
    case kBiDateSerial:
    case kBiTimeSerial: {
        int32_t p[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            if (int32_t e = ToLong(v[i], &p[i]))
                return Raise(e);
        }
        double d = id == kBiDateSerial ? DayNumber(p[0], p[1], p[2]) : DayFraction(p[0], p[1], p[2]);
        if (!DateInRange(d))
            return Raise(ZS_ERR_INVALID_CALL);
        *out = Value::Date(d);
        return 0;
    }
    case kBiYear:
    case kBiMonth:
    case kBiDay: {
        if (null_in) {
            *out = Value::Null();
            return 0;
        }
        double d = 0;
        if (int32_t e = ToDouble(v[0], &d))
            return Raise(e);
        if (!DateInRange(d))
            return Raise(ZS_ERR_INVALID_CALL);
        CivilDate c = CivilOf(d);
        *out = Value::Integer(static_cast<int16_t>(id == kBiYear ? c.year : id == kBiMonth ? c.month : c.day));
        return 0;
    }
    default:
        return Raise(ZS_ERR_NOT_DEFINED);
    }
}

// Err.Number, Err.Description, Err.Clear and Err.Raise number[, source[,
// description]].
int32_t Engine::ErrMember(Frame &f, const std::string &member, const std::vector<Expr *> &args, Value *out) {
    if (member == "NUMBER" && args.empty()) {
        *out = Value::Long(err_number_);
        return 0;
    }
    if (member == "DESCRIPTION" && args.empty()) {
        ZsString *s =
            NewString(err_description_.data(), static_cast<uint32_t>(err_description_.size()), limits_.string_bytes);
        if (!s)
            return Raise(ZS_ERR_OUT_OF_MEMORY);
        *out = Value::AdoptString(s);
        return 0;
    }
    if (member == "CLEAR" && args.empty()) {
        err_number_ = 0;
        err_description_.clear();
        *out = Value();
        return 0;
    }
    if (member == "RAISE") {
        if (args.empty() || args.size() > 3)
            return Raise(ZS_ERR_WRONG_ARGUMENTS);
        Value number, text;
        if (int32_t e = Eval(f, args[0], &number))
            return e;
        int32_t n = 0;
        if (int32_t e = ToLong(number, &n))
            return Raise(e);
        if (n <= 0)
            return Raise(ZS_ERR_INVALID_CALL);
        std::string description;
        if (args.size() == 3 && args[2]->kind != Ex::kMissing) {
            if (int32_t e = Eval(f, args[2], &text))
                return e;
            if (int32_t e = ToStdString(text, &description))
                return Raise(e);
        }
        return Raise(n, description);
    }
    return Raise(ZS_ERR_NO_MEMBER, "Err has no member " + member);
}

} // namespace zs
