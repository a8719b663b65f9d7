// Running the real book in a test: its window, and a run in which an action
// takes place at the book's first idle moment before the book is closed.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <string>

#include "alm32b/shell.h"
#include "alm32b/turn.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"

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

// Turns the book to no page at all (as closing a file does): the tests that
// look at the page view without a section start from there (a new book
// opens at its front cover).
inline void ShowNoPages(HWND window) {
    EXPECT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION | BOOK_TURN_NORECORD, nullptr, 0, 0));
}

// A new book file made at path (vf names it, for the caller to release) and
// opened apart from the book; the user's name into user. Null on failure.
inline MEMFILE *CreateBookFile(HWND window, const std::string &path, VIRTUALFILE *vf, std::string *user) {
    if (!RsSetFileNameText(vf, nullptr, path.c_str()) || !RsCreateFile(vf, RS_VERSION_CURRENT, nullptr, nullptr))
        return nullptr;
    char name[64] = "";
    DIRCACHE *cache = RsNewSessionObject(BookGetInstance(window)->pSession);
    RsGetUserName(cache, name, sizeof name);
    RsReleaseSessionObject(cache);
    *user = name;
    return RsOpenFile(HWND(), vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
}

} // namespace booktest
