// ResultSet: opening and closing, moving through rows, reading values and
// column information, the properties and the private exchange with the
// program.
#include <cmath>
#include <cstring>

#include "classes.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/lstr.h"
#include "zvsqry01/services.h"
#include "zvsqry01/sql.h"

namespace dbmotr {

namespace {

// The table flag that asks for a table opened by its name.
constexpr uint32_t kOpenByName = 0x8;
// Drivers whose binary columns flagged as long text are read as memos.
constexpr uint32_t kDriverLongTextA = 17, kDriverLongTextB = 18;
constexpr int32_t kLongTextFlag = 0x20000;
// The table property that tells a table opened for a document.
constexpr int32_t kPropertyDocumentTable = 14;
constexpr int kTextTargetWidth = 255;
constexpr size_t kValueBuffer = 1024;

ValueDesc DescOf(const FieldDescriptor &f) { return ValueDesc{static_cast<int32_t>(f.type), f.width, f.decimals}; }

// The location, category and table of a name on a server source; false when
// a part does not fit.
bool SplitName(int32_t driver, const std::string &name, std::string *category, std::string *table) {
    const size_t size = name.size() + MAX_PATH + 1;
    std::vector<char> spare(size), location(size), tbl(size);
    if (opsav_ParsePath(driver, name.c_str(), spare.data(), location.data(), tbl.data(), uint32_t(size)) != 0)
        return false;
    *category = location.data();
    *table = tbl.data();
    return true;
}

// Opens a table by its name: on a server source (record set) through its
// category, else on the driver directly.
int32_t OpenByName(ConnectionRecord *record, int32_t driver, const std::string &name, TableHandle **table,
                   OpenOptions *options) {
    options->word[0] |= kOpenByName;
    if (!record)
        return XOpenTable(driver, nullptr, name.c_str(), table, options);
    std::string category, tableName;
    if (!SplitName(record->driver, name, &category, &tableName))
        return static_cast<int32_t>(kErrExecuteOpen);
    if (!category.empty())
        XOpenCategory(record->driver, record->login, 1, category.c_str());
    return XOpenTable(record->driver, record->login, tableName.c_str(), table, options);
}

} // namespace

uint16_t ExpectedTypeOf(uint32_t fieldType) {
    switch (fieldType) {
    case kFieldNumber:
        return ZS_TYPE_DOUBLE;
    case kFieldDate:
    case kFieldTime:
        return ZS_TYPE_DATE;
    case kFieldBool:
        return ZS_TYPE_BOOLEAN;
    default:
        return ZS_TYPE_STRING;
    }
}

bool NativeDescriptionOf(uint16_t scriptType, FieldDescriptor *out) {
    *out = FieldDescriptor{};
    switch (scriptType) {
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_LONG:
    case ZS_TYPE_SINGLE:
    case ZS_TYPE_DOUBLE:
        out->type = kFieldNumber;
        out->decimals = -1;
        return true;
    case ZS_TYPE_DATE:
        out->type = kFieldDate;
        return true;
    case ZS_TYPE_STRING:
        out->type = kFieldText;
        out->width = kTextTargetWidth;
        return true;
    case ZS_TYPE_BOOLEAN:
        out->type = kFieldBool;
        return true;
    default:
        return false;
    }
}

ZSData::ZSData() {
    pNextRS = State().pRSList;
    State().pRSList = this;
    ClearResultSet();
}

ZSData::~ZSData() {
    for (ZSData **p = &State().pRSList; *p; p = &(*p)->pNextRS) {
        if (*p == this) {
            *p = pNextRS;
            break;
        }
    }
    ClearResultSet();
    if (pQuery)
        pQuery->DropRef();
}

void ZSData::BindQuery(ZSQuery *query) {
    if (query)
        query->AddRef();
    if (pQuery)
        pQuery->DropRef();
    pQuery = query;
    ClearQuery();
    if (pQuery && !pQuery->SQL.empty())
        CreateParamInfo(pQuery->SQL);
}

void ZSData::EmptyRow(std::vector<uint8_t> &row) {
    std::fill(row.begin(), row.end(), 0);
    DataBuffInit(static_cast<int32_t>(numCols), rowIdSize, row.data());
    RowState(row) = kRowNone;
}

void ZSData::DropNewRow() {
    if (!curRow.empty() && RowState(curRow) == kRowNew)
        FlushRow(false);
}

void ZSData::TakeExtraRow() {
    FlushRow(false);
    curRow = extraRow;
    RowState(curRow) = kRowRead;
}

bool ZSData::Execute() {
    lastError = kNoError;
    if (!pQuery) {
        Fail(kErrNoQuery);
        return false;
    }
    ZSConn *conn = pQuery->pConnection;
    if (!conn) {
        Fail(kErrNoConnection);
        return false;
    }
    if (!conn->pConnect && conn->dbIndex < 0) {
        Fail(kErrNotConnected);
        return false;
    }
    ClearResultSet();
    pConnect = conn->pConnect;
    Mode = pQuery->Mode;
    dbIndex = static_cast<uint32_t>(pConnect ? pConnect->driver : conn->dbIndex);
    int32_t status = 0;
    lpSQL = GetSQLStatement();
    if (Mode == 1) {
        status = OpenByName(pConnect, conn->dbIndex, lpSQL, &hDB, &extInfo);
    } else {
        status = SQLOpen(pConnect, static_cast<int32_t>(dbIndex), lpSQL.c_str(), &hDB, &extInfo);
    }
    if (status != 0 || !hDB) {
        if (hDB)
            XCloseTable(hDB);
        hDB = nullptr;
        extInfo = OpenOptions{};
        pConnect = nullptr;
        dbIndex = 0;
        Mode = 1;
        lpSQL.clear();
        Fail(kErrExecuteOpen);
        return false;
    }
    InitResultSet();
    return true;
}

int32_t ZSData::InitResultSet() {
    if (pConnect)
        UseConnection(pConnect);
    int32_t count = 0;
    XFieldList(hDB, &count, &colInfo);
    const uint32_t driverId = extInfo.word[1];
    if (driverId == kDriverLongTextA || driverId == kDriverLongTextB) {
        std::vector<FieldDescriptor> changed(1);
        changed.clear();
        for (int32_t i = 0; i < count && colInfo; ++i) {
            if (colInfo[i].type == kFieldMemo2 && (colInfo[i].flags & kLongTextFlag)) {
                changed.push_back(colInfo[i]);
                changed.back().type = kFieldMemo;
            }
        }
        if (!changed.empty()) {
            XAlterTable(&hDB, static_cast<int32_t>(changed.size()), changed.data());
            XFieldList(hDB, &count, &colInfo);
        }
    }
    numCols = colInfo && count > 0 ? static_cast<uint32_t>(count) : 0;
    prefColInfo.assign(numCols, PrefInfo{});
    for (uint32_t i = 0; i < numCols; ++i)
        prefColInfo[i] = PrefInfo{ExpectedTypeOf(colInfo[i].type), colInfo[i]};
    SetFlag(kFlagReadOnly, extInfo.word[0] & 1);
    if (XRecordCount(hDB, &numRows, 0) != 0)
        numRows = -1;
    XRecIdSize(hDB, &rowIdSize);
    XRecordSize(hDB, &maxRowSize);
    maxRowSize = std::max(maxRowSize, DataBuffRecSize(hDB));
    maxRowSize = std::max(maxRowSize, RecordBufferHeaderSize(numCols, rowIdSize));
    curRow.assign(maxRowSize, 0);
    origRow.assign(maxRowSize, 0);
    extraRow.assign(maxRowSize, 0);
    memoValues.assign(numCols, MemoInfo{});
    int32_t found = 1;
    if (numRows != 0 && XReadFirst(hDB, 0, &found, maxRowSize, curRow.data()) == 0 && found > 0) {
        flags = uint8_t((flags | kFlagDataAvail | kFlagBeginOfData) & ~kFlagEndOfData);
        curRowNum = 1;
        RowState(curRow) = kRowRead;
    } else {
        flags = uint8_t((flags & ~kFlagDataAvail) | kFlagBeginOfData | kFlagEndOfData);
        curRowNum = 0;
        numRows = 0;
        EmptyRow(curRow);
    }
    return 0;
}

void ZSData::ClearResultSet() {
    lastError = kNoError;
    if (hDB) {
        XCloseTable(hDB);
        if (pConnect)
            UnuseConnection(pConnect);
    }
    lpSQL.clear();
    prefColInfo.clear();
    curRow.clear();
    origRow.clear();
    extraRow.clear();
    ClearMemoValues();
    memoValues.clear();
    hDB = nullptr;
    extInfo = OpenOptions{};
    dbIndex = 0;
    pConnect = nullptr;
    colInfo = nullptr;
    numCols = 0;
    numRows = 0;
    curRowNum = 0;
    rowIdSize = 0;
    maxRowSize = 0;
    Mode = 1;
    flags &= kFlagOverrideNextUpdate | kFlagOptimisticLocking;
}

bool ZSData::Close() {
    ClearResultSet();
    return true;
}

bool ZSData::HasTable() {
    lastError = kNoError;
    if (!hDB)
        Fail(kErrNoDataAvailable);
    return hDB != nullptr;
}

bool ZSData::NumColumns(ZsValue *result) {
    if (!HasTable())
        return false;
    SetInteger(result, static_cast<int16_t>(numCols));
    return true;
}

bool ZSData::NumRows(ZsValue *result) {
    if (!HasTable())
        return false;
    CountRows();
    SetLong(result, numRows);
    return true;
}

bool ZSData::StartMove() {
    lastError = kNoError;
    if (!isDataAvail()) {
        Fail(kErrNoDataAvailable);
        return false;
    }
    DropNewRow();
    return true;
}

void ZSData::CountRows() {
    if (numRows == -1 && XRecordCount(hDB, &numRows, 1) != 0)
        numRows = -1;
}

bool ZSData::FirstRow() { return MoveToEnd(false); }

bool ZSData::LastRow() { return MoveToEnd(true); }

bool ZSData::MoveToEnd(bool last) {
    if (!StartMove())
        return false;
    if (last)
        CountRows();
    const int32_t target = last ? numRows : 1;
    int32_t status = 0;
    if (curRowNum != target) {
        int32_t found = 1;
        status = (last ? XReadLast : XReadFirst)(hDB, 0, &found, maxRowSize, extraRow.data());
        if (status == 0 && found > 0) {
            TakeExtraRow();
            curRowNum = target;
        }
    }
    if (curRowNum == target) {
        SetFlag(kFlagBeginOfData, !last);
        SetFlag(kFlagEndOfData, last);
        status = 0;
    }
    return status == 0;
}

bool ZSData::NextRow() { return MoveOne(true); }

bool ZSData::PreviousRow() { return MoveOne(false); }

bool ZSData::MoveOne(bool forward) {
    if (!StartMove())
        return false;
    const bool atEnd = curRowNum == (forward ? numRows : 1);
    if (!atEnd) {
        int32_t found = 1;
        const int32_t status =
            (forward ? XReadNext : XReadPrev)(hDB, 0, nullptr, Position(curRow), &found, maxRowSize, extraRow.data());
        if (status == 0 && found > 0) {
            TakeExtraRow();
            curRowNum += forward ? 1 : -1;
            SetFlag(kFlagBeginOfData, false);
            SetFlag(kFlagEndOfData, false);
            return true;
        }
        // A failed read other than running off the end leaves the position.
        if (status != 0 && status != kEndOfTable)
            return false;
    }
    // Off the end: the row stays, the end reached is flagged, and moving
    // forward the number of rows is known now.
    if (forward)
        numRows = curRowNum;
    SetFlag(kFlagBeginOfData, !forward);
    SetFlag(kFlagEndOfData, forward);
    return false;
}

void ZSData::SetCurrentRow(int32_t row) {
    if (!StartMove())
        return;
    if (row == curRowNum)
        return;
    int32_t delta = row - curRowNum;
    int32_t found = 1;
    int32_t status =
        XRelativeRead(hDB, 0, 0, reinterpret_cast<DrvArg>(Position(curRow)), reinterpret_cast<DrvArg>(&delta), &found,
                      DrvArg(maxRowSize), reinterpret_cast<DrvArg>(extraRow.data()));
    if (status == kNotSupported) {
        // A driver without relative reads: step row by row from the current one.
        const int32_t want = row - curRowNum;
        std::vector<uint8_t> at = curRow;
        int32_t moved = 0;
        status = 0;
        found = 1;
        while (moved != want && status == 0 && found > 0) {
            found = 1;
            uint8_t *pos = RecordBufferRecordId(at.data(), numCols);
            status = (want > 0 ? XReadNext : XReadPrev)(hDB, 0, nullptr, pos, &found, maxRowSize, extraRow.data());
            if (status == 0 && found > 0) {
                moved += want > 0 ? 1 : -1;
                at = extraRow;
            }
        }
        delta = moved;
        if (moved == want)
            found = 1;
    }
    if (status != 0 || curRowNum + delta != row || found <= 0) {
        DBRaiseError(kErrBadRowNumber);
        return;
    }
    TakeExtraRow();
    curRowNum += delta;
    SetFlag(kFlagBeginOfData, curRowNum == 1);
    if (isEndOfData())
        SetFlag(kFlagEndOfData, false);
    else if (curRowNum == numRows)
        SetFlag(kFlagEndOfData, true);
}

int32_t ZSData::ColumnArgument(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    const int32_t column = GetColumnId(Arg(count, args, 1));
    if (column == 0)
        Fail(kErrInvalidColumn);
    return column;
}

int32_t ZSData::GetColumnId(const ZsValue &value) const {
    int32_t column = 0;
    switch (BaseType(value)) {
    case ZS_TYPE_INTEGER:
        column = static_cast<uint16_t>(value.value.integer);
        break;
    case ZS_TYPE_LONG:
        column = static_cast<uint16_t>(value.value.long_value & 0xFFFF);
        break;
    case ZS_TYPE_STRING: {
        const std::string name = TextOf(value);
        for (uint32_t i = 0; i < numCols; ++i) {
            if (lstrcmpiA(colInfo[i].name, name.c_str()) == 0)
                return static_cast<int32_t>(i + 1);
        }
        return 0;
    }
    default:
        return 0;
    }
    return column >= 1 && static_cast<uint32_t>(column) <= numCols ? column : 0;
}

void ZSData::GetValue(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    ZsValue *result = &args[0];
    if (curRowNum == 0) {
        Fail(kErrNoDataAvailable);
        return;
    }
    const int32_t column = ColumnArgument(count, args);
    if (column == 0)
        return;
    const FieldDescriptor &col = Column(column);
    const PrefInfo &pref = prefColInfo[column - 1];
    if (col.type == kFieldMemo2) {
        Fail(kErrPicture);
        return;
    }
    ValueDesc source = DescOf(col);
    const void *value = nullptr;
    if (col.type == kFieldMemo) {
        if (ReadMemoValue(column) != 0) {
            Fail(kErrReadMemo);
            return;
        }
        const MemoInfo &memo = memoValues[column - 1];
        if (pref.expectedType == ZS_TYPE_STRING) {
            SetText(result, memo.hasText ? memo.text : std::string());
            return;
        }
        source = ValueDesc{kFieldText, kTextTargetWidth, -1};
        value = memo.text.c_str();
    } else {
        value = DataBuffGetValuePtr(&col, curRow.data());
        if (!value)
            return; // no value: the script sees an empty one
    }
    std::vector<uint8_t> target(std::max<size_t>(kValueBuffer, size_t(pref.info.width) + 2), 0);
    const ValueDesc wanted = DescOf(pref.info);
    int32_t error = 0;
    if (ConvertVal(&source, 0, value, &wanted, &error, target.data()) != 0) {
        Fail(kErrGetValueConvert);
        return;
    }
    if (error)
        return;
    double number = 0;
    if (pref.info.type == kFieldNumber)
        std::memcpy(&number, target.data(), sizeof number);
    ZsInstance *in = State().api;
    switch (pref.expectedType) {
    case ZS_TYPE_INTEGER:
        SetInteger(result, static_cast<int16_t>(static_cast<int64_t>(std::trunc(number))));
        break;
    case ZS_TYPE_LONG:
        SetLong(result, static_cast<int32_t>(static_cast<int64_t>(std::trunc(number))));
        break;
    case ZS_TYPE_SINGLE:
        ZsValueClear(result);
        result->type = ZS_TYPE_SINGLE;
        result->value.single = static_cast<float>(number);
        break;
    case ZS_TYPE_DOUBLE:
        ZsValueClear(result);
        result->type = ZS_TYPE_DOUBLE;
        result->value.number = number;
        break;
    case ZS_TYPE_DATE: {
        if (!in)
            break;
        if (col.type == kFieldTime) {
            uint32_t time = 0, h = 0, m = 0, sec = 0, hundredths = 0;
            std::memcpy(&time, value, sizeof time);
            convTime(time, &h, &m, &sec, &hundredths);
            const ZsxTimeTerms terms{int16_t(h), int16_t(m), int16_t(sec)};
            in->api->TimeSerial(in, &terms, result);
            break;
        }
        uint32_t date = 0, y = 0, mo = 0, d = 0;
        std::memcpy(&date, target.data(), sizeof date);
        if (date == 0) {
            SetInteger(result, 0);
            break;
        }
        convDate(date, &y, &mo, &d);
        const ZsxDateTerms terms{int16_t(y), int16_t(mo), int16_t(d)};
        in->api->DateSerial(in, &terms, result);
        break;
    }
    case ZS_TYPE_STRING:
        SetText(result, reinterpret_cast<const char *>(target.data()));
        break;
    case ZS_TYPE_BOOLEAN: {
        uint16_t truth = 0;
        std::memcpy(&truth, target.data(), sizeof truth);
        ZsValueClear(result);
        result->type = ZS_TYPE_BOOLEAN;
        result->value.integer = truth ? -1 : 0;
        break;
    }
    default:
        break;
    }
}

void ZSData::FieldID(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    ZsValue name = Arg(count, args, 1);
    SetInteger(&args[0], BaseType(name) == ZS_TYPE_STRING ? static_cast<int16_t>(GetColumnId(name)) : int16_t(0));
}

void ZSData::FieldName(uint16_t count, ZsValue *args) {
    const int32_t column = ColumnArgument(count, args);
    if (column == 0)
        return;
    SetText(&args[0], Column(column).name);
}

void ZSData::FieldNativeDataType(uint16_t count, ZsValue *args) {
    const int32_t column = ColumnArgument(count, args);
    if (column == 0)
        return;
    SetInteger(&args[0], static_cast<int16_t>(Column(column).type));
}

void ZSData::FieldSize(uint16_t count, ZsValue *args) {
    const int32_t column = ColumnArgument(count, args);
    if (column == 0)
        return;
    const FieldDescriptor &col = Column(column);
    SetLong(&args[0], col.type == kFieldText ? static_cast<int32_t>(XFieldSize(&col)) - 1 : -1);
}

void ZSData::FieldExpectedDataType(uint16_t count, ZsValue *args) {
    const int32_t column = ColumnArgument(count, args);
    if (column == 0)
        return;
    PrefInfo &pref = prefColInfo[column - 1];
    const ZsValue type = Arg(count, args, 2);
    if (!IsOmitted(type)) {
        const int32_t wanted = IntegerOf(type);
        FieldDescriptor native{};
        if (wanted == ZS_TYPE_NULL) {
            pref = PrefInfo{ExpectedTypeOf(Column(column).type), Column(column)};
        } else if (NativeDescriptionOf(static_cast<uint16_t>(wanted), &native)) {
            pref = PrefInfo{static_cast<uint16_t>(wanted), native};
        } else {
            return;
        }
    }
    SetInteger(&args[0], static_cast<int16_t>(pref.expectedType));
}

bool ZSData::Options(int32_t option) {
    constexpr int32_t kOptimistic = 101, kPessimistic = 102, kOverride = 103;
    switch (option) {
    case kOptimistic:
        SetFlag(kFlagOptimisticLocking, true);
        return true;
    case kPessimistic:
        SetFlag(kFlagOptimisticLocking, false);
        return true;
    case kOverride:
        SetFlag(kFlagOverrideNextUpdate, true);
        return true;
    default:
        return false;
    }
}

void ZSData::DoGetProperty(int32_t id, ZsValue *value) {
    switch (id) {
    case kRsQuery:
        if (pQuery)
            SetObject(value, pQuery, kClassQuery);
        break;
    case kRsCurrentRow:
        SetLong(value, curRowNum);
        break;
    case kRsIsReadOnly:
        SetBool(value, isReadOnly());
        break;
    case kRsIsResultSetAvailable:
        SetBool(value, isDataAvail());
        break;
    case kRsIsBeginOfData:
        SetBool(value, isBeginOfData());
        break;
    case kRsIsEndOfData:
        SetBool(value, isEndOfData());
        break;
    default:
        break;
    }
}

void ZSData::DoSetProperty(int32_t id, ZsValue *value) {
    const ZsValue v = Deref(value);
    if (id == kRsQuery) {
        BindQuery(static_cast<ZSQuery *>(ObjectOf(v, kClassQuery)));
    } else if (id == kRsCurrentRow) {
        SetCurrentRow(IntegerOf(v));
    }
}

void ZSData::DoMethod(uint32_t id, uint16_t count, ZsValue *args) {
    ZsValue *result = &args[0];
    // The parameter methods need a query.
    if ((id == kRsGetParameterName || id == kRsGetParameter || id == kRsSetParameter || id == kRsNumParameters) &&
        !pQuery) {
        lastError = kNoError;
        Fail(kErrNoQuery);
        if (id == kRsSetParameter)
            SetBool(result, false);
        return;
    }
    switch (id) {
    case kRsExecute:
        SetBool(result, Execute());
        break;
    case kRsNumColumns:
        NumColumns(result);
        break;
    case kRsNumRows:
        NumRows(result);
        break;
    case kRsFirstRow:
        SetBool(result, FirstRow());
        break;
    case kRsLastRow:
        SetBool(result, LastRow());
        break;
    case kRsNextRow:
        SetBool(result, NextRow());
        break;
    case kRsPrevRow:
        SetBool(result, PreviousRow());
        break;
    case kRsGetValue:
        GetValue(count, args);
        break;
    case kRsSetValue:
        SetBool(result, SetValue(count, args));
        break;
    case kRsAddRow:
        SetBool(result, AddRow());
        break;
    case kRsDeleteRow:
        SetBool(result, DeleteRow());
        break;
    case kRsUpdateRow:
        SetBool(result, UpdateRow());
        break;
    case kRsClose:
        SetBool(result, Close());
        break;
    case kRsOptions:
        SetBool(result, Options(IntegerOf(Arg(count, args, 1))));
        break;
    case kRsFieldID:
        FieldID(count, args);
        break;
    case kRsFieldName:
        FieldName(count, args);
        break;
    case kRsFieldNativeDataType:
        FieldNativeDataType(count, args);
        break;
    case kRsFieldExpectedDataType:
        FieldExpectedDataType(count, args);
        break;
    case kRsFieldSize:
        FieldSize(count, args);
        break;
    case kRsGetError:
        GetError(result);
        break;
    case kRsGetErrorMessage:
        GetErrorMessage(count, args);
        break;
    case kRsGetExtendedErrorMessage:
        GetExtendedErrorMessage(count, args);
        break;
    case kRsGetParameterName:
        GetParameterName(count, args);
        break;
    case kRsGetParameter:
        GetParameter(count, args);
        break;
    case kRsSetParameter:
        SetBool(result, SetParameter(count, args));
        break;
    case kRsNumParameters:
        SetInteger(result, static_cast<int16_t>(parameters.params.size()));
        break;
    case kResultSetPrivateAccess:
        SetInteger(result, static_cast<int16_t>(EXE_Backdoor(count, args)));
        break;
    default:
        break;
    }
}

int32_t ZSData::EXE_Backdoor(uint16_t count, ZsValue *args) {
    const ZsValue block = Arg(count, args, 1);
    if (BaseType(block) != (ZS_TYPE_OBJECT & 0x7F) || !block.value.object)
        return -1;
    auto *access = static_cast<ResultSetPrivateAccess *>(block.value.object);
    if (access->structSize < kResultSetAccessMinSize)
        return -1;
    if (access->action == kResultSetReadTable) {
        bool live = false;
        for (ZSData *p = State().pRSList; p; p = p->pNextRS)
            live = live || p == this;
        if (!live || !hDB)
            return -1;
        access->hDB = hDB;
        access->extInfo = extInfo;
        access->mode = Mode;
        access->lpSQL = lpSQL.c_str();
        access->dbIndex = dbIndex;
        access->pConnect = pConnect;
        access->structSize = kResultSetAccessSize;
        return 0;
    }
    if (access->action != kResultSetOpenTable)
        return -1;
    auto *conn = new ZSConn(static_cast<int32_t>(access->dbIndex), access->pConnect);
    auto *query = new ZSQuery(access->mode, access->lpSQL ? access->lpSQL : "", conn);
    BindQuery(query);
    ClearResultSet();
    Mode = query->Mode;
    lpSQL = GetSQLStatement();
    dbIndex = access->dbIndex;
    pConnect = access->pConnect;
    std::string name = lpSQL;
    int32_t driver = static_cast<int32_t>(dbIndex);
    ConnectionRecord *record = pConnect;
    int32_t documentTable = 0;
    if (!access->hDB || XGetTableProperty(access->hDB, kPropertyDocumentTable, &documentTable) != 0 ||
        documentTable == 0) {
        if (access->hDB) {
            const char *tableName = XTableName(access->hDB);
            name = tableName ? tableName : "";
            const uint32_t kind = access->extInfo.word[1];
            if (State().pDB)
                State().pDB->DBIdToIndex(&driver, kind);
            record = kind == kDriverKindWorkTable ? nullptr : access->pConnect;
        }
    }
    dbIndex = static_cast<uint32_t>(driver);
    pConnect = record;
    const int32_t status = OpenByName(record, driver, name, &hDB, &extInfo);
    if (status == 0 && hDB)
        InitResultSet();
    else
        hDB = nullptr;
    access->ClassHdl = kClassIds[kClassResultSet];
    access->structSize = kResultSetAccessSize;
    return status;
}

} // namespace dbmotr
