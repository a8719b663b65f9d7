#include "kestrane/shell/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "outside/rgstio/rgstio.h"
#include "platform/base/lstr.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"

namespace {

constexpr const char *kMaker = "Zorva";
constexpr const char *kProduct = "Kestrane";
constexpr const char *kVersion = "97.0";
constexpr const char *kDefaultIni = "KESTRANE.INI";
constexpr int kScope = RGST_SCOPE_MACHINE;
constexpr size_t kValueSize = 1024;

struct Store {
    HRGST handle = 0;
    std::string iniName = kDefaultIni;
    bool cachedFlagRead = false;
    int32_t cachedFlag = 0;
    // The section EnumSettingValues walks: read whole at index 0 (or for
    // another section or file), then served from here by index.
    struct {
        std::string section, path;
        std::vector<std::pair<std::string, std::string>> values;
        bool valid = false;
    } enumeration;
};

Store &S() {
    static Store s;
    return s;
}

HRGST Handle() {
    Store &s = S();
    if (!s.handle)
        s.handle = RgstOpen(kMaker, 0, kProduct, kVersion, s.iniName.c_str());
    return s.handle;
}

// The name of a section or key id; empty when the text is missing.
std::string Name(int32_t id) { return LoadTextString(id); }

// Parses a whole decimal number in the 32-bit range (blanks around allowed).
bool ParseInt(const char *text, int32_t *out) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (!*text)
        return false;
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// Reads a value: false when the section or key has no name or the value is
// absent.
bool ReadRaw(const std::string &section, const char *key, std::string *value) {
    if (section.empty() || !key || !*key)
        return false;
    HRGST h = Handle();
    if (!h)
        return false;
    // A marker default tells an absent key from an empty value.
    static const char kAbsent[] = "\x01\x02"
                                  "absent"
                                  "\x02\x01";
    std::vector<char> buffer(kValueSize);
    RgstReadString(h, kScope, section.c_str(), key, kAbsent, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (std::strcmp(buffer.data(), kAbsent) == 0)
        return false;
    *value = buffer.data();
    return true;
}

bool WriteRaw(const std::string &section, const char *key, const char *text) {
    if (section.empty() || !key || !*key)
        return false;
    HRGST h = Handle();
    return h && RgstWriteString(h, kScope, section.c_str(), key, text);
}

int32_t ReadInt(const std::string &section, const std::string &key, int32_t def) {
    std::string v;
    int32_t out;
    if (!ReadRaw(section, key.c_str(), &v) || !ParseInt(v.c_str(), &out))
        return def;
    return out;
}

int CopyOut(const std::string &text, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int ReadString(const std::string &section, const char *key, const char *def, char *buffer, size_t size) {
    std::string v;
    if (!ReadRaw(section, key, &v))
        v = def ? def : "";
    return CopyOut(v, buffer, size);
}

std::string LabelSection(int n) {
    std::string pattern = Name(IDS_SECTION_LABEL);
    if (pattern.empty())
        return std::string();
    char section[128];
    MsgArg arg(n); // the checked formatter: a wrong pattern reads nothing else
    FormatMessageText(pattern.c_str(), &arg, 1, section, sizeof section);
    return section;
}

// The registry key of a section: text 38108 followed by the section's text.
std::string RegistryKey(int32_t sectionId) {
    std::string base = Name(IDS_REGISTRY_KEY);
    std::string section = Name(sectionId);
    if (base.empty() || section.empty())
        return std::string();
    if (base.back() != '\\')
        base += '\\';
    return base + section;
}

void ReadDirectory(int32_t valueId, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    int n = ReadRegistryString(valueId, LanguageCode(), "", buffer, size);
    if (n <= 0)
        GetProgramDirectory(buffer, size);
    size_t len = std::strlen(buffer);
    if (len > 0 && buffer[len - 1] != '\\' && buffer[len - 1] != '/' && len + 1 < size) {
        buffer[len] = '\\';
        buffer[len + 1] = 0;
    }
}

} // namespace

void SetSettingsFileName(const char *iniName) {
    CloseSettings();
    S().iniName = iniName && *iniName ? iniName : kDefaultIni;
}

void CloseSettings() {
    Store &s = S();
    if (s.handle)
        RgstClose(s.handle);
    s.handle = 0;
    s.cachedFlagRead = false;
}

int32_t ReadIniInt(int32_t keyId, int32_t def) { return ReadInt(Name(IDS_SECTION_PROGRAM), Name(keyId), def); }
int32_t ReadSettingInt(int32_t keyId, int32_t def) { return ReadIniInt(keyId, def); }

int WriteIniInt(int32_t keyId, int32_t value) { return WriteIniIntInSection(IDS_SECTION_PROGRAM, keyId, value); }
int WriteProgramSettingInt(int32_t keyId, int32_t value) { return WriteIniInt(keyId, value); }

int ReadIniString(int32_t keyId, const char *def, char *buffer, size_t size) {
    return ReadString(Name(IDS_SECTION_PROGRAM), Name(keyId).c_str(), def, buffer, size);
}

int WriteIniString(int32_t keyId, const char *text) {
    return WriteRaw(Name(IDS_SECTION_PROGRAM), Name(keyId).c_str(), text);
}

int32_t ReadIniIntInSection(int32_t sectionId, int32_t keyId, int32_t def) {
    return ReadInt(Name(sectionId), Name(keyId), def);
}

int32_t ReadSettingIntNamed(const char *section, const char *key, int32_t def) {
    return section && key ? ReadInt(section, key, def) : def;
}

int WriteIniIntInSection(int32_t sectionId, int32_t keyId, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteRaw(Name(sectionId), Name(keyId).c_str(), text);
}

int ReadSettingIntoString(AString *out, int32_t keyId, const char *def) {
    if (!out)
        return 0;
    char buffer[kValueSize];
    int n = ReadIniString(keyId, def, buffer, sizeof buffer);
    if (n > 0)
        *out = buffer;
    return n;
}

int ReadSettingStringById(AString *out, int32_t sectionId, int32_t keyId, const char *def) {
    if (!out)
        return 0;
    char buffer[261];
    int n = ReadSettingStringInSection(sectionId, keyId, def, buffer, sizeof buffer);
    if (n > 0)
        *out = buffer;
    return n;
}

int ReadSettingStringInSection(int32_t sectionId, int32_t keyId, const char *def, char *buffer, size_t size) {
    return ReadString(Name(sectionId), Name(keyId).c_str(), def, buffer, size);
}

int WriteSettingStringById(int32_t sectionId, int32_t keyId, const char *text) {
    return WriteRaw(Name(sectionId), Name(keyId).c_str(), text);
}

int ReadSettingString(int32_t sectionId, const char *key, const char *def, char *buffer, size_t size) {
    return ReadString(Name(sectionId), key, def, buffer, size);
}

int WriteSettingString(int32_t sectionId, const char *key, const char *value) {
    return WriteRaw(Name(sectionId), key, value);
}

int EnumSettingValues(int32_t sectionId, int index, char *name, size_t size, int32_t *value) {
    std::string section = Name(sectionId);
    if (section.empty() || index < 0 || !Handle())
        return -1;
    const std::string &ini = S().iniName;
    bool hasDir = ini.find_first_of("\\/") != std::string::npos || (ini.size() >= 2 && ini[1] == ':');
    std::string path = hasDir ? ini : KstSettingsDir() + "/" + ini; // where the settings module keeps it
    auto &e = S().enumeration;
    if (index == 0 || !e.valid || e.section != section || e.path != path) {
        // The whole section, however long: the buffer grows until the
        // section fits (a section that fills it comes back cut short).
        constexpr size_t kFirstSize = 32768, kMostSize = 64u << 20;
        std::vector<char> lines(kFirstSize);
        DWORD n = 0;
        for (;;) {
            n = GetPrivateProfileSectionA(section.c_str(), lines.data(), static_cast<DWORD>(lines.size()),
                                          path.c_str());
            if (n + 2 < lines.size() || lines.size() >= kMostSize)
                break;
            lines.assign(lines.size() * 2, 0);
        }
        e.values.clear();
        for (size_t at = 0; at < n && lines[at];) {
            const char *line = lines.data() + at;
            const size_t len = strnlen(line, n - at);
            if (const char *eq = static_cast<const char *>(std::memchr(line, '=', len)))
                e.values.emplace_back(std::string(line, static_cast<size_t>(eq - line)),
                                      std::string(eq + 1, line + len));
            at += len + 1;
        }
        e.section = section;
        e.path = path;
        e.valid = true;
    }
    if (static_cast<size_t>(index) >= e.values.size())
        return -1;
    const auto &[key, text] = e.values[static_cast<size_t>(index)];
    CopyOut(key, name, size);
    int32_t v = 0;
    if (value)
        *value = ParseInt(text.c_str(), &v) ? v : 0;
    return index;
}

int ReadRegistryString(int32_t sectionId, const char *valueName, const char *def, char *buffer, size_t size) {
    std::string key = RegistryKey(sectionId);
    std::string value;
    bool found = false;
    HKEY h = nullptr;
    if (!key.empty() && valueName && RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) == 0) {
        std::vector<BYTE> data(kValueSize);
        DWORD type = 0, cb = static_cast<DWORD>(data.size() - 1);
        if (RegQueryValueExA(h, valueName, nullptr, &type, data.data(), &cb) == 0 && type == REG_SZ) {
            data[cb < data.size() ? cb : data.size() - 1] = 0;
            value = reinterpret_cast<const char *>(data.data());
            found = true;
        }
        RegCloseKey(h);
    }
    return CopyOut(found ? value : std::string(def ? def : ""), buffer, size);
}

int WriteRegistryString(int32_t sectionId, const char *valueName, const char *text) {
    std::string key = RegistryKey(sectionId);
    if (key.empty() || !valueName || !text)
        return 0;
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != 0)
        return 0;
    LONG r = RegSetValueExA(h, valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                            static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(h);
    return r == 0;
}

int ReadRegistryStringPrefixed(int32_t sectionId, const char *suffix, const char *def, char *buffer, size_t size) {
    std::string name = Name(IDS_REGISTRY_PREFIX) + (suffix ? suffix : "");
    if (name.size() > 30)
        name.resize(30);
    return ReadRegistryString(sectionId, name.c_str(), def, buffer, size);
}

void GetWorkDirectory(char *buffer, size_t size) { ReadDirectory(IDK_WORK_DIRECTORY, buffer, size); }
void GetSecondaryDataDirectory(char *buffer, size_t size) { ReadDirectory(IDK_SECONDARY_DIRECTORY, buffer, size); }
void SetWorkDirectory(const char *text) {
    if (text)
        WriteRegistryString(IDK_WORK_DIRECTORY, LanguageCode(), text);
}
void SetSecondaryDataDirectory(const char *text) {
    if (text)
        WriteRegistryString(IDK_SECONDARY_DIRECTORY, LanguageCode(), text);
}

int ReadNamedSettingOrDefault(char *buffer, size_t size) {
    if (ReadIniString(IDK_DIALOG_FONT, "", buffer, size) > 0 && *TrimBlanks(buffer))
        return 1;
    LoadTextQuiet(IDS_DIALOG_FACE, buffer, size);
    return 0;
}

bool UsesAnsiCharSet() {
    char value[16];
    ReadIniString(IDK_CHARACTER_SET, "", value, sizeof value);
    return lstrcmpiA(TrimBlanks(value), "OEM") != 0;
}

int32_t GetCachedIniFlag() {
    Store &s = S();
    if (!s.cachedFlagRead) {
        s.cachedFlag = ReadIniInt(IDK_CACHED_FLAGS, 0);
        s.cachedFlagRead = true;
    }
    return s.cachedFlag;
}

int GetRgstioPath(int kind, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    HRGST h = Handle();
    if (!h || size > 0xFFFFFFFFu)
        return 0;
    return static_cast<int>(RgstQueryDirectory(h, kind, buffer, static_cast<DWORD>(size)));
}

void AddRecentFileEntry(const char *path) {
    if (!path || !*path)
        return;
    std::vector<std::string> list{path};
    char buffer[kValueSize];
    for (int id = IDK_RECENT_FILE_FIRST; id <= IDK_RECENT_FILE_LAST; ++id) {
        if (ReadIniString(id, "", buffer, sizeof buffer) > 0 && lstrcmpiA(buffer, path) != 0)
            list.push_back(buffer);
    }
    for (int i = 0; i <= IDK_RECENT_FILE_LAST - IDK_RECENT_FILE_FIRST; ++i)
        WriteIniString(IDK_RECENT_FILE_FIRST + i, i < static_cast<int>(list.size()) ? list[i].c_str() : nullptr);
}

int ReadRecentFileEntry(int n, char *buffer, size_t size) {
    if (n < 0 || n > IDK_RECENT_FILE_LAST - IDK_RECENT_FILE_FIRST)
        return CopyOut("", buffer, size);
    return ReadIniString(IDK_RECENT_FILE_FIRST + n, "", buffer, size);
}

int ReadStoredLabel(int n, StoredLabel *label) {
    std::string section = LabelSection(n);
    if (section.empty() || !label)
        return 0;
    auto get = [&](int32_t key) { return ReadInt(section, Name(key), kLabelAbsent); };
    int32_t continuous = get(IDK_LABEL_CONTINUOUS);
    if (continuous == kLabelAbsent)
        return 0;
    label->continuous = continuous;
    label->width = get(IDK_LABEL_WIDTH);
    label->height = get(IDK_LABEL_HEIGHT);
    label->across = get(IDK_LABEL_ACROSS);
    label->down = get(IDK_LABEL_DOWN);
    label->topMargin = get(IDK_LABEL_TOP_MARGIN);
    label->leftMargin = get(IDK_LABEL_LEFT_MARGIN);
    label->hGap = get(IDK_LABEL_H_GAP);
    label->vGap = get(IDK_LABEL_V_GAP);
    label->unit = get(IDK_LABEL_UNIT);
    return 1;
}

int WriteStoredLabel(int n, const char *name, const StoredLabel &label) {
    const std::string section = LabelSection(n);
    if (section.empty())
        return 0;
    bool written = WriteRaw(section, Name(IDK_LABEL_NAME).c_str(), name ? name : "");
    const std::pair<int32_t, int32_t> values[] = {
        {IDK_LABEL_WIDTH, label.width},
        {IDK_LABEL_HEIGHT, label.height},
        {IDK_LABEL_ACROSS, label.across},
        {IDK_LABEL_DOWN, label.down},
        {IDK_LABEL_TOP_MARGIN, label.topMargin},
        {IDK_LABEL_LEFT_MARGIN, label.leftMargin},
        {IDK_LABEL_H_GAP, label.hGap},
        {IDK_LABEL_V_GAP, label.vGap},
        {IDK_LABEL_CONTINUOUS, label.continuous},
        {IDK_LABEL_UNIT, label.unit},
    };
    for (const auto &[key, value] : values) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        written = WriteRaw(section, Name(key).c_str(), text) && written;
    }
    return written ? 1 : 0;
}

void RemoveStoredLabel(int n) {
    const std::string section = LabelSection(n);
    if (section.empty())
        return;
    for (int32_t key = IDK_LABEL_NAME; key <= IDK_LABEL_UNIT; ++key)
        if (key != IDK_LABEL_COUNT)
            WriteRaw(section, Name(key).c_str(), nullptr);
}

int ReadStoredLabelName(int n, char *buffer, size_t size) {
    size_t room = size < 80 ? size : 80;
    return ReadString(LabelSection(n), Name(IDK_LABEL_NAME).c_str(), "", buffer, room);
}
