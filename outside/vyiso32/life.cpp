// The life of the process, its instances and windows: the language module,
// the application title, the service thread of each book window, and
// starting other programs.
//
// Other programs start through CreateProcessA with the path as the program
// name: never through a shell and never found by a search path, so neither
// the name nor the arguments can change which program runs.
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyiso32/state.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/module.h"
#include "platform/kernel/process_start.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/thread.h"
#include "vyiso32/vyiso32_picture.h"

using namespace vyiso;

namespace {

constexpr char kDefaultStem[] = "ALM32B";
constexpr char kFallbackLanguage[] = "EN";
constexpr char kPathValue[] = "Path";
constexpr uint32_t kPathSize = 260;
constexpr uint32_t kCommandLineSize = 32768;

struct ServiceThread {
    HWND window;
    HANDLE thread;
    HANDLE stop;
    uint32_t settings[3];
};

struct Life {
    HINSTANCE process{};
    HINSTANCE instance{};
    HMODULE language{};
    bool ownsLanguage = false;
    int32_t instances = 0;
    int32_t controlClasses = 0;
    int32_t windowServices = 0;
    std::string title;
    std::vector<ServiceThread> threads;
};

Life &L() {
    static Life life;
    return life;
}

DWORD WINAPI ServiceMain(LPVOID arg) {
    // The thread has no work of its own yet: it lives until its window stops it.
    WaitForSingleObject(HANDLE::FromValue(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg))), INFINITE);
    return 0;
}

} // namespace

HMODULE PlGetLanguageModule(void) { return L().language; }

BOOL PlStartProcess(HINSTANCE instance, LPCSTR stem) {
    Life &l = L();
    l.process = instance;
    std::string base = stem && *stem ? stem : kDefaultStem;
    char code[4];
    if (!PlGetLanguageCode(code, sizeof code))
        strcpy(code, kFallbackLanguage);
    HMODULE m = LoadLibraryA((base + code + ".DLL").c_str());
    if (!m && strcmp(code, kFallbackLanguage) != 0)
        m = LoadLibraryA((base + kFallbackLanguage + ".DLL").c_str());
    if (!m)
        return PlReportError(PL_ERROR_PROGRAM, (base + kFallbackLanguage + ".DLL").c_str());
    l.language = m;
    l.ownsLanguage = true;
    return TRUE;
}

void PlEndProcess(void) {
    Life &l = L();
    while (!l.threads.empty())
        PlStopServiceThread(l.threads.back().window);
    if (l.ownsLanguage && l.language)
        FreeLibrary(l.language);
    l.language = HMODULE{};
    l.ownsLanguage = false;
}

BOOL PlStartInstance(HINSTANCE, HINSTANCE instance) {
    L().instance = instance;
    ++L().instances;
    return TRUE;
}

void PlEndInstance(void) {
    if (L().instances > 0)
        --L().instances;
}

// The layer registers no control classes and keeps no window services of
// its own yet; the calls are counted so that starts and ends pair up.
BOOL PlStartControlClasses(HINSTANCE) {
    ++L().controlClasses;
    return TRUE;
}
void PlEndControlClasses(void) {
    if (L().controlClasses > 0)
        --L().controlClasses;
}
BOOL PlStartWindowServices(HINSTANCE) {
    ++L().windowServices;
    return TRUE;
}
void PlEndWindowServices(void) {
    if (L().windowServices > 0)
        --L().windowServices;
}

BOOL PlSetAppTitle(LPCSTR title) {
    L().title = title ? title : "";
    return TRUE;
}

int32_t PlGetAppTitle(LPSTR buffer, uint32_t size) {
    if (!CopyText(L().title.c_str(), buffer, size))
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    return static_cast<int32_t>(L().title.size());
}

BOOL PlStartServiceThread(HWND window, uint32_t first, uint32_t second, uint32_t third) {
    for (const ServiceThread &t : L().threads)
        if (t.window == window)
            return PlReportError(PL_ERROR_INTERNAL);
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!stop)
        return PlReportError(PL_ERROR_PLATFORM);
    DWORD id = 0;
    HANDLE thread =
        CreateThread(nullptr, 0, ServiceMain, reinterpret_cast<LPVOID>(static_cast<uintptr_t>(stop.Value())), 0, &id);
    if (!thread) {
        CloseHandle(stop);
        return PlReportError(PL_ERROR_PLATFORM);
    }
    L().threads.push_back(ServiceThread{window, thread, stop, {first, second, third}});
    return TRUE;
}

BOOL PlStopServiceThread(HWND window) {
    auto &list = L().threads;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->window != window)
            continue;
        SetEvent(it->stop);
        WaitForSingleObject(it->thread, INFINITE);
        CloseHandle(it->thread);
        CloseHandle(it->stop);
        list.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL PlStartProgram(HWND, LPCSTR path, UINT show, LPCSTR arguments) {
    if (!path || !*path)
        return PlReportError(PL_ERROR_INTERNAL);
    // The command line: the program quoted as its first word, then the
    // arguments as the caller quoted them.
    std::string line = "\"";
    line += path;
    line += "\"";
    if (arguments && *arguments) {
        line += ' ';
        line += arguments;
    }
    if (line.size() >= kCommandLineSize)
        return PlReportError(PL_ERROR_TOO_LONG, kCommandLineSize);
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(path, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return PlReportError(PL_ERROR_PROGRAM, path);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}

BOOL PlStartApplication(HWND window, LPCSTR key, LPCSTR executable, UINT show) {
    if (!executable || !*executable)
        return PlReportError(PL_ERROR_INTERNAL);
    char dir[kPathSize] = "";
    if (key) {
        int32_t n =
            PlReadSettingRoot(HKEY_LOCAL_MACHINE, key, kPathValue, "", dir, sizeof dir, nullptr, PL_STORE_MACHINE);
        if (n < 0)
            return FALSE;
    }
    std::string path = dir[0] ? dir : KstProgramDir();
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += executable;
    return PlStartProgram(window, path.c_str(), show, nullptr);
}
