// Fuzz target: the rich-edit document's RTF reader on any bytes, with the
// control's limit. What it reads must stay within the limit, and writing
// it out and reading that again must give the same text and formats.
#include <cstdint>
#include <cstdlib>

#include "outside/pgriched/richdoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    constexpr size_t kLimit = 29999;
    pgriched::Document doc;
    if (!doc.InsertRtf(0, 0, data, size, kLimit))
        return 0;
    if (doc.Length() > kLimit)
        std::abort();
    const std::string rtf = doc.ToRtf();
    pgriched::Document again;
    if (!again.InsertRtf(0, 0, reinterpret_cast<const uint8_t *>(rtf.data()), rtf.size(), kLimit) ||
        again.Text() != doc.Text())
        std::abort();
    for (size_t i = 0; i < doc.Length(); i++)
        if (!(again.CharAt(i) == doc.CharAt(i)) || !(again.ParaAt(i) == doc.ParaAt(i)))
            std::abort();
    return 0;
}
