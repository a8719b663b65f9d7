// Placement of body objects made by the part generators.
#include "kestrane/assist/placement.h"

#include "kestrane/assist/assistant.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

constexpr uint32_t kStyleIndexMask = 0xFFFF; // a style of array 0: high word 0

int32_t SnapValue(int32_t v, int32_t spacing) {
    if (spacing <= 0)
        return v;
    int32_t down = (v >= 0 ? v / spacing : (v - spacing + 1) / spacing) * spacing;
    return v - down >= spacing / 2 + spacing % 2 ? down + spacing : down;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

} // namespace

RECT ScalePartRect(const RECT &grid, int32_t xUnit, int32_t yUnit) {
    return RECT{grid.left * xUnit, grid.top * yUnit, grid.right * xUnit, grid.bottom * yUnit};
}

RECT PlaceInBounds(const RECT &rect, const RECT &bounds, int32_t spacingX, int32_t spacingY) {
    RECT r = rect;
    if (bounds.right > bounds.left) {
        r.left = Clamp(r.left, bounds.left, bounds.right);
        r.right = Clamp(r.right, bounds.left, bounds.right);
    }
    if (bounds.bottom > bounds.top) {
        r.top = Clamp(r.top, bounds.top, bounds.bottom);
        r.bottom = Clamp(r.bottom, bounds.top, bounds.bottom);
    }
    r.left = SnapValue(r.left, spacingX);
    r.top = SnapValue(r.top, spacingY);
    return r;
}

uint16_t PlaceBodyObject(const APartAssistant &part, int32_t xUnit, int32_t yUnit, DesignObject &templ,
                         const void *kindData) {
    void *root = nullptr;
    if (part.owner && part.owner->viewData != HGLOBAL()) {
        auto *view = static_cast<ViewData *>(GlobalLock(part.owner->viewData));
        if (view)
            root = view->rootContainer;
        GlobalUnlock(part.owner->viewData);
    }
    AreaRef area{kAreaContainerBody, static_cast<PanelContainer *>(root)};
    SetAreaOriginFromRef(area);
    RECT rect = ScalePartRect(part.gridRect, xUnit, yUnit);
    RECT bounds = GetAreaRect(area);
    int32_t spacingX = 0, spacingY = 0;
    if (auto *doc = Doc()) {
        if (doc->displayFlags & kDisplaySnapToGrid) {
            spacingX = doc->gridSpacingX;
            spacingY = doc->gridSpacingY;
        }
    }
    rect = PlaceInBounds(rect, bounds, spacingX, spacingY);
    templ.styleRef = static_cast<int32_t>(static_cast<uint32_t>(part.value1) & kStyleIndexMask);
    CreateRecord &create = ProcessCreateRecord();
    create = CreateRecord{};
    create.rect = rect;
    create.styleRef = templ.styleRef;
    SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(kindData));
    return AddDesignObject(templ, 0, area);
}
