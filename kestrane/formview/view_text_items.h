// The text items of a view page written out as text: the objects of a page
// hand their text to this collector (object message 119), which keeps the
// items in reading order; the writers then turn the list into a plain-text
// page (here) or rich-text frames (rtf_writer.h).
//
// The collector is process-wide and used from the UI thread only. Items are
// kept row by row from the top and, within a row, from the left; two items
// share a row when their top edges lie within the tolerance of each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/objects/object.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/base/types.h"

// Text style bits of an item (the object's font flags).
enum : uint16_t {
    kItemBold = 0x01,
    kItemItalic = 0x02,
    kItemUnderline = 0x04,
    kItemStrikeOut = 0x08,
    kItemAlignMask = 0x70,
    kItemAlignCentre = 0x20,
    kItemAlignRight = 0x40,
    kItemAlignJustified = 0x70,
    kItemWeightMask = 0x780, // weight class: value x 100 is the font weight
};
constexpr int kItemWeightShift = 7;

// One collected text.
struct TextItem {
    RECT rect{};           // device units of the export (twips at zoom 16)
    std::string text;      // plain text; line breaks are LF
    std::string rtf;       // cached rich text of the item; empty: not written yet
    int32_t fontHeight{};  // at 100 %, twentieths of a point
    uint16_t fontNumber{}; // index into the typeface table
    uint16_t textStyle{};  // kItem* bits
    ObjectDrawStyle drawStyle{};
    uint32_t htmlLength{}; // length of the item's HTML cell once written
};

// The distance within which two positions count as equal (25 until set).
constexpr int32_t kDefaultItemTolerance = 25;
int32_t TextItemTolerance();
void SetTextItemTolerance(int32_t tolerance);

// Inserts item at its place in the list; withEdges also records its left
// and right edges as column edges and its top and bottom as row edges.
void CollectTextItem(TextItem item, int withEdges);
// Empties the list; withEdges also both edge lists.
void ClearCollectedItems(int withEdges);
const std::vector<TextItem> &CollectedItems();
std::vector<TextItem> &CollectedItemsForWriting();
// Ascending edges, no two within the tolerance of each other.
const std::vector<int32_t> &ColumnEdges();
const std::vector<int32_t> &RowEdges();

// Object message 119 export flags.
constexpr uint32_t kCollectLabel = 0x0400;      // a field box's label
constexpr uint32_t kCollectWithEdges = 0x10000; // the HTML export

// The collector's entries: an object's plain text, a formatted text
// object's native content (the control's saved form), and a field box with
// message 119's flags and data: the export's visit, whose first word is
// the record shown (an AJoinRecord *, may be null), as text objects read
// it. A field box hidden in browse mode gives nothing there.
void AddTextItem(DesignObject *object, const char *text, int html);
void AddTextObjectItem(DesignObject *object, const uint8_t *content, uint32_t size, int html);
ObjectResult AddFieldBoxItem(DesignObject *object, uint32_t flags, void *visit);

// The page as plain text: every item's text and a TAB, a CR LF between two
// rows (items whose tops lie farther apart than the tolerance) and at the
// end, into a new movable block (*out).
// Length + 4, or 0 (no block) when memory cannot be had.
int32_t BuildPlainTextPage(HGLOBAL *out);

// Copies text and its terminating zero into a new movable block of
// text.size() + extra bytes; null when memory cannot be had.
HGLOBAL TextToMovableBlock(const std::string &text, size_t extra);

// Fills the object code's collector slots and the field box's export slot.
void InstallTextCollector();
