// The record-ID index against a plain multimap: adds and removals of a few
// keys with many positions each (entries removed in the way of later finds,
// tables grown and cleaned), every key's positions the same on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "../ridindex.h"

namespace {

using wtab::RidIndex;

std::vector<uint32_t> PositionsOf(const RidIndex &index, uint64_t key) {
    std::vector<uint32_t> out;
    index.Find(key, [&](uint32_t pos) {
        out.push_back(pos);
        return false;
    });
    std::sort(out.begin(), out.end());
    return out;
}

TEST(WtabRidIndex, KeepsWhatAMultimapKeeps) {
    struct Case {
        uint32_t keys, operations;
    };
    for (const Case c : {Case{3, 2000}, Case{50, 20000}, Case{5000, 40000}}) {
        RidIndex index;
        std::multimap<uint64_t, uint32_t> model;
        std::mt19937 rng(c.keys);
        for (uint32_t op = 0; op < c.operations; ++op) {
            const uint64_t key = rng() % c.keys * 0x9E3779B97F4A7C15ull;
            if (model.empty() || rng() % 3 != 0) {
                const uint32_t pos = rng() % 0x3FFFFFFFu;
                index.Add(key, pos);
                model.emplace(key, pos);
                continue;
            }
            auto it = model.lower_bound(key);
            if (it == model.end())
                it = model.begin();
            index.Remove(it->first, it->second);
            model.erase(it);
        }
        ASSERT_EQ(index.Size(), model.size()) << c.keys;
        for (uint64_t k = 0; k < c.keys; ++k) {
            const uint64_t key = k * 0x9E3779B97F4A7C15ull;
            std::vector<uint32_t> want;
            for (auto [from, to] = model.equal_range(key); from != to; ++from)
                want.push_back(from->second);
            std::sort(want.begin(), want.end());
            ASSERT_EQ(PositionsOf(index, key), want) << c.keys << " keys, key " << k;
        }
    }
}

} // namespace
