// Links between records: made, removed, walked from one record, and their
// far ends opened (in this book, or in another book file named by its path).
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "outside/vyback32/store.h"
#include "platform/base/byteio.h"
#include "vyiso32/vyiso32.h"

using namespace vyback;

namespace {

// The versions a far book may have (any the store reads).
constexpr uint32_t kFarVersions[] = {RS_VERSION_620, RS_VERSION_622, RS_VERSION_630, RS_VERSION_CURRENT, 0};

bool StoredRecord(MEMREC *r) { return r && r != RS_FAILED_RECORD && r->refs > 0 && r->id != 0; }

bool LinkType(uint32_t type) {
    return type == RS_LINK_ENTRY || type == RS_LINK_ALARM || type == RS_LINK_REPEAT || type == RS_LINK_CHAIN ||
           type == RS_LINK_CONFLICT;
}

bool SoundLink(MEMLINK *l) { return l && l != RS_FAILED_LINK && l->refs > 0; }

bool StepDone(MEMFILE *f, sqlite3_stmt *st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE || Fail(f->db, rc);
}

// The link of a with b of that type (0: none, -1: error).
int64_t FindLink(MEMREC *a, MEMREC *b, uint32_t type) {
    MEMFILE *f = a->table->file;
    sqlite3_stmt *st;
    if (b->table->file == f) {
        st = Statement(f, "SELECT min(id) FROM rs_links WHERE type = ?3 AND ((a = ?1 AND b = ?2)"
                          " OR (a = ?2 AND b = ?1))");
        if (!st)
            return -1;
        sqlite3_bind_int64(st, 2, b->id);
    } else {
        st = Statement(f, "SELECT min(id) FROM rs_links WHERE type = ?3 AND a = ?1 AND far_path = ?2"
                          " AND far_table = ?4 COLLATE NOCASE AND far_id = ?5");
        if (!st)
            return -1;
        sqlite3_bind_text(st, 2, b->table->file->text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, b->table->name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 5, b->id);
    }
    sqlite3_bind_int64(st, 1, a->id);
    sqlite3_bind_int64(st, 3, type);
    int rc = sqlite3_step(st);
    int64_t id = rc == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        return Fail(f->db, rc), -1;
    return id;
}

// Reads one link row; null when it is gone (or on an error, with the error
// left in *failed).
MEMLINK *ReadLink(MEMFILE *f, int64_t id, int64_t nearId, bool *failed) {
    *failed = false;
    sqlite3_stmt *st = Statement(f, "SELECT a, b, type, far_path, far_table, far_id FROM rs_links WHERE id = ?");
    if (!st)
        return *failed = true, nullptr;
    sqlite3_bind_int64(st, 1, id);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            *failed = !Fail(f->db, rc);
        return nullptr;
    }
    auto *l = new MEMLINK;
    l->file = f;
    l->id = id;
    l->nearId = nearId;
    l->a = sqlite3_column_int64(st, 0);
    l->b = sqlite3_column_int64(st, 1);
    l->type = static_cast<uint32_t>(sqlite3_column_int64(st, 2));
    if (const unsigned char *t = sqlite3_column_text(st, 3))
        l->farPath = reinterpret_cast<const char *>(t);
    if (const unsigned char *t = sqlite3_column_text(st, 4))
        l->farTable = reinterpret_cast<const char *>(t);
    l->farId = sqlite3_column_int64(st, 5);
    sqlite3_reset(st);
    return l;
}

// The table id of a stored record of the book (0: none).
int64_t TableOfRecord(MEMFILE *f, int64_t record, bool *failed) {
    *failed = false;
    sqlite3_stmt *st = Statement(f, "SELECT table_id FROM rs_records WHERE id = ?");
    if (!st)
        return *failed = true, 0;
    sqlite3_bind_int64(st, 1, record);
    int rc = sqlite3_step(st);
    int64_t t = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        *failed = !Fail(f->db, rc);
    return t;
}

// The far record of a link to another book, opening that book when it is
// not open in this process (it then stays open while records from it are held).
MEMREC *OpenFar(MEMLINK *l) {
    VIRTUALFILE vf{};
    if (!RsSetFileNameText(&vf, nullptr, l->farPath.c_str()))
        return nullptr;
    std::string linuxPath;
    bool named = VfPath(&vf, &linuxPath);
    MEMFILE *fb = named ? OpenBookAt(linuxPath) : nullptr;
    if (named && !fb) {
        fb = RsOpenFile(HWND{}, &vf, kFarVersions, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, "");
        if (fb)
            fb->openedForLink = true;
    }
    RsReleaseFileName(&vf);
    if (!fb)
        return nullptr;
    MEMREC *r = nullptr;
    MEMTABLE *t = RsOpenTable(fb, l->farTable.c_str());
    bool failed = false;
    if (t && t != RS_FAILED_TABLE && TableOfRecord(fb, l->farId, &failed) == t->id)
        r = LoadRecord(t, l->farId);
    else if (!failed)
        PlReportError(RS_ERROR_MISSING);
    if (r == RS_FAILED_RECORD)
        r = nullptr;
    if (r && fb->openedForLink) {
        r->linkFile = fb;
        ++fb->linkRecords;
    } else if (fb->openedForLink && fb->linkRecords == 0) {
        uint32_t pending = PlGetPendingError();
        RsCloseFile(fb);
        if (pending && !PlIsErrorPending())
            PlReportError(pending);
    }
    return r;
}

} // namespace

bool vyback::DeleteLinksOf(MEMFILE *f, int64_t record) {
    sqlite3_stmt *st = Statement(f, "DELETE FROM rs_attach WHERE link_id IN (SELECT id FROM rs_links"
                                    " WHERE a = ?1 OR b = ?1)");
    if (!st)
        return false;
    sqlite3_bind_int64(st, 1, record);
    if (!StepDone(f, st))
        return false;
    if (!(st = Statement(f, "DELETE FROM rs_links WHERE a = ?1 OR b = ?1")))
        return false;
    sqlite3_bind_int64(st, 1, record);
    return StepDone(f, st);
}

bool vyback::KeepLinksOf(MEMFILE *f, int64_t record, std::vector<KeptLink> *kept) {
    kept->clear();
    // Far links are stored from the near record (a); attachments too.
    sqlite3_stmt *st = Statement(f, "SELECT l.type, l.far_path, l.far_table, l.far_id, t.name, t.bytes FROM rs_links l"
                                    " LEFT JOIN rs_attach t ON t.link_id = l.id WHERE l.a = ?1 AND"
                                    " (l.far_path IS NOT NULL OR l.type = ?2) ORDER BY l.id");
    if (!st)
        return false;
    sqlite3_bind_int64(st, 1, record);
    sqlite3_bind_int64(st, 2, RS_LINK_ATTACHMENT);
    int rc;
    auto text = [st](int column) {
        const unsigned char *t = sqlite3_column_text(st, column);
        return t ? std::string(reinterpret_cast<const char *>(t)) : std::string();
    };
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        KeptLink k;
        k.type = static_cast<uint32_t>(sqlite3_column_int64(st, 0));
        k.farPath = text(1);
        k.farTable = text(2);
        k.farId = sqlite3_column_int64(st, 3);
        k.name = text(4);
        const auto *bytes = static_cast<const uint8_t *>(sqlite3_column_blob(st, 5));
        k.bytes.assign(bytes, bytes + sqlite3_column_bytes(st, 5));
        kept->push_back(std::move(k));
    }
    sqlite3_reset(st);
    return rc == SQLITE_DONE || Fail(f->db, rc);
}

bool vyback::RestoreKeptLinks(MEMFILE *f, int64_t record, const std::vector<KeptLink> &kept) {
    for (const KeptLink &k : kept) {
        bool attached = k.type == RS_LINK_ATTACHMENT;
        sqlite3_stmt *st = Statement(f, "INSERT INTO rs_links(a, type, far_path, far_table, far_id)"
                                        " VALUES(?, ?, ?, ?, ?)");
        if (!st)
            return false;
        sqlite3_bind_int64(st, 1, record);
        sqlite3_bind_int64(st, 2, k.type);
        for (int i = 3; i <= 5; ++i)
            sqlite3_bind_null(st, i);
        if (!attached) {
            sqlite3_bind_text(st, 3, k.farPath.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, k.farTable.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 5, k.farId);
        }
        if (!StepDone(f, st))
            return false;
        if (!attached)
            continue;
        if (!(st = Statement(f, "INSERT INTO rs_attach VALUES(?, ?, ?)")))
            return false;
        sqlite3_bind_int64(st, 1, sqlite3_last_insert_rowid(f->db));
        sqlite3_bind_text(st, 2, k.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 3, k.bytes.data(), static_cast<int>(k.bytes.size()), SQLITE_STATIC);
        if (!StepDone(f, st))
            return false;
    }
    return true;
}

BOOL RsLinkRecords(MEMREC *a, MEMREC *b, uint32_t type, uint32_t) {
    if (!StoredRecord(a) || !StoredRecord(b) || !LinkType(type) || (a->table->file == b->table->file && a->id == b->id))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    MEMFILE *f = a->table->file;
    if (!CanChange(f, kLevelAddEntries))
        return FALSE;
    int64_t found = FindLink(a, b, type);
    if (found != 0)
        return found > 0;
    bool far = b->table->file != f;
    sqlite3_stmt *st = Statement(f, "INSERT INTO rs_links(a, b, type, far_path, far_table, far_id)"
                                    " VALUES(?, ?, ?, ?, ?, ?)");
    if (!st)
        return FALSE;
    sqlite3_bind_int64(st, 1, a->id);
    if (far) {
        sqlite3_bind_null(st, 2);
        sqlite3_bind_text(st, 4, b->table->file->text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, b->table->name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 6, b->id);
    } else {
        sqlite3_bind_int64(st, 2, b->id);
    }
    sqlite3_bind_int64(st, 3, type);
    if (!StepDone(f, st))
        return FALSE;
    f->changed = true;
    return TRUE;
}

BOOL RsUnlinkRecords(MEMREC *a, MEMREC *b, uint32_t type) {
    if (!StoredRecord(a) || !StoredRecord(b) || !LinkType(type))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    MEMFILE *f = a->table->file;
    if (!CanChange(f, kLevelAddEntries))
        return FALSE;
    for (;;) { // every link of the type between them
        int64_t id = FindLink(a, b, type);
        if (id == 0 && b->table->file != f)
            break;
        if (id == 0)
            id = FindLink(b, a, type);
        if (id <= 0)
            return id == 0;
        sqlite3_stmt *st = Statement(f, "DELETE FROM rs_links WHERE id = ?");
        if (!st)
            return FALSE;
        sqlite3_bind_int64(st, 1, id);
        if (!StepDone(f, st))
            return FALSE;
        f->changed = true;
    }
    return TRUE;
}

BOOL RsRemoveLink(MEMLINK *link) {
    if (!SoundLink(link))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    MEMFILE *f = link->file;
    if (!CanChange(f, kLevelAddEntries) || !Exec(f, "SAVEPOINT rs_unlink"))
        return FALSE;
    bool ok = false;
    if (sqlite3_stmt *st = Statement(f, "DELETE FROM rs_attach WHERE link_id = ?")) {
        sqlite3_bind_int64(st, 1, link->id);
        ok = StepDone(f, st);
    }
    if (sqlite3_stmt *st = ok ? Statement(f, "DELETE FROM rs_links WHERE id = ?") : nullptr) {
        sqlite3_bind_int64(st, 1, link->id);
        ok = StepDone(f, st);
    } else {
        ok = false;
    }
    if (!ok || !Exec(f, "RELEASE rs_unlink")) {
        sqlite3_exec(f->db, "ROLLBACK TO rs_unlink; RELEASE rs_unlink", nullptr, nullptr, nullptr);
        return FALSE;
    }
    f->changed = true;
    return TRUE;
}

BOOL RsHasLinks(MEMREC *record, uint32_t type) {
    if (!StoredRecord(record))
        return FALSE;
    MEMFILE *f = record->table->file;
    sqlite3_stmt *st = Statement(f, "SELECT EXISTS (SELECT 1 FROM rs_links WHERE (a = ?1 OR b = ?1) AND type = ?2)");
    if (!st)
        return FALSE;
    sqlite3_bind_int64(st, 1, record->id);
    sqlite3_bind_int64(st, 2, type);
    int rc = sqlite3_step(st);
    bool has = rc == SQLITE_ROW && sqlite3_column_int64(st, 0) != 0;
    sqlite3_reset(st);
    return has ? TRUE : FALSE;
}

MEMLINK *RsFirstLink(MEMREC *record, int32_t direction) {
    bool conflicts = direction == static_cast<int32_t>(RS_LINK_CONFLICT);
    if (!StoredRecord(record) || (direction != 1 && direction != -1 && !conflicts))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), RS_FAILED_LINK;
    MEMFILE *f = record->table->file;
    // Conflict links are walked on their own; the other walks pass them over.
    sqlite3_stmt *st = Statement(
        f, conflicts        ? "SELECT id FROM rs_links WHERE (a = ?1 OR b = ?1) AND type = ?2 ORDER BY id"
           : direction == 1 ? "SELECT id FROM rs_links WHERE (a = ?1 OR b = ?1) AND type <> ?2 ORDER BY id"
                            : "SELECT id FROM rs_links WHERE (a = ?1 OR b = ?1) AND type <> ?2 ORDER BY id DESC");
    if (!st)
        return RS_FAILED_LINK;
    sqlite3_bind_int64(st, 1, record->id);
    sqlite3_bind_int64(st, 2, RS_LINK_CONFLICT);
    record->linkWalk.clear();
    record->linkAt = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        record->linkWalk.push_back(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        record->linkWalk.clear();
        return Fail(f->db, rc), RS_FAILED_LINK;
    }
    return RsNextLink(record);
}

MEMLINK *RsNextLink(MEMREC *record) {
    if (!StoredRecord(record))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), RS_FAILED_LINK;
    while (record->linkAt < record->linkWalk.size()) {
        bool failed = false;
        MEMLINK *l = ReadLink(record->table->file, record->linkWalk[record->linkAt++], record->id, &failed);
        if (failed)
            return RS_FAILED_LINK;
        if (l) // (a link removed since the walk began is passed over)
            return l;
    }
    return nullptr;
}

BOOL RsReleaseLink(MEMLINK *link) {
    if (!SoundLink(link))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    if (--link->refs == 0)
        delete link;
    return TRUE;
}

BOOL RsAddLinkRef(MEMLINK *link) {
    if (!SoundLink(link))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    ++link->refs;
    return TRUE;
}

BOOL RsSwapLinks(MEMLINK *a, MEMLINK *b) {
    if (!SoundLink(a) || !SoundLink(b) || a->file != b->file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    if (a->id == b->id)
        return TRUE;
    MEMFILE *f = a->file;
    // The walk orders links by id, so the two rows (and an attachment's
    // bytes) trade ids; id 0 is never a link's, so it holds one row meanwhile.
    // Other handles of these two links keep their old ids: walks after the
    // swap see the new order.
    std::string x = std::to_string(a->id), y = std::to_string(b->id);
    std::string sql = "SAVEPOINT rs_swap;";
    const char *const rows[][2] = {{"rs_links", "id"}, {"rs_attach", "link_id"}};
    for (const auto &r : rows) {
        std::string set = std::string("UPDATE ") + r[0] + " SET " + r[1] + " = ", where = std::string(" WHERE ") + r[1];
        sql += set + "0" + where + " = " + x + ";" + set + x + where + " = " + y + ";" + set + y + where + " = 0;";
    }
    if (!CanChange(f, kLevelAddEntries))
        return FALSE;
    if (!Exec(f, sql.c_str()) || !Exec(f, "RELEASE rs_swap")) {
        sqlite3_exec(f->db, "ROLLBACK TO rs_swap; RELEASE rs_swap", nullptr, nullptr, nullptr);
        return FALSE;
    }
    std::swap(a->id, b->id);
    f->changed = true;
    return TRUE;
}

uint32_t RsGetLinkType(MEMLINK *link) { return SoundLink(link) ? link->type : 0; }

BOOL RsGetLinkId(MEMLINK *link, uint8_t *id) {
    if (!SoundLink(link) || !id)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    kst::StoreLE64(id, static_cast<uint64_t>(link->id));
    return TRUE;
}

MEMREC *RsOpenLinkTarget(MEMLINK *link, uint32_t mode) {
    if (!SoundLink(link))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link"), RS_FAILED_RECORD;
    if (link->type == RS_LINK_ATTACHMENT)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link"), nullptr;
    // A far book is opened only when the link is followed: a list of links
    // shows the item as one that can be opened later.
    if (!link->farPath.empty() && link->a == link->nearId)
        return mode == 0 ? OpenFar(link) : (PlReportError(RS_ERROR_DAMAGED), nullptr);
    int64_t other = link->a == link->nearId ? link->b : link->a;
    bool failed = false;
    int64_t tableId = TableOfRecord(link->file, other, &failed);
    if (failed)
        return RS_FAILED_RECORD;
    if (!tableId)
        return PlReportError(RS_ERROR_MISSING), nullptr;
    MEMTABLE *t = TableById(link->file, tableId);
    if (!t)
        return RS_FAILED_RECORD;
    return LoadRecord(t, other);
}

int32_t RsGetConflictState(MEMREC *record, MEMREC **main) {
    if (main)
        *main = nullptr;
    if (!StoredRecord(record))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), -1;
    MEMFILE *f = record->table->file;
    // A copy first: the main record it belongs to.
    sqlite3_stmt *st =
        Statement(f, "SELECT min(id), (SELECT EXISTS (SELECT 1 FROM rs_links WHERE a = ?1 AND type = ?2))"
                     " FROM rs_links WHERE b = ?1 AND type = ?2");
    if (!st)
        return -1;
    sqlite3_bind_int64(st, 1, record->id);
    sqlite3_bind_int64(st, 2, RS_LINK_CONFLICT);
    int rc = sqlite3_step(st);
    int64_t asCopy = rc == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER ? sqlite3_column_int64(st, 0) : 0;
    bool asMain = rc == SQLITE_ROW && sqlite3_column_int64(st, 1) != 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        return Fail(f->db, rc), -1;
    if (asCopy) {
        if (main) {
            bool failed = false;
            MEMLINK *l = ReadLink(f, asCopy, record->id, &failed);
            if (!l)
                return -1;
            MEMREC *m = RsOpenLinkTarget(l, 1);
            RsReleaseLink(l);
            if (!m || m == RS_FAILED_RECORD)
                return -1;
            *main = m;
        }
        return RS_CONFLICT_COPY;
    }
    if (asMain) {
        if (main) {
            RsAddRecordRef(record);
            *main = record;
        }
        return RS_CONFLICT_MAIN;
    }
    return RS_CONFLICT_NONE;
}

MEMREC **RsGetConflictRecords(MEMFILE *file, uint32_t most) {
    if (!file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "file"), RS_FAILED_RECORD_ARRAY;
    sqlite3_stmt *st = Statement(file, "SELECT DISTINCT a FROM rs_links WHERE type = ?1 AND b IS NOT NULL ORDER BY a"
                                       " LIMIT ?2");
    if (!st)
        return RS_FAILED_RECORD_ARRAY;
    sqlite3_bind_int64(st, 1, RS_LINK_CONFLICT);
    sqlite3_bind_int64(st, 2, most);
    std::vector<int64_t> ids;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return Fail(file->db, rc), RS_FAILED_RECORD_ARRAY;
    if (ids.empty())
        return nullptr;
    auto **array = new MEMREC *[ids.size() + 1]();
    size_t n = 0;
    for (int64_t id : ids) {
        bool failed = false;
        int64_t tableId = TableOfRecord(file, id, &failed);
        MEMTABLE *t = tableId ? TableById(file, tableId) : nullptr;
        MEMREC *r = t ? LoadRecord(t, id) : nullptr;
        if (failed || !r || r == RS_FAILED_RECORD) {
            RsFreeRecordArray(array);
            return RS_FAILED_RECORD_ARRAY;
        }
        array[n++] = r;
    }
    return array;
}
