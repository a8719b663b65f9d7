#include "kestrane/styles/style_sheet.h"

#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/fonts.h"

namespace {

constexpr uint32_t kFoldPrime = 31;

uint32_t Fold(uint32_t h, uint32_t v) { return h * kFoldPrime + v; }

int32_t FaceFromSetting(int32_t keyId) {
    char face[kFaceNameSize] = {};
    ReadIniString(keyId, "", face, sizeof face);
    int32_t index = face[0] ? FindFaceName(face) : -1;
    return index >= 0 ? index : GetDefaultFaceIndex();
}

ThreeState Pick(ThreeState oldBase, ThreeState newBase, ThreeState derived) {
    return derived == oldBase ? newBase : derived;
}

} // namespace

int32_t MakeStyleRef(int32_t index, int32_t array) {
    return static_cast<int32_t>(static_cast<uint32_t>(array) << 16 | (static_cast<uint32_t>(index) & 0xFFFF));
}
int32_t StyleRefToLong(AStyleRef r) { return MakeStyleRef(r.index, r.array); }
AStyleRef StyleRefFromLong(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<int16_t>(u & 0xFFFF), static_cast<int16_t>(u >> 16)};
}

AStyleSheet::AStyleSheet(const std::string &n, const std::string &d, AStyleRef base, const AObjectStyle &o1,
                         const AObjectStyle &o2, ThreeState option1, int32_t typeface1, int32_t size1,
                         uint16_t fontFlags1, uint16_t labelFlags, int32_t typeface2, int32_t size2,
                         uint16_t fontFlags2, uint16_t styleOptionFlags)
    : basedOn(base), flags(kPictureDefined | kLabelDefined), picture(styleOptionFlags & kStylePictureMask),
      label(labelFlags & kLabelFlagsMask), object1(o1), object2(o2), name(n), description(d) {
    options[0] = option1;
    options[1] = styleOptionFlags & kStyleOption2 ? ThreeState::On : ThreeState::Off;
    options[2] = styleOptionFlags & kStyleOption3 ? ThreeState::On : ThreeState::Off;
    options[3] = styleOptionFlags & kStyleOption4 ? ThreeState::On : ThreeState::Off;
    if (typeface1 == -1)
        typeface1 = FaceFromSetting(IDK_DEFAULT_TYPEFACE);
    if (typeface2 == -1)
        typeface2 = FaceFromSetting(IDK_DEFAULT_LABEL_TYPEFACE);
    if (size1 < 1 || size1 > kMaxFontPoints)
        size1 = kDefaultFont1Points;
    if (size2 < 1 || size2 > kMaxFontPoints)
        size2 = kDefaultFont2Points;
    font1 = AFont(typeface1, size1, fontFlags1);
    font2 = AFont(typeface2, size2, fontFlags2);
}

uint32_t AStyleSheet::Check() const {
    uint32_t h = Fold(static_cast<uint32_t>(StyleRefToLong(basedOn)), flags & 3u);
    for (ThreeState o : options)
        h = Fold(h, static_cast<uint32_t>(static_cast<int32_t>(o)));
    if (flags & kPictureDefined)
        h = Fold(h, picture.Flags());
    if (flags & kLabelDefined)
        h = Fold(h, label.show == ThreeState::Mixed ? 0xFFu : label.Flags());
    h = Fold(Fold(h, font1.Check()), font2.Check());
    return Fold(Fold(h, object1.Check()), object2.Check());
}

bool AStyleSheet::operator==(const AStyleSheet &o) const {
    if (Check() != o.Check() || (flags & 3) != (o.flags & 3) || basedOn != o.basedOn)
        return false;
    for (int i = 0; i < 4; ++i)
        if (options[i] != o.options[i])
            return false;
    if ((flags & kPictureDefined) && !(picture == o.picture))
        return false;
    if ((flags & kLabelDefined) && !(label == o.label))
        return false;
    return font1 == o.font1 && font2 == o.font2 && object1 == o.object1 && object2 == o.object2;
}

AFont AStyleSheet::InheritFont(const AFont &o, const AFont &n, const AFont &d) {
    AFont r = d;
    if (d.size == o.size && n.size >= 1)
        r.size = n.size;
    if (d.typeface == o.typeface && n.typeface != -1)
        r.typeface = n.typeface;
    r.strikeOut = Pick(o.strikeOut, n.strikeOut, d.strikeOut);
    r.underline = Pick(o.underline, n.underline, d.underline);
    if (d.style.Italic() == o.style.Italic())
        r.style.flags = static_cast<uint8_t>((r.style.flags & ~3) | (n.style.flags & 3));
    if (d.style.weight == o.style.weight)
        r.style.weight = n.style.weight;
    if (d.justify == o.justify)
        r.justify = n.justify;
    if (d.relief == o.relief)
        r.relief = n.relief;
    return r;
}

AObjectStyle AStyleSheet::InheritObjectStyle(const AObjectStyle &o, const AObjectStyle &n, const AObjectStyle &d) {
    AObjectStyle r = d;
    auto member = [&](uint8_t bit, auto field) {
        bool od = o.defined & bit, dd = d.defined & bit;
        if (od != dd)
            return;
        r.defined = static_cast<uint8_t>((r.defined & ~bit) | (n.defined & bit));
        if (!dd || d.*field == o.*field)
            r.*field = n.*field;
    };
    member(AObjectStyle::kFill, &AObjectStyle::fill);
    member(AObjectStyle::kLine, &AObjectStyle::line);
    member(AObjectStyle::kShadow, &AObjectStyle::shadow);
    member(AObjectStyle::kText, &AObjectStyle::text);
    member(AObjectStyle::kText2, &AObjectStyle::text2);
    member(AObjectStyle::kLineWidth, &AObjectStyle::border);
    member(AObjectStyle::kSides, &AObjectStyle::sides);
    r.option1 = Pick(o.option1, n.option1, d.option1);
    r.option2 = Pick(o.option2, n.option2, d.option2);
    return r;
}

AStyleSheet AStyleSheet::Inherit(const AStyleSheet &o, const AStyleSheet &n, const AStyleSheet &d) {
    AStyleSheet r = d;
    if ((o.flags & kPictureDefined) == (d.flags & kPictureDefined)) {
        r.flags = static_cast<uint8_t>((r.flags & ~kPictureDefined) | (n.flags & kPictureDefined));
        if (!(d.flags & kPictureDefined) || d.picture == o.picture)
            r.picture = n.picture;
    }
    if (o.label.show != ThreeState::Mixed && n.label.show != ThreeState::Mixed && d.label == o.label) {
        r.flags = static_cast<uint8_t>((r.flags & ~kLabelDefined) | (n.flags & kLabelDefined));
        r.label = n.label;
    }
    for (int i = 0; i < 4; ++i)
        r.options[i] = Pick(o.options[i], n.options[i], d.options[i]);
    r.font1 = InheritFont(o.font1, n.font1, d.font1);
    r.font2 = InheritFont(o.font2, n.font2, d.font2);
    r.object1 = InheritObjectStyle(o.object1, n.object1, d.object1);
    r.object2 = InheritObjectStyle(o.object2, n.object2, d.object2);
    return r;
}

void AStyleSheet::AssignFormat(const AStyleSheet &other) {
    flags = static_cast<uint8_t>((flags & ~3) | (other.flags & 3));
    picture = other.picture;
    label = other.label;
    for (int i = 0; i < 4; ++i)
        options[i] = other.options[i];
    font1 = other.font1;
    font2 = other.font2;
    object1 = other.object1;
}

int32_t AStyleSheet::Write(ATypedArchive &ar) const {
    ar.WriteShort(basedOn.index);
    ar.WriteShort(basedOn.array);
    ar.WriteShort(flags & kPictureDefined ? 1 : 0);
    ar.WriteShort(flags & kLabelDefined ? 1 : 0);
    for (ThreeState o : options)
        ar.WriteShort(ThreeStateStored(o));
    ar.WriteShort(picture.h);
    ar.WriteShort(picture.v);
    ar.WriteShort(label.h);
    ar.WriteShort(label.v);
    ar.WriteShort(ThreeStateStored(label.show));
    WriteFont(ar, font1);
    WriteFont(ar, font2);
    WriteObjectStyle(ar, object1);
    WriteObjectStyle(ar, object2);
    ar.WriteString(name.c_str());
    ar.WriteString(description.c_str());
    return ar.Status();
}

int32_t AStyleSheet::Read(ATypedArchive &ar, uint32_t version) {
    int16_t v[8] = {};
    ar.ReadShort(&basedOn.index);
    ar.ReadShort(&basedOn.array);
    ar.ReadShort(&v[0]);
    ar.ReadShort(&v[1]);
    flags = static_cast<uint8_t>((v[0] ? kPictureDefined : 0) | (v[1] ? kLabelDefined : 0));
    for (ThreeState &o : options) {
        ar.ReadShort(&v[2]);
        o = ThreeStateFromStored(v[2]);
    }
    // A placement read as a 16-bit value sets one placement byte.
    for (int i = 3; i < 8; ++i)
        ar.ReadShort(&v[i]);
    picture.h = static_cast<uint8_t>(v[3]);
    picture.v = static_cast<uint8_t>(v[4]);
    label.h = static_cast<uint8_t>(v[5]);
    label.v = static_cast<uint8_t>(v[6]);
    label.show = ThreeStateFromStored(v[7]);
    ReadFont(ar, version, &font1);
    ReadFont(ar, version, &font2);
    ReadObjectStyle(ar, version, &object1);
    ReadObjectStyle(ar, version, &object2);
    ar.ReadString(&name);
    description.clear();
    if (version >= kStyleVersionDescription)
        ar.ReadString(&description);
    if (version <= kStyleVersionColonNames)
        for (char &c : name)
            if (c == ':')
                c = '.';
    return ar.Status();
}
