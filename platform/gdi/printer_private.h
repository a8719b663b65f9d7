// Inside of printers: the configured device, its page, and the document
// being written.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/gdi/gdi_private.h"
#include "platform/gdi/printer.h"

namespace kst::gdi {

struct PrintJob {
    std::string device, driver, port;
    DEVMODEA mode{}; // the settings in force
    int dpi = 300;
    int page_w = 0, page_h = 0; // device pixels, orientation applied
    ABORTPROC abort_proc = nullptr;
    // The document: a PDF surface from StartDoc to EndDoc.
    cairo_surface_t *pdf = nullptr;
    std::string file;
    bool in_page = false;
    int job = 0;
    ~PrintJob();
};

// A printer DC (with pixels for the page) or information context; null and
// the last error set when the device is not a configured printer.
HDC MakePrinterDc(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA *mode, bool info);

} // namespace kst::gdi
