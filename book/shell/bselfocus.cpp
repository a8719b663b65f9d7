// What the book does when the selection or the focus on its pages changes:
// the commands that act on the selection (until 5356) and on the focused
// entry (until 5373), and the menu bar's entry menu; speed dial.
#include "alm32b/clipboard.h"
#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/menus.h"
#include "alm32b/pageview.h"
#include "alm32b/tools.h"
#include "alm32b/turn.h"
#include "book/shell/rmenu_private.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kCmdCut = 2002, kCmdCopy = 2003, kCmdClear = 2005, kCmdCopySpecial = 2006, kCmdFold = 3002;
constexpr UINT kStrFoldAlways = 25400, kStrFoldPage = 25401;
constexpr uint32_t kEditNameKind = 1;
constexpr int kObjectMenuPosition = 6;

bool Editable(MEMREC *record) {
    MEMTABLE *table = record && RsIsRecordStored(record) ? RsGetRecordTable(record) : nullptr;
    return table && RsGetTableAccess(table) >= BOOK_LEVEL_EDIT;
}

bool AddCommand(HWND window, UINT command, uint8_t position, PUMPEVENTPROC handler, uint32_t end,
                const STATICEVENTDATA *data = nullptr) {
    return PumpAddEventTransientCommandEvent(window, command, position, data, handler, nullptr, end) != 0;
}

// The pop-up at position 6 of the menu bar emptied.
HMENU EmptyObjectMenu(HWND window) {
    HMENU bar = GetMenu(window);
    HMENU popup = bar ? GetSubMenu(bar, kObjectMenuPosition) : HMENU();
    if (popup)
        while (GetMenuItemCount(popup) > 0 && DeleteMenu(popup, 0, MF_BYPOSITION)) {
        }
    return popup;
}

// The entry items of the object menu, for record (focused or blank).
bool FillObjectMenu(HWND window, HMENU popup, PSECTIONINST section, MEMREC *record) {
    RIGHTMOUSEMENU d{popup, BOOK_OBJECTMENU_FIRSTID, BE_ENDFOCUSCHANGE};
    if (!Book_AppendStandardRightMouseRecordMenu(window, &d))
        return false;
    OBJECTMENUREQUEST request{&d, section, record};
    EVENTPARMBLOCK asked{};
    if (!PumpRaiseObjectEvent(window, BE_CONSTRUCTOBJECTMENU, 0, reinterpret_cast<LPARAM>(&request), nullptr, &asked))
        return false;
    if (!asked.result && !rmenu::Separator(&d))
        return false;
    return Book_AppendConfidentialRightMouseRecordMenu(window, &d) != 0;
}

// The fold-page item for the focused object: its string, kind and whether
// one applies.
bool FoldItem(HWND window, PBOOKINST inst, POBJECTTREE focus) {
    if (!inst->fCanFoldLeft && !inst->fCanFoldRight)
        return true;
    uint32_t kind = 0;
    UINT text = kStrFoldAlways;
    if (!inst->fCanFoldLeft || !inst->fCanFoldRight) {
        text = kStrFoldPage;
        kind = 0;
        for (POBJECTTREE o = focus; o && !kind; o = PumpGetObjectParent(window, o)) {
            uint32_t id = PumpObjectAttributes(o)->id;
            if (id == BOOK_OBJ_LEFTPAGE && inst->fCanFoldLeft)
                kind = 1;
            else if (id == BOOK_OBJ_RIGHTPAGE && inst->fCanFoldRight)
                kind = 2;
        }
        if (!kind)
            return true;
    }
    LPSTR s = BookLoadString(g.hResources, text);
    if (!s)
        return false;
    bool ok = true;
    if (inst->fMenuBar) {
        ModifyMenuA(GetMenu(window), kCmdFold, MF_BYCOMMAND | MF_STRING, kCmdFold, s);
        STATICEVENTDATA data{};
        data.word4 = kind;
        ok = AddCommand(window, kCmdFold, PUMP_POS_FRONT, Book_OnFoldPage, BE_ENDFOCUSCHANGE, &data);
    }
    BookFreeString(s);
    return ok;
}

} // namespace

int32_t CALLBACK Clipbrd_OnSelectionClear(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PlBeginWait();
    int32_t r = PumpRaiseObjectEvent(block->hwnd, BE_DELETESELECTION, 0, block->result, nullptr, nullptr);
    PlEndWait();
    return r ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK Book_OnSelChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!PumpRaiseObjectEvent(window, BE_ENDSELCHANGE, 0, 0, nullptr, nullptr))
        return PUMP_FAILED;
    PSELECTENTRY cursor = nullptr;
    PSELECTDATA first = PumpQueryObjectSelectFirstEx(window, nullptr, &cursor);
    if (!first)
        return PUMP_CONTINUE;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    bool ok = true;
    if (first->record && RsIsRecordStored(first->record)) {
        // Cut copies and then deletes; Clear deletes.
        if (Editable(first->record))
            ok = AddCommand(window, kCmdCut, PUMP_POS_END, Clipbrd_OnSelectionCopy, BE_ENDSELCHANGE) &&
                 AddCommand(window, kCmdCut, PUMP_POS_END, Clipbrd_OnSelectionClear, BE_ENDSELCHANGE) &&
                 AddCommand(window, kCmdClear, PUMP_POS_END, Clipbrd_OnSelectionClear, BE_ENDSELCHANGE) &&
                 // Edit > Delete and the Del key (the item's command is the event's number).
                 AddCommand(window, BE_DELETESELECTION, PUMP_POS_END, Clipbrd_OnSelectionClear, BE_ENDSELCHANGE);
        ok = ok && AddCommand(window, kCmdCopy, PUMP_POS_END, Clipbrd_OnSelectionCopy, BE_ENDSELCHANGE) &&
             AddCommand(window, kCmdCopySpecial, PUMP_POS_END, ShowCopySpecialDialogBox, BE_ENDSELCHANGE);
        // Two or more entries that may be changed can be linked.
        PSELECTDATA second = ok ? PumpQueryObjectSelectNextEx(window, nullptr, &cursor) : nullptr;
        if (second && Editable(first->record) && Editable(second->record))
            ok = AddCommand(window, BOOK_CMD_LINKSELECTION, PUMP_POS_END, Book_OnAlmerindLinks, BE_ENDSELCHANGE);
    }
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

BOOL Book_BuildEmptyObjectMenu(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->fMenuBar || !inst->fObjectMenu)
        return TRUE;
    HMENU popup = EmptyObjectMenu(window);
    PSECTIONINST section = Book_GetCurrentSection(window);
    if (!popup || !section || !section->mainTable || section->mainTable == RS_FAILED_TABLE)
        return TRUE;
    MEMREC *blank = RsNewRecord(section->mainTable);
    if (!blank || blank == RS_FAILED_RECORD)
        return FALSE;
    bool ok = FillObjectMenu(window, popup, section, blank);
    RsReleaseRecord(blank, 0);
    return ok;
}

int32_t CALLBACK Book_OnPurgeObjectMenu(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (HMENU bar = GetMenu(block->hwnd))
        DeleteMenu(bar, kObjectMenuPosition, MF_BYPOSITION);
    DrawMenuBar(block->hwnd);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnFocusChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !PumpRaiseObjectEvent(window, BE_ENDFOCUSCHANGE, 0, 0, nullptr, nullptr))
        return PUMP_FAILED;
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    POBJECTTREE object = focus ? focus->object : nullptr;
    MEMREC *record = focus ? focus->record : nullptr;
    if (!object || !record) {
        if (!Book_AlterObjectMenuForSection(window, inst, Book_GetCurrentSection(window), nullptr) ||
            !Book_BuildEmptyObjectMenu(window))
            return PUMP_FAILED;
        if (!object)
            return PUMP_CONTINUE;
    }
    if (!FoldItem(window, inst, object))
        return PUMP_FAILED;
    if (!record)
        return PUMP_CONTINUE;
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    if (!section)
        return PUMP_FAILED;
    LPSTR editName = BookGetSectionString(window, section, kEditNameKind);
    if (!editName)
        return PUMP_CONTINUE;
    bool ok = true;
    if (inst->fMenuBar) {
        ModifyMenuA(GetMenu(window), BOOK_CMD_EDITENTRY, MF_BYCOMMAND | MF_STRING | MF_GRAYED, BOOK_CMD_EDITENTRY,
                    editName);
        if (Editable(record))
            ok = AddCommand(window, BOOK_CMD_EDITENTRY, PUMP_POS_END, Book_OnEditEdit, BE_ENDFOCUSCHANGE);
        ok = ok && Book_AlterObjectMenuForSection(window, inst, section, nullptr);
        if (ok && inst->fObjectMenu) {
            HMENU popup = EmptyObjectMenu(window);
            ok = popup && FillObjectMenu(window, popup, section, record);
        }
    }
    LocalFree(LocalHandle(editName));
    // An entry with links lists them in the Links dialog.
    if (ok && RsHasLinks(record, RS_LINK_ENTRY))
        ok = AddCommand(window, BOOK_CMD_LINKS, PUMP_POS_END, ShowLinksDialogBox, BE_ENDFOCUSCHANGE);
    // A stored entry that may be changed takes new file and internet links.
    if (ok && Editable(record))
        ok = AddCommand(window, BOOK_CMD_FILELINK, PUMP_POS_END, ShowFileLinkDialogBox, BE_ENDFOCUSCHANGE) &&
             AddCommand(window, BOOK_CMD_INTERNETLINK, PUMP_POS_END, ShowInternetLinkDialogBox, BE_ENDFOCUSCHANGE);
    if (ok && Book_CanSpeedDial(record))
        ok = AddCommand(window, BOOK_CMD_SPEEDDIAL, PUMP_POS_END, Book_SpeedDial, BE_ENDFOCUSCHANGE);
    // The links dialog comes with its own part of the book.
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

// Speed dial (Book_CanSpeedDial, Book_SpeedDial) is in bdialcall.cpp.

int32_t CALLBACK Book_OnAlternateLinkDescription(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *d = reinterpret_cast<PDESCRIBEREQUEST>(block->lParam);
    if (!d || d->kind != DESCRIBE_LINK || !d->record)
        return PUMP_CONTINUE;
    uint32_t field = RsFindField(RsGetRecordTable(d->record), "Alternate Link Description");
    if (!field) {
        PlClearError();
        return PUMP_CONTINUE;
    }
    const char *text = static_cast<const char *>(RsGetField(d->record, field));
    if (!text)
        return PUMP_FAILED;
    if (!*text)
        return PUMP_CONTINUE;
    if (d->buffer && d->size)
        PlFormatText(d->buffer, d->size, "%s", text);
    return PUMP_HANDLED;
}

int32_t CALLBACK Book_OnGetObjectDescription(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    constexpr uint32_t kTypeCostRates = 0xfefffff3u, kTypeCostCodes = 0xfefffff4u, kTypeNamed = 0xfeffffedu;
    constexpr UINT kStrCostRate = 40012, kStrCostCode = 40011;
    constexpr size_t kTableNameSize = 128;
    auto *d = reinterpret_cast<PDESCRIBEREQUEST>(block->lParam);
    if (!d || !d->buffer || !d->size)
        return PUMP_CONTINUE;
    if (d->kind != DESCRIBE_OBJECT && d->kind != DESCRIBE_LINK) {
        d->buffer[0] = '\0';
        return PUMP_CONTINUE;
    }
    MEMTABLE *table = d->record ? RsGetRecordTable(d->record) : nullptr;
    if (!table)
        return PUMP_CONTINUE;
    uint32_t type = RsGetTableType(table);
    const char *second = static_cast<const char *>(RsGetField(d->record, 2));
    if (type == kTypeCostRates || type == kTypeCostCodes) {
        LPSTR prefix = BookLoadString(g.hResources, type == kTypeCostRates ? kStrCostRate : kStrCostCode);
        if (!prefix)
            return PUMP_FAILED;
        PlFormatText(d->buffer, d->size, "%s : %s", prefix, second ? second : "");
        BookFreeString(prefix);
    } else if (type == kTypeNamed) {
        PlFormatText(d->buffer, d->size, "%s", second ? second : "");
    } else {
        char name[kTableNameSize];
        if (RsGetTableName(table, name, sizeof name) < 0)
            return PUMP_FAILED;
        PlFormatText(d->buffer, d->size, "%s:%lu", name, static_cast<unsigned long>(RsGetRecordNumber(d->record)));
    }
    return PUMP_CONTINUE;
}

BOOL Book_AddSelectionHandlers(HWND window) {
    return PumpAddTransientEventEvent(window, PE_SELCHANGED, PUMP_POS_END, nullptr, Book_OnSelChange, nullptr,
                                      BE_FILECLOSED) &&
           PumpAddTransientEventEvent(window, PE_FOCUSCHANGED, PUMP_POS_END, nullptr, Book_OnFocusChange, nullptr,
                                      BE_FILECLOSED) &&
           PumpAddTransientEventEvent(window, BE_GETOBJECTDESCRIPTION, PUMP_POS_FRONT, nullptr,
                                      Book_OnAlternateLinkDescription, nullptr, BE_FILECLOSED) &&
           PumpAddTransientEventEvent(window, BE_GETOBJECTDESCRIPTION, PUMP_POS_END, nullptr,
                                      Book_OnGetObjectDescription, nullptr, BE_FILECLOSED) &&
           Book_AddToolModeHandlers(window);
}
