// OLE class registry lookups and the program's sound events.
#include "kestrane/viewsvc/ole_registry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/shell/resources.h"
#include "platform/base/codepage.h"
#include "platform/base/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"
#include "platform/ole/ole_api.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

constexpr int kClassTextMax = 260;
constexpr int kDisplayNameMax = 300;
constexpr int kSelectedTextMax = 780;
constexpr int kSoundEventCount = 3;
constexpr int32_t kSoundKeyFirst = 9300;
constexpr int32_t kSoundLabelFirst = 9400;
constexpr int32_t kProgramKeyString = 322;
constexpr int32_t kProgramDisplayString = 30001;
constexpr int32_t kAllFilesString = 256;
constexpr int kSoundTextMax = 512;
constexpr int kTabStopsPerWidth = 8;
constexpr int kGuidTextLength = 39;

struct ClassesRootState {
    HKEY key{};
    HKEY handle{};
};
ClassesRootState &Root() {
    static ClassesRootState state;
    return state;
}

// The default value of a key under HKEY_CLASSES_ROOT; false when missing.
bool ClassValue(const std::string &key, std::string *value) {
    char buffer[kDisplayNameMax + 1];
    LONG size = sizeof buffer;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS)
        return false;
    buffer[sizeof buffer - 1] = '\0';
    if (value)
        *value = buffer;
    return true;
}

bool HasValue(const std::string &key) {
    std::string value;
    return ClassValue(key, &value) && !value.empty();
}

std::string GuidText(REFCLSID clsid) {
    OLECHAR wide[40];
    StringFromGUID2(clsid, wide, 40);
    std::string text;
    for (int i = 0; i < kGuidTextLength - 1; ++i)
        text.push_back(static_cast<char>(wide[i]));
    return text;
}

std::u16string Widen(const std::string &s) {
    std::u16string out;
    int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
    if (n <= 0)
        return out;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, reinterpret_cast<LPWSTR>(out.data()), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}
const OLECHAR *Ole(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

void CopyCut(char *out, const std::string &text, size_t max) {
    size_t n = text.size() < max ? text.size() : max - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

void OpenClassesRoot() {
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, nullptr, &Root().handle) == ERROR_SUCCESS)
        Root().key = HKEY_CLASSES_ROOT;
}

void CloseClassesRoot() {
    if (!Root().key)
        return;
    Root().key = HKEY{};
    RegCloseKey(Root().handle);
    Root().handle = HKEY{};
}

bool ClassesRootOpen() { return Root().key != HKEY{}; }

uint16_t QueryClassesRootValue(const char *subkey, char *buffer, uint16_t size) {
    if (!subkey || !buffer || !size)
        return 0;
    HKEY root{};
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, nullptr, &root) != ERROR_SUCCESS)
        return 0;
    LONG length = size;
    LONG rc = RegQueryValueA(root, subkey, buffer, &length);
    RegCloseKey(root);
    return rc == ERROR_SUCCESS ? static_cast<uint16_t>(length) : 0;
}

const char *ExtensionOrEnd(const char *path) {
    if (!path)
        return nullptr;
    const size_t length = std::strlen(path);
    const char *end = path + length;
    for (size_t i = length >= 2 ? length - 1 : 0; i-- > 0;) {
        if (path[i] == '\\')
            return end;
        if (path[i] == '.')
            return path + i;
    }
    return end;
}

const char *FieldStart(const char *text, int n, char separator) {
    const char *p = text;
    for (int i = 1; i < n; ++i) {
        const char *next = std::strchr(p, separator);
        if (!next)
            return p + std::strlen(p);
        p = next + 1;
    }
    return p;
}

int ProgIdOfSelectedClass(HWND listBox, char *out) {
    LRESULT selected = SendMessageA(listBox, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return 0;
    char text[kSelectedTextMax] = "";
    if (SendMessageA(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0) >= kSelectedTextMax)
        return 0;
    SendMessageA(listBox, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    if (!std::strchr(text, '\t'))
        return 0;
    CLSID clsid{};
    LPOLESTR progid = nullptr;
    std::u16string wide = Widen(FieldStart(text, 2, '\t'));
    if (FAILED(CLSIDFromString(Ole(wide), &clsid)) || FAILED(ProgIDFromCLSID(clsid, &progid)))
        return 0;
    WideCharToMultiByte(CP_ACP, 0, progid, -1, out, kClassTextMax, nullptr, nullptr);
    IMalloc *malloc = nullptr;
    if (SUCCEEDED(CoGetMalloc(1, &malloc))) {
        malloc->Free(progid);
        malloc->Release();
    }
    return 1;
}

void ClassDisplayName(char *out, const char *key) {
    std::string name;
    if (ClassesRootOpen() && ClassValue(key, &name))
        CopyCut(out, name, kDisplayNameMax);
    else
        CopyCut(out, key, kDisplayNameMax);
}

HRESULT ClassListEntryForProgId(char *out, const char *progid) {
    out[0] = '\0';
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(Ole(Widen(progid)), &clsid);
    if (FAILED(hr))
        return hr;
    std::string name;
    if (!ClassesRootOpen() || !ClassValue(progid, &name))
        return S_OK;
    CopyCut(out, name.substr(0, kDisplayNameMax) + "\t" + GuidText(clsid), kDisplayNameMax + kGuidTextLength + 1);
    return S_OK;
}

int FillInsertableClassList(HWND listBox, int excludedCount, const CLSID *excluded) {
    if (listBox)
        SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    int added = 0;
    char key[kClassTextMax + 1];
    for (DWORD index = 0; RegEnumKeyA(HKEY_CLASSES_ROOT, index, key, sizeof key) == ERROR_SUCCESS; ++index) {
        const std::string k = key;
        if (HasValue(k + "\\NotInsertable"))
            continue;
        std::string name, idText;
        CLSID clsid{};
        if (HasValue(k + "\\protocol\\StdFileEditing\\server")) {
            if (!ClassValue(k, &name) || FAILED(CLSIDFromProgID(Ole(Widen(k)), &clsid)))
                continue;
        } else {
            std::string insertable;
            if (!ClassValue(k + "\\Insertable", &insertable) || !ClassValue(k + "\\CLSID", &idText) ||
                FAILED(CLSIDFromString(Ole(Widen(idText)), &clsid)))
                continue;
            const std::string classKey = "CLSID\\" + idText;
            if (!HasValue(classKey + "\\LocalServer") && !HasValue(classKey + "\\InProcServer"))
                continue;
            if (!ClassValue(classKey, &name))
                continue;
        }
        bool skip = clsid == GUID_NULL;
        for (int i = 0; !skip && excluded && i < excludedCount; ++i)
            skip = clsid == excluded[i];
        if (skip || name.empty())
            continue;
        std::string entry = name.substr(0, kClassTextMax) + "\t";
        if (listBox && SendMessageA(listBox, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(entry.c_str())) != LB_ERR)
            continue;
        entry += GuidText(clsid);
        if (listBox)
            SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        ++added;
    }
    if (listBox) {
        SendMessageA(listBox, LB_SETCURSEL, 0, 0);
        RECT client{};
        GetClientRect(listBox, &client);
        const int units = LOWORD(GetDialogBaseUnits());
        int stop = units ? kTabStopsPerWidth * (client.right - client.left) / units : 0;
        SendMessageA(listBox, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    }
    return added;
}

uint16_t ReadClassVerbs(const char *classKey, char *buffer, uint16_t size) {
    if (!classKey || !buffer || !size)
        return 0;
    HKEY cls{}, verbs{};
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, classKey, &cls) != ERROR_SUCCESS)
        return 0;
    LONG rc = RegOpenKeyA(cls, "protocol\\StdFileEditing\\verb", &verbs);
    RegCloseKey(cls);
    if (rc != ERROR_SUCCESS)
        return 0;
    uint16_t count = 0;
    size_t used = 0;
    for (;; ++count) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", count);
        if (used + 1 >= size)
            break;
        LONG room = static_cast<LONG>(size - used - 1);
        if (RegQueryValueA(verbs, name, buffer + used, &room) != ERROR_SUCCESS)
            break;
        used += std::strlen(buffer + used) + 1;
    }
    RegCloseKey(verbs);
    buffer[used < size ? used : size - 1] = '\0';
    return count;
}

int BuildOleFileTypeFilter(const char *className, const char *extension, char *buffer, size_t size) {
    std::string out;
    auto add = [&out](const std::string &text) {
        out += text;
        out.push_back('\0');
    };
    int found = 0;
    if (!ClassesRootOpen()) {
        char all[81] = "";
        LoadResString(kAllFilesString, all, sizeof all);
        add(all);
        add("*.*");
    } else {
        int pairs = 0;
        char key[kDisplayNameMax + 1];
        for (DWORD index = 0; RegEnumKeyA(HKEY_CLASSES_ROOT, index, key, sizeof key) == ERROR_SUCCESS; ++index) {
            std::string cls, description;
            if (key[0] != '.' || !ClassValue(key, &cls) || cls.empty())
                continue;
            if (className && lstrcmpiA(className, cls.c_str()) != 0)
                continue;
            if (!ClassValue(cls, &description) || description.empty())
                continue;
            add(description + " (*" + key + ")");
            add(std::string("*") + key);
            ++pairs;
            if (extension && lstrcmpiA(extension, key) == 0)
                found = pairs;
        }
    }
    out.push_back('\0');
    if (buffer && size) {
        size_t n = out.size() < size ? out.size() : size;
        std::memcpy(buffer, out.data(), n);
        buffer[size - 1] = '\0';
    }
    return found;
}

void RegisterSoundEvents(bool newShellStyle) {
    HKEY labels{}, scheme{};
    char program[kSoundTextMax] = "", display[kSoundTextMax] = "";
    if (newShellStyle) {
        RegCreateKeyExA(HKEY_CURRENT_USER, "AppEvents\\EventLabels", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &labels, nullptr);
        LoadResString(kProgramDisplayString, display, sizeof display);
        LoadResString(kProgramKeyString, program, sizeof program);
        const std::string schemeKey = std::string("AppEvents\\Schemes\\Apps\\") + program;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, schemeKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WRITE, nullptr, &scheme, nullptr) == ERROR_SUCCESS)
            RegSetValueExA(scheme, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(display),
                           static_cast<DWORD>(std::strlen(display) + 1));
    }
    for (int k = 0; k < kSoundEventCount; ++k) {
        char name[kSoundTextMax] = "", label[kSoundTextMax] = "";
        LoadResString(kSoundKeyFirst + k, name, sizeof name);
        LoadResString(kSoundLabelFirst + k, label, sizeof label);
        if (newShellStyle) {
            HKEY event{};
            if (labels && RegCreateKeyExA(labels, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                          nullptr, &event, nullptr) == ERROR_SUCCESS) {
                RegSetValueExA(event, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(label),
                               static_cast<DWORD>(std::strlen(label) + 1));
                RegCloseKey(event);
            }
            if (scheme && RegCreateKeyExA(scheme, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                          nullptr, &event, nullptr) == ERROR_SUCCESS)
                RegCloseKey(event);
        } else {
            char current[kSoundTextMax] = "";
            GetProfileStringA("Sounds", name, "", current, sizeof current);
            if (!current[0])
                WriteProfileStringA("Sounds", name, (std::string(",") + label).c_str());
        }
    }
    if (labels)
        RegCloseKey(labels);
    if (scheme)
        RegCloseKey(scheme);
}

int PlaySoundEvent(int32_t stringId) {
    char name[kSoundTextMax] = "";
    LoadResString(stringId, name, sizeof name);
    return 0;
}
