// What the page view's sources share: placing an object (create it with its
// handlers, or give the existing one a new rectangle), raising a plain
// event, bitmap sizes, and the stock objects and metrics they name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "alm32b/foundation.h"
#include "alm32b/pageview.h"
#include "platform/gdi/gdi.h"
#include "vyiso32/vyiso32.h"

namespace pageview {

// Pending error codes of the portability layer.
constexpr uint32_t kErrResource = PL_ERROR_INTERNAL, kErrNoDC = PL_ERROR_PLATFORM, kErrSystem = PL_ERROR_DEVICE,
                   kErrArgument = PL_ERROR_NO_ENTRY;

// Object data for a new object.
OBJECTDATA ObjectData(uint32_t dwClass, uint32_t id, uint32_t flags, const RECT &rect);

// An object event handler of a new object: its list (PUMP_LIST_A or B) and
// event. Every row is appended to its list (a row without a handler is left
// out).
struct HandlerRow {
    uint32_t list;
    uint32_t event;
    PUMPOBJEVENTPROC handler;
};

// The child of parent with data.id: given data.rect when it exists (existed
// set), else created with the paint procedures and the handlers. Null on
// failure (the pending error is left).
POBJECTTREE Place(HWND window, POBJECTTREE parent, const OBJECTDATA &data, PUMPPAINTPROC paint,
                  PUMPFASTPAINTPROC fastPaint, const HandlerRow *rows, size_t count, bool *existed = nullptr);
template <size_t N>
POBJECTTREE Place(HWND window, POBJECTTREE parent, const OBJECTDATA &data, PUMPPAINTPROC paint,
                  PUMPFASTPAINTPROC fastPaint, const HandlerRow (&rows)[N], bool *existed = nullptr) {
    return Place(window, parent, data, paint, fastPaint, rows, N, existed);
}
// Gives an existing object a new rectangle; false on failure.
bool Resize(HWND window, POBJECTTREE node, const RECT &rect);

// Raises an event with no point and a local block; the engine's result.
int32_t Raise(HWND window, uint32_t event, WPARAM wParam = 0, LPARAM lParam = 0);
// As Raise, answering the block's result word too.
int32_t Ask(HWND window, uint32_t event, LPARAM lParam, LRESULT *result);

// The horizontal centre of a rectangle (halving towards zero).
inline int32_t CentreX(const RECT &r) { return r.left + (r.right - r.left) / 2; }
inline int32_t Width(const RECT &r) { return r.right - r.left; }
inline int32_t Height(const RECT &r) { return r.bottom - r.top; }

// A bitmap's size; false (nothing set) for none.
bool BitmapSize(HGDIOBJ bitmap, int32_t *width, int32_t *height);
// A stock bitmap and its size; null when missing.
HBITMAP StockBitmap(HWND window, uint32_t index, int32_t *width = nullptr, int32_t *height = nullptr);
// Height plus external leading of a stock font; 0 (nothing set) when missing.
bool FontLineHeight(HWND window, uint32_t index, int32_t *height);

// A section record's name ("Table Name") and page colour ("Page Color").
// Quiet: false without a pending error.
bool ReadSectionName(PSECTIONINST s, char *name, size_t size);
// Reporting: false with error 1 naming the field.
bool SectionName(PSECTIONINST s, char *name, size_t size);
bool SectionColour(PSECTIONINST s, COLORREF *colour);

// The tab style of the book's settings: 1 without a settings record, -1
// when the record lacks the field.
int32_t TabStyle(PBOOKINST inst);
// Deletes the divider-tab master and mask bitmaps and clears both words.
void ClearTabBitmaps(PBOOKINST inst);

// Rebuilds one side's cut-outs (0 left, 1 right) around a date.
BOOL CutoutBuild(HWND window, int32_t side, const DATETIME &date);

// Draws text sideways in the selected font, centred in the rectangle and
// clipped to it (a name longer than its tab never runs into the next
// tab's): side 0 reads upwards (left-page tabs), side 1 downwards
// (right-page tabs).
KST_EXPORT bool SideText(HDC dc, const char *text, const RECT &r, int side);

// Pages: left or right.
enum class Side { Left, Right };

// Binds the sections of a turn's new pages: first is the target's, second
// the facing page's; side 1 puts first on the right. Rebuilds the tabs,
// cut-outs and the section area when the pair changed.
BOOL Book_SetOpenSections(HWND window, PBOOKINST inst, PSECTIONINST first, PSECTIONINST second, int32_t side);

} // namespace pageview
