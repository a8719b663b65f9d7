// The OLE server's wiring: its hooks in the script objects, the view
// code's renderings and copies, the copy dialog's questions.
#include "kestrane/dialogs/copy_view_dialog.h"
#include "kestrane/formview/ole_render.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/ole/ole_server.h"
#include "kestrane/ole/ole_server_kinds.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/ole/view_copy.h"
#include "kestrane/program/program.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"

void InstallOleServerWiring() {
    InstallOleServer();
    ViewRenderServices().classOfViewKind = [](uint16_t kind, CLSID *out) {
        for (uint16_t served : kServedViewKinds)
            if (served == kind) {
                *out = ViewKindClassId(kind);
                return true;
            }
        return false;
    };
    ViewRenderServices().copyViewForOle = [](AJoin *join) { return RenderViewCopyForOle(join, 0, 0) ? 1 : 0; };
    NeighbourServices().isOleDocumentInPlaceActive = [](AJoin *join) {
        return ServedDocumentInPlaceActive(join) ? 1 : 0;
    };
    CopyViewDialog().hasCurrentRecord = [] { return CurrentRecord() != nullptr; };
}

bool ViewCopyEnabled() {
    const DocumentData *d = Doc();
    return d && View() && ViewRenderServices().copyViewForOle && !(d->modeWord & (kModeDesign | kModeFind)) &&
           !d->focusObject;
}
