// Reads an arbitrary byte image as a compiled resource image: validation,
// lookups by ordinal, name and language, and every string id of the first
// string blocks. Nothing may read outside the input, whatever it holds.
#include "platform/res/resimage.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A copy of exactly size bytes, so that a read past the end is caught.
    std::vector<uint8_t> image(data, data + size);
    const uint8_t *p = image.data();
    uint32_t check = kst::res::CheckImage(p, size);

    kst::res::ResKey type, id, named;
    kst::res::KeyFromArgument("#10", &type);
    kst::res::KeyFromArgument("MIXED", &named);
    for (uint16_t n : {1, 2, 300, 25110, 26996}) {
        id.ordinal = n;
        kst::res::ResourceSpan span;
        for (int32_t lang : {kst::res::kAnyLanguage, 0x409, 0x407}) {
            uint32_t err = kst::res::FindInImage(p, size, type, id, lang, &span);
            if (err == 0 && (check != 0 || static_cast<uint64_t>(span.offset) + span.size > size))
                abort(); // found in an image that validation refused, or outside it
            if (err == 0 && span.size > 0) {
                volatile uint8_t last = p[span.offset + span.size - 1];
                (void)last;
            }
        }
        kst::res::FindInImage(p, size, named, id, kst::res::kAnyLanguage, &span);
        kst::res::FindInImage(p, size, type, named, kst::res::kAnyLanguage, &span);
    }
    for (uint32_t sid = 0; sid < 48; ++sid) {
        const uint8_t *text;
        size_t length;
        if (kst::res::StringFromImage(p, size, sid, &text, &length) == 0) {
            if (text < p || text + length > p + size)
                abort();
        }
    }
    return 0;
}
