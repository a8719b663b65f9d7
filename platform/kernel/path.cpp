// Path mapping, the current directory, and file-name text conversion.
#include "platform/kernel/path.h"

#include "platform/base/error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Code page 1252 bytes 0x80-0x9F as Unicode. The five bytes the page leaves
// undefined map to the C1 control of the same number, so that every byte
// converts and converts back.
constexpr uint16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string *out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

struct CwdState {
    std::mutex mu;
    std::string dir; // empty until first use
};

CwdState &Cwd() {
    static auto *state = new CwdState(); // never destroyed: used from static destructors too
    return *state;
}

std::string InitialDirectory() {
    std::vector<char> buf(4096);
    if (getcwd(buf.data(), buf.size()))
        return std::string(buf.data());
    return "/";
}

std::string DriveRoot() {
    const char *root = std::getenv("KESTRANE_DRIVE_ROOT");
    std::string r = root && *root == '/' ? root : "/";
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    return r;
}

bool IsSep(char c) { return c == '/' || c == '\\'; }

// Splits an absolute UTF-8 path into components and resolves "." and "..".
std::vector<std::string> Components(const std::string &abs) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < abs.size()) {
        while (i < abs.size() && abs[i] == '/')
            ++i;
        size_t j = i;
        while (j < abs.size() && abs[j] != '/')
            ++j;
        std::string part = abs.substr(i, j - i);
        i = j;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

std::string Join(const std::vector<std::string> &parts, size_t n) {
    if (n == 0)
        return "/";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += '/';
        out += parts[i];
    }
    return out;
}

bool Exists(const std::string &p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to case; the
// smallest such name by bytes when there are several, so that the choice
// does not depend on the directory's order. Empty when there is none.
std::string FindNoCase(const std::string &dir, const std::string &name) {
    std::string want;
    if (!KstUtf8ToAnsi(name, &want))
        return std::string();
    DIR *d = opendir(dir.c_str());
    if (!d)
        return std::string();
    std::string best;
    while (dirent *e = readdir(d)) {
        std::string ansi;
        if (!KstUtf8ToAnsi(e->d_name, &ansi) || !KstAnsiEqualNoCase(ansi, want))
            continue;
        if (best.empty() || std::string_view(e->d_name) < best)
            best = e->d_name;
    }
    closedir(d);
    return best;
}

} // namespace

std::string KstAnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (unsigned char c : ansi) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0xA0)
            AppendUtf8(&out, kHigh1252[c - 0x80]);
        else
            AppendUtf8(&out, c);
    }
    return out;
}

bool KstUtf8ToAnsi(std::string_view utf8, std::string *ansi) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else {
            return false; // four-byte sequences are all outside the page
        }
        if (i + len > utf8.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800))
            return false; // overlong
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        const uint16_t *hit = std::find(kHigh1252, kHigh1252 + 32, cp);
        if (hit == kHigh1252 + 32)
            return false;
        out.push_back(static_cast<char>(0x80 + (hit - kHigh1252)));
    }
    *ansi = std::move(out);
    return true;
}

unsigned char KstAnsiFoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

bool KstAnsiEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (KstAnsiFoldCase(static_cast<unsigned char>(a[i])) != KstAnsiFoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string KstCurrentDirectory() {
    CwdState &s = Cwd();
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.dir.empty())
        s.dir = InitialDirectory();
    return s.dir;
}

void KstSetCurrentDirectory(const std::string &linux_dir) {
    CwdState &s = Cwd();
    std::lock_guard<std::mutex> lock(s.mu);
    s.dir = linux_dir.empty() ? "/" : linux_dir;
}

namespace {

std::string AbsoluteFrom(const std::string *base, const char *path) {
    std::string p = KstAnsiToUtf8(path ? path : "");
    for (char &c : p)
        if (c == '\\')
            c = '/';
    std::string abs;
    bool drive = p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (drive)
        abs = DriveRoot() + "/" + p.substr(2);
    else if (!p.empty() && IsSep(p[0]))
        abs = p;
    else
        abs = (base ? *base : KstCurrentDirectory()) + "/" + p;
    std::vector<std::string> parts = Components(abs);
    return Join(parts, parts.size());
}

std::string MapAbsolute(const std::string &abs) {
    if (Exists(abs))
        return abs;
    std::vector<std::string> parts = Components(abs);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string dir = Join(parts, i);
        std::string exact = (i == 0 ? "" : dir) + "/" + parts[i];
        if (Exists(exact))
            continue;
        std::string found = FindNoCase(dir, parts[i]);
        if (found.empty())
            break;
        parts[i] = found;
    }
    return Join(parts, parts.size());
}

} // namespace

std::string KstAbsolutePath(const char *path) { return AbsoluteFrom(nullptr, path); }

std::string KstMapPath(const char *path) { return MapAbsolute(AbsoluteFrom(nullptr, path)); }

std::string KstCanonicalPath(const char *path) {
    if (!path || !*path)
        return "";
    const std::string mapped = KstMapPath(path);
    char *resolved = realpath(mapped.c_str(), nullptr);
    if (!resolved)
        return "";
    std::string out(resolved);
    free(resolved);
    return out;
}

std::string KstMapPathFrom(const std::string &linux_base, const char *path) {
    return MapAbsolute(AbsoluteFrom(&linux_base, path));
}

DWORD KstErrnoToError(int err, const std::string &linux_path) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT: {
        if (linux_path.empty())
            return ERROR_FILE_NOT_FOUND;
        size_t slash = linux_path.rfind('/');
        std::string dir = slash == 0 || slash == std::string::npos ? "/" : linux_path.substr(0, slash);
        struct stat st;
        return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_HANDLE_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_ACCESS_DENIED;
    }
}
