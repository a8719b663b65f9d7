// What the page view calls in the shell above it: filled by the shell when
// the book window is created, before any page exists. A hook left null
// answers as the page view's own comment says.
#pragma once

#include <cstdint>

#include "alm32b/pump.h"
#include "platform/user/messages.h"
#include "vyback32/vyback32.h"

struct PageViewHooks {
    // The book's message dispatch (modeless dialogs, accelerators), for the
    // short waits that pump messages themselves.
    LRESULT (*handleMessage)(HWND window, MSG *message);
    // Locks an entry for its edit (Book_LockRecord2): 1 locked, 0 refused.
    BOOL (*lockRecord)(HWND window, MEMREC *record, int32_t *code);
    // The edit-entry command (2013) on the focused entry.
    int32_t (*editEntry)(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
    // What is selected (Book_WhatIsSelected): -1, 0, 1, 2 or 3.
    int32_t (*whatIsSelected)(HWND window, uint32_t *type);
    // The repeating-entry question before entries are moved or copied (1 go
    // on, 2 cancelled, 0 failed); null: no entry repeats, 1.
    int32_t (*repeatsSelect)(HWND window, LPCSTR first, uint32_t flags, LPCSTR second);
};
PageViewHooks &PageViewHookTable();
