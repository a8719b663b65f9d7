// The workbook driver's reading side: the stream in memory, the search for
// the first worksheet holding cells, the passes that name and type the
// fields, and the record reader.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dataobj/sheets/biff_table.h"
#include "dataobj/state/state.h"
#include "dataobj/text/text_table.h"
#include "dataobj/sheets/wks_sheetask.h"
#include "kstrexpr/kstrexpr.h"
#include "outside/kstrdax/charmap.h"
#include "platform/base/byteio.h"
#include "platform/base/codepage.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/storage.h"
#include "zvsqry01/xapi.h"

namespace dataobj::biff {

namespace {

constexpr uint32_t kUntyped = 0xFFFFFFFFu;
constexpr uint16_t kCodePageMac = 32769;

struct Record {
    uint16_t type;
    uint16_t length;
    const uint8_t *data;
    uint32_t at; // stream offset of the type word
};

// 1: a record, 0: the end of the stream, kBiffReadFailed: a record that runs
// past the end.
int32_t NextRecord(WorkbookTable *t, Record *r) {
    if (t->readPos >= t->size)
        return 0;
    if (t->size - t->readPos < 4)
        return kBiffReadFailed;
    const uint8_t *p = t->memory + t->readPos;
    r->type = kst::LoadLE16(p);
    r->length = kst::LoadLE16(p + 2);
    if (t->size - t->readPos - 4 < r->length)
        return kBiffReadFailed;
    r->data = p + 4;
    r->at = t->readPos;
    t->readPos += 4u + r->length;
    return 1;
}

bool IsBof(uint16_t type) { return type == kRecBof3 || type == kRecBof4 || type == kRecBof5; }
bool IsXf(uint16_t type) { return type == kRecXf5 || type == kRecXf3 || type == kRecXf4; }
bool IsFormula(uint16_t type) { return type == kRecFormula5 || type == kRecFormula3 || type == kRecFormula4; }
bool IsCell(uint16_t type) {
    return IsFormula(type) || type == kRecMulRk || type == kRecNumber || type == kRecLabel || type == kRecRk ||
           type == kRecBoolErr;
}

// The smallest length of each cell record the driver reads.
uint16_t MinCellLength(uint16_t type) {
    switch (type) {
    case kRecNumber:
        return 14;
    case kRecRk:
        return 10;
    case kRecLabel:
        return 8;
    case kRecBoolErr:
        return 8;
    case kRecMulRk:
        return 12;
    default:
        return 14; // formulas: row, column, XF, 8-byte result
    }
}

// Where a data cell stands: 1 with row and column set, 0 when the record is
// no cell or its row lies above firstRow, kBiffNotWorkbook when it is too
// short or past the last column.
int32_t CellPlace(const Record &r, int32_t firstRow, int32_t *row, uint16_t *column) {
    if (!IsCell(r.type))
        return 0;
    if (r.length < MinCellLength(r.type))
        return kBiffNotWorkbook;
    *row = kst::LoadLE16(r.data);
    *column = kst::LoadLE16(r.data + 2);
    if (*column >= kMaxColumns)
        return kBiffNotWorkbook;
    return *row < firstRow ? 0 : 1;
}

// How many values a MULRK record starting at column holds: 0 with entries
// set, kBiffNotWorkbook when its length is no whole number of entries or the
// entries run past the last column.
int32_t MulRkEntries(const Record &r, uint16_t column, uint32_t *entries) {
    if ((r.length - 6) % 6 != 0)
        return kBiffNotWorkbook;
    *entries = (r.length - 6u) / 6u;
    return column + *entries > kMaxColumns ? kBiffNotWorkbook : 0;
}

int32_t VersionOfBof(uint16_t type) { return type == kRecBof3 ? 3 : type == kRecBof4 ? 4 : 5; }

// Past a substream nested in the sheet (an embedded chart's beginning-of-file
// ... end-of-file block, whose beginning was just read): 1 with readPos on
// the record behind its end, 0 when the stream ends inside it, or
// kBiffReadFailed. Its records (a chart's cached series values among them)
// are none of the sheet's.
int32_t SkipSubstream(WorkbookTable *t) {
    uint32_t depth = 1;
    Record r;
    int32_t s;
    while ((s = NextRecord(t, &r)) == 1) {
        if (IsBof(r.type) || r.type == kRecBof2)
            ++depth;
        else if (r.type == kRecEof && --depth == 0)
            return 1;
    }
    return s;
}

// A beginning-of-file record inside the sheet that starts at sheetOffset:
// every one but the sheet's own opens a nested substream.
bool NestedBof(const WorkbookTable *t, const Record &r) {
    return (IsBof(r.type) || r.type == kRecBof2) && r.at != t->sheetOffset;
}

// Whether a beginning-of-file record opens a workbook's global part, whose
// sheets may follow inside it (version 4 workbooks) or after it.
bool OpensWorkbookGlobals(const Record &r) {
    if (r.length < 4)
        return false;
    const uint16_t kind = kst::LoadLE16(r.data + 2);
    return kind == kBofWorkbookGlobals || kind == kBofWorkbook4;
}

// The system's OEM code page as the settings of "system.ini" name it.
uint32_t SystemOemCodePage() {
    char text[8] = {};
    GetPrivateProfileStringA("boot.description", "codepage", "437", text, 6, "system.ini");
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

void TakeCodePage(WorkbookTable *t, const Record &r) {
    if (r.length < 2)
        return;
    uint16_t page = kst::LoadLE16(r.data);
    if (page != kCodePageMac && page == SystemOemCodePage())
        t->oemText = 1;
}

int32_t AddFormat(WorkbookTable *t, uint16_t kind, uint16_t number) {
    for (uint32_t i = 0; i < t->formatCount; ++i)
        if (t->formats[i].number == number) {
            t->formats[i].kind = kind;
            return 0;
        }
    if (t->formatCount == t->formatCapacity) {
        uint32_t capacity = t->formatCapacity + 32;
        auto *grown = static_cast<FormatEntry *>(dallocGFixed(capacity * sizeof(FormatEntry)));
        if (!grown)
            return kDbNoMemory;
        if (t->formats) {
            std::memcpy(grown, t->formats, t->formatCount * sizeof(FormatEntry));
            dfreeGFixed(t->formats);
        }
        t->formats = grown;
        t->formatCapacity = capacity;
    }
    t->formats[t->formatCount++] = FormatEntry{kind, number};
    return 0;
}

// A format record: type 30 holds the string alone, type 1054 a 16-bit
// number first. In version 5 streams that number is the one XF records use
// (the built-in formats are not stored there); before, formats are numbered
// by their order.
int32_t TakeFormat(WorkbookTable *t, const Record &r) {
    uint32_t skip = r.type == kRecFormat4 ? 2 : 0;
    if (r.length < skip + 1)
        return kBiffNotWorkbook;
    uint32_t length = r.data[skip];
    if (r.length - skip - 1 < length)
        return kBiffNotWorkbook;
    uint16_t number = static_cast<uint16_t>(t->formatOrdinal++);
    if (r.type == kRecFormat4 && t->version == 5)
        number = kst::LoadLE16(r.data);
    return AddFormat(t, FormatKind(r.data + skip + 1, length), number);
}

void TakeXf(WorkbookTable *t, const Record &r) {
    if (t->xfSeen)
        return;
    t->xfSeen = 1;
    t->xfPosition = r.at;
    t->xfType = r.type;
}

// The index record can say where the XF records begin. Only a position that
// holds an XF record is taken: version 5 files keep other things there.
void TakeIndex(WorkbookTable *t, const Record &r) {
    if (r.length < 12)
        return;
    uint32_t at = kst::LoadLE32(r.data + 8);
    if (at >= t->size || t->size - at < 4)
        return;
    uint16_t type = kst::LoadLE16(t->memory + at);
    if (!IsXf(type))
        return;
    t->xfSeen = 1;
    t->xfPosition = at;
    t->xfType = type;
}

// Built-in format numbers of version 5 files that no format record names.
uint16_t BuiltinKind(uint16_t number) {
    if ((number >= 14 && number <= 17) || (number >= 164 && number <= 168))
        return kKindDate;
    if ((number >= 18 && number <= 21) || (number >= 45 && number <= 47))
        return kKindTime;
    if (number == 22)
        return kKindDateTime;
    return kKindNone;
}

// The format kind of a cell's XF index. XF records follow each other from
// the first one; the one asked for must lie in the stream and be an XF
// record of the same type, else the file is damaged.
int32_t KindOfXf(const WorkbookTable *t, uint16_t xf, uint16_t *kind) {
    *kind = kKindNone;
    if (!t->xfSeen)
        return 0;
    const uint32_t stride = t->xfType == kRecXf5 ? 20 : 16;
    uint64_t at = t->xfPosition + static_cast<uint64_t>(xf) * stride;
    if (at + stride > t->size)
        return kBiffNotWorkbook;
    const uint8_t *p = t->memory + at;
    if (kst::LoadLE16(p) != t->xfType || kst::LoadLE16(p + 2) != stride - 4)
        return kBiffNotWorkbook;
    uint16_t number = t->xfType == kRecXf5 ? kst::LoadLE16(p + 6) : p[5];
    for (uint32_t i = 0; i < t->formatCount; ++i)
        if (t->formats[i].number == number) {
            *kind = t->formats[i].kind;
            return 0;
        }
    if (t->compound)
        *kind = BuiltinKind(number);
    return 0;
}

// ---------------------------------------------------------------------------
// Fields while they are found: kept in column order, a date-and-time column's
// time half right behind its date half.

struct FieldBuilder {
    WorkbookTable *t;
    std::vector<FieldDescriptor> fields;
    uint32_t expected = 0; // typed columns wanted before the type pass may stop (0: no limit)
    uint32_t typed = 0;

    int32_t Find(int32_t column) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].column == column)
                return static_cast<int32_t>(i);
        return -1;
    }
    // Inserts an untyped field for the column, in column order.
    int32_t Insert(int32_t column, const char *name) {
        size_t at = 0;
        while (at < fields.size() && (fields[at].column & (kTimeHalf - 1)) <= column)
            ++at;
        FieldDescriptor f{};
        f.type = kUntyped;
        f.column = column;
        f.decimals = 0;
        if (name) // a longer heading is cut to the field-name limit
            std::memcpy(f.name, name, strnlen(name, kFieldNameChars));
        fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(at), f);
        return static_cast<int32_t>(at);
    }
    void DefaultName(int32_t column, char *out) const {
        if (t->columnNames)
            std::snprintf(out, kFieldNameChars + 1, "C%u", static_cast<unsigned>(column) + 1);
        else
            SheetColumnLetters(static_cast<uint32_t>(column), out);
    }
    // Types a column: the first typing wins. kind is a value type, or -1
    // with dateTime for a date-and-time column.
    void Type(int32_t column, uint32_t type, bool dateTime = false) {
        int32_t i = Find(column);
        if (i < 0) {
            if (t->header)
                return; // with a header row only named columns become fields
            i = Insert(column, nullptr);
        }
        FieldDescriptor &f = fields[static_cast<size_t>(i)];
        if (f.type != kUntyped)
            return;
        if (f.name[0] == 0)
            DefaultName(column, f.name);
        ++typed;
        f.decimals = 0;
        switch (type) {
        case kFieldNumber:
            f.width = 0;
            f.decimals = -1;
            break;
        case kFieldText:
            f.width = static_cast<int32_t>(kTextLimit);
            break;
        case kFieldBool:
            f.width = 1;
            break;
        default:
            f.width = 8;
            break;
        }
        f.type = type;
        if (!dateTime)
            return;
        // Both halves keep at most 27 characters of the name.
        size_t n = std::strlen(f.name);
        n = n < 27 ? n : 27;
        FieldDescriptor time = f;
        std::memcpy(f.name + n, "_date", 6);
        std::memcpy(time.name + n, "_time", 6);
        time.type = kFieldTime;
        time.column = column + kTimeHalf;
        fields.insert(fields.begin() + i + 1, time);
    }
    void TypeNumber(int32_t column, uint16_t kind) {
        switch (kind) {
        case kKindDate:
            Type(column, kFieldDate);
            break;
        case kKindTime:
            Type(column, kFieldTime);
            break;
        case kKindDateTime:
            Type(column, kFieldDate, true);
            break;
        default:
            Type(column, kFieldNumber);
            break;
        }
    }
    bool Done() const { return expected != 0 && typed >= expected; }
};

// Copies a label's text (cut to limit characters) and converts it from the
// file's character set.
void LabelText(const WorkbookTable *t, const uint8_t *chars, uint32_t length, uint32_t limit, char *out) {
    uint32_t n = length < limit ? length : limit;
    std::memcpy(out, chars, n);
    out[n] = 0;
    MapAnsiiAsciiCodePage(out, KSTRDAX_WORKBOOK_TO_ANSI);
    if (t->oemText)
        OemToCharBuffA(out, out, static_cast<DWORD>(std::strlen(out)));
}

// A label record's text: its bytes and length after a check against the
// record.
bool LabelChars(const Record &r, const uint8_t **chars, uint32_t *length) {
    if (r.length < 8)
        return false;
    uint32_t n = kst::LoadLE16(r.data + 6);
    if (r.length - 8u < n)
        return false;
    *chars = r.data + 8;
    *length = n;
    return true;
}

// The header pass: names fields from the first row of labels.
int32_t HeaderPass(WorkbookTable *t, FieldBuilder &b) {
    t->readPos = t->sheetOffset;
    int32_t headerRow = -1;
    Record r;
    int32_t s;
    while ((s = NextRecord(t, &r)) == 1) {
        if (r.type == kRecEof)
            break; // the sheet ends here: the next sheet's labels are not its names
        if (NestedBof(t, r)) {
            if ((s = SkipSubstream(t)) != 1)
                break;
            continue;
        }
        if (r.type == kRecCodePage) {
            TakeCodePage(t, r);
            continue;
        }
        if (r.type != kRecLabel)
            continue;
        const uint8_t *chars;
        uint32_t length;
        if (!LabelChars(r, &chars, &length))
            return kBiffNotWorkbook;
        int32_t row = kst::LoadLE16(r.data);
        uint16_t column = kst::LoadLE16(r.data + 2);
        if (column >= kMaxColumns)
            return kBiffNotWorkbook;
        if (headerRow < 0)
            headerRow = row;
        else if (row != headerRow)
            break;
        if (b.Find(column) >= 0)
            continue;
        char name[kFieldNameChars + 1];
        LabelText(t, chars, length, kFieldNameChars, name);
        if (name[0] == 0)
            b.DefaultName(column, name);
        b.Insert(column, name);
    }
    if (s < 0)
        return s;
    t->firstDataRow = headerRow + 1;
    b.expected = static_cast<uint32_t>(b.fields.size());
    return 0;
}

// The type pass: types every column from its first cell in a data row.
int32_t TypePass(WorkbookTable *t, FieldBuilder &b) {
    t->readPos = t->sheetOffset;
    t->formatOrdinal = 0;
    Record r;
    int32_t s;
    while (!b.Done() && (s = NextRecord(t, &r)) == 1) {
        switch (r.type) {
        case kRecBof2:
            return kBiffNotWorkbook;
        case kRecBof3:
        case kRecBof4:
        case kRecBof5:
            if (NestedBof(t, r)) {
                if ((s = SkipSubstream(t)) != 1)
                    return s;
                continue;
            }
            t->version = VersionOfBof(r.type);
            t->worksheetSeen = 1;
            continue;
        case kRecEof:
            return 0;
        case kRecRefMode:
            if (r.length >= 2 && kst::LoadLE16(r.data) == 0)
                t->columnNames = 1;
            continue;
        case kRecCodePage:
            TakeCodePage(t, r);
            continue;
        case kRecXf5:
        case kRecXf3:
        case kRecXf4:
            TakeXf(t, r);
            continue;
        case kRecIndex:
            TakeIndex(t, r);
            continue;
        case kRecFormat3:
        case kRecFormat4:
            if (int32_t e = TakeFormat(t, r))
                return e;
            continue;
        case kRecDimensions:
            if (!t->header && r.length >= 8) {
                uint16_t first = kst::LoadLE16(r.data + 4), after = kst::LoadLE16(r.data + 6);
                b.expected = after > first ? after - first : 0u;
            }
            continue;
        default:
            break;
        }
        int32_t row = 0;
        uint16_t column = 0;
        if (int32_t c = CellPlace(r, t->firstDataRow, &row, &column); c <= 0) {
            if (c < 0)
                return c;
            continue;
        }
        uint16_t kind = kKindNone;
        switch (r.type) {
        case kRecNumber:
        case kRecRk:
            if (int32_t e = KindOfXf(t, kst::LoadLE16(r.data + 4), &kind))
                return e;
            b.TypeNumber(column, kind);
            break;
        case kRecLabel:
            b.Type(column, kFieldText);
            break;
        case kRecBoolErr:
            if (r.data[7] == 0)
                b.Type(column, kFieldBool);
            break;
        case kRecMulRk: {
            uint32_t entries = 0;
            if (int32_t e = MulRkEntries(r, column, &entries))
                return e;
            for (uint32_t i = 0; i < entries; ++i) {
                if (int32_t e = KindOfXf(t, kst::LoadLE16(r.data + 4 + 6 * i), &kind))
                    return e;
                b.TypeNumber(static_cast<int32_t>(column + i), kind);
            }
            break;
        }
        default: // formulas
            if (kst::LoadLE16(r.data + 12) == 0xFFFF) {
                if (r.data[6] == 1)
                    b.Type(column, kFieldBool);
                else if (r.data[6] == 0)
                    b.Type(column, kFieldText);
            } else {
                if (int32_t e = KindOfXf(t, kst::LoadLE16(r.data + 4), &kind))
                    return e;
                b.TypeNumber(column, kind);
            }
            break;
        }
    }
    return s < 0 ? s : 0;
}

// ---------------------------------------------------------------------------
// Values into records.

struct Cursor {
    WorkbookTable *t;
    uint8_t *record;
    uint32_t room;
    bool gotValue = false;
};

// Converts a value to the field's type and stores it. value null: none.
int32_t Store(Cursor &c, const FieldDescriptor &f, const ValueDesc &source, const void *value) {
    const void *stored = nullptr;
    uint8_t small[kTextLimit + 9];
    std::vector<uint8_t> big;
    uint8_t *area = small;
    uint32_t need = f.type == kFieldText && f.width > 0 ? static_cast<uint32_t>(f.width) + 2 : 16;
    if (need > sizeof small) {
        big.resize(need);
        area = big.data();
    }
    if (value) {
        std::memset(area, 0, need);
        ValueDesc target{static_cast<int32_t>(f.type), f.width, f.decimals};
        int32_t error = 0;
        ConvertVal(&source, 0, value, &target, &error, area);
        if (f.type == kFieldText)
            area[f.width > 0 ? f.width : 0] = 0;
        if (!error)
            stored = area;
    }
    if (DataBuffSetValue(&f, c.record, c.room, stored) != 0)
        return text::kTxtNoRoom;
    if (stored)
        c.gotValue = true;
    return 0;
}

const FieldDescriptor *FieldOf(const WorkbookTable *t, uint32_t column, int32_t *index) {
    if (column >= kMaxColumns)
        return nullptr;
    int32_t i = t->fieldOfColumn[column];
    if (i < 0 || static_cast<uint32_t>(i) >= t->head.fieldCount)
        return nullptr;
    *index = i;
    return &t->head.fields[i];
}

int32_t StoreNumber(Cursor &c, uint32_t column, double v, uint16_t kind) {
    int32_t i;
    const FieldDescriptor *f = FieldOf(c.t, column, &i);
    if (!f)
        return 0;
    if (kind == kKindNone) {
        ValueDesc source{kFieldNumber, 0, -1};
        return Store(c, *f, source, &v);
    }
    uint32_t day = 0, time = SerialToHundredths(v);
    bool dayValid = SerialToDay(v, &day);
    if (kind == kKindTime) {
        ValueDesc source{kFieldTime, 8, 0};
        return Store(c, *f, source, std::isfinite(v) ? &time : nullptr);
    }
    ValueDesc dateSource{kFieldDate, 8, 0};
    if (int32_t e = Store(c, *f, dateSource, dayValid ? &day : nullptr))
        return e;
    if (kind != kKindDateTime || static_cast<uint32_t>(i) + 1 >= c.t->head.fieldCount)
        return 0;
    const FieldDescriptor &next = c.t->head.fields[i + 1];
    if (next.column < kTimeHalf || time == 0 || !dayValid)
        return 0; // a time part of midnight is no value
    ValueDesc timeSource{kFieldTime, 8, 0};
    return Store(c, next, timeSource, &time);
}

int32_t StoreText(Cursor &c, uint32_t column, const uint8_t *chars, uint32_t length) {
    int32_t i;
    const FieldDescriptor *f = FieldOf(c.t, column, &i);
    if (!f)
        return 0;
    char text[kTextLimit + 1];
    uint32_t n = length < kTextLimit ? length : kTextLimit;
    std::memcpy(text, chars, n);
    text[n] = 0;
    MapAnsiiAsciiCodePage(text, KSTRDAX_WORKBOOK_TO_ANSI);
    if (c.t->oemText)
        OemToCharA(text, text);
    ValueDesc source{kFieldText, static_cast<int32_t>(kTextLimit), 0};
    return Store(c, *f, source, text[0] ? text : nullptr);
}

int32_t StoreBool(Cursor &c, uint32_t column, bool value) {
    int32_t i;
    const FieldDescriptor *f = FieldOf(c.t, column, &i);
    if (!f)
        return 0;
    uint16_t v = value ? 1 : 0;
    ValueDesc source{kFieldBool, 1, 0};
    return Store(c, *f, source, &v);
}

// The string result of a formula: the string record right behind it.
int32_t StoreFormulaString(Cursor &c, uint32_t column) {
    WorkbookTable *t = c.t;
    uint32_t saved = t->readPos;
    Record r;
    int32_t s = NextRecord(t, &r);
    t->readPos = saved;
    if (s < 0)
        return s;
    if (s == 0)
        return 0;
    if (r.type == kRecString && r.length >= 2) {
        uint32_t n = kst::LoadLE16(r.data);
        if (r.length - 2u < n)
            return kBiffNotWorkbook;
        return StoreText(c, column, r.data + 2, n);
    }
    if (r.type == kRecString2 && r.length >= 1) {
        uint32_t n = r.data[0];
        if (r.length - 1u < n)
            return kBiffNotWorkbook;
        return StoreText(c, column, r.data + 1, n);
    }
    return 0;
}

int32_t DecodeCell(Cursor &c, const Record &r, uint16_t column) {
    WorkbookTable *t = c.t;
    uint16_t kind = kKindNone;
    switch (r.type) {
    case kRecNumber: {
        if (int32_t e = KindOfXf(t, kst::LoadLE16(r.data + 4), &kind))
            return e;
        return StoreNumber(c, column, kst::LoadLEDouble(r.data + 6), kind);
    }
    case kRecRk:
        if (int32_t e = KindOfXf(t, kst::LoadLE16(r.data + 4), &kind))
            return e;
        return StoreNumber(c, column, RkValue(kst::LoadLE32(r.data + 6)), kind);
    case kRecLabel: {
        const uint8_t *chars;
        uint32_t length;
        if (!LabelChars(r, &chars, &length))
            return kBiffNotWorkbook;
        return StoreText(c, column, chars, length);
    }
    case kRecBoolErr:
        return r.data[7] == 0 ? StoreBool(c, column, r.data[6] != 0) : 0;
    case kRecMulRk: {
        uint32_t entries = 0;
        if (int32_t e = MulRkEntries(r, column, &entries))
            return e;
        for (uint32_t i = 0; i < entries; ++i) {
            if (int32_t e = KindOfXf(t, kst::LoadLE16(r.data + 4 + 6 * i), &kind))
                return e;
            if (int32_t e = StoreNumber(c, column + i, RkValue(kst::LoadLE32(r.data + 6 + 6 * i)), kind))
                return e;
        }
        return 0;
    }
    default: // formulas
        if (kst::LoadLE16(r.data + 12) == 0xFFFF) {
            if (r.data[6] == 1)
                return StoreBool(c, column, r.data[8] != 0);
            if (r.data[6] == 0)
                return StoreFormulaString(c, column);
            return 0; // an error or empty result gives no value
        }
        if (int32_t e = KindOfXf(t, kst::LoadLE16(r.data + 4), &kind))
            return e;
        return StoreNumber(c, column, kst::LoadLEDouble(r.data + 6), kind);
    }
}

} // namespace

uint16_t FormatKind(const uint8_t *text, uint32_t length) {
    uint16_t kind = kKindNone;
    uint32_t i = 0;
    auto isLetter = [](uint8_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
    while (i < length) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        uint32_t start = i;
        bool same = true;
        while (i < length && isLetter(text[i])) {
            if (text[i] != text[start])
                same = false;
            ++i;
        }
        if (!same)
            continue;
        switch (text[start]) {
        case 'd':
        case 'y':
            kind |= kKindDate;
            break;
        case 'h':
        case 's':
            kind |= kKindTime;
            break;
        case 'm':
            kind |= (i - start == 2) ? kKindTime : kKindDate;
            break;
        default:
            break;
        }
    }
    return kind;
}

double RkValue(uint32_t rk) {
    double v;
    if (rk & 2) {
        v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100.0 : v;
}

bool SerialToDay(double serial, uint32_t *day) {
    if (!std::isfinite(serial) || std::fabs(serial) > 2.0e9)
        return false;
    auto whole = static_cast<int64_t>(std::floor(serial));
    if (whole < kFirstTrueSerial)
        ++whole;
    int64_t d = whole + kSerialBase;
    if (d < 1 || d >= 0xFFFFFFFFll)
        return false;
    *day = static_cast<uint32_t>(d);
    return true;
}

uint32_t SerialToHundredths(double serial) {
    if (!std::isfinite(serial) || std::fabs(serial) > 2.0e9)
        return 0;
    double part = serial - std::floor(serial);
    auto h = static_cast<uint32_t>(part * kHundredthsPerDay + 0.5);
    return h >= EXPR_DAY_TICKS ? EXPR_DAY_TICKS - 1 : h;
}

double DayToSerial(uint32_t day) {
    int64_t serial = static_cast<int64_t>(day) - kSerialBase;
    if (serial < kFirstTrueSerial)
        --serial;
    return static_cast<double>(serial);
}

int32_t LocateSheet(WorkbookTable *t) {
    t->readPos = 0;
    t->formatOrdinal = 0;
    int64_t sheetStart = -1;
    int64_t chosen = -1;
    Record r;
    int32_t s;
    bool inGlobals = false; // sheetStart is a workbook's global part
    while (chosen < 0 && (s = NextRecord(t, &r)) == 1) {
        if (IsBof(r.type) && sheetStart >= 0 && !inGlobals) {
            // A substream nested in a sheet: its cells are none of the sheet's.
            if ((s = SkipSubstream(t)) != 1)
                break;
        } else if (IsBof(r.type)) {
            sheetStart = r.at;
            inGlobals = OpensWorkbookGlobals(r);
            t->version = VersionOfBof(r.type);
        } else if (r.type == kRecEof) {
            sheetStart = -1;
            inGlobals = false;
        } else if (r.type == kRecFormat3 || r.type == kRecFormat4) {
            if (int32_t e = TakeFormat(t, r))
                return e;
        } else if (IsXf(r.type)) {
            TakeXf(t, r);
        } else if (IsCell(r.type) && sheetStart >= 0) {
            chosen = sheetStart;
        }
    }
    if (chosen < 0 || !t->xfSeen)
        return kBiffNoFields;
    t->sheetOffset = static_cast<uint32_t>(chosen);
    t->readPos = t->sheetOffset;
    return 0;
}

int32_t BuildFields(WorkbookTable *t) {
    FieldBuilder b{t, {}, 0, 0};
    t->firstDataRow = 0;
    if (t->header)
        if (int32_t e = HeaderPass(t, b))
            return e;
    if (int32_t e = TypePass(t, b))
        return e;
    if (!t->worksheetSeen)
        return kBiffNotWorkbook;
    std::vector<FieldDescriptor> kept;
    for (const FieldDescriptor &f : b.fields)
        if (f.type != kUntyped)
            kept.push_back(f);
    if (kept.empty())
        return kBiffNoFields;
    auto *fields =
        static_cast<FieldDescriptor *>(dallocGFixed(static_cast<uint32_t>(kept.size() * sizeof(FieldDescriptor))));
    if (!fields)
        return kDbNoMemory;
    std::memcpy(fields, kept.data(), kept.size() * sizeof(FieldDescriptor));
    t->head.fields = fields;
    t->head.fieldCount = static_cast<uint32_t>(kept.size());
    for (int16_t &m : t->fieldOfColumn)
        m = -1;
    for (uint32_t i = 0; i < t->head.fieldCount; ++i) {
        fields[i].fieldIndex = static_cast<int32_t>(i);
        if (fields[i].column < static_cast<int32_t>(kMaxColumns))
            t->fieldOfColumn[fields[i].column] = static_cast<int16_t>(i);
    }
    t->head.recordSize = DataBuffRecSize(&t->head);
    t->readPos = t->sheetOffset;
    t->endReached = 0;
    t->currentRow = -1;
    return 0;
}

namespace {

// The driver reads versions 3 to 5. A stream that begins as a version 2 or a
// version 8 workbook is refused when it is opened, whatever is asked of the
// table afterwards.
int32_t CheckVersion(const WorkbookTable *t) {
    if (t->size < 4)
        return 0;
    const uint16_t type = kst::LoadLE16(t->memory), length = kst::LoadLE16(t->memory + 2);
    if (type == kRecBof2)
        return kBiffNotWorkbook;
    if (type == kRecBof5 && length >= 2 && t->size >= 6 && kst::LoadLE16(t->memory + 4) >= kBofVersion8)
        return kBiffNotWorkbook;
    return 0;
}

// Reads the plain file whole into global memory.
int32_t LoadPlainFile(WorkbookTable *t, const char *path) {
    if (int32_t r = text::OpenFileForReading(path, &t->file); r != 0)
        return r;
    DWORD high = 0;
    DWORD size = GetFileSize(t->file, &high);
    if (size == INVALID_FILE_SIZE || high != 0)
        return kBiffReadFailed;
    t->memoryHandle = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!t->memoryHandle)
        return kDbNoMemory;
    t->memory = static_cast<uint8_t *>(GlobalLock(t->memoryHandle));
    if (!t->memory)
        return kDbNoMemory;
    DWORD got = 0;
    if (size && (!ReadFile(t->file, t->memory, size, &got, nullptr) || got != size))
        return kBiffReadFailed;
    t->size = size;
    // A workbook file begins with a beginning-of-file record.
    if (size < 4)
        return kBiffNotWorkbook;
    uint16_t first = kst::LoadLE16(t->memory);
    if (!IsBof(first) && first != kRecBof2)
        return kBiffNotWorkbook;
    return CheckVersion(t);
}

int32_t MapStorageError(HRESULT hr) {
    if (hr == E_OUTOFMEMORY)
        return kDbNoMemory;
    if (hr == E_ACCESSDENIED || hr == STG_E_ACCESSDENIED)
        return text::kTxtNoAccess;
    return kBiffOpenFailed;
}

// Copies the stream "Book" of a compound file whole into global memory.
int32_t LoadCompoundFile(WorkbookTable *t, const WCHAR *wide) {
    t->compound = 1;
    IStorage *storage = nullptr;
    HRESULT hr = StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage);
    if (FAILED(hr))
        return MapStorageError(hr);
    IStream *book = nullptr;
    hr = storage->OpenStream(reinterpret_cast<const OLECHAR *>(u"Book"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                             &book);
    IStream *copy = nullptr;
    if (SUCCEEDED(hr))
        hr = CreateStreamOnHGlobal(HGLOBAL{}, FALSE, &copy);
    ULARGE_INTEGER written{};
    if (SUCCEEDED(hr)) {
        ULARGE_INTEGER all;
        all.QuadPart = ~0ull;
        hr = book->CopyTo(copy, all, nullptr, &written);
    }
    if (SUCCEEDED(hr) && written.QuadPart > 0xFFFFFFFFull)
        hr = E_OUTOFMEMORY;
    HGLOBAL memory{};
    if (SUCCEEDED(hr))
        hr = GetHGlobalFromStream(copy, &memory);
    if (copy)
        copy->Release();
    if (book)
        book->Release();
    storage->Release();
    if (FAILED(hr)) {
        if (memory)
            GlobalFree(memory);
        return MapStorageError(hr);
    }
    t->memoryHandle = memory;
    t->size = static_cast<uint32_t>(written.QuadPart);
    t->memory = static_cast<uint8_t *>(GlobalLock(memory));
    if (!t->memory && t->size)
        return kDbNoMemory;
    if (int32_t e = CheckVersion(t))
        return e;
    return LocateSheet(t);
}

} // namespace

int32_t OpenTable(void *, const char *path, TableHandle **out, OpenOptions *options, HMODULE) {
    if (!path || !out)
        return kBiffNotFound;
    WorkbookTable *t = AllocTable();
    if (!t)
        return kDbNoMemory;
    WCHAR wide[kTableNameSize * 2] = {};
    int wn = MultiByteToWideChar(CP_ACP, 0, path, -1, reinterpret_cast<LPWSTR>(wide), kTableNameSize * 2);
    int32_t r;
    if (wn > 0 && StgIsStorageFile(reinterpret_cast<const OLECHAR *>(wide)) == S_OK)
        r = LoadCompoundFile(t, wide);
    else
        r = LoadPlainFile(t, path);
    if (r == 0)
        r = CopyPath(t, path);
    if (r != 0) {
        FreeTable(t);
        return r;
    }
    if (options && (options->word[0] & 0x20)) {
        *out = &t->head;
        return 0;
    }
    SheetDialogState &d = SheetDialog();
    d.table = nullptr;
    d.header = 1;
    r = AskHeaderQuestion();
    if (r == 0) {
        d.fresh = 1;
        t->header = d.header;
        r = BuildFields(t);
    }
    if (r != 0) {
        CloseTable(&t->head);
        return r;
    }
    *out = &t->head;
    return 0;
}

int32_t ReadNext(TableHandle *table, DrvArg, const void *, const void *, int32_t *count, uint32_t room, void *buffers) {
    auto *t = reinterpret_cast<WorkbookTable *>(table);
    if (!t || !count)
        return kBiffNoFields;
    if (t->writeMode)
        return kDbNotOffered;
    int32_t want = *count;
    *count = 0;
    int32_t n = 0;
    Cursor c{t, static_cast<uint8_t *>(buffers), room};
    while (n < want && !t->endReached && c.room >= t->head.recordSize && t->head.fieldCount > 0) {
        DataBuffInit(static_cast<int32_t>(t->head.fieldCount), 0, c.record);
        c.gotValue = false;
        t->currentRow = -1;
        for (;;) {
            uint32_t at = t->readPos;
            Record r;
            int32_t s = NextRecord(t, &r);
            if (s < 0)
                return s;
            if (s == 0 || r.type == kRecEof) {
                t->endReached = 1;
                break;
            }
            if (NestedBof(t, r)) {
                if ((s = SkipSubstream(t)) < 0)
                    return s;
                if (s == 0) {
                    t->endReached = 1;
                    break;
                }
                continue;
            }
            int32_t row = 0;
            uint16_t column = 0;
            if (int32_t c = CellPlace(r, t->firstDataRow, &row, &column); c <= 0) {
                if (c < 0)
                    return c;
                continue;
            }
            if (t->currentRow < 0) {
                t->currentRow = row;
            } else if (row != t->currentRow) {
                t->readPos = at; // the cell starts the next record
                break;
            }
            if (int32_t e = DecodeCell(c, r, column))
                return e;
        }
        if (!c.gotValue)
            continue;
        uint32_t used = kst::LoadLE32(c.record);
        c.record += used;
        c.room -= used;
        ++n;
    }
    *count = n;
    return 0;
}

int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffers) {
    auto *t = reinterpret_cast<WorkbookTable *>(table);
    if (!t)
        return kBiffNoFields;
    if (t->writeMode)
        return kDbNotOffered;
    if (t->sheetOffset > t->size)
        return kBiffReadFailed;
    t->readPos = t->sheetOffset;
    t->endReached = 0;
    return ReadNext(table, index, nullptr, nullptr, count, room, buffers);
}

} // namespace dataobj::biff
