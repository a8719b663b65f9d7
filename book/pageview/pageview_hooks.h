// What the page view calls in the shell above it: filled by the shell when
// the book window is created, before any page exists. A hook left null
// answers as the page view's own comment says.
#pragma once

#include <cstdint>

#include "alm32b/pump.h"
#include "alm32b/section.h"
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
    // Links the selected entries to a section (a drop with Shift on its
    // tab): 1 done, 0 failed.
    BOOL (*linkTo)(HWND window, PSECTIONINST section);
    // Pastes one clipboard record into the section in the context's fifth
    // word (event 5465); null while the book has no clipboard paste.
    PUMPEVENTPROC pasteRecord;
    // The text of a section string (kind) in a local block the caller frees
    // with LocalFree(LocalHandle(text)); null for none.
    LPSTR (*sectionString)(HWND window, PSECTIONINST section, uint32_t kind);
    // The right-mouse menus of the page and of the binder (event 5490 on
    // their objects); null: none.
    PUMPOBJEVENTPROC pageMenu;
    // The View, Insert, object and Text menus of the open sections, after
    // each change of them: 1 done, 0 failed (the turn fails).
    BOOL (*sectionMenus)(HWND window);
    PUMPOBJEVENTPROC binderMenu;
    // The clipboard tool: dropped on the bin (object event 5931), and its
    // painter; null: neither (the tool is drawn as a plain button).
    PUMPOBJEVENTPROC clipboardToBin;
    PUMPFASTPAINTPROC clipboardPaint;
    // The mail and dial dialogs for dropped entries; null: the buttons take
    // no drops.
    BOOL (*mailDialog)(HWND window, BOOL fromClipboard);
    BOOL (*dialDialog)(HWND window);
};
PageViewHooks &PageViewHookTable();

// The question about repeating entries before the selection is copied (to
// the clipboard, or dropped with Ctrl) or moved: the strings of its form,
// then the hook's question. 1 go on, 2 cancelled, 0 failed.
int32_t PageAskRepeats(HWND window, bool copy);
