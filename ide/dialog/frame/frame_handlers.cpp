// The editor frame's handlers and menus (frame_handlers.h).
#include "ide/dialog/frame/frame_handlers.h"

#include <cstdio>
#include <vector>

#include "platform/user/user.h"

namespace zsdo {

namespace {

std::string Hex8(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

void Trace(const std::string &line) { ITrace::write(line); }

} // namespace

// ---- Frame position and focus ----------------------------------------------------------------

ZSFramePositionHandler::ZSFramePositionHandler() { Trace("ZSFramePositionHandler::ZSFramePositionHandler() 45"); }
ZSFramePositionHandler::~ZSFramePositionHandler() { Trace("ZSFramePositionHandler::~ZSFramePositionHandler() 50"); }

void ZSFramePositionHandler::setWindow(unsigned long owner) {
    Trace("ZSFramePositionHandler::setWindow(unsigned long) 55");
    owner_ = owner;
}

void ZSFramePositionHandler::Activated(uint32_t flags) {
    Trace("ZSFramePositionHandler::dispatchHandlerEvent(IEvent&) 67");
    Trace("DE rx'd WM_ADJUSTFRAMEPOS with SWP set to " + Hex8(flags) + ", HWND of DE's owner set to " +
          Hex8(static_cast<uint32_t>(owner_)));
    if (!(flags & kSwpActivate))
        return;
    Trace("WM_ADJUSTFRAMEPOS had SWP_ACTIVATE set, querying DE's owner window SWP");
    HWND owner = HWND::FromValue(static_cast<uint32_t>(owner_));
    if (!IsWindow(owner))
        return;
    const uint32_t owner_flags = IsIconic(owner) ? kSwpMinimize : 0;
    Trace("SWP flags of DE's owner are: " + Hex8(owner_flags));
    if (owner_flags & kSwpMinimize) {
        Trace("DE's owner had SWP_MINIMIZE set.  Calling WinSetWindowPos with SWP_RESTORE on owner");
        ShowWindow(owner, SW_RESTORE);
    }
}

bool ZSFramePositionHandler::dispatchHandlerEvent(IEvent &event) {
    if (!owner_)
        return false;
    if (event.message == kAdjustFramePosMessage && event.lParam) {
        Activated(reinterpret_cast<const FramePositionRecord *>(event.lParam)->flags);
    } else if (event.message == WM_ACTIVATE && LOWORD(event.wParam) != WA_INACTIVE) {
        // The platform's activation of the frame is its frame-position
        // message with SWP_ACTIVATE.
        Activated(kSwpActivate);
    }
    return false;
}

ZSFocusHandler::ZSFocusHandler() { Trace("ZSFocusHandler::ZSFocusHandler() 25"); }
ZSFocusHandler::~ZSFocusHandler() { Trace("ZSFocusHandler::~ZSFocusHandler() 30"); }

bool ZSFocusHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message == WM_SETFOCUS)
        return gotFocus(event);
    if (event.message == WM_KILLFOCUS)
        return lostFocus(event);
    return false;
}

// ---- Context menus ----------------------------------------------------------------------------

namespace {

struct Item {
    uint16_t command; // 0: a separator
    uint32_t text;
};

std::vector<Item> ItemsOf(int32_t type) {
    const std::vector<Item> head = {{7401, 9009}, {0, 0}, {7103, 9010}, {7104, 9011}, {7105, 9012}, {7107, 9013}};
    const std::vector<Item> tail = {{0, 0}, {7207, 9017}};
    std::vector<Item> items;
    switch (type) {
    case kMenuDialog:
        items = head;
        break;
    case kMenuOneControl:
        items = head;
        items.insert(items.end(), {{0, 0}, {7415, 9014}, {7413, 9015}, {7414, 9016}});
        break;
    case kMenuControls:
        items = head;
        items.insert(items.end(), {{0, 0}, {7413, 9015}, {7414, 9016}});
        break;
    case kMenuBackground:
        return {{7004, 9009}};
    case kMenuToolBox:
        return {{7205, 9019}, {7002, 9018}};
    case kMenuToolBar:
        return {{7204, 9025}};
    case kMenuPages:
        return {{7203, 9020}, {7301, 9021}, {7110, 9022}};
    default:
        return {};
    }
    items.insert(items.end(), tail.begin(), tail.end());
    return items;
}

std::string Text(const IResourceLibrary &language, uint32_t id) {
    try {
        return language.loadString(id).str();
    } catch (const IException &) {
        return std::to_string(id);
    }
}

} // namespace

std::unique_ptr<IPopupMenu> buildContextMenu(IWindow *owner, int32_t type, const IResourceLibrary &language) {
    const std::vector<Item> items = ItemsOf(type);
    if (items.empty())
        return nullptr;
    auto menu = std::make_unique<IPopupMenu>(owner, kFirstContextMenuId + static_cast<uint32_t>(type));
    for (const Item &i : items) {
        if (i.command == 0)
            menu->addSeparator();
        else
            menu->addText(i.command, Text(language, i.text).c_str());
    }
    return menu;
}

void contextMenu(IWindow *owner, int32_t type, const IPoint &at, IWindow *target, const IResourceLibrary &language) {
    std::unique_ptr<IPopupMenu> menu = buildContextMenu(owner, type, language);
    if (menu && owner && owner->isValid())
        menu->show(at, target);
}

PopupMenuHandler::PopupMenuHandler(IWindow *frame, IWindow *window, int32_t type, const IResourceLibrary &language)
    : frame_(frame), window_(window), type_(type), language_(language) {
    handleEventsFor(window_);
}

PopupMenuHandler::~PopupMenuHandler() { stopHandlingEventsFor(window_); }

bool PopupMenuHandler::dispatchHandlerEvent(IEvent &event) {
    // The platform's pop-up-menu click: the right button released.
    if (event.message != WM_RBUTTONUP || !window_ || !window_->isValid())
        return false;
    const int32_t x = static_cast<int16_t>(LOWORD(event.lParam)), y = static_cast<int16_t>(HIWORD(event.lParam));
    IWindow *from = event.window ? event.window : window_;
    const IPoint inside{x, from->clientHeight() - 1 - y};
    const IPoint at = IMapPoint(inside, from, window_);
    contextMenu(window_, type_, at, frame_, language_);
    event.result = 0;
    return true;
}

// ---- Command state ----------------------------------------------------------------------------

uint32_t commandState(const CommandStateInput &in) {
    const int32_t s = in.selected, u = in.unselected;
    uint32_t bits = 0;
    if (in.redo)
        bits |= kStateRedo;
    if (in.undo)
        bits |= kStateUndo;
    if (in.privateFormat || in.bitmapOrText)
        bits |= kStatePaste;
    if (in.privateFormat)
        bits |= kStatePrivate;
    if (s > 0 || in.dialogSelected)
        bits |= kStateSelAny;
    if (s > 0)
        bits |= kStateSel | kStateSelB | kStateSelC;
    if (u > 0 && in.top)
        bits |= kStateUnselTop;
    if (s > 1)
        bits |= kStateSel2 | kStateSel2B;
    if (s >= 3)
        bits |= kStateSel3;
    if (s > 0 && u > 0)
        bits |= kStateSelAndUnsel;
    if (in.hasNext)
        bits |= kStateNext;
    if (in.hasPrevious)
        bits |= kStatePrev;
    if (in.pages > 1)
        bits |= kStatePages;
    return bits;
}

namespace {

// The bit a command needs to be enabled (0: always enabled).
uint32_t NeededBit(uint16_t command) {
    switch (command) {
    case 7101:
        return kStateUndo;
    case 7102:
        return kStateRedo;
    case 7103:
    case 7104:
    case 7107:
        return kStateSelAny;
    case 7105:
        return kStatePaste;
    case 7106:
        return kStatePrivate;
    case 7108:
        return kStateUnselTop;
    case 7109:
    case 7407:
    case 7408:
    case 7415:
        return kStateSel;
    case 7201:
        return kStatePrev;
    case 7202:
        return kStateNext;
    case 7203:
        return kStatePages;
    case 7403:
    case 7404:
    case 7405:
    case 7406:
        return kStateSel2;
    case 7409:
    case 7410:
        return kStateSel3;
    case 7411:
    case 7412:
        return kStateSel2B;
    case 7413:
    case 7414:
        return kStateSelAndUnsel;
    default:
        return 0;
    }
}

constexpr uint32_t kFirstPullDown = 0xF200, kLastPullDown = 0xF209, kDialogPullDown = 0xF205;
constexpr uint32_t kPropertiesText = 9004;

} // namespace

void applyCommandState(HMENU menu, uint32_t menuId, uint32_t bits, const MenuFacts &facts,
                       const IResourceLibrary &language) {
    const bool known = (menuId >= kFirstPullDown && menuId <= kLastPullDown) ||
                       (menuId >= kFirstContextMenuId && menuId <= kFirstContextMenuId + kMenuPages);
    if (!known || !menu)
        return;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        const auto command = static_cast<uint16_t>(id);
        const uint32_t need = NeededBit(command);
        bool on = need == 0 || (bits & need) != 0;
        if (command == 7001)
            on = facts.hasFile;
        IEnableMenuItem(menu, command, on);
        if (command == 7204)
            ICheckMenuItem(menu, command, facts.toolBarShown);
        if (command == 7205)
            ICheckMenuItem(menu, command, facts.toolBoxShown);
        if (command == 7401 && menuId == kDialogPullDown) {
            // String 9004 holds one "%s" for the dialog's name.
            std::string text = Text(language, kPropertiesText);
            const size_t at = text.find("%s");
            if (at != std::string::npos)
                text.replace(at, 2, facts.dialogName);
            ISetMenuItemText(menu, command, text.c_str());
        }
    }
}

} // namespace zsdo
