// The data file's kept blocks: reads, writes and truncations of every size
// through a cache of a few blocks must read back, and leave in the file once
// written back, exactly what the same operations give on plain bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "../worktable.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"

namespace {

using wtab::WtFile;
constexpr uint32_t kBlock = WtFile::kBlockSize;

std::vector<uint8_t> FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Sizes {
    const char *name;
    uint32_t budget;    // blocks kept
    uint32_t largest;   // longest read or write
    uint32_t reach;     // positions used: [0, reach)
    bool withTruncates; // truncations among the operations
};

class WtFileBlocks : public ::testing::TestWithParam<Sizes> {};

TEST_P(WtFileBlocks, ReadBackWhatPlainBytesGive) {
    const Sizes s = GetParam();
    const std::string path = testkit::TempDir() + "/blocks_" + s.name + ".ZZZ";
    WtFile f;
    ASSERT_EQ(f.Open(path.c_str(), CREATE_ALWAYS, nullptr), kDbOk);
    f.KeepBlocks(s.budget);
    std::vector<uint8_t> model;
    std::mt19937 rng(7);
    for (int op = 0; op < 4000; ++op) {
        const uint32_t choice = rng() % 20;
        const uint32_t at = rng() % s.reach;
        // Mostly short pieces (record words and links), some across blocks.
        const uint32_t length = choice % 4 == 0 ? 1 + rng() % s.largest : 1 + rng() % 24;
        if (s.withTruncates && choice == 19) {
            const uint32_t to = rng() % (model.size() + kBlock);
            ASSERT_EQ(f.Truncate(to), kDbOk);
            model.resize(to, 0);
        } else if (choice < 10) {
            std::vector<uint8_t> bytes(length);
            for (auto &b : bytes)
                b = static_cast<uint8_t>(rng());
            ASSERT_EQ(f.WriteAt(at, bytes.data(), length), kDbOk);
            if (model.size() < at + length)
                model.resize(at + length, 0);
            std::copy(bytes.begin(), bytes.end(), model.begin() + at);
        } else {
            std::vector<uint8_t> got(length, 0xEE);
            uint32_t n = 0;
            ASSERT_EQ(f.ReadAt(at, got.data(), length, &n), kDbOk);
            const uint32_t want = at >= model.size() ? 0 : std::min<uint32_t>(length, model.size() - at);
            ASSERT_EQ(n, want) << "op " << op;
            if (n > 0) {
                ASSERT_TRUE(std::equal(got.begin(), got.begin() + n, model.begin() + at))
                    << "op " << op << " at " << at;
            }
        }
        uint32_t size = 0;
        ASSERT_EQ(f.Size(&size), kDbOk);
        ASSERT_EQ(size, model.size()) << "op " << op;
    }
    ASSERT_EQ(f.Flush(), kDbOk);
    EXPECT_EQ(FileBytes(path), model);
    // Closing writes back what changed after the flush too.
    const uint8_t last[3] = {1, 2, 3};
    ASSERT_EQ(f.WriteAt(5, last, 3), kDbOk);
    if (model.size() < 8)
        model.resize(8, 0);
    std::copy(last, last + 3, model.begin() + 5);
    f.Close();
    EXPECT_EQ(FileBytes(path), model);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, WtFileBlocks,
                         ::testing::Values(
                             // Every block kept: nothing leaves.
                             Sizes{"all_kept", 64, 3 * kBlock, 20 * kBlock, false},
                             // Three blocks for a file of many: blocks leave and
                             // come back; long pieces go past the blocks.
                             Sizes{"few_kept", 3, 5 * kBlock, 40 * kBlock, false},
                             // The same with truncations cutting kept blocks.
                             Sizes{"truncated", 3, 5 * kBlock, 12 * kBlock, true},
                             // One block: every other block in use makes it leave.
                             Sizes{"one_block", 1, 2 * kBlock, 6 * kBlock, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
