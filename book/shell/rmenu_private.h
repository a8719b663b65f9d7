// What the sources of the book's pop-up menus share: appending items that
// mirror the main menu and own items with fresh ids.
#pragma once

#include "alm32b/menus.h"
#include "vyiso32/vyiso32.h"

namespace rmenu {

constexpr UINT kMissing = static_cast<UINT>(-1); // GetMenuState of a command the menu lacks
constexpr uint32_t kErrMenu = PL_ERROR_DEVICE;   // a menu call failed (error 5)

// Mirrored items: Required fails (error 5) when the main menu lacks the
// command; Optional leaves out a missing or greyed command; Forced is always
// appended, enabled.
enum class MirrorKind { Required, Optional, Forced };
constexpr int32_t kFailed = 0, kAppended = 1, kSkipped = 2;

// The main menu's state of a command (kMissing when it lacks it).
UINT MainState(HWND window, UINT command);
bool Separator(PRIGHTMOUSEMENU menu);
// Appends the main menu's command with the text of stringId (0: the main
// menu's own text): kAppended, kSkipped or kFailed.
int32_t Mirror(HWND window, PRIGHTMOUSEMENU menu, UINT command, UINT stringId, MirrorKind kind);
// Appends an own item (greyed without a handler) and registers its handler
// for the new id and for alias (when non-zero) until the menu's end event.
bool Own(HWND window, PRIGHTMOUSEMENU menu, LPCSTR text, PUMPEVENTPROC handler, STATICEVENTDATA data, UINT alias,
         UINT *id);
// As Own, with the text of stringId (a format filled with name when given).
bool OwnFromString(HWND window, PRIGHTMOUSEMENU menu, UINT stringId, LPCSTR name, PUMPEVENTPROC handler,
                   STATICEVENTDATA data, UINT alias, UINT *id);
// The content section a divider stands for; any other section itself.
PSECTIONINST ContentOf(PSECTIONINST section);
// Static data holding a section in its fifth word.
STATICEVENTDATA SectionData(PSECTIONINST section);
// The book's own furniture is shown: a menu bar and no clean screen.
bool InterfaceShown(HWND window);
// The name of a section's divider (field 2 of its section record): false
// when it has none.
bool DividerName(HWND window, PSECTIONINST section, char *name, size_t size);
// The links item: nothing while the main menu's 2009 is greyed.
bool LinksItem(HWND window, PRIGHTMOUSEMENU menu);

} // namespace rmenu
