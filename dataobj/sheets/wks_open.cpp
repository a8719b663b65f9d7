// Opening a worksheet file as a table: the file kind, the sheet or range
// chosen, the field names of the header row and the field types found in the
// cells.
#include <algorithm>
#include <cstring>
#include <new>

#include "dataobj/state/state.h"
#include "dataobj/text/text_table.h"
#include "dataobj/sheets/wks_sheetask.h"
#include "dataobj/sheets/wks_table.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/res/resource.h"
#include "zvsqry01/xapi.h"

namespace dataobj::wks {

namespace {

constexpr uint32_t kUntyped = 0xFFFFFFFF;
constexpr uint32_t kUnlimited = 0xFFFFFFFF;
constexpr uint32_t kFieldGrowth = 10;
constexpr uint32_t kMaxLabelRecord = 518;
constexpr uint32_t kSheetTextId = 36500;
constexpr uint32_t kMaxTextWidth = 255;

// Records of the WK4 style area that tells number formats apart.
enum : uint16_t {
    kRecLevelOpen = 262,
    kRecLevelClose = 263,
    kRecLevelRun = 2048,
    kRecStyle = 2049,
    kRecStyleName = 2050,
    kRecStyleRef = 2051,
    kRecStyleCells = 2052,
};

int32_t ReserveFields(WorksheetTable *t, uint32_t want) {
    if (want <= t->fieldCapacity)
        return 0;
    auto *grown = new (std::nothrow) FieldDescriptor[want]();
    if (!grown)
        return kDbNoMemory;
    if (t->head.fieldCount > 0)
        std::memcpy(grown, t->head.fields, t->head.fieldCount * sizeof(FieldDescriptor));
    delete[] t->head.fields;
    t->head.fields = grown;
    t->fieldCapacity = want;
    return 0;
}

// Makes or types the field of a column. The first cell met in a column
// decides its type; later text cells may only widen a text field. With a
// header row, columns without a name get no field.
int32_t MakeField(WorksheetTable *t, uint32_t column, uint32_t type, const char *name, int32_t width) {
    FieldDescriptor *begin = t->head.fields;
    FieldDescriptor *end = begin + t->head.fieldCount;
    FieldDescriptor *f = std::lower_bound(
        begin, end, column, [](const FieldDescriptor &d, uint32_t c) { return static_cast<uint32_t>(d.column) < c; });
    uint32_t at = static_cast<uint32_t>(f - begin);
    if (f == end || static_cast<uint32_t>(f->column) != column) {
        if (t->header && !name)
            return 0;
        if (t->head.fieldCount == t->fieldCapacity)
            if (int32_t e = ReserveFields(t, t->fieldCapacity + kFieldGrowth))
                return e;
        f = t->head.fields + at;
        std::memmove(f + 1, f, (t->head.fieldCount - at) * sizeof(FieldDescriptor));
        *f = FieldDescriptor{};
        f->type = kUntyped;
        f->column = static_cast<int32_t>(column);
        ++t->head.fieldCount;
    }
    if (f->type == kUntyped) {
        f->type = type;
        f->decimals = 0;
        if (!f->name[0]) {
            if (name && name[0]) {
                std::strncpy(f->name, name, kFieldNameChars);
                f->name[kFieldNameChars] = 0;
            } else {
                SheetColumnLetters(column, f->name);
            }
        }
        switch (type) {
        case kFieldNumber:
            f->width = 0;
            f->decimals = -1;
            break;
        case kFieldText:
            f->width = width;
            t->textSeen = 1;
            break;
        case kFieldDate:
        case kFieldTime:
            f->width = 8;
            break;
        case kFieldBool:
            f->width = 1;
            break;
        default:
            break;
        }
        if (type != kUntyped)
            ++t->typedCount;
    } else if (f->type == kFieldText && width > f->width) {
        f->width = width;
    }
    return 0;
}

int32_t AddEntry(WorksheetTable *t, const SheetRangeEntry &e) {
    if (t->entryCount == t->entryCapacity) {
        uint32_t capacity = t->entryCapacity + 16;
        auto *grown = new (std::nothrow) SheetRangeEntry[capacity];
        if (!grown)
            return kDbNoMemory;
        if (t->entryCount > 0)
            std::memcpy(grown, t->entries, t->entryCount * sizeof(SheetRangeEntry));
        delete[] t->entries;
        t->entries = grown;
        t->entryCapacity = capacity;
    }
    t->entries[t->entryCount++] = e;
    return 0;
}

// A name of at most kNameChars bytes from a record, converted to ANSI.
void TakeName(const uint8_t *from, uint32_t available, char *out) {
    uint32_t n = std::min(available, kNameChars);
    std::memcpy(out, from, n);
    out[n] = 0;
    MapText(out, 2);
}

// The beginning-of-file record, and for WK3/WK4 files the sheet names, named
// ranges and hidden sheets.
int32_t HeaderPass(WorksheetTable *t) {
    Seek(t, 0);
    Record r;
    int32_t got = NextRecord(t, &r);
    if (got == kWksReadFailed)
        return kWksBadFile; // a first record running past the end: no worksheet either
    if (got < 0)
        return got;
    if (got == 0 || r.type != kRecBof)
        return kWksBadFile;
    if (r.length == 2) {
        t->version = kst::LoadLE16(r.data);
        if (t->version == 0x0404 || t->version == 0x0405)
            t->kind = kKindWks;
        else if (t->version == 0x0406)
            t->kind = kKindWk1;
        else
            return kWksBadFile;
    } else if (r.length == 26) {
        t->version = kst::LoadLE16(r.data);
        if (t->version == 0x1000 || t->version == 0x1002)
            t->kind = kKindWk3;
        else if (t->version >= 0x1003 && t->version <= 0x1005)
            t->kind = kKindWk4;
        else
            return kWksBadFile;
        t->firstSheet = r.data[6];
        t->lastSheet = r.data[10];
    } else {
        return kWksBadFile;
    }
    if (t->kind == kKindWk1)
        return LoadCharTable(t, 26989, 0);
    if (t->kind == kKindWks)
        return 0;
    if (int32_t e = LoadCharTable(t, 26990, 64))
        return e;
    if (t->kind == kKindWk4 && (got = SkipTo(t, kRecSheetsStart4)) <= 0)
        return got;
    while ((got = NextRecord(t, &r)) > 0 && !IsFileEnd(r.type)) {
        SheetRangeEntry e{};
        if (r.type == kRecPassword)
            return kWksNoAccess;
        if (r.type == kRecName3 && r.length >= 26 && kst::LoadLE16(r.data) == 0) {
            TakeName(r.data + 2, kNameChars, e.name);
            e.startRow = kst::LoadLE16(r.data + 18);
            e.startSheet = r.data[20];
            e.startColumn = r.data[21];
            e.endRow = kst::LoadLE16(r.data + 22);
            e.endSheet = r.data[24];
            e.endColumn = r.data[25];
            // A range that ends before it starts, or names the sheet-name
            // marker row, is not offered.
            if (e.startRow == kSheetNameRow || e.endRow < e.startRow || e.endColumn < e.startColumn)
                continue;
        } else if (r.type == kRecSheetName3 && r.length >= 6 && r.length <= 20 && kst::LoadLE16(r.data) == 14000) {
            TakeName(r.data + 4, r.length - 4u, e.name);
            e.startRow = kSheetNameRow;
            e.startSheet = r.data[2];
        } else {
            if (r.type == kRecHiddenSheets3 && r.length < 256)
                for (uint32_t i = 0; i < r.length; ++i)
                    SetExcluded(t, r.data[i]);
            continue;
        }
        if (int32_t err = AddEntry(t, e))
            return err;
    }
    return got < 0 ? got : 0;
}

// Asks which sheet or named range of a WK3/WK4 file is the table, and
// whether its first row of labels holds the names.
int32_t ChooseSheet(WorksheetTable *t) {
    char prefix[32] = "Sheet ";
    if (HMODULE res = State().resourceLibrary)
        if (LoadStringA(res, kSheetTextId, prefix, 24) <= 0)
            std::strcpy(prefix, "Sheet ");
    const uint32_t sheets = t->lastSheet >= t->firstSheet ? t->lastSheet - t->firstSheet + 1u : 0u;
    auto *items = new (std::nothrow) SheetAskItem[sheets + t->entryCount + 1];
    if (!items)
        return kDbNoMemory;
    uint32_t count = 0;
    for (uint32_t s = t->firstSheet; s <= t->lastSheet && sheets > 0; ++s) {
        if (IsExcluded(t, s))
            continue;
        char name[kNameChars + 1];
        SheetColumnLetters(s, name);
        for (uint32_t i = 0; i < t->entryCount; ++i)
            if (t->entries[i].startRow == kSheetNameRow && t->entries[i].startSheet == s)
                std::memcpy(name, t->entries[i].name, sizeof name);
        SheetAskItem &item = items[count++];
        std::strcpy(item.text, prefix);
        std::strncat(item.text, name, sizeof item.text - std::strlen(item.text) - 1);
        item.data = static_cast<int32_t>(s);
    }
    for (uint32_t i = 0; i < t->entryCount; ++i) {
        if (t->entries[i].startRow == kSheetNameRow)
            continue;
        SheetAskItem &item = items[count++];
        std::memcpy(item.text, t->entries[i].name, kNameChars + 1);
        item.data = static_cast<int32_t>(SHEETASK_RANGE_BASE + i);
    }
    SheetDialog().table = t;
    int32_t r = count > 0 ? AskSheetQuestion(items, count) : kWksNoFields;
    SheetDialog().table = nullptr;
    delete[] items;
    if (r != 0)
        return r;
    const int32_t chosen = SheetDialog().chosen;
    if (chosen < SHEETASK_RANGE_BASE) {
        t->sheet = chosen;
        return 0;
    }
    const SheetRangeEntry &e = t->entries[chosen - SHEETASK_RANGE_BASE];
    t->sheet = e.startSheet;
    t->firstRow = e.startRow;
    t->lastRow = e.endRow;
    t->firstColumn = e.startColumn;
    t->lastColumn = e.endColumn;
    return ReserveFields(t, e.endColumn - e.startColumn + 1u);
}

int32_t StartOfCells(WorksheetTable *t) {
    Seek(t, 0);
    if (t->kind != kKindWk4)
        return 0;
    int32_t got = SkipTo(t, kRecSheetsStart4);
    return got < 0 ? got : 0;
}

// The first label in the area fixes the header row; its labels name the
// fields of their columns.
int32_t HeaderRow(WorksheetTable *t) {
    if (int32_t e = StartOfCells(t))
        return e;
    const bool wk1 = t->kind == kKindWks || t->kind == kKindWk1;
    int64_t headerRow = -1;
    Record r;
    int32_t got;
    while ((got = NextRecord(t, &r)) > 0 && !IsFileEnd(r.type)) {
        if (r.type != (wk1 ? kRecLabel : kRecLabel3) || (wk1 && r.length > kMaxLabelRecord))
            continue;
        Cell c;
        if (int32_t d = DecodeCell(t, r, &c); d <= 0) {
            if (d < 0)
                return d;
            continue;
        }
        if (!InArea(t, c))
            continue;
        if (headerRow < 0)
            headerRow = c.row;
        else if (c.row != headerRow)
            break;
        char name[kMaxTextWidth + 1];
        uint32_t n = std::min(c.textLength, kMaxTextWidth);
        std::memcpy(name, c.text, n);
        name[n] = 0;
        TextFromFile(t, name);
        if (int32_t e = MakeField(t, c.column, kUntyped, name, 0))
            return e;
    }
    if (got < 0)
        return got;
    if (headerRow < 0)
        return kWksNoFields;
    t->firstRow = static_cast<int32_t>(headerRow + 1);
    return 0;
}

// WK3 format runs: a format byte and three more bytes, and a repeat count
// when bit 7 of the fourth byte is set; the runs cover the columns from 0.
int32_t FormatRuns(WorksheetTable *t, const Record &r) {
    if (r.length < 4 || r.data[0] != t->sheet || r.data[1] != 0)
        return 0;
    const int64_t row = kst::LoadLE16(r.data + 2);
    if (row < t->firstRow || (t->lastRow >= 0 && row > t->lastRow))
        return 0;
    uint32_t column = 0;
    for (uint32_t p = 4; p < r.length && column < kMaxColumns;) {
        if (r.length - p < 4)
            return kWksBadFile;
        const uint8_t format = r.data[p];
        uint32_t repeat = 1;
        if (r.data[p + 3] & 0x80) {
            if (r.length - p < 5)
                return kWksBadFile;
            repeat = r.data[p + 4] + 1u;
            p += 5;
        } else {
            p += 4;
        }
        const uint32_t type = FormatType(format);
        for (uint32_t c = column; type != kFieldNumber && c < column + repeat && c < kMaxColumns; ++c)
            if (c >= t->firstColumn && c <= t->lastColumn && !IsExcluded(t, c))
                if (int32_t e = MakeField(t, c, type, nullptr, 0))
                    return e;
        column += repeat;
    }
    return 0;
}

int32_t TypeCell(WorksheetTable *t, const Record &r) {
    Cell c;
    int32_t d = DecodeCell(t, r, &c);
    if (d <= 0)
        return d;
    if (!InArea(t, c) || c.value == kCellNone)
        return 0;
    if (c.value == kCellText)
        return MakeField(t, c.column, kFieldText, nullptr, static_cast<int32_t>(std::min(c.textLength, kMaxTextWidth)));
    const bool wk1 = t->kind == kKindWks || t->kind == kKindWk1;
    return MakeField(t, c.column, wk1 ? FormatType(c.format) : static_cast<uint32_t>(kFieldNumber), nullptr, 0);
}

// The type pass: every cell in the area makes or types its column's field.
// Without text fields the pass stops once every expected field is typed.
int32_t TypePass(WorksheetTable *t, uint32_t expected) {
    if (int32_t e = StartOfCells(t))
        return e;
    Record r;
    for (;;) {
        if (!t->textSeen && expected != kUnlimited && t->typedCount >= expected)
            return 0;
        int32_t got = NextRecord(t, &r);
        if (got <= 0)
            return got;
        if (IsFileEnd(r.type))
            return 0;
        int32_t e = 0;
        if (t->kind == kKindWk1 || t->kind == kKindWks) {
            if (r.type == kRecColumnInfo && !t->header && r.length >= 6) {
                expected = std::min<uint32_t>(r.length / 6u, kMaxColumns);
                e = ReserveFields(t, expected);
            }
        } else if (t->kind == kKindWk3) {
            if (r.type == kRecColumnsHidden3 && r.length >= 1 && r.length <= 260 && r.data[0] == t->sheet) {
                for (uint32_t i = 4; i < r.length; ++i)
                    SetExcluded(t, r.data[i]);
            } else if (r.type == kRecFormat3) {
                e = FormatRuns(t, r);
            }
        }
        if (e == 0)
            e = TypeCell(t, r);
        if (e < 0)
            return e;
    }
}

// ---------------------------------------------------------------------------
// WK4 number formats. The style area nests runs of sheets, columns and rows
// (levels 0, 1, 2); the style record that follows the runs covering a cell
// holds its format.

// Moves to the cells of the style area: 1, or 0 when the file has none.
int32_t StyleArea(WorksheetTable *t) {
    Seek(t, 0);
    int32_t got = SkipTo(t, kRecSheetsStart4, kRecStylesEnd4);
    if (got <= 0)
        return got;
    if ((got = SkipTo(t, kRecStyles4, kRecStylesEnd4)) <= 0)
        return got;
    Record r;
    while ((got = NextRecord(t, &r)) > 0) {
        if (r.type == kRecStyles4)
            return 0;
        if (r.type == kRecStyleCells)
            return 1;
    }
    return got;
}

// The style word of a named style: the last style record before the name.
int32_t NamedStyle(WorksheetTable *t, uint16_t name, uint32_t *style) {
    int32_t got = StyleArea(t);
    if (got <= 0)
        return got;
    Record r;
    bool have = false;
    uint32_t last = 0;
    while ((got = NextRecord(t, &r)) > 0 && r.type != kRecStyles4) {
        if (r.type == kRecStyle && r.length >= 4) {
            last = kst::LoadLE32(r.data);
            have = true;
        } else if (r.type == kRecStyleName && r.length >= 2 && kst::LoadLE16(r.data) == name) {
            if (!have)
                return 0;
            *style = last;
            return 1;
        }
    }
    return got < 0 ? got : 0;
}

// The style word of the cell (sheet, column, row): 1, 0 for none, or an error.
int32_t CellStyle(WorksheetTable *t, const uint32_t wanted[3], uint32_t *style) {
    int32_t got = StyleArea(t);
    if (got <= 0)
        return got;
    int32_t level = -1;
    uint64_t count[3] = {};
    bool flag[3] = {};
    bool afterRun = false;
    Record r;
    while ((got = NextRecord(t, &r)) > 0) {
        const bool all = flag[0] && flag[1] && flag[2];
        if (afterRun && all && r.type != kRecStyle)
            return 0;
        afterRun = false;
        switch (r.type) {
        case kRecLevelOpen:
        case kRecLevelRun: {
            if (r.type == kRecLevelOpen)
                ++level;
            if (level < 0 || level > 2)
                return kWksBadFile;
            if (r.type == kRecLevelOpen && r.length < 2) {
                // A level opened without a run of its own covers nothing
                // until its runs follow.
                flag[level] = false;
                break;
            }
            if (r.length < 2)
                return kWksBadFile;
            const uint32_t n = kst::LoadLE16(r.data);
            count[level] += n;
            bool in = wanted[level] + static_cast<uint64_t>(n) >= count[level] && wanted[level] < count[level];
            if (level > 0)
                in = in && flag[level - 1];
            flag[level] = in;
            afterRun = true;
            break;
        }
        case kRecLevelClose:
            if (level < 0)
                return kWksBadFile;
            if (level >= 1) {
                count[level] = 0;
                flag[level] = false;
            }
            --level;
            break;
        case kRecStyle:
            if (all) {
                if (r.length < 4)
                    return kWksBadFile;
                *style = kst::LoadLE32(r.data);
                return 1;
            }
            break;
        case kRecStyleRef:
            if (all) {
                if (r.length < 2)
                    return kWksBadFile;
                return NamedStyle(t, kst::LoadLE16(r.data), style);
            }
            break;
        case kRecStyles4:
            return 0;
        default:
            break;
        }
    }
    return got;
}

uint32_t StyleType(uint32_t version, uint32_t style) {
    if (!(style & 0x80000000u))
        return kFieldNumber;
    const uint32_t code = (style >> 16) & 0x7FFF;
    const bool late = version == 0x1005;
    const uint32_t dateFirst = late ? 111 : 99, timeFirst = late ? 135 : 123, timeLast = late ? 150 : 138;
    if (code >= dateFirst && code < timeFirst)
        return kFieldDate;
    if (code >= timeFirst && code <= timeLast)
        return kFieldTime;
    return kFieldNumber;
}

int32_t Wk4DateFields(WorksheetTable *t) {
    for (uint32_t i = 0; i < t->head.fieldCount; ++i) {
        FieldDescriptor &f = t->head.fields[i];
        if (f.type != kFieldNumber)
            continue;
        const uint32_t wanted[3] = {static_cast<uint32_t>(t->sheet), static_cast<uint32_t>(f.column),
                                    static_cast<uint32_t>(t->firstRow)};
        uint32_t style = 0;
        int32_t got = CellStyle(t, wanted, &style);
        if (got < 0)
            return got;
        const uint32_t type = got > 0 ? StyleType(t->version, style) : kFieldNumber;
        if (type != kFieldNumber) {
            f.type = type;
            f.width = 8;
            f.decimals = 0;
        }
    }
    return 0;
}

// Drops untyped fields, widens text fields, numbers the fields.
int32_t FinishFields(WorksheetTable *t) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < t->head.fieldCount; ++i) {
        FieldDescriptor f = t->head.fields[i];
        if (f.type == kUntyped)
            continue;
        if (f.type == kFieldText)
            f.width = std::min<int32_t>(f.width + 10, static_cast<int32_t>(kMaxTextWidth));
        f.fieldIndex = static_cast<int32_t>(kept);
        t->head.fields[kept++] = f;
    }
    t->head.fieldCount = kept;
    if (kept == 0)
        return kWksNoFields;
    t->head.recordSize = DataBuffRecSize(&t->head);
    return 0;
}

int32_t Prepare(WorksheetTable *t) {
    if (int32_t e = HeaderPass(t))
        return e;
    SheetDialogState &d = SheetDialog();
    d.header = 1;
    if (t->kind == kKindWk3 || t->kind == kKindWk4) {
        if (int32_t e = ChooseSheet(t))
            return e;
    } else {
        d.table = nullptr;
        if (int32_t e = AskHeaderQuestion())
            return e;
        d.fresh = 1;
    }
    t->header = d.header;
    std::memset(t->excluded, 0, sizeof t->excluded);
    if (t->header)
        if (int32_t e = HeaderRow(t))
            return e;
    uint32_t expected = kUnlimited;
    if (t->header)
        expected = t->head.fieldCount;
    else if (t->lastColumn != 255 || t->firstColumn != 0)
        expected = t->lastColumn - t->firstColumn + 1u;
    if (int32_t e = TypePass(t, expected))
        return e;
    if (t->kind == kKindWk4)
        if (int32_t e = Wk4DateFields(t))
            return e;
    if (int32_t e = FinishFields(t))
        return e;
    Seek(t, 0);
    return 0;
}

} // namespace

int32_t OpenTable(void *, const char *path, TableHandle **out, OpenOptions *options, HMODULE) {
    // The path is kept whole (DeleteTable removes the file by it), so a
    // longer one is refused rather than cut.
    if (!path || !out || std::strlen(path) >= kTableNameSize)
        return kWksNotFound;
    WorksheetTable *t = NewTable();
    if (!t)
        return kDbNoMemory;
    if (int32_t r = text::OpenFileForReading(path, &t->file); r != 0) {
        FreeTable(t);
        return r;
    }
    t->fileSize = GetFileSize(t->file, nullptr);
    std::strncpy(t->head.tableName, path, kTableNameSize - 1);
    std::strncpy(t->filePath, path, kTableNameSize - 1);
    t->kind = kKindWks;
    t->lastRow = -1;
    t->lastColumn = 255;
    if (options && (options->word[0] & kOpenNoWrap)) {
        *out = &t->head;
        return 0;
    }
    if (int32_t e = Prepare(t)) {
        CloseTable(&t->head);
        return e;
    }
    *out = &t->head;
    return 0;
}

} // namespace dataobj::wks
