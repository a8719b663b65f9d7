// The form description resource walked over outside bytes: every template
// and every part record, as design generation walks them.
#include <cstddef>
#include <cstdint>

#include "kestrane/assist/formdesc.h"
#include "kestrane/shell/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    AFormDescriptionRes res;
    res.SetBytes(data, size);
    try {
        for (int t = 0; t < 64 && !res.AtEnd(); ++t) {
            (void)res.Name();
            (void)res.Rect();
            (void)res.IsUsable(0);
            TemplatePart part{};
            for (int n = 0; n < 1024 && res.Part(n, &part); ++n) {
            }
            res.Advance(1);
        }
    } catch (const ABoundaryException &) {
    }
    return 0;
}
