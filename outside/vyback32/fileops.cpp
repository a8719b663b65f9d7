// Book files as platform files: exists, delete, move and copy; and other
// platform files made, opened and closed by descriptor.
//
// SQLite's locks belong to the process and any close() of another
// descriptor on the same file drops them, so a book open in this process is
// never touched through a second descriptor: delete and move refuse it, and
// a copy of it reads through its own connection (which also brings its
// unsaved changes along).
#include <new>
#include <string>

#include "outside/vyback32/store.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "vyiso32/vyiso32.h"

namespace vyback {
namespace {

constexpr char kJournalSuffix[] = "-journal";
constexpr int kAllPages = -1;

bool InUse() {
    SetLastError(RS_SUBCODE_SHARING);
    return PlReportError(RS_ERROR_IN_USE), false;
}

bool Text(const VIRTUALFILE *file, std::string *text) {
    char buffer[RS_PATH_SIZE];
    if (RsGetFileNameText(file, buffer, sizeof buffer) < 0)
        return false;
    *text = buffer;
    return true;
}

bool Exists(const std::string &text) {
    DWORD a = GetFileAttributesA(text.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes sure no other process holds the book and that a journal a crashed
// writer left has been rolled back into it, so that the file alone is the
// book. A file that is not a book passes as it is.
bool Settle(const std::string &linuxPath) {
    if (OpenBookAt(linuxPath))
        return InUse();
    sqlite3 *db = Connect(linuxPath, SQLITE_OPEN_READWRITE);
    if (!db)
        return true;
    int rc =
        sqlite3_exec(db, "BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master; ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return InUse();
    return true;
}

// Copies the database of a connection into a new file at target.
bool Backup(sqlite3 *source, const VIRTUALFILE *target) {
    std::string text, path;
    if (!Text(target, &text) || !VfPath(target, &path))
        return false;
    if (Exists(text) || OpenBookAt(path)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return PlReportError(RS_ERROR_FAILED), false;
    }
    sqlite3 *db = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return PlReportError(RS_ERROR_NO_FILE), false;
    sqlite3_backup *b = sqlite3_backup_init(db, "main", source, "main");
    int rc = b ? sqlite3_backup_step(b, kAllPages) : sqlite3_errcode(db);
    if (b)
        sqlite3_backup_finish(b);
    bool ok = rc == SQLITE_DONE;
    if (!ok)
        Fail(db, rc);
    sqlite3_close_v2(db);
    if (!ok)
        DeleteFileA(text.c_str());
    return ok;
}

} // namespace
} // namespace vyback

using namespace vyback;

RSPROBE *RsProbeFile(HWND, uint32_t, SESSION *, DIRCACHE *, const VIRTUALFILE *file, uint32_t, uint32_t, uint32_t) {
    std::string text;
    if (!file || !Text(file, &text))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE"), nullptr;
    if (!Exists(text)) {
        DWORD a = GetFileAttributesA(text.c_str());
        PlReportError(a == INVALID_FILE_ATTRIBUTES ? RS_ERROR_MISSING : RS_ERROR_NO_FILE, text.c_str());
        return nullptr;
    }
    auto *probe = new (std::nothrow) RSPROBE{};
    if (!probe)
        return PlReportError(PL_ERROR_NO_MEMORY, uint32_t(sizeof(RSPROBE))), nullptr;
    probe->reached = 1;
    return probe;
}

BOOL RsReleaseProbe(RSPROBE *probe) {
    if (!probe)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "probe");
    delete probe;
    return TRUE;
}

BOOL RsPlatformFileExists(const VIRTUALFILE *file) {
    std::string text;
    return Text(file, &text) && Exists(text);
}

BOOL RsDeletePlatformFile(const VIRTUALFILE *file) {
    std::string text, path;
    if (!Text(file, &text) || !VfPath(file, &path))
        return FALSE;
    if (!Exists(text))
        return PlReportError(RS_ERROR_MISSING);
    if (!Settle(path))
        return FALSE;
    if (!DeleteFileA(text.c_str()))
        return PlReportError(RS_ERROR_NO_FILE);
    // A journal left beside a deleted book would be taken for the
    // unfinished work of the next file of that name.
    std::string journal = text + kJournalSuffix;
    if (Exists(journal))
        DeleteFileA(journal.c_str());
    return TRUE;
}

BOOL RsMovePlatformFile(const VIRTUALFILE *from, const VIRTUALFILE *to) {
    std::string fromText, toText, fromPath, toPath;
    if (!Text(from, &fromText) || !Text(to, &toText) || !VfPath(from, &fromPath) || !VfPath(to, &toPath))
        return FALSE;
    if (!Exists(fromText))
        return PlReportError(RS_ERROR_MISSING);
    if (OpenBookAt(toPath))
        return InUse();
    if (!Settle(fromPath))
        return FALSE;
    if (!MoveFileA(fromText.c_str(), toText.c_str()))
        return PlReportError(GetLastError() == ERROR_ALREADY_EXISTS ? RS_ERROR_FAILED : RS_ERROR_NO_FILE);
    return TRUE;
}

BOOL RsCopyFile(MEMFILE *file, const VIRTUALFILE *target) {
    if (!file)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    // The book's connection holds its write transaction, which a backup
    // from it would wait on; its image, read through that connection, holds
    // the unsaved changes too.
    sqlite3_int64 size = 0;
    unsigned char *image = sqlite3_serialize(file->db, "main", &size, 0);
    if (!image)
        return PlReportError(PL_ERROR_NO_MEMORY, 0u);
    sqlite3 *memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_free(image);
        sqlite3_close(memory);
        return PlReportError(PL_ERROR_NO_MEMORY, 0u);
    }
    int rc = sqlite3_deserialize(memory, "main", image, size, size,
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    bool ok = rc == SQLITE_OK ? Backup(memory, target) : Fail(memory, rc);
    sqlite3_close(memory);
    return ok;
}

BOOL RsCopyPlatformFile(const VIRTUALFILE *from, const VIRTUALFILE *to) {
    std::string text, path;
    if (!Text(from, &text) || !VfPath(from, &path))
        return FALSE;
    if (MEMFILE *open = OpenBookAt(path))
        return RsCopyFile(open, to);
    if (!Exists(text))
        return PlReportError(RS_ERROR_MISSING);
    if (!Settle(path))
        return FALSE;
    sqlite3 *db = Connect(path, SQLITE_OPEN_READONLY);
    if (!db)
        return PlReportError(RS_ERROR_NO_FILE);
    bool ok = Backup(db, to);
    sqlite3_close_v2(db);
    return ok;
}

BOOL RsCreatePlatformFile(const VIRTUALFILE *file) {
    std::string text;
    if (!Text(file, &text))
        return FALSE;
    HANDLE h = CreateFileA(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return PlReportFileError(RS_ERROR_WRITE, text.c_str(), file);
    return CloseHandle(h) ? TRUE : PlReportFileError(RS_ERROR_WRITE, text.c_str(), file);
}

HANDLE RsOpenPlatformFile(const VIRTUALFILE *file, uint32_t mode) {
    std::string text;
    if (mode != RS_PF_READ && mode != RS_PF_WRITE)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "mode"), INVALID_HANDLE_VALUE;
    if (!Text(file, &text))
        return INVALID_HANDLE_VALUE;
    bool write = mode == RS_PF_WRITE;
    HANDLE h =
        CreateFileA(text.c_str(), write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                    write ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        PlReportFileError(write ? RS_ERROR_WRITE : RS_ERROR_NO_FILE, text.c_str(), file);
    return h;
}

BOOL RsClosePlatformFile(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE || !CloseHandle(file))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "file");
    return TRUE;
}
