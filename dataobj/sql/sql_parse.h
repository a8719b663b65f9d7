// The SQL parser's private side: the process-wide parse state, the lexer,
// and the helpers the grammar's actions share (private memory, the code
// buffer, table and column references).
//
// One parse at a time; the state is used from one thread and unguarded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dataobj/services/heap_pool.h"
#include "zvsqry01/sqlparse.h"

namespace dataobj::sql {

// A constant the lexer or an escape made.
enum ConstantType : uint16_t { kConstNumber = 0, kConstText = 1, kConstDate = 2, kConstTime = 3 };

struct Constant {
    double number = 0;          // kConstNumber
    const char *text = nullptr; // kConstText (private memory, NUL-terminated)
    uint32_t length = 0;        // kConstText: characters
    uint32_t value = 0;         // kConstDate: day number; kConstTime: hundredths
    uint16_t type = kConstNumber;
};

// One token and its place in the text.
struct Token {
    int32_t code = SQL_TOKEN_END;
    uint32_t first = 0;          // offset of its first character
    uint32_t last = 0;           // offset of its last character
    const char *ident = nullptr; // SQL_TOKEN_IDENT: the name (private memory)
    Constant constant;           // SQL_TOKEN_STRING, _DECIMAL, _INTEGER
};

// Up to three name parts, as written (first part first).
struct DottedName {
    const char *parts[3] = {};
    uint32_t count = 0;
};

struct ParseState {
    bool begun = false;         // SqlParseBegin succeeded
    bool parsed = false;        // SqlParse ran: the text is used up
    HeapPool *pool = nullptr;   // private memory, destroyed at the end of the parse
    const char *text = nullptr; // copy of the statement text
    uint32_t length = 0;
    uint32_t cursor = 0;
    int32_t error = 0;
    int32_t mode = SQL_MODE_OPEN;

    uint8_t *code = nullptr; // code buffer: every action appends here
    uint32_t codeUsed = 0;
    uint32_t codeCapacity = 0;
    bool codeFull = false; // the buffer could not grow: nothing more is emitted

    SqlTableList tables = {};
    uint16_t givenTables = 0; // entries the caller gave before the parse

    SqlColumnRef *columns = nullptr;
    uint32_t columnCount = 0;
    uint32_t columnCapacity = 0;

    SqlSpan *spans = nullptr; // source text of each select item
    uint32_t spanCapacity = 0;

    // Key expressions being built; moved into the statement when its rule
    // completes.
    KeyExpression *pendingSelect = nullptr;
    KeyExpression *pendingOrder = nullptr;

    ParsedStatement *statement = nullptr;
};

ParseState &State();

// Private memory (zero-filled); null sets the error word to -1000.
void *Alloc(size_t size);
// Grows *block (of `count` elements of `size`, capacity *capacity) to hold
// one more, by `step` elements; false (error word -1000) when it cannot.
bool Reserve(void **block, uint32_t count, uint32_t *capacity, uint32_t step, size_t size);
char *CopyText(const char *text, size_t length);
void SetError(int32_t error);

// The next token from the cursor.
void Lex(Token *token);

// Code buffer. Emit returns false once the buffer could not grow.
bool Emit(const void *bytes, uint32_t length);
bool EmitByte(uint8_t byte);
void EmitConstant(const Constant &c);
void EmitCall(uint16_t function, uint16_t argCount);
// A field reference to a new SqlColumnRef (returns false without memory).
bool EmitColumnRef(const SqlColumnRef &ref);

// Tables: the index of the entry a qualifier names (found or added), or -1
// on failure (error word set).
int32_t QualifierTable(const char *owner, const char *table);
// A FROM table enters the list (kind 2).
void EnterFromTable(const char *owner, const char *name, const char *alias);

// The grammar: runs over the whole text; 0 accepted, 1 refused.
int32_t RunParser();

} // namespace dataobj::sql
