// Included tables (a table of another book that this book shows under a
// name of its own), locks of whole tables, exclusive use, compaction, and
// the merge calls, which are not available here.

#include <algorithm>
#include <cstring>
#include <string>

#include "vyiso32/vyiso32.h"

#include "store.h"

namespace vyback {
namespace {

constexpr char kIncludeSchema[] = "CREATE TABLE IF NOT EXISTS rs_included(name TEXT PRIMARY KEY COLLATE NOCASE,"
                                  " book TEXT NOT NULL, source TEXT NOT NULL)";
constexpr uint32_t kAccepted[] = {RS_VERSION_CURRENT, 0};
constexpr uint32_t kErrorCancelled = 13; // the progress callback stopped the work

bool HasIncludes(MEMFILE *file) {
    return QueryInt(file->db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='rs_included'", 0) == 1;
}

// Whether name is free in the book: no table and no include has it.
bool NameFree(MEMFILE *file, const std::string &name, bool *failed) {
    for (const char *sql :
         {"SELECT count(*) FROM rs_tables WHERE name = ?", "SELECT count(*) FROM rs_included WHERE name = ?"}) {
        sqlite3_stmt *st = Statement(file, sql);
        if (!st) {
            *failed = true;
            return false;
        }
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_reset(st);
        if (n != 0) {
            *failed = n < 0 && !Fail(file->db, rc);
            return false;
        }
    }
    return true;
}

// The book at path for an include of file: one open in this process is
// shared, another is opened and goes with file.
MEMFILE *IncludedBook(MEMFILE *file, const std::string &descriptor) {
    VIRTUALFILE vf{};
    if (!RsSetFileNameText(&vf, nullptr, descriptor.c_str()))
        return nullptr;
    std::string path;
    MEMFILE *book = nullptr;
    if (VfPath(&vf, &path)) {
        if (path == file->path) {
            PlReportError(RS_ERROR_BAD_ARGUMENT, "include");
        } else if ((book = OpenBookAt(path))) {
            bool listed = false;
            for (const auto &i : file->included)
                listed = listed || i.file == book;
            if (!listed)
                file->included.push_back({book, false});
        } else if ((book = RsOpenFile(HWND{}, &vf, kAccepted, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, ""))) {
            file->included.push_back({book, true});
        }
    }
    RsReleaseFileName(&vf);
    return book;
}

} // namespace

MEMTABLE *OpenIncluded(MEMFILE *file, const char *name) {
    if (!HasIncludes(file))
        return nullptr;
    sqlite3_stmt *st = Statement(file, "SELECT book, source FROM rs_included WHERE name = ?");
    if (!st)
        return RS_FAILED_TABLE;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    std::string book, source;
    if (rc == SQLITE_ROW) {
        book = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        source = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
    }
    sqlite3_reset(st);
    if (rc == SQLITE_DONE)
        return nullptr;
    if (rc != SQLITE_ROW)
        return Fail(file->db, rc), RS_FAILED_TABLE;
    MEMFILE *other = IncludedBook(file, book);
    if (!other)
        return RS_FAILED_TABLE;
    MEMTABLE *t = RsOpenTable(other, source.c_str());
    if (!t)
        return PlReportError(RS_ERROR_MISSING, source.c_str()), RS_FAILED_TABLE;
    if (t != RS_FAILED_TABLE) {
        t->includedBy = file;
        t->includedAs = name;
    }
    return t;
}

bool CommitIncluded(MEMFILE *file) {
    for (const auto &i : file->included)
        if (i.file->batchDepth > 0 ? !PlReportError(RS_ERROR_BAD_ARGUMENT, "book") : !Commit(i.file))
            return false;
    return true;
}

void DropIncluded(MEMFILE *file, bool keep) {
    // Taken out first: a book that closes leaves every includer's list.
    auto list = std::move(file->included);
    file->included.clear();
    for (const auto &i : list)
        if (i.owned)
            keep ? RsCloseFile(i.file) : RsAbandonFile(i.file);
}

void ForgetIncluded(MEMFILE *gone) {
    for (MEMFILE *f : Global().open) {
        auto &list = f->included;
        list.erase(std::remove_if(list.begin(), list.end(), [gone](const auto &i) { return i.file == gone; }),
                   list.end());
    }
}

bool HandOverIncluded(MEMFILE *file) {
    for (MEMFILE *f : Global().open)
        for (auto &i : f->included)
            if (i.file == file && !i.owned) {
                i.owned = true;
                return true;
            }
    return false;
}

bool RemoveInclude(MEMTABLE *table) {
    MEMFILE *f = table->includedBy;
    if (!CanChange(f, kLevelCustomise))
        return false;
    sqlite3_stmt *st = Statement(f, "DELETE FROM rs_included WHERE name = ?");
    if (!st)
        return false;
    sqlite3_bind_text(st, 1, table->includedAs.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return Fail(f->db, rc);
    f->changed = true;
    return true;
}

} // namespace vyback

using namespace vyback;

BOOL RsIncludeTable(MEMFILE *file, const VIRTUALFILE *other, LPCSTR table, LPSTR name, uint32_t size) {
    if (!file || !other || !table || !*table || !name || !size)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "include");
    if (!CanChange(file, kLevelCustomise))
        return FALSE;
    char text[RS_PATH_SIZE];
    std::string path;
    if (RsGetFileNameText(other, text, sizeof text) < 0 || !VfPath(other, &path))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE");
    if (path == file->path)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "include");
    if (!Exec(file, kIncludeSchema))
        return FALSE;
    // The table's own name when it is free here, else the name with a
    // number after it.
    std::string chosen = table;
    bool failed = false;
    for (int n = 1; !NameFree(file, chosen, &failed); ++n) {
        if (failed)
            return FALSE;
        chosen = std::string(table) + "~" + std::to_string(n);
    }
    if (chosen.size() >= size)
        return PlReportError(PL_ERROR_TOO_LONG, size);
    sqlite3_stmt *st = Statement(file, "INSERT INTO rs_included(name, book, source) VALUES(?, ?, ?)");
    if (!st)
        return FALSE;
    sqlite3_bind_text(st, 1, chosen.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, table, -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return Fail(file->db, rc);
    file->changed = true;
    std::memcpy(name, chosen.c_str(), chosen.size() + 1);
    return TRUE;
}

MEMFILE *RsOpenFileInSession(HWND window, const VIRTUALFILE *file, const uint32_t *accepted, SESSION *session,
                             DIRCACHE *cache, uint32_t mode, uint32_t share) {
    std::string path;
    if (!file || !VfPath(file, &path))
        return nullptr;
    // A book an open book includes already is shared with that book.
    if (MEMFILE *open = OpenBookAt(path)) {
        for (MEMFILE *f : Global().open)
            for (const auto &i : f->included)
                if (i.file == open) {
                    ++open->shares;
                    return open;
                }
    }
    return RsOpenFile(window, file, accepted, session, cache, mode, share, "");
}

int32_t RsLockTable(MEMTABLE *table) {
    if (!table || table == RS_FAILED_TABLE)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table"), -1;
    for (const auto &[id, holder] : table->file->editLocks)
        if (holder && holder->table && holder->table->id == table->id)
            return RS_LOCK_IN_EDIT;
    ++table->file->tableLocks[table->id];
    return 1;
}

BOOL RsUnlockTable(MEMTABLE *table) {
    if (!table || table == RS_FAILED_TABLE)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table");
    auto it = table->file->tableLocks.find(table->id);
    if (it == table->file->tableLocks.end())
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table");
    if (--it->second == 0)
        table->file->tableLocks.erase(it);
    return TRUE;
}

int32_t RsTakeExclusive(MEMFILE *file) { return file ? 1 : (PlReportError(RS_ERROR_BAD_ARGUMENT, "book"), -1); }

BOOL RsReleaseExclusive(MEMFILE *file) { return file ? TRUE : PlReportError(RS_ERROR_BAD_ARGUMENT, "book"); }

namespace {

struct Compaction {
    uint32_t progress = 0;
    MEMFILE *file = nullptr;
    RSPROGRESSPROC callback = nullptr;
    int32_t value = 0;
    bool stopped = false;
};

// SQLite's progress handler: every so many steps of the rebuild, the
// caller hears of it and may stop it.
int Step(void *context) {
    auto *c = static_cast<Compaction *>(context);
    // The rebuild's length is not known ahead: the bar creeps towards 99.
    c->value = std::min(99, c->value + 1);
    if (c->callback(c->progress, 0, 0, c->value, c->file))
        return 0;
    c->stopped = true;
    return 1;
}

} // namespace

BOOL RsCompactFile(uint32_t progress, MEMFILE *file, SESSION *, DIRCACHE *, RSPROGRESSPROC callback, uint32_t) {
    if (!file || !callback || file->batchDepth > 0)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    if (!CanChange(file, kLevelFull) || !CommitIncluded(file))
        return FALSE;
    // Between transactions: the outer transaction is committed and the
    // rebuild runs on its own; the outer transaction begins again after.
    StopWalks(file);
    for (auto &[sql, st] : file->statements)
        sqlite3_reset(st);
    if (!Exec(file, "COMMIT"))
        return FALSE;
    file->changed = false;
    Compaction c{progress, file, callback};
    constexpr int kSteps = 100; // virtual-machine steps between callbacks
    sqlite3_progress_handler(file->db, kSteps, Step, &c);
    int rc = sqlite3_exec(file->db, "VACUUM", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(file->db, 0, nullptr, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) {
        if (c.stopped)
            PlReportError(kErrorCancelled);
        else
            Fail(file->db, rc);
    }
    if (!Exec(file, file->readOnlyFile ? "BEGIN" : "BEGIN EXCLUSIVE"))
        return FALSE;
    return ok ? TRUE : FALSE;
}

BOOL RsHasMergeChanges(MEMFILE *, MEMFILE *) { return PlReportError(RS_ERROR_FAILED); }
BOOL RsCompareTable(MEMTABLE *, MEMTABLE *, RSDELTA **deltas) {
    if (deltas)
        *deltas = nullptr;
    return PlReportError(RS_ERROR_FAILED);
}
BOOL RsApplyDelta(MEMTABLE *, RSDELTA *) { return PlReportError(RS_ERROR_FAILED); }
void RsFreeDeltaList(RSDELTA *) {}
BOOL RsResequenceTable(MEMTABLE *, uint32_t) { return PlReportError(RS_ERROR_FAILED); }
BOOL RsAddTableFromOther(MEMFILE *, MEMFILE *, LPCSTR) { return PlReportError(RS_ERROR_FAILED); }
BOOL RsFinishMerge(MEMFILE *, MEMFILE *, BOOL) { return PlReportError(RS_ERROR_FAILED); }
