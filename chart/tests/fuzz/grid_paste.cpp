// Fuzz target: clipboard text pasted into the data window's grid. The bytes
// stand for the clipboard's memory block (no terminator promised); they are
// read into a block and stored from the first data cell of a sheet whose
// limits are those of a chart of series in columns; then the same bytes are
// read as the private form of a block, which a paste looks for first
// (seed private_block.bin: the form of a 3 x 2 block of whole rows).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "chart/core/engine.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_clip.h"
#include "chart/data/datawin_grid.h"
#include "outside/zvsso31/zvsso31.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536)
        return 0;
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    ChtDataRequest request{};
    if (!chSheetCreate(&request.sheet))
        return 0;
    auto state = std::make_unique<ChtDataWindowState>();
    state->request = &request;
    request.state = state.get();
    request.kind_word = size > 0 && (data[0] & 1) ? CHT_DK_XY_KIND : 1;
    state->mode = CHT_DWM_NOT_PAINTED;
    state->cursor_column = state->cursor_row = 2;
    dw_refresh_limits(state.get());
    ChtSheetBlock *blocks[2] = {dw_block_from_text(reinterpret_cast<const char *>(data), size),
                                dw_block_from_private(data, size)};
    for (ChtSheetBlock *block : blocks) {
        if (!block)
            continue;
        const ChtViewCell block_size{block->range.end_column - block->range.first_column,
                                     block->range.end_row - block->range.first_row};
        dw_store_block(state.get(), block, ChtViewCell{2, 2}, block_size);
        dw_block_release(block);
    }
    chSheetQuery(request.sheet, CHT_SQ_SERIES);
    chSheetRelease(request.sheet);
    return 0;
}
