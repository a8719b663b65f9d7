// Item links: the link of one data item of a chart (a series, a series
// name, the category labels, a title line), read and written through the
// link list of the chart's own sheet or through the host's ranges; group
// links (one link over a whole block, such as all series names) spread
// over their member items; the question asked before links are broken;
// and the runner of the data side's small modal dialogs.
#pragma once

#include <cstdint>

#include "chart/data/chart_links.h"
#include "platform/user/dialog.h"

// ---- The dialog runner -------------------------------------------------------

// Dialogs of the data side open at once; one more is refused (answered as
// a cancel).
constexpr int32_t CHT_DATA_DIALOG_SLOTS = 10;
constexpr uint16_t CHT_DIALOG_LINK_CHOICE = 402;
constexpr int CHT_LINK_CHOICE_KEEP = 453;
constexpr int CHT_LINK_CHOICE_CHANGE = 454;
constexpr int CHT_LINK_CHOICE_INACTIVE = 455;

// Runs a template of the language library modally, centred on the screen;
// the procedure gets user_value with WM_INITDIALOG (null procedure: OK
// answers 1, Cancel 0). The dialog's answer; 0 when none can open.
// dlg_run's owner is the current chart's host window.
intptr_t dlg_run(uint16_t template_id, DLGPROC procedure, intptr_t user_value);
intptr_t dlg_run_owned(uint16_t template_id, DLGPROC procedure, intptr_t user_value, uint32_t owner);
// The user value of an open dialog's window (0 when it is none), and the
// window of a slot (0-9; null beyond or when free).
intptr_t dlg_user_value(HWND window);
HWND dlg_window(int32_t slot);

// The link choice (template 402): 0 leave things as they are, 1 go on, 2
// go on and turn every link off; Cancel answers 0. The answer also goes
// to *answer when given.
int32_t chConfirmLinkBreak(int32_t *answer, uint32_t owner);

// ---- Links of single items ----------------------------------------------------

struct ChtItemLink {
    ChtInstance *instance;
    ChtLinkList *links; // the own sheet's list (none while the host's ranges serve)
    uint16_t item;
};

void link_init(ChtItemLink *link, ChtInstance *instance, ChtLinkList *links, uint16_t item);
void link_set_item(ChtItemLink *link, uint16_t item);
void link_release(ChtItemLink *link);

// Whether the item has a link (own sheet) or a host range (else): 1 or 0.
int32_t link_exists(ChtItemLink *link);
int32_t link_is_active(ChtItemLink *link);
// The link text (ANSI), empty without one; 1 when it does not fit.
int32_t link_get_text(ChtItemLink *link, char *buffer, uint32_t size);
// Sets the item's link from text (empty: removed); own sheet: a new link,
// active, automatic and connected at once, and for series data and
// category labels of a nearly empty sheet the orientation follows the
// link's range; with the host's ranges as link_set_host_range. 1 done, 0
// not.
int32_t link_set_text(ChtItemLink *link, const char *text);
// Gives the item the host's range named by a UCS-2 range text (own sheet:
// first the item's link is replaced, automatic but inactive). A text the
// host takes for no range, or for one without cells, changes no range;
// the whole range (255) makes every range again, a group item spreads its
// range over its members, any other item is prepared and its cells
// emptied. An empty text drops the item's range. 1 done (own sheet: the
// link replaced), 0 not.
int32_t link_set_host_range(ChtItemLink *link, const uint16_t *text);
int32_t link_clear(ChtItemLink *link);
// Own sheet: the link's active state; 1 done, 0 without a link. The
// host's ranges: an item without a range made active takes a range from
// the link text its first cell holds (0 when it holds none, or the host
// makes no range of it); an item with a range made inactive keeps its
// link text in that cell and loses the range.
int32_t link_set_active(ChtItemLink *link, int32_t active);
// The cells the link names (the host's ranges: zero-based, from the
// sizes of the host's range); an empty range (first 1, last 0) and 0
// without one.
int32_t link_get_range(ChtItemLink *link, CellRange *range);
// Gives a member item the group link's file and the sub-range, with flags
// (the link manager's bits 0 and 1); with the host's ranges the host first
// carves the member's range from the group's (and prepares it with bit 1).
// 1 done, 0 not.
int32_t link_set_member_range(ChtItemLink *link, uint16_t member, const CellRange *range, uint16_t flags);
// Spreads a group item's range over its members: one column (or row) each,
// the members left over losing their links; a group without a link leaves
// them as they are. 0 done; 1 not a group item.
int32_t link_refresh_group(ChtItemLink *link);
// The item of the first active link after the item's own (from the start
// for 0), or 0.
uint16_t link_first_active_after(ChtLinkList *links, uint16_t item);

// A text of the item in UCS-2: kind 1 its display name (with or without
// a link), 2 the link's application's full name, 3 its short name, 4 the
// whole link text; size in bytes. 1 done; 0 for another kind, no link
// (kinds 2-4), an item without a name, or a buffer too small (*size then
// the bytes needed).
int32_t link_info(ChtItemLink *link, uint16_t *buffer, int32_t kind, uint32_t *size);
// Reads the host's ranges into the chart's sheet: each group's range text
// becomes the group's link (inactive), each member's its link (active,
// automatic) and the member's cells are read (points up to the group's
// limit); then the single items 231, 232, 235, 236, 239 and 240. 1 done.
int32_t link_refresh_all(ChtInstance *instance);
// The first cell of the item's host range written into the item's cell 0
// (a series name's name cell): a number as a number, a text as a text. 1
// done; 0 without a sheet, a range or a cell.
int32_t chReadHostNameCell(ChtInstance *instance, uint16_t item);
// Makes the chart data's link list (when missing) and hands it to the
// data block, then empties the cells of items 1-60 and 233 that the host
// keeps a range for. 1 done, 0 without a sheet.
int32_t link_rebuild(ChtInstance *instance);

// Before an orientation change: 1 allows it (asking the link choice when
// a link of the series data, names or second data is active; answer 2
// turns every link off), 0 refuses.
int32_t dw_orientation_links(ChtInstance *instance, ChtLinkList *links, uint32_t owner);
// The group item whose members include item (218, 219, 223-226), or 0.
uint16_t link_group_of(uint16_t item);
// After an orientation change: series names and category labels exchange
// their group links, the groups spread again and the list is refreshed.
int32_t dw_relink(ChtInstance *instance, ChtLinkList *links);
