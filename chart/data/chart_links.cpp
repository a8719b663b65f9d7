// The chart's side of its links (chart_links.h).
#include "chart/data/chart_links.h"

#include <cstddef>
#include <cstring>

#include "chart/core/module_state.h"
#include "chart/core/unicode.h"
#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/data/error_queue.h"

namespace {

constexpr uint32_t kStoredUnits = CHT_LINK_STORED_TEXT_BYTES / 2;

// The link store callback reads a cell's type, position and value where
// the stored cell record has them.
static_assert(offsetof(ImportCell, type) == 18);
static_assert(offsetof(ImportCell, position) == 20);
static_assert(offsetof(ImportCell, value) == 24);

ChtLinkList *SheetLinks(const ChtDataSheet *sheet) {
    return sheet ? static_cast<ChtLinkList *>(sheet->links) : nullptr;
}

} // namespace

ChtLinkList *chChartLinks(ChtInstance *chart, bool make) {
    ChtDataSheet *sheet = chart ? chart->data_sheet : nullptr;
    if (!sheet)
        return nullptr;
    if (!sheet->links && make) {
        sheet->links = chLinkListCreate(chart, reinterpret_cast<void *>(chModule().sheet_services.link_server));
        if (chart->data_block)
            chart->data_block->link_record = sheet->links;
    }
    return SheetLinks(sheet);
}

void chFreeChartLinks(ChtInstance *chart) {
    if (!chart)
        return;
    if (chart->data_block && chart->data_sheet && chart->data_block->link_record == chart->data_sheet->links)
        chart->data_block->link_record = nullptr;
    chFreeSheetLinks(chart->data_sheet);
}

void chFreeSheetLinks(ChtDataSheet *sheet) {
    if (!sheet)
        return;
    chLinkListFree(SheetLinks(sheet));
    sheet->links = nullptr;
}

int chLinkForward(int code, void *context, int two, ImportCell *cell) {
    return lm_stor(code, static_cast<const uint8_t *>(context), two, reinterpret_cast<const uint8_t *>(cell));
}

int32_t chLinkTextToStored(char *destination, uint32_t size, const char *source) {
    if (!destination || !source)
        return 1;
    const size_t n = std::strlen(source);
    if (n >= kStoredUnits || 2 * (n + 1) > size)
        return 1;
    uint16_t units[kStoredUnits] = {};
    if (n)
        chAnsiToUni(units, uint32_t(2 * (n + 1)), source);
    if (units[n] != 0)
        return 1;
    for (size_t i = 0; i <= n; ++i) {
        destination[2 * i] = char(units[i] & 0xFF);
        destination[2 * i + 1] = char(units[i] >> 8);
    }
    return 0;
}

int32_t chLinkTextFromStored(char *destination, uint32_t size, const char *source) {
    if (!destination || !source || size == 0)
        return 1;
    uint16_t units[kStoredUnits] = {};
    uint32_t n = 0;
    for (; n < kStoredUnits; ++n) {
        units[n] = uint16_t(uint8_t(source[2 * n]) | uint8_t(source[2 * n + 1]) << 8);
        if (units[n] == 0)
            break;
    }
    if (n == kStoredUnits)
        return 1;
    std::memset(destination, 0, size);
    chUniToAnsi(destination, size, units);
    return destination[size - 1] == 0 ? 0 : 1;
}

int32_t chChartLinksSave(ChtStream *stream, ChtInstance *chart) {
    ChtLinkList *list = chChartLinks(chart, false);
    return list ? chLinkListSave(stream, list, chLinkTextToStored) : 1;
}

int32_t chChartLinksLoad(ChtStream *stream, ChtInstance *chart) {
    ChtLinkList *list = chChartLinks(chart, true);
    return list ? chLinkListLoad(stream, list, chLinkTextFromStored, chLinkForward) : 1;
}

ChtLink *chCreateLinkFromText(ChtInstance *chart, uint32_t item, const uint16_t *text) {
    const uint16_t flags = CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC | CHT_LINK_ATTEMPTED;
    ChtLink *link =
        chLinkAddUnicode(chChartLinks(chart, true), item, text, CHT_LINK_FORMAT_CHART, flags, chLinkForward);
    if (!link)
        chErrorDrop(0);
    return link;
}

uint16_t chLinkState(ChtLinkList *list, uint32_t item) { return chLinkGetClientWord(list, item); }

void chSetLinkState(ChtLinkList *list, uint32_t item, uint16_t state) { chLinkSetClientWord(list, item, state); }

int32_t chLinksAutomatic(const ChtLinkList *list) { return list && list->auto_connect ? 1 : 0; }

void chSetLinksAutomatic(ChtLinkList *list, int32_t on) {
    if (!list)
        return;
    list->auto_connect = on ? 1 : 0;
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        LMSetLinkAutomatic(l, on ? 1 : 0);
}

void chUpdateAllLinks(ChtLinkList *list, int32_t display) { chLinkListRefresh(list, display); }
