// The items of the book's pop-up menus: items that mirror a command of the
// main menu (same id, the main menu's state), own items with fresh ids whose
// commands live until the menu's end event, and the builders of the entry
// items that the right-mouse menus and the menu bar's entry menu share; the
// commands behind the own items.
#include <cstdio>
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/covers.h"
#include "alm32b/customize.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "alm32b/tables.h"
#include "alm32b/menus.h"
#include "alm32b/pageview.h"
#include "alm32b/transfer.h"
#include "alm32b/turn.h"
#include "book/shell/rmenu_private.h"
#include "book/shell/shell_private.h"
#include "platform/user/input.h"
#include "platform/kernel/memory.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kStrCut = 25530, kStrCopy = 25531, kStrPaste = 25520, kStrClear = 25532, kStrEditEntry = 25533,
               kStrLinks = 25534, kStrBold = 25535, kStrItalic = 25536, kStrUnderline = 25537;
constexpr UINT kStrCategorize = 25304, kStrCategorizeGroupware = 25331, kStrAlarm = 25305, kStrRepeat = 25306,
               kStrCost = 25307, kStrConfidential = 25308;
constexpr UINT kCmdCut = 2002, kCmdCopy = 2003, kCmdPaste = 2004, kCmdClear = 2005, kCmdLinks = 2009;
constexpr UINT kCmdBold = 8000, kCmdItalic = 8006, kCmdUnderline = 8004;
constexpr UINT kAliasCategorize = 13011, kAliasAlarm = 13012, kAliasRepeat = 13010, kAliasCost = 13013,
               kAliasConfidential = 13014;
constexpr uint32_t kSectionNameKind = 4;
constexpr uint32_t kFieldConfidential = 1, kFieldRepeatKind = 4, kFieldDate = 6, kFieldText = 8, kFieldRepeatOf = 9;
constexpr uint32_t kFlagCategories = 0x1, kFlagDated = 0x2;
constexpr uint32_t kLevelConfidential = 5, kLevelEdit = 3;
// The record items' help texts (event 5518).
constexpr uintptr_t kHelpCategorize = 15410, kHelpAlarm = 15411, kHelpRepeat = 15412, kHelpConfidential = 15413,
                    kHelpCost = 15414;
constexpr size_t kTextSize = 256;
constexpr WPARAM kCancelNothing = 0;

// An entry date that stands for "no date": every part 1, or every part 2.
bool Undated(const uint8_t *date, int32_t size) {
    if (!date || size < 8)
        return false;
    for (uint8_t undated : {1, 2}) {
        bool all = date[0] == undated && date[1] == 0;
        for (int i = 2; all && i < 8; ++i)
            all = date[i] == undated;
        if (all)
            return true;
    }
    return false;
}

// Raises BE_CANCELMODE for an item's command: PUMP_CONTINUE go on, else the
// answer to give.
int32_t CancelFirst(HWND window, bool *stop) {
    int32_t r = PumpRaiseObjectEvent(window, BE_CANCELMODE, kCancelNothing, 0, nullptr, nullptr);
    *stop = r != PUMP_CONTINUE;
    return r;
}

// Registers the help text of the menu's next own item until its end event.
bool MenuHelp(HWND window, PRIGHTMOUSEMENU d, uintptr_t help) {
    STATICEVENTDATA data{};
    data.word4 = d->nextId;
    data.word5 = help;
    return PumpAddTransientEventEvent(window, BE_MENUHELP, PUMP_POS_FRONT, &data, Book_OnMenuHelp, nullptr,
                                      d->endEvent) != FALSE;
}

} // namespace

namespace rmenu {

UINT MainState(HWND window, UINT command) {
    HMENU main = GetMenu(window);
    return main ? GetMenuState(main, command, MF_BYCOMMAND) : kMissing;
}

bool Separator(PRIGHTMOUSEMENU d) {
    return AppendMenuA(d->menu, MF_SEPARATOR, 0, nullptr) ? true : PlReportError(kErrMenu, "AppendMenu") != 0 && false;
}

int32_t Mirror(HWND window, PRIGHTMOUSEMENU d, UINT command, UINT stringId, MirrorKind kind) {
    UINT state = MainState(window, command);
    bool missing = state == kMissing, greyed = !missing && (state & (MF_GRAYED | MF_DISABLED));
    if (kind == MirrorKind::Optional && (missing || greyed))
        return kSkipped;
    if (kind == MirrorKind::Required && missing)
        return PlReportError(kErrMenu, "GetMenuState") != 0 && false;
    char text[kTextSize] = "";
    if (stringId) {
        LPSTR s = BookLoadString(g.hResources, stringId);
        if (!s)
            return kFailed;
        std::snprintf(text, sizeof text, "%s", s);
        BookFreeString(s);
    } else if (HMENU main = GetMenu(window)) {
        GetMenuStringA(main, command, text, sizeof text, MF_BYCOMMAND);
    }
    UINT flags = MF_STRING;
    if (kind == MirrorKind::Forced)
        flags |= missing ? 0 : (state & MF_CHECKED);
    else
        flags |= state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (!AppendMenuA(d->menu, flags, command, text))
        return PlReportError(kErrMenu, "AppendMenu") != 0 && false;
    return kAppended;
}

bool Own(HWND window, PRIGHTMOUSEMENU d, LPCSTR text, PUMPEVENTPROC handler, STATICEVENTDATA data, UINT alias,
         UINT *id) {
    UINT item = d->nextId++;
    if (id)
        *id = item;
    if (!AppendMenuA(d->menu, MF_STRING | (handler ? 0 : MF_GRAYED), item, text))
        return PlReportError(kErrMenu, "AppendMenu") != 0 && false;
    if (!handler)
        return true;
    if (!PumpPrepareForStateChange(window))
        return false;
    bool ok = PumpAddEventTransientCommandEvent(window, item, PUMP_POS_FRONT, &data, handler, nullptr, d->endEvent) &&
              (!alias ||
               PumpAddEventTransientCommandEvent(window, alias, PUMP_POS_FRONT, &data, handler, nullptr, d->endEvent));
    PumpFinishedStateChange(window, ok);
    return ok;
}

bool OwnFromString(HWND window, PRIGHTMOUSEMENU d, UINT stringId, LPCSTR name, PUMPEVENTPROC handler,
                   STATICEVENTDATA data, UINT alias, UINT *id) {
    LPSTR s = BookLoadString(g.hResources, stringId);
    if (!s)
        return false;
    char text[kTextSize];
    if (name)
        PlFormatText(text, sizeof text, s, name);
    else
        std::snprintf(text, sizeof text, "%s", s);
    BookFreeString(s);
    return Own(window, d, text, handler, data, alias, id);
}

PSECTIONINST ContentOf(PSECTIONINST section) {
    auto *d = section && section->fDivider ? static_cast<PDIVIDERDATA>(section->typeData) : nullptr;
    return d ? d->divided : section;
}

bool InterfaceShown(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    return inst && inst->fMenuBar && !inst->fCleanScreen;
}

bool DividerName(HWND window, PSECTIONINST section, char *name, size_t size) {
    PSECTIONINST divider = section && section->fDivider ? section : BookGetDividerFromSection(window, section);
    const char *text = divider && divider->record
                           ? static_cast<const char *>(RsGetField(divider->record, BOOK_SECTION_FIELD_NAME))
                           : nullptr;
    if (!text)
        return false;
    std::snprintf(name, size, "%s", text);
    return true;
}

STATICEVENTDATA SectionData(PSECTIONINST section) {
    STATICEVENTDATA data{};
    data.word5 = reinterpret_cast<uintptr_t>(section);
    return data;
}

} // namespace rmenu

using namespace rmenu;

BOOL Book_AppendStandardRecordMenuItem(HWND window, PRIGHTMOUSEMENU d, UINT stringId, UINT alias,
                                       PUMPEVENTPROC handler) {
    STATICEVENTDATA data{};
    data.word2 = reinterpret_cast<uintptr_t>(static_cast<uintptr_t>(d->menu.Value()));
    data.word4 = d->nextId;
    return OwnFromString(window, d, stringId, nullptr, handler, data, handler ? alias : 0, nullptr);
}

BOOL Book_AppendStandardRightMouseEditMenu(HWND window, PRIGHTMOUSEMENU d, PSECTIONINST section, MEMREC *record) {
    static const struct {
        UINT command, text;
    } kEdit[] = {{kCmdCut, kStrCut}, {kCmdCopy, kStrCopy}, {kCmdPaste, kStrPaste}, {kCmdClear, kStrClear}};
    for (const auto &e : kEdit)
        if (Mirror(window, d, e.command, e.text, MirrorKind::Required) == kFailed)
            return FALSE;
    if (!record || !RsIsRecordStored(record))
        return TRUE;
    if (!Separator(d))
        return FALSE;
    LPSTR name = BookGetSectionString(window, ContentOf(section), kSectionNameKind);
    UINT state = MainState(window, BOOK_CMD_EDITENTRY);
    bool greyed = state == kMissing || (state & (MF_GRAYED | MF_DISABLED));
    STATICEVENTDATA data{};
    data.word3 = reinterpret_cast<uintptr_t>(record);
    data.word5 = reinterpret_cast<uintptr_t>(section);
    bool ok = OwnFromString(window, d, kStrEditEntry, name ? name : "", greyed ? nullptr : Book_RightMouseEditEntity,
                            data, 0, nullptr);
    if (name)
        LocalFree(LocalHandle(name));
    return ok;
}

BOOL Book_AppendStandardRightMouseTextMenu(HWND window, PRIGHTMOUSEMENU d) {
    if (!Separator(d))
        return FALSE;
    for (UINT c : {kCmdBold, kCmdItalic, kCmdUnderline}) {
        UINT text = c == kCmdBold ? kStrBold : c == kCmdItalic ? kStrItalic : kStrUnderline;
        if (Mirror(window, d, c, text, MirrorKind::Required) == kFailed)
            return FALSE;
    }
    return TRUE;
}

namespace {

// The entry the record items are for: the focused one, else a blank entry
// of the current section's main table (released by the destructor).
class MenuRecord {
  public:
    explicit MenuRecord(HWND window) {
        PPUMPFOCUS focus = PumpGetFocusObject(window);
        if (focus && focus->record) {
            record = focus->record;
            return;
        }
        PSECTIONINST s = Book_GetCurrentSection(window);
        if (s && s->mainTable && s->mainTable != RS_FAILED_TABLE) {
            MEMREC *r = RsNewRecord(s->mainTable);
            if (r && r != RS_FAILED_RECORD)
                record = blank = r;
        }
    }
    ~MenuRecord() {
        if (blank)
            RsReleaseRecord(blank, 0);
    }
    MenuRecord(const MenuRecord &) = delete;
    MenuRecord &operator=(const MenuRecord &) = delete;
    MEMREC *record = nullptr;
    MEMREC *blank = nullptr;
};

} // namespace

BOOL Book_AppendStandardRightMouseRecordMenu(HWND window, PRIGHTMOUSEMENU d) {
    if (GetMenuItemCount(d->menu) > 0 && !Separator(d))
        return FALSE;
    MenuRecord entry(window);
    if (!entry.record)
        return FALSE;
    PSECTIONINST section = Book_GetSectionFromRecord(window, entry.record);
    uint32_t flags = 0;
    if (!section || !BookGetSectionFlags(section, &flags))
        return FALSE;
    // The categories, repeats and cost codes dialogs are not part of the
    // book yet: their items stand greyed, as does Alarm for a blank entry.
    if (flags & kFlagCategories) {
        UINT text = g.StorageKind == BOOK_STORAGE_GROUPWARE ? kStrCategorizeGroupware : kStrCategorize;
        if (!MenuHelp(window, d, kHelpCategorize) ||
            !Book_AppendStandardRecordMenuItem(window, d, text, kAliasCategorize, nullptr))
            return FALSE;
    }
    if (flags & kFlagDated) {
        // A blank entry has no values yet: it offers the items of an entry
        // without a date or a repeat.
        auto *date = static_cast<const uint8_t *>(RsGetField(entry.record, kFieldDate));
        if (!date && !entry.blank)
            return FALSE;
        if (!Undated(date, RsGetFieldSize(entry.record, kFieldDate)) || entry.blank) {
            if (!MenuHelp(window, d, kHelpAlarm) ||
                !Book_AppendStandardRecordMenuItem(window, d, kStrAlarm, kAliasAlarm,
                                                   entry.blank ? nullptr : Book_RightMouseAlarm))
                return FALSE;
            if (!entry.blank &&
                (!RsGetField(entry.record, kFieldRepeatOf) || !RsGetField(entry.record, kFieldRepeatKind)))
                return FALSE;
            // An exception (an occurrence changed on its own) has no
            // pattern of its own.
            uint32_t repeatOf = 0;
            if (!entry.blank && RsGetFieldSize(entry.record, kFieldRepeatOf) == static_cast<int32_t>(sizeof repeatOf))
                std::memcpy(&repeatOf, RsGetField(entry.record, kFieldRepeatOf), sizeof repeatOf);
            const auto *kind = static_cast<const char *>(RsGetField(entry.record, kFieldRepeatKind));
            const bool editable =
                !entry.blank && RsIsRecordStored(entry.record) && RsGetRecordAccess(entry.record) >= kLevelEdit;
            const bool repeatable = editable && repeatOf == 0 && !(kind && std::strcmp(kind, "3") == 0);
            if (!MenuHelp(window, d, kHelpRepeat) ||
                !Book_AppendStandardRecordMenuItem(window, d, kStrRepeat, kAliasRepeat,
                                                   repeatable ? Book_OnRMMRepeat : nullptr))
                return FALSE;
        }
        if (!MenuHelp(window, d, kHelpCost) ||
            !Book_AppendStandardRecordMenuItem(window, d, kStrCost, kAliasCost, nullptr))
            return FALSE;
    }
    return TRUE;
}

BOOL Book_AppendConfidentialRightMouseRecordMenu(HWND window, PRIGHTMOUSEMENU d) {
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    MEMREC *record = focus ? focus->record : nullptr;
    PUMPEVENTPROC handler = nullptr;
    if (focus && focus->object && record) {
        if (!Book_GetSectionFromRecord(window, record))
            return FALSE;
        MEMTABLE *table = RsIsRecordStored(record) ? RsGetRecordTable(record) : nullptr;
        if (table && RsGetTableAccess(table) == kLevelConfidential)
            handler = Book_OnRMMConfidential;
    }
    UINT id = d->nextId;
    if (!MenuHelp(window, d, kHelpConfidential) ||
        !Book_AppendStandardRecordMenuItem(window, d, kStrConfidential, kAliasConfidential, handler))
        return FALSE;
    // An entry of a table without the confidential field is not
    // confidential: its menu still opens.
    auto *value = record ? static_cast<const uint8_t *>(RsGetField(record, kFieldConfidential)) : nullptr;
    if (value && *value)
        CheckMenuItem(d->menu, id, MF_BYCOMMAND | MF_CHECKED);
    return TRUE;
}

namespace rmenu {

bool LinksItem(HWND window, PRIGHTMOUSEMENU d) {
    UINT state = MainState(window, kCmdLinks);
    if (state == kMissing)
        return PlReportError(kErrMenu, "GetMenuState") != 0 && false;
    if (state & (MF_GRAYED | MF_DISABLED))
        return true;
    return Separator(d) && Mirror(window, d, kCmdLinks, kStrLinks, MirrorKind::Optional) != kFailed;
}

} // namespace rmenu

// ---- Item commands ------------------------------------------------------------------------------

int32_t CALLBACK Book_RightMouseCreateEntity(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    bool stop = false;
    int32_t r = CancelFirst(window, &stop);
    if (stop)
        return r;
    ENTRYREQUEST request{};
    request.section = ContentOf(reinterpret_cast<PSECTIONINST>(data->word5));
    return PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr) !=
                   PUMP_FAILED
               ? PUMP_HANDLED
               : PUMP_FAILED;
}

int32_t CALLBACK Book_RightMouseEditEntity(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    bool stop = false;
    int32_t r = CancelFirst(window, &stop);
    if (stop)
        return r;
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    MEMREC *record = focus ? focus->record : nullptr;
    PSECTIONINST section = record ? Book_GetSectionFromRecord(window, record) : nullptr;
    if (!section || !RsAddRecordRef(record))
        return PUMP_FAILED;
    if (!Book_LockRecord2(window, record, nullptr)) {
        RsReleaseRecord(record, 0);
        return PUMP_FAILED;
    }
    ENTRYREQUEST request{};
    request.section = section;
    request.record = record;
    r = PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    if (r == PUMP_CONTINUE)
        return PUMP_CONTINUE; // the dialog took the lock and the hold
    if (RsIsRecordStored(record))
        RsUnlockRecord(record);
    RsReleaseRecord(record, 0);
    return r;
}

int32_t CALLBACK Book_RightMouseViewPreferences(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PSECTIONINST section = ContentOf(reinterpret_cast<PSECTIONINST>(data->word5));
    return PumpRaiseObjectEvent(block->hwnd, BE_VIEWPREFERENCES, 0, reinterpret_cast<LPARAM>(section), nullptr,
                                nullptr);
}

namespace {
using SectionDialog = int32_t (*)(const SECTIONREQUEST *, PSECTIONSELECTION);

int32_t RunSectionDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, SectionDialog dialog, bool commit) {
    SECTIONREQUEST request{};
    request.owner = block->hwnd;
    SECTIONSELECTION selection{};
    selection.section = reinterpret_cast<PSECTIONINST>(data->word5);
    int32_t r = dialog(&request, &selection);
    if (!commit)
        return r ? PUMP_HANDLED : PUMP_FAILED;
    if (r == 2 || (r == 1 && Custom_Commit(block->hwnd)))
        return PUMP_HANDLED;
    return PUMP_FAILED;
}
} // namespace

int32_t CALLBACK Book_RightMouseAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return RunSectionDialog(block, data, ShowAddSectionDialogBox, true);
}
int32_t CALLBACK Book_RightMouseRenameSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return RunSectionDialog(block, data, ShowRenameSectionDialogBox, true);
}
int32_t CALLBACK Book_RightMouseIncludeSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    // As command 5003 (no static data) the new section follows the section
    // shown on the right page, else the one on the left.
    STATICEVENTDATA shown{};
    if (!data || !data->word5) {
        PBOOKINST inst = BookGetInstance(block->hwnd);
        if (!inst)
            return PUMP_FAILED;
        PSECTIONINST s = inst->pRightSection ? inst->pRightSection : inst->pLeftSection;
        shown.word5 = reinterpret_cast<uintptr_t>(s);
        data = &shown;
    }
    return RunSectionDialog(block, data, ShowIncludeDialogBox, true);
}
int32_t CALLBACK Book_RightMouseRemoveSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return RunSectionDialog(block, data, ShowRemoveSectionDialogBox, false);
}

int32_t CALLBACK Book_RightMouseSectionPicture(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    auto *section = reinterpret_cast<PSECTIONINST>(data->word5);
    if (!inst || !section)
        return PUMP_FAILED;
    const int32_t r = Book_CustomizeDivider(window, section, section == inst->pLeftSection ? 1 : 0);
    if (r == 2 || (r == 1 && Custom_Commit(window)))
        return PUMP_HANDLED;
    return PUMP_FAILED;
}

int32_t CALLBACK Book_OnRMMConfidential(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    bool stop = false;
    int32_t r = CancelFirst(window, &stop);
    if (stop)
        return r;
    if (!PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr))
        return PUMP_FAILED;
    HMENU menu = HMENU::FromValue(static_cast<uint32_t>(data->word2));
    UINT state = GetMenuState(menu, static_cast<UINT>(data->word4), MF_BYCOMMAND);
    // One value of the field's type: the store takes as many bytes as the
    // type holds, so the value sits in a word of the widest flag type.
    int32_t value = state != kMissing && (state & MF_CHECKED) ? 0 : 1;
    PSELECTENTRY cursor = nullptr;
    for (PSELECTDATA e = PumpQueryObjectSelectFirstEx(window, nullptr, &cursor); e;
         e = PumpQueryObjectSelectNextEx(window, nullptr, &cursor)) {
        MEMREC *record = e->record;
        if (!record)
            continue;
        PSECTIONINST section = Book_GetSectionFromRecord(window, record);
        uint32_t flags = 0;
        if (!section || !BookGetSectionFlags(section, &flags))
            return PUMP_FAILED;
        auto *kind = static_cast<const char *>(RsGetField(record, kFieldRepeatKind));
        if ((flags & kFlagDated) && kind && std::strcmp(kind, "3") == 0)
            continue; // an instance of a repeating entry follows its pattern
        if (!Book_LockRecord2(window, record, nullptr))
            continue;
        RECORDADDREQUEST add{};
        add.record = record;
        add.focused = 1;
        if (!RsSetField(record, kFieldConfidential, &value, 1) ||
            !PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr)) {
            RsUnlockRecord(record);
            return PUMP_FAILED;
        }
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnRMMRepeat(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    bool stop = false;
    int32_t r = CancelFirst(window, &stop);
    if (stop)
        return r;
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    MEMREC *record = focus ? focus->record : nullptr;
    if (!record)
        return PUMP_CONTINUE;
    const auto *date = static_cast<const uint8_t *>(RsGetField(record, kFieldDate));
    const int32_t dateSize = RsGetFieldSize(record, kFieldDate);
    if (!date || dateSize != static_cast<int32_t>(sizeof(DATETIME)))
        return PUMP_FAILED;
    if (Undated(date, dateSize))
        return PUMP_CONTINUE;
    DATETIME when{};
    std::memcpy(&when, date, sizeof when);
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    if (!section || !Book_LockRecord2(window, record, nullptr))
        return PUMP_FAILED;
    LPSTR name = BookGetSectionString(window, ContentOf(section), kSectionNameKind);
    MEMREC *repeat = nullptr;
    const int32_t shown = ShowRepeatsDialogBox(window, record, &repeat, &when, name ? name : "");
    bool ok = shown == 1 || shown == 2;
    if (shown == 1) {
        // The entry moves to the pattern's first day; the list of its
        // section takes it again through the change event.
        const auto *text = static_cast<const char *>(RsGetField(record, kFieldText));
        ok = PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) != PUMP_FAILED &&
             Repeats_Commit(window, record, &repeat, nullptr, nullptr, text ? text : "", 0, 0) == RS_REPEAT_DONE;
        RECORDADDREQUEST add{};
        add.record = record;
        ok = ok && RsLockRecord(record) == 1 &&
             PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr) !=
                 PUMP_FAILED;
        Repeats_Discard(&repeat, 0, 0);
    }
    if (RsIsRecordLocked(record))
        RsUnlockRecord(record);
    if (name)
        LocalFree(LocalHandle(name));
    InvalidateRect(window, nullptr, FALSE);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}
