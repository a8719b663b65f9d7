// What the part generators share beyond placement: the new view and its
// root container, the fitting of the top and bottom strips around a part,
// text objects holding a text or a marker, and the style of a strip's
// containers.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

class APartAssistant;
class AAssistant;
struct ViewData;
struct PanelContainer;

// Area codes of the strips: 1 and 3 the two top strips, 2 and 4 the two
// bottom strips; 16 the root container's free space.
enum : int32_t { kStripTop = 1, kStripBottom = 2, kStripTop2 = 3, kStripBottom2 = 4, kAreaCodeBody = 16 };

// The current join (the new view's).
struct AJoin;
AJoin *PartJoin();
// A style index (array 0) as a style reference.
int32_t StyleRefOf(int32_t styleIndex);
// The current view (the new one while the parts generate) and its root
// container; null without.
ViewData *PartView();
PanelContainer *PartRoot();
// The screen's room for a view in document units: the full-screen client
// size less the status bar and the docked icon bars, at the origin.
RECT ScreenDocRect();
// The document's grid spacing (0 on an axis without a grid).
POINT GridSpacing();
// The spacing objects snap to: the grid's while snapping is on, else 0.
POINT SnapSpacing();

// Grows top strip 1 (3 with second) to hold the part's scaled rectangle;
// the second strip turns on the view's second-strip flags first.
void FitTopStrip(const APartAssistant &part, int32_t xUnit, int32_t yUnit, bool second);
// Grows bottom strip 2 (4 with second) upwards to hold the part; the
// offset at which the part's object starts inside the strip.
int32_t FitBottomStrip(const APartAssistant &part, int32_t xUnit, int32_t yUnit, bool second);
// The strip's frame allowance: twice its frame line width.
int32_t StripFrameAllowance(int32_t code);
// Gives the containers of the strips the style (index of array 0).
void StyleStripContainers(int32_t styleIndex, int32_t code, bool both);

// The line height of the style's font in document units (the text's
// width too when text is given), measured as a text object of the style
// shows it.
int32_t StyleTextExtent(int32_t styleIndex, const std::string &text, int32_t *width);
// The same for a whole style reference (index and array).
int32_t StyleRefTextExtent(int32_t styleRef, const std::string &text, int32_t *width);
// The style reference of a strip's container; a strip without one takes
// the document's default style (style 0 of array 1).
int32_t StripStyleRef(int32_t code);

// A kind-6 text object at rect (absolute) in area showing shown and
// storing stored (the stored form of its markers, or the same text);
// markers: the block's marker flags. Its number, 0 when refused.
uint16_t AddTextObject(const AreaRef &area, const RECT &rect, int32_t styleIndex, const std::string &shown,
                       const std::string &stored, uint16_t markers);
// Marks the object as made by a summary part (bit 0x80 of its last flag
// byte).
void MarkSummaryObject(uint16_t index);
