// Saved query files (".QRY"): reading the entries before the statement,
// connecting for the file's driver, opening the statement as a table, and
// copying a file.
//
// A password entry is recognised but its value is never kept: a password
// written in a file is not carried into the library. Where the driver needs
// a login the connection is made through the connection's own login path
// (DoConnectDlg), which asks with the host's credentials.
#include "dataobj/sql/query_file.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

#include "dataobj/drivertable/drivers.h"
#include "dataobj/state/state.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/services.h"
#include "zvsqry01/sql.h"
#include "platform/base/error.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "zvsqry01/xapi.h"

namespace dataobj {

namespace {

constexpr uint32_t kReadBufferSize = 512;
constexpr uint32_t kCopyBlockSize = 4096;
constexpr uint32_t kDriverKindDbase = 7;
constexpr uint32_t kDriverKindParadox = 12;
constexpr int32_t kPropertyNeedsLogin = 2;

bool IsAlnum(int c) { return IsCharAlphaNumericA(static_cast<CHAR>(c)) != 0; }
bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
bool IsPrintable(int c) { return c >= 32 && c != 127; }

// The file's bytes through a buffer of 512, with the count of bytes taken.
class Scanner {
  public:
    explicit Scanner(QueryByteSource &source) : source_(source) {}

    // The next byte without taking it; -1 at the end or after a read error.
    int Peek() {
        if (pos_ == length_) {
            if (ended_)
                return -1;
            int32_t got = source_.Read(buffer_, kReadBufferSize);
            if (got <= 0 || static_cast<uint32_t>(got) > kReadBufferSize) {
                ended_ = true;
                return -1;
            }
            pos_ = 0;
            length_ = static_cast<uint32_t>(got);
        }
        return buffer_[pos_];
    }
    void Take() {
        ++pos_;
        ++consumed_;
    }
    uint32_t Consumed() const { return consumed_; }

  private:
    QueryByteSource &source_;
    uint8_t buffer_[kReadBufferSize];
    uint32_t pos_ = 0, length_ = 0, consumed_ = 0;
    bool ended_ = false;
};

struct Entry {
    char key[kQryKeyChars + 1];
    char value[kQryValueChars + 1];
    uint32_t keyOffset;
};

// One entry: false when the bytes end (or fail) before a key begins.
bool ReadEntry(Scanner &s, Entry *e) {
    e->key[0] = e->value[0] = 0;
    int c;
    while ((c = s.Peek()) >= 0 && !IsAlnum(c))
        s.Take();
    if (c < 0)
        return false;
    e->keyOffset = s.Consumed();
    uint32_t n = 0;
    while ((c = s.Peek()) >= 0 && IsAlnum(c)) {
        if (n < kQryKeyChars)
            e->key[n++] = static_cast<char>(c);
        s.Take();
    }
    e->key[n] = 0;
    if (lstrcmpiA(e->key, "SELECT") == 0)
        return true;
    while ((c = s.Peek()) >= 0 && IsPrintable(c) && !IsAlnum(c) && c != '"')
        s.Take();
    n = 0;
    if (c == '"' || (c >= 0 && IsAlnum(c))) {
        const bool quoted = c == '"';
        if (quoted)
            s.Take();
        while ((c = s.Peek()) >= 0 && c != '"' && !IsLineEnd(c)) {
            if (n < kQryValueChars)
                e->value[n++] = static_cast<char>(c);
            s.Take();
        }
    }
    e->value[n] = 0;
    // The rest of the line is ignored.
    while ((c = s.Peek()) >= 0 && c != '\n')
        s.Take();
    return true;
}

void Put(char *out, const char *value, uint32_t chars) { lstrcpynA(out, value, static_cast<int>(chars + 1)); }

bool KeyIs(const char *key, std::initializer_list<const char *> names) {
    for (const char *n : names)
        if (lstrcmpiA(key, n) == 0)
            return true;
    return false;
}

// Overwrites a secret so that it does not linger in memory.
void Wipe(void *p, size_t n) {
    volatile uint8_t *b = static_cast<volatile uint8_t *>(p);
    while (n--)
        *b++ = 0;
}

class FileSource : public QueryByteSource {
  public:
    explicit FileSource(HANDLE file) : file_(file) {}
    int32_t Read(uint8_t *buffer, uint32_t size) override {
        DWORD got = 0;
        if (!ReadFile(file_, buffer, size, &got, nullptr))
            return -1;
        return static_cast<int32_t>(got);
    }

  private:
    HANDLE file_;
};

// Equal ignoring case, over the shorter text's length only when prefix is set.
bool SameServer(const char *a, const char *b, bool prefix) {
    if (!prefix)
        return lstrcmpiA(a, b) == 0;
    char x[kQryServerChars + 1], y[kQryServerChars + 1];
    Put(x, a, kQryServerChars);
    Put(y, b, kQryServerChars);
    const size_t n = std::min(std::strlen(x), std::strlen(y));
    x[n] = y[n] = 0;
    return lstrcmpiA(x, y) == 0;
}

// A connection of the driver's kind for the file's server and user: one on
// the list that is logged in, else a new one made through the login path.
int32_t ConnectForQuery(int32_t driver, const QueryHeader &h, ConnectionRecord **out) {
    *out = nullptr;
    uint32_t kind = 0;
    if (!DriverKind(driver, &kind))
        return kDbSyntax;
    if (h.user[0] && h.server[0]) {
        const bool prefix = kind > 99 || kind == 17 || kind == 18;
        for (ConnectionRecord *c = GetConnectionList(); c; c = c->next) {
            if (c->kind == kind && c->login && lstrcmpiA(c->user, h.user) == 0 &&
                SameServer(c->source, h.server, prefix)) {
                *out = c;
                return 0;
            }
        }
    }
    ConnectionRecord *seed = new (std::nothrow) ConnectionRecord{};
    if (seed == nullptr)
        return kDbNoMemory;
    seed->kind = kind;
    Put(seed->source, h.server, sizeof seed->source - 1);
    Put(seed->user, h.user, sizeof seed->user - 1);
    ConnectionRecord *record = seed;
    const int32_t r = DoConnectDlg(&record, driver);
    delete seed;
    if (r == 2)
        return kDbDeclined;
    if (r != 0)
        return r;
    *out = record;
    return 0;
}

// Reads the header from the file, leaves the file at the statement and
// connects. *connection is null when the driver needs no login.
int32_t ReadHeaderAndConnect(HANDLE file, QueryHeader *h, int32_t *driver, ConnectionRecord **connection) {
    *connection = nullptr;
    *driver = -1;
    FileSource source(file);
    int32_t r = ReadQueryEntries(source, h, ResolveQueryType, nullptr, driver);
    if (r != 0)
        return r;
    if (SetFilePointer(file, static_cast<LONG>(h->statementOffset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return kQryNoStatement;
    int32_t needsLogin = 0;
    if (XGetPKProperty(*driver, 0, kPropertyNeedsLogin, &needsLogin) != 0)
        needsLogin = 0;
    if (needsLogin) {
        r = ConnectForQuery(*driver, *h, connection);
        if (r != 0)
            return r;
    }
    if (h->hasDatabase) {
        r = XOpenCategory(*driver, *connection ? (*connection)->login : nullptr, 1, h->database);
        if (r != 0)
            return r;
    }
    return 0;
}

int32_t OpenErrorStatus(WORD error) {
    switch (error) {
    case ERROR_TOO_MANY_OPEN_FILES:
        return kDbTooManyFiles;
    case ERROR_SHARING_VIOLATION:
        return kSqlOpenShare;
    default:
        return kSqlOpenOther;
    }
}

} // namespace

int32_t ReadQueryEntries(QueryByteSource &source, QueryHeader *header, QueryTypeResolver resolve, void *resolverContext,
                         int32_t *driver) {
    QueryHeader &h = *header;
    h = QueryHeader{};
    Scanner s(source);
    Entry e;
    for (;;) {
        if (!ReadEntry(s, &e))
            return kQryNoStatement;
        if (lstrcmpiA(e.key, "SELECT") == 0) {
            h.statementOffset = e.keyOffset;
            break;
        }
        if (KeyIs(e.key, {"TYPE"})) {
            int32_t r = resolve(e.value, driver, resolverContext);
            if (r != 0)
                return r;
            Put(h.type, e.value, kQryValueChars);
            h.hasType = true;
        } else if (KeyIs(e.key, {"NETTYPE"})) {
            h.hasNetType = e.value[0] != 0;
            h.netType = e.value[0];
        } else if (KeyIs(e.key, {"SERVER", "PATH", "CONNECT", "CONNECTION"})) {
            Put(h.server, e.value, kQryServerChars);
        } else if (KeyIs(e.key, {"USER", "USERNAME"})) {
            Put(h.user, e.value, kQryUserChars);
        } else if (KeyIs(e.key, {"PASS", "PWD", "PASSWORD"})) {
            h.passwordGiven = true;
        } else if (KeyIs(e.key, {"DATABASE"})) {
            Put(h.database, e.value, kQryDatabaseChars);
            h.hasDatabase = e.value[0] != 0;
        }
        Wipe(e.value, sizeof e.value);
    }
    if (!h.hasType)
        return kQryNoType;
    if (h.hasNetType) {
        char joined[kQryServerChars + 1];
        joined[0] = h.netType;
        joined[1] = ':';
        Put(joined + 2, h.server, kQryServerChars - 2);
        Put(h.server, joined, kQryServerChars);
    }
    return 0;
}

int32_t ResolveQueryType(const char *value, int32_t *driver, void *) {
    const LibraryState &st = State();
    // The saved-query driver itself cannot run a statement: a file naming it
    // would open itself again and again.
    for (size_t i = 0; i < st.drivers.size(); ++i)
        if (st.drivers[i].kind != kDriverKindSavedQuery && lstrcmpiA(st.drivers[i].displayName, value) == 0) {
            *driver = static_cast<int32_t>(i);
            return 0;
        }
    uint32_t kind = 0;
    if (lstrcmpiA(value, "dbase") == 0)
        kind = kDriverKindDbase;
    else if (lstrcmpiA(value, "paradox") == 0)
        kind = kDriverKindParadox;
    else
        return kQryUnknownType;
    return FindDriverByKind(kind, driver) == 0 ? 0 : kQryUnknownType;
}

void BlankControlBytes(char *text, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i)
        if (static_cast<uint8_t>(text[i]) < 32)
            text[i] = ' ';
}

} // namespace dataobj

using namespace dataobj;

KST_API int32_t OpenQueryFileRaw(const char *name, uint32_t *size, HANDLE *file) {
    *file = INVALID_HANDLE_VALUE;
    *size = 0;
    char path[MAX_PATH];
    dname_full(path, name ? name : "", ".QRY");
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return kSqlNoFile;
    FindClose(search);
    OFSTRUCT of{};
    HFILE h = OpenFile(path, &of, OF_READ | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR)
        return OpenErrorStatus(of.nErrCode);
    *file = HANDLE(h);
    *size = found.nFileSizeLow;
    return 0;
}

KST_API int32_t ReadQueryHeader(HANDLE file, void **loginHandle, int32_t *driverIndex) {
    QueryHeader h;
    ConnectionRecord *connection = nullptr;
    int32_t r = ReadHeaderAndConnect(file, &h, driverIndex, &connection);
    if (loginHandle)
        *loginHandle = connection ? connection->login : nullptr;
    return r;
}

KST_API int32_t OpenQueryFile(const char *name, TableHandle **table, OpenOptions *openInfo) {
    if (table == nullptr)
        return kDbSyntax;
    *table = nullptr;
    uint32_t size = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    int32_t r = OpenQueryFileRaw(name, &size, &file);
    if (r != 0)
        return r;
    QueryHeader h;
    int32_t driver = -1;
    ConnectionRecord *connection = nullptr;
    r = ReadHeaderAndConnect(file, &h, &driver, &connection);
    if (r != 0) {
        CloseHandle(file);
        return r;
    }
    // The statement runs from the SELECT key to the end of the file.
    const uint32_t length = size > h.statementOffset ? size - h.statementOffset : 0;
    char *text = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (text == nullptr) {
        CloseHandle(file);
        return kDbNoMemory;
    }
    uint32_t have = 0;
    while (have < length) {
        DWORD got = 0;
        if (!ReadFile(file, text + have, length - have, &got, nullptr)) {
            delete[] text;
            CloseHandle(file);
            return kQryReadStatement;
        }
        if (got == 0)
            break;
        have += got;
    }
    CloseHandle(file);
    text[have] = 0;
    BlankControlBytes(text, have);
    r = SQLOpen(connection, driver, text, table, openInfo);
    delete[] text;
    if (r == 0 && openInfo)
        openInfo->word[1] = kDriverKindSavedQuery;
    return r;
}

KST_API int32_t CopyQuery(const char *source, const char *destination) {
    uint32_t size = 0;
    HANDLE in = INVALID_HANDLE_VALUE;
    int32_t r = OpenQueryFileRaw(source, &size, &in);
    if (r != 0)
        return r;
    char from[MAX_PATH], to[MAX_PATH], fullFrom[MAX_PATH], fullTo[MAX_PATH];
    dname_full(from, source, ".QRY");
    dname_full(to, destination ? destination : "", ".QRY");
    // Creating the destination truncates it: a copy onto itself would lose
    // the file.
    DWORD a = GetFullPathNameA(from, MAX_PATH, fullFrom, nullptr);
    DWORD b = GetFullPathNameA(to, MAX_PATH, fullTo, nullptr);
    if (a == 0 || b == 0 || a >= MAX_PATH || b >= MAX_PATH || lstrcmpiA(fullFrom, fullTo) == 0) {
        CloseHandle(in);
        return kDbNoNames;
    }
    OFSTRUCT of{};
    HFILE h = OpenFile(to, &of, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
    if (h == HFILE_ERROR) {
        CloseHandle(in);
        return kDbNoNames;
    }
    HANDLE out = HANDLE(h);
    uint8_t block[kCopyBlockSize];
    bool failed = false;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, block, sizeof block, &got, nullptr)) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        if (!WriteFile(out, block, got, &put, nullptr) || put != got) {
            failed = true;
            break;
        }
    }
    CloseHandle(in);
    CloseHandle(out);
    if (!failed)
        return 0;
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    OFSTRUCT gone{};
    OpenFile(to, &gone, OF_DELETE);
    SetErrorMode(old);
    return kDbNoNames;
}
