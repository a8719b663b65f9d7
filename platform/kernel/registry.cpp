// The registry calls over the per-root text files.
#include "platform/kernel/registry.h"

#include "platform/base/handle_table.h"
#include "platform/kernel/atomicfile.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/path.h"
#include "platform/kernel/registry_store.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <sys/stat.h>

using namespace kst::registry;

namespace {

constexpr int kRootCount = 4;
constexpr uint32_t kPredefinedFirst = 0x80000000u;
constexpr const char *kRootFiles[kRootCount] = {"HKEY_CLASSES_ROOT.REG", "HKEY_CURRENT_USER.REG",
                                                "HKEY_LOCAL_MACHINE.REG", "HKEY_USERS.REG"};
constexpr int kCurrentUser = 1;
constexpr size_t kMaxNameLength = 255;

// What an open key handle names: a root and the path below it.
struct OpenKey {
    int root = 0;
    std::vector<std::string> path;
};

struct RegistryState {
    std::mutex mu;
    kst::HandleTable<OpenKey> handles;
};

RegistryState &State() {
    static auto *state = new RegistryState();
    return *state;
}

bool IsPredefined(uint32_t v) { return v >= kPredefinedFirst && v < kPredefinedFirst + 0x10; }

std::string RootPath(int root) { return KstMapPathFrom(KstSettingsDir(), kRootFiles[root]); }

// A root as a fresh settings directory has it: the current user's holds
// what an installed system does.
std::unique_ptr<Key> DefaultHive(int root) {
    auto top = std::make_unique<Key>();
    if (root == kCurrentUser) {
        Key *y2k = top->Child("Software", true)->Child("Zorva", true)->Child("Y2K", true);
        y2k->values.push_back(Value{"Range", REG_DWORD, {80, 0, 0, 0}});
    }
    return top;
}

// The root's keys as its file holds them now. A missing (or empty) file of
// the current user is made with the defaults first.
std::unique_ptr<Key> LoadHive(int root) {
    std::string path = RootPath(root), bytes;
    int err = kst::ReadWholeFile(path, &bytes);
    if ((err == ENOENT || (!err && bytes.empty())) && root == kCurrentUser) {
        kst::UpdateFileAtomically(path, [&](const std::string *old, std::string *out) {
            if (old && !old->empty())
                return false; // made meanwhile by another process
            *out = SerializeHive(*DefaultHive(root));
            return true;
        });
        err = kst::ReadWholeFile(path, &bytes);
    }
    return ParseHive(err ? std::string_view() : std::string_view(bytes));
}

// Splits "A\B\C" into names; empty names (doubled or outer separators) are
// dropped. False when a name is too long.
bool SplitPath(LPCSTR sub, std::vector<std::string> *out) {
    out->clear();
    if (!sub)
        return true;
    std::string_view s(sub);
    while (!s.empty()) {
        size_t cut = s.find('\\');
        std::string_view part = s.substr(0, cut);
        if (part.size() > kMaxNameLength)
            return false;
        if (!part.empty())
            out->emplace_back(part);
        if (cut == std::string_view::npos)
            break;
        s.remove_prefix(cut + 1);
    }
    return true;
}

// The root and path a handle names; false for a handle that is not live.
bool Resolve(HKEY h, OpenKey *out) {
    uint32_t v = h.Value();
    if (IsPredefined(v)) {
        if (v - kPredefinedFirst >= kRootCount)
            return false;
        out->root = static_cast<int>(v - kPredefinedFirst);
        out->path.clear();
        return true;
    }
    std::shared_ptr<OpenKey> k = State().handles.Get(v);
    if (!k)
        return false;
    *out = *k;
    return true;
}

Key *Walk(Key *from, const std::vector<std::string> &path) {
    for (const std::string &name : path) {
        from = from->Child(name, false);
        if (!from)
            return nullptr;
    }
    return from;
}

HKEY AddHandle(OpenKey key) {
    auto obj = std::make_shared<OpenKey>(std::move(key));
    uint32_t id = State().handles.Add(obj);
    if (IsPredefined(id)) {
        // The id would read as a root. Freeing it moves its slot to the next
        // generation, so the slot's next id (which Add hands out at once) differs.
        State().handles.Remove(id);
        id = State().handles.Add(obj);
    }
    return id ? HKEY::FromValue(id) : HKEY();
}

// The key a handle names, in a freshly read root (kept alive by *top).
LONG Locate(HKEY h, std::unique_ptr<Key> *top, Key **key, OpenKey *where = nullptr) {
    OpenKey k;
    if (!Resolve(h, &k))
        return ERROR_INVALID_HANDLE;
    *top = LoadHive(k.root);
    *key = Walk(top->get(), k.path);
    if (where)
        *where = k;
    return *key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// A change: op runs on the key a handle names, in the root's file read under
// the update lock (atomicfile.h), and the file is written back when op
// reports a change. op's result is returned.
LONG Mutate(HKEY h, const std::function<LONG(Key *top, Key *key, OpenKey *where, bool *changed)> &op) {
    OpenKey k;
    if (!Resolve(h, &k))
        return ERROR_INVALID_HANDLE;
    std::string path = RootPath(k.root);
    LONG result = ERROR_SUCCESS;
    int err = kst::UpdateFileAtomically(path, [&](const std::string *old, std::string *out) {
        bool fresh = !old || old->empty();
        std::unique_ptr<Key> top = fresh ? DefaultHive(k.root) : ParseHive(*old);
        Key *key = Walk(top.get(), k.path);
        bool changed = false;
        result = key ? op(top.get(), key, &k, &changed) : ERROR_KEY_DELETED;
        if (!(changed && result == ERROR_SUCCESS) && !(fresh && k.root == kCurrentUser))
            return false;
        *out = SerializeHive(*top);
        return true;
    });
    if (err)
        return static_cast<LONG>(KstErrnoToError(err, path));
    return result;
}

LONG OpenOrCreate(HKEY hKey, LPCSTR lpSubKey, bool create, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::vector<std::string> sub;
    if (!SplitPath(lpSubKey, &sub))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(State().mu);
    OpenKey where;
    bool created = false;
    // Follows sub from key, making what is missing when create is set.
    auto walk = [&](Key *key, OpenKey *from, bool *changed) -> LONG {
        where = *from;
        for (const std::string &name : sub) {
            bool made = false;
            key = key->Child(name, create, &made);
            if (!key)
                return ERROR_FILE_NOT_FOUND;
            created = created || made;
            where.path.push_back(key->name);
        }
        *changed = created;
        return ERROR_SUCCESS;
    };
    LONG err;
    if (create) {
        err = Mutate(hKey, [&](Key *, Key *key, OpenKey *from, bool *changed) { return walk(key, from, changed); });
    } else {
        std::unique_ptr<Key> top;
        Key *key;
        OpenKey from;
        bool unused;
        err = Locate(hKey, &top, &key, &from);
        if (!err)
            err = walk(key, &from, &unused);
    }
    if (err)
        return err;
    HKEY h = AddHandle(std::move(where));
    if (!h)
        return ERROR_NOT_ENOUGH_MEMORY;
    *phkResult = h;
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

// Copies a value's data out as RegQueryValueExA does.
LONG CopyData(const Value &v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    if (lpType)
        *lpType = v.type;
    if (!lpcbData)
        return ERROR_SUCCESS;
    DWORD size = static_cast<DWORD>(v.data.size());
    DWORD room = *lpcbData;
    *lpcbData = size;
    if (!lpData)
        return ERROR_SUCCESS;
    if (room < size)
        return ERROR_MORE_DATA;
    if (size)
        std::memcpy(lpData, v.data.data(), size);
    return ERROR_SUCCESS;
}

// Copies a name out as the enumeration calls do.
LONG CopyName(const std::string &name, LPSTR out, LPDWORD cch) {
    if (!out || !cch)
        return ERROR_INVALID_PARAMETER;
    if (*cch < name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.c_str(), name.size() + 1);
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

} // namespace

KST_API LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

KST_API LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    if (phkResult && (!lpSubKey || !*lpSubKey)) {
        OpenKey k;
        if (!Resolve(hKey, &k))
            return ERROR_INVALID_HANDLE;
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    return OpenOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

KST_API LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/, DWORD /*dwOptions*/,
                             REGSAM /*samDesired*/, struct _SECURITY_ATTRIBUTES * /*lpSecurityAttributes*/,
                             PHKEY phkResult, LPDWORD lpdwDisposition) {
    return OpenOrCreate(hKey, lpSubKey, true, phkResult, lpdwDisposition);
}

KST_API LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, true, phkResult, nullptr);
}

KST_API LONG RegCloseKey(HKEY hKey) {
    if (IsPredefined(hKey.Value()))
        return ERROR_SUCCESS;
    return State().handles.Remove(hKey.Value()) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

KST_API LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData,
                              LPDWORD lpcbData) {
    std::lock_guard<std::mutex> lock(State().mu);
    std::unique_ptr<Key> top;
    Key *key;
    if (LONG err = Locate(hKey, &top, &key))
        return err;
    const Value *v = key->FindValue(lpValueName ? lpValueName : "");
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, lpType, lpData, lpcbData);
}

KST_API LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE *lpData,
                            DWORD cbData) {
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    std::string name = lpValueName ? lpValueName : "";
    if (name.size() > 16383)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(State().mu);
    return Mutate(hKey, [&](Key *, Key *key, OpenKey *, bool *changed) {
        std::vector<BYTE> data(lpData, lpData + cbData);
        if (Value *v = key->FindValue(name)) {
            v->type = dwType;
            v->data = std::move(data);
        } else {
            key->values.push_back(Value{name, dwType, std::move(data)});
        }
        *changed = true;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

KST_API LONG RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG *lpcbData) {
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> sub;
    if (!SplitPath(lpSubKey, &sub))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(State().mu);
    std::unique_ptr<Key> top;
    Key *key;
    if (LONG err = Locate(hKey, &top, &key))
        return err;
    key = Walk(key, sub);
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    const Value *v = key->FindValue("");
    std::string text;
    if (v) {
        text.assign(v->data.begin(), v->data.end());
        text = text.substr(0, text.find('\0'));
    }
    if (!lpcbData)
        return ERROR_SUCCESS;
    LONG room = *lpcbData;
    *lpcbData = static_cast<LONG>(text.size() + 1);
    if (!lpData)
        return ERROR_SUCCESS;
    if (room < 0 || static_cast<size_t>(room) < text.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(lpData, text.c_str(), text.size() + 1);
    return ERROR_SUCCESS;
}

KST_API LONG RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD /*cbData*/) {
    if (dwType != REG_SZ || !lpData)
        return ERROR_INVALID_PARAMETER;
    HKEY sub;
    LONG err = OpenOrCreate(hKey, lpSubKey, true, &sub, nullptr);
    if (err)
        return err;
    err = RegSetValueExA(sub, "", 0, REG_SZ, reinterpret_cast<const BYTE *>(lpData),
                         static_cast<DWORD>(std::strlen(lpData) + 1));
    RegCloseKey(sub);
    return err;
}

KST_API LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> sub;
    if (!SplitPath(lpSubKey, &sub))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(State().mu);
    return Mutate(hKey, [&](Key *top, Key *, OpenKey *where, bool *changed) -> LONG {
        std::vector<std::string> full = where->path;
        full.insert(full.end(), sub.begin(), sub.end());
        if (full.empty())
            return ERROR_ACCESS_DENIED; // a root cannot go
        Key *parent = Walk(top, std::vector<std::string>(full.begin(), full.end() - 1));
        Key *victim = parent ? parent->Child(full.back(), false) : nullptr;
        if (!victim)
            return ERROR_FILE_NOT_FOUND;
        if (!victim->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        parent->subkeys.erase(full.back());
        *changed = true;
        return ERROR_SUCCESS;
    });
}

KST_API LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD /*lpReserved*/,
                           LPSTR lpClass, LPDWORD lpcchClass, FILETIME *lpftLastWriteTime) {
    std::lock_guard<std::mutex> lock(State().mu);
    std::unique_ptr<Key> top;
    Key *key;
    if (LONG err = Locate(hKey, &top, &key))
        return err;
    if (dwIndex >= key->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = key->subkeys.begin();
    std::advance(it, dwIndex);
    if (LONG err = CopyName(it->second->name, lpName, lpcchName))
        return err;
    if (lpClass && lpcchClass && *lpcchClass > 0)
        lpClass[0] = '\0';
    if (lpcchClass)
        *lpcchClass = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

KST_API LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
    DWORD cch = cchName;
    return RegEnumKeyExA(hKey, dwIndex, lpName, &cch, nullptr, nullptr, nullptr, nullptr);
}

KST_API LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD /*lpReserved*/,
                           LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    std::lock_guard<std::mutex> lock(State().mu);
    std::unique_ptr<Key> top;
    Key *key;
    if (LONG err = Locate(hKey, &top, &key))
        return err;
    if (dwIndex >= key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value &v = key->values[dwIndex];
    if (LONG err = CopyName(v.name, lpValueName, lpcchValueName))
        return err;
    return CopyData(v, lpType, lpData, lpcbData);
}

KST_API LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    std::string name = lpValueName ? lpValueName : "";
    std::lock_guard<std::mutex> lock(State().mu);
    return Mutate(hKey, [&](Key *, Key *key, OpenKey *, bool *changed) -> LONG {
        for (auto it = key->values.begin(); it != key->values.end(); ++it) {
            if (!NoCaseLess()(it->name, name) && !NoCaseLess()(name, it->name)) {
                key->values.erase(it);
                *changed = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}
