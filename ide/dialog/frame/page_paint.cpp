// The dialog pages' grid and the frame's title (page_paint.h).
#include "ide/dialog/frame/page_paint.h"

#include "ide/dialog/metrics.h"
#include "platform/gdi/gdi.h"

namespace zsdo {

int32_t paintGrid(HDC dc, const RECT &update, int32_t pageHeight, const GridSettings &grid) {
    if (!grid.shown)
        return 0;
    const int32_t sy = twipsToPixelsV(grid.vertical), sx = twipsToPixelsH(grid.horizontal);
    HRGN clip = CreateRectRgn(update.left, update.top, update.right, update.bottom);
    SelectClipRgn(dc, clip);
    HPEN pen = CreatePen(PS_SOLID, 1, kGridColour);
    HGDIOBJ old = SelectObject(dc, pen);
    // Library y runs up from the bottom: the first line lies at the page's
    // height (the top edge, platform row 0).
    if (sy > 0) {
        for (int32_t y = pageHeight; y > 0; y -= sy) {
            const int32_t row = pageHeight - y;
            MoveToEx(dc, update.left, row, nullptr);
            LineTo(dc, update.right, row);
        }
    }
    if (sx > 0) {
        for (int32_t x = 0; x < update.right; x += sx) {
            MoveToEx(dc, x, update.top, nullptr);
            LineTo(dc, x, update.bottom);
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    SelectClipRgn(dc, HRGN());
    DeleteObject(clip);
    return 1;
}

std::string formatFrameTitle(const std::string &pattern, const std::string &documentName) {
    std::string title = pattern;
    const size_t at = title.find("%s");
    if (at != std::string::npos)
        title.replace(at, 2, documentName);
    if (title.size() > kTitleBytes - 1)
        title.resize(kTitleBytes - 1);
    return title;
}

} // namespace zsdo
