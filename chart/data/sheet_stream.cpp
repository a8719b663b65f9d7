// The data sheet's stream section (sheet_stream.h).
#include "chart/data/sheet_stream.h"

#include <cstring>

#include "platform/base/byteio.h"

namespace {

constexpr uint32_t kRecordHeaderBytes = 4;
constexpr uint32_t kCellPositionBytes = 4;
constexpr uint32_t kNumberBodyBytes = 12;
constexpr uint32_t kTextHeaderBytes = 3;
constexpr uint32_t kSkipChunk = 256;

bool WriteAll(ChtStream *s, const void *data, uint32_t n) {
    return n == 0 || (s->write && s->write(s->user, s->handle, data, int32_t(n)) == int32_t(n));
}

bool ReadAll(ChtStream *s, void *data, uint32_t n) {
    return n == 0 || (s->read && s->read(s->user, s->handle, data, int32_t(n)) == int32_t(n));
}

bool WriteRecord(ChtStream *s, uint16_t type, const uint8_t *body, uint32_t length) {
    if (length > UINT16_MAX)
        return false;
    uint8_t header[kRecordHeaderBytes];
    kst::StoreLE16(header, type);
    kst::StoreLE16(header + 2, uint16_t(length));
    return WriteAll(s, header, sizeof header) && WriteAll(s, body, length);
}

bool SaveStore(ChtStream *s, ChtCellStore *store, uint16_t text_type, uint16_t number_type) {
    uint8_t body[kCellPositionBytes + UINT16_MAX];
    for (ChtCellBlock *b = store->first; b; b = b->next) {
        for (int i = 0; i < CHT_BLOCK_CELLS; ++i) {
            const ChtCellValue &cell = b->cells[i];
            const uint16_t column = uint16_t(b->base_column + i / CHT_BLOCK_SIDE);
            const uint16_t row = uint16_t(b->base_row + i % CHT_BLOCK_SIDE);
            kst::StoreLE16(body, column);
            kst::StoreLE16(body + 2, row);
            if (cell.type == CHT_CELL_NUMBER) {
                kst::StoreLEDouble(body + kCellPositionBytes, cell.number);
                if (!WriteRecord(s, number_type, body, kNumberBodyBytes))
                    return false;
            } else if (cell.type == CHT_CELL_TEXT && cell.text) {
                const uint16_t n = kst::LoadLE16(cell.text + 1);
                std::memcpy(body + kCellPositionBytes, cell.text + kTextHeaderBytes, n);
                if (!WriteRecord(s, text_type, body, kCellPositionBytes + n))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

int32_t chCellStoreSave(ChtStream *stream, ChtCellStore *series, ChtCellStore *extras, uint16_t header_value) {
    uint8_t header[4];
    kst::StoreLE16(header, CHT_SHEET_SECTION_VERSION);
    kst::StoreLE16(header + 2, header_value);
    if (!WriteRecord(stream, CHT_REC_SHEET_HEADER, header, sizeof header) ||
        !SaveStore(stream, series, CHT_REC_SERIES_TEXT, CHT_REC_SERIES_NUMBER) ||
        !SaveStore(stream, extras, CHT_REC_EXTRAS_TEXT, CHT_REC_EXTRAS_NUMBER) ||
        !WriteRecord(stream, CHT_REC_SHEET_END, nullptr, 0))
        return CHT_SECTION_SHORT;
    return CHT_SECTION_OK;
}

int32_t chCellStoreLoad(ChtStream *stream, ChtCellStore *series, ChtCellStore *extras, uint16_t *header_value) {
    uint8_t body[CHT_CELL_BODY_LIMIT];
    for (;;) {
        uint8_t header[kRecordHeaderBytes];
        if (!ReadAll(stream, header, sizeof header))
            return CHT_SECTION_SHORT;
        const uint16_t type = kst::LoadLE16(header);
        const uint32_t length = kst::LoadLE16(header + 2);
        if (type == CHT_REC_SHEET_END)
            break;
        if (type == CHT_REC_SHEET_HEADER) {
            uint8_t words[4];
            if (length != sizeof words || !ReadAll(stream, words, sizeof words))
                return length != sizeof words ? CHT_SECTION_REFUSED : CHT_SECTION_SHORT;
            if (kst::LoadLE16(words) != CHT_SHEET_SECTION_VERSION)
                return CHT_SECTION_REFUSED;
            if (header_value)
                *header_value = kst::LoadLE16(words + 2);
            continue;
        }
        const bool series_cell = type == CHT_REC_SERIES_TEXT || type == CHT_REC_SERIES_NUMBER;
        const bool extras_cell = type == CHT_REC_EXTRAS_TEXT || type == CHT_REC_EXTRAS_NUMBER;
        if (!series_cell && !extras_cell) {
            // Unknown records are skipped by their length.
            uint32_t left = length;
            while (left > 0) {
                const uint32_t n = left < kSkipChunk ? left : kSkipChunk;
                if (!ReadAll(stream, body, n))
                    return CHT_SECTION_SHORT;
                left -= n;
            }
            continue;
        }
        if (length < kCellPositionBytes || length - kCellPositionBytes > CHT_CELL_BODY_LIMIT)
            return CHT_SECTION_REFUSED;
        uint8_t position[kCellPositionBytes];
        const uint32_t n = length - kCellPositionBytes;
        if (!ReadAll(stream, position, sizeof position) || !ReadAll(stream, body, n))
            return CHT_SECTION_SHORT;
        const bool number = type == CHT_REC_SERIES_NUMBER || type == CHT_REC_EXTRAS_NUMBER;
        if (number && n != sizeof(double))
            return CHT_SECTION_REFUSED;
        ChtCellValue v = {CHT_CELL_EMPTY, 0.0, nullptr};
        if (number)
            v = {CHT_CELL_NUMBER, kst::LoadLEDouble(body), nullptr};
        else if (n > 0)
            v = {CHT_CELL_TEXT, 0.0, body};
        chCellStoreSetCell(series_cell ? series : extras, kst::LoadLE16(position), kst::LoadLE16(position + 2), &v, n,
                           0);
    }
    chCellStoreRecalcExtents(series);
    chCellStoreRecalcExtents(extras);
    return CHT_SECTION_OK;
}
