// The export of a section into a table: one column per usable field (in
// order, or by a saved mapping), a new table with those columns, one
// prepared insert executed per entry and, when the entries are to leave
// the book, their removal.
//
// Nothing of what the user has is put at risk: the table is written under
// a temporary name beside the target and takes the target's name only once
// it is complete; entries leave the book only after that, in one update
// batch, and an entry one of whose values was cut at its column stays.
#include <algorithm>
#include <cstring>
#include <string>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/tables.h"
#include "book/exchange/exexport_private.h"
#include "platform/base/lstr.h"
#include "vyiso32/vyiso32.h"

using namespace exchange;

namespace {

constexpr uint32_t kFieldTypeMask = 0xFF;
constexpr uint32_t kOtherWidth = 32; // what the width scan counts for a value that is not a text
constexpr UINT kStrProgressTitle = 1;
constexpr uint32_t kSeveral = 1;

// The progress box of the two passes.
struct Progress {
    HPLPROGRESS box = 0;
    int32_t done = 0, total = 0;
    void Step() {
        if (box)
            PlSetProgress(box, ++done);
    }
};

void FreeColumn(FieldInfo *c) {
    while (FieldInfo *s = c->sources) {
        ListUnlink(reinterpret_cast<Link **>(&c->sources), AsLink(s));
        delete s;
    }
    delete c;
}

int32_t CloseFieldInfoList(ExportInfo *info) {
    while (FieldInfo *c = info->columns) {
        if (!ListUnlink(reinterpret_cast<Link **>(&info->columns), AsLink(c)))
            return 0;
        if (c->handler) {
            LocalRelease(c->handler->value);
            c->handler->value = nullptr;
        }
        FreeColumn(c);
    }
    info->names.clear();
    return 1;
}

// The column name: the field name's letters and digits, cut to the
// driver's column-name length and made unique within the export (a number
// in hexadecimal after a name given already, cut so that it fits).
void UniqueName(ExportInfo *info, FieldInfo *c) {
    const size_t limit = std::min<size_t>(
        info->driver.maxColumnNameLength ? info->driver.maxColumnNameLength : kColumnNameSize - 1, kColumnNameSize - 1);
    std::string base;
    for (const char *p = c->fieldName; *p; ++p)
        if (IsCharAlphaNumericA(*p))
            base += *p;
    base = base.substr(0, limit);
    std::string name = base;
    for (uint32_t n = 1; info->names.count(name); ++n) {
        char suffix[12];
        std::snprintf(suffix, sizeof suffix, "%x", n);
        const size_t keep = std::min(base.size(), limit > std::strlen(suffix) ? limit - std::strlen(suffix) : 0);
        name = base.substr(0, keep) + suffix;
    }
    info->names.insert(name);
    std::memcpy(c->columnName, name.c_str(), name.size() + 1);
}

FieldInfo *AddExportColumn(ExportInfo *info, const char *name, uint32_t field, uint32_t fieldType, uint32_t listFlag,
                           uint32_t columnIndex) {
    FieldInfo *existing = info->columns;
    while (existing && existing->columnIndex != columnIndex)
        existing = existing->next;
    auto *c = new (std::nothrow) FieldInfo{};
    if (!c) {
        PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(FieldInfo)));
        return nullptr;
    }
    const size_t limit = std::min<size_t>(
        info->driver.maxColumnNameLength ? info->driver.maxColumnNameLength : kFieldNameSize - 1, kFieldNameSize - 1);
    const size_t length = std::min(std::strlen(name), limit);
    std::memcpy(c->fieldName, name, length);
    c->fieldName[length] = '\0';
    c->field = field;
    c->fieldType = fieldType;
    c->columnIndex = columnIndex;
    c->listFlag = listFlag;
    c->type = GetSupportedTypeInfo(info->context, info->types, fieldType);
    c->cType = GetfCType(fieldType);
    if (!c->type) {
        delete c;
        PlReportError(PL_ERROR_INTERNAL);
        return nullptr;
    }
    if (!existing) {
        UniqueName(info, c);
        FieldInfo *after = info->columns;
        while (after && after->columnIndex < columnIndex)
            after = after->next;
        if (!ListInsertBefore(reinterpret_cast<Link **>(&info->columns), AsLink(after), AsLink(c))) {
            delete c;
            return nullptr;
        }
        ++info->columnCount;
        return c;
    }
    // Several fields into one column: the column becomes a text of them all.
    if (!existing->sources) {
        PDRIVERTYPEINFO text = GetSupportedTypeInfo(info->context, info->types, RS_FIELD_TEXT);
        auto *first = new (std::nothrow) FieldInfo{};
        if (!first || !text) {
            delete first;
            delete c;
            PlReportError(first ? PL_ERROR_INTERNAL : PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(FieldInfo)));
            return nullptr;
        }
        std::memcpy(first->fieldName, existing->fieldName, sizeof first->fieldName);
        first->field = existing->field;
        first->fieldType = existing->fieldType;
        first->columnIndex = existing->columnIndex;
        first->listFlag = existing->listFlag;
        first->type = existing->type;
        first->cType = existing->cType;
        if (!ListInsertAfter(reinterpret_cast<Link **>(&existing->sources), nullptr, AsLink(first))) {
            delete first;
            delete c;
            return nullptr;
        }
        existing->fieldType = RS_FIELD_TEXT;
        existing->type = text;
        existing->cType = GetfCType(RS_FIELD_TEXT);
    }
    if (!ListInsertAfter(reinterpret_cast<Link **>(&existing->sources), nullptr, AsLink(c))) {
        delete c;
        return nullptr;
    }
    return c;
}

bool AddField(ExportInfo *info, MEMTABLE *table, const char *name, uint32_t field, uint32_t columnIndex) {
    const auto type = static_cast<uint32_t>(RsGetFieldType(table, field));
    return AddExportColumn(info, name, field, type & kFieldTypeMask, type & RS_FIELD_LIST, columnIndex) != nullptr;
}

// The width scan: the longest value of each column whose type takes a
// length; a long-text column of a dBASE table whose values fit a character
// column takes that type instead.
bool ScanWidths(ExportInfo *info, MEMTABLE *table, int32_t kind) {
    bool needed = false;
    for (FieldInfo *c = info->columns; c; c = c->next)
        needed = needed || c->type->sqlType == SQL_LONGVARCHAR || c->type->paramCount > 0;
    if (!needed)
        return true;
    auto width = [](MEMREC *record, const FieldInfo *f) {
        if (f->fieldType != RS_FIELD_TEXT)
            return kOtherWidth;
        const int32_t size = RsGetField(record, f->field) ? RsGetFieldSize(record, f->field) : 0;
        return static_cast<uint32_t>(size > 0 ? size : 0);
    };
    PlBeginWait();
    MEMREC *record = RsFetchRecord(table, static_cast<uint32_t>(info->recordSet), RS_FETCH_FIRST);
    while (record && record != RS_FAILED_RECORD) {
        for (FieldInfo *c = info->columns; c; c = c->next) {
            uint32_t w = 0;
            if (c->sources)
                for (const FieldInfo *s = c->sources; s; s = s->next)
                    w += width(record, s);
            else
                w = width(record, c);
            c->longest = std::max(c->longest, w);
        }
        RsReleaseRecord(record, 0);
        PlStepWait(0);
        record = RsFetchRecord(table, static_cast<uint32_t>(info->recordSet), RS_FETCH_NEXT);
    }
    PlEndWait();
    if (record == RS_FAILED_RECORD)
        return false;
    if (kind == EXCHANGE_KIND_DBASE || kind == EXCHANGE_KIND_FOXPRO)
        if (PDRIVERTYPEINFO character = GetSQLDriverTypeInfo(info->types, SQL_CHAR))
            for (FieldInfo *c = info->columns; c; c = c->next)
                if (c->type->sqlType == SQL_LONGVARCHAR && c->longest < character->precision)
                    c->type = character;
    return true;
}

bool CreateFieldInfoList(ExportInfo *info, MEMTABLE *table, PIMPORTDIALOG dialog) {
    info->lastField = LastField(table);
    char reply[EXCHANGE_REPLY_SIZE];
    uint32_t maxLength = 0;
    bool ok = true;
    if (!dialog->currentMapping) {
        uint32_t index = 0;
        for (uint32_t field = 1; ok; ++field) {
            int32_t usable = UsableField(dialog, table, info->lastField, field, reply, &maxLength);
            if (usable < 0)
                break;
            if (usable)
                ok = AddField(info, table, reply, field, index++);
        }
    } else {
        MappingGroups groups(dialog->currentMapping);
        uint32_t ordinal = 0, count = 0;
        const uint8_t *targets = nullptr;
        while (ok && groups.Next(&ordinal, &count, &targets)) {
            uint32_t field = 0;
            ok = NthUsableField(dialog, table, info->lastField, ordinal, &field, reply, &maxLength);
            for (uint32_t i = 0; ok && i < count; ++i)
                ok = AddField(info, table, reply, field, MappingGroups::Target(targets, i) + 1);
        }
    }
    // Fields the section type supplies are texts.
    for (FieldInfo *c = info->columns; ok && c; c = c->next)
        for (uint32_t h = 0; h < info->handlerCount; ++h)
            if (info->handlers[h].field == c->field) {
                c->handler = &info->handlers[h];
                c->fieldType = RS_FIELD_TEXT;
                c->type = GetSupportedTypeInfo(info->context, info->types, RS_FIELD_TEXT);
                c->cType = GetfCType(RS_FIELD_TEXT);
                if (!c->type)
                    ok = PlReportError(PL_ERROR_INTERNAL) != 0;
            }
    return ok && ScanWidths(info, table, dialog->fileType->kind);
}

bool CreateExportTable(SQLHENV environment, SQLHDBC connection, ExportInfo *info, const std::string &table) {
    OdbcEntries o = Odbc();
    SQLHSTMT statement = nullptr;
    SQLRETURN rc = o.AllocStmt(connection, &statement);
    if (rc != SQL_SUCCESS && !HandleSQLError(nullptr, environment, connection, nullptr, rc))
        return false;
    std::string columns;
    for (FieldInfo *c = info->columns; c; c = c->next) {
        if (!columns.empty())
            columns += ",";
        columns += QuoteName(c->columnName) + " " + c->type->localTypeName;
        if (c->type->paramCount > 0) {
            columns += "(" + std::to_string(c->type->precision);
            for (int32_t p = 1; p < c->type->paramCount; ++p)
                columns += ",0";
            columns += ")";
        }
    }
    const std::string text = "create table " + QuoteName(table.c_str()) + " ( " + columns + " )";
    auto check = [&](SQLRETURN r) {
        return r == SQL_SUCCESS || HandleSQLError(nullptr, environment, connection, statement, r);
    };
    bool ok = check(o.Prepare(statement, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.c_str())), SQL_NTS)) &&
              check(o.Execute(statement));
    o.FreeStmt(statement, SQL_DROP);
    return ok;
}

RecordId IdOf(MEMREC *record) {
    RecordId id{};
    const void *value = RsGetField(record, BOOK_FIELD_ID);
    if (value && RsGetFieldSize(record, BOOK_FIELD_ID) == static_cast<int32_t>(id.size()))
        std::memcpy(id.data(), value, id.size());
    return id;
}

// Event 5503 when the section type asked for it: whether to take the entry.
bool Included(HWND window, PIMPORTEXPORTFLAGS flags, MEMREC *record, bool *include) {
    *include = true;
    if (!(flags->flags & EXCHANGE_FLAG_EXPORT_CHECK))
        return true;
    EXPORTCHECK check{};
    check.record = record;
    if (!PumpRaiseObjectEvent(window, BE_EXPORTQUERY2, 0, reinterpret_cast<LPARAM>(&check), nullptr, nullptr))
        return false;
    *include = check.include != 0;
    return true;
}

// The first pass: one insert per entry. The ids of the entries written
// whole are kept for the removal.
bool ExportRecords(PIMPORTDIALOG dialog, HWND window, SQLHENV environment, SQLHDBC connection, ExportInfo *info,
                   PIMPORTEXPORTFLAGS flags, const EXPORTOPTIONS *options, const std::string &table,
                   Progress *progress) {
    OdbcEntries o = Odbc();
    PlBeginWait();
    std::string text = "insert into " + QuoteName(table.c_str()) + " values (";
    for (uint32_t i = 0; i < info->columnCount; ++i)
        text += i ? ",?" : "?";
    text += ")";
    SQLHSTMT statement = nullptr;
    auto check = [&](SQLRETURN rc) {
        return rc == SQL_SUCCESS || HandleSQLError(nullptr, environment, connection, statement, rc);
    };
    bool ok =
        check(o.AllocStmt(connection, &statement)) &&
        check(o.Prepare(statement, reinterpret_cast<SQLCHAR *>(text.data()), static_cast<SQLINTEGER>(text.size())));
    MEMTABLE *main = flags->section->mainTable;
    MEMREC *record = ok ? RsFetchRecord(main, static_cast<uint32_t>(info->recordSet), RS_FETCH_FIRST) : nullptr;
    while (ok && record) {
        if (record == RS_FAILED_RECORD) {
            ok = false;
            record = nullptr;
            break;
        }
        progress->Step();
        PlStepWait(0);
        bool include = true;
        ok = Included(window, flags, record, &include);
        if (ok && include) {
            bool cut = false;
            SQLUSMALLINT parameter = 0;
            for (FieldInfo *c = info->columns; ok && c; c = c->next) {
                ok = PrepareExportValue(dialog, window, info, c, record, options);
                if (!ok)
                    break;
                if (c->valueLength != SQL_NTS && c->valueLength > static_cast<SQLLEN>(c->type->precision)) {
                    c->valueLength = static_cast<SQLLEN>(c->type->precision);
                    cut = true;
                }
                cut = cut || ValueCut(c);
                ok = check(o.SetParam(statement, ++parameter, c->cType, c->type->sqlType, c->type->precision, 0,
                                      const_cast<void *>(c->value), &c->valueLength));
            }
            if (ok) {
                SQLRETURN rc = o.Execute(statement);
                char state[SQL_SQLSTATE_SIZE + 1] = "";
                ok = rc == SQL_SUCCESS || CheckSQL(nullptr, environment, connection, statement, rc, state);
                cut = cut || std::strcmp(state, "01004") == 0;
            }
            if (ok && cut)
                ++info->cut;
            else if (ok)
                info->whole.push_back(IdOf(record));
        }
        RsReleaseRecord(record, 0);
        record = ok ? RsFetchRecord(main, static_cast<uint32_t>(info->recordSet), RS_FETCH_NEXT) : nullptr;
    }
    if (record && record != RS_FAILED_RECORD)
        RsReleaseRecord(record, 0);
    // Dropping the statement completes the table's file.
    if (statement)
        o.FreeStmt(statement, SQL_DROP);
    PlEndWait();
    return ok;
}

// The removal pass, once the file is in place: the entries exported whole
// leave the section, all in one update batch or none.
bool RemoveExported(HWND window, PIMPORTEXPORTFLAGS flags, ExportInfo *info, Progress *progress) {
    MEMTABLE *main = flags->section->mainTable;
    if (!RsBeginTableUpdate(main, 1))
        return false;
    bool ok = true;
    int32_t k = 0;
    MEMREC *record = RsFetchRecord(main, static_cast<uint32_t>(info->recordSet), k);
    while (ok && record && record != RS_FAILED_RECORD) {
        progress->Step();
        PlStepWait(0);
        const RecordId id = IdOf(record);
        bool remove = std::find(info->whole.begin(), info->whole.end(), id) != info->whole.end();
        if (remove)
            ok = Included(window, flags, record, &remove);
        if (ok && remove) {
            RECORDDELETEREQUEST request{};
            request.section = flags->section;
            request.record = record;
            request.several = kSeveral;
            ok = PumpRaiseObjectEvent(window, BE_RECORDDELETE, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                                      nullptr) != 0;
        }
        // An entry its section kept is passed over like one not to remove.
        if (ok && (!remove || RsIsRecordStored(record)))
            ++k;
        RsReleaseRecord(record, 0);
        record = ok ? RsFetchRecord(main, static_cast<uint32_t>(info->recordSet), k) : nullptr;
    }
    ok = ok && record != RS_FAILED_RECORD;
    return RsEndTableUpdate(main, ok) && ok;
}

} // namespace

namespace exchange {

bool NameLess::operator()(const std::string &a, const std::string &b) const {
    return lstrcmpiA(a.c_str(), b.c_str()) < 0;
}

} // namespace exchange

int32_t ExportSection(HWND window, PIMPORTEXPORTFLAGS flags, PIMPORTDIALOG dialog) {
    if (!flags || !dialog || !flags->section || !flags->section->mainTable || !dialog->fileType)
        return PlReportError(kExchangeErrFailed, "export");
    MEMTABLE *main = flags->section->mainTable;
    ExportInfo info{};
    info.context = kAllocContext;
    dialog->entriesKept = 0;
    bool ok = true;
    if (flags->flags & EXCHANGE_FLAG_EXPORT_FIELDS)
        ok = AskHandlerFields(window, BE_EXPORTFIELDCOUNT, BE_EXPORTFIELDLIST, &info.handlerCount, &info.handlers);
    Connection link;
    const bool reached = ok;
    std::string table;
    Progress progress;
    ok = ok && OpenConnection(&link);
    SQLHENV environment = link.environment;
    SQLHDBC connection = link.connection;
    ok = ok && GetDriverTypeInfo(environment, connection, info.context, &info.types, &info.driver);
    ok = ok && CreateFieldInfoList(&info, main, dialog);
    ok = ok && TemporaryTableName(dialog, &table);
    if (ok) {
        std::string title;
        LoadText(kStrProgressTitle, &title);
        progress.total = RsCountRecords(main) * (dialog->exportOptions.removeAfterExport ? 2 : 1);
        progress.box = PlOpenProgress(window, title.c_str(), 0, progress.total, FALSE);
    }
    bool created = ok && CreateExportTable(environment, connection, &info, table);
    ok = created &&
         ExportRecords(dialog, window, environment, connection, &info, flags, &dialog->exportOptions, table, &progress);
    CloseFieldInfoList(&info);
    CloseDriverTypeInfo(&info.types);
    CloseConnection(&link);
    // The data file of a text table is the table's name with the driver's
    // extension unless its definition file says otherwise.
    std::string dataFile;
    if (created)
        dataFile = EXCHANGE_IS_TEXT_KIND(dialog->fileType->kind) ? table + ".txt" : table;
    if (reached && EXCHANGE_IS_TEXT_KIND(dialog->fileType->kind) && !table.empty())
        FinishTextExport(dialog, table, &dataFile);
    if (ok)
        ok = PlaceExportFile(window, dialog, dataFile);
    else if (!dataFile.empty())
        DropExportFile(dialog, dataFile);
    if (ok && dialog->exportOptions.removeAfterExport) {
        ok = RemoveExported(window, flags, &info, &progress);
        dialog->entriesKept = info.cut;
    }
    if (progress.box) {
        PlSetProgress(progress.box, progress.total);
        PlCloseProgress(progress.box);
    }
    LocalRelease(info.handlers);
    return ok ? 1 : 0;
}
