// The upgrade of an older-line book (a book of this store of version 620,
// 622 or 630) into a new book of the version the caller's callback chooses;
// the groupware import's calls, which answer "not available"; the alarm
// record's field setter.
//
// The upgrade never changes the book it reads: the new book is a copy
// written beside it (the extension "AL~") and deleted again when the
// callback stops or anything fails.
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyback32/store.h"
#include "platform/base/error.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kOlderLine[] = {RS_VERSION_620, RS_VERSION_622, RS_VERSION_630, 0};
constexpr char kWorkExtension[] = "AL~";
constexpr int64_t kFirstSystemType = 0xfe000000;                      // system tables' types are at and above it
constexpr int32_t kCopyDone = 10, kSectionsDone = 90, kAllDone = 100; // per cent at each stage

// Copies the book at from into the (new) file at to, byte for byte through
// SQLite's backup; false with the error pending.
bool CopyBook(const std::string &from, const std::string &to) {
    sqlite3 *src = vyback::Connect(from, SQLITE_OPEN_READONLY);
    if (!src)
        return PlReportError(RS_ERROR_NO_FILE) != 0;
    bool ours = vyback::QueryInt(src, "PRAGMA application_id", -1) == vyback::kApplicationId;
    int64_t version = ours ? vyback::QueryInt(src, "SELECT value FROM rs_info WHERE key='version'", -1) : -1;
    bool older = false;
    for (const uint32_t *v = kOlderLine; *v; ++v)
        older = older || version == *v;
    if (!older) {
        sqlite3_close_v2(src);
        return PlReportError(RS_ERROR_NOT_A_BOOK, static_cast<uint32_t>(version < 0 ? 0 : version)) != 0;
    }
    sqlite3 *dst = vyback::Connect(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!dst) {
        sqlite3_close_v2(src);
        return PlReportError(RS_ERROR_WRITE) != 0;
    }
    sqlite3_backup *backup = sqlite3_backup_init(dst, "main", src, "main");
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(dst);
    if (backup)
        sqlite3_backup_finish(backup);
    bool ok = rc == SQLITE_DONE || vyback::Fail(dst, rc);
    sqlite3_close_v2(dst);
    sqlite3_close_v2(src);
    return ok;
}

// The names of the book's section tables, in the order they were made.
bool SectionTables(MEMFILE *file, std::vector<std::string> *names) {
    sqlite3_stmt *st = vyback::Statement(file, "SELECT name FROM rs_tables WHERE type < ?1 ORDER BY id");
    if (!st)
        return false;
    sqlite3_bind_int64(st, 1, kFirstSystemType);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        names->emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_reset(st);
    return rc == SQLITE_DONE || vyback::Fail(file->db, rc);
}

// Hands each record of the table to the callback, locked, and writes the
// ones it changed.
bool UpgradeRecords(HWND progress, MEMTABLE *table, RSUPGRADEPROC callback) {
    for (int32_t at = RS_FETCH_FIRST;; at = RS_FETCH_NEXT) {
        MEMREC *r = RsFetchRecord(table, 0, at);
        if (!r)
            return true;
        if (r == RS_FAILED_RECORD)
            return false;
        bool ok = RsLockRecord(r) == 1 && callback(progress, RS_UPGRADE_RECORD, 0, 0, r) != 0;
        if (ok)
            ok = RsIsRecordChanged(r) ? RsWriteRecord(r) != 0 : RsUnlockRecord(r) != 0;
        RsReleaseRecord(r, 0);
        if (!ok)
            return false;
    }
}

// The upgrade of the open new book; false with the error pending (or the
// callback's stop).
bool Upgrade(HWND progress, MEMFILE *file, RSUPGRADEPROC callback) {
    if (!callback(progress, RS_UPGRADE_PROGRESS, 0, kCopyDone, file) ||
        !callback(progress, RS_UPGRADE_BEGIN, 0, 0, file))
        return false;
    std::vector<std::string> names;
    if (!SectionTables(file, &names))
        return false;
    int32_t total = static_cast<int32_t>(names.size());
    for (int32_t k = 1; k <= total; ++k) {
        MEMTABLE *table = RsOpenTable(file, names[static_cast<size_t>(k - 1)].c_str());
        if (!table || table == RS_FAILED_TABLE)
            return table ? false : PlReportError(RS_ERROR_FAILED) != 0;
        bool ok = callback(progress, RS_UPGRADE_SECTION, total, k, table) && UpgradeRecords(progress, table, callback);
        RsCloseTable(table, 0);
        if (!ok)
            return false;
        int32_t done = kCopyDone + (kSectionsDone - kCopyDone) * k / total;
        if (!callback(progress, RS_UPGRADE_PROGRESS, 0, done, file))
            return false;
    }
    uint32_t version = 0;
    if (!callback(progress, RS_UPGRADE_FORMAT, 0, 0, &version))
        return false;
    if (version) {
        std::string sql = "UPDATE rs_info SET value=" + std::to_string(version) + " WHERE key='version'";
        if (!vyback::Exec(file, sql.c_str()))
            return false;
        file->version = version;
        file->changed = true;
    }
    return callback(progress, RS_UPGRADE_PROGRESS, 0, kSectionsDone, file) != 0;
}

} // namespace

BOOL RsUpgradeFile(HWND progress, uint32_t, const VIRTUALFILE *from, const VIRTUALFILE *, SESSION *session,
                   DIRCACHE *cache, RSUPGRADEPROC callback, uintptr_t, uint32_t, uintptr_t argument) {
    std::string fromPath;
    char text[RS_PATH_SIZE];
    if (!callback || !vyback::VfPath(from, &fromPath) || RsGetFileNameText(from, text, sizeof text) < 0)
        return PlIsErrorPending() ? FALSE : PlReportError(RS_ERROR_BAD_ARGUMENT, "upgrade");
    if (vyback::OpenBookAt(fromPath)) {
        SetLastError(RS_SUBCODE_SHARING);
        return PlReportError(RS_ERROR_IN_USE);
    }
    VIRTUALFILE work{};
    std::string workPath;
    if (!RsSetFileNameText(&work, nullptr, text) || !RsSetNamePart(&work, RS_PART_EXTENSION, kWorkExtension) ||
        !vyback::VfPath(&work, &workPath)) {
        RsReleaseFileName(&work);
        return FALSE;
    }
    // A copy left over by an earlier run that did not finish goes first.
    bool ok = !RsPlatformFileExists(&work) || RsDeletePlatformFile(&work);
    bool made = false;
    MEMFILE *file = nullptr;
    if (ok) {
        made = true;
        ok = CopyBook(fromPath, workPath);
    }
    if (ok) {
        file = RsOpenFile(progress, &work, kOlderLine, session, cache, RS_OPEN_MODE, RS_OPEN_SHARE,
                          reinterpret_cast<LPCSTR>(argument));
        ok = file != nullptr;
    }
    if (ok)
        ok = Upgrade(progress, file, callback);
    if (file) {
        if (ok)
            ok = RsCloseFile(file) != 0;
        else
            RsAbandonFile(file);
    }
    if (ok)
        ok = callback(progress, RS_UPGRADE_NEWFILE, 0, 0, &work) &&
             callback(progress, RS_UPGRADE_PROGRESS, 0, kAllDone, nullptr);
    if (!ok) {
        if (!PlIsErrorPending())
            PlReportError(PL_ERROR_CANCELLED);
        // (A delete that fails leaves its own error in place of the first.)
        if (made && RsPlatformFileExists(&work))
            RsDeletePlatformFile(&work);
    }
    RsReleaseFileName(&work);
    return ok;
}

int32_t RsGetSectionCount(MEMFILE *file) {
    if (!file || !file->db)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book"), -1;
    std::vector<std::string> names;
    if (!SectionTables(file, &names))
        return -1;
    return static_cast<int32_t>(names.size());
}

uint32_t RsGetRecordSectionType(MEMREC *record) {
    return record && record != RS_FAILED_RECORD && record->table ? record->table->type : 0;
}

MEMFILE *RsOpenForImport(HWND, DIRCACHE *, const VIRTUALFILE *, uint32_t, uint32_t) {
    return PlReportError(RS_ERROR_FAILED), nullptr;
}
BOOL RsAdoptImportedFile(HWND, DIRCACHE *, const VIRTUALFILE *) { return PlReportError(RS_ERROR_FAILED); }
BOOL RsPrepareConversion(const VIRTUALFILE *, SESSION *, DIRCACHE *) { return PlReportError(RS_ERROR_FAILED); }
BOOL RsFinishConversion(const VIRTUALFILE *, SESSION *, DIRCACHE *) { return PlReportError(RS_ERROR_FAILED); }
BOOL RsReadFileInfo(MEMFILE *, void *buffer, uint32_t size) {
    if (buffer && size)
        std::memset(buffer, 0, size);
    return PlReportError(RS_ERROR_FAILED);
}
void *RsGetControl(void) { return PlReportError(RS_ERROR_FAILED), nullptr; }

BOOL RsSetAlarmField(MEMREC *alarm, uint32_t field, const void *value, int32_t size) {
    if (!alarm || alarm == RS_FAILED_RECORD || field < RS_ALARM_ENTRY || field > RS_ALARM_SHOW)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "alarm field");
    return RsSetField(alarm, field, value, size);
}
