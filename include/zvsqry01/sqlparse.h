// ZVSQRY01: the SQL dialect and its parser.
//
// The library reads SELECT statements of a small SQL dialect (with the ODBC
// escape clauses {fn ...}, {d '...'}, {t '...'} and their "--(* ... *)--"
// form) itself, to open a statement as a result table, to turn it into a
// find over a query context, and to find the file behind one of its tables.
//
// One parse at a time, per process, from one thread:
//   SqlParseBegin(text, mode)   clears the parse state, makes the statement
//   [SqlAddTable(...)]          tables known before the parse (finds)
//   SqlParse()                  0 accepted, 1 refused (syntax, stack overflow)
//   SqlParseError()             the error word: test it first, whatever
//                               SqlParse returned (a refused parse with an
//                               error word of 0 is reported as -2002)
//   SqlParsedStatement(), SqlTables(), SqlColumnRefAt()   the results
//   SqlParseEnd()               releases everything the parse made
// Everything the accessors return lives until SqlParseEnd, except what the
// caller takes out of the ParsedStatement (see there).
//
// Field references in the compiled code stay unresolved: each is opcode 21,
// a type byte 0, the 32-bit index of its SqlColumnRef (SqlColumnRefAt) where
// a bound reference holds its FieldID, and a 16-bit size 0 (8 bytes). The
// caller binds them (exprFindFld) before the code is evaluated. The code
// has no leading case byte: the evaluator and the key expressions take it
// as it is, exprCheckCode wants one (25) put in front.
#pragma once

#include <cstdint>

#include "kstrexpr/key.h"
#include "platform/base/api.h"

// ---------------------------------------------------------------------------
// Tokens of the dialect (the lexer's codes).
enum SqlToken : int32_t {
    SQL_TOKEN_END = 0,       // the terminating NUL
    SQL_TOKEN_ERROR = 256,   // the error token of the parser's recovery
    SQL_TOKEN_IDENT = 257,   // a name, or any text between double quotes
    SQL_TOKEN_DECIMAL = 258, // digits with a point, or a point and digits
    SQL_TOKEN_INTEGER = 259, // digits only
    SQL_TOKEN_REAL = 260,    // a number with an exponent (no rule takes it)
    SQL_TOKEN_STRING = 261,  // text between single quotes
    SQL_TOKEN_AND = 262,     // keywords 262 to 277, in this order
    SQL_TOKEN_ASC,
    SQL_TOKEN_BETWEEN,
    SQL_TOKEN_BY,
    SQL_TOKEN_CONST,
    SQL_TOKEN_DESC,
    SQL_TOKEN_FROM,
    SQL_TOKEN_IN,
    SQL_TOKEN_IS,
    SQL_TOKEN_LIKE,
    SQL_TOKEN_NOT,
    SQL_TOKEN_NULL,
    SQL_TOKEN_OR,
    SQL_TOKEN_ORDER,
    SQL_TOKEN_SELECT,
    SQL_TOKEN_WHERE = 277,
    SQL_TOKEN_NOT_EQUAL = 278,     // <>
    SQL_TOKEN_GREATER_EQUAL = 279, // >=
    SQL_TOKEN_LESS_EQUAL = 280,    // <=
    // Any other character is a token of its own code.
};

// Error words a parse leaves (the last one set wins; the parse goes on).
#define SQL_ERR_NOMEM (-1000)     // memory short
#define SQL_ERR_CODESPACE (-2000) // no room for a function call's code
#define SQL_ERR_ARGCOUNT (-2001)  // wrong number of arguments to an ODBC function
#define SQL_ERR_SEMANTIC (-2002)  // bad name, escape, date, time or text constant; refused table
#define SQL_ERR_NOFUNC (-2008)    // function name not among the ODBC functions
#define SQL_ERR_OPEN_STRING 33010 // a single-quoted text not closed
#define SQL_ERR_OPEN_NAME 33011   // a double-quoted name not closed

// Parse modes.
#define SQL_MODE_OPEN 0 // a statement opened as a result table, or a table name looked up
// A statement turned into a find: its FROM tables must be ones given with
// SqlAddTable before the parse.
#define SQL_MODE_FIND 1

// The parser's state stack holds at most this many states; deeper nesting
// refuses the statement.
#define SQL_MAX_PARSE_DEPTH 150

// ---------------------------------------------------------------------------
// Results.

// SqlColumnRef.kind
#define SQL_COLUMN_SORT_NUMBER 0 // ORDER BY n: `number` holds n
#define SQL_COLUMN_FIELD 1       // a column by name
#define SQL_COLUMN_ALL 2         // "*" or "table.*"

// SqlColumnRef.table, when not an index into the table list
#define SQL_TABLE_SORT_NUMBER 0x8001 // a sort column number
#define SQL_TABLE_UNQUALIFIED 0x8002 // a column named without a table
#define SQL_TABLE_ALL 0x8003         // all columns of all tables

// A column a statement names.
struct SqlColumnRef {
    const char *name; // the column's name (kind 1); null for kinds 0 and 2
    uint32_t number;  // kind 0: the column number (fraction cut off)
    uint16_t kind;    // SQL_COLUMN_*
    uint16_t table;   // index into the table list, or SQL_TABLE_*
};

// SqlTableRef.kind
#define SQL_TABLE_QUALIFIER 1 // known only from a column qualifier so far
#define SQL_TABLE_FROM 2      // named in FROM, or given with SqlAddTable

struct SqlTableRef {
    const char *owner; // null when absent
    const char *name;
    const char *alias; // null when absent
    uint16_t kind;     // SQL_TABLE_QUALIFIER or SQL_TABLE_FROM
};

// The statement's tables: qualifier references point into it by index, so
// an entry keeps its place once made.
struct SqlTableList {
    uint16_t count;
    uint16_t capacity;
    SqlTableRef *entries;
};

// First and last character offset of a stretch of the statement text.
struct SqlSpan {
    uint32_t first;
    uint32_t last;
};

// What one accepted parse gives. The two key expressions belong to the
// parse: SqlParseEnd deletes whatever these two members hold at that moment
// (exprDelS). A caller that edits one (exprInsPartS may move the block)
// stores the new pointer back here; a caller that keeps one sets the member
// to null before SqlParseEnd.
struct ParsedStatement {
    // One part per select item (code ending with 0, direction 1). "*" alone
    // is one part: a reference of kind SQL_COLUMN_ALL, table SQL_TABLE_ALL.
    // Each part's value type and size are placeholders (number, 8) until the
    // caller types the code.
    KeyExpression *selectList;
    // Source text of each select item (itemCount entries, in part order;
    // first = last = 0 for "*" alone): the caller names columns after it.
    const SqlSpan *itemSpans;
    uint32_t itemCount;
    // The WHERE condition's code, ending with its 0 (whereLength bytes with
    // the 0); null and 0 without a WHERE clause. The caller may bind it in
    // place.
    uint8_t *where;
    uint16_t whereLength;
    // The ORDER BY parts (code ending with 0; direction 1 ascending, 0
    // descending; type and size placeholders as above); null without ORDER BY.
    KeyExpression *orderBy;
    uint16_t word; // set to 0
};

// ---------------------------------------------------------------------------
// Entry points.

// 1 when word is one of the sixteen keywords (without regard to case), else 0.
KST_API int32_t SqlIsKeyword(const char *word);

// Clears the parse state (releasing what a previous parse left), keeps a copy
// of the NUL-terminated text and the mode (SQL_MODE_*). 0, or -1000 when
// memory is short (nothing is left allocated); -2002 for a null text or a
// mode other than 0 or 1.
KST_API int32_t SqlParseBegin(const char *text, int32_t mode);

// Before SqlParse: enters a FROM table (kind 2) into the table list. owner
// and alias may be null or empty. The entry's index, or -1000 (memory short),
// -2002 (no parse begun, SqlParse already run, a null or empty name, or the
// list full).
KST_API int32_t SqlAddTable(const char *owner, const char *name, const char *alias);

// Runs the parser over the text: 0 accepted, 1 refused (syntax error, or
// nesting beyond SQL_MAX_PARSE_DEPTH); 1 without a parse begun, and for a
// second call on the same text.
KST_API int32_t SqlParse(void);

// The error word: 0 or one of the SQL_ERR_* values.
KST_API int32_t SqlParseError(void);

// The statement, table list and column references of the current parse;
// null (0) without a parse begun.
KST_API ParsedStatement *SqlParsedStatement(void);
KST_API const SqlTableList *SqlTables(void);
KST_API const SqlColumnRef *SqlColumnRefAt(uint32_t index); // null when out of range
KST_API uint32_t SqlColumnRefCount(void);

// Replaces the name of table entry index by a copy of name (a caller that
// opened the table and knows it by another name). 0, -1000, or -2002 for an
// index outside the list or a null or empty name.
KST_API int32_t SqlSetTableName(uint32_t index, const char *name);

// Deletes the statement's key expressions and every other one the parse
// made, and releases the parse's memory. Safe to call more than once.
KST_API int32_t SqlParseEnd(void);
