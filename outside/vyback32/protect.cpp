// Who may do what with a book: the open password, the three protection
// texts (kept only as slow salted verifiers, never as text), the per-user
// access levels, the file option flag, and the check after an open.
#include <sodium.h>

#include <cstring>
#include <string>

#include "outside/vyback32/store.h"
#include "vyiso32/vyiso32.h"

namespace vyback {
namespace {

bool Ready();

// The verifier of a protection text, "" when the text is not set.
bool ReadVerifier(MEMFILE *f, uint32_t kind, std::string *verifier) {
    if (!Ready())
        return PlReportError(RS_ERROR_FAILED), false;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(f->db, "SELECT verifier FROM rs_protect WHERE kind = ?", -1, &st, nullptr) != SQLITE_OK)
        return Fail(f->db, sqlite3_errcode(f->db));
    sqlite3_bind_int64(st, 1, kind);
    int rc = sqlite3_step(st);
    verifier->clear();
    bool ok = rc == SQLITE_DONE;
    if (rc == SQLITE_ROW) {
        const unsigned char *v = sqlite3_column_text(st, 0);
        int n = sqlite3_column_bytes(st, 0);
        ok = v && n > 0 && n < static_cast<int>(crypto_pwhash_STRBYTES);
        if (ok)
            verifier->assign(reinterpret_cast<const char *>(v), static_cast<size_t>(n));
        // A verifier names its own cost; one that is not exactly ours could
        // make an open take any amount of memory and time.
        ok = ok && crypto_pwhash_str_needs_rehash(verifier->c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                  crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
        if (!ok)
            PlReportError(RS_ERROR_DAMAGED);
    } else if (!ok)
        Fail(f->db, rc);
    sqlite3_finalize(st);
    return ok;
}

// The text as the store takes it: at most RS_PASSWORD_SIZE characters.
std::string Bounded(const char *text) { return text ? std::string(text, strnlen(text, RS_PASSWORD_SIZE)) : ""; }

// (No text is ever set empty, so an empty one needs no slow check.)
bool Matches(const std::string &verifier, const std::string &text) {
    return !verifier.empty() && !text.empty() &&
           crypto_pwhash_str_verify(verifier.c_str(), text.data(), text.size()) == 0;
}

bool Ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

bool OpenAccess(MEMFILE *f, const char *password, uint32_t *refusal) {
    *refusal = 0;
    if (!Ready())
        return PlReportError(RS_ERROR_FAILED), false;
    std::string readV, writeV, given = Bounded(password);
    if (!ReadVerifier(f, RS_PROTECT_READ, &readV) || !ReadVerifier(f, RS_PROTECT_WRITE, &writeV))
        return false;
    bool writeOk = Matches(writeV, given);
    if (!readV.empty() && !writeOk && !Matches(readV, given)) {
        *refusal = RS_ERROR_PASSWORD;
        return false;
    }
    // The user's level: as the book lists it, else everything.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(f->db, "SELECT level FROM rs_access WHERE user = ?", -1, &st, nullptr) != SQLITE_OK)
        return Fail(f->db, sqlite3_errcode(f->db));
    std::string user = CurrentUser();
    sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    int64_t level = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : kLevelFull;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Fail(f->db, rc);
    if (level < 0 || level > kLevelFull) {
        *refusal = RS_ERROR_DAMAGED;
        return false;
    }
    if (level == 0) {
        *refusal = RS_ERROR_NO_ACCESS;
        return false;
    }
    f->level = static_cast<uint32_t>(level);
    // A file we may not write, or a write protection the password did not
    // open: read only.
    if ((f->readOnlyFile || (!writeV.empty() && !writeOk)) && f->level > kLevelReadOnly)
        f->level = kLevelReadOnly;
    return true;
}

} // namespace vyback

using namespace vyback;

BOOL RsSetUserAccess(MEMFILE *file, LPCSTR user, uint32_t level) {
    if (!CanChange(file, kLevelFull))
        return FALSE;
    if (!user || !*user || level > kLevelFull)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "access");
    return RunChange(file, "INSERT OR REPLACE INTO rs_access VALUES(?, ?)", user, level) ? TRUE : FALSE;
}

BOOL RsGetFileOption(MEMFILE *file, uint32_t *flag) {
    if (!file || !flag)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "option");
    int64_t v = QueryInt(file->db, "SELECT value FROM rs_info WHERE key='option'", 0);
    if (v < 0 || v > UINT32_MAX)
        return PlReportError(RS_ERROR_DAMAGED);
    *flag = static_cast<uint32_t>(v);
    return TRUE;
}

BOOL RsSetFileOption(MEMFILE *file, uint32_t flag) {
    if (!CanChange(file, kLevelFull))
        return FALSE;
    std::string sql = "INSERT OR REPLACE INTO rs_info VALUES('option', " + std::to_string(flag) + ")";
    if (!Exec(file, sql.c_str()))
        return FALSE;
    file->changed = true;
    return TRUE;
}

BOOL RsGetProtectionTexts(MEMFILE *file, char texts[][RS_PASSWORD_SIZE + 1]) {
    if (!file || !texts)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "protection");
    for (uint32_t k = 0; k < RS_PROTECT_COUNT; ++k) {
        std::string v;
        if (!ReadVerifier(file, k, &v))
            return FALSE;
        strcpy(texts[k], v.empty() ? "" : RS_PROTECTION_KEPT);
    }
    return TRUE;
}

BOOL RsSetProtectionTexts(MEMFILE *file, const char *const texts[]) {
    if (!texts)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "protection");
    if (!CanChange(file, kLevelFull))
        return FALSE;
    if (!Ready())
        return PlReportError(RS_ERROR_FAILED);
    if (!Exec(file, "SAVEPOINT rs_protect"))
        return FALSE;
    bool ok = true;
    for (uint32_t k = 0; ok && k < RS_PROTECT_COUNT; ++k) {
        const char *t = texts[k] ? texts[k] : "";
        if (strcmp(t, RS_PROTECTION_KEPT) == 0)
            continue;
        std::string text = Bounded(t);
        sqlite3_stmt *st = nullptr;
        char verifier[crypto_pwhash_STRBYTES];
        if (text.empty()) {
            ok = sqlite3_prepare_v2(file->db, "DELETE FROM rs_protect WHERE kind = ?", -1, &st, nullptr) == SQLITE_OK;
            if (ok)
                sqlite3_bind_int64(st, 1, k);
        } else {
            ok = crypto_pwhash_str(verifier, text.data(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
            if (!ok)
                PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(crypto_pwhash_MEMLIMIT_INTERACTIVE));
            ok = ok && sqlite3_prepare_v2(file->db, "INSERT OR REPLACE INTO rs_protect VALUES(?, ?)", -1, &st,
                                          nullptr) == SQLITE_OK;
            if (ok) {
                sqlite3_bind_int64(st, 1, k);
                sqlite3_bind_text(st, 2, verifier, -1, SQLITE_TRANSIENT);
            }
            sodium_memzero(verifier, sizeof verifier);
        }
        if (ok) {
            int rc = sqlite3_step(st);
            ok = rc == SQLITE_DONE || Fail(file->db, rc);
        } else if (!PlIsErrorPending())
            Fail(file->db, sqlite3_errcode(file->db));
        sqlite3_finalize(st);
    }
    if (!ok) {
        sqlite3_exec(file->db, "ROLLBACK TO rs_protect; RELEASE rs_protect", nullptr, nullptr, nullptr);
        return FALSE;
    }
    if (!Exec(file, "RELEASE rs_protect"))
        return FALSE;
    file->changed = true;
    return TRUE;
}

BOOL RsCheckProtectionText(MEMFILE *file, uint32_t kind, LPCSTR text) {
    std::string v;
    if (!file || kind >= RS_PROTECT_COUNT)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "protection");
    if (!Ready() || !ReadVerifier(file, kind, &v))
        return FALSE;
    std::string given = Bounded(text);
    return v.empty() ? given.empty() : Matches(v, given);
}

BOOL RsCheckOpenFile(MEMFILE *file, int32_t *refusal) {
    if (!file || !refusal)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    *refusal = 0;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(file->db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
        return Fail(file->db, sqlite3_errcode(file->db));
    int rc = sqlite3_step(st);
    const unsigned char *answer = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    bool sound = answer && strcmp(reinterpret_cast<const char *>(answer), "ok") == 0;
    sqlite3_finalize(st);
    if (!sound) {
        *refusal = RS_REFUSE_DAMAGED;
        return TRUE;
    }
    // Every table named, every field definition of a known type and number.
    std::string bad = "SELECT (SELECT count(*) FROM rs_tables WHERE typeof(name) <> 'text' OR name = ''"
                      " OR typeof(type) <> 'integer') + (SELECT count(*) FROM rs_fields WHERE"
                      " typeof(number) <> 'integer' OR number < 1 OR number > " +
                      std::to_string(UINT16_MAX) +
                      " OR typeof(type) <> 'integer' OR type & 255 = 0 OR type & ~(255 | " +
                      std::to_string(RS_FIELD_LIST | RS_FIELD_ORDERED_KEY) +
                      ") <> 0 OR typeof(name) <> 'text' OR table_id NOT IN (SELECT id FROM rs_tables))";
    int64_t n = QueryInt(file->db, bad.c_str(), -1);
    if (n != 0)
        *refusal = RS_REFUSE_DEFINITIONS;
    return TRUE;
}
