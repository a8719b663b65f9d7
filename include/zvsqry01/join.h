// The join module: the database structure of a document (its tables, their
// fields, the links between tables, calculated, variable and alias fields)
// and the lookups every layer makes on it.
//
// It is built once, into the data-access library, where a join is the query
// context of finds and SQL result sets. The main program's document core
// makes its documents' joins with JoinCreateDocument: such a join carries
// the program's JoinDocumentHooks, which creating and freeing it, setting up
// and closing its tables, index building and ResetTableEditMarks call for
// the document's own steps. The library's query contexts (JoinCreate) never
// reach them.
//
// The records below are in-memory records with native pointers: nothing here
// is a stored layout (the document file has its own coders).
#pragma once

#include <cstddef>
#include <cstdint>

#include "zvsqry01/types.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/api.h"

// The join functions are exported by the data-access library.
#define JOIN_API KST_API

struct KeyExpression; // kstrexpr/key.h
struct HostServices;  // zvsqry01/host.h
struct JoinDocumentHooks;

typedef uint32_t FieldID; // table number in the high 16 bits, 1-based field number in the low 16
typedef uint16_t TableID; // 1..255 real tables; the pseudo-tables below

enum : TableID {
    kTableCalc = 0x7FFF,      // calculated and summary fields
    kTableVars = 0x7FFE,      // variable fields
    kTableAlias = 0x7FFD,     // aliases: mapped onto real fields through the alias list
    kTableAllPseudo = 0x7F00, // lookups: "start with table 1" / every pseudo-table
    kTableNone = 0xAAAA,
    kJoinMaxTables = 255,
};
constexpr FieldID kFieldNone = 0xAAAAAAAAu;
// Field types beyond the driver value types: picture, and the answer for an
// unknown field.
enum : uint16_t { kJoinTypePicture = 6, kJoinTypeUnknown = 0xFFFF };

constexpr TableID FieldTable(FieldID id) { return static_cast<TableID>(id >> 16); }
constexpr uint16_t FieldNumber(FieldID id) { return static_cast<uint16_t>(id & 0xFFFF); }
constexpr FieldID MakeFieldID(TableID table, uint16_t number) { return (static_cast<uint32_t>(table) << 16) | number; }
constexpr bool IsPseudoTable(TableID t) { return t == kTableCalc || t == kTableVars || t == kTableAlias; }

// Status codes of the join module's name checks and resolution.
enum : int32_t {
    kJoinNameNotFound = -2, // field not found, ambiguous, or outside the default table
    kJoinNoSuchTable = -3,  // a table name was given and no table has it
    kJoinNameEmpty = -5011,
    kJoinNameTooLong = -5012,
    kJoinNameUnclosed = -5013,
    kJoinNameBadChar = -5014,
    kJoinIndexNoKey = 0x8001, // JoinCreateIndex: no key could be made (positive)
};

// ---------------------------------------------------------------------------
// Records.

// The compiled definition of a calculated field, summary field or alias.
// The join owns the code block (dallocGFixed) and frees it with the record.
enum : uint16_t {
    kCalcSummaryOnly = 0x0001, // may not stand in a criteria expression
    kCalcNoWalk = 0x0008,      // not walked for field references; blank during a find
};
struct CompiledExpressionRecord {
    uint16_t flags;
    int32_t resultType;
    int32_t resultSize;
    uint8_t *code; // ExprCode
    uint32_t codeLength;
};

// One field of a table: a copy of the driver's descriptor (its first word is
// the value type) and the join's own part.
struct AFieldEntry {
    FieldDescriptor desc;
    uint32_t valueSize;             // XFieldSize of the descriptor
    int32_t driverFieldNumber;      // the field's number in the driver's list, from 0
    KeyExpression *key;             // key expression kept for the field (link key), or null
    CompiledExpressionRecord *calc; // calculated fields and aliases
    FieldID aliasTarget;            // aliases: the real field
    uint32_t options;
    uint16_t flagWord;
    uint8_t flagByte;      // kFieldChangeMark, kFieldHidden, kFieldNewMark
    uint8_t caseSensitive; // calculated fields: the formula compares text with case
    uint32_t mapping;      // mapping word (also the sort number); JoinSetFieldMapping
    uint16_t usage;        // IncrementFieldUsage / DecrementFieldUsage
    uint16_t markWord;
    char *variableDefinition;   // variable fields: tagged string (AllocTaggedString), or null
    uint32_t exchangeMark;      // variable fields: SetVariableFieldExchangeMark
    char *pictureOptions;       // picture option text (SetFieldPictureOptions), or null
    void *defaultValue;         // the field's default-value option record (its owner's), or null
    void *validation;           // the field's validation option record (its owner's), or null
    uint16_t imeState, imeMode; // input-method record
    uint16_t furiganaMode;      // furigana record: mode and the field that receives it
    FieldID furiganaField;
    void *summaryDefinition; // the chain of summary option blocks (its owner's, like defaultValue), or null
};

// AFieldEntry::options bits.
enum : uint32_t {
    kFieldOptReadOnly = 0x04,
    kFieldOptChanged20 = 0x20, // read and cleared by field changes; also "in a link"
    kFieldOptChanged40 = 0x40,
    kFieldOptIndexed = 0x80, // the driver reports an index on the field (JoinRefreshIndexMarks)
    kFieldOptNoTableUse = 0x10000,
    kFieldOptRichPicture = 0x20000,
};
// AFieldEntry::flagByte bits.
enum : uint8_t {
    kFieldHidden = 0x01,
    kFieldNewMark = 0x04,
    kFieldChangeMark = 0x80,
};

// One table of a join. Pseudo-tables have no driver table (pseudo set).
struct ATableDescriptor {
    char path[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    TableID id;
    bool pseudo;         // 0x7FFF / 0x7FFE: no driver table
    TableHandle *handle; // null when none
    int32_t driverIndex;
    uint16_t driverKind;
    void *connection;
    void *connection2;      // stays null for work tables (kind 16)
    int32_t value1, value2; // passed through from the set-up
    int32_t tableKind;
    bool readOnly;
    uint8_t flagByte;    // 0x80 read-only, 0x40 open flags 1/2
    AFieldEntry *fields; // fieldRoom entries, fieldCount used
    uint16_t fieldCount;
    uint16_t fieldRoom;
    int32_t recordCount;    // -1: not counted
    uint32_t recordIdSize1; // record-ID size + 1
    uint32_t recordSize;
    uint32_t totalSize;
    uint8_t *buffer;  // working record buffer (RecordBuffer)
    uint8_t *buffer2; // second buffer of recordSize bytes
    KeyExpression *keys[2];
    KeyExpression *sortKey; // the table's own record order, kept by the document; null: none
    uint32_t sortIndex;     // the driver's index over sortKey; 0: none
    void *blocks[3];        // sub-allocated blocks released with the descriptor
    // The definition part the document keeps for the table.
    int32_t canvasX, canvasY; // position on the join canvas; -1 unknown
    char *aliasText;          // dallocGFixed text, or null
    char *sqlText;            // dallocGFixed text, or null
    void *queryItem;          // the program's AQueryItem (freed by the program's close), or null
    uint16_t accessWord;      // bit 15: the source is read-only
    uint16_t aliasWord;       // high byte: table whose stored file it shares; low bit 0: document read-only
    uint8_t copyFlags;        // MarkTableCopy
    uint8_t stateByte;        // bit 0: edit mark (ResetTableEditMarks)
    uint8_t changeMark;       // MarkTableChanged
    // Its join's document hooks (null in a query context); kept when the
    // table closes, since closing runs them.
    const JoinDocumentHooks *documentHooks;
};

// An alias entry: the real field it stands for.
struct JoinAliasEntry {
    FieldID realField;
    uint32_t owner;
    uint8_t context[6];
    CompiledExpressionRecord *definition; // the code reading the real field
    uint32_t mapping;                     // JoinSetFieldMapping on the alias
};

// One end of a link: its table, its field, an optional key expression of its
// own and the index word naming the index of the end's link field (0: none).
// An end holds the fields of every pair on its side (fields[i] pairs with
// the other end's fields[i]); field is the first of them (kFieldNone when
// the first pair was cleared).
struct JoinLinkEnd {
    TableID table;
    FieldID field;
    KeyExpression *key;
    uint32_t index;
    FieldID *fields; // fieldRoom entries (grows by 4), fieldCount used; sub-heap block
    uint16_t fieldCount;
    uint16_t fieldRoom;
    uint16_t options;          // working option word of the side
    uint16_t committedOptions; // the side's option word as last committed
};
struct JoinLink {
    JoinLink *next;
    JoinLinkEnd ends[2];
    uint16_t kind;  // 1 plain; 2/3 left outer preserving the first/second table
    uint16_t flags; // the join dialog's mark: the number of leading pairs kept for Cancel
    bool unlinked;  // JoinBuildPathTable found no valid pair
};

enum : uint8_t { kJoinTemporaryTables = 0x02 };

// AJoin::flags bits.
enum : uint16_t {
    kJoinFlagFieldOrder = 0x000C, // bits 2-3: the field display order (a stored setting)
    kJoinFlagEmbedded = 0x0010,
    kJoinFlagTemporaryCopies = 0x0200,
    kJoinFlagDisplaySuspended = 0x2000, // with 0x0800 clear: display rebuild suspended; also set while loading
    kJoinFlagDisplayWait = 0x0800,
};

struct JoinDocumentPart; // the program's part of a join (views, privileges, ...): join_document.h

struct AJoin {
    char name[MAX_PATH + 1];
    uint16_t subHeap;
    bool ownsHeap;        // the heap was made for the join
    uint16_t createdWord; // 1 at creation
    uint8_t flagByte;     // kJoinTemporaryTables
    uint16_t tableCount;
    uint16_t tableRoom;
    ATableDescriptor **tables;   // index = TableID - 1
    ATableDescriptor *calcTable; // 0x7FFF (aliases 0x7FFD read it too)
    ATableDescriptor *varTable;  // 0x7FFE
    JoinAliasEntry *aliases;
    uint16_t aliasCount;
    uint16_t aliasRoom;
    JoinLink *links;
    uint16_t linkCount;
    uint16_t pathCount; // the table count the path table was built for
    uint16_t *paths;    // pathCount x pathCount next-hop table
    void *blocks[2];
    uint8_t changed;
    // The document's words. A query context of the library leaves them 0;
    // the program's join keeps and stores them.
    uint16_t flags;  // kJoinFlag*; bits 2-3 field display order
    uint16_t flags2; // 0x01 restore-mode rule
    uint16_t
        optionWord; // 0x40 status bar, 0x80 icon bars, 0x100 view tabs off, 0x1000 in a container, 0x4000 data source
    uint32_t optionDword; // 0x02 action bar, 0x08 hidden from the document list
    uint8_t optionByte;   // bit 0: shown inverted by the display page; password option
    uint8_t stateByte;    // 0x02 no adding tables, 0x10 no chdir, 0x20 busy
    uint16_t viewWord;    // low two bits: view kind
    uint8_t docFlagByte;  // 0x10 embedded object held for a host, 0x04 new-field marks, 0x02 password accepted
    uint8_t settingsChanged;
    uint8_t structureChanged;
    uint16_t designChanges;   // design-change counter
    uint16_t markWord;        // JoinSetMark
    uint16_t viewCounters[8]; // per-kind view counters (report and label names use two)
    uint16_t worksheetCounter;
    uint16_t pageCount;
    uint16_t listFilter; // bits 2-3
    uint8_t formatByte;  // 1 for files of 0x80000025 on, 128 older; bit 0 clear: save asks a name
    uint8_t renameFlag;
    uint16_t foundSetTable;     // the found set's table
    JoinDocumentPart *document; // the program's part; null in a query context
    // JoinCreateDocument's hooks: the join is a document. Null in a query
    // context.
    const JoinDocumentHooks *documentHooks;
    // The path table is to be built again (RebuildJoinPaths clears it). Not
    // a bit of flags, whose bit 3 belongs to the field display order.
    bool rebuildPaths;
};

// What JoinResolveFieldName and JoinFieldExprName work with: the join, the
// default table and the mode (0, or 1: only the default table, answering the
// driver field number).
struct JoinResolver {
    AJoin *join;
    TableID defaultTable;
    int32_t mode;
};

// ---------------------------------------------------------------------------
// Making and freeing joins, setting up and closing their tables.

// The steps a document adds (the main program's document core fills them).
// A join made by JoinCreateDocument keeps a pointer to them, and so does
// each of its tables; a null member is a step left out.
struct JoinDocumentHooks {
    // The join was just made: its document part is attached
    // (AJoin::document). false when that failed: the join is freed again.
    bool (*created)(AJoin *join);
    // JoinFree, before anything of the join is freed.
    void (*freeing)(AJoin *join);
    // JoinSetupTable set the table up.
    void (*tableSetUp)(AJoin *join, TableID table);
    // CloseTableDescriptor: before the table closes, and after it closed
    // with the connection of the driver table that was open (only when
    // there was one).
    void (*tableClosing)(ATableDescriptor *table);
    void (*tableClosed)(void *connection);
    // ResetTableEditMarks cleared the marks.
    void (*editMarksReset)(AJoin *join);
    // The kind of a driver, recorded by JoinSetupTable.
    uint16_t (*driverKind)(int32_t driverIndex);
    // The wait cursor and progress gauge of set-up and index building.
    const HostServices *(*services)();
};

// A query context (no document hooks).
JOIN_API AJoin *JoinCreate(const char *name, uint16_t subHeap);
// A document's join: as JoinCreate, then hooks->created. Null hooks make a
// query context.
JOIN_API AJoin *JoinCreateDocument(const char *name, uint16_t subHeap, const JoinDocumentHooks *hooks);
JOIN_API int32_t JoinFree(AJoin *join, int32_t disposeHeap);
// openInfo: word 0 flags (bit 0 read-only; bits 1, 2 mark 0x40), word 1 the
// table kind. options bit 2: do not count the records. 1 / 0.
JOIN_API int32_t JoinSetupTable(AJoin *join, TableID table, const char *path, TableHandle *handle, int32_t driverIndex,
                                void *connection, int32_t value1, int32_t value2, const uint32_t *openInfo,
                                uint32_t options);
JOIN_API int32_t CloseTableDescriptor(ATableDescriptor *table);
JOIN_API int32_t JoinAllocRecordBuffers(ATableDescriptor *table);
// Computes a table's record-ID size (+1), record size and buffer size
// (record + 28 per field) without making the buffers: from the driver for
// an open table, from the field list (each value size + 1 beside the
// header) for a pseudo-table or one without a driver table, whose fields
// are then numbered in list order. 1, or 0 (driver failure, a record too
// large to hold).
JOIN_API int32_t ComputeTableRecordSizes(ATableDescriptor *table);
// keyRecord: a key expression, its size and the index output word.
struct JoinKeyRecord {
    KeyExpression *key;
    int32_t keySize;
    uint32_t indexOut;
};
JOIN_API int32_t JoinCreateIndex(AJoin *join, TableID table, JoinKeyRecord *keyRecord, FieldID field, int32_t option1,
                                 int32_t option2);
// Builds the driver's index over the table's own sort key (sortKey into
// sortIndex) when the table is open, has a key and no index yet: 1 when an
// index was made, 0 otherwise (a key the driver cannot index leaves none).
JOIN_API int32_t JoinCreateSortIndex(AJoin *join, TableID table);
// valueRecord: byte 0 flags (0x80 null), the value from byte 1.
JOIN_API int32_t GetFieldValueAsText(AJoin *join, FieldID field, uint8_t *valueRecord, uint32_t room, int32_t type);

// ---------------------------------------------------------------------------
// Tables and lookups.

JOIN_API ATableDescriptor *JoinGetTable(AJoin *join, TableID table);
JOIN_API uint16_t JoinGetTableCount(const AJoin *join);
// The table's name; null for an unknown table.
JOIN_API const char *JoinGetTableName(AJoin *join, TableID table);
JOIN_API AFieldEntry *JoinGetField(AJoin *join, FieldID field);
JOIN_API uint16_t JoinGetFieldType(AJoin *join, FieldID field); // 0xFFFF unknown
JOIN_API CompiledExpressionRecord *JoinGetCalcFieldInfo(AJoin *join, FieldID field);
JOIN_API JoinAliasEntry *JoinGetAliasEntry(AJoin *join, FieldID alias);
// 1..count, or 0.
JOIN_API TableID JoinFindTableByName(AJoin *join, const char *name);
// Adds an empty real table; its TableID, or 0 when 255 tables exist or memory
// is short.
JOIN_API TableID GrowJoinTableArray(AJoin *join);
JOIN_API void JoinMakeTableName(AJoin *join, TableID table);
// match 0: in order; match 1: existing entries kept by name. 1 / 0 short.
JOIN_API int32_t JoinLoadFieldEntries(ATableDescriptor *table, int32_t match);
JOIN_API AFieldEntry *JoinInitPseudoTable(AJoin *join, TableID table);

// Fills a table's fields from descriptors without a driver table behind it:
// the way tests and the host's in-memory tables (result sets being built)
// set up a descriptor. Returns 1, or 0 when memory is short.
JOIN_API int32_t JoinSetTableFields(ATableDescriptor *table, const FieldDescriptor *fields, int32_t count);

// Adds a table to the join from its stored definition, without opening it
// (a document being loaded, a join being rebuilt): table 1 when it is still
// empty, else a new table. driverIndex/driverKind name the driver that will
// open it; name empty makes the name from the path. Its TableID, or 0.
JOIN_API TableID JoinAddTableDefinition(AJoin *join, const char *path, const char *name, int32_t driverIndex,
                                        uint16_t driverKind, const FieldDescriptor *fields, int32_t count);
// Replaces a table's alias text and SQL text (null: none). 0, or -1000.
JOIN_API int32_t JoinSetTableTexts(AJoin *join, TableID table, const char *aliasText, const char *sqlText);

// The field's picture option text (null: none). 0, -1 unknown field, -1000.
JOIN_API int32_t SetFieldPictureOptions(AJoin *join, FieldID field, const char *text);
JOIN_API const char *GetFieldPictureOptions(AJoin *join, FieldID field);
// The owner of the default-value, validation and summary records (a later
// layer) frees them through this when the join drops a field entry.
typedef void (*FieldOptionReleaser)(AFieldEntry *entry);
JOIN_API void JoinSetFieldOptionReleaser(FieldOptionReleaser release);
// The field's chain of summary option blocks (AFieldEntry::summaryDefinition),
// or null (none, unknown field).
JOIN_API void *JoinGetSummaryDefinition(AJoin *join, FieldID field);

// Field counts and attributes; 0 / 0xFFFF for an unknown table or field.
JOIN_API uint16_t JoinGetFieldCount(AJoin *join, TableID table);
JOIN_API uint16_t JoinGetFieldLength(AJoin *join, FieldID field);
JOIN_API uint16_t JoinGetFieldDecimals(AJoin *join, FieldID field); // 0xFFFF also for "none" (-1)
// The table of a field; a calculated field answers the table its formula
// reads (the first real table it names; 0 when it names none).
JOIN_API TableID GetFieldTableId(AJoin *join, FieldID field);
// The field's number in its driver's list, from 0; -1 unknown.
JOIN_API int32_t JoinGetDriverFieldNumber(AJoin *join, FieldID field);
// The field called name (at most 65 characters) in table, or in every table
// (kTableAllPseudo: the pseudo-tables first, then table 1 on): its FieldID,
// or 0. Names compare as the table's driver compares them.
JOIN_API FieldID JoinFindFieldByName(AJoin *join, const char *name, TableID table);
// "table.field" or "field" (either part may be quoted) → *out. 0; -1 bad
// name; -2 no such field (or ambiguous); -3 no such table.
JOIN_API int32_t ResolveQualifiedFieldName(const char *name, AJoin *join, TableID defaultTable, FieldID *out);
// Whether comparisons on the field respect case: 1 / 0 (and its table), -1
// for an unknown field.
JOIN_API int32_t IsFieldCaseSensitive(AJoin *join, FieldID field, TableID *table);

// What layouts and lists show of a field.
struct JoinFieldDescription {
    FieldID id;
    uint16_t type;
    char name[33];
    int32_t displayWidth; // characters
    int32_t formatNumber; // display format (0: the type's default)
    uint32_t displayFlags;
};
JOIN_API int32_t JoinDescribeField(AJoin *join, FieldID field, JoinFieldDescription *out); // 1 / 0
// Walks every field in table order (real tables, then calculated, then
// variables): 1 and the next description, 0 after the last. Start with
// *position 0.
JOIN_API int32_t DescribeJoinFieldsForLayout(AJoin *join, int32_t *position, JoinFieldDescription *out);
// JoinFieldDisplayName options.
enum : int32_t {
    kDisplayNameQualified = 1, // always table.field
    kDisplayNameBare = 2,      // never qualified
    kDisplayNameQuoted = 4,    // quoted where a formula needs it
    kDisplayNameFormula = 8,   // the form used inside formula texts
};
// The field's display name (at most 32 characters of name; room bytes).
// Without options 1 and 2 it is qualified when the join has two or more
// tables. The length written, or -1 (unknown field, no room).
JOIN_API int32_t JoinFieldDisplayName(AJoin *join, FieldID field, char *buffer, int32_t room, int32_t options);
// The mask of 1 << type of the fields; calculated fields that cannot be
// changed (no single field behind them) are left out.
JOIN_API uint32_t FieldArrayTypeMask(AJoin *join, const FieldID *fields, int32_t count);
// Usage counters: the new count; 0xFFFE for an unknown field; never below 0.
JOIN_API uint16_t IncrementFieldUsage(AJoin *join, FieldID field);
JOIN_API uint16_t DecrementFieldUsage(AJoin *join, FieldID field);
// Mapping words (alias fields keep their own).
JOIN_API void JoinSetFieldMapping(AJoin *join, FieldID field, uint32_t value);
JOIN_API uint32_t JoinGetFieldMapping(AJoin *join, FieldID field);
JOIN_API void JoinClearFieldMappings(AJoin *join);
// New-field marks (kFieldNewMark): cleared on every field / collected (at
// most room IDs; the number of marked fields).
JOIN_API void ClearJoinFieldMarks(AJoin *join);
JOIN_API int32_t CollectMarkedFields(AJoin *join, FieldID *out, int32_t room);
JOIN_API void ClearFieldEntryOptions(AFieldEntry *entry);
// Marks a table, the tables linked below it and their fields as changed
// (flag 0 clears the marks of that table only).
JOIN_API void MarkTableChanged(AJoin *join, TableID table, int32_t flag);
JOIN_API void ClearJoinChangeMarks(AJoin *join);
JOIN_API void ResetTableEditMarks(AJoin *join);
// Canvas positions: 0, or -1 for an unknown table (positions -1, -1 when
// never placed).
JOIN_API int32_t JoinGetTablePosition(AJoin *join, TableID table, int32_t *x, int32_t *y);
JOIN_API int32_t JoinSetTablePosition(AJoin *join, TableID table, int32_t x, int32_t y);
// Whether no field of the table has a name (1), else 0.
JOIN_API int32_t JoinTableIsEmpty(AJoin *join, TableID table);
// A server table name with a colon: the part after the last dot, colons
// made "_" (at most room bytes).
JOIN_API void ShortTableName(const char *name, char *out, int32_t room);
// Sets the join's mark word; the old one.
JOIN_API uint16_t JoinSetMark(AJoin *join, uint16_t mark);
// A copy of the join (tables unopened: the copy shares no driver table, key
// or connection use) in a sub-heap of its own, a document when the join is
// one (with its hooks); null when memory is short.
JOIN_API AJoin *JoinClone(AJoin *join, int32_t withFields, int32_t reserved);

// ---------------------------------------------------------------------------
// Names.

JOIN_API int32_t JoinCheckFieldName(char *name, int32_t longNames);
// The exprParse field-name callback; context is a JoinResolver.
JOIN_API int32_t JoinResolveFieldName(const char *table, const char *field, uint32_t *fieldId, int32_t *type,
                                      int32_t *size, int32_t *caseFlag, void *resolver);
// Writes a name that JoinResolveFieldName reads back as the same field. 0 / -1.
JOIN_API int32_t JoinFieldExprName(FieldID field, int32_t *size, char *buffer, const JoinResolver *resolver);
// The formula text of code with the join's field names. 0 / -2000 too small.
JOIN_API int32_t JoinExpressionToText(const uint8_t *code, AJoin *join, int32_t reserved1, int32_t reserved2,
                                      int32_t *size, char *buffer);
// The name the "none" field answers to (the host sets its language's text).
JOIN_API void JoinSetNoneFieldName(const char *name);
// An object name (view, find, ...): 0; -5011 empty, -5012 longer than 32,
// -5013 unclosed quote, -5014 a forbidden character. Unlike
// JoinCheckFieldName it does not change the name.
JOIN_API int32_t ValidateObjectName(const char *name);
// name as a formula needs it: in double quotes unless it is one plain word.
// The length written, or -1 when room is too small.
JOIN_API int32_t QuoteNameIfNeeded(const char *name, char *out, int32_t room);

// ---------------------------------------------------------------------------
// Calculated fields, aliases and variables.

// Options of JoinCompileExpression.
enum : int32_t {
    kCompileSummaries = 0x0002, // summary functions allowed (a calculated field's formula)
};
// Compiles text against the join (the table given is the default). On
// success *out holds a new record owned by the caller until it is handed to
// JoinAddCalculatedField. Returns 0 or the compiler's status (a summary
// function without kCompileSummaries: EXPR_ERR_NOSUMMARY).
JOIN_API int32_t JoinCompileExpression(AJoin *join, const char *text, TableID table, int32_t options,
                                       CompiledExpressionRecord **out);
JOIN_API void FreeCompiledExpression(CompiledExpressionRecord *record);
// The join takes the record on success; FieldID 0x7FFF0000 + n, or 0.
JOIN_API FieldID JoinAddCalculatedField(AJoin *join, const char *name, CompiledExpressionRecord *record, int32_t flag1,
                                        int32_t flag2);
JOIN_API FieldID JoinAddAlias(AJoin *join, FieldID realField, uint32_t owner, const uint8_t *context6);
// A variable field of the given type (0 number, 1 text, 2 date, 3 time, 5
// true/false) named name; its FieldID or 0.
JOIN_API FieldID JoinAddVariableField(AJoin *join, const char *name, uint32_t type);
// Stores a variable's value in the 0x7FFE working buffer (null: blank). 0 / -1.
JOIN_API int32_t SetVariableFieldValue(AJoin *join, FieldID field, const void *value);
// The base of made-up variable names (the host sets its language's text).
JOIN_API void JoinSetVariableBaseName(const char *name);

// Compiles text and adds it as a calculated field: 0 and *out, or the
// compiler's status (the name taken: -5015).
JOIN_API int32_t JoinAddCalculatedFieldText(AJoin *join, const char *name, const char *text, TableID table,
                                            int32_t flag1, int32_t flag2, FieldID *out);
enum : int32_t { kJoinNameTaken = -5015 };
// The formula text of a calculated field or alias. 0; -2000 too small; -1
// not a calculated field.
JOIN_API int32_t JoinCalcFieldText(AJoin *join, FieldID field, char *buffer, int32_t room);
// The formula text of a compiled record as written for table. 0 / -2000.
JOIN_API int32_t FormulaTextForTable(const CompiledExpressionRecord *record, AJoin *join, TableID table,
                                     int32_t reserved, int32_t *size, char *buffer);
// A compiled record that yields the field's value; null on error.
JOIN_API CompiledExpressionRecord *JoinCompileFieldExpression(AJoin *join, FieldID field, int32_t flag);
// Blanks a calculated field (its number stays taken). Nonzero when removed.
JOIN_API int32_t JoinRemoveCalculatedField(AJoin *join, FieldID field);
// Gives a calculated field a new formula (the join takes the record, the
// old one is freed). 1, or 0 (unknown field or no record: the record stays
// the caller's).
JOIN_API int32_t JoinReplaceCalcExpression(AJoin *join, FieldID field, CompiledExpressionRecord *record);

// Variable definitions: a tagged string, one type byte (the field type, or
// 0xFF for memo and picture, which a variable cannot be) then the initial
// value's text and a NUL, in one dallocGFixed block.
JOIN_API char *AllocTaggedString(int32_t tag, const char *text);
JOIN_API const char *JoinGetVariableDefinition(AJoin *join, FieldID field);
// Gives a variable its definition (type and initial text; the field's type
// and sizes follow the type). 0, -1 unknown field or type, -1000.
JOIN_API int32_t JoinSetVariableDefinition(AJoin *join, FieldID field, int32_t type, const char *initial);
// Applies a definition's type to an entry: number width 0, decimals -1,
// size 8; text width 254, size 255; date and time size 4; true/false size
// 2. 0, or -1 for memo/picture or an unknown tag.
JOIN_API int32_t ApplyVariableDefinition(AFieldEntry *entry, const char *definition);
JOIN_API int32_t CopyVariableDefinition(AFieldEntry *dst, const AFieldEntry *src);
// One variable field as ListVariableFields reports it.
struct VariableFieldInfo {
    FieldID id;
    char name[33];
    uint16_t type;
    uint32_t exchangeMark;
};
// Fills at most room entries; the number of variable fields with a name.
JOIN_API int32_t ListVariableFields(AJoin *join, VariableFieldInfo *out, int32_t room);
JOIN_API int32_t SetVariableFieldExchangeMark(AJoin *join, FieldID field, uint32_t mark);

// ---------------------------------------------------------------------------
// Links and paths.

// Links table a's field fa with table b's field fb (kind 1); the new link or
// null. index words name the index of each end's link field (0: none).
JOIN_API JoinLink *JoinAddLink(AJoin *join, FieldID fa, FieldID fb, uint32_t indexA, uint32_t indexB);
JOIN_API JoinLink *JoinGetLinkBetween(AJoin *join, TableID a, TableID b);
JOIN_API JoinLinkEnd *JoinLinkEndBetween(AJoin *join, TableID b, TableID a);
JOIN_API KeyExpression *JoinLinkEndKey(AJoin *join, JoinLinkEnd *end);
JOIN_API void JoinReleaseLinkKeys(AJoin *join, int32_t linkNumber);
// 1-based link number of the link between a and b (either direction), or 0.
JOIN_API int32_t JoinFindLink(AJoin *join, TableID a, TableID b);
// Rebuilds the path table; 0 or -1000.
JOIN_API int32_t JoinBuildPathTable(AJoin *join);
// The next table after b on b's path toward a (b itself when b is 0, beyond
// 255 or no table; 0 when b cannot reach a).
JOIN_API TableID JoinNextTableOnPath(AJoin *join, TableID a, TableID b);

// Links by their 1-based number.
JOIN_API JoinLink *JoinGetLink(AJoin *join, int32_t linkNumber);
JOIN_API int32_t JoinLinkCount(const AJoin *join);
// A link between tables a and b without pairs (kind 1-3); null when they are
// linked already or a table is unknown.
JOIN_API JoinLink *JoinNewLink(AJoin *join, TableID a, TableID b, uint16_t kind);
// Adds a field pair, ordered to the link's sides (a calculated field counts
// for the table its formula reads). 0; -1 fields not of the link's tables;
// -1000 short of memory.
JOIN_API int32_t JoinLinkAddFieldPair(AJoin *join, int32_t linkNumber, FieldID f1, FieldID f2);
JOIN_API int32_t JoinLinkPairCount(AJoin *join, int32_t linkNumber);
// 0 and the pair (first side, second side); 1 when cleared or missing.
JOIN_API int32_t JoinLinkGetFieldPair(AJoin *join, int32_t linkNumber, int32_t pair, FieldID *f1, FieldID *f2);
// Sets a pair to the "none" IDs. 0, or 1 when missing.
JOIN_API int32_t JoinLinkClearFieldPair(AJoin *join, int32_t linkNumber, int32_t pair);
JOIN_API uint16_t JoinLinkGetFlags(AJoin *join, int32_t linkNumber);
JOIN_API void JoinLinkSetFlags(AJoin *join, int32_t linkNumber, uint16_t flags);
// 0 and the link's tables and kind; 1 when there is no such link.
JOIN_API int32_t JoinLinkGetInfo(AJoin *join, int32_t linkNumber, TableID *a, TableID *b, uint16_t *kind);
JOIN_API uint16_t JoinLinkGetKind(AJoin *join, int32_t linkNumber); // 0: no such link
// The old kind; 0 when there is no such link or the kind is not 1-3.
JOIN_API uint16_t JoinLinkSetKind(AJoin *join, int32_t linkNumber, uint16_t kind);
// side 0/1; commit also makes them the committed options.
JOIN_API void JoinLinkSetSideOptions(AJoin *join, int32_t linkNumber, int32_t side, uint16_t options, int32_t commit);
// Moves a link to tables a and b (pairs dropped unless the same two
// tables). 0, or 1.
JOIN_API int32_t JoinLinkSetTables(AJoin *join, int32_t linkNumber, TableID a, TableID b);
// Drops cleared pairs and links left without pairs; the number of links removed.
JOIN_API int32_t CompactJoinLinks(AJoin *join);
JOIN_API int32_t JoinRemoveLink(AJoin *join, int32_t linkNumber); // 0, or 1 when missing
// AFieldEntry::flagWord bit of a field that takes part in a link.
enum : uint16_t { kFieldFlagLinked = 0x0020 };
// Gives the first table of each stored file (the high byte of a sharing
// table's aliasWord) the link marks of the same-named fields of the tables
// that share the file (marks are added, none taken away).
JOIN_API void JoinShareLinkMarks(AJoin *join);
// Nonzero when t1 and t2 are linked: the link, and its ends on t1 and t2.
JOIN_API int32_t JoinFindLinkEnds(AJoin *join, TableID t1, TableID t2, JoinLink **link, JoinLinkEnd **end1,
                                  JoinLinkEnd **end2);
// 1 when t lies on the path from u toward root.
JOIN_API int32_t JoinIsTableOnPath(AJoin *join, TableID root, TableID t, TableID u);
// Rebuilds the path table: 0, 1 when some table cannot be reached from
// table 1 (views need another main table), or -1000.
JOIN_API int32_t RebuildJoinPaths(AJoin *join);

// ---------------------------------------------------------------------------
// Field references after a change of the join; copies between joins.

// Maps a FieldID to the one that stands for it after a change (or in
// another join); kFieldNone (or 0) when there is none.
typedef FieldID (*JoinFieldMapper)(FieldID old, void *context);
// Rewrites every field reference of the code / key. 0, or -1 when one
// cannot be mapped (then nothing is changed).
JOIN_API int32_t RemapFormulaFields(uint8_t *code, JoinFieldMapper map, void *context);
JOIN_API int32_t RemapKeyFields(KeyExpression *key, JoinFieldMapper map, void *context);
// The field of `to` that stands for field of `from`: the table of the same
// name, the field of the same name (pseudo-table fields by name; an alias
// becomes an alias of the mapped field). kFieldNone when missing.
JOIN_API FieldID MapFieldIdByName(AJoin *from, AJoin *to, FieldID field);
// Copies the source's calculated fields (those whose names the target does
// not use and whose fields map) and its links (between tables the target
// does not link yet) through the mapper. The number copied, or -1 / -1000.
JOIN_API int32_t JoinCopyCalcFields(AJoin *target, AJoin *source, JoinFieldMapper map, void *context);
JOIN_API int32_t JoinCopyLinks(AJoin *target, AJoin *source, JoinFieldMapper map, void *context);

// ---------------------------------------------------------------------------
// Indexes.

// A new key expression reading the field as its driver numbers fields (the
// form XIndex evaluates); the caller owns it. Null for pseudo-table fields
// or unknown ones.
JOIN_API KeyExpression *JoinFieldKeyExpression(AJoin *join, FieldID field);
// Makes the index of a multi-part key over the fields (in the key record).
// With name non-null the index is created; 0 or a status.
JOIN_API int32_t CreateIndexOnFields(AJoin *join, TableID table, JoinKeyRecord *keyRecord, const FieldID *fields,
                                     int32_t count, const char *name);
// Makes the index each link end needs on its first field (the end's index
// word). 0, or the first failure's status.
JOIN_API int32_t CreateJoinIndexes(AJoin *join);
// Marks the fields the driver reports as key fields (kFieldOptIndexed).
JOIN_API void JoinRefreshIndexMarks(AJoin *join, TableID table);
