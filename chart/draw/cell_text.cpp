// Texts in table cells (cell_text.h).
#include "chart/draw/cell_text.h"

#include "chart/draw/element_clip.h"
#include "chart/draw/primitives.h"
#include "chart/draw/text_boxes.h"
#include "zglo11/zglo11_attrs.h"

namespace {
constexpr int32_t kInset = 4;
constexpr const char *kOverflow = "*****";
} // namespace

int32_t chFitCellText(ChtRect32 *cell, int32_t *width, int32_t height) {
    int32_t cut = 0;
    if (width) {
        const int32_t room = cell->right - cell->left - 2 * kInset;
        if (room > *width) {
            cell->left += (room - *width) / 2 + kInset;
        } else {
            cell->left += kInset;
            *width = room;
            cut = 1;
        }
        cell->right = cell->left + *width;
    }
    const int32_t cell_height = cell->bottom - cell->top;
    if (height != 0 && height < cell_height) {
        cell->top += (cell_height - height) / 2;
        cell->bottom = cell->top + height;
    }
    return cut;
}

int32_t chDrawCellText(const ChtRect32 &cell, uint16_t style, const char *text, bool overflow) {
    ChtClipState clip = {};
    if (const int32_t rc = chBeginElementClip(chDrawState().dc, &clip, cell))
        return rc;
    if (chDrawState().context)
        WGLSetStyle(chDrawState().context, style);
    int32_t rc = 0;
    if (!overflow) {
        chMoveTo(cell.left, cell.top);
        rc = chTextAt(text, style);
    } else {
        ChtTextMeasure m = {};
        chMeasureText(kOverflow, style, &m);
        // Stars wider than the cell start at its left edge and are clipped.
        const int32_t w = cell.right - cell.left;
        chMoveTo(w > m.width ? cell.left + (w - m.width) / 2 : cell.left, cell.top);
        rc = chTextAt(kOverflow, style);
    }
    chEndElementClip(&clip);
    return rc;
}
