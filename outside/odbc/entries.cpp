// The entries of "ODBC.DLL": unixODBC's driver manager functions as they
// stand, numbered by their SQL_API_ function ids. Their prototypes here are
// unixODBC's own (64-bit lengths), which include/odbc/odbc.h declares for the
// callers.
#include <sql.h>
#include <sqlext.h>

#include "outside/odbc/odbc_entries.h"

namespace odbcshim {

#define ODBC_ENTRY(id, name)                                                                                           \
    { id, #name, reinterpret_cast<void *>(&::name) }

const Entry kOdbcEntries[] = {
    ODBC_ENTRY(SQL_API_SQLALLOCCONNECT, SQLAllocConnect),
    ODBC_ENTRY(SQL_API_SQLALLOCENV, SQLAllocEnv),
    ODBC_ENTRY(SQL_API_SQLALLOCSTMT, SQLAllocStmt),
    ODBC_ENTRY(SQL_API_SQLBINDCOL, SQLBindCol),
    ODBC_ENTRY(SQL_API_SQLCONNECT, SQLConnect),
    ODBC_ENTRY(SQL_API_SQLDISCONNECT, SQLDisconnect),
    ODBC_ENTRY(SQL_API_SQLERROR, SQLError),
    ODBC_ENTRY(SQL_API_SQLEXECUTE, SQLExecute),
    ODBC_ENTRY(SQL_API_SQLFETCH, SQLFetch),
    ODBC_ENTRY(SQL_API_SQLFREECONNECT, SQLFreeConnect),
    ODBC_ENTRY(SQL_API_SQLFREEENV, SQLFreeEnv),
    ODBC_ENTRY(SQL_API_SQLFREESTMT, SQLFreeStmt),
    ODBC_ENTRY(SQL_API_SQLPREPARE, SQLPrepare),
    ODBC_ENTRY(SQL_API_SQLSETPARAM, SQLSetParam),
    ODBC_ENTRY(SQL_API_SQLCOLUMNS, SQLColumns),
    ODBC_ENTRY(SQL_API_SQLDRIVERCONNECT, SQLDriverConnect),
    ODBC_ENTRY(SQL_API_SQLGETINFO, SQLGetInfo),
    ODBC_ENTRY(SQL_API_SQLGETTYPEINFO, SQLGetTypeInfo),
    ODBC_ENTRY(SQL_API_SQLTABLES, SQLTables),
    ODBC_ENTRY(SQL_API_SQLDATASOURCES, SQLDataSources),
};

const size_t kOdbcEntryCount = sizeof kOdbcEntries / sizeof kOdbcEntries[0];

} // namespace odbcshim
