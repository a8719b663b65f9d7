#include "kestrane/styles/style_apply.h"

#include "kestrane/styles/style_arrays.h"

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
        if (next) {
            AStyleSheet temporary = StyleFromFields(*f);
            ApplyObjectStyleToFields(next->object2, old ? old->object2 : temporary.object2, f);
        }
    }
    f->styleRef = ref;
    return &f->styleRef;
}
