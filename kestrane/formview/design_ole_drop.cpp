// An OLE data object dragged over a design view (design_view.h).
#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_view.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/ole_drop.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// Ctrl and Shift together link, Ctrl alone copies, else the object moves.
LRESULT EffectOfKeys(uint32_t keys) {
    if ((keys & MK_CONTROL) && (keys & MK_SHIFT))
        return kOleDropAnswerLink;
    return (keys & MK_CONTROL) ? kOleDropAnswerCopy : kOleDropAnswerMove;
}

} // namespace

int DesignViewOleDropFeedback(HWND window, OleDropRecord *record, LRESULT *effect) {
    *effect = 0;
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!record || !d || !(d->modeWord & kModeDesign) || !v || (v->viewFlags & kViewGridKinds) ||
        record->window != window)
        return 0;
    switch (record->step) {
    case kOleDropEnter:
        BringWindowToTop(window);
        UpdateWindow(window);
        InvertWindowBorder(window);
        *effect = EffectOfKeys(record->keyState);
        break;
    case kOleDropOver:
        *effect = EffectOfKeys(record->keyState);
        break;
    case kOleDropDrop: {
        InvertWindowBorder(window);
        if (WindowHooks().activateViewWindow)
            WindowHooks().activateViewWindow(GetParent(window), 0, 1);
        ReleaseCurrentDocument();
        ActivateDocumentWindow(window);
        POINT p{record->x, record->y};
        ScreenToClient(window, &p);
        if (HDC dc = AppState().viewDC)
            DPtoLP(dc, &p, 1);
        SetPastePoint(DevicePointToDoc(p.x, p.y));
        const bool link = (record->keyState & MK_CONTROL) && (record->keyState & MK_SHIFT);
        InsertOleObject(link ? kOleInsertDroppedLink : kOleInsertDropped, record->dataObject);
        RequestPaletteUpdate(1, true);
        if (ViewServices().requestMenuBarRebuild)
            ViewServices().requestMenuBarRebuild();
        if (HWND main = AppState().mainFrame)
            SetForegroundWindow(main);
        *effect = EffectOfKeys(record->keyState);
        break;
    }
    case kOleDropLeave:
        InvertWindowBorder(window);
        break;
    default:
        break;
    }
    return 1;
}
