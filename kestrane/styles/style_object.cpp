// Styles applied to design objects.
#include "kestrane/styles/style_object.h"

#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/fast_format.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kStripCodeLast = 4;

bool Get(DesignObject *o, uint16_t message, uint32_t selector, uint32_t *value) {
    *value = 0;
    return SendObjectMessage(o, message, kMsgQuery | selector, reinterpret_cast<uintptr_t>(value)) != 0;
}
void Put(DesignObject *o, uint16_t message, uint32_t selector, uint32_t value) {
    SendObjectMessage(o, message, kMsgSet | selector, value);
}

ThreeState OnOff(bool on) { return on ? ThreeState::On : ThreeState::Off; }

bool GetFont(DesignObject *o, uint32_t second, FontSpec *spec) {
    uint32_t words[2] = {0, 0};
    if (!SendObjectMessage(o, ObjMsgFont, kMsgQuery | second | kFontRequestMask, reinterpret_cast<uintptr_t>(words)))
        return false;
    spec->height = int32_t(words[0]);
    spec->typeface = uint16_t(words[1]);
    spec->fontFlags = uint16_t(words[1] >> 16);
    return true;
}
void PutFont(DesignObject *o, uint32_t second, const FontSpec &spec) {
    uint32_t words[2] = {uint32_t(spec.height), uint32_t(spec.typeface) | uint32_t(spec.fontFlags) << 16};
    SendObjectMessage(o, ObjMsgFont, kMsgSet | second, reinterpret_cast<uintptr_t>(words));
}

// A colour member: changed when both define it and the object shows old's.
void ApplyColour(DesignObject *o, uint32_t selector, uint8_t bit, uint32_t next, uint32_t old, const AObjectStyle &n,
                 const AObjectStyle &p) {
    uint32_t current = 0;
    if ((n.defined & bit) && (p.defined & bit) && Get(o, ObjMsgColours, selector, &current) && current == old)
        Put(o, ObjMsgColours, selector, next);
}

// An option: changed when neither style leaves it mixed and the object
// shows old's.
void ApplyOption(DesignObject *o, uint16_t message, uint32_t onValue, ThreeState next, ThreeState old) {
    uint32_t current = 0;
    if (next == ThreeState::Mixed || old == ThreeState::Mixed || !Get(o, message, 0, &current))
        return;
    if (OnOff((current & onValue) != 0) == old)
        Put(o, message, 0, next == ThreeState::On ? 1 : 0);
}

void ApplyFont(DesignObject *o, uint32_t second, const AFont &next, const AFont &old) {
    FontSpec spec{};
    if (!GetFont(o, second, &spec))
        return;
    AFont wanted = AStyleSheet::InheritFont(old, next, AFont(spec));
    wanted.FillFontRecord(&spec);
    PutFont(o, second, spec);
}

void ApplyFirstObjectStyle(DesignObject *o, const AObjectStyle &n, const AObjectStyle &p) {
    ApplyColour(o, kColourSelectFill, AObjectStyle::kFill, n.fill, p.fill, n, p);
    ApplyColour(o, kColourSelectLine, AObjectStyle::kLine, n.line, p.line, n, p);
    ApplyColour(o, kColourSelectText, AObjectStyle::kText, n.text, p.text, n, p);
    ApplyColour(o, kColourSelectShadow, AObjectStyle::kShadow, n.shadow, p.shadow, n, p);
    ApplyColour(o, kColourSelectText2, AObjectStyle::kText2, n.text2, p.text2, n, p);
    if ((n.defined & AObjectStyle::kLineWidth) && (p.defined & AObjectStyle::kLineWidth)) {
        ObjectDrawStyle line{};
        if (SendObjectMessage(o, ObjMsgLine, kMsgQuery, reinterpret_cast<uintptr_t>(&line)) &&
            line.lineWidth == p.border.width && line.lineStyle == p.border.lineStyle) {
            line.lineWidth = n.border.width;
            line.lineStyle = n.border.lineStyle;
            SendObjectMessage(o, ObjMsgLine, kMsgSet, reinterpret_cast<uintptr_t>(&line));
        }
    }
    uint32_t sides = 0;
    if ((n.defined & AObjectStyle::kSides) && (p.defined & AObjectStyle::kSides) &&
        Get(o, ObjMsgBorderSides, 0, &sides) && (sides & ABorder::kMask) == p.sides.sides)
        Put(o, ObjMsgBorderSides, 0, n.sides.sides);
    ApplyOption(o, ObjMsgObjectOption1, kObjectOption1On, n.option1, p.option1);
    ApplyOption(o, ObjMsgObjectOption2, ~0u, n.option2, p.option2);
}

const AStyleSheet *StyleOfRef(int32_t ref, AJoin *join) {
    AStyleRef r = StyleRefFromLong(ref);
    if (r.array < 0)
        return nullptr;
    AStyleArray *array = GetStyleArray(r.array, join, true);
    return array ? array->StyleAt(r.index & ~kLocalVariantBit & 0xFFFF) : nullptr;
}

} // namespace

AStyleSheet StyleFromObject(DesignObject *o) {
    AStyleSheet s;
    uint32_t v = 0;
    for (int k = 0; k < 2; ++k) {
        FontSpec spec{};
        if (GetFont(o, k ? kSecondFontFlag : 0, &spec))
            (k ? s.font2 : s.font1) = AFont(spec);
    }
    if (Get(o, ObjMsgOption1, 0, &v))
        s.options[0] = OnOff(v & kOption1On);
    const uint16_t optionMessages[3] = {ObjMsgOption2, ObjMsgOption3, ObjMsgOption4};
    for (int k = 0; k < 3; ++k)
        if (Get(o, optionMessages[k], 0, &v))
            s.options[k + 1] = OnOff(v != 0);
    if (Get(o, ObjMsgPicture, 0, &v)) {
        s.picture = APicturePos(v);
        s.flags |= AStyleSheet::kPictureDefined;
    }
    if (Get(o, ObjMsgLabelBits, 0, &v)) {
        s.label = ALabelPos(v);
        s.flags |= AStyleSheet::kLabelDefined;
    }
    AObjectStyle &os = s.object1;
    struct Colour {
        uint32_t selector;
        uint8_t bit;
        uint32_t *member;
    } colours[] = {{kColourSelectFill, AObjectStyle::kFill, &os.fill},
                   {kColourSelectLine, AObjectStyle::kLine, &os.line},
                   {kColourSelectText, AObjectStyle::kText, &os.text},
                   {kColourSelectShadow, AObjectStyle::kShadow, &os.shadow},
                   {kColourSelectText2, AObjectStyle::kText2, &os.text2}};
    for (const Colour &c : colours)
        if (Get(o, ObjMsgColours, c.selector, c.member))
            os.defined |= c.bit;
    ObjectDrawStyle line{};
    if (SendObjectMessage(o, ObjMsgLine, kMsgQuery, reinterpret_cast<uintptr_t>(&line))) {
        os.border.width = line.lineWidth;
        os.border.lineStyle = line.lineStyle;
        os.defined |= AObjectStyle::kLineWidth;
    }
    if (Get(o, ObjMsgBorderSides, 0, &v)) {
        os.sides.sides = uint8_t(v & ABorder::kMask);
        os.defined |= AObjectStyle::kSides;
    }
    if (Get(o, ObjMsgObjectOption1, 0, &v))
        os.option1 = OnOff(v & kObjectOption1On);
    if (Get(o, ObjMsgObjectOption2, 0, &v))
        os.option2 = OnOff(v != 0);
    s.basedOn = StyleRefFromLong(int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0)));
    return s;
}

int32_t CreateNamedStyleFromObject(AJoin *join, DesignObject *object, const std::string &name) {
    return AddStyleCopyNamed(join, StyleFromObject(object), name);
}

void ApplyStyleSheetToObject(const AStyleSheet &next, DesignObject *o, const AStyleSheet &old) {
    if (!o)
        return;
    uint32_t v = 0;
    if ((next.flags & AStyleSheet::kPictureDefined) && (old.flags & AStyleSheet::kPictureDefined) &&
        Get(o, ObjMsgPicture, 0, &v) && APicturePos(v) == old.picture)
        Put(o, ObjMsgPicture, 0, next.picture.Flags());
    const uint16_t optionMessages[3] = {ObjMsgOption2, ObjMsgOption3, ObjMsgOption4};
    for (int k = 0; k < 3; ++k)
        ApplyOption(o, optionMessages[k], ~0u, next.options[k + 1], old.options[k + 1]);
    ApplyOption(o, ObjMsgOption1, kOption1On, next.options[0], old.options[0]);
    if (next.label.show != ThreeState::Mixed && old.label.show != ThreeState::Mixed && Get(o, ObjMsgLabelBits, 0, &v) &&
        ALabelPos(v) == old.label)
        Put(o, ObjMsgLabelBits, 0, next.label.Flags());
    ApplyFirstObjectStyle(o, next.object1, old.object1);
    ApplyFont(o, 0, next.font1, old.font1);
    ApplyFont(o, kSecondFontFlag, next.font2, old.font2);
}

void CompleteStyleFrom(AStyleSheet *style, const AStyleSheet &other, DesignObject *o) {
    if (!style)
        return;
    if (!(style->flags & AStyleSheet::kPictureDefined) && (other.flags & AStyleSheet::kPictureDefined)) {
        style->picture = other.picture;
        style->flags |= AStyleSheet::kPictureDefined;
    }
    if (!(style->flags & AStyleSheet::kLabelDefined) && (other.flags & AStyleSheet::kLabelDefined)) {
        style->label = other.label;
        style->flags |= AStyleSheet::kLabelDefined;
    }
    for (int k = 1; k < 4; ++k)
        if (style->options[k] == ThreeState::Mixed)
            style->options[k] = other.options[k];
    FontSpec spec{};
    if (!o || !GetFont(o, 0, &spec))
        style->font1 = other.font1;
    if (!o || !GetFont(o, kSecondFontFlag, &spec))
        style->font2 = other.font2;
    style->object2 = other.object2;
}

void ApplyStyleRefToObject(DesignObject *o, int32_t ref, void *styleObject) {
    if (!o)
        return;
    auto *view = View();
    AJoin *join = view ? view->join : nullptr;
    // The format painter's look: the old style is made from the target as
    // it shows now (its style sheet's colours may differ from its own, which
    // must give way all the same).
    if (styleObject && ref == kFastFormatStyleRef) {
        const auto *look = static_cast<const AFastFormatTempStyle *>(styleObject);
        look->ApplyToObject(o, AFastFormatTempStyle(o, join), join);
        return;
    }
    const AStyleSheet *next = styleObject ? static_cast<const AStyleSheet *>(styleObject) : StyleOfRef(ref, join);
    if (!next)
        return;
    const AStyleSheet *old = o->styleRef != kNoStyle ? StyleOfRef(o->styleRef, join) : nullptr;
    if (old) {
        ApplyStyleSheetToObject(*next, o, *old);
    } else {
        const AStyleSheet temporary = StyleFromObject(o);
        ApplyStyleSheetToObject(*next, o, temporary);
    }
}

void ApplyRootStyleToAreas(int32_t ref, AJoin *join) {
    auto *view = View();
    if (!view)
        return;
    // Area 5 is the root itself, which has the style already.
    for (uint16_t code = kStripCodeLast; code >= 1; --code)
        if (PanelContainer *strip = StripContainer(view, code))
            ApplyStyleToContainer(ref, strip, join);
    if (HWND window = AppState().currentViewWindow)
        InvalidateRect(window, nullptr, TRUE);
}

void InstallStyleObjectServices() { ObjectServices().applyStyle = ApplyStyleRefToObject; }
