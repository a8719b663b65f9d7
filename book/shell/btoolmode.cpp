// The tool modes chosen from the tool strip: the pointer (the default), the
// magnet (drag entries to move or copy them), the anchor (click one entry,
// then another, to link them) and the axe (click a link to break it). A mode
// lasts until event 5358 ends it; everything a mode registers ends there, so
// that raising 5358 always leaves the pointer's plain clicks behind.
//
// Linking and breaking links need the link store, which the book does not
// have yet: the anchor takes its first entry and the second click ends the
// mode; the axe finds links but opens no menu on them.
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/pageview.h"
#include "alm32b/tools.h"
#include "book/shell/shell_private.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kCursorMagnet = 50, kCursorLinkStart = 52, kCursorLinkEnd = 53, kCursorAxe = 54;
constexpr uint32_t kCursorMixedMove = 140, kCursorMixedCopy = 160;
constexpr uint32_t kSoundMagnetDrop = 7, kSoundLinkStart = 8, kSoundLinkEnd = 9;
constexpr uint32_t kToolSet = FMF_CHECKED;      // a tool button's "current tool" flag
constexpr WPARAM kCancelEndsModes = 0x2;        // BE_CANCELMODE's wParam bit that ends a tool mode
constexpr uint32_t kLinkClickGoesOn = 0x100000; // an object that lets the anchor's first click go on
constexpr uint32_t kErrNothingSelected = PL_ERROR_NO_ENTRY;

bool Held(int key) { return GetKeyState(key) < 0; }

STATICEVENTDATA ButtonData(uint32_t button) {
    STATICEVENTDATA d{};
    d.word5 = button;
    return d;
}

// The object under the block's point that a selection click would take.
POBJECTTREE HitObject(PEVENTPARMBLOCK block, bool *failed = nullptr) {
    POINT pt{block->x, block->y};
    EVENTPARMBLOCK hit{};
    int32_t r = PumpRaiseObjectEvent(block->hwnd, PE_SELECTHITTEST, 0, 0, &pt, &hit);
    if (failed)
        *failed = r == PUMP_FAILED;
    return r == PUMP_FAILED ? nullptr : reinterpret_cast<POBJECTTREE>(hit.result);
}

MEMREC *StoredRecordOf(POBJECTTREE node) {
    auto *record = node ? reinterpret_cast<MEMREC *>(PumpObjectAttributes(node)->record) : nullptr;
    return record && RsIsRecordStored(record) ? record : nullptr;
}

bool SetCursorFrom(HINSTANCE module, uint32_t id) {
    HCURSOR cursor = AlmeronLoadCursor(module, id);
    if (!cursor)
        return false;
    SetCursor(cursor);
    return true;
}

// The handlers every mode other than the pointer keeps until 5358: its
// button's highlight and the cancel that returns to the pointer.
bool AddModeHandlers(HWND window, uint32_t button) {
    STATICEVENTDATA d = ButtonData(button);
    return PumpAddTransientEventEvent(window, BE_SETSTATEBUTTON, PUMP_POS_END, &d, Book_OnSetCurrentStateButton,
                                      nullptr, BE_ENDTOOLMODE) &&
           PumpAddTransientEventEvent(window, BE_CANCELMODE, PUMP_POS_END, nullptr, Book_OnPointerSelect, nullptr,
                                      BE_ENDTOOLMODE);
}

bool AddMouse(HWND window, UINT message, uint8_t position, PUMPEVENTPROC handler, const STATICEVENTDATA *d = nullptr) {
    return PumpAddTransientEventEvent(window, message, position, d, handler, nullptr, BE_ENDTOOLMODE) != 0;
}

// The magnet waiting for a press on an entry: the front handler takes a
// press on a selected object, the end one any object.
bool AddMagnetWait(HWND window, bool anyObject) {
    STATICEVENTDATA selectedOnly{}, any{};
    any.word4 = anyObject ? 1 : 0;
    return AddMouse(window, WM_LBUTTONDOWN, PUMP_POS_FRONT, Book_OnMagnetDrag, &selectedOnly) &&
           AddMouse(window, WM_LBUTTONDOWN, PUMP_POS_END, Book_OnMagnetDrag, &any) &&
           AddMouse(window, WM_MOUSEMOVE, PUMP_POS_END, Book_OnMouseMove_MagnetDrag) &&
           AddMouse(window, WM_LBUTTONDBLCLK, PUMP_POS_END, PumpFMStopChain) &&
           AddModeHandlers(window, BOOK_OBJ_MAGNETTOOL);
}

bool AddAnchorWait(HWND window) {
    return AddMouse(window, WM_LBUTTONDOWN, PUMP_POS_END, Link_OnAnchorStart) &&
           AddMouse(window, WM_MOUSEMOVE, PUMP_POS_END, Link_OnMouseMove_AnchorStart) &&
           AddModeHandlers(window, BOOK_OBJ_ANCHORTOOL);
}

// The one start record the anchor holds while it waits for its target.
MEMREC *&StartRecord() {
    static MEMREC *record = nullptr;
    return record;
}

} // namespace

int32_t CALLBACK Book_OnSetCurrentStateButton(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    POBJECTTREE group = PumpGetObjectFromID(window, BOOK_OBJ_TOOLS);
    POBJECTTREE button =
        group && data ? PumpGetChildObjectFromID(window, group, static_cast<uint32_t>(data->word5)) : nullptr;
    if (!button)
        return PUMP_CONTINUE;
    POBJECTDATA attributes = PumpObjectAttributes(button);
    bool set = (attributes->flags & kToolSet) != 0;
    if (block->wParam ? !set : set)
        return PUMP_CONTINUE;
    attributes->flags ^= kToolSet;
    return PumpObjectFastSelect(window, button, kToolSet) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Book_OnPointerSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (block->event == BE_CANCELMODE && !(block->wParam & kCancelEndsModes))
        return PUMP_CONTINUE;
    STATICEVENTDATA pointer = ButtonData(BOOK_OBJ_POINTERTOOL);
    if (!PumpRaiseObjectEvent(window, BE_SETSTATEBUTTON, 1, 0, nullptr, nullptr) ||
        !PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr) ||
        !PumpAddTransientEventEvent(window, BE_SETSTATEBUTTON, PUMP_POS_END, &pointer, Book_OnSetCurrentStateButton,
                                    nullptr, BE_ENDTOOLMODE) ||
        !PumpRaiseObjectEvent(window, BE_SETSTATEBUTTON, 0, 0, nullptr, nullptr))
        return PUMP_FAILED;
    // A drag of the magnet may have left the selection frozen.
    PumpThawObjectSelectStack(window, nullptr);
    PostMessageA(window, WM_MOUSEMOVE, 0, 0);
    return PUMP_CONTINUE;
}

// ---- Magnet -------------------------------------------------------------------------------

int32_t CALLBACK Book_OnMagnetSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr) || !AddMagnetWait(window, true))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnMouseMove_MagnetDrag(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (!HitObject(block))
        return PUMP_CONTINUE;
    return SetCursorFrom(g.hResources, kCursorMagnet) ? PUMP_HANDLED : PUMP_CONTINUE;
}

BOOL Book_SetMagnetDragCursor(PEVENTPARMBLOCK, PSTATICEVENTDATA drag) {
    bool copy = Held(VK_CONTROL);
    auto what = static_cast<int32_t>(drag->word4);
    auto *section = reinterpret_cast<PSECTIONINST>(drag->word5);
    HCURSOR cursor;
    if (what == 3) {
        cursor = AlmeronLoadCursor(g.hResources, copy ? kCursorMixedCopy : kCursorMixedMove);
    } else if ((what == 1 || what == 2) && section && section->type) {
        cursor = Book_SelectionCursor(section->type, what, copy);
    } else {
        return PlReportError(kErrNothingSelected, "magnet");
    }
    if (!cursor)
        return FALSE;
    SetCursor(cursor);
    return TRUE;
}

int32_t CALLBACK Book_OnMagnetDrag(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    POBJECTTREE node = HitObject(block);
    if (!node)
        return PUMP_CONTINUE;
    if ((!data || data->word4 == 0) && !(PumpObjectAttributes(node)->flags & OBJ_SELECTED))
        return PUMP_CONTINUE;
    if (!PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr))
        return PUMP_FAILED;
    PSELECTDATA first = PumpQueryObjectSelectFirst(window, nullptr);
    if (!first)
        return PUMP_CONTINUE;
    // The drag information: what is selected, and the first entry's section.
    int32_t what = Book_WhatIsSelected(window, nullptr);
    if (what < 0)
        return PUMP_FAILED;
    STATICEVENTDATA drag{};
    drag.word4 = static_cast<uintptr_t>(what);
    drag.word5 =
        reinterpret_cast<uintptr_t>(first->record ? Book_GetSectionFromRecord(window, first->record) : nullptr);
    if (!AddMouse(window, WM_LBUTTONDOWN, PUMP_POS_END, Book_OnMagnetDrop, &drag) ||
        !AddMouse(window, WM_MOUSEMOVE, PUMP_POS_END, Book_OnMouseMove_MagnetDrop, &drag) ||
        !AddMouse(window, WM_LBUTTONDBLCLK, PUMP_POS_END, PumpFMStopChain))
        return PUMP_FAILED;
    Book_SetMagnetDragCursor(block, &drag);
    if (!AddModeHandlers(window, BOOK_OBJ_MAGNETTOOL) || !PumpFreezeObjectSelectStack(window, nullptr))
        return PUMP_FAILED;
    return PUMP_HANDLED;
}

int32_t CALLBACK Book_OnMouseMove_MagnetDrop(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    POINT pt{block->x, block->y};
    EVENTPARMBLOCK query{};
    if (!PumpRaiseObjectEvent(window, PE_QUERYDROP, 0, 0, &pt, &query))
        return PUMP_FAILED;
    auto target = reinterpret_cast<POBJECTTREE>(query.result);
    POBJECTTREE over = PumpMouseInSelectedObject(window, pt.x, pt.y);
    bool onTarget = target && PumpObjectAttributes(target)->dwClass != BOOK_CLASS_TAB;
    bool onSelection = !target && over && over != reinterpret_cast<POBJECTTREE>(-1);
    if (!onTarget && !onSelection)
        return PUMP_CONTINUE;
    Book_SetMagnetDragCursor(block, data);
    return PUMP_HANDLED;
}

int32_t CALLBACK Book_OnMagnetDrop(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    POINT pt{block->x, block->y};
    POBJECTTREE over = PumpMouseInSelectedObject(window, pt.x, pt.y);
    if (!over || over == reinterpret_cast<POBJECTTREE>(-1)) {
        EVENTPARMBLOCK query{};
        if (!PumpRaiseObjectEvent(window, PE_QUERYDROP, 0, 0, &pt, &query))
            return PUMP_FAILED;
        auto target = reinterpret_cast<POBJECTTREE>(query.result);
        if (!target || PumpObjectAttributes(target)->dwClass == BOOK_CLASS_TAB)
            return PUMP_CONTINUE; // a tab takes the drop through its own handlers
        bool copy = Held(VK_CONTROL);
        EVENTPARMBLOCK drop{};
        drop.x = pt.x;
        drop.y = pt.y;
        if (!PumpPerformObjectEvent(window, PE_DROP, 0, 0, target, &drop)) {
            PumpThawObjectSelectStack(window, nullptr);
            return PUMP_FAILED;
        }
        Bookmgr_PlaySound(window, kSoundMagnetDrop, FALSE);
        PumpThawObjectSelectStack(window, nullptr);
        if (!copy) {
            // A move ends the tool.
            PumpRaiseObjectEvent(window, BE_CANCELMODE, kCancelEndsModes, 0, nullptr, nullptr);
            return PUMP_HANDLED;
        }
    }
    // A copy, or a press on the selection itself: the magnet waits for the
    // next drag.
    PumpThawObjectSelectStack(window, nullptr);
    if (!PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr) || !AddMagnetWait(window, false))
        return PUMP_FAILED;
    SetCursorFrom(g.hResources, kCursorMagnet);
    return PUMP_HANDLED;
}

// ---- Anchor ---------------------------------------------------------------------------------

int32_t CALLBACK Book_OnAnchorSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr) || !AddAnchorWait(window))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

namespace {
int32_t AnchorMove(PEVENTPARMBLOCK block, uint32_t cursor) {
    if (!StoredRecordOf(HitObject(block)))
        return PUMP_CONTINUE;
    return SetCursorFrom(g.hResources, cursor) ? PUMP_HANDLED : PUMP_CONTINUE;
}
} // namespace

int32_t CALLBACK Link_OnMouseMove_AnchorStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return AnchorMove(block, kCursorLinkStart);
}
int32_t CALLBACK Link_OnMouseMove_AnchorStop(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return AnchorMove(block, kCursorLinkEnd);
}

int32_t CALLBACK Link_OnAnchorStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    POBJECTTREE node = HitObject(block);
    MEMREC *record = StoredRecordOf(node);
    if (!record)
        return PUMP_CONTINUE;
    if (!PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr) ||
        !AddMouse(window, WM_LBUTTONDOWN, PUMP_POS_END, Link_OnAnchorStop) ||
        !AddMouse(window, WM_MOUSEMOVE, PUMP_POS_END, Link_OnMouseMove_AnchorStop) ||
        !AddModeHandlers(window, BOOK_OBJ_ANCHORTOOL))
        return PUMP_FAILED;
    Book_CloseStartLink(block, nullptr);
    if (!RsAddRecordRef(record))
        return PUMP_FAILED;
    StartRecord() = record;
    if (!PumpAddTransientEventEvent(window, BE_ENDTOOLMODE, PUMP_POS_END, nullptr, Book_CloseStartLink, nullptr,
                                    BE_ENDTOOLMODE)) {
        Book_CloseStartLink(block, nullptr);
        return PUMP_FAILED;
    }
    SetCursorFrom(g.hResources, kCursorLinkEnd);
    if (PumpObjectAttributes(node)->flags & kLinkClickGoesOn)
        return PUMP_HANDLED;
    Bookmgr_PlaySound(window, kSoundLinkStart, FALSE);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Link_OnAnchorStop(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    MEMREC *target = StoredRecordOf(HitObject(block));
    MEMREC *start = StartRecord();
    if (!target || !start)
        return PUMP_CONTINUE;
    if (PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) == PUMP_FAILED ||
        !Link_MakeLink(window, start, target))
        return PUMP_FAILED;
    bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT);
    if (ctrl && !shift) {
        // Start over: the next click picks a new start entry.
        if (!PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr) ||
            !PumpFocusRecord(window, nullptr) || !PumpObjectSelectFlush(window, nullptr) || !AddAnchorWait(window))
            return PUMP_FAILED;
        SetCursorFrom(g.hResources, kCursorLinkStart);
    } else if (!ctrl) {
        if (!PumpRaiseObjectEvent(window, BE_CANCELMODE, kCancelEndsModes, 0, nullptr, nullptr))
            return PUMP_FAILED;
    } // Ctrl and Shift: the same start entry links further targets.
    Bookmgr_PlaySound(window, kSoundLinkEnd, FALSE);
    return PUMP_HANDLED;
}

int32_t CALLBACK Book_CloseStartLink(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    MEMREC *&record = StartRecord();
    if (record)
        RsReleaseRecord(record, 0);
    record = nullptr;
    return PUMP_CONTINUE;
}

MEMREC *Book_GetStartLinkRecord() { return StartRecord(); }

// ---- Axe ------------------------------------------------------------------------------------

int32_t CALLBACK Book_OnAxeSelect(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr) ||
        !AddMouse(window, WM_LBUTTONDOWN, PUMP_POS_END, Link_OnAxeMouseDown) ||
        !AddMouse(window, WM_MOUSEMOVE, PUMP_POS_END, Link_OnAxeMouseMove) ||
        !AddModeHandlers(window, BOOK_OBJ_AXETOOL))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

namespace {
// The link object under the block's point (event 5371), or null.
POBJECTTREE LinkAt(PEVENTPARMBLOCK block, bool *failed) {
    POINT pt{block->x, block->y};
    EVENTPARMBLOCK hit{};
    int32_t r = PumpRaiseObjectEvent(block->hwnd, BE_AXEHITTEST, 0, 0, &pt, &hit);
    *failed = r == PUMP_FAILED;
    return *failed ? nullptr : reinterpret_cast<POBJECTTREE>(hit.result);
}
} // namespace

int32_t CALLBACK Link_OnAxeMouseMove(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    bool failed = false;
    if (!LinkAt(block, &failed))
        return failed ? PUMP_FAILED : PUMP_CONTINUE;
    return SetCursorFrom(g.hResources, kCursorAxe) ? PUMP_HANDLED : PUMP_CONTINUE;
}

int32_t CALLBACK Link_OnAxeMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    bool failed = false;
    POBJECTTREE link = LinkAt(block, &failed);
    if (!link)
        return failed ? PUMP_FAILED : PUMP_CONTINUE;
    return Link_BuildMenu(block, link, PumpObjectAttributes(link), 0) == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
}

// ---- Registration ---------------------------------------------------------------------------

BOOL Book_AddToolModeHandlers(HWND window) {
    static const struct {
        UINT command;
        PUMPEVENTPROC handler;
    } kTools[] = {
        {BOOK_OBJ_POINTERTOOL, Book_OnPointerSelect},
        {BOOK_OBJ_MAGNETTOOL, Book_OnMagnetSelect},
        {BOOK_OBJ_ANCHORTOOL, Book_OnAnchorSelect},
        {BOOK_OBJ_AXETOOL, Book_OnAxeSelect},
    };
    for (const auto &t : kTools)
        if (!PumpAddEventTransientCommandEvent(window, t.command, PUMP_POS_END, nullptr, t.handler, nullptr,
                                               BE_FILECLOSED))
            return FALSE;
    return TRUE;
}
