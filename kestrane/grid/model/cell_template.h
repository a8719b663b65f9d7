// Cell templates: the one static design object through which a grid column
// borrows the form view's object machinery. A column makes the template for
// its header (a text object holding the heading) or for its cells (a
// picture field for picture fields, else a table-field box of kind 105 on
// the column's field), with the column's format, flags and list settings,
// so that a cell can be drawn, edited or sent object commands like an
// object on a form.
//
// There is one template: making it again ends the one made before (its
// procedure gets message 2), and so does DestroyCellTemplate. Its kind
// data is a block of the current join's sub-heap, as a form object's is.
#pragma once

#include <cstdint>

class VAxis;
class VItem;
struct DesignObject;

// The length limit a template gets when it is made with none.
constexpr int32_t kCellTemplateDefaultLength = 5000;
// The length limit of the templates object commands make.
constexpr int32_t kObjectCommandLength = 3200;

// Bits of the cell template flags (the template's flag word).
enum : uint16_t {
    kTemplatePictureBase = 84, // picture cells: fitted and centred
    kTemplateTextBlock = 0x0400,
    kTemplateList20 = 0x0100, // from the column's list flags 0x2000, 0x4000, 0x1000
    kTemplateList40 = 0x0200,
    kTemplateList10 = 0x0800,
    kTemplateLineLeft = 0x0004, // the cell's own separator lines
    kTemplateLineRight = 0x0008,
};

// The flag word that tells the table-field procedure how to draw the cells
// of item on axis: the base of its field type class, its list flags, and
// the separator lines when its cell format (else the axis's) has a line
// colour, less the outer line of the axis's first and last items.
uint16_t GetCellTemplateFlags(VItem *item, VAxis *axis);

// The template record (valid while made; its proc is null otherwise), and
// the length limit it was made with (0 for a header).
DesignObject *CellTemplate();
int32_t CellTemplateLengthLimit();
// Ends the template (message 2 to its procedure) when it is made.
void DestroyCellTemplate();
