// ResultSet: changing values, adding, deleting and writing rows, the memo
// cache with its checksums, and the parameters of the query's SQL text.
#include <algorithm>
#include <cstring>

#include "classes.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"

namespace dbmotr {

namespace {

constexpr uint32_t kFirstMemoRoom = 16384;
constexpr int32_t kChangedByOther = -1;
constexpr int kNumberTextMax = 256;
constexpr size_t kBoolTextMax = 64;

bool IsMemoType(uint32_t type) { return type == kFieldMemo || type == kFieldMemo2; }

// A memo's checksum: its length and the driver's word, then a 64-bit hash of
// its text (FNV-1a), so that a memo another writer changed reads different.
// An empty memo sums to zeros, the sum kept for a row without one: a row
// whose memo is empty is not taken for one another writer changed.
std::array<uint8_t, 16> MemoCheckSum(const char *text, uint32_t length, uint32_t info) {
    std::array<uint8_t, 16> sum{};
    if (length == 0)
        return sum;
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t i = 0; i < length; ++i) {
        hash ^= static_cast<uint8_t>(text[i]);
        hash *= 1099511628211ull;
    }
    kst::StoreLE32(sum.data(), length);
    kst::StoreLE32(sum.data() + 4, info);
    kst::StoreLE32(sum.data() + 8, static_cast<uint32_t>(hash));
    kst::StoreLE32(sum.data() + 12, static_cast<uint32_t>(hash >> 32));
    return sum;
}

// The memo reference a row keeps for a column (0 when it has none).
uint32_t ReferenceOf(const FieldDescriptor &col, const void *row) {
    const void *value = DataBuffGetValuePtr(&col, row);
    if (!value || DataBuffValueSz(&col, value) < 4)
        return 0;
    return kst::LoadLE32(static_cast<const uint8_t *>(value));
}

} // namespace

// ---- Memos ----------------------------------------------------------------------------

int32_t ZSData::ReadMemoValue(int32_t column) {
    MemoInfo &memo = memoValues[column - 1];
    if (memo.read)
        return 0;
    if (extInfo.word[0] & 0x2)
        return -1;
    const FieldDescriptor &col = Column(column);
    if (!DataBuffGetValuePtr(&col, curRow.data())) {
        memo = MemoInfo{};
        memo.read = true;
        return 0;
    }
    uint32_t reference = ReferenceOf(col, curRow.data());
    const uint32_t first = reference;
    std::string block(kFirstMemoRoom, '\0');
    uint32_t room = kFirstMemoRoom, length = 0, info = 0;
    int32_t status = XReadMemo(hDB, Position(curRow), col.column, &reference, &room, block.data(), &length, &info);
    if (status == 0 && length > kFirstMemoRoom) {
        // A longer memo: the block grows to the length the driver reports.
        try {
            block.assign(length, '\0');
        } catch (const std::bad_alloc &) {
            return -1;
        }
        room = length;
        reference = first;
        status = XReadMemo(hDB, Position(curRow), col.column, &reference, &room, block.data(), &length, &info);
        if (status == 0 && length > room)
            return -1;
    }
    if (status != 0)
        return status;
    if (reference != first) {
        uint8_t value[4];
        kst::StoreLE32(value, reference);
        DataBuffSetValue(&col, curRow.data(), maxRowSize, reference ? value : nullptr);
    }
    block.resize(length);
    memo.read = true;
    memo.changed = false;
    memo.hasText = length > 0;
    memo.checkSum = MemoCheckSum(block.data(), length, info);
    memo.text = std::move(block);
    return 0;
}

int32_t ZSData::CompareMemoCheckSums(bool store) {
    if (memoValues.empty())
        return 1;
    int32_t same = 1;
    for (uint32_t i = 0; i < numCols; ++i) {
        const FieldDescriptor &col = colInfo[i];
        MemoInfo &memo = memoValues[i];
        if (!IsMemoType(col.type) || memo.changed)
            continue;
        // The memo the stored record names now, read by its record.
        uint32_t reference = 0, room = 0, length = 0, info = 0;
        std::array<uint8_t, 16> sum{};
        if (XReadMemo(hDB, Position(curRow), col.column, &reference, &room, nullptr, &length, &info) == 0) {
            std::string text(length, '\0');
            room = length;
            reference = 0;
            if (XReadMemo(hDB, Position(curRow), col.column, &reference, &room, text.data(), &length, &info) == 0)
                sum = MemoCheckSum(text.data(), std::min<uint32_t>(length, room), info);
        }
        if (store) {
            memo.checkSum = sum;
        } else if (sum != memo.checkSum) {
            memo.changed = true;
            same = 0;
        }
    }
    return same;
}

int32_t ZSData::WriteMemoValues() {
    for (uint32_t i = 0; i < numCols; ++i) {
        MemoInfo &memo = memoValues[i];
        if (!memo.changed)
            continue;
        const FieldDescriptor &col = colInfo[i];
        uint32_t reference = ReferenceOf(col, curRow.data());
        // The text without a terminating zero: the stored memo is the text itself.
        const std::string text = memo.hasText ? memo.text : std::string();
        const int32_t status =
            XWriteMemo(hDB, Position(curRow), col.column, &reference, text.c_str(), static_cast<uint32_t>(text.size()));
        if (status != 0)
            return status;
        memo.changed = false;
        uint8_t value[4];
        kst::StoreLE32(value, reference);
        DataBuffSetValue(&col, curRow.data(), maxRowSize, reference ? value : nullptr);
    }
    return 0;
}

void ZSData::ClearMemoValues() {
    for (MemoInfo &memo : memoValues)
        memo = MemoInfo{};
}

// ---- Row changes ---------------------------------------------------------------------

int32_t ZSData::StartRowModify() {
    for (uint32_t i = 0; i < numCols; ++i) {
        if (IsMemoType(colInfo[i].type) && !memoValues[i].read) {
            const int32_t status = ReadMemoValue(static_cast<int32_t>(i + 1));
            if (status != 0)
                return status;
        }
    }
    origRow = curRow;
    SetFlag(kFlagRowModified, true);
    return 0;
}

bool ZSData::SetValue(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    if (curRowNum == 0) {
        Fail(kErrNoDataAvailable);
        return false;
    }
    const int32_t column = GetColumnId(Arg(count, args, 1));
    if (column == 0) {
        Fail(kErrInvalidColumn);
        return false;
    }
    const FieldDescriptor &col = Column(column);
    if (col.type == kFieldMemo2) {
        Fail(kErrPicture);
        return false;
    }
    const ZsValue value = Arg(count, args, 2);
    const uint16_t type = BaseType(value);
    FieldDescriptor native{};
    if (IsOmitted(value) || !NativeDescriptionOf(type, &native))
        return false;
    ZsInstance *in = State().api;
    ValueDesc source{static_cast<int32_t>(native.type), native.width, native.decimals};
    double number = 0;
    uint32_t day = 0;
    uint16_t truth = 0;
    std::string text;
    const void *src = nullptr;
    switch (type) {
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_LONG:
    case ZS_TYPE_SINGLE:
    case ZS_TYPE_DOUBLE:
        number = type == ZS_TYPE_INTEGER  ? value.value.integer
                 : type == ZS_TYPE_LONG   ? value.value.long_value
                 : type == ZS_TYPE_SINGLE ? value.value.single
                                          : value.value.number;
        src = &number;
        break;
    case ZS_TYPE_DATE:
        if (!in)
            return false;
        if (col.type == kFieldTime) {
            ZsxTimeTerms t{};
            in->api->TimeSplit(in, &value, &t);
            day = toTime(uint32_t(t.hour), uint32_t(t.minute), uint32_t(t.second), 0);
            source.type = kFieldTime;
        } else {
            ZsxDateTerms d{};
            in->api->DateSplit(in, &value, &d);
            day = toDate(uint32_t(d.year), uint32_t(d.month), uint32_t(d.day));
        }
        src = &day;
        break;
    case ZS_TYPE_STRING:
        text = TextOf(value);
        source.size = static_cast<int32_t>(text.size());
        src = text.c_str();
        break;
    case ZS_TYPE_BOOLEAN:
        truth = value.value.integer != 0 ? 1 : 0;
        src = &truth;
        break;
    default:
        return false;
    }
    bool noValue = false;
    std::vector<uint8_t> converted;
    if (col.type == kFieldMemo && type == ZS_TYPE_STRING) {
        noValue = false;
    } else {
        converted.assign(std::max<size_t>(XFieldSize(&col), 8) + 2 + (col.type == kFieldMemo ? 1024 : 0), 0);
        int32_t error = 0;
        const ValueDesc target{static_cast<int32_t>(col.type == kFieldMemo ? kFieldText : col.type),
                               col.type == kFieldMemo ? 1023 : col.width, col.decimals};
        if (ConvertVal(&source, 0, src, &target, &error, converted.data()) != 0) {
            Fail(kErrSetConvert);
            return false;
        }
        noValue = error != 0;
        if (col.type == kFieldMemo)
            text = reinterpret_cast<const char *>(converted.data());
    }
    if (col.type == kFieldMemo) {
        if (ReadMemoValue(column) != 0)
            return false;
        MemoInfo &memo = memoValues[column - 1];
        const bool change = noValue ? memo.hasText : (!memo.hasText || memo.text != text);
        if (!change)
            return false;
        if (!curRowIsModified() && StartRowModify() != 0)
            return false;
        memo.hasText = !noValue && !text.empty();
        memo.text = noValue ? std::string() : text;
        memo.changed = true;
        return true;
    }
    const void *old = DataBuffGetValuePtr(&col, curRow.data());
    const bool change =
        noValue ? old != nullptr : (old == nullptr || DataBuffCmpValues(&col, converted.data(), old, 1) != 0);
    if (!change)
        return false;
    if (!curRowIsModified() && StartRowModify() != 0)
        return false;
    DataBuffSetValue(&col, curRow.data(), maxRowSize, noValue ? nullptr : converted.data());
    return true;
}

bool ZSData::AddRow() {
    lastError = kNoError;
    if (!hDB) {
        Fail(kErrNoDataAvailable);
        return false;
    }
    FlushRow(false);
    EmptyRow(curRow);
    RowState(curRow) = kRowNew;
    if (numRows == -1 && XRecordCount(hDB, &numRows, 1) != 0)
        numRows = -1;
    ++numRows;
    curRowNum = numRows;
    if (curRowNum > 1)
        SetFlag(kFlagBeginOfData, false);
    SetFlag(kFlagEndOfData, true);
    return true;
}

bool ZSData::UpdateRow() {
    const int32_t status = FlushRow(true);
    lastError = kNoError;
    if (status == 0)
        return true;
    Fail(kErrUpdate);
    return false;
}

int32_t ZSData::FlushRow(bool commit) {
    int32_t status = 0;
    if (commit && curRowIsModified()) {
        if (RowState(curRow) == kRowNew) {
            const bool memos =
                std::any_of(memoValues.begin(), memoValues.end(), [](const MemoInfo &m) { return m.changed; });
            status = XInsertRecord(hDB, curRow.data(), 0);
            if (status == 0) {
                RowState(curRow) = kRowRead;
                status = WriteMemoValues();
                // The new row keeps its memos' references only once it is
                // written with them.
                if (status == 0 && memos)
                    status = XModifyRecord(hDB, curRow.data(), 0);
                if (status == 0) {
                    CompareMemoCheckSums(true);
                    if (numRows != -1 && numRows > 1)
                        SetFlag(kFlagBeginOfData, false);
                    SetFlag(kFlagEndOfData, true);
                    SetFlag(kFlagDataAvail, true);
                } else {
                    // The memos failed: the inserted row goes again.
                    int32_t found = 1;
                    if (XReadRecord(hDB, &found, Position(curRow), maxRowSize, extraRow.data(), 1) == 0 && found > 0)
                        XDeleteRecord(hDB, 1, Position(extraRow));
                    std::memset(Position(curRow), 0, rowIdSize);
                    RowState(curRow) = kRowNew;
                }
            }
        } else {
            int32_t found = 1;
            status = XReadRecord(hDB, &found, Position(curRow), maxRowSize, extraRow.data(), 1);
            if (status != 0)
                return status;
            if (found <= 0)
                return 0;
            RowState(extraRow) = kRowRead;
            if (DataBuffCmpBuffs(hDB, extraRow.data(), origRow.data(), 1) != 0 || CompareMemoCheckSums(false) == 0)
                status = kChangedByOther;
            if (status == 0)
                status = WriteMemoValues();
            if (status == 0)
                status = XModifyRecord(hDB, curRow.data(), 0);
            if (status == 0)
                CompareMemoCheckSums(true);
            if (status != 0)
                XUnlockRecord(hDB);
        }
    } else if (!commit) {
        ClearMemoValues();
        if (!curRow.empty() && RowState(curRow) == kRowNew) {
            int32_t found = 1;
            if (XReadLast(hDB, 0, &found, maxRowSize, curRow.data()) == 0 && found > 0) {
                RowState(curRow) = kRowRead;
                --numRows;
                curRowNum = numRows;
            } else {
                // Nothing left to show: the table is empty again.
                EmptyRow(curRow);
                numRows = 0;
                curRowNum = 0;
            }
        }
    }
    if (status == 0)
        flags &= uint8_t(~(kFlagRowLocked | kFlagRowModified));
    return status;
}

bool ZSData::DeleteRow() {
    lastError = kNoError;
    if (!isDataAvail()) {
        Fail(kErrNoDataAvailable);
        return false;
    }
    if (numRows == 0) {
        Fail(kErrNoRows);
        return false;
    }
    if (RowState(curRow) == kRowNew) {
        FlushRow(false);
        return true;
    }
    std::vector<uint8_t> deleted = curRow;
    origRow = curRow;
    int moved = 0; // 1 NextRow, -1 PreviousRow
    if (NextRow())
        moved = 1;
    else if (PreviousRow())
        moved = -1;
    lastError = kNoError;
    int32_t found = 1;
    const int32_t read = XReadRecord(hDB, &found, Position(deleted), maxRowSize, extraRow.data(), 1);
    if (read != 0 || found <= 0) {
        curRow = deleted;
        return read == 0;
    }
    if (XDeleteRecord(hDB, 1, Position(extraRow)) != 0) {
        XUnlockRecord(hDB);
        curRow = deleted;
        return false;
    }
    if (numRows != -1)
        --numRows;
    if (moved == 0) {
        EmptyRow(curRow);
        curRowNum = 0;
        numRows = 0;
        flags = uint8_t((flags & ~kFlagDataAvail) | kFlagBeginOfData | kFlagEndOfData);
    } else if (moved == 1) {
        --curRowNum;
    } else {
        SetFlag(kFlagEndOfData, true);
    }
    return true;
}

// ---- Parameters ----------------------------------------------------------------------

void ZSData::ClearQuery() { parameters.Clear(); }

void ZSData::CreateParamInfo(const std::string &text) { parameters.Scan(text); }

std::string ZSData::GetSQLStatement() const {
    if (!pQuery)
        return std::string();
    if (pQuery->Mode != 0)
        return pQuery->SQL;
    return parameters.Substitute(pQuery->SQL);
}

uint32_t ZSData::GetParamId(const ZsValue &value) const {
    uint32_t id = 0;
    switch (BaseType(value)) {
    case ZS_TYPE_INTEGER:
        id = static_cast<uint16_t>(value.value.integer);
        break;
    case ZS_TYPE_LONG:
        id = static_cast<uint16_t>(value.value.long_value & 0xFFFF);
        break;
    case ZS_TYPE_SINGLE:
    case ZS_TYPE_DOUBLE: {
        const int32_t n = IntegerOf(value);
        id = n > 0 ? static_cast<uint32_t>(n) : 0;
        break;
    }
    case ZS_TYPE_STRING: {
        const std::string name = ParameterNameOf(TextOf(value));
        return name.empty() && TextOf(value).find('?') != std::string::npos ? 0 : parameters.Find(name);
    }
    default:
        return 0;
    }
    return id <= parameters.params.size() ? id : 0;
}

void ZSData::GetParameterName(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    const uint32_t id = GetParamId(Arg(count, args, 1));
    if (id == 0) {
        Fail(kErrInvalidParam);
        return;
    }
    SetText(&args[0], parameters.params[id - 1].name);
}

void ZSData::GetParameter(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    const uint32_t id = GetParamId(Arg(count, args, 1));
    if (id == 0) {
        Fail(kErrInvalidParam);
        return;
    }
    SetText(&args[0], parameters.params[id - 1].value);
}

bool ZSData::SetParameter(uint16_t count, ZsValue *args) {
    lastError = kNoError;
    const uint32_t id = GetParamId(Arg(count, args, 1));
    if (id == 0) {
        Fail(kErrInvalidParam);
        return false;
    }
    const ZsValue value = Arg(count, args, 2);
    std::string &slot = parameters.params[id - 1].value;
    switch (BaseType(value)) {
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_LONG:
    case ZS_TYPE_SINGLE:
    case ZS_TYPE_DOUBLE: {
        const uint16_t t = BaseType(value);
        const double n = t == ZS_TYPE_INTEGER  ? value.value.integer
                         : t == ZS_TYPE_LONG   ? value.value.long_value
                         : t == ZS_TYPE_SINGLE ? value.value.single
                                               : value.value.number;
        char out[kNumberTextMax + 1] = {};
        doubletoa(n, kNumberTextMax, out);
        slot = out;
        break;
    }
    case ZS_TYPE_BOOLEAN: {
        char out[kBoolTextMax] = {};
        booltoa(value.value.integer == -1 ? 1 : 0, out, int32_t(sizeof out));
        slot = out;
        break;
    }
    case ZS_TYPE_STRING:
        slot = TextOf(value);
        break;
    default:
        break;
    }
    return true;
}

} // namespace dbmotr
