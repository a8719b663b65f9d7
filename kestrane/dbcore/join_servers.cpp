// Server kinds of tables and connections for drivers (see join_servers.h).
#include "kestrane/dbcore/join_servers.h"

#include <cstring>

#include "kestrane/dbcore/join_host.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

void TableServerKind(const ATableDescriptor *table, char *out, int32_t room) {
    if (!out || room <= 0)
        return;
    out[0] = 0;
    if (!table || !table->handle || table->pseudo)
        return;
    // int32_t-aligned room for the driver's text; the last byte is forced
    // to NUL so that a driver that fills it all cannot run a reader past it.
    int32_t buffer[kServerKindRoom / 4] = {};
    if (XGetTableProperty(table->handle, kTablePropServerKind, buffer) != 0)
        return;
    char text[kServerKindRoom];
    std::memcpy(text, buffer, sizeof text);
    text[sizeof text - 1] = 0;
    lstrcpynA(out, text, room);
}

namespace {
bool ServerKindIs(const ATableDescriptor *table, const char *const *kinds, int count) {
    char kind[kServerKindRoom];
    TableServerKind(table, kind, sizeof kind);
    for (int i = 0; i < count; ++i)
        if (lstrcmpiA(kind, kinds[i]) == 0)
            return true;
    return false;
}
} // namespace

bool IsAccessTable(const ATableDescriptor *table) {
    static const char *const kinds[] = {"ACCESS"};
    return ServerKindIs(table, kinds, 1);
}

bool IsOracleOrDb2Server(const ATableDescriptor *table) {
    static const char *const kinds[] = {"ORACLE", "DB2"};
    return ServerKindIs(table, kinds, 2);
}

ConnectionRecord *OpenConnection(ConnectionRecord *record, int32_t driver) {
    const JoinHostHooks &h = JoinHooks();
    if (record && record->login)
        return record;
    // A login of the same kind, source and user made earlier in this
    // session serves again (a document keeps no password to log in with).
    if (record && record->source[0])
        for (ConnectionRecord *c = GetConnectionList(); c; c = c->next)
            if (c != record && c->login && c->kind == record->kind && lstrcmpiA(c->source, record->source) == 0 &&
                lstrcmpiA(c->user, record->user) == 0)
                return c;
    if (record && record->source[0]) {
        ConnectionRecord *out = nullptr;
        if (MakeConnection(record->kind, record->source, record->idBlock, record->user, record->value, record->password,
                           0, &out) == 0 &&
            out && out->login)
            return out;
    }
    if (!record && h.drivers && driver >= 0 && driver < h.driverCount) {
        ConnectionRecord *last = h.drivers[driver].connection;
        if (last && last->login)
            return last;
    }
    if (!h.connectDialog)
        return nullptr;
    return h.connectDialog(record, driver);
}
