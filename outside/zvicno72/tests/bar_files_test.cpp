// The bar files' readers: what a line gives, what is skipped, and the
// bounds on lines and counts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "outside/zvicno72/zvicno72.h"

using namespace zvicno72;

namespace {

std::vector<ButtonLine> Table(const std::string &text, int capacity = kMaxButtons) {
    std::vector<ButtonLine> lines(size_t(capacity) + 1);
    lines.resize(size_t(ReadButtonTable(text.data(), text.size(), lines.data(), capacity)));
    return lines;
}

TEST(BarFilesTest, ButtonTableKeepsWellFormedLinesOnly) {
    struct Case {
        const char *text;
        std::vector<uint16_t> commands;
    };
    const Case cases[] = {
        {"4409 2 0 0\n4410 1 3 1\n", {4409, 4410}},
        {"# comment\n\n  4409 2 0 0  \r\n", {4409}},
        {"0 1 0 0\n70000 1 0 0\n4409 1 0 0\n", {4409}},          // command ids outside 1-65535
        {"4409 1 0\n4410 1 0 0 9\n4411 x 0 0\n", {}},            // too few, too many, not a number
        {"4409 1 28 0\n4410 -1 0 0\n4411 1 27 65535\n", {4411}}, // group and icon out of range
        {"4409 1 0 0", {4409}},                                  // no line end
    };
    for (const Case &c : cases) {
        std::vector<uint16_t> got;
        for (const ButtonLine &l : Table(c.text))
            got.push_back(l.command);
        EXPECT_EQ(got, c.commands) << c.text;
    }
    const std::vector<ButtonLine> one = Table("4410 7 3 1\n");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].icon, 7);
    EXPECT_EQ(one[0].group, 3);
    EXPECT_EQ(one[0].flags, 1u);
}

TEST(BarFilesTest, ReadersStopAtTheirBounds) {
    std::string many;
    for (int i = 1; i <= 10; ++i)
        many += std::to_string(i) + " 0 0 0\n";
    EXPECT_EQ(Table(many, 4).size(), 4u);
    // A line longer than the limit is cut there: its tail is no line.
    const std::string longLine = "4409 1 0 0" + std::string(kMaxLineLength, ' ') + "5\n4410 1 0 0\n";
    std::vector<uint16_t> got;
    for (const ButtonLine &l : Table(longLine))
        got.push_back(l.command);
    EXPECT_EQ(got, (std::vector<uint16_t>{4409, 4410}));
}

TEST(BarFilesTest, IconSetReadsNamedDefinitions) {
    const std::string text = "# defs\n4409\n[Standard]\n4411 4410 0\n4409\n[]\n4412\n[" +
                             std::string(kMaxNameLength + 1, 'n') + "]\n4413\n[Two]\n4405 x\n4406 70000 4407\n";
    std::vector<DefinitionLine> defs(kMaxDefinitions);
    const int32_t n = ReadIconSet(text.data(), text.size(), defs.data(), int32_t(defs.size()));
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(defs[0].name, "Standard");
    EXPECT_EQ(std::vector<uint16_t>(defs[0].commands, defs[0].commands + defs[0].count),
              (std::vector<uint16_t>{4411, 4410, 0, 4409}));
    EXPECT_STREQ(defs[1].name, "Two");
    // A line with something else than numbers is left out; ids out of range
    // are skipped.
    EXPECT_EQ(std::vector<uint16_t>(defs[1].commands, defs[1].commands + defs[1].count),
              (std::vector<uint16_t>{4406, 4407}));
    std::string wide = "[Wide]\n";
    for (int i = 0; i < kMaxDefinitionButtons + 5; ++i)
        wide += "1 ";
    ASSERT_EQ(ReadIconSet(wide.data(), wide.size(), defs.data(), 1), 1);
    EXPECT_EQ(defs[0].count, kMaxDefinitionButtons);
}

} // namespace
