// The stored style arrays read from outside bytes: the first byte chooses
// the format version, the rest is the typed value of a style record.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/styles/style_store.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000030, 0x80000040, 0x80000104, 0x80000105, 0x8000012B, kDocFormatCurrent};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    RegisterStyleRecords();
    uint32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    DocStream *ds = DocStreamOpenMemory(data + 1, size - 1);
    if (!ds)
        return 0;
    DocStreamSetVersion(ds, version);
    {
        ATypedArchive ar(ds);
        std::unique_ptr<AStyleArrayArray> arrays;
        if (ReadStyleArrays(ar, version, &arrays) == 0 && arrays) {
            // What was read must be usable: walks over its references end.
            for (int32_t n = 0; n < arrays->Count(); ++n)
                if (AStyleArray *a = arrays->GetArrayAt(n))
                    for (int32_t i = 0; i < a->Count(); ++i)
                        if (AStyleSheet *s = a->StyleAt(i)) {
                            AStyleRef self{static_cast<int16_t>(i), a->number};
                            IsStyleBasedOn(AStyleRef{0, 1}, self, arrays.get());
                            a->PropagateStyleChange(i, *s);
                            StyleRefToName(arrays.get(), self);
                        }
        }
    }
    DocStreamFree(ds);
    return 0;
}
