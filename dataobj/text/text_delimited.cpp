// The delimited text driver: lines are records, cells are divided by a
// separator of the caller's choice; columns and widths are discovered when a
// file is opened.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dataobj/state/state.h"
#include "dataobj/text/text_table.h"
#include "zvsqry01/text.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/base/codepage.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "zvsqry01/xapi.h"

namespace dataobj::text {

namespace {

constexpr uint32_t kCellLimit = 256;

// Reads one cell of the current line into out (limit characters at most,
// then NUL; out may be null when limit is 0). 0: the cell ended at the
// separator, 1: at a line end or the end of the file.
int32_t ReadCell(TextTable *t, char *out, uint32_t limit, uint32_t *length) {
    const uint8_t sep = static_cast<uint8_t>(t->separator);
    uint32_t n = 0;
    auto finish = [&](int32_t r) {
        if (out)
            out[std::min(n, limit)] = 0;
        *length = n;
        return r;
    };
    uint8_t c = ReadChar(t);
    while ((c == ' ' && sep != ' ') || (c == '\t' && sep != '\t'))
        c = ReadChar(t);
    if (c == sep && c != kEndOfFile)
        return finish(0);
    bool quoted = false, inQuotes = false;
    if (c == '"') {
        quoted = inQuotes = true;
        c = ReadChar(t);
    }
    int32_t result = 1;
    uint32_t kept = 0; // characters up to the last one that is no blank
    for (;;) {
        if (c == kEndOfFile) {
            t->endOfFile = 1;
            break;
        }
        if (!inQuotes) {
            if (c == sep) {
                result = 0;
                break;
            }
            if (c == 13) {
                AfterCarriageReturn(t);
                break;
            }
            if (c == 10)
                break;
        } else if (c == '"') {
            uint8_t next = ReadChar(t);
            if (next != '"') {
                inQuotes = false;
                c = next;
                continue;
            }
        }
        if (n < limit && out)
            out[n] = static_cast<char>(c);
        ++n;
        if (quoted || (c != ' ' && c != '\t'))
            kept = n;
        c = ReadChar(t);
    }
    n = kept;
    return finish(result);
}

void TakeOptions(TextTable *t, OpenOptions *options) {
    uint8_t bytes[20];
    for (int i = 0; i < 5; ++i)
        kst::StoreLE32(bytes + 4 * i, options ? options->word[i] : 0);
    t->separator = static_cast<char>(bytes[0]);
    t->oemText = static_cast<int32_t>(kst::LoadLE32(bytes + 1));
    t->header = static_cast<int32_t>(kst::LoadLE32(bytes + 5));
    if (options) {
        options->word[0] = 0;
        options->word[1] = kDriverKindDelimited;
    }
}

void CopyPath(TextTable *t, const char *path) {
    std::strncpy(t->head.tableName, path, kTableNameSize - 1);
    t->head.tableName[kTableNameSize - 1] = 0;
}

int32_t Fail(TextTable *t, int32_t status) {
    if (t->file != INVALID_HANDLE_VALUE)
        CloseHandle(t->file);
    FreeTable(t);
    return status;
}

int32_t OpenTable(void *, const char *path, TableHandle **out, OpenOptions *options, HMODULE) {
    if (!path || !out)
        return kTxtNotFound;
    TextTable *t = AllocTable();
    if (!t)
        return kDbNoMemory;
    if (int32_t r = OpenFileForReading(path, &t->file); r != 0) {
        FreeTable(t);
        return r;
    }
    TakeOptions(t, options);
    t->appendPending = 1;
    t->memoAllowed = 1;
    t->openedForReading = 1;
    CopyPath(t, path);

    std::vector<int32_t> widths;
    uint32_t length = 0;
    char cell[kCellLimit + 1];
    if (t->header) {
        int32_t r = 1;
        do {
            r = ReadCell(t, cell, 1, &length);
        } while (length == 0 && !t->endOfFile);
        if (length > 0) {
            widths.push_back(10);
            while (r == 0) {
                r = ReadCell(t, cell, 1, &length);
                if (length == 0)
                    break;
                widths.push_back(10);
            }
        }
    }
    while (!t->endOfFile) {
        size_t k = 0;
        int32_t r;
        do {
            r = ReadCell(t, cell, kCellLimit, &length);
            if (r == 1 && length == 0)
                break;
            if (k >= widths.size() && !t->header)
                widths.push_back(10);
            if (k < widths.size())
                widths[k] = std::max<int32_t>(widths[k], static_cast<int32_t>(std::min<uint32_t>(length + 10, 255)));
            ++k;
        } while (r == 0);
    }
    if (widths.empty())
        return Fail(t, kTxtNoFields);
    if (SetFilePointer(t->file, 0, nullptr, FILE_BEGIN) != 0)
        return Fail(t, kTxtSeekFailed);
    ResetReader(t);

    uint32_t count = static_cast<uint32_t>(widths.size());
    auto *fields = static_cast<FieldDescriptor *>(dallocGFixed(count * sizeof(FieldDescriptor)));
    if (!fields)
        return Fail(t, kDbNoMemory);
    std::memset(fields, 0, count * sizeof(FieldDescriptor));
    t->head.fields = fields;
    t->head.fieldCount = count;
    if (t->header) {
        char name[kFieldNameChars + 1];
        int32_t r = 1;
        do {
            r = ReadCell(t, name, kFieldNameChars, &length);
        } while (length == 0 && !t->endOfFile);
        std::memcpy(fields[0].name, name, kFieldNameChars + 1);
        fields[0].column = 0;
        for (uint32_t i = 1; i < count; ++i) {
            int32_t skipped = 0;
            length = 0;
            while (r == 0) {
                r = ReadCell(t, name, kFieldNameChars, &length);
                if (length > 0)
                    break;
                ++skipped;
            }
            if (length == 0)
                std::snprintf(name, sizeof name, "%u", i + 1);
            std::memcpy(fields[i].name, name, kFieldNameChars + 1);
            fields[i].column = fields[i - 1].column + 1 + skipped;
        }
        // A header that ends in a separator leaves an empty cell behind the
        // last name: the data begin on the next line all the same.
        while (r == 0)
            r = ReadCell(t, nullptr, 0, &length);
        t->firstDataOffset = MemoPosition(t);
        ResetReader(t);
    } else {
        char base[32] = "Field";
        if (HMODULE res = State().resourceLibrary)
            if (LoadStringA(res, 271, base, 28) <= 0)
                std::strcpy(base, "Field");
        base[27] = 0;
        for (uint32_t i = 0; i < count; ++i) {
            char name[48];
            std::snprintf(name, sizeof name, "%s%u", base, i + 1);
            std::memcpy(fields[i].name, name, kFieldNameChars);
            fields[i].name[kFieldNameChars] = 0;
            fields[i].column = static_cast<int32_t>(i);
        }
        t->firstDataOffset = 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        fields[i].type = kFieldText;
        fields[i].width = widths[i];
        fields[i].decimals = 0;
        fields[i].fieldIndex = static_cast<int32_t>(i);
    }
    t->head.recordSize = DataBuffRecSize(&t->head);
    *out = &t->head;
    return 0;
}

int32_t ReadNext(TableHandle *table, DrvArg, const void *, const void *, int32_t *count, uint32_t room, void *buffers) {
    auto *t = reinterpret_cast<TextTable *>(table);
    if (!t || !count)
        return kTxtNoFields;
    int32_t want = *count;
    int32_t n = 0;
    auto *rec = static_cast<uint8_t *>(buffers);
    char cell[kCellLimit + 1];
    const uint32_t fieldCount = t->head.fieldCount;
    while (n < want && !t->endOfFile && room >= t->head.recordSize) {
        DataBuffInit(static_cast<int32_t>(fieldCount), 0, rec);
        uint32_t fi = 0;
        bool first = true;
        bool stop = false;
        for (int32_t k = 0;; ++k) {
            const FieldDescriptor *f = fi < fieldCount ? &t->head.fields[fi] : nullptr;
            bool memo = f && f->type == kFieldMemo;
            if (memo) {
                int32_t pos = MemoPosition(t);
                if (DataBuffSetValue(f, rec, room, &pos) != 0)
                    return kTxtNoRoom;
            }
            uint32_t length = 0;
            int32_t r = ReadCell(t, memo ? nullptr : cell, memo ? 0 : kCellLimit, &length);
            if (first && length == 0 && t->endOfFile) {
                stop = true;
                break;
            }
            first = false;
            if (f && f->column == k) {
                if (!memo && length > 0)
                    if (int32_t e = ParseValue(t, *f, cell, room, rec))
                        return e;
                ++fi;
            } else if (memo) {
                // The cell belonged to no field: the memo field waits for its own.
                DataBuffSetValue(f, rec, room, nullptr);
            }
            if (r == 1)
                break;
        }
        if (stop)
            break;
        uint32_t used = kst::LoadLE32(rec);
        rec += used;
        room -= used;
        ++n;
    }
    *count = n;
    return 0;
}

int32_t ReadFirst(TableHandle *table, DrvArg index, int32_t *count, uint32_t room, void *buffers) {
    auto *t = reinterpret_cast<TextTable *>(table);
    if (!t)
        return kTxtNoFields;
    if (int32_t r = Rewind(t))
        return r;
    return ReadNext(table, index, nullptr, nullptr, count, room, buffers);
}

// The reading state that ReadMemo borrows and gives back.
struct ReaderState {
    uint8_t *buffer;
    uint32_t consumed, filled, bufferSize;
    int32_t bufferOffset, endOfFile, placedMarker;
};
ReaderState SaveReader(const TextTable *t) {
    return {t->buffer, t->consumed, t->filled, t->bufferSize, t->bufferOffset, t->endOfFile, t->placedMarker};
}
void RestoreReader(TextTable *t, const ReaderState &s) {
    t->buffer = s.buffer;
    t->consumed = s.consumed;
    t->filled = s.filled;
    t->bufferSize = s.bufferSize;
    t->bufferOffset = s.bufferOffset;
    t->endOfFile = s.endOfFile;
    t->placedMarker = s.placedMarker;
}

int32_t ReadMemo(TableHandle *table, const void *, int32_t, uint32_t *reference, uint32_t *length, void *block,
                 uint32_t *countOut, uint32_t *) {
    auto *t = reinterpret_cast<TextTable *>(table);
    if (!t || !reference || !length || !countOut)
        return kTxtNoFields;
    const auto *ref = reinterpret_cast<const uint8_t *>(reference);
    if (ref[0] & 0x80) {
        *countOut = 0;
        *length = 0;
        return 0;
    }
    int32_t offset = static_cast<int32_t>(kst::LoadLE32(ref + 1));
    DWORD saved = SetFilePointer(t->file, 0, nullptr, FILE_CURRENT);
    ReaderState state = SaveReader(t);
    uint8_t own[1024];
    t->buffer = own;
    t->bufferSize = sizeof own;
    t->consumed = t->filled = 0;
    t->bufferOffset = 0;
    t->placedMarker = 0;
    uint32_t count = 1;
    auto *out = static_cast<char *>(block);
    if (SetFilePointer(t->file, offset, nullptr, FILE_BEGIN) == static_cast<DWORD>(offset)) {
        const uint8_t sep = static_cast<uint8_t>(t->separator);
        uint8_t c = ReadChar(t);
        bool inQuotes = false;
        if (c == '"') {
            inQuotes = true;
            c = ReadChar(t);
        }
        for (;;) {
            if (c == kEndOfFile)
                break;
            if (!inQuotes) {
                if (c == sep || c == 13 || c == 10)
                    break;
            } else if (c == '"') {
                uint8_t next = ReadChar(t);
                if (next != '"') {
                    inQuotes = false;
                    c = next;
                    continue;
                }
            }
            if (count < *length && out)
                out[count - 1] = static_cast<char>(c);
            ++count;
            c = ReadChar(t);
        }
    }
    if (count <= *length) {
        if (out)
            out[count - 1] = 0;
        *length = count;
    } else {
        *length = 0;
    }
    *countOut = count;
    RestoreReader(t, state);
    SetFilePointer(t->file, static_cast<LONG>(saved), nullptr, FILE_BEGIN);
    return 0;
}

int32_t CreateTable(void *, const char *path, int32_t fieldCount, const FieldDescriptor *given, TableHandle **out,
                    OpenOptions *options, HMODULE) {
    if (!path || !out || fieldCount < 0 || (fieldCount > 0 && !given))
        return kTxtOpenFailed;
    TextTable *t = AllocTable();
    if (!t)
        return kDbNoMemory;
    if (int32_t r = CreateNewFile(path, &t->file); r != 0) {
        FreeTable(t);
        return r;
    }
    TakeOptions(t, options);
    CopyPath(t, path);
    uint32_t count = static_cast<uint32_t>(fieldCount);
    if (count > 0) {
        auto *fields = static_cast<FieldDescriptor *>(dallocGFixed(count * sizeof(FieldDescriptor)));
        if (!fields)
            return Fail(t, kDbNoMemory);
        std::memcpy(fields, given, count * sizeof(FieldDescriptor));
        t->head.fields = fields;
        t->head.fieldCount = count;
    }
    for (uint32_t i = 0; i < count; ++i) {
        FieldDescriptor &f = t->head.fields[i];
        f.fieldIndex = f.column = static_cast<int32_t>(i);
        f.name[kFieldNameChars] = 0;
        if (f.type > kFieldBool)
            return Fail(t, kTxtBadType);
    }
    if (t->header && count > 0) {
        for (uint32_t i = 0; i < count; ++i) {
            char name[34];
            std::memcpy(name, t->head.fields[i].name, 33);
            name[33] = 0;
            if (t->oemText)
                CharToOemA(name, name);
            char quoted[70];
            size_t n = 0;
            quoted[n++] = '"';
            for (const char *s = name; *s; ++s) {
                quoted[n++] = *s;
                if (*s == '"')
                    quoted[n++] = '"';
            }
            quoted[n++] = '"';
            if (i + 1 < count)
                quoted[n++] = t->separator;
            if (int32_t r = Write(t, quoted, static_cast<uint32_t>(n)))
                return Fail(t, r);
        }
        if (int32_t r = Write(t, "\r\n", 2))
            return Fail(t, r);
    }
    t->head.recordSize = DataBuffRecSize(&t->head);
    t->appendPending = 0;
    // The header waits in the buffer until the first flush.
    t->written = 1;
    SetFilePointer(t->file, 0, nullptr, FILE_BEGIN);
    *out = &t->head;
    return 0;
}

int32_t InsertRecord(TableHandle *table, void *record, int32_t) {
    auto *t = reinterpret_cast<TextTable *>(table);
    if (!t || !record)
        return kTxtWriteFailed;
    if (int32_t r = PrepareInsert(t))
        return r;
    char text[2 * 256 + 8];
    for (uint32_t i = 0; i < t->head.fieldCount; ++i) {
        const FieldDescriptor &f = t->head.fields[i];
        const void *value = DataBuffGetValuePtr(&f, record);
        int32_t r = 0;
        if (f.type == kFieldMemo) {
            r = WriteMemo(t, MemoText(value), 0);
            ReleaseMemoText(value);
        } else {
            int32_t n = FormatValue(t, f, text, value, true);
            r = n < 0 ? n : Write(t, text, static_cast<uint32_t>(n));
        }
        if (r == 0 && i + 1 < t->head.fieldCount)
            r = Write(t, &t->separator, 1);
        if (r != 0)
            return r;
    }
    return Write(t, "\r\n", 2);
}

} // namespace

void FillDelimitedVector(DriverVector *v) {
    v->OpenTable = OpenTable;
    v->CreateTable = CreateTable;
    v->CloseTable = CloseTable;
    v->DeleteTable = DeleteTable;
    v->AlterTable = AlterTable;
    v->ReadFirst = ReadFirst;
    v->ReadNext = ReadNext;
    v->InsertRecord = InsertRecord;
    v->ReadMemo = ReadMemo;
    v->GetPKProperty = GetPKProperty;
}

} // namespace dataobj::text
