// The small style classes stored on their own (typed values 771-778).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/styles/style_store.h"
#include "kestrane/styles/style_values.h"

namespace {

struct StreamFree {
    void operator()(DocStream *ds) const { DocStreamFree(ds); }
};

class StoredAttributes : public ::testing::Test {
  protected:
    void SetUp() override { RegisterStyleRecords(); }
    void TearDown() override { UnregisterStyleRecords(); }

    // Writes v, then reads the bytes back at version into *out.
    template <class T> int32_t RoundTrip(const T &v, uint32_t version, T *out, std::vector<uint8_t> *bytes = nullptr) {
        ATypedArchive w;
        EXPECT_EQ(WriteStyleAttribute(w, v), 0);
        if (bytes)
            *bytes = w.Buffer();
        return ReadBytes(w.Buffer(), version, out);
    }
    template <class T>
    int32_t ReadBytes(const std::vector<uint8_t> &b, uint32_t version, T *out, bool *present = nullptr) {
        std::unique_ptr<DocStream, StreamFree> ds(DocStreamOpenMemory(b.data(), b.size()));
        DocStreamSetVersion(ds.get(), version);
        ATypedArchive ar(ds.get());
        return ReadStyleAttribute(ar, version, out, present);
    }
};

TEST_F(StoredAttributes, EachClassReadsBackEqualUnderItsTag) {
    AFont font(3, 14, kFontItalic | kFontUnderline | kFontJustify2 | kFontSunken | (7 << kFontWeightShift));
    AObjectStyle object(0x112233, 0x445566, 0xFF000000, 640, 0x15, 4, 0x10, 0x20, ThreeState::On, ThreeState::Mixed);
    ABorderWidth width;
    width.lineStyle = 5;
    width.width = 1920;
    ABorder border;
    border.sides = 0x1B;
    ALabelPos label(kLabelShow | 0x80);
    APicturePos picture(0x60);
    AFont3D relief(2, ThreeState::On);
    AFontStyle style(ThreeState::Off, 600);

    std::vector<uint8_t> bytes;
    auto tagOf = [&] { return uint16_t(bytes[0] | bytes[1] << 8); };
    AFont f;
    ASSERT_EQ(RoundTrip(font, kDocFormatCurrent, &f, &bytes), 0);
    EXPECT_EQ(f, font);
    EXPECT_EQ(f.Check(), font.Check());
    EXPECT_EQ(tagOf(), kTypedFont);
    EXPECT_EQ(bytes.size(), 2u + 24);
    AObjectStyle o;
    ASSERT_EQ(RoundTrip(object, kDocFormatCurrent, &o, &bytes), 0);
    EXPECT_EQ(o, object);
    EXPECT_EQ(o.option2, ThreeState::Mixed) << "mixed survives";
    EXPECT_EQ(tagOf(), kTypedObjectStyle);
    EXPECT_EQ(bytes.size(), 2u + 7 * 2 + 5 * 4 + 4 + 5 * 2 + 4);
    ABorderWidth w;
    ASSERT_EQ(RoundTrip(width, kDocFormatCurrent, &w, &bytes), 0);
    EXPECT_EQ(w, width);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{775 & 0xFF, 775 >> 8, 5, 0, 0x80, 7}));
    ABorder b;
    ASSERT_EQ(RoundTrip(border, kDocFormatCurrent, &b, &bytes), 0);
    EXPECT_EQ(b, border);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{774 & 0xFF, 774 >> 8, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0}));
    ALabelPos l;
    ASSERT_EQ(RoundTrip(label, kDocFormatCurrent, &l, &bytes), 0);
    EXPECT_EQ(l, label);
    EXPECT_EQ(l.v, label.v);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{776 & 0xFF, 776 >> 8, label.h, 0, label.v, 0, 1, 0}));
    APicturePos p;
    ASSERT_EQ(RoundTrip(picture, kDocFormatCurrent, &p, &bytes), 0);
    EXPECT_EQ(p, picture);
    EXPECT_EQ(tagOf(), kTypedPicturePos);
    EXPECT_EQ(bytes.size(), 6u);
    AFont3D r;
    ASSERT_EQ(RoundTrip(relief, kDocFormatCurrent, &r, &bytes), 0);
    EXPECT_EQ(r, relief);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{772 & 0xFF, 772 >> 8, 1, 0, 2, 0}));
    AFontStyle s;
    ASSERT_EQ(RoundTrip(style, kDocFormatCurrent, &s, &bytes), 0);
    EXPECT_EQ(s, style);
    EXPECT_EQ(s.Italic(), ThreeState::Off);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{773 & 0xFF, 773 >> 8, 1, 0, 0, 0, 600 & 0xFF, 600 >> 8}));
}

TEST_F(StoredAttributes, OlderVersionsAndOddValues) {
    // Before the option versions an object style has no options: mixed.
    AObjectStyle object(1, 2, 3, 320, 15, 0, 4, 5, ThreeState::On, ThreeState::Off);
    ATypedArchive w;
    WriteStyleAttribute(w, object);
    std::vector<uint8_t> bytes = w.Buffer();
    bytes.resize(bytes.size() - 4); // the two options as an old file lacks them
    AObjectStyle o;
    ASSERT_EQ(ReadBytes(bytes, kStyleVersionOption1 - 1, &o), 0);
    EXPECT_EQ(o.option1, ThreeState::Mixed);
    EXPECT_EQ(o.option2, ThreeState::Mixed);
    EXPECT_EQ(o.fill, 1u);

    // A font of an old file names its face: read and dropped, face 0.
    std::vector<uint8_t> old = {771 & 0xFF, 771 >> 8, 12, 0, 0, 0};
    old.insert(old.end(), 18, 0);
    old.insert(old.end(), {5, 'A', 'r', 'i', 'a', 'l'});
    AFont f;
    ASSERT_EQ(ReadBytes(old, kStyleVersionFaceIndex - 1, &f), 0);
    EXPECT_EQ(f.size, 12);
    EXPECT_EQ(f.typeface, 0);

    // A relief outside 0-2 reads as none; a placement keeps its low byte.
    AFont3D r;
    ASSERT_EQ(ReadBytes({772 & 0xFF, 772 >> 8, 1, 0, 9, 0}, kDocFormatCurrent, &r), 0);
    EXPECT_EQ(r.relief, 0);
    APicturePos p;
    ASSERT_EQ(ReadBytes({777 & 0xFF, 777 >> 8, 0x01, 0x7F, 2, 0}, kDocFormatCurrent, &p), 0);
    EXPECT_EQ(p.h, 1);
    EXPECT_EQ(p.v, 2);
}

TEST_F(StoredAttributes, AbsentWrongKindAndShortRecords) {
    ABorder b;
    b.sides = 3;
    bool present = true;
    ASSERT_EQ(ReadBytes({0, 0}, kDocFormatCurrent, &b, &present), 0);
    EXPECT_FALSE(present);
    EXPECT_EQ(b.sides, 3) << "an absent value leaves the target";

    ABorderWidth w;
    EXPECT_EQ(ReadBytes({774 & 0xFF, 774 >> 8, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, kDocFormatCurrent, &w), kDocFormatError)
        << "a border is not a border width";
    EXPECT_EQ(ReadBytes({1, 0, 1, 'x'}, kDocFormatCurrent, &w), kDocFormatError) << "a string is no style value";
    EXPECT_NE(ReadBytes({775 & 0xFF, 775 >> 8, 5}, kDocFormatCurrent, &w), 0) << "a record cut short";

    // ReadStyleValue takes any style kind and nothing else.
    ATypedArchive out;
    WriteStyleAttribute(out, AFontStyle(ThreeState::On, 700));
    std::vector<uint8_t> bytes = out.Buffer();
    std::unique_ptr<DocStream, StreamFree> ds(DocStreamOpenMemory(bytes.data(), bytes.size()));
    ATypedArchive ar(ds.get());
    std::unique_ptr<ATypedObject> object;
    ASSERT_EQ(ReadStyleValue(ar, kDocFormatCurrent, &object), 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->TypedTag(), kTypedFontStyle);
    EXPECT_TRUE(StyleAttributesEqual(*object, *object));
}

} // namespace
