// ZVCLRR22 stand-in (zvclrr22.h).
#include "outside/zvclrr22/zvclrr22.h"

#include <cstring>
#include <string>

int32_t ZVCLRVerifyZorvaWk1File(HFILE *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRVerifyZorvaWk3File(HFILE *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRVerifyZorvaWk4File(HFILE *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRVerifyZorvaRel6File(HFILE *) { return ZVCLR_KIND_NO; }

int32_t ZVCLRReadZorvaWk1Range(void *, const CellRange *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaWk3Range(void *, const CellRange *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaWk1NamedRanges(void *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaWk3NamedRanges(void *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaWk4NamedSheets(void *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaRel6NamedSheets(void *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }

namespace {

constexpr uint16_t kLastColumn = 255; // IV
constexpr uint16_t kLastRow = 15999;
constexpr size_t kTextBytes = 256;

// Letters of a zero-based index: A-Z, then AA, AB and on.
std::string Letters(uint32_t index) {
    std::string letters;
    for (uint32_t v = index + 1; v; v = (v - 1) / 26)
        letters.insert(letters.begin(), char('A' + (v - 1) % 26));
    return letters;
}

std::string Corner(uint16_t sheet, uint16_t column, uint16_t row, bool sheets) {
    return (sheets ? Letters(sheet) + ":" : std::string()) + Letters(column) + std::to_string(row + 1);
}

} // namespace

int32_t ZVCLRCreateZorvaItem(const CellRange *range, char *text) {
    if (!text)
        return 1;
    text[0] = 0;
    if (!range || range->first_column > kLastColumn || range->last_column > kLastColumn ||
        range->first_row > kLastRow || range->last_row > kLastRow)
        return 1;
    const bool sheets = range->first_sheet != 0 || range->last_sheet != 0;
    const std::string item = Corner(range->first_sheet, range->first_column, range->first_row, sheets) + ".." +
                             Corner(range->last_sheet, range->last_column, range->last_row, sheets);
    if (item.size() >= kTextBytes)
        return 1;
    std::memcpy(text, item.c_str(), item.size() + 1);
    return 0;
}
