#include "kestrane/styles/style_attrs.h"

#include <algorithm>
#include <string>

#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/viewsvc/fonts.h"

namespace {

constexpr uint32_t kFoldPrime = 31;

uint32_t Fold(uint32_t h, uint32_t v) { return h * kFoldPrime + v; }
uint32_t Fold(uint32_t h, ThreeState s) { return Fold(h, static_cast<uint32_t>(static_cast<int32_t>(s))); }

int32_t ReadTri(ATypedArchive &ar, ThreeState *s) {
    int16_t v = 0;
    int32_t rc = ar.ReadShort(&v);
    *s = ThreeStateFromStored(v);
    return rc;
}

int32_t ReadFlag(ATypedArchive &ar, bool *b) {
    int16_t v = 0;
    int32_t rc = ar.ReadShort(&v);
    *b = v != 0;
    return rc;
}

} // namespace

ThreeState ThreeStateFrom(int32_t v) { return v == 0 ? ThreeState::Off : v == -1 ? ThreeState::Mixed : ThreeState::On; }
int16_t ThreeStateStored(ThreeState s) { return static_cast<int16_t>(s); }
ThreeState ThreeStateFromStored(int16_t v) {
    switch (v & 3) {
    case 0:
        return ThreeState::Off;
    case 3:
        return ThreeState::Mixed;
    default:
        return ThreeState::On;
    }
}

AFontStyle::AFontStyle(ThreeState italic, uint16_t w) : weight(w) {
    if (italic != ThreeState::Mixed)
        flags = kItalicDefined | (italic == ThreeState::On ? kItalicOn : 0);
}

ThreeState AFontStyle::Italic() const {
    if (!(flags & kItalicDefined))
        return ThreeState::Mixed;
    return flags & kItalicOn ? ThreeState::On : ThreeState::Off;
}

uint32_t AFontStyle::Check() const { return Fold(Fold(0, static_cast<uint32_t>(flags & 3)), weight); }
bool AFontStyle::operator==(const AFontStyle &o) const { return (flags & 3) == (o.flags & 3) && weight == o.weight; }

AFont3D::AFont3D(uint16_t fontFlags) : defined(true) {
    relief = fontFlags & kFontRaised ? 1 : fontFlags & kFontSunken ? 2 : 0;
}
uint32_t AFont3D::Check() const { return defined ? Fold(1, static_cast<uint32_t>(relief)) : 0; }

AFont::AFont(int32_t face, int32_t pts, uint16_t f) : size(pts), relief(f), typeface(face) {
    strikeOut = f & kFontStrikeOut ? ThreeState::On : ThreeState::Off;
    underline = f & kFontUnderline ? ThreeState::On : ThreeState::Off;
    uint16_t weight = static_cast<uint16_t>(((f & kFontWeightMask) >> kFontWeightShift) * 100);
    if (!weight)
        weight = f & kFontBold ? kWeightBold : kWeightNormal;
    style = AFontStyle(f & kFontItalic ? ThreeState::On : ThreeState::Off, weight);
    switch (f & kFontJustifyMask) {
    case kFontJustify0:
        justify = {true, 0};
        break;
    case kFontJustify1:
        justify = {true, 1};
        break;
    case kFontJustify2:
        justify = {true, 2};
        break;
    case kFontJustify3:
        justify = {true, 3};
        break;
    default:
        break;
    }
}

AFont::AFont(const FontSpec &spec)
    : AFont(spec.typeface == kNoTypeface ? -1 : spec.typeface, spec.height / 20, spec.fontFlags) {}

uint32_t AFont::Check() const {
    uint32_t h = Fold(0, static_cast<uint32_t>(size));
    h = Fold(Fold(h, strikeOut), underline);
    h = Fold(h, style.Check());
    h = Fold(h, justify.defined ? 1u + justify.code : 0u);
    h = Fold(h, relief.Check());
    return Fold(h, static_cast<uint32_t>(typeface));
}

bool AFont::operator==(const AFont &o) const {
    return Check() == o.Check() && size == o.size && strikeOut == o.strikeOut && underline == o.underline &&
           style == o.style && justify == o.justify && relief == o.relief && typeface == o.typeface;
}

void AFont::FillFontRecord(FontSpec *spec) const {
    spec->typeface = typeface >= 0 && GetFaceName(typeface) ? static_cast<uint16_t>(typeface) : kNoTypeface;
    // A larger size (read from a file) takes the largest: its height in
    // twentieths would not fit the record.
    if (size >= 0)
        spec->height = std::min(size, kMaxFontPoints) * 20;
    uint16_t f = spec->fontFlags;
    if (style.Italic() != ThreeState::Mixed) {
        f &= static_cast<uint16_t>(~(kFontBold | kFontItalic | kFontWeightMask));
        if (style.Italic() == ThreeState::On)
            f |= kFontItalic;
        f |= static_cast<uint16_t>(((style.weight / 100) << kFontWeightShift) & kFontWeightMask);
    }
    if (strikeOut != ThreeState::Mixed)
        f = static_cast<uint16_t>(strikeOut == ThreeState::On ? f | kFontStrikeOut : f & ~kFontStrikeOut);
    if (underline != ThreeState::Mixed)
        f = static_cast<uint16_t>(underline == ThreeState::On ? f | kFontUnderline : f & ~kFontUnderline);
    if (justify.defined) {
        f &= static_cast<uint16_t>(~kFontJustifyMask);
        static constexpr uint16_t kCodes[4] = {kFontJustify0, kFontJustify1, kFontJustify2, kFontJustify3};
        f |= kCodes[justify.code & 3];
    }
    if (relief.defined) {
        f &= static_cast<uint16_t>(~(kFontRaised | kFontSunken));
        if (relief.relief == 1)
            f |= kFontRaised;
        else if (relief.relief == 2)
            f |= kFontSunken;
    }
    spec->fontFlags = f;
}

AObjectStyle::AObjectStyle() = default;

AObjectStyle::AObjectStyle(uint32_t fillColor, uint32_t lineColor, uint32_t shadowColor, uint16_t lineWidth,
                           uint8_t borderSides, int32_t lineStyle, uint32_t textColor, uint32_t text2Color,
                           ThreeState o1, ThreeState o2)
    : defined(kAll), option1(o1), option2(o2), fill(fillColor), line(lineColor), shadow(shadowColor), text(textColor),
      text2(text2Color) {
    border.lineStyle = lineStyle;
    border.width = lineWidth;
    sides.sides = borderSides & ABorder::kMask;
}

uint32_t AObjectStyle::Check() const {
    uint32_t h = Fold(Fold(Fold(0, defined), option1), option2);
    h = Fold(h, defined & kFill ? fill : 0);
    h = Fold(h, defined & kLine ? line : 0);
    h = Fold(h, defined & kShadow ? shadow : 0);
    h = Fold(h, defined & kText ? text : 0);
    h = Fold(h, defined & kText2 ? text2 : 0);
    h = Fold(h, defined & kLineWidth ? border.Check() : 0);
    return Fold(h, defined & kSides ? sides.sides : 0u);
}

bool AObjectStyle::operator==(const AObjectStyle &o) const {
    if (Check() != o.Check() || defined != o.defined || option1 != o.option1 || option2 != o.option2)
        return false;
    return (!(defined & kFill) || fill == o.fill) && (!(defined & kLine) || line == o.line) &&
           (!(defined & kShadow) || shadow == o.shadow) && (!(defined & kText) || text == o.text) &&
           (!(defined & kText2) || text2 == o.text2) && (!(defined & kLineWidth) || border == o.border) &&
           (!(defined & kSides) || sides == o.sides);
}

namespace {
uint8_t Placement(uint32_t bits) { return bits == 3 ? 0 : static_cast<uint8_t>(bits); }
} // namespace

APicturePos::APicturePos(uint32_t f) {
    h = Placement((f >> 4) & 3);
    v = Placement((f >> 6) & 3);
}

uint16_t APicturePos::Flags() const {
    uint16_t f = h == 1 ? 16 : h == 2 ? 32 : 0;
    return static_cast<uint16_t>(f | (v == 1 ? 64 : v == 2 ? 128 : 0));
}

ALabelPos::ALabelPos(uint32_t f) {
    show = f & kLabelShow ? ThreeState::On : ThreeState::Off;
    switch (f & kLabelPlaceMask) {
    case 0x00:
        h = 1, v = 0;
        break;
    case 0x40:
        h = 1, v = 2;
        break;
    case 0x80:
        h = 0, v = 1;
        break;
    default:
        h = 2, v = 1;
        break;
    }
}

uint16_t ALabelPos::Flags() const {
    uint16_t f = show == ThreeState::On ? kLabelShow : 0;
    if (h == 1 && v == 2)
        f |= 0x40;
    else if (h == 0 && v == 1)
        f |= 0x80;
    else if (h == 2 && v == 1)
        f |= 0xC0;
    return f;
}

bool ALabelPos::operator==(const ALabelPos &o) const {
    if (show != o.show)
        return false;
    return show == ThreeState::Mixed || (h == o.h && v == o.v);
}

int32_t WriteFont(ATypedArchive &ar, const AFont &f) {
    ar.WriteLong(f.size);
    ar.WriteShort(ThreeStateStored(f.strikeOut));
    ar.WriteShort(ThreeStateStored(f.underline));
    ar.WriteShort(f.style.flags & AFontStyle::kItalicDefined ? 1 : 0);
    ar.WriteShort(f.style.flags & AFontStyle::kItalicOn ? 1 : 0);
    ar.WriteWord(f.style.weight);
    ar.WriteShort(f.justify.defined ? 1 : 0);
    ar.WriteShort(f.justify.code);
    ar.WriteShort(f.relief.defined ? 1 : 0);
    ar.WriteShort(static_cast<int16_t>(f.relief.relief));
    ar.WriteShort(static_cast<int16_t>(f.typeface));
    return ar.Status();
}

int32_t ReadFont(ATypedArchive &ar, uint32_t version, AFont *f) {
    int16_t v[6] = {};
    bool italicDefined = false, italicOn = false;
    ar.ReadLong(&f->size);
    ReadTri(ar, &f->strikeOut);
    ReadTri(ar, &f->underline);
    ReadFlag(ar, &italicDefined);
    ReadFlag(ar, &italicOn);
    ar.ReadWord(&f->style.weight);
    ReadFlag(ar, &f->justify.defined);
    ar.ReadShort(&v[0]);
    ReadFlag(ar, &f->relief.defined);
    ar.ReadShort(&v[1]);
    f->style.flags =
        static_cast<uint8_t>((italicDefined ? AFontStyle::kItalicDefined : 0) | (italicOn ? AFontStyle::kItalicOn : 0));
    f->justify.code = static_cast<uint8_t>(v[0] & 3);
    f->relief.relief = v[1] >= 0 && v[1] <= 2 ? v[1] : 0;
    if (version < kStyleVersionFaceIndex) {
        std::string face; // the face name of old documents is not used
        ar.ReadString(&face);
        f->typeface = 0;
    } else {
        ar.ReadShort(&v[2]);
        f->typeface = v[2] < 0 ? -1 : v[2];
    }
    return ar.Status();
}

int32_t WriteObjectStyle(ATypedArchive &ar, const AObjectStyle &s) {
    static constexpr uint8_t kOrder[7] = {AObjectStyle::kFill, AObjectStyle::kLine,  AObjectStyle::kShadow,
                                          AObjectStyle::kText, AObjectStyle::kText2, AObjectStyle::kLineWidth,
                                          AObjectStyle::kSides};
    for (uint8_t bit : kOrder)
        ar.WriteShort(s.defined & bit ? 1 : 0);
    for (uint32_t c : {s.fill, s.line, s.shadow, s.text, s.text2})
        ar.WriteDword(c);
    ar.WriteShort(static_cast<int16_t>(s.border.lineStyle));
    ar.WriteWord(s.border.width);
    for (int bit = 0; bit < 5; ++bit)
        ar.WriteShort(s.sides.sides >> bit & 1);
    ar.WriteShort(ThreeStateStored(s.option1));
    ar.WriteShort(ThreeStateStored(s.option2));
    return ar.Status();
}

int32_t ReadObjectStyle(ATypedArchive &ar, uint32_t version, AObjectStyle *s) {
    static constexpr uint8_t kOrder[7] = {AObjectStyle::kFill, AObjectStyle::kLine,  AObjectStyle::kShadow,
                                          AObjectStyle::kText, AObjectStyle::kText2, AObjectStyle::kLineWidth,
                                          AObjectStyle::kSides};
    s->defined = 0;
    for (uint8_t bit : kOrder) {
        bool on = false;
        ReadFlag(ar, &on);
        if (on)
            s->defined |= bit;
    }
    for (uint32_t *c : {&s->fill, &s->line, &s->shadow, &s->text, &s->text2})
        ar.ReadDword(c);
    int16_t lineStyle = 0;
    ar.ReadShort(&lineStyle);
    s->border.lineStyle = lineStyle;
    ar.ReadWord(&s->border.width);
    s->sides.sides = 0;
    for (int bit = 0; bit < 5; ++bit) {
        bool on = false;
        ReadFlag(ar, &on);
        if (on)
            s->sides.sides |= static_cast<uint8_t>(1 << bit);
    }
    s->option1 = s->option2 = ThreeState::Mixed;
    if (version >= kStyleVersionOption1)
        ReadTri(ar, &s->option1);
    if (version >= kStyleVersionOption2)
        ReadTri(ar, &s->option2);
    return ar.Status();
}
