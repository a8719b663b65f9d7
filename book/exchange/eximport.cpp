// The import of a table into a section: every row of the file's table
// becomes a new entry of the section. Columns are paired with the section's
// usable fields (in order, or by a saved mapping), each column is bound to a
// receive area once, and each fetched row is converted field by field into
// a new record. Fields the section type keeps itself are handed to it
// (events 5506 to 5508); it may look at each entry before it is written
// (5509).
//
// Imported values are outside bytes: a text that was cut at its column,
// holds a NUL, or is longer than its field stops the import with error 1;
// the entries written before it stay.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "book/exchange/exchange_private.h"
#include "vyiso32/vyiso32.h"

using namespace exchange;

namespace {

constexpr uint32_t kFieldTypeMask = 0xFF;
constexpr size_t kNumericExtra = 3; // sign, point and terminator of a numeric text
constexpr size_t kBitArea = 4;
constexpr int32_t kWholeValue = -1;
constexpr int32_t kOneValue = 1;
constexpr uint16_t kTimeOnlyYear = 1990;

struct Binding {
    Binding *previous, *next;
    uint32_t field;
    uint32_t fieldType; // the record store's (low byte); 6 for a handler field
    uint32_t listFlag;
    PODBC_COLUMNDESC column;
    Binding *sources; // several columns into this field: their bindings
    DATE_STRUCT date;
    TIME_STRUCT time;
    TIMESTAMP_STRUCT timestamp;
    GlobalBlock value;
    void *area;      // what SQLBindCol writes into
    SQLLEN areaSize; // its size, as SQLBindCol is told
    bool textual;    // the area receives a text with its terminator
    SQLLEN returned; // the length or indicator of the last fetch
    int16_t cType;   // always the driver's default
    PHANDLERFIELD handler;
    uint32_t maxLength; // the longest text the field takes (0: any)
};

struct ImportInfo {
    int32_t context;
    uint32_t bindingCount;
    PDRIVERTYPEINFO types;
    Binding *bindings;
    uint32_t handlerCount;
    PHANDLERFIELD handlers;
    PODBC_COLUMNDESC columns;
    uint32_t lastField;
};

bool IsText(int16_t sqlType) { return sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR; }
bool IsDateType(int16_t sqlType) { return sqlType == SQL_DATE || sqlType == SQL_TIME || sqlType == SQL_TIMESTAMP; }
// Columns whose values the driver gives as text by default: the character
// types and the exact numbers.
bool IsTextLike(int16_t sqlType) {
    return IsText(sqlType) || sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL || sqlType == SQL_BIGINT;
}

// The size of the driver's default C type of an SQL type (0: a text or bytes
// as long as the column).
size_t DefaultCSize(int16_t sqlType) {
    switch (sqlType) {
    case SQL_SMALLINT:
        return sizeof(SQLSMALLINT);
    case SQL_INTEGER:
    case SQL_REAL:
        return sizeof(SQLINTEGER);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return sizeof(double);
    case SQL_TINYINT:
    case SQL_BIT:
        return 1;
    default:
        return 0;
    }
}

// Makes the binding's receive area: the inline records for dates and
// times, else a zeroed global block at least as large as the default C
// type, with room for a text's terminator.
bool MakeArea(Binding *b) {
    const int16_t s = b->column->sqlType;
    const size_t precision = b->column->precision;
    b->cType = SQL_C_DEFAULT;
    b->textual = IsTextLike(s);
    switch (s) {
    case SQL_DATE:
        b->area = &b->date;
        b->areaSize = sizeof b->date;
        return true;
    case SQL_TIME:
        b->area = &b->time;
        b->areaSize = sizeof b->time;
        return true;
    case SQL_TIMESTAMP:
        b->area = &b->timestamp;
        b->areaSize = sizeof b->timestamp;
        return true;
    default:
        break;
    }
    size_t size = precision + 1;
    if (s == SQL_NUMERIC || s == SQL_DECIMAL)
        size = precision + kNumericExtra;
    else if (s == SQL_BIT)
        size = kBitArea;
    size = std::max(size, DefaultCSize(s));
    // One byte more than the driver is told of: a text always ends.
    if (!GlobalZero(size + 1, &b->value))
        return false;
    b->area = b->value.bytes;
    b->areaSize = static_cast<SQLLEN>(size);
    return true;
}

void FreeBinding(Binding *b) {
    GlobalRelease(&b->value);
    LocalRelease(b);
}

int32_t CloseBindings(Binding **list) {
    while (*list) {
        Binding *b = *list;
        while (b->sources) {
            Binding *s = b->sources;
            if (!ListUnlink(reinterpret_cast<Link **>(&b->sources), AsLink(s)))
                return 0;
            FreeBinding(s);
        }
        if (!ListUnlink(reinterpret_cast<Link **>(list), AsLink(b)))
            return 0;
        FreeBinding(b);
    }
    return 1;
}

// Pairs a column with a field. The first column of a field is bound
// itself; a second turns the field's binding into the head of a list of
// its columns' bindings, each bound on its own.
Binding *AddColumnBinding(ImportInfo *info, PODBC_COLUMNDESC column, uint32_t fieldType, uint32_t listFlag,
                          uint32_t field, uint32_t maxLength) {
    Binding *existing = info->bindings;
    while (existing && existing->field != field)
        existing = existing->next;
    auto *b = static_cast<Binding *>(LocalZero(sizeof(Binding)));
    if (!b)
        return nullptr;
    b->field = field;
    b->fieldType = fieldType;
    b->listFlag = listFlag;
    b->column = column;
    b->maxLength = maxLength;
    if (!MakeArea(b)) {
        FreeBinding(b);
        return nullptr;
    }
    if (!existing) {
        Binding *after = info->bindings;
        while (after && after->field < field)
            after = after->next;
        if (!ListInsertBefore(reinterpret_cast<Link **>(&info->bindings), AsLink(after), AsLink(b))) {
            FreeBinding(b);
            return nullptr;
        }
        ++info->bindingCount;
        return b;
    }
    if (!existing->sources) {
        auto *first = static_cast<Binding *>(LocalZero(sizeof(Binding)));
        if (!first) {
            FreeBinding(b);
            return nullptr;
        }
        *first = *existing;
        first->previous = first->next = nullptr;
        // The copy owns the area now (an inline one moves with it).
        existing->value = GlobalBlock{};
        if (first->area == &existing->date)
            first->area = &first->date;
        else if (first->area == &existing->time)
            first->area = &first->time;
        else if (first->area == &existing->timestamp)
            first->area = &first->timestamp;
        existing->area = nullptr;
        if (!ListInsertAfter(reinterpret_cast<Link **>(&existing->sources), nullptr, AsLink(first))) {
            FreeBinding(first);
            FreeBinding(b);
            return nullptr;
        }
    }
    if (!ListInsertAfter(reinterpret_cast<Link **>(&existing->sources), nullptr, AsLink(b))) {
        FreeBinding(b);
        return nullptr;
    }
    return b;
}

bool Pair(ImportInfo *info, MEMTABLE *table, PODBC_COLUMNDESC column, uint32_t field, uint32_t maxLength) {
    const auto type = static_cast<uint32_t>(RsGetFieldType(table, field));
    return AddColumnBinding(info, column, type & kFieldTypeMask, type & RS_FIELD_LIST, field, maxLength) != nullptr;
}

bool CreateColumnBindingList(SQLHENV environment, SQLHDBC connection, LPCSTR table, PIMPORTEXPORTFLAGS flags,
                             ImportInfo *info, const MAPPING *mapping, PIMPORTDIALOG dialog) {
    if (!GetColumnInfo(environment, connection, table, info->context, &info->columns))
        return false;
    if (!info->columns) {
        HoldReport(kReportTable, kSubNoColumns, 0, 0, "", table);
        return false;
    }
    MEMTABLE *main = flags->section->mainTable;
    info->lastField = LastField(main);
    char reply[EXCHANGE_REPLY_SIZE];
    uint32_t maxLength = 0;
    bool ok = true;
    if (!mapping) {
        // The n-th column into the n-th usable field; field 0 never takes
        // part.
        PODBC_COLUMNDESC column = info->columns;
        for (uint32_t field = 1; ok && column; ++field) {
            int32_t usable = UsableField(dialog, main, info->lastField, field, reply, &maxLength);
            if (usable < 0)
                break;
            if (usable) {
                ok = Pair(info, main, column, field, maxLength);
                column = column->next;
            }
        }
    } else {
        MappingGroups groups(mapping);
        uint32_t source = 0, count = 0;
        const uint8_t *targets = nullptr;
        while (ok && groups.Next(&source, &count, &targets)) {
            PODBC_COLUMNDESC column = info->columns;
            while (column && column->columnNumber != source + 1)
                column = column->next;
            // A mapping made for another table may name a column this one
            // lacks: the group is left out.
            if (!column)
                continue;
            for (uint32_t i = 0; ok && i < count; ++i) {
                uint32_t field = 0;
                ok = NthUsableField(dialog, main, info->lastField, MappingGroups::Target(targets, i), &field, reply,
                                    &maxLength) &&
                     Pair(info, main, column, field, maxLength);
            }
        }
    }
    // Fields the section type keeps itself take their value as text.
    for (Binding *b = info->bindings; ok && b; b = b->next)
        for (uint32_t h = 0; h < info->handlerCount; ++h)
            if (info->handlers[h].field == b->field) {
                b->handler = &info->handlers[h];
                b->fieldType = RS_FIELD_TEXT;
            }
    if (!ok) {
        CloseBindings(&info->bindings);
        CloseColumnInfo(&info->columns);
    }
    return ok;
}

// ---- Values ---------------------------------------------------------------------------

// A bare line feed (none before it) becomes a carriage return and a line
// feed; true when the text changed.
bool ExpandLineBreaks(const char *text, std::string *out) {
    size_t bare = 0;
    for (const char *c = text; *c; ++c)
        bare += *c == '\n' && (c == text || c[-1] != '\r');
    if (!bare)
        return false;
    out->clear();
    out->reserve(std::strlen(text) + bare);
    for (const char *c = text; *c; ++c) {
        if (*c == '\n' && (c == text || c[-1] != '\r'))
            *out += '\r';
        *out += *c;
    }
    return true;
}

bool AllParts(const DATETIME &d, uint8_t part) {
    return d.year == part && d.month == part && d.day == part && d.hour == part && d.minute == part &&
           d.second == part && d.hundredths == part;
}

bool ConvertODBCDate(DATETIME *out, const Binding *b) {
    const int16_t s = b->column->sqlType;
    *out = DATETIME{};
    if (IsText(s)) {
        if (!PlParseDate(static_cast<const char *>(b->area), out, 0))
            return PlReportError(kExchangeErrFailed, "date") != 0;
        if (out->year == 0 && out->month == 1 && out->day == 1)
            PlGetEarliestDate(out);
        else if (out->year == 0 && out->month == 2 && out->day == 2)
            PlGetLatestDate(out);
        else if (!PlIsDateValid(out) && !AllParts(*out, 1) && !AllParts(*out, 2))
            PlGetEarliestDate(out);
        return true;
    }
    switch (s) {
    case SQL_DATE:
        out->year = static_cast<uint16_t>(b->date.year);
        out->month = static_cast<uint8_t>(b->date.month);
        out->day = static_cast<uint8_t>(b->date.day);
        return true;
    case SQL_TIME:
        out->year = kTimeOnlyYear;
        out->month = out->day = 1;
        out->hour = static_cast<uint8_t>(b->time.hour);
        out->minute = static_cast<uint8_t>(b->time.minute);
        out->second = static_cast<uint8_t>(b->time.second);
        return true;
    case SQL_TIMESTAMP:
        out->year = static_cast<uint16_t>(b->timestamp.year);
        out->month = static_cast<uint8_t>(b->timestamp.month);
        out->day = static_cast<uint8_t>(b->timestamp.day);
        out->hour = static_cast<uint8_t>(b->timestamp.hour);
        out->minute = static_cast<uint8_t>(b->timestamp.minute);
        out->second = static_cast<uint8_t>(b->timestamp.second);
        return true;
    default:
        PlGetEarliestDate(out);
        return true;
    }
}

// A date or time column as text: the date, the time, or both.
bool DateText(const Binding *b, std::string *text) {
    DATETIME d{};
    if (!ConvertODBCDate(&d, b))
        return false;
    const int16_t s = b->column->sqlType;
    const uint32_t style = s == SQL_DATE   ? PL_FORMAT_SHORT_DATE
                           : s == SQL_TIME ? PL_FORMAT_TIME
                                           : PL_FORMAT_SHORT_DATE_TIME;
    char buffer[EXCHANGE_REPLY_SIZE * 2] = "";
    if (!PlFormatDate(&d, buffer, nullptr, style, sizeof buffer))
        return PlReportError(kExchangeErrFailed, "date") != 0;
    *text = buffer;
    return true;
}

// Whether a value was cut at its receive area (a text needs its
// terminator too).
bool Cut(const Binding *b) { return b->returned > (b->textual ? b->areaSize - 1 : b->areaSize); }

// The fetched text of a textual area: error 1 when it holds a NUL.
bool FetchedText(const Binding *b, std::string *text) {
    const char *area = static_cast<const char *>(b->area);
    if (static_cast<SQLLEN>(std::strlen(area)) != b->returned)
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    *text = area;
    return true;
}

// A text for a text field: translated from the file's character set, then
// held against the field's length (error 1 when it is longer).
bool BookText(PIMPORTDIALOG dialog, const Binding *b, std::string *text) {
    if (dialog->characterSet && !text->empty()) {
        char *translated = nullptr;
        if (!CodePageTranslate(text->c_str(), dialog->converters, &translated))
            return false;
        *text = translated;
        LocalRelease(translated);
    }
    if (b->maxLength && text->size() > b->maxLength)
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    return true;
}

// A list field's items, split at the system's list separator, each made a
// book text; the value ends with an empty item.
bool ListValue(PIMPORTDIALOG dialog, const Binding *b, const std::string &text, std::string *value) {
    const char separator = PlGetListSeparator();
    value->clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        if (!BookText(dialog, b, &item))
            return false;
        *value += item + '\0';
        start = end + 1;
    }
    *value += '\0';
    return true;
}

// Hands a text to the section type for a field it keeps itself.
bool HandOver(HWND window, PIMPORTDIALOG dialog, MEMREC *record, const Binding *b, std::string text) {
    if (dialog->characterSet && !text.empty()) {
        char *translated = nullptr;
        if (!CodePageTranslate(text.c_str(), dialog->converters, &translated))
            return false;
        text = translated;
        LocalRelease(translated);
    }
    PHANDLERFIELD h = b->handler;
    h->record = record;
    h->result = 0;
    h->value = text.data();
    bool ok = PumpRaiseObjectEvent(window, BE_IMPORTQUERY, 0, reinterpret_cast<LPARAM>(h), nullptr, nullptr) != 0;
    h->value = nullptr;
    return ok;
}

bool SetText(MEMREC *record, const Binding *b, const std::string &value, bool list) {
    return RsSetField(record, b->field, value.c_str(), list ? static_cast<int32_t>(value.size()) : kWholeValue) != 0;
}

bool StoreColumnValue(HWND window, PIMPORTDIALOG dialog, MEMREC *record, const Binding *b) {
    const uint32_t t = b->handler ? RS_FIELD_TEXT : b->fieldType;
    const int16_t s = b->column->sqlType;
    std::string text;
    if (b->textual && !FetchedText(b, &text))
        return false;
    switch (t) {
    case RS_FIELD_DATETIME: {
        DATETIME d{};
        return ConvertODBCDate(&d, b) && RsSetField(record, b->field, &d, kOneValue);
    }
    case RS_FIELD_TEXT: {
        if (b->textual) {
            std::string expanded;
            if (IsText(s) && !b->listFlag && ExpandLineBreaks(text.c_str(), &expanded))
                text = expanded;
        } else if (IsDateType(s)) {
            if (!DateText(b, &text))
                return false;
        } else {
            // A number or truth value column has no text for the field.
            return b->handler || RsSetField(record, b->field, nullptr, 0);
        }
        if (b->handler)
            return HandOver(window, dialog, record, b, text);
        std::string value = text;
        if (b->listFlag ? !ListValue(dialog, b, text, &value) : !BookText(dialog, b, &value))
            return false;
        return SetText(record, b, value, b->listFlag != 0);
    }
    case RS_FIELD_BOOL: {
        uint32_t truth = 0;
        if (b->textual)
            truth = !text.empty() && text[0] != '0';
        else
            std::memcpy(&truth, b->area, std::min<size_t>(sizeof truth, static_cast<size_t>(b->areaSize)));
        return RsSetField(record, b->field, &truth, kOneValue);
    }
    case RS_FIELD_WORD:
    case RS_FIELD_DWORD: {
        if (!b->textual)
            return RsSetField(record, b->field, b->area, kOneValue);
        int32_t number = 0;
        int16_t small = 0;
        if (t == RS_FIELD_WORD ? !PlParseNumber(text.c_str(), &small) : !PlTextToLong(text.c_str(), &number))
            return PlReportError(kExchangeErrFailed, text.c_str()) != 0;
        return t == RS_FIELD_WORD ? RsSetField(record, b->field, &small, kOneValue)
                                  : RsSetField(record, b->field, &number, kOneValue);
    }
    case RS_FIELD_BYTE:
        return RsSetField(record, b->field, b->area, kOneValue);
    case RS_FIELD_BITMAP:
    case RS_FIELD_METAFILE:
    case 11:
    case RS_FIELD_COLOUR:
        return RsSetField(record, b->field, b->area, static_cast<int32_t>(std::min<SQLLEN>(b->returned, b->areaSize)));
    default:
        return PlReportError(PL_ERROR_INTERNAL) != 0;
    }
}

// Several columns into one text field: their texts (a date or time column's
// as the locale writes it) joined by one space; a NULL column adds nothing.
bool StoreConcatenatedValue(HWND window, PIMPORTDIALOG dialog, MEMREC *record, const Binding *b) {
    if (!b->handler && b->fieldType != RS_FIELD_TEXT)
        return true;
    std::string joined;
    for (const Binding *s = b->sources; s; s = s->next) {
        if (s->returned == SQL_NULL_DATA)
            continue;
        std::string piece;
        if (s->textual && IsText(s->column->sqlType)) {
            if (Cut(s))
                return PlReportError(PL_ERROR_INTERNAL) != 0;
            if (!FetchedText(s, &piece))
                return false;
        } else if (IsDateType(s->column->sqlType) && !DateText(s, &piece)) {
            return false;
        }
        joined += piece + " ";
    }
    if (!joined.empty())
        joined.pop_back();
    if (b->handler)
        return HandOver(window, dialog, record, b, joined);
    return BookText(dialog, b, &joined) && SetText(record, b, joined, false);
}

bool WriteImportedRecord(MEMREC *record) {
    if (RsWriteRecord(record))
        return true;
    if (PlGetPendingError() != PL_ERROR_NO_GLOBAL)
        return false;
    // Out of memory: the book's changes are flushed, then the entry is
    // written again.
    PlClearError();
    MEMFILE *file = RsGetTableFile(RsGetRecordTable(record));
    bool flushed = RsBeginFileUpdate(file, 1) && RsFlushFile(file);
    bool ended = RsEndFileUpdate(file, flushed);
    return flushed && ended && RsWriteRecord(record);
}

bool BindAll(SQLHSTMT statement, SQLHENV environment, SQLHDBC connection, ImportInfo *info) {
    OdbcEntries o = Odbc();
    auto bind = [&](Binding *b) {
        SQLRETURN rc = o.BindCol(statement, b->column->columnNumber, b->cType, b->area, b->areaSize, &b->returned);
        return rc == SQL_SUCCESS || HandleSQLError(nullptr, environment, connection, statement, rc);
    };
    for (Binding *b = info->bindings; b; b = b->next) {
        if (!b->sources) {
            if (!bind(b))
                return false;
            continue;
        }
        for (Binding *s = b->sources; s; s = s->next)
            if (!bind(s))
                return false;
    }
    return true;
}

bool StoreRow(HWND window, PIMPORTDIALOG dialog, ImportInfo *info, MEMREC *record) {
    for (Binding *b = info->bindings; b; b = b->next) {
        bool stored = true;
        if (b->sources) {
            stored = StoreConcatenatedValue(window, dialog, record, b);
        } else if (b->returned == SQL_NULL_DATA) {
            continue;
        } else if (Cut(b)) {
            return PlReportError(PL_ERROR_INTERNAL) != 0;
        } else {
            stored = StoreColumnValue(window, dialog, record, b);
        }
        if (!stored) {
            if (!PlIsErrorPending())
                PlReportError(kExchangeErrFailed, "import");
            return false;
        }
    }
    return true;
}

bool ImportTableRows(HWND window, PIMPORTDIALOG dialog, SQLHENV environment, SQLHDBC connection, LPCSTR table,
                     PIMPORTEXPORTFLAGS flags, ImportInfo *info) {
    OdbcEntries o = Odbc();
    PlBeginWait();
    const int32_t oldMode = PlSetReportMode(PL_ERROR_NO_GLOBAL, PL_REPORT_QUIET);
    const std::string text = "select * from " + QuoteName(table);
    SQLHSTMT statement = nullptr;
    auto check = [&](SQLRETURN rc) {
        return rc == SQL_SUCCESS || HandleSQLError(nullptr, environment, connection, statement, rc);
    };
    bool ok = check(o.AllocStmt(connection, &statement)) &&
              check(o.Prepare(statement, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.c_str())), SQL_NTS)) &&
              check(o.Execute(statement)) && BindAll(statement, environment, connection, info);
    // Every new entry's date fields start at the lowest date.
    std::vector<uint32_t> dates;
    MEMTABLE *main = flags->section->mainTable;
    char reply[EXCHANGE_REPLY_SIZE];
    uint32_t maxLength = 0;
    for (uint32_t field = 1; ok; ++field) {
        int32_t usable = UsableField(dialog, main, info->lastField, field, reply, &maxLength);
        if (usable < 0)
            break;
        if (usable && (static_cast<uint32_t>(RsGetFieldType(main, field)) & kFieldTypeMask) == RS_FIELD_DATETIME)
            dates.push_back(field);
    }
    DATETIME lowest{};
    PlGetEarliestDate(&lowest);
    MEMREC *record = nullptr;
    while (ok) {
        SQLRETURN rc = o.Fetch(statement);
        if (rc == SQL_NO_DATA_FOUND)
            break;
        if (!check(rc)) {
            ok = false;
            break;
        }
        PlStepWait(0);
        record = RsNewRecord(main);
        if (!record || record == RS_FAILED_RECORD) {
            record = nullptr;
            ok = false;
            break;
        }
        for (uint32_t field : dates)
            ok = ok && RsSetField(record, field, &lowest, kOneValue);
        ok = ok && StoreRow(window, dialog, info, record);
        if (!ok)
            break;
        IMPORTCHECK accept{};
        accept.firstImportOption = dialog->firstImportOption;
        accept.record = record;
        if (flags->flags & EXCHANGE_FLAG_IMPORT_CHECK)
            ok = PumpRaiseObjectEvent(window, BE_IMPORTQUERY2, 0, reinterpret_cast<LPARAM>(&accept), nullptr,
                                      nullptr) != 0;
        if (ok && (!(flags->flags & EXCHANGE_FLAG_IMPORT_CHECK) || accept.accept))
            ok = WriteImportedRecord(record);
        RsReleaseRecord(record, 0);
        record = nullptr;
        PlStepWait(0);
    }
    if (record)
        RsReleaseRecord(record, 0);
    if (statement)
        o.FreeStmt(statement, SQL_DROP);
    PlSetReportMode(PL_ERROR_NO_GLOBAL, oldMode);
    PlEndWait();
    return ok;
}

} // namespace

int32_t ImportIntoSection(HWND window, PIMPORTEXPORTFLAGS flags, PIMPORTDIALOG dialog) {
    if (!flags || !dialog || !flags->section || !flags->section->mainTable || !dialog->fileType)
        return PlReportError(kExchangeErrFailed, "import");
    PlBeginWait();
    ImportInfo info{};
    info.context = kAllocContext;
    Connection link;
    bool ok = CreateDataSource(dialog) != 0;
    const bool sourceMade = ok;
    if (ok && (flags->flags & EXCHANGE_FLAG_IMPORT_FIELDS))
        ok = AskHandlerFields(window, BE_IMPORTFIELDCOUNT, BE_IMPORTFIELDLIST, &info.handlerCount, &info.handlers);
    ok = ok && OpenConnection(&link);
    ok = ok && GetDriverTypeInfo(link.environment, link.connection, info.context, &info.types, nullptr);
    ok = ok && CreateColumnBindingList(link.environment, link.connection, dialog->tableName, flags, &info,
                                       dialog->currentMapping, dialog);
    ok = ok && ImportTableRows(window, dialog, link.environment, link.connection, dialog->tableName, flags, &info);
    CloseBindings(&info.bindings);
    CloseColumnInfo(&info.columns);
    CloseDriverTypeInfo(&info.types);
    CloseConnection(&link);
    LocalRelease(info.handlers);
    if (sourceMade)
        DeleteDataSource(dialog);
    PlEndWait();
    return ok ? 1 : 0;
}
