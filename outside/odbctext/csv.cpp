// Comma-separated text (csv.h).
#include "outside/odbctext/csv.h"

namespace odbctext {
namespace {

bool Fail(Diag *diag, size_t line, const std::string &what) {
    *diag = {"S1000", "Line " + std::to_string(line) + " of the text file: " + what + "."};
    return false;
}

} // namespace

bool ParseCsv(std::string_view bytes, std::vector<Row> *records, Diag *diag) {
    records->clear();
    size_t pos = 0;
    size_t line = 1; // of the record being read, for messages
    uint64_t values = 0;
    const size_t n = bytes.size();
    while (pos < n) {
        // An empty line (also the second half of nothing but line ends).
        if (bytes[pos] == '\r' || bytes[pos] == '\n') {
            if (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n')
                ++pos;
            ++pos;
            ++line;
            continue;
        }
        const size_t start = pos;
        const size_t startLine = line;
        Row record;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (record.size() == kMaxCsvFields)
                return Fail(diag, startLine, "more than " + std::to_string(kMaxCsvFields) + " fields");
            std::string field;
            bool quoted = false;
            if (pos < n && bytes[pos] == '"') {
                quoted = true;
                ++pos;
                for (;;) {
                    if (pos >= n)
                        return Fail(diag, startLine, "a quoted field is not closed");
                    char c = bytes[pos++];
                    if (c == '"') {
                        if (pos < n && bytes[pos] == '"') {
                            ++pos;
                            field += '"';
                            continue;
                        }
                        break;
                    }
                    if (c == '\n' || (c == '\r' && !(pos < n && bytes[pos] == '\n')))
                        ++line;
                    field += c;
                    if (field.size() > kMaxCsvFieldBytes)
                        break;
                }
            }
            // Unquoted text, or what follows a closing quote, up to the field's end.
            while (pos < n && bytes[pos] != ',' && bytes[pos] != '\r' && bytes[pos] != '\n' &&
                   field.size() <= kMaxCsvFieldBytes)
                field += bytes[pos++];
            if (field.size() > kMaxCsvFieldBytes)
                return Fail(diag, startLine, "a field is longer than " + std::to_string(kMaxCsvFieldBytes) + " bytes");
            if (pos - start > kMaxCsvRecordBytes)
                return Fail(diag, startLine,
                            "the record is longer than " + std::to_string(kMaxCsvRecordBytes) + " bytes");
            if (quoted || !field.empty())
                record.emplace_back(std::move(field));
            else
                record.emplace_back(std::nullopt);
            if (pos < n && bytes[pos] == ',') {
                ++pos;
                continue;
            }
            endOfRecord = true;
            if (pos < n) {
                if (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n')
                    ++pos;
                ++pos;
                ++line;
            }
        }
        values += record.size();
        if (values > kMaxTableValues)
            return Fail(diag, startLine, "the file holds more values than the driver reads");
        records->push_back(std::move(record));
    }
    return true;
}

std::string EncodeCsvRecord(const Row &fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        // A lone NULL would make an empty line, which readers skip: it is
        // written as the empty text instead.
        if (!fields[i] && fields.size() > 1)
            continue;
        const std::string text = fields[i].value_or(std::string());
        if (!text.empty() && text.find_first_of(",\"\r\n") == std::string::npos) {
            out += text;
            continue;
        }
        out += '"';
        for (char c : text) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
    return out;
}

} // namespace odbctext
