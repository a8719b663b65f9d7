// Menu utilities of the component host: copying, inserting and removing
// the items through which a component's menus are merged into the host's.
// Menus are carried as 32-bit handle values.
#pragma once

#include <cstdint>

// The highest id a new submenu item takes (1-31; 32 when all are used).
constexpr uint32_t kAfidSubmenuIdLimit = 32;

// Copies every item of `source` into `destination` at `position` (-1: the
// end); submenus are shared, not duplicated. Bitmap and owner-drawn items
// cannot be copied: the copy stops there with 0 (the items before stay).
// Answers 1 and the source's item count in `count`.
int32_t AfidCopyMenu(uint32_t destination, int32_t position, uint32_t source, int32_t *count);
// Removes `count` items from `start` (-1: the last `count` items); items
// with a submenu are taken out without destroying it. A negative start
// answers 0, a count of 0 answers 1.
int32_t AfidRemoveMenuItems(uint32_t menu, int32_t start, int32_t count);
int32_t AfidAppendSeparator(uint32_t menu);
// Deletes the first item whose submenu is `submenu`; 0 when none is.
int32_t AfidRemoveSubmenuItem(uint32_t menu, uint32_t submenu);
int32_t AfidAppendTextItem(uint32_t menu, uint32_t id, const char *text);
int32_t AfidSetItemText(uint32_t menu, uint32_t id, const char *text);
int32_t AfidUncheckItem(uint32_t menu, uint32_t id);
// Inserts a submenu item (`submenu`, or a new empty menu when 0) with the
// lowest free id below 32, before the item whose submenu is `before` (the
// end when 0). Answers the submenu, 0 when `before` is not found or the
// insertion fails (a menu made here is destroyed then).
uint32_t AfidInsertSubmenuItem(uint32_t menu, uint32_t before, uint32_t submenu, const char *text);
