// The document stream: the record sequence of a document's main stream and
// the primitives every subsystem's reader and writer uses on it.
//
// A record is a 6-byte header (u32 total length including the header, u16
// tag) and a body. A writer declares the body length when it begins a record;
// what it leaves unwritten is padded with zeros when the next record begins or
// the stream is finished. A reader gets the body length from the header; what
// it does not read is skipped when it asks for the next header. Inside a
// record no read or write may pass the record's declared end: such a call
// fails with kDocRecordExceeded and leaves the stream where it was. Every
// length read from a document (u16 and u32 lengths, counted strings,
// sub-blocks, global blocks, value lists) is checked against what remains of
// the record before anything is allocated.
//
// A stream is either a writer (bytes collect in memory and are written to the
// compound file by whoever owns the stream) or a reader over a memory image
// of a stream (read whole when the document opens, so records can be re-read
// later by position and length). All integers are little-endian.
//
// Every call answers 0 or one of the statuses below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct IStream;

enum : int32_t {
    kDocOk = 0,
    kDocNoMemory = 1,    // a block could not be allocated
    kDocFormatError = 2, // a damaged or impossible value (a header shorter than itself, a length that cannot be stored)
    kDocScratchOverflow = 2, // StreamReadToScratch: the count is beyond the scratch buffer
    kDocRecordExceeded = 3,  // a read or write beyond the current record's declared length
    kDocReadFailure = -1,    // the stream could not be read
    kDocShortWrite = -2,     // the stream could not be written
    kDocShortRead = -3,      // the stream ends before the bytes asked for (or before a record's declared end)
};

// The format version word (word 15 of the application state) of documents
// written now, and the first version word there is.
constexpr uint32_t kDocFormatCurrent = 0x8000012E;
constexpr uint32_t kDocFormatFirst = 0x80000000;

// Size of the scratch buffer StreamReadToScratch reads into.
constexpr uint32_t kDocScratchSize = 344;

struct DocStream;

// A writer collecting records in memory.
DocStream *DocStreamCreateWriter();
// A reader over a copy of size bytes.
DocStream *DocStreamOpenMemory(const void *data, size_t size);
// A reader over the whole content of an IStream (read from its start);
// null with *status set when it cannot be read (kDocReadFailure,
// kDocNoMemory). maxSize bounds what is accepted.
DocStream *DocStreamOpenStream(IStream *stream, uint64_t maxSize, int32_t *status);
void DocStreamFree(DocStream *ds);

// A writer's bytes so far (after DocStreamFinish: the whole stream).
const uint8_t *DocStreamData(const DocStream *ds, size_t *size);
// Pads the current record and ends it. 0 / kDocNoMemory.
int32_t DocStreamFinish(DocStream *ds);
// Writes a writer's bytes into an IStream (replacing its content).
// 0 / kDocShortWrite.
int32_t DocStreamWriteTo(DocStream *ds, IStream *stream);

// The format version the stream's texts and records are read with; a reader
// over a stored record image always answers kDocFormatCurrent. Writers write
// kDocFormatCurrent.
uint32_t DocStreamVersion(const DocStream *ds);
void DocStreamSetVersion(DocStream *ds, uint32_t version);
// Word 16: the document was converted from an older version.
bool DocStreamConverted(const DocStream *ds);

// ---------------------------------------------------------------------------
// Records.

// Writers: pads what remains of the previous record, writes the header of a
// record of bodyLength bytes and starts counting.
int32_t StreamBeginRecord(DocStream *ds, uint32_t bodyLength, uint16_t tag);
// Readers: skips the rest of the previous record and reads the next header;
// *bodyLength is the body's length. At the end of the stream the answer is 0
// with length 0 and tag 0. A header whose total is below 6 is kDocFormatError;
// a body that the stream does not hold whole is kDocShortRead.
int32_t StreamReadRecordHeader(DocStream *ds, uint32_t *bodyLength, uint16_t *tag);
// Whether a record is current (after StreamBeginRecord or a header read
// that found one; false at the end of the stream).
bool StreamInRecord(const DocStream *ds);
// Bytes of the current record's body not yet read or written (0 outside).
uint32_t StreamRecordRemaining(const DocStream *ds);
// Bytes that can still be read here: the record's rest, bounded by what the
// stream holds (outside a record: the stream's rest).
uint64_t StreamReadable(const DocStream *ds);
// Offset of the current record's header in the stream.
uint64_t StreamRecordPosition(const DocStream *ds);
// Offset of the next byte.
uint64_t StreamPosition(const DocStream *ds);
// Readers: moves by delta bytes inside the current record (or the stream
// outside records). kDocRecordExceeded / kDocShortRead, place unchanged.
int32_t StreamSeekRelative(DocStream *ds, int64_t delta);

// A reader over one stored record (header at position, total length bytes)
// of ds, read into memory: deferred readers re-read records this way. Its
// version word is kDocFormatCurrent. Null when the bytes are not there.
DocStream *OpenStoredRecordImage(const DocStream *ds, uint64_t position, uint32_t length);

// ---------------------------------------------------------------------------
// Values.

int32_t StreamWriteByte(DocStream *ds, uint8_t v);
int32_t StreamWriteShort(DocStream *ds, int16_t v);
int32_t StreamWriteWord(DocStream *ds, uint16_t v);
int32_t StreamWriteLong(DocStream *ds, int32_t v);
int32_t StreamWriteDword(DocStream *ds, uint32_t v);
int32_t StreamWriteBytes(DocStream *ds, const void *data, uint32_t count);

int32_t StreamReadByte(DocStream *ds, uint8_t *v);
int32_t StreamReadShort(DocStream *ds, int16_t *v);
int32_t StreamReadWord(DocStream *ds, uint16_t *v);
int32_t StreamReadLong(DocStream *ds, int32_t *v);
int32_t StreamReadDword(DocStream *ds, uint32_t *v);
// Reads exactly count bytes (else fails, place unchanged).
int32_t StreamReadBytes(DocStream *ds, void *data, uint32_t count);
// Reads up to *count bytes; *count becomes what was read (kDocShortRead when
// fewer were there). Beyond the record's rest: kDocRecordExceeded, nothing read.
int32_t StreamReadBytesCounted(DocStream *ds, void *data, uint32_t *count);

// Counted strings: u16 length then the bytes (no NUL); length 0 for none.
// Text is mapped to the stored code page on write and back on read.
int32_t StreamWriteString(DocStream *ds, const char *text);
// Reads into buffer (size > 0): cut to size - 1, NUL-ended, the rest skipped.
int32_t StreamReadString(DocStream *ds, char *buffer, uint32_t size);
uint32_t StringStoredSize(const char *text);

// Sub-blocks: u16 length then the bytes.
int32_t StreamWriteSubBlock(DocStream *ds, const void *block, uint32_t length);
// Reads a sub-block into a new block of the sub-heap (SubAlloc) with
// roomInFront zero bytes before the data; length 0 gives no block.
// flags: kSubZeroFill and the like, passed to SubAlloc.
int32_t StreamReadSubBlock(DocStream *ds, uint32_t flags, uint16_t subHeap, void **block, uint32_t *length,
                           uint32_t roomInFront);
// As StreamReadSubBlock, the bytes as text mapped from the stored code page
// (for documents of the current version not yet converted).
int32_t StreamReadSubBlockConverted(DocStream *ds, uint32_t flags, uint16_t subHeap, void **block, uint32_t *length,
                                    uint32_t roomInFront);
uint32_t SubBlockStoredSize(uint32_t length);

// The stored parts of field boxes and check boxes, as sub-blocks. block is
// the object's kind data, prefixSize bytes of run-time prefix (never stored)
// then the stored part of length bytes (0: measured from its texts). A field
// box's stored part is a fixed part of kFieldBoxFixedPart bytes and its
// label (NUL-ended); a check box's a fixed part of kCheckBoxFixedPart bytes
// holding the offsets of its three NUL-ended texts (u16 at 10, 12 and 14).
// In a stream of the current version whose document was not converted, the
// texts are in the stored code page: the writer maps them in a copy (the
// block as it is when no copy can be made), the reader maps them back.
// Readers allocate prefixSize + length + 1 bytes of the sub-heap (the prefix
// and the last byte zero, so every text ends inside the block) and refuse a
// part shorter than its fixed part or a text offset outside it
// (kDocFormatError) before allocating; length 0 gives no block.
constexpr uint32_t kFieldBoxFixedPart = 69;
constexpr uint32_t kCheckBoxFixedPart = 46;
int32_t WriteFieldBoxSubBlock(DocStream *ds, const void *block, uint32_t length, uint32_t prefixSize);
int32_t WriteCheckBoxSubBlock(DocStream *ds, const void *block, uint32_t length, uint32_t prefixSize);
int32_t ReadFieldBoxSubBlock(DocStream *ds, uint16_t subHeap, uint32_t flags, void **block, uint32_t *length,
                             uint32_t prefixSize);
int32_t ReadCheckBoxSubBlock(DocStream *ds, uint16_t subHeap, uint32_t flags, void **block, uint32_t *length,
                             uint32_t prefixSize);
// A picture field's stored part: a fixed part of kPictureFieldFixedPart
// bytes and one NUL-ended text (older documents stored the fixed part
// alone: read, the text is empty).
constexpr uint32_t kPictureFieldFixedPart = 22;
int32_t WritePictureFieldSubBlock(DocStream *ds, const void *block, uint32_t length, uint32_t prefixSize);
int32_t ReadPictureFieldSubBlock(DocStream *ds, uint16_t subHeap, uint32_t flags, void **block, uint32_t *length,
                                 uint32_t prefixSize);

// Global blocks: u32 length then the bytes; a null handle writes length 0.
int32_t StreamWriteGlobalBlock(DocStream *ds, HGLOBAL handle, uint32_t size);
// flags: GMEM_MOVEABLE (2) for a movable block. Length 0 gives a null handle.
int32_t StreamReadGlobalBlock(DocStream *ds, uint32_t flags, HGLOBAL *handle, uint32_t *length);
uint32_t GlobalBlockStoredSize(HGLOBAL handle, uint32_t size);

// Reads count bytes into the stream's scratch buffer (*out points at them,
// valid until the next scratch read). kDocScratchOverflow beyond its size.
int32_t StreamReadToScratch(DocStream *ds, const uint8_t **out, uint32_t count);

// Value lists: u32 length then items of itemSize bytes whose leading
// textBytes bytes are text (mapped through the code page in a copy on write,
// in place on read). On a read error the output is freed and zeroed.
int32_t StreamWriteValueList(DocStream *ds, const void *items, uint32_t length, uint32_t itemSize, uint32_t textBytes);
int32_t StreamReadValueList(DocStream *ds, uint8_t **items, uint32_t *length, uint32_t itemSize, uint32_t textBytes);
void FreeValueList(uint8_t *items);

// Text in place to the stored code page (direction 1) and back (0).
void MapCodePageOnWrite(char *text);
void MapCodePageOnRead(char *text);

// A counted string read whole (no cut): the length is checked against the
// record before the text is allocated.
int32_t StreamReadText(DocStream *ds, std::string *text);
