// Conversions between values (convert.h).
#include "outside/zscript/convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "outside/zscript/datetime.h"
#include "zscript/engine.h"

namespace zs {

double RoundHalfEven(double d) {
    double r = std::nearbyint(d); // the default rounding mode rounds halves to even
    return r;
}

bool ParseNumber(std::string_view text, bool whole, double *out) {
    size_t i = 0;
    auto blank = [&](size_t at) { return at < text.size() && (text[at] == ' ' || text[at] == '\t'); };
    while (blank(i))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        *out = 0;
        return !whole;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t p = i + 1;
        if (p < text.size() && (text[p] == '+' || text[p] == '-'))
            ++p;
        if (p < text.size() && text[p] >= '0' && text[p] <= '9') {
            while (p < text.size() && text[p] >= '0' && text[p] <= '9')
                ++p;
            i = p;
        }
    }
    std::string number(text.substr(start, i - start));
    double d = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(d))
        return false;
    while (blank(i))
        ++i;
    if (whole && i != text.size())
        return false;
    *out = d;
    return true;
}

std::string FormatNumber(double d) {
    if (d == 0)
        return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", d);
    return buf;
}

std::string FormatDate(double date) {
    CivilDate c = CivilOf(date);
    char buf[48];
    bool has_date = std::trunc(date) != 0;
    bool has_time = c.hour || c.minute || c.second;
    if (has_date && has_time)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                      c.second);
    else if (has_time)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

int32_t ToDouble(const Value &v, double *out) {
    switch (v.type) {
    case ZS_TYPE_EMPTY:
    case ZS_TYPE_OMITTED:
        *out = 0;
        return 0;
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_BOOLEAN:
        *out = v.i;
        return 0;
    case ZS_TYPE_LONG:
    case ZS_TYPE_CONSTANT:
    case ZS_TYPE_ERROR:
        *out = v.l;
        return 0;
    case ZS_TYPE_SINGLE:
        *out = v.f;
        return 0;
    case ZS_TYPE_DOUBLE:
    case ZS_TYPE_DATE:
        *out = v.d;
        return 0;
    case ZS_TYPE_STRING:
        return ParseNumber(View(v.s), true, out) ? 0 : ZS_ERR_TYPE_MISMATCH;
    case ZS_TYPE_NULL:
        return ZS_ERR_INVALID_NULL;
    default:
        return ZS_ERR_TYPE_MISMATCH;
    }
}

int32_t ToLong(const Value &v, int32_t *out) {
    if (v.type == ZS_TYPE_LONG || v.type == ZS_TYPE_CONSTANT) {
        *out = v.l;
        return 0;
    }
    double d = 0;
    if (int32_t e = ToDouble(v, &d))
        return e;
    d = RoundHalfEven(d);
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        return ZS_ERR_OVERFLOW;
    *out = static_cast<int32_t>(d);
    return 0;
}

int32_t ToInteger(const Value &v, int16_t *out) {
    int32_t l = 0;
    if (int32_t e = ToLong(v, &l))
        return e;
    if (l < -32768 || l > 32767)
        return ZS_ERR_OVERFLOW;
    *out = static_cast<int16_t>(l);
    return 0;
}

int32_t ToTruth(const Value &v, bool *out) {
    if (v.type == ZS_TYPE_STRING) {
        std::string_view t = View(v.s);
        if (t.size() == 4 && (t == "True" || t == "TRUE" || t == "true")) {
            *out = true;
            return 0;
        }
        if (t.size() == 5 && (t == "False" || t == "FALSE" || t == "false")) {
            *out = false;
            return 0;
        }
    }
    double d = 0;
    if (int32_t e = ToDouble(v, &d))
        return e;
    *out = d != 0;
    return 0;
}

int32_t ToStdString(const Value &v, std::string *out) {
    switch (v.type) {
    case ZS_TYPE_EMPTY:
    case ZS_TYPE_OMITTED:
        out->clear();
        return 0;
    case ZS_TYPE_STRING:
    case ZS_TYPE_CONSTANT_NAME:
        out->assign(View(v.s));
        return 0;
    case ZS_TYPE_BOOLEAN:
        *out = v.i ? "True" : "False";
        return 0;
    case ZS_TYPE_DATE:
        *out = FormatDate(v.d);
        return 0;
    case ZS_TYPE_SINGLE: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v.f));
        *out = v.f == 0 ? "0" : buf;
        return 0;
    }
    case ZS_TYPE_NULL:
        return ZS_ERR_INVALID_NULL;
    default: {
        double d = 0;
        if (int32_t e = ToDouble(v, &d))
            return e;
        *out = FormatNumber(d);
        return 0;
    }
    }
}

int32_t ToText(const Value &v, uint32_t limit, Value *out) {
    if (v.type == ZS_TYPE_STRING) {
        *out = v;
        return 0;
    }
    std::string s;
    if (int32_t e = ToStdString(v, &s))
        return e;
    ZsString *z = NewString(s.data(), static_cast<uint32_t>(s.size()), limit);
    if (!z)
        return ZS_ERR_STRING_TOO_LONG;
    *out = Value::AdoptString(z);
    return 0;
}

int32_t Coerce(uint16_t type, uint32_t limit, Value *v) {
    if (v->type == type)
        return 0;
    switch (type) {
    case 0:
    case ZS_TYPE_VARIANT:
        if (v->type == ZS_TYPE_OMITTED)
            *v = Value();
        return 0;
    case ZS_TYPE_INTEGER: {
        int16_t i = 0;
        if (int32_t e = ToInteger(*v, &i))
            return e;
        *v = Value::Integer(i);
        return 0;
    }
    case ZS_TYPE_BOOLEAN: {
        bool b = false;
        if (int32_t e = ToTruth(*v, &b))
            return e;
        *v = Value::Boolean(b);
        return 0;
    }
    case ZS_TYPE_LONG: {
        int32_t l = 0;
        if (int32_t e = ToLong(*v, &l))
            return e;
        *v = Value::Long(l);
        return 0;
    }
    case ZS_TYPE_SINGLE:
    case ZS_TYPE_DOUBLE:
    case ZS_TYPE_DATE: {
        double d = 0;
        if (int32_t e = ToDouble(*v, &d))
            return e;
        if (type == ZS_TYPE_SINGLE) {
            if (std::fabs(d) > 3.402823466e38)
                return ZS_ERR_OVERFLOW;
            *v = Value::Single(static_cast<float>(d));
        } else if (type == ZS_TYPE_DATE) {
            if (!DateInRange(d))
                return ZS_ERR_OVERFLOW;
            *v = Value::Date(d);
        } else {
            *v = Value::Double(d);
        }
        return 0;
    }
    case ZS_TYPE_STRING: {
        Value s;
        if (int32_t e = ToText(*v, limit, &s))
            return e;
        *v = static_cast<Value &&>(s);
        return 0;
    }
    case ZS_TYPE_OBJECT:
        return v->IsObject() ? 0 : ZS_ERR_TYPE_MISMATCH;
    default:
        return ZS_ERR_TYPE_MISMATCH;
    }
}

int32_t ToCell(const Value &v, ZsValue *out) {
    std::memset(out, 0, sizeof *out);
    switch (v.type) {
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_BOOLEAN:
        out->value.integer = v.i;
        break;
    case ZS_TYPE_LONG:
    case ZS_TYPE_CONSTANT:
    case ZS_TYPE_ERROR:
        out->value.long_value = v.l;
        break;
    case ZS_TYPE_SINGLE:
        out->value.single = v.f;
        break;
    case ZS_TYPE_DOUBLE:
    case ZS_TYPE_DATE:
        out->value.number = v.d;
        break;
    case ZS_TYPE_STRING:
    case ZS_TYPE_CONSTANT_NAME:
        ZsStringAddRef(v.s);
        out->value.text = v.s;
        break;
    case ZS_TYPE_OBJECT:
        out->value.object = v.o ? v.o->object : nullptr;
        out->class_id = v.o ? v.o->class_id : nullptr;
        break;
    case ZS_TYPE_EMPTY:
    case ZS_TYPE_NULL:
    case ZS_TYPE_OMITTED:
        break;
    default:
        if (!v.IsArray())
            return ZS_ERR_TYPE_MISMATCH;
        ZsArrayAddRef(v.a);
        out->value.array = v.a;
        break;
    }
    out->type = v.type;
    return 0;
}

int32_t FromPlainCell(const ZsValue &cell, Value *out) {
    uint16_t t = cell.type;
    if (t & ZS_TYPE_BYREF) {
        if (!cell.value.target)
            return ZS_ERR_TYPE_MISMATCH;
        return FromPlainCell(*cell.value.target, out);
    }
    if ((t & 0xFF) == ZS_TYPE_OMITTED && !(t & ZS_TYPE_ARRAY)) {
        *out = Value::Missing();
        return 0;
    }
    switch (t) {
    case ZS_TYPE_EMPTY:
        *out = Value();
        return 0;
    case ZS_TYPE_NULL:
        *out = Value::Null();
        return 0;
    case ZS_TYPE_INTEGER:
        *out = Value::Integer(cell.value.integer);
        return 0;
    case ZS_TYPE_BOOLEAN:
        *out = Value::Boolean(cell.value.integer != 0);
        return 0;
    case ZS_TYPE_LONG:
    case ZS_TYPE_CONSTANT:
    case ZS_TYPE_ERROR:
        *out = Value::Long(cell.value.long_value);
        return 0;
    case ZS_TYPE_SINGLE:
        *out = Value::Single(cell.value.single);
        return 0;
    case ZS_TYPE_DOUBLE:
        *out = Value::Double(cell.value.number);
        return 0;
    case ZS_TYPE_DATE:
        *out = Value::Date(cell.value.number);
        return 0;
    case ZS_TYPE_STRING:
    case ZS_TYPE_CONSTANT_NAME: {
        ZsString *s = cell.value.text;
        if (!s)
            s = EmptyString();
        else
            ZsStringAddRef(s);
        if (!s)
            return ZS_ERR_OUT_OF_MEMORY;
        *out = Value::AdoptString(s);
        return 0;
    }
    default:
        if ((t & ZS_TYPE_ARRAY) && cell.value.array) {
            ZsArrayAddRef(cell.value.array);
            *out = Value::AdoptArray(cell.value.array);
            return 0;
        }
        return ZS_ERR_TYPE_MISMATCH;
    }
}

} // namespace zs
