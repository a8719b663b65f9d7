// The SQL parser's state and entry points (the grammar is still to come:
// every statement is refused for now).
#include "dataobj_sqlparse.h"

KST_API int32_t SqlIsKeyword(const char *) { return 0; }
KST_API int32_t SqlParseBegin(const char *, int32_t) { return SQL_ERR_NOMEM; }
KST_API int32_t SqlAddTable(const char *, const char *, const char *) { return SQL_ERR_SEMANTIC; }
KST_API int32_t SqlParse(void) { return 1; }
KST_API int32_t SqlParseError(void) { return SQL_ERR_SEMANTIC; }
KST_API ParsedStatement *SqlParsedStatement(void) { return nullptr; }
KST_API const SqlTableList *SqlTables(void) { return nullptr; }
KST_API const SqlColumnRef *SqlColumnRefAt(uint32_t) { return nullptr; }
KST_API uint32_t SqlColumnRefCount(void) { return 0; }
KST_API int32_t SqlSetTableName(uint32_t, const char *) { return SQL_ERR_SEMANTIC; }
KST_API int32_t SqlParseEnd(void) { return 0; }
