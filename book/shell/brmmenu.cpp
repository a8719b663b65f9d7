// The right-mouse menus: a right press anywhere on the book builds a pop-up
// menu for the object under the pointer (entry, page, divider tab, binder,
// bin, today), tracks it with a message filter that lets the right button
// choose as the left one does, and runs the chosen item's command while the
// item registrations still exist.
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/container.h"
#include "alm32b/covers.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/menus.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/shell/rmenu_private.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/thread.h"
#include "platform/pm/keyboard.h"
#include "platform/user/input.h"
#include "platform/kernel/memory.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

using namespace rmenu;

namespace {

constexpr UINT kStrNewEntry = 25510, kStrAddSection = 25511, kStrRename = 25512, kStrRemove = 25513,
               kStrInclude = 25514, kStrPicture = 25515, kStrPreferences = 25516, kStrCleanScreen = 25509;
constexpr UINT kStrBinUndo = 25540, kStrBinEmpty = 25541;
constexpr UINT kCmdPaste = 2004, kCmdFold = 3002, kCmdBinUndo = 2001, kCmdBinEmpty = 2016;
constexpr UINT kViewFirst = 3050, kViewSecond = 3060;
constexpr uint32_t kSectionNameKind = 4;
constexpr uint32_t kTypeFrontCover = 0xfefffffeu, kTypeBackCover = 0xfefffffdu;
constexpr size_t kNameSize = 128;

// The binder menu's groups: a separator follows a group only when every
// item of it was appended.
struct BinderItem {
    UINT command, text;
};
const BinderItem kBinderGroups[][3] = {
    {{1011, 25500}, {1013, 25501}, {0, 0}},
    {{4004, 25502}, {4005, 25503}, {4006, 25504}},
    {{5001, 25505}, {5002, 25506}, {0, 0}},
};
constexpr UINT kCmdIconBarHide = 3006, kCmdIconBarShow = 3007, kStrIconBarHide = 25508, kStrIconBarShow = 25507;

// The tracking state (one menu at a time in the process).
struct FilterState {
    HHOOK hook;
    uint32_t flags; // bit 0 active, bit 1 watching a right drag, bit 2 right acts as left
    DWORD start;
    POINT click;
};
FilterState &Filter() {
    static FilterState state{};
    return state;
}
constexpr uint32_t kFilterActive = 0x1, kFilterWatchDrag = 0x2, kFilterRightIsLeft = 0x4;
constexpr int32_t kDragSlop = 4;
constexpr DWORD kDragDelay = 200;

bool CleanScreen(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    return inst && inst->fCleanScreen;
}

PRIGHTMOUSEMENU Descriptor(PEVENTPARMBLOCK block) { return reinterpret_cast<PRIGHTMOUSEMENU>(block->lParam); }

int32_t Answer(PEVENTPARMBLOCK block, POBJECTTREE node) {
    block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_HANDLED;
}

bool CleanScreenItem(HWND window, PRIGHTMOUSEMENU d, UINT stringId, MirrorKind kind) {
    if (!CleanScreen(window))
        return true;
    return Separator(d) && Mirror(window, d, BOOK_CMD_CLEANSCREEN, stringId, kind) != kFailed;
}

bool PreferencesItem(HWND window, PRIGHTMOUSEMENU d, PSECTIONINST section) {
    char name[kNameSize] = "";
    DividerName(window, section, name, sizeof name);
    return OwnFromString(window, d, kStrPreferences, name, Book_RightMouseViewPreferences, SectionData(section), 0,
                         nullptr);
}

bool NewEntryItem(HWND window, PRIGHTMOUSEMENU d, PSECTIONINST section, bool forced) {
    UINT state = MainState(window, BOOK_CMD_NEWENTRY);
    bool usable = state != kMissing && !(state & (MF_GRAYED | MF_DISABLED));
    if (!usable && !forced)
        return true;
    LPSTR name = BookGetSectionString(window, ContentOf(section), kSectionNameKind);
    bool ok = OwnFromString(window, d, kStrNewEntry, name ? name : "", usable ? Book_RightMouseCreateEntity : nullptr,
                            SectionData(section), 0, nullptr);
    if (name)
        LocalFree(LocalHandle(name));
    return ok;
}

// The main menu's view items from first upwards, as long as it has them;
// greyed ones are counted but left out.
bool CopyViewItems(HWND window, PRIGHTMOUSEMENU d, UINT first, int *counted) {
    for (UINT id = first;; ++id) {
        UINT state = MainState(window, id);
        if (state == kMissing)
            return true;
        ++*counted;
        if (!(state & (MF_GRAYED | MF_DISABLED)) && Mirror(window, d, id, 0, MirrorKind::Required) == kFailed)
            return false;
    }
}

bool NormalPageMenu(HWND window, PRIGHTMOUSEMENU d, PSECTIONINST section) {
    int counted = 0;
    if (!NewEntryItem(window, d, section, false) ||
        Mirror(window, d, kCmdPaste, 25520, MirrorKind::Required) == kFailed || !Separator(d) ||
        !CopyViewItems(window, d, kViewFirst, &counted))
        return false;
    if (MainState(window, kViewSecond) != kMissing &&
        (!Separator(d) || !CopyViewItems(window, d, kViewSecond, &counted)))
        return false;
    if (counted && !Separator(d))
        return false;
    return Mirror(window, d, kCmdFold, 0, MirrorKind::Required) != kFailed && Separator(d) &&
           PreferencesItem(window, d, section) && CleanScreenItem(window, d, 0, MirrorKind::Required);
}

bool DividerMenu(HWND window, PRIGHTMOUSEMENU d, PSECTIONINST section) {
    if (!NewEntryItem(window, d, section, true) || !Separator(d))
        return false;
    UINT customise = MainState(window, BOOK_CMD_CUSTOMIZE);
    if (customise != kMissing && !(customise & (MF_GRAYED | MF_DISABLED))) {
        const struct {
            UINT text;
            PUMPEVENTPROC handler;
        } kItems[] = {{kStrAddSection, Book_RightMouseAddSection},
                      {kStrRename, Book_RightMouseRenameSection},
                      {kStrRemove, Book_RightMouseRemoveSection},
                      {kStrInclude, Book_RightMouseIncludeSection},
                      {kStrPicture, Book_RightMouseSectionPicture}};
        for (const auto &item : kItems)
            if (!OwnFromString(window, d, item.text, nullptr, item.handler, SectionData(section), 0, nullptr))
                return false;
        if (!Separator(d))
            return false;
    }
    return PreferencesItem(window, d, section) && CleanScreenItem(window, d, kStrCleanScreen, MirrorKind::Optional);
}

bool CoverMenu(HWND window, PRIGHTMOUSEMENU d, PSECTIONINST cover, bool front) {
    if (!OwnFromString(window, d, kStrPicture, nullptr, Book_RightMouseSectionPicture, SectionData(cover), 0, nullptr))
        return false;
    PSECTIONINST next = front ? cover->next : cover->previous;
    if (!next)
        return true;
    return OwnFromString(window, d, kStrAddSection, nullptr, Book_RightMouseAddSection, SectionData(next), 0,
                         nullptr) &&
           OwnFromString(window, d, kStrInclude, nullptr, Book_RightMouseIncludeSection, SectionData(next), 0, nullptr);
}

bool SectionMenu(HWND window, PRIGHTMOUSEMENU d, PSECTIONINST section) {
    if (section->fDivider)
        return DividerMenu(window, d, section);
    if (section->dwSectionType == kTypeFrontCover || section->dwSectionType == kTypeBackCover)
        return CoverMenu(window, d, section, section->dwSectionType == kTypeFrontCover);
    if (!NormalPageMenu(window, d, section))
        return false;
    OBJECTMENUREQUEST request{d, section, nullptr};
    return PumpRaiseObjectEvent(window, BE_CONSTRUCTPAGEMENU, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                                nullptr) != PUMP_FAILED;
}

// Removes the hook, ends the menu's registrations and destroys the menu.
class MenuRun {
  public:
    explicit MenuRun(HWND window) : window_(window) {}
    ~MenuRun() {
        Unhook();
        if (stopper)
            PumpRaiseObjectEvent(window_, BE_ENDRIGHTMOUSEMENU, 0, 0, nullptr, nullptr);
        if (menu)
            DestroyMenu(menu);
    }
    MenuRun(const MenuRun &) = delete;
    MenuRun &operator=(const MenuRun &) = delete;
    void Unhook() {
        FilterState &f = Filter();
        if (f.hook) {
            UnhookWindowsHookEx(f.hook);
            f.hook = HHOOK();
        }
        f.flags = 0;
    }
    HMENU menu;
    bool stopper = false;

  private:
    HWND window_;
};

} // namespace

LRESULT CALLBACK RightMouseMenu_MsgFilter(int code, WPARAM wParam, LPARAM lParam) {
    FilterState &f = Filter();
    auto *msg = reinterpret_cast<MSG *>(lParam);
    if (code >= 0 && code == MSGF_MENU && (f.flags & kFilterActive) && msg) {
        switch (msg->message) {
        case WM_RBUTTONDOWN:
            f.flags |= kFilterRightIsLeft;
            msg->message = WM_LBUTTONDOWN;
            msg->wParam = 0;
            break;
        case WM_RBUTTONUP:
            if (f.flags & kFilterRightIsLeft) {
                msg->message = WM_LBUTTONUP;
                msg->wParam = 0;
            }
            break;
        case WM_MOUSEMOVE:
            if (f.flags & kFilterWatchDrag) {
                POINT pt{static_cast<int16_t>(LOWORD(msg->lParam)), static_cast<int16_t>(HIWORD(msg->lParam))};
                char name[11] = "";
                HWND over = WindowFromPoint(pt);
                if (over && GetClassNameA(over, name, sizeof name) && std::strcmp(name + 1, "32768") == 0) {
                    bool moved = pt.x > f.click.x + kDragSlop || pt.x < f.click.x - kDragSlop ||
                                 pt.y > f.click.y + kDragSlop || pt.y < f.click.y - kDragSlop;
                    if (moved && GetKeyState(VK_RBUTTON) < 0 && msg->time - f.start > kDragDelay) {
                        f.flags = (f.flags & ~kFilterWatchDrag) | kFilterRightIsLeft;
                        f.start = 0;
                        msg->message = WM_LBUTTONDOWN;
                        msg->wParam = 0;
                    }
                }
            }
            break;
        default:
            break;
        }
    }
    return CallNextHookEx(f.hook, code, wParam, lParam);
}

int32_t CALLBACK Book_OnRightMenuMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (GetKeyState(VK_LBUTTON) < 0 || !InterfaceShown(window))
        return PUMP_CONTINUE;
    if (!PumpRaiseObjectEvent(window, BE_FLUSHBUBBLEMENUHELP, 0, 0, nullptr, nullptr) ||
        !PumpRaiseObjectEvent(window, BE_ENDRIGHTMOUSEMENU, 0, 0, nullptr, nullptr))
        return PUMP_FAILED;
    MenuRun run(window);
    run.menu = CreatePopupMenu();
    if (!run.menu)
        return PlReportError(kErrMenu, "CreatePopupMenu");
    POINT client{block->x, block->y};
    POINT screen = client;
    ClientToScreen(window, &screen);
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(screen.x, screen.y));
    BYTE keys[256];
    if (WinSetKeyboardStateTable(HWND(), keys, FALSE)) {
        keys[VK_LBUTTON] &= static_cast<BYTE>(~0x80);
        WinSetKeyboardStateTable(HWND(), keys, TRUE);
    }
    RIGHTMOUSEMENU d{run.menu, BOOK_RIGHTMOUSE_FIRSTID, BE_ENDRIGHTMOUSEMENU};
    EVENTPARMBLOCK at{};
    if (!PumpRaiseObjectEvent(window, BE_QUERYRIGHTMOUSEMENU, 0, 0, &client, &at))
        return PUMP_FAILED;
    auto node = reinterpret_cast<POBJECTTREE>(at.result);
    if (!node)
        return PUMP_CONTINUE;
    POBJECTDATA attributes = PumpObjectAttributes(node);
    if ((attributes->flags & OBJ_FOCUSABLE) && !(attributes->flags & OBJ_SELECTED) && !Book_FocusObject(window, node))
        return PUMP_FAILED;
    if (!PumpRaiseObjectEvent(window, BE_CONSTRUCTRIGHTMOUSEMENU, 0, reinterpret_cast<LPARAM>(&d), &client, &at))
        return PUMP_FAILED;
    RECT frame{};
    GetWindowRect(window, &frame);
    if (GetMenuItemCount(run.menu) <= 0)
        return PUMP_CONTINUE;
    if (!PumpAddTransientEventEvent(window, WM_MENUSELECT, PUMP_POS_FRONT, nullptr, PumpFMStopChain, nullptr,
                                    BE_ENDRIGHTMOUSEMENU))
        return PUMP_FAILED;
    run.stopper = true;
    FilterState &f = Filter();
    f.hook = SetWindowsHookExA(WH_MSGFILTER, RightMouseMenu_MsgFilter, HINSTANCE(), GetCurrentThreadId());
    if (!f.hook)
        return PlReportError(PL_ERROR_PLATFORM, "SetWindowsHookEx");
    f.flags = kFilterActive | kFilterWatchDrag;
    f.start = static_cast<DWORD>(GetMessageTime());
    f.click = screen;
    if (!TrackPopupMenu(run.menu, 0, screen.x, screen.y, 0, window, &frame))
        return PUMP_CONTINUE;
    run.Unhook();
    // The chosen item's command waits in the queue: run it now, while the
    // item registrations still exist.
    MSG msg;
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_SYSCOMMAND) {
            PostMessageA(window, WM_SYSCOMMAND, msg.wParam, msg.lParam);
            break;
        }
        BookHandleMessage(window, &msg);
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnContainerQueryRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    auto *record = reinterpret_cast<MEMREC *>(data->record);
    if (!record || !RsIsRecordStored(record))
        return PUMP_CONTINUE;
    return Answer(block, node);
}

int32_t CALLBACK Book_OnContainerConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    HWND window = block->hwnd;
    auto *record = reinterpret_cast<MEMREC *>(data->record);
    if (!record || ((data->flags & OBJ_SELECTBYRECORD) && !RsIsRecordStored(record)))
        return PUMP_CONTINUE;
    if (!GetMenu(window))
        return PlReportError(kErrMenu, "GetMenu");
    if (!(data->flags & (OBJ_FOCUSABLE | OBJ_SELECTBYRECORD)))
        return PUMP_CONTINUE;
    bool shown = false;
    PSELECTENTRY cursor = nullptr;
    for (PSELECTDATA e = PumpQueryObjectSelectFirstEx(window, nullptr, &cursor); e && !shown;
         e = PumpQueryObjectSelectNextEx(window, nullptr, &cursor))
        shown = e->record == record;
    if (!shown && !Book_FocusRecord(window, record))
        return PUMP_FAILED;
    PRIGHTMOUSEMENU d = Descriptor(block);
    auto *section = reinterpret_cast<PSECTIONINST>(data->owner17);
    if (!Book_AppendStandardRightMouseEditMenu(window, d, section, record) ||
        !Book_AppendStandardRightMouseRecordMenu(window, d))
        return PUMP_FAILED;
    OBJECTMENUREQUEST request{d, section, record};
    EVENTPARMBLOCK asked{};
    if (!PumpRaiseObjectEvent(window, BE_CONSTRUCTOBJECTMENU, 0, reinterpret_cast<LPARAM>(&request), nullptr, &asked))
        return PUMP_FAILED;
    if (!asked.result && !Separator(d))
        return PUMP_FAILED;
    if (!Book_AppendConfidentialRightMouseRecordMenu(window, d) || !LinksItem(window, d) ||
        !CleanScreenItem(window, d, 0, MirrorKind::Required))
        return PUMP_FAILED;
    return Answer(block, node);
}

int32_t CALLBACK Page_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    HWND window = block->hwnd;
    if (!InterfaceShown(window))
        return PUMP_HANDLED;
    PBOOKINST inst = BookGetInstance(window);
    PSECTIONINST section = data->id == BOOK_OBJ_LEFTPAGE ? inst->pLeftSection : inst->pRightSection;
    if (!section)
        return PUMP_CONTINUE;
    if (!SectionMenu(window, Descriptor(block), section))
        return PUMP_FAILED;
    return Answer(block, node);
}

int32_t CALLBACK Tab_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    auto *section = reinterpret_cast<PSECTIONINST>(data->owner17);
    if (!section)
        return PUMP_CONTINUE;
    if (!DividerMenu(block->hwnd, Descriptor(block), section))
        return PUMP_FAILED;
    return Answer(block, node);
}

int32_t CALLBACK Bin_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    HWND window = block->hwnd;
    if (!InterfaceShown(window))
        return PUMP_FAILED;
    PRIGHTMOUSEMENU d = Descriptor(block);
    bool undo = MainState(window, kCmdBinUndo) != kMissing;
    if (!undo && MainState(window, kCmdBinEmpty) == kMissing)
        return PlReportError(kErrMenu, "GetMenuState");
    if (Mirror(window, d, undo ? kCmdBinUndo : kCmdBinEmpty, undo ? kStrBinUndo : kStrBinEmpty, MirrorKind::Required) ==
        kFailed)
        return PUMP_FAILED;
    return Answer(block, node);
}

int32_t CALLBACK Binder_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    HWND window = block->hwnd;
    PRIGHTMOUSEMENU d = Descriptor(block);
    for (const auto &group : kBinderGroups) {
        bool whole = true;
        for (const BinderItem &item : group) {
            if (!item.command)
                continue;
            int32_t r = Mirror(window, d, item.command, item.text, MirrorKind::Optional);
            if (r == kFailed)
                return PUMP_FAILED;
            whole = whole && r == kAppended;
        }
        if (whole && !Separator(d))
            return PUMP_FAILED;
    }
    PBOOKINST inst = BookGetInstance(window);
    bool shown = inst && inst->fToolbarVisible;
    if (Mirror(window, d, shown ? kCmdIconBarHide : kCmdIconBarShow, shown ? kStrIconBarHide : kStrIconBarShow,
               MirrorKind::Forced) == kFailed ||
        !Separator(d) || Mirror(window, d, BOOK_CMD_CLEANSCREEN, kStrCleanScreen, MirrorKind::Optional) == kFailed)
        return PUMP_FAILED;
    return Answer(block, node);
}

BOOL Book_AddRightMouseHandlers(HWND window) {
    static const struct {
        uint32_t dwClass, event;
        PUMPOBJEVENTPROC handler;
    } kClasses[] = {
        {BOOK_CLASS_CONTAINER, BE_QUERYRIGHTMOUSEMENU, Book_OnContainerQueryRightMouseMenu},
        {BOOK_CLASS_CONTAINER, BE_CONSTRUCTRIGHTMOUSEMENU, Book_OnContainerConstructRightMouseMenu},
        {BOOK_CLASS_TAB, BE_QUERYRIGHTMOUSEMENU, PumpFMObjectReturn},
        {BOOK_CLASS_TAB, BE_CONSTRUCTRIGHTMOUSEMENU, Tab_OnConstructRightMouseMenu},
        {BOOK_CLASS_BIN, BE_CONSTRUCTRIGHTMOUSEMENU, Bin_OnConstructRightMouseMenu},
        {BOOK_CLASS_TODAY, BE_CONSTRUCTRIGHTMOUSEMENU, Today_OnConstructRightMouseMenu},
    };
    for (const auto &c : kClasses)
        if (!PumpAddObjectClassEvent(window, c.dwClass, PUMP_POS_END, c.event, c.handler))
            return FALSE;
    return PumpAddEventEvent(window, PE_RBUTTONDOWN, PUMP_POS_END, nullptr, Book_OnRightMenuMouseDown, nullptr) !=
           nullptr;
}
