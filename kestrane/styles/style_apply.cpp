#include "kestrane/styles/style_apply.h"

#include <memory>

#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/viewsvc/docdata.h"

AObjectStyle ObjectStyleFromFields(const StyleDrawFields &f) {
    AObjectStyle s;
    s.defined = AObjectStyle::kFill | AObjectStyle::kLine | AObjectStyle::kShadow | AObjectStyle::kLineWidth |
                AObjectStyle::kSides;
    s.fill = f.fill;
    s.line = f.line;
    s.shadow = f.shadow;
    s.border.width = f.lineWidth;
    s.border.lineStyle = f.lineStyle;
    s.sides.sides = static_cast<uint8_t>(f.sides & ABorder::kMask);
    return s;
}

AStyleSheet StyleFromFields(const StyleDrawFields &f) {
    AStyleSheet s;
    s.basedOn = StyleRefFromLong(f.styleRef);
    for (ThreeState &o : s.options)
        o = ThreeState::Off;
    s.label = ALabelPos(kLabelShow);
    s.object2 = ObjectStyleFromFields(f);
    return s;
}

void ApplyObjectStyleToFields(const AObjectStyle &next, const AObjectStyle &old, StyleDrawFields *f) {
    auto both = [&](uint8_t bit) { return (next.defined & bit) && (old.defined & bit); };
    if (both(AObjectStyle::kFill) && f->fill == old.fill)
        f->fill = next.fill;
    if (both(AObjectStyle::kLine) && f->line == old.line)
        f->line = next.line;
    if (both(AObjectStyle::kShadow) && f->shadow == old.shadow)
        f->shadow = next.shadow;
    if (both(AObjectStyle::kLineWidth) && f->lineWidth == old.border.width && f->lineStyle == old.border.lineStyle) {
        f->lineWidth = next.border.width;
        f->lineStyle = next.border.lineStyle;
    }
    if (both(AObjectStyle::kSides) && (f->sides & ABorder::kMask) == old.sides.sides)
        f->sides = static_cast<uint16_t>((f->sides & ~ABorder::kMask) | next.sides.sides);
}

namespace {

// Fields drawn with the old version of a style (none: the fields as they
// stand) take what the next version changed.
void ApplyStyleVersionToFields(const AStyleSheet &next, const AStyleSheet *old, StyleDrawFields *f) {
    const AStyleSheet temporary = StyleFromFields(*f);
    ApplyObjectStyleToFields(next.object2, old ? old->object2 : temporary.object2, f);
}

} // namespace

int32_t *ApplyStyleToFields(int32_t ref, StyleDrawFields *f, AJoin *join) {
    AStyleRef r = StyleRefFromLong(ref);
    if (r.index >= 0 && r.array >= 0) {
        AStyleArray *nextArray = GetStyleArray(r.array, join, true);
        const AStyleSheet *next = nextArray ? nextArray->StyleAt(r.index) : nullptr;
        AStyleRef cur = StyleRefFromLong(f->styleRef);
        const AStyleSheet *old = nullptr;
        if (cur.array >= 0) {
            AStyleArray *oldArray = GetStyleArray(cur.array, join, true);
            int32_t index = cur.index & ~kLocalVariantBit & 0xFFFF;
            old = oldArray ? oldArray->StyleAt(index) : nullptr;
        }
        if (next)
            ApplyStyleVersionToFields(*next, old, f);
    }
    f->styleRef = ref;
    return &f->styleRef;
}

namespace {

StyleDrawFields FieldsOf(const AreaStyle &s, uint16_t sides, int32_t ref) {
    StyleDrawFields f;
    f.fill = s.fillColour;
    f.line = s.lineColour;
    f.shadow = s.shadowColour;
    f.lineWidth = s.lineWidth;
    f.lineStyle = s.lineStyle;
    f.sides = sides;
    f.styleRef = ref;
    return f;
}

void PutFields(const StyleDrawFields &f, AreaStyle *s, uint16_t *sides, int32_t *ref) {
    s->fillColour = f.fill;
    s->lineColour = f.line;
    s->shadowColour = f.shadow;
    s->lineWidth = f.lineWidth;
    s->lineStyle = f.lineStyle;
    *sides = f.sides;
    *ref = f.styleRef;
}

// An area's drawing fields (panel entry or container) take style ref.
void ApplyStyleToArea(int32_t ref, AreaStyle *style, uint16_t *sides, int32_t *styleRef, AJoin *join) {
    StyleDrawFields f = FieldsOf(*style, *sides, *styleRef);
    ApplyStyleToFields(ref, &f, join);
    PutFields(f, style, sides, styleRef);
}

} // namespace

int32_t *ApplyStyleToObject(int32_t ref, PanelEntry *entry, AJoin *join) {
    ApplyStyleToArea(ref, &entry->style, &entry->frameSides, &entry->styleRef, join);
    return &entry->styleRef;
}

int32_t *ApplyStyleToContainer(int32_t ref, PanelContainer *container, AJoin *join) {
    ApplyStyleToArea(ref, &container->style, &container->frameSides, &container->styleRef, join);
    // The root of a form view whose strips take its style hands it on.
    auto *view = View();
    if (view && view->rootContainer == container && (view->viewFlags & kRootStyleToAreas) == kRootStyleToAreas)
        ApplyRootStyleToAreas(ref, join);
    return &container->styleRef;
}

AStyleSheet StyleFromContainer(const PanelContainer &container) {
    return StyleFromFields(FieldsOf(container.style, container.frameSides, container.styleRef));
}

namespace {

// An area's drawing fields moved from the old version of its style (none:
// what the area shows now) to the next.
void ApplyStyleVersionToArea(const AStyleSheet &next, const AStyleSheet *old, AreaStyle *style, uint16_t *sides,
                             int32_t *ref) {
    StyleDrawFields f = FieldsOf(*style, *sides, *ref);
    ApplyStyleVersionToFields(next, old, &f);
    PutFields(f, style, sides, ref);
}

} // namespace

void AStyleSheet::ApplyToContainer(PanelContainer *container, const AStyleSheet *old) const {
    if (container)
        ApplyStyleVersionToArea(*this, old, &container->style, &container->frameSides, &container->styleRef);
}

void AStyleSheet::ApplyToEntry(PanelEntry *entry, const AStyleSheet *old) const {
    if (entry)
        ApplyStyleVersionToArea(*this, old, &entry->style, &entry->frameSides, &entry->styleRef);
}

void ApplyStyleVersionToContainer(const AStyleSheet &next, const AStyleSheet *old, PanelContainer *container) {
    next.ApplyToContainer(container, old);
}

void ApplyStyleVersionToPanel(const AStyleSheet &next, const AStyleSheet *old, PanelEntry *entry) {
    next.ApplyToEntry(entry, old);
}

int32_t AddStyleFromArea(AJoin *join, AreaRef *area, const std::string &name) {
    auto record = std::make_unique<PanelContainer>();
    *record = PanelContainer{};
    if (!GetAreaAttributes(area, record.get()))
        return -1;
    return AddStyleCopyNamed(join, StyleFromContainer(*record), name);
}
