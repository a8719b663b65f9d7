// The palette context: what is selected in the active view, recomputed on
// each synchronisation; the main frame's palette command, the design
// view's palette page and the idle refresh.
#include "kestrane/datadlg/dataready.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/handlers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "platform/kernel/memory.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kPartFlagsMessage = 92;
constexpr uint16_t kFrameShowHide = 0;
constexpr uint16_t kFrameForced = 1;
constexpr uint16_t kFrameRefresh = 0xFFFF;
constexpr uint32_t kDesignPage = 32393;

uint16_t KindOf(DesignObject *object) { return uint16_t(SendObjectMessage(object, ObjMsgGetKind, 0, 0)); }

// Kind and object number of what the current view has selected.
void ReadSelection(PaletteContext *c, DocumentData *doc) {
    ViewData *view = View();
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!view)
        return;
    if (view->selectionCount > 0) {
        uint16_t n = CanUseSelectedObject();
        if (view->selectionCount == 1 || n != 0) {
            if (n == 0)
                n = FirstSelectedObject(nullptr);
            DesignObject *object = n ? ObjectAt(n) : nullptr;
            if (!object || !object->proc) {
                c->kind = kSelectView;
            } else if (KindOf(object) == kKindGroup) {
                c->kind = kSelectGroup;
                c->object = n;
            } else {
                c->kind = kSelectOne;
                c->object = n;
                c->extra = uint32_t(SendObjectMessage(object, kPartFlagsMessage, kMsgQuery, 0));
            }
            return;
        }
        uint16_t count = 0;
        for (uint16_t i = table ? table->lastObject : 0; i != 0;) {
            DesignObject *object = ObjectAt(i);
            if (!object)
                break;
            if (object->selected)
                ++count;
            i = object->prevObject;
        }
        c->kind = count ? kSelectSeveral : kSelectView;
        c->object = count;
        return;
    }
    if (view->selectedArea > 0) {
        c->kind = kSelectArea;
        c->object = view->selectedArea;
    } else if (doc && doc->editState.editObjectIndex && doc->editState.activeEditor) {
        c->kind = kSelectEdited;
        c->object = doc->editState.editObjectIndex;
    } else {
        c->kind = kSelectView;
    }
}

} // namespace

uint16_t CanUseSelectedObject() {
    DocumentData *doc = Doc();
    ViewData *view = View();
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!doc || !view || !table || !(doc->stateFlags & kStateFlowLayout) || view->selectionCount == 0)
        return 0;
    uint16_t found = 0;
    for (uint16_t i = table->lastObject; i != 0;) {
        DesignObject *object = ObjectAt(i);
        if (!object)
            break;
        if (object->selected) {
            if (KindOf(object) == kKindFieldBox && object->area.code == kAreaContainerBody) {
                if (found)
                    return 0;
                found = i;
            } else if (!IsContainerFlowObject(i)) {
                return 0;
            }
        }
        i = object->prevObject;
    }
    return found;
}

bool ContextIsChart() {
    const PaletteContext &c = Bridge().context;
    if (c.kind != kSelectOne)
        return false;
    DesignObject *object = View() ? ObjectAt(c.object) : nullptr;
    return object && object->proc && KindOf(object) == kKindChart;
}

void SyncPropertiesPalette(int force) {
    PaletteBridge &b = Bridge();
    PaletteContext &c = b.context;
    PaletteContext now;
    now.viewWindow = AppState().activeViewWindow;
    now.documentData = now.viewWindow ? GetWindowDocumentData(now.viewWindow) : HGLOBAL();
    HWND remembered;
    bool switched = false;
    DocumentData *doc = nullptr;
    if (now.documentData) {
        if (auto *d = static_cast<DocumentData *>(GlobalLock(now.documentData))) {
            now.mode = d->modeWord;
            now.viewData = d->currentView;
            GlobalUnlock(now.documentData);
        }
        if (now.viewData) {
            remembered = AppState().currentViewWindow;
            switched = true;
            ActivateDocumentWindow(now.viewWindow);
            doc = Doc();
        }
    }
    if (now.viewData && View())
        ReadSelection(&now, doc);
    // Members compare in order; a difference clears everything after it,
    // which the fresh context already has.
    const bool changed = now.viewWindow != c.viewWindow || now.documentData != c.documentData || now.mode != c.mode ||
                         now.viewData != c.viewData || now.kind != c.kind || now.object != c.object ||
                         now.extra != c.extra;
    c = now;
    if (force || changed)
        RefreshPropertiesPalette();
    if (switched && remembered && remembered != AppState().currentViewWindow)
        ActivateDocumentWindow(remembered);
    GetApplication()->ClearPaletteRefreshRequest();
}

void PaletteFrameCommand(uint16_t code) {
    if (code == kFrameRefresh) {
        RefreshPropertiesPalette();
        return;
    }
    SyncPropertiesPalette(code == kFrameForced ? 1 : 0);
    if (code != kFrameShowHide)
        return;
    DocumentData *doc = Doc();
    if (doc && (doc->modeWord & (kModeDesign | kModeListLayout)) && !CheckDataReady(View(), kReadyInteractive)) {
        HidePropertiesPalette();
        return;
    }
    const HWND focus = GetFocus();
    ShowPropertiesPalette();
    const HWND palette = HeldPaletteWindow();
    if (!palette)
        return;
    if (focus && (focus == palette || IsChild(palette, focus))) {
        if (AppState().activeViewWindow)
            SetFocus(AppState().activeViewWindow);
    } else {
        SetFocus(palette);
    }
}

void OpenDesignPalettePage() {
    Bridge().pageToOpen = kDesignPage;
    SyncPropertiesPalette(0);
    ShowPropertiesPalette();
}

bool DesignPalettePageEnabled() {
    const DocumentData *doc = Doc();
    return doc && (doc->modeWord & kModeDesign);
}

void PaletteIdleRefresh() {
    DocumentData *doc = Doc();
    if (doc && (doc->modeWord & (kModeDesign | kModeListLayout)))
        CreatePropertiesPalette();
    SyncPropertiesPalette(1);
}
