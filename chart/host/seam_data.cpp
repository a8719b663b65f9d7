// The data-sheet block as far as the host interface needs it: text cells
// by data item and cell (seam_data.h). The data sheet replaces it.
#include "chart/host/seam_data.h"

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>

namespace {
constexpr size_t kMaxCellText = 255;
}

struct ChtDataSheet {
    std::map<std::pair<uint32_t, uint32_t>, std::string> texts;
};

int32_t chSheetCreate(ChtDataSheet **block) {
    if (!block)
        return 0;
    *block = new (std::nothrow) ChtDataSheet();
    return *block ? 1 : 0;
}

void chSheetDiscard(ChtDataSheet *block) { delete block; }

int32_t chSheetSetCellText(ChtDataSheet *sheet, uint32_t item, uint32_t cell, const char *text, int32_t) {
    if (!sheet)
        return 0;
    std::string value = text ? std::string(text, strnlen(text, kMaxCellText)) : std::string();
    sheet->texts[{item, cell}] = std::move(value);
    return 0;
}

int32_t chSheetGetCellText(ChtDataSheet *sheet, uint32_t item, uint32_t cell, char *buffer, uint32_t size, int32_t) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    if (!sheet)
        return 0;
    auto it = sheet->texts.find({item, cell});
    if (it == sheet->texts.end())
        return 0;
    const size_t n = std::min<size_t>(it->second.size(), size - 1);
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = 0;
    return n != 0;
}

bool chSheetHasCell(ChtDataSheet *sheet, uint32_t item, uint32_t cell) {
    return sheet && sheet->texts.count({item, cell}) != 0;
}
