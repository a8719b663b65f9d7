// The view-context bracket (view_context.h).
#include "kestrane/scriptobj/view_context.h"

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/user/window.h"

namespace {

constexpr int32_t kRestoredWindow = 1;
constexpr int32_t kViewNotFound = 2;
constexpr int32_t kRestoredView = 3;

// Makes window's document current, anew.
void MakeCurrent(HWND window) {
    ReleaseCurrentDocument();
    ActivateDocumentWindow(window);
}

} // namespace

int32_t SaveViewContext(ScriptViewContext *context) {
    if (!context)
        return 0;
    const AppStateBlock &st = AppState();
    *context = ScriptViewContext{};
    context->viewWindow = st.currentViewWindow;
    context->viewDataHandle = st.currentViewDataHandle;
    context->activeViewWindow = st.activeViewWindow;
    context->viewData = st.currentViewData;
    context->join = st.currentJoin;
    return 1;
}

int32_t RestoreViewContext(ScriptViewContext *context) {
    if (!context)
        return 0;
    if (ScriptViewContext *inner = context->inner) {
        RestoreViewContext(inner);
        delete inner;
        context->inner = nullptr;
    }
    if (!context->viewWindow || !IsWindow(context->viewWindow))
        return 0;
    AppState().activeViewWindow = context->activeViewWindow;
    MakeCurrent(context->viewWindow);
    if (!context->viewDataHandle || context->viewDataHandle == AppState().currentViewDataHandle)
        return kRestoredWindow;
    if (!SwitchToView(0, context->viewDataHandle, 1))
        return kViewNotFound;
    MakeCurrent(context->viewWindow);
    return kRestoredView;
}
