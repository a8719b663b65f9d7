// Copying one page of the current form onto another.
#include "kestrane/dialogs/form_pages.h"

#include "kestrane/formview/design_clipformat.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

FormPageHooks &FormPageServices() {
    static FormPageHooks hooks{};
    return hooks;
}

int CopyFormPageContents(uint16_t from, uint16_t to) {
    ViewData *view = View();
    if (!Doc() || !view || from == 0 || to == 0 || from > view->pageCount || to > view->pageCount)
        return 0;
    HGLOBAL viewHandle = AppState().currentViewDataHandle;
    if (auto *root = static_cast<PanelContainer *>(view->rootContainer)) {
        // The count is read afresh: the clones join the body's children.
        for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i) {
            if (root->childCount >= kFormBodyChildMax) {
                ShowMessageById(IDS_FORM_CONTAINERS_FULL, MB_ICONSTOP, int32_t(kFormBodyChildMax));
                break;
            }
            PanelContainer *child = root->children[i];
            if (!child || child->pageNumber != from)
                continue;
            PanelContainer *clone = CloneContainerObject(child, root);
            if (!clone)
                return 0;
            clone->pageNumber = to;
            if (FormPageServices().createPartScriptObject)
                FormPageServices().createPartScriptObject(viewHandle, AreaRef{kAreaContainerBody, clone});
        }
    }
    GoToFormPage(from);
    HGLOBAL block = CopyPageObjects(kCopyMainPart | kCopyAreas3And4);
    GoToFormPage(to);
    RecomputeViewLayout(View());
    if (block) {
        PasteObjectsNoScript(block, 0, kPasteAsNew, nullptr, nullptr);
        GlobalFree(block);
    }
    return 1;
}
