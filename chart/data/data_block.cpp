// The data-sheet block, its flag words, the link store callback and the
// small shared routines (data_block.h).
#include "chart/data/data_block.h"

#include <cstring>
#include <new>

#include "chart/data/chart_links.h"
#include "chart/data/data_sheet.h"
#include "chart/data/ole_store.h"
#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "platform/base/byteio.h"

namespace {

constexpr int32_t kTwipsPerInch = 1440;
constexpr uint32_t kLinkItemAt = 5;
constexpr uint32_t kLinkInstanceAt = 9;
constexpr uint32_t kValueTypeAt = 18;
constexpr uint32_t kValuePositionAt = 20;
constexpr uint32_t kValuePointerAt = 24;
constexpr uint16_t kValueShort = 3;
constexpr uint16_t kValueDouble = 4;
constexpr uint16_t kValueText = 5;
constexpr int32_t kStoreValue = 1;
constexpr int32_t kForgetItem = 2;
constexpr int32_t kRefresh = 3;
constexpr int32_t kStoreCount = 2;
constexpr uint32_t kBlockItems = 30;
constexpr int32_t kNoPosition = 24;

void BindServices() {
    ChtSheetServices &s = chModule().sheet_services;
    if (s.bound) {
        s.use_count += 1;
        return;
    }
    s.use_count = 1;
    s.bound = 1;
    // The link server: the OLE context every chart's link list is made
    // with (null when it cannot be made: the lists then keep no store).
    s.link_server = reinterpret_cast<intptr_t>(chOleContextCreate(nullptr, 0));
}

void UnbindServices() {
    ChtSheetServices &s = chModule().sheet_services;
    const int32_t count = s.use_count;
    if (s.use_count > 0)
        s.use_count -= 1;
    if (s.bound && count <= 1) {
        s.bound = 0;
        chOleContextDestroy(reinterpret_cast<ChtOleContext *>(s.link_server));
        s.link_server = 0;
    }
}

bool In(uint32_t item, uint32_t low, uint32_t high) { return item >= low && item <= high; }

// Where a linked value of item goes: its position, or -1 for nowhere.
int64_t StorePosition(uint32_t item, uint32_t position) {
    if (In(item, 1, 60) || item == 222 || item == 233 || item == 237 || item == 241)
        return position;
    if (In(item, 121, 150) || In(item, 211, 216) || item == 231 || item == 232 || item == 235 || item == 236 ||
        item == 239 || item == 240)
        return position <= 1 ? 0 : -1;
    if (In(item, 61, 120) || In(item, 151, 210) || In(item, 217, 221) || In(item, 227, 230) || item == 234 ||
        item == 238 || item == 242)
        return 0;
    return -1;
}

void StoreInto(ChtDataSheet *sheet, uint32_t item, uint32_t position, uint16_t type, const void *value) {
    if (!sheet || !value)
        return;
    switch (type) {
    case kValueShort: {
        int16_t v;
        std::memcpy(&v, value, sizeof v);
        chSheetSetCellInteger(sheet, item, position, v);
        return;
    }
    case kValueDouble: {
        double v;
        std::memcpy(&v, value, sizeof v);
        chSheetSetCellNumber(sheet, item, position, v);
        return;
    }
    case kValueText:
        chSheetSetCellText(sheet, item, position, static_cast<const char *>(value), 1);
        return;
    default:
        return;
    }
}

} // namespace

ChtDataBlock *chCreateDataBlock(ChtInstance *chart) {
    BindServices();
    void *memory = chMEM_ALLOC(sizeof(ChtDataBlock));
    if (!memory || !chart || !chart->data_sheet) {
        chMEM_FREE(memory);
        UnbindServices();
        return nullptr;
    }
    auto *block = new (memory) ChtDataBlock{};
    block->sheet = chart->data_sheet;
    chSheetAddHolder(block->sheet);
    if (!chSheetCreate(&block->second_sheet))
        block->second_sheet = nullptr;
    block->instance = chart;
    block->notify = &chSheetNotify;
    block->link_record = chChartLinks(chart, true);
    return block;
}

void chFreeDataBlock(ChtDataBlock *block, ChtInstance *) {
    if (!block)
        return;
    // The sheet owns its link list and frees it with itself.
    block->link_record = nullptr;
    if (block->second_sheet)
        chSheetRelease(block->second_sheet);
    if (block->sheet)
        chSheetRelease(block->sheet);
    block->~ChtDataBlock();
    chMEM_FREE(block);
    UnbindServices();
}

int32_t chSheetServicesUseCount() { return chModule().sheet_services.use_count; }

int32_t chBlockBit(const ChtInstance *chart, int word, uint32_t bit) {
    if (!chart || !chart->data_block || word < 0 || word >= CHT_BLOCK_WORDS || bit > 31)
        return 0;
    return (chart->data_block->words[word] >> bit) & 1u;
}

void chSetBlockBit(ChtInstance *chart, int word, uint32_t bit, bool on) {
    if (!chart || !chart->data_block || word < 0 || word >= CHT_BLOCK_WORDS || bit > 31)
        return;
    uint32_t &w = chart->data_block->words[word];
    w = on ? (w | (1u << bit)) : (w & ~(1u << bit));
}

ChtInstance *chKeepMark(ChtInstance *chart, uint32_t bit) {
    if (bit >= CHT_BIT_KEEP_TITLE && bit <= CHT_BIT_KEEP_Y2_TITLE)
        chSetBlockBit(chart, CHT_WORD_FIRST, bit, true);
    return chart;
}

int32_t lm_stor(int32_t kind, const uint8_t *link, int32_t count, const uint8_t *value) {
    if (!link)
        return 0;
    const uint32_t item = kst::LoadLE32(link + kLinkItemAt);
    ChtInstance *chart = nullptr;
    std::memcpy(&chart, link + kLinkInstanceAt, sizeof chart);
    if (!chart)
        return 0;
    ChtChartScope scope(chart);
    ChtDataBlock *block = chart->data_block;
    if (kind == kStoreValue) {
        if (count != kStoreCount || !value)
            return 0;
        const uint16_t type = kst::LoadLE16(value + kValueTypeAt);
        const uint32_t position = kst::LoadLE32(value + kValuePositionAt);
        const void *data = nullptr;
        std::memcpy(&data, value + kValuePointerAt, sizeof data);
        const int64_t at = StorePosition(item, position);
        if (at < 0)
            return 0;
        StoreInto(chart->data_sheet, item, uint32_t(at), type, data);
        if (block && chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET) && block->second_present)
            StoreInto(block->second_sheet, item, uint32_t(at), type, data);
    } else if (kind == kForgetItem) {
        // The sheet forgets the item's link; its cells stay.
    } else if (kind == kRefresh) {
        if (chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET))
            chAnalyseDataLayout(chart);
        chart->needs_layout = 1;
        chart->change_counter = uint16_t(chart->change_counter + 1);
    }
    return 0;
}

int32_t chToTwips(const ChtInstance *chart, int32_t value) {
    const int32_t resolution = chart ? chart->resolution[0] : 0;
    if (resolution == 0)
        return 0;
    return int32_t(int64_t(value) * kTwipsPerInch / resolution);
}

ChtRect32 chTextRectTwips(const ChtInstance *chart, const ChtRect32 &rect) {
    const int32_t h = chart ? chart->resolution[0] : 0;
    const int32_t v = chart ? chart->resolution[1] : 0;
    const auto by = [](int32_t x, int32_t r) { return r ? int32_t(int64_t(x) * kTwipsPerInch / r) : 0; };
    return {by(rect.left, v), by(rect.top, v), by(rect.right, h), by(rect.bottom, v)};
}

void chStripExtension(char *name) {
    if (!name)
        return;
    char *dot = std::strrchr(name, '.');
    if (dot && dot != name)
        *dot = 0;
}

int32_t chBlockPosition(uint32_t item, uint32_t k) {
    const uint64_t first = uint64_t(kBlockItems) * k + 1;
    if (item >= first && item <= first + 23)
        return int32_t(item - first);
    return kNoPosition;
}
