// One entry's value of one export column, in the form its field's type
// asks for: texts (line breaks replaced when the user chose so, DOS
// characters for a DOS text file), lists joined by the list separator,
// dates as timestamps, several fields of one column as one text, fields the
// section type supplies, and every other value as the record holds it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "alm32b/events.h"
#include "book/exchange/exexport_private.h"
#include "platform/base/codepage.h"
#include "vyiso32/vyiso32.h"

using namespace exchange;

namespace {

constexpr UINT kStrTrue = 26080, kStrFalse = 26081;
constexpr char kDatePicture[] = "yyyy-MM-dd HH:mm:ss";
constexpr size_t kDateTextSize = 32;
constexpr size_t kWordBytes = 2, kLongBytes = 4, kDateBytes = 8;

const char *Replacement(int32_t choice) {
    switch (choice) {
    case EXCHANGE_BREAK_CR:
        return "\r";
    case EXCHANGE_BREAK_LF:
        return "\n";
    case EXCHANGE_BREAK_LFCR:
        return "\n\r";
    case EXCHANGE_BREAK_SPACE:
        return " ";
    default:
        return "\t";
    }
}

// A text with each carriage return and line feed pair replaced when the
// options say so.
std::string LineText(const char *text, size_t length, const EXPORTOPTIONS *options) {
    std::string s(text, length);
    if (!options || !options->replaceLineBreaks)
        return s;
    const char *with = Replacement(options->lineBreakReplacement);
    std::string out;
    size_t start = 0;
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", start)) {
        out += s.substr(start, at - start) + with;
        start = at + 2;
    }
    return out + s.substr(start);
}

// The field's value in the record: its bytes and length (none: null, 0).
const uint8_t *FieldValue(MEMREC *record, uint32_t field, size_t *length) {
    const void *value = RsGetField(record, field);
    int32_t size = value ? RsGetFieldSize(record, field) : 0;
    *length = size > 0 ? static_cast<size_t>(size) : 0;
    return *length ? static_cast<const uint8_t *>(value) : nullptr;
}

size_t ItemBytes(uint32_t fieldType) {
    switch (fieldType) {
    case RS_FIELD_BYTE:
        return 1;
    case RS_FIELD_WORD:
        return kWordBytes;
    case RS_FIELD_DWORD:
    case RS_FIELD_BOOL:
    case RS_FIELD_COLOUR:
        return kLongBytes;
    case RS_FIELD_DATETIME:
        return kDateBytes;
    default:
        return 0;
    }
}

bool DateText(const uint8_t *bytes, std::string *text) {
    DATETIME d{};
    std::memcpy(&d, bytes, sizeof d);
    char buffer[kDateTextSize] = "";
    if (!PlFormatDate(&d, buffer, kDatePicture, 0, sizeof buffer))
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    *text = buffer;
    return true;
}

// The items of a field's value as texts, separated by one space.
bool FieldText(MEMREC *record, const FieldInfo *f, const EXPORTOPTIONS *options, std::string *out) {
    size_t length = 0;
    const uint8_t *value = FieldValue(record, f->field, &length);
    out->clear();
    if (f->fieldType == RS_FIELD_TEXT) {
        for (size_t at = 0; value && at < length;) {
            const auto *item = reinterpret_cast<const char *>(value + at);
            const size_t n = strnlen(item, length - at);
            if (!n)
                break;
            *out += (out->empty() ? "" : " ") + LineText(item, n, options);
            at += n + 1;
        }
        return true;
    }
    const size_t size = ItemBytes(f->fieldType);
    if (!size)
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    for (size_t at = 0; value && at + size <= length; at += size) {
        const uint8_t *item = value + at;
        std::string text;
        char buffer[kDateTextSize] = "";
        switch (f->fieldType) {
        case RS_FIELD_DATETIME:
            if (!DateText(item, &text))
                return false;
            break;
        case RS_FIELD_BYTE:
            std::snprintf(buffer, sizeof buffer, "%u", item[0]);
            break;
        case RS_FIELD_WORD:
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(item[0] | item[1] << 8));
            break;
        case RS_FIELD_DWORD: {
            uint32_t n = 0;
            std::memcpy(&n, item, sizeof n);
            std::snprintf(buffer, sizeof buffer, "%u", n);
            break;
        }
        case RS_FIELD_COLOUR:
            std::snprintf(buffer, sizeof buffer, "%u,%u,%u", item[0], item[1], item[2]);
            break;
        default: { // true or false
            uint32_t n = 0;
            std::memcpy(&n, item, sizeof n);
            if (!LoadText(n ? kStrTrue : kStrFalse, &text))
                return false;
        }
        }
        *out += (out->empty() ? "" : " ") + (text.empty() ? std::string(buffer) : text);
    }
    return true;
}

// Makes the column's value the text (in DOS characters for a DOS text file).
void SetText(PIMPORTDIALOG dialog, FieldInfo *c, const std::string &text) {
    c->buffer.assign(text.begin(), text.end());
    c->buffer.push_back('\0');
    if (dialog->fileType->kind == EXCHANGE_KIND_TEXT_OEM && text.size())
        CharToOemBuffA(c->buffer.data(), c->buffer.data(), static_cast<DWORD>(text.size()));
    c->value = c->buffer.data();
    c->valueLength = SQL_NTS;
}

void SetNull(FieldInfo *c) {
    c->value = nullptr;
    c->valueLength = SQL_NULL_DATA;
}

// A field the section type supplies: event 5502 writes its text into the
// entry's buffer (sized by the field's value, at most the column's size).
bool HandlerValue(HWND window, FieldInfo *c, MEMREC *record) {
    PHANDLERFIELD h = c->handler;
    size_t length = 0;
    FieldValue(record, c->field, &length);
    const size_t precision = c->type->precision;
    size_t want = 0;
    if (!h->value && h->capacity < length)
        want = std::min(length, precision);
    else if (h->value && h->capacity < length && length < precision)
        want = length;
    else if (!h->value)
        want = std::max<size_t>(h->capacity, 1);
    if (want) {
        LocalRelease(h->value);
        h->value = static_cast<char *>(LocalZero(want + 1));
        if (!h->value)
            return false;
        h->capacity = static_cast<uint32_t>(want);
    }
    h->value[0] = '\0';
    h->record = record;
    h->result = 0;
    if (!PumpRaiseObjectEvent(window, BE_EXPORTQUERY, 0, reinterpret_cast<LPARAM>(h), nullptr, nullptr))
        return false;
    h->value[h->capacity] = '\0';
    // A field the section type had nothing for goes out empty (NULL).
    if (h->result) {
        c->value = h->value;
        c->valueLength = SQL_NTS;
    } else {
        SetNull(c);
    }
    return true;
}

} // namespace

namespace exchange {

bool ValueCut(const FieldInfo *c) {
    return c->valueLength == SQL_NTS && c->value &&
           std::strlen(static_cast<const char *>(c->value)) > c->type->precision;
}

bool PrepareExportValue(PIMPORTDIALOG dialog, HWND window, ExportInfo *, FieldInfo *c, MEMREC *record,
                        const EXPORTOPTIONS *options) {
    if (c->sources) {
        std::string text, piece;
        for (const FieldInfo *s = c->sources; s; s = s->next) {
            if (!FieldText(record, s, options, &piece))
                return false;
            text += (s == c->sources ? "" : " ") + piece;
        }
        SetText(dialog, c, text);
        return true;
    }
    if (c->handler)
        return HandlerValue(window, c, record);
    size_t length = 0;
    const uint8_t *value = FieldValue(record, c->field, &length);
    switch (c->fieldType) {
    case RS_FIELD_TEXT: {
        if (!c->listFlag) {
            const auto *text = reinterpret_cast<const char *>(value);
            SetText(dialog, c, value ? LineText(text, strnlen(text, length), options) : std::string());
            return true;
        }
        std::string joined;
        const char separator = PlGetListSeparator();
        for (size_t at = 0; value && at < length;) {
            const auto *item = reinterpret_cast<const char *>(value + at);
            const size_t n = strnlen(item, length - at);
            if (!n)
                break;
            if (!joined.empty())
                joined += separator;
            joined += LineText(item, n, options);
            at += n + 1;
        }
        SetText(dialog, c, joined);
        return true;
    }
    case RS_FIELD_DATETIME: {
        if (!value || length < sizeof(DATETIME)) {
            SetNull(c);
            return true;
        }
        DATETIME d{};
        std::memcpy(&d, value, sizeof d);
        c->timestamp =
            TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(d.year), d.month, d.day, d.hour, d.minute, d.second, 0};
        c->value = &c->timestamp;
        c->valueLength = sizeof c->timestamp;
        return true;
    }
    default:
        if (!value) {
            SetNull(c);
            return true;
        }
        c->value = value;
        c->valueLength = static_cast<SQLLEN>(length);
        return true;
    }
}

} // namespace exchange
