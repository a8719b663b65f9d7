// Page set-up of a worksheet view.
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/page_setup.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/user/user.h"

int32_t mmViewWin::SetUpPage(int32_t printerChange, HGLOBAL devMode) {
    ViewData *v = View();
    if (!v)
        return 0;
    int changed = 0, printer = printerChange ? 1 : 0;
    if (devMode || printerChange) {
        // Given data (none for a printer change alone) replaces the view's.
        if (v->printerSetup && v->printerSetup != devMode)
            GlobalFree(v->printerSetup);
        v->printerSetup = devMode;
        changed = 1;
    } else {
        HGLOBAL mode = v->printerSetup;
        changed = RunPageSetup(&mode, &printer);
        if ((v = View()) == nullptr)
            return 0;
        // The dialog answers the device mode it leaves (the same block, a
        // new one, or none for a printer without one).
        if (changed)
            v->printerSetup = mode;
        if (HWND host = HostWindow())
            InvalidateRect(host, nullptr, TRUE);
    }
    if (!changed)
        return 0;
    if (printer)
        RelayoutAllDocuments(HGLOBAL());
    else
        UpdateViewPageMetrics();
    return 1;
}
