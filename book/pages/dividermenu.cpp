// The dividers' menu items: every menu construction (event 5385, wParam
// counting the dividers in section order) gives each divider an item in the
// Create submenu (a new entry in its section, "Name...") and in the Turn-to
// submenu (turn to its section); the first nine get items, the tenth a More
// item, later ones none. Event 5386 ends the registrations and their
// clean-ups take the items out again, leaving a greyed submenu with a
// placeholder separator when it is empty. The link services built around
// dividers are here too.
#include "alm32b/commands.h"
#include "alm32b/covers.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "book/pages/pages_private.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/menu.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrMenu = 5, kErrFailed = 1;
constexpr int32_t kMenuItems = 9;
constexpr UINT kStrMore = 25551;
constexpr UINT kCommandGreyedCreate = 5389; // the Create item's handler when its section cannot take entries
constexpr uint32_t kTurnMenu = 8;
constexpr size_t kNameSize = 256;

PSECTIONINST ContextSection(PSTATICEVENTDATA data) { return reinterpret_cast<PSECTIONINST>(data->word5); }
PDIVIDERDATA Data(PSECTIONINST s) { return s ? static_cast<PDIVIDERDATA>(s->typeData) : nullptr; }

struct Place {
    int bar, item;
};
constexpr Place kCreate = {DIVIDER_MENU_CREATE_BAR, DIVIDER_MENU_CREATE_ITEM};
constexpr Place kTurnTo = {DIVIDER_MENU_TURNTO_BAR, DIVIDER_MENU_TURNTO_ITEM};

// The submenu at place (its bar entry's menu in barMenu); null with error 5.
HMENU Submenu(HWND window, const Place &place, HMENU *barMenu) {
    HMENU menu = GetMenu(window);
    if (!menu)
        return PlReportError(kErrMenu, "menu"), HMENU();
    *barMenu = GetSubMenu(menu, place.bar);
    HMENU sub = *barMenu ? GetSubMenu(*barMenu, place.item) : HMENU();
    if (!sub)
        PlReportError(kErrMenu, "submenu");
    return sub;
}

// Opens a submenu for items: a greyed entry loses its placeholder.
HMENU OpenSubmenu(HWND window, const Place &place) {
    HMENU bar{};
    HMENU sub = Submenu(window, place, &bar);
    if (sub && (GetMenuState(bar, static_cast<UINT>(place.item), MF_BYPOSITION) & MF_GRAYED)) {
        EnableMenuItem(bar, static_cast<UINT>(place.item), MF_BYPOSITION | MF_ENABLED);
        DeleteMenu(sub, 0, MF_BYPOSITION);
    }
    return sub;
}

// Takes a command's item out; an emptied submenu gets its placeholder back
// and its entry is greyed.
BOOL RemoveItem(HWND window, const Place &place, UINT command) {
    HMENU bar{};
    HMENU sub = Submenu(window, place, &bar);
    if (!sub)
        return FALSE;
    DeleteMenu(sub, command, MF_BYCOMMAND);
    if (GetMenuItemCount(sub) == 0) {
        AppendMenuA(sub, MF_SEPARATOR, 0, nullptr);
        EnableMenuItem(bar, static_cast<UINT>(place.item), MF_BYPOSITION | MF_GRAYED);
    }
    return TRUE;
}

BOOL CALLBACK OnRemoveEditMenuItem(HWND window, PSTATICEVENTDATA data) {
    PDIVIDERDATA d = Data(ContextSection(data));
    return d ? RemoveItem(window, kCreate, d->createCommand) : TRUE;
}
BOOL CALLBACK OnRemoveSectionMenuItem(HWND window, PSTATICEVENTDATA data) {
    PDIVIDERDATA d = Data(ContextSection(data));
    return d ? RemoveItem(window, kTurnTo, d->turnToCommand) : TRUE;
}
BOOL CALLBACK OnRemoveMoreCreateEntrySection(HWND window, PSTATICEVENTDATA) {
    return RemoveItem(window, kCreate, DIVIDER_CMD_MORECREATE);
}
BOOL CALLBACK OnRemoveMoreTurnToSection(HWND window, PSTATICEVENTDATA) {
    return RemoveItem(window, kTurnTo, DIVIDER_CMD_MORETURNTO);
}

// A divided section that can take new entries: its table's file has a level
// of 3 or more.
bool TakesEntries(PSECTIONINST s) {
    if (!s || !s->mainTable || s->mainTable == RS_FAILED_TABLE)
        return false;
    MEMFILE *file = RsGetTableFile(s->mainTable);
    return file && file != RS_FAILED_FILE && (RsGetFileLevel(file) & 0xff) >= BOOK_LEVEL_EDIT;
}

bool Register(HWND window, UINT command, const STATICEVENTDATA *context, PUMPEVENTPROC handler,
              PUMPCLEANUPPROC cleanup) {
    return PumpAddEventTransientCommandEvent(window, command, PUMP_POS_END, context, handler, cleanup,
                                             BE_ENDDIVIDERMENUS) != 0;
}

// One submenu's item (or the More item) of the divider number n.
bool AddItem(HWND window, const Place &place, int32_t n, UINT command, const char *text, const char *more,
             UINT moreCommand, PUMPEVENTPROC moreHandler, PUMPCLEANUPPROC moreCleanup, bool *added) {
    *added = false;
    if (n > kMenuItems)
        return true;
    HMENU sub = OpenSubmenu(window, place);
    if (!sub)
        return false;
    if (n == kMenuItems)
        return AppendMenuA(sub, MF_GRAYED, moreCommand, more) &&
               Register(window, moreCommand, nullptr, moreHandler, moreCleanup);
    *added = AppendMenuA(sub, MF_GRAYED, command, text) != 0;
    return *added;
}

} // namespace

int32_t CALLBACK Divider_OnConstructMenus(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PSECTIONINST s = ContextSection(data);
    PDIVIDERDATA d = Data(s);
    auto n = static_cast<int32_t>(block->wParam);
    block->wParam = static_cast<WPARAM>(n + 1);
    if (!d)
        return PlReportError(kErrFailed, "divider data");
    LPSTR more = BookLoadString(g.hResources, kStrMore);
    if (!more)
        return PUMP_FAILED;
    d->createCommand = DIVIDER_CMD_CREATE + static_cast<uint32_t>(n);
    d->turnToCommand = DIVIDER_CMD_TURNTO + static_cast<uint32_t>(n);
    d->notInMenu = 1;
    char name[kNameSize], create[kNameSize + 3];
    bool ok = false;
    // A divider without a named section has no items.
    if (pageview::ReadSectionName(d->divided, name, sizeof name)) {
        PlFormatText(create, sizeof create, "%s...", name);
        STATICEVENTDATA context{};
        context.word5 = reinterpret_cast<uintptr_t>(s);
        bool added = false;
        ok = AddItem(window, kCreate, n, d->createCommand, create, more, DIVIDER_CMD_MORECREATE,
                     ShowMoreCreateEntrySectionsDialogBox, OnRemoveMoreCreateEntrySection, &added);
        if (ok && added)
            d->notInMenu = 0;
        ok = ok &&
             Register(window, TakesEntries(d->divided) ? d->createCommand : kCommandGreyedCreate, &context,
                      Divider_OnEditMenuItem, OnRemoveEditMenuItem) &&
             AddItem(window, kTurnTo, n, d->turnToCommand, name, more, DIVIDER_CMD_MORETURNTO,
                     ShowMoreTurnToSectionsDialogBox, OnRemoveMoreTurnToSection, &added) &&
             Register(window, d->turnToCommand, &context, Divider_OnSectionMenuItem, OnRemoveSectionMenuItem) &&
             PumpAddTransientEventEvent(window, BE_FILLLEFTTABS, PUMP_POS_END, &context, Tab_OnFillLeftTabContainer,
                                        nullptr, BE_ENDDIVIDERMENUS) &&
             PumpAddTransientEventEvent(window, BE_FILLRIGHTTABS, PUMP_POS_FRONT, &context, Tab_OnFillRightTabContainer,
                                        nullptr, BE_ENDDIVIDERMENUS);
    } else {
        ok = true;
    }
    BookFreeString(more);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Divider_OnEditMenuItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PDIVIDERDATA d = Data(ContextSection(data));
    if (!d)
        return PUMP_FAILED;
    int32_t answer = PumpRaiseObjectEvent(window, BE_CANCELMODE, 0, 0, nullptr, nullptr);
    if (answer != PUMP_CONTINUE)
        return answer;
    ENTRYREQUEST request{d->divided, nullptr, {}, nullptr, nullptr};
    answer = PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    return answer == PUMP_FAILED ? PUMP_FAILED : answer == PUMP_HANDLED ? PUMP_HANDLED : PUMP_CONTINUE;
}

int32_t CALLBACK Divider_OnSectionMenuItem(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PDIVIDERDATA d = Data(ContextSection(data));
    if (!d || !d->divided)
        return PUMP_FAILED;
    return Book_TurnToSection(block->hwnd, kTurnMenu, d->divided) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK ShowMoreCreateEntrySectionsDialogBox(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }
int32_t CALLBACK ShowMoreTurnToSectionsDialogBox(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }

// The new-entry dialog of target, captioned for the selected entries it is
// to be linked to; the selection is kept aside while the dialog runs.
BOOL Divider_DoLinkTo(HWND window, PSECTIONINST target) {
    constexpr UINT kStrLinkOne = 1709, kStrLinkSeveral = 1710;
    constexpr uint32_t kDescriptionSize = 128;
    LPSTR format = BookLoadString(g.hResources, kStrLinkOne);
    if (!format)
        return FALSE;
    int32_t count = PumpCountSelectedObjects(window);
    if (count <= 0) {
        BookFreeString(format);
        return TRUE;
    }
    char description[kDescriptionSize + 1] = "";
    bool ok = true;
    if (count == 1) {
        PSELECTDATA entry = PumpQueryObjectSelectFirst(window, nullptr);
        DESCRIBEREQUEST d{};
        d.record = entry ? entry->record : nullptr;
        d.section = d.record ? Book_GetSectionFromRecord(window, d.record) : nullptr;
        d.buffer = description;
        d.size = kDescriptionSize;
        d.kind = DESCRIBE_LINK;
        ok = PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d), nullptr, nullptr) !=
             PUMP_FAILED;
    } else if (LPSTR several = BookLoadString(g.hResources, kStrLinkSeveral)) {
        PlFormatText(description, sizeof description, "%s", several);
        BookFreeString(several);
    } else {
        ok = false;
    }
    char caption[kDescriptionSize * 2] = "";
    if (ok)
        PlFormatText(caption, sizeof caption, format, description);
    BookFreeString(format);
    PSELECTSTACK fresh = ok ? PumpCreateObjectStack(window) : nullptr;
    if (!fresh)
        return FALSE;
    PumpFocusObject(window, nullptr);
    PSELECTSTACK kept = PumpSwapCurrentSelectStack(window, fresh);
    ENTRYREQUEST request{};
    request.section = target;
    request.caption = caption;
    request.selection = kept;
    ok = PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr) !=
         PUMP_FAILED;
    PumpSwapCurrentSelectStack(window, kept);
    PumpDestroyObjectStack(window, fresh);
    return ok;
}

// Links every entry of stack (from its last to its first) to record, each
// entry in a transaction of its own inside the record's; entries linked
// before a failure stay linked.
BOOL Book_DoPrivateStuff(HWND window, MEMREC *record, PSELECTSTACK stack) {
    MEMTABLE *table = record ? RsGetRecordTable(record) : nullptr;
    if (!table || !RsBeginTableUpdate(table, 0))
        return FALSE;
    if (RsLockRecord(record) != 1) {
        RsEndTableUpdate(table, FALSE);
        return FALSE;
    }
    bool ok = true;
    for (PSELECTDATA e = PumpQueryObjectSelectLast(window, stack); ok && e;
         e = PumpQueryObjectSelectPrev(window, stack)) {
        if (e == reinterpret_cast<PSELECTDATA>(-1)) {
            ok = false;
            break;
        }
        MEMREC *entry = e->record;
        MEMTABLE *entryTable = entry ? RsGetRecordTable(entry) : nullptr;
        if (!entryTable || !RsBeginTableUpdate(entryTable, 0)) {
            ok = false;
            break;
        }
        if (RsLockRecord(entry) != 1) {
            RsEndTableUpdate(entryTable, FALSE);
            ok = false;
            break;
        }
        if (!RsLinkRecords(entry, record, RS_LINK_ENTRY, 1) || !RsWriteRecord(entry)) {
            RsUnlockRecord(entry);
            RsEndTableUpdate(entryTable, FALSE);
            ok = false;
            break;
        }
        ok = RsEndTableUpdate(entryTable, TRUE) && Link_UpdateUIForRecord(window, entry);
    }
    if (ok)
        ok = RsWriteRecord(record) && Link_UpdateUIForRecord(window, record);
    if (!ok)
        RsUnlockRecord(record);
    RsEndTableUpdate(table, ok ? TRUE : FALSE);
    return ok;
}

BOOL Book_CleanPrivateStuff(HWND window, PSELECTSTACK stack) {
    if (stack)
        PumpDestroyObjectStack(window, stack);
    return TRUE;
}
