// Stored grid data read from outside bytes: the first byte chooses the
// format version, the rest is one typed value (a grid is tag 257).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/shell/appstate.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000037, 0x80000054, 0x80000055, 0x80000100, 0x80000108, kDocFormatCurrent};

void CountField(FieldID, const std::vector<FieldID> *, void *user) { ++*static_cast<int *>(user); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    RegisterGridDataRecords();
    AppState().documentFormatVersion = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    DocStream *ds = DocStreamOpenMemory(data + 1, size - 1);
    if (!ds)
        return 0;
    {
        ATypedArchive ar(ds);
        ATypedObject *object = nullptr;
        if (ar.ReadValue(&object) == 0 && object) {
            std::unique_ptr<ATypedObject> owned(object);
            if (auto *grid = dynamic_cast<AGridData *>(object)) {
                // What was read must be usable: walked, copied and written.
                int fields = 0;
                grid->ForEachShownField(CountField, &fields);
                std::unique_ptr<AGridData> copy(AGridData::Clone(*grid));
                ATypedArchive out;
                out.WriteValue(copy.get());
            } else if (auto *range = dynamic_cast<VCellRange *>(object)) {
                range->FreeCellItems();
            }
        }
    }
    DocStreamFree(ds);
    AppState().documentFormatVersion = 0;
    return 0;
}
