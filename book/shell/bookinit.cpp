// The life of one book instance: BookInstanceStart's staged start (switches,
// single instance, portability layer, window class, menu, book window,
// keyboard hook), its message loop and the unwinding; BookInstanceStop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alm32b/commands.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/pages/splash.h"
#include "book/shell/cmdline.h"
#include "book/shell/shell_private.h"
#include "outside/ovrkswkr/ovrkswkr.h"
#include "outside/zvcapo10/zvcapo10.h"
#include "platform/pm/presparam.h"
#include "platform/pm/profile.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/thread.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kErrBadArgument = 86;
constexpr UINT kStrTitle = 34, kStrCaption = 33, kStrPresFont = 30156;
constexpr int kPresFontSize = 32;
// The desktop's logo time: 0 means no splash.
constexpr char kLogoApp[] = "PM_ControlPanel", kLogoKey[] = "LogoDisplayTime";
constexpr LONG kLogoDefault = 1;
// The desktop-shell worker: the application's four-letter code "ALM4" as a
// 32-bit word (first letter in the low byte), and the worker's class.
constexpr uint32_t kWorkerApplication = 'A' | ('L' << 8) | ('M' << 16) | (uint32_t('4') << 24);
constexpr char kWorkerClass[] = "OverrideAlWorkerEx";
constexpr UINT kMainMenu = 1, kIcon = 2401;
constexpr DWORD kErrorFileNotFound = 2, kErrorBadKey = 1010;
constexpr char kMutexName[] = "Vaqnzzaw NXZKLW QBQG Llrhjammy";
constexpr size_t kModulePath = 260;
constexpr uint32_t kHelpRegisterFiles = 9, kStrHelpTitle = 16856;
constexpr UINT kNoMoveSizeRedraw = 0x0b; // SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW

// The file menu commands that one kind of storage does not offer.
constexpr UINT kGroupwareDeleted[] = {
    BOOK_CMD_FILENEW, BOOK_CMD_FILENEW2, BOOK_CMD_FILESAVE, BOOK_CMD_FILESAVEAS, 1021, 1007, 1010, BOOK_CMD_FILEACCESS};
constexpr UINT kPlatformDeleted[] = {1014, 1020, 1230};
constexpr UINT kGroupwareDeletedPosition = 6;

typedef int32_t(CALLBACK *ADDINENTRY)(HWND window);

// Process-wide state of the book's start (UI thread only).
struct InitState {
    HANDLE mutex{};
    HMENU mainMenu{};
    bool noSplash = false;
    UINT deadTimerMessage = 0, addInMessage = 0;
    UINT oleDialogEntry = 0, oleDialogExit = 0, oleHelp = 0;
    HWND window{};
    bool loopRunning = false; // the book's loop (or print mode's wait) runs
};

InitState &S() {
    static InitState s;
    return s;
}

// Registers the book file type in the classes root, unless it is there.
bool RegisterFileType(const char *path) {
    HKEY key{};
    LONG rc = RegOpenKeyA(HKEY_CLASSES_ROOT, "AlmerindFile", &key);
    if (rc == 0) {
        RegCloseKey(key);
        return true;
    }
    if (rc != static_cast<LONG>(kErrorBadKey) && rc != static_cast<LONG>(kErrorFileNotFound))
        return PlReportError(PL_ERROR_REGISTRY_WRITE, static_cast<uint32_t>(rc)) != 0;
    char print[kModulePath + 16], open[kModulePath + 16];
    std::snprintf(print, sizeof print, "%s -print %%1", path);
    std::snprintf(open, sizeof open, "%s %%1", path);
    const char *const entries[][2] = {{".AL4", "AlmerindFile"},
                                      {"AlmerindFile", "Zorva Almerind 97 GS File"},
                                      {"AlmerindFile\\shell\\print\\command", print},
                                      {"AlmerindFile\\shell\\open\\command", open}};
    for (const auto &e : entries) {
        rc = RegCreateKeyA(HKEY_CLASSES_ROOT, e[0], &key);
        if (rc != 0)
            return PlReportError(PL_ERROR_REGISTRY_WRITE, static_cast<uint32_t>(rc)) != 0;
        rc = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(e[1]),
                            static_cast<DWORD>(std::strlen(e[1]) + 1));
        RegCloseKey(key);
        if (rc != 0)
            return PlReportError(PL_ERROR_REGISTRY_WRITE, static_cast<uint32_t>(rc)) != 0;
    }
    return true;
}

// The options of the command line. The tail is what follows the switch.
struct Options {
    bool addIn = false, print = false;
    int32_t restart = 0;
    LPSTR tail = nullptr;
};

bool ReadSwitches(LPSTR line, Options *o) {
    o->tail = line ? line : const_cast<LPSTR>("");
    BookCommandLine c = BookReadCommandLine(o->tail);
    if (c.refused) // the number after "-restart:" does not fit its buffer
        return PlReportError(kErrBadArgument, "-restart:") != 0;
    switch (c.kind) {
    case BookSwitch::None:
        return true;
    case BookSwitch::AddIn:
        o->addIn = true;
        break;
    case BookSwitch::Administrator:
        SetAdministratorFlag(1);
        S().noSplash = true;
        break;
    case BookSwitch::NoSplash:
        S().noSplash = true;
        break;
    case BookSwitch::Print:
        o->print = true;
        break;
    case BookSwitch::Restart:
        S().noSplash = true;
        o->restart = c.restart;
        break;
    }
    o->tail += c.tailOffset;
    return true;
}

// Another book already runs (groupware storage only): bring it forward.
bool SingleInstance(int32_t restart) {
    InitState &s = S();
    if (restart) {
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(restart));
        if (process) {
            WaitForSingleObject(process, INFINITE);
            CloseHandle(process);
        }
    }
    s.mutex = CreateMutexA(nullptr, FALSE, kMutexName);
    if (s.mutex && GetLastError() != ERROR_ALREADY_EXISTS)
        return true;
    HWND running = FindWindowA(g.pszWindowClass, nullptr);
    if (running)
        SetForegroundWindow(running);
    if (s.mutex)
        CloseHandle(s.mutex);
    s.mutex = HANDLE();
    return false;
}

void TrimFileMenu(HMENU menu) {
    HMENU file = GetSubMenu(menu, 0);
    if (!file)
        return;
    if (g.StorageKind == BOOK_STORAGE_GROUPWARE) {
        DeleteMenu(file, kGroupwareDeletedPosition, MF_BYPOSITION);
        for (UINT id : kGroupwareDeleted)
            DeleteMenu(file, id, MF_BYCOMMAND);
    } else {
        for (UINT id : kPlatformDeleted)
            DeleteMenu(file, id, MF_BYCOMMAND);
    }
}

// Print mode: wait (never spin) until a book is open, then print it and
// close. When the start-up command ran and opened nothing, there is nothing
// to print: the book closes.
int PrintModeWait(HWND window) {
    MSG msg{};
    for (;;) {
        PBOOKINST inst = BookGetInstance(window);
        if (inst && inst->hFile)
            break;
        if (ShellStartupCommandRan() || !IsWindow(window))
            break;
        if (GetMessageA(&msg, HWND(), 0, 0) <= 0)
            return 0; // WM_QUIT: a normal end
        BookHandleMessage(window, &msg);
    }
    PBOOKINST inst = BookGetInstance(window);
    if (inst && inst->hFile)
        SendMessageA(window, PUMP_MSG_COMMAND2, BOOK_CMD_FILEPRINT, 0);
    if (IsWindow(window))
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 1;
}

// The help files of the book for the current language, one blank between
// names, registered with the help runtime (its command 9 with the list's
// title, string 16856, given by id).
void RegisterHelpFiles(HWND window) {
    static const char *const kStems[] = {"zazo40", "za1o40", "cn1o11", "ty1o14", "rm1o97", "hx1o30"};
    char language[4] = "";
    PlGetLanguageCode(language, sizeof language);
    std::string list;
    for (const char *stem : kStems) {
        if (!list.empty())
            list += ' ';
        list += std::string(stem) + language + ".hlp";
    }
    ShellWinHelp(window, list.c_str(), kHelpRegisterFiles, kStrHelpTitle);
}

} // namespace

HWND ShellBookWindow() { return S().window; }
bool ShellLoopRunning() { return S().loopRunning; }
UINT ShellOleDialogEntry() { return S().oleDialogEntry; }
UINT ShellOleDialogExit() { return S().oleDialogExit; }
UINT ShellOleHelp() { return S().oleHelp; }

int32_t BookInstanceStart(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int32_t show) {
    InitState &s = S();
    s.noSplash = false;
    ShellResetStartupCommand();
    int counter = 0;
    int32_t success = 0;
    bool waitOn = true;
    LPSTR title = nullptr, caption = nullptr;
    HWND window{};
    KeyboardHookNode *hookNode = nullptr;
    Options options;
    bool classRegistered = false, servicesStarted = false;
    HWND splash{};
    uint32_t worker = 0;
    PlBeginWait();
    PlSetFatalErrorCallback(Book_OnFatalError);

    auto run = [&]() {
        title = BookLoadString(g.hResources, kStrTitle);
        if (!title)
            return;
        counter = 1;
        if (!previous) {
            char path[kModulePath] = "";
            GetModuleFileNameA(instance, path, sizeof path);
            if (!RegisterFileType(path)) {
                PlReportFailedOperation(g.hResources, kStrFailedStart);
                PlShowPendingError(HWND());
            }
        }
        if (ShellStageFails("BookInstanceStart.switches") || !ReadSwitches(commandLine, &options))
            return;
        if (g.StorageKind == BOOK_STORAGE_GROUPWARE && !SingleInstance(options.restart))
            return;
        if (!Tessaly_Setup(0, 0))
            return;
        counter = 2;
        if (PrfQueryProfileInt(HINI_PROFILE, kLogoApp, kLogoKey, kLogoDefault) == 0)
            s.noSplash = true;
        if (!options.addIn && !s.noSplash)
            splash = SplashStart(instance, previous);
        counter = 3;
        if (ShellStageFails("BookInstanceStart.instance") || !PlStartInstance(previous, instance))
            return;
        counter = 4;
        if (ShellStageFails("BookInstanceStart.store")) // the record store needs no start of its own
            return;
        counter = 5;
        s.deadTimerMessage = RegisterWindowMessageA("WM_DEADTIMER");
        if (!s.deadTimerMessage)
            return (void)PlReportError(PL_ERROR_PLATFORM, "WM_DEADTIMER");
        if (options.addIn) {
            s.addInMessage = RegisterWindowMessageA("WM_ALM_DOADDINCOMMAND");
            if (!s.addInMessage)
                return (void)PlReportError(PL_ERROR_PLATFORM, "WM_ALM_DOADDINCOMMAND");
        }
        s.oleDialogEntry = RegisterWindowMessageA("OLEUI_MSG_DIALOGENTRY");
        s.oleDialogExit = RegisterWindowMessageA("OLEUI_MSG_DIALOGEXIT");
        s.oleHelp = RegisterWindowMessageA("OLEUI_MSG_HELP");
        if (!previous) {
            WNDCLASSA wc{};
            wc.style = BOOK_CLASS_STYLE;
            wc.lpfnWndProc = BookWndProc;
            wc.cbWndExtra = BOOK_WINDOW_EXTRA_BYTES;
            wc.hInstance = instance;
            wc.hIcon = LoadIconA(g.hResources, MAKEINTRESOURCEA(kIcon));
            wc.lpszClassName = g.pszWindowClass;
            if (ShellStageFails("BookInstanceStart.class") || !RegisterClassA(&wc))
                return (void)PlReportError(PL_ERROR_PLATFORM, "RegisterClass");
            classRegistered = true;
        }
        if (!PlStartControlClasses(instance))
            return;
        counter = 6;
        if (ShellStageFails("BookInstanceStart.services") || !PlStartWindowServices(instance))
            return;
        servicesStarted = true;
        s.mainMenu =
            ShellStageFails("BookInstanceStart.menu") ? HMENU() : LoadMenuA(g.hResources, MAKEINTRESOURCEA(kMainMenu));
        if (!s.mainMenu)
            return (void)PlReportError(PL_ERROR_PLATFORM, "menu 1");
        uint32_t style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        int32_t maximised = 0, x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
        if (!Startup_GetSettings(&style, &maximised, &x, &y, &width, &height))
            return;
        window = CreateWindowExA(0, g.pszWindowClass, title, style | WS_DLGFRAME, x, y, width, height, HWND(),
                                 s.mainMenu, instance, nullptr);
        if (!window)
            return (void)PlReportError(PL_ERROR_PLATFORM, "CreateWindow");
        // The menu now belongs to the window, which destroys it with itself.
        s.mainMenu = HMENU();
        s.window = window;
        counter = 7;
        if (ShellStageFails("BookInstanceStart.window"))
            return;
        char font[kPresFontSize] = "";
        int fontLength = LoadStringA(g.hResources, kStrPresFont, font, sizeof font);
        if (fontLength > 0)
            WinSetPresParam(window, PP_FONTNAMESIZE, static_cast<ULONG>(fontLength) + 1, font);
        TrimFileMenu(GetMenu(window));
        caption = BookLoadString(g.hResources, kStrCaption);
        if (!caption)
            return;
        CaptionInstall(window, caption);
        counter = 8;
        PlSetAppTitle(title);
        PlSetFatalErrorCallback(Book_OnFatalError);
        if (ShellStageFails("BookInstanceStart.callbacks") || !PlSetWindowErrorCallback(window, Book_OnError))
            return;
        counter = 9;
        if (PBOOKINST inst = BookGetInstance(window))
            inst->fAddInMode = options.addIn ? 1 : 0;
        if (splash && IsWindow(splash))
            SetWindowPos(splash, HWND_TOPMOST, 0, 0, 0, 0, kNoMoveSizeRedraw);
        int shown = show & 0xF;
        if (shown != SW_HIDE && shown != SW_SHOWMINIMIZED && shown != SW_SHOWMINNOACTIVE && shown != SW_SHOWNA)
            shown = maximised ? SW_SHOWMAXIMIZED : show;
        ShowWindow(window, shown);
        UpdateWindow(window);
        if (splash && IsWindow(splash))
            SetWindowPos(splash, HWND_NOTOPMOST, 0, 0, 0, 0, kNoMoveSizeRedraw);
        if (!PostMessageA(window, BE_DEFERREDINIT, static_cast<WPARAM>(show), reinterpret_cast<LPARAM>(options.tail)))
            return;
        counter = 10;
        hookNode = ShellAddKeyboardHookNode();
        if (!hookNode)
            return;
        counter = 11;
        if (ShellStageFails("BookInstanceStart.hook") || !ShellInstallKeyboardHook(hookNode, instance))
            return;
        counter = 12;
        PlEndWait();
        waitOn = false;
        RegisterHelpFiles(window);
        worker = StartWPCWorker(kWorkerApplication, kWorkerClass, window);
        WPCEnableDragDrop(window);
        s.loopRunning = true;
        if (options.print && !PrintModeWait(window)) {
            s.loopRunning = false;
            success = 1;
            return;
        }
        // The loop. The idle moments before each wait are where the program
        // tells that it is idle (KESTRANE_IDLE_FILE).
        MSG msg{};
        for (;;) {
            ShellNoteIdle();
            if (GetMessageA(&msg, HWND(), 0, 0) <= 0)
                break;
            BookHandleMessage(window, &msg);
        }
        s.loopRunning = false;
        success = 1;
    };
    run();

    for (int c = counter; c >= 1; --c) {
        switch (c) {
        case 12:
            ShellRemoveKeyboardHook(hookNode);
            break;
        case 11:
            ShellRemoveKeyboardHook(hookNode); // a hook without its stage is none
            ShellFreeKeyboardHookNode(hookNode);
            hookNode = nullptr;
            break;
        case 10:
        case 9:
            if (IsWindow(window))
                PlSetWindowErrorCallback(window, nullptr);
            c = 9;
            break;
        case 8:
            BookFreeString(caption);
            caption = nullptr;
            break;
        case 7:
            if (IsWindow(window)) {
                PumpRaiseObjectEvent(window, BE_PURGEDLL, 0, 0, nullptr, nullptr);
                DestroyWindow(window);
            }
            s.window = HWND();
            break;
        case 6:
            PlEndControlClasses();
            // WinMain calls BookInstanceStop (which ends the window
            // services) only after a successful run.
            if (servicesStarted && !success)
                PlEndWindowServices();
            if (s.mainMenu) {
                DestroyMenu(s.mainMenu);
                s.mainMenu = HMENU();
            }
            break;
        case 5:
            break; // the record store keeps nothing to end
        case 4:
            PlEndInstance();
            break;
        case 3:
            if (splash)
                SplashClear();
            break;
        case 2:
            Tessaly_Shutdown();
            if (options.addIn)
                if (HMODULE addIn = GetModuleHandleA("ALMADDIN"))
                    if (auto entry =
                            reinterpret_cast<ADDINENTRY>(GetProcAddress(addIn, MAKEINTRESOURCEA(kAddinEntryOrdinal))))
                        entry(HWND());
            break;
        case 1:
            BookFreeString(title);
            title = nullptr;
            break;
        }
    }
    StopWPCWorker(window, worker);
    if (hookNode)
        ShellFreeKeyboardHookNode(hookNode);
    // The class goes with the instance, so that the book can start again in
    // the same process.
    if (classRegistered)
        UnregisterClassA(g.pszWindowClass, instance);
    if (!success) {
        PlReportFailedOperation(g.hResources, kStrFailedStart);
        PlShowPendingError(HWND());
    }
    if (waitOn)
        PlEndWait();
    PlSetFatalErrorCallback(nullptr);
    return success;
}

int32_t BookInstanceStop(HINSTANCE) {
    InitState &s = S();
    if (g.StorageKind == BOOK_STORAGE_GROUPWARE && s.mutex) {
        CloseHandle(s.mutex);
        s.mutex = HANDLE();
    }
    PlEndWindowServices();
    ShellReleaseHelp();
    if (s.mainMenu) {
        DestroyMenu(s.mainMenu);
        s.mainMenu = HMENU();
    }
    return 0;
}
