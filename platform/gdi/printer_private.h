// Inside of printers: the configured device, its page, and the document
// being written.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_private.h"
#include "platform/gdi/printer.h"

namespace kst::gdi {

// A character drawn on a printed page: where its glyph's origin lies
// (device pixels) and its 1252 code.
struct PrintedGlyph {
    double x = 0, y = 0;
    unsigned char c = 0;
};

struct PrintJob {
    std::string device, driver, port;
    DEVMODEA mode{}; // the settings in force
    int dpi = 300;
    int page_w = 0, page_h = 0; // device pixels, orientation applied
    ABORTPROC abort_proc = nullptr;
    // The document: a PDF surface from StartDoc to EndDoc.
    cairo_surface_t *pdf = nullptr;
    int fd = -1; // the open file the surface writes to
    std::string file;
    bool in_page = false;
    cairo_t *cr = nullptr;  // the PDF page being drawn, in device pixels
    int vector_depth = 0;   // above 0: the changes being made are in the PDF already
    RECT dirty{0, 0, 0, 0}; // the page pixels changed since the page began
    int job = 0;
    ~PrintJob();
};

// A printer DC (with pixels for the page) or information context; null and
// the last error set when the device is not a configured printer.
HDC MakePrinterDc(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA *mode, bool info);

// ---- the page as vector PDF (printer_page.cpp)
//
// Every drawing call on a printer DC still draws the page's pixels. Calls
// that can put the same thing into the PDF as vector content do so and hold
// a PrintedAsVector while they draw; every other change of the pixels puts
// an image of the changed box into the PDF (NotePrinterChange, through
// ReportChange).

// True while the DC is a printer DC inside a page.
bool PrintingPage(const Dc &dc);

// While alive (and on), the DC's pixel changes are taken as already printed.
class PrintedAsVector {
  public:
    PrintedAsVector(const Dc &dc, bool on);
    ~PrintedAsVector();
    PrintedAsVector(const PrintedAsVector &) = delete;
    PrintedAsVector &operator=(const PrintedAsVector &) = delete;

  private:
    std::shared_ptr<PrintJob> job;
};

// A change of a printer DC's pixels (device box): noted for clearing, and,
// unless covered as vector, put into the page as an image of the box.
void NotePrinterChange(const Dc &dc, const RECT &box);
// A run of one mark of a mask on one row, inside the clip (device pixels).
struct MaskRun {
    int y, x1, x2;
    uint8_t v;
};
// A mask's runs (rows in order, each row's runs left to right) painted with
// the DC's ROP2, pen and brush, as rectangles of one colour; false (nothing
// written) when its colours depend on the pixels below or on a pattern.
bool PrintMaskRuns(Dc &dc, const std::vector<MaskRun> &runs);
// An area of device pixels filled with one colour.
void PrintFill(Dc &dc, const Rgn &area, uint32_t pixel);
// Characters of one font and colour as text, clipped; reach is the device
// box their glyphs can cover.
void PrintGlyphs(Dc &dc, const RealFont &f, const Rgn &clip, uint32_t pixel, const RECT &reach,
                 const std::vector<PrintedGlyph> &glyphs);
// A page begins (the last page's pixels back to white) and ends.
void StartVectorPage(PrintJob &job, Surface &page);
cairo_status_t EndVectorPage(PrintJob &job);

} // namespace kst::gdi
