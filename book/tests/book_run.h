// Running the real book in a test: its window, and a run in which an action
// takes place at the book's first idle moment before the book is closed.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "alm32b/shell.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace booktest {

inline HWND BookWindow() { return FindWindowA("VoDoza", nullptr); }

// instance: the module the book takes as its own (its directory is where
// the book looks for add-in section libraries).
inline void RunBook(std::function<void(HWND)> action, HINSTANCE instance = HINSTANCE()) {
    testkit::Respond("use the book, then close it", [action] {
        action(BookWindow());
        PostMessageA(BookWindow(), WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(instance, HINSTANCE(), line, SW_SHOWNORMAL), 1);
}

} // namespace booktest
