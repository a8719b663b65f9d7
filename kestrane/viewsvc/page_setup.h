// Page set-up of the current view: the printer's names and the view's
// device mode handed to the printer-access library's page set-up dialog,
// with the view's paper size and margins shown (not edited); the printer
// chosen there taken over afterwards.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct ViewData;

// The paper and margins of a view as the dialog shows them: thousandths
// of an inch, or hundredths of a millimetre with metric settings.
struct PageSetupMeasures {
    int32_t paperWidth, paperHeight;
    int32_t left, top, right, bottom;
    uint32_t unitFlag; // PSD_INTHOUSANDTHSOFINCHES or PSD_INHUNDREDTHSOFMILLIMETERS
};
PageSetupMeasures ComputePageSetupMeasures(const ViewData &view, bool metric);

// Whether the program's measurement settings are metric.
bool MeasuresInMetric();

// A DEVNAMES block (movable, the caller's) naming driver, device and port;
// null when it cannot be made.
HGLOBAL MakePrinterDevNames(const char *driver, const char *device, const char *port);

// Runs the page set-up dialog for the current view over *devMode (in/out:
// replaced by the one chosen; null when the printer gives none). 1 when
// confirmed (*changed: 1 when another printer was chosen), 0 when
// cancelled, failed (message 33104) or the chosen names do not fit.
int RunPageSetup(HGLOBAL *devMode, int *changed);
// The same exchange through the print dialog in its set-up mode
// (PrintServices().runPrintDialog; print-to-file hidden; views of flag
// 0x0040 with the set-up hook). 1 when confirmed, else 0.
int RunPrintSetup(HGLOBAL *devMode, int *changed);
// The page set-up dialog's hook: the dialog helper's subclassing message
// ("ZVSDLG_SUBCLASSWND") is answered 0 for controls 1080-1082 (the first
// word of its record cleared), so that the helper leaves them alone. 0.
UINT_PTR CALLBACK PageSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
