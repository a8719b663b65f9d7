// View activation, the idle-time menu bar and the context menus of views.
//
// Activating a view window records it as the active view and asks for the
// menu bar of its view; the idle step then runs RebuildMenuBar, which
// installs the view's menu list through WM_MDISETMENU. The right button in
// a view shows the context menu chosen by the view's kind, mode and
// selection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/types.h"

class AMenuList;

constexpr const char *kOwnerWindowProperty = "ZIVEXhwd";
constexpr int kContextTitleRoom = 32;
constexpr int kMaxMessagesBeforeTrack = 75;

void ActivateViewWindow(HWND window, int redraw, int force);
int InvalidateMenuBar(int ignored = 0);
bool IsMenuBarRebuildPending();
void RebuildMenuBar();
LRESULT RestoreMainMenuAfterPrompt();
void ShowViewContextMenu();
// Appends the entries of a design view's single selected field box (its
// value list, check boxes, radio buttons), check box (check boxes, radio
// buttons, field box) or button group (field box) to a context menu, after
// a separator; the number appended.
int AppendFieldBoxContextEntries(HMENU popup);
AMenuList *BuildViewContextMenuList(bool rename);
uint16_t ContextMenuIdForView();
int ContextMenuTitle(char *buffer, size_t size, uint16_t id);
int SelectionEntryLabel(std::string *label, uint16_t id);
