// Undo's parts on a chart of the engine compiled into the test program: the
// groups and what the host hears of them, the description block, the
// group's action, and the records no property change makes (array items,
// chart copies in temporary files, data-sheet copies) applied and freed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/core/property_ids.h"
#include "chart/data/data_sheet.h"
#include "chart/core/containers.h"
#include "chart/host/undo_apply.h"
#include "chart/model/undo.h"
#include "chart/model/designator.h"
#include "chart/model/script.h"
#include "chart/script/script_requests.h"
#include "chart/stream/chart_copies.h"
#include "chart/stream/chart_stream.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/stream_compare.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"

namespace {

// What the host heard: every code, the records, the begins' contexts and
// the description blocks.
struct Heard {
    std::vector<uint16_t> codes;
    std::vector<void *> records;
    std::vector<intptr_t> begins;
    std::vector<std::string> blocks; // all 256 bytes
};

intptr_t Listen(uintptr_t host, uint16_t code, intptr_t a, intptr_t) {
    auto *heard = reinterpret_cast<Heard *>(host);
    switch (code) {
    case CHT_HOST_TAKE_UNDO:
        heard->records.push_back(reinterpret_cast<void *>(a));
        break;
    case CHT_HOST_UNDO_GROUP_BEGIN:
        heard->begins.push_back(a);
        break;
    case CHT_HOST_UNDO_GROUP_END:
        heard->blocks.emplace_back(reinterpret_cast<const char *>(a), CHT_UNDO_DESCRIPTION_BYTES);
        break;
    default:
        return 0;
    }
    heard->codes.push_back(code);
    return 0;
}

std::vector<uint8_t> FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
bool Exists(const std::string &path) { return std::ifstream(path).good(); }

// The first text of a description block and the one behind it.
std::pair<std::string, std::string> Texts(const std::string &block) {
    const std::string first = block.c_str();
    return {first, block.c_str() + first.size() + 1};
}

// A current chart drawing on a memory DC, whose host is `heard`; a style
// file's load may replace its style pool, which is given back afterwards.
class ChartUndoParts : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        chart->instance_flags |= CHT_IFLAG_POOL_NOT_OWNED;
        chart->host_callback = &Listen;
        chart->host_value = reinterpret_cast<uintptr_t>(&heard);
        chart->undo_setting = 1;
    }
    void TearDown() override {
        for (void *r : heard.records)
            chFreeUndo(r);
        TakeBackPool();
        ChartOnMemoryDc::TearDown();
    }
    // The chart's style file as bytes.
    std::vector<uint8_t> StyleBytes() {
        const std::string path = testkit::TempDir() + "/undo_style.cht";
        EXPECT_EQ(chSaveToFile(chart, path.c_str(), 1), CHT_STREAM_OK);
        return FileBytes(path);
    }

    Heard heard;
};

// Groups nest per instance: only the outermost begin and end reach the
// host, and only while the undo setting is on; an end without a begin
// changes nothing.
TEST_F(ChartUndoParts, OnlyTheOutermostGroupReachesTheHost) {
    for (uint16_t setting : {0, 1, 2}) {
        SCOPED_TRACE(setting);
        heard = Heard{};
        chart->undo_setting = setting;
        chBeginUndoGroup(chart);
        chBeginUndoGroup(chart);
        chEndUndoGroup(chart);
        EXPECT_EQ(heard.blocks.size(), 0u);
        chEndUndoGroup(chart);
        chEndUndoGroup(chart);
        EXPECT_EQ(chart->undo_group_depth, 0);
        const std::vector<uint16_t> expected =
            setting ? std::vector<uint16_t>{CHT_HOST_UNDO_GROUP_BEGIN, CHT_HOST_UNDO_GROUP_END}
                    : std::vector<uint16_t>{};
        EXPECT_EQ(heard.codes, expected);
    }
}

// A group's action: a size change wins, then a move; otherwise the last
// record's. A group of no property record ends with a block of zeros.
TEST_F(ChartUndoParts, TheGroupsActionNamesTheUserAction) {
    const struct {
        std::vector<int32_t> actions;
        const char *first;
    } cases[] = {
        {{158, 152, 158}, "Undo Move"}, {{152, 154, 152}, "Undo Size"}, {{154, 152}, "Undo Size"},
        {{158, 156}, "Undo Format"},    {{150}, "Undo Text Change"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        heard.blocks.clear();
        chBeginUndoGroup(chart);
        for (int32_t action : c.actions) {
            const ChtPropertyRecord old = {CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 0, 2, 0, 1};
            ASSERT_EQ(chRecordPropertyUndo(chart, action, chMakeDesignator(ChtObjYAxis, 0, CHT_ITEM_NONE), &old),
                      CHT_UNDO_OK);
        }
        chEndUndoGroup(chart);
        ASSERT_EQ(heard.blocks.size(), 1u);
        EXPECT_EQ(Texts(heard.blocks[0]).first, c.first);
    }
    // Records outside a bracket are groups of their own, numbered from 1.
    heard = Heard{};
    int32_t item = 0;
    ASSERT_EQ(chRecordUndo(chart, CHT_UNDO_ARRAY_ITEM, sizeof item, &item), CHT_UNDO_OK);
    ASSERT_EQ(chRecordUndo(chart, CHT_UNDO_ARRAY_ITEM, sizeof item, &item), CHT_UNDO_OK);
    ASSERT_EQ(heard.blocks.size(), 2u);
    EXPECT_EQ(heard.blocks[1], std::string(CHT_UNDO_DESCRIPTION_BYTES, '\0'));
    for (void *r : heard.records)
        EXPECT_EQ(static_cast<ChtUndoRecord *>(r)->sequence, 1);
}

// The block holds the undo text (the redo text while a record is applied)
// and then the redo text.
TEST_F(ChartUndoParts, DescriptionBlocks) {
    const struct {
        uint16_t action;
        uint32_t context;
        const char *first, *second;
    } cases[] = {
        {158, 0, "Undo Property Change", "Redo Property Change"},
        {152, 1, "Redo Move", "Redo Move"},
        {0, 0, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        char block[CHT_UNDO_DESCRIPTION_BYTES];
        std::memset(block, '#', sizeof block);
        chUndoDescription(c.action, c.context, block);
        const std::string whole(block, sizeof block);
        EXPECT_EQ(Texts(whole), std::make_pair(std::string(c.first), std::string(c.second)));
        const size_t used = std::strlen(c.first) + std::strlen(c.second) + 2;
        EXPECT_EQ(whole.find_first_not_of('\0', used), std::string::npos); // the rest is zeros
    }
}

// A chart copy: a file of the temporary directory holding the chart
// as a style file; applied, the look comes back and the data stay; freed,
// the file goes.
TEST_F(ChartUndoParts, AChartCopyTakesTheLookBackAndLeavesTheData) {
    const std::string fixture = std::string(KESTRANE_CHART_TEST_DATA) + "/chart_style.bin";
    ASSERT_EQ(chLoadFromFile(chart, fixture.c_str(), 1), CHT_STREAM_OK);
    const std::string path_before = chart->style_settings.file_path;
    const std::vector<uint8_t> before = StyleBytes();

    ASSERT_EQ(chUndoSnapshotFile(chart), CHT_UNDO_OK);
    ASSERT_EQ(heard.records.size(), 1u);
    void *copy = heard.records[0];
    EXPECT_EQ(static_cast<ChtUndoRecord *>(copy)->kind, CHT_UNDO_CHART_COPY);
    const std::string file = reinterpret_cast<const char *>(copy) + CHT_UNDO_HEAD_BYTES;
    char directory[CHT_UNDO_FILE_BYTES] = "";
    GetTempPathA(sizeof directory, directory);
    // The temporary name takes the prefix's first three letters.
    EXPECT_EQ(file.rfind(std::string(directory) + "ZVC", 0), 0u) << file << " in " << directory;
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(chart->style_settings.file_path, path_before);

    chart->bar_gap = 120;
    chart->bar_overlap = 30;
    ASSERT_NE(StyleBytes(), before);
    ASSERT_EQ(chSheetSetCellNumber(chart->data_sheet, 1, 2, 42.0), 1);

    EXPECT_EQ(chApplyUndo(chart, copy), CHT_UNDO_OK);
    charttest::ExpectSameStream(StyleBytes(), before);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 1, 2), 42.0);
    EXPECT_EQ(chart->style_settings.file_path, path_before);
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(chUndoIsLive(copy));

    // Freed without being applied, a copy's file goes too.
    ASSERT_EQ(chUndoSnapshotFile(chart), CHT_UNDO_OK);
    ASSERT_EQ(heard.records.size(), 2u);
    const std::string second = reinterpret_cast<const char *>(heard.records[1]) + CHT_UNDO_HEAD_BYTES;
    EXPECT_TRUE(Exists(second));
    EXPECT_EQ(chFreeUndo(heard.records[1]), CHT_UNDO_OK);
    EXPECT_FALSE(Exists(second));
    EXPECT_EQ(chFreeUndo(heard.records[1]), CHT_UNDO_NOT_A_RECORD);
}

// Applying a style file by the script method with undo keeps the chart as
// it was in a chart copy first; without undo it keeps none.
TEST_F(ChartUndoParts, AStyleFileAppliedWithUndoKeepsTheChartAsItWas) {
    const std::string fixture = std::string(KESTRANE_CHART_TEST_DATA) + "/chart_style.bin";
    ASSERT_EQ(chLoadFromFile(chart, fixture.c_str(), 1), CHT_STREAM_OK);
    const std::vector<uint8_t> before = StyleBytes();
    // Another look in a style file of its own.
    chart->bar_gap = 120;
    const std::string other = testkit::TempDir() + "/undo_other.cht";
    ASSERT_EQ(chSaveToFile(chart, other.c_str(), 1), CHT_STREAM_OK);
    ASSERT_EQ(chLoadFromFile(chart, fixture.c_str(), 1), CHT_STREAM_OK);
    ASSERT_EQ(StyleBytes(), before);

    const intptr_t arguments[1] = {reinterpret_cast<intptr_t>(other.c_str())};
    chart->undo_setting = 0;
    ASSERT_EQ(chInvokeObjectMethod(chart, 0, CHT_METHOD_APPLY_CHART_STYLE, arguments, 1), 0);
    EXPECT_TRUE(heard.records.empty());
    ASSERT_EQ(chLoadFromFile(chart, fixture.c_str(), 1), CHT_STREAM_OK);

    chart->undo_setting = 1;
    ASSERT_EQ(chInvokeObjectMethod(chart, 0, CHT_METHOD_APPLY_CHART_STYLE, arguments, 1), 0);
    ASSERT_EQ(heard.records.size(), 1u);
    EXPECT_EQ(static_cast<ChtUndoRecord *>(heard.records[0])->kind, CHT_UNDO_CHART_COPY);
    EXPECT_EQ(chart->bar_gap, 120);
    EXPECT_EQ(chApplyUndo(chart, heard.records[0]), CHT_UNDO_OK);
    charttest::ExpectSameStream(StyleBytes(), before);
}

// A data-sheet copy puts the cells back into the chart's own sheet (the
// same sheet, which its data-sheet block holds); cells added since go.
TEST_F(ChartUndoParts, ASheetCopyPutsTheCellsBack) {
    ChtDataSheet *sheet = chart->data_sheet;
    ASSERT_EQ(chSheetSetCellNumber(sheet, 1, 0, 5.0), 1);
    ASSERT_EQ(chUndoSheetCopy(chart), CHT_UNDO_OK);
    ASSERT_EQ(heard.records.size(), 1u);
    ASSERT_EQ(chSheetSetCellNumber(sheet, 1, 0, 9.0), 1);
    ASSERT_EQ(chSheetSetCellNumber(sheet, 2, 3, 7.0), 1);
    EXPECT_EQ(chApplyUndo(chart, heard.records[0]), CHT_UNDO_OK);
    EXPECT_EQ(chart->data_sheet, sheet);
    EXPECT_EQ(chSheetGetCellNumber(sheet, 1, 0), 5.0);
    EXPECT_FALSE(chSheetHasCell(sheet, 2, 3));
    EXPECT_EQ(chart->needs_layout, 1u);
    // A copy freed unused takes its cells with it (ASan sees a leak).
    ASSERT_EQ(chUndoSheetCopy(chart), CHT_UNDO_OK);
    EXPECT_EQ(chFreeUndo(heard.records[1]), CHT_UNDO_OK);
    EXPECT_EQ(chSheetGetCellNumber(sheet, 1, 0), 5.0);
}

// An item taken out of an array comes back at its index; an item that is
// not there, or a snapshot too short for it, is not taken.
TEST_F(ChartUndoParts, AnArrayItemComesBackAtItsIndex) {
    struct Owner {
        uint32_t word;
        ChtArray items;
    } owner = {};
    ASSERT_EQ(chArrayInit(&owner.items, sizeof(int32_t), 4, 4, 4), CHT_OK);
    for (int32_t v : {10, 20, 30})
        *static_cast<int32_t *>(chArrayAppend(&owner.items)) = v;
    auto values = [&] {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < owner.items.count; ++i)
            out.push_back(*static_cast<int32_t *>(chArrayAt(&owner.items, i)));
        return out;
    };
    uint8_t snapshot[sizeof(ChtArraySnapshot) + sizeof(int32_t)];
    const uint32_t at = offsetof(Owner, items);
    EXPECT_EQ(chArrayTakeItem(&owner, at, 3, snapshot, sizeof snapshot), 0u);
    EXPECT_EQ(chArrayTakeItem(&owner, at, 1, snapshot, sizeof snapshot - 1), 0u);
    EXPECT_EQ(values(), (std::vector<int32_t>{10, 20, 30}));
    const uint32_t bytes = chArrayTakeItem(&owner, at, 1, snapshot, sizeof snapshot);
    ASSERT_EQ(bytes, sizeof snapshot);
    EXPECT_EQ(values(), (std::vector<int32_t>{10, 30}));
    ASSERT_EQ(chRecordUndo(chart, CHT_UNDO_ARRAY_ITEM, bytes, snapshot), CHT_UNDO_OK);
    ASSERT_EQ(heard.records.size(), 1u);
    EXPECT_EQ(chApplyUndo(chart, heard.records[0]), CHT_UNDO_OK);
    EXPECT_EQ(values(), (std::vector<int32_t>{10, 20, 30}));
    chArrayFree(&owner.items);
}

// Nothing but a live record is applied or freed.
TEST_F(ChartUndoParts, OnlyLiveRecordsAreTaken) {
    uint32_t forged[8] = {CHT_UNDO_TAG, CHT_UNDO_SHEET_COPY};
    EXPECT_EQ(chApplyUndo(chart, nullptr), CHT_UNDO_NOT_A_RECORD);
    EXPECT_EQ(chApplyUndo(chart, forged), CHT_UNDO_NOT_A_RECORD);
    EXPECT_EQ(chFreeUndo(forged), CHT_UNDO_NOT_A_RECORD);
    EXPECT_EQ(chFreeUndo(nullptr), CHT_UNDO_NOT_A_RECORD);
    EXPECT_FALSE(chUndoIsLive(forged));
}

} // namespace
