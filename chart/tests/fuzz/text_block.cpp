// Fuzz target: texts broken into tokens and lines and laid out as a text
// block (the legend's entries), over arbitrary text cut at NUL bytes into
// entries. The first two bytes choose the preferred and maximum widths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/draw/text_block.h"
#include "chart/core/engine.h"
#include "outside/zvsso31/zvsso31.h"

namespace {

ChtPoint32 Extent(const char *text, int32_t length, uint16_t) {
    int32_t w = 0;
    for (int32_t i = 0; i < length; ++i)
        w += 40 + (static_cast<unsigned char>(text[i]) % 7) * 20;
    return {w, 200};
}
int32_t LineHeight(uint16_t) { return 200; }
void Draw(const char *, int32_t, int32_t, uint16_t) {}

struct Entries {
    std::vector<std::string> texts;
    size_t next;
};

int32_t Provide(void *user, const char **text, uint16_t *, ChtItemSize *minimum) {
    auto *e = static_cast<Entries *>(user);
    if (e->next < e->texts.size()) {
        *text = e->texts[e->next].c_str();
        *minimum = {int32_t(e->next % 3) * 100, int32_t(e->next % 2) * 150};
        ++e->next;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    const ChtTextServices services = {&Extent, &LineHeight, &Draw};
    chSetTextServices(&services);
    if (size < 2)
        return 0;
    const int32_t preferred = 200 + data[0] * 40;
    const int32_t maximum = preferred + data[1] * 80;
    Entries e = {{std::string()}, 0};
    for (size_t i = 2; i < size && e.texts.size() < 64; ++i) {
        if (data[i] == 0)
            e.texts.emplace_back();
        else
            e.texts.back() += char(data[i]);
    }
    const ChtTextBlockBounds bounds = {preferred, preferred / 2, maximum, maximum, 30, 40, 50, 60, 100, 20};
    ChtTextBlock block;
    chInitTextBlock(&block);
    if (chLayoutTextBlock(int32_t(e.texts.size()), &Provide, &e, bounds, &block) == 0) {
        for (int32_t i = 0; i < block.item_count; ++i)
            chItemCellRectTwips(&block, i, {0, 0}, CHT_CELL_CENTRE | CHT_CELL_MINIMUM);
        for (int32_t j = 0; j < block.columns; ++j)
            chColumnRectTwips(&block, j, {0, 0});
    }
    chFreeTextBlock(&block);
    // One item drawn after wrapping narrow.
    ChtTextItem item;
    const std::string whole(reinterpret_cast<const char *>(data + 2), size - 2);
    if (chInitTextItem(&item, whole.c_str(), 1) == 0 && chWrapTextItem(&item, preferred / 4) == 0)
        chDrawTextItem(&item, 0, 0, 2);
    chFreeTextItem(&item);
    return 0;
}
