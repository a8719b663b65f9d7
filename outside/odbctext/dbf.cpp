// dBASE table files (dbf.h).
#include "outside/odbctext/dbf.h"

#include <cstdio>

#include "outside/odbctext/values.h"
#include "platform/base/byteio.h"

namespace odbctext {
namespace {

constexpr size_t kFieldNameBytes = 11; // ten characters and a zero
constexpr uint8_t kMaxCharLength = 254;
constexpr uint8_t kMaxNumericLength = 20;
constexpr uint8_t kDefaultNumericLength = 10;
constexpr uint8_t kDateLength = 8;
constexpr char kDeleted = '*';

bool Fail(Diag *diag, const std::string &what) {
    *diag = {"S1000", "The dBASE table: " + what + "."};
    return false;
}

bool KnownVersion(uint8_t version) {
    // dBASE III and IV (with and without memo files) and FoxPro's memo-file
    // byte; the fields decide whether the driver can read the table.
    return version == 0x03 || version == 0x83 || version == 0x8B || version == 0xF5;
}

bool CheckField(const DbfField &f, Diag *diag) {
    const std::string what = "field " + f.name;
    switch (f.type) {
    case 'C':
        return f.length >= 1 || Fail(diag, what + " has no length");
    case 'N':
        return (f.length >= 1 && f.decimals <= f.length) || Fail(diag, what + " has a bad length");
    case 'D':
        return f.length == kDateLength || Fail(diag, what + " is a date that is not 8 bytes long");
    case 'L':
        return f.length == 1 || Fail(diag, what + " is a truth value that is not 1 byte long");
    default:
        return Fail(diag, what + " has the type '" + std::string(1, f.type) + "', which the driver does not read");
    }
}

std::string_view Trimmed(std::string_view s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos)
        return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// 1 for the letters of true (T, Y), 0 for those of false (F, N), in either
// case; -1 for any other character.
int TruthLetter(char c) {
    switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return 1;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return 0;
    default:
        return -1;
    }
}

Value ReadField(const DbfField &f, std::string_view raw) {
    switch (f.type) {
    case 'C': {
        size_t end = raw.find_last_not_of(std::string_view(" \0", 2));
        return std::string(raw.substr(0, end == std::string_view::npos ? 0 : end + 1));
    }
    case 'N': {
        Decimal d;
        if (!ParseDecimal(Trimmed(raw), &d))
            return std::nullopt;
        bool rounded = false;
        return FixedText(d, f.decimals, &rounded);
    }
    case 'D': {
        DateTime date;
        std::string text =
            std::string(raw.substr(0, 4)) + "-" + std::string(raw.substr(4, 2)) + "-" + std::string(raw.substr(6, 2));
        if (!ParseDate(text, &date))
            return std::nullopt;
        return FormatDate(date);
    }
    default: { // 'L'
        int truth = TruthLetter(raw[0]);
        return truth < 0 ? Value() : Value(truth ? "1" : "0");
    }
    }
}

// A truth value from a canonical text: a number (not zero: true), or a
// word beginning T, Y, F or N.
bool ParseTruth(const std::string &text, bool *out) {
    Decimal d;
    if (ParseDecimal(text, &d)) {
        *out = !d.digits.empty();
        return true;
    }
    std::string_view t = Trimmed(text);
    int truth = t.empty() ? -1 : TruthLetter(t[0]);
    *out = truth == 1;
    return truth >= 0;
}

void Warn(Diags *diags, const DbfField &f) {
    diags->push_back({"01004", "The value of " + f.name + " was cut to fit its field."});
}

// One field's text; false with the reason when the value does not fit the
// field's kind.
bool EncodeField(const DbfField &f, const Value &value, std::string *out, bool *cut, Diags *diags) {
    const size_t width = f.length;
    if (!value) {
        out->append(width, f.type == 'L' ? '?' : ' ');
        return true;
    }
    const std::string &text = *value;
    switch (f.type) {
    case 'C':
        if (text.size() > width)
            *cut = true;
        out->append(text, 0, width);
        out->append(width - std::min(width, text.size()), ' ');
        return true;
    case 'N': {
        Decimal d;
        if (!ParseDecimal(text, &d)) {
            diags->push_back({"22005", "The value of " + f.name + " is not a number."});
            return false;
        }
        bool rounded = false;
        std::string fixed = FixedText(d, f.decimals, &rounded);
        if (fixed.size() > width) {
            diags->push_back({"22003", "The value of " + f.name + " is too large for its field."});
            return false;
        }
        *cut = *cut || rounded;
        out->append(width - fixed.size(), ' ');
        *out += fixed;
        return true;
    }
    case 'D': {
        DateTime t;
        if (!ParseTimestamp(text, &t)) {
            diags->push_back({"22005", "The value of " + f.name + " is not a date."});
            return false;
        }
        if (t.hour || t.minute || t.second || t.fraction)
            *cut = true;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d%02d%02d", t.year, t.month, t.day);
        *out += digits;
        return true;
    }
    default: { // 'L'
        bool truth = false;
        if (!ParseTruth(text, &truth)) {
            diags->push_back({"22005", "The value of " + f.name + " is not a truth value."});
            return false;
        }
        *out += truth ? 'T' : 'F';
        return true;
    }
    }
}

} // namespace

bool ParseDbfHeader(std::string_view bytes, DbfTable *out, Diag *diag) {
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    if (bytes.size() < kDbfHeaderSize + 1)
        return Fail(diag, "the file is shorter than a header");
    DbfTable t;
    t.version = p[0];
    if (!KnownVersion(t.version)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", t.version);
        return Fail(diag, std::string("the version byte ") + hex + " is not one of dBASE III, IV or FoxPro");
    }
    t.recordCount = kst::LoadLE32(p + 4);
    t.headerLength = kst::LoadLE16(p + 8);
    t.recordLength = kst::LoadLE16(p + 10);
    t.codePage = p[29];
    if (t.headerLength < kDbfHeaderSize + 1 || t.headerLength > bytes.size())
        return Fail(diag, "the header length does not fit the file");
    uint32_t offset = 1;
    for (size_t at = kDbfHeaderSize; at + kDbfDescriptorSize <= t.headerLength && p[at] != kDbfTerminator;
         at += kDbfDescriptorSize) {
        DbfField f;
        size_t nameLength = 0;
        while (nameLength < kFieldNameBytes && p[at + nameLength])
            ++nameLength;
        f.name.assign(reinterpret_cast<const char *>(p + at), nameLength);
        f.type = static_cast<char>(p[at + 11]);
        f.length = p[at + 16];
        f.decimals = p[at + 17];
        f.offset = offset;
        if (f.name.empty())
            return Fail(diag, "a field has no name");
        if (!CheckField(f, diag))
            return false;
        offset += f.length;
        if (offset > t.recordLength)
            return Fail(diag, "the fields do not fit the record length");
        t.fields.push_back(std::move(f));
    }
    if (t.fields.empty())
        return Fail(diag, "the table has no fields");
    const uint64_t data = uint64_t{t.headerLength} + uint64_t{t.recordCount} * t.recordLength;
    if (data > bytes.size())
        return Fail(diag, "the file is shorter than its record count says");
    if (uint64_t{t.recordCount} * t.fields.size() > kMaxTableValues)
        return Fail(diag, "the table holds more values than the driver reads");
    *out = std::move(t);
    return true;
}

std::vector<Column> DbfColumns(const DbfTable &table) {
    std::vector<Column> columns;
    for (const DbfField &f : table.fields) {
        Column c;
        c.name = f.name;
        switch (f.type) {
        case 'C':
            c.type = kSqlChar;
            c.precision = f.length;
            break;
        case 'N':
            c.type = kSqlNumeric;
            c.precision = f.length;
            c.scale = f.decimals;
            break;
        case 'D':
            c.type = kSqlDate;
            c.precision = 10; // "YYYY-MM-DD"
            break;
        default:
            c.type = kSqlBit;
            c.precision = 1;
            break;
        }
        columns.push_back(std::move(c));
    }
    return columns;
}

void ReadDbfRows(std::string_view bytes, const DbfTable &table, std::vector<Row> *rows) {
    rows->clear();
    for (uint32_t r = 0; r < table.recordCount; ++r) {
        std::string_view record = bytes.substr(table.headerLength + size_t{r} * table.recordLength, table.recordLength);
        if (record[0] == kDeleted)
            continue;
        Row row;
        for (const DbfField &f : table.fields)
            row.push_back(ReadField(f, record.substr(f.offset, f.length)));
        rows->push_back(std::move(row));
    }
}

bool DbfFieldFor(const ColumnDefinition &column, DbfField *out, Diag *diag) {
    auto fail = [&](const std::string &what) {
        *diag = {"37000", "Column " + column.name + ": " + what + "."};
        return false;
    };
    if (column.name.size() > kMaxDbaseColumnName || column.name.find('\0') != std::string::npos)
        return fail("a dBASE field name has at most 10 characters");
    DbfField f;
    f.name = column.name;
    const std::vector<uint32_t> &p = column.parameters;
    std::string type;
    for (char c : column.typeName)
        type += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (type == "CHAR") {
        uint32_t n = p.empty() ? 1 : p[0];
        if (p.size() > 1 || n < 1 || n > kMaxCharLength)
            return fail("CHAR takes a length of 1 to 254");
        f.type = 'C';
        f.length = static_cast<uint8_t>(n);
    } else if (type == "NUMERIC") {
        uint32_t n = p.empty() ? kDefaultNumericLength : p[0];
        uint32_t s = p.size() > 1 ? p[1] : 0;
        if (n < 1 || n > kMaxNumericLength || (s > 0 && s + 2 > n))
            return fail("NUMERIC takes a precision of 1 to 20 and a scale that leaves room for the sign and point");
        f.type = 'N';
        f.length = static_cast<uint8_t>(n);
        f.decimals = static_cast<uint8_t>(s);
    } else if (type == "DATE" || type == "BIT") {
        if (!p.empty())
            return fail(type + " takes no length");
        f.type = type == "DATE" ? 'D' : 'L';
        f.length = type == "DATE" ? kDateLength : 1;
    } else {
        return fail("dBASE tables have no type " + column.typeName);
    }
    *out = std::move(f);
    return true;
}

bool DbfLayout(std::vector<DbfField> fields, uint8_t codePage, DbfTable *out, Diag *diag) {
    if (fields.empty() || fields.size() > kMaxDbfFields) {
        *diag = {"37000", "A dBASE table has 1 to 255 fields."};
        return false;
    }
    DbfTable t;
    t.codePage = codePage;
    uint32_t offset = 1;
    for (DbfField &f : fields) {
        f.offset = offset;
        offset += f.length;
    }
    t.fields = std::move(fields);
    t.recordLength = static_cast<uint16_t>(offset); // at most 255 × 254 + 1
    t.headerLength = static_cast<uint16_t>(kDbfHeaderSize + kDbfDescriptorSize * t.fields.size() + 1);
    *out = std::move(t);
    return true;
}

std::string EncodeDbfHeader(const DbfTable &table, int year, int month, int day) {
    std::string out(table.headerLength, '\0');
    auto *p = reinterpret_cast<uint8_t *>(out.data());
    p[0] = table.version;
    p[1] = static_cast<uint8_t>(year - 1900);
    p[2] = static_cast<uint8_t>(month);
    p[3] = static_cast<uint8_t>(day);
    kst::StoreLE32(p + 4, table.recordCount);
    kst::StoreLE16(p + 8, table.headerLength);
    kst::StoreLE16(p + 10, table.recordLength);
    p[29] = table.codePage;
    size_t at = kDbfHeaderSize;
    for (const DbfField &f : table.fields) {
        out.replace(at, f.name.size(), f.name);
        p[at + 11] = static_cast<uint8_t>(f.type);
        p[at + 16] = f.length;
        p[at + 17] = f.decimals;
        at += kDbfDescriptorSize;
    }
    p[at] = kDbfTerminator;
    return out;
}

Result EncodeDbfRecord(const DbfTable &table, const Row &values, std::string *out, Diags *diags) {
    std::string record(1, ' ');
    bool anyCut = false;
    for (size_t i = 0; i < table.fields.size(); ++i) {
        bool cut = false;
        if (!EncodeField(table.fields[i], i < values.size() ? values[i] : Value(), &record, &cut, diags))
            return Result::kError;
        if (cut)
            Warn(diags, table.fields[i]);
        anyCut = anyCut || cut;
    }
    *out = std::move(record);
    return anyCut ? Result::kInfo : Result::kOk;
}

} // namespace odbctext
