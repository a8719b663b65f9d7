// Report break panels and the group part (see panelparts.h).
#include "kestrane/assist/panelparts.h"

#include <algorithm>

#include "kestrane/assist/grouping.h"
#include "kestrane/assist/partkit.h"
#include "kestrane/assist/placement.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/viewsvc/docdata.h"
#include "zvsqry01/join.h"

namespace {

constexpr int32_t kPanelStartSize = 320;
constexpr uint16_t kPanelTypeMemo = 4;
constexpr uint32_t kPanelInvalidateAll = 256;

} // namespace

APartAssistant *FindBodyPart(const AAssistant *owner) {
    if (!owner || owner->parts.GetSize() == 0)
        return nullptr;
    for (int32_t kind : {1, 28, 30})
        if (APartAssistant *p = owner->parts.FindByKind(kind, 0))
            return p;
    return nullptr;
}

uint16_t PanelDocking(const RECT *body, const RECT &s, bool calcRule) {
    if (!body)
        return kBandTop;
    const RECT &b = *body;
    uint16_t flags;
    if (s.right <= b.left)
        flags = kBandLeft;
    else if (s.left >= b.right)
        flags = kBandRight;
    else if (calcRule)
        flags = s.bottom < b.top ? kBandTop : kBandBottom;
    else
        flags = s.top <= b.top ? kBandTop : kBandBottom;
    if (s.top > b.top)
        flags |= kBandBelowBodyTop;
    return flags;
}

uint16_t OppositePanelFlags(uint16_t flags) {
    flags ^= kBandBelowBodyTop;
    if (flags & (kBandTop | kBandBottom))
        flags ^= kBandTop | kBandBottom;
    return flags;
}

PanelEntry MakeBandEntry(FieldID key, uint16_t flags) {
    PanelEntry e{};
    e.breakKey = int32_t(key);
    e.flags = flags;
    e.size = kPanelStartSize;
    e.style.lineColour = kNoColour;
    e.style.fillColour = kNoColour;
    e.style.shadowColour = kNoColour;
    e.style.textColour = 0;
    e.styleRef = kNoStyleRef;
    return e;
}

bool AddBand(AreaRef *ref, PanelEntry entry, int32_t styleIndex) {
    PanelContainer *root = PartRoot();
    *ref = AreaRef{kAreaContainerBody, root};
    if (!root)
        return false;
    ApplyStyleToObject(StyleRefOf(styleIndex), &entry, PartJoin());
    AreaRef made{0, root};
    if (!AddContainerPanel(&made, &entry))
        return false; // a full container: the box goes into the free space
    *ref = made;
    if (ViewData *view = PartView())
        RecomputeViewLayout(view);
    return true;
}

int32_t OnHorizontalGrid(int32_t x) {
    const ViewData *view = PartView();
    const int32_t left = view ? view->bodyRect.left : 0;
    const int32_t g = GridSpacing().x;
    if (g <= 0)
        return x;
    const int32_t d = x - left;
    const int32_t q = d >= 0 ? (d + g / 2) / g : -((-d + g / 2 - 1) / g);
    return left + q * g;
}

int32_t BandBoxChars(FieldID field) {
    JoinFieldDescription d{};
    if (!JoinDescribeField(PartJoin(), field, &d))
        return kPanelBoxChars;
    const int32_t length = JoinGetFieldLength(PartJoin(), field);
    if (d.type == kPanelTypeMemo || length >= kPanelBoxChars || length <= 0)
        return kPanelBoxChars;
    return length;
}

uint16_t AddBandBox(const AreaRef &ref, FieldID field, int32_t startX, int32_t styleIndex, RECT *rect) {
    SetAreaOriginFromRef(ref);
    const RECT a = GetAreaRect(ref);
    FieldBoxCreateSpec spec;
    spec.field = field;
    // The box takes its size from its display length, from its corner.
    const int32_t left = OnHorizontalGrid(startX), top = a.top + kPanelBoxDrop;
    spec.rect = RECT{left, top, left, top};
    DesignObject templ{};
    SetObjectKindProc(ObjField, &templ);
    templ.styleRef = StyleRefOf(styleIndex);
    if (!SendObjectMessage(&templ, ObjMsgCreate, uint32_t(BandBoxChars(field)), reinterpret_cast<uintptr_t>(&spec)))
        return 0;
    SendObjectMessage(&templ, ObjMsgStyleRef, kMsgSet, uint32_t(StyleRefOf(styleIndex)));
    const uint16_t index = AddDesignObject(templ, 0, ref);
    if (!index) {
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        return 0;
    }
    SetAreaOriginFromRef(ref);
    DesignObject *o = ObjectAt(index);
    if (rect)
        SendObjectMessage(o, ObjMsgGetBounds, 0, reinterpret_cast<uintptr_t>(rect));
    SendObjectMessage(o, ObjMsgInvalidate, kPanelInvalidateAll, 0);
    return index;
}

void GrowBand(const AreaRef &ref, const RECT &box) {
    PanelContainer *root = ref.container;
    PanelEntry *panel = (ref.code & kPanelCodeBit) && root ? FindContainerPanel(root, ref.code) : nullptr;
    const ViewData *view = PartView();
    if (!panel || !view)
        return;
    const bool side = panel->flags & (kBandLeft | kBandRight);
    const POINT grid = GridSpacing();
    int32_t need = (side ? box.right - box.left : box.bottom - box.top) + kPanelMargin;
    const int32_t g = side ? grid.x : grid.y;
    const int32_t origin = side ? view->bodyRect.left : view->bodyRect.top;
    if (g > 0 && (need - origin) % g == 0)
        need += g;
    if (need <= panel->size)
        return;
    const int32_t grow = need - panel->size;
    panel->size = need;
    if (side)
        root->rect.right += grow;
    else
        root->rect.bottom += grow;
}

AGroupPartAssistant::AGroupPartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_,
                                         const AFieldDataArray &fields_, int32_t value1_, int32_t oppositeStyle_,
                                         int32_t secondStyle_, int32_t value3_)
    : APartAssistant(kind_, owner_, gridRect_, value1_, 0, value3_), fields(fields_), oppositeStyle(oppositeStyle_),
      secondStyle(secondStyle_) {}

std::unique_ptr<APartAssistant> AGroupPartAssistant::Clone() const {
    return std::make_unique<AGroupPartAssistant>(*this);
}

int32_t AGroupPartAssistant::GetFieldIDs(int32_t count, uint32_t *out) const {
    const int32_t n = std::min(count, fields.GetSize());
    for (int32_t i = 0; out && i < n; ++i)
        out[i] = fields.GetAt(i);
    return fields.GetSize();
}

void AGroupPartAssistant::GetFieldData(int32_t count, uint32_t *out) const {
    const int32_t n = std::min(count, fields.GetSize());
    for (int32_t i = 0; out && i < n; ++i)
        out[i] = fields.GetData(i);
}

int32_t AGroupPartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    ViewData *view = PartView();
    PanelContainer *root = PartRoot();
    if (!view || !root)
        return 0;
    APartAssistant *body = FindBodyPart(owner);
    const RECT bodyRect = body ? ScalePartRect(body->gridRect, xUnit, yUnit) : RECT{};
    const RECT self = ScalePartRect(gridRect, xUnit, yUnit);
    const uint16_t docking = PanelDocking(body ? &bodyRect : nullptr, self, false);
    APartAssistant *summary = nullptr;
    if (owner && owner->parts.GetSize() > 0) {
        summary = owner->parts.FindByKind(kPartSummaryCalc, 0);
        if (!summary)
            summary = owner->parts.FindByKind(kPartCalcRepeat, 0);
    }
    const bool opposite = summary && summary->GetFieldIDs(0, nullptr) > 0 && body;
    int32_t z = 0;
    for (int32_t i = 0; i < fields.GetSize(); ++i) {
        FieldID field = fields.GetAt(i);
        MakeGroupingField(field, int32_t(fields.GetData(i)));
        if (const uint16_t entry = FindViewAreaEntry(view, AreaRef{kAreaContainerBody, root}))
            SelectViewAreaEntry(view, entry, 1);
        AreaRef band{};
        const uint16_t flags = uint16_t(kBandGroup | docking);
        const bool made = AddBand(&band, MakeBandEntry(field, flags), value1);
        if (opposite) {
            AreaRef other{};
            AddBand(&other, MakeBandEntry(field, OppositePanelFlags(flags)), oppositeStyle);
        }
        SetAreaOriginFromRef(band);
        const RECT a = GetAreaRect(band);
        RECT box{};
        if (AddBandBox(band, field, a.left + z + kPanelIndent, value1, &box)) {
            // A band narrower than its box: the body's size is applied again.
            if (a.right - a.left < box.right - box.left && (flags & (kBandTop | kBandBottom)))
                ApplyViewHeightChange(view);
            if (made)
                GrowBand(band, box);
            if (flags & (kBandTop | kBandBottom))
                z = box.left + kNextGroupIndent;
        }
        MeasureContainerPanels(root, nullptr);
        RecomputeViewLayout(view);
    }
    return 0;
}
