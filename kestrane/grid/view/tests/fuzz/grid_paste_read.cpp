// Clipboard and drop bytes into the tables a worksheet pastes, in both
// text dialects; every cell of the table is read back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrane/grid/view/view_paste.h"
#include "kestrane/shell/containers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (bool tvText : {true, false}) {
        std::unique_ptr<TextTable> table(PasteTableFromBytes(data, size, tvText));
        AString text;
        for (int r = table->FirstRow(); r < table->RowCount(); ++r)
            for (int c = 0; c < table->ColumnCount(); ++c)
                table->CellText(r, c, &text);
    }
    return 0;
}
