// What the crosstab tests share: a value source of the distinct values of
// each break field (given by the test), the summary fields the find layer
// would make, and axes built and measured over them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_store.h"
#include "kestrane/grid/model/tests/grid_fixture.h"

namespace grid_test {

// A value source: the sorted distinct values of each break field.
struct FakeValues {
    std::vector<std::vector<std::string>> fields;
};

inline int32_t FakeCount(const void *source, int32_t index, const int32_t *, int32_t) {
    const auto *v = static_cast<const FakeValues *>(source);
    return index >= 0 && size_t(index) < v->fields.size() ? int32_t(v->fields[size_t(index)].size()) : 1;
}

inline void FakeText(char *buffer, int32_t size, const void *source, int32_t index, const int32_t *path, int32_t option,
                     int32_t) {
    const auto *v = static_cast<const FakeValues *>(source);
    if (index < 0 || size_t(index) >= v->fields.size())
        return;
    const auto &values = v->fields[size_t(index)];
    const int32_t at = path[index];
    if (at < 0 || size_t(at) >= values.size())
        return;
    std::string text = values[size_t(at)];
    if (option)
        text = "<" + text + ">";
    std::snprintf(buffer, size_t(size), "%s", text.c_str());
}

// The summary fields the find layer would make: numbered from 0x7000 by
// command and field.
inline FieldID FakeSummaryField(AJoin *, uint32_t command, FieldID field, int32_t) {
    return 0x70000000u | ((command - kSummaryCommandBase) << 8) | (field & 0xFF);
}

class CrosstabTest : public GridDocumentTest {
  protected:
    void SetUp() override {
        GridDocumentTest::SetUp();
        GridCrosstabHooks() = CrosstabHooks{};
        GridCrosstabHooks().valueCount = FakeCount;
        GridCrosstabHooks().valueText = FakeText;
        RegisterGridModelRecords();
    }
    void TearDown() override {
        GridCrosstabHooks() = CrosstabHooks{};
        GridAxisItemHooks() = AxisItemHooks{};
        GridDocumentTest::TearDown();
    }

    // Builds and measures an axis over the values (break fields in order).
    std::unique_ptr<AGridAxis> Axis(std::vector<FieldID> groups, std::vector<FieldID> summaries, bool totals,
                                    const std::vector<FieldID> &breaks, bool measure = false) {
        std::unique_ptr<AGridAxis> axis(AGridAxis::BuildFromFields(groups.data(), int32_t(groups.size()),
                                                                   summaries.data(), int32_t(summaries.size()), totals,
                                                                   nullptr, "Total", -1));
        EXPECT_EQ(axis->MeasureItems(breaks.data(), int32_t(breaks.size()), &values_, measure, true, 0), 1);
        return axis;
    }

    FakeValues values_;
};

} // namespace grid_test
