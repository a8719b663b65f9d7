// The dBASE table reader: the header, the field descriptors, then the
// records, each counted field (types C, D and N) a column and each record a
// row. Every length in the header is checked against the file before a
// byte of the records is read.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/core/unicode.h"
#include "chart/data/buffered_file.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_readers.h"
#include "chart/store/number_format.h"

namespace {

struct DbaseField {
    uint8_t length;
    uint8_t type;
};

// The heap blocks of one read, given back whatever way it ends.
struct DbaseBlocks {
    uint8_t *buffer = nullptr;
    char *record = nullptr;
    char *text = nullptr;
    ~DbaseBlocks() {
        chMEM_FREE(buffer);
        chMEM_FREE(record);
        chMEM_FREE(text);
    }
};

int32_t BadTable() { return chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_READER_BAD_TABLE); }

int64_t FileSize(HFILE file) {
    const LONG here = _llseek(file, 0, FILE_CURRENT);
    const LONG end = _llseek(file, 0, FILE_END);
    if (here == HFILE_ERROR || end == HFILE_ERROR || _llseek(file, here, FILE_BEGIN) == HFILE_ERROR)
        return -1;
    return end;
}

// Makes a field's bytes the text delivered: control characters blanks,
// numbers without leading blanks, texts without trailing ones, dates as
// MM/DD/YY; then converted from the import character set.
void FieldText(char *bytes, uint8_t length, uint8_t type, char *out, uint32_t out_size) {
    bytes[length] = 0;
    for (uint8_t i = 0; i < length; ++i)
        if (uint8_t(bytes[i]) < 32)
            bytes[i] = ' ';
    char *text = bytes;
    char date[16];
    if (type == 'D') {
        chDbaseDateText(bytes, date, sizeof date);
        text = date;
    } else if (type == 'N') {
        while (*text == ' ')
            ++text;
    } else {
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == ' ')
            text[--n] = 0;
    }
    chImpDataToAnsi(out, out_size, text);
}

} // namespace

void chDbaseDateText(const char *value, char *out, uint32_t out_size) {
    if (!out || out_size == 0)
        return;
    out[0] = 0;
    if (!value || !std::isdigit(uint8_t(value[0])))
        return;
    const size_t n = std::strlen(value);
    int year = 0, month = 0, day = 0;
    if (n >= 2 && n - 2 == 6) {
        char part[3] = {0, 0, 0};
        std::memcpy(part, value + 2, 2);
        year = std::atoi(part);
        std::memcpy(part, value + 4, 2);
        month = std::atoi(part);
        std::memcpy(part, value + 6, 2);
        day = std::atoi(part);
    }
    std::snprintf(out, out_size, "%02d/%02d/%02d", month, day, year);
}

int32_t chDbaseVerify(HFILE *file) {
    uint8_t head[4];
    if (!file || _llseek(*file, 0, FILE_BEGIN) == HFILE_ERROR || _lread(*file, head, 4) != 4)
        return CHT_VERIFY_UNREADABLE;
    const bool version = head[0] == 2 || (head[0] & 7) == 3;
    const bool date = head[2] >= 1 && head[2] <= 12 && head[3] >= 1 && head[3] <= 31;
    return version && date ? CHT_VERIFY_YES : CHT_VERIFY_NO;
}

int32_t chDbaseRead(HFILE *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    if (!chSelectImportCharSet())
        return chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_READER_CHARSET);
    DbaseBlocks blocks;
    blocks.buffer = static_cast<uint8_t *>(chMEM_ALLOC(CHT_FILE_BUFFER_BYTES));
    if (!blocks.buffer)
        return CHT_ERR_READER_NO_MEMORY;
    ChtBufferedFile in;
    chBufferedInit(&in, file, blocks.buffer, CHT_FILE_BUFFER_BYTES);
    const int64_t file_size = FileSize(*file);
    if (file_size < 0 || !chBufferedSeek(&in, 0))
        return BadTable();

    const CellRange bounds = range ? *range : CellRange{0, 65535, 0, 65535, 0, 0};

    // The header.
    uint8_t version = 0;
    uint16_t header = 0, record = 0, count_low = 0, count_high = 0;
    uint32_t records = 0;
    bool later = false;
    if (chBufferedRead(&in, &version, 1) != 1)
        return BadTable();
    if (version == 2) {
        header = 521;
        if (!chBufferedReadU16(&in, &count_low) || !chBufferedSkip(&in, 3) || !chBufferedReadU16(&in, &record))
            return BadTable();
        records = count_low;
    } else if ((version & 7) == 3) {
        later = true;
        if (!chBufferedSkip(&in, 3) || !chBufferedReadU16(&in, &count_low) || !chBufferedReadU16(&in, &count_high) ||
            !chBufferedReadU16(&in, &header) || !chBufferedReadU16(&in, &record) || !chBufferedSkip(&in, 20))
            return BadTable();
        records = uint32_t(count_low) | uint32_t(count_high) << 16;
    } else {
        return BadTable();
    }
    // A header or a record count that passes the file is no table.
    if (record == 0 || header > file_size || int64_t(header) + int64_t(records) * record > file_size)
        return BadTable();

    blocks.record = static_cast<char *>(chMEM_ALLOC(uint32_t(record) + 1));
    const uint32_t text_size = uint32_t(record) * 2 + 16;
    blocks.text = static_cast<char *>(chMEM_ALLOC(text_size));
    if (!blocks.record || !blocks.text)
        return CHT_ERR_READER_NO_MEMORY;

    // The field descriptors, up to the carriage return that ends them.
    DbaseField fields[CHT_DBASE_MAX_FIELDS];
    uint16_t field_count = 0;
    uint32_t field_bytes = 1; // the deletion mark
    uint8_t byte = 0;
    if (chBufferedRead(&in, &byte, 1) != 1)
        return BadTable();
    while (byte != 13) {
        DbaseField f{};
        if (field_count == CHT_DBASE_MAX_FIELDS || !chBufferedSkip(&in, 10) || chBufferedRead(&in, &f.type, 1) != 1 ||
            (later && !chBufferedSkip(&in, 4)) || chBufferedRead(&in, &f.length, 1) != 1 ||
            !chBufferedSkip(&in, later ? 15 : 3) || chBufferedRead(&in, &byte, 1) != 1)
            return BadTable();
        f.type = uint8_t(std::toupper(f.type));
        field_bytes += f.length;
        if (field_bytes > record)
            return BadTable();
        fields[field_count++] = f;
    }

    if (!chBufferedSeek(&in, header))
        return BadTable();
    for (uint32_t row = 0; row <= 65535 && (!range || row <= bounds.last_row); ++row) {
        if (row < bounds.first_row) {
            if (!chBufferedSkip(&in, record) || in.position > uint64_t(file_size))
                break;
            continue;
        }
        uint8_t mark = 0;
        if (chBufferedRead(&in, &mark, 1) != 1)
            break;
        if (mark == '*') {
            if (!chBufferedSkip(&in, record - 1))
                break;
            continue;
        }
        uint16_t column = 0;
        bool short_read = false;
        for (uint16_t i = 0; i < field_count; ++i) {
            const DbaseField &f = fields[i];
            if (f.type != 'C' && f.type != 'D' && f.type != 'N') {
                if (!chBufferedSkip(&in, f.length)) {
                    short_read = true;
                    break;
                }
                continue;
            }
            if (chBufferedRead(&in, blocks.record, f.length) != f.length) {
                short_read = true;
                break;
            }
            if (chRangeHolds(bounds, column, uint16_t(row), 0)) {
                FieldText(blocks.record, f.length, f.type, blocks.text, text_size);
                ImportCell cell = chImportTextCell(column, uint16_t(row), 0, range, blocks.text);
                if (const int32_t answer = sink(context, &cell))
                    return answer;
            }
            ++column;
        }
        if (short_read || (record > field_bytes && !chBufferedSkip(&in, int32_t(record - field_bytes))))
            break;
    }
    return 0;
}
