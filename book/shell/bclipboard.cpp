// Entries on the system clipboard: Copy (and Cut's first half) puts the
// selected entries, from the last selected to the first, on the clipboard
// in the book's private format, plain text and, for address entries only,
// vCard (rendered in bcliprender.cpp); Paste
// reads the private format back (checked whole before any record is made)
// and stores the entries through the current section; the Paste command
// follows the clipboard's contents (the book window is a clipboard viewer).
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/clipboard.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/section.h"
#include "alm32b/tables.h"
#include "book/pageview/pageview_hooks.h"
#include "book/shell/clipblock.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrFailedClip = 1, kErrNoMemoryClip = 3, kErrClipboard = 17, kErrEmptyClip = 5;
constexpr UINT kCmdPaste = 2004;
constexpr uint32_t kIconDisabled = 0x400;

int32_t RaiseClip(HWND window, uint32_t event, WPARAM wParam = 0, LPARAM lParam = 0) {
    return PumpRaiseObjectEvent(window, event, wParam, lParam, nullptr, nullptr);
}

UINT Format(int index) { return g.clipboardFormats[index]; }

// The section a paste goes to: the right page's, else the left page's.
PSECTIONINST PasteTarget(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return nullptr;
    for (PSECTIONINST s : {inst->pRightSection, inst->pLeftSection})
        if (s && !s->fDivider && s->mainTable && s->mainTable != RS_FAILED_TABLE)
            return s;
    return nullptr;
}

// A record made from serialised bytes: read against the table of the
// block's type first, then against each section's table.
MEMREC *RecordFrom(HWND window, uint32_t type, const uint8_t *bytes, uint32_t size) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return nullptr;
    for (int pass = 0; pass < 2; ++pass)
        for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
            MEMTABLE *t = s->mainTable;
            if (s->fDivider || !t || t == RS_FAILED_TABLE || (pass == 0) != (RsGetTableType(t) == type))
                continue;
            if (MEMREC *r = RsDeserializeRecord(t, bytes, size))
                return r;
            PlClearError();
        }
    return nullptr;
}

void FreeContext(PASTECONTEXT *context) {
    for (auto &group : context->groups)
        for (MEMREC *r : group)
            if (r)
                RsReleaseRecord(r, 0);
    context->groups.clear();
}

} // namespace

std::vector<MEMREC *> ShellSelectionFromLast(HWND window) {
    std::vector<MEMREC *> records;
    PSELECTENTRY cursor = nullptr;
    for (PSELECTDATA e = PumpQueryObjectSelectLastEx(window, nullptr, &cursor); e;
         e = PumpQueryObjectSelectPrevEx(window, nullptr, &cursor))
        if (e->record && RsAddRecordRef(e->record))
            records.push_back(e->record);
    return records;
}

void ShellReleaseRecords(std::vector<MEMREC *> &records) {
    for (MEMREC *r : records)
        RsReleaseRecord(r, 0);
    records.clear();
}

int32_t CALLBACK Clipbrd_OnSelectionCopy(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    std::vector<MEMREC *> records = ShellSelectionFromLast(window);
    if (records.empty())
        return PUMP_CONTINUE;
    // A repeating entry asks which occurrences go; cancelled, nothing is
    // copied (and a Cut deletes nothing).
    if (const int32_t asked = PageAskRepeats(window, true); asked != PUMP_CONTINUE) {
        ShellReleaseRecords(records);
        return asked == PUMP_HANDLED ? PUMP_HANDLED : PUMP_FAILED;
    }
    uint32_t firstType = 0;
    int32_t kind = Book_WhatIsSelected(window, &firstType);
    uint32_t type = RsGetTableType(RsGetRecordTable(records.front()));
    if (!OpenClipboard(window)) {
        ShellReleaseRecords(records);
        return PlReportError(kErrClipboard);
    }
    bool ok = block->result || EmptyClipboard() || (PlReportError(kErrEmptyClip) && false);
    uintptr_t parameter = data ? data->word5 : 0;
    ok = ok && ShellAnnounceSelection(window, records, type, static_cast<uint32_t>(kind), parameter);
    CloseClipboard();
    ShellReleaseRecords(records);
    // Every format is rendered now, while the entries are as they were copied.
    ok = ok && PumpRaiseObjectEvent(window, WM_RENDERALLFORMATS, 0, 0, nullptr, nullptr) != PUMP_FAILED;
    if (!ok)
        return PUMP_FAILED;
    // The clipboard holds entries now: Paste follows at once (the viewer
    // chain may have been told while the clipboard was still being filled).
    Clip_SetClipboardHandlers(window, TRUE);
    block->result = 1; // a Cut's delete that follows knows the copy ran
    return PUMP_CONTINUE;
}

BOOL Clip_SetClipboardHandlers(HWND window, BOOL icon) {
    POBJECTTREE tool = icon ? PumpGetObjectFromID(window, BOOK_OBJ_CLIPBOARDTOOL) : nullptr;
    if (icon && !tool)
        return TRUE;
    if (RaiseClip(window, BE_ENDCLIPBOARDHANDLERS) == PUMP_FAILED)
        return FALSE;
    bool any = CountClipboardFormats() > 0;
    if (tool) {
        POBJECTDATA d = PumpObjectAttributes(tool);
        d->flags = any ? d->flags & ~kIconDisabled : d->flags | kIconDisabled;
    }
    PSECTIONINST target = any ? PasteTarget(window) : nullptr;
    BOOL allowed = FALSE;
    bool ok = true;
    if (target && RsGetTableAccess(target->mainTable) >= BOOK_LEVEL_EDIT) {
        if (IsClipboardFormatAvailable(Format(BOOK_CF_PRIVATE))) {
            allowed = TRUE;
            ok = PumpAddTransientEventEvent(window, BE_DECIPHERCLIPBOARD, PUMP_POS_FRONT, nullptr,
                                            Clipbrd_OnDecipherPyrrowFormat, nullptr, BE_ENDCLIPBOARDHANDLERS);
        } else {
            ok = RaiseClip(window, BE_CANPASTE, 0, reinterpret_cast<LPARAM>(&allowed)) != PUMP_FAILED;
        }
        if (ok && allowed)
            ok = PumpAddEventTransientCommandEvent(window, kCmdPaste, PUMP_POS_END, nullptr, Clipbrd_OnSelectionPaste,
                                                   nullptr, BE_ENDCLIPBOARDHANDLERS);
    }
    if (tool)
        PumpInvalidateObject(window, tool);
    return ok;
}

int32_t CALLBACK Book_OnDrawClipboard(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (inst && inst->hwndNextViewer && IsWindow(inst->hwndNextViewer))
        SendMessageA(inst->hwndNextViewer, WM_DRAWCLIPBOARD, block->wParam, block->lParam);
    Clip_SetClipboardHandlers(window, TRUE);
    block->result = 0;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Clip_OnTurnComplete(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return Clip_SetClipboardHandlers(block->hwnd, FALSE) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Clipbrd_OnSelectionPaste(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!OpenClipboard(window))
        return PlReportError(kErrClipboard);
    PlBeginWait();
    PASTECONTEXT context;
    bool ok = RaiseClip(window, BE_BEGINPASTE) != PUMP_FAILED && RaiseClip(window, BE_FLUSHUNDO) != PUMP_FAILED &&
              RaiseClip(window, BE_DECIPHERCLIPBOARD, 0, reinterpret_cast<LPARAM>(&context)) != PUMP_FAILED;
    // Records are pasted group by group in order; each node's record is
    // released once its paste is done (a paste may put another there).
    for (auto &group : context.groups) {
        for (MEMREC *&r : group) {
            if (!ok)
                break;
            PASTENODE node{nullptr, nullptr, r};
            ok = RaiseClip(window, BE_PASTERECORD, 0, reinterpret_cast<LPARAM>(&node)) != PUMP_FAILED;
            r = node.record;
        }
    }
    FreeContext(&context);
    ok = RaiseClip(window, BE_ENDPASTE) != PUMP_FAILED && ok;
    CloseClipboard();
    PlEndWait();
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK Clipbrd_OnDecipherPyrrowFormat(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    auto *context = reinterpret_cast<PASTECONTEXT *>(block->lParam);
    HANDLE data = context ? GetClipboardData(Format(BOOK_CF_PRIVATE)) : HANDLE();
    HGLOBAL memory = HGLOBAL::FromValue(data.Value());
    const auto *bytes = data ? static_cast<const uint8_t *>(GlobalLock(memory)) : nullptr;
    if (!bytes)
        return PlReportError(kErrFailedClip);
    std::vector<std::vector<MEMREC *>> groups;
    clipblock::Parsed parsed;
    bool ok = clipblock::Parse(bytes, GlobalSize(memory), &parsed);
    for (size_t i = 0; ok && i < parsed.items.size(); ++i) {
        const clipblock::Item &item = parsed.items[i];
        MEMREC *r = RecordFrom(window, parsed.tableType, bytes + item.offset, item.size);
        ok = r != nullptr;
        if (ok) {
            if (item.startsGroup)
                groups.emplace_back();
            groups.back().push_back(r);
        }
    }
    GlobalUnlock(memory);
    if (!ok) { // nothing of a block that is not sound is pasted
        PASTECONTEXT made;
        made.groups = std::move(groups);
        FreeContext(&made);
        return PlReportError(kErrFailedClip);
    }
    for (auto &group : groups)
        context->groups.push_back(std::move(group));
    return PUMP_HANDLED;
}

int32_t CALLBACK Clipbrd_OnPasteRecord(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *node = reinterpret_cast<PASTENODE *>(block->lParam);
    auto *target = data && data->word5 ? reinterpret_cast<PSECTIONINST>(data->word5) : PasteTarget(window);
    if (!node || !node->record || !target)
        return PUMP_CONTINUE;
    CONVERTREQUEST convert{};
    convert.target = target;
    convert.record = node->record;
    if (!Book_ConvertRecordToTable(window, &convert))
        return PUMP_FAILED;
    RECORDADDREQUEST add{};
    add.record = convert.converted;
    add.converted[0] = convert.results[0];
    add.converted[1] = convert.results[1];
    add.focused = 1;
    if (RaiseClip(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add)) == PUMP_FAILED) {
        RsReleaseRecord(convert.converted, 0);
        return PUMP_FAILED;
    }
    RsReleaseRecord(node->record, 0);
    node->record = convert.converted;
    // The open pages it shows through into are built again.
    return ShowThru_CheckRecordChange(window, convert.converted) ? PUMP_HANDLED : PUMP_FAILED;
}

BOOL Clip_AddHandlers(HWND window) {
    return PumpAddEventEvent(window, WM_DRAWCLIPBOARD, PUMP_POS_END, nullptr, Book_OnDrawClipboard, nullptr) &&
           PumpAddEventEvent(window, BE_PASTERECORD, PUMP_POS_END, nullptr, Clipbrd_OnPasteRecord, nullptr) &&
           PumpAddEventEvent(window, BE_TURNCOMPLETE, PUMP_POS_END, nullptr, Clip_OnTurnComplete, nullptr) &&
           PumpAddEventEvent(window, WM_INITMENU, PUMP_POS_END, nullptr, Clipbrd_OnWM_INITMENU, nullptr) &&
           PumpAddEventEvent(window, WM_SETFOCUS, PUMP_POS_END, nullptr, Clipbrd_OnWM_SETFOCUS, nullptr);
}
