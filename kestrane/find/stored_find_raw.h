// Raw images of the find block, as documents of 0x80000039 to 0x800000FF
// stored their compiled finds (private to the find subsystem's stream
// code).
//
// The image is the block of that time byte for byte; its first word is its
// own length. Layout of 0x8000004E, which older images are widened to:
//
//   0   u32  length of the image        4   u32  kind (1: criteria)
//   8   164  memo cache (scratch)       172 48   temporary index headers
//   220 8    their file handles         228 12   file slot, unique number,
//                                                current slot (scratch)
//   240 u16  nodes   242 u16 requests   244 u16  columns
//   246 u32  column table offset        250 u32  value top
//   254      nodes, 32 bytes each: the parts of today's block (operator,
//            case, chain word, field number - 1, table, two 12-byte
//            operands whose text and expression payloads are offsets in
//            the image)
//
// The column table has one row per column: a u16 table ID (0xAAAA: none)
// and one u16 node index per request (0xFFFF: none). A text record is a
// flag byte, the characters and a NUL; an expression record a header of
// four u16 words (code length, result type, result size, wanted type) and
// the code.
//
// Images of 0x80000044 to 0x8000004D had an 8-byte memo cache (its two
// counts and one buffer word): 156 bytes are inserted after it (at 16).
// Images before 0x80000044 also lacked the two file handles: 8 bytes are
// inserted where they go in the layout of 0x80000044 (at 64), first.
// Every offset inside the image at or after an insertion moves with it.
#pragma once

#include <cstdint>
#include <vector>

struct DocStream;

namespace rawfind {

enum : uint32_t {
    kLength = 0,
    kKind = 4,
    kNodeCount = 240,
    kRequestCount = 242,
    kColumnCount = 244,
    kColumnTable = 246,
    kValueTop = 250,
    kNodes = 254,
    kNodeSize = 32,
    kExprHeader = 8,
};
// Where the older layouts are widened, and by how much.
enum : uint32_t {
    kMemoWideAt = 16,
    kMemoWideBy = 156,
    kHandlesAt = 64,
    kHandlesBy = 8,
};

// The size of the header (the nodes' offset) of an image of that version.
uint32_t RawHeaderSize(uint32_t version);
// Widens an image of that version to the layout of 0x8000004E: 0, or 2
// when it is shorter than its header.
int32_t WidenRawFindImage(std::vector<uint8_t> *image, uint32_t version);
// Converts an image in the layout of 0x8000004E into a compiled find:
// 0, 1 (no memory) or 2 (a count, offset, chain or value that does not
// fit the image, or code that does not pass exprCheckCode).
int32_t ConvertRawFindImage(const std::vector<uint8_t> &image, uint8_t **out);
// The rest of an image whose length word was read from the stream.
int32_t ReadRawFindImage(DocStream *ds, uint32_t length, uint32_t version, uint8_t **out);

} // namespace rawfind
