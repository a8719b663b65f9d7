// The editor frame's small handlers and its menus: the frame-position
// handler that restores the IDE's window from the minimized state when the
// editor frame is activated, the focus handler of the dialog pages, the
// pop-up handler that opens a context menu on the design background, the
// tool box and the tool bar, the context menus themselves, the command
// state bits and the enabling of menu items from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outside/zvoco30/ibars.h"
#include "outside/zvoco30/iwindow.h"
#include "outside/zvoco30/zvoco30.h"

namespace zsdo {

// The frame-position message and its flags.
constexpr UINT kAdjustFramePosMessage = 0x0056;
constexpr uint32_t kSwpActivate = 0x0080;
constexpr uint32_t kSwpMinimize = 0x0400;
constexpr uint32_t kSwpRestore = 0x1000;

// The position record the frame-position message points at (lParam).
struct FramePositionRecord {
    uint32_t flags = 0;
};

class ZSFramePositionHandler : public IHandler {
  public:
    ZSFramePositionHandler();
    ~ZSFramePositionHandler() override;
    // The IDE's window (0 detaches).
    void setWindow(unsigned long owner);
    unsigned long window() const { return owner_; }
    // The frame-position message with SWP_ACTIVATE, or the frame's
    // activation (the platform's form of it), restores a minimized owner.
    bool dispatchHandlerEvent(IEvent &event) override;

  private:
    void Activated(uint32_t flags);
    unsigned long owner_ = 0;
};

class ZSFocusHandler : public IHandler {
  public:
    ZSFocusHandler();
    ~ZSFocusHandler() override;
    virtual bool gotFocus(IEvent &event) = 0;
    virtual bool lostFocus(IEvent &event) = 0;
    bool dispatchHandlerEvent(IEvent &event) override;
};

// Context menu types and their menu ids (103 + type).
enum ContextMenuType : int32_t {
    kMenuDialog = 0,
    kMenuOneControl = 1,
    kMenuControls = 2,
    kMenuBackground = 3,
    kMenuToolBox = 4,
    kMenuToolBar = 5,
    kMenuPages = 6,
};
constexpr uint32_t kFirstContextMenuId = 103;

// Builds the context menu of a type (texts from the language library);
// null for an unknown type.
std::unique_ptr<IPopupMenu> buildContextMenu(IWindow *owner, int32_t type, const IResourceLibrary &language);
// Builds it and, when the owner still exists, shows it at the point (owner
// coordinates); the commands and the menu's enabling go to target.
void contextMenu(IWindow *owner, int32_t type, const IPoint &at, IWindow *target, const IResourceLibrary &language);

// Opens the context menu of its type on a right click in the window it
// serves.
class PopupMenuHandler : public IHandler {
  public:
    PopupMenuHandler(IWindow *frame, IWindow *window, int32_t type, const IResourceLibrary &language);
    ~PopupMenuHandler() override;
    bool dispatchHandlerEvent(IEvent &event) override;
    int32_t type() const { return type_; }

  private:
    IWindow *frame_;
    IWindow *window_;
    int32_t type_;
    const IResourceLibrary &language_;
};

// The command state bits, computed each time a menu is about to be shown.
enum : uint32_t {
    kStateRedo = 0x1,
    kStateUndo = 0x2,
    kStatePaste = 0x4,
    kStatePrivate = 0x8,
    kStateSelAny = 0x10,
    kStateSel = 0x20,
    kStateUnselTop = 0x40,
    kStateSel2 = 0x80,
    kStateSel3 = 0x100,
    kStateSel2B = 0x200,
    kStateSelB = 0x400,
    kStateSelAndUnsel = 0x800,
    kStateSelC = 0x1000,
    kStateNext = 0x2000,
    kStatePrev = 0x4000,
    kStatePages = 0x8000,
};

struct CommandStateInput {
    bool redo = false, undo = false;
    bool privateFormat = false; // CF_ZSDLGCONTROLS or CF_ZSDLGDIALOG on the clipboard
    bool bitmapOrText = false;
    bool dialogSelected = false;
    int32_t selected = 0;   // S: selected siblings of the anchor
    int32_t unselected = 0; // U
    bool top = true;        // the anchor has no parent control (or none)
    bool hasNext = false, hasPrevious = false;
    int32_t pages = 0;
};
uint32_t commandState(const CommandStateInput &in);

// What the menus show besides the bits.
struct MenuFacts {
    bool hasFile = true;
    bool toolBarShown = false;
    bool toolBoxShown = false;
    std::string dialogName; // for item 7401 of pull-down 0xF205
};
// Enables, checks and retitles the items of the menu of that id; other ids
// are left alone.
void applyCommandState(HMENU menu, uint32_t menuId, uint32_t bits, const MenuFacts &facts,
                       const IResourceLibrary &language);

} // namespace zsdo
