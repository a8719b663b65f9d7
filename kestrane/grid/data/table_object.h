// The table object (design object kind 104) of worksheet views: the one
// object a worksheet view holds in its body. A live table object carries
// the view's grid view window and stores its grid with the page (the grid
// data as a typed value after the object's common part). A static table
// object (created without flag 0x100) holds a grid of its own instead (the
// copy of a crosstab its print layout shows, a table on a form): it paints
// that grid (table_paint.h), stores it with the page, is read back static
// and deletes it with itself. The messages it answers through its grid are
// in table_messages.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/objects/object.h"

// The flags of a live table object: its kind data is its grid view window.
constexpr uint16_t kLiveTableObject = 0x0003;
// Documents from this format version on store the grid of a table object.
constexpr uint32_t kVersionTableGrids = 0x80000027;

// The grid's settings a live table object answers: message 98 its flags
// word (16 bits; 0x4000 stores it into the word the data points at, 0x2000
// sets it to the data) and message 99 its title (0x4000 copies it into the
// buffer of kGridTitleBuffer bytes the data points at, 0x2000 sets it from
// the text; a longer title is cut to fit the buffer). Both answer 1 when
// done, 0 for an object without a grid.
constexpr uint16_t kObjMsgGridFlags = 98;
constexpr uint16_t kObjMsgGridTitle = 99;
constexpr size_t kGridTitleBuffer = 304;

ObjectResult TableObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
// The grid a static table object holds (null for any other object), and
// that grid replaced by grid (taken over; deleted when the object is not a
// static table object: false).
class AGridData;
AGridData *StaticTableGrid(DesignObject *object);
bool ReplaceStaticTableGrid(DesignObject *object, AGridData *grid);
// The design of a new worksheet view (view kind 0x0800): a grid view window
// for the current drawing window over the fields given (a count and the
// FieldIDs; none: every field of the join), stored as the view's grid, and
// one table object carrying it. 0 when the object was refused.
// With 0x1000 in flags (table views) an empty band is docked at the foot
// of the body first.
int32_t GenerateWorksheetDesign(uint16_t flags, int fieldCount, const void *fields);
// The same over a grid made by the caller (taken over, also on failure).
int32_t MakeWorksheetDesign(uint16_t flags, AGridData *grid);
// The message to the first design object of a worksheet view (its table
// object): how the menus and palettes reach the grid of a worksheet. 0 for
// other views, and for a view that is not the current one.
struct ViewData;
ObjectResult SendToFocusObject(ViewData *view, uint16_t message, uint32_t flags, uintptr_t data);
// A borrowing grid over a table object's grid (the caller deletes it): its
// view's parts once attached, else the grid its view was read with (a
// static object: its own grid); null for any other object and for a table
// object without a grid.
AGridData *ShareTableObjectGrid(DesignObject *object);
// Fills the hooks of worksheet views: the kind-104 procedure, the grid
// dispatch of the view window, the worksheet branch of view generation,
// finding the grid of a view's table object.
void InstallWorksheetViews();
