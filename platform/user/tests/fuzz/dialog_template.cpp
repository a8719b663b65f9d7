// Reads arbitrary bytes as a dialog template. Nothing may read outside the
// input; what is read must hold together. The seeds are the DIALOG and
// DIALOGEX of a small script compiled by kstrc, cut out of its image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/user/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> copy(data, data + size); // exactly size bytes
    kst::user::DlgTemplate t;
    if (kst::user::ReadDialogTemplate(copy.data(), copy.size(), &t) == 0) {
        // Every item takes at least 18 bytes of the input.
        if (t.items.size() * 18 > size)
            std::abort();
        for (const auto &it : t.items)
            if (!it.cls.is_name)
                kst::user::DialogClassName(it.cls.ordinal);
    }
    return 0;
}
