// Settings stores: the user's and the machine's registry hive, and INI
// files in the settings directory.
//
// Store 0 keeps a registry-style key in an INI file: the key's last part is
// the section ("Software\Zorva\Almerind\97.1\Settings" -> [Settings]). The
// file is always the one of that name in the settings directory, whatever
// directory the caller's name carries, so the program directory is never
// written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyiso32/state.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"

using namespace vyiso;

namespace {

constexpr uint32_t kListSize = 32768;
constexpr uint32_t kValueSize = 4096;
constexpr char kDefaultIni[] = "VYISO32.INI";

std::string BareName(LPCSTR ini) {
    std::string name = ini && *ini ? ini : kDefaultIni;
    size_t cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string SectionOf(LPCSTR key) {
    std::string k = key ? key : "";
    while (!k.empty() && (k.back() == '\\' || k.back() == '/'))
        k.pop_back();
    size_t cut = k.find_last_of("\\/");
    return cut == std::string::npos ? k : k.substr(cut + 1);
}

HKEY RootOf(uint32_t store) { return store == PL_STORE_MACHINE ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Copies the answer out, or refuses it when it does not fit.
int32_t Answer(const std::string &text, LPSTR buffer, uint32_t size) {
    if (!buffer || text.size() >= size) {
        PlReportError(PL_ERROR_TOO_LONG, size);
        return -1;
    }
    memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int32_t>(text.size());
}

// A list of names, each ending with a zero: the list ends with another.
int32_t AnswerList(const std::string &names, LPSTR buffer, uint32_t size) {
    if (!buffer || names.size() + 1 > size || size < 2) {
        PlReportError(PL_ERROR_TOO_LONG, size);
        return -1;
    }
    memcpy(buffer, names.data(), names.size());
    buffer[names.size()] = 0;
    if (names.empty())
        buffer[1] = 0;
    return static_cast<int32_t>(names.size());
}

// The value names of a key, each ending with a zero.
bool RegistryNames(HKEY root, LPCSTR key, std::string *out) {
    HKEY k;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    char name[kValueSize];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name;
        if (RegEnumValueA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out->append(name, cch);
        out->push_back('\0');
    }
    RegCloseKey(k);
    return true;
}

// The value as text (REG_SZ, or a number written as one); false when missing.
bool RegistryValue(HKEY root, LPCSTR key, LPCSTR value, std::string *out) {
    HKEY k;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExA(k, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
    std::vector<BYTE> data(size);
    if (ok)
        ok = RegQueryValueExA(k, value, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
    RegCloseKey(k);
    if (!ok)
        return false;
    if (type == REG_DWORD && size == 4) {
        uint32_t n = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
        *out = std::to_string(n);
    } else {
        *out = std::string(reinterpret_cast<const char *>(data.data()),
                           strnlen(reinterpret_cast<char *>(data.data()), size));
    }
    return true;
}

int32_t Read(HKEY root, LPCSTR key, LPCSTR value, LPCSTR defaultText, LPSTR buffer, uint32_t size, LPCSTR ini,
             uint32_t store) {
    std::string text;
    if (store == PL_STORE_INI) {
        std::string file = BareName(ini), section = SectionOf(key);
        std::vector<char> got(value ? kValueSize : kListSize);
        DWORD n = GetPrivateProfileStringA(section.c_str(), value, defaultText ? defaultText : "", got.data(),
                                           static_cast<DWORD>(got.size()), file.c_str());
        if (n + 2 >= got.size()) { // the platform cut it: longer than any buffer of ours
            PlReportError(PL_ERROR_TOO_LONG, size);
            return -1;
        }
        text.assign(got.data(), n);
        return value ? Answer(text, buffer, size) : AnswerList(text, buffer, size);
    }
    if (!value) {
        RegistryNames(root, key, &text);
        return AnswerList(text, buffer, size);
    }
    if (!RegistryValue(root, key, value, &text))
        text = defaultText ? defaultText : "";
    return Answer(text, buffer, size);
}

} // namespace

int32_t PlReadSetting(LPCSTR key, LPCSTR value, LPCSTR defaultText, LPSTR buffer, uint32_t size, LPCSTR ini,
                      uint32_t store) {
    return Read(RootOf(store), key, value, defaultText, buffer, size, ini, store);
}

int32_t PlReadSettingRoot(HKEY root, LPCSTR key, LPCSTR value, LPCSTR defaultText, LPSTR buffer, uint32_t size,
                          LPCSTR ini, uint32_t store) {
    return Read(root, key, value, defaultText, buffer, size, ini, store);
}

int32_t PlReadSettingInt(LPCSTR key, LPCSTR value, int32_t defaultValue, LPCSTR ini, uint32_t store) {
    char text[64];
    if (!value || PlReadSetting(key, value, "", text, sizeof text, ini, store) <= 0) {
        PlClearError();
        return defaultValue;
    }
    int32_t n;
    return PlTextToLong(text, &n) ? n : defaultValue;
}

BOOL PlWriteSetting(LPCSTR key, LPCSTR value, LPCSTR text, LPCSTR ini, uint32_t store) {
    if (!key || !value)
        return PlReportError(PL_ERROR_REGISTRY_WRITE);
    if (store == PL_STORE_INI) {
        std::string file = BareName(ini), section = SectionOf(key);
        if (!WritePrivateProfileStringA(section.c_str(), value, text, file.c_str()))
            return PlReportError(PL_ERROR_REGISTRY_WRITE);
        return TRUE;
    }
    HKEY k;
    if (RegCreateKeyA(RootOf(store), key, &k) != ERROR_SUCCESS)
        return PlReportError(PL_ERROR_REGISTRY_KEY, key);
    LONG err = text ? RegSetValueExA(k, value, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                                     static_cast<DWORD>(strlen(text) + 1))
                    : RegDeleteValueA(k, value);
    RegCloseKey(k);
    if (err != ERROR_SUCCESS && !(text == nullptr && err == ERROR_FILE_NOT_FOUND))
        return PlReportError(PL_ERROR_REGISTRY_WRITE);
    return TRUE;
}

BOOL PlWriteSettingInt(LPCSTR key, LPCSTR value, int32_t number, LPCSTR ini, uint32_t store) {
    char text[16];
    snprintf(text, sizeof text, "%d", static_cast<int>(number));
    return PlWriteSetting(key, value, text, ini, store);
}

int32_t PlReadProfileString(LPCSTR ini, LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, uint32_t size) {
    if (!ini || !section || !key)
        return PlReportError(PL_ERROR_INTERNAL), -1;
    std::vector<char> got(kValueSize);
    DWORD n = GetPrivateProfileStringA(section, key, defaultText ? defaultText : "", got.data(),
                                       static_cast<DWORD>(got.size()), ini);
    return Answer(std::string(got.data(), n), buffer, size);
}

int32_t PlGetOdbcIniPath(LPSTR buffer, uint32_t size) {
    std::string path = KstSettingsDir() + "/ODBC.INI";
    return Answer(path, buffer, size);
}

BOOL PlCopyFileContents(HANDLE to, LPCSTR toName, HANDLE from, LPCSTR fromName, int32_t count) {
    if (count < -1 || SetFilePointer(from, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return PlReportFileError(PL_ERROR_PLATFORM, fromName, nullptr);
    if (SetFilePointer(to, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return PlReportFileError(PL_ERROR_PLATFORM, toName, nullptr);
    constexpr DWORD kChunk = 65536;
    std::vector<char> buffer(kChunk);
    uint64_t left = count < 0 ? UINT64_MAX : static_cast<uint64_t>(count);
    while (left > 0) {
        DWORD got = 0, put = 0;
        auto want = static_cast<DWORD>(left < kChunk ? left : kChunk);
        if (!ReadFile(from, buffer.data(), want, &got, nullptr))
            return PlReportFileError(PL_ERROR_PLATFORM, fromName, nullptr);
        if (got == 0)
            break;
        if (!WriteFile(to, buffer.data(), got, &put, nullptr) || put != got)
            return PlReportFileError(PL_ERROR_PLATFORM, toName, nullptr);
        left -= got;
    }
    // A longer file copied over keeps nothing of its old end.
    if (!SetEndOfFile(to))
        return PlReportFileError(PL_ERROR_PLATFORM, toName, nullptr);
    return TRUE;
}

BOOL PlDeleteFile(LPCSTR path) {
    if (!path || !DeleteFileA(path))
        return PlReportError(PL_ERROR_PLATFORM);
    return TRUE;
}
