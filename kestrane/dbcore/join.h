// The join module: the database structure of a document (its tables, their
// fields, the links between tables, calculated, variable and alias fields)
// and the lookups every layer makes on it.
//
// One set of sources is compiled twice: into the data-access library, where
// the join record is the query context of finds and SQL result sets, and into
// the main program, where it is the document's join. Both copies lay the
// records out the same way, so a join made by the program passes unchanged
// to the library. Seven operations are built differently per copy (creating
// and freeing a join, setting up and closing one table, record buffers,
// index building and the text of a variable's value); they live in
// join_libops.cpp for the library and in the program's own file for it.
//
// The records below are in-memory records with native pointers: nothing here
// is a stored layout (the document file has its own coders).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dataobj_types.h"
#include "kstrexpr.h"
#include "platform/base/api.h"

// In the program's copy the join functions stay inside the program; in the
// data-access library they are exported, so that its extension modules and
// tests can build query contexts.
#ifdef KST_JOIN_HOST_BUILD
#define JOIN_API extern "C"
#else
#define JOIN_API KST_API
#endif

struct KeyExpression; // kstrexpr_key.h

typedef uint32_t FieldID; // table number in the high 16 bits, 1-based field number in the low 16
typedef uint16_t TableID; // 1..255 real tables; the pseudo-tables below

enum : TableID {
    kTableCalc = 0x7FFF,   // calculated and summary fields
    kTableVars = 0x7FFE,   // variable fields
    kTableAlias = 0x7FFD,  // aliases: mapped onto real fields through the alias list
    kTableAllPseudo = 0x7F00, // lookups: "start with table 1" / every pseudo-table
    kTableNone = 0xAAAA,
    kJoinMaxTables = 255,
};
constexpr FieldID kFieldNone = 0xAAAAAAAAu;

constexpr TableID FieldTable(FieldID id) { return static_cast<TableID>(id >> 16); }
constexpr uint16_t FieldNumber(FieldID id) { return static_cast<uint16_t>(id & 0xFFFF); }
constexpr FieldID MakeFieldID(TableID table, uint16_t number) {
    return (static_cast<uint32_t>(table) << 16) | number;
}
constexpr bool IsPseudoTable(TableID t) { return t == kTableCalc || t == kTableVars || t == kTableAlias; }

// Status codes of the join module's name checks and resolution.
enum : int32_t {
    kJoinNameNotFound = -2,     // field not found, ambiguous, or outside the default table
    kJoinNoSuchTable = -3,      // a table name was given and no table has it
    kJoinNameEmpty = -5011,
    kJoinNameTooLong = -5012,
    kJoinNameUnclosed = -5013,
    kJoinNameBadChar = -5014,
    kJoinIndexNoKey = 0x8001,   // JoinCreateIndex: no key could be made (positive)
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
    uint8_t *code;       // ExprCode
    uint32_t codeLength;
};

// One field of a table: a copy of the driver's descriptor (its first word is
// the value type) and the join's own part.
struct AFieldEntry {
    FieldDescriptor desc;
    uint32_t valueSize;          // XFieldSize of the descriptor
    int32_t driverFieldNumber;   // the field's number in the driver's list, from 0
    KeyExpression *key;          // key expression kept for the field (link key), or null
    CompiledExpressionRecord *calc; // calculated fields and aliases
    FieldID aliasTarget;         // aliases: the real field
    uint32_t options;
    uint16_t flagWord;
    uint8_t flagByte;
    uint8_t caseSensitive;       // calculated fields: the formula compares text with case
};

// One table of a join. Pseudo-tables have no driver table (pseudo set).
struct ATableDescriptor {
    char path[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    TableID id;
    bool pseudo;                 // 0x7FFF / 0x7FFE: no driver table
    TableHandle *handle;         // null when none
    int32_t driverIndex;
    uint16_t driverKind;
    void *connection;
    void *connection2;           // stays null for work tables (kind 16)
    int32_t value1, value2;      // passed through from the set-up
    int32_t tableKind;
    bool readOnly;
    uint8_t flagByte;            // 0x80 read-only, 0x40 open flags 1/2
    AFieldEntry *fields;         // fieldRoom entries, fieldCount used
    uint16_t fieldCount;
    uint16_t fieldRoom;
    int32_t recordCount;         // -1: not counted
    uint32_t recordIdSize1;      // record-ID size + 1
    uint32_t recordSize;
    uint32_t totalSize;
    uint8_t *buffer;             // working record buffer (RecordBuffer)
    uint8_t *buffer2;            // second buffer of recordSize bytes
    KeyExpression *keys[2];
    void *blocks[3];             // sub-allocated blocks released with the descriptor
};

// An alias entry: the real field it stands for.
struct JoinAliasEntry {
    FieldID realField;
    uint32_t owner;
    uint8_t context[6];
    CompiledExpressionRecord *definition; // the code reading the real field
};

// One end of a link: its table, its field, an optional key expression of its
// own and the index word naming the index of the end's link field (0: none).
struct JoinLinkEnd {
    TableID table;
    FieldID field;
    KeyExpression *key;
    uint32_t index;
};
struct JoinLink {
    JoinLink *next;
    JoinLinkEnd ends[2];
    uint16_t kind;  // 1 plain; 2/3 left outer preserving the first/second table
    uint16_t flags;
};

enum : uint8_t { kJoinTemporaryTables = 0x02 };

struct AJoin {
    char name[MAX_PATH + 1];
    uint16_t subHeap;
    bool ownsHeap;               // the heap was made for the join
    uint16_t createdWord;        // 1 at creation
    uint8_t flagByte;            // kJoinTemporaryTables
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
    uint16_t pathCount;          // the table count the path table was built for
    uint16_t *paths;             // pathCount x pathCount next-hop table
    void *blocks[2];
    uint8_t changed;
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
// The seven operations each copy builds in its own way.

JOIN_API AJoin *JoinCreate(const char *name, uint16_t subHeap);
JOIN_API int32_t JoinFree(AJoin *join, int32_t disposeHeap);
// openInfo: word 0 flags (bit 0 read-only; bits 1, 2 mark 0x40), word 1 the
// table kind. options bit 2: do not count the records. 1 / 0.
JOIN_API int32_t JoinSetupTable(AJoin *join, TableID table, const char *path, TableHandle *handle,
                                int32_t driverIndex, void *connection, int32_t value1, int32_t value2,
                                const uint32_t *openInfo, uint32_t options);
JOIN_API int32_t CloseTableDescriptor(ATableDescriptor *table);
JOIN_API int32_t JoinAllocRecordBuffers(ATableDescriptor *table);
// keyRecord: a key expression, its size and the index output word.
struct JoinKeyRecord {
    KeyExpression *key;
    int32_t keySize;
    uint32_t indexOut;
};
JOIN_API int32_t JoinCreateIndex(AJoin *join, TableID table, JoinKeyRecord *keyRecord, FieldID field,
                                 int32_t option1, int32_t option2);
// valueRecord: byte 0 flags (0x80 null), the value from byte 1.
JOIN_API int32_t GetFieldValueAsText(AJoin *join, FieldID field, uint8_t *valueRecord, uint32_t room,
                                     int32_t type);

// ---------------------------------------------------------------------------
// Tables and lookups.

JOIN_API ATableDescriptor *JoinGetTable(AJoin *join, TableID table);
JOIN_API uint16_t JoinGetTableCount(const AJoin *join);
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

// ---------------------------------------------------------------------------
// Calculated fields, aliases and variables.

// Compiles text against the join (the table given is the default). On
// success *out holds a new record owned by the caller until it is handed to
// JoinAddCalculatedField. Returns 0 or the compiler's status.
JOIN_API int32_t JoinCompileExpression(AJoin *join, const char *text, TableID table, int32_t options,
                                       CompiledExpressionRecord **out);
JOIN_API void FreeCompiledExpression(CompiledExpressionRecord *record);
// The join takes the record on success; FieldID 0x7FFF0000 + n, or 0.
JOIN_API FieldID JoinAddCalculatedField(AJoin *join, const char *name, CompiledExpressionRecord *record,
                                        int32_t flag1, int32_t flag2);
JOIN_API FieldID JoinAddAlias(AJoin *join, FieldID realField, uint32_t owner, const uint8_t *context6);
// A variable field of the given type (0 number, 1 text, 2 date, 3 time, 5
// true/false) named name; its FieldID or 0.
JOIN_API FieldID JoinAddVariableField(AJoin *join, const char *name, uint32_t type);
// Stores a variable's value in the 0x7FFE working buffer (null: blank). 0 / -1.
JOIN_API int32_t SetVariableFieldValue(AJoin *join, FieldID field, const void *value);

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
