// The shape parts (see shapeparts.h).
#include "kestrane/assist/shapeparts.h"

#include "kestrane/assist/partkit.h"
#include "kestrane/assist/placement.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"

namespace {

// Width : height of a fixed-proportion rectangle.
constexpr int32_t kProportionWidth = 5, kProportionHeight = 6;

uint16_t ObjectKindOf(int32_t partKind) {
    switch (partKind) {
    case kPartLine:
        return ObjLine;
    case kPartCircle:
        return ObjEllipse;
    case kPartRoundRect:
        return ObjRoundRect;
    default:
        return ObjRect;
    }
}

} // namespace

RECT FixedProportionRect(const RECT &rect) {
    RECT r = rect;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const int32_t narrower = kProportionWidth * h / kProportionHeight;
    if (narrower < w) {
        r.right = r.left + narrower;
        return r;
    }
    const int32_t lower = kProportionHeight * w / kProportionWidth;
    if (lower < h)
        r.bottom = r.top + lower;
    return r;
}

AObjectPartAssistant::AObjectPartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_, int32_t value1_,
                                           int32_t fixedProportion_)
    : APartAssistant(kind_, owner_, gridRect_, value1_, 0, 0), fixedProportion(fixedProportion_) {}

std::unique_ptr<APartAssistant> AObjectPartAssistant::Clone() const {
    return std::make_unique<AObjectPartAssistant>(*this);
}

DesignObject *AObjectPartAssistant::MakeTemplate(DesignObject *templ, const RECT &rect) {
    *templ = DesignObject{};
    SetObjectKindProc(ObjectKindOf(kind), templ);
    templ->styleRef = StyleRefOf(value1);
    CreateRecord &create = ProcessCreateRecord();
    create = CreateRecord{};
    create.rect = kind == kPartRect && fixedProportion ? FixedProportionRect(rect) : rect;
    create.styleRef = templ->styleRef;
    SendObjectMessage(templ, ObjMsgCreate, 0, 0);
    return templ;
}

int32_t AObjectPartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    const AreaRef area{kAreaContainerBody, PartRoot()};
    SetAreaOriginFromRef(area);
    const POINT grid = SnapSpacing();
    const RECT rect = PlaceInBounds(ScalePartRect(gridRect, xUnit, yUnit), GetAreaRect(area), grid.x, grid.y);
    DesignObject templ{};
    MakeTemplate(&templ, rect);
    if (!templ.proc)
        return 0;
    SendObjectMessage(&templ, ObjMsgStyleRef, kMsgSet, uint32_t(StyleRefOf(value1)));
    return AddDesignObject(templ, 0, area);
}
