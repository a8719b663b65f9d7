// The workbook driver's table record, its writing side (new tables as plain
// BIFF4 worksheets built from the language module's templates) and its
// vector.
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "dataobj/sheets/biff_table.h"
#include "dataobj/state/state.h"
#include "dataobj/text/text_table.h"
#include "dataobj/sheets/wks_sheetask.h"
#include "kstrexpr/kstrexpr.h"
#include "outside/kstrdax/charmap.h"
#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "zvsqry01/xapi.h"

namespace dataobj::biff {

// The AlterTable of the text tables reads the head and the memo flag.
static_assert(offsetof(WorkbookTable, memoAllowed) == offsetof(text::TextTable, memoAllowed));

namespace {

constexpr UINT kHeadTemplate = 26999;
constexpr UINT kTailTemplate = 26998;
constexpr uint32_t kHeadLength = 1177;
constexpr uint32_t kTailLength = 60;
constexpr uint32_t kRowCountOffset = 1169;
constexpr uint32_t kFieldCountOffset = 1173;
constexpr uint16_t kXfGeneral = 15;
constexpr uint16_t kXfDate = 19;
constexpr uint16_t kXfTime = 20;

// The bytes of a template of the language module (type 500), or null when
// it is missing or shorter than length.
const uint8_t *Template(UINT id, uint32_t length) {
    HMODULE res = State().resourceLibrary;
    if (!res)
        return nullptr;
    HRSRC info = FindResourceA(res, MAKEINTRESOURCE(id), MAKEINTRESOURCE(500));
    if (!info || SizeofResource(res, info) < length)
        return nullptr;
    HGLOBAL data = LoadResource(res, info);
    return data ? static_cast<const uint8_t *>(LockResource(data)) : nullptr;
}

int32_t WriteAll(HANDLE file, const void *bytes, uint32_t length) {
    DWORD done = 0;
    if (!WriteFile(file, bytes, length, &done, nullptr) || done != length)
        return kBiffWriteFailed;
    return 0;
}

// Cell records: type, length, row, column, XF index, then the value.
void CellHead(std::vector<uint8_t> &out, uint16_t type, uint16_t length, uint16_t row, uint16_t column, uint16_t xf) {
    uint8_t h[10];
    kst::StoreLE16(h, type);
    kst::StoreLE16(h + 2, length);
    kst::StoreLE16(h + 4, row);
    kst::StoreLE16(h + 6, column);
    kst::StoreLE16(h + 8, xf);
    out.insert(out.end(), h, h + sizeof h);
}

void NumberCell(std::vector<uint8_t> &out, uint16_t row, uint16_t column, uint16_t xf, double v) {
    CellHead(out, kRecNumber, 14, row, column, xf);
    uint8_t b[8];
    kst::StoreLEDouble(b, v);
    out.insert(out.end(), b, b + 8);
}

void LabelCell(std::vector<uint8_t> &out, uint16_t row, uint16_t column, const char *text) {
    char converted[kTextLimit + 1];
    std::strncpy(converted, text, kTextLimit);
    converted[kTextLimit] = 0;
    MapAnsiiAsciiCodePage(converted, KSTRDAX_ANSI_TO_WORKBOOK);
    auto n = static_cast<uint16_t>(std::strlen(converted));
    CellHead(out, kRecLabel, static_cast<uint16_t>(n + 8), row, column, kXfGeneral);
    uint8_t b[2];
    kst::StoreLE16(b, n);
    out.insert(out.end(), b, b + 2);
    out.insert(out.end(), converted, converted + n);
}

void Cell(std::vector<uint8_t> &out, const FieldDescriptor &f, uint16_t row, const void *value) {
    auto column = static_cast<uint16_t>(f.column);
    const auto *v = static_cast<const uint8_t *>(value);
    if (v && (f.type == kFieldDate || f.type == kFieldTime) && kst::LoadLE32(v) == 0xFFFFFFFFu)
        v = nullptr; // the blank date
    if (!v) {
        CellHead(out, kRecBlank, 6, row, column, kXfGeneral);
        return;
    }
    switch (f.type) {
    case kFieldNumber:
        NumberCell(out, row, column, kXfGeneral, kst::LoadLEDouble(v));
        break;
    case kFieldDate:
        NumberCell(out, row, column, kXfDate, DayToSerial(kst::LoadLE32(v)));
        break;
    case kFieldTime:
        NumberCell(out, row, column, kXfTime, kst::LoadLE32(v) / kHundredthsPerDay);
        break;
    case kFieldBool:
        CellHead(out, kRecBoolErr, 8, row, column, kXfGeneral);
        out.push_back(kst::LoadLE16(v) ? 1 : 0);
        out.push_back(0);
        break;
    default: // text
        LabelCell(out, row, column, reinterpret_cast<const char *>(v));
        break;
    }
}

} // namespace

WorkbookTable *AllocTable() {
    auto *t = static_cast<WorkbookTable *>(dallocGFixed(sizeof(WorkbookTable)));
    if (!t)
        return nullptr;
    new (t) WorkbookTable{};
    t->file = INVALID_HANDLE_VALUE;
    t->currentRow = -1;
    for (int16_t &m : t->fieldOfColumn)
        m = -1;
    return t;
}

void FreeTable(WorkbookTable *t) {
    if (!t)
        return;
    if (t->memoryHandle) {
        GlobalUnlock(t->memoryHandle);
        GlobalFree(t->memoryHandle);
    }
    if (t->file != INVALID_HANDLE_VALUE)
        CloseHandle(t->file);
    if (t->formats)
        dfreeGFixed(t->formats);
    if (t->head.fields)
        dfreeGFixed(t->head.fields);
    if (t->path)
        dfreeGFixed(t->path);
    dfreeGFixed(t);
}

int32_t MapOpenError() { return text::MapOpenError(); }

int32_t CopyPath(WorkbookTable *t, const char *path) {
    size_t n = std::strlen(path);
    t->path = static_cast<char *>(dallocGFixed(static_cast<uint32_t>(n + 1)));
    if (!t->path)
        return kDbNoMemory;
    std::memcpy(t->path, path, n + 1);
    std::strncpy(t->head.tableName, path, kTableNameSize - 1);
    t->head.tableName[kTableNameSize - 1] = 0;
    return 0;
}

int32_t CreateTable(void *, const char *path, int32_t fieldCount, const FieldDescriptor *given, TableHandle **out,
                    OpenOptions *, HMODULE) {
    if (!path || !out || fieldCount < 0 || (fieldCount > 0 && !given))
        return kBiffOpenFailed;
    // A sheet holds 256 columns.
    if (static_cast<uint32_t>(fieldCount) > kMaxColumns)
        return kDbNotAvailable;
    WorkbookTable *t = AllocTable();
    if (!t)
        return kDbNoMemory;
    if (int32_t r = text::CreateNewFile(path, &t->file); r != 0) {
        FreeTable(t);
        return r;
    }
    // From here on a failure removes the file it made.
    int32_t r = CopyPath(t, path);
    auto fail = [&](int32_t status) {
        if (t->path)
            text::CloseAndRemoveFile(&t->file, t->path);
        FreeTable(t);
        return status;
    };
    if (r != 0)
        return fail(r);
    auto count = static_cast<uint32_t>(fieldCount);
    if (count > 0) {
        auto *fields = static_cast<FieldDescriptor *>(dallocGFixed(count * sizeof(FieldDescriptor)));
        if (!fields)
            return fail(kDbNoMemory);
        std::memcpy(fields, given, count * sizeof(FieldDescriptor));
        t->head.fields = fields;
        t->head.fieldCount = count;
    }
    for (uint32_t i = 0; i < count; ++i) {
        FieldDescriptor &f = t->head.fields[i];
        f.fieldIndex = f.column = static_cast<int32_t>(i);
        f.name[kFieldNameChars] = 0;
        if (f.type > kFieldBool)
            return fail(kBiffBadType);
        if (f.type == kFieldMemo) {
            f.type = kFieldText;
            f.width = static_cast<int32_t>(kTextLimit);
            f.decimals = 0;
        }
    }
    t->writeMode = 1;
    t->currentRow = -1;
    t->head.recordIdSize = 0;

    const uint8_t *head = Template(kHeadTemplate, kHeadLength);
    if (!head)
        return fail(kDbNoMemory);
    uint8_t bytes[kHeadLength];
    std::memcpy(bytes, head, kHeadLength);
    kst::StoreLE16(bytes + kFieldCountOffset, static_cast<uint16_t>(count));
    if (int32_t e = WriteAll(t->file, bytes, kHeadLength))
        return fail(e);

    SheetDialogState &d = SheetDialog();
    if (!d.fresh) {
        d.table = nullptr;
        d.header = 1;
        if (int32_t e = AskHeaderQuestion())
            return fail(e);
    }
    t->header = d.header;
    if (t->header) {
        t->currentRow = 0;
        std::vector<uint8_t> names;
        for (uint32_t i = 0; i < count; ++i)
            LabelCell(names, 0, static_cast<uint16_t>(i), t->head.fields[i].name);
        if (!names.empty())
            if (int32_t e = WriteAll(t->file, names.data(), static_cast<uint32_t>(names.size())))
                return fail(e);
    }
    t->head.recordSize = DataBuffRecSize(&t->head);
    *out = &t->head;
    return 0;
}

int32_t InsertRecord(TableHandle *table, void *record, int32_t) {
    auto *t = reinterpret_cast<WorkbookTable *>(table);
    if (!t || !record)
        return kBiffWriteFailed;
    if (!t->writeMode)
        return kDbNotOffered;
    // Row numbers of a sheet end at 16383.
    if (t->currentRow + 1 > kLastRow)
        return kBiffTooManyRows;
    auto row = static_cast<uint16_t>(++t->currentRow);
    std::vector<uint8_t> cells;
    for (uint32_t i = 0; i < t->head.fieldCount; ++i) {
        const FieldDescriptor &f = t->head.fields[i];
        Cell(cells, f, row, DataBuffGetValuePtr(&f, record));
    }
    if (cells.empty())
        return 0;
    return WriteAll(t->file, cells.data(), static_cast<uint32_t>(cells.size()));
}

int32_t CloseTable(TableHandle *table) {
    auto *t = reinterpret_cast<WorkbookTable *>(table);
    SheetDialog().fresh = 0;
    if (!t)
        return 0;
    int32_t r = 0;
    if (t->writeMode && t->file != INVALID_HANDLE_VALUE) {
        const uint8_t *tail = Template(kTailTemplate, kTailLength);
        uint8_t rows[2];
        kst::StoreLE16(rows, static_cast<uint16_t>(t->currentRow + 1));
        DWORD here = SetFilePointer(t->file, 0, nullptr, FILE_CURRENT);
        if (here == INVALID_SET_FILE_POINTER ||
            SetFilePointer(t->file, kRowCountOffset, nullptr, FILE_BEGIN) != kRowCountOffset)
            r = kBiffWriteFailed;
        if (r == 0)
            r = WriteAll(t->file, rows, sizeof rows);
        if (r == 0 && SetFilePointer(t->file, static_cast<LONG>(here), nullptr, FILE_BEGIN) != here)
            r = kBiffWriteFailed;
        if (r == 0)
            r = tail ? WriteAll(t->file, tail, kTailLength) : kDbNoMemory;
    }
    FreeTable(t);
    return r;
}

int32_t DeleteTable(TableHandle *table) {
    auto *t = reinterpret_cast<WorkbookTable *>(table);
    if (!t)
        return 0;
    text::CloseAndRemoveFile(&t->file, t->path);
    FreeTable(t);
    return 0;
}

void FillWorkbookVector(DriverVector *v) {
    v->OpenTable = OpenTable;
    v->CreateTable = CreateTable;
    v->CloseTable = CloseTable;
    v->DeleteTable = DeleteTable;
    v->AlterTable = text::AlterTable;
    v->ReadFirst = ReadFirst;
    v->ReadNext = ReadNext;
    v->InsertRecord = InsertRecord;
}

} // namespace dataobj::biff
