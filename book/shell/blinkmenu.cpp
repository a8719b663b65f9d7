// The link menu of an entry's link indicator (follow a link) and of the axe
// tool (break one), the indicators' class handlers, and command 4007, which
// links the selected entries.
//
// The menu is one column of the entry's links, each item named by its far
// end's description; it is filled before it is tracked. Each item's command
// lives until event 5357, which the menu posts when it closes.
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/container.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/pageview.h"
#include "alm32b/section.h"
#include "book/shell/shell_private.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kMaxShown = 14; // entries in the column; a More item follows
constexpr UINT kStrMore = 1706, kStrUnopenable = 1711, kStrLater = 1712;
constexpr uint32_t kSoundBreak = 10, kSoundListEnd = 18;
constexpr uint32_t kErrMenuKind = 86, kErrNoLinks = 122, kErrNoMenu = 5;
constexpr size_t kDescriptionSize = 260;
constexpr uint32_t kModeActivate = 1;

// One item of the menu: what its command follows or breaks.
struct LinkItem {
    uint32_t kind = 0;
    MEMREC *record = nullptr; // the far record (held), or null
    MEMLINK *link = nullptr;  // kept for kinds 7 and 9
    MEMREC *source = nullptr; // the entry whose link it is (held)
};

// The one link menu there is at a time.
struct MenuState {
    bool busy = false;
    uint32_t mode = kModeActivate;
    UINT nextId = 1;
};
MenuState &Menu() {
    static MenuState state;
    return state;
}

void FreeItem(LinkItem *item) {
    if (item->record)
        RsReleaseRecord(item->record, 0);
    if (item->link)
        RsReleaseLink(item->link);
    if (item->source)
        RsReleaseRecord(item->source, 0);
    delete item;
}

std::string LoadText(UINT id) {
    char text[kDescriptionSize] = "";
    LoadStringA(g.hResources, id, text, sizeof text);
    return text;
}

// The far end's name: an entry's link description (event 5453, kind 2),
// a file link's description or path, an internet link's description or
// address, an attached file's name.
std::string Describe(HWND window, const LinkItem &item) {
    char text[kDescriptionSize] = "";
    switch (item.kind) {
    case LINK_KIND_ENTRY: {
        PSECTIONINST section = Book_GetSectionFromRecord(window, item.record);
        if (!section)
            section = Book_GetSectionHandlerFromRecord(window, item.record);
        DESCRIBEREQUEST d{};
        d.section = section;
        d.record = item.record;
        d.buffer = text;
        d.size = sizeof text;
        d.kind = DESCRIBE_LINK;
        PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d), nullptr, nullptr);
        PlClearError();
        break;
    }
    case LINK_KIND_FILE:
    case LINK_KIND_INTERNET: {
        auto *t = static_cast<const char *>(RsGetField(item.record, 1));
        if (!t || !*t)
            t = static_cast<const char *>(
                RsGetField(item.record, item.kind == LINK_KIND_FILE ? RS_FILELINK_PATH : RS_NETLINK_ADDRESS));
        if (t)
            PlFormatText(text, sizeof text, "%s", t);
        break;
    }
    case LINK_KIND_ATTACHMENT:
        if (!RsGetAttachmentName(item.link, text))
            PlClearError();
        break;
    case LINK_KIND_LATER:
        return LoadText(kStrLater);
    default:
        return LoadText(kStrUnopenable);
    }
    return text[0] ? text : "?";
}

// Appends an item with its command (until 5357); the item is the
// registration's, freed by its clean-up.
bool Append(HWND window, HMENU popup, LinkItem *item) {
    MenuState &menu = Menu();
    UINT id = menu.nextId++;
    STATICEVENTDATA data{};
    data.word5 = reinterpret_cast<uintptr_t>(item);
    PUMPEVENTPROC handler = menu.mode == kModeActivate ? Link_OnCommand : Link_OnBreakLink;
    if (!PumpAddEventTransientCommandEvent(window, id, PUMP_POS_FRONT, &data, handler, Link_OnPurgeCommandHandler,
                                           BE_ENDLINKMENU)) {
        FreeItem(item);
        return false;
    }
    std::string text = Describe(window, *item);
    UINT flags = MF_STRING | (item->kind == LINK_KIND_UNOPENABLE && menu.mode == kModeActivate ? MF_GRAYED : 0);
    return AppendMenuA(popup, flags, id, text.c_str()) != 0;
}

// Fills the menu with the source's links; false on a failure.
bool Fill(HWND window, HMENU popup, MEMREC *source) {
    MEMLINK *link = RsFirstLink(source, 1);
    if (link == RS_FAILED_LINK)
        return PlReportError(kErrMenuKind, "link") && false;
    if (!link)
        return PlReportError(kErrNoLinks) && false;
    uint32_t shown = 0;
    while (link) {
        MEMREC *far = nullptr;
        uint32_t kind = Link_ClassifyLink(link, &far);
        if (far && shown == kMaxShown) { // the rest would go to the Links dialog
            RsReleaseRecord(far, 0);
            RsReleaseLink(link);
            AppendMenuA(popup, MF_STRING | MF_GRAYED, Menu().nextId++, LoadText(kStrMore).c_str());
            return true;
        }
        auto *item = new (std::nothrow) LinkItem;
        if (!item || !RsAddRecordRef(source)) {
            delete item;
            if (far)
                RsReleaseRecord(far, 0);
            RsReleaseLink(link);
            return PlReportError(3) && false;
        }
        item->kind = kind;
        item->record = far;
        item->source = source;
        if (kind == LINK_KIND_LATER || kind == LINK_KIND_ATTACHMENT)
            item->link = link;
        else
            RsReleaseLink(link);
        if (far)
            ++shown;
        if (!Append(window, popup, item))
            return false;
        link = RsNextLink(source);
        if (link == RS_FAILED_LINK)
            return PlReportError(kErrMenuKind, "link") && false;
    }
    Bookmgr_PlaySound(window, kSoundListEnd, FALSE);
    return true;
}

// Whether the axe is the current tool (its button is checked).
bool AxeMode(HWND window) {
    POBJECTTREE group = PumpGetObjectFromID(window, BOOK_OBJ_TOOLS);
    POBJECTTREE axe = group ? PumpGetChildObjectFromID(window, group, BOOK_OBJ_AXETOOL) : nullptr;
    return axe && (PumpObjectAttributes(axe)->flags & FMF_CHECKED);
}

bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }
bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

} // namespace

int32_t Link_BuildMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data, uint32_t mode) {
    HWND window = block->hwnd;
    MenuState &menu = Menu();
    auto *record = data ? reinterpret_cast<MEMREC *>(data->record) : nullptr;
    if (!record || menu.busy || !RsHasLinks(record, RS_LINK_ENTRY))
        return PUMP_CONTINUE;
    menu.busy = true;
    PumpRaiseObjectEvent(window, BE_ENDLINKMENU, 0, 0, nullptr, nullptr);
    menu.mode = mode;
    menu.nextId = 1;
    HMENU popup = CreatePopupMenu();
    bool ok = popup && Fill(window, popup, record);
    if (!popup)
        PlReportError(kErrNoMenu, "CreatePopupMenu");
    if (ok) {
        // The press ends before the menu takes the mouse.
        POINT at{block->x, block->y};
        ok = PumpRaiseObjectEvent(window, WM_LBUTTONUP, block->wParam, block->lParam, &at, nullptr) != PUMP_FAILED;
    }
    if (ok) {
        RECT r = data->rect;
        POINT corner{r.left, r.bottom};
        ClientToScreen(window, &corner);
        ok = TrackPopupMenu(popup, 0, corner.x, corner.y, 0, window, nullptr) != 0;
        if (ok) {
            // The chosen item's command runs before the menu's registrations end.
            PostMessageA(window, BE_ENDLINKMENU, 0, 0);
            block->result = reinterpret_cast<LRESULT>(node);
        }
    } else {
        PumpRaiseObjectEvent(window, BE_ENDLINKMENU, 0, 0, nullptr, nullptr);
    }
    if (popup)
        DestroyMenu(popup);
    menu.busy = false;
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Link_OnLButtonDown(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (!data || data->id != LINK_OBJ_INDICATOR || AxeMode(block->hwnd))
        return PUMP_CONTINUE; // the axe opens the menu to break a link
    int32_t r = Link_BuildMenu(block, node, data, kModeActivate);
    return r == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
}

int32_t CALLBACK LinkObjectReturn(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    auto *record = data ? reinterpret_cast<MEMREC *>(data->record) : nullptr;
    if (data && data->id == LINK_OBJ_INDICATOR && record && RsHasLinks(record, RS_LINK_ENTRY))
        block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Link_OnCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *item = reinterpret_cast<LinkItem *>(data->word5);
    if (!item)
        return PUMP_CONTINUE;
    if (item->kind == LINK_KIND_MORE || item->kind == LINK_KIND_EDIT || item->kind > LINK_KIND_ATTACHMENT)
        return PlReportError(kErrMenuKind, "link");
    return Link_Activate(block->hwnd, item->record, item->link, item->kind) == 2 ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK Link_OnBreakLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *item = reinterpret_cast<LinkItem *>(data->word5);
    if (!item)
        return PUMP_CONTINUE;
    if (PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    bool ok;
    if (item->kind == LINK_KIND_ATTACHMENT) {
        ok = RsRemoveLink(item->link) && Link_UpdateUIForRecord(window, item->source);
    } else {
        MEMREC *opened = nullptr;
        if (!item->record && item->kind == LINK_KIND_LATER) {
            opened = RsOpenLinkTarget(item->link, 0);
            if (!opened || opened == RS_FAILED_RECORD)
                return PUMP_FAILED;
        }
        MEMREC *far = item->record ? item->record : opened;
        ok = far && Link_BreakLink(window, item->source, far);
        if (opened)
            RsReleaseRecord(opened, 0);
    }
    if (!ok)
        return PUMP_FAILED;
    if (!CtrlHeld() && PumpRaiseObjectEvent(window, BE_CANCELMODE, 2, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    Bookmgr_PlaySound(window, kSoundBreak, FALSE);
    return PUMP_HANDLED;
}

BOOL CALLBACK Link_OnPurgeCommandHandler(HWND, PSTATICEVENTDATA data) {
    if (auto *item = reinterpret_cast<LinkItem *>(data->word5))
        FreeItem(item);
    data->word5 = 0;
    return TRUE;
}

int32_t CALLBACK Book_OnAlmerindLinks(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    // The selection from the last entry back, taken before any link is made
    // (making one tells the selection handlers, which walk it themselves).
    std::vector<MEMREC *> entries = ShellSelectionFromLast(window);
    bool toLast = ShiftHeld(), ok = true;
    for (size_t i = 1; ok && i < entries.size(); ++i) {
        MEMREC *anchor = toLast ? entries[0] : entries[i - 1];
        if (!Link_MakeLink(window, anchor, entries[i])) {
            // A pair that cannot be linked is told and the walk goes on.
            ok = PlShowPendingError(window);
            PlClearError();
        }
    }
    ShellReleaseRecords(entries);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

BOOL Link_AddHandlers(HWND window) {
    return PumpAddObjectClassEvent(window, BOOK_CLASS_LINK, PUMP_POS_END, WM_LBUTTONDOWN, Link_OnLButtonDown) &&
           PumpAddObjectClassEvent(window, BOOK_CLASS_LINK, PUMP_POS_END, BE_AXEHITTEST, LinkObjectReturn) &&
           PumpAddEventEvent(window, BE_LINKREOPEN, PUMP_POS_END, nullptr, Link_InternalReOpen, nullptr);
}
