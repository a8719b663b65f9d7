// "ODBC.DLL", the ODBC driver manager, as its callers bind it at run time:
// LoadLibraryA("ODBC.DLL") and GetProcAddress by the entry's name (or by its
// ordinal, the function's SQL_API_ number).
//
// Types, constants and prototypes are those of the published ODBC 2
// reference in its 64-bit form: every length and indicator that ODBC 2 gave
// as a 32-bit SDWORD is an SQLLEN (or SQLULEN), 8 bytes wide, because the
// driver manager behind the module writes 8 bytes there. A caller that
// passes the address of a 4-byte word as an indicator gets it overrun.
// Handles are the driver manager's pointers, kept in pointer-wide slots.
#pragma once

#include <cstdint>

typedef unsigned char SQLCHAR;
typedef int16_t SQLSMALLINT;
typedef uint16_t SQLUSMALLINT;
typedef int32_t SQLINTEGER;
typedef uint32_t SQLUINTEGER;
typedef int64_t SQLLEN;   // lengths and indicators
typedef uint64_t SQLULEN; // column sizes
typedef void *SQLPOINTER;
typedef SQLSMALLINT SQLRETURN;
typedef void *SQLHENV;
typedef void *SQLHDBC;
typedef void *SQLHSTMT;
typedef void *SQLHWND; // no window is ever asked for: SQL_DRIVER_NOPROMPT

// Return codes.
#define SQL_SUCCESS 0
#define SQL_SUCCESS_WITH_INFO 1
#define SQL_NO_DATA_FOUND 100
#define SQL_ERROR (-1)
#define SQL_INVALID_HANDLE (-2)

// Lengths and indicators.
#define SQL_NTS (-3)
#define SQL_NULL_DATA (-1)
#define SQL_SQLSTATE_SIZE 5
#define SQL_MAX_MESSAGE_LENGTH 512

#define SQL_NULL_HENV 0
#define SQL_NULL_HDBC 0
#define SQL_NULL_HSTMT 0

// SQLFreeStmt options.
#define SQL_CLOSE 0
#define SQL_DROP 1
#define SQL_UNBIND 2
#define SQL_RESET_PARAMS 3

// SQLDataSources directions.
#define SQL_FETCH_NEXT 1
#define SQL_FETCH_FIRST 2

// SQLDriverConnect completion.
#define SQL_DRIVER_NOPROMPT 0

// SQLGetInfo types.
#define SQL_MAX_COLUMN_NAME_LEN 30
#define SQL_DRIVER_ODBC_VER 77
#define SQL_MAX_STATEMENT_LEN 105

// SQL data types.
#define SQL_ALL_TYPES 0
#define SQL_CHAR 1
#define SQL_NUMERIC 2
#define SQL_DECIMAL 3
#define SQL_INTEGER 4
#define SQL_SMALLINT 5
#define SQL_FLOAT 6
#define SQL_REAL 7
#define SQL_DOUBLE 8
#define SQL_DATE 9
#define SQL_TIME 10
#define SQL_TIMESTAMP 11
#define SQL_VARCHAR 12
#define SQL_LONGVARCHAR (-1)
#define SQL_BINARY (-2)
#define SQL_VARBINARY (-3)
#define SQL_LONGVARBINARY (-4)
#define SQL_BIGINT (-5)
#define SQL_TINYINT (-6)
#define SQL_BIT (-7)

// C data types.
#define SQL_C_CHAR 1
#define SQL_C_LONG 4
#define SQL_C_SHORT 5
#define SQL_C_FLOAT 7
#define SQL_C_DOUBLE 8
#define SQL_C_DATE 9
#define SQL_C_TIME 10
#define SQL_C_TIMESTAMP 11
#define SQL_C_BINARY (-2)
#define SQL_C_TINYINT (-6)
#define SQL_C_BIT (-7)
#define SQL_C_DEFAULT 99

// The receive areas of SQL_C_DATE, SQL_C_TIME and SQL_C_TIMESTAMP.
typedef struct tagDATE_STRUCT {
    SQLSMALLINT year;
    SQLUSMALLINT month;
    SQLUSMALLINT day;
} DATE_STRUCT;

typedef struct tagTIME_STRUCT {
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
} TIME_STRUCT;

typedef struct tagTIMESTAMP_STRUCT {
    SQLSMALLINT year;
    SQLUSMALLINT month;
    SQLUSMALLINT day;
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
    SQLUINTEGER fraction; // billionths of a second
} TIMESTAMP_STRUCT;

// The entries of "ODBC.DLL", as pointer types for GetProcAddress.
typedef SQLRETURN (*SQLALLOCENVPROC)(SQLHENV *environment);
typedef SQLRETURN (*SQLALLOCCONNECTPROC)(SQLHENV environment, SQLHDBC *connection);
typedef SQLRETURN (*SQLCONNECTPROC)(SQLHDBC connection, SQLCHAR *dataSource, SQLSMALLINT dataSourceLength,
                                    SQLCHAR *user, SQLSMALLINT userLength, SQLCHAR *password,
                                    SQLSMALLINT passwordLength);
typedef SQLRETURN (*SQLDRIVERCONNECTPROC)(SQLHDBC connection, SQLHWND window, SQLCHAR *in, SQLSMALLINT inLength,
                                          SQLCHAR *out, SQLSMALLINT outSize, SQLSMALLINT *outLength,
                                          SQLUSMALLINT completion);
typedef SQLRETURN (*SQLDATASOURCESPROC)(SQLHENV environment, SQLUSMALLINT direction, SQLCHAR *name,
                                        SQLSMALLINT nameSize, SQLSMALLINT *nameLength, SQLCHAR *description,
                                        SQLSMALLINT descriptionSize, SQLSMALLINT *descriptionLength);
typedef SQLRETURN (*SQLTABLESPROC)(SQLHSTMT statement, SQLCHAR *qualifier, SQLSMALLINT qualifierLength, SQLCHAR *owner,
                                   SQLSMALLINT ownerLength, SQLCHAR *table, SQLSMALLINT tableLength, SQLCHAR *tableType,
                                   SQLSMALLINT tableTypeLength);
typedef SQLRETURN (*SQLCOLUMNSPROC)(SQLHSTMT statement, SQLCHAR *qualifier, SQLSMALLINT qualifierLength, SQLCHAR *owner,
                                    SQLSMALLINT ownerLength, SQLCHAR *table, SQLSMALLINT tableLength, SQLCHAR *column,
                                    SQLSMALLINT columnLength);
typedef SQLRETURN (*SQLGETTYPEINFOPROC)(SQLHSTMT statement, SQLSMALLINT sqlType);
typedef SQLRETURN (*SQLGETINFOPROC)(SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT valueSize,
                                    SQLSMALLINT *valueLength);
typedef SQLRETURN (*SQLALLOCSTMTPROC)(SQLHDBC connection, SQLHSTMT *statement);
typedef SQLRETURN (*SQLPREPAREPROC)(SQLHSTMT statement, SQLCHAR *text, SQLINTEGER textLength);
typedef SQLRETURN (*SQLSETPARAMPROC)(SQLHSTMT statement, SQLUSMALLINT parameter, SQLSMALLINT cType, SQLSMALLINT sqlType,
                                     SQLULEN precision, SQLSMALLINT scale, SQLPOINTER value, SQLLEN *indicator);
typedef SQLRETURN (*SQLEXECUTEPROC)(SQLHSTMT statement);
typedef SQLRETURN (*SQLBINDCOLPROC)(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                                    SQLLEN targetSize, SQLLEN *indicator);
typedef SQLRETURN (*SQLFETCHPROC)(SQLHSTMT statement);
typedef SQLRETURN (*SQLFREESTMTPROC)(SQLHSTMT statement, SQLUSMALLINT option);
typedef SQLRETURN (*SQLERRORPROC)(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR *state,
                                  SQLINTEGER *nativeError, SQLCHAR *message, SQLSMALLINT messageSize,
                                  SQLSMALLINT *messageLength);
typedef SQLRETURN (*SQLDISCONNECTPROC)(SQLHDBC connection);
typedef SQLRETURN (*SQLFREECONNECTPROC)(SQLHDBC connection);
typedef SQLRETURN (*SQLFREEENVPROC)(SQLHENV environment);
