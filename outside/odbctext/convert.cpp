// Conversions between the driver's canonical texts and the caller's C types.
#include <charconv>
#include <cstring>

#include "outside/odbctext/api_private.h"
#include "outside/odbctext/values.h"

namespace odbctext {
namespace {

Result Fail(Diags *diags, const char *state, const std::string &message) {
    diags->push_back({state, message});
    return Result::kError;
}

void Cut(Diags *diags) { diags->push_back({"01004", "Data truncated."}); }

bool IsCharacter(SQLSMALLINT sqlType) {
    return sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR;
}

// A signed or unsigned integer of the C type's width at target.
Result PutInteger(const std::string &text, SQLSMALLINT cType, SQLPOINTER target, SQLLEN *indicator, Diags *diags) {
    Decimal d;
    int64_t n = 0;
    bool dropped = false;
    if (!ParseDecimal(text, &d))
        return Fail(diags, "22005", "The value " + text + " is not a number.");
    if (!DecimalToInt64(d, &n, &dropped))
        return Fail(diags, "22003", "The value " + text + " is out of range.");
    int64_t lo = 0, hi = 0;
    size_t width = 0;
    switch (cType) {
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
        lo = INT16_MIN, hi = INT16_MAX, width = 2;
        break;
    case SQL_C_USHORT:
        lo = 0, hi = UINT16_MAX, width = 2;
        break;
    case SQL_C_LONG:
    case SQL_C_SLONG:
        lo = INT32_MIN, hi = INT32_MAX, width = 4;
        break;
    case SQL_C_ULONG:
        lo = 0, hi = UINT32_MAX, width = 4;
        break;
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
        lo = INT8_MIN, hi = INT8_MAX, width = 1;
        break;
    case SQL_C_UTINYINT:
        lo = 0, hi = UINT8_MAX, width = 1;
        break;
    default: // SQL_C_BIT
        lo = 0, hi = 1, width = 1;
        break;
    }
    if (n < lo || n > hi)
        return Fail(diags, "22003", "The value " + text + " is out of range.");
    // Little-endian hosts only: the low bytes of n are the value at its width.
    std::memcpy(target, &n, width);
    if (indicator)
        *indicator = static_cast<SQLLEN>(width);
    if (dropped) {
        Cut(diags);
        return Result::kInfo;
    }
    return Result::kOk;
}

// The value of a C integer parameter of the given type.
bool ReadInteger(SQLSMALLINT cType, const void *p, int64_t *out) {
    switch (cType) {
    case SQL_C_SHORT:
    case SQL_C_SSHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        *out = v;
        return true;
    }
    case SQL_C_USHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        *out = v;
        return true;
    }
    case SQL_C_LONG:
    case SQL_C_SLONG: {
        int32_t v;
        std::memcpy(&v, p, 4);
        *out = v;
        return true;
    }
    case SQL_C_ULONG: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        *out = v;
        return true;
    }
    case SQL_C_TINYINT:
    case SQL_C_STINYINT: {
        int8_t v;
        std::memcpy(&v, p, 1);
        *out = v;
        return true;
    }
    case SQL_C_UTINYINT:
    case SQL_C_BIT: {
        uint8_t v;
        std::memcpy(&v, p, 1);
        *out = v;
        return true;
    }
    default:
        return false;
    }
}

std::string DoubleText(double d) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    Decimal dec;
    std::string text(buffer, r.ptr);
    // Infinities and NaN have no decimal form; ParseDecimal refuses them.
    return ParseDecimal(text, &dec) ? FormatDecimal(dec) : text;
}

// What a C value of a parameter is, before it becomes the text of an SQL type.
struct CValue {
    enum class Kind { kText, kInteger, kDouble, kDateTime, kBinary } kind = Kind::kText;
    std::string bytes; // text or binary
    int64_t integer = 0;
    double real = 0;
    DateTime time;
    bool hasDate = false, hasTime = false;
};

Result ReadCValue(const ParameterBinding &p, SQLSMALLINT cType, CValue *v, Diags *diags) {
    const SQLLEN length = p.indicator ? *p.indicator : SQL_NTS;
    switch (cType) {
    case SQL_C_CHAR:
        if (length == SQL_NTS)
            v->bytes = static_cast<const char *>(p.value);
        else if (length >= 0)
            v->bytes.assign(static_cast<const char *>(p.value), static_cast<size_t>(length));
        else
            return Fail(diags, "S1090", "The parameter's length is not valid.");
        return Result::kOk;
    case SQL_C_BINARY:
        if (length < 0)
            return Fail(diags, "S1090", "A binary parameter needs its length.");
        v->kind = CValue::Kind::kBinary;
        v->bytes.assign(static_cast<const char *>(p.value), static_cast<size_t>(length));
        return Result::kOk;
    case SQL_C_DOUBLE:
    case SQL_C_FLOAT:
        v->kind = CValue::Kind::kDouble;
        if (cType == SQL_C_DOUBLE) {
            std::memcpy(&v->real, p.value, sizeof(double));
        } else {
            float f;
            std::memcpy(&f, p.value, sizeof f);
            v->real = f;
        }
        return Result::kOk;
    case SQL_C_DATE: {
        DATE_STRUCT d;
        std::memcpy(&d, p.value, sizeof d);
        v->kind = CValue::Kind::kDateTime;
        v->time.year = d.year, v->time.month = d.month, v->time.day = d.day;
        v->hasDate = true;
        break;
    }
    case SQL_C_TIME: {
        TIME_STRUCT t;
        std::memcpy(&t, p.value, sizeof t);
        v->kind = CValue::Kind::kDateTime;
        v->time.hour = t.hour, v->time.minute = t.minute, v->time.second = t.second;
        v->hasTime = true;
        break;
    }
    case SQL_C_TIMESTAMP: {
        TIMESTAMP_STRUCT t;
        std::memcpy(&t, p.value, sizeof t);
        v->kind = CValue::Kind::kDateTime;
        v->time.year = t.year, v->time.month = t.month, v->time.day = t.day;
        v->time.hour = t.hour, v->time.minute = t.minute, v->time.second = t.second;
        v->time.fraction = t.fraction;
        v->hasDate = v->hasTime = true;
        break;
    }
    default:
        if (!ReadInteger(cType, p.value, &v->integer))
            return Fail(diags, "S1003", "The parameter's C type is not one the driver takes.");
        v->kind = CValue::Kind::kInteger;
        return Result::kOk;
    }
    const DateTime &t = v->time;
    if ((v->hasDate && !ValidDate(t.year, t.month, t.day)) ||
        (v->hasTime && (t.hour > 23 || t.minute > 59 || t.second > 59 || t.fraction > 999999999)))
        return Fail(diags, "22005", "The parameter holds no valid date or time.");
    return Result::kOk;
}

std::string Hex(const std::string &bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// The canonical text of an SQL type for a C value.
Result ToSqlText(const CValue &v, SQLSMALLINT sqlType, std::string *out, Diags *diags) {
    const bool date = sqlType == SQL_DATE || sqlType == SQL_TYPE_DATE;
    const bool timestamp = sqlType == SQL_TIMESTAMP || sqlType == SQL_TYPE_TIMESTAMP;
    const bool bit = sqlType == SQL_BIT;
    const bool number = sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL || sqlType == SQL_INTEGER ||
                        sqlType == SQL_SMALLINT || sqlType == SQL_TINYINT || sqlType == SQL_BIGINT ||
                        sqlType == SQL_DOUBLE || sqlType == SQL_FLOAT || sqlType == SQL_REAL;
    auto notKind = [&]() { return Fail(diags, "22005", "The parameter's value does not fit its SQL type."); };
    Decimal d;
    switch (v.kind) {
    case CValue::Kind::kText:
        if (date || timestamp) {
            DateTime t;
            if (!ParseTimestamp(v.bytes, &t))
                return notKind();
            *out = date ? FormatDate(t) : FormatTimestamp(t);
            if (date && (t.hour || t.minute || t.second || t.fraction)) {
                Cut(diags);
                return Result::kInfo;
            }
            return Result::kOk;
        }
        if (number || bit) {
            if (!ParseDecimal(v.bytes, &d))
                return notKind();
            *out = FormatDecimal(d);
            if (bit && *out != "0" && *out != "1")
                return Fail(diags, "22003", "A bit is 0 or 1.");
            return Result::kOk;
        }
        *out = v.bytes;
        return Result::kOk;
    case CValue::Kind::kInteger:
        if (date || timestamp)
            return notKind();
        if (bit && v.integer != 0 && v.integer != 1)
            return Fail(diags, "22003", "A bit is 0 or 1.");
        *out = std::to_string(v.integer);
        return Result::kOk;
    case CValue::Kind::kDouble:
        if (date || timestamp)
            return notKind();
        *out = DoubleText(v.real);
        if (bit && *out != "0" && *out != "1")
            return Fail(diags, "22003", "A bit is 0 or 1.");
        if ((number || bit) && !ParseDecimal(*out, &d))
            return notKind();
        return Result::kOk;
    case CValue::Kind::kBinary:
        if (number || bit) {
            // The little-endian unsigned integer of its bytes.
            if (v.bytes.empty() || v.bytes.size() > 8)
                return notKind();
            uint64_t n = 0;
            for (size_t i = v.bytes.size(); i-- > 0;)
                n = (n << 8) | static_cast<unsigned char>(v.bytes[i]);
            if (bit && n > 1)
                return Fail(diags, "22003", "A bit is 0 or 1.");
            *out = std::to_string(n);
            return Result::kOk;
        }
        if (date || timestamp)
            return notKind();
        *out = Hex(v.bytes);
        return Result::kOk;
    case CValue::Kind::kDateTime:
        if (number || bit || (date && !v.hasDate) || (timestamp && !v.hasDate))
            return notKind();
        if (date) {
            *out = FormatDate(v.time);
            if (v.hasTime && (v.time.hour || v.time.minute || v.time.second || v.time.fraction)) {
                Cut(diags);
                return Result::kInfo;
            }
            return Result::kOk;
        }
        if (timestamp || v.hasDate) {
            *out = v.hasTime ? FormatTimestamp(v.time) : FormatDate(v.time);
            return Result::kOk;
        }
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", v.time.hour, v.time.minute, v.time.second);
        *out = buffer;
        return Result::kOk;
    }
    return notKind();
}

Result PutText(const std::string &text, const ColumnBinding &b, bool terminate, Diags *diags) {
    if (b.indicator)
        *b.indicator = static_cast<SQLLEN>(text.size());
    const size_t room = b.size <= 0 ? 0 : static_cast<size_t>(b.size) - (terminate ? 1 : 0);
    const size_t n = std::min(room, text.size());
    if (b.size > 0) {
        std::memcpy(b.target, text.data(), n);
        if (terminate)
            static_cast<char *>(b.target)[n] = '\0';
    }
    if (n < text.size()) {
        Cut(diags);
        return Result::kInfo;
    }
    return Result::kOk;
}

Result PutDateTime(const std::string &text, const ColumnBinding &b, SQLSMALLINT cType, Diags *diags) {
    DateTime t;
    if (!ParseTimestamp(text, &t))
        return Fail(diags, "22005", "The value " + text + " is not a date.");
    bool cut = false;
    if (cType == SQL_C_DATE) {
        DATE_STRUCT d{static_cast<SQLSMALLINT>(t.year), static_cast<SQLUSMALLINT>(t.month),
                      static_cast<SQLUSMALLINT>(t.day)};
        std::memcpy(b.target, &d, sizeof d);
        if (b.indicator)
            *b.indicator = sizeof d;
        cut = t.hour || t.minute || t.second || t.fraction;
    } else if (cType == SQL_C_TIME) {
        TIME_STRUCT d{static_cast<SQLUSMALLINT>(t.hour), static_cast<SQLUSMALLINT>(t.minute),
                      static_cast<SQLUSMALLINT>(t.second)};
        std::memcpy(b.target, &d, sizeof d);
        if (b.indicator)
            *b.indicator = sizeof d;
        cut = t.fraction != 0;
    } else {
        TIMESTAMP_STRUCT d{static_cast<SQLSMALLINT>(t.year),
                           static_cast<SQLUSMALLINT>(t.month),
                           static_cast<SQLUSMALLINT>(t.day),
                           static_cast<SQLUSMALLINT>(t.hour),
                           static_cast<SQLUSMALLINT>(t.minute),
                           static_cast<SQLUSMALLINT>(t.second),
                           t.fraction};
        std::memcpy(b.target, &d, sizeof d);
        if (b.indicator)
            *b.indicator = sizeof d;
    }
    if (cut) {
        Cut(diags);
        return Result::kInfo;
    }
    return Result::kOk;
}

} // namespace

SQLSMALLINT DefaultCType(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_SMALLINT:
        return SQL_C_SHORT;
    case SQL_INTEGER:
        return SQL_C_LONG;
    case SQL_DOUBLE:
        return SQL_C_DOUBLE;
    case SQL_DATE:
        return SQL_C_DATE;
    case SQL_TIMESTAMP:
        return SQL_C_TIMESTAMP;
    case SQL_BIT:
        return SQL_C_BIT;
    default:
        return SQL_C_CHAR; // the character types and NUMERIC
    }
}

Result PutValue(const Column &column, const Value &value, const ColumnBinding &b, Diags *diags) {
    if (!value) {
        if (!b.indicator)
            return Fail(diags, "22002", "A NULL value needs an indicator.");
        *b.indicator = SQL_NULL_DATA;
        return Result::kOk;
    }
    const std::string &text = *value;
    const SQLSMALLINT cType = b.cType == SQL_C_DEFAULT ? DefaultCType(column.type) : b.cType;
    switch (cType) {
    case SQL_C_CHAR:
        return PutText(text, b, true, diags);
    case SQL_C_BINARY:
        return PutText(text, b, false, diags);
    case SQL_C_DOUBLE:
    case SQL_C_FLOAT: {
        Decimal d;
        double real = 0;
        std::string plain = ParseDecimal(text, &d) ? FormatDecimal(d) : std::string();
        if (plain.empty() || std::from_chars(plain.data(), plain.data() + plain.size(), real).ec != std::errc())
            return Fail(diags, "22005", "The value " + text + " is not a number.");
        if (cType == SQL_C_DOUBLE) {
            std::memcpy(b.target, &real, sizeof real);
        } else {
            float f = static_cast<float>(real);
            std::memcpy(b.target, &f, sizeof f);
        }
        if (b.indicator)
            *b.indicator = cType == SQL_C_DOUBLE ? sizeof(double) : sizeof(float);
        return Result::kOk;
    }
    case SQL_C_DATE:
    case SQL_C_TIME:
    case SQL_C_TIMESTAMP:
        return PutDateTime(text, b, cType, diags);
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
    case SQL_C_BIT:
        return PutInteger(text, cType, b.target, b.indicator, diags);
    default:
        return Fail(diags, "S1003", "The C type " + std::to_string(cType) + " is not one the driver gives.");
    }
}

Result GetParameter(const ParameterBinding &p, Value *out, Diags *diags) {
    if (!p.value || (p.indicator && *p.indicator == SQL_NULL_DATA)) {
        *out = std::nullopt;
        return Result::kOk;
    }
    const SQLSMALLINT cType = p.cType == SQL_C_DEFAULT ? DefaultCType(p.sqlType) : p.cType;
    CValue v;
    if (ReadCValue(p, cType, &v, diags) == Result::kError)
        return Result::kError;
    std::string text;
    Result r = ToSqlText(v, IsCharacter(p.sqlType) ? SQL_VARCHAR : p.sqlType, &text, diags);
    if (r != Result::kError)
        *out = std::move(text);
    return r;
}

} // namespace odbctext
