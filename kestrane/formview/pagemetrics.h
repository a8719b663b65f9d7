// A view's page geometry: the page, printable and body rectangles from the
// printer (or the default paper without one) or from a label set-up, the
// extra body widths of wide views, content scaling, the page frame painter.
//
// Document units are 1/16 twip (23040 per inch).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct ViewData;

constexpr int32_t kDocUnitsPerInch = 23040;
constexpr int32_t kPageLeftMargin = 960;    // the page starts this far right of 0
constexpr int32_t kPageExtentMargin = 4800; // the page extent beyond the page
constexpr int32_t kBodyLeftAllowance = 320; // ApplySelectionScrollRatio

// Bits of ViewData::viewFlags used here beside the view kinds (docdata.h).
enum : uint16_t {
    kViewContentScaled = 0x0002,
    kViewKeepPage = 0x0080,
};
constexpr uint16_t kViewMetricsMask = 0xD9F0;

// The label layout part of a page set-up (filled by the assistants).
struct LabelLayout {
    HGLOBAL devMode;
    uint16_t columnsLess1;
    uint16_t rows;
    uint16_t kind; // 1: the whole page (kept rectangle)
    int32_t unit;  // 5: 1/1000 in, 4: 1/100 in, 2: 1/10 mm, else 1/100 mm
    int32_t labelWidth, labelHeight;
    uint16_t paperCode;
    int32_t leftMargin, topMargin;
    int32_t gapX, gapY; // or the right and bottom margins (kind 1)
};
enum : uint16_t { kLabelKindWholePage = 1 };

// A length of a set-up unit in document units.
int32_t SetupUnitsToDoc(int32_t value, int32_t unit);

// The page metrics of a view of the given flags. devMode: the view's own
// device mode (used with useDevMode), else the printer's information
// context. page is in/out (a label sheet's and a kept page stay).
int ComputeViewPageMetrics(uint16_t flags, HGLOBAL *devMode, int32_t screenDpiX, int32_t screenDpiY, POINT *printerDpi,
                           RECT *page, POINT *extent, RECT *printable, int useDevMode);
// The default paper (text 560: 1 Letter, else A4) in pixels.
void GetDefaultPaperPixels(const POINT &dpi, POINT *size);
// The printer's printing offset in document units added to the page's
// origin; (0, 0) without a view or without the escape.
void GetPrintingOffset(POINT *offset, HDC printerDC);

void UpdateViewPageMetrics();
void RefreshAllViewsPageMetrics();
void SetPageLayoutFromSetup(ViewData *view, LabelLayout *layout, RECT *out);

void SetExtraWidths(ViewData *view, int32_t n);
void AddExtraWidth(ViewData *view);
// A change of the view's body size applied to its layout: its areas are
// laid out again (the caller reads the body again afterwards).
void ApplyViewHeightChange(ViewData *view);
void ApplySelectionScrollRatio(ViewData *view);
void SetViewContentScaling(int on);
// The first layout of a new chart view (its panel and chart object). Chart
// views are not available yet: answers 0 and leaves the current view as it
// is, so a caller keeps the plain page CreateViewData made.
int LayoutChartView(uint32_t flags);

// Paints the page's frame, its shadow and the surroundings of the current
// view (update in device units, origin offset in document units).
void PaintPageFrame(HDC dc, const RECT &update, const POINT &origin, int fillRight, int fillBelow);
