// The settings module over the platform's private-profile calls.
#include "outside/rgstio/rgstio.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/handle_table.h"
#include "platform/kernel/atomicfile.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "platform/kernel/profile.h"

namespace {

struct Settings {
    std::string product;
    std::string ini_path; // a system path (code page 1252)
};

// The module's process-wide state.
struct RgstState {
    kst::HandleTable<Settings> handles;
};

RgstState &State() {
    static RgstState state;
    return state;
}

bool HasDirectory(const std::string &name) {
    return name.find_first_of("\\/") != std::string::npos || (name.size() >= 2 && name[1] == ':');
}

// The program directory as a system path, or empty when its name is not
// code-page-1252 text.
std::string ProgramDirectory() {
    std::string ansi;
    if (!KstUtf8ToAnsi(KstProgramDir(), &ansi))
        return std::string();
    return ansi;
}

// The settings directory as a system path, or empty when its name is not
// code-page-1252 text.
std::string SettingsDirectory() {
    std::string ansi;
    if (!KstUtf8ToAnsi(KstSettingsDir(), &ansi))
        return std::string();
    return ansi;
}

// A user's settings file that does not exist yet starts as a copy of the
// file of that name in the program directory, when the installation ships
// one; the program directory's file itself is never written.
void SeedFromProgramDirectory(const std::string &name) {
    const std::string own = KstMapPathFrom(KstSettingsDir(), name.c_str());
    std::string bytes;
    if (kst::ReadWholeFile(own, &bytes) == 0)
        return;
    if (kst::ReadWholeFile(KstMapPathFrom(KstProgramDir(), name.c_str()), &bytes) != 0)
        return;
    kst::UpdateFileAtomically(own, [&bytes](const std::string *old, std::string *out) {
        if (old && !old->empty())
            return false; // made meanwhile by another process
        *out = bytes;
        return true;
    });
}

void Copy(const std::string &text, LPSTR buffer, DWORD size, DWORD *copied) {
    *copied = 0;
    if (!buffer || size == 0)
        return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    *copied = static_cast<DWORD>(n);
}

bool ValidKey(LPCSTR key) { return key && *key; }

const char *SectionOf(const Settings &s, LPCSTR section) { return section && *section ? section : s.product.c_str(); }

} // namespace

KST_API HRGST RgstOpen(LPCSTR maker, DWORD, LPCSTR product, LPCSTR, LPCSTR ini_name) {
    if (!maker || !product || !*product)
        return 0;
    auto s = std::make_shared<Settings>();
    s->product = product;
    std::string name = ini_name && *ini_name ? ini_name : s->product + ".INI";
    if (HasDirectory(name)) {
        s->ini_path = name;
    } else {
        // Each user's own file: two users, or two sessions given their own
        // settings directories, never share one list of recent files.
        std::string dir = SettingsDirectory();
        if (dir.empty())
            return 0;
        s->ini_path = dir + "/" + name;
    }
    if (s->ini_path.size() >= MAX_PATH)
        return 0;
    if (!HasDirectory(name))
        SeedFromProgramDirectory(name);
    return State().handles.Add(std::move(s));
}

KST_API BOOL RgstClose(HRGST handle) { return State().handles.Remove(handle) ? TRUE : FALSE; }

KST_API DWORD RgstReadString(HRGST handle, INT, LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR buffer,
                             DWORD size) {
    std::shared_ptr<Settings> s = State().handles.Get(handle);
    DWORD copied = 0;
    if (!s || !buffer || size == 0) {
        Copy(std::string(), buffer, size, &copied);
        return 0;
    }
    if (!ValidKey(key)) {
        Copy(default_text ? default_text : "", buffer, size, &copied);
        return copied;
    }
    return GetPrivateProfileStringA(SectionOf(*s, section), key, default_text ? default_text : "", buffer, size,
                                    s->ini_path.c_str());
}

KST_API INT RgstReadInt(HRGST handle, INT, LPCSTR section, LPCSTR key, INT default_value) {
    std::shared_ptr<Settings> s = State().handles.Get(handle);
    if (!s || !ValidKey(key))
        return default_value;
    return static_cast<INT>(GetPrivateProfileIntA(SectionOf(*s, section), key, default_value, s->ini_path.c_str()));
}

KST_API BOOL RgstWriteString(HRGST handle, INT, LPCSTR section, LPCSTR key, LPCSTR text) {
    std::shared_ptr<Settings> s = State().handles.Get(handle);
    if (!s || !ValidKey(key))
        return FALSE;
    return WritePrivateProfileStringA(SectionOf(*s, section), key, text, s->ini_path.c_str());
}

KST_API BOOL RgstWriteInt(HRGST handle, INT scope, LPCSTR section, LPCSTR key, INT value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return RgstWriteString(handle, scope, section, key, text);
}

KST_API DWORD RgstQueryDirectory(HRGST handle, INT kind, LPSTR buffer, DWORD size) {
    std::shared_ptr<Settings> s = State().handles.Get(handle);
    DWORD copied = 0;
    if (!s || kind < 0 || kind > RGST_MAX_DIRECTORY_KIND) {
        Copy(std::string(), buffer, size, &copied);
        return 0;
    }
    char key[8];
    std::snprintf(key, sizeof key, "%d", static_cast<int>(kind));
    char dir[MAX_PATH + 1];
    DWORD n = GetPrivateProfileStringA(RGST_DIRECTORY_SECTION, key, "", dir, sizeof dir, s->ini_path.c_str());
    std::string result(dir, n);
    if (result.empty())
        result = ProgramDirectory();
    while (result.size() > 1 && (result.back() == '\\' || result.back() == '/'))
        result.pop_back();
    Copy(result, buffer, size, &copied);
    return copied;
}

KST_MODULE_ORDINALS({1, "RgstOpen", reinterpret_cast<void *>(&RgstOpen)},
                    {2, "RgstClose", reinterpret_cast<void *>(&RgstClose)},
                    {4, "RgstReadString", reinterpret_cast<void *>(&RgstReadString)},
                    {5, "RgstReadInt", reinterpret_cast<void *>(&RgstReadInt)},
                    {7, "RgstWriteString", reinterpret_cast<void *>(&RgstWriteString)},
                    {8, "RgstWriteInt", reinterpret_cast<void *>(&RgstWriteInt)});
