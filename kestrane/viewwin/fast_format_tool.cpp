// The format painter of a document.
#include "kestrane/viewwin/fast_format_tool.h"

#include <memory>
#include <new>

#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/fast_format.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/user.h"

namespace {

void Hold(DocumentData *d, AFastFormatTempStyle *style) {
    delete HeldFastFormat(d);
    d->formatPainter = style;
}

// The selected objects of the current page from the front (last) to the
// back: each gives a new style, so the back-most selected one is kept.
void PickUpFromObjects(DocumentData *d) {
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (!table)
        return;
    uint16_t guard = 0;
    for (uint16_t i = table->lastObject; i && guard <= table->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t previous = o->prevObject;
        if (o->proc && o->selected) {
            if (FastFormatToolServices().selectToolButton)
                FastFormatToolServices().selectToolButton(kFastFormatToolCommand, 1);
            auto *style = new (std::nothrow) AFastFormatTempStyle(o, d->join);
            if (style) {
                auto area = std::make_unique<PanelContainer>();
                *area = PanelContainer{};
                AreaRef ref = o->area;
                if (GetAreaAttributes(&ref, area.get()))
                    style->object2 = StyleFromContainer(*area).object2;
            }
            Hold(d, style);
        }
        i = previous;
    }
}

void PickUpFromArea(DocumentData *d) {
    auto area = std::make_unique<PanelContainer>();
    *area = PanelContainer{};
    if (!GetSelectedAreaAttributes(area.get()))
        return;
    auto *style = new (std::nothrow) AFastFormatTempStyle(*area);
    if (style)
        style->object1 = style->object2;
    Hold(d, style);
}

} // namespace

FastFormatToolHooks &FastFormatToolServices() {
    static FastFormatToolHooks hooks{};
    return hooks;
}

AFastFormatTempStyle *HeldFastFormat(DocumentData *document) {
    return document ? static_cast<AFastFormatTempStyle *>(document->formatPainter) : nullptr;
}

void PickUpFastFormat(DocumentData *document) {
    if (!document)
        return;
    if (HeldFastFormat(document)) {
        DropFastFormat(document);
    } else {
        ViewData *view = View();
        if (view && view->selectionCount)
            PickUpFromObjects(document);
        else if (view)
            PickUpFromArea(document);
    }
    if (HWND window = AppState().currentViewWindow)
        SendMessageA(window, WM_SETCURSOR, WPARAM(window.Value()), LPARAM(kCursorClientMouseMove));
}

void DropFastFormat(DocumentData *document) {
    if (!document)
        return;
    if (!FastFormatToolServices().dropHeldGridFormats || !FastFormatToolServices().dropHeldGridFormats())
        Hold(document, nullptr);
    GetApplication()->RequestCommandStateUpdate();
}

void InstallFastFormatTool() {
    ViewServices().freeFormatPainter = [](DocumentData *document) { Hold(document, nullptr); };
    // A right press in a design view drops the picked-up format.
    FormViewServices().resetStyleSheetState = [] {
        if (DocumentData *d = Doc(); HeldFastFormat(d))
            DropFastFormat(d);
    };
}
