// Reading the records of a worksheet table: each worksheet row with at least
// one value in the table's area is one record.
#include <algorithm>
#include <cstring>

#include "dataobj/sheets/wks_table.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace dataobj::wks {

namespace {

constexpr uint32_t kMaxText = 255;

const FieldDescriptor *FieldOfColumn(const WorksheetTable *t, uint32_t column) {
    const FieldDescriptor *begin = t->head.fields;
    const FieldDescriptor *end = begin + t->head.fieldCount;
    const FieldDescriptor *f = std::lower_bound(
        begin, end, column, [](const FieldDescriptor &d, uint32_t c) { return static_cast<uint32_t>(d.column) < c; });
    return f != end && static_cast<uint32_t>(f->column) == column ? f : nullptr;
}

// Converts a cell's value to the field's type and stores it: 0 stored or no
// value to store, 1 the value does not fit the record.
int32_t StoreCell(const WorksheetTable *t, const FieldDescriptor &f, const Cell &c, void *rec, uint32_t room) {
    char text[kMaxText + 1];
    uint32_t day = 0, hundredths = 0;
    ValueDesc source{kFieldNumber, 0, -1};
    const void *value = &c.number;
    if (c.value == kCellText) {
        uint32_t n = std::min(c.textLength, kMaxText);
        std::memcpy(text, c.text, n);
        text[n] = 0;
        TextFromFile(t, text);
        source = ValueDesc{kFieldText, static_cast<int32_t>(kMaxText), 0};
        value = text;
    } else {
        // WKS/WK1 cells carry their own format; in WK3/WK4 files only the
        // field's type tells dates and times from numbers.
        const bool wk1 = t->kind == kKindWks || t->kind == kKindWk1;
        const uint32_t kind = wk1 ? FormatType(c.format) : f.type;
        if (kind == kFieldDate) {
            day = SerialToDay(c.number);
            source = ValueDesc{kFieldDate, 0, 0};
            value = &day;
        } else if (kind == kFieldTime) {
            hundredths = SerialToHundredths(c.number);
            source = ValueDesc{kFieldTime, 0, 0};
            value = &hundredths;
        }
    }
    uint8_t area[kMaxText + 8] = {};
    const int32_t width = std::clamp<int32_t>(f.width, 0, static_cast<int32_t>(kMaxText));
    ValueDesc target{static_cast<int32_t>(f.type), width, f.decimals};
    int32_t error = 0;
    ConvertVal(&source, 0, value, &target, &error, area);
    if (error)
        return 0;
    if (f.type == kFieldText)
        area[width] = 0;
    return DataBuffSetValue(&f, rec, room, area) != 0 ? 1 : 0;
}

} // namespace

int32_t ReadNext(TableHandle *table, DrvArg, const void *, const void *, int32_t *count, uint32_t room, void *buffers) {
    auto *t = reinterpret_cast<WorksheetTable *>(table);
    if (!t || !count)
        return kWksReadFailed;
    if (t->writeMode)
        return kDbNotOffered;
    const int32_t want = *count;
    int32_t n = 0;
    auto *rec = static_cast<uint8_t *>(buffers);
    int32_t status = 0;
    while (n < want && !t->endReached && rec && room >= t->head.recordSize && status == 0) {
        DataBuffInit(static_cast<int32_t>(t->head.fieldCount), 0, rec);
        bool any = false;
        int64_t row = -1;
        for (;;) {
            const uint32_t at = t->position;
            Record r;
            int32_t got = NextRecord(t, &r);
            if (got < 0) {
                status = kWksReadFailed;
                break;
            }
            if (got == 0 || IsFileEnd(r.type)) {
                t->endReached = 1;
                break;
            }
            Cell c;
            int32_t d = DecodeCell(t, r, &c);
            if (d < 0) {
                status = kWksReadFailed;
                break;
            }
            if (d == 0 || !InArea(t, c))
                continue;
            if (row >= 0 && c.row != row) {
                Seek(t, at); // the cell starts the next record
                break;
            }
            row = c.row;
            t->currentRow = static_cast<int32_t>(row);
            const FieldDescriptor *f = c.value != kCellNone ? FieldOfColumn(t, c.column) : nullptr;
            if (!f)
                continue;
            if (StoreCell(t, *f, c, rec, room) != 0)
                break;
            any = any || DataBuffGetValuePtr(f, rec) != nullptr;
        }
        if (any && status == 0) {
            uint32_t used = kst::LoadLE32(rec);
            rec += used;
            room -= used;
            ++n;
        }
    }
    *count = n;
    return status;
}

int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffers) {
    auto *t = reinterpret_cast<WorksheetTable *>(table);
    if (!t)
        return kWksReadFailed;
    if (t->writeMode)
        return kDbNotOffered;
    Seek(t, 0);
    t->endReached = 0;
    return ReadNext(table, index, nullptr, nullptr, count, room, buffers);
}

} // namespace dataobj::wks
