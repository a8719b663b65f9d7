// Table passwords of the DBXBASE driver (see dbxbase.h): salted slow hashes
// in the table's ".KPW" companion, and the passwords this process logged in
// with for opening protected tables.
//
// ".KPW" layout: "KPW1", then for kind 1 (secondary) and kind 2 (primary)
// one byte (1 = set) and a crypto_pwhash string of crypto_pwhash_STRBYTES
// bytes (NUL-padded).
#include <sodium.h>

#include <cstring>
#include <mutex>
#include <new>

#include "platform/kernel/file.h"
#include "records.h"

namespace dbx {

namespace {

constexpr size_t kStoredSize = 17;     // length byte + 16 characters
constexpr uint8_t kCleared = 0xFF;     // the stored form of a cleared password
constexpr uint8_t kPlaceholder = 0x80; // what GetPassword reports for "set": no real length
constexpr char kMagic[4] = {'K', 'P', 'W', '1'};
constexpr size_t kSlotSize = 1 + crypto_pwhash_STRBYTES;
constexpr size_t kFileSize = 4 + 2 * kSlotSize;

struct PasswordFile {
    bool set[2] = {false, false};
    char hash[2][crypto_pwhash_STRBYTES] = {};
};

struct Login {
    std::string path;
    uint8_t stored[kStoredSize];
};

// The logins of this process, newest first.
struct LoginState {
    std::mutex mutex;
    std::vector<Login *> logins;
};
LoginState &Logins() {
    static LoginState state;
    return state;
}

bool SamePath(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : a[i], y = b[i] == '\\' ? '/' : b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

std::string TablePathOf(const char *source) {
    std::string p = source;
    size_t slash = p.find_last_of("\\/"), dot = p.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        p += ".DBF";
    return p;
}

// Reads the companion; a missing one means no passwords, a damaged one is an error.
int32_t ReadPasswords(const std::string &dbfPath, PasswordFile *pw) {
    *pw = PasswordFile{};
    DiskFile f;
    int32_t r = f.Open(CompanionPath(dbfPath, "KPW").c_str(), true);
    if (r == kDbxNotFound)
        return kDbOk;
    if (r != kDbOk)
        return r;
    uint8_t bytes[kFileSize];
    if ((r = f.ReadExact(0, bytes, sizeof bytes)) != kDbOk)
        return r;
    if (std::memcmp(bytes, kMagic, 4) != 0)
        return kDbxDamaged;
    for (int k = 0; k < 2; ++k) {
        const uint8_t *slot = bytes + 4 + k * kSlotSize;
        pw->set[k] = slot[0] == 1;
        std::memcpy(pw->hash[k], slot + 1, crypto_pwhash_STRBYTES);
        pw->hash[k][crypto_pwhash_STRBYTES - 1] = 0;
        if (pw->set[k] && std::strlen(pw->hash[k]) == 0)
            return kDbxDamaged;
        // A hash of another cost than this driver writes could take any
        // time to check (a time cost of four billion passes never returns).
        if (pw->set[k] &&
            (sodium_init() < 0 || crypto_pwhash_str_needs_rehash(pw->hash[k], crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                                 crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0))
            return kDbxPasswordDamaged;
    }
    return kDbOk;
}

int32_t WritePasswords(const std::string &dbfPath, const PasswordFile &pw) {
    const std::string path = CompanionPath(dbfPath, "KPW");
    if (!pw.set[0] && !pw.set[1]) {
        DeleteFileA(path.c_str());
        return kDbOk;
    }
    uint8_t bytes[kFileSize] = {};
    std::memcpy(bytes, kMagic, 4);
    for (int k = 0; k < 2; ++k) {
        uint8_t *slot = bytes + 4 + k * kSlotSize;
        slot[0] = pw.set[k] ? 1 : 0;
        std::memcpy(slot + 1, pw.hash[k], crypto_pwhash_STRBYTES);
    }
    DiskFile f;
    int32_t r = f.Create(path.c_str());
    if (r == kDbOk)
        r = f.WriteAt(0, bytes, sizeof bytes);
    if (r == kDbOk)
        r = f.Flush();
    return r;
}

bool Verify(const char *hash, const uint8_t *stored) {
    if (stored[0] == 0 || stored[0] > 16)
        return false;
    return crypto_pwhash_str_verify(hash, reinterpret_cast<const char *>(stored + 1), stored[0]) == 0;
}

} // namespace

int32_t SetPassword(TableHandle *table, DrvArg kind, DrvArg storedArg, DrvArg) {
    TableState &s = StateOf(table);
    const auto *stored = reinterpret_cast<const uint8_t *>(storedArg);
    if ((kind != 1 && kind != 2) || stored == nullptr)
        return kDbxBadField;
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    if (stored[0] > 16 && stored[0] != kCleared)
        return kDbOk; // the placeholder GetPassword gave: unchanged
    if (sodium_init() < 0)
        return kDbxIoFailed;
    PasswordFile pw;
    int32_t r = ReadPasswords(s.path, &pw);
    if (r != kDbOk)
        return r;
    const int k = static_cast<int>(kind) - 1;
    if (stored[0] == 0 || stored[0] == kCleared) {
        pw.set[k] = false;
        std::memset(pw.hash[k], 0, sizeof pw.hash[k]);
    } else {
        if (crypto_pwhash_str(pw.hash[k], reinterpret_cast<const char *>(stored + 1), stored[0],
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            return kDbNoMemory;
        pw.set[k] = true;
    }
    return WritePasswords(s.path, pw);
}

int32_t GetPassword(TableHandle *table, DrvArg kind, DrvArg storedArg) {
    auto *stored = reinterpret_cast<uint8_t *>(storedArg);
    if ((kind != 1 && kind != 2) || stored == nullptr)
        return kDbxBadField;
    PasswordFile pw;
    int32_t r = ReadPasswords(StateOf(table).path, &pw);
    if (r != kDbOk)
        return r;
    std::memset(stored, 0, kStoredSize);
    stored[0] = pw.set[kind - 1] ? kPlaceholder : 0;
    return kDbOk;
}

int32_t DBLogin(int32_t, const char *, const char *password, const char *source, const char *, void **login,
                DriverInfo *, HMODULE) {
    if (login != nullptr)
        *login = nullptr;
    // Without a table path the call only applies connection defaults; its
    // password word is then a flag, never a text.
    if (source == nullptr || password == nullptr)
        return kDbOk;
    auto *entry = new (std::nothrow) Login{};
    if (entry == nullptr)
        return kDbNoMemory;
    entry->path = TablePathOf(source);
    std::memcpy(entry->stored, password, kStoredSize);
    LoginState &state = Logins();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.logins.insert(state.logins.begin(), entry);
    if (login != nullptr)
        *login = entry;
    return kDbOk;
}

int32_t DBLogout(void *login) {
    if (login == nullptr)
        return kDbOk;
    LoginState &state = Logins();
    std::lock_guard<std::mutex> hold(state.mutex);
    for (size_t i = 0; i < state.logins.size(); ++i)
        if (state.logins[i] == login) {
            sodium_memzero(state.logins[i]->stored, kStoredSize);
            delete state.logins[i];
            state.logins.erase(state.logins.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return kDbOk;
}

int32_t DropPasswords(const std::string &dbfPath) {
    const std::string path = CompanionPath(dbfPath, "KPW");
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ? kDbOk : kDbNoAccess;
}

int32_t CheckOpenPassword(const std::string &dbfPath) {
    PasswordFile pw;
    int32_t r = ReadPasswords(dbfPath, &pw);
    if (r != kDbOk)
        return r;
    if (!pw.set[0] && !pw.set[1])
        return kDbOk;
    if (sodium_init() < 0)
        return kDbxIoFailed;
    uint8_t stored[kStoredSize] = {};
    bool found = false;
    {
        LoginState &state = Logins();
        std::lock_guard<std::mutex> hold(state.mutex);
        for (const Login *l : state.logins)
            if (SamePath(l->path, dbfPath)) {
                std::memcpy(stored, l->stored, kStoredSize);
                found = true;
                break;
            }
    }
    bool ok = found && ((pw.set[1] && Verify(pw.hash[1], stored)) || (pw.set[0] && Verify(pw.hash[0], stored)));
    sodium_memzero(stored, sizeof stored);
    return ok ? kDbOk : kDbxBadPassword;
}

} // namespace dbx
