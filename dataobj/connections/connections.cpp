// Server connections: the process-wide list of logins, their sharing, use
// counts, logging out of idle connections, and the connection made with the
// host's login.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "dataobj/settings/settings.h"
#include "dataobj/state/state.h"
#include "zvsqry01/connect.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

namespace dataobj {
namespace {

constexpr size_t kNameLimit = 301; // a numbered name stays within this many characters
constexpr int32_t kPropIdSize = 3;

ConnectionRecord *&Head() { return State().connections; }

bool SameText(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

// Copies text into a field; false when it does not fit (never cut: a cut
// password or source would log in somewhere else).
template <size_t N> bool Put(char (&field)[N], const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    if (n >= N)
        return false;
    std::memcpy(field, text ? text : "", n);
    field[n] = 0;
    return true;
}

// Clears a password field through a volatile pointer, so that the clearing
// of memory about to be let go is not optimised away.
template <size_t N> void WipePassword(char (&field)[N]) {
    volatile char *p = field;
    for (size_t i = 0; i < N; ++i)
        p[i] = 0;
}

void Wipe(ConnectionRecord *r) {
    if (!r)
        return;
    delete[] r->idBlock;
    WipePassword(r->password); // the password does not outlive the record
    delete r;
}

int32_t FirstDriverOfKind(uint32_t kind) {
    const auto &d = State().drivers;
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i].kind == kind)
            return static_cast<int32_t>(i);
    return -1;
}

// The first record of the kind, source and user (ignoring case) whose
// password is the same; with any password when password is null.
ConnectionRecord *FindConnection(const char *source, const char *user, uint32_t kind, const char *password,
                                 const ConnectionRecord *except = nullptr) {
    for (ConnectionRecord *r = Head(); r; r = r->next)
        if (r != except && r->kind == kind && SameText(r->source, source) && SameText(r->user, user) &&
            (!password || std::strcmp(r->password, password) == 0))
            return r;
    return nullptr;
}

void Unlink(ConnectionRecord *record) {
    for (ConnectionRecord **p = &Head(); *p; p = &(*p)->next)
        if (*p == record) {
            *p = record->next;
            record->next = nullptr;
            return;
        }
}

bool NameTaken(const char *name, const ConnectionRecord *except) {
    for (ConnectionRecord *r = Head(); r; r = r->next)
        if (r != except && std::strcmp(r->name, name) == 0)
            return true;
    return false;
}

void LinkConnection(ConnectionRecord *record, bool inUse) {
    Unlink(record);
    if (record->name[0] && NameTaken(record->name, record)) {
        // n.name, the number first; at most as many tries as records.
        size_t records = 0;
        for (ConnectionRecord *r = Head(); r; r = r->next)
            ++records;
        const std::string base = record->name;
        for (unsigned n = 1; n <= records + 1; ++n) {
            std::string candidate = std::to_string(n) + "." + base;
            if (candidate.size() > kNameLimit)
                candidate.resize(kNameLimit);
            if (!NameTaken(candidate.c_str(), record)) {
                Put(record->name, candidate.c_str());
                break;
            }
        }
    }
    ConnectionRecord **at = &Head();
    if (!inUse)
        while (*at && (*at)->useCount != 0)
            at = &(*at)->next;
    record->next = *at;
    *at = record;
    if (record->driver >= 0 && static_cast<size_t>(record->driver) < State().drivers.size())
        State().drivers[static_cast<size_t>(record->driver)].connection = record;
}

void KeepIdBlock(ConnectionRecord *r, const uint8_t *source) {
    int32_t size = 0;
    if (XGetPKProperty(r->driver, reinterpret_cast<DrvArg>(r->login), kPropIdSize, &size) != 0 || size <= 0 ||
        size > (1 << 20)) {
        delete[] r->idBlock;
        r->idBlock = nullptr;
        r->idSize = 0;
        return;
    }
    if (!r->idBlock || r->idSize != static_cast<uint32_t>(size)) {
        delete[] r->idBlock;
        r->idBlock = new (std::nothrow) uint8_t[static_cast<size_t>(size)]();
        r->idSize = r->idBlock ? static_cast<uint32_t>(size) : 0;
    }
    if (r->idBlock && source)
        std::memcpy(r->idBlock, source, r->idSize);
}

// After a login to a "DSN" source whose name carries "@": the data source's
// name replaces the name's part after "@", and the source is rebuilt (in a
// separate string: the parts overlap the source they come from).
void FollowDataSource(ConnectionRecord *r) {
    const std::string source = r->source;
    const char *at = std::strrchr(r->name, '@');
    const size_t dsnAt = source.find("DSN");
    const size_t eq = source.rfind('=');
    if (dsnAt == std::string::npos || !at || eq == std::string::npos || eq + 1 >= source.size())
        return;
    const std::string dsn = source.substr(eq + 1, source.size() - eq - 2);
    if (dsn.empty() || dsn == at + 1)
        return;
    std::string name(r->name, static_cast<size_t>(at - r->name) + 1);
    name += dsn;
    std::string rebuilt = source.substr(0, eq + 1) + "!" + dsn + "!" + source.substr(dsnAt);
    if (name.size() < sizeof r->name)
        Put(r->name, name.c_str());
    if (rebuilt.size() < sizeof r->source)
        Put(r->source, rebuilt.c_str());
}

int32_t LoginConnection(ConnectionRecord *r) {
    if (!r || r->login)
        return kConnBadRecord;
    r->useCount = 0;
    r->driver = FirstDriverOfKind(r->kind);
    if (r->driver < 0)
        return kConnNoDriver;
    const HostServices &h = State().host;
    if (h.waitCursorOn)
        h.waitCursorOn();
    void *login = nullptr;
    const int32_t rc = XDBLogin(r->driver, r->user, r->password, r->source, r->name, &login);
    FollowDataSource(r);
    r->login = rc == 0 ? login : nullptr;
    if (rc == 0) {
        KeepIdBlock(r, nullptr);
        if (r->idBlock && XGetConnectionID(r->driver, reinterpret_cast<DrvArg>(r->login),
                                           reinterpret_cast<DrvArg>(r->idBlock), static_cast<DrvArg>(r->idSize)) != 0) {
            delete[] r->idBlock;
            r->idBlock = nullptr;
            r->idSize = 0;
        }
    }
    if (h.waitCursorOff)
        h.waitCursorOff();
    return rc;
}

} // namespace
} // namespace dataobj

using namespace dataobj;

KST_API int32_t MakeConnection(uint32_t kind, const char *source, const uint8_t *idBlock, const char *user,
                               int32_t value, const char *password, int32_t defer, ConnectionRecord **out) {
    if (!out)
        return kDbSyntax;
    *out = nullptr;
    if (!source)
        source = "";
    if (!user)
        user = "";
    if (!password)
        password = "";
    ConnectionRecord *r = FindConnection(source, user, kind, password);
    bool made = false;
    if (!r) {
        // A record of the same login with another password is not reused;
        // an idle one that is not logged in takes the new password.
        for (ConnectionRecord *c = Head(); c && !r; c = c->next)
            if (!c->login && c->useCount == 0 && c->kind == kind && SameText(c->source, source) &&
                SameText(c->user, user))
                r = c;
    }
    if (!r) {
        r = new (std::nothrow) ConnectionRecord{};
        if (!r)
            return kDbNoMemory; // never a positive code: callers read those as success
        r->kind = kind;
        r->driver = -1;
        if (!Put(r->source, source) || !Put(r->user, user)) {
            Wipe(r);
            return kConnTooLong;
        }
        made = true;
    }
    if (!r->login) {
        r->value = value;
        if (!Put(r->password, password)) {
            if (made)
                Wipe(r);
            return kConnTooLong;
        }
        if (defer) {
            r->driver = FirstDriverOfKind(kind);
            r->deferred = 1;
            LinkConnection(r, false);
            if (idBlock && r->driver >= 0)
                KeepIdBlock(r, idBlock);
        } else {
            const int32_t rc = LoginConnection(r);
            if (rc != 0) {
                if (made)
                    Wipe(r);
                return rc;
            }
            ConnectionRecord *other = FindConnection(r->source, r->user, r->kind, r->password, r);
            if (other && other->login) {
                XDBLogout(r->driver, r->login);
                r->login = nullptr;
                if (made)
                    Wipe(r);
                *out = other;
                return 0;
            }
            if (other) {
                RemoveConnect(other);
                Wipe(other);
            }
            r->deferred = 0;
            LinkConnection(r, false);
        }
    } else if (!defer) {
        r->deferred = 0;
    } else if (r->useCount == 0) {
        LinkConnection(r, false);
    }
    *out = r;
    return 0;
}

KST_API int32_t UseConnection(ConnectionRecord *record) {
    if (record) {
        ++record->useCount;
        LinkConnection(record, true);
    }
    return CloseExtraConnections(kConnKeep);
}

KST_API int32_t UnuseConnection(ConnectionRecord *record) {
    if (record && record->useCount > 0 && --record->useCount == 0)
        LinkConnection(record, false);
    return CloseExtraConnections(kConnKeep);
}

KST_API int32_t Disconnect(ConnectionRecord *record) {
    if (!record || record->useCount != 0 || !record->login)
        return 0;
    XDBLogout(record->driver, record->login);
    record->login = nullptr;
    return 1;
}

KST_API int32_t CloseExtraConnections(int32_t n) {
    int32_t result = n, place = 0;
    for (ConnectionRecord *r = Head(); r; r = r->next)
        if (++place > n)
            result = Disconnect(r);
    return result;
}

KST_API int32_t RemoveConnect(ConnectionRecord *record) {
    if (!record)
        return 0;
    Unlink(record);
    for (DriverInfo &d : State().drivers)
        if (d.connection == record)
            d.connection = nullptr;
    return 1;
}

KST_API void FreeConnectionRecord(ConnectionRecord *record) {
    if (!record)
        return;
    RemoveConnect(record);
    if (record->login && record->driver >= 0)
        XDBLogout(record->driver, record->login);
    Wipe(record);
}

KST_API ConnectionRecord *GetConnectionList(void) { return Head(); }

KST_API ConnectionRecord *FindConnectionDrive(const char *name) {
    for (ConnectionRecord *r = Head(); r && name; r = r->next)
        if (SameText(r->name, name))
            return r;
    return nullptr;
}

KST_API int32_t DoConnectDlg(ConnectionRecord **record, int32_t driver) {
    if (!record || driver < 0 || static_cast<size_t>(driver) >= State().drivers.size())
        return kDbSyntax;
    ConnectionRecord base{};
    if (*record) {
        base = **record;
        WipePassword(base.password);
        *record = nullptr;
    }
    const LibraryState &s = State();
    bool hostLogin = false;
    if (s.userName && *s.userName && Put(base.user, s.userName))
        hostLogin = true;
    if (s.password && *s.password && Put(base.password, s.password))
        hostLogin = hostLogin && true;
    else
        hostLogin = false;
    const uint32_t kind = s.drivers[static_cast<size_t>(driver)].kind;
    for (int attempt = 0;; ++attempt) {
        const int32_t rc = MakeConnection(kind, base.source, nullptr, base.user, base.value, base.password, 0, record);
        // The copy of the password on this stack goes once it was tried
        // (the connection keeps its own).
        WipePassword(base.password);
        if (rc == kConnLoginCancelled)
            return 2;
        if (rc == 0 || attempt > 0 || !hostLogin || !base.source[0])
            return rc;
    }
}

namespace dataobj {
namespace {

// Which connection defaults this run of the library has applied (kind 2;
// kinds 1 and 7). Cleared when the connections are freed at the end.
struct DefaultsApplied {
    bool paradox = false;
    bool dbase = false;
};
DefaultsApplied &Applied() {
    static DefaultsApplied applied;
    return applied;
}

// Settings whose key text the language module lacks read as their default
// and are not written (every such setting would share one empty key).
bool HasKey(uint32_t id) {
    char key[64];
    return LoadLibString(id, key, sizeof key) > 0;
}
int32_t ReadText(uint32_t id, char *buffer, uint32_t size) {
    buffer[0] = 0;
    return HasKey(id) ? SettingReadString(id, "", buffer, size) : 0;
}
void WriteText(uint32_t id, const char *text) {
    if (HasKey(id))
        SettingWriteString(id, text);
}
void WriteNumber(uint32_t id, int32_t value) {
    if (HasKey(id))
        SettingWriteInt(id, value);
}

constexpr uint32_t kKindParadox = 2;
constexpr uint32_t kKindDbaseA = 1, kKindDbaseB = 7;

} // namespace
} // namespace dataobj

KST_API int32_t ConnectDefaults(int32_t driver) {
    const auto &drivers = State().drivers;
    if (driver < 0 || static_cast<size_t>(driver) >= drivers.size())
        return kConnNoDriver;
    const uint32_t kind = drivers[static_cast<size_t>(driver)].kind;
    DefaultsApplied &applied = Applied();
    void *login = nullptr;
    int32_t rc = 0;
    if (kind == kKindParadox) {
        if (applied.paradox)
            return 0;
        applied.paradox = true;
        char user[34], path[261], locking[8];
        ReadText(324, user, sizeof user);
        ReadText(325, path, sizeof path);
        rc = ReadText(9651, locking, sizeof locking);
        if (!user[0] || !path[0])
            return rc;
        // The locking style ("PDOX3+" or not) has no place in the driver's
        // login entry: the driver reads its own setting.
        rc = XDBLogin(driver, user, nullptr, path, nullptr, &login);
    } else if (kind == kKindDbaseA || kind == kKindDbaseB) {
        if (applied.dbase)
            return 0;
        applied.dbase = true;
        char a[11], b[11], c[11];
        LoadLibString(330, a, sizeof a);
        LoadLibString(331, b, sizeof b);
        ReadText(326, c, sizeof c);
        const char *text = c;
        if (lstrcmpiA(c, b) == 0) {
            WriteNumber(328, 0);
            WriteText(326, a);
            text = b;
        } else if (!c[0]) {
            std::memcpy(c, a, sizeof c);
            WriteText(326, c);
        }
        // The choice flag (setting 328 with 8213) and setting 327 have no
        // argument of their own in the driver's login entry; the password
        // argument is a password, so neither is passed in its place.
        rc = XDBLogin(driver, text, nullptr, nullptr, nullptr, &login);
    } else {
        return static_cast<int32_t>(kind);
    }
    // Defaults make no connection: a handle a driver hands back anyway is
    // given back at once.
    if (login)
        XDBLogout(driver, login);
    return rc;
}

KST_API void FreeConnections(void) {
    while (ConnectionRecord *r = Head()) {
        Head() = r->next;
        if (r->login && r->driver >= 0)
            XDBLogout(r->driver, r->login);
        Wipe(r);
    }
    for (DriverInfo &d : State().drivers)
        d.connection = nullptr;
    Applied() = DefaultsApplied{};
}
