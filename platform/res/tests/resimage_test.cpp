// The image layer: lookups in a compiled resource image, and the refusal of
// damaged and truncated images.
#include "platform/res/resimage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/res/resformat.h"
#include "platform/res/tests/data/restest_ids.h"
#include "platform/testkit/testkit.h"

namespace {

using kst::res::ResKey;
using kst::res::ResourceSpan;

std::vector<uint8_t> ReadModule() {
    std::ifstream in(testkit::BuildBinDir() + "/restesten.res", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

ResKey Ordinal(uint16_t n) {
    ResKey k;
    k.ordinal = n;
    return k;
}
ResKey Name(const char *s) {
    ResKey k;
    EXPECT_TRUE(kst::res::KeyFromArgument(s, &k));
    return k;
}

class ResImage : public ::testing::Test {
  protected:
    void SetUp() override {
        image_ = ReadModule();
        ASSERT_GT(image_.size(), kst::resfmt::kHeaderSize) << "restesten.res was not built";
    }
    uint32_t Find(const ResKey &type, const ResKey &id, int32_t lang, std::string *bytes) {
        ResourceSpan span;
        uint32_t err = kst::res::FindInImage(image_.data(), image_.size(), type, id, lang, &span);
        if (err == 0 && bytes)
            bytes->assign(reinterpret_cast<const char *>(image_.data() + span.offset), span.size);
        return err;
    }
    std::vector<uint8_t> image_;
};

TEST_F(ResImage, FindsByOrdinalNameAndCustomType) {
    std::string bytes;
    ASSERT_EQ(Find(Ordinal(10), Ordinal(IDR_WORDS), kst::res::kAnyLanguage, &bytes), 0u);
    EXPECT_EQ(bytes, std::string("\1\0\0\0\2\0\0\0\xFF\xFF\xFF\xFF", 12));

    ASSERT_EQ(Find(Ordinal(RT_TABLE), Ordinal(IDR_BITCOUNT), kst::res::kAnyLanguage, &bytes), 0u);
    EXPECT_EQ(bytes, std::string("\0\1\1\2\1\2\2\3\1\2\2\3\2\3\3\4", 16));

    // Words by default, L for 32 bits, WORD for an explicit width; strings
    // without a terminating zero unless the script writes one.
    ASSERT_EQ(Find(Ordinal(10), Name("mixed"), kst::res::kAnyLanguage, &bytes), 0u);
    EXPECT_EQ(bytes, std::string("abCDEFGH\xFE\xFF\0", 11));

    ASSERT_EQ(Find(Name("MYTYPE"), Ordinal(7), kst::res::kAnyLanguage, &bytes), 0u);
    EXPECT_EQ(bytes, "named type");
    EXPECT_EQ(Find(Name("#10"), Name("#25110"), kst::res::kAnyLanguage, nullptr), 0u);
}

TEST_F(ResImage, MissingTypeIdOrLanguageGiveTheirCodes) {
    EXPECT_EQ(Find(Ordinal(777), Ordinal(1), kst::res::kAnyLanguage, nullptr), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(Find(Ordinal(10), Ordinal(999), kst::res::kAnyLanguage, nullptr), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(Find(Ordinal(10), Name("MIXEDUP"), kst::res::kAnyLanguage, nullptr), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(Find(Ordinal(10), Ordinal(300), 0x0C | (1 << 10), nullptr), ERROR_RESOURCE_LANG_NOT_FOUND);
}

TEST_F(ResImage, LanguageFallsBackToPrimaryThenNeutral) {
    struct Case {
        uint16_t id;
        int32_t lang;
        const char *want;
    };
    const Case cases[] = {
        {300, 9 | (1 << 10), "en-us"},       // exact
        {300, 7 | (1 << 10), "de"},          // primary language, neutral sub-language
        {301, 9 | (1 << 10), "neutral"},     // neutral language
        {300, kst::res::kAnyLanguage, "de"}, // no neutral entry: the first one
        {301, kst::res::kAnyLanguage, "neutral"},
    };
    for (const Case &c : cases) {
        std::string bytes;
        ASSERT_EQ(Find(Ordinal(10), Ordinal(c.id), c.lang, &bytes), 0u) << c.id << " lang " << c.lang;
        EXPECT_EQ(bytes, c.want) << c.id << " lang " << c.lang;
    }
}

TEST_F(ResImage, StringsByIdIncludingBlockEdges) {
    struct Case {
        uint32_t id;
        uint32_t err;
        std::string text;
    };
    const Case cases[] = {
        {IDS_HELLO, 0, "Hello"},
        {IDS_SEVENTEEN, 0, "Seventeen"},
        {IDS_ACCENTED, 0, "Caf\xE9 cr\xE8me"},
        {IDS_JOINED, 0, "one, two"},
        {IDS_LAST, 0, "last"},
        {0, ERROR_RESOURCE_NAME_NOT_FOUND, ""},       // empty slot of a present block
        {16, ERROR_RESOURCE_NAME_NOT_FOUND, ""},      // empty slot of the block of 17
        {40000, ERROR_RESOURCE_NAME_NOT_FOUND, ""},   // no such block
        {0x10001, ERROR_RESOURCE_NAME_NOT_FOUND, ""}, // beyond 16 bits
    };
    for (const Case &c : cases) {
        const uint8_t *text = nullptr;
        size_t length = 0;
        EXPECT_EQ(kst::res::StringFromImage(image_.data(), image_.size(), c.id, &text, &length), c.err) << c.id;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(text ? text : image_.data()), text ? length : 0), c.text)
            << c.id;
    }
}

TEST_F(ResImage, EveryTruncationIsRefused) {
    ASSERT_EQ(kst::res::CheckImage(image_.data(), image_.size()), 0u);
    for (size_t n = 0; n < image_.size(); ++n) {
        // A copy of exactly n bytes, so that the sanitizer sees any read past it.
        std::vector<uint8_t> cut(image_.begin(), image_.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_EQ(kst::res::CheckImage(cut.data(), cut.size()), ERROR_BAD_FORMAT) << n;
        const uint8_t *text;
        size_t length;
        ASSERT_EQ(kst::res::StringFromImage(cut.data(), cut.size(), IDS_HELLO, &text, &length), ERROR_BAD_FORMAT) << n;
    }
}

TEST_F(ResImage, DamagedFieldsAreRefused) {
    // Each case overwrites one 32-bit field (of the header, or of the first
    // directory entry at offset 24) with a value that points or reaches
    // outside the image, or breaks the magic or version.
    const uint32_t size = static_cast<uint32_t>(image_.size());
    struct Case {
        const char *what;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"magic", 0, 0x5345524Cu},
        {"version 2", 4, 2 | (kst::resfmt::kHeaderSize << 16)},
        {"header size past the image", 4, 1 | (0xFFFFu << 16)},
        {"image size past the bytes", 8, size + 1},
        {"huge entry count", 12, 0xFFFFFFFFu},
        {"directory past the image", 16, size - 8},
        {"directory inside the header", 16, 4},
        {"small entries", 20, 8},
        {"type ordinal 0", 24, 0},
        {"type ordinal above 16 bits", 24, 0x10000},
        {"name offset past the image", 28, kst::resfmt::kNameFlag | size},
        {"data offset past the image", 36, size},
        {"data size past the image", 40, size},
        {"data size wrapping 32 bits", 40, 0xFFFFFFF0u},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = image_;
        kst::StoreLE32(bad.data() + c.at, c.value);
        EXPECT_EQ(kst::res::CheckImage(bad.data(), bad.size()), ERROR_BAD_FORMAT) << c.what;
        ResourceSpan span;
        EXPECT_EQ(kst::res::FindInImage(bad.data(), bad.size(), Ordinal(10), Ordinal(IDR_WORDS), kst::res::kAnyLanguage,
                                        &span),
                  ERROR_BAD_FORMAT)
            << c.what;
    }
}

TEST_F(ResImage, DamagedStringBlockIsRefused) {
    // A string block whose first count claims more bytes than the block has.
    ResourceSpan span;
    ASSERT_EQ(
        kst::res::FindInImage(image_.data(), image_.size(), Ordinal(6), Ordinal(1), kst::res::kAnyLanguage, &span), 0u);
    kst::StoreLE16(image_.data() + span.offset, 0xFFFF);
    const uint8_t *text;
    size_t length;
    EXPECT_EQ(kst::res::StringFromImage(image_.data(), image_.size(), IDS_HELLO, &text, &length), ERROR_BAD_FORMAT);
}

TEST(ResKeyArgument, DecodesOrdinalsNamesAndHashForms) {
    ResKey k;
    ASSERT_TRUE(kst::res::KeyFromArgument(reinterpret_cast<const char *>(uintptr_t{500}), &k));
    EXPECT_FALSE(k.is_name);
    EXPECT_EQ(k.ordinal, 500);
    ASSERT_TRUE(kst::res::KeyFromArgument("#26996", &k));
    EXPECT_FALSE(k.is_name);
    EXPECT_EQ(k.ordinal, 26996);
    ASSERT_TRUE(kst::res::KeyFromArgument("MyData", &k));
    EXPECT_TRUE(k.is_name);
    EXPECT_EQ(k.name, "MYDATA");
    for (const char *bad : {"", "#", "#0", "#65536", "#12x"})
        EXPECT_FALSE(kst::res::KeyFromArgument(bad, &k)) << bad;
    EXPECT_FALSE(kst::res::KeyFromArgument(nullptr, &k));
}

} // namespace
