// The small services of import and export: the module's state, its lists,
// allocations that report their failures, the usable fields of a section,
// the groups of a saved mapping and texts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alm32b/events.h"
#include "alm32b/tables.h"
#include "book/exchange/exchange_private.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "vyiso32/vyiso32.h"

namespace exchange {

namespace {
constexpr size_t kStringSize = 512; // the longest string the module loads
constexpr uint32_t kLastFieldNumber = 0xFFFF;
} // namespace

ModuleState &M() {
    static ModuleState state{};
    return state;
}

OdbcEntries Odbc() {
    void *const *e = g.odbcEntries;
    OdbcEntries o{};
    o.Error = reinterpret_cast<SQLERRORPROC>(e[BOOK_ODBC_ERROR]);
    o.AllocEnv = reinterpret_cast<SQLALLOCENVPROC>(e[BOOK_ODBC_ALLOC_ENV]);
    o.FreeEnv = reinterpret_cast<SQLFREEENVPROC>(e[BOOK_ODBC_FREE_ENV]);
    o.AllocConnect = reinterpret_cast<SQLALLOCCONNECTPROC>(e[BOOK_ODBC_ALLOC_CONNECT]);
    o.FreeConnect = reinterpret_cast<SQLFREECONNECTPROC>(e[BOOK_ODBC_FREE_CONNECT]);
    o.GetInfo = reinterpret_cast<SQLGETINFOPROC>(e[BOOK_ODBC_GET_INFO]);
    o.Connect = reinterpret_cast<SQLCONNECTPROC>(e[BOOK_ODBC_CONNECT]);
    o.Disconnect = reinterpret_cast<SQLDISCONNECTPROC>(e[BOOK_ODBC_DISCONNECT]);
    o.AllocStmt = reinterpret_cast<SQLALLOCSTMTPROC>(e[BOOK_ODBC_ALLOC_STMT]);
    o.FreeStmt = reinterpret_cast<SQLFREESTMTPROC>(e[BOOK_ODBC_FREE_STMT]);
    o.Columns = reinterpret_cast<SQLCOLUMNSPROC>(e[BOOK_ODBC_COLUMNS]);
    o.Fetch = reinterpret_cast<SQLFETCHPROC>(e[BOOK_ODBC_FETCH]);
    o.GetTypeInfo = reinterpret_cast<SQLGETTYPEINFOPROC>(e[BOOK_ODBC_GET_TYPE_INFO]);
    o.BindCol = reinterpret_cast<SQLBINDCOLPROC>(e[BOOK_ODBC_BIND_COL]);
    o.Prepare = reinterpret_cast<SQLPREPAREPROC>(e[BOOK_ODBC_PREPARE]);
    o.SetParam = reinterpret_cast<SQLSETPARAMPROC>(e[BOOK_ODBC_SET_PARAM]);
    o.Execute = reinterpret_cast<SQLEXECUTEPROC>(e[BOOK_ODBC_EXECUTE]);
    o.WriteProfile = reinterpret_cast<SQLWRITEPRIVATEPROFILESTRINGPROC>(e[BOOK_ODBC_WRITE_PROFILE]);
    o.GetProfile = reinterpret_cast<SQLGETPRIVATEPROFILESTRINGPROC>(e[BOOK_ODBC_GET_PROFILE]);
    return o;
}

bool OdbcBound() {
    return g.odbcLibraries[BOOK_ODBC_MANAGER] && g.odbcLibraries[BOOK_ODBC_INSTALLER] &&
           g.odbcEntries[BOOK_ODBC_ERROR] != nullptr;
}

bool OpenConnection(Connection *link) {
    OdbcEntries o = Odbc();
    SQLRETURN rc = o.AllocEnv(&link->environment);
    if (rc == SQL_ERROR && !HandleSQLError(nullptr, link->environment, nullptr, nullptr, rc))
        return false;
    rc = o.AllocConnect(link->environment, &link->connection);
    if (rc != SQL_SUCCESS && !HandleSQLError(nullptr, link->environment, link->connection, nullptr, rc))
        return false;
    auto *name = reinterpret_cast<SQLCHAR *>(const_cast<char *>(BOOK_ODBC_DATA_SOURCE));
    SQLCHAR empty[] = "";
    rc = o.Connect(link->connection, name, SQL_NTS, empty, SQL_NTS, empty, SQL_NTS);
    link->connected = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
    return rc == SQL_SUCCESS || HandleSQLError(nullptr, link->environment, link->connection, nullptr, rc);
}

void CloseConnection(Connection *link) {
    OdbcEntries o = Odbc();
    if (link->connected)
        o.Disconnect(link->connection);
    if (link->connection)
        o.FreeConnect(link->connection);
    if (link->environment)
        o.FreeEnv(link->environment);
    *link = Connection{};
}

bool AskHandlerFields(HWND window, uint32_t countEvent, uint32_t listEvent, uint32_t *count, PHANDLERFIELD *entries) {
    *count = 0;
    *entries = nullptr;
    if (!PumpRaiseObjectEvent(window, countEvent, 0, reinterpret_cast<LPARAM>(count), nullptr, nullptr))
        return false;
    if (!*count)
        return true;
    *entries = static_cast<PHANDLERFIELD>(LocalZero(*count * sizeof(HANDLERFIELD)));
    return *entries &&
           PumpRaiseObjectEvent(window, listEvent, *count, reinterpret_cast<LPARAM>(*entries), nullptr, nullptr) != 0;
}

// ---- Lists ---------------------------------------------------------------------------

bool ListInsertAfter(Link **head, Link *after, Link *node) {
    if (!after) {
        after = *head;
        while (after && after->next)
            after = after->next;
    }
    if (!node || node == after || node->previous || node->next || *head == node)
        return PlReportError(PL_ERROR_LIST) != 0;
    node->previous = after;
    if (after) {
        node->next = after->next;
        if (after->next)
            after->next->previous = node;
        after->next = node;
    } else {
        *head = node;
    }
    return true;
}

bool ListInsertBefore(Link **head, Link *before, Link *node) {
    if (!before)
        return ListInsertAfter(head, nullptr, node);
    if (!node || node == before || node->previous || node->next || *head == node)
        return PlReportError(PL_ERROR_LIST) != 0;
    node->next = before;
    node->previous = before->previous;
    if (before->previous)
        before->previous->next = node;
    else
        *head = node;
    before->previous = node;
    return true;
}

bool ListUnlink(Link **head, Link *node) {
    if (!node || (!node->previous && *head != node))
        return PlReportError(PL_ERROR_LIST) != 0;
    if (node->previous)
        node->previous->next = node->next;
    else
        *head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    node->previous = node->next = nullptr;
    return true;
}

// ---- Allocations ------------------------------------------------------------------------

void *LocalZero(size_t size) {
    void *memory = std::calloc(1, size ? size : 1);
    if (!memory)
        PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(size));
    return memory;
}

void LocalRelease(void *memory) { std::free(memory); }

bool GlobalZero(size_t size, GlobalBlock *block) {
    *block = GlobalBlock{};
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
    void *bytes = handle ? GlobalLock(handle) : nullptr;
    if (!bytes) {
        if (handle)
            GlobalFree(handle);
        return PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(size)) != 0;
    }
    *block = GlobalBlock{handle, bytes, size};
    return true;
}

void GlobalRelease(GlobalBlock *block) {
    if (block->handle) {
        GlobalUnlock(block->handle);
        if (GlobalFree(block->handle))
            PlReportError(PL_ERROR_FREE);
    }
    *block = GlobalBlock{};
}

void FreeMapping(PMAPPING *mapping) {
    if (*mapping) {
        HGLOBAL handle = (*mapping)->handle;
        GlobalUnlock(handle);
        GlobalFree(handle);
    }
    *mapping = nullptr;
}

// ---- The held report -------------------------------------------------------------------

void HoldReport(uint32_t kind, uint32_t subCode, int32_t rc, int32_t native, const char *state, const char *text) {
    HeldReport &r = M().report;
    r = HeldReport{};
    r.held = true;
    r.kind = kind;
    r.subCode = subCode;
    r.rc = rc;
    r.native = native;
    std::snprintf(r.state, sizeof r.state, "%s", state ? state : "");
    std::snprintf(r.text, sizeof r.text, "%s", text ? text : "");
    PlReportError(kErrOdbc);
}

// ---- Sections --------------------------------------------------------------------------

uint32_t LastField(MEMTABLE *table) {
    uint32_t last = 0;
    for (uint32_t field = 1; field <= kLastFieldNumber; ++field)
        if (RsGetFieldType(table, field) >= 0)
            last = field;
    return last;
}

// The record store keeps no names and no hidden flags of fields: a field
// is named for import and export by its section type's answer alone.
int32_t UsableField(PIMPORTDIALOG dialog, MEMTABLE *table, uint32_t last, uint32_t field,
                    char reply[EXCHANGE_REPLY_SIZE], uint32_t *maxLength) {
    reply[0] = '\0';
    *maxLength = 0;
    if (field > last)
        return -1;
    if (field == BOOK_FIELD_ID || RsGetFieldType(table, field) < 0)
        return 0;
    FIELDQUERY query{};
    query.field = field;
    query.section = dialog->section;
    if (!PumpRaiseObjectEvent(dialog->eventWindow, BE_FIELDINFO, 0, reinterpret_cast<LPARAM>(&query), nullptr, nullptr))
        return 0;
    query.reply[sizeof query.reply - 1] = '\0';
    std::memcpy(reply, query.reply, EXCHANGE_REPLY_SIZE);
    *maxLength = query.maxLength;
    return reply[0] ? 1 : 0;
}

bool NthUsableField(PIMPORTDIALOG dialog, MEMTABLE *table, uint32_t last, uint32_t ordinal, uint32_t *field,
                    char reply[EXCHANGE_REPLY_SIZE], uint32_t *maxLength) {
    uint32_t seen = 0;
    for (uint32_t f = 0;; ++f) {
        int32_t usable = UsableField(dialog, table, last, f, reply, maxLength);
        if (usable < 0)
            return false;
        if (usable && seen++ == ordinal) {
            *field = f;
            return true;
        }
    }
}

MappingGroups::MappingGroups(const MAPPING *mapping) {
    if (!mapping)
        return;
    data_ = reinterpret_cast<const uint8_t *>(mapping + 1);
    length_ = mapping->dataLength;
    left_ = mapping->groupCount;
}

bool MappingGroups::Next(uint32_t *source, uint32_t *count, const uint8_t **targets) {
    constexpr uint32_t kWord = 4;
    if (!left_ || length_ - at_ < 2 * kWord)
        return false;
    *source = kst::LoadLE32(data_ + at_);
    *count = kst::LoadLE32(data_ + at_ + kWord);
    at_ += 2 * kWord;
    if (*count > (length_ - at_) / kWord)
        return false;
    *targets = data_ + at_;
    at_ += *count * kWord;
    --left_;
    return true;
}

uint32_t MappingGroups::Target(const uint8_t *targets, uint32_t i) { return kst::LoadLE32(targets + 4 * i); }

// ---- Texts -----------------------------------------------------------------------------

bool LoadText(UINT id, std::string *text) {
    char buffer[kStringSize];
    if (LoadStringA(g.hResources, id, buffer, sizeof buffer) <= 0) {
        text->clear();
        return PlReportError(PL_ERROR_NO_STRING, static_cast<uint32_t>(id)) != 0;
    }
    *text = buffer;
    return true;
}

std::string QuoteName(const char *name) {
    std::string quoted = "`";
    for (const char *c = name; *c; ++c) {
        quoted += *c;
        if (*c == '`')
            quoted += '`';
    }
    return quoted + "`";
}

std::string DirectoryOf(const char *path) {
    const char *slash = std::strrchr(path, '/'), *back = std::strrchr(path, '\\');
    const char *last = slash > back ? slash : back;
    return last ? std::string(path, static_cast<size_t>(last - path + 1)) : std::string();
}

bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace exchange
