// Statements of the user's own (SQLOpen of a statement on the server): the
// text runs as it stands, its rows are read once, forward, read-only; a
// statement without rows answers kDbNoResultRows once it ran.
#include <cstring>
#include <new>

#include "dbodbc.h"
#include "zvsqry01/xapi.h"

namespace dbo {

namespace {

struct Select {
    OdbcTable table; // its head first; columns and fields of the result
    Stmt *stmt = nullptr;
};

} // namespace

int32_t OpenSelect(void *connection, const char *text, TableHandle **select, OpenOptions *, TableHandle *, int32_t) {
    auto *login = static_cast<Login *>(connection);
    if (!login || !login->conn || !text || !select)
        return kDbSyntax;
    *select = nullptr;
    auto *s = new (std::nothrow) Select;
    if (!s)
        return kDbNoMemory;
    s->table.login = login;
    std::vector<ColumnInfo> infos;
    int32_t r = PrepareOwn(login->conn, ToServerText(text), &s->stmt);
    if (r == 0)
        r = Execute(s->stmt, {});
    if (r == 0)
        r = Describe(s->stmt, &infos);
    if (r != 0 || infos.empty()) {
        FreeStatement(s->stmt);
        delete s;
        // A statement without a result (an UPDATE, an INSERT) ran: the
        // caller learns that it ran and that there are no rows.
        return r == 0 ? kDbNoResultRows : ReadStatus(r);
    }
    DescribeColumns(login, infos, &s->table);
    s->table.readOnly = true;
    s->table.head.recordIdSize = 0; // rows without identity: never changed
    s->table.head.recordSize = DataBuffRecSize(&s->table.head);
    std::strncpy(s->table.head.tableName, "select", kTableNameSize - 1);
    *select = &s->table.head;
    return 0;
}

int32_t CloseSelect(TableHandle *table) {
    auto *s = reinterpret_cast<Select *>(table);
    if (!s)
        return 0;
    FreeStatement(s->stmt);
    delete s;
    return 0;
}

int32_t ReadSelect(TableHandle *table, uint32_t recordSize, void *buffer, int32_t *end) {
    auto *s = reinterpret_cast<Select *>(table);
    if (!s || !buffer || !end)
        return kDbSyntax;
    *end = 0;
    int32_t r = Fetch(s->stmt);
    if (r == 0) {
        *end = 1;
        return 0;
    }
    std::vector<Value> row;
    if (r < 0 || (r = FetchRow(s->table, s->stmt, &row)) != 0)
        return ReadStatus(r);
    return RowToBuffer(s->table, row, 0, recordSize, buffer);
}

} // namespace dbo
