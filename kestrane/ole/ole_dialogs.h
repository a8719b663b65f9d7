// The OLE item dialogs and the verb menu: Insert Object through the OLE
// user-interface library ("ZVOUIO14.DLL", bound once by name), the verb
// entries of an item on a menu, and the verb commands that run on the item
// the verb menu was last built for.
#pragma once

#include <cstdint>

#include "outside/zvouio14/zvouio14.h"

class AOleItem;

// The library's entries, in the order the application object keeps them
// after the module's handle; made on first use and kept while the program
// runs. Null entries where the library lacks one; the whole table is null
// when the library does not load.
struct OleUIFunctionTable {
    HMODULE module;
    OleUIAddVerbMenuFn addVerbMenu;
    void *busy;
    void *editLinks;
    void *initializeRes;
    OleUIInsertObjectFn insertObject;
    OleUIPasteSpecialFn pasteSpecial;
};
const OleUIFunctionTable *OleUIFunctions();

// The message shown when the Insert Object dialog made no object, and the
// control verb menu's texts.
inline constexpr int32_t kMsgObjectNotInserted = 8112;
inline constexpr int32_t kStrControlOpenVerb = 10550;
inline constexpr int32_t kStrControlVerbPopup = 10551;
// The verb commands: 7000 + verb; 4621 opens a control.
inline constexpr UINT kCmdOleVerbFirst = 7000;
inline constexpr UINT kCmdOleVerbMenuLast = 7100;
inline constexpr UINT kCmdOleControlOpen = 4621;

// With a class name (a ProgID): a new object of that class in the item.
// Without: the Insert Object dialog (the program's own nine classes never
// listed) over the item's site and storage; a file chosen there is
// embedded (or linked with its Link box) afterwards. A failure other than
// Cancel shows message 8112. 1 when the item got an object.
int InsertOleObject(AOleItem *item, const char *className);

// Paste Special on the current design view: the clipboard's formats among
// the program's paste entries (embedded and linked objects only where the
// selected object takes them, no text on a picture field) are offered; the
// chosen format goes to the design view's paste. 1 when something was
// chosen.
// (The neighbour services' PasteSpecialFromClipboard reaches it through the
// design view's command 4212.)
int32_t OlePasteSpecialFromClipboard();

// The verb entries of the OLE object at objectIndex of the current view's
// table replace the item at position of menu (commands 7000 + verb); an
// OLE control's entries end with a separator and "open" (4621), in a popup
// titled string 10551 when the server gave no popup of its own. The item
// becomes the current verb item. 1 when the object's item was found.
int BuildOleItemVerbMenu(HWND window, HMENU menu, UINT position, uint16_t objectIndex);
// The item the verb menu was last built for (null when none), and its
// clearing (a menu bar rebuilt).
AOleItem *CurrentVerbItem();
void ClearCurrentVerbItem();
// An item that goes stops being the current verb item.
void ForgetVerbItem(AOleItem *item);
// The design context menu's verb entries: with one selected OLE object or
// control, a separator and its verb entries at the end of popup; 1 when
// they were added.
int AppendSelectedObjectVerbEntries(HMENU popup);
// Runs verb on item, or on the current verb item when item is null.
HRESULT DoOleItemVerb(AOleItem *item, LONG verb);

// Fills the design view's OLE hooks (kestrane/formview/design_command.h).
void InstallDesignOleCommands();
