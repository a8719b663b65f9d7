// The framework's state: what each thread keeps (its window and menu maps,
// the window being created, its thread object) and the one process-wide
// record (the application object and the global locks).
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/fw/app.h"
#include "platform/fw/menu.h"
#include "platform/fw/wnd.h"
#include "platform/kernel/thread.h"

namespace kst::fw {

struct ThreadState {
    std::unordered_map<HWND, FwWnd *> windows;     // permanent objects
    std::unordered_map<HWND, FwWnd *> tempWindows; // wrappers until idle
    std::unordered_map<HMENU, FwMenu *> menus;
    std::unordered_map<HMENU, FwMenu *> tempMenus;
    // The object whose window CreateEx is making: bound at the window's
    // first message.
    FwWnd *creating = nullptr;
    HHOOK createHook;
    // The thread object of this thread (the application object on the main
    // thread), and its message-filter hook.
    FwThread *thread = nullptr;
    HHOOK filterHook;

    ~ThreadState();
};

ThreadState &Thread();

struct ProcessState {
    FwApp *app = nullptr;
    CRITICAL_SECTION locks[FW_LOCK_COUNT] = {};
};

ProcessState &Process();

// Installs the message-filter hook of the calling thread for its thread
// object (once per thread).
void InstallFilterHook(FwThread *thread);

} // namespace kst::fw
