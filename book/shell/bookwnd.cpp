// The book window: its procedure, creation (book instance, service thread,
// engine, book font, section types) and destruction, the message handling
// of the loop (modeless dialogs, accelerators), the keyboard hook, the
// error callbacks, and the slots of services other parts of the book bring.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alm32b/clipboard.h"
#include "alm32b/commands.h"
#include "alm32b/foundation.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/glyphbar.h"
#include "alm32b/menus.h"
#include "alm32b/pageview.h"
#include "alm32b/richtext.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "alm32b/turn.h"
#include "book/common/common.h"
#include "book/pages/pages_private.h"
#include "book/print/print_private.h"
#include "alm32b/tables.h"
#include "book/pageview/pageview_hooks.h"
#include "book/shell/file_private.h"
#include "book/shell/dial_private.h"
#include "book/shell/mail_private.h"
#include "book/shell/shell_private.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/thread.h"
#include "platform/res/resource.h"
#include "platform/user/accel.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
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

// The page view's question before entries are moved or copied: the
// repeat store asks about a single repeating entry (its answer is not
// used by the drop).
int32_t ShellRepeatsSelect(HWND window, LPCSTR captionFormat, uint32_t, LPCSTR prompt) {
    int32_t answer = 0;
    return Repeats_Select(window, captionFormat, prompt, nullptr, &answer);
}

constexpr uint32_t kErrNotWindow = 0x56, kErrStage = 6;
constexpr int kMinTrackWidth = 542, kMinTrackHeight = 440, kMaxTrack = 32000;
constexpr uint32_t kServiceSettings[3] = {80, 120, 250};
constexpr int32_t kNominalPool = -1;
constexpr char kInternationalKey[] = "Software\\Zorva\\Almerind\\97.1\\International";
constexpr char kBookFontValue[] = "Almerind Book Font";
constexpr size_t kTitleSize = 260;
constexpr uint32_t kHelpQuit = 2;

// Fatal error codes with a message of their own.
constexpr uint8_t kErrLimit = 0x64, kErrStoreMessage = 0x7B, kErrStoreText = 0x7C;
constexpr UINT kMsgLimit = 10006, kMsgStore = 52008, kMsgStoreText = 11013, kMsgFatal = 10004;
constexpr UINT kFatalStyle = 0x2010, kFatalQuestion = 0x2114;

struct ModelessNode {
    ModelessNode *previous, *next;
    HWND dialog;
    uint32_t value;
    uintptr_t object;
    HANDLE process;
};

typedef int32_t (*WINHELPX)(uint32_t window, const char *helpFile, uint32_t command, uint32_t data);

struct WindowState {
    HMODULE help{}; // the help runtime, bound by name on first use
    WINHELPX winHelpX = nullptr;
    ModelessNode *dialogs = nullptr;
    KeyboardHookNode *hooks = nullptr;
    std::string failStage;
    bool startupCommandRan = false;
    uint32_t idleCount = 0;
};

WindowState &W() {
    static WindowState s;
    return s;
}

// The book font face by code page: the resource string and its fallback.
void ReadBookFont(HWND window) {
    UINT id = 30157;
    const char *fallback = "Helvetica";
    switch (PlGetCodePage(FALSE)) {
    case 437:
    case 850:
        id = 30153;
        fallback = "Helv";
        break;
    case 813:
        id = 30159;
        fallback = "GrHelvet813-Normal";
        break;
    case 869:
        id = 30162;
        fallback = "GrHelvet869";
        break;
    }
    char defaultFace[BOOK_FACE_SIZE] = "";
    if (LoadStringA(g.hResources, id, defaultFace, sizeof defaultFace) <= 0)
        std::snprintf(defaultFace, sizeof defaultFace, "%s", fallback);
    char face[BOOK_FACE_SIZE] = "";
    BookGetProfileString(kInternationalKey, kBookFontValue, defaultFace, face, sizeof face, PL_STORE_USER);
    BookSetBookFont(face);
    BookWriteProfileString(window, kInternationalKey, kBookFontValue, face, PL_STORE_USER);
}

void FreeInstance(HWND window, PBOOKINST inst) {
    Book_OnKillBackTrak(window, nullptr);
    RsReleaseFileName(reinterpret_cast<VIRTUALFILE *>(&inst->vfOpen));
    RsReleaseFileName(reinterpret_cast<VIRTUALFILE *>(&inst->vfRequested));
    BookDetachInstance(window);
    HGLOBAL block = GlobalHandle(inst);
    GlobalUnlock(block);
    GlobalFree(block);
}

BOOL OnCreate(HWND window) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BOOKINST));
    PBOOKINST inst = block ? static_cast<PBOOKINST>(GlobalLock(block)) : nullptr;
    if (!inst || ShellStageFails("Book_OnCreate.instance")) {
        if (block) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(BOOKINST)));
    }
    inst->vfOpen.kind = inst->vfRequested.kind = RS_VF_KIND;
    if (!BookAttachInstance(window, inst)) {
        GlobalUnlock(block);
        GlobalFree(block);
        return FALSE;
    }
    inst->nFoldState = 0;
    inst->undoFlags[0] = inst->undoFlags[1] = 1;
    inst->hPool = kNominalPool;
    char title[kTitleSize] = "";
    GetWindowTextA(window, title, sizeof title);
    PlSetAppTitle(title);
    if (PlStartServiceThread(window, kServiceSettings[0], kServiceSettings[1], kServiceSettings[2]))
        inst->hServiceThread = HANDLE::FromValue(1); // the layer keeps the thread; stopped by window
    if (ShellStageFails("Book_OnCreate.engine") || !PumpCreate(window, BOOK_WINDOW_FLAGS))
        return FALSE;
    ReadBookFont(window);
    PagesHookTable().bindSection = ShellBindSection;
    PageViewHooks &pageHooks = PageViewHookTable();
    pageHooks.handleMessage = BookHandleMessage;
    pageHooks.lockRecord = Book_LockRecord2;
    pageHooks.editEntry = Book_OnEditEdit;
    pageHooks.whatIsSelected = Book_WhatIsSelected;
    pageHooks.repeatsSelect = ShellRepeatsSelect;
    pageHooks.pageMenu = Page_OnConstructRightMouseMenu;
    pageHooks.binderMenu = Binder_OnConstructRightMouseMenu;
    pageHooks.sectionMenus = Book_UpdateSectionMenus;
    pageHooks.pasteRecord = Clipbrd_OnPasteRecord;
    pageHooks.clipboardToBin = Clipboard_OnDelete;
    pageHooks.clipboardPaint = Clipboard_PaintHandler;
    pageHooks.dialDialog = DialForDrop;
    pageHooks.mailDialog = MailForDrop;
    bool ok = !ShellStageFails("Book_OnCreate.deferred") &&
              PumpAddEventEvent(window, BE_DEFERREDINIT, PUMP_POS_END, nullptr, Book_OnDeferredInit, nullptr) &&
              !ShellStageFails("Book_OnCreate.fallback") && CronkStart(window) && FrontCoverStart(window) &&
              DividerStart(window) && !ShellStageFails("Book_OnCreate.types") && BookStartSectionTypes(window) &&
              BackCoverStart(window) && ShellSlot("InitialiseDDE") && !ShellStageFails("Book_OnCreate.paint") &&
              PumpSetObjectPaintProc(window, PumpGetRootObject(window), Book_MainWndPaint);
    PumpEngage(window);
    if (!ok) {
        // The registered types release their libraries.
        PumpRaiseObjectEvent(window, BE_PURGEDLL, 0, 0, nullptr, nullptr);
        return FALSE;
    }
    return TRUE;
}

void OnDestroy(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (inst && inst->hFile) {
        // A window that goes without its close (WM_CLOSE) still closes its
        // book, without the save check.
        PumpRaiseObjectEvent(window, BE_FILECLOSE, 1, 0, nullptr, nullptr);
        PlClearError();
    }
    if (inst) {
        if (inst->fObjectMenu && inst->hObjectMenu)
            DestroyMenu(inst->hObjectMenu);
        if (inst->fTextMenu && inst->hTextMenu)
            DestroyMenu(inst->hTextMenu);
        SendMailStop(window);
        OnPage_Destroy(window);
        RTF_UnInstallHandlers(window);
        Tessaly_UnInstallHandlers(window);
        ShellWinHelp(window, "", kHelpQuit, 0);
        Startup_SaveSettings(window);
        GlyphbarStop(window);
        // The section types release their descriptors and libraries (the
        // book's close raises it first when a book was open; a second purge
        // finds nothing).
        PumpRaiseObjectEvent(window, BE_PURGEDLL, 0, 0, nullptr, nullptr);
    }
    PumpDestroy(window);
    Book_BubbleUninit(window);
    if (!inst)
        return;
    BookFlushStockObjects(window, TRUE);
    if (inst->fSpeedSearchTimer)
        KillTimer(window, BOOK_TIMER_SPEEDSEARCH);
    if (inst->pszSpeedSearch) {
        LocalFree(LocalHandle(inst->pszSpeedSearch));
        inst->pszSpeedSearch = nullptr;
    }
    PlStopTimer(window, inst->fMinuteTimer ? BOOK_TIMER_MINUTE : BOOK_TIMER_SECOND);
    if (inst->fLayerAttached)
        ChangeClipboardChain(window, inst->hwndNextViewer);
    if (inst->hSessionOpen) {
        RsReleaseSessionObject(reinterpret_cast<DIRCACHE *>(inst->hSessionOpen));
        inst->hSessionOpen = 0;
    }
    if (inst->fLoggedOn) {
        RsLogOff(window);
        inst->fLoggedOn = 0;
    }
    if (inst->pSession) {
        RsFreeSession(inst->pSession);
        inst->pSession = nullptr;
    }
    inst->fLayerAttached = 0;
    if (inst->hServiceThread) {
        PlStopServiceThread(window);
        inst->hServiceThread = HANDLE();
    }
    FreeInstance(window, inst);
    // Only a running loop is ended: a window destroyed by a failed creation
    // or by the start's unwinding leaves no quit behind for a later loop.
    if (ShellLoopRunning())
        PostQuitMessage(0);
}

} // namespace

bool ShellStageFails(const char *stage) {
    WindowState &w = W();
    if (w.failStage.empty() || w.failStage != stage)
        return false;
    PlReportError(kErrStage, stage);
    return true;
}

void BookSetFailStage(LPCSTR stage) { W().failStage = stage ? stage : ""; }

BOOL ShellSlot(const char *) { return TRUE; }

int32_t ShellWinHelp(HWND window, const char *file, uint32_t command, uint32_t data) {
    WindowState &w = W();
    if (!w.help) {
        w.help = LoadLibraryA("ZVHLPO11.DLL");
        if (w.help)
            w.winHelpX = reinterpret_cast<WINHELPX>(GetProcAddress(w.help, "WinHelpX"));
    }
    return w.winHelpX ? w.winHelpX(window.Value(), file, command, data) : 0;
}

void ShellReleaseHelp() {
    WindowState &w = W();
    if (w.help)
        FreeLibrary(w.help);
    w.help = HMODULE();
    w.winHelpX = nullptr;
}

void ShellResetStartupCommand() { W().startupCommandRan = false; }
void ShellNoteStartupCommand() { W().startupCommandRan = true; }
bool ShellStartupCommandRan() { return W().startupCommandRan; }

void ShellNoteIdle() {
    WindowState &w = W();
    const char *path = std::getenv("KESTRANE_IDLE_FILE");
    if (!path || !*path || !w.startupCommandRan)
        return;
    // Idle only when nothing waits: no input, posted message, paint or timer
    // due (a queue with work left would be told idle before its paints).
    MSG waiting;
    if (PeekMessageA(&waiting, HWND(), 0, 0, PM_NOREMOVE))
        return;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return;
    char text[16];
    int n = std::snprintf(text, sizeof text, "%u\n", ++w.idleCount);
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}

BOOL CALLBACK Book_MainWndPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA) {
    RECT client{};
    GetClientRect(window, &client);
    HGDIOBJ brush = BookGetStockObject(window, BOOK_STOCK_WINDOWBRUSH);
    return brush && FillRect(dc, &client, HBRUSH(brush)) != 0;
}

LRESULT CALLBACK BookWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window) ? 0 : -1;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_GETMINMAXINFO:
        if (!BookGetProfileInt(BookUserSetupKey(), "Grief", 0, PL_STORE_USER)) {
            auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
            info->ptMinTrackSize = POINT{kMinTrackWidth, kMinTrackHeight};
            info->ptMaxTrackSize = POINT{kMaxTrack, kMaxTrack};
        }
        return 0;
    case WM_CHANGECBCHAIN:
        if (PBOOKINST inst = BookGetInstance(window)) {
            if (HWND::FromValue(static_cast<uint32_t>(wParam)) == inst->hwndNextViewer)
                inst->hwndNextViewer = HWND::FromValue(static_cast<uint32_t>(lParam));
            else if (IsWindow(inst->hwndNextViewer))
                SendMessageA(inst->hwndNextViewer, message, wParam, lParam);
        }
        return 0;
    case BOOK_MSG_PING:
        return BOOK_MSG_PING;
    case BOOK_MSG_DROPFILES:
        return PumpRaiseObjectEvent(window, WM_DROPFILES, wParam, BOOK_DROP_TEXT, nullptr, nullptr);
    case BOOK_MSG_PRINT:
        PostMessageA(window, WM_COMMAND, BOOK_CMD_FILEPRINT, 0);
        return DefWindowProcA(window, message, wParam, lParam);
    case BOOK_MSG_RESTORE:
        if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT BookHandleMessage(HWND window, MSG *message) {
    WindowState &w = W();
    PBOOKINST inst = IsWindow(window) ? BookGetInstance(window) : nullptr;
    for (ModelessNode *n = w.dialogs; n;) {
        ModelessNode *next = n->next;
        if (!IsWindow(n->dialog))
            BookRemoveModelessDialog(n->dialog);
        else if (IsDialogMessageA(n->dialog, message))
            return 0;
        n = next;
    }
    if (IsWindow(window)) {
        HACCEL table = inst && inst->hEditAccel ? inst->hEditAccel : g.hMainAccel;
        if (table && TranslateAcceleratorA(window, table, message))
            return 0;
    }
    TranslateMessage(message);
    return DispatchMessageA(message);
}

BOOL BookAddModelessDialog(HWND dialog, uint32_t value, uintptr_t object) {
    if (!IsWindow(dialog))
        return PlReportError(kErrNotWindow, "");
    auto *node = static_cast<ModelessNode *>(std::calloc(1, sizeof(ModelessNode)));
    if (!node)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(ModelessNode)));
    node->dialog = dialog;
    node->value = value;
    node->object = object;
    node->process = GetCurrentProcess();
    ModelessNode **tail = &W().dialogs;
    while (*tail) {
        node->previous = *tail;
        tail = &(*tail)->next;
    }
    *tail = node;
    return TRUE;
}

BOOL BookRemoveModelessDialog(HWND dialog) {
    WindowState &w = W();
    for (ModelessNode *n = w.dialogs; n; n = n->next) {
        if (n->dialog != dialog)
            continue;
        if (n->previous)
            n->previous->next = n->next;
        else
            w.dialogs = n->next;
        if (n->next)
            n->next->previous = n->previous;
        std::free(n);
        break;
    }
    return TRUE;
}

BOOL BookModelessDialogCheck(void) {
    for (ModelessNode *n = W().dialogs; n; n = n->next)
        if (n->process == GetCurrentProcess())
            return TRUE;
    return FALSE;
}

BOOL Book_FindEditingRecord(HWND, uintptr_t object) {
    for (ModelessNode *n = W().dialogs; n; n = n->next)
        if (n->process == GetCurrentProcess() && n->object == object) {
            if (IsWindowEnabled(n->dialog))
                SetActiveWindow(n->dialog);
            return TRUE;
        }
    return FALSE;
}

// Keyboard hooks: one node per hook of the UI thread.
struct KeyboardHookNode {
    KeyboardHookNode *previous, *next;
    HANDLE process;
    HHOOK hook;
};

KeyboardHookNode *ShellAddKeyboardHookNode() {
    auto *node = static_cast<KeyboardHookNode *>(std::calloc(1, sizeof(KeyboardHookNode)));
    if (!node) {
        PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(KeyboardHookNode)));
        return nullptr;
    }
    node->next = W().hooks;
    if (node->next)
        node->next->previous = node;
    W().hooks = node;
    return node;
}

void ShellFreeKeyboardHookNode(KeyboardHookNode *node) {
    if (!node)
        return;
    WindowState &w = W();
    if (node->previous)
        node->previous->next = node->next;
    else if (w.hooks == node)
        w.hooks = node->next;
    if (node->next)
        node->next->previous = node->previous;
    std::free(node);
}

BOOL ShellInstallKeyboardHook(KeyboardHookNode *node, HINSTANCE instance) {
    node->hook = SetWindowsHookExA(WH_KEYBOARD, Book_KeyboardHookProc, instance, GetCurrentThreadId());
    node->process = GetCurrentProcess();
    return node->hook ? TRUE : FALSE;
}

void ShellRemoveKeyboardHook(KeyboardHookNode *node) {
    if (node && node->hook) {
        UnhookWindowsHookEx(node->hook);
        node->hook = HHOOK();
    }
}

LRESULT CALLBACK Book_KeyboardHookProc(int code, WPARAM key, LPARAM data) {
    HHOOK next{};
    for (KeyboardHookNode *n = W().hooks; n; n = n->next)
        if (n->process == GetCurrentProcess()) {
            next = n->hook;
            break;
        }
    bool released = (static_cast<uint32_t>(data) & 0x80000000u) != 0;
    if (code == HC_ACTION && key == VK_F1 && released && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
        // A print set-up's page active last answers with its own help.
        if (PrintHelpForLastPage())
            return CallNextHookEx(next, code, key, data);
        // Context help, when the active window belongs to the book window.
        HWND active = GetActiveWindow();
        HWND top = active;
        while (top && GetParent(top))
            top = GetParent(top);
        if (top && top == BookGetBookWindow(active))
            PlShowContextHelp(active);
    }
    return CallNextHookEx(next, code, key, data);
}

int32_t CALLBACK Book_OnFatalError(HWND, PLERRORRECORD *record) {
    char text[PL_ERROR_MESSAGE_SIZE + 32];
    switch (record->code) {
    case kErrLimit:
        PlMessageBox(HWND(), g.hResources, g.pszAppName, kMsgLimit, kFatalStyle, nullptr);
        return 1;
    case kErrStoreMessage:
        std::snprintf(text, sizeof text, "%s", record->message);
        PlMessageBox(HWND(), g.hResources, g.pszAppName, kMsgStore, kFatalStyle, text);
        return 1;
    case kErrStoreText:
        PlMessageBox(HWND(), g.hResources, g.pszAppName, kMsgStoreText, kFatalStyle, record->message);
        return 1;
    default:
        if (PlMessageBox(HWND(), g.hResources, g.pszAppName, kMsgFatal, kFatalQuestion, record->message) == IDYES) {
            record->native = 0;
            return 0;
        }
        return 1;
    }
}

int32_t CALLBACK Book_OnError(HWND window, PLERRORRECORD *record) {
    static const uint8_t kFileCodes[] = {2, 7, 16, 18, 19, 20, 21, 23, 24, 25, 26, 38, 46, 81, 82};
    bool fileCode = false;
    for (uint8_t c : kFileCodes)
        fileCode = fileCode || record->code == c;
    if (fileCode && !record->file[0] && record->virtualFile) {
        char path[RS_PATH_SIZE] = "";
        if (RsGetFileFullName(static_cast<const VIRTUALFILE *>(record->virtualFile), 0, path))
            std::snprintf(record->file, sizeof record->file, "%s", path);
    }
    (void)window;
    return 0;
}

int32_t CALLBACK Book_OnFileExit(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PostMessageA(block->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return PUMP_CONTINUE;
}
