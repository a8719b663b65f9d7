// The library's settings through RGSTIO, and its resource texts.
#include "dataobj/settings/settings.h"

#include <cstdio>
#include <cstring>

#include "dataobj/state/state.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"

namespace dataobj {

namespace {

constexpr char kMaker[] = "Zorva";
constexpr char kIniFile[] = "KESTRANE.INI";
constexpr int kVersionMajor = 97, kVersionMinor = 0;
constexpr INT kUserScope = RGST_SCOPE_USER;
constexpr uint32_t kProductNameId = 322;
constexpr uint32_t kCharSetKeyId = 816;
constexpr uint32_t kCharSetDefaultId = 118;
constexpr int32_t kMaxKey = 32;

HRGST g_settings = 0;

void Version(char *out, size_t size) { std::snprintf(out, size, "%d.%d", kVersionMajor, kVersionMinor); }

// Section and key texts; a missing string gives an empty text.
struct Names {
    char section[kMaxKey];
    char key[kMaxKey];
    Names(uint32_t sectionId, uint32_t keyId) {
        LoadLibString(sectionId, section, sizeof section);
        LoadLibString(keyId, key, sizeof key);
    }
};

} // namespace

int32_t LoadLibString(uint32_t id, char *buffer, int32_t size) {
    if (size <= 0)
        return 0;
    buffer[0] = 0;
    HMODULE res = State().resourceLibrary;
    return res ? LoadStringA(res, id, buffer, size) : 0;
}

HRGST SettingsHandle() {
    if (g_settings == 0) {
        char product[150];
        LoadLibString(kProductNameId, product, sizeof product);
        char version[16];
        Version(version, sizeof version);
        g_settings = RgstOpen(kMaker, 0, product, version, kIniFile);
    }
    return g_settings;
}

void CloseSettings() {
    if (g_settings != 0) {
        RgstClose(g_settings);
        g_settings = 0;
    }
}

HRGST OpenStartSettings() {
    char version[16];
    Version(version, sizeof version);
    return RgstOpen(kMaker, 0, "Kestrane", version, kIniFile);
}

int32_t SettingReadStringIn(uint32_t sectionId, uint32_t keyId, const char *defaultText, char *buffer, uint32_t size) {
    Names n(sectionId, keyId);
    return static_cast<int32_t>(
        RgstReadString(SettingsHandle(), kUserScope, n.section, n.key, defaultText, buffer, size));
}

int32_t SettingReadIntIn(uint32_t sectionId, uint32_t keyId, int32_t defaultValue) {
    Names n(sectionId, keyId);
    return RgstReadInt(SettingsHandle(), kUserScope, n.section, n.key, defaultValue);
}

int32_t SettingWriteStringIn(uint32_t sectionId, uint32_t keyId, const char *text) {
    Names n(sectionId, keyId);
    return RgstWriteString(SettingsHandle(), kUserScope, n.section, n.key, text);
}

int32_t SettingWriteIntIn(uint32_t sectionId, uint32_t keyId, int32_t value) {
    Names n(sectionId, keyId);
    return RgstWriteInt(SettingsHandle(), kUserScope, n.section, n.key, value);
}

int32_t SettingReadString(uint32_t keyId, const char *defaultText, char *buffer, uint32_t size) {
    return SettingReadStringIn(kSettingsSectionId, keyId, defaultText, buffer, size);
}
int32_t SettingReadInt(uint32_t keyId, int32_t defaultValue) {
    return SettingReadIntIn(kSettingsSectionId, keyId, defaultValue);
}
int32_t SettingWriteString(uint32_t keyId, const char *text) {
    return SettingWriteStringIn(kSettingsSectionId, keyId, text);
}
int32_t SettingWriteInt(uint32_t keyId, int32_t value) { return SettingWriteIntIn(kSettingsSectionId, keyId, value); }

int32_t CharSetSettingNotOem() {
    char def[16], value[16];
    LoadLibString(kCharSetDefaultId, def, sizeof def);
    SettingReadString(kCharSetKeyId, def, value, sizeof value);
    return lstrcmpiA(value, "OEM") == 0 ? 0 : 1;
}

} // namespace dataobj
