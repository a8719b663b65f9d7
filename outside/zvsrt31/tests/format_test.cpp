// The stored forms the runtime reads: compiled-module images (whole ones
// read back, damaged ones refused) and the script library's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/zvsrt31/zsl.h"
#include "outside/zvsrt31/zso.h"

namespace {

using zvsrt31::ZsoImage;

int32_t NoRequest(void *, uint16_t, intptr_t, void *) { return 0; }

TEST(ZsoTest, ImagesReadBackAndDamagedOnesAreRefused) {
    ZsHostInterface host{nullptr, &NoRequest, nullptr};
    ZsEngine *engine = ZsEngineCreate(&host, nullptr);
    const std::string source = "Sub A(x)\nEnd Sub\nPrivate Function B()\nEnd Function\n";
    ZsModule *module = nullptr;
    ASSERT_EQ(
        ZsCompile(engine, "m", source.data(), static_cast<uint32_t>(source.size()), 0, 0, nullptr, nullptr, &module),
        0);
    std::vector<uint8_t> bytes = zvsrt31::ZsoEncode(source, module);
    ZsoImage image;
    ASSERT_TRUE(zvsrt31::ZsoDecode(bytes.data(), bytes.size(), &image));
    EXPECT_EQ(image.source, source);
    ASSERT_EQ(image.procedures.size(), 2u);
    EXPECT_EQ(image.procedures[1].name, "B");
    EXPECT_TRUE(image.procedures[1].is_function);
    EXPECT_TRUE(image.procedures[1].is_private);
    EXPECT_EQ(image.procedures[0].params, 1);
    EXPECT_TRUE(zvsrt31::ZsoMatches(image, module));

    // Every cut short, and each field made wrong, is refused.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(zvsrt31::ZsoDecode(bytes.data(), n, &image)) << n;
    struct Damage {
        size_t at;
        uint8_t value;
    } damages[] = {
        {0, 'X'},                                // magic
        {4, 2},                                  // version
        {8, 0xFF},                               // source length past the end
        {12 + source.size() + 2, 0},             // empty name
        {12 + source.size() + 2, 200},           // name longer than a name can be
        {12 + source.size() + 2 + 1 + 1, 7},     // kind
        {12 + source.size() + 2 + 1 + 1 + 1, 3}, // flags
    };
    for (const Damage &d : damages) {
        std::vector<uint8_t> bad = bytes;
        bad[d.at] = d.value;
        EXPECT_FALSE(zvsrt31::ZsoDecode(bad.data(), bad.size(), &image)) << d.at;
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(zvsrt31::ZsoDecode(longer.data(), longer.size(), &image)) << "bytes after the table";

    // A table that the source does not compile to is stale.
    ZsoImage stale;
    ASSERT_TRUE(zvsrt31::ZsoDecode(bytes.data(), bytes.size(), &stale));
    stale.procedures[0].params = 2;
    EXPECT_FALSE(zvsrt31::ZsoMatches(stale, module));
    ZsModuleRelease(module);
    ZsEngineDestroy(engine);
}

TEST(ZslTest, LibraryLinesGiveConstantsAndExtensions) {
    const std::string text = "' the library\r\n"
                             "KsrOne = 1\n"
                             "  KsrNeg=-2147483648  \n"
                             "KsrText = \"say \"\"hi\"\"\"\n"
                             "Extension dbmotr01.zsx\n"
                             "\n"
                             "Bad line\n"
                             "KsrBig = 2147483648\n"
                             "KsrOpen = \"unclosed\n"
                             "= 5\n"
                             "Extension = 3\n";
    zvsrt31::ZslLibrary lib;
    zvsrt31::ZslParse(text.data(), text.size(), &lib);
    ASSERT_EQ(lib.constants.size(), 4u);
    EXPECT_EQ(lib.constants[0].name, "KsrOne");
    EXPECT_EQ(lib.constants[0].number, 1);
    EXPECT_EQ(lib.constants[1].number, INT32_MIN);
    EXPECT_TRUE(lib.constants[2].is_text);
    EXPECT_EQ(lib.constants[2].text, "say \"hi\"");
    EXPECT_EQ(lib.constants[3].name, "Extension") << "a constant may be named so";
    EXPECT_EQ(lib.extensions, std::vector<std::string>{"dbmotr01.zsx"});
    EXPECT_EQ(lib.bad_lines, 4u);
}

} // namespace
