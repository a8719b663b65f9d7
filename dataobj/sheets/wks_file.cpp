// The worksheet driver's shared pieces: table records, the record reader,
// cell decoding, number encodings, dates, character tables, text conversion,
// and the entries that serve reading and writing tables alike.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "dataobj/state/state.h"
#include "dataobj/text/text_table.h"
#include "dataobj/sheets/wks_sheetask.h"
#include "dataobj/sheets/wks_table.h"
#include "kstrexpr/kstrexpr.h"
#include "outside/kstrdax/charmap.h"
#include "platform/base/byteio.h"
#include "platform/base/codepage.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/res/resource.h"

namespace dataobj::wks {

namespace {

// Large enough for the longest record (4 + 65535 bytes) wherever it starts.
constexpr uint32_t kWindowSize = 1u << 17;

} // namespace

WorksheetTable *NewTable() {
    auto *t = new (std::nothrow) WorksheetTable{};
    if (!t)
        return nullptr;
    t->file = INVALID_HANDLE_VALUE;
    t->currentRow = -1;
    return t;
}

void FreeTable(WorksheetTable *t) {
    if (!t)
        return;
    if (t->file != INVALID_HANDLE_VALUE)
        CloseHandle(t->file);
    delete[] t->head.fields;
    delete[] t->entries;
    delete[] t->window;
    delete t;
}

int32_t MapOpenError() { return text::MapOpenError(); }

bool IsExcluded(const WorksheetTable *t, uint32_t n) {
    return n < kMaxColumns && (t->excluded[n / 8] & (1u << (n % 8))) != 0;
}

void SetExcluded(WorksheetTable *t, uint32_t n) {
    if (n < kMaxColumns)
        t->excluded[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
}

// ---------------------------------------------------------------------------
// Record reader.

void Seek(WorksheetTable *t, uint32_t offset) { t->position = offset; }

int32_t NextRecord(WorksheetTable *t, Record *r) {
    if (!t->window) {
        t->window = new (std::nothrow) uint8_t[kWindowSize];
        if (!t->window)
            return kDbNoMemory;
        t->windowStart = t->windowLength = 0;
    }
    const uint32_t at = t->position;
    if (at >= t->fileSize)
        return 0;
    if (t->fileSize - at < 4)
        return kWksReadFailed;
    // The record's head and data must lie inside the window; refill it from
    // the record's head when they do not.
    auto inWindow = [&](uint32_t from, uint32_t n) {
        return from >= t->windowStart && from - t->windowStart <= t->windowLength &&
               t->windowLength - (from - t->windowStart) >= n;
    };
    auto fill = [&]() -> int32_t {
        if (SetFilePointer(t->file, static_cast<LONG>(at), nullptr, FILE_BEGIN) != at)
            return kWksReadFailed;
        DWORD got = 0;
        DWORD want = static_cast<DWORD>(std::min<uint32_t>(kWindowSize, t->fileSize - at));
        if (!ReadFile(t->file, t->window, want, &got, nullptr))
            return kWksReadFailed;
        t->windowStart = at;
        t->windowLength = got;
        return 0;
    };
    if (!inWindow(at, 4))
        if (int32_t e = fill())
            return e;
    if (!inWindow(at, 4))
        return kWksReadFailed;
    const uint8_t *h = t->window + (at - t->windowStart);
    r->type = kst::LoadLE16(h);
    r->length = kst::LoadLE16(h + 2);
    if (t->fileSize - at - 4 < r->length)
        return kWksReadFailed; // the file ends inside the record
    if (!inWindow(at, 4u + r->length)) {
        if (int32_t e = fill())
            return e;
        if (!inWindow(at, 4u + r->length))
            return kWksReadFailed;
    }
    r->data = t->window + (at - t->windowStart) + 4;
    r->offset = at;
    t->position = at + 4 + r->length;
    return 1;
}

int32_t SkipTo(WorksheetTable *t, uint16_t want, uint16_t stop1, uint16_t stop2) {
    Record r;
    for (;;) {
        int32_t got = NextRecord(t, &r);
        if (got <= 0)
            return got;
        if (r.type == want)
            return 1;
        if (r.type == stop1 || r.type == stop2)
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Cells.

namespace {

// Text from a record, stopping at a NUL or the record's end.
void TakeText(const Record &r, uint32_t from, Cell *c) {
    c->value = kCellText;
    c->text = reinterpret_cast<const char *>(r.data + from);
    const void *nul = std::memchr(r.data + from, 0, r.length - from);
    c->textLength = nul ? static_cast<uint32_t>(static_cast<const uint8_t *>(nul) - (r.data + from)) : r.length - from;
}

double LoadDouble(const uint8_t *p) {
    uint64_t bits = kst::LoadLE64(p);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// The 16-bit word that marks a number record as holding no value.
bool NoValueMark(const WorksheetTable *t, const Record &r) {
    uint32_t at = t->version == 0x1005 ? 10 : 12;
    return r.length >= at + 2 && kst::LoadLE16(r.data + at) == 0xFFFF;
}

int32_t DecodeWk1(const Record &r, Cell *c) {
    uint32_t need;
    switch (r.type) {
    case kRecInteger:
        need = 7;
        break;
    case kRecNumber:
    case kRecFormula:
        need = 13;
        break;
    case kRecLabel:
        need = 6;
        break;
    case kRecLabelNoPrefix:
        need = 5;
        break;
    default:
        return 0;
    }
    if (r.length < need)
        return kWksBadFile;
    c->format = r.data[0];
    c->column = kst::LoadLE16(r.data + 1);
    c->row = kst::LoadLE16(r.data + 3);
    c->sheet = 0;
    c->label = r.type == kRecLabel;
    switch (r.type) {
    case kRecInteger:
        c->value = kCellNumber;
        c->number = static_cast<int16_t>(kst::LoadLE16(r.data + 5));
        break;
    case kRecNumber:
    case kRecFormula:
        c->number = LoadDouble(r.data + 5);
        // A formula whose result is an error or "not available" holds no value.
        c->value = std::isfinite(c->number) ? kCellNumber : kCellNone;
        break;
    case kRecLabel:
        TakeText(r, 6, c);
        break;
    default:
        TakeText(r, 5, c);
        break;
    }
    return 1;
}

int32_t DecodeWk3(const WorksheetTable *t, const Record &r, Cell *c) {
    const bool wk4 = t->kind == kKindWk4;
    uint32_t need;
    switch (r.type) {
    case kRecLabel3:
        need = 5;
        break;
    case kRecString3:
        need = 4;
        break;
    case kRecNumber3:
    case kRecNumber4:
    case kRecFormula3:
    case kRecFormula4:
        need = wk4 ? 12 : 14;
        break;
    case kRecSmallNumber3:
    case kRecScaled4:
        need = wk4 ? 8 : 6;
        break;
    default:
        return 0;
    }
    if (r.length < need)
        return kWksBadFile;
    c->row = kst::LoadLE16(r.data);
    c->sheet = r.data[2];
    c->column = r.data[3];
    c->format = 0xFF;
    c->label = r.type == kRecLabel3;
    switch (r.type) {
    case kRecLabel3:
        TakeText(r, 5, c);
        return 1;
    case kRecString3:
        TakeText(r, 4, c);
        return 1;
    case kRecSmallNumber3:
    case kRecScaled4:
        c->value = kCellNumber;
        c->number = wk4 ? ScaledNumber(kst::LoadLE32(r.data + 4))
                        : SmallNumber(static_cast<int16_t>(kst::LoadLE16(r.data + 4)));
        return 1;
    default:
        break;
    }
    bool finite = true;
    c->number = wk4 ? LoadDouble(r.data + 4) : ExtendedReal(r.data + 4, &finite);
    c->value = finite && std::isfinite(c->number) && !NoValueMark(t, r) ? kCellNumber : kCellNone;
    return 1;
}

} // namespace

int32_t DecodeCell(const WorksheetTable *t, const Record &r, Cell *c) {
    *c = Cell{};
    return t->kind == kKindWks || t->kind == kKindWk1 ? DecodeWk1(r, c) : DecodeWk3(t, r, c);
}

bool InArea(const WorksheetTable *t, const Cell &c) {
    if ((t->kind == kKindWk3 || t->kind == kKindWk4) && c.sheet != static_cast<uint32_t>(t->sheet))
        return false;
    if (c.column < t->firstColumn || c.column > t->lastColumn || IsExcluded(t, c.column))
        return false;
    if (static_cast<int64_t>(c.row) < t->firstRow)
        return false;
    return t->lastRow < 0 || static_cast<int64_t>(c.row) <= t->lastRow;
}

// ---------------------------------------------------------------------------
// Numbers, dates and times.

uint32_t FormatType(uint8_t format) {
    if ((format & 0x70) != 0x70)
        return kFieldNumber;
    switch (format & 0x0F) {
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
        return kFieldDate;
    case 7:
    case 8:
    case 11:
    case 12:
        return kFieldTime;
    default:
        return kFieldNumber;
    }
}

double SmallNumber(int16_t v) {
    static const double kMultiplier[8] = {5000, 500, 0.05, 0.005, 0.0005, 0.00005, 0.0625, 0.015625};
    if ((v & 1) == 0)
        return v >> 1;
    return (v >> 4) * kMultiplier[(v >> 1) & 7];
}

double ScaledNumber(uint32_t w) {
    const uint32_t k = w % 64;
    const double scale = std::pow(10.0, k % 32 < 16 ? static_cast<int>(k % 16) : -static_cast<int>(k % 16));
    const double v = static_cast<double>(w >> 6) * scale;
    return k >= 32 ? -v : v;
}

double ExtendedReal(const uint8_t *p, bool *finite) {
    const uint64_t mantissa = kst::LoadLE64(p);
    const uint16_t top = kst::LoadLE16(p + 8);
    const int exponent = top & 0x7FFF;
    *finite = exponent != 0x7FFF;
    if (!*finite)
        return 0;
    double v = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (top & 0x8000) ? -v : v;
}

uint32_t SerialToDay(double serial) {
    double whole = std::floor(serial);
    if (whole < kFirstTrueSerial)
        whole += 1; // serials before March 1900 count the day that never was
    double day = whole + static_cast<double>(kSerialBase);
    if (day < 0)
        return 0;
    if (day > 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(day);
}

double DayToSerial(uint32_t day) {
    int64_t serial = static_cast<int64_t>(day) - kSerialBase;
    if (serial < kFirstTrueSerial)
        serial -= 1;
    return static_cast<double>(serial);
}

uint32_t SerialToHundredths(double serial) {
    double h = (serial - std::floor(serial)) * kHundredthsPerDay + 0.5;
    return h >= kHundredthsPerDay ? static_cast<uint32_t>(kHundredthsPerDay) - 1 : static_cast<uint32_t>(h);
}

// ---------------------------------------------------------------------------
// Character tables and text.

int32_t LoadCharTable(WorksheetTable *t, uint32_t id, uint32_t skip) {
    HMODULE res = State().resourceLibrary;
    if (!res)
        return kDbNoMemory;
    HRSRC info = FindResourceA(res, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(500));
    if (!info || SizeofResource(res, info) < skip + 256)
        return kDbNoMemory;
    HGLOBAL h = LoadResource(res, info);
    const auto *bytes = h ? static_cast<const uint8_t *>(LockResource(h)) : nullptr;
    if (!bytes)
        return kDbNoMemory;
    t->charTable = bytes + skip;
    return 0;
}

void MapText(char *text, int32_t mode) { MapAnsiiAsciiCodePage(text, mode); }

void TextFromFile(const WorksheetTable *t, char *text) {
    switch (t->kind) {
    case kKindWks:
        OemToCharA(text, text);
        break;
    case kKindWk1:
        MapText(text, 4);
        break;
    default:
        MapText(text, 2);
        break;
    }
}

// ---------------------------------------------------------------------------
// Entries for both kinds of table.

int32_t CloseTable(TableHandle *table) {
    auto *t = reinterpret_cast<WorksheetTable *>(table);
    if (!t)
        return 0;
    SheetDialog().fresh = 0;
    int32_t result = t->writeMode ? FinishFile(t) : 0;
    FreeTable(t);
    return result;
}

int32_t DeleteTable(TableHandle *table) {
    auto *t = reinterpret_cast<WorksheetTable *>(table);
    if (!t)
        return 0;
    text::CloseAndRemoveFile(&t->file, t->filePath);
    FreeTable(t);
    return 0;
}

void FillVector(DriverVector *v) {
    ClearSheetDialog();
    v->OpenTable = OpenTable;
    v->CreateTable = CreateTable;
    v->CloseTable = CloseTable;
    v->DeleteTable = DeleteTable;
    v->AlterTable = text::AlterTable;
    v->ReadFirst = ReadFirst;
    v->ReadNext = ReadNext;
    v->InsertRecord = InsertRecord;
}

static_assert(offsetof(WorksheetTable, memoAllowed) == offsetof(text::TextTable, memoAllowed),
              "the shared AlterTable finds the memo flag right after the head");

} // namespace dataobj::wks
