// The objects behind the script classes: ZSData (ResultSet), ZSQuery (Query)
// and ZSConn (Connection).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dbmotr01.h"
#include "dbmotr01/result_set_access.h"
#include "sql_parameters.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/xapi.h"

namespace dbmotr {

class ZSQuery;

// A Connection: a data source of the data-access library, logged in when it
// is a server's.
class ZSConn : public ZSBase {
  public:
    ZSConn() = default;
    // Over a driver and a connection record (or none): the private exchange.
    ZSConn(int32_t driver, ConnectionRecord *record);
    ~ZSConn() override;

    void DoMethod(uint32_t id, uint16_t count, ZsValue *args) override;
    void DoGetProperty(int32_t id, ZsValue *value) override;
    void DoSetProperty(int32_t id, ZsValue *value) override;

    bool ConnectTo(uint16_t count, ZsValue *args);
    bool DoDisconnect();
    void ListDataSources(ZsValue *result);
    void ListTables(uint16_t count, ZsValue *args);
    void ListFields(uint16_t count, ZsValue *args);
    bool Transactions(int32_t option);
    bool IsConnected() const { return dbIndex >= 0; }

    enum AutoCommitState : int8_t { NotSetYet = -1, SetToFalse = 0, SetToTrue = 1 };

    ConnectionRecord *pConnect = nullptr;
    int32_t dbIndex = -1;
    std::string UserId, Password, DataSourceName, ConnectString;
    int32_t DisconnectTimeOut = 0;
    bool Exclusive = false, SilentMode = false;
    AutoCommitState AutoCommitFlag = NotSetYet;
};

// A Query: an SQL statement or a table name, and the Connection it runs on.
class ZSQuery : public ZSBase {
  public:
    ZSQuery();
    ZSQuery(int32_t mode, const char *text, ZSConn *connection);
    ~ZSQuery() override;

    void DoMethod(uint32_t id, uint16_t count, ZsValue *args) override;
    void DoGetProperty(int32_t id, ZsValue *value) override;
    void DoSetProperty(int32_t id, ZsValue *value) override;

    bool Execute();
    void DoClearQuery();
    void DoCreateParamInfo(const std::string &text);
    void SetConnection(ZSConn *connection);

    ZSConn *pConnection = nullptr;
    std::string SQL;
    int32_t Mode = 0; // 0 SQL statement, 1 table name
};

// What a column is read as: the script type and the native description a
// value is converted to.
struct PrefInfo {
    uint16_t expectedType = 0;
    FieldDescriptor info{};
};

// The cached memo of one column of the current row.
struct MemoInfo {
    bool read = false;
    bool changed = false;
    bool hasText = false; // false: an empty memo (no text)
    std::string text;
    std::array<uint8_t, 16> checkSum{};
};

// A ResultSet: an open result of a Query, its current row and the row's
// changes.
class ZSData : public ZSBase {
  public:
    ZSData();
    ~ZSData() override;

    void DoMethod(uint32_t id, uint16_t count, ZsValue *args) override;
    void DoGetProperty(int32_t id, ZsValue *value) override;
    void DoSetProperty(int32_t id, ZsValue *value) override;

    // Opening, reading, moving (resultset.cpp).
    bool Execute();
    bool NumColumns(ZsValue *result);
    bool NumRows(ZsValue *result);
    bool FirstRow();
    bool LastRow();
    bool NextRow();
    bool PreviousRow();
    void GetValue(uint16_t count, ZsValue *args);
    bool Close();
    bool Options(int32_t option);
    void FieldID(uint16_t count, ZsValue *args);
    void FieldName(uint16_t count, ZsValue *args);
    void FieldNativeDataType(uint16_t count, ZsValue *args);
    void FieldExpectedDataType(uint16_t count, ZsValue *args);
    void FieldSize(uint16_t count, ZsValue *args);
    void SetCurrentRow(int32_t row);
    int32_t GetColumnId(const ZsValue &value) const;
    // The column named by the first argument (1 on), or 0 with the invalid
    // column error set.
    int32_t ColumnArgument(uint16_t count, ZsValue *args);
    // A move needs rows: false with the error set when there are none; else
    // a row not written yet is dropped first.
    bool StartMove();
    // To the first or the last row; by one row forward or back.
    bool MoveToEnd(bool last);
    bool MoveOne(bool forward);
    // False with the error set when no table is open.
    bool HasTable();
    // Counts the rows when their number is not known yet.
    void CountRows();
    int32_t InitResultSet();
    void ClearResultSet();
    int32_t EXE_Backdoor(uint16_t count, ZsValue *args);

    // Changes, memos, parameters (resultset_rows.cpp).
    bool SetValue(uint16_t count, ZsValue *args);
    bool AddRow();
    bool DeleteRow();
    bool UpdateRow();
    void GetParameterName(uint16_t count, ZsValue *args);
    void GetParameter(uint16_t count, ZsValue *args);
    bool SetParameter(uint16_t count, ZsValue *args);
    std::string GetSQLStatement() const;
    void CreateParamInfo(const std::string &text);
    void ClearQuery();
    uint32_t GetParamId(const ZsValue &value) const;
    int32_t ReadMemoValue(int32_t column);
    int32_t CompareMemoCheckSums(bool store);
    int32_t WriteMemoValues();
    void ClearMemoValues();
    int32_t StartRowModify();
    int32_t FlushRow(bool commit);

    // The query bound to the object (a reference held), or none.
    void BindQuery(ZSQuery *query);

    // Record buffers: the row-state byte and the position (record id) behind it.
    uint8_t &RowState(std::vector<uint8_t> &row) { return row[RecordBufferStateOffset(numCols)]; }
    uint8_t *Position(std::vector<uint8_t> &row) { return RecordBufferRecordId(row.data(), numCols); }
    void EmptyRow(std::vector<uint8_t> &row);
    // Makes the row read into extraRow current (uncommitted changes dropped).
    void TakeExtraRow();
    // A move from a row not written yet starts from the last stored row:
    // the new row is dropped first.
    void DropNewRow();
    bool ReadSetsEnd(int32_t status, int32_t found) const;
    const FieldDescriptor &Column(int32_t column) const { return colInfo[column - 1]; }

    bool isReadOnly() const { return flags & 0x01; }
    bool isDataAvail() const { return flags & 0x02; }
    bool isBeginOfData() const { return flags & 0x04; }
    bool isEndOfData() const { return flags & 0x08; }
    bool curRowIsModified() const { return flags & 0x20; }
    void SetFlag(uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }

    ZSData *pNextRS = nullptr;
    ZSQuery *pQuery = nullptr;
    TableHandle *hDB = nullptr;
    OpenOptions extInfo{};
    uint32_t dbIndex = 0;
    ConnectionRecord *pConnect = nullptr;
    std::string lpSQL;
    int32_t Mode = 1;
    uint32_t numCols = 0;
    FieldDescriptor *colInfo = nullptr;
    std::vector<PrefInfo> prefColInfo;
    int32_t numRows = 0;
    int32_t curRowNum = 0;
    uint32_t rowIdSize = 0;
    uint32_t maxRowSize = 0;
    std::vector<uint8_t> curRow, origRow, extraRow;
    std::vector<MemoInfo> memoValues;
    SqlParameters parameters;
    uint8_t flags = 0;
};

// Flag bits of ZSData::flags.
enum : uint8_t {
    kFlagReadOnly = 0x01,
    kFlagDataAvail = 0x02,
    kFlagBeginOfData = 0x04,
    kFlagEndOfData = 0x08,
    kFlagRowLocked = 0x10,
    kFlagRowModified = 0x20,
    kFlagOverrideNextUpdate = 0x40,
    kFlagOptimisticLocking = 0x80,
};
// Row states of a record buffer.
enum : uint8_t { kRowRead = 1, kRowNone = 2, kRowNew = 3 };
// The data-access library's end of a table.
constexpr int32_t kEndOfTable = -1013;
// A call the driver does not offer.
constexpr int32_t kNotSupported = -3001;

// Native type to script type, and script type to native description.
uint16_t ExpectedTypeOf(uint32_t fieldType);
bool NativeDescriptionOf(uint16_t scriptType, FieldDescriptor *out);

// Method ids.
enum : uint32_t {
    kRsNew = ZS_METHOD_FLAG | 0x100,
    kRsExecute = ZS_METHOD_FLAG | 0x101,
    kRsNumColumns = ZS_METHOD_FLAG | 0x102,
    kRsNumRows = ZS_METHOD_FLAG | 0x103,
    kRsFirstRow = ZS_METHOD_FLAG | 0x104,
    kRsLastRow = ZS_METHOD_FLAG | 0x105,
    kRsNextRow = ZS_METHOD_FLAG | 0x106,
    kRsPrevRow = ZS_METHOD_FLAG | 0x107,
    kRsGetValue = ZS_METHOD_FLAG | 0x10B,
    kRsSetValue = ZS_METHOD_FLAG | 0x10C,
    kRsAddRow = ZS_METHOD_FLAG | 0x10D,
    kRsDeleteRow = ZS_METHOD_FLAG | 0x10E,
    kRsUpdateRow = ZS_METHOD_FLAG | 0x10F,
    kRsClose = ZS_METHOD_FLAG | 0x110,
    kRsOptions = ZS_METHOD_FLAG | 0x112,
    kRsFieldID = ZS_METHOD_FLAG | 0x113,
    kRsFieldName = ZS_METHOD_FLAG | 0x115,
    kRsFieldNativeDataType = ZS_METHOD_FLAG | 0x116,
    kRsFieldExpectedDataType = ZS_METHOD_FLAG | 0x117,
    kRsFieldSize = ZS_METHOD_FLAG | 0x118,
    kRsGetError = ZS_METHOD_FLAG | 0x119,
    kRsGetErrorMessage = ZS_METHOD_FLAG | 0x11A,
    kRsGetExtendedErrorMessage = ZS_METHOD_FLAG | 0x11B,
    kRsGetParameterName = ZS_METHOD_FLAG | 0x11C,
    kRsGetParameter = ZS_METHOD_FLAG | 0x11D,
    kRsSetParameter = ZS_METHOD_FLAG | 0x11E,
    kRsNumParameters = ZS_METHOD_FLAG | 0x11F,

    kQyNew = ZS_METHOD_FLAG | 0x200,
    kQyGetError = ZS_METHOD_FLAG | 0x205,
    kQyGetErrorMessage = ZS_METHOD_FLAG | 0x206,
    kQyGetExtendedErrorMessage = ZS_METHOD_FLAG | 0x207,
    kQyExecute = ZS_METHOD_FLAG | 0x208,

    kCnNew = ZS_METHOD_FLAG | 0x300,
    kCnConnectTo = ZS_METHOD_FLAG | 0x301,
    kCnDisconnect = ZS_METHOD_FLAG | 0x302,
    kCnListDataSources = ZS_METHOD_FLAG | 0x304,
    kCnListTables = ZS_METHOD_FLAG | 0x305,
    kCnListFields = ZS_METHOD_FLAG | 0x306,
    kCnGetError = ZS_METHOD_FLAG | 0x30A,
    kCnGetErrorMessage = ZS_METHOD_FLAG | 0x30B,
    kCnGetExtendedErrorMessage = ZS_METHOD_FLAG | 0x30C,
    kCnTransactions = ZS_METHOD_FLAG | 0x30D,
};
// Property ids.
enum : int32_t {
    kRsQuery = 0x100,
    kRsCurrentRow = 0x101,
    kRsIsReadOnly = 0x104,
    kRsIsBeginOfData = 0x107,
    kRsIsEndOfData = 0x108,
    kRsIsResultSetAvailable = 0x109,
    kQySQL = 0x200,
    kQyTableName = 0x201,
    kQyConnection = 0x203,
    kCnUserId = 0x300,
    kCnPassword = 0x301,
    kCnDataSourceName = 0x302,
    kCnIsConnected = 0x305,
    kCnAutoCommit = 0x308,
};

// The object of a cell when it is one of class classId, else null.
ZSBase *ObjectOf(const ZsValue &v, uint16_t classId);

} // namespace dbmotr
