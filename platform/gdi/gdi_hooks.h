// What GDI offers the layers above it: window DCs, the journal of what a DC
// drew, and direct access to a DC's pixels for screenshots.
//
// The window system installs a window-DC provider; GDI then makes DCs that
// draw into the screen's framebuffer at the window's origin, clipped to the
// window's visible region, without knowing anything about windows. Own-DC and
// class-DC windows keep the DC they got (the window system decides when to
// make and delete it and calls KstGdiRefreshWindowDC when the window moves).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/text.h"

// Where a window's DC draws. The provider fills it for the window and flags
// given to KstGdiCreateWindowDC (the flags are the window system's own, for
// example "the whole window" against "the client area").
struct KstWindowDcGeometry {
    POINT origin;              // framebuffer position of the DC's device (0, 0)
    std::vector<RECT> visible; // visible parts, in framebuffer coordinates
};

class KST_EXPORT KstWindowDcProvider {
  public:
    virtual ~KstWindowDcProvider();
    // False when the window no longer exists.
    virtual bool Geometry(HWND hwnd, DWORD flags, KstWindowDcGeometry *out) = 0;
};

// Installs the provider (not owned; null removes it).
KST_EXPORT void KstGdiSetWindowDcProvider(KstWindowDcProvider *provider);
// A DC on the window; null when there is no provider or no such window. The
// caller deletes it with DeleteDC.
KST_EXPORT HDC KstGdiCreateWindowDC(HWND hwnd, DWORD flags);
// Asks the provider again for the DC's origin and visible region.
KST_EXPORT BOOL KstGdiRefreshWindowDC(HDC hdc);
// Narrows a window DC's visible region to rgn (device units of the DC), as
// BeginPaint does with the update region; the application's own clip region
// is not touched. The next KstGdiRefreshWindowDC widens it again.
KST_EXPORT BOOL KstGdiIntersectVisible(HDC hdc, HRGN rgn);
// The window a DC draws on (null for other DCs).
KST_EXPORT HWND KstGdiWindowFromDC(HDC hdc);

// System colours, which the window system keeps: FillRect and FrameRect
// take a brush value of a system colour index plus one (1 to 31) as a solid
// brush of that colour once a provider is installed (null removes it).
typedef COLORREF (*KstSysColorProvider)(int index);
KST_EXPORT void KstGdiSetSysColorProvider(KstSysColorProvider provider);

// The journal: a record of each text run and shape drawn, for tests that
// assert what was drawn rather than which pixels changed. Coordinates are
// logical units as the caller passed them.
enum class KstJournalKind {
    Text,
    Line,
    Polyline,
    Polygon,
    Rectangle,
    RoundRect,
    Ellipse,
    Arc,
    Pie,
    Chord,
    FillRect,
    FrameRect,
    InvertRect,
    PatBlt,
    BitBlt,
    StretchBlt,
    SetPixel
};

struct KstJournalEntry {
    HDC hdc;
    HWND hwnd; // the DC's window, if any
    KstJournalKind kind;
    std::vector<POINT> points; // corners, end points or the text origin
    std::string text;          // the text run (code page 1252)
    COLORREF color;            // text colour, pen colour or brush colour
    DWORD rop;                 // raster operation of blits; ROP2 of shapes
    // The pen and brush selected when it was drawn, so edge types and fills
    // can be asserted on geometry: the pen's style (PS_*, -1 for none) and
    // width, the brush's style (BS_*, -1 for none) and its hatch (BS_HATCHED)
    // or pattern bitmap handle value (BS_PATTERN).
    int pen_style = -1;
    int pen_width = 0;
    int brush_style = -1;
    uint32_t brush_detail = 0;
};

class KST_EXPORT KstJournalSink {
  public:
    virtual ~KstJournalSink();
    // Called under GDI's lock: it must not call back into GDI.
    virtual void Record(const KstJournalEntry &entry) = 0;
    // A font selected into a DC (its description), under the same lock;
    // kept apart from the drawing entries.
    virtual void RecordFont(HDC hdc, HWND hwnd, const LOGFONTA &font);
};

// Installs the sink (not owned; null removes it). Returns the previous one.
KST_EXPORT KstJournalSink *KstGdiSetJournalSink(KstJournalSink *sink);

// A copy of the pixels a DC draws on, as 0x00RRGGBB values, row by row (the
// window's part of the framebuffer for a window DC, the bitmap of a memory
// DC). False for a DC without pixels.
KST_EXPORT bool KstGdiCopyPixels(HDC hdc, int *width, int *height, std::vector<uint32_t> *pixels);
