// Writing new tables as WK1 files: a fixed file head, one worksheet row per
// record (number and label cells), and at close the end record and the last
// row patched into the head.
#include <algorithm>
#include <cstring>
#include <new>

#include "dataobj/state/state.h"
#include "dataobj/sheets/wks_sheetask.h"
#include "dataobj/sheets/wks_table.h"
#include "zvsqry01/services.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "zvsqry01/xapi.h"

namespace dataobj::wks {

namespace {

constexpr uint32_t kBufferSize = 1u << 16;
constexpr uint32_t kMaxFields = 256; // columns A to IV
constexpr int32_t kLastRow = 8191;   // rows of a WK1 sheet: 0 to 8191
constexpr uint32_t kMaxLabel = 239;
constexpr uint32_t kLastRowOffset = 16;    // last row of the range record
constexpr uint32_t kColumnInfoOffset = 22; // data of the column record
constexpr uint8_t kFormatGeneral = 0xFF, kFormatDate = 0xF9, kFormatTime = 0xFB;

// The buffered writer: the table's window holds bytes not yet written.
int32_t FlushOut(WorksheetTable *t) {
    if (t->windowLength == 0)
        return 0;
    DWORD done = 0;
    BOOL ok = WriteFile(t->file, t->window, t->windowLength, &done, nullptr);
    bool whole = ok && done == t->windowLength;
    t->windowLength = 0;
    return whole ? 0 : kWksWriteFailed;
}

int32_t Put(WorksheetTable *t, const void *bytes, uint32_t n) {
    const auto *p = static_cast<const uint8_t *>(bytes);
    while (n > 0) {
        if (t->windowLength == kBufferSize)
            if (int32_t e = FlushOut(t))
                return e;
        uint32_t piece = std::min(n, kBufferSize - t->windowLength);
        std::memcpy(t->window + t->windowLength, p, piece);
        t->windowLength += piece;
        p += piece;
        n -= piece;
    }
    return 0;
}

int32_t PutRecord(WorksheetTable *t, uint16_t type, const uint8_t *data, uint16_t length) {
    uint8_t head[4];
    kst::StoreLE16(head, type);
    kst::StoreLE16(head + 2, length);
    if (int32_t e = Put(t, head, 4))
        return e;
    return length ? Put(t, data, length) : 0;
}

// n times the 4 bytes FF FF 00 00 (an empty range), into out.
uint8_t *EmptyRanges(uint8_t *out, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i, out += 4) {
        out[0] = out[1] = 0xFF;
        out[2] = out[3] = 0;
    }
    return out;
}

int32_t WriteHead(WorksheetTable *t) {
    const uint32_t n = t->head.fieldCount;
    uint8_t b[512];
    int32_t e = 0;
    auto rec = [&](uint16_t type, uint16_t length) {
        if (e == 0)
            e = PutRecord(t, type, b, length);
        std::memset(b, 0, sizeof b);
    };
    auto one = [&](uint16_t type, uint8_t value) {
        b[0] = value;
        rec(type, 1);
    };
    std::memset(b, 0, sizeof b);
    kst::StoreLE16(b, 0x0406);
    rec(kRecBof, 2);
    kst::StoreLE16(b + 4, static_cast<uint16_t>(n - 1));
    kst::StoreLE16(b + 6, 0xFFFF);
    rec(kRecRange, 8);
    // The column entries are written at close; zeros hold their place.
    {
        uint8_t head[4];
        kst::StoreLE16(head, kRecColumnInfo);
        kst::StoreLE16(head + 2, static_cast<uint16_t>(6 * n));
        if (e == 0)
            e = Put(t, head, 4);
        for (uint32_t i = 0; i < n && e == 0; ++i)
            e = Put(t, b, 6);
    }
    one(47, 1);
    one(2, 0xFF);
    one(3, 0);
    one(4, 0);
    one(5, 0xFF);
    static const uint8_t kWindow[32] = {0, 0, 0, 0, 0x71, 0, 9, 0, 8, 0, 0x14, 0, 0,    0, 0, 0,
                                        0, 0, 0, 0, 0,    0, 0, 0, 4, 0, 4,    0, 0x48, 0, 0, 0};
    std::memcpy(b, kWindow, sizeof kWindow);
    rec(7, 32);
    rec(100, 32);
    EmptyRanges(b + 1, 6);
    rec(24, 25);
    EmptyRanges(b, 6);
    rec(25, 25);
    EmptyRanges(b, 2);
    rec(26, 8);
    one(48, 0);
    EmptyRanges(b, 2);
    rec(28, 8);
    EmptyRanges(b, 2);
    rec(27, 8);
    EmptyRanges(b, 2);
    rec(29, 9);
    EmptyRanges(b, 2);
    rec(35, 9);
    EmptyRanges(b, 6);
    rec(103, 25);
    EmptyRanges(b, 10);
    rec(105, 40);
    EmptyRanges(b, 4);
    rec(32, 16);
    EmptyRanges(b, 4);
    rec(102, 16);
    one(36, 0);
    rec(37, 242);
    rec(38, 242);
    // The printer set-up string is text, escape codes written as \ddd.
    std::memcpy(b, "\\027(s0p10H", 11);
    std::memset(b + 12, ' ', 28);
    rec(39, 40);
    kst::StoreLE16(b, 4);
    kst::StoreLE16(b + 2, 132);
    kst::StoreLE16(b + 4, 60);
    rec(40, 10);
    one(41, '\'');
    EmptyRanges(b, 4);
    rec(42, 16);
    std::memset(b, 0xFF, 104);
    b[104] = 4;
    std::memset(b + 107, 3, 6);
    b[433] = b[434] = 0x71;
    b[435] = 1;
    rec(45, 439);
    return e;
}

int32_t NumberCell(WorksheetTable *t, uint8_t format, uint32_t column, double value) {
    uint8_t b[13];
    b[0] = format;
    kst::StoreLE16(b + 1, static_cast<uint16_t>(column));
    kst::StoreLE16(b + 3, static_cast<uint16_t>(t->currentRow));
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    kst::StoreLE64(b + 5, bits);
    return PutRecord(t, kRecNumber, b, sizeof b);
}

// A label cell; the text goes through the character table, then to WK1
// characters.
int32_t LabelCell(WorksheetTable *t, uint32_t column, const char *text, size_t length) {
    uint8_t b[7 + kMaxLabel + 1];
    length = strnlen(text, std::min<size_t>(length, kMaxLabel));
    char *s = reinterpret_cast<char *>(b + 6);
    for (size_t i = 0; i < length; ++i) {
        uint8_t mapped = t->charTable ? t->charTable[static_cast<uint8_t>(text[i])] : static_cast<uint8_t>(text[i]);
        s[i] = static_cast<char>(mapped == 0 ? 127 : mapped);
    }
    s[length] = 0;
    MapText(s, 3);
    const size_t n = std::strlen(s);
    b[0] = kFormatGeneral;
    kst::StoreLE16(b + 1, static_cast<uint16_t>(column));
    kst::StoreLE16(b + 3, static_cast<uint16_t>(t->currentRow));
    b[5] = '\'';
    return PutRecord(t, kRecLabel, b, static_cast<uint16_t>(n + 7));
}

int32_t Fail(WorksheetTable *t, int32_t status) {
    bool created = t->file != INVALID_HANDLE_VALUE;
    if (created) {
        CloseHandle(t->file);
        t->file = INVALID_HANDLE_VALUE;
        // A file that never became a table is not left behind.
        DeleteFileA(t->filePath);
    }
    FreeTable(t);
    return status;
}

} // namespace

int32_t CreateTable(void *, const char *path, int32_t fieldCount, const FieldDescriptor *given, TableHandle **out,
                    OpenOptions *, HMODULE) {
    if (!path || !out || fieldCount < 0 || (fieldCount > 0 && !given))
        return kWksOpenFailed;
    // The path is kept whole (DeleteTable removes the file by it).
    if (std::strlen(path) >= kTableNameSize)
        return kWksNotFound;
    if (fieldCount == 0)
        return kWksNoFields;
    if (static_cast<uint32_t>(fieldCount) > kMaxFields)
        return kWksBadType;
    for (int32_t i = 0; i < fieldCount; ++i)
        if (given[i].type > kFieldBool)
            return kWksBadType;
    WorksheetTable *t = NewTable();
    if (!t)
        return kDbNoMemory;
    dname_full(t->head.tableName, path, ".WK1");
    t->head.tableName[kTableNameSize - 1] = 0;
    UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
    t->file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, HANDLE{});
    SetErrorMode(before);
    if (t->file == INVALID_HANDLE_VALUE) {
        int32_t r = MapOpenError();
        FreeTable(t);
        return r;
    }
    std::strncpy(t->filePath, path, kTableNameSize - 1);
    t->kind = kKindWk1;
    if (int32_t e = LoadCharTable(t, 26988, 0))
        return Fail(t, e);
    const uint32_t count = static_cast<uint32_t>(fieldCount);
    t->head.fields = new (std::nothrow) FieldDescriptor[count];
    t->window = new (std::nothrow) uint8_t[kBufferSize];
    if (!t->head.fields || !t->window)
        return Fail(t, kDbNoMemory);
    std::memcpy(t->head.fields, given, count * sizeof(FieldDescriptor));
    t->head.fieldCount = t->fieldCapacity = count;
    for (uint32_t i = 0; i < count; ++i) {
        FieldDescriptor &f = t->head.fields[i];
        f.fieldIndex = f.column = static_cast<int32_t>(i);
        f.name[kFieldNameChars] = 0;
        if (f.type == kFieldMemo) {
            f.type = kFieldText;
            f.width = 255;
            f.decimals = 0;
        }
    }
    t->writeMode = 1;
    t->currentRow = -1;
    t->head.recordSize = DataBuffRecSize(&t->head);
    if (WriteHead(t) != 0)
        return Fail(t, kWksWriteFailed);

    SheetDialogState &d = SheetDialog();
    if (d.fresh) {
        d.fresh = 0;
    } else {
        d.header = 1;
        d.table = nullptr;
        if (int32_t e = AskHeaderQuestion())
            return Fail(t, e);
    }
    t->header = d.header ? 1 : 0;
    if (t->header) {
        t->currentRow = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const char *name = t->head.fields[i].name;
            if (LabelCell(t, i, name, std::strlen(name)) != 0)
                return Fail(t, kWksWriteFailed);
        }
    }
    *out = &t->head;
    return 0;
}

int32_t InsertRecord(TableHandle *table, void *record, int32_t) {
    auto *t = reinterpret_cast<WorksheetTable *>(table);
    if (!t || !t->writeMode)
        return kDbNotOffered;
    if (!record)
        return kWksWriteFailed;
    if (t->currentRow >= kLastRow)
        return kWksTooManyRows;
    ++t->currentRow;
    for (uint32_t i = 0; i < t->head.fieldCount; ++i) {
        const FieldDescriptor &f = t->head.fields[i];
        const auto *value = static_cast<const uint8_t *>(DataBuffGetValuePtr(&f, record));
        if (!value)
            continue;
        const uint32_t column = static_cast<uint32_t>(f.column);
        int32_t e = 0;
        switch (f.type) {
        case kFieldNumber: {
            double v;
            std::memcpy(&v, value, 8);
            e = NumberCell(t, kFormatGeneral, column, v);
            break;
        }
        case kFieldDate:
            e = NumberCell(t, kFormatDate, column, DayToSerial(kst::LoadLE32(value)));
            break;
        case kFieldTime:
            e = NumberCell(t, kFormatTime, column, kst::LoadLE32(value) / kHundredthsPerDay);
            break;
        case kFieldBool: {
            const ExprLocale *loc = State().locale;
            const bool yes = kst::LoadLE16(value) != 0;
            const char *text = loc ? (yes ? loc->trueText : loc->falseText) : (yes ? "Yes" : "No");
            e = LabelCell(t, column, text, loc ? strnlen(text, sizeof loc->trueText) : std::strlen(text));
            break;
        }
        default: {
            const char *text = reinterpret_cast<const char *>(value);
            e = LabelCell(t, column, text, strnlen(text, kMaxLabel));
            break;
        }
        }
        if (e != 0)
            return kWksWriteFailed;
    }
    return 0;
}

int32_t FinishFile(WorksheetTable *t) {
    if (PutRecord(t, kRecEof, nullptr, 0) != 0 || FlushOut(t) != 0)
        return kWksWriteFailed;
    uint8_t row[2];
    kst::StoreLE16(row, static_cast<uint16_t>(t->currentRow));
    DWORD done = 0;
    if (SetFilePointer(t->file, kLastRowOffset, nullptr, FILE_BEGIN) != kLastRowOffset ||
        !WriteFile(t->file, row, 2, &done, nullptr) || done != 2)
        return kWksWriteFailed;
    const uint32_t n = t->head.fieldCount;
    auto *entries = new (std::nothrow) uint8_t[6 * n];
    if (!entries)
        return kDbNoMemory;
    for (uint32_t i = 0; i < n; ++i) {
        kst::StoreLE16(entries + 6 * i, static_cast<uint16_t>(t->head.fields[i].column));
        kst::StoreLE16(entries + 6 * i + 2, 0);
        kst::StoreLE16(entries + 6 * i + 4, static_cast<uint16_t>(t->currentRow));
    }
    bool ok = SetFilePointer(t->file, kColumnInfoOffset, nullptr, FILE_BEGIN) == kColumnInfoOffset &&
              WriteFile(t->file, entries, 6 * n, &done, nullptr) && done == 6 * n;
    delete[] entries;
    return ok ? 0 : kWksWriteFailed;
}

} // namespace dataobj::wks
