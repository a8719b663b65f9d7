// The view frame's operations for its view window.
#include "kestrane/formview/frameops.h"

#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewwindow.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr uint8_t kHiddenByFlags3 = 0x10;  // third byte of the view's flags
constexpr uint16_t kHiddenByFlags2 = 0x20; // second byte
constexpr uint32_t kIconSetBrowse = 64;

bool Hidden(HGLOBAL view) {
    auto *v = view ? static_cast<ViewData *>(GlobalLock(view)) : nullptr;
    if (!v)
        return true;
    const bool hidden = (v->viewFlags3 & kHiddenByFlags3) || ((v->viewFlags >> 8) & kHiddenByFlags2);
    GlobalUnlock(view);
    return hidden;
}

} // namespace

void StepView(UINT command) {
    DocumentData *d = Doc();
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!d || !join || !d->currentView)
        return;
    const int32_t count = JoinGetViewCount(join);
    const int32_t step = command == IDM_NEXT_VIEW ? 1 : -1;
    for (int32_t i = JoinGetViewIndex(join, d->currentView.Value()) + step; i >= 1 && i <= count; i += step) {
        HGLOBAL view = HGLOBAL::FromValue(uint32_t(JoinGetView(join, i)));
        // The privilege map comes with the privileges of the data-source
        // dialogs; every view is allowed until then.
        if (!Hidden(view)) {
            SwitchToView(0, view, 0);
            return;
        }
    }
}

void BrowseFromDesignCommand() {
    DocumentData *d = Doc();
    HWND main = AppState().mainFrame;
    if (!d || !(d->modeWord & kModeDesign))
        return;
    if (main)
        SendMessageA(main, WM_COMMAND, IDM_BROWSE_MODE, 0);
    if (ViewServices().selectIconSet)
        ViewServices().selectIconSet(kIconSetBrowse);
}

void ViewChildClosing(HWND window) {
    if (GetWindowDocumentData(window))
        ActivateDocumentWindow(window);
    if (ViewServices().requestPaletteRefresh)
        ViewServices().requestPaletteRefresh();
    HWND frame = FrameOfViewWindow(window);
    for (HWND w : {window, frame}) {
        if (!w)
            continue;
        if (HWND hidden = HWND(GetPropA(w, kHiddenWindowProperty))) {
            RemovePropA(w, kHiddenWindowProperty);
            if (IsWindow(hidden))
                SendMessageA(hidden, WM_CLOSE, 0, 0);
        }
    }
}

int32_t CountPageObjects() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return 0;
    int32_t n = 0;
    for (uint16_t i = t->lastObject; i; ++n) {
        DesignObject *o = ObjectAt(i);
        if (!o || n > kMaxObjectsPerPage)
            break;
        i = o->prevObject;
    }
    return n;
}
