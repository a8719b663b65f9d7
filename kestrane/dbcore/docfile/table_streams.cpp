// The tables of a document ("TABLE_%d", one stream per real table) and its
// privilege set (storage "USERS", stream "PRIVILEGES"). Bodies in FORMAT.md.
#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/join_records.h"
#include "platform/base/byteio.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "zvsqry01/join_support.h"
#include "kestrane/dbcore/join_servers.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dbcore/stored_bodies.h"
#include "zvsqry01/connect.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/xapi.h"
#include "platform/kernel/file.h"

namespace docfile {

namespace {

std::string TableStreamName(TableID id) {
    char name[16];
    std::snprintf(name, sizeof name, "TABLE_%u", static_cast<unsigned>(id));
    return name;
}

const OLECHAR *Ole(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

const DriverInfo *DriverAt(int32_t index) {
    const JoinHostHooks &h = JoinHooks();
    if (!h.drivers || index < 0 || index >= h.driverCount)
        return nullptr;
    return &h.drivers[index];
}

// The driver of a stored table: same kind and module name. -1 when none.
int32_t FindDriver(uint32_t kind, const std::string &module) {
    const JoinHostHooks &h = JoinHooks();
    for (int32_t i = 0; h.drivers && i < h.driverCount; ++i)
        if (h.drivers[i].kind == kind && joincore::NamesEqual(h.drivers[i].moduleName, module.c_str()))
            return i;
    return -1;
}

// The folder of a path, with its separator ("" for none).
std::string FolderOf(const std::string &path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
std::string FileOf(const std::string &path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

struct StoredField {
    std::string name;
    FieldDescriptor desc{};
    uint32_t options = 0;
    uint16_t flagWord = 0;
    uint8_t flagByte = 0;
    uint32_t mapping = 0;
};

struct StoredTable {
    std::string path, name, module, aliasText, sqlText;
    uint32_t driverKind = 0;
    int32_t tableKind = 0;
    uint8_t flagByte = 0;
    uint16_t accessWord = 0, aliasWord = 0;
    int32_t value1 = 0, value2 = 0, canvasX = -1, canvasY = -1;
    std::vector<StoredField> fields;
    // Layout revision 2: the server connection (never its password) and
    // the table's query item.
    bool onServer = false;
    std::string source, user;
    int32_t connectionValue = 0;
    std::unique_ptr<AQueryItem> queryItem;
    // Layout revision 3: the table's sort key (its block; empty: none).
    std::vector<uint8_t> sortKey;
};

// The query item's stored body (its own u32 size first; 0: none).
std::vector<uint8_t> QueryItemBody(const ATableDescriptor *t) {
    std::vector<uint8_t> body;
    WriteQueryItem(static_cast<const AQueryItem *>(t->queryItem), &body);
    return body;
}

int32_t WriteTable(AJoin *join, ATableDescriptor *t, IStorage *root) {
    DocStream *body = DocStreamCreateWriter();
    if (!body)
        return kDocNoMemory;
    int32_t rc = kDocOk;
    auto note = [&](int32_t r) {
        if (r && !rc)
            rc = r;
    };
    const DriverInfo *driver = t->handle ? DriverAt(t->driverIndex) : nullptr;
    note(StreamWriteString(body, t->path));
    note(StreamWriteString(body, t->name));
    note(StreamWriteDword(body, driver ? driver->kind : 0));
    note(StreamWriteString(body, driver ? driver->moduleName : ""));
    note(StreamWriteLong(body, t->tableKind));
    note(StreamWriteByte(body, t->flagByte & 0xC0));
    note(StreamWriteWord(body, t->accessWord));
    note(StreamWriteWord(body, t->aliasWord));
    note(StreamWriteLong(body, t->value1));
    note(StreamWriteLong(body, t->value2));
    note(StreamWriteLong(body, t->canvasX));
    note(StreamWriteLong(body, t->canvasY));
    note(StreamWriteString(body, t->aliasText));
    note(StreamWriteString(body, t->sqlText));
    note(StreamWriteWord(body, t->fieldCount));
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        const AFieldEntry &e = t->fields[i];
        note(StreamWriteString(body, e.desc.name));
        note(StreamWriteDword(body, e.desc.type));
        note(StreamWriteLong(body, e.desc.width));
        note(StreamWriteLong(body, e.desc.decimals));
        note(StreamWriteDword(body, e.options));
        note(StreamWriteWord(body, e.flagWord));
        note(StreamWriteByte(body, e.flagByte));
        note(StreamWriteDword(body, e.mapping));
    }
    // The connection the table is reached through: where and as whom. The
    // password stays out of the document; reopening logs in again.
    const auto *conn = static_cast<const ConnectionRecord *>(t->connection);
    note(StreamWriteByte(body, conn ? 1 : 0));
    if (conn) {
        note(StreamWriteString(body, conn->source));
        note(StreamWriteString(body, conn->user));
        note(StreamWriteLong(body, conn->value));
    }
    const std::vector<uint8_t> item = QueryItemBody(t);
    note(StreamWriteBytes(body, item.data(), static_cast<uint32_t>(item.size())));
    const uint32_t keySize = t->sortKey ? exprBlockSizeS(t->sortKey) : 0;
    note(StreamWriteDword(body, keySize));
    if (keySize)
        note(StreamWriteBytes(body, t->sortKey, keySize));
    (void)join;
    DocStream *out = DocStreamCreateWriter();
    if (!out) {
        DocStreamFree(body);
        return kDocNoMemory;
    }
    size_t size = 0;
    const uint8_t *data = DocStreamData(body, &size);
    if (rc == kDocOk)
        rc = StreamBeginRecord(out, static_cast<uint32_t>(size), kTagTableDescriptor);
    if (rc == kDocOk)
        rc = StreamWriteBytes(out, data, static_cast<uint32_t>(size));
    if (rc == kDocOk)
        rc = DocStreamFinish(out);
    if (rc == kDocOk) {
        const uint8_t *bytes = DocStreamData(out, &size);
        rc = WriteStreamBytes(root, TableStreamName(t->id).c_str(), bytes, size);
    }
    DocStreamFree(body);
    DocStreamFree(out);
    return rc;
}

// A u32 size, then that many bytes (bounded by the record before they are
// taken), into out after room bytes kept free at its start.
int32_t ReadSizedBody(DocStream *ds, size_t room, std::vector<uint8_t> *out) {
    uint32_t size = 0;
    if (int32_t rc = StreamReadDword(ds, &size))
        return rc;
    if (size > StreamRecordRemaining(ds))
        return kDocRecordExceeded;
    try {
        out->assign(room + static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc &) {
        return kDocNoMemory;
    }
    return size ? StreamReadBytes(ds, out->data() + room, size) : kDocOk;
}

int32_t ReadTableRecord(DocStream *ds, StoredTable *st) {
    uint32_t length = 0;
    uint16_t tag = 0;
    if (int32_t rc = StreamReadRecordHeader(ds, &length, &tag))
        return rc;
    if (tag != kTagTableDescriptor)
        return kDocFormatError;
    int32_t rc = kDocOk;
    auto note = [&](int32_t r) {
        if (r && !rc)
            rc = r;
    };
    auto text = [&](std::string *s) {
        if (!rc)
            note(StreamReadText(ds, s));
    };
    auto dword = [&](uint32_t *v) {
        *v = 0;
        if (!rc)
            note(StreamReadDword(ds, v));
    };
    auto word = [&](uint16_t *v) {
        *v = 0;
        if (!rc)
            note(StreamReadWord(ds, v));
    };
    auto byte = [&](uint8_t *v) {
        *v = 0;
        if (!rc)
            note(StreamReadByte(ds, v));
    };
    auto slong = [&](int32_t *v) {
        uint32_t d = 0;
        dword(&d);
        *v = static_cast<int32_t>(d);
    };
    text(&st->path);
    text(&st->name);
    dword(&st->driverKind);
    text(&st->module);
    slong(&st->tableKind);
    byte(&st->flagByte);
    word(&st->accessWord);
    word(&st->aliasWord);
    slong(&st->value1);
    slong(&st->value2);
    slong(&st->canvasX);
    slong(&st->canvasY);
    text(&st->aliasText);
    text(&st->sqlText);
    uint16_t count = 0;
    word(&count);
    if (rc)
        return rc;
    // Each field takes at least 23 bytes: bounded before anything is kept.
    if (count > StreamRecordRemaining(ds) / 23 || st->path.size() > MAX_PATH || st->name.size() > MAX_PATH)
        return kDocFormatError;
    st->fields.resize(count);
    for (StoredField &f : st->fields) {
        text(&f.name);
        dword(&f.desc.type);
        slong(&f.desc.width);
        slong(&f.desc.decimals);
        dword(&f.options);
        word(&f.flagWord);
        byte(&f.flagByte);
        dword(&f.mapping);
        if (f.name.size() > 32)
            return kDocFormatError;
        joincore::CopyText(f.desc.name, sizeof f.desc.name, f.name.c_str());
    }
    // Layout revision 1 ends here.
    if (rc || StreamRecordRemaining(ds) == 0)
        return rc;
    uint8_t onServer = 0;
    byte(&onServer);
    if (onServer > 1)
        return kDocFormatError;
    st->onServer = onServer == 1;
    if (st->onServer) {
        text(&st->source);
        text(&st->user);
        slong(&st->connectionValue);
        if (!rc && (st->source.empty() || st->source.size() >= sizeof(ConnectionRecord::source) ||
                    st->user.size() >= sizeof(ConnectionRecord::user)))
            return kDocFormatError;
    }
    if (rc)
        return rc;
    // The query item's reader takes its size before the body.
    std::vector<uint8_t> item;
    if ((rc = ReadSizedBody(ds, 4, &item)))
        return rc;
    kst::StoreLE32(item.data(), static_cast<uint32_t>(item.size() - 4));
    size_t used = 0;
    AQueryItem *q = nullptr;
    const int32_t got = ReadQueryItem(item.data(), item.size(), &used, &q);
    st->queryItem.reset(q);
    if (got == kStoredNoMemory)
        return kDocNoMemory;
    if (got != kStoredOk)
        return kDocFormatError;
    // Layout revision 2 ends here.
    if (StreamRecordRemaining(ds) == 0)
        return kDocOk;
    return ReadSizedBody(ds, 0, &st->sortKey);
}

// True when path names a file in folder (with its trailing separator) or
// below it, by its text alone: an absolute path without "." or ".." parts.
bool InFolder(const std::string &path, const std::string &folder) {
    auto slashes = [](std::string s) {
        for (char &c : s)
            c = c == '\\' ? '/' : c;
        return s;
    };
    const std::string p = slashes(path), f = slashes(folder);
    if (f.empty() || p.size() <= f.size() || p.compare(0, f.size(), f) != 0 || p[0] != '/')
        return false;
    return p.find("/./") == std::string::npos && p.find("/../") == std::string::npos &&
           p.find("//") == std::string::npos;
}

// Opens a stored table through its driver. The stored path inside the
// document's folder comes first; else the file of the same name beside the
// document (a document moved with its tables, or one received from someone
// else: it must not bind to the receiver's own table of the stored path),
// and the stored path outside the folder only when the user allows it.
TableHandle *OpenStoredTable(const ADocumentFile *doc, int32_t driver, const StoredTable &st,
                             ConnectionRecord *connection, OpenOptions *opts, std::string *usedPath) {
    std::vector<std::string> tries;
    const std::string folder = FolderOf(doc->path);
    // A table on a server is named by the server, not by a file beside the
    // document.
    const bool outside = !connection && !folder.empty() && !InFolder(st.path, folder);
    if (!outside)
        tries.push_back(st.path);
    if (!connection && !folder.empty() && !FileOf(st.path).empty())
        tries.push_back(folder + FileOf(st.path));
    if (outside)
        tries.push_back(st.path);
    for (const std::string &path : tries) {
        if (outside && &path == &tries.back() && path == st.path) {
            const DocumentFileHooks &hooks = DocumentHooks();
            // Nothing to ask about a file that is not there either.
            if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ||
                (hooks.allowOutsideTable && !hooks.allowOutsideTable(doc->path.c_str(), path.c_str())))
                break;
        }
        // A protected table: the password is asked (never stored), handed
        // to the driver as a login for the path, and the open tried again.
        // The login ends once the open is done, so the secret is not kept.
        void *login = nullptr;
        TableHandle *opened = nullptr;
        for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
            *opts = OpenOptions{};
            opts->word[0] = (st.flagByte & 0x80) ? static_cast<uint32_t>(kOpenReadOnly) : 0u;
            TableHandle *h = nullptr;
            const int32_t rc = XOpenTable(driver, connection ? connection->login : nullptr, path.c_str(), &h, opts);
            if (rc == 0 && h) {
                opened = h;
                break;
            }
            const DocumentFileHooks &hooks = DocumentHooks();
            if (rc != kTablePasswordStatus || !hooks.tablePassword)
                break;
            char text[64] = {};
            if (!hooks.tablePassword(path.c_str(), attempt > 0, text, sizeof text))
                break;
            // The driver's login form: a length byte and up to 16 characters.
            uint8_t stored[17] = {};
            const size_t n = std::strlen(text);
            stored[0] = static_cast<uint8_t>(n < 16 ? n : 16);
            std::memcpy(stored + 1, text, stored[0]);
            if (login)
                XDBLogout(driver, login);
            login = nullptr;
            const int32_t loginRc =
                XDBLogin(driver, "", reinterpret_cast<const char *>(stored), path.c_str(), nullptr, &login);
            sodium_memzero(text, sizeof text);
            sodium_memzero(stored, sizeof stored);
            if (loginRc != 0)
                break;
        }
        if (login)
            XDBLogout(driver, login);
        if (opened) {
            *usedPath = path;
            return opened;
        }
    }
    return nullptr;
}

int32_t SetUpTable(ADocumentFile *doc, TableID id, StoredTable &st) {
    AJoin *join = doc->join;
    ATableDescriptor *t = JoinGetTable(join, id);
    if (!t)
        return kDocNoMemory;
    if (st.module.empty()) {
        // A table without a driver behind it: its fields as stored.
        std::vector<FieldDescriptor> fields;
        for (const StoredField &f : st.fields)
            fields.push_back(f.desc);
        joincore::CopyText(t->path, sizeof t->path, st.path.c_str());
        if (!fields.empty() && (JoinSetTableFields(t, fields.data(), static_cast<int32_t>(fields.size())) != 1 ||
                                JoinAllocRecordBuffers(t) != 1))
            return kDocNoMemory;
    } else {
        const int32_t driver = FindDriver(st.driverKind, st.module);
        if (driver < 0)
            return kDocFileTableMissing;
        // A server table: its connection made again (or one of this session
        // reused); the login asks for the password, which is not stored.
        // The table set up holds one use of it (so it stays logged in)
        // until the table is closed.
        ConnectionRecord *connection = nullptr;
        if (st.onServer) {
            ConnectionRecord stored{};
            stored.kind = st.driverKind;
            joincore::CopyText(stored.source, sizeof stored.source, st.source.c_str());
            joincore::CopyText(stored.user, sizeof stored.user, st.user.c_str());
            stored.value = st.connectionValue;
            stored.driver = driver;
            connection = OpenConnection(&stored, driver);
            if (!connection || connection == &stored || !connection->login)
                return kDocFileTableMissing;
        }
        OpenOptions opts{};
        std::string used;
        TableHandle *h = OpenStoredTable(doc, driver, st, connection, &opts, &used);
        if (!h)
            return kDocFileTableMissing;
        if (JoinSetupTable(join, id, used.c_str(), h, driver, connection, st.value1, st.value2, opts.word, 0) != 1)
            return kDocFileTableMissing;
        t = JoinGetTable(join, id);
    }
    // The join's own parts of the table; fields matched by name.
    joincore::CopyText(t->name, sizeof t->name, st.name.c_str());
    t->flagByte = static_cast<uint8_t>((t->flagByte & ~0xC0) | (st.flagByte & 0xC0));
    t->readOnly = t->readOnly || (st.flagByte & 0x80);
    t->accessWord = st.accessWord;
    t->aliasWord = st.aliasWord;
    t->canvasX = st.canvasX;
    t->canvasY = st.canvasY;
    if (JoinSetTableTexts(join, id, st.aliasText.empty() ? nullptr : st.aliasText.c_str(),
                          st.sqlText.empty() ? nullptr : st.sqlText.c_str()) != 0)
        return kDocNoMemory;
    // The table's descriptor owns its query item (freed when it closes).
    DeleteQueryItem(static_cast<AQueryItem *>(t->queryItem));
    t->queryItem = st.queryItem.release();
    // The sort key's block is checked as it is loaded (it comes from
    // outside and will be evaluated).
    joincore::DeleteKey(t->sortKey);
    t->sortKey = nullptr;
    if (!st.sortKey.empty()) {
        KeyExpression *key = nullptr;
        const int32_t loaded = exprLoadS(st.sortKey.data(), static_cast<uint32_t>(st.sortKey.size()), &key);
        if (loaded == EXPR_ERR_NOMEM)
            return kDocNoMemory;
        if (loaded != 0 || !key)
            return kDocFormatError;
        t->sortKey = key;
    }
    for (const StoredField &f : st.fields)
        for (uint16_t i = 0; i < t->fieldCount; ++i) {
            AFieldEntry &e = t->fields[i];
            if (!joincore::NamesEqual(e.desc.name, f.name.c_str()))
                continue;
            e.options = f.options;
            e.flagWord = f.flagWord;
            e.flagByte = f.flagByte;
            e.mapping = f.mapping;
            break;
        }
    // The table's record order comes back with its index; a key the driver
    // cannot index still opens the document, the table then unindexed.
    JoinCreateSortIndex(join, id);
    return kDocOk;
}

} // namespace

int32_t WriteTableStreams(ADocumentFile *doc, IStorage *root) {
    AJoin *join = doc->join;
    const uint16_t count = JoinGetTableCount(join);
    for (TableID id = 1; id <= count; ++id) {
        ATableDescriptor *t = JoinGetTable(join, id);
        if (!t)
            return kDocFormatError;
        if (int32_t rc = WriteTable(join, t, root))
            return rc;
    }
    // Streams of tables a previous save had and this one has not.
    for (unsigned id = count + 1u; id <= kJoinMaxTables; ++id) {
        const std::u16string name = StreamName(TableStreamName(static_cast<TableID>(id)).c_str());
        if (FAILED(root->DestroyElement(Ole(name))))
            break;
    }
    return kDocOk;
}

int32_t ReadTableStreams(ADocumentFile *doc, IStorage *root) {
    AJoin *join = doc->join;
    for (unsigned id = 1; id <= kJoinMaxTables; ++id) {
        int32_t status = kDocOk;
        DocStream *ds =
            OpenStreamReader(root, TableStreamName(static_cast<TableID>(id)).c_str(), kMaxStreamSize, &status);
        if (!ds) {
            if (status == kDocFileNotFound && id > 1)
                return kDocOk;
            return status == kDocFileNotFound ? kDocFileNotDocument : status;
        }
        StoredTable st;
        int32_t rc = ReadTableRecord(ds, &st);
        DocStreamFree(ds);
        if (rc)
            return rc;
        // Table 1 exists from the start; the others are added in order.
        if (id > 1 && GrowJoinTableArray(join) != id)
            return kDocNoMemory;
        if ((rc = SetUpTable(doc, static_cast<TableID>(id), st)))
            return rc;
    }
    return kDocOk;
}

// ---------------------------------------------------------------------------
// The privilege set.

int32_t WritePrivilegeStream(ADocumentFile *doc, IStorage *root) {
    const std::u16string users = StreamName("USERS");
    PrivilegeSet *set = JoinPrivilegeSet(doc->join, false);
    if (!set) {
        root->DestroyElement(Ole(users));
        return kDocOk;
    }
    DocStream *ds = DocStreamCreateWriter();
    if (!ds)
        return kDocNoMemory;
    int32_t rc = kDocOk;
    auto note = [&](int32_t r) {
        if (r && !rc)
            rc = r;
    };
    // Each record's body is measured first: header, then one per entry.
    note(StreamBeginRecord(ds, 6, kTagPrivilegeSet));
    note(StreamWriteDword(ds, set->flags));
    note(StreamWriteWord(ds, static_cast<uint16_t>(set->entries.size())));
    for (const PrivilegeEntry *e : set->entries) {
        uint32_t size = 4 + StringStoredSize(e->name.c_str()) + StringStoredSize(e->password.encoded.c_str()) + 4;
        for (const std::string &s : e->restrictedTables)
            size += StringStoredSize(s.c_str());
        for (const std::string &s : e->restrictedViews)
            size += StringStoredSize(s.c_str());
        note(StreamBeginRecord(ds, size, kTagPrivilegeEntry));
        note(StreamWriteDword(ds, e->flags));
        note(StreamWriteString(ds, e->name.c_str()));
        note(StreamWriteString(ds, e->password.encoded.c_str()));
        note(StreamWriteWord(ds, static_cast<uint16_t>(e->restrictedTables.size())));
        for (const std::string &s : e->restrictedTables)
            note(StreamWriteString(ds, s.c_str()));
        note(StreamWriteWord(ds, static_cast<uint16_t>(e->restrictedViews.size())));
        for (const std::string &s : e->restrictedViews)
            note(StreamWriteString(ds, s.c_str()));
    }
    if (set->entries.size() > 0xFFFF)
        note(kDocFormatError);
    note(DocStreamFinish(ds));
    IStorage *sub = nullptr;
    if (rc == kDocOk &&
        FAILED(root->CreateStorage(Ole(users), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub)))
        rc = kDocShortWrite;
    if (rc == kDocOk) {
        size_t size = 0;
        const uint8_t *data = DocStreamData(ds, &size);
        rc = WriteStreamBytes(sub, "PRIVILEGES", data, size);
    }
    if (sub)
        sub->Release();
    DocStreamFree(ds);
    return rc;
}

int32_t ReadPrivilegeStream(ADocumentFile *doc, IStorage *root) {
    IStorage *sub = nullptr;
    const std::u16string users = StreamName("USERS");
    HRESULT hr = root->OpenStorage(Ole(users), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub);
    if (hr == STG_E_FILENOTFOUND)
        return kDocOk;
    if (FAILED(hr))
        return kDocReadFailure;
    int32_t status = kDocOk;
    DocStream *ds = OpenStreamReader(sub, "PRIVILEGES", kMaxStreamSize, &status);
    sub->Release();
    if (!ds)
        return status == kDocFileNotFound ? kDocFormatError : status;
    int32_t rc = kDocOk;
    uint32_t length = 0, setFlags = 0;
    uint16_t tag = 0, count = 0;
    rc = StreamReadRecordHeader(ds, &length, &tag);
    if (rc == kDocOk && tag != kTagPrivilegeSet)
        rc = kDocFormatError;
    if (rc == kDocOk)
        rc = StreamReadDword(ds, &setFlags);
    if (rc == kDocOk)
        rc = StreamReadWord(ds, &count);
    PrivilegeSet *set = rc == kDocOk ? JoinPrivilegeSet(doc->join, true) : nullptr;
    if (rc == kDocOk && !set)
        rc = kDocNoMemory;
    for (uint16_t i = 0; rc == kDocOk && i < count; ++i) {
        rc = StreamReadRecordHeader(ds, &length, &tag);
        if (rc == kDocOk && tag != kTagPrivilegeEntry)
            rc = kDocFormatError;
        uint32_t flags = 0;
        std::string name, hash;
        if (rc == kDocOk)
            rc = StreamReadDword(ds, &flags);
        if (rc == kDocOk)
            rc = StreamReadText(ds, &name);
        if (rc == kDocOk)
            rc = StreamReadText(ds, &hash);
        std::vector<std::string> lists[2];
        for (auto &list : lists) {
            uint16_t n = 0;
            if (rc == kDocOk)
                rc = StreamReadWord(ds, &n);
            if (rc == kDocOk && n > StreamRecordRemaining(ds) / 2)
                rc = kDocFormatError;
            for (uint16_t k = 0; rc == kDocOk && k < n; ++k) {
                std::string s;
                rc = StreamReadText(ds, &s);
                list.push_back(s);
            }
        }
        if (rc)
            break;
        const int32_t index = AddPrivilegeEntry(set, name.c_str());
        if (index < 0) {
            rc = kDocFormatError;
            break;
        }
        PrivilegeEntry *e = set->entries[static_cast<size_t>(index)];
        e->flags = flags;
        if (!hash.empty() && !SetPasswordHashFromStored(&e->password, hash.data(), hash.size()))
            rc = kDocFilePasswordDamaged;
        e->restrictedTables = lists[0];
        e->restrictedViews = lists[1];
    }
    if (set && rc == kDocOk)
        set->flags = setFlags;
    DocStreamFree(ds);
    return rc;
}

} // namespace docfile
