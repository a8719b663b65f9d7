// Find requests of the data-access library ZVSQRY01: the FindBlock, its
// criteria parts and values, criteria text, and testing records against a
// find.
//
// A FindBlock is one dallocGFixed block whose bytes the host reads and writes
// directly, so its layout is an interface (little-endian throughout):
//
// Criteria find (kind 1):
//   0   u32  total size          4   u32  kind (1 criteria, 2 expression)
//   8   164  memo cache (evaluation scratch; see below)
//   172 48   headers of the two temporary index files   220 2 x u32 their file handles
//   228 u32  temporary-file slot   232 u32 unique number   236 u32 current slot
//   240 u32  size of the calculated-value buffer
//   244 u32  calculated-value buffer: a scratch id (never an address), or 0
//   248 u32  0
//   252 u16  parts   254 u16 requests   256 u16 grid rows   258 u16 distinct tables
//   260 u32  grid offset            264 u32 value top (lowest used byte of the value area)
//   268 u16  flags (2: an expression reads another table; 4: a part lies on 0x7FFF/0x7FFD)
//   270 u16  list-stack entries     272 u32 list-stack offset
//   276      parts, 32 bytes each; then free room; the value area growing down
//            from the value top; the list stack; the grid at the very end.
// Grid row (4 x requests bytes): u16 table ID (0xAAAA free), one i16 first
// part per request (-1 none), 0xFF filler.
// Part: u8 operator, u8 case, u16 connector, u16 field (from 0), u16 table,
//   two 12-byte operands {u16 type (0-5, 1000 expression), u8 index mark,
//   u8 blank 0x80, 8 bytes value: double / i32 / i16 / u32 value offset}.
// Value records: text {flag byte, characters, NUL}; expression {u32 code
//   length, u32 result type, u32 result size, u32 wanted type, code}.
// Memo cache: u16 owning entries, u16 filled entries, ten 16-byte entries
//   {u32 buffer size, u32 length, u32 scratch id, u16 field, u16 table}.
//
// Expression find (kind 2): 258 bytes: size, kind, zeros to 248, u32 sort key
// (a scratch id), u32 compiled condition (a scratch id), u16 its length.
//
// Scratch ids name blocks that the library keeps for the find; they are
// meaningful only in the process that made them. A block read from a
// document goes through FndLoadList, which checks every offset and clears
// them.
#pragma once

#include <cstdint>

#include "zvsqry01/types.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/api.h"

struct KeyExpression;
struct AJoin;

// Operators and connectors of criteria parts.
enum : uint8_t {
    kFndUndefined = 0,
    kFndAtLeast = 1,
    kFndGreater = 2,
    kFndBegins = 3,
    kFndRange = 4,
    kFndAtMost = 5,
    kFndLess = 6,
    kFndEqual = 7,
    kFndNotEqual = 8,
    kFndSoundsLike = 9,
    kFndCondition = 10,
    kFndWildcard = 11,
};
enum : uint16_t {
    kFndAnd = 0,
    kFndOr = 1,
    kFndNextField = 2,
    kFndEndCell = 0x80,
    kFndEndTable = 0x81,
};
enum : uint16_t { kFndOperandExpr = 1000 };
enum : uint8_t { kFndBlank = 0x80, kFndIndexAnswered = 255 };

// Layout constants.
enum : uint32_t {
    kFndHeaderSize = 276,
    kFndPartSize = 32,
    kFndOperandSize = 12,
    kFndExprHeaderSize = 16,
    kFndExprFindSize = 258,
    kFndMemoEntries = 10,
};

// Messages of the criteria parser (host message numbers) and its errors.
enum : int32_t {
    kFndBadNumber = 32979,
    kFndBadDate = 32980,
    kFndBadTime = 32981,
    kFndOpenQuote = 33010,
    kFndBlankValue = 33014,
    kFndNoSeparator = -2012,
    kFndCalcNotAllowed = -2004,
    kFndNoLinkIndex = -1021,
};

// ---------------------------------------------------------------------------
// Building, querying, copying and freeing (blocks grow: functions that may
// move the block take the address of the caller's pointer).

KST_API uint8_t *FndAlloc(int32_t requests, int32_t tables);
KST_API uint8_t *FndAllocExpr(const uint8_t *code, uint32_t codeLength, const KeyExpression *sortKey);
KST_API int32_t FndAddExpr(int32_t *partNumber, int32_t op, uint16_t table, uint16_t field, const uint8_t *operand1,
                           const uint8_t *operand2, int32_t caseFlag, uint8_t **block);
KST_API uint32_t FndAllocVal(uint8_t **block, uint32_t n);
KST_API int32_t FndAddTblPtr(uint8_t **block, int32_t request, uint16_t table, int32_t firstPart);
KST_API void FndDelUndef(uint8_t **block);
KST_API uint16_t FndGetTableId(const uint8_t *block, int32_t n);
KST_API int32_t FndTblChngId(uint8_t *block, uint16_t oldTable, uint16_t newTable);
// The first part of that cell's chain, or null.
KST_API uint8_t *FndGetExpr(uint8_t *block, int32_t request, uint16_t table);
KST_API uint8_t *FndCopyList(const uint8_t *block);
KST_API int32_t FndCopyFndPart(int32_t *partNumber, uint8_t **block, const uint8_t *sourcePart,
                               const uint8_t *sourceBlock, AJoin *context);
KST_API int32_t FndConvertValue(uint8_t **block, uint8_t *part, int32_t which, const ValueDesc *target);
typedef int32_t (*FndFieldCallback)(uint8_t *reference, void *context);
KST_API int32_t FndFindField(uint8_t *block, FndFieldCallback callback, void *context);
KST_API int32_t FndFree(uint8_t *block);

// Checks the bytes of a stored find (from a document) and makes a new block
// of them with its scratch words cleared: 0, -2002 damaged, -1000 no memory.
// An expression find cannot be stored this way (its words are scratch ids).
KST_API int32_t FndLoadList(const uint8_t *bytes, uint32_t length, uint8_t **block);
// 0 when a block's offsets, parts, values and grid are consistent; -2002.
KST_API int32_t FndCheckList(const uint8_t *block, uint32_t length);
// The sort key and compiled condition of an expression find (null when none).
KST_API KeyExpression *FndGetSortKey(const uint8_t *block);
KST_API const uint8_t *FndGetCondition(const uint8_t *block, uint32_t *length);

// ---------------------------------------------------------------------------
// Criteria text.

KST_API int32_t FndParse(const char *text, uint8_t **block, uint16_t table, uint16_t field, int32_t *firstPart,
                         AJoin *context);
KST_API int32_t FndDisplay(const uint8_t *block, int32_t request, uint16_t field, uint16_t table, char **text,
                           AJoin *context);
KST_API uint8_t *FndCriteriaToExpr(const uint8_t *block, const uint8_t *part, uint16_t table, int32_t oneChain,
                                   uint32_t *codeLength, AJoin *context);
KST_API KeyExpression *FndGetToken(const uint8_t *block, const uint8_t *part, uint16_t table, int32_t oneChain,
                                   AJoin *context);
// The condition text FndCriteriaToExpr compiles (for drivers that take text):
// a new dallocGFixed text, or null.
KST_API char *FndCriteriaToText(const uint8_t *block, const uint8_t *part, uint16_t table, int32_t oneChain,
                                AJoin *context);

// ---------------------------------------------------------------------------
// Testing records.

// Composite record: the current record of each table taking part.
struct FindCompositeRecord;
KST_API int32_t FndCompositeNew(FindCompositeRecord **composite);
KST_API int32_t FndCompositeAdd(FindCompositeRecord **composite, uint16_t table, int32_t *capacity, AJoin *context);
KST_API void FndCompositeFree(FindCompositeRecord *composite);
// The current record (a RecordBuffer) of a table, or null.
KST_API uint8_t *FndCompositeRecord(FindCompositeRecord *composite, uint16_t table);
KST_API int32_t FndCompositeSetRecord(FindCompositeRecord *composite, uint16_t table, uint8_t *record);
// A record of the driver's direct read becomes the table's current record:
// its values are read through XDirectConvFld. 0 or -2002.
KST_API int32_t FndCompositeSetDirect(FindCompositeRecord *composite, uint16_t table, uint8_t *record,
                                      const uint8_t *recordId, uint32_t recordIdSize);

// valueSource(fieldId, &valuePointer, &blank, context) -> 0 or an error.
typedef int32_t (*FndValueSource)(uint32_t fieldId, void **value, int32_t *blank, void *context);

// What the default value source reads (sourceContext of FndEvalAll when no
// source is given).
struct FndSourceContext {
    FindCompositeRecord *composite;
    uint8_t *find;   // the find whose memo cache holds memo values
    uint8_t *record; // the main table's record
    uint16_t mainTable;
};

KST_API int32_t FndEvalAll(uint8_t *find, FndValueSource source, void *sourceContext, int32_t *match,
                           uint16_t skipTable, AJoin *context);
// 1 holds, 0 not, negative: the chain could not be tested (a damaged block).
KST_API int32_t FndEvalChain(uint8_t *find, FindCompositeRecord *composite, const uint8_t *chain, int32_t skipAnswered,
                             int32_t allRequests, FndValueSource source, void *sourceContext, uint8_t *record,
                             AJoin *context);
KST_API int32_t FndEvalCondition(const uint8_t *code, FndValueSource source, void *sourceContext,
                                 FindCompositeRecord *composite, uint8_t *memoBlock, uint8_t *record, AJoin *context);
KST_API void FndMemoCacheEmpty(uint8_t *find);

// Find results: the steps along the join's links from the main table to the
// tables the criteria or a sort key need. A step reaches its table through
// the driver index named by the link end's index word (-1021 without one).
struct FindResults;
// The parts of sortKey that keyTable answers alone go to *tableKey; when the
// key reads other tables, *results holds the steps toward them (flag 1),
// else null.
KST_API int32_t FndSortResults(const KeyExpression *sortKey, uint16_t keyTable, KeyExpression **tableKey,
                               FindResults **results, uint16_t rootTable, AJoin *context);
// Steps toward every table the criteria read (flag 2). When *results already
// holds a list (a sort key's), the criteria's steps are merged into it.
KST_API int32_t FndCriteriaResults(const uint8_t *find, uint16_t rootTable, FindResults **results, uint16_t rootTable2,
                                   AJoin *context);
// Adds a composite entry for every table the steps lead to (a batch of
// 16,384 bytes' worth of records for steps that may deliver several).
KST_API int32_t FndResultsPrepare(FindCompositeRecord **composite, FindResults *results, AJoin *context);
KST_API uint32_t FndResultsCount(const FindResults *results);
// Step n: its tables and flags (1 sort, 2 criteria, 4 several records);
// returns its batch capacity.
KST_API uint32_t FndResultsStep(const FindResults *results, uint32_t n, uint16_t *from, uint16_t *to, uint16_t *flags);
// The n-th record of a table's batch becomes its current record (records
// follow one another by their used sizes). 0 or -2002.
KST_API int32_t FndCompositePosition(FindCompositeRecord *composite, uint16_t table, uint32_t n);
KST_API uint8_t *FndCompositeBuffer(FindCompositeRecord *composite, uint16_t table, uint32_t *size);
KST_API void FndResultsFree(FindResults *results);
// Running the steps over the composite record (after FndResultsPrepare):
// the sort key's steps; the criteria's first combination of linked records;
// the next combination (0), or 1000 when none is left. A linked table
// without a matching record gets an empty record. 0 or a driver error.
KST_API int32_t FndResultsApplySort(FindCompositeRecord *composite, FindResults *results, AJoin *context);
KST_API int32_t FndResultsFirst(FindCompositeRecord *composite, FindResults *results, AJoin *context);
KST_API int32_t FndResultsNext(FindCompositeRecord *composite, FindResults *results, AJoin *context);

// When operand which (1 or 2) of part partNumber is an expression whose
// first field is a variable field, replaces it by the variable's current
// value (a blank variable makes the operand blank and "begins with"
// equality). The block may move. 0, -1000, or -2002 for a damaged part.
KST_API int32_t FndResolveVariables(uint8_t **find, int32_t partNumber, int32_t which, AJoin *context);
