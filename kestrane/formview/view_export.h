// What the exports of a view's texts (HTML pages, rich text) share: the
// view put into the state in which its pages render at 100 % from the
// origin, in preview, and back again; and the walk that lets every object
// of a report page hand its text to the collector (view_text_items.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct DocumentData;
struct ViewData;

// While it lives: drawing of the view window off, a view of
// kExportWideViewFlag ten times as wide, preview on (unless the document is
// in preview and not in find mode), zoom 100 % and the scroll origin at 0.
// Its end puts every one of them back, with the form page shown and the
// report's top page, clears the collector and redraws the window.
constexpr uint16_t kExportWideViewFlag = 0x0020;
constexpr int32_t kExportWidening = 10;
class ViewExportState {
  public:
    ViewExportState(DocumentData *d, ViewData *v);
    ~ViewExportState();
    ViewExportState(const ViewExportState &) = delete;
    ViewExportState &operator=(const ViewExportState &) = delete;

  private:
    DocumentData *d_;
    ViewData *v_;
    HWND window_;
    bool widened_ = false, previewed_ = false;
    RECT body_{}, page_{}, printable_{}, areas_[4]{}, root_{};
    uint16_t mode_ = 0, topPage_ = 0, formPage_ = 1;
    int32_t zoom_ = 0, originX_ = 0, originY_ = 0;
};

// Sends every object of report page `page` the export message (119): the
// strips' objects with stripFlags, the rows' with rowFlags, each with its
// record instance. False when the page is not there.
bool CollectReportPage(uint32_t page, uint32_t rowFlags, uint32_t stripFlags);

// The page columns of a report (the view's extra body widths): each is
// exported as a page of its own, seen through the scroll origin moved on
// by one column width per column. Read once the export state is set.
constexpr int32_t kExportPageColumnsMax = 10;
struct ReportPageColumns {
    int32_t count = 1;
    int32_t width = 0; // document units: the content's width
    int32_t keptX = 0; // the scroll origin's x of the first column
    RECT body{};       // the body in device units at the first column
};
ReportPageColumns PageColumnsOfView();
// CollectReportPage for page column `column` (from 1): the scroll origin's
// x is (column - 1) x width + kept x while the objects collect; with more
// than one column only items that reach into the column's part of the body
// are kept (the first column also keeps what lies left of it, the last
// what lies right of it). The origin is put back at the kept x.
bool CollectReportPageColumn(uint32_t page, int32_t column, const ReportPageColumns &columns, uint32_t rowFlags,
                             uint32_t stripFlags);
