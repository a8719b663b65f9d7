// The chart defaults kept under the user's registry key, and the subtype
// names they are stored by.
#include "chart/host/chart_defaults.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/props/prop_dispatch.h"
#include "platform/kernel/registry.h"

namespace {

// The name string of each subtype 0-44; 0 for a subtype without its own.
constexpr uint32_t kSubtypeNames[45] = {
    14001, 14004, 14027, 14014, 14015, 14008, 14016, 14028, 14017, 14018, 14002, 14007, 14022, 14005, 14025,
    14020, 14021, 14023, 14013, 14026, 14010, 14012, 14011, 14024, 0,     14006, 14009, 14003, 14030, 0,
    0,     0,     0,     0,     0,     14036, 14032, 0,     14029, 14041, 14031, 14037, 14039, 14038, 14040};
constexpr uint32_t kFirstNameId = 14001;
constexpr uint32_t kLastNameId = 14041;

// Copies src into dst of size bytes, cut to fit; false when it was cut.
bool CopyBounded(char *dst, uint32_t size, const char *src) {
    const size_t n = std::strlen(src);
    const size_t kept = n < size ? n : size - 1;
    std::memcpy(dst, src, kept);
    dst[kept] = 0;
    return kept == n;
}

void AppendBounded(char *dst, uint32_t size, const char *src) {
    const size_t n = std::strlen(dst);
    if (n + 1 < size)
        CopyBounded(dst + n, uint32_t(size - n), src);
}

LONG OpenDefaults(HKEY *key) { return RegOpenKeyExA(HKEY_CURRENT_USER, CHT_STYLE_KEY, 0, KEY_ALL_ACCESS, key); }

// One text value into buffer (size bytes, always terminated); a value of
// another type counts as missing.
LONG ReadText(HKEY key, const char *value, char *buffer, uint32_t size) {
    buffer[0] = 0;
    DWORD length = size - 1;
    DWORD type = 0;
    const LONG rc = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &length);
    if (rc != ERROR_SUCCESS || type != REG_SZ) {
        buffer[0] = 0;
        return rc != ERROR_SUCCESS ? rc : ERROR_FILE_NOT_FOUND;
    }
    buffer[length < size ? length : size - 1] = 0;
    return ERROR_SUCCESS;
}

void WriteText(HKEY key, const char *value, const char *text) {
    RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), DWORD(std::strlen(text) + 1));
}

} // namespace

void chWriteChartSetting(const char *value, const char *text) {
    // Made when missing, so that a choice on a first use is not lost.
    HKEY key{};
    if (!value || !text ||
        RegCreateKeyExA(HKEY_CURRENT_USER, CHT_STYLE_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return;
    WriteText(key, value, text);
    RegCloseKey(key);
}

int32_t chReadChartDefaults(int32_t *subtype, char *directory, uint32_t directory_size, char *style,
                            uint32_t style_size) {
    if (subtype)
        *subtype = 0;
    if (directory && directory_size)
        directory[0] = 0;
    if (style && style_size)
        style[0] = 0;
    HKEY key{};
    LONG result = OpenDefaults(&key);
    if (result != ERROR_SUCCESS)
        return result;
    if (directory && directory_size)
        if (const LONG rc = ReadText(key, CHT_STYLE_DIRECTORY_VALUE, directory, directory_size))
            result = rc;
    if (style && style_size)
        if (const LONG rc = ReadText(key, CHT_DEFAULT_STYLE_VALUE, style, style_size))
            result = rc;
    if (subtype) {
        char name[CHT_DEFAULTS_TEXT_BYTES];
        if (const LONG rc = ReadText(key, CHT_DEFAULT_TYPE_VALUE, name, sizeof name))
            result = rc;
        *subtype = chSubtypeFromName(name);
    }
    RegCloseKey(key);
    return result;
}

namespace {

// The chart's subtype made the given one, as the user would choose it.
void SetChartSubtype(ChtInstance *chart, int32_t subtype) {
    ChtChartScope scope(chart);
    ChtPropRequest list[2] = {{CHT_PROP_CHART_STYLE, 0, 0, 0, subtype}, {}};
    chSetProperties(CHT_DESIGNATOR_SELECTION, list, 1);
}

// The defaults into the chart's style file path and dialog subtype; false
// (the chart unchanged) without the key or the style directory.
bool LoadDefaults(ChtInstance *chart) {
    HKEY key{};
    if (!chart || OpenDefaults(&key) != ERROR_SUCCESS)
        return false;
    char directory[CHT_DEFAULTS_TEXT_BYTES], style[CHT_DEFAULTS_TEXT_BYTES], type[CHT_DEFAULTS_TEXT_BYTES] = "";
    if (ReadText(key, CHT_STYLE_DIRECTORY_VALUE, directory, sizeof directory) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return false;
    }
    if (ReadText(key, CHT_DEFAULT_STYLE_VALUE, style, sizeof style) != ERROR_SUCCESS) {
        // First use: the built-in style and subtype, recorded for next time.
        CopyBounded(style, sizeof style, CHT_BUILTIN_STYLE_FILE);
        CopyBounded(type, sizeof type, CHT_BUILTIN_TYPE_NAME);
        WriteText(key, CHT_DEFAULT_STYLE_VALUE, style);
        WriteText(key, CHT_DEFAULT_TYPE_VALUE, type);
    } else {
        ReadText(key, CHT_DEFAULT_TYPE_VALUE, type, sizeof type);
    }
    RegCloseKey(key);
    char path[CHT_DEFAULTS_TEXT_BYTES];
    CopyBounded(path, sizeof path, directory);
    chAppendBackslash(path, sizeof path);
    AppendBounded(path, sizeof path, style);
    CopyBounded(chart->style_settings.file_path, sizeof chart->style_settings.file_path, path);
    chart->style_settings.dialog_subtype = uint16_t(chSubtypeFromName(type));
    return true;
}

} // namespace

void chLoadChartDefaults(ChtInstance *chart) {
    if (LoadDefaults(chart) && chart->dialogs.type_open)
        SetChartSubtype(chart, chart->style_settings.dialog_subtype);
}

bool chApplyChartDefaults(ChtInstance *chart) {
    if (!LoadDefaults(chart))
        return false;
    SetChartSubtype(chart, chart->style_settings.dialog_subtype);
    return true;
}

void chSaveChartDefaults(ChtInstance *chart) {
    HKEY key{};
    if (!chart || OpenDefaults(&key) != ERROR_SUCCESS)
        return;
    char file[CHT_DEFAULTS_TEXT_BYTES] = "", directory[CHT_DEFAULTS_TEXT_BYTES] = "";
    chSplitStylePath(chart->style_settings.file_path, file, directory);
    WriteText(key, CHT_DEFAULT_STYLE_VALUE, file);
    char name[CHT_DEFAULTS_TEXT_BYTES];
    chSubtypeToName(chart->style_settings.dialog_subtype & ~CHT_STYLE_DIALOG_BUSY, name);
    WriteText(key, CHT_DEFAULT_TYPE_VALUE, name);
    RegCloseKey(key);
}

void chSubtypeToName(int32_t subtype, char *buffer) {
    if (!buffer)
        return;
    uint32_t id = subtype >= 0 && subtype < 45 ? kSubtypeNames[subtype] : 0;
    if (!id)
        id = kSubtypeNames[0];
    buffer[0] = 0;
    chLoadResString(id, buffer, int32_t(CHT_DEFAULTS_TEXT_BYTES - 1));
}

int32_t chSubtypeFromName(const char *name) {
    if (!name || !name[0])
        return 0;
    for (uint32_t id = kFirstNameId; id <= kLastNameId; ++id) {
        char text[CHT_DEFAULTS_TEXT_BYTES] = "";
        if (chLoadResString(id, text, int32_t(sizeof text - 1)) <= 0 || std::strcmp(text, name) != 0)
            continue;
        for (int32_t subtype = 0; subtype < 45; ++subtype)
            if (kSubtypeNames[subtype] == id)
                return subtype;
        return 0;
    }
    return 0;
}

int32_t chSplitStylePath(const char *path, char *file, char *directory) {
    if (!path || !path[0] || !file || !directory)
        return 0;
    // Either separator: paths of this system's own dialogs use slashes.
    const char *slash = std::strrchr(path, '\\');
    if (const char *forward = std::strrchr(path, '/'); forward && (!slash || forward > slash))
        slash = forward;
    if (!slash) {
        CopyBounded(file, CHT_DEFAULTS_TEXT_BYTES, path);
        directory[0] = 0;
        return 1;
    }
    CopyBounded(file, CHT_DEFAULTS_TEXT_BYTES, slash + 1);
    const size_t n = size_t(slash - path);
    const size_t kept = n < CHT_DEFAULTS_TEXT_BYTES ? n : CHT_DEFAULTS_TEXT_BYTES - 1;
    std::memcpy(directory, path, kept);
    directory[kept] = 0;
    return 1;
}

void chAppendBackslash(char *text, uint32_t size) {
    if (!text || !size)
        return;
    const size_t n = std::strlen(text);
    if ((n == 0 || (text[n - 1] != '\\' && text[n - 1] != '/')) && n + 2 <= size) {
        text[n] = '\\';
        text[n + 1] = 0;
    }
}
