// Fuzz target: the dBASE reader, the two text readers and the verify
// entries over an arbitrary file, whole and over a range.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "chart/core/engine.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_readers.h"
#include "outside/zvsso31/zvsso31.h"

namespace {

int32_t CountCell(void *context, ImportCell *cell) {
    // Every delivered text is terminated within reach.
    const char *text = static_cast<const char *>(cell->value);
    size_t n = 0;
    while (text[n])
        ++n;
    *static_cast<size_t *>(context) += n + 1;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536)
        return 0;
    chModule().services.interfaces[0] = VKEServiceInterface(VKE_SERVICE_MEM);
    static const std::string path = "/tmp/data_file_readers." + std::to_string(getpid());
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR)
        return 0;
    const CellRange range{1, 3, 2, 40, 0, 0};
    size_t seen = 0;
    chDbaseVerify(&file);
    chTextVerify(&file);
    using Reader = int32_t (*)(HFILE *, const CellRange *, ChtImportCellFn, void *);
    for (Reader reader : {chDbaseRead, chNumberTextRead, chLineTextRead}) {
        _llseek(file, 0, FILE_BEGIN);
        reader(&file, nullptr, CountCell, &seen);
        _llseek(file, 0, FILE_BEGIN);
        reader(&file, &range, CountCell, &seen);
    }
    _lclose(file);
    chErrorDrop(0);
    return 0;
}
