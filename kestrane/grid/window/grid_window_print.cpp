// The grid window's printing: the window is laid out for a page, and the
// rows are painted page by page under the title, with the date and the
// page number at the foot of each page.
#include <cstdio>
#include <cstring>
#include <memory>

#include "kestrane/grid/data/screen_scale.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/user/user.h"

namespace {

constexpr int kPageFormatRoom = 65;
constexpr int kDateRoom = 64;
constexpr int32_t kHeadingTwips = 240; // 12 points
// Paper when the printer reports no size: 8.5 by 11 inches.
constexpr int32_t kDefaultPaperTenthsX = 85;
constexpr int32_t kDefaultPaperTenthsY = 110;

bool Supports(HDC dc, INT escape) { return Escape(dc, QUERYESCSUPPORT, sizeof escape, LPCSTR(&escape), nullptr) > 0; }

POINT ToLogical(HDC dc, POINT p) {
    DPtoLP(dc, &p, 1);
    return p;
}

} // namespace

int32_t AGridWindow::Print(HDC printer) {
    if (!printer)
        return 0;
    SetMapMode(printer, MM_ANISOTROPIC);
    SetWindowExtEx(printer, 1440, 1440, nullptr);
    const int32_t X = GetDeviceCaps(printer, LOGPIXELSX), Y = GetDeviceCaps(printer, LOGPIXELSY);
    SetViewportExtEx(printer, X, Y, nullptr);
    POINT page{X * kDefaultPaperTenthsX / 10, Y * kDefaultPaperTenthsY / 10}, offset{};
    if (Supports(printer, GETPHYSPAGESIZE))
        Escape(printer, GETPHYSPAGESIZE, 0, nullptr, &page);
    if (Supports(printer, GETPRINTINGOFFSET))
        Escape(printer, GETPRINTINGOFFSET, 0, nullptr, &offset);
    const int32_t horz = GetDeviceCaps(printer, HORZRES);
    // Laid out for a page: the printable width less half an inch at each
    // side, the page less an inch at top and bottom (screen pixels).
    const int32_t screenDpi = AppState().twipsPerPixel > 0 ? 1440 / AppState().twipsPerPixel : X;
    const int32_t width = (horz + 2 * offset.x - X) * screenDpi / X;
    const int32_t height = (page.y - 2 * Y) * screenDpi / Y;
    SetWindowPos(HostWindow(), HWND(), 0, 0, width, height, SWP_NOZORDER | SWP_NOREDRAW);
    LayoutViewWindow(this);
    std::unique_ptr<VPos> keptColumn(ClonePosition(columnHeaders[0]->firstPosition.get()));
    std::unique_ptr<VPos> keptRow(ClonePosition(rowHeaders[0]->firstPosition.get()));
    // The panes keep their screen-pixel rectangles: converted at the
    // screen's scale, not at the printer's resolution, they cover on paper
    // the twips the window was laid out for.
    ScreenScaleGeometry geometry;
    // The printer is the view's context while the cells are measured and
    // the pages painted (their fonts go into it).
    TakeDC(printer);
    ForEachCell(printer);
    char date[kDateRoom] = {};
    FormatCurrentDate(date, sizeof date);
    char format[kPageFormatRoom] = {};
    if (!LoadResString(IDS_GRID_PAGE_FORMAT, format, sizeof format))
        std::strcpy(format, "%d");
    AString face;
    ReadSettingIntoString(&face, IDK_DEFAULT_TYPEFACE, "");
    int32_t faceIndex = face.c_str()[0] ? FindFaceName(face.c_str()) : -1;
    if (faceIndex < 0)
        faceIndex = GetDefaultFaceIndex();
    HFONT heading = CreateFontFromSpec(FontSpec{kHeadingTwips, uint16_t(faceIndex), 0}, 0);
    const POINT titleAt = ToLogical(printer, POINT{X / 2 - offset.x, Y / 2 - offset.y});
    const POINT dateAt = ToLogical(printer, POINT{X / 4 - offset.x, page.y - Y / 2 - offset.y});
    const POINT pageEnd = ToLogical(printer, POINT{offset.x + horz - X / 4, page.y - Y / 2 - offset.y});
    HGDIOBJ oldFont = heading ? SelectObject(printer, heading) : HGDIOBJ();
    for (int32_t n = 1;; ++n) {
        SelectObject(printer, GetStockObject(NULL_BRUSH));
        SetBkColor(printer, RGB(255, 255, 255));
        if (!title.empty())
            TextOutA(printer, titleAt.x, titleAt.y, title.c_str(), int(title.size()));
        POINT origin{};
        GetViewportOrgEx(printer, &origin);
        SetViewportOrgEx(printer, origin.x + (X / 2 - offset.x), origin.y + (Y - offset.y), nullptr);
        nextPage.reset();
        PaintWholeView(printer);
        SetViewportOrgEx(printer, origin.x, origin.y, nullptr);
        if (heading)
            SelectObject(printer, heading);
        TextOutA(printer, dateAt.x, dateAt.y, date, int(std::strlen(date)));
        char number[kPageFormatRoom + 16] = {};
        std::snprintf(number, sizeof number, format, int(n));
        SIZE extent{};
        GetTextExtentPoint32A(printer, number, int(std::strlen(number)), &extent);
        TextOutA(printer, pageEnd.x - extent.cx, pageEnd.y, number, int(std::strlen(number)));
        if (!nextPage || nextPage->AtEnd())
            break;
        rowHeaders[0]->SetAllPositions(nextPage.get());
        EndPage(printer);
        StartPage(printer);
    }
    EndPage(printer);
    if (oldFont)
        SelectObject(printer, oldFont);
    if (heading)
        ReleaseCachedFont(heading);
    ReleaseDC(1);
    columnHeaders[0]->SetAllPositions(keptColumn.get());
    rowHeaders[0]->SetAllPositions(keptRow.get());
    return 1;
}
