// The document stream's records and values (see docstream.h).
#include "kestrane/dbcore/docfile/docstream.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "zvsqry01/services.h"
#include "outside/kstrdax/charmap.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"
#include "platform/kernel/memory.h"
#include "platform/ole/storage.h"

constexpr uint32_t kHeaderSize = 6;

struct DocStream {
    bool writer = false;
    std::vector<uint8_t> bytes; // the writer's output, or the reader's image
    size_t pos = 0;             // readers: the next byte (writers append)
    bool inRecord = false;
    uint64_t header = 0; // offset of the current record's header
    uint64_t bodyStart = 0;
    uint32_t bodyLength = 0;
    uint32_t version = kDocFormatCurrent;
    bool converted = false;
    uint8_t scratch[kDocScratchSize] = {};
};

namespace {

size_t Here(const DocStream *ds) { return ds->writer ? ds->bytes.size() : ds->pos; }

// What the current record still allows (SIZE_MAX outside a record).
size_t RecordRoom(const DocStream *ds) {
    if (!ds->inRecord)
        return SIZE_MAX;
    // Nothing moves the place before the body of the record it is in.
    KST_ASSERT(Here(ds) >= ds->bodyStart);
    const uint64_t used = Here(ds) - ds->bodyStart;
    return used >= ds->bodyLength ? 0 : static_cast<size_t>(ds->bodyLength - used);
}

// Whether n more bytes may be read: 0, kDocRecordExceeded or kDocShortRead.
int32_t CheckRead(const DocStream *ds, uint64_t n) {
    if (!ds || ds->writer)
        return kDocReadFailure;
    if (n > RecordRoom(ds))
        return kDocRecordExceeded;
    if (n > ds->bytes.size() - ds->pos)
        return kDocShortRead;
    return kDocOk;
}

int32_t CheckWrite(const DocStream *ds, uint64_t n) {
    if (!ds || !ds->writer)
        return kDocShortWrite;
    if (n > RecordRoom(ds))
        return kDocRecordExceeded;
    return kDocOk;
}

int32_t Append(DocStream *ds, const void *data, size_t n) {
    if (n == 0)
        return kDocOk;
    try {
        const auto *p = static_cast<const uint8_t *>(data);
        ds->bytes.insert(ds->bytes.end(), p, p + n);
    } catch (const std::bad_alloc &) {
        return kDocNoMemory;
    }
    return kDocOk;
}

int32_t Write(DocStream *ds, const void *data, size_t n) {
    if (int32_t rc = CheckWrite(ds, n))
        return rc;
    return Append(ds, data, n);
}

int32_t Read(DocStream *ds, void *out, size_t n) {
    if (int32_t rc = CheckRead(ds, n))
        return rc;
    KST_ASSERT(ds->pos <= ds->bytes.size() && n <= ds->bytes.size() - ds->pos);
    if (n)
        std::memcpy(out, ds->bytes.data() + ds->pos, n);
    ds->pos += n;
    return kDocOk;
}

// Pads the writer's current record up to its declared length and ends it.
int32_t PadRecord(DocStream *ds) {
    if (!ds->inRecord)
        return kDocOk;
    KST_ASSERT(ds->writer);
    const size_t room = RecordRoom(ds);
    ds->inRecord = false;
    try {
        ds->bytes.resize(ds->bytes.size() + room, 0);
    } catch (const std::bad_alloc &) {
        return kDocNoMemory;
    }
    return kDocOk;
}

// Reads a u16 or u32 length and checks that that many bytes follow in the
// record and the stream. On failure the place is restored.
int32_t ReadLength(DocStream *ds, bool wide, uint32_t *length) {
    const size_t start = ds ? ds->pos : 0;
    int32_t rc;
    if (wide) {
        rc = StreamReadDword(ds, length);
    } else {
        uint16_t w = 0;
        rc = StreamReadWord(ds, &w);
        *length = w;
    }
    if (rc == kDocOk)
        rc = CheckRead(ds, *length);
    if (rc != kDocOk && ds)
        ds->pos = start;
    return rc;
}

} // namespace

DocStream *DocStreamCreateWriter() {
    auto *ds = new (std::nothrow) DocStream;
    if (ds)
        ds->writer = true;
    return ds;
}

DocStream *DocStreamOpenMemory(const void *data, size_t size) {
    auto *ds = new (std::nothrow) DocStream;
    if (!ds)
        return nullptr;
    try {
        const auto *p = static_cast<const uint8_t *>(data);
        ds->bytes.assign(p, p + size);
    } catch (const std::bad_alloc &) {
        delete ds;
        return nullptr;
    }
    return ds;
}

DocStream *DocStreamOpenStream(IStream *stream, uint64_t maxSize, int32_t *status) {
    int32_t dummy;
    if (!status)
        status = &dummy;
    *status = kDocReadFailure;
    if (!stream)
        return nullptr;
    STATSTG st{};
    if (FAILED(stream->Stat(&st, STATFLAG_NONAME)))
        return nullptr;
    const uint64_t size = st.cbSize.QuadPart;
    if (size > maxSize || size > 0xFFFFFFFFu)
        return nullptr;
    LARGE_INTEGER zero{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return nullptr;
    auto *ds = new (std::nothrow) DocStream;
    if (!ds) {
        *status = kDocNoMemory;
        return nullptr;
    }
    try {
        ds->bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        delete ds;
        *status = kDocNoMemory;
        return nullptr;
    }
    ULONG got = 0;
    if (size && (FAILED(stream->Read(ds->bytes.data(), static_cast<ULONG>(size), &got)) || got != size)) {
        delete ds;
        return nullptr;
    }
    *status = kDocOk;
    return ds;
}

void DocStreamFree(DocStream *ds) { delete ds; }

const uint8_t *DocStreamData(const DocStream *ds, size_t *size) {
    *size = ds ? ds->bytes.size() : 0;
    return ds ? ds->bytes.data() : nullptr;
}

int32_t DocStreamFinish(DocStream *ds) {
    if (!ds || !ds->writer)
        return kDocShortWrite;
    return PadRecord(ds);
}

int32_t DocStreamWriteTo(DocStream *ds, IStream *stream) {
    if (!ds || !stream)
        return kDocShortWrite;
    if (PadRecord(ds) != kDocOk)
        return kDocNoMemory;
    ULARGE_INTEGER zero{};
    LARGE_INTEGER start{};
    if (FAILED(stream->SetSize(zero)) || FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
        return kDocShortWrite;
    const size_t size = ds->bytes.size();
    if (size > 0xFFFFFFFFu)
        return kDocShortWrite;
    ULONG written = 0;
    if (size && (FAILED(stream->Write(ds->bytes.data(), static_cast<ULONG>(size), &written)) || written != size))
        return kDocShortWrite;
    return kDocOk;
}

uint32_t DocStreamVersion(const DocStream *ds) { return ds ? ds->version : kDocFormatCurrent; }
void DocStreamSetVersion(DocStream *ds, uint32_t version) {
    if (!ds)
        return;
    ds->version = version;
    ds->converted = version < kDocFormatCurrent;
}
bool DocStreamConverted(const DocStream *ds) { return ds && ds->converted; }

// ---------------------------------------------------------------------------
// Records.

int32_t StreamBeginRecord(DocStream *ds, uint32_t bodyLength, uint16_t tag) {
    if (!ds || !ds->writer)
        return kDocShortWrite;
    if (bodyLength > 0xFFFFFFFFu - kHeaderSize)
        return kDocFormatError;
    if (int32_t rc = PadRecord(ds))
        return rc;
    uint8_t header[kHeaderSize];
    kst::StoreLE32(header, bodyLength + kHeaderSize);
    kst::StoreLE16(header + 4, tag);
    const uint64_t at = ds->bytes.size();
    if (int32_t rc = Append(ds, header, sizeof header))
        return rc;
    ds->inRecord = true;
    ds->header = at;
    ds->bodyStart = at + kHeaderSize;
    ds->bodyLength = bodyLength;
    return kDocOk;
}

int32_t StreamReadRecordHeader(DocStream *ds, uint32_t *bodyLength, uint16_t *tag) {
    *bodyLength = 0;
    *tag = 0;
    if (!ds || ds->writer)
        return kDocReadFailure;
    const size_t size = ds->bytes.size();
    if (ds->inRecord) {
        ds->inRecord = false;
        const uint64_t end = ds->bodyStart + ds->bodyLength;
        if (end > size) {
            ds->pos = size;
            return kDocShortRead;
        }
        ds->pos = static_cast<size_t>(end);
    }
    if (ds->pos == size)
        return kDocOk;
    if (size - ds->pos < kHeaderSize)
        return kDocShortRead;
    const uint8_t *p = ds->bytes.data() + ds->pos;
    const uint32_t total = kst::LoadLE32(p);
    const uint16_t t = kst::LoadLE16(p + 4);
    if (total < kHeaderSize)
        return kDocFormatError;
    if (total - kHeaderSize > size - ds->pos - kHeaderSize)
        return kDocShortRead;
    ds->inRecord = true;
    ds->header = ds->pos;
    ds->bodyStart = ds->pos + kHeaderSize;
    ds->bodyLength = total - kHeaderSize;
    ds->pos = static_cast<size_t>(ds->bodyStart);
    *bodyLength = ds->bodyLength;
    *tag = t;
    return kDocOk;
}

bool StreamInRecord(const DocStream *ds) { return ds && ds->inRecord; }

uint32_t StreamRecordRemaining(const DocStream *ds) {
    if (!ds || !ds->inRecord)
        return 0;
    return static_cast<uint32_t>(RecordRoom(ds));
}

uint64_t StreamReadable(const DocStream *ds) {
    if (!ds || ds->writer)
        return 0;
    const uint64_t rest = ds->bytes.size() - ds->pos;
    const uint64_t room = RecordRoom(ds);
    return rest < room ? rest : room;
}

uint64_t StreamRecordPosition(const DocStream *ds) { return ds ? ds->header : 0; }
uint64_t StreamPosition(const DocStream *ds) { return ds ? Here(ds) : 0; }

int32_t StreamSeekRelative(DocStream *ds, int64_t delta) {
    if (!ds || ds->writer)
        return kDocReadFailure;
    const int64_t target = static_cast<int64_t>(ds->pos) + delta;
    if (ds->inRecord &&
        (target < static_cast<int64_t>(ds->bodyStart) || target > static_cast<int64_t>(ds->bodyStart + ds->bodyLength)))
        return kDocRecordExceeded;
    if (target < 0 || target > static_cast<int64_t>(ds->bytes.size()))
        return kDocShortRead;
    ds->pos = static_cast<size_t>(target);
    return kDocOk;
}

DocStream *OpenStoredRecordImage(const DocStream *ds, uint64_t position, uint32_t length) {
    if (!ds || length < kHeaderSize || position > ds->bytes.size() || length > ds->bytes.size() - position)
        return nullptr;
    DocStream *image = DocStreamOpenMemory(ds->bytes.data() + position, length);
    if (image)
        image->version = kDocFormatCurrent;
    return image;
}

// ---------------------------------------------------------------------------
// Values.

int32_t StreamWriteByte(DocStream *ds, uint8_t v) { return Write(ds, &v, 1); }
int32_t StreamWriteWord(DocStream *ds, uint16_t v) {
    uint8_t b[2];
    kst::StoreLE16(b, v);
    return Write(ds, b, 2);
}
int32_t StreamWriteShort(DocStream *ds, int16_t v) { return StreamWriteWord(ds, static_cast<uint16_t>(v)); }
int32_t StreamWriteDword(DocStream *ds, uint32_t v) {
    uint8_t b[4];
    kst::StoreLE32(b, v);
    return Write(ds, b, 4);
}
int32_t StreamWriteLong(DocStream *ds, int32_t v) { return StreamWriteDword(ds, static_cast<uint32_t>(v)); }
int32_t StreamWriteBytes(DocStream *ds, const void *data, uint32_t count) {
    if (count && !data)
        return kDocShortWrite;
    return Write(ds, data, count);
}

int32_t StreamReadByte(DocStream *ds, uint8_t *v) { return Read(ds, v, 1); }
int32_t StreamReadWord(DocStream *ds, uint16_t *v) {
    uint8_t b[2] = {};
    int32_t rc = Read(ds, b, 2);
    *v = rc ? 0 : kst::LoadLE16(b);
    return rc;
}
int32_t StreamReadShort(DocStream *ds, int16_t *v) {
    uint16_t w = 0;
    int32_t rc = StreamReadWord(ds, &w);
    *v = static_cast<int16_t>(w);
    return rc;
}
int32_t StreamReadDword(DocStream *ds, uint32_t *v) {
    uint8_t b[4] = {};
    int32_t rc = Read(ds, b, 4);
    *v = rc ? 0 : kst::LoadLE32(b);
    return rc;
}
int32_t StreamReadLong(DocStream *ds, int32_t *v) {
    uint32_t d = 0;
    int32_t rc = StreamReadDword(ds, &d);
    *v = static_cast<int32_t>(d);
    return rc;
}
int32_t StreamReadBytes(DocStream *ds, void *data, uint32_t count) { return Read(ds, data, count); }

int32_t StreamReadBytesCounted(DocStream *ds, void *data, uint32_t *count) {
    if (!ds || ds->writer) {
        *count = 0;
        return kDocReadFailure;
    }
    if (*count > RecordRoom(ds)) {
        *count = 0;
        return kDocRecordExceeded;
    }
    const size_t there = ds->bytes.size() - ds->pos;
    if (*count > there) {
        *count = static_cast<uint32_t>(there);
        Read(ds, data, there);
        return kDocShortRead;
    }
    return Read(ds, data, *count);
}

void MapCodePageOnWrite(char *text) {
    if (text)
        MapAnsiiAsciiCodePage(text, KSTRDAX_ANSI_TO_WORKBOOK);
}
void MapCodePageOnRead(char *text) {
    if (text)
        MapAnsiiAsciiCodePage(text, KSTRDAX_WORKBOOK_TO_ANSI);
}

int32_t StreamWriteString(DocStream *ds, const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    if (n > 0xFFFF)
        return kDocFormatError;
    if (int32_t rc = CheckWrite(ds, 2 + n))
        return rc;
    std::string mapped;
    try {
        mapped.assign(text ? text : "", n);
    } catch (const std::bad_alloc &) {
        return kDocNoMemory;
    }
    MapCodePageOnWrite(mapped.data());
    StreamWriteWord(ds, static_cast<uint16_t>(n));
    return Write(ds, mapped.data(), n);
}

uint32_t StringStoredSize(const char *text) { return 2 + static_cast<uint32_t>(text ? std::strlen(text) : 0); }

int32_t StreamReadString(DocStream *ds, char *buffer, uint32_t size) {
    if (!buffer || size == 0)
        return kDocFormatError;
    buffer[0] = 0;
    uint32_t n = 0;
    if (int32_t rc = ReadLength(ds, false, &n))
        return rc;
    const uint32_t keep = n < size - 1 ? n : size - 1;
    Read(ds, buffer, keep);
    buffer[keep] = 0;
    ds->pos += n - keep;
    MapCodePageOnRead(buffer);
    return kDocOk;
}

int32_t StreamReadText(DocStream *ds, std::string *text) {
    text->clear();
    uint32_t n = 0;
    if (int32_t rc = ReadLength(ds, false, &n))
        return rc;
    try {
        text->assign(reinterpret_cast<const char *>(ds->bytes.data() + ds->pos), n);
    } catch (const std::bad_alloc &) {
        return kDocNoMemory;
    }
    ds->pos += n;
    // A stored text holds no NUL; one that does ends there.
    text->resize(std::strlen(text->c_str()));
    MapCodePageOnRead(text->data());
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Blocks.

int32_t StreamWriteSubBlock(DocStream *ds, const void *block, uint32_t length) {
    if (!block)
        length = 0;
    if (length > 0xFFFF)
        return kDocFormatError;
    if (int32_t rc = CheckWrite(ds, 2 + static_cast<uint64_t>(length)))
        return rc;
    StreamWriteWord(ds, static_cast<uint16_t>(length));
    return Write(ds, block, length);
}

uint32_t SubBlockStoredSize(uint32_t length) { return length + 2; }

static int32_t ReadSubBlock(DocStream *ds, uint32_t flags, uint16_t subHeap, void **block, uint32_t *length,
                            uint32_t roomInFront, bool text) {
    *block = nullptr;
    *length = 0;
    uint32_t n = 0;
    if (int32_t rc = ReadLength(ds, false, &n))
        return rc;
    if (n == 0)
        return kDocOk;
    // Text gets one more byte so that it can be mapped as a NUL-ended string.
    const uint32_t total = roomInFront + n + (text ? 1u : 0u);
    if (total < n) {
        ds->pos -= 2;
        return kDocFormatError;
    }
    auto *p = static_cast<uint8_t *>(SubAlloc(flags | kSubZeroFill, total, subHeap));
    if (!p) {
        ds->pos -= 2;
        return kDocNoMemory;
    }
    std::memset(p, 0, roomInFront);
    Read(ds, p + roomInFront, n);
    if (text) {
        p[roomInFront + n] = 0;
        MapCodePageOnRead(reinterpret_cast<char *>(p + roomInFront));
    }
    *block = p;
    *length = n;
    return kDocOk;
}

int32_t StreamReadSubBlock(DocStream *ds, uint32_t flags, uint16_t subHeap, void **block, uint32_t *length,
                           uint32_t roomInFront) {
    return ReadSubBlock(ds, flags, subHeap, block, length, roomInFront, false);
}

int32_t StreamReadSubBlockConverted(DocStream *ds, uint32_t flags, uint16_t subHeap, void **block, uint32_t *length,
                                    uint32_t roomInFront) {
    return ReadSubBlock(ds, flags, subHeap, block, length, roomInFront, true);
}

// ---------------------------------------------------------------------------
// Field-box and check-box sub-blocks.

namespace {

enum class BoxKind { Field, Check, Picture };

// Whether a stream's texts are in the stored code page: the current version,
// a document not converted from an older one.
bool BoxTextsMapped(const DocStream *ds) { return ds->version == kDocFormatCurrent && !ds->converted; }

// Offsets of the texts of a stored part of size bytes; false when the part
// is shorter than its fixed part or an offset lies outside it.
// The fixed part of a kind whose one text follows it; 0 for a check box.
uint32_t BoxFixedPart(BoxKind kind) {
    return kind == BoxKind::Field ? kFieldBoxFixedPart : kind == BoxKind::Picture ? kPictureFieldFixedPart : 0;
}

bool BoxTextOffsets(BoxKind kind, const uint8_t *part, uint32_t size, uint32_t offsets[3], int *count) {
    if (const uint32_t fixed = BoxFixedPart(kind)) {
        if (size < fixed)
            return false;
        offsets[0] = fixed;
        *count = size > fixed ? 1 : 0;
        return true;
    }
    if (size < kCheckBoxFixedPart)
        return false;
    for (int i = 0; i < 3; ++i) {
        offsets[i] = kst::LoadLE16(part + 10 + 2 * i);
        if (offsets[i] >= size)
            return false;
    }
    *count = 3;
    return true;
}

// Maps the text at `at` of a part of size bytes, in place; a text without a
// NUL inside the part is mapped up to the part's end.
void MapBoxText(uint8_t *part, uint32_t size, uint32_t at, bool toStored) {
    if (at >= size)
        return;
    const uint32_t room = size - at;
    const void *nul = std::memchr(part + at, 0, room);
    const uint32_t n = nul ? static_cast<uint32_t>(static_cast<const uint8_t *>(nul) - (part + at)) : room;
    std::string text(reinterpret_cast<const char *>(part + at), n);
    if (toStored)
        MapCodePageOnWrite(text.data());
    else
        MapCodePageOnRead(text.data());
    std::memcpy(part + at, text.data(), n);
}

// The stored length of a part held in memory (length 0 given): the end of
// its furthest text.
uint32_t MeasureBox(BoxKind kind, const uint8_t *part) {
    if (const uint32_t fixed = BoxFixedPart(kind))
        return fixed + static_cast<uint32_t>(std::strlen(reinterpret_cast<const char *>(part) + fixed)) + 1;
    uint32_t end = kCheckBoxFixedPart;
    for (int i = 0; i < 3; ++i) {
        const uint32_t at = kst::LoadLE16(part + 10 + 2 * i);
        if (at < kCheckBoxFixedPart)
            continue;
        const uint32_t e = at + static_cast<uint32_t>(std::strlen(reinterpret_cast<const char *>(part) + at)) + 1;
        if (e > end)
            end = e;
    }
    return end;
}

int32_t WriteBox(DocStream *ds, BoxKind kind, const void *block, uint32_t length, uint32_t prefixSize) {
    if (!block)
        return StreamWriteSubBlock(ds, nullptr, 0);
    const uint8_t *part = static_cast<const uint8_t *>(block) + prefixSize;
    if (length == 0)
        length = MeasureBox(kind, part);
    if (length > 0xFFFF)
        return kDocFormatError;
    uint32_t offsets[3];
    int count = 0;
    if (!BoxTextOffsets(kind, part, length, offsets, &count))
        return kDocFormatError;
    if (!ds || !BoxTextsMapped(ds))
        return StreamWriteSubBlock(ds, part, length);
    std::vector<uint8_t> copy;
    try {
        copy.assign(part, part + length);
    } catch (const std::bad_alloc &) {
        return StreamWriteSubBlock(ds, part, length); // no copy: as it is
    }
    for (int i = 0; i < count; ++i)
        MapBoxText(copy.data(), length, offsets[i], true);
    return StreamWriteSubBlock(ds, copy.data(), length);
}

int32_t ReadBox(DocStream *ds, BoxKind kind, uint16_t subHeap, uint32_t flags, void **block, uint32_t *length,
                uint32_t prefixSize) {
    *block = nullptr;
    *length = 0;
    uint32_t n = 0;
    if (int32_t rc = ReadLength(ds, false, &n))
        return rc;
    if (n == 0)
        return kDocOk;
    uint32_t offsets[3];
    int count = 0;
    const uint8_t *stored = ds->bytes.data() + ds->pos;
    if (!BoxTextOffsets(kind, stored, n, offsets, &count) || prefixSize > 0xFFFFFFFFu - n - 1) {
        ds->pos -= 2;
        return kDocFormatError;
    }
    auto *p = static_cast<uint8_t *>(SubAlloc(flags | kSubZeroFill, prefixSize + n + 1, subHeap));
    if (!p) {
        ds->pos -= 2;
        return kDocNoMemory;
    }
    std::memset(p, 0, prefixSize);
    Read(ds, p + prefixSize, n);
    p[prefixSize + n] = 0;
    if (BoxTextsMapped(ds))
        for (int i = 0; i < count; ++i)
            MapBoxText(p + prefixSize, n, offsets[i], false);
    *block = p;
    *length = n;
    return kDocOk;
}

} // namespace

int32_t WriteFieldBoxSubBlock(DocStream *ds, const void *block, uint32_t length, uint32_t prefixSize) {
    return WriteBox(ds, BoxKind::Field, block, length, prefixSize);
}
int32_t WriteCheckBoxSubBlock(DocStream *ds, const void *block, uint32_t length, uint32_t prefixSize) {
    return WriteBox(ds, BoxKind::Check, block, length, prefixSize);
}
int32_t ReadFieldBoxSubBlock(DocStream *ds, uint16_t subHeap, uint32_t flags, void **block, uint32_t *length,
                             uint32_t prefixSize) {
    return ReadBox(ds, BoxKind::Field, subHeap, flags, block, length, prefixSize);
}
int32_t ReadCheckBoxSubBlock(DocStream *ds, uint16_t subHeap, uint32_t flags, void **block, uint32_t *length,
                             uint32_t prefixSize) {
    return ReadBox(ds, BoxKind::Check, subHeap, flags, block, length, prefixSize);
}

int32_t WritePictureFieldSubBlock(DocStream *ds, const void *block, uint32_t length, uint32_t prefixSize) {
    return WriteBox(ds, BoxKind::Picture, block, length, prefixSize);
}
int32_t ReadPictureFieldSubBlock(DocStream *ds, uint16_t subHeap, uint32_t flags, void **block, uint32_t *length,
                                 uint32_t prefixSize) {
    return ReadBox(ds, BoxKind::Picture, subHeap, flags, block, length, prefixSize);
}

int32_t StreamWriteGlobalBlock(DocStream *ds, HGLOBAL handle, uint32_t size) {
    if (!handle)
        return StreamWriteDword(ds, 0);
    const SIZE_T have = GlobalSize(handle);
    if (size == 0 || size > have)
        size = static_cast<uint32_t>(have);
    if (int32_t rc = CheckWrite(ds, 4 + static_cast<uint64_t>(size)))
        return rc;
    const void *p = size ? GlobalLock(handle) : nullptr;
    if (size && !p)
        return kDocShortWrite;
    StreamWriteDword(ds, size);
    int32_t rc = Write(ds, p, size);
    if (p)
        GlobalUnlock(handle);
    return rc;
}

uint32_t GlobalBlockStoredSize(HGLOBAL handle, uint32_t size) {
    if (!handle)
        return 4;
    const SIZE_T have = GlobalSize(handle);
    if (size == 0 || size > have)
        size = static_cast<uint32_t>(have);
    return 4 + size;
}

int32_t StreamReadGlobalBlock(DocStream *ds, uint32_t flags, HGLOBAL *handle, uint32_t *length) {
    *handle = HGLOBAL{};
    *length = 0;
    uint32_t n = 0;
    if (int32_t rc = ReadLength(ds, true, &n))
        return rc;
    if (n == 0)
        return kDocOk;
    HGLOBAL h = GlobalAlloc((flags & GMEM_MOVEABLE) | GMEM_ZEROINIT, n);
    void *p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        ds->pos -= 4;
        return kDocNoMemory;
    }
    Read(ds, p, n);
    GlobalUnlock(h);
    *handle = h;
    *length = n;
    return kDocOk;
}

int32_t StreamReadToScratch(DocStream *ds, const uint8_t **out, uint32_t count) {
    *out = nullptr;
    if (!ds)
        return kDocReadFailure;
    if (count > kDocScratchSize)
        return kDocScratchOverflow;
    if (int32_t rc = Read(ds, ds->scratch, count))
        return rc;
    *out = ds->scratch;
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Value lists.

// Maps the leading textBytes of every item (as NUL-ended text inside them).
static void MapItems(uint8_t *items, uint32_t length, uint32_t itemSize, uint32_t textBytes, bool toStored) {
    if (itemSize == 0 || textBytes == 0)
        return;
    if (textBytes > itemSize)
        textBytes = itemSize;
    std::vector<char> text(textBytes + 1);
    for (uint32_t at = 0; at < length && itemSize <= length - at; at += itemSize) {
        std::memcpy(text.data(), items + at, textBytes);
        text[textBytes] = 0;
        if (toStored)
            MapCodePageOnWrite(text.data());
        else
            MapCodePageOnRead(text.data());
        std::memcpy(items + at, text.data(), textBytes);
    }
}

int32_t StreamWriteValueList(DocStream *ds, const void *items, uint32_t length, uint32_t itemSize, uint32_t textBytes) {
    if (!items)
        length = 0;
    if (int32_t rc = CheckWrite(ds, 4 + static_cast<uint64_t>(length)))
        return rc;
    std::vector<uint8_t> copy;
    try {
        copy.assign(static_cast<const uint8_t *>(items), static_cast<const uint8_t *>(items) + length);
    } catch (const std::bad_alloc &) {
        return kDocNoMemory;
    }
    MapItems(copy.data(), length, itemSize, textBytes, true);
    StreamWriteDword(ds, length);
    return Write(ds, copy.data(), length);
}

int32_t StreamReadValueList(DocStream *ds, uint8_t **items, uint32_t *length, uint32_t itemSize, uint32_t textBytes) {
    *items = nullptr;
    *length = 0;
    uint32_t n = 0;
    if (int32_t rc = ReadLength(ds, true, &n))
        return rc;
    if (n == 0)
        return kDocOk;
    auto *p = static_cast<uint8_t *>(std::malloc(n));
    if (!p) {
        ds->pos -= 4;
        return kDocNoMemory;
    }
    Read(ds, p, n);
    MapItems(p, n, itemSize, textBytes, false);
    *items = p;
    *length = n;
    return kDocOk;
}

void FreeValueList(uint8_t *items) { std::free(items); }
