// The FindBlock's stored layout, by name: the offsets and sizes of its header
// words, its memo cache, the words of its two temporary index files, its
// parts, operands, value records and grid rows (the picture of the whole
// block is in include/zvsqry01/find.h). Every reader and writer of the block
// names its bytes through these; no other file of the find engine spells an
// offset of the block.
#pragma once

#include <cstdint>

#include "zvsqry01/find.h"
#include "zvsqry01/join.h"

namespace dataobj {

// Kinds (the word at kFbKind).
inline constexpr uint32_t kFbKindCriteria = 1;
inline constexpr uint32_t kFbKindExpression = 2;

// Header offsets.
inline constexpr uint32_t kFbSize = 0;
inline constexpr uint32_t kFbKind = 4;
inline constexpr uint32_t kFbMemo = 8;          // the memo cache (below)
inline constexpr uint32_t kFbTempFiles = 172;   // two temporary index file headers (below)
inline constexpr uint32_t kFbTempHandles = 220; // u32 file handle per temporary index file
inline constexpr uint32_t kFbTempSlot = 228;    // temporary-file slot of the files
inline constexpr uint32_t kFbTempUnique = 232;  // unique number of their names
inline constexpr uint32_t kFbTempCurrent = 236; // which of the two is current (0 or 1)
inline constexpr uint32_t kFbCalcSize = 240;
inline constexpr uint32_t kFbCalcBuffer = 244;
inline constexpr uint32_t kFbReserved = 248; // always 0 in a criteria find
inline constexpr uint32_t kFbParts = 252;
inline constexpr uint32_t kFbRequests = 254;
inline constexpr uint32_t kFbRows = 256;
inline constexpr uint32_t kFbTables = 258;
inline constexpr uint32_t kFbGrid = 260;
inline constexpr uint32_t kFbValueTop = 264;
inline constexpr uint32_t kFbFlags = 268;
inline constexpr uint32_t kFbListCount = 270;
inline constexpr uint32_t kFbListStack = 272;
// Expression find (kind 2).
inline constexpr uint32_t kFbExprSortKey = 248;
inline constexpr uint32_t kFbExprCode = 252;
inline constexpr uint32_t kFbExprCodeLength = 256;

// Bits of the flags word.
inline constexpr uint16_t kFbFlagOtherTable = 0x2; // an expression reads another table
inline constexpr uint16_t kFbFlagPseudoPart = 0x4; // a part lies on a calculated field or an alias

// Memo cache, at kFbMemo: u16 owning entries (those holding a buffer), u16
// filled entries (valid for the current record), then kFndMemoEntries entries.
inline constexpr uint32_t kMcOwned = 0;
inline constexpr uint32_t kMcFilled = 2;
inline constexpr uint32_t kMcEntries = 4;
inline constexpr uint32_t kMcEntrySize = 16;
// A memo-cache entry.
inline constexpr uint32_t kMceBufferSize = 0; // bytes of the entry's buffer
inline constexpr uint32_t kMceLength = 4;     // length of the memo value held
inline constexpr uint32_t kMceScratch = 8;    // the buffer's scratch id
inline constexpr uint32_t kMceField = 12;     // field number (from 0)
inline constexpr uint32_t kMceTable = 14;     // table ID
// The size of an entry's first buffer; a longer memo gets a larger one.
inline constexpr uint32_t kMemoBufferSize = 32768;
static_assert(kFbMemo + kMcEntries + kFndMemoEntries * kMcEntrySize == kFbTempFiles, "the memo cache fills 8..172");

// The memo-cache entry i (the caller keeps i below kFndMemoEntries).
inline constexpr uint32_t MemoEntryAt(uint32_t i) { return kFbMemo + kMcEntries + kMcEntrySize * i; }

// A temporary index file's header words, one block of kTfSize per file at
// kFbTempFiles: a copy of the live B-tree file header.
inline constexpr uint32_t kTfSize = 24;
inline constexpr uint32_t kTfPagesInUse = 0;
inline constexpr uint32_t kTfFreeNodes = 4;
inline constexpr uint32_t kTfFreeLeaves = 8;
inline constexpr uint32_t kTfNodeSize = 12;
inline constexpr uint32_t kTfLeafSize = 16;
inline constexpr uint32_t kTfFile = 20;
inline constexpr uint32_t kTempFileCount = 2;
static_assert(kFbTempFiles + kTempFileCount * kTfSize == kFbTempHandles, "the file headers end at the handles");

// The header words and the handle word of temporary index file slot (0 or 1).
inline constexpr uint32_t TempHeaderAt(uint32_t slot) { return kFbTempFiles + kTfSize * slot; }
inline constexpr uint32_t TempHandleAt(uint32_t slot) { return kFbTempHandles + 4 * slot; }
static_assert(TempHandleAt(kTempFileCount) == kFbTempSlot, "the handles end at the slot word");

// Part offsets.
inline constexpr uint32_t kFpOp = 0;
inline constexpr uint32_t kFpCase = 1;
inline constexpr uint32_t kFpConnector = 2;
inline constexpr uint32_t kFpField = 4;
inline constexpr uint32_t kFpTable = 6;
inline constexpr uint32_t kFpOperand1 = 8;
inline constexpr uint32_t kFpOperand2 = 20;
// Operand offsets.
inline constexpr uint32_t kFoType = 0;
inline constexpr uint32_t kFoMark = 2;
inline constexpr uint32_t kFoBlank = 3;
inline constexpr uint32_t kFoValue = 4;

// Value records in the value area. Text: a flag byte, then the characters
// and a NUL. Expression: four u32 header words (kFndExprHeaderSize), then the
// code.
inline constexpr uint32_t kVrTextChars = 1;
inline constexpr uint32_t kVrExprCodeLength = 0;
inline constexpr uint32_t kVrExprResultType = 4;
inline constexpr uint32_t kVrExprResultSize = 8;
inline constexpr uint32_t kVrExprWantedType = 12;

// Grid rows, at kFbGrid: kGridBytesPerRequest bytes per request each; a row
// holds its table ID (kTableNone: a free row), then one i16 first part per
// request (-1: none).
inline constexpr uint32_t kGridBytesPerRequest = 4;
inline constexpr uint32_t kGridTable = 0;
inline constexpr uint32_t kGridCells = 2;
inline constexpr uint32_t kGridCellSize = 2;
inline constexpr uint16_t kGridNoPart = 0xFFFF; // a cell's -1

// The offset of grid row r in a block of the given requests, from the grid.
inline constexpr uint32_t GridRowOffset(uint32_t requests, uint32_t r) { return kGridBytesPerRequest * requests * r; }
// The offset of request q's cell inside a row.
inline constexpr uint32_t GridCellOffset(uint32_t q) { return kGridCells + kGridCellSize * q; }

} // namespace dataobj
