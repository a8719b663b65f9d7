// The fixed-length text driver: fields stand at fixed character positions;
// records are lines when the file has line ends, else consecutive blocks.
// Also the field-layout exports that propose and hold such layouts.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dataobj/text/text_table.h"
#include "zvsqry01/text.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "zvsqry01/xapi.h"

namespace dataobj::text {

namespace {

constexpr uint32_t kLongestLine = 32768;
constexpr uint32_t kSkipPiece = 255;

int32_t Fail(TextTable *t, int32_t status) {
    if (t->file != INVALID_HANDLE_VALUE)
        CloseHandle(t->file);
    FreeTable(t);
    return status;
}

void TakeSet(TextTable *t, const char *path, OpenOptions *set) {
    t->oemText = static_cast<int32_t>(set->word[2]);
    t->header = static_cast<int32_t>(set->word[4]);
    t->memoAllowed = 1;
    std::strncpy(t->head.tableName, path, kTableNameSize - 1);
}

// Finds the first line end (the first CR of a chunk, else its first LF).
// 1 found (first data offset set when the set asks for a header), 0 none,
// or a negative status.
int32_t FindLineEnd(TextTable *t) {
    uint32_t running = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(t->file, t->buffer, t->bufferSize, &got, nullptr))
            return kTxtSeekFailed;
        auto *cr = static_cast<uint8_t *>(std::memchr(t->buffer, 13, got));
        auto *end = cr ? cr : static_cast<uint8_t *>(std::memchr(t->buffer, 10, got));
        if (end) {
            uint32_t at = static_cast<uint32_t>(end - t->buffer);
            int32_t offset = static_cast<int32_t>(running + at + 1);
            if (*end == 13) {
                uint8_t next = 0;
                if (at + 1 < got) {
                    next = t->buffer[at + 1];
                } else {
                    DWORD one = 0;
                    if (!ReadFile(t->file, &next, 1, &one, nullptr))
                        return kTxtSeekFailed;
                    if (one == 0)
                        next = 0;
                }
                if (next == 10)
                    ++offset;
            }
            if (t->header)
                t->firstDataOffset = offset;
            return 1;
        }
        if (got < t->bufferSize)
            return 0;
        running += got;
        if (running >= kLongestLine)
            return 0;
    }
}

int32_t OpenTable(void *, const char *path, TableHandle **out, OpenOptions *set, HMODULE) {
    if (!set || set->word[1] == 0 || !FixedEntries(set))
        return kTxtNoEntries;
    if (!path || !out)
        return kTxtNotFound;
    uint32_t count = set->word[1];
    const uint8_t *entries = FixedEntries(set);
    TextTable *t = AllocTable();
    if (!t)
        return kDbNoMemory;
    if (int32_t r = OpenFileForReading(path, &t->file); r != 0) {
        FreeTable(t);
        return r;
    }
    TakeSet(t, path, set);
    t->appendPending = 1;
    t->openedForReading = 1;
    int32_t found = FindLineEnd(t);
    if (found < 0)
        return Fail(t, found);
    t->lineStructured = found;
    if (!found)
        t->firstDataOffset = 0;
    auto *fields = static_cast<FieldDescriptor *>(dallocGFixed(count * sizeof(FieldDescriptor)));
    if (!fields)
        return Fail(t, kDbNoMemory);
    std::memset(fields, 0, count * sizeof(FieldDescriptor));
    for (uint32_t i = 0; i < count; ++i) {
        FixedFieldInfo e;
        DecodeFixedFieldInfo(entries + i * kFixedFieldInfoSize, &e);
        FieldDescriptor &f = fields[i];
        f.type = e.type;
        std::memcpy(f.name, e.name, 33);
        f.width = std::max(e.width, 0);
        f.driverWord = e.start;
        f.column = f.fieldIndex = static_cast<int32_t>(i);
        f.decimals = e.type == kFieldNumber ? -1 : 0;
    }
    t->head.fields = fields;
    t->head.fieldCount = count;
    SetFixedEntries(set, nullptr, kDriverKindFixedLength);
    t->head.recordSize = DataBuffRecSize(&t->head);
    *out = &t->head;
    return 0;
}

// Skips count characters in pieces; 1 when a line end or the end of the
// file stopped it. *read receives how many characters the last piece took.
int32_t Skip(TextTable *t, uint32_t count, uint32_t *lastRead) {
    char piece[kSkipPiece + 1];
    *lastRead = 0;
    while (count > 0) {
        uint32_t n = std::min(count, kSkipPiece);
        int32_t end = ReadChunk(t, piece, n);
        *lastRead = static_cast<uint32_t>(std::strlen(piece));
        if (end)
            return 1;
        count -= n;
    }
    return 0;
}

int32_t ReadNext(TableHandle *table, DrvArg, const void *, const void *, int32_t *count, uint32_t room, void *buffers) {
    auto *t = reinterpret_cast<TextTable *>(table);
    if (!t || !count)
        return kTxtNoFields;
    int32_t want = *count, n = 0;
    auto *rec = static_cast<uint8_t *>(buffers);
    std::vector<char> text;
    while (n < want && !t->endOfFile && room >= t->head.recordSize) {
        DataBuffInit(static_cast<int32_t>(t->head.fieldCount), 0, rec);
        int32_t column = 1;
        bool lineEnded = false, taken = false;
        for (uint32_t i = 0; i < t->head.fieldCount && !lineEnded && !t->endOfFile; ++i) {
            const FieldDescriptor &f = t->head.fields[i];
            uint32_t last = 0;
            if (f.driverWord > column) {
                if (Skip(t, static_cast<uint32_t>(f.driverWord - column), &last)) {
                    lineEnded = true;
                    break;
                }
                column = f.driverWord;
            }
            uint32_t width = static_cast<uint32_t>(std::max(f.width, 0));
            if (f.type == kFieldMemo) {
                int32_t pos = MemoPosition(t);
                if (DataBuffSetValue(&f, rec, room, &pos) != 0)
                    return kTxtNoRoom;
                int32_t end = Skip(t, width, &last);
                if (last == 0) {
                    DataBuffSetValue(&f, rec, room, nullptr);
                    lineEnded = true;
                    break;
                }
                taken = true;
                lineEnded = end;
                column += static_cast<int32_t>(width);
                continue;
            }
            text.assign(width + 1, 0);
            int32_t end = ReadChunk(t, text.data(), width);
            column += static_cast<int32_t>(width);
            lineEnded = end;
            if (text[0] == 0)
                break;
            taken = true;
            if (int32_t e = ParseValue(t, f, text.data(), room, rec))
                return e;
        }
        if (!taken && t->endOfFile)
            break;
        if (t->lineStructured && !lineEnded && !t->endOfFile) {
            uint32_t last = 0;
            while (!Skip(t, kSkipPiece, &last)) {
            }
        }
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

int32_t ReadMemo(TableHandle *table, const void *, int32_t field, uint32_t *reference, uint32_t *length, void *block,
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
    int32_t width = 0;
    for (uint32_t i = 0; i < t->head.fieldCount; ++i)
        if (t->head.fields[i].fieldIndex == field)
            width = t->head.fields[i].width;
    int32_t offset = static_cast<int32_t>(kst::LoadLE32(ref + 1));
    DWORD saved = SetFilePointer(t->file, 0, nullptr, FILE_CURRENT);
    TextTable copy = *t;
    uint8_t own[1024];
    t->buffer = own;
    t->bufferSize = sizeof own;
    t->consumed = t->filled = 0;
    t->placedMarker = 0;
    auto *out = static_cast<char *>(block);
    uint32_t count = 1;
    if (SetFilePointer(t->file, offset, nullptr, FILE_BEGIN) == static_cast<DWORD>(offset)) {
        uint8_t c = ReadChar(t);
        if (!IsLineEnd(c) && width >= 1 && *length > 1) {
            for (;;) {
                if (out)
                    out[count - 1] = static_cast<char>(c);
                c = ReadChar(t);
                ++count;
                if (IsLineEnd(c) || count > static_cast<uint32_t>(width) || count >= *length)
                    break;
            }
        }
    }
    if (count <= *length) {
        uint32_t chars = count - 1;
        while (chars > 0 && out && out[chars - 1] == ' ')
            --chars;
        count = std::max<uint32_t>(chars + 1, 1);
        if (out)
            out[count - 1] = 0;
        *length = count;
    } else {
        *length = 0;
        count = static_cast<uint32_t>(width) + 1;
    }
    *countOut = count;
    t->buffer = copy.buffer;
    t->bufferSize = copy.bufferSize;
    t->consumed = copy.consumed;
    t->filled = copy.filled;
    t->placedMarker = copy.placedMarker;
    t->endOfFile = copy.endOfFile;
    t->bufferOffset = copy.bufferOffset;
    SetFilePointer(t->file, static_cast<LONG>(saved), nullptr, FILE_BEGIN);
    return 0;
}

int32_t CreateTable(void *, const char *path, int32_t fieldCount, const FieldDescriptor *given, TableHandle **out,
                    OpenOptions *set, HMODULE) {
    if (!path || !out || fieldCount < 0 || (fieldCount > 0 && !given) || !set)
        return kTxtOpenFailed;
    TextTable *t = AllocTable();
    if (!t)
        return kDbNoMemory;
    if (int32_t r = CreateNewFile(path, &t->file); r != 0) {
        FreeTable(t);
        return r;
    }
    auto failAndDelete = [&](int32_t status) {
        CloseHandle(t->file);
        t->file = INVALID_HANDLE_VALUE;
        DeleteFileA(path);
        FreeTable(t);
        return status;
    };
    TakeSet(t, path, set);
    uint32_t count = static_cast<uint32_t>(fieldCount);
    if (count > 0) {
        auto *fields = static_cast<FieldDescriptor *>(dallocGFixed(count * sizeof(FieldDescriptor)));
        if (!fields)
            return failAndDelete(kDbNoMemory);
        std::memcpy(fields, given, count * sizeof(FieldDescriptor));
        t->head.fields = fields;
        t->head.fieldCount = count;
    }
    for (uint32_t i = 0; i < count; ++i) {
        FieldDescriptor &f = t->head.fields[i];
        f.driverWord = f.fieldIndex;
        f.fieldIndex = f.column = static_cast<int32_t>(i);
        f.name[kFieldNameChars] = 0;
        if (f.type > kFieldBool)
            return failAndDelete(kTxtBadType);
        if (f.type == kFieldNumber && f.decimals == 0)
            f.decimals = f.width - 1;
        if (f.type == kFieldMemo && f.width == 0)
            f.width = 1024;
        if (f.type == kFieldBool && f.width == 0)
            f.width = 1;
    }
    if (t->header) {
        for (uint32_t i = 0; i < count; ++i) {
            const FieldDescriptor &f = t->head.fields[i];
            if (f.width == 0)
                continue;
            char name[34];
            std::memcpy(name, f.name, 33);
            name[33] = 0;
            for (char *p = name; *p; ++p)
                if (*p == ' ')
                    *p = '_';
            int32_t r = Write(t, name, static_cast<uint32_t>(std::strlen(name)));
            if (r == 0)
                r = WriteSpaces(t, 10);
            if (r)
                return failAndDelete(r);
        }
        if (int32_t r = Write(t, "\r\n", 2))
            return failAndDelete(r);
        t->written = 1;
    }
    SetFixedEntries(set, nullptr, kDriverKindFixedLength);
    t->appendPending = 0;
    t->head.recordSize = DataBuffRecSize(&t->head);
    *out = &t->head;
    return 0;
}

int32_t InsertRecord(TableHandle *table, void *record, int32_t) {
    auto *t = reinterpret_cast<TextTable *>(table);
    if (!t || !record)
        return kTxtWriteFailed;
    if (int32_t r = PrepareInsert(t))
        return r;
    int32_t column = 1;
    char text[2 * 256 + 8];
    for (uint32_t i = 0; i < t->head.fieldCount; ++i) {
        const FieldDescriptor &f = t->head.fields[i];
        if (f.width <= 0)
            continue;
        int32_t r = 0;
        if (f.driverWord > column)
            r = WriteSpaces(t, static_cast<uint32_t>(f.driverWord - column));
        column = std::max(column, f.driverWord) + f.width;
        const void *value = DataBuffGetValuePtr(&f, record);
        uint32_t width = static_cast<uint32_t>(f.width);
        if (r == 0 && f.type == kFieldMemo) {
            r = WriteMemo(t, MemoText(value), width);
            ReleaseMemoText(value);
        } else if (r == 0) {
            int32_t n = FormatValue(t, f, text, value, false);
            if (n < 0)
                return n;
            uint32_t len = std::min(static_cast<uint32_t>(n), width);
            r = Write(t, text, len);
            if (r == 0 && len < width)
                r = WriteSpaces(t, width - len);
        }
        if (r)
            return r;
    }
    return Write(t, "\r\n", 2);
}

int32_t AlterFixed(TableHandle **table, int32_t count, FieldDescriptor *wanted) {
    if (!table || !*table)
        return kTxtNoSuchField;
    auto *t = reinterpret_cast<TextTable *>(*table);
    int32_t result = 0;
    for (int32_t i = 0; i < count && wanted; ++i) {
        const FieldDescriptor &w = wanted[i];
        if (static_cast<int32_t>(w.type) == -1 || w.column == -1)
            continue;
        FieldDescriptor *f = nullptr;
        for (uint32_t k = 0; k < t->head.fieldCount; ++k)
            if (t->head.fields[k].column == w.column)
                f = &t->head.fields[k];
        if (!f) {
            result = kTxtNoSuchField;
            continue;
        }
        if (w.type == kFieldNumber) {
            f->type = kFieldNumber;
            f->decimals = -1;
        } else if (w.type == kFieldText || w.type == kFieldDate || w.type == kFieldTime || w.type == kFieldBool ||
                   (w.type == kFieldMemo && t->memoAllowed)) {
            f->type = w.type;
            f->decimals = w.decimals;
        } else {
            f->type = kFieldText;
            f->decimals = 0;
            result = kTxtBadType;
        }
    }
    t->head.recordSize = DataBuffRecSize(&t->head);
    return result;
}

// Entry arrays carry their entry count in front of them.
constexpr size_t kArrayHead = 16;

} // namespace

void FillFixedLengthVector(DriverVector *v) {
    v->OpenTable = OpenTable;
    v->CreateTable = CreateTable;
    v->CloseTable = CloseTable;
    v->DeleteTable = DeleteTable;
    v->AlterTable = AlterFixed;
    v->ReadFirst = ReadFirst;
    v->ReadNext = ReadNext;
    v->InsertRecord = InsertRecord;
    v->ReadMemo = ReadMemo;
    v->GetPKProperty = GetPKProperty;
}

} // namespace dataobj::text

using namespace dataobj::text;

KST_API uint8_t *AllocFixedLengthFieldInfo(int32_t count) {
    if (count <= 0 || count > 1 << 20)
        return nullptr;
    auto *p = static_cast<uint8_t *>(std::calloc(1, kArrayHead + static_cast<size_t>(count) * kFixedFieldInfoSize));
    if (!p)
        return nullptr;
    kst::StoreLE32(p, static_cast<uint32_t>(count));
    return p + kArrayHead;
}

KST_API uint8_t *ReAllocFixedLengthFieldInfo(uint8_t *entries, int32_t count) {
    if (!entries)
        return AllocFixedLengthFieldInfo(count);
    if (count <= 0 || count > 1 << 20)
        return nullptr;
    uint8_t *base = entries - kArrayHead;
    uint32_t old = kst::LoadLE32(base);
    auto *p = static_cast<uint8_t *>(std::realloc(base, kArrayHead + static_cast<size_t>(count) * kFixedFieldInfoSize));
    if (!p)
        return nullptr;
    if (static_cast<uint32_t>(count) > old)
        std::memset(p + kArrayHead + old * kFixedFieldInfoSize, 0, (count - old) * kFixedFieldInfoSize);
    kst::StoreLE32(p, static_cast<uint32_t>(count));
    return p + kArrayHead;
}

KST_API int32_t FreeFixedLengthFieldInfo(uint8_t *entries) {
    if (entries)
        std::free(entries - kArrayHead);
    return 0;
}

KST_API int32_t ExtGetFixedFields(const char *path, OpenOptions *set) {
    if (!path || !set)
        return kTxtNotFound;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, HANDLE{});
    if (file == INVALID_HANDLE_VALUE)
        return MapOpenError();
    std::vector<uint8_t> line;
    std::vector<std::pair<size_t, size_t>> words; // start, length
    bool lineEnd = false, prevBlank = true;
    size_t wordStart = 0;
    int32_t result = 0;
    for (;;) {
        uint8_t chunk[81];
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr) || (got == 0 && line.empty())) {
            result = -1025;
            break;
        }
        for (DWORD i = 0; i < got && !lineEnd; ++i) {
            uint8_t c = chunk[i];
            size_t at = line.size();
            line.push_back(c);
            if (c == 13 || c == 10) {
                lineEnd = true;
                if (!prevBlank)
                    words.back().second = at - wordStart;
                break;
            }
            bool blank = c == ' ' || c == '\t';
            if (!blank && prevBlank) {
                wordStart = at;
                words.push_back({at, 0});
            } else if (blank && !prevBlank) {
                words.back().second = at - wordStart;
            }
            prevBlank = blank;
        }
        if (lineEnd || got < sizeof chunk || line.size() >= kLongestLine)
            break;
    }
    CloseHandle(file);
    if (result != 0)
        return result;
    if (!lineEnd || words.empty()) {
        set->word[1] = 0;
        set->word[4] = 0;
        return kTxtNoLineEnd;
    }
    if (uint8_t *old = FixedEntries(set))
        FreeFixedLengthFieldInfo(old);
    uint8_t *entries = AllocFixedLengthFieldInfo(static_cast<int32_t>(words.size()));
    if (!entries) {
        SetFixedEntries(set, nullptr, 0);
        return kDbNoMemory;
    }
    for (size_t k = 0; k < words.size(); ++k) {
        FixedFieldInfo e{};
        size_t n = std::min<size_t>(words[k].second, 32);
        std::memcpy(e.name, line.data() + words[k].first, n);
        e.type = kFieldText;
        e.start = static_cast<int32_t>(1 + 10 * k);
        e.width = 10;
        EncodeFixedFieldInfo(e, entries + k * kFixedFieldInfoSize);
    }
    SetFixedEntries(set, entries, static_cast<uint32_t>(words.size()));
    set->word[4] = 1;
    return 0;
}
