// The far ends of links that are not entries: file-link and internet-link
// records (records of two tables every book has) and attached files (the
// bytes of a file kept in the book, copied out to a temporary file to be
// opened), and attached files kept apart for undo.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "outside/vyback32/store.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "vyiso32/vyiso32.h"

using namespace vyback;

namespace {

constexpr char kFileLinkTable[] = "__FILELINKS";
constexpr char kNetLinkTable[] = "__NETLINKS";
// The largest file a book takes as an attachment.
constexpr uint32_t kMaxAttachment = 256u << 20;
// Room left in a temporary file's name for the attachment's own name.
constexpr size_t kMaxAttachmentName = 120;

bool TextFits(LPCSTR text, size_t size) { return text && strnlen(text, size) < size; }

bool InTable(MEMREC *record, const char *name) {
    return record && record != RS_FAILED_RECORD && record->refs > 0 &&
           strcasecmp(record->table->name.c_str(), name) == 0;
}

MEMTABLE *OwnTable(MEMFILE *file, const char *name) {
    MEMTABLE *t = RsOpenTable(file, name);
    if (!t)
        PlReportError(RS_ERROR_DAMAGED); // every writable book has it
    return t == RS_FAILED_TABLE ? nullptr : t;
}

// A new stored record of the table with the texts (null ones left out).
MEMREC *MakeRecord(MEMFILE *file, const char *table, const uint32_t *fields, const LPCSTR *texts, size_t count) {
    if (!file || file == RS_FAILED_FILE)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book"), nullptr;
    MEMTABLE *t = OwnTable(file, table);
    MEMREC *r = t ? RsNewRecord(t) : nullptr;
    if (!r || r == RS_FAILED_RECORD)
        return nullptr;
    bool ok = true;
    for (size_t i = 0; ok && i < count; ++i)
        if (texts[i] && *texts[i])
            ok = RsSetField(r, fields[i], texts[i], -1);
    if (!ok || !RsWriteRecord(r)) {
        RsReleaseRecord(r, 0);
        return nullptr;
    }
    return r;
}

// The last component of a path (either separator).
std::string BaseName(const std::string &path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A name a copied-out attachment may carry inside its folder: not empty,
// not a folder step, no control characters, and not read as an option by
// whatever program the desktop hands it to.
bool IsSafeAttachmentName(const std::string &name) {
    if (name.empty() || name == "." || name == ".." || name[0] == '-')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool ReadWhole(const std::string &path, std::vector<uint8_t> *bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return PlReportError(RS_ERROR_NO_FILE), false;
    DWORD high = 0, size = GetFileSize(h, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxAttachment;
    if (!ok)
        PlReportError(RS_ERROR_BAD_ARGUMENT, "file");
    if (ok) {
        bytes->resize(size);
        DWORD got = 0;
        ok = size == 0 || (ReadFile(h, bytes->data(), size, &got, nullptr) && got == size);
        if (!ok)
            PlReportError(RS_ERROR_NO_FILE);
    }
    CloseHandle(h);
    return ok;
}

// Writes bytes to a file that must not exist yet, readable by this user
// alone (an attachment's bytes are the book's, whoever else uses the
// temporary directory).
bool WriteNew(const std::string &path, const void *bytes, size_t size) {
    HANDLE h = KstCreatePrivateFile(path.c_str(), GENERIC_WRITE, 0);
    if (h == INVALID_HANDLE_VALUE)
        return PlReportError(RS_ERROR_WRITE), false;
    DWORD put = 0;
    bool ok = size == 0 || (WriteFile(h, bytes, static_cast<DWORD>(size), &put, nullptr) && put == size);
    ok = CloseHandle(h) && ok;
    if (!ok) {
        DeleteFileA(path.c_str());
        PlReportError(RS_ERROR_WRITE);
    }
    return ok;
}

bool IsAttachment(MEMLINK *link) {
    return link && link != RS_FAILED_LINK && link->refs > 0 && link->type == RS_LINK_ATTACHMENT;
}

// The bytes an attachment link holds.
bool ReadAttachment(MEMLINK *link, std::vector<uint8_t> *bytes) {
    MEMFILE *f = link->file;
    sqlite3_stmt *st = Statement(f, "SELECT bytes FROM rs_attach WHERE link_id = ?");
    if (!st)
        return false;
    sqlite3_bind_int64(st, 1, link->id);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto *b = static_cast<const uint8_t *>(sqlite3_column_blob(st, 0));
        bytes->assign(b, b + sqlite3_column_bytes(st, 0));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? PlReportError(RS_ERROR_DAMAGED) != 0 : Fail(f->db, rc);
    return true;
}

// Makes a new attachment link of record holding name and bytes, in one
// savepoint; *linkId (may be null) gets the new link's id.
bool AttachBytes(MEMREC *record, const std::string &name, const std::vector<uint8_t> &bytes, int64_t *linkId) {
    MEMFILE *f = record->table->file;
    if (!Exec(f, "SAVEPOINT rs_attach"))
        return false;
    bool ok = false;
    int64_t made = 0;
    if (sqlite3_stmt *st = Statement(f, "INSERT INTO rs_links(a, type) VALUES(?, ?)")) {
        sqlite3_bind_int64(st, 1, record->id);
        sqlite3_bind_int64(st, 2, RS_LINK_ATTACHMENT);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        ok = rc == SQLITE_DONE || Fail(f->db, rc);
        made = sqlite3_last_insert_rowid(f->db);
    }
    if (sqlite3_stmt *st = ok ? Statement(f, "INSERT INTO rs_attach VALUES(?, ?, ?)") : nullptr) {
        sqlite3_bind_int64(st, 1, made);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        ok = rc == SQLITE_DONE || Fail(f->db, rc);
    } else {
        ok = false;
    }
    if (!ok || !Exec(f, "RELEASE rs_attach")) {
        sqlite3_exec(f->db, "ROLLBACK TO rs_attach; RELEASE rs_attach", nullptr, nullptr, nullptr);
        return false;
    }
    f->changed = true;
    if (linkId)
        *linkId = made;
    return true;
}

} // namespace

void vyback::RemoveTempFiles(MEMFILE *file) {
    // Newest first: each copy goes before the folder that holds it.
    for (auto it = file->tempFiles.rbegin(); it != file->tempFiles.rend(); ++it)
        if (!DeleteFileA(it->c_str()))
            RemoveDirectoryA(it->c_str());
    file->tempFiles.clear();
}

MEMREC *RsCreateFileLink(MEMFILE *file, LPCSTR description, LPCSTR path, LPCSTR arguments) {
    if (!TextFits(path, RS_PATH_SIZE) || !*path || (description && !TextFits(description, RS_LINK_TEXT_SIZE)) ||
        (arguments && !TextFits(arguments, RS_PATH_SIZE)))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "file link"), nullptr;
    static const uint32_t kFields[] = {RS_FILELINK_DESCRIPTION, RS_FILELINK_PATH, RS_FILELINK_ARGUMENTS};
    LPCSTR texts[] = {description, path, arguments};
    return MakeRecord(file, kFileLinkTable, kFields, texts, 3);
}

MEMREC *RsCreateInternetLink(MEMFILE *file, LPCSTR description, LPCSTR address) {
    if (!TextFits(address, RS_LINK_TEXT_SIZE) || !*address ||
        (description && !TextFits(description, RS_LINK_TEXT_SIZE)))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "internet link"), nullptr;
    static const uint32_t kFields[] = {RS_NETLINK_DESCRIPTION, RS_NETLINK_ADDRESS};
    LPCSTR texts[] = {description, address};
    return MakeRecord(file, kNetLinkTable, kFields, texts, 2);
}

BOOL RsIsFileLink(MEMREC *record) { return InTable(record, kFileLinkTable); }
BOOL RsIsInternetLink(MEMREC *record) { return InTable(record, kNetLinkTable); }

BOOL RsDeleteFileLink(MEMREC *record) {
    if (!RsIsFileLink(record))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "file link");
    return RsLockRecord(record) == 1 && RsDeleteRecord(record);
}

BOOL RsDeleteInternetLink(MEMREC *record) {
    if (!RsIsInternetLink(record))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "internet link");
    return RsLockRecord(record) == 1 && RsDeleteRecord(record);
}

BOOL RsAttachFile(MEMREC *record, const VIRTUALFILE *source) {
    if (!record || record == RS_FAILED_RECORD || record->refs <= 0 || !record->id)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record");
    MEMFILE *f = record->table->file;
    char text[RS_PATH_SIZE];
    if (!CanChange(f, kLevelAddEntries) || RsGetFileNameText(source, text, sizeof text) < 0)
        return FALSE;
    std::string name = BaseName(text);
    if (name.empty() || name.size() > kMaxAttachmentName)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "file");
    // Stored only under a name it can be copied out under again.
    if (!IsSafeAttachmentName(name))
        return PlReportFileError(RS_ERROR_BAD_ARGUMENT, text, source,
                                 "This file cannot be attached: its name is a folder step, starts with \"-\" or "
                                 "holds control characters.");
    std::vector<uint8_t> bytes;
    return ReadWhole(text, &bytes) && AttachBytes(record, name, bytes, nullptr);
}

BOOL RsGetAttachmentName(MEMLINK *link, LPSTR buffer) {
    if (!IsAttachment(link) || !buffer)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    sqlite3_stmt *st = Statement(link->file, "SELECT name FROM rs_attach WHERE link_id = ?");
    if (!st)
        return FALSE;
    sqlite3_bind_int64(st, 1, link->id);
    int rc = sqlite3_step(st);
    const unsigned char *name = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    bool ok = name && strlen(reinterpret_cast<const char *>(name)) < RS_PATH_SIZE;
    if (ok)
        strcpy(buffer, reinterpret_cast<const char *>(name));
    sqlite3_reset(st);
    if (!ok)
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? PlReportError(RS_ERROR_DAMAGED) : Fail(link->file->db, rc);
    return TRUE;
}

BOOL RsGetAttachment(MEMREC *, MEMLINK *link, uint32_t mode, LPSTR path) {
    if (!IsAttachment(link) || mode != RS_EXTRACT_TEMPORARY || !path)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "link");
    MEMFILE *f = link->file;
    char name[RS_PATH_SIZE];
    std::vector<uint8_t> bytes;
    if (!RsGetAttachmentName(link, name) || !ReadAttachment(link, &bytes))
        return FALSE;
    // A folder of its own, readable by this user alone, holds the copy under
    // the attachment's own last name component (its extension tells the
    // desktop what opens it): a stored name can never point elsewhere.
    std::string base = BaseName(name);
    if (!IsSafeAttachmentName(base))
        return PlReportError(RS_ERROR_DAMAGED);
    char dir[RS_PATH_SIZE];
    if (KstCreateTempDirectory("ATT", dir, sizeof dir) == 0)
        return PlReportError(RS_ERROR_WRITE);
    f->tempFiles.push_back(dir);
    std::string target = std::string(dir) + "/" + base;
    if (target.size() >= RS_PATH_SIZE)
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(RS_PATH_SIZE));
    if (!WriteNew(target, bytes.data(), bytes.size()))
        return FALSE;
    f->tempFiles.push_back(target);
    memcpy(path, target.c_str(), target.size() + 1);
    return TRUE;
}

struct _tagMEMATTACHMENT {
    std::string name;
    std::vector<uint8_t> bytes;
};

MEMATTACHMENT *RsKeepAttachment(MEMLINK *link) {
    char name[RS_PATH_SIZE];
    auto *kept = new (std::nothrow) MEMATTACHMENT;
    if (!kept)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(MEMATTACHMENT))), nullptr;
    if (!RsGetAttachmentName(link, name) || !ReadAttachment(link, &kept->bytes)) {
        delete kept;
        return nullptr;
    }
    kept->name = name;
    return kept;
}

BOOL RsAttachKept(MEMREC *record, const MEMATTACHMENT *kept, uint8_t *id) {
    if (!record || record == RS_FAILED_RECORD || record->refs <= 0 || !record->id || !kept)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record");
    int64_t made = 0;
    if (!CanChange(record->table->file, kLevelAddEntries) || !AttachBytes(record, kept->name, kept->bytes, &made))
        return FALSE;
    if (id)
        kst::StoreLE64(id, static_cast<uint64_t>(made));
    return TRUE;
}

void RsFreeKeptAttachment(MEMATTACHMENT *kept) { delete kept; }
