// The text table core: buffered reading and writing, value conversion and the
// entries both text drivers share.
#include "dataobj/text/text_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "kstrexpr/kstrexpr.h"
#include "platform/base/codepage.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace dataobj::text {

TextTable *AllocTable() {
    auto *t = static_cast<TextTable *>(dallocGFixed(sizeof(TextTable)));
    if (!t)
        return nullptr;
    new (t) TextTable{};
    t->file = INVALID_HANDLE_VALUE;
    for (uint32_t size = kFirstBufferSize; size >= kSmallestBuffer; size /= 2) {
        t->buffer = static_cast<uint8_t *>(dallocGFixed(size));
        if (t->buffer) {
            t->bufferSize = size;
            return t;
        }
    }
    dfreeGFixed(t);
    return nullptr;
}

void FreeTable(TextTable *t) {
    if (!t)
        return;
    if (t->buffer)
        dfreeGFixed(t->buffer);
    if (t->head.fields)
        dfreeGFixed(t->head.fields);
    dfreeGFixed(t);
}

int32_t MapOpenError() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return kTxtNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return kDbTooManyFiles;
    case ERROR_ACCESS_DENIED:
        return kTxtNoAccess;
    case ERROR_SHARING_VIOLATION:
        return kTxtSharing;
    default:
        return kTxtOpenFailed;
    }
}

int32_t OpenFileForReading(const char *path, HANDLE *file) {
    *file = CreateFileA(path, GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, HANDLE{});
    return *file == INVALID_HANDLE_VALUE ? MapOpenError() : 0;
}

int32_t CreateNewFile(const char *path, HANDLE *file) {
    SetErrorMode(SEM_FAILCRITICALERRORS);
    *file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, HANDLE{});
    SetErrorMode(0);
    return *file == INVALID_HANDLE_VALUE ? MapOpenError() : 0;
}

void CloseAndRemoveFile(HANDLE *file, const char *path) {
    if (*file != INVALID_HANDLE_VALUE) {
        CloseHandle(*file);
        *file = INVALID_HANDLE_VALUE;
    }
    if (path) {
        UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
        DeleteFileA(path);
        SetErrorMode(before);
    }
}

void ResetReader(TextTable *t) {
    t->consumed = 0;
    t->filled = 0;
    t->endOfFile = 0;
    t->bufferOffset = 0;
    t->placedMarker = 0;
}

int32_t Rewind(TextTable *t) {
    if (t->written) {
        if (Flush(t) != 0)
            return kTxtWriteFailed;
        t->appendPending = 1;
    }
    t->written = 0;
    if (SetFilePointer(t->file, t->firstDataOffset, nullptr, FILE_BEGIN) != static_cast<DWORD>(t->firstDataOffset))
        return kTxtSeekFailed;
    ResetReader(t);
    return 0;
}

uint8_t ReadChar(TextTable *t) {
    if (t->consumed < t->filled)
        return t->buffer[t->consumed++];
    t->consumed = 1;
    t->bufferOffset += static_cast<int32_t>(t->filled);
    t->placedMarker = 0;
    DWORD got = 0;
    if (!ReadFile(t->file, t->buffer, t->bufferSize, &got, nullptr)) {
        t->buffer[0] = kEndOfFile;
        t->filled = 1;
        t->placedMarker = 1;
        return kEndOfFile;
    }
    t->filled = got;
    if (got < t->bufferSize) {
        t->buffer[got] = kEndOfFile;
        t->filled = got + 1;
        t->placedMarker = 1;
    }
    return t->buffer[0];
}

void GiveBack(TextTable *t) {
    if (t->consumed > 0)
        --t->consumed;
}

void AfterCarriageReturn(TextTable *t) {
    if (ReadChar(t) != 10)
        GiveBack(t);
}

int32_t ReadChunk(TextTable *t, char *out, uint32_t count) {
    uint32_t stored = 0;
    uint8_t c = ReadChar(t);
    bool lineEnd = IsLineEnd(c);
    if (!lineEnd && count != 0) {
        for (;;) {
            if (out)
                out[stored] = static_cast<char>(c);
            ++stored;
            if (stored == count)
                break;
            c = ReadChar(t);
            if (IsLineEnd(c)) {
                lineEnd = true;
                break;
            }
        }
    }
    if (out)
        out[stored] = 0;
    if (lineEnd) {
        if (c == 13)
            AfterCarriageReturn(t);
        else if (c == kEndOfFile)
            t->endOfFile = 1;
        return 1;
    }
    return 0;
}

int32_t MemoPosition(TextTable *t) {
    DWORD here = SetFilePointer(t->file, 0, nullptr, FILE_CURRENT);
    int64_t pos = static_cast<int64_t>(here) - t->filled + t->consumed + (t->placedMarker ? 1 : 0);
    return static_cast<int32_t>(pos);
}

namespace {

int32_t WriteDirect(TextTable *t, const void *bytes, uint32_t length) {
    if (length == 0)
        return 0;
    DWORD done = 0;
    if (!WriteFile(t->file, bytes, length, &done, nullptr) || done != length)
        return kTxtWriteFailed;
    return 0;
}

} // namespace

int32_t Write(TextTable *t, const void *bytes, uint32_t length) {
    const auto *p = static_cast<const uint8_t *>(bytes);
    while (t->consumed + length >= t->bufferSize) {
        uint32_t fit = t->bufferSize - t->consumed;
        std::memcpy(t->buffer + t->consumed, p, fit);
        p += fit;
        length -= fit;
        t->consumed = 0;
        if (int32_t r = WriteDirect(t, t->buffer, t->bufferSize))
            return r;
    }
    std::memcpy(t->buffer + t->consumed, p, length);
    t->consumed += length;
    return 0;
}

int32_t WriteSpaces(TextTable *t, uint32_t count) {
    char blanks[512];
    std::memset(blanks, ' ', sizeof blanks);
    while (count > 0) {
        uint32_t piece = std::min<uint32_t>(count, sizeof blanks);
        if (int32_t r = Write(t, blanks, piece))
            return r;
        count -= piece;
    }
    return 0;
}

int32_t Flush(TextTable *t) {
    int32_t r = WriteDirect(t, t->buffer, t->consumed);
    t->consumed = 0;
    return r;
}

int32_t FormatValue(TextTable *t, const FieldDescriptor &f, char *out, const void *value, bool quoting) {
    if (f.type > kFieldBool)
        return kTxtBadType;
    bool text = f.type == kFieldText;
    bool quote = quoting && text;
    char *target = quote ? out + 1 : out;
    if (!value) {
        out[0] = 0;
        return 0;
    }
    ValueDesc source{static_cast<int32_t>(f.type), f.width, f.decimals};
    int32_t width = quoting ? 255 : (f.type == kFieldBool ? 1 : std::clamp(f.width, 0, 255));
    ValueDesc dest{kFieldText, width, 0};
    int32_t error = 0;
    char converted[300] = {};
    ConvertVal(&source, 0, value, &dest, &error, converted);
    converted[std::min(width, 255)] = 0;
    if (error || converted[0] == 0) {
        out[0] = 0;
        return 0;
    }
    if (t->oemText && text)
        CharToOemA(converted, converted);
    if (!quote) {
        size_t n = std::strlen(converted);
        std::memcpy(out, converted, n + 1);
        return static_cast<int32_t>(n);
    }
    out[0] = '"';
    size_t n = 0;
    for (const char *s = converted; *s; ++s) {
        target[n++] = *s;
        if (*s == '"')
            target[n++] = '"';
    }
    target[n++] = '"';
    target[n] = 0;
    return static_cast<int32_t>(n + 1);
}

int32_t ParseValue(TextTable *t, const FieldDescriptor &f, char *text, uint32_t room, void *record) {
    if (f.type == kFieldText) {
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == ' ')
            text[--n] = 0;
    }
    const void *value = nullptr;
    uint8_t small[264];
    std::unique_ptr<uint8_t[]> big;
    uint8_t *area = small;
    uint32_t needed = f.type == kFieldText ? static_cast<uint32_t>(std::max(f.width, 0)) + 2 : 16;
    if (needed > 257) {
        big.reset(new (std::nothrow) uint8_t[needed]);
        if (!big)
            return kDbNoMemory;
        area = big.get();
    }
    if (text[0] != 0) {
        ValueDesc source{kFieldText, 255, 0};
        ValueDesc dest{static_cast<int32_t>(f.type), f.width, f.decimals};
        int32_t error = 0;
        std::memset(area, 0, needed);
        ConvertVal(&source, 0, text, &dest, &error, area);
        if (f.type == kFieldText)
            area[std::max(f.width, 0)] = 0;
        if (!error) {
            value = area;
            if (t->oemText && f.type == kFieldText)
                OemToCharA(reinterpret_cast<char *>(area), reinterpret_cast<char *>(area));
        }
    }
    if (DataBuffSetValue(&f, record, room, value) != 0)
        return kTxtNoRoom;
    return 0;
}

int32_t WriteMemo(TextTable *t, const char *value, uint32_t width) {
    if (!value)
        return width == 0 ? 0 : WriteSpaces(t, width);
    if (int32_t r = (width == 0 ? Write(t, "\"", 1) : 0))
        return r;
    if (int32_t r = Flush(t))
        return r;
    size_t length = std::strlen(value);
    if (width == 0) {
        const char *p = value;
        const char *end = value + length;
        while (p < end) {
            const char *q = static_cast<const char *>(std::memchr(p, '"', static_cast<size_t>(end - p)));
            size_t piece = q ? static_cast<size_t>(q - p) + 1 : static_cast<size_t>(end - p);
            if (int32_t r = WriteDirect(t, p, static_cast<uint32_t>(piece)))
                return r;
            if (q)
                if (int32_t r = WriteDirect(t, "\"", 1))
                    return r;
            p += piece;
        }
        return Write(t, "\"", 1);
    }
    size_t n = std::min<size_t>(length, width);
    if (int32_t r = WriteDirect(t, value, static_cast<uint32_t>(n)))
        return r;
    return WriteSpaces(t, width - static_cast<uint32_t>(n));
}

int32_t PrepareInsert(TextTable *t) {
    // A table made by OpenTable holds its file open for reading only: lines
    // buffered for it could never reach the file, so the insert is refused
    // rather than reported as done.
    if (t->openedForReading)
        return kDbNotAvailable;
    if (t->appendPending) {
        t->appendPending = 0;
        if (SetFilePointer(t->file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER)
            return kTxtWriteFailed;
        t->consumed = 0;
        t->filled = 0;
    }
    t->written = 1;
    return 0;
}

int32_t CloseTable(TableHandle *table) {
    auto *t = reinterpret_cast<TextTable *>(table);
    if (!t)
        return 0;
    int32_t r = 0;
    if (t->written && t->consumed > 0)
        r = Flush(t);
    HANDLE file = t->file;
    FreeTable(t);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return r;
}

int32_t DeleteTable(TableHandle *table) {
    auto *t = reinterpret_cast<TextTable *>(table);
    if (!t)
        return 0;
    char path[kTableNameSize];
    std::memcpy(path, t->head.tableName, sizeof path);
    path[sizeof path - 1] = 0;
    CloseAndRemoveFile(&t->file, path);
    FreeTable(t);
    return 0;
}

int32_t AlterTable(TableHandle **table, int32_t count, FieldDescriptor *fields) {
    if (!table || !*table)
        return kTxtNoSuchField;
    auto *t = reinterpret_cast<TextTable *>(*table);
    int32_t result = 0;
    for (int32_t i = 0; i < count && fields; ++i) {
        FieldDescriptor &want = fields[i];
        if (static_cast<int32_t>(want.type) == -1 || want.column == -1)
            continue;
        FieldDescriptor *f = nullptr;
        for (uint32_t k = 0; k < t->head.fieldCount; ++k)
            if (t->head.fields[k].column == want.column)
                f = &t->head.fields[k];
        if (!f) {
            result = kTxtNoSuchField;
            continue;
        }
        uint32_t type = want.type;
        bool copy = false;
        if (type == kFieldNumber) {
            want.width = 0;
            want.decimals = -1;
            copy = true;
        } else if (type == kFieldText || type == kFieldDate || type == kFieldTime || type == kFieldBool) {
            copy = true;
        } else if (type == kFieldMemo && t->memoAllowed) {
            copy = true;
        }
        if (copy) {
            f->type = want.type;
            f->width = want.width;
            f->decimals = want.decimals;
        } else {
            f->type = kFieldText;
            f->width = 255;
            f->decimals = 0;
            result = kTxtBadType;
        }
    }
    for (uint32_t k = 0; k < t->head.fieldCount; ++k)
        t->head.fields[k].fieldIndex = static_cast<int32_t>(k);
    t->head.recordSize = DataBuffRecSize(&t->head);
    return result;
}

int32_t GetPKProperty(int32_t, DrvArg, int32_t property, int32_t *value) {
    if (property != 26)
        return kDbNotOffered;
    if (value)
        *value = 1;
    return 0;
}

// The memo value of a record handed to InsertRecord: the 32-bit handle of a
// global block holding the NUL-terminated text.
const char *MemoText(const void *value) {
    if (!value)
        return nullptr;
    HGLOBAL h = HGLOBAL::FromValue(kst::LoadLE32(static_cast<const uint8_t *>(value)));
    return static_cast<const char *>(GlobalLock(h));
}
void ReleaseMemoText(const void *value) {
    if (value)
        GlobalUnlock(HGLOBAL::FromValue(kst::LoadLE32(static_cast<const uint8_t *>(value))));
}

} // namespace dataobj::text
