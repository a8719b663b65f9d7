#include "kestrane/styles/style_values.h"

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/styles/style_store.h"

namespace {

// Readers of the small records; values outside their range are brought
// into it the way the style sheet's reader does (a placement keeps the low
// byte of its 16-bit value, a relief outside 0-2 is none).
int16_t Short(ATypedArchive &ar) {
    int16_t v = 0;
    ar.ReadShort(&v);
    return v;
}

void WriteRecord(ATypedArchive &ar, const AFont &v) { WriteFont(ar, v); }
void WriteRecord(ATypedArchive &ar, const AObjectStyle &v) { WriteObjectStyle(ar, v); }
void WriteRecord(ATypedArchive &ar, const AFont3D &v) {
    ar.WriteShort(v.defined ? 1 : 0);
    ar.WriteShort(static_cast<int16_t>(v.relief));
}
void WriteRecord(ATypedArchive &ar, const AFontStyle &v) {
    ar.WriteShort(v.flags & AFontStyle::kItalicDefined ? 1 : 0);
    ar.WriteShort(v.flags & AFontStyle::kItalicOn ? 1 : 0);
    ar.WriteWord(v.weight);
}
void WriteRecord(ATypedArchive &ar, const ABorder &v) {
    for (int bit = 0; bit < 5; ++bit)
        ar.WriteShort(v.sides >> bit & 1);
}
void WriteRecord(ATypedArchive &ar, const ABorderWidth &v) {
    ar.WriteShort(static_cast<int16_t>(v.lineStyle));
    ar.WriteWord(v.width);
}
void WriteRecord(ATypedArchive &ar, const ALabelPos &v) {
    ar.WriteShort(v.h);
    ar.WriteShort(v.v);
    ar.WriteShort(ThreeStateStored(v.show));
}
void WriteRecord(ATypedArchive &ar, const APicturePos &v) {
    ar.WriteShort(v.h);
    ar.WriteShort(v.v);
}

void ReadRecord(ATypedArchive &ar, uint32_t version, AFont *v) { ReadFont(ar, version, v); }
void ReadRecord(ATypedArchive &ar, uint32_t version, AObjectStyle *v) { ReadObjectStyle(ar, version, v); }
void ReadRecord(ATypedArchive &ar, uint32_t, AFont3D *v) {
    v->defined = Short(ar) != 0;
    int16_t relief = Short(ar);
    v->relief = relief >= 0 && relief <= 2 ? relief : 0;
}
void ReadRecord(ATypedArchive &ar, uint32_t, AFontStyle *v) {
    const bool defined = Short(ar) != 0;
    const bool on = Short(ar) != 0;
    v->flags = static_cast<uint8_t>((defined ? AFontStyle::kItalicDefined : 0) | (on ? AFontStyle::kItalicOn : 0));
    ar.ReadWord(&v->weight);
}
void ReadRecord(ATypedArchive &ar, uint32_t, ABorder *v) {
    v->sides = 0;
    for (int bit = 0; bit < 5; ++bit)
        if (Short(ar) != 0)
            v->sides |= static_cast<uint8_t>(1 << bit);
}
void ReadRecord(ATypedArchive &ar, uint32_t, ABorderWidth *v) {
    v->lineStyle = Short(ar);
    ar.ReadWord(&v->width);
}
void ReadRecord(ATypedArchive &ar, uint32_t, ALabelPos *v) {
    v->h = static_cast<uint8_t>(Short(ar));
    v->v = static_cast<uint8_t>(Short(ar));
    v->show = ThreeStateFromStored(Short(ar));
}
void ReadRecord(ATypedArchive &ar, uint32_t, APicturePos *v) {
    v->h = static_cast<uint8_t>(Short(ar));
    v->v = static_cast<uint8_t>(Short(ar));
}

template <class T> constexpr uint16_t kTagOf = 0;
template <> constexpr uint16_t kTagOf<AFont> = kTypedFont;
template <> constexpr uint16_t kTagOf<AFont3D> = kTypedFont3D;
template <> constexpr uint16_t kTagOf<AFontStyle> = kTypedFontStyle;
template <> constexpr uint16_t kTagOf<ABorder> = kTypedBorder;
template <> constexpr uint16_t kTagOf<ABorderWidth> = kTypedBorderWidth;
template <> constexpr uint16_t kTagOf<ALabelPos> = kTypedLabelPos;
template <> constexpr uint16_t kTagOf<APicturePos> = kTypedPicturePos;
template <> constexpr uint16_t kTagOf<AObjectStyle> = kTypedObjectStyle;

// One attribute as a stored object.
template <class T> class StoredAttribute : public ATypedObject {
  public:
    T value;
    uint16_t TypedTag() const override { return kTagOf<T>; }
    int32_t Write(ATypedArchive &ar) const override {
        WriteRecord(ar, value);
        return ar.Status();
    }
};

// Before reading, an attribute has its empty parts (see AFont and
// AObjectStyle), so members a version does not store keep them.
template <class T> int32_t Factory(ATypedArchive &ar, ATypedObject **out) {
    auto made = std::make_unique<StoredAttribute<T>>();
    ReadRecord(ar, StyleReadVersion(), &made->value);
    if (int32_t rc = ar.Status())
        return rc;
    *out = made.release();
    return kDocOk;
}

template <class T> int32_t WriteTyped(ATypedArchive &ar, const T &v) {
    StoredAttribute<T> stored;
    stored.value = v;
    return ar.WriteValue(&stored);
}

template <class T> int32_t ReadTyped(ATypedArchive &ar, uint32_t version, T *out, bool *present) {
    if (present)
        *present = false;
    std::unique_ptr<ATypedObject> object;
    if (int32_t rc = ReadStyleValue(ar, version, &object))
        return rc;
    if (!object)
        return kDocOk;
    auto *stored = dynamic_cast<StoredAttribute<T> *>(object.get());
    if (!stored)
        return kDocFormatError;
    *out = stored->value;
    if (present)
        *present = true;
    return kDocOk;
}

template <class T> bool SameAs(const ATypedObject &a, const ATypedObject &b, bool *equal) {
    auto *x = dynamic_cast<const StoredAttribute<T> *>(&a);
    auto *y = dynamic_cast<const StoredAttribute<T> *>(&b);
    if (!x || !y)
        return false;
    *equal = x->value == y->value;
    return true;
}

struct FactoryRow {
    uint16_t tag;
    TypedFactory factory;
};
const FactoryRow kFactories[] = {
    {kTypedFont, Factory<AFont>},
    {kTypedFont3D, Factory<AFont3D>},
    {kTypedFontStyle, Factory<AFontStyle>},
    {kTypedBorder, Factory<ABorder>},
    {kTypedBorderWidth, Factory<ABorderWidth>},
    {kTypedLabelPos, Factory<ALabelPos>},
    {kTypedPicturePos, Factory<APicturePos>},
    {kTypedObjectStyle, Factory<AObjectStyle>},
};

} // namespace

int32_t WriteStyleAttribute(ATypedArchive &ar, const AFont &v) { return WriteTyped(ar, v); }
int32_t WriteStyleAttribute(ATypedArchive &ar, const AFont3D &v) { return WriteTyped(ar, v); }
int32_t WriteStyleAttribute(ATypedArchive &ar, const AFontStyle &v) { return WriteTyped(ar, v); }
int32_t WriteStyleAttribute(ATypedArchive &ar, const ABorder &v) { return WriteTyped(ar, v); }
int32_t WriteStyleAttribute(ATypedArchive &ar, const ABorderWidth &v) { return WriteTyped(ar, v); }
int32_t WriteStyleAttribute(ATypedArchive &ar, const ALabelPos &v) { return WriteTyped(ar, v); }
int32_t WriteStyleAttribute(ATypedArchive &ar, const APicturePos &v) { return WriteTyped(ar, v); }
int32_t WriteStyleAttribute(ATypedArchive &ar, const AObjectStyle &v) { return WriteTyped(ar, v); }

int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, AFont *out, bool *present) {
    return ReadTyped(ar, version, out, present);
}
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, AFont3D *out, bool *present) {
    return ReadTyped(ar, version, out, present);
}
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, AFontStyle *out, bool *present) {
    return ReadTyped(ar, version, out, present);
}
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, ABorder *out, bool *present) {
    return ReadTyped(ar, version, out, present);
}
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, ABorderWidth *out, bool *present) {
    return ReadTyped(ar, version, out, present);
}
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, ALabelPos *out, bool *present) {
    return ReadTyped(ar, version, out, present);
}
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, APicturePos *out, bool *present) {
    return ReadTyped(ar, version, out, present);
}
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, AObjectStyle *out, bool *present) {
    return ReadTyped(ar, version, out, present);
}

int32_t ReadStyleValue(ATypedArchive &ar, uint32_t version, std::unique_ptr<ATypedObject> *out) {
    out->reset();
    const uint32_t saved = SetStyleReadVersion(version);
    ATypedObject *object = nullptr;
    const int32_t rc = ar.ReadValue(&object);
    SetStyleReadVersion(saved);
    std::unique_ptr<ATypedObject> owned(object);
    if (rc)
        return rc;
    if (owned && (owned->TypedTag() < kTypedStyleFirst || owned->TypedTag() > kTypedStyleLast))
        return kDocFormatError;
    *out = std::move(owned);
    return kDocOk;
}

bool StyleAttributesEqual(const ATypedObject &a, const ATypedObject &b) {
    bool equal = false;
    if (SameAs<AFont>(a, b, &equal) || SameAs<AFont3D>(a, b, &equal) || SameAs<AFontStyle>(a, b, &equal) ||
        SameAs<ABorder>(a, b, &equal) || SameAs<ABorderWidth>(a, b, &equal) || SameAs<ALabelPos>(a, b, &equal) ||
        SameAs<APicturePos>(a, b, &equal) || SameAs<AObjectStyle>(a, b, &equal))
        return equal;
    return false;
}

void RegisterStyleAttributeFactories() {
    for (const FactoryRow &row : kFactories)
        RegisterTypedFactory(row.tag, row.factory);
}

void UnregisterStyleAttributeFactories() {
    for (const FactoryRow &row : kFactories)
        UnregisterTypedFactory(row.tag);
}
