// The parts of the menu bar that follow the open sections: the section's
// view items at the top of the View menu, the Insert and View Preferences
// items, the object menu at position 6 (titled with the name of the
// section's entries) and the Text menu for sections that show formatted
// text. Items go in greyed; the command query (13726) enables those whose
// command has a handler.
#include <cstdio>
#include <cstring>
#include <string>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/menus.h"
#include "alm32b/tables.h"
#include "alm32b/tools.h"
#include "alm32b/turn.h"
#include "book/shell/rmenu_private.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/menu.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

using rmenu::kErrMenu;

namespace {

constexpr UINT kStrViewItem = 975, kStrInsert = 971, kStrPreferencesNone = 976, kStrPreferences = 970,
               kStrTextMenu = 25552;
constexpr UINT kCmdPreferences = 3001, kViewFirst = 3050, kViewSecond = 3060;
constexpr uint32_t kKindFirstViews = 3, kKindSecondViews = 9, kKindEntryName = 5;
constexpr int kViewMenu = 2, kObjectMenu = 6, kTextMenu = 7;
constexpr WORD kTextMenuResource = 4;
constexpr size_t kTextSize = 260, kTitleSize = 128;

struct SectionText {
    LPSTR text;
    explicit SectionText(LPSTR t) : text(t) {}
    ~SectionText() {
        if (text)
            LocalFree(LocalHandle(text));
    }
    SectionText(const SectionText &) = delete;
    SectionText &operator=(const SectionText &) = delete;
};

struct ResourceText {
    LPSTR text;
    explicit ResourceText(UINT id) : text(BookLoadString(g.hResources, id)) {}
    ~ResourceText() { BookFreeString(text); }
    ResourceText(const ResourceText &) = delete;
    ResourceText &operator=(const ResourceText &) = delete;
};

// A view list's section string: the left section's, else the right one's.
LPSTR ViewList(HWND window, PBOOKINST inst, uint32_t kind) {
    LPSTR list = BookGetSectionString(window, inst->pLeftSection, kind);
    return list ? list : BookGetSectionString(window, inst->pRightSection, kind);
}

// Inserts one list's items at the top of the View menu from *count on.
// number: the number the first item shows (the lists are numbered on).
bool InsertViewList(HWND window, HMENU view, LPCSTR list, LPCSTR format, UINT firstId, int *count, int *number) {
    std::string items(list);
    int k = 0;
    size_t start = 0;
    while (start <= items.size()) {
        size_t comma = items.find(',', start);
        std::string item = items.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? items.size() + 1 : comma + 1;
        if (!item.empty() && item[0] == '|') {
            if (!InsertMenuA(view, static_cast<UINT>(*count), MF_BYPOSITION | MF_SEPARATOR, 0, ""))
                return PlReportError(kErrMenu, "InsertMenu") != 0 && false;
        } else {
            ++k;
            char text[kTextSize];
            PlFormatText(text, sizeof text, format, *number + k, item.c_str());
            UINT id = firstId + static_cast<UINT>(k) - 1;
            if (!InsertMenuA(view, static_cast<UINT>(*count), MF_BYPOSITION | MF_STRING | MF_GRAYED, id, text))
                return PlReportError(kErrMenu, "InsertMenu") != 0 && false;
            if (!PumpRaiseObjectEvent(window, PE_QUERYCOMMAND, id, 0, nullptr, nullptr))
                return false;
        }
        ++*count;
    }
    *number += k;
    if (!InsertMenuA(view, static_cast<UINT>(*count), MF_BYPOSITION | MF_SEPARATOR, 0, ""))
        return PlReportError(kErrMenu, "InsertMenu") != 0 && false;
    ++*count;
    return true;
}

// Registers a command of the section (in static word wordIndex, 3 or 5)
// until the open sections change.
bool AddSectionCommand(HWND window, UINT command, PSECTIONINST section, int wordIndex, PUMPEVENTPROC handler) {
    STATICEVENTDATA data{};
    (wordIndex == 3 ? data.word3 : data.word5) = reinterpret_cast<uintptr_t>(section);
    return PumpAddEventTransientCommandEvent(window, command, PUMP_POS_END, &data, handler, nullptr,
                                             BE_OPENSECTIONSCHANGED) != 0;
}

HMENU MenuBar(HWND window) {
    HMENU bar = GetMenu(window);
    if (!bar)
        PlReportError(kErrMenu, "GetMenu");
    return bar;
}

} // namespace

BOOL Book_UpdateViewMenu(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    ResourceText format(kStrViewItem);
    if (!inst || !format.text)
        return FALSE;
    HMENU bar = MenuBar(window);
    HMENU view = bar ? GetSubMenu(bar, kViewMenu) : HMENU();
    if (!view)
        return bar ? PlReportError(kErrMenu, "GetSubMenu") : FALSE;
    for (; inst->nViewMenuItems > 0; --inst->nViewMenuItems)
        DeleteMenu(view, 0, MF_BYPOSITION);
    int count = 0, number = 0;
    bool ok = true;
    SectionText first(ViewList(window, inst, kKindFirstViews));
    if (first.text)
        ok = InsertViewList(window, view, first.text, format.text, kViewFirst, &count, &number);
    if (ok) {
        SectionText second(ViewList(window, inst, kKindSecondViews));
        if (second.text)
            ok = InsertViewList(window, view, second.text, format.text, kViewSecond, &count, &number);
    }
    inst->nViewMenuItems = count;
    return ok;
}

BOOL Book_UpdateInsertMenuItem(HWND window, PBOOKINST) {
    HMENU bar = MenuBar(window);
    ResourceText format(bar ? kStrInsert : 0);
    if (!bar || !format.text)
        return FALSE;
    PSECTIONINST section = Book_GetCurrentSection(window);
    SectionText name(section ? BookGetSectionString(window, section, kKindEntryName) : nullptr);
    if (!section || !name.text)
        return TRUE;
    char text[kTextSize];
    PlFormatText(text, sizeof text, format.text, name.text);
    ModifyMenuA(bar, BOOK_CMD_NEWENTRY, MF_BYCOMMAND | MF_STRING | MF_GRAYED, BOOK_CMD_NEWENTRY, text);
    MEMTABLE *table = section->mainTable;
    // The insert handler reads its section from the fifth word.
    if (table && table != RS_FAILED_TABLE && RsGetTableAccess(table) >= BOOK_LEVEL_EDIT &&
        !AddSectionCommand(window, BOOK_CMD_NEWENTRY, section, 5, Book_OnEditInsert))
        return FALSE;
    // The item greyed above shows its command's state again (an update
    // made while the command ran is not followed by another query).
    if (PumpRaiseObjectEvent(window, PE_QUERYCOMMAND, BOOK_CMD_NEWENTRY, 0, nullptr, nullptr) == PUMP_FAILED)
        return FALSE;
    PSECTIONINST divider = BookGetDividerFromSection(window, section);
    auto *d = divider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
    if (d && !d->notInMenu) {
        UINT state = GetMenuState(bar, d->createCommand, MF_BYCOMMAND);
        if (state != rmenu::kMissing && (state & MF_GRAYED))
            EnableMenuItem(bar, BOOK_CMD_NEWENTRY, MF_BYCOMMAND | MF_GRAYED);
    }
    return TRUE;
}

BOOL Book_UpdatePreferencesMenuItem(HWND window, PBOOKINST) {
    HMENU bar = MenuBar(window);
    ResourceText none(bar ? kStrPreferencesNone : 0);
    if (!bar || !none.text)
        return FALSE;
    ModifyMenuA(bar, kCmdPreferences, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kCmdPreferences, none.text);
    ResourceText format(kStrPreferences);
    if (!format.text)
        return FALSE;
    PSECTIONINST section = Book_GetCurrentSection(window);
    PSECTIONINST divider = section ? BookGetDividerFromSection(window, section) : nullptr;
    if (!divider || !divider->record)
        return TRUE; // a divider without a section record (made by hand) has no name to show
    auto *name = static_cast<const char *>(RsGetField(divider->record, BOOK_SECTION_FIELD_NAME));
    if (!name)
        return FALSE;
    char text[kTextSize];
    PlFormatText(text, sizeof text, format.text, name);
    ModifyMenuA(bar, kCmdPreferences, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kCmdPreferences, text);
    if (section->mainTable && section->mainTable != RS_FAILED_TABLE &&
        !AddSectionCommand(window, kCmdPreferences, section, 3, Book_OnViewPreferences))
        return FALSE;
    return PumpRaiseObjectEvent(window, PE_QUERYCOMMAND, kCmdPreferences, 0, nullptr, nullptr) != PUMP_FAILED;
}

int32_t CALLBACK Book_OnViewPreferences(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    int32_t r =
        PumpRaiseObjectEvent(block->hwnd, BE_VIEWPREFERENCES, 0, static_cast<LPARAM>(data->word3), nullptr, nullptr);
    return r == PUMP_FAILED || r == PUMP_HANDLED ? r : PUMP_CONTINUE;
}

BOOL Book_AlterObjectMenuForSection(HWND window, PBOOKINST inst, PSECTIONINST section, BOOL *changed) {
    if (!inst->fMenuBar)
        return TRUE;
    SectionText name(section ? BookGetSectionString(window, section, kKindEntryName) : nullptr);
    HMENU bar = MenuBar(window);
    if (!bar)
        return FALSE;
    bool altered = false;
    if (name.text) {
        if (inst->fObjectMenu) {
            char title[kTitleSize] = "";
            GetMenuStringA(bar, kObjectMenu, title, sizeof title, MF_BYPOSITION);
            if (std::strcmp(title, name.text) != 0) {
                HMENU popup = GetSubMenu(bar, kObjectMenu);
                ModifyMenuA(bar, kObjectMenu, MF_BYPOSITION | MF_POPUP | MF_STRING,
                            static_cast<UINT_PTR>(popup.Value()), name.text);
                altered = true;
            }
        } else {
            HMENU popup = CreatePopupMenu();
            if (!popup || !InsertMenuA(bar, kObjectMenu, MF_BYPOSITION | MF_POPUP | MF_STRING,
                                       static_cast<UINT_PTR>(popup.Value()), name.text)) {
                if (popup)
                    DestroyMenu(popup);
                return PlReportError(kErrMenu, "InsertMenu");
            }
            inst->hObjectMenu = popup;
            inst->fObjectMenu = 1;
            altered = true;
        }
    } else if (inst->fObjectMenu) {
        HMENU popup = GetSubMenu(bar, kObjectMenu);
        RemoveMenu(bar, kObjectMenu, MF_BYPOSITION);
        if (popup)
            DestroyMenu(popup);
        inst->hObjectMenu = HMENU();
        inst->fObjectMenu = 0;
        altered = true;
    }
    if (altered) {
        if (changed)
            *changed = TRUE;
        else
            DrawMenuBar(window);
    }
    return TRUE;
}

BOOL Book_CheckTextMenu(HWND window, PBOOKINST inst, PSECTIONINST section, BOOL *changed) {
    if (!section)
        return TRUE;
    uint32_t flags = 0;
    if (!BookGetSectionFlags(section, &flags))
        return FALSE;
    bool text = (flags & BOOK_SECTION_RICHTEXT) != 0;
    HMENU bar = MenuBar(window);
    if (!bar)
        return FALSE;
    int position = inst->fObjectMenu ? kTextMenu : kObjectMenu;
    if (inst->fTextMenu && !text) {
        HMENU popup = GetSubMenu(bar, position);
        RemoveMenu(bar, static_cast<UINT>(position), MF_BYPOSITION);
        if (popup)
            DestroyMenu(popup);
        inst->hTextMenu = HMENU();
        inst->fTextMenu = 0;
        *changed = TRUE;
    } else if (!inst->fTextMenu && text) {
        HMENU menu = LoadMenuA(g.hResources, MAKEINTRESOURCEA(kTextMenuResource));
        if (!menu)
            return PlReportError(kErrMenu, "LoadMenu");
        HMENU popup = GetSubMenu(menu, 0);
        ResourceText title(kStrTextMenu);
        if (!title.text || !popup) {
            DestroyMenu(menu);
            return FALSE;
        }
        // The resource's one pop-up goes into the bar; its empty frame goes.
        RemoveMenu(menu, 0, MF_BYPOSITION);
        DestroyMenu(menu);
        if (!InsertMenuA(bar, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP | MF_STRING,
                         static_cast<UINT_PTR>(popup.Value()), title.text)) {
            DestroyMenu(popup);
            return PlReportError(kErrMenu, "InsertMenu");
        }
        inst->hTextMenu = popup;
        inst->fTextMenu = 1;
        *changed = TRUE;
    }
    return TRUE;
}

BOOL Book_UpdateSectionMenus(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->fMenuBar || !GetMenu(window))
        return TRUE;
    PSECTIONINST section = Book_GetCurrentSection(window);
    BOOL changed = FALSE;
    if (!Book_UpdateViewMenu(window) || !Book_UpdateInsertMenuItem(window, inst) ||
        !Book_UpdatePreferencesMenuItem(window, inst) ||
        !Book_AlterObjectMenuForSection(window, inst, section, &changed) ||
        !Book_CheckTextMenu(window, inst, section, &changed) || !Book_BuildEmptyObjectMenu(window))
        return FALSE;
    if (changed)
        DrawMenuBar(window);
    return TRUE;
}
