// The module loader: plug-ins through dlopen, resource modules from their
// files, the main program and the libraries it is linked with.
#include "platform/kernel/module.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/base/handle_table.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/module_private.h"
#include "platform/kernel/module_search.h"
#include "platform/kernel/path.h"

using namespace kst::modules;

namespace {

// A table longer than every ordinal there can be is not a table.
constexpr size_t kMaxOrdinalEntries = 65536;

enum class ModuleKind {
    kProgram,  // the main program
    kLinked,   // a library already in the process when it was asked for
    kCode,     // a plug-in loaded with dlopen
    kResource, // a resource-only module read from its file
};

struct Module {
    ModuleKind kind = ModuleKind::kCode;
    std::string name;   // as the system spells it: "DBWTAB.DLL"
    std::string path;   // the file on disk
    void *dl = nullptr; // dlopen handle (code, linked and program modules)
    link_map *map = nullptr;
    int uses = 0; // LoadLibraryA uses still open (code and resource modules)
    const KstOrdinalExport *ordinals = nullptr;
    bool resources_known = false;
    const uint8_t *res_data = nullptr;
    size_t res_size = 0;
    std::vector<uint8_t> res_file; // a resource module's bytes
};

struct LoaderState {
    // Held across a whole load or unload, attach and detach calls included,
    // so a module's attach call may load further modules.
    std::recursive_mutex mu;
    kst::HandleTable<Module> table;
    uint32_t program_id = 0;
    std::string search_prefix; // directories searched first, ";"-separated, as the system spells them
};

LoaderState &State() {
    static auto *state = new LoaderState(); // modules stay loaded through exit
    return *state;
}

// Whether the symbol at addr is defined by the object of map (and not merely
// found in a library that object is linked with).
bool OwnedBy(void *addr, link_map *map) {
    if (!addr || !map)
        return false;
    Dl_info info{};
    void *extra = nullptr;
    if (!dladdr1(addr, &info, &extra, RTLD_DL_LINKMAP))
        return false;
    return static_cast<link_map *>(extra) == map;
}

void *OwnSymbol(const Module &m, const char *name) {
    if (!m.dl)
        return nullptr;
    void *sym = dlsym(m.dl, name);
    return OwnedBy(sym, m.map) ? sym : nullptr;
}

void FindOrdinalTable(Module &m) {
    void *sym = OwnSymbol(m, KST_MODULE_ORDINALS_SYMBOL);
    m.ordinals = sym ? reinterpret_cast<KstModuleOrdinalsFn>(sym)() : nullptr;
}

void FindResourceImage(Module &m) {
    if (m.resources_known)
        return;
    m.resources_known = true;
    if (m.kind == ModuleKind::kResource) {
        m.res_data = m.res_file.data();
        m.res_size = m.res_file.size();
        return;
    }
    if (auto fn = reinterpret_cast<KstModuleResourceFn>(OwnSymbol(m, KST_MODULE_RESOURCE_SYMBOL))) {
        const uint8_t *data = nullptr;
        size_t size = 0;
        fn(&data, &size);
        if (data) {
            m.res_data = data;
            m.res_size = size;
        }
    }
}

// A Linux directory and a module name as the system writes a module's file.
std::string SystemPath(const std::string &linux_dir, std::string_view name) {
    std::string path;
    if (!KstUtf8ToAnsi(linux_dir, &path))
        path = linux_dir; // a name code page 1252 cannot spell: passed on as it is
    for (char &c : path)
        if (c == '/')
            c = '\\';
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += name;
    return path;
}

bool IsRegularFile(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file called name in dir: the exact name, else the first entry whose
// name matches it without regard to case. "" when there is none.
std::string FindInDir(const std::string &dir, const std::string &name) {
    std::string exact = dir + "/" + name;
    if (IsRegularFile(exact))
        return exact;
    DIR *d = opendir(dir.empty() ? "/" : dir.c_str());
    if (!d)
        return std::string();
    std::string found;
    while (const dirent *e = readdir(d)) {
        if (EqualNoCase(e->d_name, name) && IsRegularFile(dir + "/" + e->d_name)) {
            found = dir + "/" + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string DirName(const std::string &path) {
    size_t cut = path.rfind('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string RealPath(const std::string &path) {
    char *real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string out(real);
    free(real);
    return out;
}

std::string ExecutablePath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

uint32_t ProgramModuleLocked(LoaderState &s) {
    if (s.program_id)
        return s.program_id;
    auto m = std::make_shared<Module>();
    m->kind = ModuleKind::kProgram;
    m->path = ExecutablePath();
    m->name = std::string(BaseName(m->path));
    m->dl = dlopen(nullptr, RTLD_NOW);
    if (m->dl && dlinfo(m->dl, RTLD_DI_LINKMAP, &m->map) != 0)
        m->map = nullptr;
    FindOrdinalTable(*m);
    s.program_id = s.table.Add(m);
    return s.program_id;
}

std::shared_ptr<Module> Lookup(LoaderState &s, HMODULE h) {
    if (!h)
        return s.table.Get(ProgramModuleLocked(s));
    return s.table.Get(h.Value());
}

// A module of our table whose name or file matches.
uint32_t FindLoaded(LoaderState &s, std::string_view name, const std::string &real_path) {
    uint32_t found = 0;
    s.table.ForEach([&](uint32_t id, const std::shared_ptr<Module> &m) {
        if (found)
            return;
        if (!real_path.empty() ? m->path == real_path : EqualNoCase(m->name, name))
            found = id;
    });
    return found;
}

// Directories of the system's own libraries: "C.DLL" is not libc.
bool InSystemLibraryDir(std::string_view path) {
    std::string_view dir = path.substr(0, path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/'));
    for (std::string_view sys : {"/lib", "/lib64", "/usr/lib", "/usr/lib64", "/lib/x86_64-linux-gnu",
                                 "/usr/lib/x86_64-linux-gnu", "/usr/local/lib"})
        if (dir == sys)
            return true;
    return false;
}

// A library of ours that the process is linked with, lib<stem>.so (with or
// without a version suffix): its path, or "". Plug-ins ("<stem>.so") are not
// looked for here: they are ours to load, and one that dlclose kept mapped
// must still be loaded (and attached) afresh.
std::string FindInProcess(const std::string &stem) {
    struct Search {
        std::string want;
        std::string found;
    } search{"lib" + stem + ".so", {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *arg) -> int {
            auto *sr = static_cast<Search *>(arg);
            if (!info->dlpi_name || !*info->dlpi_name || InSystemLibraryDir(info->dlpi_name))
                return 0;
            std::string_view base = BaseName(info->dlpi_name);
            const std::string &want = sr->want;
            if (base.size() >= want.size() && EqualNoCase(base.substr(0, want.size()), want) &&
                (base.size() == want.size() || base[want.size()] == '.')) {
                sr->found = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

uint32_t AddLinkedLocked(LoaderState &s, std::string_view name, const std::string &path) {
    std::string real = RealPath(path);
    if (uint32_t id = FindLoaded(s, name, real))
        return id;
    auto m = std::make_shared<Module>();
    m->kind = ModuleKind::kLinked;
    m->name = KstModuleNameOfFile(KstModuleFileStem(name) + ".so");
    m->path = real;
    m->dl = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!m->dl)
        return 0;
    if (dlinfo(m->dl, RTLD_DI_LINKMAP, &m->map) != 0)
        m->map = nullptr;
    FindOrdinalTable(*m);
    return s.table.Add(m);
}

DWORD ErrorOfDlerror(const char *text) {
    std::string_view msg = text ? text : "";
    if (msg.find("undefined symbol") != std::string_view::npos)
        return ERROR_PROC_NOT_FOUND;
    if (msg.find("cannot allocate memory") != std::string_view::npos ||
        msg.find("Cannot allocate memory") != std::string_view::npos)
        return ERROR_NOT_ENOUGH_MEMORY;
    if (msg.find("cannot open shared object file") != std::string_view::npos)
        return ERROR_MOD_NOT_FOUND; // the module is there (we checked): one it needs is not
    return ERROR_BAD_EXE_FORMAT;
}

// Reads a resource module's bytes; 0 or the error code.
DWORD ReadResourceFile(Module &m) {
    std::ifstream in(m.path, std::ios::binary);
    if (!in)
        return ERROR_ACCESS_DENIED;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0)
        return ERROR_BAD_EXE_FORMAT;
    try {
        m.res_file.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::length_error &) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (size > 0 && !in.read(reinterpret_cast<char *>(m.res_file.data()), size))
        return ERROR_ACCESS_DENIED;
    return 0;
}

using DllMainFn = BOOL (*)(HINSTANCE, DWORD, LPVOID);

using InitTermFn = uint32_t (*)(HMODULE, uint32_t);
constexpr uint32_t kInitTermLoad = 0, kInitTermUnload = 1;

DllMainFn EntryOf(const Module &m) { return reinterpret_cast<DllMainFn>(OwnSymbol(m, "DllMain")); }
InitTermFn InitTermOf(const Module &m) { return reinterpret_cast<InitTermFn>(OwnSymbol(m, "_DLL_InitTerm")); }

// The module's attach (true) or detach call: _DLL_InitTerm when it has one,
// else DllMain. False when the attach failed.
bool CallEntry(const Module &m, HMODULE handle, bool attach) {
    if (InitTermFn initTerm = InitTermOf(m))
        return initTerm(handle, attach ? kInitTermLoad : kInitTermUnload) != 0;
    if (DllMainFn entry = EntryOf(m))
        return entry(handle, attach ? DLL_PROCESS_ATTACH : DLL_PROCESS_DETACH, nullptr) != FALSE;
    return true;
}

// Loads the file at path as a new module named name. Its id, or 0 with the
// last error set.
uint32_t LoadFileLocked(LoaderState &s, const std::string &name, const std::string &path, bool resource) {
    auto m = std::make_shared<Module>();
    m->name = name;
    m->path = path;
    m->uses = 1;
    if (resource) {
        m->kind = ModuleKind::kResource;
        if (DWORD err = ReadResourceFile(*m)) {
            SetLastError(err);
            return 0;
        }
    } else {
        m->kind = ModuleKind::kCode;
        dlerror();
        m->dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m->dl) {
            SetLastError(ErrorOfDlerror(dlerror()));
            return 0;
        }
        if (dlinfo(m->dl, RTLD_DI_LINKMAP, &m->map) != 0)
            m->map = nullptr;
        FindOrdinalTable(*m);
    }
    uint32_t id = s.table.Add(m);
    if (!id) {
        if (m->dl)
            dlclose(m->dl);
        SetLastError(ERROR_OUTOFMEMORY);
        return 0;
    }
    if (!CallEntry(*m, HMODULE::FromValue(id), true)) {
        s.table.Remove(id);
        dlclose(m->dl);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return 0;
    }
    FindResourceImage(*m);
    return id;
}

bool HasDirectory(std::string_view name) {
    return name.find_first_of("/\\") != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
}

// The directories of a search prefix ("C:\A;D:\B;"), mapped as the file
// layer maps paths; empty entries are skipped.
std::vector<std::string> PrefixDirs(const std::string &prefix) {
    std::vector<std::string> dirs;
    size_t start = 0;
    while (start <= prefix.size()) {
        size_t end = prefix.find(';', start);
        if (end == std::string::npos)
            end = prefix.size();
        if (end > start)
            dirs.push_back(KstMapPath(prefix.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return dirs;
}

} // namespace

KST_API void KstSetModuleSearchPrefix(const char *dirs) {
    LoaderState &s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mu);
    s.search_prefix = dirs ? dirs : "";
}

KST_EXPORT std::string KstModuleSearchPrefix() {
    LoaderState &s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mu);
    return s.search_prefix;
}

KST_API HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string_view asked(lpLibFileName);
    LoaderState &s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mu);

    // Which file: a literal ".so"/".res" file, or the module name's two forms.
    std::string dir, path;
    bool resource = false;
    std::string_view base = BaseName(asked);
    if (HasDirectory(asked))
        dir = DirName(KstMapPath(lpLibFileName)); // the file layer's mapping: drive root, case, "\"
    std::string name = KstModuleNameOfFile(base);
    if (EndsWithNoCase(base, ".so") || EndsWithNoCase(base, ".res")) {
        resource = EndsWithNoCase(base, ".res");
        path = FindInDir(dir.empty() ? KstProgramDir() : dir, KstAnsiToUtf8(base));
    } else {
        std::string stem = KstModuleFileStem(base);
        name = KstModuleNameOfFile(stem + ".so");
        if (dir.empty()) {
            // A module already loaded (or linked with the program) first.
            uint32_t id = FindLoaded(s, name, std::string());
            if (!id) {
                std::string linked = FindInProcess(stem);
                if (!linked.empty())
                    id = AddLinkedLocked(s, name, linked);
            }
            if (id) {
                std::shared_ptr<Module> m = s.table.Get(id);
                if (m->kind == ModuleKind::kCode || m->kind == ModuleKind::kResource)
                    ++m->uses;
                return HMODULE::FromValue(id);
            }
        }
        std::string file_stem = KstAnsiToUtf8(stem);
        std::vector<std::string> where;
        if (dir.empty()) {
            where = PrefixDirs(s.search_prefix);
            where.push_back(KstProgramDir());
        } else {
            where.push_back(dir);
        }
        for (const std::string &d : where) {
            path = FindInDir(d, file_stem + ".so");
            if (path.empty()) {
                path = FindInDir(d, file_stem + ".res");
                resource = !path.empty();
            }
            if (!path.empty())
                break;
        }
    }
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    path = RealPath(path);
    if (uint32_t id = FindLoaded(s, name, path)) {
        std::shared_ptr<Module> m = s.table.Get(id);
        if (m->kind == ModuleKind::kCode || m->kind == ModuleKind::kResource)
            ++m->uses;
        return HMODULE::FromValue(id);
    }
    return HMODULE::FromValue(LoadFileLocked(s, name, path, resource));
}

KST_API BOOL FreeLibrary(HMODULE hLibModule) {
    LoaderState &s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mu);
    std::shared_ptr<Module> m = hLibModule ? s.table.Get(hLibModule.Value()) : nullptr;
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (m->kind != ModuleKind::kCode && m->kind != ModuleKind::kResource)
        return TRUE;
    if (--m->uses > 0)
        return TRUE;
    CallEntry(*m, hLibModule, false);
    s.table.Remove(hLibModule.Value());
    if (m->dl)
        dlclose(m->dl);
    m->dl = nullptr;
    return TRUE;
}

KST_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    LoaderState &s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mu);
    std::shared_ptr<Module> m = Lookup(s, hModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void *proc = nullptr;
    if (IS_INTRESOURCE(lpProcName)) {
        WORD ordinal = LOWORD(lpProcName);
        if (ordinal != 0 && m->ordinals)
            for (size_t i = 0; i < kMaxOrdinalEntries && m->ordinals[i].ordinal != 0; ++i)
                if (m->ordinals[i].ordinal == ordinal) {
                    proc = m->ordinals[i].proc;
                    break;
                }
    } else if (*lpProcName) {
        proc = OwnSymbol(*m, lpProcName);
        if (!proc && m->ordinals)
            for (size_t i = 0; i < kMaxOrdinalEntries && m->ordinals[i].ordinal != 0; ++i)
                if (m->ordinals[i].name && std::strcmp(m->ordinals[i].name, lpProcName) == 0) {
                    proc = m->ordinals[i].proc;
                    break;
                }
    }
    if (!proc) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(proc);
}

KST_API HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
    LoaderState &s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mu);
    if (!lpModuleName)
        return HMODULE::FromValue(ProgramModuleLocked(s));
    std::string_view asked(lpModuleName);
    std::string_view base = BaseName(asked);
    std::string stem = KstModuleFileStem(base);
    std::string name = KstModuleNameOfFile(stem + ".so");
    if (uint32_t id = FindLoaded(s, name, std::string()))
        return HMODULE::FromValue(id);
    // The main program under its own file name, with or without ".EXE".
    std::string exe(BaseName(ExecutablePath()));
    if (!exe.empty() && (EqualNoCase(base, exe) || EqualNoCase(base, exe + ".exe")))
        return HMODULE::FromValue(ProgramModuleLocked(s));
    std::string linked = FindInProcess(stem);
    if (!linked.empty())
        if (uint32_t id = AddLinkedLocked(s, name, linked))
            return HMODULE::FromValue(id);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

KST_API DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string text;
    {
        LoaderState &s = State();
        std::lock_guard<std::recursive_mutex> lock(s.mu);
        std::shared_ptr<Module> m = Lookup(s, hModule);
        if (!m) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        // The main program lives in the program directory as the platform
        // sees it (a test gives each test its own).
        std::string dir = m->kind == ModuleKind::kProgram ? KstProgramDir() : DirName(m->path);
        text = SystemPath(dir, m->name);
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (text.size() >= nSize) {
        std::memcpy(lpFilename, text.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

KST_API BOOL KstModuleResourceImage(HMODULE hModule, const uint8_t **data, size_t *size) {
    LoaderState &s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mu);
    std::shared_ptr<Module> m = Lookup(s, hModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    FindResourceImage(*m);
    if (!m->res_data) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    if (data)
        *data = m->res_data;
    if (size)
        *size = m->res_size;
    return TRUE;
}
