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

// A run of text drawn on the page, kept so that the page's PDF carries it
// as text (for search and extraction) besides its pixels.
struct PrintedText {
    double x = 0, y = 0; // the baseline's start, device pixels
    double height = 0;   // the font's em height, device pixels
    double width = 0;    // the run's advance, device pixels
    std::string utf8;
    std::shared_ptr<RealFont> font; // its face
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
    std::vector<PrintedText> texts; // of the page being drawn
    int job = 0;
    ~PrintJob();
};

// A printer DC (with pixels for the page) or information context; null and
// the last error set when the device is not a configured printer.
// Notes a run of horizontal text drawn on a printer DC's page.
void NotePrintedText(Dc &dc, const std::shared_ptr<RealFont> &font, double x, double y, double height, double width,
                     const char *s, size_t n);

HDC MakePrinterDc(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA *mode, bool info);

} // namespace kst::gdi
