// The ".DBF" layout: header, field descriptors and records (see dbf_file.h).
#include "dbf_file.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "carried_text.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/base/codepage.h"

namespace dbx {

namespace {

// The version bytes of the layouts read here.
bool IsKnownVersion(uint8_t v) {
    switch (v) {
    case kVersionPlain:
    case kVersionOtherPlain:
    case kVersionDbase3Memo:
    case kVersionDbase4Memo:
    case kVersionOtherPlainAlt:
        return true;
    default:
        return false;
    }
}

// Version bytes of sound tables this driver does not read: dBASE level 7
// (other descriptors), the FoxBASE, FoxPro and Visual FoxPro families, the
// dBASE IV SQL files, Visual Objects and the Clipper SMT memo form.
bool IsOtherKnownKind(uint8_t v) {
    switch (v) {
    case 0x02:
    case 0x04:
    case 0x07:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x87:
    case 0x8C:
    case 0xB3:
    case 0xCB:
    case 0xE5:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

bool AllBlank(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != 0)
            return false;
    return true;
}

// The common stored form "-ddd.dd" with at most 15 digits, read without
// from_chars: the digits make an integer a double holds exactly, and one
// division by an exact power of ten rounds correctly, so the value is the
// one from_chars gives. Other forms answer false (from_chars reads them).
bool FastDecimal(const char *first, const char *last, double *out) {
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMostDigits = 15;
    const bool negative = first < last && *first == '-';
    const char *c = negative ? first + 1 : first;
    uint64_t mantissa = 0;
    int digits = 0, fraction = -1; // digits after the point; -1: no point
    for (; c < last; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (++digits > kMostDigits)
                return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*c - '0');
            if (fraction >= 0)
                ++fraction;
        } else if (*c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    // Digits on both sides of a point that is there: "5." and "." are left to from_chars.
    if (digits == 0 || fraction == 0)
        return false;
    double v = static_cast<double>(static_cast<int64_t>(mantissa)); // below 2^53: exact
    if (fraction > 0)
        v /= kPowers[fraction];
    *out = negative ? -v : v;
    return true;
}

bool ParseNumber(const uint8_t *p, size_t n, double *out) {
    if (RightAlignedWhole(p, n, out))
        return true;
    size_t b = 0, e = n;
    while (b < e && (p[b] == ' ' || p[b] == 0))
        ++b;
    while (e > b && (p[e - 1] == ' ' || p[e - 1] == 0))
        --e;
    if (b == e)
        return false;
    const char *first = reinterpret_cast<const char *>(p + b);
    const char *last = reinterpret_cast<const char *>(p + e);
    if (*first == '+')
        ++first;
    if (FastDecimal(first, last, out))
        return true;
    // A leading ".5" or "-.5" is written by some programs; from_chars takes both.
    auto r = std::from_chars(first, last, *out, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == last;
}

} // namespace

MemoForm DbfHeader::memoForm() const {
    if (version == kVersionDbase4Memo)
        return MemoForm::Dbase4;
    if (version & kVersionMemoBit)
        return MemoForm::Dbase3;
    for (const DbfField &f : fields)
        if (IsMemoField(f.type))
            return MemoForm::Dbase3; // a memo field without the flag: take the common form
    return MemoForm::None;
}

uint32_t CodePageOfLanguage(uint8_t language) {
    switch (language) {
    case kLanguage437:
        return 437;
    case kLanguage850:
        return 850;
    default:
        return 1252;
    }
}

uint8_t LanguageOfCodePage(uint32_t page) {
    return page == 850 ? kLanguage850 : page == 437 ? kLanguage437 : kLanguage1252;
}

void CodePageMap::Set(uint32_t codePage) {
    page = codePage;
    for (int i = 0; i < 256; ++i) {
        toAnsi[i] = toTable[i] = static_cast<uint8_t>(i);
        exactAnsi[i] = exactTable[i] = true;
        shownFor[i] = false;
    }
    ansiAsStored = true;
    if (codePage == 1252)
        return;
    // Both pages through UTF-16: a character found in both maps exactly;
    // a table byte 1252 lacks shows as its best fit.
    WCHAR tableChar[256] = {}, ansiChar[256] = {};
    for (int i = 1; i < 256; ++i) {
        char c = static_cast<char>(i);
        if (MultiByteToWideChar(codePage, 0, &c, 1, &tableChar[i], 1) != 1)
            tableChar[i] = 0;
        if (MultiByteToWideChar(1252, 0, &c, 1, &ansiChar[i], 1) != 1)
            ansiChar[i] = 0;
    }
    for (int i = 1; i < 256; ++i) {
        exactAnsi[i] = exactTable[i] = false;
        toTable[i] = '?';
        for (int j = 1; j < 256; ++j) {
            if (ansiChar[i] != 0 && tableChar[j] == ansiChar[i]) {
                toTable[i] = static_cast<uint8_t>(j), exactTable[i] = true;
                break;
            }
        }
        for (int j = 1; j < 256; ++j) {
            if (tableChar[i] != 0 && ansiChar[j] == tableChar[i]) {
                toAnsi[i] = static_cast<uint8_t>(j), exactAnsi[i] = true;
                break;
            }
        }
        if (!exactAnsi[i]) {
            char out = '?';
            if (tableChar[i] != 0 && WideCharToMultiByte(1252, 0, &tableChar[i], 1, &out, 1, nullptr, nullptr) == 1 &&
                out != 0)
                toAnsi[i] = static_cast<uint8_t>(out);
            else
                toAnsi[i] = '?';
        }
        if (toAnsi[i] != i)
            ansiAsStored = false;
    }
    for (int i = 1; i < 256; ++i)
        if (!exactAnsi[i])
            shownFor[toAnsi[i]] = true;
}

int32_t EncodeText(const CodePageMap &cp, const uint8_t *text, size_t size, const uint8_t *old, size_t oldSize,
                   uint8_t *out) {
    for (size_t k = 0; k < size; ++k) {
        const uint8_t c = text[k];
        if (old != nullptr && k < oldSize && !cp.exactAnsi[old[k]] && cp.toAnsi[old[k]] == c)
            out[k] = old[k]; // the stored character 1252 only shows: it stays
        else if (cp.exactTable[c])
            out[k] = cp.toTable[c];
        else
            return kDbxNotEncodable;
    }
    return kDbOk;
}

int32_t ParseHeaderPrefix(const uint8_t *data, size_t size, DbfHeader *h) {
    if (size < kHeaderPrefixSize)
        return kDbxDamaged;
    if (!IsKnownVersion(data[0]))
        return IsOtherKnownKind(data[0]) ? kDbxNotSupported : kDbxDamaged;
    h->version = data[0];
    h->year = data[1], h->month = data[2], h->day = data[3];
    h->recordCount = kst::LoadLE32(data + 4);
    h->headerLength = kst::LoadLE16(data + 8);
    h->recordLength = kst::LoadLE16(data + 10);
    h->language = data[29];
    if (data[15] != 0)
        return kDbxNotSupported; // an encrypted table: its records cannot be read as text
    if (h->headerLength < kHeaderPrefixSize + kDescriptorSize + 1 || h->recordLength < 2)
        return kDbxDamaged;
    return kDbOk;
}

int32_t ParseDescriptors(const uint8_t *data, size_t size, uint64_t fileSize, DbfHeader *h) {
    if (size < h->headerLength || fileSize < h->headerLength)
        return kDbxDamaged;
    CodePageMap cp;
    cp.Set(CodePageOfLanguage(h->language));
    h->fields.clear();
    uint32_t offset = 1;
    size_t at = kHeaderPrefixSize;
    for (;;) {
        if (at >= h->headerLength)
            return kDbxDamaged; // no terminator inside the header
        if (data[at] == kDescriptorEnd)
            break;
        if (at + kDescriptorSize > h->headerLength || h->fields.size() >= kMaxFields)
            return kDbxDamaged; // a descriptor runs past the header
        const uint8_t *d = data + at;
        DbfField f;
        size_t n = 0;
        while (n < kStoredNameLength && d[n] != 0)
            ++n;
        if (n == 0)
            return kDbxDamaged;
        for (size_t i = 0; i < n; ++i)
            f.name.push_back(static_cast<char>(cp.toAnsi[d[i]]));
        f.type = static_cast<char>(d[11]);
        if (f.type >= 'a' && f.type <= 'z')
            f.type = static_cast<char>(f.type - 'a' + 'A');
        f.length = d[16];
        f.decimals = d[17];
        f.offset = offset;
        if (f.type == 'C') { // a character field has no decimals: that byte is the length's high byte
            f.length = static_cast<uint16_t>(d[16] | d[17] << 8);
            f.decimals = 0;
        }
        if (f.type != 'C' && f.type != 'N' && f.type != 'F' && f.type != 'D' && f.type != 'L' && !IsMemoField(f.type))
            return kDbxDamaged;
        if (f.length == 0 || (f.type != 'N' && f.type != 'F' && f.decimals != 0))
            return kDbxDamaged;
        if ((f.type == 'N' || f.type == 'F') && f.decimals >= f.length)
            return kDbxDamaged;
        if (f.type == 'D' && f.length != 8)
            return kDbxDamaged; // a date is always YYYYMMDD
        offset += f.length;
        h->fields.push_back(std::move(f));
        at += kDescriptorSize;
    }
    // Bytes no field claims would read as nothing and be written over as
    // nothing: such a table is not what its header says.
    if (h->fields.empty() || offset != h->recordLength)
        return kDbxDamaged;
    // Records must lie inside the file: the count cannot claim more than is there.
    uint64_t needed = static_cast<uint64_t>(h->headerLength) + static_cast<uint64_t>(h->recordCount) * h->recordLength;
    if (needed > fileSize)
        return kDbxDamaged;
    return kDbOk;
}

void EncodeHeaderPrefix(const DbfHeader &h, uint8_t *out) {
    std::memset(out, 0, kHeaderPrefixSize);
    out[0] = h.version;
    out[1] = h.year, out[2] = h.month, out[3] = h.day;
    kst::StoreLE32(out + 4, h.recordCount);
    kst::StoreLE16(out + 8, h.headerLength);
    kst::StoreLE16(out + 10, h.recordLength);
    out[29] = h.language;
}

void EncodeHeader(const DbfHeader &h, std::vector<uint8_t> *out) {
    out->assign(h.headerLength, 0);
    EncodeHeaderPrefix(h, out->data());
    CodePageMap cp;
    cp.Set(CodePageOfLanguage(h.language));
    size_t at = kHeaderPrefixSize;
    for (const DbfField &f : h.fields) {
        uint8_t *d = out->data() + at;
        for (size_t i = 0; i < f.name.size() && i < kStoredNameLength; ++i)
            d[i] = cp.toTable[static_cast<uint8_t>(f.name[i])];
        d[11] = static_cast<uint8_t>(f.type);
        d[16] = static_cast<uint8_t>(f.length & 0xFF);
        d[17] = f.type == 'C' ? static_cast<uint8_t>(f.length >> 8) : f.decimals;
        at += kDescriptorSize;
    }
    (*out)[at] = kDescriptorEnd;
}

bool IsValidFieldName(const char *name) {
    size_t n = std::strlen(name);
    if (n == 0 || n > kMaxNameLength)
        return false;
    auto isLetter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!isLetter(static_cast<unsigned char>(name[0])))
        return false;
    for (size_t i = 1; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

int32_t CheckField(const DbfField &f) {
    if (!IsValidFieldName(f.name.c_str()))
        return kDbxBadField;
    switch (f.type) {
    case 'C':
        return f.length >= 1 && f.length <= 254 && f.decimals == 0 ? kDbOk : kDbxBadField;
    case 'N':
    case 'F':
        if (f.length < 1 || f.length > 20 || f.decimals > 15)
            return kDbxBadField;
        return f.decimals == 0 || f.decimals + 2 <= f.length ? kDbOk : kDbxBadField;
    case 'D':
        return f.length == 8 ? kDbOk : kDbxBadField;
    case 'L':
        return f.length == 1 ? kDbOk : kDbxBadField;
    case 'M':
    case 'B':
        return f.length == 10 ? kDbOk : kDbxBadField;
    default:
        return kDbxBadField;
    }
}

int32_t LayOut(DbfHeader *h) {
    if (h->fields.empty() || h->fields.size() > kMaxFields)
        return kDbxBadField;
    uint32_t offset = 1;
    bool memo = false, binary = false;
    for (DbfField &f : h->fields) {
        int32_t r = CheckField(f);
        if (r != kDbOk)
            return r;
        f.offset = offset;
        offset += f.length;
        memo = memo || IsMemoField(f.type);
        binary = binary || IsBinaryField(f.type);
    }
    if (offset > 0xFFFF)
        return kDbxBadField;
    h->recordLength = static_cast<uint16_t>(offset);
    h->headerLength = static_cast<uint16_t>(kHeaderPrefixSize + kDescriptorSize * h->fields.size() + 1);
    if (binary)
        h->version = kVersionDbase4Memo;
    else if (memo && !(h->version & kVersionMemoBit))
        h->version = kVersionDbase3Memo;
    return kDbOk;
}

void DescribeFields(const DbfHeader &h, std::vector<FieldDescriptor> *out) {
    out->assign(h.fields.size(), FieldDescriptor{});
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const DbfField &f = h.fields[i];
        FieldDescriptor &d = (*out)[i];
        switch (f.type) {
        case 'C':
            d.type = kFieldText;
            break;
        case 'N':
        case 'F':
            d.type = kFieldNumber;
            break;
        case 'D':
            d.type = kFieldDate;
            break;
        case 'L':
            d.type = kFieldBool;
            break;
        case 'B':
            d.type = kFieldMemo2;
            break;
        default:
            d.type = kFieldMemo;
            break;
        }
        d.width = f.length;
        d.decimals = (f.type == 'N' || f.type == 'F') ? f.decimals : -1;
        std::strncpy(d.name, f.name.c_str(), sizeof d.name - 1);
        d.column = static_cast<int32_t>(i);
        d.fieldIndex = static_cast<int32_t>(i);
        d.driverWord = f.type;
    }
}

static uint32_t ValueSize(const FieldDescriptor &d) {
    switch (d.type) {
    case kFieldNumber:
        return 8;
    case kFieldText:
        return static_cast<uint32_t>(d.width) + 1;
    case kFieldBool:
        return 2;
    default:
        return 4;
    }
}

uint32_t RecordBufferSize(const std::vector<FieldDescriptor> &fields) {
    uint32_t size = BufferHeaderSize(static_cast<uint32_t>(fields.size()));
    for (const FieldDescriptor &d : fields)
        size += ValueSize(d);
    return size;
}

uint32_t BufferRecordId(const uint8_t *buffer) {
    return kst::LoadLE32(RecordBufferRecordId(buffer, RecordBufferFieldCount(buffer)));
}

void SetBufferRecordId(uint8_t *buffer, uint32_t recordNumber) {
    kst::StoreLE32(RecordBufferRecordId(buffer, RecordBufferFieldCount(buffer)), recordNumber);
}

const uint8_t *BufferValue(const uint8_t *buffer, uint32_t slot) {
    const uint32_t used = RecordBufferUsed(buffer);
    const uint32_t n = RecordBufferFieldCount(buffer);
    if (slot >= n)
        return nullptr;
    const uint32_t offset = RecordBufferSlot(buffer, slot);
    if (offset == 0 || offset < RecordBufferHeaderSize(n, 0) || offset >= used)
        return nullptr;
    return buffer + offset;
}

uint32_t DayNumber(int32_t y, int32_t m, int32_t d) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return 0;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return 0;
    // Days before the year, then before the month, counted from 1 January of year 1.
    static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t yy = y - 1;
    const int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400 + kBefore[m - 1] + (m > 2 && leap ? 1 : 0);
    return static_cast<uint32_t>(days + d);
}

void CalendarDate(uint32_t dayNumber, int32_t *year, int32_t *month, int32_t *day) {
    // Civil-from-days over the proleptic Gregorian calendar (0000-03-01 based).
    int64_t z = static_cast<int64_t>(dayNumber) + 305; // day 1 = 0001-01-01 -> days since 0000-03-01
    int64_t era = z / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    KST_ASSERT(m >= 1 && m <= 12 && d >= 1 && d <= 31);
    *year = static_cast<int32_t>(y + (m <= 2 ? 1 : 0));
    *month = static_cast<int32_t>(m);
    *day = static_cast<int32_t>(d);
}

uint32_t DecodeField(const DbfField &f, const CodePageMap &cp, const uint8_t *record, uint8_t *out) {
    const uint8_t *p = record + f.offset;
    switch (f.type) {
    case 'C': {
        KST_ASSERT(f.offset >= 1); // the deleted flag comes first
        size_t len = f.length;
        while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == 0))
            --len;
        if (cp.ansiAsStored) {
            // A copy, with any NUL inside the text read as a space: one
            // pass, which the compiler turns into vector instructions.
            for (size_t k = 0; k < len; ++k)
                out[k] = p[k] != 0 ? p[k] : static_cast<uint8_t>(' ');
        } else {
            for (size_t k = 0; k < len; ++k)
                out[k] = p[k] == 0 ? ' ' : cp.toAnsi[p[k]];
        }
        out[len] = 0;
        return static_cast<uint32_t>(len) + 1;
    }
    case 'N':
    case 'F': {
        double v;
        if (!ParseNumber(p, f.length, &v))
            return 0;
        std::memcpy(out, &v, 8); // the buffer is little-endian like the host
        return 8;
    }
    case 'D': {
        if (AllBlank(p, 8))
            return 0;
        int32_t ymd[3] = {0, 0, 0};
        const int widths[3] = {4, 2, 2};
        const uint8_t *q = p;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < widths[k]; ++j, ++q) {
                if (*q < '0' || *q > '9')
                    return 0;
                ymd[k] = ymd[k] * 10 + (*q - '0');
            }
        const uint32_t dn = DayNumber(ymd[0], ymd[1], ymd[2]);
        if (dn == 0)
            return 0;
        kst::StoreLE32(out, dn);
        return 4;
    }
    case 'L': {
        const uint8_t c = p[0];
        int16_t v;
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            v = 1;
        else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            v = 0;
        else
            return 0;
        kst::StoreLE16(out, static_cast<uint16_t>(v));
        return 2;
    }
    default: { // M: the block number as decimal text
        uint64_t block = 0;
        bool digits = false;
        for (size_t k = 0; k < f.length; ++k) {
            if (p[k] == ' ' || p[k] == 0) {
                if (digits)
                    break;
                continue;
            }
            if (p[k] < '0' || p[k] > '9')
                return 0;
            digits = true;
            block = block * 10 + (p[k] - '0');
            if (block > 0xFFFFFFFFull)
                return 0;
        }
        if (block == 0)
            return 0;
        kst::StoreLE32(out, static_cast<uint32_t>(block));
        return 4;
    }
    }
}

namespace {

// Whether stored text (n bytes) holds a byte 1252 only shows by its nearest form.
bool ShownOnly(const CodePageMap &cp, const uint8_t *stored, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (!cp.exactAnsi[stored[k]])
            return true;
    return false;
}

// A text value of a record buffer (room bytes from v at most) as it reads
// back: up to its end, trailing blanks cut.
std::string_view TextOf(const uint8_t *v, size_t room) {
    size_t n = strnlen(reinterpret_cast<const char *>(v), room);
    while (n > 0 && v[n - 1] == ' ')
        --n;
    return std::string_view(reinterpret_cast<const char *>(v), n);
}

// The values of a record buffer (used bytes) as FieldValues, memos aside;
// record: the stored bytes the buffer was read from (null: a record written).
std::vector<FieldValue> ValuesOf(const DbfHeader &h, const std::vector<FieldDescriptor> &fields, const uint8_t *buffer,
                                 const uint8_t *record) {
    static constexpr char kLogical[] = "FT";
    const uint32_t used = RecordBufferUsed(buffer);
    const uint32_t n = RecordBufferFieldCount(buffer);
    std::vector<FieldValue> out;
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const DbfField &f = h.fields[i];
        if (IsMemoField(f.type))
            continue;
        const uint32_t slot = static_cast<uint32_t>(fields[i].fieldIndex);
        const uint8_t *v = slot < n ? BufferValue(buffer, slot) : nullptr;
        const size_t room = v ? used - static_cast<size_t>(v - buffer) : 0;
        FieldValue value{f.name, f.type == 'F' ? 'N' : f.type, {}, nullptr};
        const auto bytes = [&](size_t size) {
            return room >= size ? std::string_view(reinterpret_cast<const char *>(v), size) : std::string_view();
        };
        if (v != nullptr) {
            switch (value.kind) {
            case 'C':
                value.value = TextOf(v, room);
                break;
            case 'N':
                value.value = bytes(8);
                break;
            case 'D':
                value.value = bytes(4);
                break;
            default: // L: true and false, whatever word stands for true
                value.value = room >= 2 ? std::string_view(kLogical + (kst::LoadLE16(v) != 0), 1) : std::string_view();
                break;
            }
        }
        if (value.kind == 'C' && record != nullptr)
            value.stored = record + f.offset;
        out.push_back(value);
    }
    return out;
}

} // namespace

void DecodeRecord(const DbfHeader &h, const CodePageMap &cp, const std::vector<FieldDescriptor> &fields,
                  const uint8_t *record, uint32_t recordNumber, uint8_t *buffer, const uint8_t *only) {
    const uint32_t n = static_cast<uint32_t>(fields.size());
    KST_ASSERT(n == h.fields.size()); // DescribeFields gives one description per stored field
    const uint32_t head = BufferHeaderSize(n);
    std::memset(buffer, 0, head);
    SetRecordBufferFieldCount(buffer, static_cast<uint16_t>(n));
    kst::StoreLE32(RecordBufferRecordId(buffer, n), recordNumber);
    uint32_t used = head;
    bool shown = false; // a character field holds a byte 1252 only shows
    for (uint32_t i = 0; i < n; ++i) {
        if (only && !only[i])
            continue;
        // An absent value keeps its slot offset 0.
        const uint32_t size = DecodeField(h.fields[i], cp, record, buffer + used);
        if (!shown && size > 1 && !cp.ansiAsStored && h.fields[i].type == 'C')
            shown = ShownOnly(cp, record + h.fields[i].offset, size - 1);
        if (size != 0) {
            SetRecordBufferSlot(buffer, i, used);
            used += size;
        }
    }
    // The caller's buffer holds RecordBufferSize(fields) bytes: every value
    // decoded stays within its field's largest size.
    KST_ASSERT(used <= RecordBufferSize(fields));
    SetRecordBufferUsed(buffer, used);
    if (shown && only == nullptr)
        NoteRead(cp, ValuesOf(h, fields, buffer, record));
}

int32_t FormatNumber(double value, const DbfField &f, std::string *out) {
    out->clear();
    if (!std::isfinite(value))
        return kDbxValueTooWide; // no text of the layout stands for it
    char text[400];
    // The shortest text that reads back as the value.
    auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return kDbxValueTooWide;
    std::string s(text, r.ptr);
    const size_t point = s.find('.');
    const size_t decimals = point == std::string::npos ? 0 : s.size() - point - 1;
    if (decimals > f.decimals) {
        // More digits than the field keeps: rounded to its decimals.
        r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, f.decimals);
        if (r.ec != std::errc())
            return kDbxValueTooWide;
        s.assign(text, r.ptr);
    } else if (decimals < f.decimals) {
        // The field's column of decimals where it has room for them.
        std::string padded = s + (point == std::string::npos ? "." : "") + std::string(f.decimals - decimals, '0');
        if (padded.size() <= f.length)
            s = std::move(padded);
    }
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1); // "-0" after rounding
    if (s.size() > f.length)
        return kDbxValueTooWide;
    *out = std::move(s);
    return kDbOk;
}

namespace {

// Whether the value in a record buffer is the one the decoded stored record
// holds: both absent, or the same bytes (text up to its end).
bool SameValue(const FieldDescriptor &d, const uint8_t *now, size_t nowRoom, const uint8_t *was) {
    if (now == nullptr || was == nullptr)
        return now == was;
    if (d.type == kFieldText) {
        size_t n = strnlen(reinterpret_cast<const char *>(now), nowRoom);
        if (n > static_cast<size_t>(d.width))
            n = static_cast<size_t>(d.width); // the field keeps only its width
        while (n > 0 && now[n - 1] == ' ')
            --n; // trailing blanks are not stored apart from the padding
        const size_t m = std::strlen(reinterpret_cast<const char *>(was));
        return n == m && std::memcmp(now, was, n) == 0;
    }
    const size_t size = exprFixedSize(static_cast<int32_t>(d.type));
    if (nowRoom < size)
        return false;
    if (d.type == kFieldBool)
        return (kst::LoadLE16(now) != 0) == (kst::LoadLE16(was) != 0);
    return std::memcmp(now, was, size) == 0;
}

// Writes the stored bytes of a value read earlier whose text is the text
// of v (the buffer's value, room bytes at most) into p, the first `width`
// of them: false when no such value is remembered. record: the values of
// the record being written.
bool WriteCopiedText(const CodePageMap &cp, std::string_view name, const uint8_t *v, size_t room, size_t width,
                     const std::vector<FieldValue> &record, uint8_t *p) {
    if (cp.ansiAsStored)
        return false;
    const std::string_view text = TextOf(v, room);
    if (text.size() <= width)
        return FindCopiedText(cp, name, text, record, p);
    std::vector<uint8_t> stored(text.size()); // a longer text than the field holds: its start
    if (!FindCopiedText(cp, name, text, record, stored.data()))
        return false;
    std::memcpy(p, stored.data(), width);
    return true;
}

} // namespace

int32_t EncodeRecord(const DbfHeader &h, const CodePageMap &cp, const std::vector<FieldDescriptor> &fields,
                     const uint8_t *buffer, uint8_t *record, const uint8_t *old) {
    const uint32_t used = RecordBufferUsed(buffer);
    const uint32_t n = RecordBufferFieldCount(buffer);
    KST_ASSERT(fields.size() == h.fields.size()); // the table's descriptions, one per stored field
    std::vector<uint8_t> decodedOld;
    std::vector<FieldValue> written; // the record's values, once a copied text is looked for
    bool writtenKnown = false;
    if (old != nullptr) {
        decodedOld.resize(RecordBufferSize(fields));
        DecodeRecord(h, cp, fields, old, 0, decodedOld.data());
    }
    for (size_t i = 0; i < h.fields.size(); ++i) {
        const DbfField &f = h.fields[i];
        uint8_t *p = record + f.offset;
        uint32_t slot = static_cast<uint32_t>(fields[i].fieldIndex);
        const uint8_t *v = slot < n ? BufferValue(buffer, slot) : nullptr;
        const size_t room = v ? used - static_cast<size_t>(v - buffer) : 0;
        if (old != nullptr && SameValue(fields[i], v, room, BufferValue(decodedOld.data(), static_cast<uint32_t>(i)))) {
            std::memcpy(p, old + f.offset, f.length); // unchanged: the stored bytes stay as they are
            continue;
        }
        std::memset(p, ' ', f.length);
        if (v == nullptr)
            continue;
        switch (f.type) {
        case 'C': {
            size_t len = 0;
            while (len < f.length && len < room && v[len] != 0)
                ++len;
            if (!cp.ansiAsStored && AnyReadNoted()) {
                if (!writtenKnown) {
                    written = ValuesOf(h, fields, buffer, nullptr);
                    writtenKnown = true;
                }
                if (WriteCopiedText(cp, f.name, v, room, len, written, p))
                    break; // a copy of a value read: the table's own bytes
            }
            if (int32_t r = EncodeText(cp, v, len, old ? old + f.offset : nullptr, f.length, p); r != kDbOk)
                return r;
            break;
        }
        case 'N':
        case 'F': {
            if (room < 8)
                return kDbxDamaged;
            std::string text;
            if (int32_t r = FormatNumber(kst::LoadLEDouble(v), f, &text); r != kDbOk)
                return r;
            std::memcpy(p + (f.length - text.size()), text.data(), text.size());
            break;
        }
        case 'D': {
            if (room < 4)
                return kDbxDamaged;
            uint32_t dn = kst::LoadLE32(v);
            if (dn == 0 || dn == 0xFFFFFFFFu || dn > 3652059u)
                break; // blank date
            int32_t y, m, d;
            CalendarDate(dn, &y, &m, &d);
            char text[9];
            text[0] = static_cast<char>('0' + y / 1000), text[1] = static_cast<char>('0' + y / 100 % 10);
            text[2] = static_cast<char>('0' + y / 10 % 10), text[3] = static_cast<char>('0' + y % 10);
            text[4] = static_cast<char>('0' + m / 10), text[5] = static_cast<char>('0' + m % 10);
            text[6] = static_cast<char>('0' + d / 10), text[7] = static_cast<char>('0' + d % 10);
            std::memcpy(p, text, 8);
            break;
        }
        case 'L': {
            if (room < 2)
                return kDbxDamaged;
            p[0] = kst::LoadLE16(v) != 0 ? 'T' : 'F';
            break;
        }
        default: {
            if (room < 4)
                return kDbxDamaged;
            uint32_t block = kst::LoadLE32(v);
            if (block == 0)
                break;
            char text[16];
            auto r = std::to_chars(text, text + sizeof text, block);
            size_t len = static_cast<size_t>(r.ptr - text);
            if (len > f.length)
                return kDbxValueTooWide;
            std::memcpy(p + (f.length - len), text, len);
            break;
        }
        }
    }
    return kDbOk;
}

} // namespace dbx
