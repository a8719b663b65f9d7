// The form view's hooks into the lower layers.
#include "kestrane/formview/services.h"

#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/kernel/memory.h"

namespace {

void SelectPageOfView(HGLOBAL handle, uint16_t page) {
    auto *view = handle ? static_cast<ViewData *>(GlobalLock(handle)) : nullptr;
    if (!view)
        return;
    SelectViewPage(view, page);
    GlobalUnlock(handle);
}

bool DesignDrawing() {
    auto *d = static_cast<DocumentData *>(AppState().currentDocumentData);
    return d && (d->stateFlags & kStateDesignDrawing);
}

} // namespace

void InstallFormViewServices() {
    InstallObjectTableServices();
    InstallViewAreaServices();
    ObjectServices().applySelectionScrollRatio = ApplySelectionScrollRatio;
    FormViewServices().isDesignDrawing = DesignDrawing;
    ViewServiceHooks &v = ViewServices();
    v.selectViewPage = SelectPageOfView;
    v.updateViewPageMetrics = UpdateViewPageMetrics;
}
